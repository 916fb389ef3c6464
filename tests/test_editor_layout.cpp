/*
 * Checks the editor window's fixed look without driving it: each named control's parent, geometry,
 * text, stacking, font, palette colours and cursor, then the close picture, the window's flags,
 * fixed size and placement, and the tab order. Most tests build Add_form without showing it, so
 * the boxes hold only what the constructor puts there. The window and focusOrder tests show the
 * form, because placement and keyboard focus only exist once it is on screen.
 */
#include "editor/add_form.h"
#include "testsupport.h"
#include "widgets/labelbutton.h"
#include "widgets/picturebutton.h"
#include "widgets/pictures.h"
#include "widgets/richtextbox.h"
#include "widgets/windowstyle.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

using namespace morvantic;

namespace {

// Returns the text of whichever of the three kinds of widget w is; any other widget, such as the
// picture, gives an empty string, which the table expects as "".
QString textOf(const QWidget* w)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* box = qobject_cast<const RichTextBox*>(w))
        return box->text();
    return {};
}

// 1 is the front-most, as the controls are stacked among themselves.
int zOrder(const QWidget* w)
{
    // Qt lists a widget's children back to front, and a raised widget moves to the end of the
    // list; unnamed children are left out.
    QList<const QWidget*> stack;
    for (const QObject* child : w->parent()->children()) {
        if (child->isWidgetType() && !child->objectName().isEmpty())
            stack.push_back(static_cast<const QWidget*>(child));
    }
    // Counts from the front: with Label1, Label2, Label3, TxtName, RichTextBox1, Picture1 in list
    // order, Picture1 at index 5 gets 6 - 5 = 1 and Label1 at index 0 gets 6.
    return int(stack.size() - stack.indexOf(w));
}

} // namespace

class TestEditorLayout : public QObject
{
    Q_OBJECT

private slots:
    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPalette::ColorRole>("backgroundRole");
        QTest::addColumn<QColor>("background"); // invalid: nothing of its own
        QTest::addColumn<QColor>("textColour"); // invalid: the system's
        QTest::addColumn<int>("alignment");     // 0: not a label
        QTest::addColumn<int>("zOrder");

