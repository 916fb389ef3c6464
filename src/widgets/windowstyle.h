#pragma once

#include <QColor>
#include <QFont>
#include <QSize>

class QWidget;

namespace morvantic {

// The cream background of text boxes, lists and rich-text boxes.
inline const QColor kCream{0xFB, 0xFE, 0xED};

// MS Sans Serif 8.25 pt, or the closest sans-serif where it is missing.
QFont windowFont(bool bold = false);

// A fixed tool window of the given client size: thin frame, small title bar,
// no title-bar buttons, a taskbar entry, not resizable.
void makeFixedToolWindow(QWidget* window, QSize clientSize);

// A borderless window without a taskbar entry, of the given size.
void makeBorderlessWindow(QWidget* window, QSize size);

// The background picture drawn unscaled from the top-left corner and clipped,
// the window icon and the arrow pointer.
void applySharedPictures(QWidget* window);

// Places a window centred on the screen it is on.
void centreOnScreen(QWidget* window);

} // namespace morvantic
