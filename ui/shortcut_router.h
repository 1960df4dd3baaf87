// Routes the menu's Ctrl key combinations to the main window's commands from every window of the program,
// also with a Russian keyboard layout; Cut, Copy, Paste and Select all always act on the editor.
#pragma once

#include <QObject>

class ShortcutRouter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int swallowed_key_ = 0; // the key press that follows a claimed combination
};

// Installs the router on the application (once).
void install_shortcut_router();
