// Tests whole-file reads, atomic writes that never lose the old content, and the open-save byte round trip.
#include "test_environment.h"
#include "test_files.h"

#include "core/document_file.h"
#include "core/document_loading.h"
#include "core/file_names.h"
#include "core/line_breaks.h"
#include "core/memory_room.h"
#include "core/recovery.h"
#include "core/text_codec.h"

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using zarvik::Durability;
using zarvik::FileError;
using zarvik_test::mode_bits;
using zarvik_test::read_file;
using zarvik_test::write_file;

namespace {

// Lowers the file size limit of this process and ignores SIGXFSZ until destroyed, so that a write beyond
// the limit fails with EFBIG the way a full disk fails (root ignores permissions, so they cannot).
class FileSizeLimit
{
public:
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. The signal is
    // ignored before the limit drops, so the write call returns an error instead. Users check
    // active before they rely on the limit.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_limit);
        saved_handler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without privileges.
        rlimit lowered = saved_limit;
        lowered.rlim_cur = bytes;
        active = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    // Undoes the constructor's steps in reverse: the limit rises first, so the low limit is never
    // in force together with a fatal signal.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_limit);
        std::signal(SIGXFSZ, saved_handler);
    }
    // A copy would restore the limit and the handler a second time, possibly while the other
    // object still needs the low limit.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool active = false;

private:
    rlimit saved_limit{};
    void (*saved_handler)(int) = nullptr;
};

// The ids a file has on disk ("nobody" for the owner's tests).
constexpr uid_t nobody = 65534;

// Follows links, as stat does. A failure shows as inode 0 in a status that is otherwise zeroed, so
// callers need no separate error value.
struct stat file_status(const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        status.st_ino = 0;
    return status;
}

// The safety copies waiting in the recovery folder.
QStringList safety_copies()
{
    // A recovery folder that does not exist gives an empty list, which suits the tests that expect
    // no copy.
    return QDir(zarvik::recovery_folder()).entryList({u"safety-*"_s}, QDir::Files | QDir::Hidden);
}

// Sets the immutable attribute of a folder until destroyed: no name in it can be created, removed or
// renamed, while the files in it stay writable. Needs root and a file system that has the attribute.
class ImmutableFolder
{
public:
    // The folder itself is opened, since the attribute is read and set through a descriptor. The
    // descriptor stays open for the destructor, which needs it to take the attribute away again.
    explicit ImmutableFolder(const QString &path)
        : descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        int flags = 0;
        // The chain stops at the first failure, so flags that could not be read are never written
        // back. The new bit is added to those already set, which keeps the folder's other
        // attributes.
        active = descriptor >= 0 && ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 &&
                 ::ioctl(descriptor, FS_IOC_SETFLAGS, &(flags |= FS_IMMUTABLE_FL)) == 0;
    }
    // Has to run before the temporary folder is removed, because nothing in an immutable folder
    // can be deleted. The flags are read afresh and only the one bit is cleared.
    ~ImmutableFolder()
    {
        int flags = 0;
        if (active && ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags);
        }
        // Checked apart from active: the folder may have opened although its attribute could not
        // be set, and the descriptor must be closed then too.
        if (descriptor >= 0)
            ::close(descriptor);
    }
    ImmutableFolder(const ImmutableFolder &) = delete;
    ImmutableFolder &operator=(const ImmutableFolder &) = delete;
    bool active = false;

private:
    int descriptor;
};

// A small file system of its own on a folder until destroyed, so that writes there run out of room.
class SmallMount
{
public:
    // The parameter hides the member of the same name, hence this->path in the body. The mount
    // covers whatever the folder held, so files meant for the small file system must be written
    // after it.
    SmallMount(const QString &path, const char *size) : path(QFile::encodeName(path))
    {
        const QByteArray options = "size="_ba + size;
        active =
            ::mount("tmpfs", this->path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~SmallMount()
    {
        // Unmounts only what this object mounted. MNT_DETACH takes the mount out of the tree at
        // once, even if a file on it is still open, so the temporary folder below can be removed.
        if (active)
            ::umount2(path.constData(), MNT_DETACH);
    }
    SmallMount(const SmallMount &) = delete;
    SmallMount &operator=(const SmallMount &) = delete;
    bool active = false;

private:
    QByteArray path;
};

// Acts with another user's effective ids and recovery folder until destroyed (root only).
class ActingAs
{
public:
    // Only the effective ids change. The real ids stay root's, and that is what lets the
    // destructor switch back.
    ActingAs(uid_t user, gid_t group, const QByteArray &state_home) : saved_state(qgetenv("XDG_STATE_HOME"))
    {
        qputenv("XDG_STATE_HOME", state_home);
        // The group comes first: once the effective user is no longer root, the process may not
        // take on another group.
        active = ::setegid(group) == 0 && ::seteuid(user) == 0;
    }
    ~ActingAs()
    {
        // The reverse order of the constructor, since root's rights are needed to set the group.
        // Going on as the wrong user would spoil the tests that follow, so failure here ends the
        // program.
        if (::seteuid(0) != 0 || ::setegid(0) != 0)
            qFatal("cannot become root again");
        qputenv("XDG_STATE_HOME", saved_state);
    }
    ActingAs(const ActingAs &) = delete;
    ActingAs &operator=(const ActingAs &) = delete;
    bool active = false;

private:
    QByteArray saved_state;
};

} // namespace

class TestDocumentFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void read_refuses_what_is_not_a_file_data();
    void read_refuses_what_is_not_a_file();
    void read_returns_every_byte_data();
    void read_returns_every_byte();
    void read_size_limit_data();
    void read_size_limit();
    void open_then_save_keeps_the_bytes_data();
    void open_then_save_keeps_the_bytes();
    void write_refuses_impossible_targets_data();
    void write_refuses_impossible_targets();
    void write_replaces_the_file_data();
    void write_replaces_the_file();
    void unsynced_writes_trade_places_with_the_spare();
    void synced_write_goes_through_a_link();
    void failed_write_keeps_the_old_content_data();
    void failed_write_keeps_the_old_content();
    void replacement_keeps_owner_and_group();
    void owner_that_cannot_be_given_is_kept_by_writing_in_place();
    void every_hard_link_sees_the_new_text();
    void folder_that_refuses_new_files();
    void failed_write_in_place_leaves_a_safety_copy();
    void no_safety_copy_no_write_in_place();
    void open_refused_past_the_memory_left_data();
    void open_refused_past_the_memory_left();
    void fitted_file_names_data();
    void fitted_file_names();
    void longest_names_are_saved_data();
    void longest_names_are_saved();
    void changes_by_others_are_seen_data();
    void changes_by_others_are_seen();
    void error_messages_data();
    void error_messages();

private:
    std::unique_ptr<QTemporaryDir> folder;
    QString in_folder(const QString &name) const { return folder->filePath(name); }
};

