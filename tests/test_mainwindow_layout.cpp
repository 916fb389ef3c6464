// The main window as it opens: every control's place, look and order, the
// window itself, and the welcome text.

#include "test_mainwindow.h"
#include "widgets/pictures.h"

#include <QTextCursor>
#include <QTextDocument>

using namespace morvantic;
using namespace morvantic::test;

namespace {

// Cream fill expected behind the search box, the description pane and the list, the three rows
// that pass it as their background.
const QColor kCreamColour(0xFB, 0xFE, 0xED);
// Default-constructed, so isValid() is false; for a widget that is neither a label nor a search
// box, control() skips its palette checks when the row gives this colour.
const QColor kNoColour; // not fixed by the layout
// Compared by value in control(): a label row with this background must leave autoFillBackground()
// off, and its Window colour is then not read at all.
const QColor kTransparent(Qt::transparent);

// Back to front: the labels beneath everything, the snapshot button on top.
const QStringList kStacking = {
    QStringLiteral("Label1"),   QStringLiteral("Label2"),   QStringLiteral("Label3"),
    QStringLiteral("Label4"),   QStringLiteral("rtftext"),  QStringLiteral("Picture1"),
    QStringLiteral("Picture2"), QStringLiteral("Picture3"), QStringLiteral("Picture4"),
    QStringLiteral("Text1"),    QStringLiteral("List1"),    QStringLiteral("Picture5")};

} // namespace

// Each test builds and opens its own MainWindowTest, so no test depends on focus or state left by
// another.
class MainWindowLayout : public QObject
{
    Q_OBJECT

private slots:
    void control_data();
    void control();
    void window();
    void welcomeText();
};

// One row per control, tagged with its object name; control() finds the widget by that tag, so a
// tag must match the objectName exactly.
void MainWindowLayout::control_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("tabNext"); // where Tab goes from it; empty: takes no focus
    QTest::addColumn<int>("zOrder");      // 1 is the front-most
    QTest::addColumn<QString>("text");    // null: has no text of its own
    QTest::addColumn<QColor>("textColour");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("flatBorder"); // -1: not a picture-button

    // Text is compared only for labels and the search box, so this null value in the picture rows
    // is never read; QString equality treats null and empty alike.
    const QString none;
    QTest::newRow("Text1") << QRect(8, 8, 193, 19) << "Picture1" << 3 << QString("") << kNoColour
                           << kCreamColour << true << true << -1;
    // Picture1's 87×15 box with flatBorder 1 needs an 85×13 picture, one pixel of border on each
    // side.
    QTest::newRow("Picture1") << QRect(280, 8, 87, 15) << "rtftext" << 7 << none << kNoColour
                              << kNoColour << false << true << 1;
    QTest::newRow("rtftext") << QRect(176, 32, 321, 329) << "Picture2" << 8 << none
                             << QColor(Qt::black) << kCreamColour << false << true << -1;
    QTest::newRow("Picture2") << QRect(376, 8, 55, 15) << "Picture3" << 6 << none << kNoColour
                              << kNoColour << false << true << 1;
    QTest::newRow("Picture3") << QRect(477, 8, 19, 15) << "Picture4" << 5 << none << kNoColour
                              << kNoColour << false << true << 1;
    // With flatBorder 0, the 28×14 box must match the picture's size exactly.
    QTest::newRow("Picture4") << QRect(440, 9, 28, 14) << "List1" << 4 << none << kNoColour
                              << kNoColour << false << true << 0;
    // The hidden snapshot button is skipped: Tab goes round to the search box.
    QTest::newRow("List1") << QRect(8, 32, 161, 329) << "Text1" << 2 << none << kNoColour
                           << kCreamColour << true << true << -1;
    QTest::newRow("Picture5") << QRect(208, 7, 62, 19) << "" << 1 << none << kNoColour << kNoColour
                              << false << false << 0;
    // Labels take zOrder 12 down to 9: they are the first four names in kStacking, the back of the
    // stack.
    QTest::newRow("Label1") << QRect(96, 368, 321, 17) << "" << 12
                            << " Welcome to Morvantic pro english, version 2.3, which was opened"
                            << QColor(Qt::white) << kTransparent << false << true << -1;
    // Its design text " х111111111." has given way to the launch count.
    QTest::newRow("Label2") << QRect(416, 368, 73, 17) << "" << 11 << "1."
                            << QColor(0x00, 0xFF, 0x00) << kTransparent << false << true << -1;
    // The only label with an opaque fill, so the only row that takes the autoFillBackground() and
    // Window-colour branch.
    QTest::newRow("Label3") << QRect(8, 368, 81, 17) << "" << 10 << " Database editor"
                            << QColor(Qt::black) << QColor(0xC0, 0xC0, 0xC0) << false << true << -1;
    QTest::newRow("Label4") << QRect(208, 8, 65, 17) << "" << 9 << " No snapshot"
                            << QColor(Qt::black) << kTransparent << false << true << -1;
}

