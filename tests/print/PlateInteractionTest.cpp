// What the user does on the plate: zoom, picking, laying a letter on its top and the touch gestures.
#include "WorkspaceFakes.h"

#include "print/PlateGestures.h"
#include "print/plate/LetterFlip.h"
#include "print/plate/PlateCamera.h"
#include "print/plate/PlatePicking.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vec2;
using engine::Vec3;
using printtest::namedBox;

namespace {

// One step is taken while the distance is still inside its range, so a step may overshoot. 199990
// goes once to 200010 and the next two steps do nothing, and 25 goes to 5 and then stops. Inside
// the range each unit moves 20: two steps take 1050 to 1090, and a zero amount keeps 1050.
TEST(PlateCamera, WheelStepsStopOnceBeyondTheirLimit)
{
    struct Case {
        float start;
        float amount;
        int steps;
        float distance;
    };
    const Case cases[] = {
        {199990.0f, 1.0f, 3, 200010.0f}, {25.0f, -1.0f, 3, 5.0f}, {1050.0f, 1.0f, 2, 1090.0f},
        {1050.0f, -1.0f, 1, 1030.0f},    {1050.0f, 0.0f, 4, 1050.0f},
    };
    for (const Case& c : cases) {
        print::PlateCamera camera;
        camera.view().cameraDistance = c.start;
        for (int i = 0; i < c.steps; ++i)
            camera.scroll(c.amount);
        EXPECT_FLOAT_EQ(camera.distance(), c.distance) << c.start << " by " << c.amount;
    }
}

// The first span of a pinch is its reference; fingers closer than a pixel give no ratio.
TEST(PlateCamera, PinchScalesTheDistanceBySpans)
{
    // The camera starts at 1050. A span of 0 and a span of 0.5 are both under a pixel and change
    // nothing, so the 200 span is the reference.
    print::PlateCamera camera;
    EXPECT_FLOAT_EQ(camera.distance(), 1050.0f);
    camera.view().cameraDistance = 1000.0f;
    camera.pinchTo(0.0f);
    camera.pinchTo(200.0f);
    camera.pinchTo(0.5f);
    EXPECT_FLOAT_EQ(camera.distance(), 1000.0f);
    // The distance scales inversely with the span. Going from 200 to 400 halves 1000 to 500, and
    // 100, a quarter of 400, makes it 2000.
    camera.pinchTo(400.0f);
    EXPECT_FLOAT_EQ(camera.distance(), 500.0f);
    camera.pinchTo(100.0f);
    EXPECT_FLOAT_EQ(camera.distance(), 2000.0f);
    // After endPinch, the span of 50 only sets the new reference and moves nothing.
    camera.endPinch();
    camera.pinchTo(50.0f);
    EXPECT_FLOAT_EQ(camera.distance(), 2000.0f) << "a new pinch takes a new reference";
}

TEST(LetterFlip, BandsTurnUpsideDown)
{
    struct Case {
        std::vector<float> before;
        std::vector<float> after;
        std::vector<int> colourOrder; // band k shows the colour of band colourOrder[k] before
    };
    // n fractions split the letter into n + 1 bands. Each fraction f becomes 1 - f in reversed
    // order: {0.2, 0.5} becomes {0.5, 0.8}, and the used bands' colours and extruders run
    // backwards. Bands beyond the used ones are expected at fraction 1 and keep their own colour.
    const Case cases[] = {
        {{0.3f}, {0.7f}, {1, 0}},
        {{0.2f, 0.5f}, {0.5f, 0.8f}, {2, 1, 0}},
        {{}, {}, {0}},
    };
    for (const Case& c : cases) {
        LetterModel letter;
        for (std::size_t k = 0; k < COLOUR_BAND_COUNT; ++k) {
            // The red channel k / 10 and extruder k record each band's original index, so the
            // check can tell where every band came from.
            letter.bandColour[k] = engine::Color4F(float(k) / 10.0f, 0.0f, 0.0f, 1.0f);
            letter.bandExtruder[k] = int32_t(k);
        }
        std::copy(c.before.begin(), c.before.end(), letter.bandFraction.begin());
        print::flipColourBands(letter);
        for (std::size_t k = 0; k < COLOUR_BAND_COUNT; ++k) {
            const float fraction = k < c.after.size() ? c.after[k] : 1.0f;
            EXPECT_NEAR(letter.bandFraction[k], fraction, 1e-6) << c.before.size() << " band " << k;
            const int source = k < c.colourOrder.size() ? c.colourOrder[k] : int(k);
            EXPECT_FLOAT_EQ(letter.bandColour[k].r, float(source) / 10.0f) << c.before.size() << " band " << k;
            EXPECT_EQ(letter.bandExtruder[k], source) << c.before.size() << " band " << k;
        }
    }
}

// A wedge: the high end's top corner tells which way up it lies.
LetterModel wedge()
{
    LetterModel letter = testplate::letterOfParts("W", {{{0, 0, 0}, {20, 10, 10}}});
    // This raises one top corner of the single 20 x 10 x 10 box to 30 mm, making the body a wedge.
    letter.body.vertices[7].position.z = 30.0f; // (20, 10) at the top
    // The box flag is cleared after the vertex edit, so the later bounds checks see the 30 mm top.
    letter.body.boxValid = false;
    // A hole point at y = 2 inside the 10 mm deep footprint.
    letter.holePoints = {{5, 2}};
    return letter;
}

TEST(LetterFlip, AFlipKeepsTheHeightRangeAndASecondRestoresTheLetter)
{
    const LetterModel before = wedge();
    LetterModel letter = before;
    // Turning over mirrors z within the height range and y within the footprint. The corner at
    // (20, 10, 30) goes to y = 0, z = 0, and the hole point's y of 2 becomes 10 - 2 = 8.
    print::turnLetterOver(letter);
    const engine::AABB box = letter.body.getAABB();
    EXPECT_NEAR(box._min.z, 0.0f, 1e-4);
    EXPECT_NEAR(box._max.z, 30.0f, 1e-4);
    EXPECT_NEAR(letter.body.vertices[7].position.z, 0.0f, 1e-4) << "the high corner went down";
    EXPECT_NEAR(letter.body.vertices[7].position.y, 0.0f, 1e-4);
    EXPECT_FALSE(letter.upright);
    // Turned over and reversed, the square (symmetric about its centre line) runs as before.
    EXPECT_EQ(letter.outlines.shapes[0].paths, before.outlines.shapes[0].paths);
    EXPECT_FALSE(letter.outlines.shapes[0].isFirstPathClockwise());
    EXPECT_NEAR(letter.holePoints[0].y, 8.0f, 1e-4);

    // A second turn brings every vertex back within 1e-4 and sets upright again; the band
    // fractions come through both turns unchanged.
    print::turnLetterOver(letter);
    EXPECT_TRUE(letter.upright);
    EXPECT_EQ(letter.outlines.shapes[0].paths, before.outlines.shapes[0].paths);
    for (std::size_t v = 0; v < before.body.vertices.size(); ++v)
        EXPECT_LT(letter.body.vertices[v].position.distance(before.body.vertices[v].position), 1e-4f) << v;
    EXPECT_EQ(letter.bandFraction, before.bandFraction);
}

// A vertical ray from above through (x, y).
engine::Ray downAt(float x, float y) { return engine::Ray(Vec3(x, y, 1000.0f), Vec3(0.0f, 0.0f, -1.0f)); }

// Where two letters are hit, the one nearer to the eye wins, in either plate order.
TEST(PlatePicking, TheNearerLetterAndItsFacingFaceArePicked)
{
    // The tall box's top at z = 40 is 960 below the ray's start at z = 1000. The low box's top at
    // z = 10 is 990 below it.
    const LetterModel low = namedBox("L", 20, 0, 0, 10);
    const LetterModel high = testplate::boxLetter(10, 10, 0, 0, 40);
    const Vec3 up(0.0f, 0.0f, 1.0f);
    const auto all = [](std::size_t) { return true; };
    for (const std::vector<LetterModel>& letters : {std::vector<LetterModel>{low, high}, std::vector<LetterModel>{high, low}}) {
        // nearer is the index of the tall box in either order, so the result comes from depth and
        // not from plate order.
        const int nearer = letters[0].name == "L" ? 1 : 0;
        const print::PlatePick pick = print::pickPlateLetter(letters, downAt(4, 3), up, all);
        EXPECT_EQ(pick.model, nearer);
        ASSERT_GE(pick.face, 0);
        EXPECT_FLOAT_EQ(letters[std::size_t(nearer)].body.faces[std::size_t(pick.face)].normal.z, 1.0f) << "the top";
        EXPECT_EQ(pick.distance, 960);
        // The filter takes letters out of picking, so the farther letter is hit instead, 990 away.
        const print::PlatePick hidden =
            print::pickPlateLetter(letters, downAt(4, 3), up, [&](std::size_t i) { return int(i) != nearer; });
        EXPECT_EQ(hidden.model, 1 - nearer) << "a letter off the plate is not hit";
        EXPECT_EQ(hidden.distance, 990);
    }
    const print::PlatePick beside = print::pickPlateLetter({low}, downAt(30, 30), up, all);
    EXPECT_EQ(beside.model, -1);
    EXPECT_EQ(beside.face, -1);
    LetterModel flat;
    // A single triangle on z = 0 with an upward normal. The third argument is the direction its
    // normal must face, and a normal opposite to it or at right angles to it gives no face.
    flat.body = testletters::meshOf({{0, 0, 0}, {20, 0, 0}, {0, 20, 0}}, {{0, 1, 2}});
    EXPECT_EQ(print::pickPlateLetter({flat}, downAt(4, 3), up, all).face, 0);
    EXPECT_EQ(print::pickPlateLetter({flat}, downAt(4, 3), -up, all).face, -1) << "a face turned away";
    EXPECT_EQ(print::pickPlateLetter({flat}, downAt(4, 3), Vec3(1, 0, 0), all).face, -1) << "a face seen edge on";
}

// A scene whose view is 1000 pixels square and whose pick rays fall straight down through (x, y) = the
// view point.
class StraightDownHost final : public print::PlateGestureHost {
public:
    engine::Ray rayAt(const Vec2& point) const override { return downAt(point.x, point.y); }
    engine::Size viewSize() const override { return {1000.0f, 1000.0f}; }
    // Counts the camera refreshes, so a test can check that one turning drag asks for exactly one.
    void updateCamera() override { ++cameraUpdates; }
    int cameraUpdates = 0;
};

class PlateGesturesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Entering the letters places them on the plate, so their centres are read only after
        // that.
        rig.enter({namedBox("A", 20, 0, 0), namedBox("B", 20, 40, 0)});
        // The letters now stand at the plate's front left: find them where they are.
        a = rig.letter(0).body.getCenter();
        b = rig.letter(1).body.getCenter();
    }
    void tap(const Vec2& at)
    {
        // Each touch is given as an id, a position and an earlier position, as the moves below
        // show; a tap begins and ends in place.
        gestures.onTouchesBegan({{0, at, at}});
        gestures.onTouchesEnded({{0, at, at}});
    }
    // Beside the centre, off the diagonal of the letter's top.
    Vec2 over(const Vec3& point) const { return {point.x - 3.0f, point.y - 4.0f}; }

    printtest::WorkspaceRig rig;
    print::PlateCamera camera;
    StraightDownHost host;
    print::PlateGestures gestures{rig.workspace, camera, host};
    Vec3 a;
    Vec3 b;
};

