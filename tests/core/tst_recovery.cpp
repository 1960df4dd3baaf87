// Tests where the recovery file lives, that it stays private, and that nothing but it is ever replaced or
// removed.
#include "test_environment.h"
#include "test_files.h"

#include "core/recovery.h"
#include "core/recovery_writer.h"

#include <QLockFile>

#include <atomic>

#include <sys/stat.h> // umask
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using zarvik::FileError;
using zarvik_test::mode_bits;
using zarvik_test::read_file;
using zarvik_test::write_file;

// init() runs before and cleanup() after each test function, and for data-driven ones around each
// row, so a test starts with an empty temporary tree and XDG_STATE_HOME pointing into it. The
// tests call the code under test and then look at the disk itself: contents, mode bits, leftover
// entries. Several running copies of the program are played by several RecoveryOwner objects in
// this one process, while a killed copy needs a real child process that dies holding its lock.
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
    void live_copy_keeps_its_file();
    void killed_copy_leaves_an_orphan_that_is_taken_over();
    void broken_lock_does_not_hide_the_orphan_data();
    void broken_lock_does_not_hide_the_orphan();
    void orphans_come_newest_first_and_stay_when_released();
    void adopted_orphan_becomes_the_own_file();
    void background_writes_end_with_the_newest_copy();
    void write_reports_data();
    void write_reports();
    void note_names_the_page_of_its_own_copy_data();
    void note_names_the_page_of_its_own_copy();

private:
    // QTemporaryDir deletes its folder when destroyed, so the tree of one test goes when init()
    // puts the next one here.
    std::unique_ptr<QTemporaryDir> root;
    QByteArray saved_home, saved_state_home;
};

void TestRecovery::init()
{
    // Both values are taken before the QVERIFY below can return early, so that cleanup() has
    // something to put back.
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
    // If the variable was unset before, it comes back as set but empty; recovery_folder() treats
    // both alike, as the "unset" and "empty" rows show.
    qputenv("XDG_STATE_HOME", saved_state_home);
}

void TestRecovery::folder_follows_the_environment_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("state_home");
    QTest::addColumn<QString>("folder");

    QTest::newRow("absolute") << true << u"/var/tmp/st"_s << u"/var/tmp/st/zarvik"_s;
    // The slash must not be doubled when the program's own folder name is joined on.
    QTest::newRow("trailing slash") << true << u"/var/tmp/st/"_s << u"/var/tmp/st/zarvik"_s;
    QTest::newRow("unset") << false << QString() << u"/home/anna/.local/state/zarvik"_s;
    // Unlike the row before, the variable exists here but holds no characters; both cases fall
    // back to the folder under HOME.
    QTest::newRow("empty") << true << QString() << u"/home/anna/.local/state/zarvik"_s;
    QTest::newRow("relative is ignored") << true << u"state"_s << u"/home/anna/.local/state/zarvik"_s;
}

