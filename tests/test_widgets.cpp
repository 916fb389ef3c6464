/*
 * Qt Test cases that pin down how the custom widgets behave: the picture and label buttons, the
 * rich text box, the window styles and the shared pictures applied to a window. Each data-driven
 * case pairs a _data slot, which declares columns and rows, with a test slot that fetches one row
 * per run through QFETCH. Tests that need real mouse or focus input first show a parent window and
 * wait until it is exposed. KeyWindow serves as that parent where a child must keep its keys, so
 * any key that escapes to it is recorded and can be checked as absent.
 */
#include "widgets/labelbutton.h"
#include "widgets/picturebutton.h"
#include "widgets/pictures.h"
#include "widgets/richtextbox.h"
#include "widgets/windowstyle.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace morvantic;

namespace {

// A window that records the keys reaching its own key handler.
class KeyWindow : public QWidget
{
public:
    // Key codes that reached this widget's own handler, in arrival order; empty means no key got
    // past its children.
    QList<int> keys;

protected:
    // Only records the key and does not call the base handler.
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

// A solid pixmap, so a grabbed widget's pixels can be compared with one known colour.
QPixmap filled(QSize size, QColor colour)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a bitmap size, whether the flat border is on, and the widget size expected: a
    // border adds one pixel on each side, so 85×13 becomes 87×15, while 28×14 without a border
    // stays 28×14.
    void pictureButtonIsItsBitmapAndBorder_data()
    {
        QTest::addColumn<QSize>("bitmap");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<QSize>("size");

        QTest::newRow("flat border") << QSize(85, 13) << true << QSize(87, 15);
        QTest::newRow("no border") << QSize(28, 14) << false << QSize(28, 14);
    }

