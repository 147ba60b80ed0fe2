#include "RecordBounds.h"

#include <QString>
#include <QTextBoundaryFinder>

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

// Letters and marks that draw nothing: the Hangul fillers, the Braille blank, the combining grapheme
// joiner and the variation selectors (Mongolian, standard and supplementary).
bool isBlankFiller(char32_t c)
{
    return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800 || c == 0x034F ||
           (c >= 0x180B && c <= 0x180F) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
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

namespace {

// How much of a text is kept: characters, lines, and the longest run without a blank before a line break
// is put in (0: none).
struct TextLimits {
    std::size_t characters;
    std::size_t lines;
    std::size_t run;
};

// What a text keeps of its visible characters, within the limits; with more than one line its line breaks
// stay as "\n" (one for "\r\n").
std::string keepVisible(const std::string& source, const TextLimits& limits)
{
    const QString text = QString::fromUtf8(source.data(), qsizetype(source.size()));
    QString kept;
    std::size_t characters = 0;
    std::size_t lines = 1;
    std::size_t run = 0;
    std::size_t marks = 0;
    qsizetype limitEnd = -1;
    const auto breakLine = [&] {
        if (++lines > limits.lines || limitEnd >= 0)
            return false;
        kept.append(QChar('\n'));
        run = 0;
        marks = 0;
        if (++characters == limits.characters)
            limitEnd = kept.size();
        return true;
    };
    for (qsizetype i = 0; i < text.size() && characters < limits.characters + LOOK_AHEAD_CHARACTERS;) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        i += length;
        if (limits.lines > 1 && isLineBreak(c)) {
            if (c == '\r' && i < text.size() && text[i] == QChar('\n'))
                ++i;
            if (!breakLine())
                break;
            continue;
        }
        if (isDropped(c))
            continue;
        marks = isStackingMark(c) ? marks + 1 : 0;
        if (marks > MAX_MARKS_PER_CHARACTER)
            continue;
        const bool blank = QChar::isSpace(c);
        if (limits.run > 0 && !blank && run >= limits.run && !QChar::isMark(c) && !breakLine())
            break;
        run = blank ? 0 : run + 1;
        kept.append(QStringView(text).mid(i - length, length));
        if (++characters == limits.characters)
            limitEnd = kept.size();
    }
    if (limitEnd >= 0)
        cutAtCharacter(kept, limitEnd);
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
