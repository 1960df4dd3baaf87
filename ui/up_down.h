// The small arrows bound to a text field: each click moves the field's number one step within a range.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

class UpDown : public QWidget
{
    Q_OBJECT
public:
    // Bound to `associate` (the caller places it beside the field); the Up and Down keys in the field act
    // as the arrows do.
    UpDown(QLineEdit *associate, int minimum, int maximum, QWidget *parent);

    QLineEdit *associate() const { return associate_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    QToolButton *up_button() const { return up_; }
    QToolButton *down_button() const { return down_; }

    // Reads the field's number (the last one written when the field holds none), brings it into the range,
    // moves it by `delta` without wrapping around and writes it back.
    void step(int delta);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *associate_;
    QToolButton *up_;
    QToolButton *down_;
    int minimum_;
    int maximum_;
    int position_;
};
