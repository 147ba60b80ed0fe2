// The transform gizmo against a scene that counts its hooks, seen by a camera straight above the origin.
#include "app/AppDocument.h"
#include "app/BaseScene.h"
#include "app/GizmoDrag.h"
#include "app/TransCtrlSphere.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawNode3D.h"
#include "engine/render/InputDispatcher.h"
#include "engine/render/Label.h"
#include "geometry/LetterModel.h"

#include "geometry/LetterFixtures.h"
#include "support/VectorExpect.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

using engine::AABB;
using engine::EventKeyboard;
using engine::Touch;
using engine::Vec2;
using engine::Vec3;
using namespace gizmo;

namespace {

// A scene base that counts the gizmo's calls and notes where the letter was at each undo snapshot.
class CountingScene : public BaseScene {
public:
    // Counts model-change notifications and records the index so a test can check which letter an
    // edit reported.
    void onModelChanged(int index) override
    {
        ++changes;
        lastIndex = index;
    }
    void updateSceneBounds() override { ++boundsUpdates; }
    // Besides counting, records letter 0's box at the moment of the snapshot. This lets a test
    // check that the snapshot came after the nudges, for example min.x at -45 after five nudges of
    // 1 from -50.
    void pushUndoSnapshot() override
    {
        ++snapshots;
        if (letters && !letters->empty())
            boxAtSnapshot = (*letters)[0].body.getAABB();
    }

    // Points at the fixture's letter vector, which it does not own. While it is null, or the
    // vector is empty, boxAtSnapshot is left unchanged.
    std::vector<LetterModel>* letters = nullptr;
    int changes = 0;
    int lastIndex = -1;
    int boundsUpdates = 0;
    int snapshots = 0;
    AABB boxAtSnapshot;
};

// A letter whose body is the axis-aligned box mesh from lo to hi, with every other LetterModel
// field left at its default.
LetterModel boxLetter(const Vec3& lo, const Vec3& hi)
{
    LetterModel letter;
    letter.body = testletters::boxMesh(lo, hi);
    return letter;
}

class GizmoFixture : public testing::Test {
protected:
    // The plain fixture passes no plate size; PrintGizmoTest passes a 600 x 600 plate.
    explicit GizmoFixture(TransCtrlSphere::PlateSize printPlate = nullptr) : _printPlate(std::move(printPlate)) {}

    void SetUp() override
    {
        // The view direction points down -z, matching the camera at (0, 0, 500) looking at the
        // origin. Axis and scale tests that need another view set it themselves.
        AppDocument::getInstance()->viewDirection = Vec3(0, 0, -1);
        // The aspect ratio 1000/800 matches the viewport size set below, so project() maps world
        // points onto a 1000 x 800 pixel screen.
        camera = engine::Camera::createPerspective(60.0f, 1000.0f / 800.0f, 1.0f, 5000.0f);
        // Retained here and released in TearDown before the autorelease pool is cleared.
        camera->retain();
        placeCamera(Vec3(0, 0, 500), Vec3::UNIT_Y);
        camera->setViewportSize(engine::Size(1000, 800));
        scene.camera = camera;
        scene.pickCamera = camera;
        scene.cameraDistance = 350.0f;
        // Set before the letter is added, so snapshots read the live letter in the fixture's own
        // vector.
        scene.letters = &letters;
        // The default letter spans 100 x 20 x 10, centred on the origin in x and y, with its
        // bottom at z = 0.
        letters.push_back(boxLetter(Vec3(-50, -10, 0), Vec3(50, 10, 10)));
        gizmo = TransCtrlSphere::create(&scene, &letters, _printPlate);
        ASSERT_NE(gizmo, nullptr);
        gizmo->retain();
    }
    void TearDown() override
    {
        gizmo->release();
        camera->release();
        engine::AutoreleasePool::getInstance().clear();
    }

    void placeCamera(const Vec3& eye, const Vec3& up)
    {
        camera->setPosition3D(eye);
        camera->lookAt(Vec3::ZERO, up);
    }

    // Shows the gizmo over letter 0 in a mode, as the owning scenes do.
    void show(int mode, const Vec3& at = Vec3::ZERO)
    {
        gizmo->setMode(mode);
        gizmo->camera = camera;
        gizmo->attachToModel(0);
        gizmo->setVisible(true);
        gizmo->setCenterPosition(at);
    }

