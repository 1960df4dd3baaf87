// Which arrangement of windows a start uses, and the settings file that keeps the user's choice.
#include "test_environment.h"

#include "core/window_mode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using zarvik::WindowMode;

// Checks the choice of window arrangement from platform name and stored choice, and the reading
// and writing of that choice in the settings file. The file tests work on the real path given by
// settings_path(): a test puts bytes or a choice there, then asks read_window_mode() what it makes
// of them. That path is the state the tests share, so cleanup() must clear it before the next row
// or test starts.
Q_DECLARE_METATYPE(std::optional<WindowMode>)

class TestWindowMode : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void mode_for_platform_and_choice_data();
    void mode_for_platform_and_choice();
    void stored_choice_data();
    void stored_choice();
    void choice_written_is_read_back();
    void broken_file_is_replaced_by_a_choice();
};

namespace {

// Makes the parent folders first, since opening a file for writing does not create them. The bytes
// reach the disk at the latest when the QFile is destroyed on return, before the caller reads
// them.
void write_file(const QByteArray &bytes)
{
    const QString path = zarvik::settings_path();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// Qt Test runs this slot after every test function and every data row.
void TestWindowMode::cleanup()
{
    const QString path = zarvik::settings_path();
    QFile::remove(path);
    // Takes effect when a test has left a folder at the path, which QFile::remove does not delete.
    QDir(path).removeRecursively();
}

void TestWindowMode::mode_for_platform_and_choice_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<std::optional<WindowMode>>("chosen");
    QTest::addColumn<WindowMode>("mode");
    // Typed, because a data row's value must have exactly its column's type; a bare std::nullopt
    // would not match.
    const std::optional<WindowMode> none;
    QTest::newRow("X11") << u"xcb"_s << none << WindowMode::Separate;
    QTest::newRow("offscreen") << u"offscreen"_s << none << WindowMode::Separate;
    QTest::newRow("Wayland") << u"wayland"_s << none << WindowMode::OneWindow;
    QTest::newRow("Wayland with EGL") << u"wayland-egl"_s << none << WindowMode::OneWindow;
    // From here on a choice is present and wins over the platform: "wayland" alone gives
    // OneWindow, with Separate chosen it gives Separate.
    QTest::newRow("Wayland, separate forced")
        << u"wayland"_s << std::optional(WindowMode::Separate) << WindowMode::Separate;
    QTest::newRow("X11, one window chosen")
        << u"xcb"_s << std::optional(WindowMode::OneWindow) << WindowMode::OneWindow;
}

void TestWindowMode::mode_for_platform_and_choice()
{
    QFETCH(QString, platform);
    QFETCH(std::optional<WindowMode>, chosen);
    QFETCH(WindowMode, mode);
    QCOMPARE(zarvik::window_mode_for(platform, chosen), mode);
}

void TestWindowMode::stored_choice_data()
{
    QTest::addColumn<QByteArray>("file"); // null: no file at all
    QTest::addColumn<std::optional<WindowMode>>("read");
    const std::optional<WindowMode> none;
    QTest::newRow("no file") << QByteArray() << none;
    QTest::newRow("one window") << "[General]\nwindows=one-window\n"_ba
                                << std::optional(WindowMode::OneWindow);
    QTest::newRow("separate") << "[General]\nwindows=separate\n"_ba << std::optional(WindowMode::Separate);
    QTest::newRow("unknown value") << "[General]\nwindows=tiled\n"_ba << none;
    QTest::newRow("a list, not a name") << "[General]\nwindows=separate, one-window\n"_ba << none;
    QTest::newRow("empty file") << ""_ba << none;
    QTest::newRow("other settings only") << "[General]\nfont=Sans\n"_ba << none;
    // The length is spelled out because the third byte is zero, where a count by strlen would stop
    // after two.
    QTest::newRow("not text") << QByteArray("\xff\xfe\x00[\x01windows=one-window", 21) << none;
}

void TestWindowMode::stored_choice()
{
    QFETCH(QByteArray, file);
    QFETCH(std::optional<WindowMode>, read);
    // Null and empty differ here: an array that is empty but not null still creates a file, of no
    // bytes.
    if (!file.isNull())
        write_file(file);
    QCOMPARE(zarvik::read_window_mode(), read);
}

void TestWindowMode::choice_written_is_read_back()
{
    // The file lives under the user's configuration folder, which the test environment points elsewhere.
    QVERIFY(zarvik::settings_path().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + u"/zarvik/"_s));
    // Nothing is removed between the rounds, so the second write must also replace the first
    // choice.
    for (WindowMode mode : {WindowMode::OneWindow, WindowMode::Separate}) {
        QVERIFY(zarvik::write_window_mode(mode));
        QCOMPARE(zarvik::read_window_mode(), std::optional(mode));
    }
    // A folder in the file's place cannot be written: the write says so, the read finds no choice.
    cleanup();
    // Creates a folder at the settings path itself; this needs the file from the loop gone first.
    QDir().mkpath(zarvik::settings_path());
    QVERIFY(!zarvik::write_window_mode(WindowMode::OneWindow));
    QCOMPARE(zarvik::read_window_mode(), std::nullopt);
}

void TestWindowMode::broken_file_is_replaced_by_a_choice()
{
    // The section header is never closed and control bytes follow, yet the write must succeed and
    // its choice be read back.
    write_file("[General\nwindows=one-window\n\x01\x02"_ba);
    QVERIFY(zarvik::write_window_mode(WindowMode::Separate));
    QCOMPARE(zarvik::read_window_mode(), std::optional(WindowMode::Separate));
}

ZARVIK_CORE_TEST_MAIN(TestWindowMode)
#include "tst_window_mode.moc"
