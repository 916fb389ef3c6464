/*
 * Checks the snapshot window class vista through Qt Test: its fixed size and frameless tool-window
 * flags, where its two picture children sit, which pixels it paints, and how clicks, keys and
 * repeated Show() calls change whether it is visible. Each test builds its own window on the
 * stack. The tests that send input first call Show() and wait until the window is exposed, so that
 * events go to a mapped window. The pictures are found by object name, so renaming a child in the
 * window breaks these lookups.
 */
#include "snapshot/vista.h"
#include "widgets/picturebox.h"
#include "widgets/picturebutton.h"
#include "widgets/pictures.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

using namespace morvantic;

class TestSnapshot : public QObject
{
    Q_OBJECT

private slots:
    void layout()
    {
        vista window;
        // The object name and title are compared as exact strings that the window sets on itself.
        QCOMPARE(window.objectName(), QStringLiteral("vista"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(window.windowType(), Qt::Tool); // no taskbar entry
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        // Equal minimum and maximum sizes mean the window cannot be resized, so 359 by 251 holds
        // however it is shown.
        QCOMPARE(window.size(), QSize(359, 251));
        QCOMPARE(window.minimumSize(), window.maximumSize());

        auto* picture = window.findChild<PictureBox*>(QStringLiteral("Picture1"));
        auto* close = window.findChild<PictureButton*>(QStringLiteral("Picture2"));
        QVERIFY(picture && close);
        // The picture is 361 wide in a 359-wide window, so its two right-hand columns are clipped;
        // its contents rect is inset 2 on each side: 361 - 4 = 357 and 249 - 4 = 245.
        QCOMPARE(picture->geometry(), QRect(0, 0, 361, 249));
        QCOMPARE(picture->contentsRect(), QRect(2, 2, 357, 245));
        QCOMPARE(close->geometry(), QRect(264, 176, 17, 13));
        QVERIFY(!close->flatBorder());
        // The point (270, 180) lies inside the close button (columns 264 to 280, rows 176 to 188),
        // which shows that the button is stacked above the picture there.
        QCOMPARE(window.childAt(270, 180), close);
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    }

    void looks()
    {
        vista window;
        // The whole window is rendered. Each sample point is shifted by the 2-pixel border: (356,
        // 0) becomes column 358, the last in the window, and (0, 244) becomes row 246, the last
        // row of the contents rect.
        const QImage shown = window.grab().toImage();
        const QImage snapshot = pictures::snapshotImage().toImage();
        // The image unscaled inside the 2-pixel border, its bottom rows cut.
        for (const QPoint at : {QPoint(0, 0), QPoint(356, 0), QPoint(180, 100), QPoint(0, 244)})
            QCOMPARE(shown.pixelColor(at + QPoint(2, 2)), snapshot.pixelColor(at));
        // Button face along the bottom, and the close picture over the image.
        const QColor face = window.palette().color(QPalette::Button);
        // The picture covers rows 0 to 248, so rows 249 and 250 show the window's own background,
        // which must be the palette's button colour.
        QCOMPARE(shown.pixelColor(100, 249), face);
        QCOMPARE(shown.pixelColor(100, 250), face);
        // (264, 176) is the close button's top-left pixel, so it must equal the first pixel of the
        // close image.
        QCOMPARE(shown.pixelColor(264, 176), pictures::closeImage().toImage().pixelColor(0, 0));
    }

    void clickOnEitherPictureHides_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("snapshot picture") << QStringLiteral("Picture1") << QPoint(100, 50);
        // Click points are local to each picture; (8, 6) falls inside the 17 by 13 close button.
        QTest::newRow("close picture") << QStringLiteral("Picture2") << QPoint(8, 6);
    }

    void clickOnEitherPictureHides()
    {
        QFETCH(QString, picture);
        QFETCH(QPoint, at);
        vista window;
        // Show() is the window's own method (capital S), and each test uses it to display the
        // window.
        window.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The strip below the picture is no button.
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(100, 250));
        QVERIFY(window.isVisible());

        // The row's object name picks the child that is clicked, and the click point is local to
        // that child.
        QTest::mouseClick(window.findChild<QWidget*>(picture), Qt::LeftButton, {}, at);
        QVERIFY(!window.isVisible());
    }

    void keysDoNothing()
    {
        vista window;
        window.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window and both pictures each take focus in turn, so every key press reaches each of
        // them.
        for (QWidget* target : {static_cast<QWidget*>(&window),
                                window.findChild<QWidget*>(QStringLiteral("Picture1")),
                                window.findChild<QWidget*>(QStringLiteral("Picture2"))}) {
            target->setFocus();
            for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space, Qt::Key_A})
                QTest::keyClick(target, key);
        }
        QVERIFY(window.isVisible());
    }

    void showingAgainReusesTheWindow()
    {
        // Top-level widgets are counted first, so the final check shows that this vista added
        // exactly one, however often Show() was called.
        const int windowsBefore = int(QApplication::topLevelWidgets().size());
        vista window;
        window.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect screen = window.screen()->availableGeometry();
        // Centring is allowed 1 pixel of slack, because a 359 by 251 window has no whole-pixel
        // centre.
        QVERIFY(qAbs(window.geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(window.geometry().center().y() - screen.center().y()) <= 1);

        // Moving the window away from the centre lets the position check below show that showing
        // it again keeps the last position rather than centring it anew.
        window.move(10, 10);
        QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("Picture2")), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        window.Show();
        window.Show(); // while shown: the same window, nothing new
        QVERIFY(window.isVisible());
        QCOMPARE(window.pos(), QPoint(10, 10));
        QCOMPARE(int(QApplication::topLevelWidgets().size()), windowsBefore + 1);
    }
};

// QTEST_MAIN makes a QApplication, which the widgets need.
QTEST_MAIN(TestSnapshot)
#include "test_snapshot.moc"
