#include "editor/files/BuildWarning.h"

#include "base/LanguageTable.h"
#include "editor/commands/OutlineCommands.h"
#include "editor/panel/PanelFields.h"

#include <algorithm>
#include <cstdio>

namespace editor {
namespace {

// Panel values are set in tenths of a millimetre; closer than this they are the same value.
constexpr float kSameValue = 1e-3f;

// A long text can fail letter by letter: the warning names this many letters, one a line, and counts the
// rest, and names this many of the letters that were built, so that it stays readable.
constexpr size_t kMaxLetterLines = 30;
constexpr size_t kMaxBuiltNamed = 40;

// An outline group of a drawing as the user finds it: "outline 2" for the second.
std::string outlineName(size_t group) { return textWithNumber("CREATE_OUTLINE_NAME", group + 1); }

// Millimetres as the panel shows them: up to two decimals, without trailing zeros.
std::string millimetres(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    std::string shown = text;
    shown.erase(shown.find_last_not_of('0') + 1);
    if (shown.back() == '.')
        shown.pop_back();
    return shown;
}

bool contains(const std::vector<size_t>& groups, size_t group) { return std::ranges::count(groups, group) > 0; }

// The remedies of a cause as the language table's keys, in the order they are offered.
using Remedies = std::vector<const char*>;

bool canLower(float value, double least) { return static_cast<double>(value) > least + kSameValue; }

// The wall's least value is the pen width: the panel keeps the wall at least as wide as the pen.
bool canLowerWall(const LetterParams& params) { return canLower(params.wallWidth, params.penWidth); }

bool canRaiseSize(const BuiltFrom& from) { return from.outlineScale < kMaxOutlineScale; }

// A stroke too thin for the step top's lip: a narrower step or wall moves the lip out, a larger size widens the
// stroke.
Remedies stepRemedies(const BuiltFrom& from)
{
    Remedies remedies;
    if (canLower(from.params.topStepWidth, rangedField("TFUpStpW").minimum))
        remedies.push_back("CREATE_REMEDY_LOWER_STEP_WIDTH");
    if (canLowerWall(from.params))
        remedies.push_back("CREATE_REMEDY_LOWER_WALL");
    if (canRaiseSize(from))
        remedies.push_back("CREATE_REMEDY_RAISE_SIZE");
    return remedies;
}

// A stroke of `width` mm under two walls: only a wall or a size at which two walls fit the stroke helps.
Remedies wallRemedies(const BuiltFrom& from, float width)
{
    const LetterParams& params = from.params;
    Remedies remedies;
    if (2.0f * params.penWidth < width)
        remedies.push_back("CREATE_REMEDY_LOWER_WALL");
    if (canRaiseSize(from) && width * (kMaxOutlineScale / from.outlineScale) > 2.0f * params.wallWidth)
        remedies.push_back("CREATE_REMEDY_RAISE_SIZE");
    return remedies;
}

// A fillet that could not be made: a lower fillet or a larger size may keep it.
Remedies filletRemedies(const BuiltFrom& from)
{
    Remedies remedies;
    if (canLower(from.params.topFillHeight, rangedField("TFUpFiled").minimum))
        remedies.push_back("CREATE_REMEDY_LOWER_FILLET");
    if (canRaiseSize(from))
        remedies.push_back("CREATE_REMEDY_RAISE_SIZE");
    return remedies;
}

// The remedies in the language's list ("A, B or C"), in the clause of the key; "" without remedies.
std::string remedyClause(const char* clauseKey, const Remedies& remedies)
{
    if (remedies.empty())
        return "";
    std::string list;
    for (size_t i = 0; i < remedies.size(); ++i) {
        if (i > 0)
            list += getText(i + 1 == remedies.size() ? "CREATE_LIST_LAST_SEPARATOR" : "CREATE_LIST_SEPARATOR");
        list += getText(remedies[i]);
    }
    return textWithValues(getText(clauseKey), {list});
}

// Why a failed character failed, with its remedies; empty when the build names no cause.
std::string failureCause(const LetterBuildResult& result, const BuiltFrom& from, size_t group)
{
    if (contains(result.strokesTooThinForStep, group))
        return getText("CREATE_CAUSE_STEP") + remedyClause("CREATE_REMEDIES", stepRemedies(from));
    const auto& thinStrokes = result.strokesThinnerThanWalls;
    const auto thin = std::ranges::find(thinStrokes, group, &LetterBuildResult::ThinStrokes::character);
    if (thin == thinStrokes.end())
        return "";
    const std::string cause =
        textWithValues(getText("CREATE_CAUSE_WALLS"), {millimetres(thin->width), millimetres(from.params.wallWidth)});
    return cause + remedyClause("CREATE_REMEDIES", wallRemedies(from, thin->width));
}

void appendLine(std::string& text, const std::string& line)
{
    if (!text.empty())
        text += '\n';
    text += line;
}

// The letters that were built, the first kMaxBuiltNamed named and the rest counted.
std::string builtLine(const LetterBuildResult& result, const BuiltFrom& from)
{
    const std::vector<size_t>& built = result.builtCharacters;
    if (built.empty())
        return getText("CREATE_NONE_BUILT");
    if (built.size() <= kMaxBuiltNamed)
        return textWithValues(getText("CREATE_BUILT"), {characterNames(built, from.characters, from.groupCount)});
    const std::vector<size_t> named(built.begin(), built.begin() + kMaxBuiltNamed);
    return textWithValues(getText("CREATE_BUILT_MANY"), {characterNames(named, from.characters, from.groupCount),
                                                         std::to_string(built.size())});
}

} // namespace

std::string textWithNumber(const char* key, size_t number)
{
    std::string text = getText(key);
    if (const std::size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

std::string textWithValues(const std::string& text, const std::vector<std::string>& values)
{
    std::string out = text;
    for (size_t i = 0; i < values.size(); ++i) {
        std::string mark = std::to_string(i + 1);
        mark.insert(mark.begin(), '%');
        if (const std::size_t at = out.find(mark); at != std::string::npos)
            out.replace(at, mark.size(), values[i]);
    }
    return out;
}

std::string characterNames(const std::vector<size_t>& groups, const std::vector<std::string>& characters,
                           size_t groupCount)
{
    const bool typed = characters.size() == groupCount;
    std::string names;
    for (size_t group : groups) {
        if (!names.empty())
            names += ", ";
        if (!typed || group >= characters.size()) {
            names += outlineName(group);
            continue;
        }
        const std::string& character = characters[group];
        names += std::ranges::count(characters, character) > 1
                     ? textWithValues(getText("CREATE_LETTER_PLACE"), {character, std::to_string(group + 1)})
                     : character;
    }
    return names;
}

std::string buildWarning(const LetterBuildResult& result, const BuiltFrom& from)
{
    const auto name = [&](size_t group) { return characterNames({group}, from.characters, from.groupCount); };
    std::string lines;
    size_t letterLines = 0;
    const auto addLetterLine = [&](const std::string& line) {
        if (letterLines++ < kMaxLetterLines)
            appendLine(lines, line);
    };
    bool causeNamed = false;
    bool causeUnknown = false;
    for (size_t group = 0; group < from.groupCount; ++group) {
        if (contains(result.failedCharacters, group)) {
            std::string cause = failureCause(result, from, group);
            causeNamed = causeNamed || !cause.empty();
            causeUnknown = causeUnknown || cause.empty();
            const char* status =
                contains(result.builtCharacters, group) ? "CREATE_LETTER_FLAWED" : "CREATE_LETTER_LEFT_OUT";
            addLetterLine(textWithValues(getText(status),
                                         {name(group), cause.empty() ? getText("CREATE_CAUSE_UNKNOWN") : cause}));
        }
        if (contains(result.filletLeftOut, group)) {
            causeNamed = true;
            addLetterLine(textWithValues(getText("CREATE_FILLET_LEFT_OUT"), {name(group)}) +
                          remedyClause("CREATE_FILLET_REMEDIES", filletRemedies(from)));
        }
    }
    if (letterLines > kMaxLetterLines)
        appendLine(lines, textWithNumber("CREATE_MORE_LETTERS", letterLines - kMaxLetterLines));
    const bool nothingBuilt = result.builtCharacters.empty();
    if (causeUnknown)
        appendLine(lines, builtLine(result, from));
    if (causeNamed || (!causeUnknown && !nothingBuilt))
        return lines;
    std::string text = getText("CTEATE_MODELERR");
    if (!lines.empty())
        appendLine(text, lines);
    return text;
}

} // namespace editor
