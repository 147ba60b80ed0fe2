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

// A line of the model warning: the label, then the characters; nothing without characters.
void appendNamedLine(std::string& details, const std::string& label, const std::vector<size_t>& groups,
                     const std::vector<std::string>& characters, size_t groupCount)
{
    if (groups.empty())
        return;
    if (!details.empty())
        details += '\n';
    details += label + failedCharacterNames(groups, characters, groupCount);
}

// The lines the model warning adds after a build: when it failed, the failed characters, those whose strokes
// are too thin for the step top on a line of their own; then those built with a plain top in place of their
// fillet.
std::string buildWarningDetails(const LetterBuildResult& result, bool failed,
                                const std::vector<std::string>& characters, size_t groupCount)
{
    std::string details;
    if (failed) {
        std::vector<size_t> otherFailures;
        std::ranges::set_difference(result.failedCharacters, result.strokesTooThinForStep,
                                    std::back_inserter(otherFailures));
        appendNamedLine(details, "", otherFailures, characters, groupCount);
        appendNamedLine(details, getText("CREATE_STROKES_TOO_THIN_FOR_STEP"), result.strokesTooThinForStep,
                        characters, groupCount);
    }
    appendNamedLine(details, getText("CREATE_FILLET_LEFT_OUT"), result.filletLeftOut, characters, groupCount);
    return details;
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
        names += typed && group < characters.size() ? characters[group] : outlineName(group);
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
    if (checkExtrudeOutlines(build->input))
        warnModelError();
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
        reportRefusal(result, document.sourceCharacters.size() == build.input.size());
        return 0;
    }
    const bool failed = !result || built.empty();
    if (failed || !result.filletLeftOut.empty())
        warnModelError(buildWarningDetails(result, failed, document.sourceCharacters, build.input.size()));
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

void ExtrudeCommand::reportRefusal(const LetterBuildResult& result, bool typedText)
{
    if (result.refusedFor == BudgetLimit::Cancelled)
        return;
    _ports.messages.showMessage(getText("TIP_WARNING"),
                                textTooLong(result, typedText)
                                    ? textWithNumber("BUILD_TEXT_TOO_LONG", result.charactersWithinBudget)
                                    : getText("BUILD_TOO_COMPLEX"));
}

void ExtrudeCommand::warnModelError(const std::string& failedNames)
{
    std::string text = getText("CTEATE_MODELERR");
    if (!failedNames.empty())
        text += "\n" + failedNames;
    _ports.messages.showMessage(getText("TIP_WARNING"), text);
}

} // namespace editor
