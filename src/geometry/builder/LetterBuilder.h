#pragma once

#include "geometry/BodyCheck.h"
#include "geometry/BuildWork.h"
#include "geometry/LetterModel.h"
#include "geometry/MeshData.h"
#include "geometry/OutlinePaths.h"
#include "geometry/OutlineSet.h"
#include "geometry/PointBudget.h"
#include "geometry/builder/RingCache.h"
#include "geometry/builder/LetterParams.h"

#include "engine/math/Color.h"

#include <atomic>
#include <cstddef>
#include <vector>

// An outline record of kind 0 with the given heights and offsets, width 0 and no correction.
OutlineShape makeOutlineShape(const Paths& paths, float z, float offset, float endZ, float endOffset, float endWidth);
// Gives the letter's outline records the body components of their paths, then applies their corrections.
void finishLetterOutlines(LetterModel& letter);
// The body: the wall meshes in order, then the bottom part, then the top part, welded. Returns the check of
// the welded body.
BodyCheck mergeLetterBody(MeshData& bottomPart, MeshData& topPart, std::vector<MeshData>& wallMeshes, MeshData& body);

// Most outline points of one character that is built: its build time grows with them (a character at the
// limit builds in about a second on one core).
inline constexpr size_t kMaxCharacterPoints = 150'000;
// Most outline points of all the characters of one build together, and the most crossings and sweep steps of
// their contours (ClipWork.h). Building costs far more than uniting: every piece a crossing cuts becomes walls
// and caps (some 0.2 ms a crossing), and outlines nested in one another cost every offset the square of their
// edges (some 0.7 us a sweep step), so that each clipping limit reached takes under a second (bench_import).
// The points admit 500 letters of a text, or 250 CJK characters, of any common face at any size of the text
// dialog; the work they cost beyond their points is bounded by the build's mesh work (BuildWork.h).
inline constexpr long long kMaxBuildPoints = 600'000;
inline constexpr long long kMaxBuildClipCrossings = 4'000;
inline constexpr long long kMaxBuildClipSteps = 4'000'000;

// What a build reports besides its letters: the characters (indices into the outline groups) that could
// not be made into a sound letter, and whether the build was refused as a whole. A failed character has no
// letter, except when a part of it could not be made as asked though its body came out a sound solid: that
// letter is appended all the same.
struct LetterBuildResult {
    std::vector<size_t> failedCharacters;
    // The character of each appended letter, in the letters' order.
    std::vector<size_t> builtCharacters;
    // Characters asked for with a fillet top that not even a fillet giving way to thin strokes could make:
    // their letters have a plain top instead.
    std::vector<size_t> filletLeftOut;
    // The failed characters with a step top whose strokes are too thin for it: narrower somewhere than twice
    // the lip's inset, so that the lip's inner edge loses or splits a stroke. The builder's rule, not a fault.
    std::vector<size_t> strokesTooThinForStep;
    // The other failed characters whose strokes are narrower somewhere than two walls, so that the inset by
    // the wall loses or splits a stroke, with the width of their narrowest stroke in mm.
    struct ThinStrokes {
        size_t character = 0;
        float width = 0.0f;
    };
    std::vector<ThinStrokes> strokesThinnerThanWalls;
    // The limit that refused the whole build, None when it went ahead. A build is refused before anything is
    // built when its characters pass the build's budget (kMaxBuildPoints and the clipping limits beside it,
    // or the limits of one character alone: kMaxCharacterPoints and those of one outline set) or the mesh
    // work they surely take passes kMaxBuildMeshWork (MeshWork), and while building when its mesh work runs
    // out or the characters built show that the rest would pass it (MeshWork), or it is called off
    // (Cancelled). A refused build appends no letter and fails every character with contours.
    BudgetLimit refusedFor = BudgetLimit::None;
    // How many characters, from the first, the budget surely pays for: all of them unless the build was
    // refused, none when it was called off.
    size_t charactersWithinBudget = 0;
    // The mesh work the build charged (BuildWork.h), up to where it ended.
    long long meshWork = 0;

    bool succeeded() const { return failedCharacters.empty(); }
    bool refused() const { return refusedFor != BudgetLimit::None; }
    explicit operator bool() const { return succeeded(); }
};

// The contours a character is built from: the base contours, the bottom and top ends (one of them offset
// by the lean) and the lean shift at either end.
struct LetterContours {
    float bottomShift = 0.0f;
    float topShift = 0.0f;
    Paths baseContours;
    Paths bottomContours;
    Paths topContours;
};

