#include "geometry/builder/LetterBuilder.h"

#include "base/TaskPool.h"
#include "geometry/BuildWork.h"
#include "geometry/ClipWork.h"
#include "geometry/PositionIndex.h"
#include "geometry/SupportPlateBuilder.h"
#include "geometry/builder/ContourOffset.h"
#include "geometry/builder/CutOutlines.h"
#include "geometry/builder/TouchingContours.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>

OutlineShape makeOutlineShape(const Paths& paths, float z, float offset, float endZ, float endOffset, float endWidth)
{
    return {.pathCount = static_cast<int32_t>(paths.size()), .z = z, .offset = offset, .endZ = endZ,
            .endOffset = endOffset, .endWidth = endWidth, .paths = paths};
}

void finishLetterOutlines(LetterModel& letter)
{
    const int32_t count = letter.body.labelComponents();
    letter.outlines.assignMeshComponents(letter.body, count);
    for (OutlineShape& shape : letter.outlines.shapes) {
        if (shape.kind == 0) {
            if (shape.adjust > 0.0f) {
                shape.offset += shape.adjust;
                shape.endOffset += shape.adjust;
            }
        } else {
            shape.width += shape.adjust;
            shape.endWidth += shape.adjust;
        }
    }
}

BodyCheck mergeLetterBody(MeshData& bottomPart, MeshData& topPart, std::vector<MeshData>& wallMeshes, MeshData& body)
{
    std::vector<MeshData*> inputs;
    inputs.reserve(wallMeshes.size() + 2);
    for (MeshData& wall : wallMeshes)
        inputs.push_back(&wall);
    inputs.push_back(&bottomPart);
    inputs.push_back(&topPart);
    MeshData::merge(body, inputs.data(), static_cast<int>(inputs.size()));
    return checkBuiltBody(body);
}

LetterBuildResult LetterBuilder::build(const OutlineGroups& groups, std::vector<LetterModel>& letters,
                                       const LetterParams& buildParams)
{
    if (buildParams.arcMode != 0)
        return buildArched(groups, letters, buildParams);
    params = buildParams;
    return buildCharacters(groups, letters, false);
}

namespace {

// How many characters, from the first, surely fit in the build's mesh work: the work of those built (charged,
// -1 for the others) is known, the others may take their most (LetterBuilder::filletTopWork). A character with
// contours neither built nor of a known most ends them.
size_t charactersSurelyFitting(const OutlineGroups& groups, const std::vector<LetterBuilder::FilletWork>& expected,
                               const std::vector<long long>& charged, long long workLimit)
{
    long long taken = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].empty())
            continue;
        const long long most = charged[i] >= 0 ? charged[i] : expected[i].most;
        if (most <= 0 || (taken += most) > workLimit)
            return i;
    }
    return groups.size();
}

// How many characters, from the first, the build's budget pays for (in `within`): their points, the clipping
// of their contours, each also within the limits of one character alone, and the mesh work they surely take
// (`expected`, at least), which must not pass the build's; those named within also surely fit in it (at
// most). The limit the first character it cannot pay for meets; None when it pays for all.
BudgetLimit charactersWithinBudget(const OutlineGroups& groups, const std::vector<LetterBuilder::FilletWork>& expected,
                                   long long workLimit, size_t& within)
{
    PointBudget budget(kMaxBuildPoints);
    budget.setClipLimits(kMaxBuildClipCrossings, kMaxBuildClipSteps);
    // Without a fillet top, no work is known before the build.
    const bool workKnown = std::any_of(expected.begin(), expected.end(),
                                       [](const LetterBuilder::FilletWork& work) { return work.most > 0; });
    const size_t surelyFitting =
        workKnown ? charactersSurelyFitting(groups, expected, std::vector<long long>(groups.size(), -1), workLimit)
                  : groups.size();
    const auto refused = [&](BudgetLimit limit, size_t paidFor) {
        within = std::min(paidFor, surelyFitting);
        return limit;
    };
    long long least = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        const size_t points = countContourPoints(groups[i]);
        if (points > kMaxCharacterPoints)
            return refused(BudgetLimit::Points, i);
        if (!budget.spend(points) || !spendClipWork(groups[i], budget))
            return refused(budget.limitHit(), i);
        least += expected[i].least;
    }
    if (least > workLimit)
        return refused(BudgetLimit::MeshWork, groups.size());
    within = groups.size();
    return BudgetLimit::None;
}

