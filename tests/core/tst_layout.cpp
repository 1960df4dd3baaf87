// Window arrangement against the screen.
#include "test_environment.h"

#include "core/layout.h"
#include "core/window_manager_traits.h"

using namespace Qt::StringLiterals;

// Checks the window geometry as plain arithmetic on rectangles, with no window opened. Each test
// method has a _data partner whose rows give the inputs and the expected result, and Qt Test runs
// the method once per row. The arrangement is tried from a bare screen size and from a work area
// that may start away from the origin. The other tests cover what surrounds it: window manager
// traits by name, sizes and bands under display scaling, and the place where a further window
// opens.
class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    void arrangement_data();
    void arrangement();
    void arrangement_in_a_work_area_data();
    void arrangement_in_a_work_area();
    void window_manager_traits_data();
    void window_manager_traits();
    void windows_open_inside_the_work_area_data();
    void windows_open_inside_the_work_area();
    void whole_logical_size_data();
    void whole_logical_size();
    void reserved_band_in_device_pixels_data();
    void reserved_band_in_device_pixels();
};

// The palettes' width is a seventh of the screen, raised to the minimum and then held to the
// screen's width. The editor gets the rest of the width, and its height leaves 30 pixels free
// below: 768 - 132 - 30 = 606.
void TestLayout::arrangement_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("common");
    QTest::addColumn<QRect>("editor");
    QTest::addColumn<int>("minimum"); // the palettes' own minimum outer width
    // The worked example: 1024 x 768 at 96 dpi.
    QTest::newRow("1024x768") << QSize(1024, 768) << QRect(0, 0, 1024, 132) << QRect(878, 132, 146, 130)
                              << QRect(0, 132, 878, 606) << 134;
    // 1366 is not a multiple of 7: the palettes are 195 wide (remainder dropped), the editor meets them.
    QTest::newRow("1366x768") << QSize(1366, 768) << QRect(0, 0, 1366, 132) << QRect(1171, 132, 195, 130)
                              << QRect(0, 132, 1171, 606) << 0;
    // The minimum equals the seventh here (1920 / 7 = 274 and a remainder), so the two rules must
    // agree at their meeting point.
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QRect(0, 0, 1920, 132) << QRect(1646, 132, 274, 130)
                               << QRect(0, 132, 1646, 918) << 274;
    // A seventh of 800 (114) would cut the palettes: they take their minimum, and the editor gives way.
    QTest::newRow("800x600") << QSize(800, 600) << QRect(0, 0, 800, 132) << QRect(666, 132, 134, 130)
                             << QRect(0, 132, 666, 438) << 134;
    // 1024 x 768 at 150 %: 682 x 512 logical pixels.
    QTest::newRow("682x512") << QSize(682, 512) << QRect(0, 0, 682, 132) << QRect(548, 132, 134, 130)
                             << QRect(0, 132, 548, 350) << 134;
    // Never wider than the screen.
    QTest::newRow("narrower than the minimum") << QSize(100, 600) << QRect(0, 0, 100, 132)
                                               << QRect(0, 132, 100, 130) << QRect(0, 132, 0, 438) << 134;
}

void TestLayout::arrangement()
{
    QFETCH(QSize, screen);
    QFETCH(QRect, main);
    QFETCH(QRect, common);
    QFETCH(QRect, editor);
    QFETCH(int, minimum);
    // The first two numbers in braces are the heights of the common and tables palettes: the tops
    // checked below step down by 130 and then by 99.
    const zarvik::WindowArrangement layout = zarvik::arrange_windows(screen, 33, {130, 99, 131}, minimum);
    QCOMPARE(layout.strip_height, 132);
    QCOMPARE(layout.main, main);
    QCOMPARE(layout.common, common);
    QCOMPARE(layout.editor, editor);
    // The palettes stack without gaps down the right edge, all the same width.
    QCOMPARE(layout.tables.top(), common.top() + 130);
    QCOMPARE(layout.fonts.top(), layout.tables.top() + 99);
    QCOMPARE(layout.tables.left(), common.left());
    QCOMPARE(layout.fonts.width(), common.width());
    // QRect::right() is the last column inside, left + width - 1, hence the 1 here and in the
    // editor's check. That check holds even for an editor of no width: in the 100 pixel row its
    // right() is -1, and -1 + 1 meets the palettes at 0.
    QCOMPARE(layout.fonts.right(), screen.width() - 1);
    // The editor's right edge coincides with the palettes' left edge.
    QCOMPARE(layout.editor.right() + 1, common.left());
}

