// Tests the palette button table (it pins every snippet's text) and the menu key combinations.
#include "test_environment.h"

#include "core/menu_shortcuts.h"
#include "core/palette_buttons.h"

#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// What each snippet button inserts, character for character: the one place these texts are pinned.
const std::pair<const char *, const char *> snippet_rows[] = {
    {"Par_btn", "<p></p>"},
    {"nb_btn", "&nbsp;"},
    {"br_btn", "<br>"},
    {"al_left_btn", "<p align=\"left\"></p>"},
    {"al_center_btn", "<div align=\"center\"></div>"},
    {"SpeedButton9", "<p align=\"right\"></p>"},
    {"table_btn", "<table></table>"},
    {"table_row_btn", "<tr></tr>"},
    {"table_data_btn", "<td></td>"},
    {"table_header_btn", "<th></th>"},
    {"table_caption_btn", "<caption></caption>"},
    {"h1_btn", "<h1></h1>"},
    {"h2_btn", "<h2></h2>"},
    {"h3_btn", "<h3></h3>"},
    {"fp_btn", "<font size=\"+1\"></font>"},
    {"fm_btn", "<font size=\"-1\"></font>"},
    {"b_btn", "<b></b>"},
    {"sup_btn", "<sup></sup>"},
    {"sub_btn", "<sub></sub>"},
    {"i_btn", "<i></i>"},
};

} // namespace

class TestPaletteButtons : public QObject
{
    Q_OBJECT
private slots:
    void snippets_data();
    void snippets();
    void every_entry_is_one_button_with_one_job();
    void keys_data();
    void keys();
    void cyrillic_twins_give_the_same_commands();
};

void TestPaletteButtons::snippets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("snippet");
    for (const auto &[name, snippet] : snippet_rows)
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(snippet);
}

void TestPaletteButtons::snippets()
{
    QFETCH(QString, name);
    QFETCH(QString, snippet);
    const QByteArray latin = name.toLatin1();
    const zarvik::PaletteButton *button = zarvik::find_palette_button(QLatin1StringView(latin));
    QVERIFY(button);
    QCOMPARE(button->action, zarvik::ButtonAction::Snippet);
    QCOMPARE(QString(button->snippet), snippet);
}

void TestPaletteButtons::every_entry_is_one_button_with_one_job()
{
    QSet<QString> names;
    QSet<QString> snippet_buttons;
    QList<zarvik::ButtonAction> wizards;
    for (const zarvik::PaletteButton &button : zarvik::palette_buttons()) {
        const QString name(button.name);
        QVERIFY2(!names.contains(name), qPrintable(name)); // the windows find their buttons by name
        names.insert(name);
        QVERIFY2(!button.hint.isEmpty(), qPrintable(name));
        // A button shows either a picture or a letter.
        QVERIFY2(button.icon.isEmpty() != button.letter.isEmpty(), qPrintable(name));
        // A snippet button has text to insert; a wizard button has none that could leak into the page.
        QVERIFY2((button.action == zarvik::ButtonAction::Snippet) != button.snippet.isEmpty(),
                 qPrintable(name));
        if (button.action == zarvik::ButtonAction::Snippet)
            snippet_buttons.insert(name);
        else
            wizards.append(button.action);
    }
    // Every snippet button is pinned above, and nothing above is missing from the table.
    QSet<QString> pinned;
    for (const auto &row : snippet_rows)
        pinned.insert(QString::fromLatin1(row.first));
    QCOMPARE(snippet_buttons, pinned);
    // Each of the four wizards opens from exactly one button.
    using enum zarvik::ButtonAction;
    std::sort(wizards.begin(), wizards.end());
    QCOMPARE(wizards, (QList<zarvik::ButtonAction>{BodyWizard, LinkWizard, ImageWizard, TableWizard}));
    QCOMPARE(zarvik::find_palette_button("b_btn"_L1)->letter, u"Ж");
    QVERIFY(zarvik::find_palette_button("b_btn"_L1)->bold);
    QCOMPARE(zarvik::find_palette_button("i_btn"_L1)->letter, u"К");
    QVERIFY(zarvik::find_palette_button("i_btn"_L1)->italic);
    QVERIFY(!zarvik::find_palette_button("nothing"_L1));
}

