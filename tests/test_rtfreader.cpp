#include "widgets/pictures.h"
#include "widgets/rtfreader.h"

#include <QRandomGenerator>
#include <QTest>

using namespace morvantic;

class TestRtfReader : public QObject
{
    Q_OBJECT

private slots:
    void readsTheWelcomeText()
    {
        const RtfDocument document = readRtf(pictures::welcomeRtf());
        const QString underscores(15, QLatin1Char('_'));
        const QString body =
            QLatin1Char(' ') + underscores + QLatin1String(" Welcome to Morvantic pro") +
            underscores + QLatin1String(" .") + QString(15, QLatin1Char(' ')) +
            QLatin1String("In this windows will be described \"easter eggs\"") +
            QString(22, QLatin1Char(' ')) +
            QLatin1String("Choose the program from the list or enter it's name "
                          "manually.") +
            QString(37, QLatin1Char(' ')) + QLatin1String("Use help to learn how to use.");
        QCOMPARE(document.text, body);
        QCOMPARE(document.fontFamily, QStringLiteral("MS Sans Serif"));
        // \fs counts half-points, so the welcome text's \fs17 gives 17 / 2 = 8.5.
        QCOMPARE(document.pointSize, 8.5);
        QCOMPARE(document.charset, 204);
    }

    void text_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");