void TestRecovery::folder_follows_the_environment()
{
    QFETCH(bool, set);
    QFETCH(QString, state_home);
    QFETCH(QString, folder);

    // A fixed HOME makes the fallback rows predictable. The folder need not exist, since only path
    // strings are compared.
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
    // Checked before anything is written: if the redirection in init() had no effect, the test
    // stops here instead of touching the user's real recovery file.
    QVERIFY(folder.startsWith(root->path()));
    QVERIFY(!zarvik::recovery_exists());

    // A permissive umask must not make the text readable by others.
    const mode_t saved_mask = ::umask(0);
    // The result is kept and compared only after the mask is restored, because a failing QCOMPARE
    // returns at once and would leave the process with mask 0. With that mask a file asked for as
    // 0666 really gets 0666, so the 0600 found below can only come from the mode the code sets
    // itself.
    const FileError first = zarvik::write_recovery({"<html>"_ba, "\r\n"_ba, "first"_ba});
    ::umask(saved_mask);
    QCOMPARE(first, FileError::None);
    QCOMPARE(mode_bits(folder), 0700);
    QCOMPARE(mode_bits(root->filePath(u"state"_s)), 0700); // missing parents are made private too
    QCOMPARE(mode_bits(path), 0600);
    // The pieces are written one after another with nothing put between them.
    QCOMPARE(read_file(path), "<html>\r\nfirst"_ba);
    QVERIFY(zarvik::recovery_exists());

    // A write replaces the whole text: nothing of the longer first copy may remain behind the six
    // bytes of the new one.
    QCOMPARE(zarvik::write_recovery({"second"_ba}), FileError::None);
    QCOMPARE(read_file(path), "second"_ba);
    QCOMPARE(mode_bits(path), 0600);
    // The copy before stays as the spare the next write reuses, private as well; removing the recovery file
    // removes both.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList{u".tmp.tmp.spare"_s, u"tmp.tmp"_s}));
    QCOMPARE(mode_bits(zarvik::spare_path(path)), 0600);

    zarvik::remove_recovery();
    QVERIFY(!zarvik::recovery_exists());
    QVERIFY(!QFileInfo::exists(path));
    // QDir::Hidden matters here, since the spare's name starts with a dot and a forgotten one
    // would otherwise not be listed.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    zarvik::remove_recovery(); // nothing there: silent
    // Removal takes the files but leaves the folder in place.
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
    // The victim lies outside the recovery folder, so a write that followed the link would show up
    // there.
    const QString victim = root->filePath(u"victim.html"_s);
    if (kind == u"folder"_s) {
        QVERIFY(QDir().mkdir(path));
        // A file inside the folder reveals a removal that works recursively.
        QVERIFY(write_file(path + u"/inside.txt"_s, "precious"_ba));
    } else {
        // In the "dangling" row the target is left missing on purpose: a write through the link
        // would create it, and the last check of that branch would notice.
        if (kind == u"link"_s)
            QVERIFY(write_file(victim, "precious"_ba));
        QVERIFY(QFile::link(victim, path));
    }

    // False for all three kinds, even for the link whose target is a regular file: what counts is
    // the entry at the path, not what it leads to.
    QVERIFY(!zarvik::recovery_exists());
    QCOMPARE(zarvik::write_recovery({"text"_ba}), FileError::CannotCreate);
    // Must do nothing here; the checks below look for the entry it was not allowed to take away.
    zarvik::remove_recovery();

    if (kind == u"folder"_s) {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(read_file(path + u"/inside.txt"_s), "precious"_ba);
    } else {
        // isSymLink() looks at the link itself, so it holds for the dangling one too.
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(QFileInfo(path).symLinkTarget(), victim);
        if (kind == u"link"_s)
            QCOMPARE(read_file(victim), "precious"_ba);
        else
            QVERIFY(!QFileInfo::exists(victim));
    }
    // The planted folder is left out by QDir::Files and the planted link by QDir::NoSymLinks, so
    // anything listed would come from the refused write.
    QCOMPARE(QDir(zarvik::recovery_folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks),
             QStringList()); // no temporary file left behind
}

void TestRecovery::folder_that_cannot_be_made_is_reported()
{
    // XDG_STATE_HOME is "state/home" under the root, so a plain file named "state" blocks the
    // creation of every folder below it.
    const QString blocker = root->filePath(u"state"_s);
    QVERIFY(write_file(blocker, "a file where the state folder would be"_ba));

    QCOMPARE(zarvik::write_recovery({"text"_ba}), FileError::CannotCreate);
    QVERIFY(!zarvik::recovery_exists());
    QCOMPARE(read_file(blocker), "a file where the state folder would be"_ba);
}

