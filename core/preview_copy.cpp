// The private copies of a page that a browser loads.
#include "core/preview_copy.h"

#include "core/file_names.h"
#include "core/private_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace zarvik {

QString preview_copy_path(const QString &copy_root, const QString &document_path)
{
    QString path = QDir::cleanPath(copy_root + u'/' + QDir::cleanPath(document_path));
    if (path.endsWith(u".html"_s, Qt::CaseInsensitive) || path.endsWith(u".htm"_s, Qt::CaseInsensitive))
        return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    return path.first(slash + 1) + fitted_file_name(u"", QStringView(path).sliced(slash + 1), u".html");
}

QString path_behind_copy(const QString &copy_root, const QString &path)
{
    const QString root = QDir::cleanPath(copy_root) + u'/';
    const QString cleaned = QDir::cleanPath(path);
    if (!cleaned.startsWith(root) || cleaned.size() == root.size())
        return {};
    return cleaned.mid(root.size() - 1); // keeps the leading '/'
}

QByteArray byte_order_mark_for(QByteArrayView page, Charset charset)
{
    QByteArray mark;
    switch (charset) {
    case Charset::Utf8:
        mark = QByteArrayLiteral("\xEF\xBB\xBF");
        break;
    case Charset::Utf16LittleEndian:
        mark = QByteArrayLiteral("\xFF\xFE");
        break;
    case Charset::Utf16BigEndian:
        mark = QByteArrayLiteral("\xFE\xFF");
        break;
    case Charset::Windows1251:
    case Charset::Latin1:
        return {};
    }
    return page.startsWith(mark) ? QByteArray() : mark;
}

namespace {

// Where a tag named `name` (lower case) opens: "<name" followed by '>', '/' or a blank, in any case. The
// position after its '>' is returned, or -1.
qsizetype after_tag(const QByteArray &page, QLatin1StringView name)
{
    const QLatin1StringView text(page);
    const QString opening = u'<' + QString(name);
    for (qsizetype at = text.indexOf(opening, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(opening, at + 1, Qt::CaseInsensitive)) {
        const qsizetype next = at + 1 + name.size();
        if (next >= page.size())
            return -1;
        const char follower = page.at(next);
        if (follower != '>' && follower != '/' && !QChar::isSpace(uchar(follower)))
            continue; // <header>, <htmlfoo>
        const qsizetype end = page.indexOf('>', next);
        return end < 0 ? -1 : end + 1;
    }
    return -1;
}

} // namespace

QByteArray with_base_address(const QByteArray &page, const QUrl &document_url)
{
    if (after_tag(page, "base"_L1) >= 0)
        return page;
    qsizetype at = after_tag(page, "head"_L1);
    if (at < 0)
        at = after_tag(page, "html"_L1);
    if (at < 0)
        at = page.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // Percent-encoded, the address is ASCII; '&' alone could start a character reference in the attribute.
    QByteArray address = document_url.toEncoded(QUrl::FullyEncoded);
    address.replace('&', "&amp;");
    QByteArray result = page;
    result.insert(at, "<base href=\"" + address + "\">");
    return result;
}

namespace {

// Whether a process of that id runs (one of another user's counts: its folder is not ours to judge).
bool process_running(qint64 pid)
{
#ifdef Q_OS_UNIX
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
#else
    Q_UNUSED(pid);
    return true;
#endif
}

qint64 own_process_id()
{
    return QCoreApplication::applicationPid();
}

} // namespace

PrivateCopies::PrivateCopies(QString state_folder, QString prefix)
    : state_folder_(std::move(state_folder)), prefix_(std::move(prefix))
{
}

PrivateCopies::~PrivateCopies()
{
    if (!root_.isEmpty())
        remove_without_following_links(state_folder_, QFileInfo(root_).fileName());
}

QString PrivateCopies::root() const
{
    return root_;
}

PrivateCopies::Written PrivateCopies::write(const QString &document_path, const QList<QByteArrayView> &chunks)
{
    if (root_.isEmpty()) {
        // Ours alone, or not used: another user who may change it could swap the copy's folder for a link.
        if (make_private_folder(state_folder_) != FolderRefusal::None)
            return {{}, FileError::CannotCreate};
        // Left by a copy of the program that ended without cleaning up.
        const QRegularExpression left(u"^"_s + QRegularExpression::escape(prefix_) + u"-(\\d+)-"_s);
        for (const QString &name :
             QDir(state_folder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
            const QRegularExpressionMatch match = left.match(name);
            if (match.hasMatch() && !process_running(match.captured(1).toLongLong()))
                remove_without_following_links(state_folder_, name);
        }
        root_ = make_temporary_private_folder(state_folder_,
                                              prefix_ + u'-' + QString::number(own_process_id()) + u'-');
        if (root_.isEmpty())
            return {{}, FileError::CannotCreate};
    }
    const QString path = preview_copy_path(root_, document_path);
    if (!copy_.isEmpty() && copy_ != path) {
        QFile::remove(copy_);
        // Its folders too, as far as they are empty now, up to the root (which stays).
        for (QString folder = QFileInfo(copy_).absolutePath(); folder.startsWith(root_ + u'/');
             folder = QFileInfo(folder).absolutePath()) {
            if (!QDir().rmdir(folder))
                break;
        }
    }
    copy_ = path;
    const FileError error = write_in_private_folder(root_, path.mid(root_.size() + 1), chunks);
    return {error == FileError::None ? path : QString(), error};
}

} // namespace zarvik
