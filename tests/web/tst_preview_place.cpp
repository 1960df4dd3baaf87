// The preview returns to where the reader was, shows progress while a page loads, and "Открыть в браузере"
// hands the desktop the right address: through the real windows, rendered by the web engine under offscreen.
#include "test_environment.h"
#include "test_files.h"
#include "web/web_test_support.h"

#include "core/document_loading.h"
#include "core/recovery.h"
#include "ui/browser_window.h"
#include "ui/edit_window.h"
#include "ui/forms.h"
#include "ui/main_panel.h"
#include "ui/page_places.h"
#include "ui/web_view.h"

#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using zarvik_test::write_file;

namespace {

using zarvik_test::engine_timeout;
using zarvik_test::load_bytes;

// A page of `count` paragraphs "Абзац N", each a few lines high, so that the page is many views long.
QByteArray long_page(int count, const QByteArray &first = {})
{
    QByteArray page = "<html><head><meta charset=\"utf-8\"></head><body>\r\n" + first;
    for (int index = 0; index < count; ++index)
        page += "<p style=\"margin:0;height:40px\">Абзац " + QByteArray::number(index) + "</p>\r\n";
    return page + "</body></html>\r\n";
}

// Stands in for the desktop's browser: notes each address handed to it.
class DesktopBrowser : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

class TstPreviewPlace : public QObject
{
    Q_OBJECT

    zarvik_test::StartFolder start_;

    static QWebEngineView *web_view() { return zarvik_test::shown_web_view(); }

    PagePlaces *places() const
    {
        return browser_form->WebBrowser1 ? browser_form->WebBrowser1->findChild<PagePlaces *>() : nullptr;
    }

    static QVariant evaluate(const QString &script) { return zarvik_test::evaluate_in_page(script); }

    // Runs `show` (which starts a page loading) and waits until the page has gone to its place.
    [[nodiscard]] bool shown_at_place(const std::function<void()> &show)
    {
        // The view exists once the first page is asked for: the first time, wait for it after the press.
        std::unique_ptr<QSignalSpy> spy;
        if (places())
            spy = std::make_unique<QSignalSpy>(places(), &PagePlaces::place_restored);
        show();
        if (!spy && places())
            spy = std::make_unique<QSignalSpy>(places(), &PagePlaces::place_restored);
        return spy && QTest::qWaitFor([&] { return !spy->isEmpty(); }, engine_timeout);
    }

    [[nodiscard]] bool preview()
    {
        return shown_at_place([] { main_form->br_btn->click(); }) && browser_form->isVisible();
    }

    // Scrolls the shown page with a script, as the reader would, and waits until the place is noted.
    [[nodiscard]] bool scroll_to(const QString &script)
    {
        QSignalSpy noted(places(), &PagePlaces::place_noted);
        evaluate(script);
        return QTest::qWaitFor([&] { return !noted.isEmpty(); }, engine_timeout);
    }

    // The text of the paragraph at the top of the view (below the body's margin at the page's top).
    QString top_paragraph()
    {
        return evaluate(u"(document.elementFromPoint(window.innerWidth / 2, 12) || {}).textContent || ''"_s)
            .toString();
    }

    double scroll_fraction()
    {
        return evaluate(u"window.scrollY / document.documentElement.scrollHeight"_s).toDouble();
    }

private slots:
    void init()
    {
        QVERIFY(start_.enter());
        create_forms();
        main_form->show();
    }

    void cleanup()
    {
        window_form->set_modified(false);
        destroy_forms();
        zarvik::remove_recovery();
        start_.leave();
    }

    void place_kept_after_edit_and_second_preview_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("same_element");
        QTest::newRow("no edit") << QString() << true;
        QTest::newRow("paragraphs added above") << u"<h1>Новое</h1><p>Ещё</p><p>И ещё</p>"_s << true;
        // The paragraph read is gone: the same fraction of the page, which grew by a third.
        QTest::newRow("the paragraph read rewritten")
            << QString(u"<p style=\"margin:0;height:40px\">Ещё</p>"_s).repeated(100) << false;
    }

    void place_kept_after_edit_and_second_preview()
    {
        QFETCH(QString, edit);
        QFETCH(bool, same_element);
        load_bytes(long_page(300));
        QVERIFY(preview());
        QVERIFY(scroll_to(u"document.getElementsByTagName('p')[200].scrollIntoView()"_s));
        QCOMPARE(top_paragraph(), u"Абзац 200"_s);
        const double fraction = scroll_fraction();

        main_form->ed_btn->click();
        if (!edit.isEmpty()) {
            QString text = window_form->Memo1->text();
            if (!same_element)
                text.replace(u"Абзац 200<"_s, u"Другой абзац<"_s);
            const qsizetype body = text.indexOf(u"<body>"_s) + 6;
            text.insert(body, edit);
            load_bytes(text.toUtf8());
        }
        QVERIFY(preview());
        if (same_element) {
            QCOMPARE(top_paragraph(), u"Абзац 200"_s);
        } else {
            QVERIFY2(qAbs(scroll_fraction() - fraction) < 0.01,
                     qPrintable(u"%1 against %2"_s.arg(scroll_fraction()).arg(fraction)));
        }
    }