namespace {

// Locks `path`'s recovery lock in a child process that then dies without unlocking, as a killed copy does.
bool lock_in_a_process_that_dies(const QString &path)
{
    // The lock has to be taken by another process: QLockFile records the owner's process id, and a
    // lock taken here would belong to a process that is still alive.
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(path + u".lock"_s);
        _exit(lock.tryLock(0) ? 0 : 1); // no destructor: the lock file stays with a dead owner
    }
    int status = 0;
    // True only if the fork worked, the child ended by itself and tryLock() succeeded in it; a
    // failed fork gives -1 and stops at the first condition. Waiting also reaps the child. Until
    // then its process id would still exist, and the lock would not yet count as stale.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// A second copy started while the first runs neither sees nor touches the first one's text.
void TestRecovery::live_copy_keeps_its_file()
{
    zarvik::RecoveryOwner first;
    QVERIFY(first.lock_orphans().isEmpty());
    QCOMPARE(first.own_path(), zarvik::recovery_path());
    QCOMPARE(first.write({"first copy"_ba}), FileError::None);

    {
        // The second copy is not offered tmp.tmp, because its owner is alive, and takes the next
        // name; numbering starts at 2, as the plain name stands for the first copy.
        zarvik::RecoveryOwner second;
        QCOMPARE(second.lock_orphans(), QStringList());
        QCOMPARE(second.own_path(), zarvik::recovery_folder() + u"/tmp-2.tmp"_s);
        QCOMPARE(second.write({"second copy"_ba}), FileError::None);
        second.remove(); // its exit
        QVERIFY(!QFileInfo::exists(second.own_path()));
    }
    // Read after the second copy has removed its file and been destroyed, so neither step may
    // reach the first one's text.
    QCOMPARE(read_file(zarvik::recovery_path()), "first copy"_ba);
    QVERIFY(first.exists());
}

void TestRecovery::killed_copy_leaves_an_orphan_that_is_taken_over()
{
    QVERIFY(QDir().mkpath(zarvik::recovery_folder()));
    // The text and the stale lock together are what a killed copy leaves behind. The folder is
    // made first, since a lock file cannot be created in a missing one.
    QVERIFY(write_file(zarvik::recovery_path(), "killed copy's text"_ba));
    QVERIFY(lock_in_a_process_that_dies(zarvik::recovery_path()));
    QVERIFY(QFileInfo::exists(zarvik::recovery_path() + u".lock"_s)); // stale, not removed

    zarvik::RecoveryOwner next;
    // The dead owner's lock is taken over, so from here on `next` holds it, which is why
    // `meanwhile` gets an empty list although the file is still there.
    QCOMPARE(next.lock_orphans(), QStringList{zarvik::recovery_path()});
    // While this copy asks about it, no other copy may offer it as well.
    zarvik::RecoveryOwner meanwhile;
    QCOMPARE(meanwhile.lock_orphans(), QStringList());
    QCOMPARE(meanwhile.own_path(), zarvik::recovery_folder() + u"/tmp-2.tmp"_s);

    // Discarding deletes the text and gives up the name. own_path() of `next` is asked only
    // afterwards; with the orphan still in place, tmp.tmp would not be free for it.
    next.discard(zarvik::recovery_path());
    QVERIFY(!QFileInfo::exists(zarvik::recovery_path()));
    QCOMPARE(next.own_path(), zarvik::recovery_path()); // the dead copy's name is free again
}

void TestRecovery::broken_lock_does_not_hide_the_orphan_data()
{
    QTest::addColumn<QString>("lock"); // what stands where the lock file should be
    // With mode 0500 no entry can be created in or removed from the folder, yet the text must
    // still be offered to the user.
    QTest::addColumn<bool>("read_only_folder");
    QTest::newRow("empty lock file") << u"empty"_s << false;
    QTest::newRow("garbage in the lock file") << u"garbage"_s << false;
    QTest::newRow("folder in place of the lock") << u"folder"_s << false;
    QTest::newRow("read-only state folder") << u"garbage"_s << true;
}

void TestRecovery::broken_lock_does_not_hide_the_orphan()
{
    QFETCH(QString, lock);
    QFETCH(bool, read_only_folder);
    // Permission bits do not hold root back, so under root this row would not test what it names.
    if (read_only_folder && ::geteuid() == 0)
        QSKIP("root writes into read-only folders");

    const QString folder = zarvik::recovery_folder();
    const QString lock_path = zarvik::recovery_path() + u".lock"_s;
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(write_file(zarvik::recovery_path(), "text before the crash"_ba));
    if (lock == u"folder"_s)
        QVERIFY(QDir().mkdir(lock_path));
    else
        QVERIFY(write_file(lock_path, lock == u"empty"_s ? QByteArray() : "\x01\xfe not a lock\n\n"_ba));
    // Done last, since the text and the lock could not be created once the folder is read-only.
    if (read_only_folder)
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0500), 0);

    {
        zarvik::RecoveryOwner next;
        QCOMPARE(next.lock_orphans(), QStringList{zarvik::recovery_path()});
        // In a read-only folder the text cannot be deleted, so holding and discarding it are
        // tested in the other rows only.
        if (!read_only_folder) {
            // Now properly locked: no other copy offers it at the same time.
            zarvik::RecoveryOwner meanwhile;
            QCOMPARE(meanwhile.lock_orphans(), QStringList());
            next.discard(zarvik::recovery_path());
            QVERIFY(!QFileInfo::exists(zarvik::recovery_path()));
        }
    }
    // Needed for the writes below, and for QTemporaryDir to be able to delete the tree; in the
    // rows that never lost write access it does no harm.
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);

    // A live copy's lock is never taken for broken: its file is not offered.
    QVERIFY(write_file(zarvik::recovery_path(), "live copy's text"_ba));
    zarvik::RecoveryOwner live;
    // adopt() is given a path that lock_orphans() has locked before, so this call comes first even
    // though its result is not used.
    live.lock_orphans();
    live.adopt(zarvik::recovery_path());
    zarvik::RecoveryOwner other;
    QCOMPARE(other.lock_orphans(), QStringList());
}