void TestLayout::arrangement_in_a_work_area_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("common");
    QTest::addColumn<QRect>("editor");
    QTest::newRow("the whole screen") << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 132)
                                      << QRect(878, 132, 146, 130) << QRect(0, 132, 878, 606);
    // GNOME's top bar: everything 27 pixels lower, the editor 27 shorter.
    QTest::newRow("below a top bar") << QRect(0, 27, 1024, 741) << QRect(0, 27, 1024, 132)
                                     << QRect(878, 159, 146, 130) << QRect(0, 159, 878, 579);
    // KDE's panel along the bottom: the editor ends 30 pixels above it.
    QTest::newRow("above a bottom panel") << QRect(0, 0, 1024, 724) << QRect(0, 0, 1024, 132)
                                          << QRect(878, 132, 146, 130) << QRect(0, 132, 878, 562);
    // A panel along the left edge: the area's width is what a seventh is taken of.
    QTest::newRow("right of a side panel") << QRect(64, 0, 960, 768) << QRect(64, 0, 960, 132)
                                           << QRect(887, 132, 137, 130) << QRect(64, 132, 823, 606);
}

void TestLayout::arrangement_in_a_work_area()
{
    QFETCH(QRect, area);
    QFETCH(QRect, main);
    QFETCH(QRect, common);
    QFETCH(QRect, editor);
    // The minimum of 134 is below a seventh of each area in the rows (146 or 137), so these rows
    // test the offsets and not the minimum.
    const zarvik::WindowArrangement layout = zarvik::arrange_windows(area, 33, {130, 99, 131}, 134);
    QCOMPARE(layout.main, main);
    QCOMPARE(layout.common, common);
    QCOMPARE(layout.editor, editor);
    QCOMPARE(layout.fonts.top(), common.top() + 130 + 99);
    QCOMPARE(layout.fonts.right(), area.right());
    QCOMPARE(layout.editor.right() + 1, common.left());
}

void TestLayout::window_manager_traits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exempts_strut_owner");
    QTest::addColumn<bool>("tool_bars_have_close_box");
    QTest::addColumn<bool>("hides_utilities");
    QTest::addColumn<bool>("views_rise");
    QTest::newRow("openbox") << u"Openbox"_s << true << true << false << false;
    QTest::newRow("xfwm4") << u"Xfwm4"_s << true << true << false << false;
    QTest::newRow("mutter") << u"Mutter"_s << false << false << false << true;
    QTest::newRow("GNOME Shell") << u"GNOME Shell"_s << false << false << false << true;
    // The name is more than the bare word "Mutter" and must still get Mutter's traits, so an exact
    // comparison with that word would fail here.
    QTest::newRow("Cinnamon's fork") << u"Mutter (Muffin)"_s << false << false << false << true;
    QTest::newRow("KWin") << u"KWin"_s << false << false << true << true;
    // An empty name gets the same traits as Openbox and Xfwm4, which makes these the defaults.
    QTest::newRow("none known") << QString() << true << true << false << false;
}

void TestLayout::window_manager_traits()
{
    QFETCH(QString, name);
    const zarvik::WindowManagerTraits traits = zarvik::window_manager_traits(name);
    // QTEST fetches the expected value from the column named in quotes, so that text must match
    // the addColumn name exactly. The last two columns have shorter names than the fields they are
    // compared with.
    QTEST(traits.exempts_strut_owner, "exempts_strut_owner");
    QTEST(traits.tool_bars_have_close_box, "tool_bars_have_close_box");
    QTEST(traits.hides_utilities_of_inactive_applications, "hides_utilities");
    QTEST(traits.views_rise_over_tool_windows, "views_rise");
}

void TestLayout::whole_logical_size_data()
{
    QTest::addColumn<QSize>("logical");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("whole");
    QTest::newRow("100 %") << QSize(1024, 768) << 1.0 << QSize(1024, 768);
    QTest::newRow("200 %") << QSize(1920, 1080) << 2.0 << QSize(1920, 1080);
    // 1024 x 768 at 150 %: Qt reports 683 x 512, of which 682 fit in 1024 device pixels.
    QTest::newRow("150 %, rounded up") << QSize(683, 512) << 1.5 << QSize(682, 512);
    // This is the result of the row before, put in again: a size that already fits must not shrink
    // a second time.
    QTest::newRow("150 %, whole") << QSize(682, 512) << 1.5 << QSize(682, 512);
    // 1366 x 768 at 125 %: 1093 x 614, from between 766.875 and 768 device pixels high.
    QTest::newRow("125 %") << QSize(1093, 614) << 1.25 << QSize(1092, 613);
    // A ratio of 0 leaves the size as it is, so it must never be divided by.
    QTest::newRow("no ratio known") << QSize(800, 600) << 0.0 << QSize(800, 600);
}

