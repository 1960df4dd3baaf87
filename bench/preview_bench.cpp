// One preview of a page until the browser engine reports it loaded, for bench/preview.sh: ours (the page
// opened in the real windows, then "Браузер") or a bare QWebEngineView loading the same file.
//
// Prints "LOADED <ms> <peak kB>": the time from the press (or the bare view's creation) until the view's
// loadFinished, and the peak resident memory of this process and all its descendants (the engine's
// processes), sampled every 50 ms from the start to the end.
#include "core/recovery.h"
#include "ui/browser_window.h"
#include "ui/edit_window.h"
#include "ui/forms.h"
#include "ui/main_panel.h"
#include "ui/web_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The resident memory (kB) of `root` and every process below it, read from /proc.
long tree_rss_kb(pid_t root)
{
    std::multimap<pid_t, pid_t> children;
    std::map<pid_t, long> rss;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile status(u"/proc/"_s + entry + u"/status"_s);
        if (!status.open(QIODevice::ReadOnly))
            continue;
        pid_t parent = 0;
        long resident = 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:"))
                parent = line.mid(5).trimmed().toInt();
            else if (line.startsWith("VmRSS:"))
                resident = line.mid(6).trimmed().split(' ').value(0).toLong();
        }
        children.emplace(parent, pid);
        rss[pid] = resident;
    }
    long total = 0;
    std::vector<pid_t> queue{root};
    while (!queue.empty()) {
        const pid_t pid = queue.back();
        queue.pop_back();
        total += rss[pid];
        const auto [first, last] = children.equal_range(pid);
        for (auto it = first; it != last; ++it)
            queue.push_back(it->second);
    }
    return total;
}

// Samples the tree's memory on a thread of its own, so that the interface thread is not held up.
class PeakMemory
{
public:
    PeakMemory()
        : thread_([this] {
              while (!stop_) {
                  peak_ = std::max(peak_.load(), tree_rss_kb(getpid()));
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          })
    {
    }
    long stop()
    {
        stop_ = true;
        thread_.join();
        return peak_;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<long> peak_{0};
    std::thread thread_;
};

[[noreturn]] void fail(const char *text)
{
    std::fprintf(stderr, "preview bench: %s\n", text);
    std::exit(2);
}

// Waits for `view` to report a load; false when it failed or took past the limit.
bool wait_loaded(QWebEngineView *view)
{
    // The loop's exit code carries the outcome, so that no lambda holds a reference to a local.
    QEventLoop loop;
    QEventLoop *const waiting = &loop;
    QObject::connect(view, &QWebEngineView::loadFinished, &loop,
                     [waiting](bool success) { waiting->exit(success ? 0 : 1); });
    QTimer::singleShot(std::chrono::minutes(5), &loop, [waiting] { waiting->exit(1); });
    return loop.exec() == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir root(QDir::tempPath() + u"/zarvik-preview-bench-XXXXXX"_s);
    if (!root.isValid())
        fail("no temporary folder");
    qputenv("XDG_STATE_HOME", QFile::encodeName(root.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepare_web_engine();
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3 || (arguments.at(1) != u"ours"_s && arguments.at(1) != u"bare"_s))
        fail("usage: zarvik_preview_bench ours|bare PAGE");
    const QString page = QFileInfo(arguments.at(2)).absoluteFilePath();
    // Both views get the same size: the layout's cost grows with the width.
    const QSize size(800, 560);

    PeakMemory memory;
    QElapsedTimer timer;
    bool loaded = false;
    if (arguments.at(1) == u"ours"_s) {
        install_web_page_view();
        create_forms();
        main_form->show();
        main_form->open_document(page);
        if (main_form->document_path() != page)
            fail("the page was not opened");
        window_form->resize(size + QSize(4, 4)); // the browser view takes the editor's place and size
        QCoreApplication::processEvents();
        timer.start();
        main_form->br_btn->click();
        auto *view =
            browser_form->WebBrowser1 ? browser_form->WebBrowser1->findChild<QWebEngineView *>() : nullptr;
        if (!view)
            fail("no browser view");
        loaded = wait_loaded(view);
    } else {
        timer.start();
        auto *view = new QWebEngineView;
        view->resize(size);
        view->show();
        view->load(QUrl::fromLocalFile(page));
        loaded = wait_loaded(view);
        delete view;
    }
    const qint64 elapsed = timer.elapsed();
    const long peak = memory.stop();
    if (!loaded)
        fail("the page did not load");
    std::printf("LOADED %lld %ld\n", static_cast<long long>(elapsed), peak);
    std::fflush(stdout);
    if (main_form) {
        window_form->set_modified(false);
        destroy_forms();
    }
    zarvik::remove_recovery();
    return 0;
}