    // Lets tests aim touches at world points: the camera projects each point to the pixel where a
    // touch there would land.
    Vec2 screenOf(const Vec3& world) const { return camera->project(world); }

    // Each press makes a new touch that replaces the previous one, and reports whether the gizmo
    // claimed it.
    bool press(const Vec3& world)
    {
        touch = std::make_unique<Touch>(0, screenOf(world));
        return gizmo->onTouchBegan(touch.get(), nullptr);
    }
    void dragTo(const Vec3& world)
    {
        touch->moveTo(screenOf(world));
        gizmo->onTouchMoved(touch.get(), nullptr);
    }
    void release() { gizmo->onTouchEnded(touch.get(), nullptr); }

    void key(EventKeyboard::KeyCode code, bool pressed)
    {
        if (pressed)
            gizmo->onKeyPressed(code, nullptr);
        else
            gizmo->onKeyReleased(code, nullptr);
    }

    // A live reference into the letter; each read after an edit sees the edited mesh.
    const AABB& box() const { return letters[0].body.getAABB(); }

    CountingScene scene;
    engine::Camera* camera = nullptr;
    std::vector<LetterModel> letters;
    TransCtrlSphere* gizmo = nullptr;
    std::unique_ptr<Touch> touch;

private:
    TransCtrlSphere::PlateSize _printPlate;
};

using GizmoTest = GizmoFixture;

// The gizmo of the print workspace over a 600 x 600 mm plate.
class PrintGizmoTest : public GizmoFixture {
protected:
    PrintGizmoTest() : GizmoFixture([] { return engine::Size(600.0f, 600.0f); }) {}
};

} // namespace

// A press at (95, 0, 0) lies on the x arrow, while (-150, 120, 0) is off every handle and off the
// letter, so it is refused and activePart resets to PART_NONE. In rotate mode (0, -90, 0) lies
// near the ring, and (4, 4, 0) lies well inside it and is refused.
TEST_F(GizmoTest, PressesPickThePartUnderTheTouch)
{
    show(MODE_MOVE);
    EXPECT_TRUE(press(Vec3(95, 0, 0)));
    EXPECT_EQ(gizmo->activePart, PART_MOVE_X);
    EXPECT_TRUE(press(Vec3(0, 95, 0)));
    EXPECT_EQ(gizmo->activePart, PART_MOVE_Y);
    EXPECT_FALSE(press(Vec3(-150, 120, 0)));
    EXPECT_EQ(gizmo->activePart, PART_NONE);
    // Off every handle but on the letter: the plane move takes the press.
    show(MODE_MOVE_PLANE);
    // (-30, 0, 10) lies on the letter's top face, since the box spans x from -50 to 50 and its top
    // is at z = 10.
    EXPECT_TRUE(press(Vec3(-30, 0, 10)));
    EXPECT_EQ(gizmo->activePart, PART_PLANE_XY);
    show(MODE_ROTATE);
    EXPECT_TRUE(press(Vec3(0, -90, 0)));
    EXPECT_EQ(gizmo->activePart, PART_RING_Z);
    EXPECT_FALSE(press(Vec3(4, 4, 0)));
}

// Rotate mode builds only the ring, with RING_POINTS vertices and no handle boxes. Scale mode
// builds four handle boxes and the centre cube, empties the ring, and hides the move arrows.
TEST_F(GizmoTest, AttachSizesTheRingAndBuildsTheModesHandles)
{
    show(MODE_ROTATE);
    EXPECT_FLOAT_EQ(gizmo->ringRadius, 80.0f);
    EXPECT_EQ(gizmo->ringNodes[0]->vertexCount, RING_POINTS);
    EXPECT_TRUE(gizmo->handleBoxes.empty());
    show(MODE_SCALE);
    EXPECT_EQ(gizmo->handleBoxes.size(), 4u);
    EXPECT_EQ(gizmo->centreCubeNode->indexCount, CUBE_INDICES);
    EXPECT_EQ(gizmo->ringNodes[0]->vertexCount, 0);
    EXPECT_TRUE(gizmo->centreCubeNode->isVisible());
    EXPECT_FALSE(gizmo->moveArrowNodes[0]->isVisible());
}

// Index 3 is outside the one-letter list, so the gizmo detaches (modelIndex -1) and hides. Showing
// it again still claims no press because no model is attached.
TEST_F(GizmoTest, AttachOutsideTheListDetachesAndHides)
{
    show(MODE_MOVE);
    gizmo->attachToModel(3);
    EXPECT_EQ(gizmo->modelIndex, -1);
    EXPECT_FALSE(gizmo->isVisible());
    gizmo->setVisible(true);
    EXPECT_FALSE(press(Vec3(95, 0, 0)));
}

