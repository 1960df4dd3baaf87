// The preview and the help page through the real windows, rendered by the web engine under offscreen.
#include "test_environment.h"
#include "test_files.h"
#include "web/web_test_support.h"

#include "core/document_loading.h"
#include "core/picture_source.h"
#include "core/recovery.h"
#include "core/text_codec.h"
#include "ui/browser_window.h"
#include "ui/edit_window.h"
#include "ui/forms.h"
#include "ui/main_panel.h"
#include "ui/web_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using zarvik_test::read_file;
using zarvik_test::write_file;

namespace {

using zarvik_test::engine_timeout;
using zarvik_test::load_bytes;

// Opens `path` through File > Open, answering the program's own file dialog. False when it was not opened.
[[nodiscard]] bool open_through_dialog(const QString &path)
{
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || answered)
            return;
        answered = true;
        // As the user does: the folder, then the name typed (the folder's listing may not be loaded yet).
        dialog->setDirectory(QFileInfo(path).absolutePath());
        auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        if (!name) {
            dialog->reject(); // reported by the path check below
            return;
        }
        name->setText(QFileInfo(path).fileName());
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog's own accept checks the choice
    });
    poll.start(20);
    main_form->F_open->trigger();
    if (!answered || main_form->document_path() != path) {
        qWarning("%s was not opened", qPrintable(path));
        return false;
    }
    return true;
}

// Handles the page's message boxes as the user would. A box comes up inside the engine's call and waits in an
// event loop of its own, so the test's code after the call that brought it runs only once it is closed: the
// boxes are answered from a timer. `answer` gets each new box (numbered from 1) and may leave it open.
class PageBoxes
{
public:
    explicit PageBoxes(std::function<void(QDialog *box, int number)> answer) : answer_(std::move(answer))
    {
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] { look(); });
        poll_.start(20);
    }

    int seen() const { return seen_; }
    QDialog *open_box() const
    {
        for (QDialog *box : browser_form->findChildren<QDialog *>(u"page_message"_s))
            if (box->isVisible())
                return box;
        return nullptr;
    }

private:
    void look()
    {
        QDialog *box = open_box();
        if (!box || box == last_)
            return;
        last_ = box;
        answer_(box, ++seen_);
    }

    std::function<void(QDialog *, int)> answer_;
    QTimer poll_;
    QPointer<QDialog> last_;
    int seen_ = 0;
};

QString message_of(QDialog *box)
{
    auto *label = box->findChild<QLabel *>(u"message"_s);
    return label ? label->text() : u"<no message>"_s;
}

void press(QDialog *box, QDialogButtonBox::StandardButton which)
{
    auto *buttons = box->findChild<QDialogButtonBox *>();
    if (QPushButton *button = buttons ? buttons->button(which) : nullptr)
        button->click();
}

// A renderer's process is gone once its /proc entry is.
bool process_exists(qint64 pid)
{
    return pid > 0 && QFileInfo::exists(u"/proc/"_s + QString::number(pid));
}

QByteArray concatenated(const QList<QByteArray> &chunks)
{
    QByteArray all;
    for (const QByteArray &chunk : chunks)
        all.append(chunk);
    return all;
}

} // namespace

class TstPreview : public QObject
{
    Q_OBJECT

    zarvik_test::StartFolder start_;

    static QWebEngineView *web_view() { return zarvik_test::shown_web_view(); }

    // Waits until the view has finished loading `address`; call it before events run after the load was asked
    // for, so that its end is not missed. False when the load never ends well.
    bool wait_for_load(const QUrl &address)
    {
        return wait_for_load([&](const QUrl &url) { return url == address; });
    }

    bool wait_for_load(const std::function<bool(const QUrl &)> &address)
    {
        QWebEngineView *view = web_view();
        if (!view)
            return false;
        QSignalSpy finished(view, &QWebEngineView::loadFinished);
        return QTest::qWaitFor(
            [&] { return !finished.isEmpty() && finished.last().at(0).toBool() && address(view->url()); },
            engine_timeout);
    }

    // Whether `url` shows the preview of the document at `path`: a private copy in the program's state
    // folder, standing at the document's own path below a folder of its own.
    static bool shows_copy_of(const QUrl &url, const QString &path)
    {
        const QString shown = url.path(QUrl::FullyDecoded);
        return url.scheme() == u"file"_s && shown.startsWith(zarvik::recovery_folder() + u"/preview-"_s) &&
               shown.endsWith(path);
    }

