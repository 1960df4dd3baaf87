// The page check window: lists what libtidy finds in the page; double-clicking a finding asks for the caret
// to be put there.
#pragma once

#include <QByteArray>
#include <QWidget>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class Tcheck_form : public QWidget
{
    Q_OBJECT
public:
    explicit Tcheck_form(QWidget *parent = nullptr);

    QLabel *result_label = nullptr;
    QTreeWidget *problem_list = nullptr;

    // Checks the page (its text as UTF-8), lists the findings in the page's order, or says that there are
    // none or why the check failed, and brings the window to the front. The text is only read.
    void check_page(const QByteArray &utf8);
    // A finding double-clicked (or Enter on it): asks for the caret at its place; a finding about the page as
    // a whole has none.
    void problem_listDblClick(QTreeWidgetItem *item);

signals:
    void go_to_requested(int line, int column);

private:
    bool placed_ = false;
};