        const QColor cream(0xFB, 0xFE, 0xED);
        const QColor none;
        const int centred = Qt::AlignCenter;
        // Geometries are in pixels relative to the form, as the exact comparisons below require.
        QTest::newRow("TxtName") << "TxtName" << QRect(8, 8, 297, 19) << "" << QPalette::Base
                                 << cream << none << 0 << 3;
        QTest::newRow("RichTextBox1") << "RichTextBox1" << QRect(8, 32, 321, 329) << ""
                                      << QPalette::Base << cream << QColor(Qt::black) << 0 << 2;
        QTest::newRow("Picture1") << "Picture1" << QRect(310, 8, 19, 15) << "" << QPalette::Window
                                  << none << none << 0 << 1;
        QTest::newRow("Label1") << "Label1" << QRect(8, 368, 137, 17) << "<<< Previous record"
                                << QPalette::Window << QColor(0xE0, 0xE0, 0xE0) << QColor(Qt::black)
                                << centred << 6;
        QTest::newRow("Label2") << "Label2" << QRect(152, 368, 121, 17) << "Next record >>>"
                                << QPalette::Window << QColor(0xE0, 0xE0, 0xE0) << QColor(Qt::black)
                                << centred << 5;
        QTest::newRow("Label3") << "Label3" << QRect(280, 368, 49, 17) << "Delete"
                                << QPalette::Window << QColor(0xC0, 0xC0, 0xC0) << QColor(Qt::black)
                                << centred << 4;
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QPalette::ColorRole, backgroundRole);
        QFETCH(QColor, background);
        QFETCH(QColor, textColour);
        QFETCH(int, alignment);
        QFETCH(int, zOrder);

        // Never shown, never loaded: the boxes hold what the form gives them.
        test::Fixture f;
        Add_form form(f.context());
        auto* w = form.findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(w->parentWidget(), &form);
        QCOMPARE(w->geometry(), geometry);
        QCOMPARE(textOf(w), text);
        // The global scope is needed because the fetched int zOrder hides the helper function.
        QCOMPARE(::zOrder(w), zOrder);
        QVERIFY(w->isVisibleTo(&form));
        QCOMPARE(w->font().pointSizeF(), 8.25);
        QCOMPARE(w->font().families(), windowFont().families());
        QVERIFY(!w->font().bold());

        const QPalette palette = w->palette();
        // Both the active and the inactive groups are checked, so the colours hold whether or not
        // the window has focus.
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            if (background.isValid())
                QCOMPARE(palette.color(group, backgroundRole), background);
            if (textColour.isValid()) {
                // Labels paint their text with WindowText, while the edit boxes use Text.
                const auto role = qobject_cast<QLabel*>(w) ? QPalette::WindowText : QPalette::Text;
                QCOMPARE(palette.color(group, role), textColour);
            }
        }

        if (auto* label = qobject_cast<LabelButton*>(w)) {
            QCOMPARE(int(label->alignment()), alignment);
            QVERIFY(label->autoFillBackground()); // opaque
            // A label that never takes focus is why Tab skips the labels and why clicking one
            // leaves the focus where it was.
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
            QCOMPARE(label->margin(), 0);
        }
        if (w != form.findChild<QLineEdit*>() && w != form.findChild<RichTextBox*>()) {
            // Only the window's own surface carries the program's pointer.
            QVERIFY(w->testAttribute(Qt::WA_SetCursor));
            QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        }
    }

    void closePicture()
    {
        test::Fixture f;
        Add_form form(f.context());
        auto* picture = form.findChild<PictureButton*>("Picture1");
        QVERIFY(picture->flatBorder());
        // Its size must equal its own size hint, so 19 by 15 comes from the widget itself and not
        // only from the geometry the form gives it.
        QCOMPARE(picture->picture().size(), pictures::closeImage().size());
        QCOMPARE(picture->size(), picture->sizeHint());
        QCOMPARE(picture->size(), QSize(19, 15));
    }

    void window()
    {
        test::Fixture f;
        f.createStore();
        Add_form form(f.context());
        QCOMPARE(form.objectName(), QStringLiteral("Add_form"));
        QCOMPARE(form.windowTitle(), QStringLiteral(" Morvantic - database editor."));
        QCOMPARE(form.font().pointSizeF(), 8.25);

        const Qt::WindowFlags flags = form.windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window); // a taskbar entry of its own
        // With CustomizeWindowHint and the title hint alone, the usual title-bar buttons are
        // dropped, and the loop checks each one is off.
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        for (const auto button : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                  Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
            QVERIFY(!(flags & button));
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(form.minimumSize(), QSize(338, 393));
        QCOMPARE(form.maximumSize(), QSize(338, 393));

        QCOMPARE(form.cursor().shape(), pictures::arrowPointer().shape());

        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.size(), QSize(338, 393));
        // Placed before the first show, when the frame the window system adds
        // is not known yet: centred to within that frame.
        const QPoint offset =
            form.frameGeometry().center() - form.screen()->availableGeometry().center();
        // The Manhattan length is |x| + |y|; for example an offset of (3, 4) gives 7 and passes,
        // while (5, 4) gives 9 and fails.
        QVERIFY2(offset.manhattanLength() <= 8,
                 qPrintable(QStringLiteral("off by %1, %2").arg(offset.x()).arg(offset.y())));
    }

    void focusOrder()
    {
        test::Fixture f;
        f.createStore({{"Name", "Description"}});
        Add_form form(f.context());
        form.Show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // Starts from the widget that has the focus after showing and presses Tab three times; the
        // fourth name coming back to TxtName shows the cycle has exactly three stops.
        QStringList order{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, QStringList({"TxtName", "RichTextBox1", "Picture1", "TxtName"}));

        // No key does anything of the window's own.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Escape neither hides the window nor asks the program to end.
        QVERIFY(form.isVisible());
        QCOMPARE(f.endCount(), 0);
    }
};

QTEST_MAIN(TestEditorLayout)
#include "test_editor_layout.moc"