// The working heights of the letter being built: where the side walls begin and end, where the bottom
// part ends and the top part begins, and the marks inside the step and fillet parts.
struct LetterHeights {
    float wallBottomZ = 0.0f;
    float wallTopZ = 0.0f;
    float bottomPartTopZ = 0.0f;
    float topPartBottomZ = 0.0f;
    float topMarkLow = 0.0f;
    float topMarkHigh = 0.0f;
    float bottomMarkLow = 0.0f;
    float bottomMarkHigh = 0.0f;
};

// Turns one contour set per character and the construction parameters into closed letter bodies with
// their outline records, cut outlines and hole points. Reused for every build; one object is not used by
// two threads at once. A build makes its characters in parallel, each with a builder of its own. The part
// builders read and move the working heights of the letter being built.
class LetterBuilder : private LetterHeights {
public:
    // Appends one sound letter per built character, in order; characters without contours are skipped.
    // Succeeds when no character failed (so also for an empty outline list).
    LetterBuildResult build(const OutlineGroups& groups, std::vector<LetterModel>& letters,
                            const LetterParams& buildParams);
    // The build of letters whose walls bulge outward in a circular arc between straight zones at both ends.
    LetterBuildResult buildArched(const OutlineGroups& groups, std::vector<LetterModel>& letters,
                                  const LetterParams& buildParams);
    // Threads a build spreads its characters (and a character's last steps) over; 0 (the default) for every
    // hardware thread of the machine. The letters and failures do not depend on it.
    void setThreadCount(unsigned threads) { threadCount = threads; }
    // The builds from now on end early, refused as Cancelled, once `*cancelled` is set: between characters
    // and inside their long steps. Null watches nothing.
    void watchCancel(const std::atomic<bool>* cancelled) { cancelFlag = cancelled; }
    // The mesh work the builds from now on may do, kMaxBuildMeshWork unless set: the bench and the tests
    // measure the work of builds beyond it.
    void setMeshWorkLimit(long long units) { meshWorkLimit = units; }

    // Takes the parameters and sets the working heights as a build does before each character, so that
    // the parts below can also be built one at a time. Empties the outline records.
    void startCharacter(const LetterParams& buildParams);
    LetterHeights heights() const { return *this; }
    // The outline records appended since the character started, and the base record.
    const OutlineSet& outlineRecords() const { return outlines; }

    // The bottom, top and base contours of a character with the lean shift at either end; contours that touch
    // at a point are parted (TouchingContours.h). Contours that overlap are united: a letter of fewer contours
    // than the character's is no failure.
    void prepareContours(const Paths& characterContours, float lean, LetterContours& contours);
    // Horizontal lean offset in mm over the leaning span; 0 without lean.
    float leanOffset() const;

    // Appends a ring record, or a plain one when the ring is narrower than kRingWallRatio pen widths.
    void addRingOutline(float z, float innerOffset, const Paths& paths, float outerOffset, float adjust, float endZ,
                        float endOffset, float endWidth);

    // Ends of a letter: each fills the part mesh and the inner contours the walls continue from.
    bool buildFillBoard(float inset, const Paths& contours, Paths& inner, MeshData& mesh, float z, bool topSide,
                        const engine::Color4F& colour);
    bool buildRingCap(float shift, const Paths& base, const Paths& endContours, float ringOffset, float z, float lean,
                      MeshData& mesh, Paths& inner, bool topSide);
    bool buildCurvedTop(float inset, const Paths& contours, Paths& inner, MeshData& mesh, float height,
                        const engine::Color4F& colour);
    bool buildBottomWidenOutward(float shift, const Paths& base, const Paths& bottomContours, float z, MeshData& mesh,
                                 Paths& inner, const engine::Color4F& colour);
    bool buildBottomWidenInward(float shift, const Paths& base, const Paths& bottomContours, float z, MeshData& mesh,
                                Paths& inner, const engine::Color4F& colour);

