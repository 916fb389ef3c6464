#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>

namespace morvantic::drawpictures {

// One image of an icon or cursor file.
struct IconImage
{
    QImage image;         // what to show; pixels with alpha below one half are transparent
    QList<QRgb> palette;  // 16 colours for 4 bits per pixel, 256 for 8; entry 0 must be black
    int bitsPerPixel = 8; // 4 or 8
    QPoint hotSpot;       // cursors only
};

// The 16 colours of the classic VGA palette, black first.
QList<QRgb> sixteenColours();
// 216 evenly spread colours and 40 greys, black first.
QList<QRgb> twoHundredFiftySixColours();

// The bytes of an icon file (type 1) or cursor file (type 2): a directory,
// then each image as a palette-based device-independent bitmap with its
// transparency mask. Qt writes neither with more than one image, nor
// palette-based images at all.
QByteArray iconFile(const QList<IconImage>& images);
QByteArray cursorFile(const QList<IconImage>& images);

} // namespace morvantic::drawpictures
