// In-process benchmarks: the editor's own paths, timed against a bare Qt text control doing the same work.
//
// Prints one line per case, "RESULT <case> <our median ns> <reference median ns> <samples>", for
// bench/run.sh to turn into its table; notes go to stderr. Ours and the reference alternate within each
// case, so a change in the machine's load touches both.
#include "core/document_loading.h"
#include "core/line_breaks.h"
#include "core/markup.h"
#include "core/page_template.h"
#include "core/recovery.h"
#include "core/spell_checker.h"
#include "core/text_search.h"
#include "ui/edit_window.h"
#include "ui/editor_search.h"
#include "ui/forms.h"
#include "ui/main_panel.h"
#include "ui/table_wiz.h"

#include <QAccessible>
#include <QApplication>
#include <QByteArrayMatcher>
#include <QClipboard>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionMatchIterator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string_view>
#include <vector>

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

using namespace Qt::StringLiterals;

namespace {

struct Samples
{
    std::vector<qint64> ours;
    std::vector<qint64> reference;
};

qint64 median(std::vector<qint64> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void report(const char *name, const Samples &samples)
{
    std::printf("RESULT %s %lld %lld %zu\n", name, static_cast<long long>(median(samples.ours)),
                static_cast<long long>(median(samples.reference)), samples.ours.size());
    std::fflush(stdout);
}

void note(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// The private HOME and state folders (set in main), removed also when a check fails.
QString temporary_root;

[[noreturn]] void fail(const QString &text)
{
    std::fprintf(stderr, "bench: %s\n", qPrintable(text));
    if (!temporary_root.isEmpty())
        QDir(temporary_root).removeRecursively();
    std::exit(2);
}

template <typename Work> qint64 time_ns(Work work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed();
}

// Painting and other posted work happen between samples, outside the timings, for both sides alike.
void settle()
{
    QCoreApplication::processEvents();
}

QByteArray read_file(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(u"cannot read "_s + path);
    return file.readAll();
}

// The bare control is set up as the editor's Memo1 is (font, no wrapping, scroll bars, size), so both show
// the same lines.
QPlainTextEdit *make_bare_control(const EditorView *like)
{
    auto *bare = new QPlainTextEdit;
    bare->setFont(like->font());
    bare->setLineWrapMode(QPlainTextEdit::NoWrap);
    bare->setHorizontalScrollBarPolicy(like->horizontalScrollBarPolicy());
    bare->setVerticalScrollBarPolicy(like->verticalScrollBarPolicy());
    bare->resize(like->size());
    bare->show();
    return bare;
}

// Puts the caret inside the line in the middle of the text, a few characters from its start.
void caret_to_middle(QPlainTextEdit *edit)
{
    QTextDocument *document = edit->document();
    const QTextBlock block = document->findBlock(document->characterCount() / 2);
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + std::min(5, block.length() - 1));
    edit->setTextCursor(cursor);
}

// Moves the caret a few characters into the next line.
void caret_to_next_line(QPlainTextEdit *edit)
{
    const QTextBlock block = edit->textCursor().block().next();
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + std::min(5, block.length() - 1));
    edit->setTextCursor(cursor);
}

int text_length(const QPlainTextEdit *edit)
{
    return edit->document()->characterCount() - 1;
}

// The same for our editor view.
void caret_to_middle(EditorView *edit)
{
    const zarvik::TextBuffer &text = edit->buffer();
    const qsizetype line = text.line_of(text.length() / 2);
    edit->set_caret(std::min(text.line_start(line) + 5, text.line_end(line)));
}

void caret_to_next_line(EditorView *edit)
{
    const zarvik::TextBuffer &text = edit->buffer();
    const qsizetype line = text.line_of(edit->caret_position()) + 1;
    if (line >= text.line_count())
        return;
    edit->set_caret(std::min(text.line_start(line) + 5, text.line_end(line)));
}

int text_length(const EditorView *edit)
{
    return int(edit->length());
}

QByteArray utf8_crlf(const QString &text)
{
    QByteArray bytes;
    zarvik::append_utf8_crlf(text, bytes);
    return bytes;
}

// Open: our decode and load into the editor, against readAll + setPlainText on the bare control; both until
// the text is painted. Both start from the page template.
void bench_open(const QString &path, QPlainTextEdit *bare, int repetitions)
{
    Samples samples;
    EditorView *memo = window_form->Memo1;
    const QString page_template = zarvik::page_template();
    for (int round = 0; round < repetitions; ++round) {
        window_form->load_text(page_template, utf8_crlf(page_template));
        bare->setPlainText(page_template);
        settle();
        auto ours = [&] {
            return time_ns([&] {
                zarvik::LoadedDocument loaded = zarvik::load_document(path);
                window_form->set_encoding(loaded.encoding, loaded.declaration);
                window_form->load_text(std::move(loaded.text), std::move(loaded.utf8_crlf));
                memo->viewport()->repaint();
            });
        };
        auto reference = [&] {
            return time_ns([&] {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    fail(u"cannot read "_s + path);
                bare->setPlainText(QString::fromUtf8(file.readAll()));
                bare->viewport()->repaint();
            });
        };
        // Alternate which goes first, so neither always runs on a freshly freed heap.
        if (round % 2 == 0) {
            samples.ours.push_back(ours());
            samples.reference.push_back(reference());
        } else {
            samples.reference.push_back(reference());
            samples.ours.push_back(ours());
        }
        settle();
    }
    if (text_length(memo) != window_form->document_text().length() || text_length(memo) != text_length(bare))
        fail(u"open: the editor, its copy and the bare control disagree on the length"_s);
    report("open_20mb", samples);
}

// One key press and release through the whole event path (shortcut override, the application's and the
// window's filters, the control, the change notification and our bookkeeping).
qint64 keystroke(QWidget *edit, int index)
{
    // Latin and Cyrillic letters in turn: one and two UTF-8 bytes in our copy.
    static const QString letters = u"aяbюcэ"_s;
    const QString text = letters.mid(index % letters.size(), 1);
    return time_ns([&] { QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_A, text, Qt::NoModifier); });
}

