#include "editor/add_form.h"
#include "mainwindow/morvantic_pro.h"
#include "snapshot/vista.h"
#include "store/entrystore.h"
#include "testsupport.h"
#include "widgets/labelbutton.h"
#include "widgets/picturebox.h"
#include "widgets/picturebutton.h"
#include "widgets/richtextbox.h"

#include <functional>
#include <optional>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <vector>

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

// Listens as a screen reader does: accessibility switched on, every event
// recorded with what the control's description was when it was sent.
class Listener
{
public:
    struct Heard
    {
        QAccessible::Event type;
        QObject* object;
        QString description;
    };

    Listener()
    {
        heard().clear();
        m_previous = QAccessible::installUpdateHandler(&Listener::record);
        QAccessible::setActive(true);
    }
    ~Listener()
    {
        QAccessible::setActive(false);
        QAccessible::installUpdateHandler(m_previous);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Qt hands events on only while the platform's accessibility bridge is
    // on: with a screen reader (or its bus) on X11, never offscreen. The
    // events are checked where it is (the accessibility_atspi test runs these
    // cases there); the descriptions everywhere.
    static bool platformListens()
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            return false;
        return QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000);
    }

    static std::vector<Heard>& heard()
    {
        static std::vector<Heard> events;
        return events;
    }

    // Where the first event of this type on this object came, or -1.
    static int indexOf(QAccessible::Event type, const QObject* object, int from = 0)
    {
        for (int i = from; i < int(heard().size()); ++i) {
            if (heard()[i].type == type && heard()[i].object == object)
                return i;
        }
        return -1;
    }

private:
    static void record(QAccessibleEvent* event)
    {
        QString description;
        if (QAccessibleInterface* iface = event->accessibleInterface())
            description = iface->text(QAccessible::Description);
        heard().push_back({event->type(), event->object(), description});
    }

    QAccessible::UpdateHandler m_previous = nullptr;
};

// Runs a check when a widget receives the focus.
class FocusWatch : public QObject
{
public:
    FocusWatch(QWidget* widget, std::function<void()> onFocus) : m_onFocus(std::move(onFocus))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_onFocus();
        return false;
    }

private:
    std::function<void()> m_onFocus;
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

    // A window is announced as a frame by a short name rather than its
    // decorated title; also when a screen reader was listening while the
    // windows were built.
    void windowsAreFramesWithShortNames_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("nobody listening") << false;
        QTest::newRow("a screen reader listening") << true;
    }

    void windowsAreFramesWithShortNames()
    {
        QFETCH(bool, listening);
        std::optional<Listener> listener;
        if (listening)
            listener.emplace();
        Windows windows;
        const std::pair<const char*, const char*> expected[] = {
            {"main", "Morvantic pro"},
            {"editor", "Morvantic database editor"},
            {"snapshot", "Snapshot"}};
        for (const auto& [which, name] : expected) {
            QAccessibleInterface* iface =
                QAccessible::queryAccessibleInterface(windows.window(QString::fromLatin1(which)));
            QCOMPARE(iface->text(QAccessible::Name), QString::fromLatin1(name));
            QCOMPARE(iface->role(), QAccessible::Window);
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

    // A refused save is told to assistive technology where the user must act:
    // at the box to mend, or at the label pressed when no box can mend it. The
    // reason becomes that control's description before the focus goes there
    // (so it is read with the box's name), an event announces it at once, the
    // same refusal again is announced again, and once mended it is gone.
    void refusalReasonReachesAssistiveTechnology_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("deletedElsewhere");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty name, Next") << ""
                                          << "a" << false << "Label2"
                                          << "TxtName"
                                          << "A name cannot be empty.";
        QTest::newRow("name too long, Previous")
            << QString(31, QLatin1Char('n')) << "a" << false << "Label1"
            << "TxtName"
            << "A name can hold at most 30 characters.";
        QTest::newRow("empty description, Previous") << "A"
                                                     << "" << false << "Label1"
                                                     << "RichTextBox1"
                                                     << "A description cannot be empty.";
        QTest::newRow("entry deleted elsewhere, Next")
            << "A2"
            << "a" << true << "Label2"
            << "Label2"
            << "This entry is no longer in the catalogue.";
    }

    void refusalReasonReachesAssistiveTechnology()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(bool, deletedElsewhere);
        QFETCH(QString, button);
        QFETCH(QString, at);
        QFETCH(QString, reason);

        test::Fixture f;
        f.createStore({{QStringLiteral("A"), QStringLiteral("a")},
                       {QStringLiteral("B"), QStringLiteral("b")}});
        Add_form form(f.context());
        form.Show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        if (deletedElsewhere) {
            EntryStore other(f.storePath());
            other.remove(*other.first());
        }
        auto* nameBox = form.findChild<QLineEdit*>(QStringLiteral("TxtName"));
        auto* refBox = form.findChild<RichTextBox*>(QStringLiteral("RichTextBox1"));
        QWidget* told = form.findChild<QWidget*>(at);
        QVERIFY(nameBox && refBox && told);
        nameBox->setText(name);
        refBox->setText(description);
        // The user is in the other box, so the focus has somewhere to go.
        (told == nameBox ? static_cast<QWidget*>(refBox) : nameBox)->setFocus();

        Listener listener;
        const bool heard = Listener::platformListens();
        QAccessibleInterface* toldIface = QAccessible::queryAccessibleInterface(told);
        QVERIFY(toldIface);
        const QString ownDescription = toldIface->text(QAccessible::Description);
        const auto press = [&form](const QString& label) {
            QAccessibleInterface* iface =
                QAccessible::queryAccessibleInterface(form.findChild<QWidget*>(label));
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        };
        const auto announced = [&] {
            for (const Listener::Heard& h : Listener::heard()) {
                if (h.type == QAccessible::DescriptionChanged && h.object == told &&
                    h.description == reason)
                    return true;
            }
            return false;
        };

        // What the box says when the focus arrives.
        QString describedOnFocus;
        FocusWatch watch(told,
                         [&] { describedOnFocus = toldIface->text(QAccessible::Description); });

        press(button);
        QCOMPARE(form.lastProblem(), reason);
        QCOMPARE(toldIface->text(QAccessible::Description), reason);
        if (told != form.findChild<QWidget*>(button)) {
            // Described first, then focused: the reader says both together.
            QCOMPARE(QApplication::focusWidget(), told);
            QCOMPARE(describedOnFocus, reason);
        }
        if (heard) {
            QVERIFY(announced());
            QVERIFY(Listener::indexOf(QAccessible::Alert, told) >= 0);
            if (told != form.findChild<QWidget*>(button)) {
                const int focused = Listener::indexOf(QAccessible::Focus, told);
                QVERIFY(focused >= 0);
                QCOMPARE(Listener::heard()[focused].description, reason);
            }
        }

        // The same refusal again is not passed over in silence.
        Listener::heard().clear();
        press(button);
        QCOMPARE(form.lastProblem(), reason);
        QCOMPARE(toldIface->text(QAccessible::Description), reason);
        if (heard)
            QVERIFY(announced());

        // Mended: the reason is taken back.
        nameBox->setText(QStringLiteral("Fixed"));
        refBox->setText(QStringLiteral("fixed"));
        press(deletedElsewhere ? QStringLiteral("Label3") : button);
        QVERIFY(form.lastProblem().isEmpty());
        QCOMPARE(toldIface->text(QAccessible::Description), ownDescription);
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
