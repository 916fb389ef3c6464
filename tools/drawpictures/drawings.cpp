/*
 * Draws each picture of a small windowed program with QPainter at its final pixel size, and builds
 * the RTF document for its description pane. Opaque pictures start from a white RGB32 image; the
 * icon pattern and the pointer are ARGB32 with transparent surroundings. The minimise and snapshot
 * buttons are drawn over a copy of a fixed spot of the image they are given, so that their rounded
 * corners blend in when that image is the one background() returns. The two word bars share one
 * helper and differ only in width, colours and word.
 */
#include "drawings.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace morvantic::drawpictures {

namespace {

QColor mix(const QColor& a, const QColor& b, qreal t)
{
    // Mixes each RGB channel linearly and drops alpha: t = 0 gives a, t = 1 gives b, and t = 0.5
    // turns red channels 0x80 and 0x00 into about 0x40.
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QFont boldFont(int pixelSize)
{
    QFont font;
    // Families are tried in order, then any sans-serif font; the callers in this file ask for 10
    // and 11 pixels.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QImage opaqueImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A white fill means any pixel the drawing leaves untouched is white.
    image.fill(Qt::white);
    return image;
}

// A word centred on a horizontal gradient bar.
QImage labelledBar(int width, int height, const QColor& left, const QColor& right,
                   const QString& word)
{
    QImage image = opaqueImage(width, height);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0, left);
    gradient.setColorAt(1, right);
    // The gradient spans the full width, with the left colour at x = 0 and the right colour at x =
    // width.
    painter.fillRect(image.rect(), gradient);
    // A lighter top row and a darker bottom row give the bar some depth.
    painter.fillRect(QRect(0, 0, width, 1), QColor(255, 255, 255, 90));
    painter.fillRect(QRect(0, height - 1, width, 1), QColor(0, 0, 0, 60));
    painter.setFont(boldFont(10));
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, word);
    return image;
}