// Keystrokes in the middle of the 20 MB page (ours and the bare control) and of the 10 KB page (ours),
// interleaved. The controls lay out a changed line whole, so typing hundreds of letters into one line would
// time its growing length: a word's worth goes into each line, then the caret moves to the next (untimed).
// The keystrokes that wrote the recovery file are also timed against one QFile::write of the same bytes.
void bench_keystrokes(Twindow_form *small_window, QPlainTextEdit *bare, int count, const QString &folder)
{
    EditorView *memo = window_form->Memo1;
    for (EditorView *edit : {memo, small_window->Memo1})
        caret_to_middle(edit);
    caret_to_middle(bare);
    settle();

    Samples large;
    std::vector<qint64> small;
    Samples autosave;
    const QString reference_path = folder + u"/reference-write.tmp"_s;
    const int large_before = text_length(memo);
    const int bare_before = text_length(bare);
    const int small_before = text_length(small_window->Memo1);
    constexpr int letters_per_line = 10;
    for (int index = 0; index < count; ++index) {
        if (index > 0 && index % letters_per_line == 0) {
            for (EditorView *edit : {memo, small_window->Memo1})
                caret_to_next_line(edit);
            caret_to_next_line(bare);
            settle();
        }
        const qint64 ours = keystroke(memo, index);
        large.ours.push_back(ours);
        if (window_form->change_count() == 0) { // this keystroke took the recovery copy
            autosave.ours.push_back(ours);
            // Written on the recovery file's own thread; the keystroke only took the text.
            window_form->wait_for_recovery_copy();
            const QByteArray bytes = window_form->document_text().to_utf8_crlf();
            if (read_file(zarvik::recovery_path()) != bytes)
                fail(u"the recovery file does not hold the editor's text"_s);
            autosave.reference.push_back(time_ns([&] {
                QFile file(reference_path);
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                    file.write(bytes) != bytes.size())
                    fail(u"cannot write "_s + reference_path);
                file.close();
            }));
        }
        settle();
        large.reference.push_back(keystroke(bare, index));
        settle();
        small.push_back(keystroke(small_window->Memo1, index));
        settle();
    }
    if (text_length(memo) != large_before + count || text_length(bare) != bare_before + count ||
        text_length(small_window->Memo1) != small_before + count)
        fail(u"a keystroke did not reach the control"_s);
    if (window_form->document_text().length() != text_length(memo))
        fail(u"the editor's copy lost step with the control"_s);

    report("keystroke_20mb", large);
    report("keystroke_20mb_vs_10kb", Samples{large.ours, small});
    report("autosave_20mb", autosave);
}

// Find near the end: our search (match and editor position) against a plain byte search of the same bytes.
void bench_find(const QString &needle, int repetitions)
{
    const zarvik::DocumentText &document = window_form->document_text();
    const QByteArray bytes = document.to_utf8_crlf();
    const QByteArray pattern = needle.toUtf8();
    const std::string_view haystack(bytes.constData(), size_t(bytes.size()));
    const std::string_view wanted(pattern.constData(), size_t(pattern.size()));

    Samples samples;
    std::vector<qint64> string_view_find;
    zarvik::TextSearchHit hit;
    qsizetype found = -1;
    size_t found_by_view = 0;
    for (int round = 0; round < repetitions; ++round) {
        samples.ours.push_back(time_ns([&] { hit = document.find_first(needle); }));
        samples.reference.push_back(time_ns([&] {
            const QByteArrayMatcher matcher(pattern);
            found = matcher.indexIn(bytes);
        }));
        string_view_find.push_back(time_ns([&] { found_by_view = haystack.find(wanted); }));
    }
    if (hit.position < 0 || found < 0 || found_by_view != size_t(found))
        fail(u"find: the needle was not found"_s);
    if (window_form->Memo1->buffer().mid(hit.position, hit.length) != needle)
        fail(u"find: the hit is not at the needle"_s);
    if (found < bytes.size() * 9 / 10)
        note(u"find: the needle stands before the last tenth of the page"_s);
    report("find_20mb", samples);
    std::printf("INFO Find: std::string_view::find over the same bytes took %.1f ms (median).\n",
                double(median(string_view_find)) / 1e6);
}

