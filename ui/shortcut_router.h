// Routes the menu's Ctrl key combinations to the main window's commands from every window of the program,
// also with a Russian keyboard layout; Cut, Copy, Paste and Select all always act on the editor.
#pragma once

#include <QObject>
#include <QPointer>

class Tbrowser_form;
class Tmain_form;

class ShortcutRouter : public QObject
{
    Q_OBJECT
public:
    ShortcutRouter(Tmain_form *main, Tbrowser_form *browser, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend void install_shortcut_router(Tmain_form *main, Tbrowser_form *browser);
    QPointer<Tmain_form> main_;
    QPointer<Tbrowser_form> browser_;
    int swallowed_key_ = 0; // the key press that follows a claimed combination
};

// Installs the router on the application (once).
void install_shortcut_router(Tmain_form *main, Tbrowser_form *browser);
