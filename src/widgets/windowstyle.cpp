#include "widgets/windowstyle.h"

#include "widgets/pictures.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace morvantic {

namespace {

const QString kBackgroundPainterName = QStringLiteral("morvantic_backgroundPainter");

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
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setFixedSize(clientSize);
}

void makeBorderlessWindow(QWidget* window, QSize size)
{
    // A tool window gets no taskbar entry and does not keep the program
    // running on its own.
    window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    window->setFixedSize(size);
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
