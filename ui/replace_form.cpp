// The replace window.
#include "ui/replace_form.h"
#include "ui/window_placement.h"

#include "ui/form_controls.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Appends a button to the bottom of `column`, so the order of the calls is the order on screen.
// `window` is the parent and deletes the button with itself.
QPushButton *add_button(QWidget *window, QVBoxLayout *column, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, window);
    button->setObjectName(name);
    column->addWidget(button);
    return button;
}

} // namespace

Treplace1::Treplace1(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"replace1"_s);
    setWindowTitle(u"Замена"_s);
    // Other windows keep taking input while this one is open.
    setModal(false);
    setFont(design_font(11));

    find_edit = new QLineEdit(this);
    find_edit->setObjectName(u"find_edit"_s);
    replace_edit = new QLineEdit(this);
    replace_edit->setObjectName(u"replace_edit"_s);
    // The "&" letter works through the buddy: Alt with it moves the focus to the field, so the
    // field has to exist before setBuddy.
    find_label = new QLabel(u"&Найти:"_s, this);
    find_label->setObjectName(u"find_label"_s);
    find_label->setBuddy(find_edit);
    replace_label = new QLabel(u"Заменить н&а:"_s, this);
    replace_label->setObjectName(u"replace_label"_s);
    replace_label->setBuddy(replace_edit);
    find_edit->setAccessibleName(u"Найти"_s);
    replace_edit->setAccessibleName(u"Заменить на"_s);

    // On by default, as the find window compares: a case-blind search is asked for, never assumed.
    case_check = new QCheckBox(u"&Учитывать регистр"_s, this);
    case_check->setObjectName(u"case_check"_s);
    case_check->setChecked(true);
    word_check = new QCheckBox(u"&Слово целиком"_s, this);
    word_check->setObjectName(u"word_check"_s);
    regex_check = new QCheckBox(u"&Регулярное выражение"_s, this);
    regex_check->setObjectName(u"regex_check"_s);

    result_label = new QLabel(this);
    result_label->setObjectName(u"result_label"_s);
    result_label->setWordWrap(true);
    // Messages quote the search text; as plain text, a query such as "<b>" is shown as typed
    // instead of being read as markup.
    result_label->setTextFormat(Qt::PlainText);
    // Room for two lines is held even while the label is empty, so a message that wraps once does
    // not push the layout about.
    result_label->setMinimumHeight(2 * result_label->fontMetrics().lineSpacing());

    auto *fields = new QFormLayout;
    fields->addRow(find_label, find_edit);
    fields->addRow(replace_label, replace_edit);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(case_check);
    left->addWidget(word_check);
    left->addWidget(regex_check);
    left->addWidget(result_label);
    left->addStretch();

    auto *buttons = new QVBoxLayout;
    find_btn = add_button(this, buttons, u"find_btn"_s, u"Найти &далее"_s);
    replace_btn = add_button(this, buttons, u"replace_btn"_s, u"&Заменить"_s);
    replace_all_btn = add_button(this, buttons, u"replace_all_btn"_s, u"Заменить &все"_s);
    close_btn = add_button(this, buttons, u"close_btn"_s, u"За&крыть"_s);
    buttons->addStretch();
    // Enter anywhere in the window finds the next match; Esc closes it (QDialog's own key).
    find_btn->setDefault(true);
    // A dialog's push buttons are auto-default unless told otherwise, and one with the focus would
    // take Enter for itself. With that off, Enter on "Заменить все" still finds the next match and
    // replaces nothing.
    for (QPushButton *button : {find_btn, replace_btn, replace_all_btn, close_btn})
        button->setAutoDefault(false);

    // The stretch of 1 gives extra width to the fields; the buttons' column gets none of it.
    auto *columns = new QHBoxLayout(this);
    columns->addLayout(left, 1);
    columns->addLayout(buttons);
    find_edit->setMinimumWidth(220);

    // Each call puts its second widget right after its first, so the pairs have to run in chain
    // order.
    QWidget::setTabOrder(find_edit, replace_edit);
    QWidget::setTabOrder(replace_edit, case_check);
    QWidget::setTabOrder(case_check, word_check);
    QWidget::setTabOrder(word_check, regex_check);
    QWidget::setTabOrder(regex_check, find_btn);
    QWidget::setTabOrder(find_btn, replace_btn);
    QWidget::setTabOrder(replace_btn, replace_all_btn);
    QWidget::setTabOrder(replace_all_btn, close_btn);

    connect(find_btn, &QPushButton::clicked, this, &Treplace1::find_btnClick);
    connect(replace_btn, &QPushButton::clicked, this, &Treplace1::replace_btnClick);
    connect(replace_all_btn, &QPushButton::clicked, this, &Treplace1::replace_all_btnClick);
    connect(close_btn, &QPushButton::clicked, this, &QDialog::reject);
    // A message about the last query would mislead once the query changes.
    for (QLineEdit *field : {find_edit, replace_edit})
        connect(field, &QLineEdit::textEdited, result_label, &QLabel::clear);
    // Unlike textEdited, which only the user's typing sends, toggled also comes when code changes
    // a box.
    for (QCheckBox *option : {case_check, word_check, regex_check})
        connect(option, &QCheckBox::toggled, result_label, &QLabel::clear);
}