// Characters built before the build projects its work from theirs, and the share of their work per unit of
// what was known of them that the characters not built are taken to need.
constexpr size_t kCharactersBeforeProjection = 8;
constexpr double kProjectedShare = 0.9;

// The build's work as its characters come out: the characters not built are taken to need, per unit of the
// work known of them before the build, nine tenths of what those built so far took per unit of theirs. Once
// that passes the build's work, and the characters built and the others at their most do not all fit, the
// rest is not worth building: a text far over the limit is refused after its first few characters.
class WorkProjection {
public:
    WorkProjection(const OutlineGroups& groups, const std::vector<LetterBuilder::FilletWork>& expected,
                   long long workLimit)
        : _groups(groups), _expected(expected), _charged(expected.size(), -1), _workLimit(workLimit)
    {
        for (const LetterBuilder::FilletWork& work : expected)
            _leastLeft += work.least;
    }

    // Records what a built character took; true when the rest is not worth building.
    bool overAfter(size_t character, long long charged)
    {
        const std::lock_guard lock(_mutex);
        _charged[character] = charged;
        _leastLeft -= _expected[character].least;
        _builtWork += charged;
        _builtLeast += _expected[character].least;
        if (++_built < kCharactersBeforeProjection || _builtLeast <= 0)
            return false;
        const double perLeast = kProjectedShare * static_cast<double>(_builtWork) / static_cast<double>(_builtLeast);
        const double projected = static_cast<double>(_builtWork) + perLeast * static_cast<double>(_leastLeft);
        return projected > static_cast<double>(_workLimit) &&
               charactersSurelyFitting(_groups, _expected, _charged, _workLimit) < _groups.size();
    }

    // Characters built so far: the work they took, -1 for the others.
    const std::vector<long long>& charged() const { return _charged; }

private:
    const OutlineGroups& _groups;
    const std::vector<LetterBuilder::FilletWork>& _expected;
    std::vector<long long> _charged;
    const long long _workLimit;
    std::mutex _mutex;
    long long _leastLeft = 0;
    long long _builtWork = 0;
    long long _builtLeast = 0;
    size_t _built = 0;
};

// A build refused as a whole: every character with contours failed.
LetterBuildResult refusedBuild(const OutlineGroups& groups, BudgetLimit limit, size_t within)
{
    LetterBuildResult result;
    result.refusedFor = limit;
    result.charactersWithinBudget = within;
    for (size_t i = 0; i < groups.size(); ++i)
        if (!groups[i].empty())
            result.failedCharacters.push_back(i);
    return result;
}

// Character indices with the most outline points first: handed out in this order, the longest builds
// start at once and the threads finish close together. Ties keep the text's order.
std::vector<size_t> largestFirst(const OutlineGroups& groups)
{
    std::vector<size_t> pointCounts(groups.size(), 0);
    for (size_t i = 0; i < groups.size(); ++i)
        pointCounts[i] = countContourPoints(groups[i]);
    std::vector<size_t> order(groups.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return pointCounts[a] > pointCounts[b]; });
    return order;
}

// A float holds some 2 µm at 20 m from the origin, coarser than the thin tips and slivers that the builder's
// single-precision steps (triangulation, edge flips, loop matching) must tell apart. A character far from the
// origin is therefore built about a nearby origin on a 256 mm grid, which floats hold exactly, and moved there
// afterwards; a character whose box centre lies within 256 mm of the origin is built where it stands.
constexpr ClipperLibX::cInt kLocalOriginStep = 256000;

IntPoint localOrigin(const Paths& contours)
{
    ClipperLibX::cInt minX = 0;
    ClipperLibX::cInt maxX = 0;
    ClipperLibX::cInt minY = 0;
    ClipperLibX::cInt maxY = 0;
    bool first = true;
    for (const Path& path : contours)
        for (const IntPoint& point : path) {
            minX = first ? point.X : std::min(minX, point.X);
            maxX = first ? point.X : std::max(maxX, point.X);
            minY = first ? point.Y : std::min(minY, point.Y);
            maxY = first ? point.Y : std::max(maxY, point.Y);
            first = false;
        }
    // Integer division truncates towards zero, so the grid cell about the origin maps to the origin.
    return {(minX + (maxX - minX) / 2) / kLocalOriginStep * kLocalOriginStep,
            (minY + (maxY - minY) / 2) / kLocalOriginStep * kLocalOriginStep};
}