// Qt Test calls this before every test function and every data row, so each starts with an empty
// folder. Assigning the new folder destroys the one before it, which removes its files from disk.
void TestDocumentFile::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
}

void TestDocumentFile::read_refuses_what_is_not_a_file_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing name") << u"missing"_s;
    QTest::newRow("empty name") << u"empty"_s;
    QTest::newRow("folder") << u"folder"_s;
    QTest::newRow("dangling link") << u"link"_s;
    QTest::newRow("named pipe") << u"fifo"_s; // reading it would block until a writer came
}

// The path is set up according to the kind, and the same outcome is demanded for all: CannotOpen
// and no bytes. The kind "missing" needs no branch, since nothing has been created under the name.
void TestDocumentFile::read_refuses_what_is_not_a_file()
{
    QFETCH(QString, kind);

    QString path = in_folder(u"target"_s);
    if (kind == u"empty"_s)
        path.clear();
    else if (kind == u"folder"_s)
        QVERIFY(QDir().mkdir(path));
    else if (kind == u"link"_s)
        QVERIFY(QFile::link(in_folder(u"nowhere"_s), path));
    else if (kind == u"fifo"_s)
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    const zarvik::LoadedFile loaded = zarvik::read_whole_file(path);
    QCOMPARE(loaded.error, FileError::CannotOpen);
    QVERIFY(loaded.bytes.isEmpty());
}

void TestDocumentFile::read_returns_every_byte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("nul bytes and invalid utf-8") << "<p>\0\xFF\xC3\0</p>\r\n\0"_ba;
    // The odd seven bytes keep the size from being a multiple of a usual block size, so a reader
    // that works in blocks has to deal with a short last one.
    QByteArray large(3 * 1024 * 1024 + 7, '\0');
    // The pattern repeats every 251 bytes: 0, 131, 11 and so on. As 251 is a prime, the repeats
    // never line up with blocks whose size is a power of two, and a block lost, doubled or swapped
    // shows in the comparison.
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 131 % 251);
    QTest::newRow("a few MiB") << large;
}

void TestDocumentFile::read_returns_every_byte()
{
    QFETCH(QByteArray, bytes);

    const QString path = in_folder(u"page.html"_s);
    QVERIFY(write_file(path, bytes));
    const zarvik::LoadedFile loaded = zarvik::read_whole_file(path);
    QCOMPARE(loaded.error, FileError::None);
    QCOMPARE(loaded.bytes, bytes);
}

// The limit is inclusive: 100 bytes under a limit of 100 are read, 101 are refused. An empty file
// passes a limit of zero by the same rule.
void TestDocumentFile::read_size_limit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("limit");
    QTest::addColumn<FileError>("error");
    QTest::newRow("one byte over") << 101 << 100 << FileError::TooLarge;
    QTest::newRow("exactly the limit") << 100 << 100 << FileError::None;
    QTest::newRow("empty under a zero limit") << 0 << 0 << FileError::None;
}

void TestDocumentFile::read_size_limit()
{
    QFETCH(int, size);
    QFETCH(int, limit);
    QFETCH(FileError, error);

    const QString path = in_folder(u"big.html"_s);
    QVERIFY(write_file(path, QByteArray(size, 'x')));
    const zarvik::LoadedFile loaded = zarvik::read_whole_file(path, limit);
    QCOMPARE(loaded.error, error);
    // A refused file gives no bytes at all rather than its first part, so a caller cannot take a
    // cut page for the whole.
    QCOMPARE(loaded.bytes.size(), error == FileError::None ? size : 0);
    QCOMPARE(QFileInfo(path).size(), qint64(size)); // refusing a file never touches it
}

