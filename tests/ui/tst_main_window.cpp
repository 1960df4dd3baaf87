// The main window and its palettes: menus, tool bar routing, palette toggles and buttons, placement.
#include "test_environment.h"
#include "ui_test_support.h"

#include "core/palette_buttons.h"
#include "core/recovery.h"
#include "editor/editor_view.h"
#include "ui/common_panel.h"
#include "ui/edit_window.h"
#include "ui/fonts_panel.h"
#include "ui/forms.h"
#include "ui/main_panel.h"
#include "ui/tables_panel.h"

#include <QAccessible>
#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menus_as_designed();
    void tool_bar_buttons_click_their_menu_items_data();
    void tool_bar_buttons_click_their_menu_items();
    void tool_bar_hints();
    void palette_toggles_stay_whole_data();
    void palette_toggles_stay_whole();
    void palette_toggle_check_item_and_close_box_agree();
    void every_snippet_button_inserts_its_entry_at_the_caret();
    void palette_buttons_lie_apart_inside_their_window();
    void windows_are_arranged();
    void wizard_buttons_show_their_windows();
    void minimising_takes_every_window_along();
    void font_dialog_remembers_its_own_font();

private:
    static QToolButton *tool(const char *name)
    {
        return main_form->findChild<QToolButton *>(QLatin1StringView(name));
    }
    static PaletteWindow *palette(zarvik::PaletteId id)
    {
        switch (id) {
        case zarvik::PaletteId::Common:
            return common_form;
        case zarvik::PaletteId::Tables:
            return tables_form;
        case zarvik::PaletteId::Fonts:
            break;
        }
        return fonts_form;
    }
};

void TestMainWindow::init()
{
    zarvik::remove_recovery();
    create_forms();
    main_form->show();
}

void TestMainWindow::cleanup()
{
    zarvik_test::cancel_pending_answers();
    window_form->set_modified(false);
    destroy_forms();
}

void TestMainWindow::menus_as_designed()
{
    const QList<QAction *> top = main_form->menuBar()->actions();
    QStringList captions;
    for (QAction *action : top)
        captions << QString(action->text()).remove(u'&');
    QCOMPARE(captions, (QStringList{u"Файл"_s, u"Правка"_s, u"Инструменты"_s, u"Помощь"_s}));

    // What a screen reader announces: the caption without its access key mark, and the shortcut apart.
    auto items = [](QMenu *menu) {
        QStringList list;
        QSet<QString> access_keys;
        QAccessibleInterface *accessible_menu = QAccessible::queryAccessibleInterface(menu);
        const QList<QAction *> actions = menu->actions();
        for (int index = 0; index < actions.size(); ++index) {
            QAction *action = actions[index];
            if (action->isSeparator()) {
                list << u"-"_s;
                continue;
            }
            QAccessibleInterface *item = accessible_menu->child(index);
            const QString name = item ? item->text(QAccessible::Name) : QString();
            // An item without a shortcut announces its access key instead.
            const QString shortcut =
                item && !action->shortcut().isEmpty()
                    ? QKeySequence(item->text(QAccessible::Accelerator)).toString(QKeySequence::PortableText)
                    : QString();
            list << (shortcut.isEmpty() ? name : name + u" | "_s + shortcut);
            const QKeySequence access_key = QKeySequence::mnemonic(action->text());
            // Every item has a Cyrillic access key of its own within its menu.
            if (access_key.isEmpty() || access_keys.contains(access_key.toString()))
                return QStringList{u"no unique access key: "_s + action->text()};
            access_keys.insert(access_key.toString());
        }
        return list;
    };
    QCOMPARE(items(main_form->mmF),
             (QStringList{u"Новый... | Ctrl+N"_s, u"Открыть | Ctrl+O"_s, u"-"_s, u"Сохранить | Ctrl+S"_s,
                          u"Сохранить как..."_s, u"-"_s, u"Печать... | Ctrl+P"_s, u"Принтер"_s, u"-"_s,
                          u"Выход"_s, u"-"_s, u"Кодировка"_s}));
    QCOMPARE(
        items(main_form->mmE),
        (QStringList{u"Отмена"_s, u"-"_s, u"Найти | Ctrl+F"_s, u"-"_s, u"Вырезать | Ctrl+X"_s,
                     u"Копировать | Ctrl+C"_s, u"Вставить | Ctrl+V"_s, u"Выделить все | Ctrl+A"_s, u"-"_s,
                     u"Найти далее | F3"_s, u"Найти ранее | Shift+F3"_s, u"Заменить... | Ctrl+H"_s, u"-"_s,
                     u"К парному тегу | Ctrl+M"_s, u"Закрыть тег | Ctrl+E"_s}));
    QCOMPARE(items(main_form->mmT),
             (QStringList{u"Шрифт"_s, u"Общие"_s, u"Таблицы"_s, u"Шрифты"_s, u"Проверить страницу"_s,
                          u"Подсветка разметки"_s, u"-"_s, u"Редактор | F11"_s, u"Браузер | F12"_s, u"-"_s,
                          u"Закрывать теги"_s, u"Подсказывать имена"_s, u"Открыть в браузере"_s, u"-"_s,
                          u"Проверка орфографии"_s, u"-"_s, u"Окна"_s}));
    for (QAction *item : {main_form->T_common, main_form->T_tables, main_form->T_fonts,
                          main_form->T_colouring, main_form->T_spelling}) {
        QVERIFY(item->isCheckable());
        QVERIFY(item->isChecked());
    }
    // The colouring item switches the editor's colouring, both ways.
    QVERIFY(window_form->Memo1->markup_colouring());
    main_form->T_colouring->trigger();
    QVERIFY(!window_form->Memo1->markup_colouring());
    main_form->T_colouring->trigger();
    QVERIFY(window_form->Memo1->markup_colouring());
    QVERIFY(!main_form->mmH->menu()); // a top-level command without sub-items
    QCOMPARE(main_form->windowTitle(), u"Zarvik"_s);
    QCOMPARE(main_form->strip_height(), 132);
}

