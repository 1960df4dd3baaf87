// Up-down arrows bound to a text field.
#include "ui/up_down.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace {

// Lets two stacked arrow buttons and the Up and Down keys change the number in a text field.
// Clicks and filtered key presses both end in step(), which takes the field's text as the current
// value and falls back on position_ only when that text is not an integer that fits an int.
QToolButton *make_arrow(Qt::ArrowType arrow, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    // Holding an arrow keeps counting, as the system's arrows do.
    button->setAutoRepeat(true);
    return button;
}

} // namespace

UpDown::UpDown(QLineEdit *associate, int minimum, int maximum, QWidget *parent)
    : QWidget(parent), associate_(associate), up_(make_arrow(Qt::UpArrow, this)),
      down_(make_arrow(Qt::DownArrow, this)), minimum_(minimum), maximum_(maximum), position_(minimum)
{
    up_->setObjectName(QStringLiteral("up"));
    down_->setObjectName(QStringLiteral("down"));
    up_->setAccessibleName(QStringLiteral("Больше"));
    down_->setAccessibleName(QStringLiteral("Меньше"));
    setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
    associate_->installEventFilter(this);
}

void UpDown::step(int delta)
{
    bool is_number = false;
    const int typed = associate_->text().trimmed().toInt(&is_number);
    // With a range of 0 to 100, a typed 250 first becomes 100, so Down gives 99; an emptied field
    // whose last written number was 7 gives 8 on Up.
    const int current = std::clamp(is_number ? typed : position_, minimum_, maximum_);
    position_ = std::clamp(current + delta, minimum_, maximum_);
    associate_->setText(QString::number(position_));
}

void UpDown::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // An odd height leaves its spare pixel to the lower arrow: 21 splits into 10 and 11.
    const int upper = height() / 2;
    up_->setGeometry(0, 0, width(), upper);
    down_->setGeometry(0, upper, width(), height() - upper);
}

bool UpDown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == associate_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? 1 : -1);
            // The key is consumed here, so the field itself does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