void TestDocumentFile::open_then_save_keeps_the_bytes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected_text"); // a piece the decoded text must hold
    QTest::addColumn<QByteArray>("saved");

    const QByteArray privet_1251 = "\xCF\xF0\xE8\xE2\xE5\xF2"_ba;
    const QByteArray privet_utf8 = u"Привет"_s.toUtf8();

    // 0xC3 would start a two-byte UTF-8 character, but a nul follows, so the bytes are not valid
    // UTF-8 and are read as windows-1251. There 0xC3 is Г, as the expected text shows, and the nul
    // bytes survive both ways.
    QTest::newRow("nul bytes and invalid utf-8")
        << "a\0b\xC3\0\xFF\n"_ba << u"a"_s + QChar(0) + u"bГ"_s << "a\0b\xC3\0\xFF\r\n"_ba;
    QTest::newRow("windows-1251 without declaration")
        << "<p>"_ba + privet_1251 + "</p>\n"_ba << u"Привет"_s << "<p>"_ba + privet_1251 + "</p>\r\n"_ba;
    QTest::newRow("windows-1251 with declaration")
        << "<meta charset=\"windows-1251\">\r\n"_ba + privet_1251 << u"Привет"_s
        << "<meta charset=\"windows-1251\">\r\n"_ba + privet_1251;
    QTest::newRow("utf-8 without mark")
        << privet_utf8 + "\r\n"_ba << u"Привет\r\n"_s << privet_utf8 + "\r\n"_ba;
    QTest::newRow("utf-8 with mark") << "\xEF\xBB\xBF"_ba + privet_utf8 << u"Привет"_s
                                     << "\xEF\xBB\xBF"_ba + privet_utf8;
    // Five breaks go in and five come out. The LF followed by CR near the end counts as two
    // breaks, while CR followed by LF counts as one.
    QTest::newRow("mixed CR, LF and CR LF")
        << "1\r2\n3\r\n\n\r4"_ba << u"1\r\n2\r\n3\r\n\r\n\r\n4"_s << "1\r\n2\r\n3\r\n\r\n\r\n4"_ba;
    QTest::newRow("empty") << QByteArray() << QString() << QByteArray();
    // The bytes 16 04 are U+0416, low byte first. The break is two bytes in this encoding, so the
    // added CR must be 0D 00; a single 0D would shift every character after it.
    QTest::newRow("utf-16le with mark and LF")
        << "\xFF\xFE\x16\x04\n\x00"_ba << u"Ж\r\n"_s << "\xFF\xFE\x16\x04\r\x00\n\x00"_ba;
}

// The whole open-save path: the file's encoding is kept, only line breaks become CR LF.
void TestDocumentFile::open_then_save_keeps_the_bytes()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected_text);
    QFETCH(QByteArray, saved);

    const QString path = in_folder(u"page.html"_s);
    QVERIFY(write_file(path, file));
    const zarvik::LoadedFile loaded = zarvik::read_whole_file(path);
    QCOMPARE(loaded.error, FileError::None);

    const zarvik::TextEncoding encoding = zarvik::detect_encoding(loaded.bytes);
    // Breaks are converted in the decoded text, before encoding, so the same step serves one-byte
    // and two-byte encodings alike.
    const QString text = zarvik::crlf_line_breaks(zarvik::decode_text(loaded.bytes, encoding));
    QVERIFY2(text.contains(expected_text), qPrintable(text));
    // A result of -1 means that the charset can express each character. Text that was just decoded
    // from it must pass, or saving an unchanged page would lose something.
    QCOMPARE(zarvik::first_unencodable(text, encoding.charset), -1);

    // Uses the encoding found on opening, with its byte-order mark if there was one, so a file
    // keeps its mark and does not gain one.
    const QByteArray encoded = zarvik::encode_text(text, encoding);
    const QString saved_path = in_folder(u"saved.html"_s);
    QCOMPARE(zarvik::write_whole_file(saved_path, {encoded}, Durability::Synced).error, FileError::None);
    QCOMPARE(read_file(saved_path), saved);
}

void TestDocumentFile::write_refuses_impossible_targets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Durability>("durability");
    // Builds each refused target once for either durability. The name goes into the row's title,
    // which keeps the titles distinct.
    for (const auto &[name, durability] :
         {std::pair{"synced"_L1, Durability::Synced}, std::pair{"unsynced"_L1, Durability::Unsynced}}) {
        QTest::addRow("folder that does not exist, %s", name.data()) << u"missing folder"_s << durability;
        QTest::addRow("onto a folder, %s", name.data()) << u"folder"_s << durability;
        QTest::addRow("empty name, %s", name.data()) << u"empty"_s << durability;
    }
    // Only a save refuses it: the autosave writes its own private file.
    QTest::addRow("read-only file, synced") << u"read-only"_s << Durability::Synced;
}

// An impossible target must be refused with CannotCreate and nothing on disk may change. The kind
// "empty" has no branch and leaves the path empty.
void TestDocumentFile::write_refuses_impossible_targets()
{
    QFETCH(QString, kind);
    QFETCH(Durability, durability);

    QString path;
    if (kind == u"missing folder"_s) {
        path = in_folder(u"no such folder/page.html"_s);
    } else if (kind == u"folder"_s) {
        path = in_folder(u"page.html"_s);
        QVERIFY(QDir().mkdir(path));
        // A file inside the folder shows whether the write emptied or replaced the folder on its
        // way to failing.
        QVERIFY(write_file(path + u"/inside.txt"_s, "keep"_ba));
    } else if (kind == u"read-only"_s) {
        path = in_folder(u"page.html"_s);
        QVERIFY(write_file(path, "keep"_ba));
        // Renaming a new file over this one would need rights on the folder only, and root may
        // write despite the mode. The refusal therefore has to come from a look at the file's own
        // permissions.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    }

    QCOMPARE(zarvik::write_whole_file(path, {"text"_ba}, durability).error, FileError::CannotCreate);
    if (kind == u"read-only"_s) {
        QCOMPARE(read_file(path), "keep"_ba);
        QCOMPARE(mode_bits(path), 0444);
        // Hidden files are listed too, because a leftover temporary file may have a name that
        // starts with a dot.
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"page.html"_s});
        return;
    }
    if (kind == u"folder"_s) {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(read_file(path + u"/inside.txt"_s), "keep"_ba);
    }
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList()); // no leftovers
}