void TestMainWindow::tool_bar_buttons_click_their_menu_items_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("item");
    const std::pair<const char *, const char *> rows[] = {
        {"tb_new", "F_new"},   {"tb_open", "F_open"},   {"tb_save", "F_save"},
        {"tb_find", "E_find"}, {"tb_undo", "E_undo"},   {"tb_cut", "E_cut"},
        {"tb_copy", "E_copy"}, {"tb_paste", "E_paste"}, {"tb_print", "F_print"}};
    for (const auto &[button, item] : rows)
        QTest::newRow(button) << QString::fromLatin1(button) << QString::fromLatin1(item);
}

void TestMainWindow::tool_bar_buttons_click_their_menu_items()
{
    QFETCH(QString, button);
    QFETCH(QString, item);
    auto *action = main_form->findChild<QAction *>(item);
    QVERIFY(action);
    // Observe the command without running it (dialogs would open): disconnect its handler for the test.
    QObject::disconnect(action, &QAction::triggered, main_form, nullptr);
    QSignalSpy triggered(action, &QAction::triggered);
    main_form->findChild<QToolButton *>(button)->click();
    QCOMPARE(triggered.count(), 1);
}

void TestMainWindow::tool_bar_hints()
{
    QCOMPARE(tool("tb_new")->toolTip(), u"Новый"_s);
    QCOMPARE(tool("tb_print")->toolTip(), u"Распечатать текст редактора"_s);
    // Every button has a hint and a name for screen readers.
    for (const char *name : {"tb_new", "tb_open", "tb_save", "tb_find", "tb_undo", "tb_cut", "tb_copy",
                             "tb_paste", "tb_print", "tb_common", "tb_tables", "tb_fonts"}) {
        QVERIFY2(!tool(name)->toolTip().isEmpty(), name);
        QVERIFY2(!tool(name)->accessibleName().isEmpty(), name);
    }
    QCOMPARE(main_form->tb_label1->text(), u"Панели инструментов:  "_s);
    for (QToolButton *button : main_form->tb1->findChildren<QToolButton *>()) {
        if (button->text().isEmpty() || !button->icon().isNull())
            QVERIFY2(!button->icon().isNull() && !button->icon().pixmap(16).isNull(),
                     qPrintable(button->objectName()));
    }
}

