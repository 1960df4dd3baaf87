// The page check window.
#include "ui/page_check_window.h"

#include "check/page_check.h"
#include "ui/form_controls.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

enum Column { LineColumn, CharacterColumn, SeverityColumn, TextColumn };
constexpr int line_role = Qt::UserRole;
constexpr int column_role = Qt::UserRole + 1;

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
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"check_form"_s);
    setWindowTitle(u"Проверка страницы"_s);
    setFont(design_font(11));
    resize(640, 300);

    result_label = new QLabel(this);
    result_label->setObjectName(u"result_label"_s);
    result_label->setWordWrap(true);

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

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(result_label);
    layout->addWidget(problem_list, 1);

    // Activation is a double click, or Enter on the selected finding.
    connect(problem_list, &QTreeWidget::itemActivated, this, &Tcheck_form::problem_listDblClick);
}

void Tcheck_form::check_page(const QByteArray &utf8)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const zarvik::PageCheck check = zarvik::check_page(utf8);
    QGuiApplication::restoreOverrideCursor();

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
        item->setTextAlignment(LineColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(CharacterColumn, Qt::AlignRight | Qt::AlignVCenter);
        // The checker's own words stay at hand where ours are shorter.
        item->setToolTip(TextColumn, problem.message);
        items.append(item);
    }
    problem_list->addTopLevelItems(items);
    if (!items.isEmpty())
        problem_list->setCurrentItem(items.constFirst());
    result_label->setText(summary(check));

    // First shown in the middle of the screen; afterwards where the user left it.
    if (!placed_) {
        placed_ = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect place(QPoint(), size());
            place.moveCenter(screen->availableGeometry().center());
            move(place.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
    problem_list->setFocus();
}

void Tcheck_form::problem_listDblClick(QTreeWidgetItem *item)
{
    const int line = item->data(LineColumn, line_role).toInt();
    if (line > 0)
        emit go_to_requested(line, qMax(1, item->data(LineColumn, column_role).toInt()));
}
