// Wizard windows: the frame, the design font and the small builders every wizard lays its form out with.
#include "ui/wizard_window.h"
#include "ui/window_placement.h"

#include "ui/form_controls.h"

#include <QComboBox>
#include <QFontInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A tool button that Enter presses as well as Space: from the keyboard it is the way to the picture dialog,
// and Enter is what a user tries first on a button.
class PictureButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            animateClick();
            return;
        }
        QToolButton::keyPressEvent(event);
    }
};

} // namespace

WizardWindow::WizardWindow(const QString &caption, QSize client_size, QPoint position, QWidget *parent)
    // A close box of its own, which hides the wizard as "Отмена" does: some window managers give a tool
    // window without one no way to be closed from its frame at all.
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(caption);
    setFixedSize(client_size);
    move(position);
    // Top-level windows do not inherit the main window's font; the forms were laid out for this one. Where
    // it is missing, the sans fallback runs wider, so it is narrowed to keep each text within its place.
    QFont font = design_font(11);
    if (QFontInfo(font).family() != font.family())
        font.setStretch(80);
    setFont(font);
}

QLabel *WizardWindow::add_label(const QString &text, int left, int top)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(u"Label"_s + QString::number(++label_count_));
    label->setGeometry(QRect(QPoint(left, top), label->sizeHint()));
    last_label_ = label;
    return label;
}

void WizardWindow::name_by_last_label(QWidget *field)
{
    if (!last_label_)
        return;
    last_label_->setBuddy(field);
    QString name = last_label_->text().trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    field->setAccessibleName(name);
    last_label_ = nullptr;
}

QLineEdit *WizardWindow::add_edit(const char *name, QRect geometry)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1StringView(name));
    edit->setGeometry(geometry);
    name_by_last_label(edit);
    return edit;
}

QComboBox *WizardWindow::add_list(const char *name, QRect geometry, const QStringList &items)
{
    auto *list = new QComboBox(this);
    list->setObjectName(QLatin1StringView(name));
    list->setEditable(false);
    list->addItems(items);
    list->setMaxVisibleItems(items.size());
    list->setGeometry(geometry);
    name_by_last_label(list);
    return list;
}

QPushButton *WizardWindow::add_push_button(const char *name, const QString &text, QRect geometry)
{
    return add_form_button(this, QLatin1StringView(name), text, geometry);
}

QToolButton *WizardWindow::add_picture_button(const char *name, QRect geometry)
{
    auto *button = new PictureButton(this);
    button->setObjectName(QLatin1StringView(name));
    button->setIcon(QIcon(u":/icons/browse.svg"_s));
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAccessibleName(u"Выбрать рисунок"_s);
    button->setGeometry(geometry);
    return button;
}

void WizardWindow::set_tab_order(std::initializer_list<QWidget *> controls)
{
    QWidget *previous = nullptr;
    for (QWidget *control : controls) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
    tab_order_ = controls;
    // Remembered by the window and given the focus when it is first activated.
    if (controls.size() > 0)
        (*controls.begin())->setFocus();
}

void WizardWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Coming back with the whole program after a minimise is not a new showing.
    if (!event->spontaneous() && !hidden_with_program_) {
        keep_inside_work_area(this);
        FormShow();
        // A new opening starts at the top, not in the field the last use ended in.
        for (QWidget *control : std::as_const(tab_order_))
            if (control->isVisibleTo(this) && control->isEnabled()) {
                control->setFocus(Qt::OtherFocusReason);
                break;
            }
    }
    hidden_with_program_ = false;
}

void WizardWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        hidden_with_program_ = parentWidget() && parentWidget()->isMinimized();
}

void WizardWindow::keyPressEvent(QKeyEvent *event)
{
    // Reached only by an Esc no control took (an open list's Esc closes the list first).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool WizardWindow::focusNextPrevChild(bool next)
{
    const qsizetype count = tab_order_.size();
    const qsizetype at = tab_order_.indexOf(focusWidget());
    if (at < 0)
        return QWidget::focusNextPrevChild(next);
    for (qsizetype step = 1; step < count; ++step) {
        QWidget *control = tab_order_.at(((next ? at + step : at - step) % count + count) % count);
        if (control->isVisibleTo(this) && control->isEnabled() &&
            (control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            control->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}