// The mesh with the vertices at one position welded into the first of them and the faces that fell flat on the
// way (two corners at one point) dropped; the vertices keep their other fields, the component among them, and
// the topology, normals and boundary marks are built anew.
MeshData withCoincidentPointsWelded(const MeshData& mesh)
{
    PositionIndex firstAt(mesh.vertices.size());
    std::vector<int32_t> welded(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        welded[i] = firstAt.findOrAdd(mesh.vertices[i].position, static_cast<int32_t>(i));
    MeshData out;
    out.componentCount = mesh.componentCount;
    std::vector<int32_t> kept(mesh.vertices.size(), -1);
    for (const MeshFace& face : mesh.faces) {
        MeshFace corners = face;
        for (int32_t& v : corners.v)
            v = welded[v];
        if (corners.v[0] == corners.v[1] || corners.v[1] == corners.v[2] || corners.v[2] == corners.v[0])
            continue;
        for (int32_t& v : corners.v) {
            if (kept[v] < 0) {
                kept[v] = static_cast<int32_t>(out.vertices.size());
                out.vertices.push_back(mesh.vertices[v]);
            }
            v = kept[v];
        }
        out.faces.push_back(corners);
    }
    out.buildTopology();
    out.computeNormals();
    out.markBoundary();
    return out;
}

// Whether a mesh that was sound where it was built is still a sound solid once moved far into place (an empty one
// counts as sound). Points closer than the floats there hold may have fallen together on the way: the mesh is
// then welded there first, and kept so when that makes it sound.
bool soundInPlace(MeshData& mesh)
{
    if (mesh.faces.empty() || stillSoundAfterMove(mesh))
        return true;
    MeshData welded = withCoincidentPointsWelded(mesh);
    if (!checkBody(welded).sound())
        return false;
    mesh = std::move(welded);
    return true;
}

} // namespace

LetterBuildResult LetterBuilder::buildCharacters(const OutlineGroups& groups, std::vector<LetterModel>& letters,
                                                 bool arched)
{
    LetterBuilder estimator;
    estimator.startCharacter(params);
    estimator.threadCount = threadCount;
    std::vector<FilletWork> expected(groups.size());
    for (size_t i = 0; i < groups.size(); ++i)
        expected[i] = estimator.expectedMeshWork(groups[i]);
    size_t within = 0;
    if (const BudgetLimit limit = charactersWithinBudget(groups, expected, meshWorkLimit, within);
        limit != BudgetLimit::None) {
        if (!arched)
            resetHeights();
        return refusedBuild(groups, limit, within);
    }
    std::vector<CharacterOutcome> outcomes(groups.size());
    // The builder is left as the last character left its own: working heights and outline records.
    const auto last = std::find_if(groups.rbegin(), groups.rend(), [](const Paths& group) { return !group.empty(); });
    const size_t lastBuilt = static_cast<size_t>(groups.rend() - last) - 1;
    LetterBuilder lastWorker;
    const std::vector<size_t> order = largestFirst(groups);
    BuildWork work(meshWorkLimit, cancelFlag);
    work.reserve(std::accumulate(expected.begin(), expected.end(), 0LL,
                                 [](long long sum, const FilletWork& w) { return sum + w.least; }));
    WorkProjection projection(groups, expected, meshWorkLimit);
    base::runTasks(groups.size(), threadCount, [&](size_t task) {
        const size_t i = order[task];
        if (groups[i].empty() || work.ended())
            return;
        BuildWork share(work, expected[i].least);
        const base::TaskContext::Scope scope(&share);
        LetterBuilder worker;
        worker.params = params;
        worker.threadCount = threadCount;
        CharacterOutcome& outcome = outcomes[i];
        if (arched)
            outcome.built = worker.buildArchedCharacter(groups[i], outcome.letter, outcome.failed);
        else
            outcome = worker.buildCharacter(groups[i]);
        if (!work.ended() && projection.overAfter(i, share.spent()))
            work.runOut();
        if (i == lastBuilt)
            lastWorker = std::move(worker);
    });
    if (work.ended()) {
        if (!arched)
            resetHeights();
        const bool cancelled = work.cancelled();
        LetterBuildResult refused = refusedBuild(
            groups, cancelled ? BudgetLimit::Cancelled : BudgetLimit::MeshWork,
            cancelled ? 0 : charactersSurelyFitting(groups, expected, projection.charged(), meshWorkLimit));
        refused.meshWork = work.spent();
        return refused;
    }
    if (last != groups.rend())
        takeCharacterState(lastWorker);
    if (!arched && lastBuilt + 1 != groups.size())
        resetHeights();
    LetterBuildResult result;
    result.charactersWithinBudget = groups.size();
    result.meshWork = work.spent();
    for (size_t i = 0; i < outcomes.size(); ++i) {
        if (outcomes[i].built) {
            letters.push_back(std::move(outcomes[i].letter));
            result.builtCharacters.push_back(i);
        }
        if (outcomes[i].failed)
            result.failedCharacters.push_back(i);
        if (outcomes[i].filletLeftOut)
            result.filletLeftOut.push_back(i);
        if (outcomes[i].strokesTooThinForStep)
            result.strokesTooThinForStep.push_back(i);
        if (outcomes[i].strokeUnderTwoWalls > 0.0f)
            result.strokesThinnerThanWalls.push_back({i, outcomes[i].strokeUnderTwoWalls});
    }
    return result;
}

