// The replace window "Замена": finds the next match of a query with its options shown, replaces it or every
// match, and says in the window what came of it.
#pragma once

#include "core/text_search.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Treplace1 : public QDialog
{
    Q_OBJECT
public:
    explicit Treplace1(QWidget *parent = nullptr);

    QLabel *find_label = nullptr, *replace_label = nullptr;
    QLineEdit *find_edit = nullptr, *replace_edit = nullptr;
    QCheckBox *case_check = nullptr, *word_check = nullptr, *regex_check = nullptr;
    QPushButton *find_btn = nullptr, *replace_btn = nullptr, *replace_all_btn = nullptr, *close_btn = nullptr;
    // What the last command found, replaced or could not do.
    QLabel *result_label = nullptr;

    // The query as the fields and options stand.
    zarvik::SearchQuery query() const;

    void find_btnClick();
    void replace_btnClick();
    void replace_all_btnClick();

    // What the editor did with a request, said in the window.
    void show_match(const zarvik::SearchMatch &match);
    void show_replaced(qsizetype count);
    // A search that gave no whole answer: the engine gave up, or it was stopped.
    void show_status(zarvik::SearchStatus status);

signals:
    // Every request names the rule it was made with; `searched` tells the strip the query for "Найти далее".
    void searched(const zarvik::SearchQuery &query);
    void find_requested(const zarvik::SearchRule &rule);
    // Replace the selection if it is a match, else find the next one.
    void replace_requested(const zarvik::SearchRule &rule, const QString &replacement);
    void replace_all_requested(const zarvik::SearchRule &rule, const QString &replacement);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The rule for the fields, or none with the reason shown in the window.
    std::optional<zarvik::SearchRule> rule();
};
