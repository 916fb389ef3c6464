#include "editor/add_form.h"
#include "mainwindow/morvantic_pro.h"
#include "snapshot/vista.h"
#include "testsupport.h"
#include "widgets/labelbutton.h"
#include "widgets/picturebox.h"
#include "widgets/picturebutton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace morvantic;

namespace {

// What a screen reader is told about each control of the three windows. A
// static label without a name is read as the text it shows.
struct Expected
{
    const char* window;
    const char* control;
    const char* name; // nullptr: the label's own text
    QAccessible::Role role;
};

constexpr Expected kControls[] = {
    {"main", "Text1", "Search", QAccessible::EditableText},
    {"main", "List1", "Programs", QAccessible::List},
    {"main", "rtftext", "Description", QAccessible::EditableText},
    {"main", "Picture1", "About", QAccessible::Button},
    {"main", "Picture2", "Help", QAccessible::Button},
    {"main", "Picture3", "Close", QAccessible::Button},
    {"main", "Picture4", "Minimise", QAccessible::Button},
    {"main", "Picture5", "Snapshot", QAccessible::Button},
    {"main", "Label3", "Database editor", QAccessible::Button},
    {"main", "Label1", nullptr, QAccessible::StaticText},
    {"main", "Label2", nullptr, QAccessible::StaticText},
    {"main", "Label4", nullptr, QAccessible::StaticText},
    {"editor", "TxtName", "Name", QAccessible::EditableText},
    {"editor", "RichTextBox1", "Description", QAccessible::EditableText},
    {"editor", "Label1", "Previous record", QAccessible::Button},
    {"editor", "Label2", "Next record", QAccessible::Button},
    {"editor", "Label3", "Delete", QAccessible::Button},
    {"editor", "Picture1", "Close", QAccessible::Button},
    {"snapshot", "Picture1", "Hide snapshot", QAccessible::Button},
    {"snapshot", "Picture2", "Hide snapshot", QAccessible::Button},
};

// The three windows on one small catalogue, loaded and shown as the user
// first meets them.
class Windows
{
public:
    Windows()
    {
        m_fixture.createStore({{QStringLiteral("Sample"), QStringLiteral("A sample entry.")}});
        m_main = std::make_unique<Morvantic_pro>(m_fixture.context());
        m_editor = std::make_unique<Add_form>(m_fixture.context());
        m_main->Show();
        m_editor->Show();
        m_snapshot.Show();
    }

    QWidget* window(const QString& which)
    {
        if (which == QLatin1String("main"))
            return m_main.get();
        if (which == QLatin1String("editor"))
            return m_editor.get();
        return &m_snapshot;
    }

private:
    test::Fixture m_fixture;
    std::unique_ptr<Morvantic_pro> m_main;
    std::unique_ptr<Add_form> m_editor;
    vista m_snapshot;
};

bool isPicture(const QWidget* control)
{
    return qobject_cast<const PictureButton*>(control) || qobject_cast<const PictureBox*>(control);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void controlHasNameAndRole_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");
        for (const Expected& e : kControls) {
            QTest::addRow("%s %s", e.window, e.control)
                << QString::fromLatin1(e.window) << QString::fromLatin1(e.control)
                << (e.name ? QString::fromLatin1(e.name) : QString()) << e.role;
        }
    }

    void controlHasNameAndRole()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);

        Windows windows;
        QWidget* form = windows.window(window);
        auto* widget = form->findChild<QWidget*>(control);
        QVERIFY(widget);
        if (name.isNull()) {
            auto* label = qobject_cast<QLabel*>(widget);
            QVERIFY(label && !label->text().trimmed().isEmpty());
            name = label->text();
        }

        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface && iface->isValid());
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->role(), role);
        QCOMPARE_NE(iface->text(QAccessible::Description), name); // not said twice
        // Reached by walking down from the window, as a screen reader does.
        QVERIFY(QAccessible::queryAccessibleInterface(form)->indexOfChild(iface) >= 0);

        if (role == QAccessible::Button) {
            QAccessibleActionInterface* actions = iface->actionInterface();
            QVERIFY(actions);
            QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        }
        if (isPicture(widget)) {
            QCOMPARE(widget->toolTip(), name);
            if (widget->isVisible()) {
                const QPoint at(2, 2);
                QHelpEvent hover(QEvent::ToolTip, at, widget->mapToGlobal(at));
                QCoreApplication::sendEvent(widget, &hover);
                QTRY_VERIFY(QToolTip::isVisible());
                QCOMPARE(QToolTip::text(), name);
                QToolTip::hideText();
            }
        }
    }

    // A window is announced by a short name rather than its decorated title.
    void windowsHaveShortNames()
    {
        Windows windows;
        const std::pair<const char*, const char*> expected[] = {
            {"main", "Morvantic pro"},
            {"editor", "Morvantic database editor"},
            {"snapshot", "Snapshot"}};
        for (const auto& [which, name] : expected) {
            QAccessibleInterface* iface =
                QAccessible::queryAccessibleInterface(windows.window(QString::fromLatin1(which)));
            QCOMPARE(iface->text(QAccessible::Name), QString::fromLatin1(name));
        }
    }

    // A control added to a window without a name would go unannounced.
    void everyControlIsListed_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("main") << QStringLiteral("main");
        QTest::newRow("editor") << QStringLiteral("editor");
        QTest::newRow("snapshot") << QStringLiteral("snapshot");
    }

    void everyControlIsListed()
    {
        QFETCH(QString, window);
        QStringList listed;
        for (const Expected& e : kControls) {
            if (window == QLatin1String(e.window))
                listed << QString::fromLatin1(e.control);
        }

        Windows windows;
        QAccessibleInterface* form = QAccessible::queryAccessibleInterface(windows.window(window));
        QVERIFY(form);
        QStringList walked;
        for (int i = 0; i < form->childCount(); ++i) {
            QAccessibleInterface* child = form->child(i);
            QVERIFY(child && child->object());
            walked << child->object()->objectName();
            QVERIFY2(!child->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(walked.last()));
        }
        listed.sort();
        walked.sort();
        QCOMPARE(walked, listed);
    }

    // A screen reader's press is a click, and only where a mouse could click;
    // without a name of its own a control says what it shows or its tooltip.
    void pressActionClicks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<int>("clicks");
        for (const char* kind : {"PictureButton", "PictureBox", "LabelButton"}) {
            QTest::addRow("%s shown", kind) << QString::fromLatin1(kind) << false << false << 1;
            QTest::addRow("%s hidden", kind) << QString::fromLatin1(kind) << true << false << 0;
            QTest::addRow("%s disabled", kind) << QString::fromLatin1(kind) << false << true << 0;
        }
    }

    void pressActionClicks()
    {
        QFETCH(QString, kind);
        QFETCH(bool, hidden);
        QFETCH(bool, disabled);
        QFETCH(int, clicks);

        QWidget window;
        QWidget* control = nullptr;
        if (kind == QLatin1String("LabelButton")) {
            control = new LabelButton(&window);
            static_cast<LabelButton*>(control)->setText(QStringLiteral(" Go on"));
        } else {
            control = kind == QLatin1String("PictureButton")
                          ? static_cast<QWidget*>(new PictureButton(&window))
                          : new PictureBox(&window);
            control->setToolTip(QStringLiteral("Go on"));
        }
        control->resize(20, 20);
        control->setHidden(hidden);
        control->setDisabled(disabled);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QSignalSpy spy(control, SIGNAL(clicked()));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Go on"));
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(spy.count(), clicks);
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