LetterBuilder::FilletWork LetterBuilder::expectedMeshWork(const Paths& contours) const
{
    // Arched letters have no top finish.
    return params.arcMode == 0 && params.topMode == TOP_FILLET ? filletTopWork(contours) : FilletWork();
}

void LetterBuilder::takeCharacterState(LetterBuilder& worker)
{
    static_cast<LetterHeights&>(*this) = worker;
    params = std::move(worker.params);
    outlines = std::move(worker.outlines);
}

void LetterBuilder::startCharacter(const LetterParams& buildParams)
{
    params = buildParams;
    outlines = OutlineSet();
    rings.clear();
    resetHeights();
}

void LetterBuilder::resetHeights()
{
    const float H = params.charHeight;
    wallBottomZ = 0.0f;
    bottomPartTopZ = 0.0f;
    wallTopZ = H;
    topPartBottomZ = H;
    if (params.topStepHeight < 0.0f)
        params.topMode = TOP_NONE;
    if (params.bottomStepHeight < 0.0f)
        params.bottomMode = BOTTOM_NONE;
    else if (params.bottomMode == BOTTOM_FILL)
        bottomPartTopZ = params.bottomFillHeight;
    else if (params.bottomMode == BOTTOM_WIDEN)
        bottomPartTopZ = 0.5f;
    if (params.topMode == TOP_FILL) {
        topPartBottomZ = H - params.topFillHeight;
    } else if (params.topMode == TOP_FILLET) {
        wallTopZ = H - params.topFillHeight;
        topPartBottomZ = static_cast<float>(static_cast<double>(wallTopZ) - 3.5);
    }
}

LetterBuilder::CharacterOutcome LetterBuilder::buildCharacter(const Paths& contours)
{
    const IntPoint origin = localOrigin(contours);
    if (origin == IntPoint(0, 0))
        return buildCharacterAbout(contours, origin);
    Paths local = contours;
    shiftPaths(local, {-origin.X, -origin.Y});
    CharacterOutcome outcome = buildCharacterAbout(local, origin);
    outlines.shift(origin);
    if (!outcome.unsoundInPlace || buildWorkEnded())
        return outcome;
    // No try is a sound solid in place even welded: built where it stands, whose steps see the floats there
    // throughout.
    rings.clear();
    return buildCharacterAbout(contours, IntPoint(0, 0));
}

