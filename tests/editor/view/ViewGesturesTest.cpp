// Gestures of the editor's 3D view: two-finger pan and pinch, wheel, orbit, right-button pan, tap selection.
#include "editor/view/FakeViewScene.h"
#include "editor/view/TransformModes.h"
#include "editor/view/ViewGestures.h"
#include "geometry/LetterFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using editor::EditorCamera;
using editor::TouchSample;
using editor::ViewGestures;
using engine::Quaternion;
using engine::Vec2;
using engine::Vec3;

namespace {

// Two boxes, x 0..10 and 20..40, are reachable at the scripted screen points (100, 100) and (300,
// 100); gestures is declared last because members are built in declaration order and it binds
// references to the three before it.
class ViewGesturesTest : public testing::Test {
protected:
    ViewGesturesTest()
    {
        letters.emplace_back().body = testletters::boxMesh(Vec3(0, 0, 0), Vec3(10, 10, 10));
        letters.emplace_back().body = testletters::boxMesh(Vec3(20, 0, 0), Vec3(40, 10, 10));
        scene.letterAt[{100.0f, 100.0f}] = 0;
        scene.letterAt[{300.0f, 100.0f}] = 1;
    }

    // Each touch is id, location and previous location; on press both locations are the same
    // point.
    void fingersDown(Vec2 a, Vec2 b) { gestures.onTouchesBegan({{1, a, a}, {2, b, b}}); }
    void fingersTo(Vec2 a, Vec2 b) { gestures.onTouchesMoved({{1, a, a}, {2, b, b}}); }
    // Two fingers on the line y = 500, centred on x = 960, `span` apart.
    void spreadTo(float span) { fingersTo({960.0f - span / 2, 500.0f}, {960.0f + span / 2, 500.0f}); }
    void tap(Vec2 at)
    {
        gestures.onTouchesBegan({{0, at, at}});
        gestures.onTouchesEnded({{0, at, at}});
    }
    // One finger pressed at `from` and moved in one event to `to`, then lifted.
    void drag(Vec2 from, Vec2 to)
    {
        gestures.onTouchesBegan({{0, from, from}});
        gestures.onTouchesMoved({{0, to, from}});
        gestures.onTouchesEnded({{0, to, to}});
    }