void TestRecovery::orphans_come_newest_first_and_stay_when_released()
{
    const QString folder = zarvik::recovery_folder();
    QVERIFY(QDir().mkpath(folder));
    // The numbers 2 to 6 are missing on purpose: orphans must be found across gaps, not by
    // counting up until a name is absent.
    const QString older = folder + u"/tmp.tmp"_s, newer = folder + u"/tmp-7.tmp"_s;
    QVERIFY(write_file(older, "older"_ba));
    QVERIFY(write_file(newer, "newer"_ba));
    QVERIFY(write_file(folder + u"/notes.txt"_s, "not a recovery file"_ba));
    QFile file(older);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Both files were written moments ago and could carry nearly equal times, so the older one is
    // set back by an hour to make the order certain.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();

    {
        zarvik::RecoveryOwner owner;
        QCOMPARE(owner.lock_orphans(), (QStringList{newer, older}));
        // Gives up the locks but keeps the files. tmp.tmp stays taken, and the first free number
        // is 2, even though 7 is in use.
        owner.release_orphans();
        // Both still wait for a later start, so this copy takes a name of its own.
        QCOMPARE(owner.own_path(), folder + u"/tmp-2.tmp"_s);
    }
    // The earlier owner only asked for its name tmp-2.tmp and never wrote there, so the list holds
    // the same two files as before.
    zarvik::RecoveryOwner later;
    QCOMPARE(later.lock_orphans(), (QStringList{newer, older}));
}

void TestRecovery::adopted_orphan_becomes_the_own_file()
{
    const QString orphan = zarvik::recovery_folder() + u"/tmp-3.tmp"_s;
    QVERIFY(QDir().mkpath(zarvik::recovery_folder()));
    QVERIFY(write_file(orphan, "restored"_ba));

    zarvik::RecoveryOwner owner;
    QCOMPARE(owner.lock_orphans(), QStringList{orphan});
    // The owner keeps the orphan's name instead of moving the text to tmp.tmp, so the next write
    // replaces the restored text in place and no second file appears.
    owner.adopt(orphan);
    QCOMPARE(owner.own_path(), orphan);
    QCOMPARE(owner.write({"carried on"_ba}), FileError::None);
    QCOMPARE(read_file(orphan), "carried on"_ba);

    zarvik::RecoveryOwner other;
    QVERIFY(other.lock_orphans().isEmpty()); // owned by a live copy now
    owner.remove();
    QVERIFY(!QFileInfo::exists(orphan));
}

