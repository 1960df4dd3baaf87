// Application-wide routing of the menu shortcuts.
#include "ui/shortcut_router.h"

#include "core/menu_shortcuts.h"
#include "ui/browser_window.h"
#include "ui/main_panel.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

namespace {

QAction *action_for(const Tmain_form *main_form, zarvik::MenuCommand command)
{
    switch (command) {
    case zarvik::MenuCommand::New:
        return main_form->F_new;
    case zarvik::MenuCommand::Open:
        return main_form->F_open;
    case zarvik::MenuCommand::Save:
        return main_form->F_save;
    case zarvik::MenuCommand::Print:
        return main_form->F_print;
    case zarvik::MenuCommand::Cut:
        return main_form->E_cut;
    case zarvik::MenuCommand::Copy:
        return main_form->E_copy;
    case zarvik::MenuCommand::Paste:
        return main_form->E_paste;
    case zarvik::MenuCommand::SelectAll:
        break;
    }
    return main_form->E_selectall;
}

bool inside_browser(const Tbrowser_form *browser_form, const QObject *target)
{
    for (auto *widget = qobject_cast<const QWidget *>(target); widget; widget = widget->parentWidget())
        if (browser_form && widget == browser_form->WebBrowser1)
            return true;
    return false;
}

} // namespace

bool ShortcutRouter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    auto *key_event = static_cast<QKeyEvent *>(event);
    if (type == QEvent::KeyPress && swallowed_key_ && key_event->key() == swallowed_key_) {
        swallowed_key_ = 0;
        return true;
    }
    if (type != QEvent::ShortcutOverride || !main_ || QApplication::activeModalWidget())
        return false;
    const auto command = zarvik::menu_command_for_key(key_event->key(), key_event->modifiers());
    if (!command || !watched->isWidgetType())
        return false;
    // The embedded browser gets the first chance at the editing keys (copying from the page).
    if (zarvik::is_edit_command(*command) && inside_browser(browser_, watched))
        return false;
    // Claim the combination so the focused field never sees it, then run the menu command.
    key_event->accept();
    swallowed_key_ = key_event->key();
    action_for(main_, *command)->trigger();
    return true;
}

ShortcutRouter::ShortcutRouter(Tmain_form *main, Tbrowser_form *browser, QObject *parent)
    : QObject(parent), main_(main), browser_(browser)
{
}

void install_shortcut_router(Tmain_form *main, Tbrowser_form *browser)
{
    // One filter for the application; windows made anew (tests) take it over.
    static QPointer<ShortcutRouter> router;
    if (router) {
        router->main_ = main;
        router->browser_ = browser;
        return;
    }
    router = new ShortcutRouter(main, browser, qApp);
    qApp->installEventFilter(router);
}
