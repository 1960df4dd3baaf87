// Folders only this user can change: refusals of what others own or may write, files made in them without
// following links, removal that never follows one.
#include "test_environment.h"

#include "core/preview_copy.h"
#include "core/private_folder.h"
#include "core/recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using zarvik::FolderRefusal;

namespace {

QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool write_file(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

int mode_bits(const QString &path)
{
    struct stat status = {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return int(status.st_mode & 07777);
}

} // namespace

class TestPrivateFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void folders_judged_data();
    void folders_judged();
    void refused_state_folder_is_replaced_by_a_private_one();
    void recovery_and_copies_refuse_a_folder_of_others();
    void files_are_made_without_following_links();
    void removal_never_follows_links();

private:
    std::unique_ptr<QTemporaryDir> base;
};

void TestPrivateFolder::init()
{
    base = std::make_unique<QTemporaryDir>();
    QVERIFY(base->isValid());
}

void TestPrivateFolder::folders_judged_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<FolderRefusal>("refusal");
    QTest::newRow("ours, 0700") << u"private"_s << FolderRefusal::None;
    QTest::newRow("ours, 0755") << u"readable"_s << FolderRefusal::None;
    QTest::newRow("missing") << u"missing"_s << FolderRefusal::Missing;
    QTest::newRow("ours, 0777") << u"open"_s << FolderRefusal::OpenToOthers;
    QTest::newRow("ours, group may write") << u"group"_s << FolderRefusal::OpenToOthers;
    QTest::newRow("another user's") << u"other"_s << FolderRefusal::OtherOwner;
    QTest::newRow("another user's, 0777") << u"other open"_s << FolderRefusal::OtherOwner;
    QTest::newRow("a link to our folder") << u"link"_s << FolderRefusal::NotAFolder;
    QTest::newRow("a dangling link") << u"dangling"_s << FolderRefusal::NotAFolder;
    QTest::newRow("a file") << u"file"_s << FolderRefusal::NotAFolder;
    QTest::newRow("ours, in a parent others may write")
        << u"in an open parent"_s << FolderRefusal::OpenToOthers;
    QTest::newRow("ours, in a parent our own group may write")
        << u"in our group's parent"_s << FolderRefusal::None;
    QTest::newRow("ours, in a sticky parent") << u"in a sticky parent"_s << FolderRefusal::None;
}

// Another user is simulated by judging for another uid than the folder's (the tests may run as root).
void TestPrivateFolder::folders_judged()
{
    QFETCH(QString, kind);
    QFETCH(FolderRefusal, refusal);
    const QString path = base->filePath(u"zarvik"_s);
    uint owner = zarvik::current_user();
    auto make = [&](const QString &folder, mode_t mode) {
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode), 0);
    };
    if (kind == u"private")
        make(path, 0700);
    else if (kind == u"readable")
        make(path, 0755);
    else if (kind == u"open")
        make(path, 0777);
    else if (kind == u"group")
        make(path, 0770);
    else if (kind.startsWith(u"other")) {
        make(path, kind == u"other" ? 0700 : 0777);
        owner = zarvik::current_user() + 1;
    } else if (kind == u"link") {
        make(base->filePath(u"real"_s), 0700);
        QVERIFY(QFile::link(base->filePath(u"real"_s), path));
    } else if (kind == u"dangling") {
        QVERIFY(QFile::link(base->filePath(u"nowhere"_s), path));
    } else if (kind == u"file") {
        QVERIFY(write_file(path, "x"));
    } else if (kind.startsWith(u"in ")) {
        make(base->filePath(u"open"_s), kind == u"in an open parent"    ? 0777
                                        : kind == u"in a sticky parent" ? 01777
                                                                        : 0775);
        QCOMPARE(::chown(QFile::encodeName(base->filePath(u"open"_s)).constData(), uid_t(-1), ::getegid()),
                 0);
        make(base->filePath(u"open/zarvik"_s), 0700);
        QCOMPARE(zarvik::check_private_folder(base->filePath(u"open/zarvik"_s), owner), refusal);
        return;
    }
    QCOMPARE(zarvik::check_private_folder(path, owner), refusal);
    // Making it changes nothing that stands there; what is missing is made private.
    const FolderRefusal made = zarvik::make_private_folder(path, owner);
    QCOMPARE(made, refusal == FolderRefusal::Missing ? FolderRefusal::None : refusal);
    if (refusal == FolderRefusal::Missing)
        QCOMPARE(mode_bits(path), 0700);
}

