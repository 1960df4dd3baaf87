// The page check window: runs the check program on the page, shows its progress with a way to end it, lists
// what it finds; double-clicking a finding asks for the caret to be put there.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QWidget>

namespace zarvik {
struct PageCheck;
}

class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class Tcheck_form : public QWidget
{
    Q_OBJECT
public:
    explicit Tcheck_form(QWidget *parent = nullptr);

    QLabel *result_label = nullptr;
    QPushButton *abort_button = nullptr; // "Прервать", shown while a check runs
    QTreeWidget *problem_list = nullptr;

    // Checks the page (its text as UTF-8; `revision` the editor's revision it was taken at) in the check
    // program, ending a check still running, and returns at once. When the program answers, lists the
    // findings in the page's order, or says that there are none or why the check failed, and shows the
    // window; findings about a page that changed meanwhile are marked as such. A check that runs longer than
    // page_check_progress_delay_ms shows the window with its progress and "Прервать" (without taking the
    // keyboard from the editor); one that runs past the time limit, or prints more than
    // zarvik::page_check_output_limit, is ended.
    void check_page(const QByteArray &utf8, quint64 revision);
    // The editor's text is now at `revision`: findings about an earlier text are marked as outdated (their
    // lines may have moved), in the list and in the summary.
    void set_page_revision(quint64 revision);
    // Another document is in the editor (New, Open): ends a running check and empties the list, so that no
    // finding about the previous page can move the caret in this one.
    void forget_findings();
    // Whether the findings listed are about an earlier text than the editor's.
    bool findings_outdated() const { return outdated_; }
    // Ends the running check, if any ("Прервать").
    void abort_check();
    bool checking() const { return process_ != nullptr; }
    // The program that checks and how long it may run: by default zarvik::page_check_program_name beside
    // the editor's own program, and zarvik::page_check_time_limit_ms.
    void set_check_program(const QString &path) { program_ = path; }
    void set_time_limit(int milliseconds) { time_limit_ms_ = milliseconds; }
    // A finding double-clicked (or Enter on it): asks for the caret at its place; a finding about the page as
    // a whole has none.
    void problem_listDblClick(QTreeWidgetItem *item);

signals:
    void go_to_requested(int line, int column);
    // A check ended: with its findings, a failure, by "Прервать", or because another document came.
    void check_ended();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void process_finished(int exit_code, QProcess::ExitStatus status);
    void process_failed(QProcess::ProcessError error);
    void show_progress();
    void time_limit_reached();
    void output_arrived();
    void stop_process();
    void show_findings(const zarvik::PageCheck &check);
    void show_failure(const QString &reason);
    void finish(const QString &summary);
    void present(bool activate);
    void mark_outdated();

    QProcess *process_ = nullptr;
    QTimer *progress_timer_ = nullptr;
    QTimer *time_limit_timer_ = nullptr;
    QString program_;
    int time_limit_ms_;
    quint64 checked_revision_ = 0;
    quint64 page_revision_ = 0;
    QString summary_;      // the result label's text before any outdated note
    quint64 document_ = 0; // counts the documents seen, New and Open each starting one
    bool outdated_ = false;
    bool progress_shown_ = false;
    bool placed_ = false;
};
