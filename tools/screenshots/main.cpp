// Renders the program's three windows from their own code, over a small
// invented catalogue in a temporary folder, and saves them as PNG files:
//   morvantic-screenshots <folder>
// writes main-window.png, editor.png and snapshot.png there. The windows are
// driven as a user drives them: keys typed into the search box and clicks on
// the editor label and the snapshot button.

#include "editor/add_form.h"
#include "mainwindow/launchcounter.h"
#include "mainwindow/morvantic_pro.h"
#include "mainwindow/typedcommands.h"
#include "samplecatalogue.h"
#include "snapshot/vista.h"
#include "store/entrystore.h"
#include "store/storecreation.h"
#include "store/storeerror.h"
#include "store/storepath.h"
#include "widgets/richtextbox.h"

#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QTemporaryDir>

using namespace morvantic;

namespace {

// How many launches the pictured main window says it has seen, counting its own.
constexpr char kEarlierLaunches[] = "41";

// Why no picture could be taken; thrown only between events, never from a
// handler.
struct Failure
{
    QString why;
};

[[noreturn]] void fail(const QString& why)
{
    throw Failure{why};
}

void typeInto(QWidget* box, QStringView text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &press);
        QCoreApplication::sendEvent(box, &release);
    }
}

void clearBox(QWidget* box)
{
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &selectAll);
    QCoreApplication::sendEvent(box, &erase);
}

void click(QWidget* control)
{
    const QPointF at = QRectF(control->rect()).center();
    const QPointF global = control->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(control, &press);
    QCoreApplication::sendEvent(control, &release);
}

template <typename Control> Control* control(QWidget* window, const char* name)
{
    auto* found = window->findChild<Control*>(QLatin1String(name));
    if (!found)
        fail(QStringLiteral("%1 has no control %2").arg(window->objectName(), name));
    return found;
}

// The window of that class the program has opened, shown.
template <typename Window> Window* openWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    }
    fail(QStringLiteral("%1 did not open").arg(Window::staticMetaObject.className()));
}

void save(QWidget* window, const QDir& folder, const QString& file)
{
    QCoreApplication::processEvents();
    const QString path = folder.filePath(file);
    if (!window->grab().save(path, "PNG"))
        fail(QStringLiteral("cannot write %1").arg(path));
    std::printf("%s\n", qPrintable(QDir::cleanPath(path)));
}

void makeCatalogue(const QString& folder, WindowContext& context)
{
    context.storePath = storeFilePath(folder);
    context.counterPath = folder + QLatin1String("/Morvantic.dll");
    try {
        createStore(context.storePath);
        EntryStore store(context.storePath);
        for (const auto& [name, description] : screenshots::sampleCatalogue())
            store.append(name, description);
    } catch (const StoreError& error) {
        fail(error.description());
    }
    QFile counter(context.counterPath);
    if (!counter.open(QIODevice::WriteOnly) ||
        counter.write(counterLine(QLatin1String(kEarlierLaunches))) < 0)
        fail(QStringLiteral("cannot write %1").arg(context.counterPath));
}

QString descriptionFor(const QString& prefix)
{
    for (const auto& [name, description] : screenshots::sampleCatalogue()) {
        if (name.startsWith(prefix))
            return description;
    }
    fail(QStringLiteral("no sample name starts with \"%1\"").arg(prefix));
}

int takePictures(const QDir& folder)
{
    QTemporaryDir temporary;
    if (!temporary.isValid())
        fail(QStringLiteral("no temporary folder: %1").arg(temporary.errorString()));
    WindowContext context;
    makeCatalogue(temporary.path(), context);
    bool ended = false;
    context.endProgram = [&ended] { ended = true; };

    Morvantic_pro mainWindow(context);
    mainWindow.Show();
    auto* search = control<QLineEdit>(&mainWindow, "Text1");

    // The start of a name typed: the list selects it and the pane shows it.
    const QString prefix = QLatin1String(screenshots::kTypedPrefix);
    typeInto(search, prefix);
    if (control<RichTextBox>(&mainWindow, "rtftext")->text() != descriptionFor(prefix))
        fail(QStringLiteral("the description for \"%1\" does not show").arg(prefix));
    save(&mainWindow, folder, QStringLiteral("main-window.png"));

    click(control<QWidget>(&mainWindow, "Label3"));
    save(openWindow<Add_form>(), folder, QStringLiteral("editor.png"));

    clearBox(search);
    typeInto(search, kSnapshotWord);
    auto* snapshotButton = control<QWidget>(&mainWindow, "Picture5");
    if (!snapshotButton->isVisible())
        fail(QStringLiteral("the snapshot word does not show the snapshot button"));
    click(snapshotButton);
    save(openWindow<vista>(), folder, QStringLiteral("snapshot.png"));

    if (ended)
        fail(QStringLiteral("the program ended on its own"));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Offscreen always: nothing flashes up on the user's screen, and the
    // pictures come out the same with or without a desktop.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: morvantic-screenshots <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    try {
        if (!QDir().mkpath(folder.path()))
            fail(QStringLiteral("cannot make %1").arg(folder.path()));
        return takePictures(folder);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "morvantic-screenshots: %s\n", qPrintable(failure.why));
        return 1;
    }
}