void TestPaletteButtons::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("command"); // -1: none
    using zarvik::MenuCommand;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << ctrl << int(MenuCommand::New);
    QTest::newRow("Ctrl+O") << int(Qt::Key_O) << ctrl << int(MenuCommand::Open);
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << int(MenuCommand::Save);
    QTest::newRow("Ctrl+P") << int(Qt::Key_P) << ctrl << int(MenuCommand::Print);
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << ctrl << int(MenuCommand::Cut);
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << int(MenuCommand::Copy);
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << ctrl << int(MenuCommand::Paste);
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << int(MenuCommand::SelectAll);
    QTest::newRow("Ctrl+F") << int(Qt::Key_F) << ctrl << int(MenuCommand::Find);
    QTest::newRow("Ctrl+А, the Russian F key") << 0x0410 << ctrl << int(MenuCommand::Find);
    QTest::newRow("Ctrl+Ь, the Russian M key") << 0x042C << ctrl << int(MenuCommand::PartnerTag);
    QTest::newRow("Ctrl+У, the Russian E key") << 0x0423 << ctrl << int(MenuCommand::CloseTag);
    QTest::newRow("Ctrl+Р, the Russian H key") << 0x0420 << ctrl << int(MenuCommand::Replace);
    QTest::newRow("Ctrl+keypad S") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::KeypadModifier)
                                   << int(MenuCommand::Save);
    QTest::newRow("Ctrl+Z is the control's own") << int(Qt::Key_Z) << ctrl << -1;
    QTest::newRow("plain S") << int(Qt::Key_S) << 0 << -1;
    QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
    QTest::newRow("Ctrl+Alt+V") << int(Qt::Key_V) << int(Qt::ControlModifier | Qt::AltModifier) << -1;
}

void TestPaletteButtons::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, command);
    const auto found = zarvik::menu_command_for_key(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(found ? int(*found) : -1, command);
}

// On the Russian layout the same key gives its Cyrillic letter: for every letter key, with every set of
// modifiers, the letter and its twin mean the same command (or none), and the eight commands stay eight.
void TestPaletteButtons::cyrillic_twins_give_the_same_commands()
{
    const Qt::KeyboardModifiers modifier_sets[] = {
        Qt::ControlModifier, Qt::NoModifier, Qt::ControlModifier | Qt::ShiftModifier,
        Qt::ControlModifier | Qt::AltModifier, Qt::ControlModifier | Qt::KeypadModifier};
    QSet<int> commands;
    for (int latin = Qt::Key_A; latin <= Qt::Key_Z; ++latin) {
        const char16_t twin = zarvik::cyrillic_twin(latin);
        QVERIFY(twin >= 0x0410 && twin <= 0x042F); // an upper-case Russian letter
        for (Qt::KeyboardModifiers modifiers : modifier_sets) {
            const auto by_latin = zarvik::menu_command_for_key(latin, modifiers);
            const auto by_twin = zarvik::menu_command_for_key(int(twin), modifiers);
            QVERIFY2(by_latin == by_twin, qPrintable(u"%1 and %2"_s.arg(QChar(latin)).arg(QChar(twin))));
            if (by_latin && modifiers == Qt::ControlModifier)
                commands.insert(int(*by_latin));
        }
    }
    // New, Open, Save, Print, Cut, Copy, Paste, Select all, Find, Replace, the partner tag, Close tag.
    QCOMPARE(commands.size(), 12);
    QCOMPARE(zarvik::cyrillic_twin(Qt::Key_0), u'\0');
}

ZARVIK_CORE_TEST_MAIN(TestPaletteButtons)
#include "tst_palette_buttons.moc"
