// Draws every picture of the program and writes it, with the welcome text,
// into the resources folder given as the only argument.

#include "drawings.h"
#include "iconfile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTextStream>

using namespace morvantic::drawpictures;

namespace {

bool writeBytes(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        QTextStream(stderr) << "cannot write " << file.fileName() << ": " << file.errorString()
                            << '\n';
        return false;
    }
    return true;
}

bool writeImage(const QDir& dir, const QString& name, const QImage& image, const char* format)
{
    QImageWriter writer(dir.filePath(name), format);
    if (qstrcmp(format, "jpg") == 0)
        writer.setQuality(92);
    if (!writer.write(image)) {
        QTextStream(stderr) << "cannot write " << writer.fileName() << ": " << writer.errorString()
                            << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Drawing needs fonts but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: morvantic-drawpictures <resources folder>\n";
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists()) {
        QTextStream(stderr) << "no such folder: " << dir.path() << '\n';
        return 2;
    }

    const QImage backdrop = background();
    const QImage marble32 = marble(32);
    const QImage marble16 = marble(16);
    const QList<IconImage> icon{{marble32, twoHundredFiftySixColours(), 8, {}},
                                {marble32, sixteenColours(), 4, {}},
                                {marble16, twoHundredFiftySixColours(), 8, {}},
                                {marble16, sixteenColours(), 4, {}}};
    const QList<IconImage> cursor{{arrowPointer(), sixteenColours(), 4, QPoint(0, 0)}};

    // Qt writes bitmaps of colour images with 24 bits per pixel.
    const bool written =
        writeImage(dir, QStringLiteral("background.jpg"), backdrop, "jpg") &&
        writeBytes(dir, QStringLiteral("icon.ico"), iconFile(icon)) &&
        writeBytes(dir, QStringLiteral("arrow.cur"), cursorFile(cursor)) &&
        writeImage(dir, QStringLiteral("about.bmp"), aboutImage(), "bmp") &&
        writeImage(dir, QStringLiteral("help.bmp"), helpImage(), "bmp") &&
        writeImage(dir, QStringLiteral("close.bmp"), closeImage(), "bmp") &&
        writeImage(dir, QStringLiteral("minimise.bmp"), minimiseImage(backdrop), "bmp") &&
        writeImage(dir, QStringLiteral("snapshotbutton.bmp"), snapshotButtonImage(backdrop),
                   "bmp") &&
        writeImage(dir, QStringLiteral("snapshot.jpg"), snapshotImage(), "jpg") &&
        writeBytes(dir, QStringLiteral("welcome.rtf"), welcomeText()) &&
        dir.mkpath(QStringLiteral("desktop"));
    if (!written)
        return 1;

    // The desktop entry's icon, in every size a desktop's icon theme asks for;
    // each is drawn at its own size, so the small ones stay sharp.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QImage image = size == 16 ? marble16 : size == 32 ? marble32 : marble(size);
        if (!writeImage(dir, QStringLiteral("desktop/morvantic-%1.png").arg(size), image, "png"))
            return 1;
    }
    return 0;
}