void MainWindowLayout::control()
{
    QFETCH(QRect, geometry);
    QFETCH(QString, tabNext);
    QFETCH(int, zOrder);
    QFETCH(QString, text);
    QFETCH(QColor, textColour);
    QFETCH(QColor, background);
    QFETCH(bool, bold);
    QFETCH(bool, visible);
    QFETCH(int, flatBorder);

    // A fresh window per row, so the setFocus and Tab of one row start from the window's opening
    // state in the next.
    MainWindowTest t;
    t.open();
    const QByteArray name = QTest::currentDataTag();
    QWidget* widget = t.control(name.constData());

    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->isVisible(), visible);

    // Direct children come back in stacking order, back to front. Keeping only the names in
    // kStacking drops every other child, so the comparison checks just the relative order of the
    // twelve named controls.
    const QList<QWidget*> stacked = t.window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QStringList order;
    for (QWidget* w : stacked) {
        if (kStacking.contains(w->objectName()))
            order << w->objectName();
    }
    QCOMPARE(order, kStacking);
    // Text1 sits at index 9 of the twelve names, so 12 − 9 = 3, its zOrder; Picture5 at index 11
    // gives 1, the front-most.
    QCOMPARE(int(order.size() - order.indexOf(QString::fromLatin1(name))), zOrder);

    // No Tab target means the control is either hidden (Picture5) or must refuse focus entirely
    // (the labels).
    if (tabNext.isEmpty()) {
        QVERIFY(!visible || widget->focusPolicy() == Qt::NoFocus);
    } else {
        widget->setFocus();
        // Confirms the focus really moved before Tab is judged; otherwise the Tab would start from
        // whatever widget held focus.
        QVERIFY(widget->hasFocus());
        MainWindowTest::pressTab(widget);
        // Guards against a null focus widget before its objectName is read.
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), tabNext);
    }

    // Only the first matching branch runs: labels, then the search box, then any other widget
    // whose row fixes a background.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), text);
        // A label shows its text as it is, whatever the counter file held.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // Masks off the vertical bits, so only the horizontal alignment has to be left.
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        QCOMPARE(label->palette().color(QPalette::WindowText), textColour);
        if (background == kTransparent) {
            QVERIFY(!label->autoFillBackground());
        } else {
            QVERIFY(label->autoFillBackground());
            QCOMPARE(label->palette().color(QPalette::Window), background);
        }
    } else if (auto* box = qobject_cast<SearchBox*>(widget)) {
        // Text1's row gives an empty string, so the search box must open with nothing typed.
        QCOMPARE(box->text(), text);
        QCOMPARE(box->palette().color(QPalette::Base), background);
    } else if (background.isValid()) {
        QCOMPARE(widget->palette().color(QPalette::Base), background);
        if (textColour.isValid())
            QCOMPARE(widget->palette().color(QPalette::Text), textColour);
    }

    if (flatBorder >= 0) {
        auto* button = qobject_cast<PictureButton*>(widget);
        QVERIFY(button);
        QCOMPARE(button->flatBorder(), flatBorder == 1);
        // Size rule: picture size plus flatBorder pixels on every side. For example, an 85×13
        // picture with flatBorder 1 becomes 87×15, and with flatBorder 0 the sizes must be equal.
        QCOMPARE(button->picture().deviceIndependentSize().toSize() +
                     QSize(2 * flatBorder, 2 * flatBorder),
                 geometry.size());
        // Masked test, so a policy such as StrongFocus that includes Tab focus also passes.
        QCOMPARE(button->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    } else if (name != "rtftext") {
        // The description pane takes the welcome text's own font.
        QCOMPARE(widget->font().bold(), bold);
        // Every non-button control except the description pane, labels included, must use the same
        // 8.25-point font.
        QCOMPARE(widget->font().pointSizeF(), 8.25);
    }
}