// Repeating the current mode leaves a manually hidden arrow hidden. The unknown mode 7 is stored,
// but the arrows' visibility stays as it was.
TEST_F(GizmoTest, SetModeWithTheCurrentModeChangesNothing)
{
    show(MODE_MOVE);
    gizmo->moveArrowNodes[1]->setVisible(false);
    gizmo->setMode(MODE_MOVE);
    EXPECT_FALSE(gizmo->moveArrowNodes[1]->isVisible());
    gizmo->setMode(7);
    EXPECT_EQ(gizmo->mode, 7);
    EXPECT_FALSE(gizmo->moveArrowNodes[1]->isVisible());
    EXPECT_TRUE(gizmo->moveArrowNodes[0]->isVisible());
}

TEST_F(GizmoTest, AxisMoveFromAboveMovesByTheStepLength)
{
    show(MODE_MOVE);
    ASSERT_TRUE(press(Vec3(90, 0, 0)));
    // The drag vector (3, 4) has length 5, and the letter moves 5 along x, the full step length
    // rather than the x component 3. An axis move asks for no bounds update, unlike the plane move
    // below.
    dragTo(Vec3(93, 4, 0));
    testsupport::expectNear(box()._min, Vec3(-45, -10, 0), 2e-2f);
    EXPECT_EQ(scene.changes, 1);
    EXPECT_EQ(scene.lastIndex, 0);
    EXPECT_EQ(scene.boundsUpdates, 0);
    // The handles follow the letter inside the gizmo; the boxes catch up at the release.
    testsupport::expectNear(gizmo->handles.localOrigin, Vec3(5, 0, 0), 2e-2f);
    release();
    // The handle boxes are rebuilt only at release, when the first box's far end reaches 105.
    EXPECT_NEAR(gizmo->handleBoxes[0]._max.x, 105.0f, 2e-2f);
}

TEST_F(GizmoTest, AxisSeenEndOnDoesNotMove)
{
    show(MODE_MOVE);
    ASSERT_TRUE(press(Vec3(90, 0, 0)));
    // Turning the view to +x after the press puts the dragged axis along the line of sight, so the
    // drag moves nothing and reports no change.
    AppDocument::getInstance()->viewDirection = Vec3(1, 0, 0);
    dragTo(Vec3(93, 4, 0));
    testsupport::expectNear(box()._min, Vec3(-50, -10, 0));
    EXPECT_EQ(scene.changes, 0);
}

TEST_F(GizmoTest, PlaneMovesOfEachKind)
{
    show(MODE_MOVE_PLANE);
    ASSERT_TRUE(press(Vec3(60, 60, 0)));
    EXPECT_EQ(gizmo->activePart, PART_PLANE_XY);
    // A drag of (3, 4) in the XY plane moves the box by exactly that amount: min goes from (-50,
    // -10) to (-47, -6), with one bounds update.
    dragTo(Vec3(63, 64, 0));
    testsupport::expectNear(box()._min, Vec3(-47, -6, 0), 2e-2f);
    EXPECT_EQ(scene.boundsUpdates, 1);
    struct Case {
        int kind;
        Vec3 moved;
    };
    for (const Case& c : {Case{MOVE_YZ, Vec3(0, 2, 3)}, Case{MOVE_XZ, Vec3(1, 0, 3)}}) {
        const Vec3 before = box()._min;
        // The drag endpoints are set directly to bypass touch projection. From (0, 0, 0) to (1, 2,
        // 3), YZ keeps (0, 2, 3) and XZ keeps (1, 0, 3).
        gizmo->dragPrevious = Vec3::ZERO;
        gizmo->dragCurrent = Vec3(1, 2, 3);
        gizmo->dragMove(c.kind);
        testsupport::expectNear(box()._min - before, c.moved, 1e-4f);
    }
}