// The corners around a rounded button show the window background behind it.
QImage onBackground(const QImage& background, QPoint where, QSize size)
{
    // Converting to RGB32 makes the button opaque, with its corners holding exactly the
    // background's pixels.
    return background.copy(QRect(where, size)).convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage background()
{
    constexpr int kWidth = 507;
    constexpr int kHeight = 407;
    constexpr int kBand = 11;
    const QColor top(0x8F, 0xA0, 0xB8);
    const QColor bottom(0x07, 0x08, 0x0B);
    QImage image = opaqueImage(kWidth, kHeight);
    QPainter painter(&image);
    // This is a ceiling division: 407 rows in bands of 11 give 37 bands, and the last one ends
    // exactly at row 407.
    const int bands = (kHeight + kBand - 1) / kBand;
    for (int i = 0; i < bands; ++i) {
        // Darkens quickly at first, then slowly towards black.
        const qreal t = std::pow(qreal(i) / (bands - 1), 0.7);
        const QColor colour = mix(top, bottom, t);
        const QRect band(0, i * kBand, kWidth, kBand);
        painter.fillRect(band, colour);
        // The top row of each band is slightly lighter, which gives a ridged look.
        painter.fillRect(QRect(band.topLeft(), QSize(kWidth, 1)), colour.lighter(112));
    }
    return image;
}

QImage marble(int size)
{
    // Drawn four times larger and scaled down, so that the veins stay smooth.
    const int big = size * 4;
    QImage image(big, big, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QColor ramp[] = {QColor(0x1E, 0x3C, 0xE6), QColor(0x10, 0xD8, 0xE8),
                           QColor(0x22, 0xC8, 0x3A), QColor(0xF4, 0xE8, 0x20),
                           QColor(0xE8, 0x2C, 0xD8), QColor(0x1E, 0x3C, 0xE6)};
    constexpr int kSteps = 5;
    for (int y = 0; y < big; ++y) {
        for (int x = 0; x < big; ++x) {
            const qreal u = qreal(x) / big;
            const qreal v = qreal(y) / big;
            const qreal swirl = std::sin(u * 7.0 + std::sin(v * 5.0) * 1.6) +
                                0.6 * std::sin(v * 9.0 + std::cos(u * 6.0) * 2.0) +
                                0.3 * std::sin((u + v) * 17.0);
            // swirl lies within about ±1.9, so swirl * 0.45 + 2.0 stays positive and t falls in
            // [0, 5). For example, a sum of 2.3 gives fmod 0.3 and t = 1.5.
            const qreal t = std::fmod(swirl * 0.45 + 2.0 + u * 0.8, 1.0) * kSteps;
            const int i = int(t);
            // i is at most 4, so ramp[i + 1] stays within the six colours. The first and last
            // colours are equal, so there is no seam where t wraps from 5 back to 0.
            image.setPixelColor(x, y, mix(ramp[i], ramp[i + 1], t - i));
        }
    }
    // Rounded corners, transparent outside.
    QImage shaped(big, big, QImage::Format_ARGB32);
    shaped.fill(Qt::transparent);
    QPainter painter(&shaped);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The corner radius is 18 % of the side, so it scales with the size.
    outline.addRoundedRect(QRectF(0, 0, big, big), big * 0.18, big * 0.18);
    // The patterned image serves as the brush, so its pixels are copied inside the outline and
    // everything outside stays transparent.
    painter.fillPath(outline, QBrush(image));
    painter.end();
    return shaped.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage arrowPointer()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Its top-left corner is the hot spot.
    const QPolygon triangle{QPoint(0, 0), QPoint(10, 6), QPoint(0, 12)};
    // A dark green outline around a bright green fill.
    painter.setPen(QColor(0, 128, 0));
    painter.setBrush(QColor(0, 255, 0));
    painter.drawPolygon(triangle);
    return image;
}

QImage aboutImage()
{
    return labelledBar(85, 13, QColor(0xC6, 0xF7, 0xA8), QColor(0x2E, 0xA8, 0x3C),
                       QStringLiteral("About"));
}

QImage helpImage()
{
    return labelledBar(53, 13, QColor(0xE0, 0x30, 0xD8), QColor(0xFF, 0xB8, 0xDC),
                       QStringLiteral("Help"));
}

QImage closeImage()
{
    QImage image = opaqueImage(17, 13);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 17, 13);
    gradient.setColorAt(0, QColor(0xFA, 0x80, 0x72));
    gradient.setColorAt(1, QColor(0xC8, 0x1E, 0x14));
    painter.fillRect(image.rect(), gradient);
    // Two pixels thick, drawn pixel by pixel to stay crisp at this size.
    for (int i = 0; i < 7; ++i) {
        for (int dx = 0; dx < 2; ++dx) {
            // These are pixel pairs for y = 3 to 9. The first stroke moves right from x = 5 to 11,
            // and the second moves left from x = 11 to 5, so they cross in the 17 x 13 image.
            image.setPixelColor(5 + i + dx, 3 + i, Qt::white);
            image.setPixelColor(11 - i + dx, 3 + i, Qt::white);
        }
    }
    return image;
}

QImage minimiseImage(const QImage& background)
{
    constexpr int kWidth = 28;
    constexpr int kHeight = 14;
    // The copy must come from the spot where the button is shown, or its corners will not match
    // the window around them.
    QImage image = onBackground(background, QPoint(440, 9), QSize(kWidth, kHeight));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset places the one-pixel antialiased border on pixel centres.
    const QRectF body(0.5, 0.5, kWidth - 1, kHeight - 1);
    QLinearGradient fill(0, 0, 0, kHeight);
    fill.setColorAt(0, QColor(0xD4, 0xEE, 0xFF));
    fill.setColorAt(0.5, QColor(0x8C, 0xCB, 0xF5));
    fill.setColorAt(1, QColor(0x4A, 0xA2, 0xE2));
    painter.setPen(QColor(0x2C, 0x6E, 0xB0));
    painter.setBrush(fill);
    painter.drawRoundedRect(body, 4, 4);
    // The gloss over the upper half.
    QLinearGradient gloss(0, 1, 0, kHeight / 2.0);
    gloss.setColorAt(0, QColor(255, 255, 255, 190));
    gloss.setColorAt(1, QColor(255, 255, 255, 40));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gloss);
    painter.drawRoundedRect(QRectF(2, 1.5, kWidth - 4, kHeight / 2.0 - 1), 3, 3);
    // Antialiasing is turned off so that the minus sign, an 8 x 2 white bar, lands on whole
    // pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(10, 9, 8, 2), Qt::white);
    return image;
}

QImage snapshotButtonImage(const QImage& background)
{
    constexpr int kWidth = 62;
    constexpr int kHeight = 19;
    // The same rule applies as for the minimise button: (208, 7) on the given image is the spot
    // behind the button.
    QImage image = onBackground(background, QPoint(208, 7), QSize(kWidth, kHeight));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, kHeight);
    fill.setColorAt(0, QColor(0x5A, 0x6A, 0x58));
    fill.setColorAt(0.5, QColor(0x3A, 0x48, 0x3A));
    fill.setColorAt(1, QColor(0x26, 0x30, 0x27));
    painter.setPen(QColor(0x1C, 0x22, 0x1C));
    painter.setBrush(fill);
    // A corner radius of 9 with a height of 19 gives almost fully rounded ends.
    painter.drawRoundedRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1), 9, 9);
    painter.setFont(boldFont(11));
    painter.setPen(QColor(0xFF, 0x28, 0x20));
    painter.drawText(QRect(0, 0, kWidth, kHeight), Qt::AlignCenter, QStringLiteral("Snapshot"));
    return image;
}

