// Qt input of the 3D view fed to the gestures: left button as a touch, right-button pan, wheel, touch screen.
#include "editor/view/FakeViewScene.h"
#include "editor/view/ViewInputAdapter.h"
#include "geometry/LetterFixtures.h"

#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using editor::EditorCamera;
using editor::ViewGestures;
using editor::ViewInputAdapter;
using engine::Quaternion;
using engine::Vec2;
using engine::Vec3;

namespace {

// Each test starts with one letter, a 10-unit box at the origin, and a fake scene whose pick map
// holds only the point (100, 100), which it maps to letter 0.
class ViewInputAdapterTest : public testing::Test {
protected:
    ViewInputAdapterTest()
    {
        letters.emplace_back().body = testletters::boxMesh(Vec3(0, 0, 0), Vec3(10, 10, 10));
        // A press at (100, 100) picks letter 0; the tests also press at (960, 540), which is not
        // in this map.
        scene.letterAt[{100.0f, 100.0f}] = 0;
    }

    // The event's local and window positions are both `at`, and no modifier keys are held.
    static QMouseEvent mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        return QMouseEvent(type, at, at, button, held, Qt::NoModifier);
    }
    void press(QPointF at, Qt::MouseButton button) { adapter.mousePress(mouse(QEvent::MouseButtonPress, at, button, button)); }
    // A move event has no button of its own, so `held` alone tells the adapter which buttons are
    // down; the right-button test passes Qt::NoButton here to check that a move with nothing held
    // does not pan.
    void moveTo(QPointF at, Qt::MouseButtons held) { adapter.mouseMove(mouse(QEvent::MouseMove, at, Qt::NoButton, held)); }
    void release(QPointF at, Qt::MouseButton button)
    {
        // The held set is empty because the released button is no longer down once the release
        // arrives.
        adapter.mouseRelease(mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton));
    }
    void turnWheel(int angleY)
    {
        // Only the vertical angle delta is set; the pixel delta is an empty QPoint and there is no
        // scroll phase.
        adapter.wheel(QWheelEvent(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, angleY), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false));
    }

    std::vector<LetterModel> letters;
    EditorCamera camera;
    testsupport::FakeViewScene scene;
    // gestures holds references to camera, scene and letters, and adapter holds gestures, so these
    // members must keep this declaration order; members are initialised in that order.
    ViewGestures gestures{camera, scene, letters};
    ViewInputAdapter adapter{gestures};
};

TEST_F(ViewInputAdapterTest, LeftButtonIsATouchWhoseDragKeepsTheSelection)
{
    // A press and release in place at the letter's point is a tap that selects it. A drag from
    // (960, 540) rotates the camera but leaves the selection at 0. A tap in place at that same
    // point clears it to -1.
    press({100, 100}, Qt::LeftButton);
    release({100, 100}, Qt::LeftButton);
    EXPECT_EQ(scene.selected, 0);
    const Quaternion before = camera.cameraRotation;
    press({960, 540}, Qt::LeftButton);
    moveTo({1060, 540}, Qt::LeftButton);
    EXPECT_NE(camera.cameraRotation, before);
    release({1060, 540}, Qt::LeftButton);
    EXPECT_EQ(scene.selected, 0);
    press({960, 540}, Qt::LeftButton);
    release({960, 540}, Qt::LeftButton);
    EXPECT_EQ(scene.selected, -1);
}

TEST_F(ViewInputAdapterTest, RightButtonPansWhileItIsHeld)
{
    press({100, 100}, Qt::RightButton);
    EXPECT_EQ(scene.picks, 0); // no touch
    moveTo({130, 80}, Qt::RightButton);
    // After a move 30 pixels right and 20 up with the right button held, the test expects the
    // target at (-30, 70, 0). The next move holds no button, so the target must stay where it is.
    EXPECT_EQ(camera.cameraTarget, Vec3(-30, 70, 0));
    moveTo({200, 200}, Qt::NoButton);
    EXPECT_EQ(camera.cameraTarget, Vec3(-30, 70, 0));
    release({200, 200}, Qt::RightButton);
    EXPECT_FALSE(gestures.panning);
}

TEST_F(ViewInputAdapterTest, WheelAwayFromTheUserZoomsInOneStepPer120Units)
{
    // The distances show a step of 10 units per 120. The first 120 gives 340, so the distance
    // starts at 350. Then -240 is two steps out, to 360. A lone 60 changes nothing, but the second
    // 60 completes 120 and zooms in one step to 350. Part turns must therefore add up across
    // calls.
    turnWheel(120);
    EXPECT_EQ(camera.cameraDistance, 340.0f);
    turnWheel(-240);
    EXPECT_EQ(camera.cameraDistance, 360.0f);
    turnWheel(60);
    EXPECT_EQ(camera.cameraDistance, 360.0f);
    turnWheel(60);
    EXPECT_EQ(camera.cameraDistance, 350.0f);
}

TEST_F(ViewInputAdapterTest, TouchTakenByTheGizmoIsLeftOut)
{
    // The filter claims only (960, 540). The press there and the drag and release that follow must
    // reach no gesture: the camera does not turn, no menu closes and the selection stays at 0.
    adapter.setTouchFilter([](const Vec2& at) { return at == Vec2(960, 540); });
    scene.selected = 0;
    const Quaternion before = camera.cameraRotation;
    press({960, 540}, Qt::LeftButton);
    moveTo({1060, 540}, Qt::LeftButton);
    release({1060, 540}, Qt::LeftButton);
    EXPECT_EQ(camera.cameraRotation, before);
    EXPECT_EQ(scene.menusClosed, 0);
    EXPECT_EQ(scene.selected, 0);
}

TEST_F(ViewInputAdapterTest, TouchScreenFingersPanWithTheFingers)
{
    // Touch input needs a real widget. install attaches the adapter to it, and the widget must be
    // exposed before QTest can deliver touch events.
    QWidget view;
    view.resize(1920, 1080);
    adapter.install(&view);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The test owns the device: Qt keeps the devices it is given registered until they are deleted.
    const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    // Two fingers 300 pixels apart pressing together start a pan at once. Moving both 10 pixels
    // down is expected to put the target at (0, 60, 0).
    QTest::touchEvent(&view, device.get()).press(0, QPoint(810, 500)).press(1, QPoint(1110, 500));
    EXPECT_TRUE(gestures.panning);
    QTest::touchEvent(&view, device.get()).move(0, QPoint(810, 510)).move(1, QPoint(1110, 510));
    EXPECT_EQ(camera.cameraTarget, Vec3(0, 60, 0));
    QTest::touchEvent(&view, device.get()).release(0, QPoint(810, 510)).release(1, QPoint(1110, 510));
    // Lifting both fingers must empty the tracked touch points and end the pan.
    EXPECT_TRUE(gestures.touchPoints.empty());
    EXPECT_FALSE(gestures.panning);
}

} // namespace