TEST_F(PlateGesturesTest, ATouchOnALetterShowsItsSizeAtOnceAndSelectsItWhenLifted)
{
    print::PrintWorkspace& workspace = rig.workspace;
    // A touch on B at once shows its size panel and highlights its row, but it is selected only
    // when the finger lifts.
    gestures.onTouchesBegan({{0, over(b), over(b)}});
    EXPECT_EQ(workspace.panelModel(), 1);
    EXPECT_EQ(workspace.highlightedRow(), 1);
    EXPECT_EQ(workspace.selectedModel(), -1);
    gestures.onTouchesEnded({{0, over(b), over(b)}});
    EXPECT_EQ(workspace.selectedModel(), 1);
    EXPECT_EQ(rig.view.gizmoModel(), -1) << "no gizmo before a placement mode is chosen";

    // Move mode shows gizmo mode 2 on the selected letter, and tapping A moves the gizmo to A's
    // centre.
    ASSERT_TRUE(workspace.onBtnMove());
    EXPECT_EQ(rig.view.gizmoMode, 2);
    EXPECT_EQ(rig.view.gizmoModel(), 1);
    tap(over(a));
    EXPECT_EQ(workspace.selectedModel(), 0);
    EXPECT_EQ(rig.view.gizmoModel(), 0);
    EXPECT_LT(rig.view.gizmoCentre.distance(a), 1e-4f);

    // The point (-900, 0) lies beside every letter, so the touch clears the panel, the selection
    // and the gizmo before any lift.
    gestures.onTouchesBegan({{0, Vec2(-900, 0), Vec2(-900, 0)}});
    EXPECT_EQ(workspace.panelModel(), -1) << "a touch beside the letters deselects at once";
    EXPECT_EQ(workspace.selectedModel(), -1);
    EXPECT_EQ(rig.view.gizmoModel(), -1);
}

