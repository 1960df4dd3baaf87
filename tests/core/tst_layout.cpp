// Window arrangement against the screen.
#include "test_environment.h"

#include "core/layout.h"

class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    void arrangement_data();
    void arrangement();
};

void TestLayout::arrangement_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("common");
    QTest::addColumn<QRect>("editor");
    // The worked example: 1024 x 768 at 96 dpi.
    QTest::newRow("1024x768") << QSize(1024, 768) << QRect(0, 0, 1024, 132) << QRect(878, 132, 146, 130)
                              << QRect(0, 132, 878, 606);
    // 1366 is not a multiple of 7: the palettes are 195 wide (remainder dropped), the editor meets them.
    QTest::newRow("1366x768") << QSize(1366, 768) << QRect(0, 0, 1366, 132) << QRect(1171, 132, 195, 130)
                              << QRect(0, 132, 1171, 606);
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QRect(0, 0, 1920, 132) << QRect(1646, 132, 274, 130)
                               << QRect(0, 132, 1646, 918);
}

void TestLayout::arrangement()
{
    QFETCH(QSize, screen);
    QFETCH(QRect, main);
    QFETCH(QRect, common);
    QFETCH(QRect, editor);
    const zarvik::WindowArrangement layout = zarvik::arrange_windows(screen, 33, {130, 99, 131});
    QCOMPARE(layout.strip_height, 132);
    QCOMPARE(layout.main, main);
    QCOMPARE(layout.common, common);
    QCOMPARE(layout.editor, editor);
    // The palettes stack without gaps down the right edge, all the same width.
    QCOMPARE(layout.tables.top(), common.top() + 130);
    QCOMPARE(layout.fonts.top(), layout.tables.top() + 99);
    QCOMPARE(layout.tables.left(), common.left());
    QCOMPARE(layout.fonts.width(), common.width());
    QCOMPARE(layout.fonts.right(), screen.width() - 1);
    // The editor's right edge coincides with the palettes' left edge.
    QCOMPARE(layout.editor.right() + 1, common.left());
}

ZARVIK_CORE_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