void TestMainWindow::palette_toggle_check_item_and_close_box_agree()
{
    auto agree = [](QWidget *palette, QToolButton *toggle, QAction *item, bool shown) {
        return palette->isVisible() == shown && toggle->isChecked() == shown && item->isChecked() == shown;
    };
    // The toggle twice: hidden, then shown again with the check mark following.
    main_form->tb_fonts->click();
    QVERIFY(agree(fonts_form, main_form->tb_fonts, main_form->T_fonts, false));
    const QPoint kept = fonts_form->pos();
    main_form->tb_fonts->click();
    QVERIFY(agree(fonts_form, main_form->tb_fonts, main_form->T_fonts, true));
    QCOMPARE(fonts_form->pos(), kept);

    // The close box, then the menu item brings it back.
    tables_form->close();
    QVERIFY(agree(tables_form, main_form->tb_tables, main_form->T_tables, false));
    main_form->T_tables->trigger();
    QVERIFY(agree(tables_form, main_form->tb_tables, main_form->T_tables, true));

    // The menu item and the toggle are one command: the item hides, the toggle shows again.
    main_form->T_common->trigger();
    QVERIFY(agree(common_form, main_form->tb_common, main_form->T_common, false));
    main_form->tb_common->click();
    QVERIFY(agree(common_form, main_form->tb_common, main_form->T_common, true));

    // A screen reader's toggle action changes the state alone; the palette follows it all the same.
    for (QToolButton *toggle : {main_form->tb_common, main_form->tb_tables}) {
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(toggle);
        QVERIFY(button && button->actionInterface());
        button->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    }
    QVERIFY(agree(common_form, main_form->tb_common, main_form->T_common, false));
    QVERIFY(agree(tables_form, main_form->tb_tables, main_form->T_tables, false));
}

// Every snippet entry of the table has its real button, and a click puts exactly that entry's text at the
// caret, with the caret after it; the texts themselves are pinned by the table's own test.
void TestMainWindow::every_snippet_button_inserts_its_entry_at_the_caret()
{
    EditorView *memo = window_form->Memo1;
    int clicked = 0;
    for (const zarvik::PaletteButton &entry : zarvik::palette_buttons()) {
        if (entry.action != zarvik::ButtonAction::Snippet)
            continue;
        memo->set_text(u"<<>>"_s);
        memo->set_caret(2);
        QToolButton *button = palette(entry.palette)->button(entry.name);
        QVERIFY2(button, entry.name.data());
        button->click();
        const QString snippet(entry.snippet);
        QCOMPARE(memo->text(), u"<<"_s + snippet + u">>"_s);
        QCOMPARE(memo->caret_position(), 2 + snippet.size());
        ++clicked;
    }
    QVERIFY(clicked > 0);
    // A second click goes in after the first, where the caret was left.
    memo->set_text(QString());
    QToolButton *paragraph = common_form->button("Par_btn"_L1);
    paragraph->click();
    paragraph->click();
    const QString once(zarvik::find_palette_button("Par_btn"_L1)->snippet);
    QCOMPARE(memo->text(), once + once);
}

void TestMainWindow::palette_toggles_stay_whole_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("in_tool_bar");
    QTest::newRow("800, as designed") << 800 << true;
    // 1024 pixels at 150 %: the tool bar's row is too short, the toggles go beside the view toggles.
    QTest::newRow("682") << 682 << false;
}