void TestDocumentFile::write_replaces_the_file_data()
{
    QTest::addColumn<Durability>("durability");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("mode"); // expected permission bits afterwards

    // A new document gets the usual 0666 less the mask 0022, which is 0644. The unsynced rows
    // expect 0600 whatever the mask or the old file's mode.
    QTest::newRow("synced, new file") << Durability::Synced << false << (0666 & ~0022);
    QTest::newRow("synced, keeps permissions") << Durability::Synced << true << 0640;
    QTest::newRow("unsynced, new file") << Durability::Unsynced << false << 0600;
    QTest::newRow("unsynced, over a file") << Durability::Unsynced << true << 0600;
}

void TestDocumentFile::write_replaces_the_file()
{
    QFETCH(Durability, durability);
    QFETCH(bool, existing);
    QFETCH(int, mode);

    // Fixes the mask so that the expected 0644 does not depend on the user's settings. It is put
    // back right after the write, before a failed check can leave the function.
    const mode_t saved_mask = ::umask(0022);
    const QString path = in_folder(u"Страница.html"_s);
    if (existing) {
        QVERIFY(write_file(path, "older and longer content"_ba));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    }
    // The chunks are two bytes, nothing, 204800 bytes and two bytes. The empty one in the middle
    // must neither end the write nor count as an error.
    const QByteArray big(qsizetype(200) * 1024, 'z');
    const FileError error =
        zarvik::write_whole_file(path, {"ab"_ba, QByteArrayView(), big, "\r\n"_ba}, durability).error;
    ::umask(saved_mask);

    QCOMPARE(error, FileError::None);
    QCOMPARE(read_file(path), "ab"_ba + big + "\r\n"_ba);
    QCOMPARE(mode_bits(path), mode);
    // An unsynced write over a file keeps the old content in the spare beside it, and nothing else.
    QStringList files{u"Страница.html"_s};
    if (durability == Durability::Unsynced && existing) {
        // The list is sorted by name and a dot comes before the letters, so the spare goes to the
        // front.
        files.prepend(u".Страница.html.spare"_s);
        // The old file itself, moved aside: its permissions with it.
        QCOMPARE(read_file(zarvik::spare_path(path)), "older and longer content"_ba);
        QCOMPARE(mode_bits(zarvik::spare_path(path)), 0640);
    }
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), files);
}

// Autosaves one after another: each leaves exactly its own content, growing or shrinking, and the one
// before in the spare; removing the recovery file removes the spare with it.
void TestDocumentFile::unsynced_writes_trade_places_with_the_spare()
{
    const QString path = in_folder(u"tmp.tmp"_s);
    // A long content sits between two short ones. When "short" is written, files of 5 and of
    // 300000 bytes have already been used, so a reused file that was not cut to size would show
    // old bytes behind the new ones.
    const QList<QByteArray> contents{"first"_ba, QByteArray(300'000, 'L'), "short"_ba,
                                     QByteArray(70'000, 'm'), ""_ba};
    for (qsizetype index = 0; index < contents.size(); ++index) {
        QCOMPARE(zarvik::write_whole_file(path, {contents[index]}, Durability::Unsynced).error,
                 FileError::None);
        QCOMPARE(read_file(path), contents[index]);
        QCOMPARE(mode_bits(path), 0600);
        // The first write finds no earlier file to move aside, so there is a spare to compare only
        // from the second on.
        if (index > 0)
            QCOMPARE(read_file(zarvik::spare_path(path)), contents[index - 1]);
    }
    // A spare that is no private file of ours is never written through: the write makes a new file.
    QVERIFY(QFile::remove(zarvik::spare_path(path)));
    const QString elsewhere = in_folder(u"elsewhere.txt"_s);
    QVERIFY(write_file(elsewhere, "keep"_ba));
    // The spare is now a link to a foreign file. Opening it for writing would follow the link and
    // overwrite that file's "keep".
    QVERIFY(QFile::link(elsewhere, zarvik::spare_path(path)));
    QCOMPARE(zarvik::write_whole_file(path, {"after"_ba}, Durability::Unsynced).error, FileError::None);
    QCOMPARE(read_file(path), "after"_ba);
    QCOMPARE(read_file(elsewhere), "keep"_ba);
    // Removing a link takes away the link alone, so the file elsewhere stays and is expected in
    // the final listing.
    QVERIFY(QFile::remove(zarvik::spare_path(path)));

    // Writing over an existing file brings a spare into being again, so the removal below has both
    // files to clear.
    QCOMPARE(zarvik::write_whole_file(path, {"again"_ba}, Durability::Unsynced).error, FileError::None);
    QVERIFY(QFileInfo::exists(zarvik::spare_path(path)));
    zarvik::remove_recovery(path);
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"elsewhere.txt"_s});
}

// Saving a document opened through a link updates the file it points to and keeps the link.
void TestDocumentFile::synced_write_goes_through_a_link()
{
    const QString target = in_folder(u"real.html"_s);
    const QString link = in_folder(u"link.html"_s);
    QVERIFY(write_file(target, "old"_ba));
    QVERIFY(QFile::link(target, link));

    QCOMPARE(zarvik::write_whole_file(link, {"new"_ba}, Durability::Synced).error, FileError::None);
    // A rename onto the link's own name would have replaced the link with a plain file and left
    // the target old.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(read_file(target), "new"_ba);
}

void TestDocumentFile::failed_write_keeps_the_old_content_data()
{
    QTest::addColumn<Durability>("durability");
    QTest::addColumn<int>("chunk_size");
    QTest::addColumn<int>("chunk_count");

    // Both sizes pass the 64 KiB limit, but in different ways: 1 MiB fails within one chunk, while
    // 300 chunks of 1000 bytes reach the limit in the 66th, after many have been accepted.
    QTest::newRow("synced, one large chunk") << Durability::Synced << 1024 * 1024 << 1;
    QTest::newRow("synced, many small chunks") << Durability::Synced << 1000 << 300;
    QTest::newRow("unsynced, one large chunk") << Durability::Unsynced << 1024 * 1024 << 1;
    QTest::newRow("unsynced, many small chunks") << Durability::Unsynced << 1000 << 300;
}

void TestDocumentFile::failed_write_keeps_the_old_content()
{
    QFETCH(Durability, durability);
    QFETCH(int, chunk_size);
    QFETCH(int, chunk_count);

    const QString path = in_folder(u"page.html"_s);
    const QByteArray old_content = "<html>the good old page</html>\r\n"_ba;
    QVERIFY(write_file(path, old_content));
    const QByteArray chunk(chunk_size, 'n');
    // The views all point at the one array above, which has to outlive the write.
    const QList<QByteArrayView> chunks(chunk_count, chunk);

    FileError error = FileError::None;
    {
        // The limit covers every file the process writes, including any log of the test run, so it
        // is lifted by the end of this block before the checks can report something.
        FileSizeLimit limit(rlim_t(64) * 1024);
        QVERIFY(limit.active);
        error = zarvik::write_whole_file(path, chunks, durability).error;
    }
    QCOMPARE(error, FileError::StreamWrite);
    QCOMPARE(read_file(path), old_content);
    // Neither a half-written temporary file nor, for the unsynced rows, a spare may remain after a
    // failure.
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"page.html"_s});
}