    void another_document_starts_at_top_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("New") << false;
        QTest::newRow("Open") << true;
    }

    void another_document_starts_at_top()
    {
        QFETCH(bool, open);
        load_bytes(long_page(300));
        QVERIFY(preview());
        QVERIFY(scroll_to(u"window.scrollTo(0, 4000)"_s));
        main_form->ed_btn->click();
        if (open) {
            const QString path = start_.path() + u"/other.html"_s;
            QVERIFY(write_file(path, long_page(300)));
            main_form->open_document(path);
            QCOMPARE(main_form->document_path(), path);
        } else {
            main_form->F_newClick();
            load_bytes(long_page(300)); // the same text, yet another document
        }
        QVERIFY(preview());
        QCOMPARE(evaluate(u"window.scrollY"_s).toInt(), 0);
        QCOMPARE(top_paragraph(), u"Абзац 0"_s);
    }

    void help_page_keeps_its_own_place()
    {
        QVERIFY(QDir().mkpath(start_.path() + u"/help"_s));
        QVERIFY(write_file(start_.path() + u"/help/hs.html"_s, long_page(200)));
        load_bytes(long_page(300));
        QVERIFY(preview());
        QVERIFY(scroll_to(u"document.getElementsByTagName('p')[250].scrollIntoView()"_s));

        QVERIFY(shown_at_place([] { main_form->mmH->trigger(); }));
        QCOMPARE(top_paragraph(), u"Абзац 0"_s); // the help page's own place: its top, the first time
        QVERIFY(scroll_to(u"document.getElementsByTagName('p')[120].scrollIntoView()"_s));

        main_form->ed_btn->click();
        QVERIFY(preview());
        QCOMPARE(top_paragraph(), u"Абзац 250"_s);
        QVERIFY(shown_at_place([] { main_form->mmH->trigger(); }));
        QCOMPARE(top_paragraph(), u"Абзац 120"_s);
    }

    void large_page_shows_progress_and_editor_returns()
    {
        load_bytes(long_page(150'000)); // about 7 MB
        main_form->br_btn->click();
        auto *progress = browser_form->findChild<QProgressBar *>(u"load_progress"_s);
        QVERIFY(progress);
        QVERIFY(progress->isVisible());
        QVERIFY(browser_form->isVisible());

        // While it loads: the editor is back and takes typing, and nothing of the page is left running.
        main_form->ed_btn->click();
        QVERIFY(window_form->isVisible());
        QVERIFY(!browser_form->isVisible());
        QVERIFY(!progress->isVisible());
        window_form->Memo1->setFocus();
        QTest::sendKeyEvent(QTest::Click, window_form->Memo1, Qt::Key_unknown, u"ё"_s, Qt::NoModifier);
        QVERIFY(window_form->Memo1->text().contains(u"ё"_s));

        // Loaded to its end, the bar goes.
        QVERIFY(preview());
        QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), engine_timeout);
    }

    void open_in_browser_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("saved and unmodified") << u"saved"_s;
        QTest::newRow("modified") << u"modified"_s;
        QTest::newRow("untitled") << u"untitled"_s;
    }

    void open_in_browser()
    {
        QFETCH(QString, state);
        DesktopBrowser desktop;
        QDesktopServices::setUrlHandler(u"file"_s, &desktop, "open");
        const QString site = start_.path() + u"/site"_s;
        QVERIFY(QDir().mkpath(site));
        QImage picture(11, 6, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QVERIFY(picture.save(site + u"/pic.png"_s));
        const QString page = site + u"/page.html"_s;
        const QByteArray markup = "<html><body><img id=\"picture\" src=\"pic.png\"></body></html>";
        if (state == u"untitled"_s) {
            QVERIFY(picture.save(start_.path() + u"/pic.png"_s)); // beside the untitled page
            load_bytes(markup);
        } else {
            QVERIFY(write_file(page, markup));
            main_form->open_document(page);
            if (state == u"modified"_s)
                window_form->Memo1->insert_text(u" "_s);
        }

        main_form->T_inbrowser->trigger();
        QDesktopServices::unsetUrlHandler(u"file"_s);
        QCOMPARE(desktop.opened.size(), 1);
        const QUrl opened = desktop.opened.first();
        QVERIFY(opened.isLocalFile());
        if (state == u"saved"_s) {
            QCOMPARE(opened.toLocalFile(), page);
            return;
        }
        // A private copy of the text as it stands, which still finds the page's picture.
        QVERIFY(opened.toLocalFile().startsWith(zarvik::recovery_folder() + u"/browser-"_s));
        QCOMPARE(QFileInfo(opened.toLocalFile()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        QWebEngineView browser;
        browser.resize(400, 300);
        browser.show();
        QSignalSpy loaded(&browser, &QWebEngineView::loadFinished);
        browser.load(opened);
        QVERIFY(loaded.wait(engine_timeout));
        auto answer = std::make_shared<QString>();
        QTRY_COMPARE_WITH_TIMEOUT(
            (browser.page()->runJavaScript(u"String(document.getElementById('picture').naturalWidth)"_s,
                                           [answer](const QVariant &value) { *answer = value.toString(); }),
             *answer),
            u"11"_s, engine_timeout);
        // Removed with the program.
        const QString copy = opened.toLocalFile();
        window_form->set_modified(false);
        window_form->remove_recovery_copy(); // else the next start would ask about it
        destroy_forms();
        QVERIFY(!QFileInfo::exists(copy));
        create_forms();
    }
};

int main(int argc, char *argv[])
{
    zarvik_test::isolate_environment();
    prepare_web_engine();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    install_web_page_view();
    TstPreviewPlace tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_preview_place.moc"
