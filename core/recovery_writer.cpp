// The recovery file's writing thread.
#include "core/recovery_writer.h"

#include "core/recovery.h"

#include <QByteArrayView>

namespace zarvik {

// Passes recovery copies from callers to one background thread through a single slot guarded by
// mutex_. write_later fills the slot, replacing a request not yet started, and run empties it,
// writes with the lock released and reports the result. wait and the destructor rely on busy_,
// ending_ and the slot to know when the work is over.
RecoveryWriter::RecoveryWriter(std::function<void(FileError)> done) : done_(std::move(done)) {}

RecoveryWriter::~RecoveryWriter()
{
    {
        // Set under the lock, so the thread cannot miss it between testing its condition and going
        // to sleep.
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void RecoveryWriter::write_later(QString path, QList<QByteArray> chunks, RecoveryPage page)
{
    {
        const std::lock_guard lock(mutex_);
        waiting_ = Request{std::move(path), std::move(chunks), std::move(page)};
        if (!thread_.joinable())
            thread_ = std::thread(&RecoveryWriter::run, this);
    }
    wake_.notify_one();
}

void RecoveryWriter::wait()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !busy_ && !waiting_; });
}

void RecoveryWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || waiting_.has_value(); });
        if (!waiting_)
            return; // ending, with nothing left to write
        Request request = std::move(*waiting_);
        waiting_.reset();
        busy_ = true;
        lock.unlock();
        const QList<QByteArrayView> views(request.chunks.begin(), request.chunks.end());
        const FileError error = write_recovery(views, request.path, request.page);
        request = {}; // the text's copy goes before the next one may be taken
        done_(error);
        lock.lock();
        // Cleared only after done_ has returned, so wait() also covers the callback; calling
        // wait() from the callback would never return.
        busy_ = false;
        if (!waiting_)
            idle_.notify_all();
    }
}

} // namespace zarvik
