// Test entry points that keep every test away from the real user's files and display.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>

namespace zarvik_test {

// Points HOME and the XDG folders at a fresh temporary tree that lives as long as the process.
inline QString isolate_environment()
{
    // Static, so the tree outlives main's local objects and is removed when the process exits; a
    // second call would get the same tree. The X's are replaced by random characters, which keeps
    // test programs running at the same time apart.
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/zarvik-test-XXXXXX"));
    QString base = root.path();
    for (const char *sub : {"home", "runtime", "state", "config", "data", "cache"})
        QDir(base).mkpath(QString::fromLatin1(sub));
    // The XDG rules want the runtime folder open to its owner alone, and Qt complains about wider
    // permissions.
    QFile::setPermissions(base + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", (base + QStringLiteral("/home")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (base + QStringLiteral("/runtime")).toLocal8Bit());
    // Setting HOME alone would not be enough: an XDG variable inherited from the user's session
    // takes precedence over the default folder under HOME.
    qputenv("XDG_STATE_HOME", (base + QStringLiteral("/state")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (base + QStringLiteral("/cache")).toLocal8Bit());
    // A test function that hangs (a dialog nobody answers) fails after a minute instead of five.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "60000");
    // Set only when empty, so a run under a real display can name its own platform. Qt reads it
    // when a GUI application object is built, hence before that point.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Both main macros ignore the path; what they need is the changed environment.
    return base;
}

} // namespace zarvik_test

// Like QTEST_MAIN / QTEST_GUILESS_MAIN, with the isolated environment set before the application exists.
#define ZARVIK_TEST_MAIN(TestObject)                                                                         \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        zarvik_test::isolate_environment();                                                                  \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }

// For tests without widgets: a QCoreApplication loads no platform plugin, so no display is
// involved. The test object is declared after the application and is therefore destroyed before
// it. The exit code is qExec's result, which is zero only when no test failed.
#define ZARVIK_CORE_TEST_MAIN(TestObject)                                                                    \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        zarvik_test::isolate_environment();                                                                  \
        QCoreApplication app(argc, argv);                                                                    \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
