#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>

class QWidget;

namespace morvantic {

// The cream background of text boxes, lists and rich-text boxes.
inline const QColor kCream{0xFB, 0xFE, 0xED};

// MS Sans Serif 8.25 pt, or the closest sans-serif where it is missing.
QFont windowFont(bool bold = false);

// The named font at the given size, falling back to the closest sans-serif
// where it is missing (as it is for the fonts of older systems).
QFont fontOrClosestSansSerif(const QString& family, qreal pointSize, bool bold = false);

// A fixed tool window of the given client size: thin frame, small title bar,
// a taskbar entry, not resizable, and as few title-bar buttons as the window
// manager allows (none where it honours the window's hints). Assistive
// technology sees it as a frame.
void makeFixedToolWindow(QWidget* window, QSize clientSize);

// Minimises a window made by makeFixedToolWindow, also under window managers
// that minimise only windows offering a minimise button.
void minimiseWindow(QWidget* window);

// A borderless window without a taskbar entry, of the given size; assistive
// technology sees it as a frame.
void makeBorderlessWindow(QWidget* window, QSize size);

// The background picture drawn unscaled from the top-left corner and clipped,
// the window icon, and the arrow pointer over the window's own surface. Call it
// once the window's controls exist: they keep the standard pointers.
void applySharedPictures(QWidget* window);

// Places a window centred on the screen it is on.
void centreOnScreen(QWidget* window);

} // namespace morvantic