    // Sloped surface from `start` at startZ to `end` at endZ through offsets of `source`, one ring per
    // 0.05 mm of offset change. False when an offset merged or split contours (point count jump), unless
    // thin strokes give way to a fillet. The mesh is merged raw (MeshData::mergeRaw), for the part's merge.
    bool buildRingStack(const Paths& source, const Paths& start, const Paths& end, float startOffset,
                        float endOffset, float startZ, float endZ, MeshData& mesh) const;
    // How far the step top's lip reaches in from the base contours, in mm.
    float topStepLipInset() const;
    // Whether the contours have a stroke narrower than twice the step top's lip inset: their union inset to
    // the lip's outer or inner edge has another number of contours.
    bool strokesTooThinForStep(const Paths& contours) const;
    // The width in mm (to 0.05 mm, rounded down) of the narrowest stroke of the contours when that is under
    // two walls: twice the widest inset that neither changes the number of their contours nor, set back out,
    // leaves out more than their corners. 0 when the inset by the wall does neither.
    float strokeWidthUnderTwoWalls(const Paths& contours) const;
    // Step top of straight walls: the wall ring, the inner wall down to the lip and the sloped lip.
    bool buildTopStep(const Paths& baseContours, const Paths& topContours, Paths& topInner, Paths& topCutInner,
                      MeshData& mesh);

    // Step bottom: the floor ring, the outer and inner walls up to the lip and the sloped lip.
    bool buildBottomStep(const Paths& bottomContours, Paths& bottomInner, MeshData& mesh);

    // Step top of leaning walls; topContours is replaced by the part's lower outer edge.
    bool buildTopStepLeaning(const Paths& baseContours, Paths& topContours, Paths& topInner, Paths& topCutInner,
                             MeshData& mesh);
    // The alternative step top and step bottom (variant other than 1); they append no outline records.
    bool buildTopStepAlt(const Paths& baseContours, const Paths& topContours, Paths& topInner, Paths& topCutInner,
                         MeshData& mesh);
    bool buildBottomStepAlt(const Paths& bottomContours, Paths& bottomInner, MeshData& mesh);
    // Fillet top: the wall curving over inward in a quarter circle of radius topFillHeight.
    bool buildFilletTop(const Paths& topContours, Paths& topInner, Paths& topCutInner, MeshData& mesh);
    // The mesh work a letter of these contours with a fillet top takes, for the current parameters, working
    // heights (startCharacter) and threads: at least the offsets its fillet surely makes (the wall's inner edge,
    // and both arcs' rings where that inset surely keeps a stroke), and at most what its rings' offsets, points
    // and holes make room for, the rest of the letter included.
    struct FilletWork {
        long long least = 0;
        long long most = 0;
    };
    FilletWork filletTopWork(const Paths& contours) const;
    // How the fillet top's wall bends over: the wall's inset at the top (less a lean's), and whether an inner
    // skin follows the outer arc, at what angle and from how far inside the wall.
    struct FilletArcs {
        float wallInset = 0.0f;
        bool innerSkin = false;
        float innerAngle = 0.0f;
        float ledgeWidth = 0.0f;
        // The inset of the inner skin's upper edge for a fillet of the radius (the wall's inner edge without
        // an inner skin).
        float innerEdgeInset(float radius) const;
    };
    FilletArcs filletArcs() const;
    // The rings of a curved surface from the contours offset by baseOffset, inset by R(1 - cos t) and raised
    // by R sin t up to the angle (degrees), with the work of the bands between them that must be triangulated.
    struct FilletArc {
        std::vector<const Paths*> rings;
        std::vector<float> heights;
        long long bandWork = 0;
    };
    // False when a ring merged or split contours, or when the build's work has not the arc's band work left
    // beside `bandWorkBefore` (that of the arcs gathered before it).
    bool filletArcRings(const Paths& contours, float radius, float angle, float baseOffset, long long bandWorkBefore,
                        FilletArc& arc) const;
    // The contours offset by d mm for the fillet's arcs and its top edge; on the try that parts rings coming
    // closer to themselves than the parting inset, parted there as the ring stacks part theirs, so that the arc
    // ends on the ring the lip and its strips start from.
    const Paths& filletRing(const Paths& contours, float d) const;
    // The arc's surface from its base ring at baseZ: its bands merged raw, as a ring stack.
    void stitchFilletArc(const FilletArc& arc, float baseZ, MeshData& mesh) const;
    // The fillet's part near the top: the lip below the top edge and the inner surface down to zF.
    bool buildFilletInner(float oF, const Paths& topContours, const Paths& topInner, float zF, MeshData& mesh,
                          Paths& topCutInner);
    bool buildFilletInnerAlt(float oF, const Paths& topContours, const Paths& topInner, float zF, MeshData& mesh,
                             Paths& topCutInner);

