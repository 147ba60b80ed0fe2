#include "RecordBounds.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

#include <algorithm>

namespace cloud {

namespace {

// Code points read past the limit of a name, so that a character that goes on there is seen whole.
constexpr std::size_t LOOK_AHEAD_CHARACTERS = 8;

template <typename Number>
bool within(Number value, Number low, Number high)
{
    return value >= low && value <= high;  // false for NaN
}

bool isLineBreak(char32_t c) { return c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029; }

// Code points that draw nothing: the default-ignorable ones (among them the Hangul fillers, the combining
// grapheme joiner, the variation selectors and the format characters), the Braille blank, the object
// replacement character and the musical null notehead.
bool isBlankFiller(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || c == 0x2800 || c == 0xFFFC ||
           c == 0x1D159;
}

// Controls, line and paragraph separators, the format characters (zero-width ones and the bidirectional
// embeddings, overrides and isolates among them) and the blank fillers.
bool isDropped(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format ||
           category == QChar::Separator_Line || category == QChar::Separator_Paragraph || isBlankFiller(c);
}

// Marks drawn over or around the character before them, which stack when repeated.
bool isStackingMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

// Cuts `text` to at most `units` UTF-16 units, where a character ends: back to the start of a surrogate
// pair, then back to the start of a letter with combining marks unless that would leave nothing.
void cutAtCharacter(QString& text, qsizetype units)
{
    if (text.size() <= units)
        return;
    qsizetype end = units;
    if (end > 0 && text[end - 1].isHighSurrogate())
        --end;
    const QString around = text.left(end + 2 * qsizetype(LOOK_AHEAD_CHARACTERS));
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, around);
    characters.setPosition(end);
    if (!characters.isAtBoundary()) {
        const qsizetype previous = characters.toPreviousBoundary();
        if (previous > 0)
            end = previous;
    }
    text.truncate(end);
}

} // namespace

bool isBuildSize(int64_t millimetres) { return within<int64_t>(millimetres, MIN_BUILD_SIZE, MAX_BUILD_SIZE); }
bool isProgressPercent(double percent) { return within(percent, 0.0, 100.0); }
bool isJobCount(int64_t count) { return within<int64_t>(count, 0, 9999); }
bool isTemperature(int64_t degrees) { return within<int64_t>(degrees, -50, 500); }
bool isPrintMinutes(double minutes) { return within(minutes, 0.0, 99999.0); }
bool isExtruderSize(double millimetres) { return within(millimetres, 0.0, MAX_EXTRUDER_SIZE); }

int32_t marginWithinPlate(int32_t margin, int32_t buildSide) { return std::clamp(margin, 0, std::max(buildSide, 0) / 4); }

bool isServiceId(const std::string& id)
{
    return id.size() <= MAX_ID_CHARACTERS && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
           });
}

bool isCommandId(const std::string& id) { return !id.empty() && isServiceId(id); }

namespace {

// How much of a text is kept: characters, lines, and the longest run without a blank before a line break
// is put in (0: none).
struct TextLimits {
    std::size_t characters;
    std::size_t lines;
    std::size_t run;
};

// The mark a cut text ends with, within its limit.
const QString CUT_MARK = QStringLiteral("\u2026");

constexpr char32_t ZERO_WIDTH_JOINER = 0x200D;
constexpr char32_t EMOJI_PRESENTATION_SELECTOR = 0xFE0F;
constexpr char32_t COMBINING_KEYCAP = 0x20E3;
constexpr char32_t WAVING_BLACK_FLAG = 0x1F3F4;
constexpr char32_t CANCEL_TAG = 0xE007F;

bool isTag(char32_t c) { return c >= 0xE0020 && c <= 0xE007E; }
bool isPictographic(char32_t c) { return u_hasBinaryProperty(UChar32(c), UCHAR_EXTENDED_PICTOGRAPHIC); }

// The code point at `i` and its length in UTF-16 units (an unpaired surrogate stands alone).
char32_t codePointAt(QStringView text, qsizetype i, qsizetype& length)
{
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    length = pair ? 2 : 1;
    return pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
}

// Where a flag's tag sequence that starts at `i` ends (past its cancel tag), or `i` when none starts there.
qsizetype tagSequenceEnd(const QString& text, qsizetype i)
{
    qsizetype end = i;
    qsizetype length = 0;
    while (end < text.size() && isTag(codePointAt(text, end, length)))
        end += length;
    if (end == i || end >= text.size() || codePointAt(text, end, length) != CANCEL_TAG)
        return i;
    return end + length;
}

// The format characters and selectors an emoji sequence is drawn with, kept only there: a joiner between
// two pictographs, the emoji presentation selector after a pictograph or in a keycap (a digit, "#" or "*"
// alone with it would look like the plain character), and the tags of a flag's tag sequence.
class EmojiSequence {
public:
    // Whether `c`, which starts at `start` and ends at `next`, is part of the sequence being kept.
    bool keeps(char32_t c, const QString& text, qsizetype start, qsizetype next) const
    {
        if (c == ZERO_WIDTH_JOINER) {
            qsizetype length = 0;
            return _afterPictograph && next < text.size() && isPictographic(codePointAt(text, next, length));
        }
        if (c == EMOJI_PRESENTATION_SELECTOR) {
            qsizetype length = 0;
            const bool keycap = next < text.size() && codePointAt(text, next, length) == COMBINING_KEYCAP;
            return u_hasBinaryProperty(UChar32(_previous), UCHAR_EMOJI) && (isPictographic(_previous) || keycap);
        }
        return (isTag(c) || c == CANCEL_TAG) && start < _tagsEnd;
    }
    // Follows a kept code point.
    void kept(char32_t c, const QString& text, qsizetype next)
    {
        const bool extendsPictograph = c == EMOJI_PRESENTATION_SELECTOR || u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_MODIFIER);
        _afterPictograph = isPictographic(c) || (_afterPictograph && extendsPictograph);
        _previous = c;
        if (c == WAVING_BLACK_FLAG)
            _tagsEnd = tagSequenceEnd(text, next);
    }
    void restart() { *this = {}; }

private:
    char32_t _previous = 0;
    bool _afterPictograph = false;
    qsizetype _tagsEnd = 0;
};

