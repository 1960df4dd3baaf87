// The keyboard and screen-reader routes to the strip's commands: access keys on both layouts, F10, Alt with
// a letter, a wizard reached by keys alone, a wizard field's own editing keys, the toggles' accessibility
// actions, every control's name, the boxes' and the file dialog's Russian.
#include "test_environment.h"
#include "ui_test_support.h"

#include "core/page_template.h"
#include "core/recovery.h"
#include "ui/body_wiz.h"
#include "ui/browser_window.h"
#include "ui/common_panel.h"
#include "ui/edit_window.h"
#include "ui/file_dialogs.h"
#include "ui/find_form.h"
#include "ui/fonts_panel.h"
#include "ui/forms.h"
#include "ui/href_wiz.h"
#include "ui/img_wiz.h"
#include "ui/interface_language.h"
#include "ui/main_panel.h"
#include "ui/table_wiz.h"
#include "ui/tables_panel.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

class TestAccessKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void access_key_opens_its_menu_from_the_editor_data();
    void access_key_opens_its_menu_from_the_editor();
    void alt_with_another_letter_types_nothing();
    void menu_items_answer_the_latin_layout_and_a_wizard_opens_by_keys();
    void wizard_field_keeps_its_editing_keys();
    void view_toggles_answer_a_screen_reader();
    void every_control_has_a_name();
    void error_boxes_are_titled_and_russian();
    void file_dialog_lists_in_russian();
};

void TestAccessKeys::initTestCase()
{
    use_russian_interface(); // as the program does at start
}

void TestAccessKeys::init()
{
    zarvik::remove_recovery();
    create_forms();
    main_form->show();
    window_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_form));
    window_form->Memo1->setFocus();
}

void TestAccessKeys::cleanup()
{
    zarvik_test::cancel_pending_answers();
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    window_form->set_modified(false);
    destroy_forms();
    zarvik::remove_recovery();
}

void TestAccessKeys::access_key_opens_its_menu_from_the_editor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("menu");

    QTest::newRow("Alt+Ф, Russian layout") << 0x0424 << Qt::KeyboardModifiers(Qt::AltModifier) << u"mmF"_s;
    QTest::newRow("Alt+A, the same key on the Latin layout")
        << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::AltModifier) << u"mmF"_s;
    QTest::newRow("Alt+П") << 0x041F << Qt::KeyboardModifiers(Qt::AltModifier) << u"mmE"_s;
    QTest::newRow("Alt+B for Инструменты")
        << int(Qt::Key_B) << Qt::KeyboardModifiers(Qt::AltModifier) << u"mmT"_s;
    QTest::newRow("F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers() << u"mmF"_s;
}

// The editor is another window than the strip: the menus still open from it, and nothing is typed.
void TestAccessKeys::access_key_opens_its_menu_from_the_editor()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, menu);

    const QString page = window_form->Memo1->text();
    QTest::sendKeyEvent(QTest::Click, window_form->Memo1, Qt::Key(key), QString(), modifiers);
    auto *opened = main_form->findChild<QMenu *>(menu);
    QTRY_VERIFY(opened->isVisible());
    QCOMPARE(main_form->menuBar()->activeAction(), opened->menuAction());
    QCOMPARE(window_form->Memo1->text(), page);
}

void TestAccessKeys::alt_with_another_letter_types_nothing()
{
    window_form->Memo1->set_caret(window_form->Memo1->length());
    QTest::keyClick(window_form->Memo1, Qt::Key_Q, Qt::AltModifier); // no access key
    QTest::sendKeyEvent(QTest::Click, window_form->Memo1, Qt::Key(0x0419), u"й"_s, Qt::AltModifier); // й
    QCOMPARE(window_form->Memo1->text(), zarvik::page_template());
    QVERIFY(!QApplication::activePopupWidget());
    QTest::keyClick(window_form->Memo1, Qt::Key_Q); // a plain letter still types
    QCOMPARE(window_form->Memo1->text(), zarvik::page_template() + u'q');
}