// Where a rename is safe it is still used (a new inode), now with the old owner, group and permissions.
void TestDocumentFile::replacement_keeps_owner_and_group()
{
    if (::geteuid() != 0)
        QSKIP("giving a file another owner needs root");
    const QString path = in_folder(u"theirs.html"_s);
    QVERIFY(write_file(path, "old"_ba));
    QCOMPARE(::chown(QFile::encodeName(path).constData(), nobody, nobody), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // Remembered to tell the two ways of saving apart: a rename brings in a new inode, writing in
    // place keeps the old one.
    const ino_t old_inode = file_status(path).st_ino;

    QCOMPARE(zarvik::write_whole_file(path, {"new"_ba}, Durability::Synced).error, FileError::None);
    const struct stat status = file_status(path);
    QCOMPARE(read_file(path), "new"_ba);
    QVERIFY(status.st_ino != old_inode);
    QCOMPARE(status.st_uid, nobody);
    QCOMPARE(status.st_gid, gid_t(nobody));
    QCOMPARE(mode_bits(path), 0640);
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"theirs.html"_s});
}

// A user who may write the file but not give a new one its owner (root's file, saved by nobody) writes it
// in place: the owner stays and no copy is left anywhere.
void TestDocumentFile::owner_that_cannot_be_given_is_kept_by_writing_in_place()
{
    if (::geteuid() != 0)
        QSKIP("acting as another user needs root");
    // A temporary folder is open to its owner alone. Opening it lets the other user create and
    // rename files here, so the file's owner is the only obstacle left.
    QCOMPARE(::chmod(QFile::encodeName(folder->path()).constData(), 0777), 0);
    const QString state = in_folder(u"state"_s);
    QVERIFY(QDir().mkdir(state));
    // The recovery folder lies below this one while acting as the other user, who must be able to
    // write the safety copy there.
    QCOMPARE(::chown(QFile::encodeName(state).constData(), nobody, nobody), 0);
    const QString path = in_folder(u"roots.html"_s);
    QVERIFY(write_file(path, "old and longer"_ba));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    const ino_t old_inode = file_status(path).st_ino;

    zarvik::WriteResult result;
    QStringList copies;
    {
        // Everything that depends on the user happens in this block. The copies are listed inside
        // it as well, because the recovery folder is root's own again once it ends.
        ActingAs user(nobody, nobody, QFile::encodeName(state));
        QVERIFY(user.active);
        result = zarvik::write_whole_file(path, {"new"_ba}, Durability::Synced);
        copies = safety_copies();
    }
    QCOMPARE(result.error, FileError::None);
    QCOMPARE(read_file(path), "new"_ba);
    const struct stat status = file_status(path);
    // The same inode proves that the file was written in place. The new text is shorter than the
    // old, so the content check above also shows that the old tail was cut off.
    QCOMPARE(status.st_ino, old_inode);
    QCOMPARE(status.st_uid, uid_t(0));
    QCOMPARE(mode_bits(path), 0666);
    QCOMPARE(copies, QStringList());
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"roots.html"_s});
}

// A rename would give the new text to one name and leave the other with the old file. With two
// names for one inode the save has to write in place, and the text must then be readable under
// both.
void TestDocumentFile::every_hard_link_sees_the_new_text()
{
    const QString path = in_folder(u"page.html"_s);
    const QString other = in_folder(u"other name.html"_s);
    QVERIFY(write_file(path, "old text, longer than the new"_ba));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0604), 0);
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);

    // The text comes in two chunks and is shorter than the old one, so the file must be filled in
    // order and then end after eight bytes.
    const zarvik::WriteResult result = zarvik::write_whole_file(path, {"new ", "text"}, Durability::Synced);
    QCOMPARE(result.error, FileError::None);
    // The result names a safety copy only when the user needs it; after a success none is named
    // and none is left on disk.
    QVERIFY(result.safety_copy.isEmpty());
    QCOMPARE(read_file(other), "new text"_ba);
    QCOMPARE(file_status(path).st_ino, file_status(other).st_ino);
    QCOMPARE(mode_bits(path), 0604);
    QCOMPARE(safety_copies(), QStringList());
}