// Whether a character is drawn: not a space of any width, a mark (which draws only on a letter), or a
// format or control character.
bool draws(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
        return false;
    default:
        return !isBlankFiller(c);
    }
}

bool drawsAnything(QStringView text)
{
    for (qsizetype i = 0, length = 0; i < text.size(); i += length)
        if (draws(codePointAt(text, i, length)))
            return true;
    return false;
}

// What a text keeps of its visible characters, within the limits; with more than one line its line breaks
// stay as "\n" (one for "\r\n"). A text cut at a limit ends with the cut mark, within the limit; a text
// that draws nothing is kept as empty.
std::string keepVisible(const std::string& source, const TextLimits& limits)
{
    const QString text = QString::fromUtf8(source.data(), qsizetype(source.size()));
    QString kept;
    std::size_t characters = 0;
    std::size_t lines = 1;
    std::size_t run = 0;
    std::size_t marks = 0;
    qsizetype limitEnd = -1;  // where the limit is reached
    qsizetype markEnd = -1;   // where a cut text ends, before its mark
    bool cut = false;
    EmojiSequence emoji;
    const auto counted = [&] {
        ++characters;
        if (characters == limits.characters - 1)
            markEnd = kept.size();
        if (characters == limits.characters)
            limitEnd = kept.size();
    };
    const auto breakLine = [&] {
        if (++lines > limits.lines || limitEnd >= 0)
            return false;
        kept.append(QChar('\n'));
        run = 0;
        marks = 0;
        emoji.restart();
        counted();
        return true;
    };
    for (qsizetype i = 0, length = 0; i < text.size() && characters < limits.characters + LOOK_AHEAD_CHARACTERS; i += length) {
        const char32_t c = codePointAt(text, i, length);
        if (limits.lines > 1 && isLineBreak(c)) {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == QChar('\n'))
                ++length;
            if (!breakLine()) {
                cut = drawsAnything(QStringView(text).mid(i));
                break;
            }
            continue;
        }
        if (!emoji.keeps(c, text, i, i + length) && isDropped(c))
            continue;
        if (kept.isEmpty() && QChar::isSpace(c))
            continue;  // leading blanks
        marks = isStackingMark(c) ? marks + 1 : 0;
        if (marks > MAX_MARKS_PER_CHARACTER)
            continue;
        const bool blank = QChar::isSpace(c);
        if (limits.run > 0 && !blank && run >= limits.run && !QChar::isMark(c) && !breakLine()) {
            cut = true;
            break;
        }
        run = blank ? 0 : run + 1;
        kept.append(QStringView(text).mid(i, length));
        emoji.kept(c, text, i + length);
        counted();
    }
    cut = cut || (limitEnd >= 0 && kept.size() > limitEnd);
    if (cut && markEnd >= 0)
        cutAtCharacter(kept, markEnd);
    if (!drawsAnything(kept))
        return {};
    if (cut)
        kept.append(CUT_MARK);
    return kept.toStdString();
}

} // namespace

std::string cleanName(const std::string& name) { return keepVisible(name, {MAX_NAME_CHARACTERS, 1, 0}); }

std::string cleanMessage(const std::string& text)
{
    return keepVisible(text, {MAX_MESSAGE_CHARACTERS, MAX_MESSAGE_LINES, MAX_MESSAGE_RUN});
}

std::string cleanLongText(const std::string& text)
{
    return keepVisible(text, {MAX_LONG_TEXT_CHARACTERS, MAX_LONG_TEXT_LINES, MAX_MESSAGE_RUN});
}

std::string leadingCharacters(const std::string& text, std::size_t units)
{
    QString start = QString::fromStdString(text);
    cutAtCharacter(start, qsizetype(units));
    return start.toStdString();
}

} // namespace cloud
