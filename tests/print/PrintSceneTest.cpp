// The print workspace as a scene, and one whose layout is broken.
#include "print/PrintScene.h"

#include "support/Fixtures.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Ref.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The scene's event listeners go with the autorelease pool, drained here as a frame would.
struct DrainPool {
    ~DrainPool() { engine::AutoreleasePool::getInstance().clear(); }
};

} // namespace

TEST(PrintSceneTest, NamedWorkspaceWithTheDefaultPlate)
{
    DrainPool drain;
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

// A layout without the workspace's widgets, or one that cannot be read, gives no workspace (and throws
// nothing).
TEST(PrintSceneTest, ABrokenLayoutGivesNoWorkspace)
{
    const std::string emptyLayout = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">"
                                    "<class>printlayer</class><widget class=\"QWidget\" name=\"printlayer\"/></ui>\n";
    for (const std::string& layout : {emptyLayout, std::string("not a layout")}) {
        DrainPool drain;
        testsupport::TempDir dir;
        std::filesystem::create_directories(dir.path() / "layouts");
        std::ofstream(dir.path() / "layouts" / "printlayer.ui") << layout;
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const std::vector<std::string> searchPaths = files->getSearchPaths();
        files->addSearchPath(dir.path().string() + "/", true);
        PrintScene* print = nullptr;
        EXPECT_NO_THROW(print = PrintScene::create());
        files->setSearchPaths(searchPaths);
        EXPECT_EQ(print, nullptr) << layout;
        delete print;
    }
}
