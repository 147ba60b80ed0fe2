// The print workspace as a scene.
#include "print/PrintScene.h"

#include "engine/core/Ref.h"

#include <gtest/gtest.h>

#include <memory>

TEST(PrintSceneTest, NamedWorkspaceWithTheDefaultPlate)
{
    std::unique_ptr<PrintScene> print(PrintScene::create());
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->objectName().toStdString(), "printScene");
    float width = 0.0f;
    float depth = 0.0f;
    float height = 0.0f;
    print->getPlateSize(width, depth, height);
    EXPECT_EQ(width, 600.0f);
    EXPECT_EQ(depth, 600.0f);
    EXPECT_EQ(height, 100.0f);
    // The engine's objects the scene made (its event listeners) go with the frame's pool.
    print.reset();
    engine::AutoreleasePool::getInstance().clear();
}
