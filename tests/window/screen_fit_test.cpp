// Where the window goes on a screen too small for its designed place: the
// frame 729 x 706 at (106, 17), on available areas of several sizes and
// places (a panel on top or at the left moves the area's corner).
#include <QRect>
#include <QTest>

#include "screen_fit.h"

class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    void fitsTheAvailableArea_data();
    void fitsTheAvailableArea();
};

void ScreenFitTest::fitsTheAvailableArea_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");
    const QRect designed(106, 17, 729, 706);
    QTest::newRow("holds it") << QRect(0, 0, 1024, 768) << designed;
    QTest::newRow("holds it exactly") << QRect(106, 17, 729, 706) << designed;
    QTest::newRow("panel on top, still holds it") << QRect(0, 17, 1280, 1007) << designed;
    QTest::newRow("one pixel too narrow: moved left") << QRect(0, 0, 834, 768) << QRect(105, 17, 729, 706);
    QTest::newRow("one pixel too low: moved up") << QRect(0, 0, 1024, 722) << QRect(106, 16, 729, 706);
    QTest::newRow("800 x 600: moved, shrunk in height") << QRect(0, 0, 800, 600) << QRect(71, 0, 729, 600);
    QTest::newRow("640 x 480: the whole area") << QRect(0, 0, 640, 480) << QRect(0, 0, 640, 480);
    QTest::newRow("panel on top: below it") << QRect(0, 40, 1024, 728) << QRect(106, 40, 729, 706);
    QTest::newRow("panel at the left: right of it") << QRect(200, 0, 824, 768) << QRect(200, 17, 729, 706);
    QTest::newRow("second screen to the right") << QRect(1024, 0, 800, 600) << QRect(1024, 0, 729, 600);
    QTest::newRow("second screen above") << QRect(0, -768, 1024, 768) << QRect(106, -706, 729, 706);
}

void ScreenFitTest::fitsTheAvailableArea()
{
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    const QRect fitted = fittedInto(QRect(106, 17, 729, 706), available);
    QCOMPARE(fitted, expected);
    QVERIFY(available.contains(fitted));  // the close box too
}

QTEST_GUILESS_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
