// The private copies of a page that a browser loads: where they stand, what they hold, how they are written.
#pragma once

#include "core/document_file.h"
#include "core/text_codec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUrl>

namespace zarvik {

// Where the preview's copy of the document at `document_path` (absolute) stands: `copy_root` followed by that
// path, so that the page's relative addresses resolve below the root as they would beside the document. A
// name not ending in ".html" or ".htm" (any case) gets ".html" added, so the browser reads it as a page.
QString preview_copy_path(const QString &copy_root, const QString &document_path);

// The path beside the documents that `path`, a file below `copy_root`, stands for (the root taken off);
// empty when `path` is not below the root (the root itself included).
QString path_behind_copy(const QString &copy_root, const QString &path);

// The byte-order mark to put before `page` so that a browser reads it in `charset` whatever the page
// declares: UTF-8's or UTF-16's when the page does not start with it already; none for the single-byte
// charsets, which have none (the browser's default encoding stands in for them).
QByteArray byte_order_mark_for(QByteArrayView page, Charset charset);

// `page` (UTF-8 or a single-byte charset) with <base href="`document_url`"> inserted right after its
// opening <head> tag, else after its <html> tag, else at its start, so that a copy kept elsewhere still
// finds the document's pictures and styles. A page with a <base> element of its own is returned unchanged.
QByteArray with_base_address(const QByteArray &page, const QUrl &document_url);

// The private copies one running program keeps of its page: a folder of their own in `state_folder`
// ("<prefix>-<process id>-XXXXXX", owner-only), made with the first copy, holding one copy at a time, and
// removed with this object. Making it removes the folders of that prefix left by programs no longer running.
// The state folder must be private to the user (make_private_folder); the copies are written and removed
// without following links (write_in_private_folder, remove_without_following_links).
class PrivateCopies
{
public:
    PrivateCopies(QString state_folder, QString prefix);
    ~PrivateCopies();
    PrivateCopies(const PrivateCopies &) = delete;
    PrivateCopies &operator=(const PrivateCopies &) = delete;

    struct Written
    {
        QString path; // the copy's, empty on failure
        FileError error = FileError::None;
    };
    // Writes the copy of the document at `document_path` (absolute) at preview_copy_path() below root(),
    // removing the previous copy when it stood elsewhere.
    Written write(const QString &document_path, const QList<QByteArrayView> &chunks);
    // The folder of the copies; empty until the first copy is written.
    QString root() const;

private:
    QString state_folder_;
    QString prefix_;
    QString root_;
    QString copy_;
};

} // namespace zarvik