void TestDocumentFile::folder_that_refuses_new_files()
{
    const QString path = in_folder(u"page.html"_s);
    QVERIFY(write_file(path, "old"_ba));
    const QString link = in_folder(u"link.html"_s);
    QVERIFY(QFile::link(path, link));
    // Declared outside the block so that the checks run once the folder is changeable again.
    zarvik::WriteResult saved, created;
    {
        ImmutableFolder immutable(folder->path());
        // Skipping returns from the function, and the destructor still closes the descriptor on
        // the way out.
        if (!immutable.active)
            QSKIP("the immutable attribute cannot be set here (needs root and a file system that has it)");
        // No temporary file can be made beside the page, yet the page itself is writable, so the
        // save goes into it directly, and through the link.
        saved = zarvik::write_whole_file(link, {"new"_ba}, Durability::Synced);
        // A page that does not exist yet needs a new name in the folder, so no writing in place
        // can help and the error is the expected result.
        created = zarvik::write_whole_file(in_folder(u"new.html"_s), {"x"_ba}, Durability::Synced);
    }
    QCOMPARE(saved.error, FileError::None);
    QCOMPARE(read_file(path), "new"_ba);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(created.error, FileError::CannotCreate);
    // QDir::System also lists links that point nowhere, so a broken link would not go unnoticed.
    // The extra parentheses keep the macro from splitting the list at its comma.
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList{u"link.html"_s, u"page.html"_s}));
    QCOMPARE(safety_copies(), QStringList());
}

// Written in place on a file system that runs out of room: the error names the safety copy, which holds
// the whole new text.
void TestDocumentFile::failed_write_in_place_leaves_a_safety_copy()
{
    const QString small = in_folder(u"small"_s);
    QVERIFY(QDir().mkdir(small));
    // Mounted before the page is written, so the page and its second name lie on the small file
    // system. It holds 64 KiB, while the new text is 256 KiB and six bytes.
    SmallMount mount(small, "64k");
    if (!mount.active)
        QSKIP("cannot mount a small file system here (needs root)");
    const QString path = small + u"/page.html"_s;
    QVERIFY(write_file(path, "old"_ba));
    // The second name is what forces the save to write in place; with one name a temporary file
    // would be tried first and the old page would survive.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(small + u"/second"_s).constData()),
             0);
    QByteArray text(qsizetype(256) * 1024, 'n');
    text.prepend("<html>");

    // The text is split after its six-byte tag, so the copy is compared as a whole made from more
    // than one chunk.
    const zarvik::WriteResult result =
        zarvik::write_whole_file(path, {text.first(6), text.sliced(6)}, Durability::Synced);
    QCOMPARE(result.error, FileError::StreamWrite);
    // The copy lies in the recovery folder, outside the small mount, and so has room for the text
    // that the page itself had not.
    QCOMPARE(QFileInfo(result.safety_copy).absolutePath(), zarvik::recovery_folder());
    QVERIFY(QFileInfo(result.safety_copy).fileName().startsWith(u"safety-page.html."_s));
    QCOMPARE(read_file(result.safety_copy), text);
    QCOMPARE(mode_bits(result.safety_copy), 0600);
    QCOMPARE(mode_bits(zarvik::recovery_folder()), 0700);
    QCOMPARE(zarvik::file_error_message(result, path),
             u"Ошибка записи в файл. Полный текст сохранён в "_s + result.safety_copy);
    // The recovery folder is shared by the tests, and several of them expect no safety copy in it,
    // so this one has to go.
    QVERIFY(QFile::remove(result.safety_copy));
}

// When even the safety copy cannot be written (here: beyond the process's file size limit), a file that
// needs writing in place is left as it was.
void TestDocumentFile::no_safety_copy_no_write_in_place()
{
    const QString path = in_folder(u"page.html"_s);
    const QByteArray old_content = "<html>the good old page</html>"_ba;
    QVERIFY(write_file(path, old_content));
    QCOMPARE(
        ::link(QFile::encodeName(path).constData(), QFile::encodeName(in_folder(u"second"_s)).constData()),
        0);
    zarvik::WriteResult result;
    {
        FileSizeLimit limit(rlim_t(64) * 1024);
        QVERIFY(limit.active);
        // The 128 KiB text breaks the 64 KiB limit already in the safety copy, which is written
        // before the page is touched. That order is why the old content is still there below.
        result = zarvik::write_whole_file(path, {QByteArray(qsizetype(128) * 1024, 'n')}, Durability::Synced);
    }
    QCOMPARE(result.error, FileError::NoSafetyCopy);
    QVERIFY(result.safety_copy.isEmpty());
    QCOMPARE(read_file(path), old_content);
    QCOMPARE(safety_copies(), QStringList());
    QVERIFY(zarvik::file_error_message(result, path).contains(path));
}

void TestDocumentFile::open_refused_past_the_memory_left_data()
{
    QTest::addColumn<QByteArray>("start"); // the file: these bytes, then zeros up to `size` (sparse)
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("repeated"); // or else this, repeated up to `size`
    QTest::addColumn<FileError>("error");
    constexpr qint64 megabyte = qint64(1024) * 1024;
    // The bytes alone take 200 MB and as UTF-16 text they would take twice that, which together
    // already uses up the 600 MB left.
    QTest::newRow("200 MB") << "<html>"_ba << 200 * megabyte << QByteArray() << FileError::NoMemory;
    // The same file size as the next row, yet refused, so the number of bytes cannot be the only
    // measure. Each LF becomes CR LF, which gives 40 million characters, and each one ends a line.
    QTest::newRow("20 MB of line breaks") << QByteArray() << 20 * megabyte << "\n"_ba << FileError::NoMemory;
    QTest::newRow("20 MB of text") << QByteArray() << 20 * megabyte << "<p>Кот</p>"_ba << FileError::None;
}

