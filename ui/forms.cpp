// Creating the eleven windows in their fixed order.
#include "ui/forms.h"

#include "editor/editor_view.h"
#include "ui/body_wiz.h"
#include "ui/browser_window.h"
#include "ui/common_panel.h"
#include "ui/edit_window.h"
#include "ui/editor_search.h"
#include "ui/error_box.h"
#include "ui/file_drops.h"
#include "ui/find_form.h"
#include "ui/fonts_panel.h"
#include "ui/href_wiz.h"
#include "ui/img_wiz.h"
#include "ui/main_panel.h"
#include "ui/one_window.h"
#include "ui/page_check_window.h"
#include "ui/replace_form.h"
#include "ui/shortcut_router.h"
#include "ui/table_wiz.h"
#include "ui/tables_panel.h"
#include "ui/window_manager.h"
#include "ui/window_roles.h"

#include <QAction>

using namespace Qt::StringLiterals;

Tmain_form *main_form = nullptr;
Tcommon_form *common_form = nullptr;
Ttables_form *tables_form = nullptr;
Tfonts_form *fonts_form = nullptr;
Twindow_form *window_form = nullptr;
Tbrowser_form *browser_form = nullptr;
Tbody_form *body_form = nullptr;
Thref_form *href_form = nullptr;
Timg_form *img_form = nullptr;
Ttable_form *table_form = nullptr;
Tfind1 *find1 = nullptr;
Tcheck_form *check_form = nullptr;
Treplace1 *replace1 = nullptr;

void create_forms()
{
    install_window_roles();
    main_form = new Tmain_form;
    const zarvik::WindowMode window_mode = start_window_mode();
    // The others are the main window's children: closing it ends the program, minimising takes them along.
    common_form = new Tcommon_form(main_form);
    tables_form = new Ttables_form(main_form);
    fonts_form = new Tfonts_form(main_form);
    main_form->set_palettes(common_form, tables_form, fonts_form);
    OneWindow *one_window = window_mode == zarvik::WindowMode::OneWindow
                                ? new OneWindow(main_form, common_form, tables_form, fonts_form)
                                : nullptr;
    main_form->arrange_windows();
    // While the start settles, whenever the window manager tells of a frame or a place, the windows are
    // placed again by their outer rectangles: the recovery question may hold the start-up below, and the
    // palettes, once framed, are stacked again by their outer heights, so they do not overlap while it waits.
    // The one window places its own parts: nothing of it is watched, so no part becomes a native window.
    ArrangementWatch *watch = nullptr;
    if (!one_window) {
        watch = new ArrangementWatch(main_form, [] { main_form->arrange_windows(); });
        watch->set_strip_moves_count([] { return main_form->keeps_band(); });
        watch->watch({main_form, common_form, tables_form, fonts_form});
    }
    // The palettes are on the screen before the editor is built, which may ask about a recovery file.
    common_form->show();
    tables_form->show();
    fonts_form->show();
    window_form = new Twindow_form(main_form);
    browser_form = new Tbrowser_form(main_form);
    main_form->set_views(window_form, browser_form);
    if (one_window) {
        one_window->take_views(window_form, browser_form);
    } else {
        watch->watch({window_form, browser_form});
        watch->watch_views({window_form, browser_form});
    }
    main_form->arrange_windows();
    window_form->show();
    body_form = new Tbody_form(main_form);
    href_form = new Thref_form(main_form);
    img_form = new Timg_form(main_form);
    table_form = new Ttable_form(main_form);
    find1 = new Tfind1(main_form);
    find1->set_editor(window_form);
    main_form->set_find_window(find1);
    check_form = new Tcheck_form(main_form);
    replace1 = new Treplace1(main_form);
    main_form->set_replace_window(replace1);
    connect_forms();
    install_shortcut_router(main_form, browser_form);
    add_window_mode_menu(main_form, window_mode);
}

namespace {

// Brings a wizard up for a palette button. An open body wizard is not brought to the front; newly shown, it
// takes the keys like the others. Reached by the keyboard, the wizard shows where its focus is, as the
// palette did.
void open_wizard(zarvik::ButtonAction wizard, bool by_keyboard)
{
    QWidget *window = nullptr;
    switch (wizard) {
    case zarvik::ButtonAction::BodyWizard:
        window = body_form;
        break;
    case zarvik::ButtonAction::LinkWizard:
        window = href_form;
        break;
    case zarvik::ButtonAction::ImageWizard:
        window = img_form;
        break;
    case zarvik::ButtonAction::TableWizard:
        window = table_form;
        break;
    case zarvik::ButtonAction::Snippet:
        return;
    }
    const bool already_open = window->isVisible();
    window->show();
    window->setAttribute(Qt::WA_KeyboardFocusChange, by_keyboard); // after show(), which clears it
    if (window == body_form && already_open)
        return;
    window->raise();
    window->activateWindow();
}

} // namespace

