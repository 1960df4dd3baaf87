// Tests the path a wizard writes for a chosen picture: relative to a saved page when inside its folder.
#include "test_environment.h"

#include "core/picture_source.h"

#include <QUrl>

using namespace Qt::StringLiterals;

// Checks how picture paths are written into a page: picture_source turns one chosen path into a
// percent-encoded relative URL when the picture lies under the document's folder, and otherwise
// returns it as given. The last slot follows the path of a page saved for the first time:
// absolute_picture_paths collects the paths from an inserted snippet, and relative_picture_paths
// uses that list to work out one replacement in the page's text.
class TestPictureSource : public QObject
{
    Q_OBJECT
private slots:
    void picture_source_data();
    void picture_source();
    void first_save_makes_wizard_paths_relative();
};

void TestPictureSource::picture_source_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("source");

    const QString page = u"/home/user/site/index.html"_s;
    QTest::newRow("same folder") << u"/home/user/site/cat.png"_s << page << u"cat.png"_s;
    QTest::newRow("subfolder") << u"/home/user/site/img/cats/cat.png"_s << page << u"img/cats/cat.png"_s;
    QTest::newRow("outside the folder") << u"/home/user/cat.png"_s << page << u"/home/user/cat.png"_s;
    // The folder must be compared with its closing slash: "/home/user/site" alone is also the
    // beginning of "/home/user/site2/cat.png".
    QTest::newRow("sibling folder with a common prefix")
        << u"/home/user/site2/cat.png"_s << page << u"/home/user/site2/cat.png"_s;
    QTest::newRow("file name with the folder's name as prefix")
        << u"/home/user/site.png"_s << page << u"/home/user/site.png"_s;
    QTest::newRow("other case is another folder")
        << u"/home/user/Site/cat.png"_s << page << u"/home/user/Site/cat.png"_s;
    // Without a document path there is no folder to be relative to, so the absolute path stays.
    QTest::newRow("untitled document")
        << u"/home/user/site/cat.png"_s << QString() << u"/home/user/site/cat.png"_s;
    QTest::newRow("typed relative path") << u"img/cat.png"_s << page << u"img/cat.png"_s;
    // The root folder already ends in a slash. Adding a second one would give "//", which
    // "/img/cat.png" does not begin with.
    QTest::newRow("document at the root") << u"/img/cat.png"_s << u"/index.html"_s << u"img/cat.png"_s;
    // Both paths are cleaned before they are compared: the picture becomes /home/user/site/cat.png
    // and the document /home/user/site/index.html.
    QTest::newRow("dots in either path")
        << u"/home/user/site/./img/../cat.png"_s << u"/home/user/other/../site/index.html"_s << u"cat.png"_s;
    QTest::newRow("spaces") << u"/home/user/site/my pictures/a cat.png"_s << page
                            << u"my%20pictures/a%20cat.png"_s;
    // Only the part after the folder is encoded and written, so a space in the folder's own name
    // never shows.
    QTest::newRow("spaces in the document's folder only")
        << u"/home/user/my site/cat.png"_s << u"/home/user/my site/index.html"_s << u"cat.png"_s;
    QTest::newRow("cyrillic") << u"/home/user/site/картинки/кот.png"_s << page
                              << u"%D0%BA%D0%B0%D1%80%D1%82%D0%B8%D0%BD%D0%BA%D0%B8/%D0%BA%D0%BE%D1%82.png"_s;
    // The percent sign is encoded too: "%20" in the file name becomes "%2520", otherwise it would
    // be decoded to a space.
    QTest::newRow("fragment, escape and query marks")
        << u"/home/user/site/a#1%20?.png"_s << page << u"a%231%2520%3F.png"_s;
    // Unencoded, "c:" at the start of a relative URL would be read as a scheme.
    QTest::newRow("colon in the first name") << u"/home/user/site/c:cat.png"_s << page << u"c%3Acat.png"_s;
    // In an HTML attribute "&copy" could be read as a character reference and the quote would end
    // the value.
    QTest::newRow("ampersand and quote") << u"/home/user/site/a&copy\".png"_s << page << u"a%26copy%22.png"_s;
    QTest::newRow("characters a path may hold")
        << u"/home/user/site/a-b_c.d~(1)+e,f;g=h@i!$'*.png"_s << page << u"a-b_c.d~(1)+e,f;g=h@i!$'*.png"_s;
}

void TestPictureSource::picture_source()
{
    QFETCH(QString, picture);
    QFETCH(QString, document);
    QFETCH(QString, source);
    QCOMPARE(zarvik::picture_source(picture, document), source);
    // A relative result is a valid URL that leads from the page back to the very file.
    if (source != picture) {
        // Strict mode reports a badly encoded character instead of repairing it, so an encoding
        // mistake fails here.
        const QUrl relative(source, QUrl::StrictMode);
        QVERIFY2(relative.isValid(), qPrintable(relative.errorString()));
        QVERIFY(relative.isRelative());
        // Resolving replaces index.html with the relative path, and toLocalFile decodes the
        // percent signs. The picture is cleaned because one row has dots in it.
        QCOMPARE(QUrl::fromLocalFile(document).resolved(relative).toLocalFile(), QDir::cleanPath(picture));
    }
}

void TestPictureSource::first_save_makes_wizard_paths_relative()
{
    // Only src and background values with an absolute path are collected, in order of appearance.
    // The link value and the relative src are passed over, and the path repeated under an
    // upper-case SRC is listed once.
    const QString snippet = u"<img src=\"/home/u/site/img/a b.png\"> <body background=\"/home/u/bg.gif\" "
                            u"link=\"/x\"><img src=\"img/c.png\"><img SRC=\"/home/u/site/img/a b.png\">"_s;
    const QStringList pictures = zarvik::absolute_picture_paths(snippet);
    QCOMPARE(pictures, (QStringList{u"/home/u/site/img/a b.png"_s, u"/home/u/bg.gif"_s}));

    const QString text =
        u"<p>\n<img src=\"/home/u/site/img/a b.png\">\n<body background=\"/home/u/bg.gif\">\n"
        u"<a href=\"/home/u/site/img/a b.png\">x</a>\n"_s;
    // The change is one range from..to of the old text with its replacement. Both links to the
    // picture change, the href included, so the range also spans the body line between them, which
    // must come out as it was.
    const zarvik::PicturePathsChange change =
        zarvik::relative_picture_paths(text, pictures, u"/home/u/site/page.html"_s);
    QString changed = text;
    changed.replace(change.from, change.to - change.from, change.replacement);
    QCOMPARE(changed, u"<p>\n<img src=\"img/a%20b.png\">\n<body background=\"/home/u/bg.gif\">\n"
                      u"<a href=\"img/a%20b.png\">x</a>\n"_s);
    // A listed picture that is still in the text but not under the page's folder keeps its
    // absolute path and is reported here.
    QCOMPARE(change.outside, QStringList{u"/home/u/bg.gif"_s});
    // Nothing under the folder: no change at all.
    const zarvik::PicturePathsChange none =
        zarvik::relative_picture_paths(text, {u"/home/u/bg.gif"_s}, u"/home/u/site/page.html"_s);
    // An empty range means that applying the change would replace nothing.
    QCOMPARE(none.from, none.to);
    // A picture the user has since removed from the page is not reported.
    QVERIFY(zarvik::relative_picture_paths(u"<p>"_s, pictures, u"/home/u/site/p.html"_s).outside.isEmpty());
}

ZARVIK_CORE_TEST_MAIN(TestPictureSource)
#include "tst_picture_source.moc"