TEST_F(PlateGesturesTest, ADragTurnsTheViewUnlessItStartedOnALetter)
{
    const engine::Quaternion before = camera.rotation();
    // This drag starts on letter A, so the camera keeps its rotation and A is selected.
    gestures.onTouchesBegan({{0, over(a), over(a)}});
    gestures.onTouchesMoved({{0, Vec2(700, 600), over(a)}});
    gestures.onTouchesEnded({{0, Vec2(700, 600), Vec2(700, 600)}});
    EXPECT_EQ(camera.rotation(), before) << "a grabbed letter is the gizmo's to move";
    EXPECT_EQ(rig.workspace.selectedModel(), 0);

    gestures.onTouchesBegan({{0, Vec2(600, 600), Vec2(600, 600)}});
    gestures.onTouchesMoved({{0, Vec2(700, 600), Vec2(600, 600)}});
    gestures.onTouchesEnded({{0, Vec2(700, 600), Vec2(700, 600)}});
    const engine::Quaternion& after = camera.rotation();
    // The absolute dot product of two unit quaternions is 1 only for the same rotation, so a value
    // under 0.9999 shows the view turned.
    EXPECT_LT(std::fabs(after.x * before.x + after.y * before.y + after.z * before.z + after.w * before.w), 0.9999f);
    EXPECT_EQ(host.cameraUpdates, 1);
}

