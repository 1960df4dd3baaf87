// What the four wizards share: a fixed-size tool window with a close box alone, laid out at pixel places.
#pragma once

#include <QList>
#include <QWidget>
#include <initializer_list>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class WizardWindow : public QWidget
{
    Q_OBJECT
public:
    WizardWindow(const QString &caption, QSize client_size, QPoint position, QWidget *parent);

    // The showing handler: runs each time the wizard comes on the screen after having been closed (not when
    // the program comes back from being minimised). The base does nothing: such a wizard keeps its values.
    virtual void FormShow() {}

signals:
    // Accepted: the markup built from the fields goes in at the editor's caret.
    void snippet_ready(const QString &snippet);

protected:
    // A label at its design place, as wide as its text needs; named Label1, Label2... in creation order.
    // It names the field added next, for screen readers.
    QLabel *add_label(const QString &text, int left, int top);
    QLineEdit *add_edit(const char *name, QRect geometry);
    // A drop-down list without typing, holding `items`.
    QComboBox *add_list(const char *name, QRect geometry, const QStringList &items);
    // "Принять" / "Отмена": answers Enter only while it has the focus, never Escape.
    QPushButton *add_push_button(const char *name, const QString &text, QRect geometry);
    // The small picture button that opens the picture dialog. It takes the focus, so that the keyboard
    // reaches the dialog too (Space or Enter); its place in the tab order is the caller's.
    QToolButton *add_picture_button(const char *name, QRect geometry);
    // Chains the controls in this tab order; the first one shown takes the focus at every opening.
    void set_tab_order(std::initializer_list<QWidget *> controls);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Esc closes (hides) the wizard as its "Отмена" and its close box do: nothing is inserted.
    void keyPressEvent(QKeyEvent *event) override;
    // Tab and Shift+Tab follow the tab order over the controls shown (a field that hid itself is passed).
    bool focusNextPrevChild(bool next) override;

private:
    void name_by_last_label(QWidget *field);

    int label_count_ = 0;
    QLabel *last_label_ = nullptr; // the label of the field still to be added
    bool hidden_with_program_ = false;
    QList<QWidget *> tab_order_; // children of this window
};
