// The editor camera applied to the scene's nodes, picking through the view, and the gizmo's placement.
#include "editor/view/EditorViewNodes.h"

#include "app/AppDocument.h"
#include "app/BaseScene.h"
#include "app/Model3DDrawNode.h"
#include "app/TransCtrlSphere.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "geometry/LetterFixtures.h"

#include "support/VectorExpect.h"

#include <gtest/gtest.h>

using editor::EditorCamera;
using engine::Quaternion;
using engine::Vec2;
using engine::Vec3;
using testsupport::expectNear;

namespace {

// Builds a BaseScene with a 60° perspective camera on a 1920 × 1080 viewport, near plane 1, lights
// and a model node for the letters; objects made with create are retained here and released in
// TearDown before the autorelease pool is emptied.
class EditorViewNodesTest : public testing::Test {
protected:
    void SetUp() override
    {
        camera = engine::Camera::createPerspective(60.0f, 1920.0f / 1080.0f, 1.0f, 10000.0f);
        camera->retain();
        camera->setViewportSize(engine::Size(1920, 1080));
        scene.camera = camera;
        scene.pickCamera = camera;
        scene.initLights();
        scene.spotLight = engine::SpotLight::create(Vec3(0.5f, 0.5f, -2.0f), Vec3(-500, -500, 2000),
                                                    engine::Color3B(220, 200, 137), 0.0f, 1.57f, 10000.0f);
        scene.spotLight->retain();
        letterNode = Model3DDrawNode::create();
        letterNode->retain();
        scene.modelNode = letterNode;
        // The document is one shared instance, so letters left by another test would shift the
        // indices the picks return; the list is emptied on both sides of each test.
        document()->letters.letters.clear();
    }
    void TearDown() override
    {
        document()->letters.letters.clear();
        letterNode->release();
        camera->release();
        engine::AutoreleasePool::getInstance().clear();
    }

    static AppDocument* document() { return AppDocument::getInstance(); }
    void apply(EditorCamera& editorCamera)
    {
        // The placement is computed from the current rotation and then written into the scene's
        // camera, lights and recorded view state.
        editor::applyCameraPlacement(scene, editorCamera, editorCamera.update(editorCamera.cameraRotation));
    }
    void addLetter(int id, const Vec3& low, const Vec3& high)
    {
        // The letter is appended to the document's list, so its pick index is its position there;
        // the pick test later finds its node by this id as tag.
        LetterModel& letter = document()->letters.letters.emplace_back();
        letter.id = id;
        letter.body = testletters::boxMesh(low, high);
        letterNode->addModel(letter);
    }

