// The G-code preview on screen: one node per layer with 24 vertices per drawn segment, one draw per layer
// that has vertices, and only the layers below the slider's value shown.
#include "slicing/GcodeDrawNode.h"
#include "slicing/GcodeModel.h"
#include "slicing/GcodeParser.h"
#include "SlicingFiles.h"

#include "engine/render/Camera.h"
#include "engine/render/GLView.h"

#include "support/Fixtures.h"
#include "support/GlViewWait.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Three layers of a 40 mm square; the middle layer travels only.
constexpr const char* kGcode = ";layer:0.2\n"
                               "G1 F1200 X-20 Y-20 Z0.2\n"
                               "G1 X20 Y-20 E2\nG1 X20 Y20 E4\nG1 X-20 Y20 E6\nG1 X-20 Y-20 E8\n"
                               ";layer:0.2\n"
                               "G1 X20 Y20 Z0.4\n"
                               ";layer:0.2\n"
                               "G1 X-20 Y-20 Z0.6\n"
                               "G1 X20 Y-20 E10\nG1 X20 Y20 E12\n";

// The G-code is parsed from a temporary file into a GcodeModel. createDrawNodes must then add one
// child per model layer, tagged with that layer's index, with 24 vertices and 24 indices per
// segment.
TEST(GcodeDrawNodeGl, NodesPerLayerAndWhatTheyDraw)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("three.g");
    slicingtest::writeFile(path, kGcode);
    ParsedLayers layers;
    ASSERT_EQ(GcodeParser().loadFile(path, layers), 0);
    GcodeModel model(path, Vec3(600, 600, 100));
    model.build(layers);
    ASSERT_GE(model.layerCount(), 2);

    GLView view;
    view.resize(800, 600);
    // The camera sits at (0, -120, 120) and looks at the origin with z up, so the 40 mm square
    // centred there is in view.
    Camera* camera = Camera::createPerspective(40.0f, 800.0f / 600.0f, 1.0f, 5000.0f);
    camera->setPosition3D(Vec3(0, -120, 120));
    camera->lookAt(Vec3(0, 0, 0), Vec3::UNIT_Z);
    view.getRoot()->addChild(camera);
    Node* parent = Node::create();
    view.getRoot()->addChild(parent);
    graph::createDrawNodes(model, parent);
    ASSERT_EQ(parent->getChildrenCount(), model.layers().size());
    int drawn = 0;
    for (std::size_t i = 0; i < model.layers().size(); ++i) {
        auto* node = dynamic_cast<graph::GcodeDrawNode*>(parent->getChildren()[i]);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->getTag(), int(i));
        const int segments = int(model.layers()[i]->segmentCount());
        EXPECT_EQ(node->vertexCount(), 24 * segments);
        EXPECT_EQ(node->indexCount(), 24 * segments);
        // drawn counts only the layers that have segments; the renderer is expected to issue one
        // batch for each of these and none for the rest.
        drawn += segments > 0 ? 1 : 0;
    }

    view.show();
    ASSERT_TRUE(testsupport::waitUntilValid(view));
    const QImage all = view.grabFramebuffer();
    EXPECT_EQ(view.getLastGlError(), 0u);
    EXPECT_EQ(view.getRenderer().getDrawnBatches(), drawn) << "one draw per layer with vertices, none for the rest";

    for (Node* child : parent->getChildren())
        child->setVisible(child->getTag() < 1);
    view.update();
    const QImage first = view.grabFramebuffer();
    EXPECT_NE(all, first);
    for (Node* child : parent->getChildren())
        child->setVisible(false);
    view.update();
    const QImage none = view.grabFramebuffer();
    EXPECT_NE(first, none);
    AutoreleasePool::getInstance().clear();
}

} // namespace