// The folder of the issue: another user's, mode 0777. It is left alone; a new private folder stands in for
// it, the same one each time, and the user is told where.
void TestPrivateFolder::refused_state_folder_is_replaced_by_a_private_one()
{
    const QString wanted = base->filePath(u"state/zarvik"_s);
    QVERIFY(QDir().mkpath(wanted));
    QCOMPARE(::chmod(QFile::encodeName(wanted).constData(), 0777), 0);
    const QString runtime = base->filePath(u"runtime"_s);
    QVERIFY(QDir().mkdir(runtime));

    // Judged for another user, it is not theirs.
    const zarvik::ChosenFolder theirs =
        zarvik::choose_private_folder(wanted, runtime, zarvik::current_user() + 1);
    QCOMPARE(theirs.refusal, FolderRefusal::OtherOwner);
    QVERIFY(theirs.path.startsWith(runtime + u"/zarvik-"_s));
    // Judged for ourselves: ours but open to all.
    const zarvik::ChosenFolder ours = zarvik::choose_private_folder(wanted, runtime);
    QCOMPARE(ours.refusal, FolderRefusal::OpenToOthers);
    QVERIFY(ours.path.startsWith(runtime + u"/zarvik-"_s));
    QCOMPARE(mode_bits(ours.path), 0700);
    QCOMPARE(zarvik::check_private_folder(ours.path), FolderRefusal::None);
    QCOMPARE(zarvik::choose_private_folder(wanted, runtime).path, ours.path);
    QCOMPARE(mode_bits(wanted), 0777); // left as it was
    QCOMPARE(zarvik::refused_folder_message(wanted, ours.refusal, ours.path),
             u"Папка %1 не используется: её могут изменить или подменить другие пользователи. Копии "
             u"восстановления и просмотра хранятся до конца работы в новой личной папке %2; после сбоя "
             u"следующий запуск их не найдёт."_s.arg(wanted, ours.path));

    // A private folder, or one still to be made, is taken as it is.
    const QString fine = base->filePath(u"fine/zarvik"_s);
    QCOMPARE(zarvik::choose_private_folder(fine, runtime).path, fine);
    QVERIFY(QDir().mkpath(fine));
    QCOMPARE(zarvik::choose_private_folder(fine, runtime).path, fine);
    QCOMPARE(zarvik::choose_private_folder(fine, runtime).refusal, FolderRefusal::None);
}

// The recovery folder follows the same rule: a state folder open to others is never written in.
void TestPrivateFolder::recovery_and_copies_refuse_a_folder_of_others()
{
    const QString state = base->filePath(u"state"_s);
    QVERIFY(QDir().mkpath(state + u"/zarvik"_s));
    QCOMPARE(::chmod(QFile::encodeName(state + u"/zarvik"_s).constData(), 0777), 0);
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base->path()));
    const QString folder = zarvik::recovery_folder();
    QVERIFY2(folder.startsWith(base->path() + u"/zarvik-"_s), qPrintable(folder));
    QVERIFY(!zarvik::state_folder_notice().isEmpty());
    QVERIFY(zarvik::state_folder_notice().isEmpty()); // told once
    QCOMPARE(zarvik::write_recovery({"text"_ba}), zarvik::FileError::None);
    QCOMPARE(read_file(folder + u"/tmp.tmp"_s), "text"_ba);
    QVERIFY(QDir(state + u"/zarvik"_s).isEmpty());
    // Handed such a folder directly, the writers refuse it.
    QCOMPARE(zarvik::write_recovery({"text"_ba}, state + u"/zarvik/tmp.tmp"_s),
             zarvik::FileError::CannotCreate);
    QCOMPARE(zarvik::write_in_private_folder(state + u"/zarvik"_s, u"page.html"_s, {"x"}),
             zarvik::FileError::CannotCreate);
    zarvik::PrivateCopies copies(state + u"/zarvik"_s, u"preview"_s);
    QCOMPARE(copies.write(u"/site/page.html"_s, {"x"}).error, zarvik::FileError::CannotCreate);
    QVERIFY(QDir(state + u"/zarvik"_s).isEmpty());
}

