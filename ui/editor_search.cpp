// Searches on a thread: a copy of the text, a short wait for a quick answer, then polling and "Прервать".
#include "ui/editor_search.h"

#include "ui/edit_window.h"
#include "ui/error_box.h"

#include <QMessageBox>
#include <QTimer>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// How long the interface waits for an answer before going on without it: most searches end well inside.
constexpr auto quick_answer = std::chrono::milliseconds(50);
constexpr int progress_after_ms = 500;
constexpr int poll_interval_ms = 20;

std::function<void()> &start_hook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

struct EditorSearch::Job
{
    explicit Job(zarvik::SearchRule rule) : rule(std::move(rule)) {}

    // Read by the search's thread only once it starts; written before.
    zarvik::SearchRule rule;
    QString text;
    QString replacement;
    qsizetype from = 0;
    zarvik::SearchDirection direction = zarvik::SearchDirection::Forward;
    bool replacing = false;
    quint64 revision = 0;
    zarvik::SearchControl control;

    std::mutex mutex;
    std::condition_variable ended;
    bool done = false; // under `mutex`; the results below are the thread's until then
    zarvik::SearchMatch match;
    zarvik::SearchRule::ReplaceAll replaced;

    void run()
    {
        if (replacing)
            replaced = rule.replace_all(text, replacement, &control);
        else
            match = rule.find(text, from, direction, &control);
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        ended.notify_all();
    }
    bool finished()
    {
        const std::lock_guard lock(mutex);
        return done;
    }
};

void EditorSearch::set_start_hook(std::function<void()> hook)
{
    start_hook() = std::move(hook);
}

EditorSearch::EditorSearch(Twindow_form *editor) : QObject(editor), editor_(editor)
{
    poll_timer_ = new QTimer(this);
    poll_timer_->setInterval(poll_interval_ms);
    connect(poll_timer_, &QTimer::timeout, this, &EditorSearch::poll);
}

EditorSearch::~EditorSearch()
{
    // Never waited for: the thread owns what it reads and drops its answer.
    if (job_)
        job_->control.cancel();
    close_progress();
}

void EditorSearch::find(const zarvik::SearchRule &rule, zarvik::SearchDirection direction, QWidget *asker,
                        Found done)
{
    if (busy()) {
        if (progress_)
            progress_->raise();
        return;
    }
    if (direction == zarvik::SearchDirection::Forward && rule.is_byte_searchable()) {
        // Plain text with case: the document's bytes, scanned once, without a copy.
        const zarvik::SearchMatch match = editor_->select_match(rule, direction);
        done(match);
        return;
    }
    rule_ = rule;
    direction_ = direction;
    replacing_ = false;
    asker_ = asker;
    found_ = std::move(done);
    since_.start();
    start();
}

void EditorSearch::replace_all(const zarvik::SearchRule &rule, const QString &replacement, QWidget *asker,
                               Replaced done)
{
    if (busy()) {
        if (progress_)
            progress_->raise();
        return;
    }
    rule_ = rule;
    replacement_ = replacement;
    replacing_ = true;
    asker_ = asker;
    replaced_ = std::move(done);
    since_.start();
    start();
}

void EditorSearch::start()
{
    auto job = std::make_shared<Job>(*rule_);
    const EditorView *memo = editor_->Memo1;
    job->text = memo->text();
    job->revision = editor_->revision();
    job->replacing = replacing_;
    job->replacement = replacement_;
    job->direction = direction_;
    job->from =
        direction_ == zarvik::SearchDirection::Forward ? memo->selection_end() : memo->selection_start();
    job_ = job;
    std::thread([job, hook = start_hook()] {
        // Below the interface: an expression that takes minutes must not slow the typing.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
        if (hook)
            hook();
        job->run();
    }).detach();
    {
        std::unique_lock lock(job->mutex);
        job->ended.wait_for(lock, quick_answer, [&job] { return job->done; });
    }
    if (job->finished())
        finish();
    else
        poll_timer_->start();
}

void EditorSearch::poll()
{
    if (!job_) {
        poll_timer_->stop();
        return;
    }
    if (job_->finished()) {
        finish();
        return;
    }
    if (!progress_ && since_.elapsed() >= progress_after_ms) {
        progress_ = show_progress(replacing_ ? u"Замена всех совпадений…"_s : u"Поиск…"_s, u"Прервать"_s,
                                  asker_ ? asker_.data() : editor_, [this] { cancel(); });
    }
}

void EditorSearch::finish()
{
    poll_timer_->stop();
    const std::shared_ptr<Job> job = std::move(job_);
    if (editor_->revision() != job->revision) {
        // The text changed while the copy was searched: positions in it may no longer hold.
        start();
        return;
    }
    const zarvik::SearchMatch &match = job->match;
    const zarvik::SearchRule::ReplaceAll &replaced = job->replaced;
    if (replacing_) {
        if (replaced.status == zarvik::SearchStatus::Complete && replaced.count > 0)
            editor_->put_replacements(replaced);
    } else if (match.found()) {
        editor_->Memo1->set_selection(match.position, match.position + match.length);
        editor_->Memo1->ensure_caret_visible();
    }
    answer(match, replaced);
}

void EditorSearch::cancel()
{
    if (!job_)
        return;
    job_->control.cancel();
    poll_timer_->stop();
    job_.reset();
    zarvik::SearchMatch match;
    match.status = zarvik::SearchStatus::Cancelled;
    zarvik::SearchRule::ReplaceAll replaced;
    replaced.status = zarvik::SearchStatus::Cancelled;
    answer(match, replaced);
}

void EditorSearch::answer(const zarvik::SearchMatch &match, const zarvik::SearchRule::ReplaceAll &replaced)
{
    const bool had_progress = progress_ && progress_->isActiveWindow();
    close_progress();
    // The keys go back where they were before the box took them.
    if (had_progress && asker_ && asker_->isVisible())
        asker_->activateWindow();
    rule_.reset();
    // The callback may ask for the next search at once.
    if (replacing_) {
        const Replaced done = std::exchange(replaced_, nullptr);
        if (done)
            done(replaced);
    } else {
        const Found done = std::exchange(found_, nullptr);
        if (done)
            done(match);
    }
}

void EditorSearch::close_progress()
{
    if (!progress_)
        return;
    QMessageBox *box = progress_;
    progress_ = nullptr;
    QObject::disconnect(box, &QMessageBox::finished, nullptr, nullptr);
    box->close();
}

EditorSearch &Twindow_form::search()
{
    if (!search_)
        search_ = new EditorSearch(this);
    return *search_;
}