    std::vector<LetterModel> letters;
    EditorCamera camera;
    testsupport::FakeViewScene scene;
    ViewGestures gestures{camera, scene, letters};
};

TEST_F(ViewGesturesTest, CloseFingersPanThenPinchOnceTheirSpanChanges)
{
    // Fingers that start close together begin a pan and close any open menus once.
    fingersDown({810, 500}, {1110, 500}); // 300 px apart
    EXPECT_TRUE(gestures.panning);
    EXPECT_EQ(scene.menusClosed, 1);
    // Both fingers 10 px down: a pan, vertical with the finger (y +=).
    fingersTo({810, 510}, {1110, 510});
    // Both fingers 10 px down move the target from y = 50 to 60.
    EXPECT_EQ(camera.cameraTarget, Vec3(0, 60, 0));
    fingersTo({800, 510}, {1120, 510}); // 320 px: still a pan, the middle stays
    // A 20 px change in span still counts as a pan, and the unchanged midpoint leaves the target
    // where it was.
    EXPECT_EQ(camera.cameraTarget, Vec3(0, 60, 0));
    EXPECT_EQ(scene.cameraUpdates, 2);
    fingersTo({780, 510}, {1140, 510}); // 360 px: the pan ends
    EXPECT_FALSE(gestures.panning);
    // The event that ends the pan does not move the camera.
    EXPECT_EQ(scene.cameraUpdates, 2);
    fingersTo({780, 510}, {1140, 510}); // the pinch starts here
    EXPECT_TRUE(gestures.pinching);
    // The first pinch event only records its reference span, 360 px, and keeps the distance.
    EXPECT_EQ(camera.cameraDistance, 350.0f);
    fingersTo({600, 510}, {1320, 510}); // twice the pinch's starting span
    // Distance is the reference distance scaled by reference span over span: 350 × 360 / 720 =
    // 175.
    EXPECT_FLOAT_EQ(camera.cameraDistance, 175.0f);
    EXPECT_EQ(camera.cameraTarget, Vec3(0, 60, 0));
    EXPECT_TRUE(gestures.moved);
}

TEST_F(ViewGesturesTest, FarFingersPinchFromTheStartAndStayInRange)
{
    // At 600 px apart no pan begins, so the next event starts the pinch with 600 as reference.
    fingersDown({660, 500}, {1260, 500}); // 600 px: no pan
    EXPECT_FALSE(gestures.panning);
    spreadTo(600.0f);
    spreadTo(1200.0f);
    EXPECT_FLOAT_EQ(camera.cameraDistance, 175.0f);
    spreadTo(300.0f);
    // 350 × 600 / 300 = 700.
    EXPECT_FLOAT_EQ(camera.cameraDistance, 700.0f);
    spreadTo(20000.0f);
    // 350 × 600 / 20000 = 10.5 is raised to the lower limit 30, and below 350 × 600 / 10 = 21000
    // is lowered to the upper limit 3000.
    EXPECT_EQ(camera.cameraDistance, 30.0f);
    spreadTo(10.0f);
    EXPECT_EQ(camera.cameraDistance, 3000.0f);
}

TEST_F(ViewGesturesTest, CoincidentFingersLeaveTheDistanceFinite)
{
    fingersDown({900, 500}, {900, 500}); // begins as a pan with no span
    spreadTo(100.0f);                   // span changed by 100: pinch from the next event
    spreadTo(0.0f);                     // coincident: no pinch starts
    EXPECT_FALSE(gestures.pinching);
    EXPECT_EQ(camera.cameraDistance, 350.0f);
    spreadTo(100.0f);
    spreadTo(0.0f); // coincident during the pinch: skipped
    // A half-pixel span is skipped as well: the reference stays 100, so 200 px later gives 350 ×
    // 100 / 200 = 175.
    spreadTo(0.5f);
    EXPECT_EQ(camera.cameraDistance, 350.0f);
    spreadTo(200.0f);
    EXPECT_FLOAT_EQ(camera.cameraDistance, 175.0f);
    EXPECT_TRUE(std::isfinite(camera.cameraDistance));
}

TEST_F(ViewGesturesTest, WheelStepsTenTestingTheLimitBeforeTheStep)
{
    struct Case {
        float start;
        float scroll;
        float expected;
    };
    // The limit is tested before the step, so 2995 can step past 3000 to 3005, while 3005, 3000,
    // 25 and 30 no longer move; a zero scroll leaves the distance.
    const Case cases[] = {{350, -1, 340}, {350, 1, 360}, {2995, 1, 3005}, {3005, 1, 3005}, {3000, 1, 3000},
                          {35, -1, 25},   {25, -1, 25},  {30, -1, 30},    {350, 0, 350}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        camera.cameraDistance = c.start;
        const int updates = scene.cameraUpdates;
        gestures.onMouseScroll(c.scroll);
        EXPECT_EQ(camera.cameraDistance, c.expected);
        // The view is updated once per wheel event, even when the distance did not change.
        EXPECT_EQ(scene.cameraUpdates, updates + 1);
    }
}

TEST_F(ViewGesturesTest, RightButtonPansAgainstTheTouchPansVerticalSign)
{
    gestures.onMouseDown(true, {100, 100});
    gestures.onMouseMove(true, {130, 80});
    // Moving (+30, −20) shifts the target by (−30, +20) from (0, 50, 0): against the mouse
    // horizontally and, unlike the touch pan, against it vertically too.
    EXPECT_EQ(camera.cameraTarget, Vec3(-30, 70, 0));
    EXPECT_TRUE(gestures.moved);
    gestures.onMouseMove(false, {200, 200}); // released outside the view: no pan
    EXPECT_EQ(camera.cameraTarget, Vec3(-30, 70, 0));
    gestures.onMouseUp();
    gestures.onMouseMove(true, {300, 300});
    EXPECT_EQ(camera.cameraTarget, Vec3(-30, 70, 0));
    gestures.onMouseDown(false, {0, 0}); // the left button never pans
    gestures.onMouseMove(true, {50, 50});
    EXPECT_EQ(camera.cameraTarget, Vec3(-30, 70, 0));
    // Only the single held right-button move reached the view.
    EXPECT_EQ(scene.cameraUpdates, 1);
}

TEST_F(ViewGesturesTest, OneFingerOrbitsOnlyInStepsAboveSixteenPixels)
{
    camera.cameraRotation = Quaternion::identity(); // top view
    const Quaternion start = camera.cameraRotation;
    gestures.onTouchesBegan({{0, {960, 540}, {960, 540}}});
    // Each 10 px step lies under the threshold and is dropped rather than summed.
    for (float x = 970.0f; x <= 1200.0f; x += 10.0f) // a slow drag: nothing accumulates
        gestures.onTouchesMoved({{0, {x, 540}, {x - 10.0f, 540}}});
    EXPECT_EQ(camera.cameraRotation, start);
    EXPECT_FALSE(gestures.moved);
    // One 40 px step is large enough to turn the camera and mark the gesture as moved.
    gestures.onTouchesMoved({{0, {1240, 540}, {1200, 540}}});
    EXPECT_NE(camera.cameraRotation, start);
    EXPECT_EQ(scene.shownRotation, camera.cameraRotation);
    EXPECT_TRUE(gestures.moved);
    // Dragged to the right, the camera swings to the left of the target: the scene turns with the finger.
    EXPECT_LT(camera.update(camera.cameraRotation).position.x, -1.0f);
}

TEST_F(ViewGesturesTest, OrbitOnlyInTheNoToolAndTransformModes)
{
    for (const int mode : {editor::TOOL_NONE, editor::TOOL_ROTATE, editor::TOOL_SKETCH, editor::TOOL_INITIAL}) {
        SCOPED_TRACE(mode);
        scene.mode = mode;
        const Quaternion before = camera.cameraRotation;
        // The drag starts at a point with no scripted letter, so only the orbit can react.
        drag({960, 540}, {1060, 540});
        EXPECT_EQ(camera.cameraRotation != before, mode == editor::TOOL_NONE || mode == editor::TOOL_ROTATE);
    }
}

TEST_F(ViewGesturesTest, TapSelectsTheTouchedLetter)
{
    tap({300, 100});
    EXPECT_EQ(scene.selected, 1);
    // The gizmo goes to the centre of the box x 20..40, y 0..10, z 0..10.
    EXPECT_EQ(scene.gizmoAt, Vec3(30, 5, 5));
    EXPECT_EQ(scene.log, (std::vector<std::string>{"outline 1", "gizmo", "hide size"}));
    scene.log.clear();
    tap({100, 100});
    EXPECT_EQ(scene.selected, 0);
    // The old selection is drawn plain before the new one is outlined.
    EXPECT_EQ(scene.log, (std::vector<std::string>{"plain 1", "outline 0", "gizmo", "hide size"}));
    scene.log.clear();
    scene.mode = editor::TOOL_SCALE;
    tap({100, 100});
    // Tapping the letter already selected logs no "plain"; in scale mode the size panel is shown
    // instead of hidden.
    EXPECT_EQ(scene.log, (std::vector<std::string>{"outline 0", "gizmo", "size 0"}));
}

TEST_F(ViewGesturesTest, DragFromEmptySpaceKeepsTheSelectionAndATapThereClearsIt)
{
    tap({100, 100});
    scene.log.clear();
    drag({960, 540}, {1060, 540});
    EXPECT_EQ(scene.selected, 0);
    // A drag from empty space orbits without touching the selection or the log.
    EXPECT_TRUE(scene.log.empty());
    tap({960, 540});
    EXPECT_EQ(scene.selected, -1);
    EXPECT_EQ(scene.log, (std::vector<std::string>{"plain 0", "hide gizmo", "hide size"}));
}

TEST_F(ViewGesturesTest, DragThatStartsOnALetterSelectsItWithoutOrbiting)
{
    const Quaternion before = camera.cameraRotation;
    drag({300, 100}, {400, 100});
    EXPECT_EQ(camera.cameraRotation, before);
    EXPECT_EQ(scene.selected, 1);
}

TEST_F(ViewGesturesTest, PickOutsideTheListCountsAsEmptySpace)
{
    tap({100, 100});
    scene.letterAt[{500.0f, 500.0f}] = 7;
    // Index 7 lies outside the two-letter list, so the tap clears the selection as empty space
    // does.
    tap({500, 500});
    EXPECT_EQ(scene.selected, -1);
}

TEST_F(ViewGesturesTest, WithoutATransformToolTouchesNeitherPickNorSelect)
{
    scene.mode = editor::TOOL_NONE;
    scene.selected = 0;
    tap({300, 100});
    tap({960, 540});
    // In this mode taps never even call the pick.
    EXPECT_EQ(scene.picks, 0);
    EXPECT_EQ(scene.selected, 0);
    EXPECT_TRUE(scene.log.empty());
}

TEST_F(ViewGesturesTest, LiftingOneFingerEndsTheWholeGesture)
{
    fingersDown({810, 500}, {1110, 500});
    // Lifting either finger ends the gesture: all touches are dropped and the pan and moved flags
    // cleared.
    gestures.onTouchesEnded({{2, {1110, 500}, {1110, 500}}});
    EXPECT_TRUE(gestures.touchPoints.empty());
    EXPECT_FALSE(gestures.panning);
    EXPECT_FALSE(gestures.moved);
}

TEST(TransformModesTest, SwitchTable)
{
    struct Case {
        int current;
        int requested;
        bool curveEdit;
        bool defaultViewSet;
        bool applied;
        bool hideGizmo;
        int gizmoMode;
        const char* button;
        int toolMode;
    };
    // Requesting 0 becomes move (102) only when the default view is set; without it 0 is taken as
    // given with no gizmo mode or button. The gizmo is hidden only in the rows with the default
    // view set and not frozen; the sketch tool with curve editing rejects the switch and keeps
    // mode 5.
    const Case cases[] = {
        {50, 102, false, false, true, false, 2, "BtnTransMove", 102},
        {102, 100, false, true, true, true, 1, "BtnTransRot", 100},
        {100, 101, false, true, true, true, 3, "BtnTransScale", 101},
        {101, 0, false, true, true, true, 2, "BtnTransMove", 102}, // undo after the default view
        {50, 0, false, false, true, false, -1, nullptr, 0},
        {5, 102, true, true, false, false, -1, nullptr, 5}, // frozen by the sketch tool
    };
    for (const Case& c : cases) {
        // The trace names the transition so a failing row is easy to find.
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.requested);
        const editor::TransformModeChange change =
            editor::transformModeChange(c.current, c.requested, c.curveEdit, c.defaultViewSet);
        EXPECT_EQ(change.applied, c.applied);
        EXPECT_EQ(change.hideGizmo, c.hideGizmo);
        EXPECT_EQ(change.gizmoMode, c.gizmoMode);
        EXPECT_STREQ(change.toolButton, c.button);
        EXPECT_EQ(change.toolMode, c.toolMode);
    }
}

} // namespace