    // Bump top: a 1.2 mm rim bumpHeight below the top, the inner part of the wall (at least 2 mm) at the top.
    bool buildBumpTop(const Paths& topContours, Paths& topInner, MeshData& mesh);

    // Side walls between the two parts. False when a wall could not be built (the body would be open).
    bool buildWalls(MeshData& bottomPart, MeshData& topPart, const Paths& baseContours, const Paths& bottomContours,
                    const Paths& bottomInner, const Paths& topContours, const Paths& topInner,
                    std::vector<MeshData>& wallMeshes);
    // Vertical walls along the bottom part's boundary loops. `complete` turns false for a loop that
    // follows no contour. Returns whether the bottom part has a boundary loop.
    bool buildStraightWalls(MeshData& bottomPart, MeshData& topPart, const Paths& outerContours,
                            const Paths& innerContours, std::vector<MeshData>& wallMeshes, float outerTopZ,
                            float innerTopZ, bool& complete);
    // Slanted band from ring A at zA to ring B at zB; checks for touching rings unless the walls lean.
    bool stitchRings(float zA, const Paths& ringA, const Paths& ringB, float zB, MeshData& mesh) const;
    // The band between two offsets of one contour set, appended to the mesh unwelded (appendBand): zipped
    // directly where the rings pair up path by path, otherwise stitched as stitchRings does. False, with
    // the mesh untouched, when neither could stitch the band. pathStarts: as stitchOffsetRings takes it,
    // for bands appended one after another; emptied when the band had to be triangulated.
    bool appendOffsetBand(float zA, const Paths& ringA, const Paths& ringB, float zB, MeshData& mesh,
                          std::vector<int32_t>& pathStarts) const;

    // The letter's four cut-outline lists for the plotter export.
    void fillCutOutlines(LetterModel& letter, const Paths& bottomContours, const Paths& topContours,
                         const Paths& bottomInner, const Paths& topInner, const Paths& topCutInner) const;
    // Lifts the raised mesh's component along the outermost contour by outestHeight.
    void raiseOutestContour(const Paths& contours, MeshData& countedMesh, MeshData& raisedMesh) const;

    // Heights and circle of the arched wall.
    struct ArcFrame {
        float margin = 0.0f;
        float low = 0.0f;
        float high = 0.0f;
        float span = 0.0f;
        float depth = 0.0f;
        double radius = 0.0;
        double centreDistance = 0.0;
        int levels = 0;
    };
    // The frame of the current working heights and arc parameters.
    ArcFrame arcFrame() const;
    // Outward offset of arc level `level` (1 to levels).
    float arcOffset(const ArcFrame& frame, int level) const;

private:
    LetterParams params;
    OutlineSet outlines;
    unsigned threadCount = 0;
    const std::atomic<bool>* cancelFlag = nullptr;
    long long meshWorkLimit = kMaxBuildMeshWork;
    // Set for the second try of a fillet top: the surfaces made of offset rings take rings that lost or
    // split strokes where these grow too thin for the inset, capping each stroke where its inset vanishes,
    // instead of failing. The fillet keeps its shape wherever the strokes are wide enough.
    bool thinStrokesGiveWay = false;
    // Set beside it for a third try: ring stacks, and the fillet's arcs and top edge, also part rings that come
    // closer to themselves than the parting inset (a spike a few micrometres wide, a stroke pinched to a neck),
    // as ring stacks part rings that touch.
    bool nearTouchesParted = false;
    // The character's offsets and flat rings, shared by its parts.
    mutable RingCache rings;

    // Builds every character with contours by a fresh builder of the same parameters, arched or not,
    // spread over the threads; the letters and failures come out in character order.
    LetterBuildResult buildCharacters(const OutlineGroups& groups, std::vector<LetterModel>& letters, bool arched);
    // The mesh work a character is known to take before it is built, for the current parameters and working
    // heights: its fillet top's (filletTopWork); none for the other tops and for arched letters, whose work the
    // build counts as it goes.
    FilletWork expectedMeshWork(const Paths& contours) const;
    // Takes the parameters, working heights and outline records a worker was left with.
    void takeCharacterState(LetterBuilder& worker);

    // Appends a record of the given values (kind, heights, offsets, widths, correction) and paths.
    void addOutline(const Paths& paths, OutlineShape values);