void TestRecovery::background_writes_end_with_the_newest_copy()
{
    const QString path = zarvik::recovery_path();
    // Atomic because the callback may run on another thread. They are declared outside the block
    // so that they outlive the writer, whose callback refers to them.
    std::atomic<int> reported{0}, failed{0};
    {
        zarvik::RecoveryWriter writer([&](FileError error) {
            // Counts writes that were reported, not copies handed over: 50 copies may give
            // anything from 1 to 50 reports, depending on how many were overtaken.
            ++reported;
            failed += error == FileError::None ? 0 : 1;
        });
        // Copies taken faster than the disk takes them: whichever are skipped, the last one stands.
        for (int copy = 1; copy <= 50; ++copy)
            writer.write_later(path, {QByteArray(100'000, 'a'), QByteArray::number(copy)});
        writer.wait();
        // Each copy is 100,000 letters followed by its number, so the ending "50" tells which copy
        // won, and the full comparison shows that no two copies were mixed.
        QCOMPARE(read_file(path), QByteArray(100'000, 'a') + "50");
        QVERIFY(reported >= 1 && reported <= 50);

        // A copy still waiting when the writer goes is written, not dropped.
        writer.write_later(path, {"last words"_ba});
    }
    // There was no wait() for this copy; only the writer's destructor, at the end of the block
    // above, can have finished it.
    QCOMPARE(read_file(path), "last words"_ba);
    QCOMPARE(failed.load(), 0);

    // A failure comes back as the error write_recovery gives.
    zarvik::RecoveryWriter writer(
        [&](FileError error) { failed += error == FileError::CannotCreate ? 1 : 0; });
    // A folder at the target path makes the write fail with CannotCreate, the same refusal as in
    // the test of non-files.
    QVERIFY(QDir().mkpath(root->filePath(u"a folder"_s)));
    writer.write_later(root->filePath(u"a folder"_s), {"x"_ba});
    writer.wait();
    // `failed` was still 0 after the first writer, so exactly one report with the expected error
    // makes it 1.
    QCOMPARE(failed.load(), 1);
}

void TestRecovery::write_reports_data()
{
    QTest::addColumn<QList<bool>>("writes");
    QTest::addColumn<QString>("notices"); // one letter per write: - none, F failed, A writing again

    QTest::newRow("all written") << QList<bool>{true, true} << u"--"_s;
    // Only the first failure of a run is told; the two after it would repeat what the user already
    // knows.
    QTest::newRow("failing keeps quiet") << QList<bool>{false, false, false} << u"F--"_s;
    QTest::newRow("recovers once") << QList<bool>{false, false, true, true} << u"F-A-"_s;
    // Traced: written gives "-", the failure F, the next success A, and the new failure F again,
    // because the success in between ended the first run of failures.
    QTest::newRow("fails again") << QList<bool>{true, false, true, false} << u"-FAF"_s;
}

void TestRecovery::write_reports()
{
    QFETCH(QList<bool>, writes);
    QFETCH(QString, notices);

    using Notice = zarvik::RecoveryWriteReport::Notice;
    // One object for the whole row, since each notice depends on how the writes before it went.
    zarvik::RecoveryWriteReport report;
    QString heard;
    for (bool written : writes) {
        const Notice notice = report.note(written);
        heard += notice == Notice::None ? u'-' : notice == Notice::Failed ? u'F' : u'A';
    }
    QCOMPARE(heard, notices);
}

void TestRecovery::note_names_the_page_of_its_own_copy_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<zarvik::LineBreak>("line_break");
    QTest::addColumn<QString>("after"); // what happens to the copy after the write
    QTest::addColumn<bool>("read");     // whether the note still speaks for the copy

    using zarvik::LineBreak;
    QTest::newRow("named page, LF") << u"/home/u/site/club.html"_s << LineBreak::Lf << QString() << true;
    QTest::newRow("untitled") << QString() << LineBreak::CrLf << QString() << true;
    // The line break would split the name in a format that stores one value per line, and %1 would
    // be replaced if the name passed through QString::arg().
    QTest::newRow("a name with a line break and %1")
        << u"/home/u/a\nb %1.html"_s << LineBreak::Cr << QString() << true;
    QTest::newRow("copy written again without its note")
        << u"/home/u/club.html"_s << LineBreak::Lf << u"longer"_s << false;
    QTest::newRow("note of an older format")
        << u"/home/u/club.html"_s << LineBreak::Lf << u"garbled"_s << false;
    QTest::newRow("copy removed") << u"/home/u/club.html"_s << LineBreak::Lf << u"removed"_s << false;
}

void TestRecovery::note_names_the_page_of_its_own_copy()
{
    QFETCH(QString, file);
    QFETCH(zarvik::LineBreak, line_break);
    QFETCH(QString, after);
    QFETCH(bool, read);

    const QString path = zarvik::recovery_path();
    const zarvik::RecoveryPage page{file, line_break};
    QCOMPARE(zarvik::write_recovery({"<p>text</p>"}, path, page), FileError::None);
    const QString note = zarvik::recovery_page_path(path);
    QCOMPARE(mode_bits(note), 0600);
    // This write passes no page, so the note from the first write must not be applied to the new,
    // longer text.
    if (after == u"longer"_s)
        QCOMPARE(zarvik::write_recovery({"<p>text</p>and more"}, path), FileError::None);
    else if (after == u"garbled"_s)
        QVERIFY(write_file(note, "page " + file.toUtf8()));
    else if (after == u"removed"_s)
        zarvik::remove_recovery(path);
    const std::optional<zarvik::RecoveryPage> found = zarvik::read_recovery_page(path);
    QCOMPARE(found.has_value(), read);
    // Here `found` holds a value, since the comparison above would have returned otherwise;
    // dereferencing an empty optional is undefined.
    if (read)
        QCOMPARE(*found, page);
    if (after == u"removed"_s)
        QVERIFY(!QFileInfo::exists(note)); // the note goes with its copy
}

ZARVIK_CORE_TEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
