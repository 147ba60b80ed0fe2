// The print workspace as a scene.
#include "print/PrintScene.h"

#include "engine/core/Ref.h"

#include <gtest/gtest.h>

#include <memory>

TEST(PrintSceneTest, NamedWorkspaceWithTheDefaultPlate)
{
    // The scene's event listeners go with the autorelease pool, drained here as a frame would.
    struct DrainPool {
        ~DrainPool() { engine::AutoreleasePool::getInstance().clear(); }
    } drain;
    const std::unique_ptr<PrintScene> print(PrintScene::create());
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->objectName().toStdString(), "printScene");
    float width = 0.0f;
    float depth = 0.0f;
    float height = 0.0f;
    print->getPlateSize(width, depth, height);
    EXPECT_EQ(width, 600.0f);
    EXPECT_EQ(depth, 600.0f);
    EXPECT_EQ(height, 100.0f);
}