// The windows never call each other: what one asks for reaches the one that does it through these.
void connect_forms()
{
    for (PaletteWindow *palette :
         std::initializer_list<PaletteWindow *>{common_form, tables_form, fonts_form}) {
        QObject::connect(palette, &PaletteWindow::snippet_requested, main_form, &Tmain_form::insert_snippet);
        QObject::connect(palette, &PaletteWindow::wizard_requested, main_form,
                         [palette](zarvik::ButtonAction wizard) {
                             open_wizard(wizard, palette->testAttribute(Qt::WA_KeyboardFocusChange));
                         });
        QObject::connect(palette, &PaletteWindow::closed, main_form, &Tmain_form::palette_closed);
    }
    for (WizardWindow *wizard :
         std::initializer_list<WizardWindow *>{body_form, href_form, img_form, table_form})
        QObject::connect(wizard, &WizardWindow::snippet_ready, main_form, &Tmain_form::insert_snippet);
    // A picture chosen under the saved document's folder is written relative to the document.
    QObject::connect(main_form, &Tmain_form::document_path_changed, img_form, &Timg_form::set_document_path);
    QObject::connect(main_form, &Tmain_form::document_path_changed, body_form,
                     &Tbody_form::set_document_path);
    // A file dropped onto the editor or the strip opens as Open opens it; dropped text is still text. Queued:
    // the drag's source waits for the drop to end, so a box the opening may show must not hold it.
    for (QWidget *target : {static_cast<QWidget *>(window_form->Memo1), static_cast<QWidget *>(main_form)})
        QObject::connect(new FileDropFilter(target), &FileDropFilter::file_dropped, main_form,
                         &Tmain_form::open_document, Qt::QueuedConnection);
    QObject::connect(main_form->T_colouring, &QAction::toggled, window_form->Memo1,
                     &EditorView::set_markup_colouring);
    QObject::connect(main_form, &Tmain_form::spell_checker_changed, window_form->Memo1,
                     &EditorView::set_spell_checker);
    // The check gets the page from the strip and learns of each later change from the editor, so that
    // findings about a text since changed are marked, and of New and Open from the strip, which take the
    // findings away; a finding chosen there moves the editor's caret.
    QObject::connect(main_form, &Tmain_form::page_check_requested, check_form, &Tcheck_form::check_page);
    QObject::connect(window_form, &Twindow_form::text_revised, check_form, &Tcheck_form::set_page_revision);
    QObject::connect(main_form, &Tmain_form::document_replaced, check_form, &Tcheck_form::forget_findings);
    QObject::connect(check_form, &Tcheck_form::go_to_requested, window_form, [](int line, int column) {
        main_form->show_editor(); // the browser view may stand in its place
        window_form->move_caret_to(line, column);
    });
    // "Найти далее" looks for what either window searched last; the replace window's requests are done by
    // the editor and their outcome said back in the window.
    QObject::connect(find1, &Tfind1::searched, main_form, [](const QString &text) {
        main_form->set_last_search({text, {}});
    });
    QObject::connect(replace1, &Treplace1::searched, main_form, &Tmain_form::set_last_search);
    // Expressions are searched apart from the interface: the outcome may come after the request returns.
    QObject::connect(replace1, &Treplace1::find_requested, window_form, [](const zarvik::SearchRule &rule) {
        window_form->search().find(rule, zarvik::SearchDirection::Forward, replace1,
                                   [](const zarvik::SearchMatch &match) { replace1->show_match(match); });
    });
    QObject::connect(replace1, &Treplace1::replace_requested, window_form,
                     [](const zarvik::SearchRule &rule, const QString &replacement) {
                         // The first press selects a match, the next replaces it: nothing is replaced
                         // unseen.
                         if (window_form->replace_selected_match(rule, replacement))
                             replace1->show_replaced(1);
                         else
                             window_form->search().find(
                                 rule, zarvik::SearchDirection::Forward, replace1,
                                 [](const zarvik::SearchMatch &match) { replace1->show_match(match); });
                     });
    QObject::connect(replace1, &Treplace1::replace_all_requested, window_form,
                     [](const zarvik::SearchRule &rule, const QString &replacement) {
                         window_form->search().replace_all(
                             rule, replacement, replace1, [](const zarvik::SearchRule::ReplaceAll &result) {
                                 if (result.status != zarvik::SearchStatus::Complete)
                                     replace1->show_status(result.status);
                                 else
                                     replace1->show_replaced(result.count);
                             });
                     });
}

void destroy_forms()
{
    delete main_form; // owns the others
    main_form = nullptr;
    common_form = nullptr;
    tables_form = nullptr;
    fonts_form = nullptr;
    window_form = nullptr;
    browser_form = nullptr;
    body_form = nullptr;
    href_form = nullptr;
    img_form = nullptr;
    table_form = nullptr;
    find1 = nullptr;
    check_form = nullptr;
    replace1 = nullptr;
}

void open_start_page(const QString &path, qsizetype not_opened)
{
    // One document at a time: the user hears which pages were left, rather than have them vanish.
    if (not_opened > 0)
        show_notice(
            QMessageBox::Information,
            path.isEmpty()
                ? u"Названные в командной строке страницы не открыты: открыть можно только файл на этом "
                  u"компьютере."_s
                : u"Редактор открывает одну страницу за раз: открыт только файл «%1», других страниц в "
                  u"командной строке — %2."_s.arg(path)
                      .arg(not_opened),
            window_form);
    if (path.isEmpty())
        return;
    // A restored text is never replaced at start: the page waits for the user's own Open.
    if (window_form->recovered_text()) {
        show_notice(QMessageBox::Information,
                    u"Восстановлен текст прошлого сеанса, поэтому файл «%1» не открыт. Сохраните "
                    u"восстановленный текст, затем откройте файл командой «Открыть»."_s.arg(path),
                    window_form);
        return;
    }
    main_form->open_document(path);
}