// A link planted where a copy or one of its folders goes is removed or refused, never written through.
void TestPrivateFolder::files_are_made_without_following_links()
{
    const QString root = base->filePath(u"root"_s);
    QVERIFY(QDir().mkdir(root));
    QCOMPARE(::chmod(QFile::encodeName(root).constData(), 0700), 0);
    const QString target = base->filePath(u"target.txt"_s);
    QVERIFY(write_file(target, "kept"));
    const QString elsewhere = base->filePath(u"elsewhere"_s);
    QVERIFY(QDir().mkdir(elsewhere));

    QVERIFY(QDir().mkpath(root + u"/site"_s));
    QVERIFY(QFile::link(target, root + u"/site/page.html"_s));
    QCOMPARE(zarvik::write_in_private_folder(root, u"site/page.html"_s, {"new", "er"}),
             zarvik::FileError::None);
    QVERIFY(!QFileInfo(root + u"/site/page.html"_s).isSymLink());
    QCOMPARE(read_file(root + u"/site/page.html"_s), "newer"_ba);
    QCOMPARE(mode_bits(root + u"/site/page.html"_s), 0600);
    QCOMPARE(read_file(target), "kept"_ba);

    // A folder on the way swapped for a link: refused, nothing written where it points.
    QVERIFY(QFile::link(elsewhere, root + u"/linked"_s));
    QCOMPARE(zarvik::write_in_private_folder(root, u"linked/page.html"_s, {"x"}),
             zarvik::FileError::CannotCreate);
    QVERIFY(QDir(elsewhere).isEmpty());
    // Missing folders are made private.
    QCOMPARE(zarvik::write_in_private_folder(root, u"a/b/page.html"_s, {"y"}), zarvik::FileError::None);
    QCOMPARE(mode_bits(root + u"/a/b"_s), 0700);
    QCOMPARE(zarvik::write_in_private_folder(root, u"../escape.html"_s, {"z"}),
             zarvik::FileError::CannotCreate);
}

// A stale copy's folder holding links to another folder and to a file: the links go, what they point to
// stays whole.
void TestPrivateFolder::removal_never_follows_links()
{
    const QString keep = base->filePath(u"keep"_s);
    QVERIFY(QDir().mkpath(keep + u"/inner"_s));
    QVERIFY(write_file(keep + u"/inner/file.txt"_s, "kept"));
    const QString stale = base->filePath(u"preview-99999999-abcdef"_s);
    QVERIFY(QDir().mkpath(stale + u"/site/deep"_s));
    QVERIFY(write_file(stale + u"/site/deep/page.html"_s, "old"));
    QVERIFY(QFile::link(keep, stale + u"/site/folder-link"_s));
    QVERIFY(QFile::link(keep + u"/inner/file.txt"_s, stale + u"/file-link"_s));

    QVERIFY(zarvik::remove_without_following_links(base->path(), u"preview-99999999-abcdef"_s));
    QVERIFY(!QFileInfo::exists(stale));
    QCOMPARE(read_file(keep + u"/inner/file.txt"_s), "kept"_ba);

    // A link given as the folder to remove is removed itself, its target left.
    QVERIFY(QFile::link(keep, base->filePath(u"preview-1-link"_s)));
    QVERIFY(zarvik::remove_without_following_links(base->path(), u"preview-1-link"_s));
    QVERIFY(!QFileInfo(base->filePath(u"preview-1-link"_s)).isSymLink());
    QCOMPARE(read_file(keep + u"/inner/file.txt"_s), "kept"_ba);
    QVERIFY(!zarvik::remove_without_following_links(base->path(), u"../x"_s));
}

ZARVIK_CORE_TEST_MAIN(TestPrivateFolder)
#include "tst_private_folder.moc"
