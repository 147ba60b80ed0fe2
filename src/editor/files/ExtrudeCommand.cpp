#include "editor/files/ExtrudeCommand.h"

#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "editor/files/NewLetters.h"
#include "editor/files/OutlinePointSpreading.h"
#include "editor/history/UndoStepRecorder.h"
#include "editor/view/TransformModes.h"
#include "engine/platform/DesktopPorts.h"
#include "geometry/builder/LetterBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>

namespace editor {
namespace {

ClipperLibX::cInt scaleCoordinate(ClipperLibX::cInt value, float scale)
{
    return static_cast<ClipperLibX::cInt>(std::trunc(static_cast<float>(value) * scale));
}

// The text of the key with its "%d" replaced by the number.
std::string textWithNumber(const char* key, size_t number)
{
    std::string text = getText(key);
    if (const std::size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

// An outline group of a drawing as the user finds it: "outline 2" for the second.
std::string outlineName(size_t group)
{
    return textWithNumber("CREATE_OUTLINE_NAME", group + 1);
}

// A refusal for the points or clipping of the outlines, met after some characters of a typed text fitted:
// the text is too long for one build.
bool textTooLong(const LetterBuildResult& result, bool typedText)
{
    const BudgetLimit limit = result.refusedFor;
    return typedText && result.charactersWithinBudget > 0 &&
           (limit == BudgetLimit::Points || limit == BudgetLimit::Crossings || limit == BudgetLimit::ClipSteps ||
            limit == BudgetLimit::PiledEdges);
}

// The text with "%1", "%2", ... replaced by the values in order.
std::string textWithValues(const std::string& text, const std::vector<std::string>& values)
{
    std::string out = text;
    for (size_t i = 0; i < values.size(); ++i) {
        std::string mark = "%";
        mark += std::to_string(i + 1);
        if (const std::size_t at = out.find(mark); at != std::string::npos)
            out.replace(at, mark.size(), values[i]);
    }
    return out;
}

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

// The characters as the user knows them, one line per cause.
struct NamedGroups {
    const std::vector<std::string>& characters;
    size_t groupCount;

    std::string operator()(const std::vector<size_t>& groups) const
    {
        return failedCharacterNames(groups, characters, groupCount);
    }
};

void appendLine(std::string& details, const std::string& line)
{
    if (!details.empty())
        details += '\n';
    details += line;
}

// A line of the model warning: the label, then the characters; nothing without characters.
void appendNamedLine(std::string& details, const std::string& label, const std::vector<size_t>& groups,
                     const NamedGroups& names)
{
    if (!groups.empty())
        appendLine(details, label + names(groups));
}

// The failed characters no cause is known for.
std::vector<size_t> failuresOfUnknownCause(const LetterBuildResult& result)
{
    std::vector<size_t> known = result.strokesTooThinForStep;
    for (const LetterBuildResult::ThinStrokes& thin : result.strokesThinnerThanWalls)
        known.push_back(thin.character);
    std::ranges::sort(known);
    std::vector<size_t> unknown;
    std::ranges::set_difference(result.failedCharacters, known, std::back_inserter(unknown));
    return unknown;
}

// The lines the model warning adds after a build: the failed characters of no known cause, those whose strokes
// are too thin for the step top, one line per character whose strokes are thinner than two walls, and those
// built with a plain top in place of their fillet; each cause with the setting that helps.
std::string buildWarningDetails(const LetterBuildResult& result, const LetterParams& params, const NamedGroups& names)
{
    std::string details;
    appendNamedLine(details, "", failuresOfUnknownCause(result), names);
    appendNamedLine(details, getText("CREATE_STROKES_TOO_THIN_FOR_STEP"), result.strokesTooThinForStep, names);
    for (const LetterBuildResult::ThinStrokes& thin : result.strokesThinnerThanWalls)
        appendLine(details, textWithValues(getText("CREATE_STROKES_UNDER_TWO_WALLS"),
                                           {names({thin.character}), millimetres(thin.width),
                                            millimetres(params.wallWidth)}));
    appendNamedLine(details, getText("CREATE_FILLET_LEFT_OUT"), result.filletLeftOut, names);
    return details;
}

// How many of the outlines are holes: paths of a group turning the other way than its largest path.
size_t holeCount(const OutlineGroups& groups)
{
    size_t holes = 0;
    for (const Paths& group : groups) {
        const auto largest = std::ranges::max_element(
            group, {}, [](const Path& path) { return std::fabs(ClipperLibX::Area(path)); });
        if (largest == group.end())
            continue;
        const bool outerTurn = ClipperLibX::Orientation(*largest);
        holes += static_cast<size_t>(
            std::ranges::count_if(group, [&](const Path& path) { return ClipperLibX::Orientation(path) != outerTurn; }));
    }
    return holes;
}

} // namespace

LetterBuildResult BuilderLetterFactory::build(const OutlineGroups& groups, std::vector<LetterModel>& letters,
                                              const LetterParams& params, const std::atomic<bool>* cancelled)
{
    _builder.watchCancel(cancelled);
    return _builder.build(groups, letters, params);
}

bool checkExtrudeOutlines(OutlineGroups& groups)
{
    bool moved = false;
    for (Paths& group : groups)
        for (Path& path : group)
            moved = spreadRepeatsInPath(path) || moved;
    for (Paths& group : groups)
        moved = spreadPointsSharedWithEarlierPaths(group) || moved;
    return moved;
}

OutlineGroups scaleOutlines(const OutlineGroups& groups, float scale)
{
    OutlineGroups scaled = groups;
    for (Paths& group : scaled)
        for (Path& path : group)
            for (IntPoint& point : path) {
                point.X = scaleCoordinate(point.X, scale);
                point.Y = scaleCoordinate(point.Y, scale);
            }
    return scaled;
}

std::string failedCharacterNames(const std::vector<size_t>& failed, const std::vector<std::string>& characters,
                                 size_t groupCount)
{
    const bool typed = characters.size() == groupCount;
    std::string names;
    for (size_t group : failed) {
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

ExtrudeCommand::ExtrudeCommand(Ports ports, engine::Color4B letterColour)
    : _ports(ports), _letterColour(letterColour), _work(&immediateCommandWork())
{
}

std::size_t ExtrudeCommand::onButtonExtrude(const LetterParams& params)
{
    AppDocument& document = _ports.document;
    if (document.sourceOutlines.empty())
        return 0;
    auto build = std::make_shared<Build>();
    build->input = scaleOutlines(document.sourceOutlines, document.outlineScale);
    build->params = params;
    // Points moved apart are no fault: the build's own results tell whether the letters came out.
    checkExtrudeOutlines(build->input);
    LetterFactory& factory = _ports.factory;
    _work->run(
        [build, &factory, cancelled = _work->cancelFlag()] {
            build->result = factory.build(build->input, build->built, build->params, cancelled);
        },
        [this, build] { build->added = finishBuild(*build); });
    return build->added;
}

std::size_t ExtrudeCommand::finishBuild(Build& build)
{
    AppDocument& document = _ports.document;
    std::vector<LetterModel>& built = build.built;
    const LetterBuildResult& result = build.result;
    if (result.refused()) {
        reportRefusal(build, document.sourceCharacters.size() == build.input.size());
        return 0;
    }
    if (!result || built.empty() || !result.filletLeftOut.empty()) {
        const NamedGroups names{document.sourceCharacters, build.input.size()};
        const bool outlineAtFault = built.empty() || !failuresOfUnknownCause(result).empty();
        warnModelError(outlineAtFault ? "CTEATE_MODELERR" : "CREATE_LETTERS_NOT_AS_SET",
                       buildWarningDetails(result, build.params, names));
    }
    if (built.empty())
        return 0;

    document.sourceOutlines.clear();
    document.sourceCharacters.clear();
    document.workingOutlines.clear();
    _ports.design.drawOutlines(document.workingOutlines);
    addLetters(built, build.params);
    _ports.design.setModified(true);
    _ports.recorder.recordOutlinesAndLetters(lastLetterIndices(document.letters.letters.size(), built.size()),
                                             TOOL_MOVE);
    _ports.design.setOutlineCommandsEnabled(false);
    _ports.design.updateOuterTopWidgets(true);
    return built.size();
}

void ExtrudeCommand::addLetters(std::vector<LetterModel>& built, const LetterParams& params)
{
    for (LetterModel& letter : built) {
        letter.leanOn = params.leanOn;
        letter.leanAngle = params.leanAngle;
        letter.topStepOrFillet = params.topStepOrFillet;
        letter.bottomStepOn = params.bottomStepOn;
        letter.bottomFillMark = params.bottomMode == BOTTOM_FILL ? params.bottomFillHeight : 0.0f;
        letter.topFillMark =
            params.topMode == TOP_FILL || params.topMode == TOP_CURVED ? params.topFillHeight : 0.0f;
        const std::size_t index = appendNewLetter(_ports.document, std::move(letter), _letterColour,
                                                  params.colorTable);
        _ports.letters.addLetterNode(_ports.document.letters.letters[index]);
    }
}

void ExtrudeCommand::reportRefusal(const Build& build, bool typedText)
{
    const LetterBuildResult& result = build.result;
    if (result.refusedFor == BudgetLimit::Cancelled)
        return;
    const size_t fitting = result.charactersWithinBudget;
    const bool filletWork = result.refusedFor == BudgetLimit::MeshWork && build.params.topMode == TOP_FILLET;
    std::string text;
    if (textTooLong(result, typedText))
        text = textWithNumber("BUILD_TEXT_TOO_LONG", fitting);
    else if (filletWork && typedText)
        text = textWithNumber("BUILD_FILLET_TEXT_TOO_LONG", fitting);
    else if (filletWork && fitting > 0)
        text = textWithNumber("BUILD_FILLET_TOO_MANY_OUTLINES", fitting);
    else if (filletWork)
        text = textWithNumber("BUILD_FILLET_TOO_COMPLEX", holeCount(build.input));
    else
        text = getText("BUILD_TOO_COMPLEX");
    _ports.messages.showWarning(getText("TIP_WARNING"), text);
}

void ExtrudeCommand::warnModelError(const char* headline, const std::string& details)
{
    std::string text = getText(headline);
    if (!details.empty())
        text += "\n" + details;
    _ports.messages.showWarning(getText("TIP_WARNING"), text);
}

} // namespace editor