// With the Latin layout an open menu's item answers the key of its Cyrillic access key. The keyboard reaches
// a wizard: "Таблицы" from the menu hides the palette, and again shows it active with its first button,
// "Разметчик", in focus; Space presses that button, and the wizard opens in its first field.
void TestAccessKeys::menu_items_answer_the_latin_layout_and_a_wizard_opens_by_keys()
{
    auto choose_tables = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier); // Alt+И
        QTRY_VERIFY(main_form->mmT->isVisible());
        QTest::keyClick(main_form->mmT, Qt::Key_N); // Т
        QTRY_VERIFY(!main_form->mmT->isVisible());
    };
    choose_tables();
    QVERIFY(!main_form->T_tables->isChecked());
    QVERIFY(!tables_form->isVisible());
    choose_tables();
    QVERIFY(main_form->T_tables->isChecked());
    QVERIFY(QTest::qWaitForWindowActive(tables_form));
    QToolButton *sizer = tables_form->button(QLatin1StringView("table_sizer_btn"));
    QTRY_COMPARE(QApplication::focusWidget(), sizer);
    QVERIFY(tables_form->testAttribute(Qt::WA_KeyboardFocusChange)); // the focused button shows its frame
    QTest::keyClick(sizer, Qt::Key_Space);
    QTRY_VERIFY(table_form->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(table_form));
    QTRY_COMPARE(QApplication::focusWidget(), table_form->row_edit); // its first field, the rows
    QVERIFY(table_form->testAttribute(Qt::WA_KeyboardFocusChange));

    // A Latin letter that is an access key of no item changes nothing; the menu stays open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    QTRY_VERIFY(main_form->mmT->isVisible());
    QTest::keyClick(main_form->mmT, Qt::Key_Q);
    QVERIFY(main_form->mmT->isVisible());
    QVERIFY(main_form->T_tables->isChecked());
}

// Ctrl+V and Ctrl+A in a wizard's field act on that field: Ctrl+A then "Принять" must never replace the page.
void TestAccessKeys::wizard_field_keeps_its_editing_keys()
{
    table_form->show();
    table_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(table_form));
    QLineEdit *rows = table_form->row_edit;
    QVERIFY(rows);
    rows->setFocus();
    rows->clear();
    QGuiApplication::clipboard()->setText(u"3"_s);
    const QString page = window_form->Memo1->text();
    QTest::keyClick(rows, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(rows->text(), u"3"_s);
    QTest::keyClick(rows, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(rows->selectedText(), u"3"_s);
    QCOMPARE(window_form->Memo1->text(), page);
    QVERIFY(!window_form->Memo1->has_selection());
}

// A screen reader toggles "Браузер" and "Редактор" without clicking: the views follow all the same.
void TestAccessKeys::view_toggles_answer_a_screen_reader()
{
    auto toggle = [](QPushButton *button) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    toggle(main_form->br_btn);
    QVERIFY(main_form->br_btn->isChecked());
    QVERIFY(browser_form->isVisible());
    QVERIFY(!window_form->isVisible());
    toggle(main_form->ed_btn);
    QVERIFY(main_form->ed_btn->isChecked());
    QVERIFY(window_form->isVisible());
    QVERIFY(!browser_form->isVisible());
}

// What a screen reader says: every control that can be shown has a name, every tool-bar button a hint.
void TestAccessKeys::every_control_has_a_name()
{
    QWidget *const windows[] = {main_form, window_form, common_form, tables_form, fonts_form, browser_form,
                                body_form, href_form,   img_form,    table_form,  find1};
    QStringList unnamed;
    for (QWidget *window : windows) {
        for (QWidget *control : window->findChildren<QWidget *>()) {
            const bool is_control = qobject_cast<QAbstractButton *>(control) ||
                                    qobject_cast<QLineEdit *>(control) ||
                                    qobject_cast<QComboBox *>(control) || qobject_cast<EditorView *>(control);
            if (!is_control || control->window() != window || !control->isVisibleTo(window))
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << window->objectName() + u'.' + control->objectName();
        }
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_s)));
    // The names a screen reader says for a wizard's fields are their labels'.
    QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(table_form->row_edit);
    QCOMPARE(rows->text(QAccessible::Name), u"Количество строк"_s);
    for (QToolButton *button : main_form->tb1->findChildren<QToolButton *>()) {
        if (button->isVisibleTo(main_form))
            QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
        // Hidden or not, a reader lists every button of the tool bar.
        QVERIFY2(!QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).isEmpty(),
                 qPrintable(button->objectName()));
    }
    // Windows are frames and dialogs to a reader, not fillers.
    const std::pair<QWidget *, QAccessible::Role> roles[] = {
        {window_form, QAccessible::Window}, {browser_form, QAccessible::Window},
        {common_form, QAccessible::Dialog}, {fonts_form, QAccessible::Dialog},
        {href_form, QAccessible::Dialog},   {table_form, QAccessible::Dialog},
        {find1, QAccessible::Dialog}};
    for (const auto &[window, role] : roles)
        QVERIFY2(QAccessible::queryAccessibleInterface(window)->role() == role,
                 qPrintable(window->objectName()));
    // The hidden snippet field is no password.
    QAccessibleInterface *snippet = QAccessible::queryAccessibleInterface(main_form->edit_tmp1);
    QVERIFY(!snippet->state().passwordEdit);
    QCOMPARE(snippet->role(), QAccessible::EditableText);
}

