// Deleting the selected letter and the model size fields, with the undo steps they record.
#include "editor/commands/CommandFakes.h"
#include "editor/files/DocumentCommandFakes.h"

#include "app/AppDocument.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

// A letter whose body holds the eight corners of the box (min, min + size) and one face.
LetterModel boxLetter(int32_t id, const Vec3& size)
{
    // Corner bits pick each axis (bit 0 x, bit 1 y, bit 2 z), so corner 5 lies at (5 + size.x, -3,
    // size.z); the box's minimum is (5, -3, 0) and it rests on z = 0.
    LetterModel letter;
    letter.id = id;
    for (int corner = 0; corner < 8; ++corner) {
        MeshVertex vertex;
        vertex.position = Vec3(corner & 1 ? size.x : 0.0f, corner & 2 ? size.y : 0.0f, corner & 4 ? size.z : 0.0f) +
                          Vec3(5.0f, -3.0f, 0.0f);
        letter.body.vertices.push_back(vertex);
    }
    MeshFace face;
    face.v = {0, 1, 3};
    letter.body.faces.push_back(face);
    // One cut path along the bottom edge, size.x long, lets a test see that outlines scale with
    // the body.
    letter.topOuterCut = {{engine::Vec2(5.0f, -3.0f), engine::Vec2(5.0f + size.x, -3.0f)}};
    return letter;
}

class LetterCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        document.busy = false;
        // Letter 7 is 25 x 12 x 5; letter 8 is 25.456 wide, shown as "25.46", and flat with no
        // height.
        document.letters.letters = {boxLetter(7, Vec3(25.0f, 12.0f, 5.0f)), boxLetter(8, Vec3(25.456f, 10.0f, 0.0f))};
        view.sprites = {7, 8};
    }
    void TearDown() override
    {
        document.letters.clear();
        document.busy = false;
    }

    Vec3 size(int index) const { return document.letters.letters[std::size_t(index)].body.getAABB().getSize(); }

    AppDocument& document = *AppDocument::getInstance();
    commandtest::RecordingLetterView view;
    testsupport::RecordingUndo steps;
    // Declared after document, view and steps, so those members exist when the commands are built
    // from them.
    editor::LetterCommands commands{document, view, steps};
};

TEST_F(LetterCommandsTest, SizeShownToTwoDecimalsIsNoChange)
{
    EXPECT_EQ(editor::modelSizeTexts(document.letters.letters[1]), (std::array<std::string, 3>{"25.46", "10.00", "0.00"}));
    EXPECT_FALSE(commands.enterModelSize(0, 0, "25", true));
    // 25.456 shows as 25.46, so typing that value back is no change.
    EXPECT_FALSE(commands.enterModelSize(1, 0, "25.46", true)) << "Enter on the unedited field";
    EXPECT_FALSE(commands.enterModelSize(1, 2, "20", true)) << "a flat letter has no height to scale";
    EXPECT_FALSE(commands.enterModelSize(-1, 0, "50", true));
    EXPECT_FALSE(commands.enterModelSize(2, 0, "50", true));
    EXPECT_FALSE(commands.enterModelSize(0, 0, "", true));
    EXPECT_FLOAT_EQ(size(1).x, 25.456f);
    EXPECT_TRUE(steps.steps.empty());
    EXPECT_TRUE(view.resized.empty());
}