LetterBuilder::CharacterOutcome LetterBuilder::buildCharacterAbout(const Paths& contours, const IntPoint& origin)
{
    const auto attempt = [&] {
        CharacterOutcome outcome;
        resetHeights();
        outcome.built = buildCharacterOnce(contours, leanOffset(), outcome.letter, outcome.failed);
        if (outcome.built && origin != IntPoint(0, 0)) {
            outcome.letter.shiftInPlane(origin);
            outcome.unsoundInPlace = !outcome.failed && !buildWorkEnded() &&
                                     !(soundInPlace(outcome.letter.body) && soundInPlace(outcome.letter.plate));
        }
        return outcome;
    };
    const auto sound = [](const CharacterOutcome& outcome) {
        return outcome.built && !outcome.failed && !outcome.unsoundInPlace;
    };
    CharacterOutcome asked = attempt();
    if (asked.failed && !buildWorkEnded())
        nameFailureCause(contours, asked);
    if (params.topMode != TOP_FILLET || sound(asked) || buildWorkEnded())
        return asked;
    thinStrokesGiveWay = true;
    CharacterOutcome givingWay = attempt();
    if (!sound(givingWay) && !buildWorkEnded()) {
        nearTouchesParted = true;
        givingWay = attempt();
        nearTouchesParted = false;
    }
    thinStrokesGiveWay = false;
    if (sound(givingWay) || buildWorkEnded())
        return givingWay;
    const LetterParams filletParams = params;
    params.topMode = TOP_NONE;
    CharacterOutcome plain = attempt();
    params = filletParams;
    plain.filletLeftOut = plain.built;
    if (sound(plain))
        return plain;
    // A character that fails all the same keeps its fillet when that built, and the cause the fillet failed for.
    if (!asked.built) {
        plain.strokeUnderTwoWalls = asked.strokeUnderTwoWalls;
        return plain;
    }
    return asked;
}

void LetterBuilder::nameFailureCause(const Paths& contours, CharacterOutcome& outcome) const
{
    outcome.strokesTooThinForStep = params.topMode == TOP_STEP && strokesTooThinForStep(contours);
    if (!outcome.strokesTooThinForStep)
        outcome.strokeUnderTwoWalls = strokeWidthUnderTwoWalls(contours);
}

namespace {

// Whether the contours (united) have a stroke narrower than twice the inset: inset by it, they come out as
// another number of contours, or set back out by it they leave out a piece wider than half the inset (wider
// than the corners the round joins cut off).
bool strokeUnderTwice(const Paths& united, float inset)
{
    const Paths inner = offsetContours(united, -inset);
    if (inner.size() != united.size())
        return true;
    ClipperLibX::Clipper clipper;
    clipper.AddPaths(united, ClipperLibX::ptSubject, true);
    clipper.AddPaths(offsetContours(inner, inset), ClipperLibX::ptClip, true);
    Paths lost;
    clipper.Execute(ClipperLibX::ctDifference, lost, ClipperLibX::pftNonZero, ClipperLibX::pftNonZero);
    return !offsetContours(lost, -0.25f * inset).empty();
}

} // namespace

float LetterBuilder::strokeWidthUnderTwoWalls(const Paths& contours) const
{
    Paths united;
    clipperUnionPaths(contours, united, 0.0f);
    if (!strokeUnderTwice(united, params.wallWidth))
        return 0.0f;
    // Halved between an inset that keeps the strokes and one that does not.
    constexpr float kStep = 0.025f;
    int kept = 0;
    int lost = static_cast<int>(std::ceil(params.wallWidth / kStep));
    while (lost - kept > 1) {
        const int middle = (kept + lost) / 2;
        (strokeUnderTwice(united, static_cast<float>(middle) * kStep) ? lost : kept) = middle;
    }
    return std::max(2.0f * static_cast<float>(kept) * kStep, 2.0f * kStep);
}

bool LetterBuilder::buildCharacterOnce(const Paths& contours, float lean, LetterModel& letter, bool& failed)
{
    // The rings of an attempt before stay: the offsets of the same contours are the same.
    outlines.shapes.clear();
    CharacterWork work;
    prepareContours(contours, lean, work);
    const bool bottomBuilt = !buildWorkEnded() && buildBottomPart(work, lean);
    if (work.bottomPart.faces.empty() || buildWorkEnded()) {
        failed = true;
        return false;
    }
    const bool topBuilt = buildTopPart(work, lean);
    if (work.topPart.faces.empty() || buildWorkEnded()) {
        failed = true;
        return false;
    }
    const bool wallsBuilt = buildWalls(work.bottomPart, work.topPart, work.baseContours, work.bottomContours,
                                       work.bottomInner, work.topContours, work.topInner, work.wallMeshes);
    if (buildWorkEnded()) {
        failed = true;
        return false;
    }
    if (!bottomBuilt || !topBuilt || !wallsBuilt)
        failed = true;
    if (!assembleAndFinish(work, letter)) {
        failed = true;
        return false;
    }
    return true;
}

