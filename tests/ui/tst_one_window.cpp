// The one-window arrangement: the strip holding the views and the docked palettes, with every command, key
// and toggle of the separate windows.
#include "test_environment.h"
#include "ui_test_support.h"

#include "core/palette_buttons.h"
#include "core/recovery.h"
#include "core/window_mode.h"
#include "editor/editor_view.h"
#include "ui/body_wiz.h"
#include "ui/browser_window.h"
#include "ui/common_panel.h"
#include "ui/edit_window.h"
#include "ui/find_form.h"
#include "ui/fonts_panel.h"
#include "ui/forms.h"
#include "ui/href_wiz.h"
#include "ui/img_wiz.h"
#include "ui/main_panel.h"
#include "ui/page_check_window.h"
#include "ui/page_view.h"
#include "ui/replace_form.h"
#include "ui/table_wiz.h"
#include "ui/tables_panel.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>
#include <QWindow>

using namespace Qt::StringLiterals;
using zarvik::WindowMode;

namespace {

// The browser engine is not part of the window tests: a page view that only counts what it is asked.
class FakePageView : public PageView
{
public:
    using PageView::PageView;
    void show_page(const QByteArray &page, const QString &, const QUrl &) override { shown = page; }
    void navigate(const QUrl &location) override { navigated = location; }
    void stop_page() override {}
    void forget_place() override {}

    QByteArray shown;
    QUrl navigated;
};

FakePageView *page_view()
{
    return static_cast<FakePageView *>(browser_form->WebBrowser1);
}

// Every command of the strip's menus as a screen reader and the keyboard meet it: its name, caption and
// keys, the submenus' items included.
QStringList command_tree(const QMenuBar *bar)
{
    QStringList tree;
    std::function<void(const QList<QAction *> &, const QString &)> walk = [&](const QList<QAction *> &items,
                                                                              const QString &path) {
        for (QAction *item : items) {
            if (item->isSeparator())
                continue;
            const QString name = path + u'/' + item->text();
            tree << name + u" | "_s + item->objectName() + u" | "_s +
                        item->shortcut().toString(QKeySequence::PortableText);
            if (item->menu())
                walk(item->menu()->actions(), name);
        }
    };
    walk(bar->actions(), {});
    return tree;
}

} // namespace

class TestOneWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void one_window_holds_views_and_palettes();
    void every_command_and_key_of_the_separate_windows();
    void keys_reach_their_commands_data();
    void keys_reach_their_commands();
    void toggles_show_and_hide_the_panes_data();
    void toggles_show_and_hide_the_panes();
    void palette_buttons_insert_at_the_caret();
    void editor_and_browser_share_the_middle();
    void wizards_and_dialogs_open_over_the_window();
    void f6_goes_round_the_panes();
    void choosing_the_arrangement_keeps_it_for_the_next_start();

private:
    static QDockWidget *pane(const QWidget *palette)
    {
        return main_form->findChild<QDockWidget *>(palette->objectName() + u"_pane"_s);
    }
};

void TestOneWindow::initTestCase()
{
    set_page_view_factory([](QWidget *parent) -> PageView * { return new FakePageView(parent); });
    // The help page is looked for under the folder current at start-up.
    QVERIFY(QDir::setCurrent(QStringLiteral(ZARVIK_SOURCE_DIR)));
}

void TestOneWindow::init()
{
    zarvik::remove_recovery();
    QVERIFY(zarvik::write_window_mode(WindowMode::OneWindow));
    create_forms();
    main_form->show();
    main_form->focus_editor();
    QVERIFY(QTest::qWaitForWindowActive(main_form));
}

void TestOneWindow::cleanup()
{
    zarvik_test::cancel_pending_answers();
    window_form->set_modified(false);
    destroy_forms();
    QFile::remove(zarvik::settings_path());
    zarvik::remove_recovery();
}

