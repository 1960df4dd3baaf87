// The find window.
#include "ui/find_form.h"
#include "ui/window_placement.h"

#include "ui/edit_window.h"
#include "ui/error_box.h"
#include "ui/form_controls.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCursor>

using namespace Qt::StringLiterals;

Tfind1::Tfind1(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"find1"_s);
    setWindowTitle(u"Поиск"_s);
    setFixedSize(293, 71);
    move(526, 305);
    // Top-level windows do not inherit the main window's font; the form was laid out for this one.
    setFont(design_font(11));

    Label1 = new QLabel(u"Найти:"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(QRect(QPoint(8, 16), Label1->sizeHint()));

    // Neither button is a default: Enter in the field searches (below), a focused button answers Enter
    // itself, and Esc closes the window (keyPressEvent).
    find_btn = add_form_button(this, u"find_btn"_s, u"Найти"_s, QRect(200, 8, 81, 25));
    cansel_btn = add_form_button(this, u"cansel_btn"_s, u"Отмена"_s, QRect(200, 40, 81, 25));

    find_edit = new QLineEdit(this);
    find_edit->setObjectName(u"find_edit"_s);
    find_edit->setGeometry(48, 16, 137, 21);
    find_edit->setAccessibleName(u"Найти"_s);
    Label1->setBuddy(find_edit);

    QWidget::setTabOrder(find_btn, cansel_btn);
    QWidget::setTabOrder(cansel_btn, find_edit);

    connect(find_btn, &QPushButton::clicked, this, &Tfind1::find_btnClick);
    connect(cansel_btn, &QPushButton::clicked, this, &Tfind1::cansel_btnClick);
    connect(find_edit, &QLineEdit::returnPressed, this, &Tfind1::find_btnClick);
}

namespace {

// A selection worth searching for: on one line and short enough to be a word or a phrase.
constexpr qsizetype longest_selected_search = 256;

} // namespace

void Tfind1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tfind1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    keep_inside_work_area(this); // its place at 526, 305 runs off an 800 x 600 screen
    FormShow();
}

void Tfind1::FormShow()
{
    // Opened on a word or phrase selected in the editor, ready to search for it or to type over it.
    const EditorView *memo = editor_ ? editor_->Memo1 : nullptr;
    if (memo && find_edit->text().isEmpty() &&
        memo->selection_end() - memo->selection_start() <= longest_selected_search) {
        const QString selected = memo->selected_text();
        const bool one_line =
            !selected.contains(u'\n') && !selected.contains(u'\r') && !selected.contains(QChar(0x2029));
        if (!selected.trimmed().isEmpty() && one_line)
            find_edit->setText(selected);
    }
    find_edit->setFocus();
    find_edit->selectAll();
}

void Tfind1::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void Tfind1::FormClose()
{
    find_edit->clear();
    // The search is over: the keys go back to the text.
    if (editor_ && editor_->isVisible()) {
        editor_->activateWindow();
        editor_->Memo1->setFocus();
    }
}

void Tfind1::cansel_btnClick()
{
    close();
}

void Tfind1::find_btnClick()
{
    const QString text = find_edit->text();
    emit searched(text);
    const zarvik::TextSearchHit hit = editor_->document_text().find_first(text);
    if (hit.position < 0) {
        QMessageBox box(QMessageBox::Question, program_title(), u"Строка "_s + text + u" не найдена!"_s,
                        QMessageBox::Yes, this);
        // The search text is usually markup: show "<body>" as typed, not as a tag.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    EditorView *editor = editor_->Memo1;
    // The editor keeps its selection painted while unfocused; this window keeps the focus.
    editor->set_selection(hit.position, hit.position + hit.length);
    editor->ensure_caret_visible();
}