TEST_F(LetterCommandsTest, EnteredSizeScalesOneOrAllAxesAboutTheCentre)
{
    const Vec3 before = size(0);
    // 50 on an x of 25 doubles it; with true the 12 and 5 of the other axes double too, to 24 and
    // 10, and the minimum z stays at 0.
    ASSERT_TRUE(commands.enterModelSize(0, 0, "50", true));
    EXPECT_NEAR(size(0).x, 50.0f, 1e-4f);
    EXPECT_NEAR(size(0).y, 2.0f * before.y, 1e-4f);
    EXPECT_NEAR(size(0).z, 2.0f * before.z, 1e-4f);
    EXPECT_NEAR(document.letters.letters[0].body.getAABB()._min.z, 0.0f, 1e-5f) << "stays on the ground";
    EXPECT_NEAR(document.letters.letters[0].topOuterCut[0][1].x - document.letters.letters[0].topOuterCut[0][0].x,
                50.0f, 1e-4f)
        << "cut outlines scale too";
    EXPECT_EQ(steps.summary(), std::vector<std::string>{"letters 0"});
    EXPECT_EQ(view.resized, std::vector<int32_t>{7});

    // With false only y changes, from 24 to 12; x keeps its 50.
    ASSERT_TRUE(commands.enterModelSize(0, 1, "12", false));
    EXPECT_NEAR(size(0).x, 50.0f, 1e-4f);
    EXPECT_NEAR(size(0).y, 12.0f, 1e-4f);
    EXPECT_NEAR(size(0).z, 2.0f * before.z, 1e-4f);
}

TEST_F(LetterCommandsTest, SizesBelowTenBecomeTen)
{
    // 5 is raised to 10, and field 0's text is rewritten to the size used.
    ASSERT_TRUE(commands.enterModelSize(0, 0, "5", false));
    EXPECT_EQ(view.sizeTexts, std::vector<std::string>{"0:10"});
    EXPECT_NEAR(size(0).x, 10.0f, 1e-4f);
}

TEST(SizeFieldText, KeepsAtMostTwoDecimals)
{
    const std::pair<const char*, const char*> table[] = {
        {"12.345", "12.34"}, {"12.3", "12.3"}, {"12", "12"}, {"12.34", "12.34"}, {"1.2.345", "1.2.34"}, {".", "."}};
    for (const auto& [typed, kept] : table)
        EXPECT_EQ(editor::limitSizeDecimals(typed), kept) << typed;
}

TEST_F(LetterCommandsTest, DeleteRemovesTheLetterAtOnceAndIgnoresPressesWhileTheAnimationRuns)
{
    // The delete removes letter 7 from the document at once, detaches the gizmo from index 0,
    // starts letter 7's animation and sets busy, and it returns -1 for no selection; 101 appears
    // in the recorded step.
    EXPECT_EQ(commands.deleteSelected(0, 101), -1);
    ASSERT_EQ(document.letters.letters.size(), 1u);
    EXPECT_EQ(document.letters.letters[0].id, 8);
    EXPECT_TRUE(document.busy);
    EXPECT_EQ(view.gizmoDetachedFrom, std::vector<int>{0});
    EXPECT_EQ(view.animatedAway, std::vector<int32_t>{7});
    EXPECT_EQ(steps.summary(), std::vector<std::string>{"outlines+letters 101"});

    // A refused press returns the index it was given, so the selection stays.
    EXPECT_EQ(commands.deleteSelected(0, 101), 0) << "ignored while busy";
    EXPECT_EQ(document.letters.letters.size(), 1u);
    EXPECT_EQ(steps.steps.size(), 1u);

    // Leaving the scene clears busy.
    commands.sceneLeft();
    EXPECT_FALSE(document.busy);
}

TEST_F(LetterCommandsTest, DeleteNeedsAShownSpriteAndAValidSelection)
{
    // Letter 7 has no sprite, so index 0 is refused and stays selected; indices outside 0..1
    // return -1 without deleting.
    view.sprites = {8};
    EXPECT_EQ(commands.deleteSelected(0, 102), 0) << "a missing sprite counts as hidden";
    view.hidden = {8};
    EXPECT_EQ(commands.deleteSelected(1, 102), 1);
    EXPECT_EQ(commands.deleteSelected(5, 102), -1);
    EXPECT_EQ(commands.deleteSelected(-1, 102), -1);
    EXPECT_EQ(document.letters.letters.size(), 2u);
    EXPECT_FALSE(document.busy);
    EXPECT_TRUE(steps.steps.empty());
    EXPECT_TRUE(view.animatedAway.empty());
}

} // namespace
