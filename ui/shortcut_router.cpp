// Application-wide routing of the menu shortcuts.
#include "ui/shortcut_router.h"

#include "core/menu_shortcuts.h"
#include "editor/editor_view.h"
#include "ui/browser_window.h"
#include "ui/main_panel.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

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
    case zarvik::MenuCommand::Find:
        return main_form->E_find;
    case zarvik::MenuCommand::Replace:
        return main_form->E_replace;
    case zarvik::MenuCommand::PartnerTag:
        return main_form->E_partnertag;
    case zarvik::MenuCommand::CloseTag:
        return main_form->E_closetag;
    case zarvik::MenuCommand::SelectAll:
        break;
    }
    return main_form->E_selectall;
}

// Resends a letter of the Latin layout to an open menu (or to the menu bar reached by F10) as the Cyrillic
// letter on the same key, when that letter and not the Latin one is an access key there. Returns whether
// the key was resent.
bool resend_as_cyrillic(QWidget *menu, const QKeyEvent *key_event)
{
    const int key = key_event->key();
    const char16_t twin = zarvik::cyrillic_twin(key);
    const Qt::KeyboardModifiers modifiers = key_event->modifiers() & ~Qt::KeypadModifier;
    if (!twin || (modifiers & ~(Qt::AltModifier | Qt::ShiftModifier)))
        return false;
    bool twin_is_access_key = false;
    for (const QAction *action : menu->actions()) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
        if (mnemonic.isEmpty())
            continue;
        const int letter = mnemonic[0].key();
        if (letter == key)
            return false; // the Latin letter is an access key of its own
        twin_is_access_key = twin_is_access_key || letter == twin;
    }
    if (!twin_is_access_key)
        return false;
    // Menus match access keys by the text a key types.
    QKeyEvent cyrillic(QEvent::KeyPress, twin, modifiers, QString(QChar(twin).toLower()));
    QCoreApplication::sendEvent(menu, &cyrillic);
    return true;
}

// Text, or a key that edits text: what a user typing into the page expects to land there.
bool is_typing_key(const QKeyEvent &key_event)
{
    switch (key_event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return !key_event.text().isEmpty() && key_event.text().at(0).isPrint();
    }
}

bool inside_browser(const Tbrowser_form *browser_form, const QObject *target)
{
    for (auto *widget = qobject_cast<const QWidget *>(target); widget; widget = widget->parentWidget())
        if (browser_form && widget == browser_form->WebBrowser1)
            return true;
    return false;
}

} // namespace

bool ShortcutRouter::typed_to_the_strip(const QObject *watched, const QKeyEvent &key_event) const
{
    // The strip has no control that takes text: with it active (start-up, a dialog of its own closed), or
    // its menu bar keeping the focus after Esc left its menus (no item highlighted), what is typed belongs
    // to the page. A menu bar with an item highlighted takes letters as access keys.
    if (!main_ || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    const bool strip = watched == main_ || (watched == main_->menuBar() && !main_->menuBar()->activeAction());
    const Qt::KeyboardModifiers modifiers = key_event.modifiers() & ~Qt::KeypadModifier;
    return strip && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
           is_typing_key(key_event);
}

QAction *ShortcutRouter::menu_for_access_key(int key) const
{
    const char16_t twin = zarvik::cyrillic_twin(key);
    for (QAction *menu : main_->menuBar()->actions()) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(menu->text());
        if (mnemonic.isEmpty())
            continue;
        const int letter = mnemonic[0].key();
        if (letter == key || (twin && letter == twin))
            return menu;
    }
    return nullptr;
}

void ShortcutRouter::open_menu(QAction *menu) const
{
    // The strip may be behind the editor: bring it forward so its menu opens where the user looks.
    main_->raise();
    main_->activateWindow();
    if (!menu->menu()) {
        menu->trigger(); // "Помощь" is a command, not a menu
        return;
    }
    main_->menuBar()->setActiveAction(menu);
}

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
    if (type == QEvent::KeyPress && typed_to_the_strip(watched, *key_event) &&
        main_->pass_key_to_editor(*key_event))
        return true;
    if (type == QEvent::KeyPress && (qobject_cast<QMenu *>(watched) || qobject_cast<QMenuBar *>(watched)))
        return resend_as_cyrillic(static_cast<QWidget *>(watched), key_event);
    if (!main_ || !watched->isWidgetType() || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
        return false;
    const int key = key_event->key();
    const Qt::KeyboardModifiers modifiers = key_event->modifiers() & ~Qt::KeypadModifier;
    auto claim = [this, key_event] {
        key_event->accept();
        swallowed_key_ = key_event->key();
        return true;
    };

    if (type == QEvent::ShortcutOverride) {
        // F10 opens the first menu, as on other desktops.
        if (key == Qt::Key_F10 && modifiers == Qt::NoModifier) {
            open_menu(main_->mmF->menuAction());
            return claim();
        }
        // Alt with a menu's access key, in Cyrillic or on the same key of the Latin layout.
        if (modifiers == Qt::AltModifier) {
            if (QAction *menu = menu_for_access_key(key)) {
                open_menu(menu);
                return claim();
            }
        }
    }
    // Alt with any other letter is no command: it must not type into the page.
    if (type == QEvent::KeyPress && (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) &&
        !key_event->text().isEmpty() && key_event->text().at(0).isPrint() &&
        qobject_cast<EditorView *>(watched))
        return true;

    // The Ctrl keys of the menu as Cyrillic letters: Qt maps them to the Latin shortcuts on X11, not
    // everywhere. Latin keys are Qt's own shortcuts, and a field's editing keys its own, except while no
    // window of ours is active (an X server without a window manager): Qt then matches no shortcut at all.
    const bool cyrillic = key >= 0x0400 && key <= 0x04FF;
    if (type != QEvent::ShortcutOverride || (!cyrillic && QApplication::activeWindow()))
        return false;
    const auto command = zarvik::menu_command_for_key(key, modifiers);
    if (!command)
        return false;
    if (zarvik::is_edit_command(*command)) {
        // The embedded browser gets the first chance at the editing keys (copying from the page).
        if (inside_browser(browser_, watched))
            return false;
        // A single-line field keeps its own editing keys, as in every other program.
        if (auto *field = qobject_cast<QLineEdit *>(watched)) {
            switch (*command) {
            case zarvik::MenuCommand::Cut:
                field->cut();
                break;
            case zarvik::MenuCommand::Copy:
                field->copy();
                break;
            case zarvik::MenuCommand::Paste:
                field->paste();
                break;
            default:
                field->selectAll();
                break;
            }
            return claim();
        }
    }
    action_for(main_, *command)->trigger();
    return claim();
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