TEST_F(GizmoTest, AxisScaleStopsAtTheSmallSizeButGrows)
{
    // An 8-wide letter. Dragging the x handle inward from 95 to 85 leaves the width at 8 and
    // reports no change. Dragging outward grows only x, while y stays at 20.
    letters[0] = boxLetter(Vec3(-4, -10, 0), Vec3(4, 10, 10));
    show(MODE_SCALE);
    ASSERT_TRUE(press(Vec3(95, 0, 0)));
    ASSERT_EQ(gizmo->activePart, PART_SCALE_X);
    dragTo(Vec3(85, 0, 0));
    EXPECT_FLOAT_EQ(box().getSize().x, 8.0f);
    EXPECT_EQ(scene.changes, 0);
    dragTo(Vec3(105, 0, 0));
    EXPECT_GT(box().getSize().x, 8.0f);
    EXPECT_FLOAT_EQ(box().getSize().y, 20.0f);
    EXPECT_EQ(scene.changes, 1);
}

TEST_F(GizmoTest, UniformScaleStopsAtTheSmallestExtentButGrows)
{
    // z, at 4, is the smallest extent. The shrinking drag leaves it at 4, and the growing drag
    // enlarges z and x together.
    letters[0] = boxLetter(Vec3(-30, -10, 0), Vec3(30, 10, 4));
    show(MODE_SCALE);
    ASSERT_TRUE(press(Vec3(5, -5, 0)));
    ASSERT_EQ(gizmo->activePart, PART_CUBE);
    dragTo(Vec3(5, -15, 0)); // down the screen: shrink
    EXPECT_FLOAT_EQ(box().getSize().z, 4.0f);
    dragTo(Vec3(5, 5, 0)); // up the screen: grow
    EXPECT_GT(box().getSize().z, 4.0f);
    EXPECT_GT(box().getSize().x, 60.0f);
}

TEST_F(GizmoTest, ScaleSeenFromTheGroundPlaneStaysPositive)
{
    // A front view puts the camera at z = 0; a long drag must neither collapse nor mirror the letter.
    placeCamera(Vec3(0, -500, 0), Vec3::UNIT_Z);
    AppDocument::getInstance()->viewDirection = Vec3(0, 1, 0);
    show(MODE_SCALE);
    ASSERT_TRUE(press(Vec3(95, 0, 0)));
    ASSERT_EQ(gizmo->activePart, PART_SCALE_X);
    // The shrinking drag comes first and the growing drag then starts from its result. After each
    // one the width must be finite, positive and at most 400.
    for (const float pixels : {-1000.0f, 1000.0f}) {
        touch->moveTo(screenOf(Vec3(95, 0, 0)) + Vec2(pixels, 0));
        gizmo->onTouchMoved(touch.get(), nullptr);
        const Vec3 size = box().getSize();
        EXPECT_TRUE(std::isfinite(size.x));
        EXPECT_GT(size.x, 0.0f);
        EXPECT_LE(size.x, 400.0f);
    }
}

TEST_F(GizmoTest, RingDragTurnsTheLetterAndShowsTheAngle)
{
    show(MODE_ROTATE);
    // Points on a circle of radius 90 in the z = 0 plane, at an angle in degrees from +x.
    const auto ringPoint = [](float degrees) {
        const float a = degrees * 0.017453292f;
        return Vec3(90 * std::cos(a), 90 * std::sin(a), 0);
    };
    ASSERT_TRUE(press(ringPoint(0)));
    EXPECT_TRUE(gizmo->labelBoard->isVisible());
    for (int degrees = 10; degrees <= 90; degrees += 10)
        dragTo(ringPoint(static_cast<float>(degrees)));
    // After nine 10-degree steps the 100 x 20 letter stands 20 x 100, the label reads 90, and each
    // step made one bounds update.
    testsupport::expectNear(box().getSize(), Vec3(20, 100, 10), 1e-2f);
    EXPECT_EQ(gizmo->valueLabel->getString(), "90");
    EXPECT_EQ(scene.boundsUpdates, 9);
    for (int degrees = 100; degrees <= 360; degrees += 10)
        dragTo(ringPoint(static_cast<float>(degrees)));
    // Going round to 360 degrees brings the angle back to about 0. The label may print a near-zero
    // value as "0" or "-0", and the letter lies 100 x 20 again.
    EXPECT_NEAR(gizmo->rotationAngle, 0.0f, 1e-3f);
    EXPECT_TRUE(gizmo->valueLabel->getString() == "0" || gizmo->valueLabel->getString() == "-0");
    testsupport::expectNear(box().getSize(), Vec3(100, 20, 10), 1e-2f);
    release();
    EXPECT_FALSE(gizmo->labelBoard->isVisible());
    // Release hides the label, and the tick node then holds TICK_VERTICES vertices.
    EXPECT_EQ(gizmo->tickNodes[0]->vertexCount, TICK_VERTICES);
}

