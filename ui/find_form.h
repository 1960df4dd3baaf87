// The find window: selects the first occurrence of a typed string in the editor's text. Enter in the field
// searches, Esc closes the window, and it opens on the word selected in the editor.
#pragma once

#include <QWidget>

class QLabel;
class Twindow_form;
class QLineEdit;
class QPushButton;

class Tfind1 : public QWidget
{
    Q_OBJECT
public:
    explicit Tfind1(QWidget *parent = nullptr);
    // The editor whose text is searched.
    void set_editor(Twindow_form *editor) { editor_ = editor; }

    QLabel *Label1 = nullptr;
    QPushButton *find_btn = nullptr, *cansel_btn = nullptr;
    QLineEdit *find_edit = nullptr;

    // Selects the first occurrence of the field's text in the editor and scrolls it into view, leaving the
    // focus here; a text that does not occur, or an empty one, is reported in a question box.
    void find_btnClick();
    // Closes (hides) the window, which empties the field.
    void cansel_btnClick();

signals:
    // A search was made for `text` (found or not): "Найти далее" looks for it next.
    void searched(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void FormClose();

    Twindow_form *editor_ = nullptr;
};
