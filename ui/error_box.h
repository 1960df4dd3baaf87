// The application's error box: one place shows every failure the program reports.
#pragma once

#include <QMessageBox>
#include <functional>

class QString;
class QWidget;

// The title of every box the program shows, as the strip's.
QString program_title();

// Title = the program's name, error icon, OK; a full stop is added when the message lacks one.
void show_error(const QString &message, QWidget *parent = nullptr);

// The program's questions: question icon, Yes and No; Enter answers Yes, Esc and the close box No.
// `details`, when given, stands below the question in smaller type. True for Yes.
bool ask_yes_no(const QString &question, QWidget *parent = nullptr, const QString &details = {});

// Before a command that would replace a modified document (New, Open, a dropped file): "Сохранить изменения в
// «name»?" with Сохранить (Enter, С), Не сохранять (Н) and Отмена (Esc and the close box).
enum class SaveChangesAnswer { Save, Discard, Cancel };
SaveChangesAnswer ask_save_changes(const QString &name, QWidget *parent = nullptr);

// The same box for news that must not interrupt typing: not modal and not activated, so the keyboard
// stays where it was; it closes itself when answered. Returns the box (deleted once closed).
QMessageBox *show_notice(QMessageBox::Icon icon, const QString &message, QWidget *parent);

// A box for work that takes a while: `message` and one button, `button`; not modal, and active, so that Esc
// and Enter press the button. The button, Esc and the close box call `stop`; a caller that closes the box
// itself disconnects it first. Deleted once closed.
QMessageBox *show_progress(const QString &message, const QString &button, QWidget *parent,
                           std::function<void()> stop);
