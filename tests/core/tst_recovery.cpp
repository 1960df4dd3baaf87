// Tests where the recovery file lives, that it stays private, and that nothing but it is ever replaced or
// removed.
#include "test_environment.h"
#include "test_files.h"

#include "core/recovery.h"

#include <sys/stat.h> // umask

using namespace Qt::StringLiterals;
using zarvik::FileError;
using zarvik_test::mode_bits;
using zarvik_test::read_file;
using zarvik_test::write_file;

class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void folder_follows_the_environment_data();
    void folder_follows_the_environment();
    void write_creates_private_folder_and_file();
    void non_file_at_the_path_is_left_alone_data();
    void non_file_at_the_path_is_left_alone();
    void folder_that_cannot_be_made_is_reported();

private:
    std::unique_ptr<QTemporaryDir> root;
    QByteArray saved_home, saved_state_home;
};

void TestRecovery::init()
{
    saved_home = qgetenv("HOME");
    saved_state_home = qgetenv("XDG_STATE_HOME");
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    // A state folder that does not exist yet, two levels deep, as on a fresh account.
    qputenv("XDG_STATE_HOME", QFile::encodeName(root->filePath(u"state/home"_s)));
}

void TestRecovery::cleanup()
{
    qputenv("HOME", saved_home);
    qputenv("XDG_STATE_HOME", saved_state_home);
}

void TestRecovery::folder_follows_the_environment_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("state_home");
    QTest::addColumn<QString>("folder");

    QTest::newRow("absolute") << true << u"/var/tmp/st"_s << u"/var/tmp/st/zarvik"_s;
    QTest::newRow("trailing slash") << true << u"/var/tmp/st/"_s << u"/var/tmp/st/zarvik"_s;
    QTest::newRow("unset") << false << QString() << u"/home/anna/.local/state/zarvik"_s;
    QTest::newRow("empty") << true << QString() << u"/home/anna/.local/state/zarvik"_s;
    QTest::newRow("relative is ignored") << true << u"state"_s << u"/home/anna/.local/state/zarvik"_s;
}

void TestRecovery::folder_follows_the_environment()
{
    QFETCH(bool, set);
    QFETCH(QString, state_home);
    QFETCH(QString, folder);

    qputenv("HOME", "/home/anna");
    if (set)
        qputenv("XDG_STATE_HOME", QFile::encodeName(state_home));
    else
        qunsetenv("XDG_STATE_HOME");

    QCOMPARE(zarvik::recovery_folder(), folder);
    QCOMPARE(zarvik::recovery_path(), folder + u"/tmp.tmp"_s);
}

void TestRecovery::write_creates_private_folder_and_file()
{
    const QString folder = zarvik::recovery_folder();
    const QString path = zarvik::recovery_path();
    QVERIFY(folder.startsWith(root->path()));
    QVERIFY(!zarvik::recovery_exists());

    // A permissive umask must not make the text readable by others.
    const mode_t saved_mask = ::umask(0);
    const FileError first = zarvik::write_recovery({"<html>"_ba, "\r\n"_ba, "first"_ba});
    ::umask(saved_mask);
    QCOMPARE(first, FileError::None);
    QCOMPARE(mode_bits(folder), 0700);
    QCOMPARE(mode_bits(root->filePath(u"state"_s)), 0700); // missing parents are made private too
    QCOMPARE(mode_bits(path), 0600);
    QCOMPARE(read_file(path), "<html>\r\nfirst"_ba);
    QVERIFY(zarvik::recovery_exists());

    QCOMPARE(zarvik::write_recovery({"second"_ba}), FileError::None);
    QCOMPARE(read_file(path), "second"_ba);
    QCOMPARE(mode_bits(path), 0600);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{u"tmp.tmp"_s});

    zarvik::remove_recovery();
    QVERIFY(!zarvik::recovery_exists());
    QVERIFY(!QFileInfo::exists(path));
    zarvik::remove_recovery(); // nothing there: silent
    QVERIFY(QFileInfo(folder).isDir());
}

void TestRecovery::non_file_at_the_path_is_left_alone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << u"folder"_s;
    QTest::newRow("dangling link") << u"dangling"_s;
    QTest::newRow("link to a file") << u"link"_s;
}

// Something other than our own file at the path is never written through, replaced or removed.
void TestRecovery::non_file_at_the_path_is_left_alone()
{
    QFETCH(QString, kind);

    const QString path = zarvik::recovery_path();
    QVERIFY(QDir().mkpath(zarvik::recovery_folder()));
    const QString victim = root->filePath(u"victim.html"_s);
    if (kind == u"folder"_s) {
        QVERIFY(QDir().mkdir(path));
        QVERIFY(write_file(path + u"/inside.txt"_s, "precious"_ba));
    } else {
        if (kind == u"link"_s)
            QVERIFY(write_file(victim, "precious"_ba));
        QVERIFY(QFile::link(victim, path));
    }

    QVERIFY(!zarvik::recovery_exists());
    QCOMPARE(zarvik::write_recovery({"text"_ba}), FileError::CannotCreate);
    zarvik::remove_recovery();

    if (kind == u"folder"_s) {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(read_file(path + u"/inside.txt"_s), "precious"_ba);
    } else {
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(QFileInfo(path).symLinkTarget(), victim);
        if (kind == u"link"_s)
            QCOMPARE(read_file(victim), "precious"_ba);
        else
            QVERIFY(!QFileInfo::exists(victim));
    }
    QCOMPARE(QDir(zarvik::recovery_folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks),
             QStringList()); // no temporary file left behind
}

void TestRecovery::folder_that_cannot_be_made_is_reported()
{
    const QString blocker = root->filePath(u"state"_s);
    QVERIFY(write_file(blocker, "a file where the state folder would be"_ba));

    QCOMPARE(zarvik::write_recovery({"text"_ba}), FileError::CannotCreate);
    QVERIFY(!zarvik::recovery_exists());
    QCOMPARE(read_file(blocker), "a file where the state folder would be"_ba);
}

ZARVIK_CORE_TEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