        QTest::newRow("code page 1251")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\'a8\\'b9}")
            << QStringLiteral("Привет Ё№");
        QTest::newRow("code page 1252")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80\\'93}")
            << QStringLiteral("café €“");
        // With an unrecognised code page, each byte maps to the code point of the same value, so
        // 0x80 stays U+0080.
        QTest::newRow("unknown code page reads as Latin-1")
            << QByteArray("{\\rtf1\\ansi\\ansicpg437 \\'e9\\'80}") << QStringLiteral("é\u0080");
        // Bytes of 0x80 and above, written without an escape, are decoded through the code page
        // too.
        QTest::newRow("raw 8-bit bytes follow the code page")
            << QByteArray("{\\rtf1\\ansicpg1251 \xc0\xe1}") << QStringLiteral("Аб");
        // The same byte decodes twice: once under \f0 with charset 0 in the document's 1252, then
        // under \f1, whose charset 204 selects 1251.
        QTest::newRow("a Cyrillic font decodes in 1251 whatever the document says")
            << QByteArray(
                   "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 "
                   "B;}}\\f0\\'c0{\\f1\\'c0}}")
            << QStringLiteral("ÀА");
        QTest::newRow("unicode with its stand-in skipped")
            << QByteArray("{\\rtf1\\uc1\\u1055?\\u1088\\'3f!}") << QStringLiteral("Пр!");
        QTest::newRow("unicode with two stand-ins, negative value")
            << QByteArray("{\\rtf1{\\uc2\\u-4064 ab}c}") << QStringLiteral("\uF020c");
        QTest::newRow("unicode without stand-in")
            << QByteArray("{\\rtf1\\uc0\\u1055 x}") << QStringLiteral("Пx");
        // The group's closing brace ends the skipping early: only "a" is dropped, and "b" is read.
        QTest::newRow("a brace ends the stand-ins")
            << QByteArray("{\\rtf1\\uc3{\\u1055 a}b}") << QStringLiteral("Пb");
        // Unknown words like \foo vanish, \* groups and the colour, style-sheet and info groups
        // are dropped whole, and \- adds nothing.
        QTest::newRow("unknown words, starred and known non-text groups skipped")
            << QByteArray("{\\rtf1 a\\foo b{\\*\\unknown hidden}c{\\colortbl;\\red0;}"
                          "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}d\\-e}")
            << QStringLiteral("abcde");
        QTest::newRow("paragraphs")
            << QByteArray("{\\rtf1 one\\par two\\par}") << QStringLiteral("one\ntwo");
        // The last \par of the text adds no newline, but a \par before it does: "a\par\par
        // b\par\par" gives "a", two newlines, "b" and one newline.
        QTest::newRow("empty paragraphs kept")
            << QByteArray("{\\rtf1 a\\par\\par b\\par\\par}") << QStringLiteral("a\n\nb\n");
        QTest::newRow("line, tab and escaped symbols")
            << QByteArray("{\\rtf1 a\\line b\\tab c \\{\\}\\\\\\~\\emdash}")
            << QStringLiteral("a\nb\tc {}\\\u00A0\u2014");
        // Raw CR and LF are ignored, while a backslash followed by a line end acts as a paragraph
        // break.
        QTest::newRow("line ends in the source are not text")
            << QByteArray("{\\rtf1 a\r\nb\nc\\\r\nd}") << QStringLiteral("abc\nd");
        // \bin4 swallows the four bytes after its delimiting space, "}}{\", so the next "b}" is
        // read as text.
        QTest::newRow("binary data skipped")
            << QByteArray("{\\rtf1 a\\bin4 }}{\\b}") << QStringLiteral("ab");
        QTest::newRow("nothing after the document")
            << QByteArray("{\\rtf1 a}b{c}") << QStringLiteral("a");
    }

    void text()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(readRtf(rtf).text, text);
    }

    void font_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("pointSize");
        QTest::addColumn<int>("charset");

        // The font and size in force at the first character win: \f1 and \fs30 give Times at 15
        // points, and the later \f0\fs10 is not reported.
        QTest::newRow("flat font table, font of the first character")
            << QByteArray("{\\rtf1\\deff0{\\fonttbl\\f0\\fswiss Arial;\\f1\\froman\\fcharset238 "
                          "Times;}\\f1\\fs30 x\\f0\\fs10 y}")
            << QStringLiteral("Times") << 15.0 << 238;
        // With no \f in the body, \deff1 picks the font; \* groups inside the table entry are left
        // out of the name, and no \fs or \fcharset gives 0.0 and −1.
        QTest::newRow("default font, alternative names skipped")
            << QByteArray("{\\rtf1\\deff1{\\fonttbl{\\f1{\\*\\panose 0}Verdana{\\*\\falt V};}}x}")
            << QStringLiteral("Verdana") << 0.0 << -1;
        QTest::newRow("no font table") << QByteArray("{\\rtf1\\fs20 x}") << QString() << 10.0 << -1;
        // Zero, negative and overflowing \fs values are all dropped, leaving the 0.0 of a document
        // with no size.
        QTest::newRow("sizes out of range ignored")
            << QByteArray("{\\rtf1\\fs0\\fs-4\\fs99999999999999999999 x}") << QString() << 0.0
            << -1;
    }

    void font()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, family);
        QFETCH(qreal, pointSize);
        QFETCH(int, charset);
        const RtfDocument document = readRtf(rtf);
        QCOMPARE(document.fontFamily, family);
        QCOMPARE(document.pointSize, pointSize);
        QCOMPARE(document.charset, charset);
    }

    void malformedInput_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("unclosed groups") << QByteArray("{\\rtf1 {a{b") << QStringLiteral("ab");
        // Closing braces before the first opening one are ignored, and so are the ones after the
        // document ends.
        QTest::newRow("more closing than opening")
            << QByteArray("}}}{\\rtf1 a}}}") << QStringLiteral("a");
        QTest::newRow("truncated hex escape") << QByteArray("{\\rtf1 a\\'") << QStringLiteral("a");
        // A lone hex digit is still taken as a value, so \'4 gives U+0004.
        QTest::newRow("one hex digit") << QByteArray("{\\rtf1 a\\'4") << QStringLiteral("a\u0004");
        // Non-hex characters after \' are not a byte value; the escape is dropped and "zz" is read
        // as text.
        QTest::newRow("bad hex digit") << QByteArray("{\\rtf1 a\\'zz}") << QStringLiteral("azz");
        QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << QStringLiteral("a");
        // \fs with a minus and no digits ends at the minus, so "-x" comes out as text.
        QTest::newRow("minus without digits")
            << QByteArray("{\\rtf1 \\fs-x}") << QStringLiteral("-x");
        QTest::newRow("huge unicode")
            << QByteArray("{\\rtf1\\uc0\\u99999999999999 x}") << QStringLiteral("\uFFFDx");
        QTest::newRow("huge skip count")
            << QByteArray("{\\rtf1\\uc2147483647\\u65 abc}") << QStringLiteral("A");
        QTest::newRow("huge binary length")
            << QByteArray("{\\rtf1 a\\bin99999999999 xyz}") << QStringLiteral("a");
        QTest::newRow("endless control word")
            << QByteArray("{\\rtf1 a\\") + QByteArray(100000, 'q') + QByteArray(" b}")
            << QStringLiteral("ab");
        // Depth far beyond what the reader follows is skipped, so nothing inside is read; fifty
        // levels, as in the next row, still are.
        QTest::newRow("deep nesting is skipped, not followed")
            << QByteArray(100000, '{') + "x" + QByteArray(100000, '}') << QString();
        QTest::newRow("nesting within reach is read")
            << QByteArray("{\\rtf1") + QByteArray(50, '{') + "x" + QByteArray(50, '}') + "y}"
            << QStringLiteral("xy");
        // While skipping, the escaped \} are not counted as closings: the 199 real ones bring the
        // depth back to 1, so "z" lands in the outer group.
        QTest::newRow("escaped braces in skipped depth do not count")
            << QByteArray(200, '{') + "\\}\\}" + QByteArray(199, '}') + "z}" << QStringLiteral("z");
        // The explicit length of 14 keeps the embedded NUL; NUL and the other control bytes are
        // dropped while the spaces around them stay.
        QTest::newRow("nul and control bytes")
            << QByteArray("{\\rtf1 a\0\x01\x1f b}", 14) << QStringLiteral("a b");
    }

    void malformedInput()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(readRtf(rtf).text, text);
    }

    // Random mixtures of the tokens that steer the reader: it must come back,
    // whatever they make.
    void survivesRandomInput()
    {
        const QByteArray tokens[] = {"{",          "}",         "\\",
                                     "\\'",        "\\'f",      "\\'e9",
                                     "\\*",        "\\u",       "\\u-",
                                     "\\uc",       "\\bin",     "\\par",
                                     "\\f",        "\\fs",      "\\fonttbl",
                                     "\\fcharset", "\\ansicpg", "1251",
                                     "204",        "-",         "9999999999",
                                     ";",          " ",         "a",
                                     "\r\n",       "\xc0",      QByteArray(1, '\0')};
        // A fixed seed makes every run draw the same inputs, so a failing round can be repeated.
        QRandomGenerator random(20061114);
        for (int round = 0; round < 3000; ++round) {
            QByteArray input;
            // The upper bound is exclusive, so each input has 1 to 79 tokens.
            const int count = random.bounded(1, 80);
            for (int i = 0; i < count; ++i)
                input += tokens[random.bounded(int(std::size(tokens)))];
            const RtfDocument document = readRtf(input);
            // Reaching this line means readRtf returned; the length check asserts that no input
            // yields more UTF-16 units than it has bytes.
            QVERIFY(document.text.size() <= input.size());
        }
    }
};

QTEST_MAIN(TestRtfReader)
#include "test_rtfreader.moc"