// Under an address-space limit (ulimit -v) that leaves 600 MB, a page that needs more is refused before
// it is decoded, not ended by a failed allocation; one that fits opens.
void TestDocumentFile::open_refused_past_the_memory_left()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature) && __has_feature(address_sanitizer)
    QSKIP("the sanitizer's own reservations do not mix with an address-space limit");
#endif
    QFETCH(QByteArray, start);
    QFETCH(qint64, size);
    QFETCH(QByteArray, repeated);
    QFETCH(FileError, error);
    const QString path = in_folder(u"large.html"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    if (repeated.isEmpty()) {
        file.write(start);
        // Growing the file leaves a hole that reads as zeros, so the 200 MB are not written out.
        QVERIFY(file.resize(size));
    } else {
        // The division rounds down, so the piece is never cut inside a Cyrillic letter. It has 13
        // bytes in UTF-8 and fits 1613193 times, which makes 20971509 bytes.
        QVERIFY(file.write(repeated.repeated(size / repeated.size())) > 0);
    }
    file.close();

    QByteArray status;
    {
        QFile proc(u"/proc/self/status"_s);
        QVERIFY(proc.open(QIODevice::ReadOnly));
        status = proc.readAll();
    }
    const qsizetype at = status.indexOf("VmSize:");
    QVERIFY(at >= 0);
    // Skips the seven characters of "VmSize:" and takes the number up to the end of the line. The
    // kernel gives it in kB, so a line with "150000 kB" yields 153600000 bytes.
    const qint64 used =
        status.mid(at + 7, status.indexOf('\n', at) - at - 7).trimmed().split(' ').first().toLongLong() *
        1024;
    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_AS, &saved), 0);
    rlimit lowered = saved;
    // The limit counts all address space the process has, including what is in use already, so
    // that amount is added to the 600 MB that are to remain.
    lowered.rlim_cur = rlim_t(used + qint64(600) * 1024 * 1024);
    QCOMPARE(::setrlimit(RLIMIT_AS, &lowered), 0);
    // No check stands between lowering the limit and restoring it, because a failed one would
    // return and leave the low limit to the tests that follow. The room is asked for in here too,
    // while the limit is in force.
    zarvik::LoadedDocument loaded = zarvik::load_document(path);
    const std::optional<qint64> room = zarvik::memory_room();
    ::setrlimit(RLIMIT_AS, &saved);
    QVERIFY(room && *room <= qint64(600) * 1024 * 1024);
    QCOMPARE(loaded.error, error);
    QCOMPARE(loaded.text.isEmpty(), error != FileError::None);
    QCOMPARE(zarvik::file_error_message(FileError::NoMemory, path),
             u"Файл "_s + path +
                 u" не открыт: для его текста не хватит памяти, доступной программе. Текст в "_s
                 u"редакторе не изменён"_s);
}

// The dot in front and the seven characters behind add eight bytes. A name of 247 bytes gives 255
// and stays whole; one of 248 gives 256 and has to be cut. The letters of two and four bytes test
// that bytes are counted, not characters.
void TestDocumentFile::fitted_file_names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fits_as_is");
    QTest::newRow("short") << u"page.html"_s << true;
    QTest::newRow("247 bytes") << QString(247, u'a') << true;
    QTest::newRow("248 bytes") << QString(248, u'a') << false;
    QTest::newRow("255 bytes") << QString(255, u'a') << false;
    QTest::newRow("two-byte letters") << QString(127, u'я') + u'.' << false;
    QTest::newRow("four-byte letters") << QString(63, u'x') + u"\U0001F600"_s.repeated(60) << false;
}

// The parts that make a temporary name: kept whole when they fit, else the name is cut short at a whole
// character and marked with its hash; the same name gives the same result, another name another.
void TestDocumentFile::fitted_file_names()
{
    QFETCH(QString, name);
    QFETCH(bool, fits_as_is);
    const QString fitted = zarvik::fitted_file_name(u".", name, u".XXXXXX");
    QVERIFY(QFile::encodeName(fitted).size() <= zarvik::file_name_limit);
    QCOMPARE(fitted == u'.' + name + u".XXXXXX"_s, fits_as_is);
    QVERIFY(fitted.startsWith(u'.') && fitted.endsWith(u".XXXXXX"_s));
    // A cut between the two halves of a surrogate pair would leave text that is not valid UTF-16.
    QVERIFY(fitted.isValidUtf16());
    QCOMPARE(zarvik::fitted_file_name(u".", name, u".XXXXXX"), fitted);
    if (!fits_as_is) {
        // A character takes at most four bytes in UTF-8, so stopping before one that no longer
        // fits wastes three bytes at most.
        QVERIFY(QFile::encodeName(fitted).size() >= zarvik::file_name_limit - 3); // no more cut than needed
        QString other = name;
        // Only the last character changes, and it lies beyond the cut. The kept part is the same
        // for both names, so only the hash can tell them apart.
        other.back() = u'b';
        QVERIFY(zarvik::fitted_file_name(u".", other, u".XXXXXX") != fitted);
    }
}

void TestDocumentFile::longest_names_are_saved_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("241 bytes") << QString(236, u'a') + u".html"_s;
    QTest::newRow("250 bytes, Cyrillic") << QString(122, u'я') + u"abcdef.html"_s;
    // The longest name allowed. Anything put before or after it for a temporary, spare or safety
    // file goes past the limit, so each of those names must be shortened.
    QTest::newRow("255 bytes") << QString(250, u'b') + u".html"_s;
}

