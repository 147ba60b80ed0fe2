/*
 * Converts between UTF-8 strings and wide strings by way of UTF-32 code points. toWide decodes
 * each sequence with decodeUtf8 and narrows each code point to wchar_t. toUtf8 widens each wchar_t
 * and re-encodes it with appendUtf8, which swaps invalid code points for U+FFFD. utf8ToAnsi
 * returns its input unchanged.
 */
#include "TextConversion.h"

#include <vector>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool isValidCodePoint(char32_t c) { return c <= 0x10FFFF && !isSurrogate(c); }

// Decodes one UTF-8 sequence at `pos`, advancing past it. Malformed input gives U+FFFD and consumes
// the longest valid prefix (at least one byte), as Unicode recommends.
char32_t decodeUtf8(const std::string& text, size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
    int continuations = 0;
    char32_t c = 0;
    unsigned char low = 0x80; // allowed range of the second byte, excluding overlongs and surrogates
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2, c = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3, c = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return kReplacement;
    }
    for (int i = 0; i < continuations; ++i) {
        // Input that ends mid-sequence yields U+FFFD, after consuming the lead byte and the
        // continuation bytes already read.
        if (pos >= text.size())
            return kReplacement;
        const auto byte = static_cast<unsigned char>(text[pos]);
        // Only the first continuation byte has the narrowed range. A byte that fails is not
        // consumed, so it is decoded again as the next lead byte. Example: for C3 A9, c starts at
        // 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
        if (byte < (i == 0 ? low : 0x80) || byte > (i == 0 ? high : 0xBF))
            return kReplacement;
        c = (c << 6) | (byte & 0x3F);
        ++pos;
    }
    return c;
}

void appendUtf8(std::string& out, char32_t c)
{
    // Surrogates and values above U+10FFFF become U+FFFD before encoding. Example: U+20AC takes
    // the three-byte branch and gives E2 82 AC.
    if (!isValidCodePoint(c))
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u32string decodeAll(const std::string& utf8)
{
    std::u32string codePoints;
    // Each code point takes at least one byte, so the byte count bounds the result's length.
    codePoints.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();)
        codePoints += decodeUtf8(utf8, pos);
    return codePoints;
}

} // namespace

std::wstring toWide(const std::string& utf8)
{
    std::wstring wide;
    for (char32_t c : decodeAll(utf8))
        wide += static_cast<wchar_t>(c);
    return wide;
}

std::string toUtf8(const std::wstring& wide)
{
    std::string out;
    for (wchar_t c : wide)
        appendUtf8(out, static_cast<char32_t>(c));
    return out;
}

std::string utf8ToAnsi(const std::string& utf8) { return utf8; }