    BaseScene scene;
    engine::Camera* camera = nullptr;
    Model3DDrawNode* letterNode = nullptr;
};

// For both the start and the default view at distance 500, the camera node must sit at the
// computed eye and the document must record that eye and the view direction.
TEST_F(EditorViewNodesTest, CameraAndLightsFollowTheView)
{
    for (const Quaternion& rotation : {EditorCamera::startRotation(), EditorCamera::defaultViewRotation()}) {
        EditorCamera editorCamera;
        editorCamera.cameraRotation = rotation;
        editorCamera.cameraDistance = 500.0f;
        apply(editorCamera);
        const Vec3 eye = camera->getNodeToWorldTransform().getTranslation();
        const Vec3 forward = document()->viewDirection;
        expectNear(eye, editorCamera.update(rotation).position, 1e-3f);
        expectNear(document()->cameraPosition, eye, 1e-3f);
        // The camera looks along the recorded view direction.
        const Vec2 ahead = camera->project(eye + forward * 100.0f);
        // A point 100 units along the recorded direction lands on the viewport's centre, (960,
        // 540), so the camera really looks that way.
        EXPECT_NEAR(ahead.x, 960.0f, 0.01f);
        EXPECT_NEAR(ahead.y, 540.0f, 0.01f);
        expectNear(scene.pointLight->getPosition3D(), eye, 1e-3f);
        // Seen from the camera the directional light keeps its direction.
        Vec3 lightSeen;
        camera->getViewMatrix().transformVector(scene.directionLight->getDirectionInWorld(), &lightSeen);
        // A constant (−1, −1, −1) normalised in view space means the light turns with the camera.
        expectNear(lightSeen, Vec3(-1, -1, -1).getNormalized(), 1e-5f);
        // The spot light turns about the origin and stays aimed at it.
        const Vec3 spot = scene.spotLight->getPosition3D();
        // Only the spot light's distance from the origin is kept, about 2121.3 for (−500, −500,
        // 2000), within 0.05; its world direction must point back at the origin.
        EXPECT_NEAR(spot.length(), Vec3(-500, -500, 2000).length(), 0.05f);
        expectNear(scene.spotLight->getDirectionInWorld(), -spot.getNormalized(), 1e-5f);
        EXPECT_EQ(scene.cameraDistance, 500.0f);
        EXPECT_EQ(scene.cameraRotation, rotation);
        // The default EditorCamera target (0, 50, 0) reaches the scene unchanged.
        EXPECT_EQ(scene.cameraTarget, Vec3(0, 50, 0));
    }
}

// Top view, target at the origin and the default distance of 350 put the eye at (0, 0, 350)
// looking down −z; the taller box's top at z = 30 is met before the low one's at z = 10.
TEST_F(EditorViewNodesTest, PickThroughTheViewSkipsHiddenSprites)
{
    EditorCamera top;
    top.cameraRotation = Quaternion::identity();
    top.cameraTarget = Vec3::ZERO;
    apply(top);
    addLetter(3, Vec3(-20, -20, 0), Vec3(20, 20, 10));
    addLetter(5, Vec3(-5, -5, 0), Vec3(5, 5, 30));
    const Vec2 centre = camera->project(Vec3::ZERO);
    const editor::LetterPick hit = editor::pickLetterInView(scene, centre);
    // The index is the letter's place in the document list, not its id: id 5 was added second.
    EXPECT_EQ(hit.letterIndex, 1);
    EXPECT_EQ(hit.distance, 319); // from the near plane, 1 mm below the camera at 350
    letterNode->getChildByTag(5)->setVisible(false);
    // With that node hidden the ray falls through to the low box; a point at x = 100 lies beside
    // both boxes.
    EXPECT_EQ(editor::pickLetterInView(scene, centre).letterIndex, 0);
    EXPECT_EQ(editor::pickLetterInView(scene, camera->project(Vec3(100, 0, 0))).letterIndex, -1);
}

// placeGizmo shows the gizmo at the given point for an existing letter index and hides it for an
// index past the list; refreshGizmo recomputes its centre from the letter's current body.
TEST_F(EditorViewNodesTest, GizmoIsShownOnlyOverALetterAndFollowsIt)
{
    EditorCamera top;
    top.cameraRotation = Quaternion::identity();
    top.cameraTarget = Vec3::ZERO;
    apply(top);
    addLetter(3, Vec3(0, 0, 0), Vec3(10, 10, 10));
    TransCtrlSphere* gizmo = TransCtrlSphere::create(&scene, &document()->letters.letters);
    ASSERT_NE(gizmo, nullptr);
    gizmo->setMode(2); // moves along the ground; a press on the letter itself drags it
    editor::placeGizmo(*gizmo, camera, 0, Vec3(5, 5, 5));
    EXPECT_TRUE(gizmo->isVisible());
    EXPECT_EQ(gizmo->camera, camera);
    EXPECT_EQ(gizmo->getPosition3D(), Vec3(5, 5, 5));
    // A press on the letter goes to the gizmo; empty space and a hidden gizmo leave it to the view.
    EXPECT_TRUE(editor::gizmoTakesTouch(*gizmo, camera->project(Vec3(5, 5, 5))));
    EXPECT_FALSE(editor::gizmoTakesTouch(*gizmo, camera->project(Vec3(150, 150, 0))));
    document()->letters.letters[0].translate(Vec3(10, 0, 0), true);
    editor::refreshGizmo(*gizmo, 0, document()->letters.letters);
    // The box 0..10 moved by 10 along x spans 10..20, so its centre is (15, 5, 5).
    EXPECT_EQ(gizmo->centre, Vec3(15, 5, 5));
    editor::placeGizmo(*gizmo, camera, 4, Vec3(5, 5, 5));
    EXPECT_FALSE(gizmo->isVisible());
    // Once hidden, the gizmo no longer takes a press, even over the moved letter's centre.
    EXPECT_FALSE(editor::gizmoTakesTouch(*gizmo, camera->project(Vec3(15, 5, 5))));
}

} // namespace