// "Найти далее" from nine tenths of the page: our command from the caret (the match found, selected and
// scrolled into view) against the byte matcher from the same byte.
void bench_find_next(const QString &needle, int repetitions)
{
    EditorView *memo = window_form->Memo1;
    const zarvik::DocumentText &document = window_form->document_text();
    const QByteArray bytes = document.to_utf8_crlf();
    const QByteArray pattern = needle.toUtf8();
    const qsizetype start = document.length() * 9 / 10;
    QByteArray before;
    zarvik::append_utf8_crlf(document.mid(0, start), before);
    const qsizetype start_byte = before.size();
    auto made = zarvik::SearchRule::make({needle, {}});
    const auto *rule = std::get_if<zarvik::SearchRule>(&made);
    if (!rule)
        fail(u"find next: no rule for the needle"_s);

    Samples samples;
    zarvik::SearchMatch match;
    qsizetype found = -1;
    for (int round = 0; round < repetitions; ++round) {
        memo->set_caret(start);
        samples.ours.push_back(
            time_ns([&] { match = window_form->select_match(*rule, zarvik::SearchDirection::Forward); }));
        samples.reference.push_back(time_ns([&] {
            const QByteArrayMatcher matcher(pattern);
            found = matcher.indexIn(bytes, start_byte);
        }));
    }
    if (!match.found() || match.wrapped || found < 0)
        fail(u"find next: the needle was not found after nine tenths of the page"_s);
    if (memo->selected_text() != needle)
        fail(u"find next: the match is not selected"_s);
    report("find_next_20mb", samples);
}

// "Найти далее" of \b over the 20 MB page, an expression that matches only empty: nothing is found, and each
// empty match asked for on its own once made this quadratic. Our command (a copy of the text searched on a
// thread, the answer waited for) against QRegularExpression::globalMatch of the same over the same text.
void bench_find_word_boundary(int repetitions)
{
    EditorView *memo = window_form->Memo1;
    const QString text = memo->text();
    const zarvik::SearchQuery query{u"\\b"_s, {true, false, true}};
    auto made = zarvik::SearchRule::make(query);
    const auto *rule = std::get_if<zarvik::SearchRule>(&made);
    if (!rule)
        fail(u"find \\b: no rule"_s);

    Samples samples;
    zarvik::SearchMatch match;
    qsizetype boundaries = 0;
    for (int round = 0; round < repetitions; ++round) {
        memo->set_caret(0);
        samples.ours.push_back(time_ns([&] {
            bool answered = false;
            window_form->search().find(*rule, zarvik::SearchDirection::Forward, window_form,
                                       [&](const zarvik::SearchMatch &found) {
                                           match = found;
                                           answered = true;
                                       });
            while (!answered)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }));
        settle();
        samples.reference.push_back(time_ns([&] {
            // Compiled once, as our rule is: only the matching is timed.
            static const QRegularExpression expression(u"\\b"_s,
                                                       QRegularExpression::UseUnicodePropertiesOption |
                                                           QRegularExpression::MultilineOption);
            QRegularExpressionMatchIterator matches = expression.globalMatch(text);
            boundaries = 0;
            while (matches.hasNext()) {
                matches.next();
                ++boundaries;
            }
        }));
    }
    if (match.status != zarvik::SearchStatus::Complete || match.found() || boundaries == 0)
        fail(u"find \\b: an empty-only expression found something, or gave no answer"_s);
    std::printf("INFO Find \\b: globalMatch went through %lld word boundaries.\n",
                static_cast<long long>(boundaries));
    report("find_word_boundary_20mb", samples);
}

// "Заменить все" of a closing tag found on most lines against QString::replace of the same text and one
// Open of the result (the editor taking a whole new text). The page is put back between rounds.
void bench_replace_all(int repetitions)
{
    const QString pattern = u"</li>"_s;
    const QString replacement = u"</li >"_s;
    const QString original = window_form->Memo1->text();
    const QByteArray original_bytes = window_form->document_text().to_utf8_crlf();
    auto made = zarvik::SearchRule::make({pattern, {}});
    const auto *rule = std::get_if<zarvik::SearchRule>(&made);
    if (!rule)
        fail(u"replace all: no rule"_s);

    Samples samples;
    qsizetype count = 0;
    QString expected;
    for (int round = 0; round < repetitions; ++round) {
        samples.ours.push_back(time_ns([&] { count = window_form->replace_all(*rule, replacement); }));
        if (round == 0)
            expected = window_form->Memo1->text();
        window_form->load_text(original, original_bytes);
        settle();
        samples.reference.push_back(time_ns([&] {
            QString replaced = original;
            replaced.replace(pattern, replacement);
            QByteArray replaced_bytes;
            zarvik::append_utf8_crlf(replaced, replaced_bytes);
            window_form->load_text(std::move(replaced), std::move(replaced_bytes));
        }));
        if (round == 0 && window_form->Memo1->text() != expected)
            fail(u"replace all: the result differs from QString::replace"_s);
        window_form->load_text(original, original_bytes);
        settle();
    }
    std::printf("INFO Replace all: %lld matches of %s replaced in each round.\n",
                static_cast<long long>(count), qPrintable(pattern));
    report("replace_all_20mb", samples);
}