void MainWindowLayout::window()
{
    MainWindowTest t;
    t.open();
    Morvantic_pro* w = t.window.get();

    QCOMPARE(w->objectName(), QStringLiteral("Morvantic_pro"));
    QCOMPARE(w->windowTitle(), QStringLiteral("==========Morvantic pro, version 2.3 build 14th of "
                                              "november 2006==========="));
    // Equal minimum and maximum sizes pin the window at 504×390, so it cannot be resized.
    QCOMPARE(w->size(), QSize(504, 390));
    QCOMPARE(w->minimumSize(), QSize(504, 390));
    QCOMPARE(w->maximumSize(), QSize(504, 390));

    // A title bar and nothing in it.
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags & Qt::WindowTitleHint);
    // CustomizeWindowHint is what lets the title hint stand without the default title-bar buttons,
    // which the loop below requires to be absent.
    QVERIFY(flags & Qt::CustomizeWindowHint);
    for (const Qt::WindowType button :
         {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
          Qt::WindowCloseButtonHint, Qt::WindowContextHelpButtonHint})
        QVERIFY(!(flags & button));
    // A window of its own on the taskbar, not a tool palette.
    QCOMPARE(w->windowType(), Qt::Window);

    // The background picture is larger than the window: drawn unscaled from
    // the top-left corner, and cut off at the right and bottom.
    const QImage picture = pictures::background().toImage();
    // The picture is 507×407 against a 504×390 window, so 3 columns and 17 rows of it fall
    // outside.
    QCOMPARE(picture.size(), QSize(507, 407));
    const QImage shown = w->grab().toImage();
    // Samples near the top-left, the window's last pixel (503, 389) and the top middle. Equal
    // colours at these points mean the picture is drawn from the origin without scaling.
    for (const QPoint at : {QPoint(1, 1), QPoint(503, 389), QPoint(250, 2)})
        QCOMPARE(shown.pixelColor(at), picture.pixelColor(at));

    // A custom pixmap cursor, not one of Qt's built-in shapes.
    QCOMPARE(w->cursor().shape(), Qt::BitmapCursor);

    // Ready for typing, with nothing listed or selected yet.
    QCOMPARE(QApplication::focusWidget(), t.text1());
    QCOMPARE(t.list1()->model()->rowCount(), 0);
    QCOMPARE(t.list1()->selectedRow(), -1);
}

// Checks the description pane's opening text and font against the welcome RTF it is loaded from.
void MainWindowLayout::welcomeText()
{
    MainWindowTest t;
    t.open();

    const QString underscores(15, QLatin1Char('_'));
    // Built piece by piece from exact counts of underscores and spaces; the same string is
    // expected by the picture and RTF-reader tests.
    const QString body = QLatin1Char(' ') + underscores + QLatin1Char(' ') +
                         QStringLiteral("Welcome to Morvantic pro") + underscores +
                         QStringLiteral(" .") + QString(15, QLatin1Char(' ')) +
                         QStringLiteral("In this windows will be described \"easter eggs\"") +
                         QString(22, QLatin1Char(' ')) +
                         QStringLiteral("Choose the program from the list or enter it's name "
                                        "manually.") +
                         QString(37, QLatin1Char(' ')) +
                         QStringLiteral("Use help to learn how to use.");
    // Both views must give the bare body, with none of the RTF control words.
    QCOMPARE(t.pane()->text(), body);
    QCOMPARE(t.pane()->toPlainText(), body);

    // 17 half-points, whether the size sits on the text or on the document.
    QTextCursor cursor(t.pane()->document());
    // charFormat() reports the format of the character before the cursor, so the cursor steps past
    // the first character to read that character's format.
    cursor.movePosition(QTextCursor::NextCharacter);
    const QFont shown = cursor.charFormat().font().resolve(t.pane()->document()->defaultFont());
    // 8.5 points is the document's \fs17 halved.
    QCOMPARE(shown.pointSizeF(), 8.5);
    QVERIFY(!shown.bold());
}

QTEST_MAIN(MainWindowLayout)
#include "test_mainwindow_layout.moc"