    void pictureButtonIsItsBitmapAndBorder()
    {
        QFETCH(QSize, bitmap);
        QFETCH(bool, flat);
        QFETCH(QSize, size);

        QWidget window;
        // Parented to the window, which owns and deletes it.
        auto* button = new PictureButton(&window);
        // As a form builds it: its geometry first, then its properties.
        button->setGeometry(10, 20, 200, 100);
        button->setFlatBorder(flat);
        button->setPicture(filled(bitmap, Qt::green));
        // The picture overrides the 200×100 set earlier: only the corner at (10, 20) is kept, and
        // the size comes from the bitmap plus its border.
        QCOMPARE(button->geometry(), QRect(QPoint(10, 20), size));
        QCOMPARE(button->sizeHint(), size);
        QCOMPARE(button->focusPolicy(), Qt::StrongFocus);

        // The bitmap fills the inside; a flat border is one dark pixel.
        const QImage shown = button->grab().toImage();
        // Offset of the first inside pixel. With a border, (1, 1) and (width-2, height-2) must be
        // green and (0, 0) black; without one, the bitmap reaches the very edges.
        const int border = flat ? 1 : 0;
        QCOMPARE(shown.pixelColor(border, border), QColor(Qt::green));
        QCOMPARE(shown.pixelColor(size.width() - 1 - border, size.height() - 1 - border),
                 QColor(Qt::green));
        if (flat)
            QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::black));
    }

    // A left click must emit clicked once and take focus. A right click, a press released outside
    // the button, and Return, Enter or Space must emit nothing more.
    void pictureButtonClicksWithTheMouseOnly()
    {
        KeyWindow window;
        auto* button = new PictureButton(&window);
        button->setPicture(filled(QSize(17, 13), Qt::red));
        auto* other = new QLineEdit(&window);
        other->move(0, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicked(button, &PictureButton::clicked);

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        QVERIFY(button->hasFocus());

        QTest::mouseClick(button, Qt::RightButton);
        // The press lands inside the button, but the release at (40, 40) lies well outside a
        // button drawn from a 17×13 picture, so no click is completed.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(40, 40));
        QCOMPARE(clicked.size(), 1);

        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(clicked.size(), 1);
        // Keys stop at the button: the window hears none of them.
        QVERIFY(window.keys.isEmpty());
    }

    // Each row pairs a Qt key with the text a keyboard would send and the code keyPressed must
    // carry: 27 for Escape, 13 for Return, 32 for Space, 97 for "a".
    void keysAreReported_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");

        QTest::newRow("Escape") << int(Qt::Key_Escape) << QStringLiteral("\x1b") << 27;
        QTest::newRow("Enter") << int(Qt::Key_Return) << QStringLiteral("\r") << 13;
        QTest::newRow("Space") << int(Qt::Key_Space) << QStringLiteral(" ") << 32;
        QTest::newRow("letter") << int(Qt::Key_A) << QStringLiteral("a") << int('a');
    }

    // sendEvent delivers the event straight to each widget, so no window, focus or show is needed.
    // Both PictureButton and RichTextBox must emit keyPressed exactly once with the same code.
    void keysAreReported()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, code);

        PictureButton button;
        QSignalSpy pressed(&button, &PictureButton::keyPressed);
        // The expected code follows the text, not the key constant: Qt::Key_A is 65, yet the row
        // expects 97 from "a".
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&button, &event);
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(pressed.first().first().toInt(), code);

        RichTextBox box;
        QSignalSpy boxPressed(&box, &RichTextBox::keyPressed);
        QKeyEvent boxEvent(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&box, &boxEvent);
        QCOMPARE(boxPressed.size(), 1);
        QCOMPARE(boxPressed.first().first().toInt(), code);
    }

    // A full click must emit clicked. A press at (3, 3) released at (3, 30), below the label's
    // 17-pixel height, must not. The label never takes focus.
    void labelButtonClicks()
    {
        QWidget window;
        auto* label = new LabelButton(&window);
        label->setText(QStringLiteral(" Database editor"));
        label->setGeometry(8, 368, 81, 17);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicked(label, &LabelButton::clicked);

        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(3, 30));
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }

    // keyPressed must fire before the key changes the text. Typing "ab" records the empty text,
    // then "a", and the box ends with "ab". Escape must also stop at the box.
    void richTextBoxReportsKeysBeforeTheyTakeEffect()
    {
        KeyWindow window;
        auto* box = new RichTextBox(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box->setFocus();
        QStringList seen;
        // The box lives in this thread, so the lambda runs inside the key event and reads the text
        // as it was when the signal was emitted.
        connect(box, &RichTextBox::keyPressed, box, [&] { seen.append(box->text()); });

        QTest::keyClicks(box, QStringLiteral("ab"));
        QCOMPARE(seen, QStringList({QString(), QStringLiteral("a")}));
        QCOMPARE(box->text(), QStringLiteral("ab"));
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(window.keys.isEmpty());
    }

    // Texts whose line ends and blanks must come back unchanged from setText then text(): CR LF,
    // LF, a lone CR, a mix of these, a non-breaking space with a tab, and a single space.
    void richTextBoxGivesBackWhatWasWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF") << QStringLiteral("first\r\nsecond\r\n");
        QTest::newRow("LF") << QStringLiteral("first\nsecond");
        QTest::newRow("lone CR") << QStringLiteral("a\rb");
        QTest::newRow("mixed line ends") << QStringLiteral("a\r\nb\nc");
        QTest::newRow("non-breaking space and tab") << QStringLiteral("a\u00A0b\tc");
        QTest::newRow("one space") << QStringLiteral(" ");
    }

    void richTextBoxGivesBackWhatWasWritten()
    {
        QFETCH(QString, text);
        RichTextBox box;
        box.setText(text);
        QCOMPARE(box.text(), text);
    }

    // A typed Return copies the line end already in the loaded text: after "one\r\ntwo" it gives
    // CR LF. After "x", which has no line end, it gives "\n".
    void richTextBoxKeepsLineEndsAfterTyping()
    {
        RichTextBox box;
        box.setText(QStringLiteral("one\r\ntwo"));
        box.moveCursor(QTextCursor::End);
        QTest::keyClicks(&box, QStringLiteral("!"));
        QTest::keyClick(&box, Qt::Key_Return);
        QTest::keyClicks(&box, QStringLiteral("three"));
        QCOMPARE(box.text(), QStringLiteral("one\r\ntwo!\r\nthree"));

        box.setText(QStringLiteral("x"));
        box.moveCursor(QTextCursor::End);
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.text(), QStringLiteral("x\n"));
    }

    // Loading the welcome RTF must give the expected first and last visible text. The font must be
    // 8.5 points, with the named family first, a sans-serif style hint and a fallback family in
    // the list.
    void richTextBoxShowsTheWelcomeText()
    {
        RichTextBox box;
        box.setFont(windowFont());
        box.setRtf(pictures::welcomeRtf());
        QVERIFY(box.text().startsWith(QStringLiteral(" _______________ Welcome to Morvantic pro")));
        QVERIFY(box.text().endsWith(QStringLiteral("Use help to learn how to use.")));
        QCOMPARE(box.font().pointSizeF(), 8.5);
        QCOMPARE(box.font().families().first(), QStringLiteral("MS Sans Serif"));
        // Where that font is missing, a sans-serif stands in.
        QCOMPARE(box.font().styleHint(), QFont::SansSerif);
        QVERIFY(box.font().families().contains(QStringLiteral("DejaVu Sans")));
    }

    // A fixed tool window shows only a title bar on a customised frame, and its minimum and
    // maximum sizes are equal. A borderless window is a frameless Qt::Tool of fixed size.
    // windowFont(true) gives a bold 8.25-point font.
    void windowStyles()
    {
        QWidget tool;
        makeFixedToolWindow(&tool, QSize(504, 390));
        QCOMPARE(tool.windowFlags(), Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        QCOMPARE(tool.minimumSize(), QSize(504, 390));
        QCOMPARE(tool.maximumSize(), QSize(504, 390));

        QWidget borderless;
        makeBorderlessWindow(&borderless, QSize(359, 251));
        QCOMPARE(borderless.windowType(), Qt::Tool);
        QVERIFY(borderless.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(borderless.minimumSize(), QSize(359, 251));
        QCOMPARE(borderless.maximumSize(), QSize(359, 251));

        const QFont font = windowFont(true);
        QCOMPARE(font.pointSizeF(), 8.25);
        QVERIFY(font.bold());
        QCOMPARE(font.families().first(), QStringLiteral("MS Sans Serif"));
    }

    // applySharedPictures gives the window alone a bitmap cursor with its hot spot at (0, 0) and
    // an icon. A plain child keeps the arrow cursor and a line edit keeps its I-beam. The
    // background picture is painted unscaled from the top-left corner.
    void sharedPicturesDressTheWindowOnly()
    {
        QWidget window;
        window.setFixedSize(504, 390);
        auto* plain = new QWidget(&window);
        plain->setGeometry(100, 100, 50, 50);
        auto* edit = new QLineEdit(&window);
        edit->move(300, 300);
        applySharedPictures(&window);

        QCOMPARE(window.cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(window.cursor().hotSpot(), QPoint(0, 0));
        QCOMPARE(plain->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(edit->cursor().shape(), Qt::IBeamCursor);
        QVERIFY(!window.windowIcon().isNull());

        // The picture unscaled from the corner, under the controls.
        const QImage background = pictures::background().toImage();
        const QImage shown = window.grab().toImage();
        // Both corners and a point near the top edge must match the picture pixel for pixel, which
        // fails if it is scaled or shifted.
        for (const QPoint at : {QPoint(0, 0), QPoint(503, 389), QPoint(250, 20)})
            QCOMPARE(shown.pixelColor(at), background.pixelColor(at));
        // The child's palette brush stays a solid colour rather than a texture, so the picture
        // belongs to the window only.
        QCOMPARE(plain->palette().brush(QPalette::Window).style(), Qt::SolidPattern);
    }
};

// Creates the application object the widgets need and runs every private slot in turn.
QTEST_MAIN(TestWidgets)
#include "test_widgets.moc"