void TestOneWindow::one_window_holds_views_and_palettes()
{
    QVERIFY(main_form->one_window());
    // One window on the screen: the others are its parts.
    QWidgetList shown;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shown << window;
    QCOMPARE(shown, QWidgetList{main_form});
    for (QWidget *part :
         std::initializer_list<QWidget *>{window_form, browser_form, common_form, tables_form, fonts_form}) {
        QVERIFY2(!part->isWindow(), qPrintable(part->objectName()));
        QCOMPARE(part->window(), main_form);
    }
    // An ordinary window, free to be resized and maximised, named after the document.
    QVERIFY(main_form->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(main_form->maximumHeight() > main_form->strip_height());
    QCOMPARE(main_form->windowTitle(), u"Zarvik — [Безымянный]"_s);
    // The strip's tool bar and view toggles on top, the editor below them, the palettes at the right.
    const QRect editor(window_form->mapTo(main_form, QPoint()), window_form->size());
    QVERIFY(editor.top() >
            main_form->ed_btn->mapTo(main_form, QPoint(0, main_form->ed_btn->height())).y() - 1);
    QVERIFY(editor.height() > main_form->height() / 2);
    for (PaletteWindow *palette :
         {static_cast<PaletteWindow *>(common_form), static_cast<PaletteWindow *>(tables_form),
          static_cast<PaletteWindow *>(fonts_form)}) {
        QDockWidget *dock = pane(palette);
        QVERIFY(dock);
        QCOMPARE(main_form->dockWidgetArea(dock), Qt::RightDockWidgetArea);
        QCOMPARE(dock->windowTitle(), palette->windowTitle());
        QVERIFY(dock->isVisible() && palette->isVisible());
        QVERIFY(dock->mapTo(main_form, QPoint()).x() >= editor.right());
        // The buttons keep their design size and places, and their names.
        QCOMPARE(palette->accessibleName(), palette->windowTitle());
        for (const zarvik::PaletteButton &entry : zarvik::palette_buttons())
            if (QToolButton *button = palette->button(entry.name))
                QCOMPARE(button->geometry(), QRect(entry.left, entry.top, zarvik::palette_button_size,
                                                   zarvik::palette_button_size));
    }
    QCOMPARE(main_form->findChild<QAction *>(u"T_onewindow"_s)->isChecked(), true);
    QCOMPARE(main_form->findChild<QAction *>(u"T_separate"_s)->isChecked(), false);
}

// The same menus, items, names and keys as the separate windows' strip.
void TestOneWindow::every_command_and_key_of_the_separate_windows()
{
    const QStringList one_window = command_tree(main_form->menuBar());
    cleanup();
    create_forms();
    QVERIFY(!main_form->one_window());
    const QStringList separate = command_tree(main_form->menuBar());
    QCOMPARE(one_window, separate);
    QVERIFY2(separate.size() > 30, qPrintable(separate.join(u'\n')));
    destroy_forms();
    init(); // for cleanup()
}

void TestOneWindow::keys_reach_their_commands_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("shown"); // the window or part that the key brings up
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+F: Найти") << int(Qt::Key_F) << ctrl << u"find1"_s;
    QTest::newRow("Ctrl+А (Russian layout): Найти") << 0x0410 << ctrl << u"find1"_s;
    QTest::newRow("Ctrl+H: Заменить") << int(Qt::Key_H) << ctrl << u"replace1"_s;
    QTest::newRow("F12: Браузер") << int(Qt::Key_F12) << Qt::KeyboardModifiers() << u"browser_form"_s;
    QTest::newRow("F1: Помощь") << int(Qt::Key_F1) << Qt::KeyboardModifiers() << u"browser_form"_s;
    QTest::newRow("F10: Файл") << int(Qt::Key_F10) << Qt::KeyboardModifiers() << u"mmF"_s;
    QTest::newRow("Alt+Ф: Файл") << 0x0424 << Qt::KeyboardModifiers(Qt::AltModifier) << u"mmF"_s;
    QTest::newRow("Alt+A (Ф's key): Файл")
        << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::AltModifier) << u"mmF"_s;
    QTest::newRow("Alt+И: Инструменты") << 0x0418 << Qt::KeyboardModifiers(Qt::AltModifier) << u"mmT"_s;
}

// Keys pressed in the page reach their commands through Qt's shortcuts and the program's own router.
void TestOneWindow::keys_reach_their_commands()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, shown);
    auto *target = main_form->findChild<QWidget *>(shown);
    QVERIFY(target);
    QVERIFY(!target->isVisible());
    if (key >= 0x0400 && key <= 0x04FF) // a letter of the Russian layout, which QTest cannot name
        QTest::sendKeyEvent(QTest::Click, window_form->Memo1, Qt::Key(key), QString(QChar(key).toLower()),
                            modifiers);
    else
        QTest::keyClick(window_form->Memo1, Qt::Key(key), modifiers);
    QTRY_VERIFY(target->isVisible());
    if (key == Qt::Key_F1)
        QVERIFY(page_view()->navigated.path().endsWith(u"/help/hs.html"_s));
    if (auto *menu = qobject_cast<QMenu *>(target))
        menu->close();
    // Typed keys still reach the page once the window that came up is left.
    if (target->isWindow())
        target->close();
    main_form->ed_btn->click();
    main_form->focus_editor();
    QTRY_VERIFY(window_form->Memo1->hasFocus());
    window_form->Memo1->set_selection(0, 0);
    QTest::keyClicks(window_form->Memo1, "x");
    QVERIFY(window_form->current_text().startsWith(u"x<html>"_s));
}