// The table wizard's OK (100 x 100) against inserting the same text at the same place in the bare control.
void bench_table(QPlainTextEdit *bare, int repetitions)
{
    table_form->row_edit->setText(u"100"_s);
    table_form->column_edit->setText(u"100"_s);
    zarvik::TableFields fields;
    fields.rows = table_form->row_edit->text();
    fields.columns = table_form->column_edit->text();
    fields.border = table_form->border_width_edit->text();
    fields.background_colour = table_form->bgcolor_box->currentIndex();
    fields.border_colour = table_form->border_color_box->currentIndex();
    const QString table = zarvik::build_table(fields).text;
    if (table.isEmpty())
        fail(u"table: no markup for 100 x 100"_s);

    // The control counts each CR LF of the markup as one line break.
    const int table_length = int(table.size() - table.count(u'\r'));
    EditorView *memo = window_form->Memo1;
    caret_to_middle(memo);
    caret_to_middle(bare);
    settle();
    Samples samples;
    for (int round = 0; round < repetitions; ++round) {
        const int before = text_length(memo);
        samples.ours.push_back(time_ns([&] { table_form->ok_btn->click(); }));
        if (text_length(memo) != before + table_length)
            fail(u"table: the wizard inserted something else"_s);
        settle();
        samples.reference.push_back(time_ns([&] {
            QTextCursor cursor = bare->textCursor();
            cursor.insertText(table);
            bare->setTextCursor(cursor);
        }));
        settle();
    }
    if (window_form->document_text().length() != text_length(memo))
        fail(u"table: the editor's copy lost step with the control"_s);
    report("table_100x100_20mb", samples);
}

// The time one frame may take: what a press that only moves the view must stay within.
constexpr qint64 frame_ns = 16'000'000;
// What a whole-document edit (Select All + Delete, the one-step Undo back, a 5 MB paste) may take.
constexpr qint64 big_edit_ns = 300'000'000;

qint64 process_cpu_ns()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Each timed press or edit ends with the editor painted, as a user would see it: what the edit marked for
// painting is painted, as the event loop would do next.
template <typename Work> qint64 time_painted(EditorView *view, Work work)
{
    return time_ns([&] {
        work();
        QCoreApplication::sendPostedEvents(view->window(), QEvent::UpdateRequest);
    });
}

void press(EditorView *view, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::sendKeyEvent(QTest::Click, view, key, QString(), modifiers);
}

// Opens `path` in `window` from its template: our read and decode, then the load into the editor, until
// painted. Returns the whole time and, through `decoding`, the read and decode's part of it.
qint64 open_painted(Twindow_form *window, const QString &path, qint64 *decoding = nullptr)
{
    const QString page_template = zarvik::page_template();
    window->load_text(page_template, utf8_crlf(page_template));
    settle();
    QElapsedTimer timer;
    timer.start();
    zarvik::LoadedDocument loaded = zarvik::load_document(path);
    const qint64 decoded = timer.nsecsElapsed();
    window->set_encoding(loaded.encoding, loaded.declaration);
    window->load_text(std::move(loaded.text), std::move(loaded.utf8_crlf));
    window->Memo1->viewport()->repaint();
    const qint64 shown = timer.nsecsElapsed();
    if (decoding)
        *decoding = decoded;
    return shown;
}

