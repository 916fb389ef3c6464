#include "widgets/windowstyle.h"

#include "widgets/accessibility.h"
#include "widgets/pictures.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#ifdef MORVANTIC_X11_HINTS
#include <cstdint>
#include <cstdlib>
#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>
#endif

namespace morvantic {

namespace {

const QString kBackgroundPainterName = QStringLiteral("morvantic_backgroundPainter");
const QString kTitleOnlyHintsName = QStringLiteral("morvantic_titleOnlyHints");

// Paints the background picture under a window's own painting. A palette
// brush would do the same for the window, but every control inheriting the
// palette (scroll bars, frames, opaque labels) would then fill itself with the
// picture too, each starting it again at its own corner.
class BackgroundPainter : public QObject
{
public:
    explicit BackgroundPainter(QWidget* window) : QObject(window), m_picture(pictures::background())
    {
        setObjectName(kBackgroundPainterName);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == parent()) {
            QPainter painter(static_cast<QWidget*>(watched));
            painter.drawPixmap(0, 0, m_picture);
        }
        return false;
    }

private:
    QPixmap m_picture;
};

#ifdef MORVANTIC_X11_HINTS

// Motif window-manager hints: which functions the window manager offers for a
// window, and which decorations it draws.
constexpr std::uint32_t kMwmHintsFunctions = 1u << 0;
constexpr std::uint32_t kMwmHintsDecorations = 1u << 1;
constexpr std::uint32_t kMwmFunctionMove = 1u << 2;
constexpr std::uint32_t kMwmFunctionMinimize = 1u << 3;
constexpr std::uint32_t kMwmDecorationBorder = 1u << 1;
constexpr std::uint32_t kMwmDecorationTitle = 1u << 3;

// Qt asks for a title bar without buttons by leaving out the close, minimise
// and maximise functions only; the decorations it leaves to the window manager,
// and those that read them draw the window menu button, which opens a menu
// offering what the window has no buttons for. Naming the decorations (a
// frame and a title, nothing else) takes that away too. Written each time Qt
// creates the native window, after Qt has written its own hints.
//
// Some window managers (mutter) refuse to minimise a window that lacks the
// minimise function, and others (xfwm4) draw a button for it: the window has
// it only while it is being minimised, and loses it once minimised, before
// its frame is seen again.
class TitleOnlyHints : public QObject
{
public:
    explicit TitleOnlyHints(QWidget* window) : QObject(window)
    {
        setObjectName(kTitleOnlyHintsName);
        window->installEventFilter(this);
    }

    void minimise(QWidget* window)
    {
        m_minimising = write(window, kMwmFunctionMove | kMwmFunctionMinimize);
        window->showMinimized();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(parent());
        if (watched == window && event->type() == QEvent::WinIdChange) {
            write(window, kMwmFunctionMove);
            if (QWindow* native = window->windowHandle())
                native->installEventFilter(this);
        } else if (m_minimising &&
                   ((watched == window->windowHandle() && event->type() == QEvent::Expose &&
                     !window->windowHandle()->isExposed()) ||
                    (watched == window && event->type() == QEvent::WindowActivate))) {
            // Out of sight, the window manager having minimised it; or, where
            // it keeps minimised windows in sight (mutter), back in use.
            m_minimising = false;
            write(window, kMwmFunctionMove);
        }
        return false;
    }

private:
    // Whether the hints could be written: only on X11 do they mean anything.
    static bool write(QWidget* window, std::uint32_t functions)
    {
        // The offscreen platform answers for X11 too, with windows the X
        // server has never seen.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return false;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection || !window->internalWinId())
            return false;
        static const char kName[] = "_MOTIF_WM_HINTS";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
        if (!atom)
            return false;
        const std::uint32_t hints[5] = {kMwmHintsFunctions | kMwmHintsDecorations, functions,
                                        kMwmDecorationBorder | kMwmDecorationTitle, 0, 0};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                            static_cast<xcb_window_t>(window->internalWinId()), atom->atom,
                            atom->atom, 32, 5, hints);
        xcb_flush(connection);
        std::free(atom);
        return true;
    }

    bool m_minimising = false;
};

#endif

} // namespace

QFont fontOrClosestSansSerif(const QString& family, qreal pointSize, bool bold)
{
    QFont font(family);
    font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // The fallback runs a little wider than the bitmap face the layout was
    // drawn for: the main window's welcome line would run into the launch count.
    if (!QFontDatabase::hasFamily(family))
        font.setStretch(97);
    return font;
}

QFont windowFont(bool bold)
{
    return fontOrClosestSansSerif(QStringLiteral("MS Sans Serif"), 8.25, bold);
}

void makeFixedToolWindow(QWidget* window, QSize clientSize)
{
    // A normal window, so that it keeps its taskbar entry and can be minimised
    // and restored: the window types that take buttons away from some window
    // managers (toolbar, menu) also take it off the taskbar.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setFixedSize(clientSize);
#ifdef MORVANTIC_X11_HINTS
    new TitleOnlyHints(window);
#endif
    exposeAsFrame(window);
}

void minimiseWindow(QWidget* window)
{
#ifdef MORVANTIC_X11_HINTS
    // Found by its name: it has no meta-object of its own to be cast by.
    if (QObject* hints =
            window->findChild<QObject*>(kTitleOnlyHintsName, Qt::FindDirectChildrenOnly)) {
        static_cast<TitleOnlyHints*>(hints)->minimise(window);
        return;
    }
#endif
    window->showMinimized();
}

void makeBorderlessWindow(QWidget* window, QSize size)
{
    // A tool window gets no taskbar entry and does not keep the program
    // running on its own.
    window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    window->setFixedSize(size);
    exposeAsFrame(window);
}

void applySharedPictures(QWidget* window)
{
    if (!window->findChild<QObject*>(kBackgroundPainterName, Qt::FindDirectChildrenOnly))
        new BackgroundPainter(window);
    window->update();
    window->setWindowIcon(pictures::windowIcon());

    // A cursor set on a window is inherited by every control in it; the arrow
    // pointer belongs to the window's own surface only.
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (!child->isWindow() && !child->testAttribute(Qt::WA_SetCursor))
            child->setCursor(Qt::ArrowCursor);
    }
    window->setCursor(pictures::arrowPointer());
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace morvantic
