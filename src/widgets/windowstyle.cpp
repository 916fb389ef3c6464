#include "widgets/windowstyle.h"

#include "widgets/pictures.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace morvantic {

QFont windowFont(bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

void makeFixedToolWindow(QWidget* window, QSize clientSize)
{
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setFixedSize(clientSize);
}

void makeBorderlessWindow(QWidget* window, QSize size)
{
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
    window->setFixedSize(size);
}

void applySharedPictures(QWidget* window)
{
    QPalette palette = window->palette();
    palette.setBrush(QPalette::Window, QBrush(pictures::background()));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setWindowIcon(pictures::windowIcon());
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
