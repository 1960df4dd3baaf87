// Searches and replacements of every match in the editor's text, run on a thread of their own on a copy of
// the text, so that the interface, the keys and the signals stay live while an expression takes its time.
#pragma once

#include "core/text_search.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QMessageBox;
class QTimer;
class QWidget;
class Twindow_form;

class EditorSearch : public QObject
{
    Q_OBJECT
public:
    explicit EditorSearch(Twindow_form *editor);
    ~EditorSearch() override;

    using Found = std::function<void(const zarvik::SearchMatch &)>;
    using Replaced = std::function<void(const zarvik::SearchRule::ReplaceAll &)>;

    // Selects the next match of `rule` after the editor's selection (backward: before it), going round the
    // text once, and scrolls it into view; then `done` hears the outcome. A quick search has answered when
    // this returns; a slow one answers later, with "Прервать" offered over `asker` after half a second.
    // An edit made meanwhile makes the search start again on the text as it then stands. Ignored while
    // another search runs (its box is brought forward).
    void find(const zarvik::SearchRule &rule, zarvik::SearchDirection direction, QWidget *asker, Found done);
    // Replaces every match as one change and selects the last replacement, as find() runs; `done` hears the
    // count, or a status that is not Complete with nothing replaced.
    void replace_all(const zarvik::SearchRule &rule, const QString &replacement, QWidget *asker,
                     Replaced done);
    bool busy() const { return job_ != nullptr; }
    // Stops the search that runs, if any: its `done` hears the status Cancelled at once, and its thread ends
    // at the engine's next call (a single call that never ends is left to run and never waited for).
    void cancel();

    // For tests: runs on the search's thread before each search.
    static void set_start_hook(std::function<void()> hook);

private:
    struct Job;
    void start();
    void poll();
    void finish();
    void close_progress();
    void answer(const zarvik::SearchMatch &match, const zarvik::SearchRule::ReplaceAll &replaced);

    Twindow_form *editor_;
    // The request, kept for a start again after an edit.
    std::optional<zarvik::SearchRule> rule_;
    QString replacement_;
    zarvik::SearchDirection direction_ = zarvik::SearchDirection::Forward;
    bool replacing_ = false;
    QPointer<QWidget> asker_;
    Found found_;
    Replaced replaced_;

    std::shared_ptr<Job> job_;
    QTimer *poll_timer_ = nullptr;
    QElapsedTimer since_;
    QPointer<QMessageBox> progress_;
};
