/*
 * Checks the pictures the program embeds: each image file's format and size as read straight from
 * the Qt resource system, the raw header fields of the bitmaps, the icon and the pointer, and that
 * the pictures accessors hand the windows the same sizes. Small little-endian helpers read header
 * fields at fixed byte offsets from the resource bytes. The welcome RTF is compared byte for byte
 * with the text that the layout and RTF-reader tests also expect.
 */
#include "widgets/pictures.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <QTest>

using namespace morvantic;

namespace {

// Looks the name up under the resource root ":/"; an empty result stands for a resource that could
// not be opened, which imageFiles reports with the file's name.
QByteArray resource(const QString& name)
{
    QFile file(QLatin1String(":/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Reads a little-endian 16-bit value at at with no bounds check, so at + 2 must not exceed the
// array's size.
quint16 word(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Same as word() but 32 bits wide, so at + 4 must not exceed the array's size.
quint32 dword(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    // loadedSize is taken from the pictures accessors when the rows are built, so each row ties
    // the accessor to the file it should load.
    void imageFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        // 24 for every bitmap: each one must be stored at 24 bits per pixel.
        QTest::addColumn<int>("bitmapDepth");  // 0 where the format has none to check
        QTest::addColumn<QSize>("loadedSize"); // as the windows get it

        QTest::newRow("background") << "background.jpg" << QByteArray("jpeg") << QSize(507, 407)
                                    << 0 << pictures::background().size();
        QTest::newRow("snapshot") << "snapshot.jpg" << QByteArray("jpeg") << QSize(357, 250) << 0
                                  << pictures::snapshotImage().size();
        QTest::newRow("about") << "about.bmp" << QByteArray("bmp") << QSize(85, 13) << 24
                               << pictures::aboutImage().size();
        QTest::newRow("help") << "help.bmp" << QByteArray("bmp") << QSize(53, 13) << 24
                              << pictures::helpImage().size();
        QTest::newRow("close") << "close.bmp" << QByteArray("bmp") << QSize(17, 13) << 24
                               << pictures::closeImage().size();
        QTest::newRow("minimise") << "minimise.bmp" << QByteArray("bmp") << QSize(28, 14) << 24
                                  << pictures::minimiseImage().size();
        QTest::newRow("snapshot button")
            << "snapshotbutton.bmp" << QByteArray("bmp") << QSize(62, 19) << 24
            << pictures::snapshotButtonImage().size();
    }

    void imageFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QFETCH(int, bitmapDepth);
        QFETCH(QSize, loadedSize);

        const QByteArray bytes = resource(name);
        QVERIFY2(!bytes.isEmpty(), qPrintable(name));
        QImageReader reader(QLatin1String(":/") + name);
        // format() is the format the reader detects from the file, so a file whose content is of
        // another type fails here.
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.size(), size);
        QCOMPARE(loadedSize, size);
        if (bitmapDepth != 0) {
            QVERIFY(bytes.startsWith("BM"));
            // Offset 28 is the 14-byte file header plus 14 bytes into the info header, where the
            // bit count sits.
            QCOMPARE(int(word(bytes, 28)), bitmapDepth); // biBitCount
        }
    }

    void iconHasFourImagesAtTheirDepths()
    {
        const QByteArray bytes = resource(QStringLiteral("icon.ico"));
        // A 6-byte directory header plus four 16-byte entries must fit before any entry is read.
        QVERIFY(bytes.size() > 6 + 4 * 16);
        // Bytes 2–3 hold the type and bytes 4–5 the image count, which must be 4.
        QCOMPARE(word(bytes, 2), quint16(1)); // an icon, not a cursor
        QCOMPARE(word(bytes, 4), quint16(4));

        // Parallel arrays: entry i must be sizes[i] pixels square at depths[i] bits.
        const int sizes[] = {32, 32, 16, 16};
        const int depths[] = {8, 4, 8, 4};
        for (int i = 0; i < 4; ++i) {
            const qsizetype entry = 6 + 16 * i;
            QCOMPARE(int(quint8(bytes.at(entry))), sizes[i]);
            QCOMPARE(int(quint8(bytes.at(entry + 1))), sizes[i]);
            // The colour-count byte is 16 for a 4-bit image and 0 for an 8-bit one, since 256
            // colours do not fit in a byte.
            QCOMPARE(int(quint8(bytes.at(entry + 2))), depths[i] == 4 ? 16 : 0);
            QCOMPARE(int(word(bytes, entry + 6)), depths[i]);
            // The bitmap it points at says the same.
            const quint32 offset = dword(bytes, entry + 12);
            // The 40-byte info header must lie inside the file before its bit count, 14 bytes in,
            // is read.
            QVERIFY(offset + 40 <= quint32(bytes.size()));
            QCOMPARE(int(word(bytes, offset + 14)), depths[i]);
        }

        QImageReader reader(QStringLiteral(":/icon.ico"));
        QCOMPARE(reader.imageCount(), 4);
        for (int i = 0; i < 4; ++i) {
            QVERIFY(reader.jumpToImage(i));
            const QImage image = reader.read();
            QCOMPARE(image.size(), QSize(sizes[i], sizes[i]));
        }
        // The icon given to windows must offer both the 32- and 16-pixel images.
        const QList<QSize> available = pictures::windowIcon().availableSizes();
        QVERIFY(available.contains(QSize(32, 32)));
        QVERIFY(available.contains(QSize(16, 16)));
    }

    void arrowPointerHasItsHotSpotAtTheCorner()
    {
        const QByteArray bytes = resource(QStringLiteral("arrow.cur"));
        QVERIFY(bytes.size() > 6 + 16);
        // Type 2 marks a cursor; the file must hold exactly one 32×32 image.
        QCOMPARE(word(bytes, 2), quint16(2)); // a cursor
        QCOMPARE(word(bytes, 4), quint16(1));
        QCOMPARE(int(quint8(bytes.at(6))), 32);
        QCOMPARE(int(quint8(bytes.at(7))), 32);

        const QCursor cursor = pictures::arrowPointer();
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.pixmap().size(), QSize(32, 32));
        // The hot spot must be the top-left pixel, so clicks land at the arrow's tip.
        QCOMPARE(cursor.hotSpot(), QPoint(0, 0));
        // A small green mark near the corner on a transparent ground.
        const QImage image = cursor.pixmap().toImage();
        const QColor mark = image.pixelColor(3, 6);
        QVERIFY(mark.green() > 200 && mark.red() < 60 && mark.blue() < 60);
        // Far from the mark, the pixel must be fully transparent.
        QCOMPARE(image.pixelColor(28, 28).alpha(), 0);
    }

    void welcomeTextIsTheDocumentAsWritten()
    {
        const QByteArray underscores(15, '_');
        const QByteArray body =
            " " + underscores + " Welcome to Morvantic pro" + underscores + " ." +
            QByteArray(15, ' ') + "In this windows will be described \"easter eggs\"" +
            QByteArray(22, ' ') + "Choose the program from the list or enter it's name manually." +
            QByteArray(37, ' ') + "Use help to learn how to use.";
        // CRLF line ends, a one-font table and \fs17 must all appear exactly as written; \fs17 is
        // the 8.5 points the other tests expect.
        const QByteArray expected =
            "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 MS Sans "
            "Serif;}}\r\n\\viewkind4\\uc1\\pard\\lang1049\\f0\\fs17 " +
            body + "\r\n\\par }\r\n";
        QCOMPARE(pictures::welcomeRtf(), expected);
    }
};

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