// The label and the three toggles are never cut nor hidden behind the tool bar's overflow button: on the tool
// bar right after its last gap where the row has room, else on the row of "Редактор" and "Браузер".
void TestMainWindow::palette_toggles_stay_whole()
{
    QFETCH(int, width);
    QFETCH(bool, in_tool_bar);
    main_form->setFixedWidth(width);
    QTRY_COMPARE(main_form->tb1->width(), main_form->centralWidget()->width());
    QWidget *client = main_form->centralWidget();
    const QRect view_toggles = main_form->ed_btn->geometry() | main_form->br_btn->geometry();
    QRect row;
    for (QWidget *part :
         {static_cast<QWidget *>(main_form->tb_label1), static_cast<QWidget *>(tool("tb_common")),
          static_cast<QWidget *>(tool("tb_tables")), static_cast<QWidget *>(tool("tb_fonts"))}) {
        QVERIFY2(part->isVisible(), qPrintable(part->objectName()));
        const QRect place(part->mapTo(client, QPoint(0, 0)), part->size());
        QVERIFY2(client->rect().contains(place), qPrintable(part->objectName()));
        QVERIFY2(!place.intersects(view_toggles), qPrintable(part->objectName()));
        // Side by side in the design's order, without gaps.
        if (!row.isNull())
            QCOMPARE(place.left(), row.right() + 1);
        row |= place;
    }
    QCOMPARE(main_form->tb1->isAncestorOf(main_form->tb_label1), in_tool_bar);
    if (in_tool_bar) {
        // Right after the print button and the 20-pixel gap, at the designed sizes.
        QCOMPARE(row.left(), tool("tb_print")->geometry().right() + 1 + 20);
        QCOMPARE(row.size(), QSize(156 + 3 * 70, 22));
    } else {
        QVERIFY(row.top() >= main_form->tb1->geometry().bottom());
    }
}

// Each palette holds one button per entry of its own, showing the entry's picture or letter and hint; no
// button covers another and all lie inside the palette.
void TestMainWindow::palette_buttons_lie_apart_inside_their_window()
{
    for (zarvik::PaletteId id :
         {zarvik::PaletteId::Common, zarvik::PaletteId::Tables, zarvik::PaletteId::Fonts}) {
        PaletteWindow *window = palette(id);
        const QList<QToolButton *> buttons = window->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
        int entries = 0;
        for (const zarvik::PaletteButton &entry : zarvik::palette_buttons())
            entries += entry.palette == id;
        QCOMPARE(buttons.size(), entries);
        for (QToolButton *button : buttons) {
            const QByteArray name = button->objectName().toLatin1();
            const zarvik::PaletteButton *entry = zarvik::find_palette_button(QLatin1StringView(name));
            QVERIFY2(entry && entry->palette == id, name.constData());
            QCOMPARE(button->toolTip(), entry->hint.toString());
            if (entry->letter.isEmpty()) {
                QVERIFY2(!button->icon().pixmap(16).isNull(), name.constData());
            } else {
                QCOMPARE(button->text(), entry->letter.toString());
                QCOMPARE(button->font().bold(), entry->bold);
                QCOMPARE(button->font().italic(), entry->italic);
            }
            QVERIFY2(window->rect().contains(button->geometry()), name.constData());
            // Neighbours on the grid share their one-pixel edge line; nothing more of a button is covered.
            for (QToolButton *other : buttons) {
                if (other == button)
                    continue;
                const QRect common = button->geometry() & other->geometry();
                QVERIFY2(common.isEmpty() || common.width() <= 1 || common.height() <= 1,
                         qPrintable(button->objectName() + u" / "_s + other->objectName()));
            }
        }
    }
}

void TestMainWindow::windows_are_arranged()
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QCOMPARE(main_form->frameGeometry().topLeft(), QPoint(0, 0));
    QCOMPARE(main_form->frameGeometry().width(), screen.width());
    QCOMPARE(main_form->frameGeometry().height(), 132);
    // A seventh of the screen, or what the buttons and the titles need where that is more (800 pixels).
    int palette_width = screen.width() / 7;
    for (PaletteWindow *palette :
         {static_cast<PaletteWindow *>(common_form), static_cast<PaletteWindow *>(tables_form),
          static_cast<PaletteWindow *>(fonts_form)})
        palette_width = std::max(palette_width, palette->minimum_outer_width());
    QVERIFY(palette_width <= screen.width() / 7 + 30);
    for (QWidget *palette : {static_cast<QWidget *>(common_form), static_cast<QWidget *>(tables_form),
                             static_cast<QWidget *>(fonts_form)}) {
        QCOMPARE(palette->frameGeometry().width(), palette_width);
        QCOMPARE(palette->frameGeometry().right(), screen.width() - 1);
    }
    QCOMPARE(common_form->frameGeometry().top(), 132);
    QCOMPARE(tables_form->frameGeometry().top(), common_form->frameGeometry().bottom() + 1);
    QCOMPARE(window_form->frameGeometry(),
             QRect(0, 132, screen.width() - palette_width, screen.height() - 162));
    QCOMPARE(window_form->frameGeometry().right() + 1, common_form->frameGeometry().left());
    // The main window's size is held fixed.
    main_form->resize(300, 400);
    QCOMPARE(main_form->frameGeometry().height(), 132);
}