    // The fillet's flat ledge ring CR..S at zRing with the strip up to the top and the surface down to zF.
    struct FilletLedge {
        const Paths& T;
        const Paths& topInner;
        const Paths& CR;
        const Paths& S;
        float W;
        float oF;
        float zF;
        float zRing;
        float zTop;
        // The lower surface is flipped when |oF| lies beyond this offset.
        float flipBeyond;
    };
    bool buildFilletLedge(const FilletLedge& ledge, MeshData& mesh) const;
    // The flat ring between two offsets of the fillet at z. Giving way, an outer offset that thin strokes
    // left empty gives an empty ring instead of a failure.
    bool buildFilletFlatRing(const Paths& outer, const Paths& inner, float z, MeshData& mesh) const;

    // Per character: the contour sets and part meshes handed between the steps.
    struct CharacterWork : LetterContours {
        Paths bottomInner;
        Paths topInner;
        Paths topCutInner;
        MeshData bottomPart;
        MeshData topPart;
        std::vector<MeshData> wallMeshes;
    };

    // The working heights of a new character for the copied parameters.
    void resetHeights();
    // How one character came out: its letter, whether there is one, whether the character failed (a letter
    // may still come out when a part failed), and whether its fillet top was left out.
    struct CharacterOutcome {
        LetterModel letter;
        bool built = false;
        bool failed = false;
        bool filletLeftOut = false;
        bool strokesTooThinForStep = false;
        // For a failed character of another cause: its narrowest stroke when that is under two walls, else 0.
        float strokeUnderTwoWalls = 0.0f;
        // Built about a nearby origin, sound there, but no sound solid once moved into place.
        bool unsoundInPlace = false;
    };
    // Builds one character from fresh working heights, far from the origin about a nearby one (each try moved
    // into place and judged there, the outline records moved after), where it stands when no try is sound in
    // place.
    CharacterOutcome buildCharacter(const Paths& contours);
    // One character whose contours were moved by -origin, each try moved back by origin. A fillet top is tried
    // as asked, then giving way to thin strokes, then also parting rings that nearly touch, then replaced by a
    // plain top; the first letter sound in place is kept.
    CharacterOutcome buildCharacterAbout(const Paths& contours, const IntPoint& origin);
    // The cause of a failed try that the user can act on: strokes too thin for the step top, or under two walls.
    void nameFailureCause(const Paths& contours, CharacterOutcome& outcome) const;
    // One try at a character with the current parameters; false when it is to be dropped.
    bool buildCharacterOnce(const Paths& contours, float lean, LetterModel& letter, bool& failed);
    bool buildBottomPart(CharacterWork& work, float lean);
    bool buildTopPart(CharacterWork& work, float lean);
    // Welds the body, records its outlines and adds the support plate; false when the body or the plate is
    // not a sound solid.
    bool assembleBody(CharacterWork& work, LetterModel& letter);
    // assembleBody beside the hole points and cut outlines, then finishLetter; false as assembleBody.
    bool assembleAndFinish(CharacterWork& work, LetterModel& letter);
    // The marks of the stepped ends, and the records a raised or filleted top no longer matches.
    void finishLetter(LetterModel& letter);
    bool buildArchedCharacter(const Paths& contours, LetterModel& letter, bool& failed);
    // The wall levels of the arc with their records; false when the top level could not be joined.
    bool buildArcLevels(const ArcFrame& frame, CharacterWork& work);
    // One surface of the arched wall (outer or inner) as far as it has been joined.
    struct ArcSurface;
    // The band from a surface's last ring up to the next ring, stitched where single precision suffices.
    bool stitchArcBand(const ArcSurface& surface, const Paths& ring, float z, MeshData& wall) const;
    // Joins one surface of the arched wall up to the next ring; false (surface unchanged) when the band
    // between them cannot be made.
    bool joinArcLevel(ArcSurface& surface, Paths ring, float z, float offset, MeshData& wall) const;
    bool buildLeaningWalls(MeshData& bottomPart, MeshData& topPart, const Paths& baseContours,
                           const Paths& bottomContours, const Paths& bottomInner, const Paths& topContours,
                           const Paths& topInner, std::vector<MeshData>& wallMeshes);
    // Vertical strips of the straight zone below or above the leaning walls.
    void addStraightZone(MeshData& bottomPart, MeshData& topPart, const Paths& bottomContours,
                         const Paths& bottomInner, const Paths& topContours, const Paths& topInner, float outerTop,
                         float innerTop, std::vector<MeshData>& wallMeshes);
};