TEST_F(GizmoTest, FirstRotationStepAwayFromTheOriginTurnsByTheTouchAngle)
{
    letters[0] = boxLetter(Vec3(150, -10, 0), Vec3(250, 10, 10));
    const Vec3 centre(200, 0, 0);
    show(MODE_ROTATE, centre);
    // The press is at 90 degrees around the centre (200, 0, 0) and the drag goes to 120 degrees.
    // The 30-degree turn must be about that centre, not about the origin.
    ASSERT_TRUE(press(centre + Vec3(0, 90, 0)));
    const float a = 120.0f * 0.017453292f;
    dragTo(centre + Vec3(90 * std::cos(a), 90 * std::sin(a), 0));
    EXPECT_NEAR(gizmo->rotationAngle, 30.0f * 0.017453292f, 1e-4f);
    // The corner (250, 10) has turned 30 degrees about the centre.
    const float c = std::cos(30.0f * 0.017453292f);
    const float s = std::sin(30.0f * 0.017453292f);
    bool found = false;
    for (const MeshVertex& v : letters[0].body.vertices)
        found |= v.position.distance(centre + Vec3(50 * c - 10 * s, 50 * s + 10 * c, v.position.z)) < 1e-2f;
    EXPECT_TRUE(found);
    EXPECT_EQ(gizmo->valueLabel->getString(), "30");
}

TEST_F(GizmoTest, ReleaseCommitsOnlyAfterAChange)
{
    gizmo->commitOnRelease = true;
    show(MODE_MOVE);
    ASSERT_TRUE(press(Vec3(90, 0, 0)));
    // A press and release with no drag push no snapshot.
    release();
    EXPECT_EQ(scene.snapshots, 0);
    // Face normals are zeroed first, so the check after release shows that a committed edit leaves
    // the moved mesh with recomputed normals, with face 0 facing -z.
    for (MeshFace& face : letters[0].body.faces)
        face.normal = Vec3::ZERO;
    ASSERT_TRUE(press(Vec3(90, 0, 0)));
    dragTo(Vec3(100, 0, 0));
    dragTo(Vec3(110, 0, 0));
    release();
    EXPECT_EQ(scene.snapshots, 1);
    testsupport::expectNear(letters[0].body.faces[0].normal, Vec3(0, 0, -1));
    // Without commitOnRelease (the print workspace) nothing is pushed.
    gizmo->commitOnRelease = false;
    ASSERT_TRUE(press(Vec3(110, 0, 0)));
    dragTo(Vec3(120, 0, 0));
    release();
    EXPECT_EQ(scene.snapshots, 1);
}

TEST_F(GizmoTest, HeldArrowKeyPushesOneSnapshotAtItsRelease)
{
    gizmo->commitOnRelease = true;
    show(MODE_MOVE);
    // Five presses without a release, as a held key repeats, make five nudges of 1 each but no
    // snapshot yet.
    for (int i = 0; i < 5; ++i)
        key(EventKeyboard::KeyCode::KEY_RIGHT_ARROW, true);
    EXPECT_EQ(scene.snapshots, 0);
    EXPECT_EQ(scene.changes, 5);
    key(EventKeyboard::KeyCode::KEY_RIGHT_ARROW, false);
    EXPECT_EQ(scene.snapshots, 1);
    EXPECT_NEAR(scene.boxAtSnapshot._min.x, -45.0f, 1e-4f);
    // A release without a nudge, or of another key, pushes nothing more.
    key(EventKeyboard::KeyCode::KEY_RIGHT_ARROW, false);
    key(EventKeyboard::KeyCode::KEY_A, true);
    key(EventKeyboard::KeyCode::KEY_A, false);
    EXPECT_EQ(scene.snapshots, 1);
}

TEST_F(GizmoTest, ArrowKeysMoveOnlyInMoveModes)
{
    // Rotate mode ignores arrow keys. In plane-move mode, up moves +1 in y and left moves -1 in x,
    // giving min (-51, -9, 0), with one bounds update per nudge.
    show(MODE_ROTATE);
    key(EventKeyboard::KeyCode::KEY_UP_ARROW, true);
    EXPECT_EQ(scene.changes, 0);
    show(MODE_MOVE_PLANE);
    key(EventKeyboard::KeyCode::KEY_UP_ARROW, true);
    key(EventKeyboard::KeyCode::KEY_LEFT_ARROW, true);
    testsupport::expectNear(box()._min, Vec3(-51, -9, 0));
    EXPECT_EQ(scene.boundsUpdates, 2);
}