TEST_F(PlateGesturesTest, TwoFingersPinchAndTheWheelSteps)
{
    // Two fingers 200 pixels apart. The unchanged first move of touch 2 sets the reference span,
    // and moving it to x = 500 makes the span 400, so 1050 * 200 / 400 = 525.
    gestures.onTouchesBegan({{1, Vec2(100, 100), Vec2(100, 100)}, {2, Vec2(300, 100), Vec2(300, 100)}});
    gestures.onTouchesMoved({{2, Vec2(300, 100), Vec2(300, 100)}});
    gestures.onTouchesMoved({{2, Vec2(500, 100), Vec2(300, 100)}});
    EXPECT_FLOAT_EQ(camera.distance(), 525.0f);
    gestures.onTouchesEnded({{2, Vec2(500, 100), Vec2(500, 100)}});
    // One wheel step of -1 then moves 20 from 525 to 505.
    gestures.onMouseScroll(-1.0f);
    EXPECT_FLOAT_EQ(camera.distance(), 505.0f);
}

TEST_F(PlateGesturesTest, InFlipModeATouchedLetterIsLaidOnItsTop)
{
    // Flip mode is set up first. Tapping B lays it on its top, selects it, keeps its height range
    // and highlights a face, and a tap beside the letters changes nothing. Tapping B again stands
    // it upright.
    ASSERT_TRUE(rig.workspace.onBtnFace());
    const engine::AABB box = rig.letter(1).body.getAABB();
    tap(over(b));
    EXPECT_FALSE(rig.letter(1).upright);
    EXPECT_TRUE(rig.letter(0).upright);
    EXPECT_EQ(rig.workspace.selectedModel(), 1);
    EXPECT_NEAR(rig.letter(1).body.getAABB()._min.z, box._min.z, 1e-4);
    EXPECT_NEAR(rig.letter(1).body.getAABB()._max.z, box._max.z, 1e-4);
    EXPECT_TRUE(rig.workspace.faceHighlight().has_value());
    tap(Vec2(-900, 0));
    EXPECT_FALSE(rig.letter(1).upright) << "a touch beside the letters flips nothing";
    tap(over(b));
    EXPECT_TRUE(rig.letter(1).upright);
}

} // namespace
