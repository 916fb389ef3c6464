/*
 * Builds icon and cursor files in memory from a list of images. Each image becomes a
 * device-independent bitmap: a header, a palette, colour rows and a 1-bit transparency mask. A
 * six-byte file header and one 16-byte directory entry per image are written ahead of the bitmaps,
 * in the same order as the images. Icons and cursors share this layout and differ only in the type
 * word and two directory fields. The two palette functions at the end supply 16- and 256-colour
 * sets.
 */
#include "iconfile.h"

#include <QtEndian>

namespace morvantic::drawpictures {

namespace {

void appendWord(QByteArray& out, quint16 value)
{
    // Every number in the format is little-endian, whatever the host.
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

void appendDword(QByteArray& out, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

int rowBytes(int width, int bitsPerPixel)
{
    // Rows are padded to whole 32-bit words. For example, 32 pixels at 4 bits take 16 bytes, and a
    // 48-pixel mask row takes 48 bits rounded up to 8 bytes.
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

// The image as a bitmap header, palette, colour rows and mask rows, both sets
// of rows bottom-up as the format wants them.
QByteArray deviceIndependentBitmap(const IconImage& icon)
{
    const QImage argb = icon.image.convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width();
    const int height = argb.height();

    // Transparent pixels must hold colour 0 (black) so that the mask alone
    // decides what shows through them.
    QImage opaque = argb.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Alpha below 128 counts as transparent, and the mask uses the same test below, so the
            // colour rows and the mask agree.
            if (qAlpha(argb.pixel(x, y)) < 128)
                opaque.setPixel(x, y, icon.palette.first());
        }
    }
    const QImage indexed =
        opaque.convertToFormat(QImage::Format_Indexed8, icon.palette, Qt::DiffuseDither);

    const int colourRow = rowBytes(width, icon.bitsPerPixel);
    const int maskRow = rowBytes(width, 1);
    QByteArray out;
    appendDword(out, 40); // header size
    appendDword(out, quint32(width));
    // For example, a 32 x 32 image is stated as 32 x 64.
    appendDword(out, quint32(2 * height)); // colour rows and mask rows together
    appendWord(out, 1);                    // planes
    appendWord(out, quint16(icon.bitsPerPixel));
    appendDword(out, 0); // no compression
    // For example, 32 x 32 at 4 bits gives (16 + 4) * 32 = 640 bytes.
    appendDword(out, quint32((colourRow + maskRow) * height));
    appendDword(out, 0);
    appendDword(out, 0);
    appendDword(out, 0); // every palette entry is used
    appendDword(out, 0);
    // Writes 1 << bitsPerPixel entries in blue, green, red, zero order, padded with black when the
    // palette is shorter.
    for (int i = 0; i < (1 << icon.bitsPerPixel); ++i) {
        const QRgb colour = i < icon.palette.size() ? icon.palette.at(i) : qRgb(0, 0, 0);
        out.append(char(qBlue(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qRed(colour)));
        out.append(char(0));
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(colourRow, '\0');
        for (int x = 0; x < width; ++x) {
            const int index = indexed.pixelIndex(x, y);
            if (icon.bitsPerPixel == 8)
                row[x] = char(index);
            else
                row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out.append(row);
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < width; ++x) {
            if (qAlpha(argb.pixel(x, y)) < 128)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

QByteArray iconOrCursorFile(const QList<IconImage>& images, bool cursor)
{
    QList<QByteArray> bitmaps;
    for (const IconImage& icon : images)
        bitmaps.append(deviceIndependentBitmap(icon));

    QByteArray out;
    appendWord(out, 0);
    appendWord(out, cursor ? 2 : 1);
    appendWord(out, quint16(images.size()));
    // The first bitmap follows the 6-byte header and the 16-byte entries, and each later offset
    // adds the size of the bitmap before it.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const IconImage& icon = images.at(i);
        // The field is one byte, so a width or height of 256 or more is written as 0.
        out.append(char(icon.image.width() >= 256 ? 0 : icon.image.width()));
        out.append(char(icon.image.height() >= 256 ? 0 : icon.image.height()));
        // The colour count is 16 at 4 bits and 0 at 8 bits and above.
        out.append(char(icon.bitsPerPixel >= 8 ? 0 : 1 << icon.bitsPerPixel));
        out.append(char(0));
        // A cursor keeps its hot spot where an icon keeps planes and bit depth.
        appendWord(out, cursor ? quint16(icon.hotSpot.x()) : 1);
        appendWord(out, cursor ? quint16(icon.hotSpot.y()) : quint16(icon.bitsPerPixel));
        appendDword(out, quint32(bitmaps.at(i).size()));
        appendDword(out, offset);
        offset += quint32(bitmaps.at(i).size());
    }
    for (const QByteArray& bitmap : bitmaps)
        out.append(bitmap);
    return out;
}

} // namespace

QList<QRgb> sixteenColours()
{
    // Black comes first, so transparent pixels, which are set to palette.first(), get index 0.
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

QList<QRgb> twoHundredFiftySixColours()
{
    QList<QRgb> colours;
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b)
                colours.append(qRgb(r * 51, g * 51, b * 51));
        }
    }
    // Greys between the cube's own, which has only six.
    for (int i = 1; colours.size() < 256; ++i) {
        const int grey = i * 255 / 41;
        colours.append(qRgb(grey, grey, grey));
    }
    return colours;
}

QByteArray iconFile(const QList<IconImage>& images)
{
    return iconOrCursorFile(images, false);
}

QByteArray cursorFile(const QList<IconImage>& images)
{
    return iconOrCursorFile(images, true);
}

} // namespace morvantic::drawpictures