// A page of one long line (minified): Open against reading and decoding the file plus twice the Open of the
// 10 KB page (the read and decode timed inside the same Open: on a loaded machine it varies by a factor of
// three from one read to the next, which would swamp the comparison); a keystroke at the end of the line
// against the same in the 10 KB page; Home, End and a horizontal page against one frame; and the processor
// time while the caret blinks, against the wall time.
void bench_one_line(Twindow_form *window, Twindow_form *small_window, const QString &path,
                    const QString &small_path, const char *size, int repetitions)
{
    EditorView *memo = window->Memo1;
    EditorView *small = small_window->Memo1;
    Samples open;
    std::vector<qint64> decode;
    std::vector<qint64> small_open;
    for (int round = 0; round < repetitions; ++round) {
        qint64 decoding = 0;
        open.ours.push_back(open_painted(window, path, &decoding));
        decode.push_back(decoding);
        settle();
        small_open.push_back(open_painted(small_window, small_path));
        settle();
    }
    if (memo->line_count() != 1 || memo->length() != window->document_text().length())
        fail(u"one-line page: not one line, or the copy differs"_s);
    const qint64 small_median = median(small_open);
    for (qint64 decoding : decode)
        open.reference.push_back(decoding + 2 * small_median);
    report(qPrintable(u"open_one_line_"_s + QLatin1StringView(size)), open);

    window->activateWindow();
    memo->setFocus();
    memo->set_caret(memo->length());
    memo->ensure_caret_visible();
    small->set_caret(small->length());
    settle();
    Samples keystrokes;
    const qsizetype before = memo->length();
    for (int index = 0; index < 100; ++index) {
        keystrokes.ours.push_back(time_painted(memo, [&] { keystroke(memo, index); }));
        settle();
        keystrokes.reference.push_back(time_painted(small, [&] { keystroke(small, index); }));
        settle();
    }
    if (memo->length() != before + 100 || memo->caret_position() != memo->length())
        fail(u"one-line page: a keystroke did not reach the end of the line"_s);
    report(qPrintable(u"keystroke_end_one_line_"_s + QLatin1StringView(size)), keystrokes);

    Samples home_end;
    Samples page;
    for (int round = 0; round < 50; ++round) {
        home_end.ours.push_back(time_painted(memo, [&] { press(memo, Qt::Key_Home); }));
        settle();
        for (int step = 0; step < 4; ++step) {
            page.ours.push_back(time_painted(memo, [&] {
                memo->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            }));
            settle();
        }
        home_end.ours.push_back(time_painted(memo, [&] { press(memo, Qt::Key_End); }));
        settle();
    }
    if (memo->horizontalScrollBar()->value() != memo->horizontalScrollBar()->maximum())
        fail(u"one-line page: End did not scroll to the line's end"_s);
    home_end.reference = {frame_ns};
    page.reference = {frame_ns};
    report(qPrintable(u"home_end_one_line_"_s + QLatin1StringView(size)), home_end);
    report(qPrintable(u"page_right_one_line_"_s + QLatin1StringView(size)), page);

    // Idle: three seconds of the event loop with the caret blinking in the focused editor.
    memo->set_caret(memo->length() / 2);
    memo->ensure_caret_visible();
    settle();
    if (!memo->hasFocus())
        note(u"idle: the editor has no focus, so its caret does not blink"_s);
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    const qint64 cpu_before = process_cpu_ns();
    const qint64 wall = time_ns([&] { loop.exec(); });
    Samples idle{{process_cpu_ns() - cpu_before}, {wall}};
    report(qPrintable(u"idle_one_line_"_s + QLatin1StringView(size)), idle);
    memo->set_modified(false);
}

// The 20 MB page: PageDown through it, Select All + Delete, the one-step Undo back, and a 5 MB paste.
void bench_large_edits(int repetitions)
{
    EditorView *memo = window_form->Memo1;
    window_form->activateWindow();
    memo->setFocus();
    memo->set_caret(0);
    memo->ensure_caret_visible();
    settle();
    // From the start, then the same number of pages from the middle of the page.
    Samples page_down{{}, {frame_ns}};
    constexpr int pages = 300;
    for (int from_middle = 0; from_middle < 2; ++from_middle) {
        if (from_middle) {
            caret_to_middle(memo);
            memo->ensure_caret_visible();
        }
        settle();
        const int before = memo->verticalScrollBar()->value();
        for (int page = 0; page < pages; ++page) {
            page_down.ours.push_back(time_painted(memo, [&] { press(memo, Qt::Key_PageDown); }));
            settle();
        }
        if (memo->verticalScrollBar()->value() != before + pages * memo->verticalScrollBar()->pageStep())
            fail(u"PageDown did not move by whole pages"_s);
    }
    report("page_down_20mb", page_down);

    const QString text = memo->text();
    Samples erase{{}, {big_edit_ns}};
    Samples undo{{}, {big_edit_ns}};
    for (int round = 0; round < repetitions; ++round) {
        erase.ours.push_back(time_painted(memo, [&] {
            press(memo, Qt::Key_A, Qt::ControlModifier);
            press(memo, Qt::Key_Delete);
        }));
        if (memo->length() != 0 || window_form->document_text().length() != 0)
            fail(u"Select All + Delete left text"_s);
        settle();
        undo.ours.push_back(time_painted(memo, [&] { main_form->E_undo->trigger(); }));
        if (memo->length() != text.size() || window_form->document_text().length() != text.size())
            fail(u"Undo did not bring the page back"_s);
        settle();
    }
    report("select_all_delete_20mb", erase);
    report("undo_back_20mb", undo);

    constexpr qsizetype pasted = qsizetype(5) * 1024 * 1024;
    QGuiApplication::clipboard()->setText(text.left(pasted));
    Samples paste{{}, {big_edit_ns}};
    for (int round = 0; round < repetitions; ++round) {
        caret_to_middle(memo);
        settle();
        paste.ours.push_back(time_painted(memo, [&] { press(memo, Qt::Key_V, Qt::ControlModifier); }));
        if (memo->length() != text.size() + pasted)
            fail(u"the paste did not arrive"_s);
        settle();
        press(memo, Qt::Key_Z, Qt::ControlModifier); // the control's own undo takes it out again
        settle();
        if (memo->length() != text.size())
            fail(u"the control's own undo did not take the paste out"_s);
    }
    report("paste_5mb_20mb", paste);
    if (memo->text() != window_form->document_text().text())
        fail(u"large edits: the copy lost step with the editor"_s);
}

