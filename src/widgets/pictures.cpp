#include "widgets/pictures.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

namespace morvantic::pictures {

namespace {

QByteArray resourceBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Qt reads a cursor file's image but not its hot spot, which sits in the first
// directory entry where an icon file keeps its planes and bit depth.
QPoint cursorHotSpot(const QByteArray& file, QSize imageSize)
{
    constexpr qsizetype kDirectory = 6;
    constexpr qsizetype kEntry = 16;
    if (file.size() < kDirectory + kEntry)
        return {};
    const auto word = [&](qsizetype at) {
        return qFromLittleEndian<quint16>(file.constData() + at);
    };
    if (word(0) != 0 || word(2) != 2 || word(4) == 0)
        return {};
    const QPoint hotSpot(word(kDirectory + 4), word(kDirectory + 6));
    if (hotSpot.x() >= imageSize.width() || hotSpot.y() >= imageSize.height())
        return {};
    return hotSpot;
}

} // namespace

QPixmap background()
{
    return QPixmap(QStringLiteral(":/background.jpg"));
}

QIcon windowIcon()
{
    // Every image of the file, so each size has its own drawing.
    return QIcon(QStringLiteral(":/icon.ico"));
}

QCursor arrowPointer()
{
    const QByteArray file = resourceBytes(QStringLiteral(":/arrow.cur"));
    const QImage image = QImage::fromData(file, "ico");
    if (image.isNull())
        return QCursor(Qt::ArrowCursor);
    const QPoint hotSpot = cursorHotSpot(file, image.size());
    return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

QPixmap aboutImage()
{
    return QPixmap(QStringLiteral(":/about.bmp"));
}

QPixmap helpImage()
{
    return QPixmap(QStringLiteral(":/help.bmp"));
}

QPixmap closeImage()
{
    return QPixmap(QStringLiteral(":/close.bmp"));
}

QPixmap minimiseImage()
{
    return QPixmap(QStringLiteral(":/minimise.bmp"));
}

QPixmap snapshotButtonImage()
{
    return QPixmap(QStringLiteral(":/snapshotbutton.bmp"));
}

QPixmap snapshotImage()
{
    return QPixmap(QStringLiteral(":/snapshot.jpg"));
}

QByteArray welcomeRtf()
{
    return resourceBytes(QStringLiteral(":/welcome.rtf"));
}

} // namespace morvantic::pictures
