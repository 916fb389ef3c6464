#include "widgets/rtfreader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <QHash>
#include <string_view>
#include <vector>

namespace morvantic {

namespace {

// Groups nested deeper than this are skipped whole, so that the group stack
// stays small whatever the input.
constexpr std::size_t kMaxDepth = 100;
// Longer control words are not RTF; they are read to their end and ignored.
constexpr std::size_t kMaxWordLength = 32;
// The largest \fs taken as a size (in half-points); larger ones are ignored.
constexpr int kMaxHalfPoints = 3276;

// Code page 1251 (Cyrillic), bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 on.
constexpr std::array<char16_t, 64> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Code page 1252 (Western), bytes 0x80 to 0x9F; the rest is Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes below 0x80 are ASCII in every code page. Under 1251, 0xC0 to 0xFF run straight from
// U+0410, so 0xC5 gives U+0415, while 0x80 to 0xBF come from the table. Under 1252 only 0x80 to
// 0x9F need the table. Any other code page, including the 0 set by \mac or \pc, takes the byte as
// Latin-1.
QChar decodeByte(unsigned char byte, int codePage)
{
    if (byte < 0x80)
        return QChar(byte);
    if (codePage == 1251)
        return byte >= 0xC0 ? QChar(char16_t(0x0410 + (byte - 0xC0)))
                            : QChar(kCp1251High[byte - 0x80]);
    if (codePage == 1252 && byte < 0xA0)
        return QChar(kCp1252High[byte - 0x80]);
    return QChar(byte);
}

// Destinations whose content is not part of the text.
bool isSkippedDestination(std::string_view word)
{
    // A short list searched linearly, once for each control word that reaches controlWord.
    static constexpr std::string_view kSkipped[] = {
        "author",   "buptim",   "colortbl",   "comment",  "creatim",   "doccomm",
        "falt",     "fldinst",  "footer",     "footerf",  "footerl",   "footerr",
        "footnote", "ftncn",    "ftnsep",     "ftnsepc",  "header",    "headerf",
        "headerl",  "headerr",  "info",       "keywords", "listtable", "listoverridetable",
        "object",   "operator", "panose",     "pict",     "printim",   "private",
        "revtim",   "rsidtbl",  "stylesheet", "subject",  "themedata", "title",
        "txe",      "xe",       "xmlnstbl"};
    return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

// Control words that stand for one character.
QChar specialCharacter(std::string_view word)
{
    struct Special
    {
        std::string_view word;
        char16_t character;
    };
    static constexpr Special kSpecials[] = {
        {"tab", u'\t'},      {"emdash", 0x2014},    {"endash", 0x2013},    {"emspace", 0x2003},
        {"enspace", 0x2002}, {"qmspace", 0x2005},   {"bullet", 0x2022},    {"lquote", 0x2018},
        {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"zwj", 0x200D},
        {"zwnj", 0x200C},    {"ltrmark", 0x200E},   {"rtlmark", 0x200F}};
    for (const Special& special : kSpecials) {
        if (special.word == word)
            return QChar(special.character);
    }
    // A null QChar means the word stands for no character; controlWord tests isNull to tell.
    return QChar();
}

// -1 marks a byte that is not a hex digit, which ends a \' escape early.
int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Text collects characters, FontTable collects font names and Skip drops everything. Nested groups
// copy their parent, so a skipped group's children are skipped too.
enum class Destination { Text, FontTable, Skip };

// Formatting scoped to one brace group: openGroup pushes a copy of the current one and closeGroup
// pops it, bringing back the outer values.
struct Group
{
    Destination destination = Destination::Text;
    int font = -1;       // the \f number in effect, -1 for the default font
    int halfPoints = 0;  // the \fs in effect, 0 when none was given
    int unicodeSkip = 1; // \uc: characters that stand in for each \u
};

// One font-table entry: its \f number, its name up to the first semicolon, and its \fcharset,
// which codePageOf turns into a code page.
struct Font
{
    int number = 0;
    QString name;
    int charset = -1;
    // Set at the semicolon; further name bytes for this entry are then ignored.
    bool nameComplete = false;
};

class Reader
{
public:
    // Only a reference to the input is kept, so the byte array must outlive the reader.
    explicit Reader(const QByteArray& input) : m_input(input) {}

    RtfDocument read();

private:
    bool atEnd() const { return m_pos >= m_input.size(); }
    unsigned char peek() const { return static_cast<unsigned char>(m_input.at(m_pos)); }
    // Never empty: closeGroup pops only above the bottom entry.
    Group& group() { return m_groups.back(); }

    void openGroup();
    void closeGroup();
    void readControl();
    void controlWord(std::string_view word, bool hasParameter, int parameter);
    void textByte(unsigned char byte);
    void textCharacter(QChar character);
    void paragraphBreak();
    bool consumeUnicodeSkip();
    const Font* fontNumbered(int number) const;
    int codePageOf(int fontNumber) const;
    void captureFormat();

    const QByteArray& m_input;
    qsizetype m_pos = 0;
    std::vector<Group> m_groups{Group{}};
    int m_overflowDepth = 0; // groups opened beyond kMaxDepth and not yet closed
    // Set by the first group opened, so a stray closing brace before any opening one does not end
    // the reading.
    bool m_openedDocument = false;
    bool m_finished = false;

    std::vector<Font> m_fonts;
    QHash<int, std::size_t> m_fontIndex; // by number; a later entry replaces an earlier one
    int m_defaultFont = -1;
    // 1252 until \ansicpg, \ansi, \mac, \pc or \pca change it; fonts with charset 0 or 204
    // override it for their own text.
    int m_codePage = 1252;
    int m_pendingSkip = 0;         // characters still to drop after a \u
    qsizetype m_pendingBreaks = 0; // paragraph ends not yet written

    RtfDocument m_document;
    bool m_formatCaptured = false;
    int m_capturedFont = -1;
    int m_capturedHalfPoints = 0;
};

RtfDocument Reader::read()
{
    // Every step consumes at least one byte, so the loop ends on any input.
    while (!atEnd() && !m_finished) {
        const unsigned char c = peek();
        if (m_overflowDepth > 0) {
            // Inside groups too deep to keep: only the braces matter, and
            // escaped braces must not count.
            ++m_pos;
            if (c == '{')
                ++m_overflowDepth;
            else if (c == '}')
                --m_overflowDepth;
            else if (c == '\\' && !atEnd())
                ++m_pos;
            continue;
        }
        switch (c) {
        case '{':
            ++m_pos;
            m_pendingSkip = 0;
            openGroup();
            break;
        case '}':
            ++m_pos;
            m_pendingSkip = 0;
            closeGroup();
            break;
        case '\\':
            ++m_pos;
            readControl();
            break;
        // Raw line ends produce nothing; only \par and its kin, or an escaped line end, break
        // paragraphs.
        case '\r':
        case '\n':
            ++m_pos;
            break;
        default:
            ++m_pos;
            // Other control bytes below 0x20 are dropped; tab is kept as text.
            if (c >= 0x20 || c == '\t')
                textByte(c);
            break;
        }
    }
    // Held breaks are written only when text follows them. At the end, all but one are written, so
    // text followed by \par\par gains one trailing newline and a single final \par adds none.
    if (m_pendingBreaks > 1)
        m_document.text.append(QString(m_pendingBreaks - 1, QLatin1Char('\n')));
    // With no visible text, the format falls back to the \deff font and no size, so pointSize
    // comes out as 0.
    if (!m_formatCaptured) {
        m_capturedFont = m_defaultFont;
        m_capturedHalfPoints = 0;
    }
    // An unknown font number leaves fontFamily and charset as RtfDocument starts them.
    if (const Font* font = fontNumbered(m_capturedFont >= 0 ? m_capturedFont : m_defaultFont)) {
        m_document.fontFamily = font->name.trimmed();
        m_document.charset = font->charset;
    }
    // Half-points to points: \fs17 gives 8.5, and 0 stays 0, meaning no size was given.
    m_document.pointSize = m_capturedHalfPoints / 2.0;
    return m_document;
}

void Reader::openGroup()
{
    // At kMaxDepth the new group is not pushed. read then counts braces only until this group
    // closes, so all of its content is dropped.
    if (m_groups.size() >= kMaxDepth) {
        m_overflowDepth = 1;
        return;
    }
    m_openedDocument = true;
    m_groups.push_back(m_groups.back());
}

void Reader::closeGroup()
{
    // The bottom group is never popped, so extra closing braces do no harm.
    if (m_groups.size() > 1)
        m_groups.pop_back();
    // The document ends with the group it opened with; whatever follows is not part of it.
    if (m_groups.size() == 1 && m_openedDocument)
        m_finished = true;
}

void Reader::readControl()
{
    if (atEnd())
        return;
    const unsigned char c = peek();
    // Letters form the word and an optional signed number forms its parameter; one space after
    // them belongs to the control and is consumed.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        const qsizetype start = m_pos;
        while (!atEnd() && ((peek() >= 'a' && peek() <= 'z') || (peek() >= 'A' && peek() <= 'Z')))
            ++m_pos;
        const qsizetype length = m_pos - start;
        bool hasParameter = false;
        bool negative = false;
        std::int64_t value = 0;
        // A minus counts only when a digit follows, so in \fs- the minus stays behind and is read
        // as text.
        if (!atEnd() && peek() == '-' && m_pos + 1 < m_input.size() &&
            m_input.at(m_pos + 1) >= '0' && m_input.at(m_pos + 1) <= '9') {
            negative = true;
            ++m_pos;
        }
        while (!atEnd() && peek() >= '0' && peek() <= '9') {
            hasParameter = true;
            // Saturate instead of overflowing; no RTF parameter comes near this.
            value = std::min<std::int64_t>(value * 10 + (peek() - '0'),
                                           std::numeric_limits<std::int32_t>::max());
            ++m_pos;
        }
        if (!atEnd() && peek() == ' ')
            ++m_pos;
        // Example: \fs99999999999 saturates to 2147483647 here and is then rejected by the \fs
        // range check.
        const int parameter = static_cast<int>(negative ? -value : value);
        if (static_cast<std::size_t>(length) > kMaxWordLength) {
            consumeUnicodeSkip();
            return;
        }
        controlWord(std::string_view(m_input.constData() + start, static_cast<std::size_t>(length)),
                    hasParameter, parameter);
        return;
    }

    ++m_pos;
    switch (c) {
    // \' takes up to two hex digits as one byte in the current code page: e then 9 gives 14 * 16 +
    // 9 = 233. With no hex digit after it, nothing is produced.
    case '\'': {
        int value = 0;
        int digits = 0;
        while (digits < 2 && !atEnd() && hexValue(peek()) >= 0) {
            value = value * 16 + hexValue(peek());
            ++digits;
            ++m_pos;
        }
        if (digits > 0)
            textByte(static_cast<unsigned char>(value));
        break;
    }
    case '\\':
    case '{':
    case '}':
        textByte(c);
        break;
    case '~':
        textCharacter(QChar(0x00A0));
        break;
    case '_':
        textCharacter(QChar(0x2011));
        break;
    // Marking the current group as Skip hides the rest of it and every group nested in it.
    case '*':
        group().destination = Destination::Skip;
        break;
    case '\r':
    case '\n':
        paragraphBreak();
        break;
    default:
        // \- (optional hyphen), \| and the other symbols show nothing.
        consumeUnicodeSkip();
        break;
    }
}

void Reader::controlWord(std::string_view word, bool hasParameter, int parameter)
{
    if (consumeUnicodeSkip())
        return;
    Group& current = group();

    // This comes before the Skip test because binary bytes must be passed over even inside skipped
    // groups. A missing or negative count skips nothing, and the skip stops at the end of the
    // input.
    if (word == "bin") {
        // Binary data: its bytes are not RTF and must not be read as such.
        const qsizetype length = hasParameter ? std::max(parameter, 0) : 0;
        m_pos += std::min(length, m_input.size() - m_pos);
        return;
    }
    if (isSkippedDestination(word)) {
        current.destination = Destination::Skip;
        return;
    }
    // Inside skipped content no other word changes state, so settings such as \ansicpg or \deff
    // found there have no effect.
    if (current.destination == Destination::Skip)
        return;

    if (word == "fonttbl") {
        // Nested groups copy this destination, so the per-font groups inside the table are
        // font-table groups too.
        current.destination = Destination::FontTable;
    } else if (word == "ansicpg") {
        if (hasParameter)
            m_codePage = parameter;
    } else if (word == "ansi") {
        m_codePage = 1252;
    } else if (word == "mac" || word == "pc" || word == "pca") {
        // Code page 0 matches neither table, so bytes from 0x80 up come out as Latin-1.
        m_codePage = 0;
    } else if (word == "deff") {
        if (hasParameter)
            m_defaultFont = parameter;
    } else if (word == "f") {
        if (!hasParameter)
            return;
        // Inside the font table, \f starts a new entry; anywhere else it selects the font for the
        // current group.
        if (current.destination == Destination::FontTable) {
            m_fontIndex.insert(parameter, m_fonts.size());
            m_fonts.push_back(Font{parameter, {}, -1, false});
        } else
            current.font = parameter;
    } else if (word == "fcharset") {
        // \fcharset applies to the most recent entry.
        if (current.destination == Destination::FontTable && !m_fonts.empty() && hasParameter)
            m_fonts.back().charset = parameter;
    } else if (word == "fs") {
        // \fs0, a negative \fs or one above kMaxHalfPoints leaves the size unchanged.
        if (hasParameter && parameter > 0 && parameter <= kMaxHalfPoints)
            current.halfPoints = parameter;
    } else if (word == "plain") {
        // Font and size fall back to the defaults until this group closes.
        current.font = -1;
        current.halfPoints = 0;
    } else if (word == "uc") {
        if (hasParameter)
            current.unicodeSkip = std::max(parameter, 0);
    } else if (word == "u") {
        if (!hasParameter)
            return;
        // A 16-bit value, written signed by most writers.
        const int code = parameter < 0 ? parameter + 0x10000 : parameter;
        textCharacter(code >= 0 && code <= 0xFFFF ? QChar(char16_t(code))
                                                  : QChar(QChar::ReplacementCharacter));
        // The next unicodeSkip text bytes, control words or symbols are the fallback for readers
        // without Unicode and are dropped. A brace cancels whatever is left of the count.
        m_pendingSkip = current.unicodeSkip;
    } else if (word == "par" || word == "line" || word == "sect" || word == "page") {
        paragraphBreak();
    } else if (const QChar special = specialCharacter(word); !special.isNull()) {
        textCharacter(special);
    }
}

// Drops one character that stands in for the preceding \u; true when it did.
bool Reader::consumeUnicodeSkip()
{
    if (m_pendingSkip <= 0)
        return false;
    --m_pendingSkip;
    return true;
}

void Reader::textByte(unsigned char byte)
{
    if (consumeUnicodeSkip())
        return;
    const Group& current = group();
    // Font-table bytes build the latest entry's name up to its semicolon, decoded in that font's
    // own code page; bytes before any \f entry are dropped.
    if (current.destination == Destination::FontTable) {
        if (m_fonts.empty() || m_fonts.back().nameComplete)
            return;
        if (byte == ';')
            m_fonts.back().nameComplete = true;
        else
            m_fonts.back().name.append(decodeByte(byte, codePageOf(m_fonts.back().number)));
        return;
    }
    // A group without its own \f decodes in the code page of the \deff font.
    textCharacter(decodeByte(byte, codePageOf(current.font >= 0 ? current.font : m_defaultFont)));
}

void Reader::textCharacter(QChar character)
{
    // Only Text groups write, so special characters inside font tables or skipped groups vanish.
    if (group().destination != Destination::Text)
        return;
    // The first visible character or break fixes the document's reported font and size, taken from
    // the group it appears in.
    captureFormat();
    // Held breaks are written before the character, so breaks between pieces of text survive.
    // Example: a, \par, \par, b gives a, two newlines, b.
    if (m_pendingBreaks > 0) {
        m_document.text.append(QString(m_pendingBreaks, QLatin1Char('\n')));
        m_pendingBreaks = 0;
    }
    m_document.text.append(character);
}

void Reader::paragraphBreak()
{
    if (consumeUnicodeSkip() || group().destination != Destination::Text)
        return;
    captureFormat();
    ++m_pendingBreaks;
}

void Reader::captureFormat()
{
    if (m_formatCaptured)
        return;
    m_formatCaptured = true;
    m_capturedFont = group().font;
    m_capturedHalfPoints = group().halfPoints;
}

const Font* Reader::fontNumbered(int number) const
{
    const auto found = m_fontIndex.constFind(number);
    // Callers use the pointer at once, since a later push_back may move the entries of m_fonts.
    return found == m_fontIndex.cend() ? nullptr : &m_fonts[static_cast<std::size_t>(*found)];
}

// Text in a Cyrillic or Western font is in that font's code page, whatever the
// document's own code page says; other fonts follow the document.
int Reader::codePageOf(int fontNumber) const
{
    if (const Font* font = fontNumbered(fontNumber)) {
        // Charset 204 selects code page 1251 and charset 0 selects 1252. Any other charset, or an
        // unknown font, falls back to the document's code page.
        if (font->charset == 204)
            return 1251;
        if (font->charset == 0)
            return 1252;
    }
    return m_codePage;
}

} // namespace

RtfDocument readRtf(const QByteArray& rtf)
{
    // The reader lives only for this call, so its reference to rtf stays valid throughout.
    return Reader(rtf).read();
}

} // namespace morvantic