// A name the file system takes must be saved under: the temporary, spare and safety names beside it fit.
void TestDocumentFile::longest_names_are_saved()
{
    QFETCH(QString, name);
    const QString path = in_folder(name);
    QVERIFY(QFile::encodeName(name).size() <= zarvik::file_name_limit);
    QCOMPARE(zarvik::write_whole_file(path, {"new"_ba}, Durability::Synced).error, FileError::None);
    // The second save meets an existing file, so replacing is tried with the long name as well as
    // creating.
    QCOMPARE(zarvik::write_whole_file(path, {"over"_ba}, Durability::Synced).error, FileError::None);
    QCOMPARE(read_file(path), "over"_ba);
    for (const QByteArray &content : {"one"_ba, "two"_ba, "three"_ba}) {
        QCOMPARE(zarvik::write_whole_file(path, {content}, Durability::Unsynced).error, FileError::None);
        QCOMPARE(read_file(path), content);
    }
    // After "one", "two" and "three" the file holds the last and the spare the one before it. This
    // also shows that the spare's shortened name comes out the same each time.
    QCOMPARE(read_file(zarvik::spare_path(path)), "two"_ba);
    zarvik::remove_recovery(path);
    QVERIFY(!QFileInfo::exists(zarvik::spare_path(path)));

    // A second name for the file makes the save write in place, after a safety copy named after it.
    QVERIFY(write_file(path, "old"_ba));
    QCOMPARE(
        ::link(QFile::encodeName(path).constData(), QFile::encodeName(in_folder(u"second"_s)).constData()),
        0);
    QCOMPARE(zarvik::write_whole_file(path, {"in place"_ba}, Durability::Synced).error, FileError::None);
    QCOMPARE(read_file(in_folder(u"second"_s)), "in place"_ba);
    // Called directly, because a save that succeeds leaves no safety copy to look at.
    const QString safety = zarvik::write_safety_copy(path, {"copy"_ba});
    QVERIFY(!safety.isEmpty());
    QCOMPARE(read_file(safety), "copy"_ba);
    QVERIFY(QFile::remove(safety));
}

void TestDocumentFile::changes_by_others_are_seen_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("seen");
    QTest::newRow("nothing") << u"none"_s << false;
    QTest::newRow("our own save") << u"own save"_s << false;
    QTest::newRow("written in place, same size") << u"in place"_s << true;
    QTest::newRow("new file renamed over it") << u"renamed"_s << true;
    // A file that is gone does not count as changed: there is no foreign text that a save could
    // overwrite.
    QTest::newRow("removed") << u"removed"_s << false;
}

void TestDocumentFile::changes_by_others_are_seen()
{
    QFETCH(QString, change);
    QFETCH(bool, seen);

    const QString path = in_folder(u"page.html"_s);
    QVERIFY(write_file(path, "ours"_ba));
    zarvik::FileStamp known = zarvik::file_stamp(path);
    QVERIFY(known.exists);
    if (change == u"own save"_s) {
        QCOMPARE(zarvik::write_whole_file(path, {"ours again"_ba}, Durability::Synced).error,
                 FileError::None);
        // The stamp is taken again after the save, since the earlier one describes the file as it
        // was before.
        known = zarvik::file_stamp(path);
    } else if (change == u"in place"_s) {
        QVERIFY(write_file(path, "them"_ba)); // within the same second: only the nanoseconds differ
    } else if (change == u"renamed"_s) {
        const QString other = in_folder(u"other.html"_s);
        QVERIFY(write_file(other, "ours"_ba));
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The new file gets the same size, the same content and the same modification time as the
        // old one. What is left to give it away is its identity, such as its inode, so a check of
        // size and time alone would fail this row.
        const QDateTime time = old.fileTime(QFileDevice::FileModificationTime);
        QFile replacement(other);
        QVERIFY(replacement.open(QIODevice::ReadWrite));
        QVERIFY(replacement.setFileTime(time, QFileDevice::FileModificationTime));
        // Closed before the rename, so that nothing is written through this handle once the file
        // has the page's name.
        replacement.close();
        QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    } else if (change == u"removed"_s) {
        QVERIFY(QFile::remove(path));
    }
    QCOMPARE(zarvik::changed_by_others(path, known), seen);
}

// Only some messages carry the path, so the write and size errors are expected without it. No
// error gives an empty message.
void TestDocumentFile::error_messages_data()
{
    QTest::addColumn<FileError>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("none") << FileError::None << QString();
    QTest::newRow("open") << FileError::CannotOpen << u"Не удалось открыть файл /site/index.html"_s;
    QTest::newRow("create") << FileError::CannotCreate << u"Не удалось создать файл /site/index.html"_s;
    QTest::newRow("write") << FileError::StreamWrite << u"Ошибка записи в файл"_s;
    QTest::newRow("too large") << FileError::TooLarge << u"Текст слишком велик для редактора"_s;
    QTest::newRow("no safety copy")
        << FileError::NoSafetyCopy
        << u"Файл /site/index.html можно записать только на его месте, а запасную копию "
           u"текста сохранить не удалось; файл не изменён"_s;
}

void TestDocumentFile::error_messages()
{
    QFETCH(FileError, error);
    QFETCH(QString, message);
    QCOMPARE(zarvik::file_error_message(error, u"/site/index.html"_s), message);
}

ZARVIK_CORE_TEST_MAIN(TestDocumentFile)
#include "tst_document_file.moc"