void TestOneWindow::toggles_show_and_hide_the_panes_data()
{
    QTest::addColumn<QString>("palette");
    QTest::addColumn<QString>("toggle");
    QTest::addColumn<QString>("item");
    QTest::newRow("Общие") << u"common_form"_s << u"tb_common"_s << u"T_common"_s;
    QTest::newRow("Таблицы") << u"tables_form"_s << u"tb_tables"_s << u"T_tables"_s;
    QTest::newRow("Шрифты") << u"fonts_form"_s << u"tb_fonts"_s << u"T_fonts"_s;
}

// Toggle, check item and the pane's close box agree, whichever was used last.
void TestOneWindow::toggles_show_and_hide_the_panes()
{
    QFETCH(QString, palette);
    QFETCH(QString, toggle);
    QFETCH(QString, item);
    auto *window = main_form->findChild<PaletteWindow *>(palette);
    QDockWidget *dock = pane(window);
    auto *button = main_form->findChild<QToolButton *>(toggle);
    auto *action = main_form->findChild<QAction *>(item);
    auto agree = [&](bool shown) {
        return dock->isVisible() == shown && window->isVisible() == shown && button->isChecked() == shown &&
               action->isChecked() == shown;
    };
    QVERIFY(agree(true));
    button->click();
    QVERIFY(agree(false));
    button->click();
    QVERIFY(agree(true));
    action->trigger();
    QVERIFY(agree(false));
    action->trigger();
    QVERIFY(agree(true));
    // The pane's own close box releases the toggle and unchecks the item; the item shows the pane again.
    dock->close();
    QVERIFY(agree(false));
    action->trigger();
    QVERIFY(agree(true));
    // The other panes took no part.
    for (QDockWidget *other : main_form->findChildren<QDockWidget *>())
        QVERIFY(other->isVisible());
}

void TestOneWindow::palette_buttons_insert_at_the_caret()
{
    const QString body = u"<body>"_s;
    for (const zarvik::PaletteButton &entry : zarvik::palette_buttons()) {
        if (entry.action != zarvik::ButtonAction::Snippet)
            continue;
        window_form->load_text(body, body.toUtf8());
        window_form->Memo1->set_selection(body.size(), body.size());
        PaletteWindow *palette = entry.palette == zarvik::PaletteId::Common ? common_form
                                 : entry.palette == zarvik::PaletteId::Tables
                                     ? static_cast<PaletteWindow *>(tables_form)
                                     : fonts_form;
        QTest::mouseClick(palette->button(entry.name), Qt::LeftButton);
        const QString expected = body + QString(entry.snippet);
        QCOMPARE(window_form->current_text(), expected);
        QCOMPARE(window_form->Memo1->caret_position(), expected.size());
        // The page has the keys again, ready for the next letter.
        QTRY_VERIFY(window_form->Memo1->hasFocus());
    }
}

void TestOneWindow::editor_and_browser_share_the_middle()
{
    const QRect editor = window_form->geometry();
    main_form->br_btn->click();
    QVERIFY(browser_form->isVisible());
    QVERIFY(!window_form->isVisible());
    QCOMPARE(browser_form->geometry(), editor);
    QVERIFY(page_view());
    QVERIFY(page_view()->isVisible());
    QVERIFY(page_view()->shown.contains("<html>"));
    QVERIFY(main_form->br_btn->isChecked());
    // The page shown takes the keys, as its window did.
    QTRY_VERIFY(page_view()->hasFocus());
    // The palettes stay usable while the page is shown: the snippet goes into the hidden editor.
    common_form->button("br_btn"_L1)->click();
    QVERIFY(window_form->current_text().contains(u"<br>"_s));
    main_form->ed_btn->click();
    QVERIFY(window_form->isVisible());
    QVERIFY(!browser_form->isVisible());
    QCOMPARE(window_form->geometry(), editor);
    QTRY_VERIFY(window_form->Memo1->hasFocus());
    // A page without <html> cannot be shown: the toggle springs back, the editor stays.
    window_form->load_text(u"text"_s, "text"_ba);
    main_form->br_btn->click();
    QVERIFY(main_form->ed_btn->isChecked());
    QVERIFY(window_form->isVisible() && !browser_form->isVisible());
}

