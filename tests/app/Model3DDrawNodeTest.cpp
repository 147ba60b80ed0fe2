// The letter container: sprites per letter, removal (also animated, under a fake clock) and refreshes.
#include "app/AppDocument.h"
#include "app/BaseScene.h"
#include "app/Model3DDrawNode.h"
#include "app/MySprite3D.h"
#include "app/StlImport.h"
#include "engine/core/Director.h"
#include "engine/render/Mesh.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Loads the cube fixture, shifted 20 × id along x (id 5 gives x = 100). A failed load is reported
// but still returns the letter.
LetterModel cubeLetter(int id)
{
    LetterModel letter;
    letter.id = id;
    letter.name = "letter" + std::to_string(id);
    letter.colour = Color4B(0, 133, 210, 255);
    EXPECT_TRUE(loadStlModel(letter, Vec3(float(id) * 20.0f, 0, 0), testsupport::fixturePath("app/cube_ascii.stl")));
    return letter;
}

class Model3DDrawNodeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The document is a shared singleton, so its letter list and busy flag are reset both
        // before and after each test.
        document = AppDocument::getInstance();
        document->letters.letters.clear();
        document->busy = false;
        node = Model3DDrawNode::create();
        // The extra reference keeps the node alive when TearDown clears the autorelease pool; it
        // is released there first.
        node->retain();
        // The ids are not consecutive, so tag lookups differ from list indices: index 1 holds id
        // 5.
        for (int id : {3, 5, 8}) {
            document->letters.letters.push_back(cubeLetter(id));
            // addModel is given the element already stored in the document, not the temporary.
            node->addModel(document->letters.letters.back());
        }
    }
    void TearDown() override
    {
        node->release();
        document->letters.letters.clear();
        document->busy = false;
        AutoreleasePool::getInstance().clear();
    }
    static void advance(float seconds)
    {
        // Frames run at a fixed 1/60 s and are rounded to the nearest count: 0.5 s gives 30
        // frames, 0.4 s gives 24, 0.3 s gives 18.
        for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i)
            Director::getInstance()->mainLoop(1.0f / 60.0f);
    }
    std::vector<int> documentIds() const
    {
        std::vector<int> ids;
        for (const LetterModel& letter : document->letters.letters)
            ids.push_back(letter.id);
        return ids;
    }
    // A sprite is tagged with its letter's id; the result is null when there is no such child or
    // it is not a MySprite3D.
    MySprite3D* spriteOf(int id) const { return dynamic_cast<MySprite3D*>(node->getChildByTag(id)); }

    AppDocument* document = nullptr;
    Model3DDrawNode* node = nullptr;
};

TEST_F(Model3DDrawNodeTest, EachLetterGetsATaggedSpriteWithItsLookAndOutline)
{
    MySprite3D* sprite = spriteOf(5);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getLocalZOrder(), 1);
    EXPECT_EQ(sprite->getName(), "letter5");
    EXPECT_EQ(sprite->normalColor, Color4F(Color4B(0, 133, 210, 255)));
    // Without a selection, the selected colour equals the normal one.
    EXPECT_EQ(sprite->selectedColor, sprite->normalColor);
    ASSERT_EQ(sprite->effects().size(), 1u);
    EXPECT_EQ(sprite->effects().front().order, -1);
    // 36 indices, the 12 triangles of the cube.
    EXPECT_EQ(sprite->getMeshes().front()->getMeshVertexData()->getIndexCount(), 36);
    // letters[1] is the letter with id 5.
    EXPECT_EQ(sprite->getMeshes().front()->getBandFractions(), document->letters.letters[1].bandFraction);
}

TEST_F(Model3DDrawNodeTest, RemoveModelErasesOnlyThatLetter)
{
    node->removeModel(5);
    EXPECT_EQ(spriteOf(5), nullptr);
    EXPECT_EQ(documentIds(), (std::vector<int>{3, 8}));
    // An unknown id leaves both the document and the children unchanged.
    node->removeModel(42);
    EXPECT_EQ(documentIds(), (std::vector<int>{3, 8}));
    EXPECT_EQ(node->getChildrenCount(), 2u);
}

