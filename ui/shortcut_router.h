// The keyboard where Qt's own shortcuts cannot serve: access keys of the strip's menus and their items from
// every window and on both keyboard layouts, F10, Alt with a letter never typing into the page, and the
// menu's Ctrl keys given as the Cyrillic letters of a Russian layout where the platform does not map them
// itself.
#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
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
    QAction *menu_for_access_key(int key) const;
    bool typed_to_the_strip(const QObject *watched, const QKeyEvent &key_event) const;
    void open_menu(QAction *menu) const;

    QPointer<Tmain_form> main_;
    QPointer<Tbrowser_form> browser_;
    int swallowed_key_ = 0; // the key press that follows a claimed combination
};

// Installs the router on the application (once; windows made anew take it over).
void install_shortcut_router(Tmain_form *main, Tbrowser_form *browser);