// Coloured markup against none, in one run: the Open of the 20 MB page until painted, and a keystroke in its
// middle until painted (colouring is paid in painting). Opens alternate; keystrokes come in blocks, since
// switching the colouring on reads every line above the caret once (untimed).
// `keystrokes` letters typed in the middle of the page with `set_arm(true)` (ours) and as many with
// `set_arm(false)` (the reference), each until painted, in alternating blocks of 25, ten letters a line.
Samples keystrokes_in_blocks(EditorView *memo, int keystrokes, const std::function<void(bool)> &set_arm)
{
    Samples key;
    caret_to_middle(memo);
    constexpr int block = 25;
    constexpr int letters_per_line = 10;
    for (int index = 0; index < 2 * keystrokes; ++index) {
        const bool ours = (index / block) % 2 == 0;
        if (index % block == 0) {
            set_arm(ours);
            memo->ensure_caret_visible();
            settle();
        }
        if (index % letters_per_line == 0) {
            caret_to_next_line(memo);
            memo->ensure_caret_visible();
            settle();
        }
        (ours ? key.ours : key.reference).push_back(time_painted(memo, [&] {
            QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_A, u"a"_s, Qt::NoModifier);
        }));
        settle();
    }
    return key;
}

void bench_colouring(const QString &path, int repetitions, int keystrokes)
{
    EditorView *memo = window_form->Memo1;
    Samples open;
    for (int round = 0; round < repetitions; ++round) {
        for (const bool coloured : {round % 2 == 0, round % 2 != 0}) {
            memo->set_markup_colouring(coloured);
            (coloured ? open.ours : open.reference).push_back(open_painted(window_form, path));
            settle();
        }
    }
    report("colouring_open_20mb", open);

    const Samples key = keystrokes_in_blocks(memo, keystrokes,
                                             [memo](bool coloured) { memo->set_markup_colouring(coloured); });
    memo->set_markup_colouring(true);
    if (memo->text() != window_form->document_text().text())
        fail(u"colouring: the copy lost step with the editor"_s);
    report("colouring_keystroke_20mb", key);
}

// A caret move onto a tag's name in the middle of the 20 MB page until painted, with the partner looked for
// and highlighted, against the same move with colouring alone. The moves go from tag to tag down the
// page's middle (start tags whose end tags stand a few lines below, and end tags), in alternating blocks.
void bench_partner_tags(int moves)
{
    EditorView *memo = window_form->Memo1;
    memo->set_markup_colouring(true);
    caret_to_middle(memo);
    const zarvik::TextBuffer &text = memo->buffer();
    std::vector<qsizetype> places;
    for (qsizetype line = text.line_of(memo->caret_position()); qsizetype(places.size()) < moves; ++line) {
        const qsizetype start = text.line_start(line);
        if (text.line_end(line) - start > 2 && text.at(start) == u'<')
            places.push_back(start + (text.at(start + 1) == u'/' ? 3 : 2));
    }
    memo->ensure_caret_visible();
    settle();
    Samples samples;
    constexpr int block = 25;
    int highlighted = 0;
    for (int index = 0; index < 2 * moves; ++index) {
        const bool partner = (index / block) % 2 == 0;
        if (index % block == 0) {
            memo->set_partner_highlight(partner);
            settle();
        }
        const qsizetype place = places[size_t(index / 2)];
        memo->set_caret(text.line_start(text.line_of(place)) - 1); // the line before's end, untimed
        memo->ensure_caret_visible();
        settle();
        (partner ? samples.ours : samples.reference).push_back(time_painted(memo, [&] {
            memo->set_caret(place);
        }));
        highlighted += partner && memo->partner_tags().has_value();
        settle();
    }
    memo->set_partner_highlight(true);
    if (highlighted < moves / 2)
        fail(u"partner tags: most moves found no partner"_s);
    report("partner_tag_move_20mb", samples);
}