void TestMainWindow::wizard_buttons_show_their_windows()
{
    struct Opener
    {
        PaletteWindow *palette;
        const char *button;
        const char *wizard;
    };
    const Opener openers[] = {{tables_form, "table_sizer_btn", "table_form"},
                              {common_form, "body_btn", "body_form"},
                              {common_form, "href_btn", "href_form"},
                              {common_form, "image_btn", "img_form"}};
    for (const Opener &opener : openers) {
        opener.palette->button(QLatin1StringView(opener.button))->click();
        // Its own wizard and no other.
        for (const Opener &other : openers)
            QVERIFY2(main_form->findChild<QWidget *>(QLatin1StringView(other.wizard))->isVisible() ==
                         (&other == &opener),
                     other.wizard);
        main_form->findChild<QWidget *>(QLatin1StringView(opener.wizard))->hide();
    }
}

void TestMainWindow::minimising_takes_every_window_along()
{
    tables_form->close(); // a hidden palette stays hidden afterwards
    main_form->showMinimized();
    QTRY_VERIFY(!common_form->isVisible());
    QVERIFY(!window_form->isVisible());
    QVERIFY(!fonts_form->isVisible());
    main_form->showNormal();
    QTRY_VERIFY(common_form->isVisible());
    QVERIFY(window_form->isVisible());
    QVERIFY(fonts_form->isVisible());
    QVERIFY(!tables_form->isVisible());
}

void TestMainWindow::font_dialog_remembers_its_own_font()
{
    QFont chosen(u"DejaVu Serif"_s);
    chosen.setPointSize(17);
    chosen.setBold(true);
    QFont offered;
    auto accept_font = [&offered](const QFont &font) {
        return zarvik_test::when_modal_appears_if([&offered, font](QWidget *modal) {
            auto *dialog = qobject_cast<QFontDialog *>(modal);
            if (!dialog)
                return false;
            offered = dialog->currentFont();
            dialog->setCurrentFont(font);
            dialog->accept();
            return true;
        });
    };
    auto first = accept_font(chosen);
    main_form->T_font->trigger();
    QVERIFY(*first);
    QVERIFY(offered.family() != chosen.family()); // the dialog's own start font (11 px sans)
    QVERIFY(qAbs(offered.pointSizeF() - 8.25) < 1 || offered.pixelSize() == 11);
    QCOMPARE(window_form->Memo1->font().family(), chosen.family());
    QVERIFY(window_form->Memo1->font().bold());
    // The editor's font changed elsewhere does not matter: the dialog opens on its last accepted font.
    window_form->Memo1->setFont(QFont(u"DejaVu Sans"_s, 9));
    auto second = accept_font(chosen);
    main_form->T_font->trigger();
    QVERIFY(*second);
    QCOMPARE(offered.family(), chosen.family());
    QCOMPARE(offered.pointSize(), 17);

    // The text colour is picked from the dialog's own button and reaches the editor.
    auto with_colour = zarvik_test::when_modal_appears_if([](QWidget *modal) {
        auto *dialog = qobject_cast<QFontDialog *>(modal);
        if (!dialog)
            return false;
        zarvik_test::when_modal_appears_if([](QWidget *inner) {
            auto *colours = qobject_cast<QColorDialog *>(inner);
            if (!colours)
                return false;
            colours->setCurrentColor(QColor(200, 0, 0));
            colours->accept();
            return true;
        });
        QTimer::singleShot(0, dialog, [dialog] {
            dialog->findChild<QPushButton *>(u"colour_button"_s)->click();
            dialog->accept();
        });
        return true;
    });
    main_form->T_font->trigger();
    QVERIFY(*with_colour);
    QCOMPARE(window_form->Memo1->palette().color(QPalette::Text), QColor(200, 0, 0));
}

ZARVIK_TEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
