// The page check window. The check runs in a program of its own: a page the checker cannot survive, or
// one it takes minutes over, costs that process, never the editor's text or its keyboard.
#include "ui/page_check_window.h"

#include "core/page_check_report.h"
#include "ui/form_controls.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

enum Column { LineColumn, CharacterColumn, SeverityColumn, TextColumn };
constexpr int line_role = Qt::UserRole;
constexpr int column_role = Qt::UserRole + 1;
constexpr int document_role = Qt::UserRole + 2; // which document the finding is about

QString summary(const zarvik::PageCheck &check)
{
    if (!check.error.isEmpty())
        return u"Проверить страницу не удалось: %1."_s.arg(check.error);
    if (check.problems.isEmpty())
        return u"Замечаний нет: ошибок и предупреждений в странице не найдено."_s;
    qsizetype errors = 0;
    for (const zarvik::PageProblem &problem : check.problems)
        errors += problem.severity == zarvik::ProblemSeverity::Error ? 1 : 0;
    QString text = u"Замечаний: %1 (ошибок: %2, предупреждений: %3)."_s.arg(check.problems.size())
                       .arg(errors)
                       .arg(check.problems.size() - errors);
    if (check.more)
        text += u" Показаны только первые %1."_s.arg(zarvik::page_problem_limit);
    return text + u" Двойной щелчок по замечанию ставит курсор на его место."_s;
}

} // namespace

