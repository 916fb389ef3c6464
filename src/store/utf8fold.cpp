#include "store/utf8fold.h"

#include <array>
#include <QChar>

namespace morvantic {

namespace {

char* appendUtf8(char* o, char32_t c)
{
    if (c < 0x80) {
        *o++ = char(c);
    } else if (c < 0x800) {
        *o++ = char(0xC0 | (c >> 6));
        *o++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *o++ = char(0xE0 | (c >> 12));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    } else {
        *o++ = char(0xF0 | (c >> 18));
        *o++ = char(0x80 | ((c >> 12) & 0x3F));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    }
    return o;
}

// The code point of a well-formed sequence at `p` and its length, or a
// length of 0 when the bytes there are no UTF-8 (overlong, surrogate, cut
// short, beyond U+10FFFF).
std::pair<char32_t, int> decode(const unsigned char* p, const unsigned char* end)
{
    const unsigned char b = *p;
    int length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2, c = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, c = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, c = b & 0x07, least = 0x10000;
    } else {
        return {0, 0};
    }
    if (end - p < length)
        return {0, 0};
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {0, 0};
    return {c, length};
}

constexpr std::array<char, 128> kAsciiFolded = [] {
    std::array<char, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[std::size_t(c)] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return table;
}();

} // namespace

std::string_view foldCaseUtf8(QByteArrayView utf8, std::string& buffer)
{
    // Folding may make three bytes of two (U+023A to U+2C65) and never more
    // than that: room for twice the input is always enough. The buffer only
    // grows, so that it is not cleared for every value.
    if (buffer.size() < std::size_t(utf8.size()) * 2)
        buffer.resize(std::size_t(utf8.size()) * 2);
    char* const out = buffer.data();
    char* o = out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        if (*p < 0x80) {
            *o++ = kAsciiFolded[*p++];
            continue;
        }
        const auto [c, length] = decode(p, end);
        if (length == 0) {
            *o++ = char(*p++);
            continue;
        }
        o = appendUtf8(o, QChar::toCaseFolded(c));
        p += length;
    }
    return std::string_view(out, std::size_t(o - out));
}

} // namespace morvantic