// Spell checking on against off, in one run: the Open of the 20 MB page until painted, a keystroke in its
// middle until painted (checking is paid in painting, for the shown lines only), and PageDown through the
// page with checking on against one frame: each page shows lines never checked before.
void bench_spelling(const QString &path, int repetitions, int keystrokes)
{
    EditorView *memo = window_form->Memo1;
    auto set_checking = [](bool on) { main_form->T_spelling->setChecked(on); };
    Samples open;
    for (int round = 0; round < repetitions; ++round) {
        for (const bool checked : {round % 2 == 0, round % 2 != 0}) {
            set_checking(checked);
            (checked ? open.ours : open.reference).push_back(open_painted(window_form, path));
            settle();
        }
    }
    report("spelling_open_20mb", open);

    report("spelling_keystroke_20mb", keystrokes_in_blocks(memo, keystrokes, set_checking));

    set_checking(true);
    if (!memo->spell_checking())
        fail(u"spell checking did not come on"_s);
    memo->set_caret(0);
    memo->ensure_caret_visible();
    settle();
    Samples page_down{{}, {frame_ns}};
    const int pages =
        std::min(1000, memo->verticalScrollBar()->maximum() / memo->verticalScrollBar()->pageStep());
    for (int page = 0; page < pages; ++page) {
        page_down.ours.push_back(time_painted(memo, [&] { press(memo, Qt::Key_PageDown); }));
        settle();
    }
    if (memo->text() != window_form->document_text().text())
        fail(u"spelling: the copy lost step with the editor"_s);
    report("spelling_page_down_20mb", page_down);
}

// A screen reader's listener: it reads what each event carries, as Qt's bridge does.
qsizetype accessibility_event_bytes = 0;

void read_accessibility_event(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::TextInserted)
        accessibility_event_bytes += static_cast<QAccessibleTextInsertEvent *>(event)->textInserted().size();
    else if (event->type() == QAccessible::TextCaretMoved)
        accessibility_event_bytes += static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition() > 0;
}

// A screen reader's questions: the line at the middle of the 20 MB page against the same question on the
// 10 KB page; and keystrokes in the 20 MB page with a listener on the platform's accessibility against
// keystrokes without one.
void bench_accessibility(Twindow_form *small_window, int repetitions, int keystrokes)
{
    EditorView *memo = window_form->Memo1;
    EditorView *small = small_window->Memo1;
    Samples lines;
    QAccessibleTextInterface *large_text = QAccessible::queryAccessibleInterface(memo)->textInterface();
    QAccessibleTextInterface *small_text = QAccessible::queryAccessibleInterface(small)->textInterface();
    const int large_middle = int(memo->length() / 2);
    const int small_middle = int(small->length() / 2);
    qsizetype read = 0;
    for (int round = 0; round < repetitions; ++round) {
        int start = 0;
        int end = 0;
        lines.ours.push_back(time_ns([&] {
            read += large_text->textAtOffset(large_middle, QAccessible::LineBoundary, &start, &end).size();
        }));
        lines.reference.push_back(time_ns([&] {
            read += small_text->textAtOffset(small_middle, QAccessible::LineBoundary, &start, &end).size();
        }));
    }
    if (read == 0)
        fail(u"a screen reader's line request found no text"_s);
    report("accessible_line_20mb_vs_10kb", lines);

    QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!platform)
        fail(u"no platform accessibility"_s);
    caret_to_middle(memo);
    settle();
    Samples typing;
    for (int index = 0; index < keystrokes; ++index) {
        if (index > 0 && index % 10 == 0) {
            caret_to_next_line(memo);
            settle();
        }
        platform->setActive(true);
        const QAccessible::UpdateHandler previous =
            QAccessible::installUpdateHandler(read_accessibility_event);
        typing.ours.push_back(keystroke(memo, index));
        QAccessible::installUpdateHandler(previous);
        platform->setActive(false);
        settle();
        typing.reference.push_back(keystroke(memo, index));
        settle();
    }
    if (accessibility_event_bytes == 0)
        fail(u"the listener heard no keystroke"_s);
    report("accessible_keystroke_20mb", typing);
}

} // namespace