TEST_F(GizmoTest, HiddenGizmoIgnoresPressesAndKeys)
{
    show(MODE_MOVE);
    gizmo->setVisible(false);
    EXPECT_FALSE(press(Vec3(95, 0, 0)));
    key(EventKeyboard::KeyCode::KEY_RIGHT_ARROW, true);
    key(EventKeyboard::KeyCode::KEY_RIGHT_ARROW, false);
    EXPECT_EQ(scene.changes, 0);
    EXPECT_EQ(scene.snapshots, 0);
}

TEST_F(GizmoTest, GizmoSeesPressesBeforeItsSceneAndKeepsThem)
{
    show(MODE_MOVE);
    // Both nodes come from create() and are freed when TearDown clears the pool.
    engine::Node* root = engine::Node::create();
    engine::Node* sceneNode = engine::Node::create();
    root->addChild(sceneNode);
    root->addChild(gizmo);
    engine::InputDispatcher dispatcher(root);
    int scenePresses = 0;
    int sceneMoves = 0;
    auto* sceneTouches = engine::EventListenerTouchOneByOne::create();
    // Pre-incremented, so the scene claims every press it receives while counting it.
    sceneTouches->onTouchBegan = [&](Touch*, engine::Event*) { return ++scenePresses > 0; };
    sceneTouches->onTouchMoved = [&](Touch*, engine::Event*) { ++sceneMoves; };
    dispatcher.addEventListenerWithSceneGraphPriority(sceneTouches, sceneNode);
    gizmo->registerInput(dispatcher);

    // Touch 0 lands on the x arrow. The gizmo claims it, so the scene sees neither the press nor
    // the move, and one change is reported.
    dispatcher.touchBegan(0, screenOf(Vec3(90, 0, 0)));
    dispatcher.touchMoved(0, screenOf(Vec3(100, 0, 0)));
    dispatcher.touchEnded(0, screenOf(Vec3(100, 0, 0)));
    EXPECT_EQ(scenePresses, 0);
    EXPECT_EQ(sceneMoves, 0);
    EXPECT_EQ(scene.changes, 1);
    // Empty space goes on to the scene, and so does everything while the gizmo is hidden.
    dispatcher.touchBegan(1, screenOf(Vec3(-150, 120, 0)));
    dispatcher.touchEnded(1, screenOf(Vec3(-150, 120, 0)));
    gizmo->setVisible(false);
    dispatcher.touchBegan(2, screenOf(Vec3(100, 0, 0)));
    dispatcher.touchEnded(2, screenOf(Vec3(100, 0, 0)));
    // Touch 1 on empty space and touch 2 while the gizmo is hidden both reach the scene, giving
    // two presses.
    EXPECT_EQ(scenePresses, 2);
    gizmo->setVisible(true);
    dispatcher.key(EventKeyboard::KeyCode::KEY_DOWN_ARROW, true);
    EXPECT_EQ(scene.changes, 2);
    // Detaches the gizmo from the temporary root before TearDown releases it.
    root->removeAllChildren();
}

TEST_F(PrintGizmoTest, PlateStopCatchesTheLetterAtTheEdge)
{
    // The letter's right side is at x = 299.88. After each right nudge its right edge sits at
    // 299.93 the first time, then at 300 three times, stopping at the plate edge.
    letters[0] = boxLetter(Vec3(250, -10, 0), Vec3(299.88f, 10, 10));
    show(MODE_MOVE_PLANE, Vec3(275, 0, 0));
    const float expected[] = {299.93f, 300.0f, 300.0f, 300.0f};
    for (float edge : expected) {
        key(EventKeyboard::KeyCode::KEY_RIGHT_ARROW, true);
        EXPECT_NEAR(box()._max.x, edge, 1e-4f);
    }
}

TEST_F(PrintGizmoTest, PrintWorkspaceUsesShorterLabelOffsets)
{
    show(MODE_ROTATE);
    // The press at (90, 0, 0) lays the needle along +x, so the whole label offset shows up in the
    // anchor's x.
    ASSERT_TRUE(press(Vec3(90, 0, 0)));
    // Half the label offset of 10 beyond R, and the read-out 10 further along the needle.
    EXPECT_NEAR(gizmo->labelAnchor.x, 80.0f + 5.0f + 10.0f, 1e-3f);
}