bool LetterBuilder::assembleAndFinish(CharacterWork& work, LetterModel& letter)
{
    // The body, the hole points and the cut outlines read the finished parts and write apart, so a large
    // letter spreads them over idle threads; in index order on one thread.
    bool assembled = false;
    std::vector<engine::Vec2> holePoints;
    base::runTasks(3, threadCount, [&](size_t task) {
        switch (task) {
        case 0:
            assembled = assembleBody(work, letter);
            break;
        case 1:
            if (params.bottomMode != BOTTOM_FILL)
                holePoints = computeHolePoints(work.bottomInner);
            break;
        default:
            fillCutOutlines(letter, work.bottomContours, work.topContours, work.bottomInner, work.topInner,
                            work.topCutInner);
        }
    });
    if (!assembled || buildWorkEnded())
        return false;
    letter.holePoints = std::move(holePoints);
    finishLetter(letter);
    return true;
}

bool LetterBuilder::buildBottomPart(CharacterWork& work, float lean)
{
    const engine::Color4F& colour = params.colorTable.colour[0];
    switch (params.bottomMode) {
    case BOTTOM_FILL:
        return buildFillBoard(-params.wallWidth, work.bottomContours, work.bottomInner, work.bottomPart, 0.0f, false,
                              colour);
    case BOTTOM_WIDEN:
        if (params.widenOutward)
            return buildBottomWidenOutward(work.bottomShift, work.baseContours, work.bottomContours, 0.0f,
                                           work.bottomPart, work.bottomInner, colour);
        return buildBottomWidenInward(work.bottomShift, work.baseContours, work.bottomContours, 0.0f, work.bottomPart,
                                      work.bottomInner, colour);
    case BOTTOM_STEP:
        if (params.variant != 1)
            return buildBottomStepAlt(work.bottomContours, work.bottomInner, work.bottomPart);
        return buildBottomStep(work.bottomContours, work.bottomInner, work.bottomPart);
    default:
        if (!buildRingCap(work.bottomShift, work.baseContours, work.bottomContours,
                          work.bottomShift - params.wallWidth, 0.0f, lean, work.bottomPart, work.bottomInner, false))
            return false;
        work.bottomPart.flipFaces();
        return true;
    }
}

bool LetterBuilder::buildTopPart(CharacterWork& work, float lean)
{
    const engine::Color4F& colour = params.colorTable.colour[COLOUR_BAND_COUNT - 1];
    const float H = params.charHeight;
    switch (params.topMode) {
    case TOP_FILL:
        return buildFillBoard(-params.wallWidth, work.topContours, work.topInner, work.topPart, H, true, colour);
    case TOP_CURVED:
        return buildCurvedTop(-params.wallWidth, work.topContours, work.topInner, work.topPart, H, colour);
    case TOP_STEP:
        if (params.variant != 1)
            return buildTopStepAlt(work.baseContours, work.topContours, work.topInner, work.topCutInner,
                                   work.topPart);
        if (params.leanOn)
            return buildTopStepLeaning(work.baseContours, work.topContours, work.topInner, work.topCutInner,
                                       work.topPart);
        return buildTopStep(work.baseContours, work.topContours, work.topInner, work.topCutInner, work.topPart);
    case TOP_FILLET:
        return buildFilletTop(work.topContours, work.topInner, work.topCutInner, work.topPart);
    case TOP_BUMP:
        return buildBumpTop(work.topContours, work.topInner, work.topPart);
    default:
        return buildRingCap(work.topShift, work.baseContours, work.topContours, work.topShift - params.wallWidth, H,
                            lean, work.topPart, work.topInner, true);
    }
}

bool LetterBuilder::assembleBody(CharacterWork& work, LetterModel& letter)
{
    const bool sound = mergeLetterBody(work.bottomPart, work.topPart, work.wallMeshes, letter.body).sound();
    letter.outlines = outlines;
    finishLetterOutlines(letter);
    if (params.supportPlate)
        addSupportPlate(letter, work.bottomContours, params.wallWidth);
    return sound && (letter.plate.faces.empty() || checkBody(letter.plate).sound());
}