    static QVariant evaluate(const QString &script, int timeout = engine_timeout)
    {
        return zarvik_test::evaluate_in_page(script, timeout);
    }

    // Waits for a script expression to become a non-empty string (an asynchronous result) and returns it.
    QString wait_for_string(const QString &expression)
    {
        QString value;
        const bool answered = QTest::qWaitFor(
            [&] {
                value = evaluate(expression).toString();
                return !value.isEmpty();
            },
            engine_timeout);
        return answered ? value : QString();
    }

    // Presses "Браузер" and waits until the view has loaded the document at `path` with the editor swapped
    // for it.
    [[nodiscard]] bool preview(const QString &path)
    {
        main_form->br_btn->click();
        if (!browser_form->isVisible() || window_form->isVisible() || !main_form->br_btn->isChecked()) {
            qWarning("the views were not switched");
            return false;
        }
        if (!wait_for_load([&](const QUrl &url) { return shows_copy_of(url, path); })) {
            qWarning("%s was not loaded", qPrintable(path));
            return false;
        }
        return true;
    }

    // Opens `site`/page.html, which shows only `site`/pic.png, a picture of `size`, and previews it.
    // Returns the picture's width as the page sees it once loaded ("" when it never loads).
    QString preview_page_with_picture(const QString &site, QSize size)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::green);
        const QString page = site + u"/page.html"_s;
        if (!QDir().mkpath(site) || !picture.save(site + u"/pic.png"_s) ||
            !write_file(page, "<html><body><img id=\"picture\" src=\"pic.png\"></body></html>") ||
            !open_through_dialog(page) || !preview(page))
            return {};
        return wait_for_string(u"String(document.getElementById('picture').complete && "
                               u"document.getElementById('picture').naturalWidth || '')"_s);
    }

    QString untitled_path() const { return start_.path() + u"/untitled.html"_s; }