void Treplace1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    keep_inside_work_area(this);
    // The last query is left selected, so typing replaces it at once.
    find_edit->setFocus();
    find_edit->selectAll();
}

// The three options are filled in by position (case, word, regular expression), so their order
// here has to follow that of the options' fields.
zarvik::SearchQuery Treplace1::query() const
{
    return {find_edit->text(), {case_check->isChecked(), word_check->isChecked(), regex_check->isChecked()}};
}

// The gate all three action buttons pass: a query that cannot be made into a rule puts its error
// in the label and yields nothing, so no request goes out.
std::optional<zarvik::SearchRule> Treplace1::rule()
{
    auto made = zarvik::SearchRule::make(query());
    if (auto *error = std::get_if<zarvik::SearchError>(&made)) {
        result_label->setText(error->message);
        return std::nullopt;
    }
    // Cleared before any signal is sent, so a result that a slot reports back during the request
    // is not wiped.
    result_label->clear();
    emit searched(query());
    return std::get<zarvik::SearchRule>(std::move(made));
}

void Treplace1::find_btnClick()
{
    if (const auto found = rule())
        emit find_requested(*found);
}

void Treplace1::replace_btnClick()
{
    if (const auto found = rule())
        emit replace_requested(*found, replace_edit->text());
}

// The replacement is read only after the rule is made and is passed on unchecked, so an empty one
// goes out as it is.
void Treplace1::replace_all_btnClick()
{
    if (const auto found = rule())
        emit replace_all_requested(*found, replace_edit->text());
}

// The status is tested first: a search that did not complete cannot claim that the text is absent.
// A plain hit clears the label, a wrapped one says so.
void Treplace1::show_match(const zarvik::SearchMatch &match)
{
    if (match.status != zarvik::SearchStatus::Complete)
        show_status(match.status);
    else if (!match.found())
        result_label->setText(
            u"Не найдено: «%1» (%2)."_s.arg(find_edit->text(), zarvik::options_description(query().options)));
    else if (match.wrapped)
        result_label->setText(zarvik::wrap_notice(zarvik::SearchDirection::Forward));
    else
        result_label->clear();
}

void Treplace1::show_replaced(qsizetype count)
{
    // Both values go into one arg call, which fills the places in a single pass: a search for "%2"
    // is quoted as typed, where chained calls would put the options in its place.
    if (count == 0)
        result_label->setText(
            u"Не найдено: «%1» (%2)."_s.arg(find_edit->text(), zarvik::options_description(query().options)));
    else
        result_label->setText(u"Заменено совпадений: %1."_s.arg(count));
}

void Treplace1::show_status(zarvik::SearchStatus status)
{
    result_label->setText(zarvik::search_status_message(status));
}