void TestAccessKeys::error_boxes_are_titled_and_russian()
{
    QString title, text;
    auto answered = zarvik_test::when_modal_appears([&title, &text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return false;
        title = box->windowTitle();
        text = box->text();
        box->accept();
        return true;
    });
    // A failing open: a folder where a file was expected.
    QTemporaryDir folder;
    auto chosen = zarvik_test::answer_file_dialog(folder.filePath(u"missing.html"_s));
    main_form->F_open->trigger();
    QTRY_VERIFY(*answered);
    QCOMPARE(title, u"Zarvik"_s);
    QVERIFY2(text.startsWith(u"Не удалось открыть файл "_s) && text.endsWith(u'.'), qPrintable(text));
}

// Qt's file list asks the system's locale, which follows LANG: the program's dialog writes the sizes and
// dates in Russian all the same, and calls a folder "Папка".
void TestAccessKeys::file_dialog_lists_in_russian()
{
    QTemporaryDir folder;
    const std::pair<const char *, qint64> files[] = {{"page.html", 3000}, {"a.html", 15}, {"b.html", 22}};
    for (const auto &[name, size] : files) {
        QFile file(folder.filePath(QLatin1StringView(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    }
    const QString page = folder.filePath(u"page.html"_s);
    QVERIFY(QDir(folder.path()).mkdir(u"pictures"_s));

    QStringList page_row, folder_row, sizes;
    QElapsedTimer waited;
    waited.start();
    auto listed = zarvik_test::when_modal_appears([&page_row, &folder_row, &sizes, &waited](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        auto *list = dialog ? dialog->findChild<QTreeView *>(u"treeView"_s) : nullptr;
        if (!list)
            return false;
        auto row = [list](const QString &name) {
            const QAbstractItemModel *model = list->model();
            QStringList texts;
            for (int index = 0; index < model->rowCount(list->rootIndex()); ++index) {
                const QModelIndex first = model->index(index, 0, list->rootIndex());
                if (first.data().toString() != name)
                    continue;
                for (int column = 0; column < model->columnCount(list->rootIndex()); ++column)
                    texts << first.siblingAtColumn(column).data().toString();
            }
            return texts;
        };
        page_row = row(u"page.html"_s);
        folder_row = row(u"pictures"_s);
        sizes = {row(u"a.html"_s).value(1), row(u"b.html"_s).value(1)};
        // The list fills in the background: wait for the date, then close.
        if ((page_row.size() < 4 || page_row.at(3).isEmpty() || folder_row.size() < 4) &&
            waited.elapsed() < 4000)
            return false;
        dialog->reject();
        return true;
    });
    QString filter;
    QVERIFY(choose_file_to_open(main_form, page, filter).isEmpty());
    QVERIFY(*listed);
    QVERIFY2(page_row.size() == 4 && folder_row.size() == 4,
             qPrintable(page_row.join(u'|') + u" / "_s + folder_row.join(u'|')));
    QCOMPARE(page_row.at(1), u"2,93 кБ"_s);
    QCOMPARE(sizes, (QStringList{u"15 байт"_s, u"22 байта"_s}));
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QCOMPARE(page_row.at(3), russian.toString(QFileInfo(page).lastModified(), QLocale::ShortFormat));
    QCOMPARE(folder_row.at(1), QString());
    QCOMPARE(folder_row.at(2), u"Папка"_s);
}

ZARVIK_TEST_MAIN(TestAccessKeys)
#include "tst_access_keys.moc"