private slots:
    void init()
    {
        QVERIFY(start_.enter());
        create_forms();
        main_form->show();
    }

    void cleanup()
    {
        destroy_forms();
        zarvik::remove_recovery(); // else the next start would ask about it
        start_.leave();
    }

    void template_previews_as_rendered_page()
    {
        QVERIFY(preview(untitled_path()));
        QCOMPARE(evaluate(u"document.title"_s).toString(), u"Untitled"_s);
        QCOMPARE(evaluate(u"document.contentType"_s).toString(), u"text/html"_s);
        // Rendered, not shown as text: the head's elements are elements.
        QCOMPARE(evaluate(u"document.getElementsByTagName('title').length"_s).toInt(), 1);
    }

    void large_page_renders()
    {
        constexpr int paragraphs = 60'000;
        QByteArray page = "<html>\r\n<head><title>Large</title></head>\r\n<body>\r\n";
        for (int index = 0; index < paragraphs; ++index)
            page += "<p class=\"row\">Paragraph " + QByteArray::number(index) +
                    " of a page that is well beyond two megabytes in size, one line each.</p>\r\n";
        page += "</body>\r\n</html>\r\n";
        QVERIFY(page.size() > qsizetype(5) * 1024 * 1024);
        load_bytes(page);

        QVERIFY(preview(untitled_path()));
        QCOMPARE(evaluate(u"document.getElementsByClassName('row').length"_s).toInt(), paragraphs);
        QCOMPARE(evaluate(u"document.body.lastElementChild.textContent.split(' ')[1]"_s).toString(),
                 QString::number(paragraphs - 1));
    }

    void relative_image_loads_from_document_folder()
    {
        // The same name in the start-up folder is a different picture: the document's folder must win.
        QVERIFY(QImage(5, 5, QImage::Format_RGB32).save(start_.path() + u"/pic.png"_s));
        QCOMPARE(preview_page_with_picture(start_.path() + u"/site"_s, QSize(13, 7)), u"13"_s);
    }

    // The wizards' relative picture paths, as the browser engine resolves them.
    void encoded_picture_sources_load_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("spaces") << u"my pictures/a cat.png"_s;
        QTest::newRow("fragment, escape and query marks") << u"a#1 %20?.png"_s;
        QTest::newRow("cyrillic") << u"картинки/кот.png"_s;
        QTest::newRow("colon, ampersand and quote") << u"c:a&amp;\".png"_s;
    }

    void encoded_picture_sources_load()
    {
        QFETCH(QString, name);
        const QString site = start_.path() + u"/site"_s;
        const QString picture = site + u'/' + name;
        QImage image(17, 9, QImage::Format_RGB32);
        image.fill(Qt::green);
        QVERIFY(QDir().mkpath(QFileInfo(picture).absolutePath()));
        QVERIFY(image.save(picture, "PNG"));
        const QString page = site + u"/page.html"_s;
        const QString source = zarvik::picture_source(picture, page);
        QVERIFY(!source.startsWith(u'/'));
        QVERIFY(write_file(page,
                           "<html><body><img id=\"picture\" src=\"" + source.toUtf8() + "\"></body></html>"));
        main_form->open_document(page);
        QVERIFY(preview(page));
        QCOMPARE(wait_for_string(u"String(document.getElementById('picture').complete && "
                                 u"document.getElementById('picture').naturalWidth || '')"_s),
                 u"17"_s);
    }

    void page_scripts_cannot_read_local_files_data()
    {
        QTest::addColumn<QString>("attempt");
        // Each attempt ends by setting window.outcome to "read: ..." or "refused: ...".
        const QString xhr = u"try { const request = new XMLHttpRequest(); request.open('GET', '%1', false); "
                            u"request.send(); window.outcome = 'read: ' + request.responseText; } "
                            u"catch (error) { window.outcome = 'refused: ' + error; }"_s;
        const QString fetch = u"fetch('%1').then(reply => reply.text()).then("
                              u"text => window.outcome = 'read: ' + text, "
                              u"error => window.outcome = 'refused: ' + error);"_s;
        QTest::newRow("XHR of a file next to the page") << xhr.arg(u"notes.txt"_s);
        QTest::newRow("XHR of a file: URL elsewhere") << xhr.arg(u"file://FOLDER/secret.txt"_s);
        QTest::newRow("fetch of a file next to the page") << fetch.arg(u"notes.txt"_s);
        QTest::newRow("fetch of a file: URL elsewhere") << fetch.arg(u"file://FOLDER/secret.txt"_s);
        QTest::newRow("frame showing a file next to the page")
            << u"const frame = document.createElement('iframe'); frame.src = 'notes.txt'; "
               u"frame.onload = () => { try { window.outcome = 'read: ' + "
               u"frame.contentDocument.body.textContent; } catch (error) { window.outcome = 'refused: ' + "
               u"error; } }; document.body.appendChild(frame);"_s;
        // The preview is a private copy of the page, loaded as a file: the copy itself and the host it is
        // loaded at give nothing away either.
        QTest::newRow("XHR of the page's own copy") << xhr.arg(u"' + location.href + '"_s);
        QTest::newRow("canvas drawing a picture named at the copy's host")
            << u"const picture = new Image(); picture.onload = () => { const canvas = "
               u"document.createElement('canvas'); const context = canvas.getContext('2d'); "
               u"context.drawImage(picture, 0, 0); try { window.outcome = 'read: ' + "
               u"context.getImageData(0, 0, 1, 1).data[1]; } catch (error) { window.outcome = 'refused: ' + "
               u"error; } }; picture.onerror = () => window.outcome = 'refused: not loaded'; "
               u"picture.src = 'file://' + location.host + 'FOLDER/site/pic.png';"_s;
        QTest::newRow("canvas drawing the page's own picture")
            << u"const canvas = document.createElement('canvas'); const context = canvas.getContext('2d'); "
               u"context.drawImage(document.getElementById('picture'), 0, 0); "
               u"try { window.outcome = 'read: ' + context.getImageData(0, 0, 1, 1).data[1]; } "
               u"catch (error) { window.outcome = 'refused: ' + error; }"_s;
    }

    void page_scripts_cannot_read_local_files()
    {
        QFETCH(QString, attempt);
        const QString site = start_.path() + u"/site"_s;
        QVERIFY(QDir().mkpath(site));
        QVERIFY(write_file(site + u"/notes.txt"_s, "next to the page"));
        QVERIFY(write_file(start_.path() + u"/secret.txt"_s, "elsewhere"));
        // The page itself works: its own picture is there.
        QCOMPARE(preview_page_with_picture(site, QSize(9, 4)), u"9"_s);

        evaluate(attempt.replace(u"FOLDER"_s, start_.path()));
        const QString outcome = wait_for_string(u"window.outcome || ''"_s);
        QVERIFY2(outcome.startsWith(u"refused: "_s), qPrintable(outcome));
    }

    void cyrillic_text_reads_back_in_document_encoding_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::addColumn<zarvik::Charset>("encoding");
        QTest::newRow("windows-1251") << u"windows-1251"_s << zarvik::Charset::Windows1251;
        QTest::newRow("UTF-8") << u"UTF-8"_s << zarvik::Charset::Utf8;
    }

    void cyrillic_text_reads_back_in_document_encoding()
    {
        QFETCH(QString, charset);
        QFETCH(zarvik::Charset, encoding);
        const QString words = u"Съешь же ещё этих мягких французских булок, да выпей чаю"_s;
        // No declaration in the page: only the document's encoding tells the browser how to read it.
        const QString page = u"<html><body><p id=\"words\">"_s + words + u"</p></body></html>"_s;
        const QString path = start_.path() + u"/страница.html"_s;
        QVERIFY(write_file(path, zarvik::encode_text(page, {encoding, false})));
        QVERIFY(open_through_dialog(path));
        QCOMPARE(window_form->encoding().charset, encoding);

        QVERIFY(preview(path));
        QCOMPARE(evaluate(u"document.getElementById('words').textContent"_s).toString(), words);
        QCOMPARE(evaluate(u"document.characterSet"_s).toString(), charset);
    }

    void preview_refused_without_html_start_tag_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no start tag") << QByteArray("<htmlx>\r\n<body>Page</body>\r\n</html>\r\n");
        QTest::newRow("empty") << QByteArray();
    }

    void preview_refused_without_html_start_tag()
    {
        QFETCH(QByteArray, text);
        if (text.isEmpty())
            main_form->F_newClick();
        else
            load_bytes(text);

        main_form->br_btn->click();
        QVERIFY(main_form->ed_btn->isChecked());
        QVERIFY(!main_form->br_btn->isChecked());
        QVERIFY(window_form->isVisible());
        QVERIFY(!browser_form->isVisible());
        QCOMPARE(browser_form->pages_shown(), 0);
        QVERIFY(!browser_form->WebBrowser1); // the engine is not even started
        QVERIFY(!zarvik::recovery_exists());
    }

    void help_page_data()
    {
        QTest::addColumn<bool>("with_html");
        QTest::newRow("page with <html>") << true;
        QTest::newRow("text without <html>") << false;
    }

    void help_page()
    {
        QFETCH(bool, with_html);
        QVERIFY(QDir().mkpath(start_.path() + u"/help"_s));
        const QString help = start_.path() + u"/help/hs.html"_s;
        QVERIFY(write_file(help, "<html><head><meta charset=\"utf-8\"><title>Справка</title></head>"
                                 "<body><p>Помощь</p></body></html>"));
        QCOMPARE(main_form->help_path(), help);
        if (!with_html)
            load_bytes("<body>No page here</body>");

        main_form->mmH->trigger();
        // Shown whatever the text: a text that is no page yet needs help as much.
        QVERIFY(browser_form->isVisible());
        QVERIFY(!window_form->isVisible());
        QVERIFY(main_form->ed_btn->isChecked()); // Help does not press "Браузер"
        // Hidden or not, the view loads the help page.
        QVERIFY(wait_for_load(page_address(QUrl::fromLocalFile(help))));
        QCOMPARE(evaluate(u"document.title"_s).toString(), u"Справка"_s);

        main_form->ed_btn->click(); // already down: still shows the editor again
        QVERIFY(window_form->isVisible());
        QVERIFY(!browser_form->isVisible());
    }

    void every_preview_writes_recovery_file_and_reloads()
    {
        QVERIFY(preview(untitled_path()));
        QCOMPARE(read_file(zarvik::recovery_path()), concatenated(window_form->encoded_chunks()));
        QCOMPARE(evaluate(u"document.getElementById('later') === null"_s).toBool(), true);

        // An edit made while the page is shown appears with the next press, and is in the recovery file too.
        const qsizetype body = window_form->Memo1->text().indexOf(u"<body>"_s);
        QVERIFY(body >= 0);
        window_form->Memo1->set_selection(body, body + 6);
        window_form->Memo1->insert_text(u"<body><p id=\"later\">Позже</p>"_s);
        const QByteArray edited = concatenated(window_form->encoded_chunks());
        QVERIFY(edited.contains("later"));
        QVERIFY(preview(untitled_path()));
        QCOMPARE(read_file(zarvik::recovery_path()), edited);
        QCOMPARE(wait_for_string(u"document.getElementById('later') ? "
                                 u"document.getElementById('later').textContent : ''"_s),
                 u"Позже"_s);
    }
    void looping_alerts_can_be_silenced()
    {
        // Fifty alerts in a row, then two questions: once silenced, the rest go unseen and the questions get
        // "cancel".
        load_bytes("<html><head><title>Alerts</title></head><body><script>"
                   "for (let i = 1; i <= 50; ++i) alert('Сообщение <b>' + i + '</b>');"
                   "window.outcome = JSON.stringify([confirm('Да?'), prompt('Имя?', 'Без имени')]);"
                   "</script></body></html>");
        QStringList messages;
        QList<bool> offered_silence;
        QList<bool> modal;
        PageBoxes boxes([&](QDialog *box, int) {
            messages << message_of(box);
            auto *silence = box->findChild<QCheckBox *>(u"silence"_s);
            offered_silence << (silence != nullptr);
            modal << (QApplication::activeModalWidget() != nullptr);
            if (silence)
                silence->setChecked(true);
            press(box, QDialogButtonBox::Ok);
        });

        QVERIFY(preview(untitled_path()));
        QCOMPARE(evaluate(u"window.outcome"_s).toString(), u"[false,null]"_s);
        QCOMPARE(boxes.seen(), 2);
        // The page's markup is shown as text, not rendered.
        QCOMPARE(messages, QStringList({u"Сообщение <b>1</b>"_s, u"Сообщение <b>2</b>"_s}));
        QCOMPARE(offered_silence, QList<bool>({false, true}));
        QCOMPARE(modal, QList<bool>({false, false}));

        // Silencing lasts for that page only: the next preview's page speaks again, from its own first box.
        QVERIFY(preview(untitled_path()));
        QCOMPARE(boxes.seen(), 4);
        QCOMPARE(offered_silence, QList<bool>({false, true, false, true}));
    }

    void page_questions_get_the_users_answers()
    {
        load_bytes("<html><body><script>"
                   "window.outcome = JSON.stringify([confirm('Сохранить?'), confirm('Удалить?'), "
                   "prompt('Имя?', 'Без имени'), prompt('Город?', 'Москва')]);"
                   "</script></body></html>");
        QStringList defaults;
        PageBoxes boxes([&](QDialog *box, int number) {
            auto *answer = box->findChild<QLineEdit *>(u"answer"_s);
            if (answer)
                defaults << answer->text();
            switch (number) {
            case 1:
                press(box, QDialogButtonBox::Ok);
                break;
            case 3:
                if (answer)
                    answer->setText(u"Зарвик"_s);
                press(box, QDialogButtonBox::Ok);
                break;
            default:
                press(box, QDialogButtonBox::Cancel);
            }
        });

        QVERIFY(preview(untitled_path()));
        QCOMPARE(evaluate(u"window.outcome"_s).toString(), u"[true,false,\"Зарвик\",null]"_s);
        QCOMPARE(defaults, QStringList({u"Без имени"_s, u"Москва"_s}));
    }

    void hidden_page_shows_no_messages()
    {
        // A page loading into the browser view while the editor stands in its place.
        QVERIFY(QDir().mkpath(start_.path() + u"/help"_s));
        const QString help = start_.path() + u"/help/hs.html"_s;
        QVERIFY(write_file(help, "<html><body><script>alert('Справка'); document.title = 'after';</script>"
                                 "</body></html>"));
        load_bytes("<body>No page here</body>");
        PageBoxes boxes([](QDialog *box, int) { press(box, QDialogButtonBox::Ok); });

        browser_form->navigate(QUrl::fromLocalFile(help));
        QVERIFY(wait_for_load(page_address(QUrl::fromLocalFile(help))));
        QVERIFY(window_form->isVisible());
        QCOMPARE(web_view()->title(), u"after"_s);
        QCOMPARE(boxes.seen(), 0);
    }

    void file_input_opens_no_modal_chooser()
    {
        // The input covers the whole view, so a click anywhere on it asks for files.
        load_bytes("<html><body style=\"margin:0\"><input type=\"file\" id=\"files\" "
                   "style=\"position:fixed;left:0;top:0;width:100%;height:100%\" "
                   "onclick=\"window.clicks = (window.clicks || 0) + 1\"></body></html>");
        QVERIFY(preview(untitled_path()));
        // A modal chooser would stop the test inside its own loop: a timer notes it and closes it.
        int modal_seen = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &poll, [&modal_seen] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ++modal_seen;
                modal->close();
            }
        });
        poll.start(20);
        QWidget *surface = web_view()->focusProxy();
        QVERIFY(surface);
        QTRY_VERIFY_WITH_TIMEOUT(surface->isVisible(), engine_timeout);
        QTest::mouseClick(surface, Qt::LeftButton, {}, surface->rect().center());
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(u"window.clicks || 0"_s).toInt(), 1, engine_timeout);
        QTest::qWait(500); // time for a chooser to come up
        QCOMPARE(modal_seen, 0);
        QCOMPARE(evaluate(u"document.getElementById('files').files.length"_s).toInt(), 0);
        // The editor is back and takes typing at once.
        main_form->ed_btn->click();
        QVERIFY(window_form->isVisible());
        QTest::sendKeyEvent(QTest::Click, window_form->Memo1, Qt::Key_unknown, u"ё"_s, Qt::NoModifier);
        QVERIFY(window_form->Memo1->text().contains(u"ё"_s));
    }

    void timer_messages_end_with_the_page_data()
    {
        QTest::addColumn<bool>("to_editor");
        QTest::newRow("the editor is shown") << true;
        QTest::newRow("another page is shown") << false;
    }

    void timer_messages_end_with_the_page()
    {
        QFETCH(bool, to_editor);
        load_bytes("<html><body onload=\"setInterval(() => alert('Тик'), 50)\"></body></html>");
        QPointer<QWebEnginePage> page;
        qint64 renderer = 0;
        PageBoxes boxes([&](QDialog *, int number) {
            if (number != 1)
                return; // a box after the page's end is the fault; it stays open for the check below
            page = web_view()->page();
            renderer = page->renderProcessPid();
            if (to_editor) {
                // A real click: the strip takes it while the box is up.
                QTest::mouseClick(main_form->ed_btn, Qt::LeftButton);
            } else {
                load_bytes("<html><head><title>Следующая</title></head><body></body></html>");
                QTest::mouseClick(main_form->br_btn, Qt::LeftButton);
            }
        });
        main_form->br_btn->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.seen(), 1, engine_timeout);
        QVERIFY(renderer > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.open_box(), engine_timeout);
        QCOMPARE(window_form->isVisible(), to_editor);
        QCOMPARE(browser_form->isVisible(), !to_editor);
        // The page and its renderer are gone, so nothing of it can run any more.
        QTRY_VERIFY_WITH_TIMEOUT(page.isNull(), engine_timeout);
        QTRY_VERIFY_WITH_TIMEOUT(!process_exists(renderer), engine_timeout);
        if (!to_editor)
            QTRY_COMPARE_WITH_TIMEOUT(web_view()->title(), u"Следующая"_s, engine_timeout);
        // Twenty of its timer's periods later: still no box.
        QTest::qWait(1000);
        QCOMPARE(boxes.seen(), 1);
    }

    void page_stuck_in_a_script_gives_way_data()
    {
        QTest::addColumn<bool>("through_editor");
        QTest::newRow("editor, then the browser") << true;
        QTest::newRow("the browser again") << false;
    }

    void page_stuck_in_a_script_gives_way()
    {
        QFETCH(bool, through_editor);
        load_bytes("<html><head><title>Занята</title></head>"
                   "<body onload=\"setTimeout(() => { while (true) {} }, 0)\"></body></html>");
        QVERIFY(preview(untitled_path()));
        QVERIFY(!evaluate(u"1"_s, 1000).isValid()); // the renderer no longer answers
        const qint64 stuck = web_view()->page()->renderProcessPid();

        if (through_editor) {
            main_form->ed_btn->click();
            QVERIFY(window_form->isVisible());
        }
        load_bytes("<html><head><title>Новая</title></head><body><p id=\"text\">Текст</p></body></html>");
        QVERIFY(preview(untitled_path()));
        QCOMPARE(web_view()->title(), u"Новая"_s);
        QCOMPARE(evaluate(u"document.getElementById('text').textContent"_s).toString(), u"Текст"_s);
        QVERIFY(web_view()->page()->renderProcessPid() != stuck);
        QTRY_VERIFY_WITH_TIMEOUT(!process_exists(stuck), engine_timeout);
    }
};

int main(int argc, char *argv[])
{
    zarvik_test::isolate_environment();
    prepare_web_engine();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    install_web_page_view();
    TstPreview tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_preview.moc"
