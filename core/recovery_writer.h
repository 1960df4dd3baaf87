// Writes recovery copies on a thread of its own, so that typing never waits for the disk.
#pragma once

#include "core/document_file.h"
#include "core/recovery_page.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace zarvik {

class RecoveryWriter
{
public:
    // `done` is called on the writer's thread after each write with its result (as write_recovery gives it);
    // it must only hand the result on, for example to the interface thread's event loop.
    explicit RecoveryWriter(std::function<void(FileError)> done);
    // Finishes the write in progress; a copy still waiting is written too, so no text taken is dropped.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter &) = delete;
    RecoveryWriter &operator=(const RecoveryWriter &) = delete;

    // Writes the chunks (the caller's own copy of the text) to path as write_recovery does, with the note of
    // the page it is of, after the write in progress. A copy that has not started yet is replaced: only the
    // newest text is worth the disk's time.
    void write_later(QString path, QList<QByteArray> chunks, RecoveryPage page = {});
    // Returns once nothing is being written or waiting: the file on disk is then the last copy taken.
    void wait();

private:
    struct Request
    {
        QString path;
        QList<QByteArray> chunks;
        RecoveryPage page;
    };
    void run();

    std::function<void(FileError)> done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Request> waiting_;
    bool busy_ = false;
    bool ending_ = false;
    std::thread thread_; // started by the first write: most runs never write a copy
};

} // namespace zarvik