TEST_F(Model3DDrawNodeTest, AnimatedRemovalClearsBusyWhenItEnds)
{
    document->busy = true;
    // The document entry goes at once, while the sprite stays for the animation.
    node->removeModelAnimated(document->letters.letters[1]);
    EXPECT_EQ(documentIds(), (std::vector<int>{3, 8}));
    // After 30 frames the animation is still running; by frame 54 it has ended, cleared busy and
    // removed the sprite.
    advance(0.5f);
    EXPECT_TRUE(document->busy);
    EXPECT_NE(spriteOf(5), nullptr);
    advance(0.4f);
    EXPECT_FALSE(document->busy);
    EXPECT_EQ(spriteOf(5), nullptr);
    EXPECT_EQ(node->getChildrenCount(), 2u);
}

TEST_F(Model3DDrawNodeTest, AnimatedRemovalWithoutSpriteClearsBusyAtOnce)
{
    // With no sprite for id 8 there is nothing to animate, so busy is cleared at once.
    node->removeChildByTag(8);
    document->busy = true;
    node->removeModelAnimated(document->letters.letters[2]);
    EXPECT_FALSE(document->busy);
    EXPECT_EQ(documentIds(), (std::vector<int>{3, 5}));
}

TEST_F(Model3DDrawNodeTest, ClearingDuringTheAnimationStillClearsBusy)
{
    document->busy = true;
    node->removeModelAnimated(document->letters.letters[0]);
    advance(0.3f);
    // clearModels during the animation clears busy, the document and the children. The later
    // frames must not set busy again.
    node->clearModels();
    EXPECT_FALSE(document->busy);
    EXPECT_TRUE(document->letters.letters.empty());
    EXPECT_EQ(node->getChildrenCount(), 0u);
    advance(1.0f);
    EXPECT_FALSE(document->busy);
}

TEST_F(Model3DDrawNodeTest, SceneRefreshFollowsTheLetterAndSkipsWhatIsMissing)
{
    BaseScene scene;
    scene.modelNode = node;
    LetterModel& letter = document->letters.letters[0];
    // Moves the letter up by 7, then refreshes it by its document index.
    letter.translate(Vec3(0, 0, 7), false);
    letter.bandFraction[0] = 0.25f;
    scene.onModelChanged(0);
    MySprite3D* sprite = spriteOf(3);
    EXPECT_FLOAT_EQ(sprite->getMeshes().front()->getAABB()._min.z, 7.0f);
    EXPECT_FLOAT_EQ(sprite->getMeshes().front()->getBandFractions()[0], 0.25f);

    // Index −1, a letter whose sprite is gone, and index 99 must all be skipped without failing;
    // no assertions follow.
    scene.onModelChanged(-1);
    node->removeChildByTag(5);
    scene.onModelChanged(1);
    scene.onModelChanged(99);
}

TEST_F(Model3DDrawNodeTest, RebuiltLetterGetsNewTriangles)
{
    LetterModel& letter = document->letters.letters[0];
    // Copying the body into the plate gives the rebuild a second cube; the test expects the last
    // mesh to hold 72 indices, twice 36.
    letter.plate = letter.body;
    MySprite3D* sprite = spriteOf(3);
    sprite->rebuildFromModel(letter);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_EQ(sprite->getMeshes().back()->getMeshVertexData()->getIndexCount(), 72);
}

TEST_F(Model3DDrawNodeTest, FailedStlImportLeavesTheLetterAsItWas)
{
    LetterModel letter = cubeLetter(1);
    // A file of only degenerate triangles fails to load, and the letter keeps its 12 cube faces.
    EXPECT_FALSE(loadStlModel(letter, Vec3::ZERO, testsupport::fixturePath("app/only_degenerate.stl")));
    EXPECT_EQ(letter.body.faces.size(), 12u);
}

} // namespace