void TestOneWindow::wizards_and_dialogs_open_over_the_window()
{
    // Each wizard from its palette button in its pane, the others from their commands: windows of their
    // own that the window manager or compositor keeps above the one window.
    const std::pair<QWidget *, std::function<void()>> windows[] = {
        {body_form, [] { common_form->button("body_btn"_L1)->click(); }},
        {href_form, [] { common_form->button("href_btn"_L1)->click(); }},
        {img_form, [] { common_form->button("image_btn"_L1)->click(); }},
        {table_form, [] { tables_form->button("table_sizer_btn"_L1)->click(); }},
        {find1, [] { main_form->E_find->trigger(); }},
        {replace1, [] { main_form->E_replace->trigger(); }},
        {check_form, [] { check_form->show(); }},
    };
    for (const auto &[window, open] : windows) {
        open();
        QVERIFY2(window->isVisible() && window->isWindow(), qPrintable(window->objectName()));
        QCOMPARE(window->parentWidget(), main_form);
        QVERIFY(window->windowHandle());
        QCOMPARE(window->windowHandle()->transientParent(), main_form->windowHandle());
        window->hide();
    }
}

void TestOneWindow::f6_goes_round_the_panes()
{
    auto press_f6 = [](Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, modifiers);
    };
    QTRY_VERIFY(window_form->Memo1->hasFocus());
    // The page, each palette's first button, and back to the page.
    for (PaletteWindow *palette :
         {static_cast<PaletteWindow *>(common_form), static_cast<PaletteWindow *>(tables_form),
          static_cast<PaletteWindow *>(fonts_form)}) {
        press_f6();
        QTRY_VERIFY(palette->isAncestorOf(QApplication::focusWidget()));
    }
    press_f6();
    QTRY_VERIFY(window_form->Memo1->hasFocus());
    press_f6(Qt::ShiftModifier);
    QTRY_VERIFY(fonts_form->isAncestorOf(QApplication::focusWidget()));
    // A hidden pane is passed over; an open wizard is one more stop.
    main_form->tb_tables->click();
    press_f6(Qt::ShiftModifier);
    QTRY_VERIFY(common_form->isAncestorOf(QApplication::focusWidget()));
    common_form->button("href_btn"_L1)->click();
    href_form->activateWindow(); // the offscreen platform leaves the activation to the caller
    QTRY_COMPARE(QApplication::activeWindow(), href_form);
    press_f6();
    QTRY_COMPARE(QApplication::activeWindow(), main_form);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window_form->Memo1));
    press_f6(Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::activeWindow(), href_form);
}

void TestOneWindow::choosing_the_arrangement_keeps_it_for_the_next_start()
{
    QAction *separate = main_form->findChild<QAction *>(u"T_separate"_s);
    QAction *one_window = main_form->findChild<QAction *>(u"T_onewindow"_s);
    QVERIFY(separate && one_window);
    QCOMPARE(separate->parent(), main_form->findChild<QMenu *>(u"T_windows"_s));
    QCOMPARE(main_form->mmT->actions().constLast()->text(), u"О&кна"_s);
    auto notice = [] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
                return box->text();
        return QString();
    };
    separate->trigger();
    QVERIFY(separate->isChecked() && !one_window->isChecked());
    QCOMPARE(zarvik::read_window_mode(), std::optional(WindowMode::Separate));
    QCOMPARE(notice(), u"Окна расположатся по-новому при следующем запуске программы."_s);
    // The windows stay as they are until then.
    QVERIFY(main_form->one_window() && !window_form->isWindow());
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(window))
            window->close();
    // Choosing what runs says nothing, and is kept too.
    one_window->trigger();
    QCOMPARE(zarvik::read_window_mode(), std::optional(WindowMode::OneWindow));
    QCOMPARE(notice(), QString());
    // The next start follows the file.
    cleanup();
    QVERIFY(zarvik::write_window_mode(WindowMode::Separate));
    create_forms();
    QVERIFY(!main_form->one_window() && window_form->isWindow() && common_form->isWindow());
    QVERIFY(main_form->findChild<QAction *>(u"T_separate"_s)->isChecked());
    destroy_forms();
    init(); // for cleanup()
}

ZARVIK_TEST_MAIN(TestOneWindow)
#include "tst_one_window.moc"