void TestLayout::whole_logical_size()
{
    QFETCH(QSize, logical);
    QFETCH(double, ratio);
    QFETCH(QSize, whole);
    QCOMPARE(zarvik::whole_logical_size(logical, ratio), whole);
}

// The last column is inclusive and must be worked out from the scaled width: 1920 * 2 - 1 = 3839.
// Scaling the last logical column instead would give 1919 * 2 = 3838 and leave one device column
// out of the band.
void TestLayout::reserved_band_in_device_pixels_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QList<int>>("band"); // bottom, first column, last column
    QTest::newRow("100 %") << QRect(0, 0, 1024, 768) << 132 << 1.0 << QList<int>{132, 0, 1023};
    QTest::newRow("3840 x 2160 at 200 %")
        << QRect(0, 0, 1920, 1080) << 132 << 2.0 << QList<int>{264, 0, 3839};
    QTest::newRow("150 %") << QRect(0, 0, 1366, 768) << 132 << 1.5 << QList<int>{198, 0, 2048};
    QTest::newRow("second screen to the right")
        << QRect(1920, 0, 1280, 1024) << 132 << 1.0 << QList<int>{132, 1920, 3199};
    // Without a known ratio the band is computed as if it were 1.
    QTest::newRow("no ratio known") << QRect(0, 0, 800, 600) << 132 << 0.0 << QList<int>{132, 0, 799};
}

void TestLayout::reserved_band_in_device_pixels()
{
    QFETCH(QRect, screen);
    QFETCH(int, height);
    QFETCH(double, ratio);
    QFETCH(QList<int>, band);
    const zarvik::ReservedBand reserved = zarvik::reserved_top_band(screen, height, ratio);
    // The extra brackets keep the commas of the braced list from splitting the macro's arguments.
    QCOMPARE((QList<int>{reserved.bottom, reserved.start_x, reserved.end_x}), band);
}

// Only the position may change, never the size. A window past the right or bottom edge is moved
// back by the excess, and the left and top edges are applied last, so they win when it cannot fit.
// The screen matters for a window taller than the area, which is then fitted to the screen's
// height instead: 512 - 409 = 103. An empty screen rectangle leaves the area alone to decide.
void TestLayout::windows_open_inside_the_work_area_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("place");
    const QRect small_screen(0, 0, 800, 600);
    QTest::newRow("fits: its own place")
        << QRect(526, 305, 250, 90) << small_screen << QRect() << QPoint(526, 305);
    QTest::newRow("past the right edge")
        << QRect(526, 305, 300, 90) << small_screen << QRect() << QPoint(500, 305);
    QTest::newRow("past the bottom") << QRect(100, 560, 200, 100) << small_screen << QRect()
                                     << QPoint(100, 500);
    QTest::newRow("above and left of the area")
        << QRect(-20, 10, 200, 100) << QRect(0, 132, 800, 468) << QRect() << QPoint(0, 132);
    // Moving it back from the right edge would give 800 - 900 = -100; the left edge wins, so x is
    // 0.
    QTest::newRow("wider than the area")
        << QRect(300, 10, 900, 100) << small_screen << QRect() << QPoint(0, 10);
    QTest::newRow("second screen") << QRect(1900, 100, 300, 200) << QRect(1920, 0, 1280, 1024) << QRect()
                                   << QPoint(1920, 100);
    // The body wizard at 150 % on 1024 x 768 (682 x 512, the strip keeping the top 132): taller than the work
    // area, it goes over the strip's band, its buttons on the screen.
    QTest::newRow("taller than the area")
        << QRect(261, 152, 469, 409) << QRect(0, 132, 682, 380) << QRect(0, 0, 682, 512) << QPoint(213, 103);
    // Even the screen is too short (512 - 609 = -97), so the top of the window stays visible and
    // its bottom is cut off.
    QTest::newRow("taller than the screen")
        << QRect(261, 152, 469, 609) << QRect(0, 132, 682, 380) << QRect(0, 0, 682, 512) << QPoint(213, 0);
    // A height of 300 fits the area's 380, so the screen given must not let the window stay at 10,
    // over the band.
    QTest::newRow("fits the area: the band stays clear")
        << QRect(261, 10, 469, 300) << QRect(0, 132, 682, 380) << QRect(0, 0, 682, 512) << QPoint(213, 132);
}

void TestLayout::windows_open_inside_the_work_area()
{
    QFETCH(QRect, window);
    QFETCH(QRect, area);
    QFETCH(QPoint, place);
    QFETCH(QRect, screen);
    QCOMPARE(zarvik::fit_inside(window, area, screen), place);
}

ZARVIK_CORE_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
