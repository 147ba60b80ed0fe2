/*
 * Builds letters from the document's source outlines. The outlines are scaled by the document's
 * scale and their repeated points spread, then the LetterFactory builds them as the long part of
 * the CommandWork. The finishing part runs after the build. It either reports a refusal, or shows
 * any warning and adds the letters with the panel's settings, clears the outlines and their
 * display, and records one undo step. A shared Build carries the input, the results and the added
 * count between the two parts, so it outlives onButtonExtrude when the work runs later.
 */
#include "editor/files/ExtrudeCommand.h"

#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "editor/files/BuildWarning.h"
#include "editor/files/NewLetters.h"
#include "editor/files/OutlinePointSpreading.h"
#include "editor/history/UndoStepRecorder.h"
#include "editor/view/TransformModes.h"
#include "engine/platform/DesktopPorts.h"
#include "geometry/builder/LetterBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace editor {
namespace {

ClipperLibX::cInt scaleCoordinate(ClipperLibX::cInt value, float scale)
{
    // Multiplies in single precision and truncates toward zero: 1005 at scale 0.5 becomes 502, and
    // -1005 becomes -502.
    return static_cast<ClipperLibX::cInt>(std::trunc(static_cast<float>(value) * scale));
}

// A refusal for the points or clipping of the outlines, met after some characters of a typed text fitted:
// the text is too long for one build.
bool textTooLong(const LetterBuildResult& result, bool typedText)
{
    const BudgetLimit limit = result.refusedFor;
    // Only the four limits tied to outline points and clipping count here; MeshWork and the others
    // fall to the later branches of reportRefusal.
    return typedText && result.charactersWithinBudget > 0 &&
           (limit == BudgetLimit::Points || limit == BudgetLimit::Crossings || limit == BudgetLimit::ClipSteps ||
            limit == BudgetLimit::PiledEdges);
}

// How many of the outlines are holes: paths of a group turning the other way than its largest path.
size_t holeCount(const OutlineGroups& groups)
{
    size_t holes = 0;
    for (const Paths& group : groups) {
        // The absolute area picks the largest path, and that path's turn counts as the outer one.
        const auto largest = std::ranges::max_element(
            group, {}, [](const Path& path) { return std::fabs(ClipperLibX::Area(path)); });
        // An empty group has no largest path and adds no holes.
        if (largest == group.end())
            continue;
        const bool outerTurn = ClipperLibX::Orientation(*largest);
        // An outer ring with two rings turning the other way adds 2; paths turning like the
        // largest add nothing.
        holes += static_cast<size_t>(
            std::ranges::count_if(group, [&](const Path& path) { return ClipperLibX::Orientation(path) != outerTurn; }));
    }
    return holes;
}

} // namespace

LetterBuildResult BuilderLetterFactory::build(const OutlineGroups& groups, std::vector<LetterModel>& letters,
                                              const LetterParams& params, const std::atomic<bool>* cancelled)
{
    // Set on every call, since each build may come from a different work with its own flag.
    _builder.watchCancel(cancelled);
    return _builder.build(groups, letters, params);
}

bool checkExtrudeOutlines(OutlineGroups& groups)
{
    // All paths are spread within themselves first, then each group across its paths; `|| moved`
    // follows the call so that each path is still spread after an earlier one already moved.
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
    // Works on a copy, so document.sourceOutlines keep their unscaled coordinates.
    OutlineGroups scaled = groups;
    for (Paths& group : scaled)
        for (Path& path : group)
            for (IntPoint& point : path) {
                point.X = scaleCoordinate(point.X, scale);
                point.Y = scaleCoordinate(point.Y, scale);
            }
    return scaled;
}

ExtrudeCommand::ExtrudeCommand(Ports ports, engine::Color4B letterColour)
    : _ports(ports), _letterColour(letterColour), _work(&immediateCommandWork())
{
}

std::size_t ExtrudeCommand::onButtonExtrude(const LetterParams& params)
{
    AppDocument& document = _ports.document;
    // With no outlines, no work is started and 0 is returned.
    if (document.sourceOutlines.empty())
        return 0;
    // Shared so that both lambdas see the same build, which survives this call when the work
    // finishes later.
    auto build = std::make_shared<Build>();
    build->input = scaleOutlines(document.sourceOutlines, document.outlineScale);
    build->params = params;
    // Points moved apart are no fault: the build's own results tell whether the letters came out.
    checkExtrudeOutlines(build->input);
    LetterFactory& factory = _ports.factory;
    // The first part touches only the build and the factory; the second changes the document and
    // the views.
    _work->run(
        [build, &factory, cancelled = _work->cancelFlag()] {
            build->result = factory.build(build->input, build->built, build->params, cancelled);
        },
        [this, build] { build->added = finishBuild(*build); });
    // Already set when the work ran both parts at once, and still 0 while the finish is pending.
    return build->added;
}

std::size_t ExtrudeCommand::finishBuild(Build& build)
{
    AppDocument& document = _ports.document;
    std::vector<LetterModel>& built = build.built;
    const LetterBuildResult& result = build.result;
    if (result.refused()) {
        // Equal counts of characters and groups are read as the outlines of a typed text, one
        // group per character.
        reportRefusal(build, document.sourceCharacters.size() == build.input.size());
        return 0;
    }
    const std::string warning =
        buildWarning(result, {build.params, document.outlineScale, document.sourceCharacters, build.input.size()});
    if (!warning.empty())
        _ports.messages.showWarning(getText("TIP_WARNING"), warning);
    // A warning may be shown even when nothing was built; the outlines then stay.
    if (built.empty())
        return 0;

    // The outlines are cleared and the empty display drawn before the letters are added, so the
    // undo step recorded below holds both the consumed outlines and the new letters.
    document.sourceOutlines.clear();
    document.sourceCharacters.clear();
    document.workingOutlines.clear();
    _ports.design.drawOutlines(document.workingOutlines);
    addLetters(built, build.params);
    _ports.design.setModified(true);
    // The new letters are the last built.size() entries, since appendNewLetter appends at the end.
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
        // Fill marks stay 0 unless the bottom or top mode uses a fill height; TOP_CURVED uses the
        // top fill height too.
        letter.bottomFillMark = params.bottomMode == BOTTOM_FILL ? params.bottomFillHeight : 0.0f;
        letter.topFillMark =
            params.topMode == TOP_FILL || params.topMode == TOP_CURVED ? params.topFillHeight : 0.0f;
        const std::size_t index = appendNewLetter(_ports.document, std::move(letter), _letterColour,
                                                  params.colorTable);
        // The letter was moved into the document, so the node is shown from the document's entry
        // at the returned index.
        _ports.letters.addLetterNode(_ports.document.letters.letters[index]);
    }
}

void ExtrudeCommand::reportRefusal(const Build& build, bool typedText)
{
    const LetterBuildResult& result = build.result;
    // A build that was called off gets no message.
    if (result.refusedFor == BudgetLimit::Cancelled)
        return;
    const size_t fitting = result.charactersWithinBudget;
    const bool filletWork = result.refusedFor == BudgetLimit::MeshWork && build.params.topMode == TOP_FILLET;
    std::string text;
    // Tested in order: a long typed text first; then a fillet top whose mesh work ran out names
    // the typed characters that fit, the outlines that fit, or the hole count; anything else gets
    // the general text. A fillet build of drawn outlines where 3 fit reports 3.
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

} // namespace editor