void LetterBuilder::finishLetter(LetterModel& letter)
{
    if (params.topMode == TOP_STEP || params.topMode == TOP_FILLET) {
        letter.topMarkLow = topMarkLow;
        letter.topMarkHigh = topMarkHigh;
    }
    if (params.bottomStepOn) {
        letter.bottomMarkLow = bottomMarkLow;
        letter.bottomMarkHigh = bottomMarkHigh;
    }
    // The base record already carries its components from assembleBody, and the body has not changed since.
    if (params.topMode == TOP_FILLET || params.outestHeight > 0.0f)
        letter.outlines.shapes.clear();
}

float LetterBuilder::leanOffset() const
{
    if (!params.leanOn)
        return 0.0f;
    const float t = static_cast<float>(std::tan(static_cast<double>(params.leanAngle) * 0.017453292));
    const float H = params.charHeight;
    float span = 0.0f;
    if (params.bottomMode == BOTTOM_FILL) {
        if (params.topMode == TOP_FILL)
            span = topPartBottomZ - params.bottomFillHeight;
        else if (params.topMode == TOP_FILLET)
            span = H - params.bottomFillHeight - params.topFillHeight;
        else
            span = H - params.bottomFillHeight;
    } else {
        if (params.topMode == TOP_FILL)
            span = topPartBottomZ;
        else if (params.topMode == TOP_FILLET)
            span = wallTopZ - params.leanDistance;
        else
            span = H - params.leanDistance;
    }
    return t * span;
}

namespace {

// Whether a character's united contours touch at a point, as they are or as the ends' union settles them, up to
// the rounding to whole units: a corner the union put where two edges meet lies within a unit of the other
// edge. The union's clean-up can also leave the sides of a spike narrower than it crossing each other, and the
// next union turns the crossing into such a corner.
bool unitedContoursTouch(const Paths& united)
{
    if (contoursTouch(united, 1))
        return true;
    Paths settled;
    return clipperUnionPaths(united, settled, 0.0f) && contoursTouch(settled, 1);
}

} // namespace

void LetterBuilder::prepareContours(const Paths& characterContours, float lean, LetterContours& contours)
{
    contours.bottomShift = 0.0f;
    contours.topShift = 0.0f;
    Paths united;
    clipperUnionPaths(characterContours, united, 0.0f);
    if (Paths parted; unitedContoursTouch(united) && partTouchingContours(united, parted))
        clipperUnionPaths(parted, united, 0.0f);
    float baseZ = 0.0f;
    if (params.leanOn && params.leanPlacement) {
        clipperUnionPaths(united, contours.bottomContours, 0.0f);
        clipperUnionPaths(contours.bottomContours, contours.topContours, lean);
        contours.baseContours = contours.bottomContours;
        contours.topShift = lean;
    } else if (params.leanOn) {
        clipperUnionPaths(united, contours.topContours, 0.0f);
        clipperUnionPaths(contours.topContours, contours.bottomContours, lean);
        contours.baseContours = contours.topContours;
        contours.bottomShift = lean;
        baseZ = wallTopZ;
    } else {
        clipperUnionPaths(united, contours.bottomContours, 0.0f);
        // The top's contours are the bottom's, point for point: the upright walls rise from every point of the
        // bottom part's edge, and the top part meets them only where its ring has the same points. Another union
        // would drop the points its clean-up left on a straight line between their neighbours, which the flat
        // ring of each end keeps.
        contours.topContours = contours.bottomContours;
        contours.baseContours = contours.bottomContours;
    }
    outlines.base = makeOutlineShape(contours.baseContours, baseZ, 0.0f, 0.0f, 0.0f, 0.0f);
}

void LetterBuilder::addRingOutline(float z, float innerOffset, const Paths& paths, float outerOffset, float adjust,
                                   float endZ, float endOffset, float endWidth)
{
    const float span = outerOffset - innerOffset;
    const bool plain = kRingWallRatioF * params.penWidth > std::fabs(span);
    if (plain)
        addOutline(paths, {.z = z, .offset = innerOffset, .endZ = endZ, .endOffset = endOffset});
    else
        addOutline(paths, {.kind = 1, .z = z, .offset = innerOffset, .width = span, .adjust = adjust, .endZ = endZ,
                           .endOffset = endOffset, .endWidth = endWidth});
}

void LetterBuilder::addOutline(const Paths& paths, OutlineShape values)
{
    values.paths = paths;
    outlines.shapes.push_back(std::move(values));
}