QImage snapshotImage()
{
    constexpr int kWidth = 357;
    constexpr int kHeight = 250;
    QImage image = opaqueImage(kWidth, kHeight);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The flag: a 2 x 2 grid of panes on a cloth that waves more towards its
    // free (right) edge.
    const QRectF flag(114, 24, 136, 124);
    // Maps cloth coordinates to image points: u runs from 0 at the left to 1 at the free edge, and
    // v from 0 at the top to 1 at the bottom.
    const auto cloth = [&](qreal u, qreal v) {
        // The amplitude grows from 4 px at u = 0 to 14 px at u = 1.
        const qreal wave = std::sin(u * 5.2 - 0.6) * (4 + 10 * u);
        const qreal droop = 1.0 - 0.12 * u * (v - 0.5) * 2; // narrower at the free edge
        // Each column also bends sideways by up to 6 px at the free edge, following sin(v * 3.1).
        return QPointF(flag.left() + u * flag.width() + 6 * std::sin(v * 3.1) * u,
                       flag.top() + 0.5 * flag.height() + (v - 0.5) * flag.height() * droop + wave);
    };
    const auto pane = [&](qreal u0, qreal u1, qreal v0, qreal v1) {
        constexpr int kSamples = 24;
        // Walks the four edges through the cloth mapping with 24 samples each, so straight pane
        // edges become curves. The last loop stops before i = 0 because closeSubpath returns to
        // the start.
        QPainterPath path(cloth(u0, v0));
        for (int i = 1; i <= kSamples; ++i)
            path.lineTo(cloth(u0 + (u1 - u0) * i / kSamples, v0));
        for (int i = 1; i <= kSamples; ++i)
            path.lineTo(cloth(u1, v0 + (v1 - v0) * i / kSamples));
        for (int i = kSamples - 1; i >= 0; --i)
            path.lineTo(cloth(u0 + (u1 - u0) * i / kSamples, v1));
        for (int i = kSamples - 1; i > 0; --i)
            path.lineTo(cloth(u0, v0 + (v1 - v0) * i / kSamples));
        path.closeSubpath();
        return path;
    };
    struct Pane
    {
        qreal u0, u1, v0, v1;
        QColor colour;
    };
    // This is the gap on each side of the middle in cloth units, so 7 % of the cloth stays bare
    // between neighbouring panes.
    constexpr qreal kGap = 0.035;
    const Pane panes[] = {
        {0.0, 0.5 - kGap, 0.0, 0.5 - kGap, QColor(0xE8, 0x46, 0x2C)},
        {0.5 + kGap, 1.0, 0.0, 0.5 - kGap, QColor(0x6C, 0xBC, 0x3C)},
        {0.0, 0.5 - kGap, 0.5 + kGap, 1.0, QColor(0x2C, 0x8C, 0xDC)},
        {0.5 + kGap, 1.0, 0.5 + kGap, 1.0, QColor(0xF6, 0xC0, 0x18)},
    };
    for (const Pane& p : panes) {
        const QPainterPath path = pane(p.u0, p.u1, p.v0, p.v1);
        const QRectF box = path.boundingRect();
        // Each pane is shaded along its own bounding box, lighter at the top left and darker at
        // the bottom right.
        QLinearGradient shade(box.topLeft(), box.bottomRight());
        shade.setColorAt(0, p.colour.lighter(125));
        shade.setColorAt(1, p.colour.darker(112));
        painter.fillPath(path, shade);
    }

    // The wordmark, kept clear of the bottom rows that the window cuts off.
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(58);
    font.setWeight(QFont::Light);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    painter.setFont(font);
    painter.setPen(QColor(0x4A, 0x4A, 0x4A));
    // The text box covers rows 158 to 234, inside the 250-row height.
    painter.drawText(QRect(0, 158, kWidth, 76), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("vista"));
    return image;
}

QByteArray welcomeText()
{
    const QByteArray underscores(15, '_');
    const QByteArray body =
        " " + underscores + " " + "Welcome to Morvantic pro" + underscores + " " + "." +
        QByteArray(15, ' ') + "In this windows will be described \"easter eggs\"" +
        QByteArray(22, ' ') + "Choose the program from the list or enter it's name manually." +
        QByteArray(37, ' ') + "Use help to learn how to use.";
    // Wraps the body in an RTF header with one font table entry and CR LF line ends, returned as
    // bytes rather than QString.
    return "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 MS Sans "
           "Serif;}}\r\n"
           "\\viewkind4\\uc1\\pard\\lang1049\\f0\\fs17 " +
           body + "\r\n" + "\\par }\r\n";
}

} // namespace morvantic::drawpictures