Tcheck_form::Tcheck_form(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      program_(QCoreApplication::applicationDirPath() + u'/' +
               QLatin1StringView(zarvik::page_check_program_name)),
      time_limit_ms_(zarvik::page_check_time_limit_ms)
{
    setObjectName(u"check_form"_s);
    setWindowTitle(u"Проверка страницы"_s);
    setFont(design_font(11));
    resize(640, 300);

    result_label = new QLabel(this);
    result_label->setObjectName(u"result_label"_s);
    result_label->setWordWrap(true);

    abort_button = new QPushButton(u"Прервать"_s, this);
    abort_button->setObjectName(u"abort_button"_s);
    abort_button->hide();

    problem_list = new QTreeWidget(this);
    problem_list->setObjectName(u"problem_list"_s);
    problem_list->setAccessibleName(u"Замечания"_s);
    problem_list->setHeaderLabels({u"Строка"_s, u"Столбец"_s, u"Вид"_s, u"Замечание"_s});
    problem_list->setRootIsDecorated(false);
    problem_list->setUniformRowHeights(true);
    problem_list->setAllColumnsShowFocus(true);
    problem_list->setSortingEnabled(false); // the page's order is the order to read them in
    problem_list->header()->setStretchLastSection(true);
    problem_list->setColumnWidth(LineColumn, 55);
    problem_list->setColumnWidth(CharacterColumn, 60);
    problem_list->setColumnWidth(SeverityColumn, 110);

    auto *status = new QHBoxLayout;
    status->addWidget(result_label, 1);
    status->addWidget(abort_button);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(status);
    layout->addWidget(problem_list, 1);

    progress_timer_ = new QTimer(this);
    progress_timer_->setSingleShot(true);
    time_limit_timer_ = new QTimer(this);
    time_limit_timer_->setSingleShot(true);
    connect(progress_timer_, &QTimer::timeout, this, &Tcheck_form::show_progress);
    connect(time_limit_timer_, &QTimer::timeout, this, &Tcheck_form::time_limit_reached);
    connect(abort_button, &QPushButton::clicked, this, &Tcheck_form::abort_check);
    // Activation is a double click, or Enter on the selected finding.
    connect(problem_list, &QTreeWidget::itemActivated, this, &Tcheck_form::problem_listDblClick);
}

void Tcheck_form::check_page(const QByteArray &utf8, quint64 revision)
{
    stop_process(); // a new request replaces the one still running
    checked_revision_ = revision;
    page_revision_ = revision;
    progress_shown_ = false;
    outdated_ = false;

    // No shell: the program and its (empty) argument list as they are.
    process_ = new QProcess(this);
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(process_, &QProcess::finished, this, &Tcheck_form::process_finished);
    connect(process_, &QProcess::errorOccurred, this, &Tcheck_form::process_failed);
    connect(process_, &QProcess::readyReadStandardOutput, this, &Tcheck_form::output_arrived);
    process_->start(program_, QStringList());
    if (!process_)
        return; // the start failed at once, and process_failed said so
    // Written as the program reads it, while the interface goes on.
    process_->write(utf8);
    process_->closeWriteChannel();
    progress_timer_->start(zarvik::page_check_progress_delay_ms);
    time_limit_timer_->start(time_limit_ms_);
}

void Tcheck_form::set_page_revision(quint64 revision)
{
    page_revision_ = revision;
    // A running check compares the revisions when it answers; shown findings are marked now.
    if (outdated_ || checking() || problem_list->topLevelItemCount() == 0 || revision == checked_revision_)
        return;
    mark_outdated();
    result_label->setText(summary_ + u" Страница изменилась после проверки: замечания относятся к прежнему "
                                     u"тексту, их строки могли сдвинуться."_s);
}

void Tcheck_form::mark_outdated()
{
    outdated_ = true;
    const QBrush faded = palette().brush(QPalette::Disabled, QPalette::Text);
    for (int index = 0; index < problem_list->topLevelItemCount(); ++index) {
        QTreeWidgetItem *item = problem_list->topLevelItem(index);
        for (int column = 0; column < problem_list->columnCount(); ++column) {
            item->setForeground(column, faded);
            // What the fading shows, for those who hear the list.
            item->setData(column, Qt::AccessibleDescriptionRole, u"относится к прежнему тексту"_s);
        }
    }
}

void Tcheck_form::forget_findings()
{
    ++document_;
    const bool was_checking = checking();
    const bool had_something = was_checking || problem_list->topLevelItemCount() > 0 || !summary_.isEmpty();
    stop_process();
    problem_list->clear();
    outdated_ = false;
    summary_.clear();
    abort_button->hide();
    if (had_something)
        result_label->setText(
            u"В редакторе другая страница: замечания к прежней убраны. Чтобы проверить эту, "
            u"выберите «Проверить страницу»."_s);
    if (was_checking)
        emit check_ended();
}

void Tcheck_form::abort_check()
{
    if (!checking())
        return;
    stop_process();
    // Nothing is brought up: the window is where it was, or closing.
    result_label->setText(u"Проверка прервана."_s);
    abort_button->hide();
    emit check_ended();
}

void Tcheck_form::closeEvent(QCloseEvent *event)
{
    abort_check(); // nobody waits for its findings any more
    QWidget::closeEvent(event);
}

void Tcheck_form::stop_process()
{
    progress_timer_->stop();
    time_limit_timer_->stop();
    if (!process_)
        return;
    QProcess *process = std::exchange(process_, nullptr);
    disconnect(process, nullptr, this, nullptr);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // Reaped when it is gone, which a kill makes immediate; the interface never waits for it.
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->kill();
}

void Tcheck_form::process_failed(QProcess::ProcessError error)
{
    // A crash, or an end before all of the page was read, also ends in process_finished.
    if (error != QProcess::FailedToStart)
        return;
    const QString program = process_->program();
    stop_process();
    show_failure(u"не удалось запустить программу проверки «%1»"_s.arg(program));
}

void Tcheck_form::process_finished(int exit_code, QProcess::ExitStatus status)
{
    const QByteArray report = process_->readAllStandardOutput();
    stop_process();
    if (status == QProcess::CrashExit) {
        show_failure(u"программа проверки завершилась аварийно; страница, видимо, слишком сложна для "
                     u"проверки. Текст страницы не пострадал"_s);
        return;
    }
    if (exit_code != 0) {
        show_failure(u"программа проверки завершилась с кодом %1"_s.arg(exit_code));
        return;
    }
    const std::optional<zarvik::PageCheck> check = zarvik::read_page_check_report(report);
    if (!check) {
        show_failure(u"программа проверки вернула неполный ответ"_s);
        return;
    }
    show_findings(*check);
}

void Tcheck_form::time_limit_reached()
{
    stop_process();
    show_failure(u"проверка шла дольше %1 с и прервана; страница, видимо, слишком велика или сложна для "
                 u"проверки"_s.arg(time_limit_ms_ / 1000));
}

void Tcheck_form::output_arrived()
{
    // What a program printing without end would otherwise heap up in the editor's memory.
    if (process_->bytesAvailable() <= zarvik::page_check_output_limit)
        return;
    stop_process();
    show_failure(u"программа проверки выдала больше %1 МБ и остановлена; это не её ответ. Текст страницы не "
                 u"пострадал"_s.arg(zarvik::page_check_output_limit / (qint64(1024) * 1024)));
}

void Tcheck_form::show_progress()
{
    progress_shown_ = true;
    problem_list->clear();
    result_label->setText(u"Проверка страницы…"_s);
    abort_button->show();
    // The user may go on typing meanwhile: the window does not take the keyboard.
    present(false);
}

void Tcheck_form::show_findings(const zarvik::PageCheck &check)
{
    problem_list->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(check.problems.size());
    for (const zarvik::PageProblem &problem : check.problems) {
        const bool placed = problem.line > 0;
        auto *item =
            new QTreeWidgetItem({placed ? QString::number(problem.line) : QString(),
                                 placed ? QString::number(problem.column) : QString(),
                                 zarvik::severity_text(problem.severity), zarvik::problem_text(problem)});
        item->setData(LineColumn, line_role, problem.line);
        item->setData(LineColumn, column_role, problem.column);
        item->setData(LineColumn, document_role, document_);
        item->setTextAlignment(LineColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(CharacterColumn, Qt::AlignRight | Qt::AlignVCenter);
        // The checker's own words stay at hand where ours are shorter.
        item->setToolTip(TextColumn, problem.message);
        items.append(item);
    }
    problem_list->addTopLevelItems(items);
    if (!items.isEmpty())
        problem_list->setCurrentItem(items.constFirst());
    QString text = summary(check);
    if (page_revision_ != checked_revision_) {
        text += u" Страница изменилась во время проверки: замечания относятся к прежнему тексту, их строки "
                u"могли сдвинуться."_s;
        mark_outdated();
    }
    finish(text);
}

void Tcheck_form::show_failure(const QString &reason)
{
    problem_list->clear();
    finish(u"Проверить страницу не удалось: %1."_s.arg(reason));
}

void Tcheck_form::finish(const QString &summary)
{
    summary_ = summary;
    result_label->setText(summary);
    abort_button->hide();
    // A check that answered at once brings its findings to the keyboard, as a dialog would; after a long one
    // the user may be typing.
    present(!progress_shown_);
    emit check_ended();
}

void Tcheck_form::present(bool activate)
{
    // First shown in the middle of the screen; afterwards where the user left it.
    if (!placed_) {
        placed_ = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect place(QPoint(), size());
            place.moveCenter(screen->availableGeometry().center());
            move(place.topLeft());
        }
    }
    setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    show();
    raise();
    if (activate) {
        activateWindow();
        problem_list->setFocus();
    }
}

void Tcheck_form::problem_listDblClick(QTreeWidgetItem *item)
{
    const int line = item->data(LineColumn, line_role).toInt();
    // A finding about another document has no place in this one.
    if (item->data(LineColumn, document_role).toULongLong() != document_)
        return;
    if (line > 0)
        emit go_to_requested(line, qMax(1, item->data(LineColumn, column_role).toInt()));
}