int main(int argc, char *argv[])
{
    // Our own HOME and state folders: the recovery file and any settings stay away from the user's.
    QTemporaryDir root(QDir::tempPath() + u"/zarvik-bench-XXXXXX"_s);
    if (!root.isValid())
        fail(u"no temporary folder"_s);
    temporary_root = root.path();
    for (const char *sub : {"home", "state", "config", "runtime"})
        QDir(root.path()).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(root.path() + u"/runtime"_s,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(root.path() + u"/home"_s));
    qputenv("XDG_STATE_HOME", QFile::encodeName(root.path() + u"/state"_s));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path() + u"/config"_s));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root.path() + u"/runtime"_s));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QTEST_KEYEVENT_DELAY");

    QApplication application(argc, argv);
    QApplication::setApplicationName(u"zarvik"_s);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the editor against a bare text control."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"large"_s, u"The 20 MB page (UTF-8)."_s);
    parser.addPositionalArgument(u"small"_s, u"The 10 KB page (UTF-8)."_s);
    parser.addPositionalArgument(
        u"needle"_s, u"A file holding (UTF-8) a string found once, near the end of the large page."_s);
    const QCommandLineOption keystrokes_option(u"keystrokes"_s, u"Keystrokes per document."_s, u"n"_s,
                                               u"500"_s);
    const QCommandLineOption opens_option(u"opens"_s, u"Opens of the large page."_s, u"n"_s, u"7"_s);
    const QCommandLineOption finds_option(u"finds"_s, u"Searches."_s, u"n"_s, u"51"_s);
    const QCommandLineOption tables_option(u"tables"_s, u"Table insertions."_s, u"n"_s, u"11"_s);
    const QCommandLineOption only_option(
        u"only"_s,
        u"Runs only these cases (open, keystrokes, find, find-next, find-boundary, replace-all, table, "
        u"one-line, "
        u"edits, colouring, spelling, accessibility, partner), for profiling."_s,
        u"cases"_s,
        u"open,keystrokes,find,find-next,find-boundary,replace-all,table,one-line,edits,colouring,spelling,"
        u"accessibility,partner"_s);
    const QCommandLineOption one_line_option(
        u"one-line"_s, u"One-line pages (UTF-8) of 3 MB and 10 MB, comma-separated, for the one-line case."_s,
        u"paths"_s);
    parser.addOptions(
        {keystrokes_option, opens_option, finds_option, tables_option, only_option, one_line_option});
    parser.process(application);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 3)
        parser.showHelp(1);
    const QString &large_path = arguments.at(0);
    const QString &small_path = arguments.at(1);
    // Read from a file: the command line's own decoding depends on the locale.
    const QString needle = QString::fromUtf8(read_file(arguments.at(2))).trimmed();

    zarvik::remove_recovery();
    create_forms();
    main_form->show();
    // Every case runs with checking as a user has it once the pages' words have had both dictionaries read
    // (each is read on a thread when a word of its alphabet is first asked about).
    QElapsedTimer waiting;
    waiting.start();
    while (!window_form->Memo1->spell_checking() && waiting.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!window_form->Memo1->spell_checking())
        fail(u"spell checking did not come on (hunspell-ru, hunspell-en-us)"_s);
    zarvik::SpellChecker &checker = *main_form->spell_checker();
    checker.is_correct(u"слово"_s);
    checker.is_correct(u"word"_s);
    while (checker.dictionary_pending() && waiting.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!checker.has_dictionary(zarvik::WordScript::cyrillic) ||
        !checker.has_dictionary(zarvik::WordScript::latin))
        fail(u"the dictionaries were not read (hunspell-ru, hunspell-en-us)"_s);
    // A second editor window for the 10 KB page, made before any autosave so it asks no recovery question.
    auto *small_window = new Twindow_form;
    small_window->resize(window_form->size());
    small_window->show();
    {
        zarvik::LoadedDocument small = zarvik::load_document(small_path);
        if (small.error != zarvik::FileError::None)
            fail(u"cannot load "_s + small_path);
        small_window->load_text(small.text, std::move(small.utf8_crlf));
    }
    // One more window for the one-line pages, made now for the same reason.
    auto *line_window = new Twindow_form;
    line_window->resize(window_form->size());
    line_window->show();
    QPlainTextEdit *bare = make_bare_control(window_form->Memo1);
    settle();

    const QStringList cases = parser.value(only_option).split(u',');
    // The open case also leaves the large page in both controls for the cases after it; when it is not
    // asked for, one round of it does that.
    bench_open(large_path, bare, cases.contains(u"open"_s) ? parser.value(opens_option).toInt() : 1);
    if (cases.contains(u"keystrokes"_s))
        bench_keystrokes(small_window, bare, parser.value(keystrokes_option).toInt(), root.path());
    if (cases.contains(u"find"_s))
        bench_find(needle, parser.value(finds_option).toInt());
    if (cases.contains(u"find-next"_s))
        bench_find_next(needle, parser.value(finds_option).toInt());
    if (cases.contains(u"find-boundary"_s))
        bench_find_word_boundary(5);
    if (cases.contains(u"replace-all"_s))
        bench_replace_all(5);
    if (cases.contains(u"table"_s))
        bench_table(bare, parser.value(tables_option).toInt());
    const QStringList one_line_pages = parser.value(one_line_option).split(u',', Qt::SkipEmptyParts);
    if (cases.contains(u"one-line"_s) && one_line_pages.size() == 2) {
        bench_one_line(line_window, small_window, one_line_pages.at(0), small_path, "3mb", 9);
        bench_one_line(line_window, small_window, one_line_pages.at(1), small_path, "10mb", 9);
    }
    if (cases.contains(u"edits"_s))
        bench_large_edits(5);
    if (cases.contains(u"colouring"_s))
        bench_colouring(large_path, parser.value(opens_option).toInt(), 200);
    if (cases.contains(u"spelling"_s))
        bench_spelling(large_path, parser.value(opens_option).toInt(), 200);
    if (cases.contains(u"accessibility"_s))
        bench_accessibility(small_window, 201, 200);
    if (cases.contains(u"partner"_s))
        bench_partner_tags(200);

    // The bookkeeping must have kept its copy equal to the control's text through every case.
    if (window_form->Memo1->text() != window_form->document_text().text())
        fail(u"the editor's copy differs from the control's text"_s);

    window_form->set_modified(false);
    delete bare;
    line_window->set_modified(false);
    delete line_window;
    small_window->set_modified(false);
    delete small_window;
    destroy_forms();
    zarvik::remove_recovery();
    return 0;
}
