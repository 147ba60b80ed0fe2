#include "RecordBounds.h"

#include <QString>
#include <QTextBoundaryFinder>

namespace cloud {

namespace {

// Code points read past the limit of a name, so that a character that goes on there is seen whole.
constexpr std::size_t LOOK_AHEAD_CHARACTERS = 8;

template <typename Number>
bool within(Number value, Number low, Number high)
{
    return value >= low && value <= high;  // false for NaN
}

bool isDirectionControl(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

bool isDropped(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph || isDirectionControl(c);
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

std::string cleanName(const std::string& name)
{
    const QString text = QString::fromUtf8(name.data(), qsizetype(name.size()));
    QString kept;
    std::size_t characters = 0;
    qsizetype limitEnd = -1;
    for (qsizetype i = 0; i < text.size() && characters < MAX_NAME_CHARACTERS + LOOK_AHEAD_CHARACTERS;) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        if (!isDropped(c)) {
            kept.append(QStringView(text).mid(i, length));
            if (++characters == MAX_NAME_CHARACTERS)
                limitEnd = kept.size();
        }
        i += length;
    }
    if (limitEnd >= 0)
        cutAtCharacter(kept, limitEnd);
    return kept.toStdString();
}

std::string leadingCharacters(const std::string& text, std::size_t units)
{
    QString start = QString::fromStdString(text);
    cutAtCharacter(start, qsizetype(units));
    return start.toStdString();
}

} // namespace cloud
