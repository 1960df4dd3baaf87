// Tests whole-file reads, atomic writes that never lose the old content, and the open-save byte round trip.
#include "test_environment.h"
#include "test_files.h"

#include "core/document_file.h"
#include "core/text_codec.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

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
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_limit);
        saved_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_limit;
        lowered.rlim_cur = bytes;
        active = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_limit);
        std::signal(SIGXFSZ, saved_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool active = false;

private:
    rlimit saved_limit{};
    void (*saved_handler)(int) = nullptr;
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
    void synced_write_goes_through_a_link();
    void failed_write_keeps_the_old_content_data();
    void failed_write_keeps_the_old_content();
    void error_messages_data();
    void error_messages();

private:
    std::unique_ptr<QTemporaryDir> folder;
    QString in_folder(const QString &name) const { return folder->filePath(name); }
};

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
    QByteArray large(3 * 1024 * 1024 + 7, '\0');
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
    QTest::newRow("mixed CR, LF and CR LF")
        << "1\r2\n3\r\n\n\r4"_ba << u"1\r\n2\r\n3\r\n\r\n\r\n4"_s << "1\r\n2\r\n3\r\n\r\n\r\n4"_ba;
    QTest::newRow("empty") << QByteArray() << QString() << QByteArray();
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
    const QString text = zarvik::crlf_line_breaks(zarvik::decode_text(loaded.bytes, encoding));
    QVERIFY2(text.contains(expected_text), qPrintable(text));
    QCOMPARE(zarvik::first_unencodable(text, encoding.charset), -1);

    const QByteArray encoded = zarvik::encode_text(text, encoding);
    const QString saved_path = in_folder(u"saved.html"_s);
    QCOMPARE(zarvik::write_file_atomically(saved_path, {encoded}, Durability::Synced), FileError::None);
    QCOMPARE(read_file(saved_path), saved);
}

void TestDocumentFile::write_refuses_impossible_targets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Durability>("durability");
    for (const auto &[name, durability] :
         {std::pair{"synced"_L1, Durability::Synced}, std::pair{"unsynced"_L1, Durability::Unsynced}}) {
        QTest::addRow("folder that does not exist, %s", name.data()) << u"missing folder"_s << durability;
        QTest::addRow("onto a folder, %s", name.data()) << u"folder"_s << durability;
        QTest::addRow("empty name, %s", name.data()) << u"empty"_s << durability;
    }
}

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
        QVERIFY(write_file(path + u"/inside.txt"_s, "keep"_ba));
    }

    QCOMPARE(zarvik::write_file_atomically(path, {"text"_ba}, durability), FileError::CannotCreate);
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

    const mode_t saved_mask = ::umask(0022);
    const QString path = in_folder(u"Страница.html"_s);
    if (existing) {
        QVERIFY(write_file(path, "older and longer content"_ba));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    }
    const QByteArray big(qsizetype(200) * 1024, 'z');
    const FileError error =
        zarvik::write_file_atomically(path, {"ab"_ba, QByteArrayView(), big, "\r\n"_ba}, durability);
    ::umask(saved_mask);

    QCOMPARE(error, FileError::None);
    QCOMPARE(read_file(path), "ab"_ba + big + "\r\n"_ba);
    QCOMPARE(mode_bits(path), mode);
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Страница.html"_s});
}

// Saving a document opened through a link updates the file it points to and keeps the link.
void TestDocumentFile::synced_write_goes_through_a_link()
{
    const QString target = in_folder(u"real.html"_s);
    const QString link = in_folder(u"link.html"_s);
    QVERIFY(write_file(target, "old"_ba));
    QVERIFY(QFile::link(target, link));

    QCOMPARE(zarvik::write_file_atomically(link, {"new"_ba}, Durability::Synced), FileError::None);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(read_file(target), "new"_ba);
}

void TestDocumentFile::failed_write_keeps_the_old_content_data()
{
    QTest::addColumn<Durability>("durability");
    QTest::addColumn<int>("chunk_size");
    QTest::addColumn<int>("chunk_count");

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
    const QList<QByteArrayView> chunks(chunk_count, chunk);

    FileError error = FileError::None;
    {
        FileSizeLimit limit(rlim_t(64) * 1024);
        QVERIFY(limit.active);
        error = zarvik::write_file_atomically(path, chunks, durability);
    }
    QCOMPARE(error, FileError::StreamWrite);
    QCOMPARE(read_file(path), old_content);
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"page.html"_s});
}

void TestDocumentFile::error_messages_data()
{
    QTest::addColumn<FileError>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("none") << FileError::None << QString();
    QTest::newRow("open") << FileError::CannotOpen << u"Cannot open file /site/index.html"_s;
    QTest::newRow("create") << FileError::CannotCreate << u"Cannot create file /site/index.html"_s;
    QTest::newRow("write") << FileError::StreamWrite << u"Stream write error"_s;
    QTest::newRow("too large") << FileError::TooLarge << u"Text exceeds memo capacity"_s;
}

void TestDocumentFile::error_messages()
{
    QFETCH(FileError, error);
    QFETCH(QString, message);
    QCOMPARE(zarvik::file_error_message(error, u"/site/index.html"_s), message);
}

ZARVIK_CORE_TEST_MAIN(TestDocumentFile)
#include "tst_document_file.moc"
