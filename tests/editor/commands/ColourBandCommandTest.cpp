/*
 * Checks editor::applyColourBandResult against the shared AppDocument. It writes the band table
 * into the scene table and the document. For a selected letter index within range it also copies
 * the bands into that letter and records one undo step, and it returns true only then. The fixture
 * gives the singleton two default letters before each test and clears them after, since its state
 * outlives a test.
 */
#include "app/AppDocument.h"
#include "editor/commands/ColourBandCommand.h"
#include "editor/files/DocumentCommandFakes.h"
#include "geometry/LetterModel.h"

#include <gtest/gtest.h>

namespace {

// Mode 1 with band 0 ending at half height on extruder 0 and every other band on extruder 1; band
// 0's colour has alpha 0.3, which the letter receives as opaque.
LayerColorTable twoBands()
{
    LayerColorTable table;
    table.mode = 1;
    table.fraction[0] = 0.5f;
    table.extruder.fill(1);
    table.extruder[0] = 0;
    table.colour[0] = engine::Color4F(0.2f, 0.4f, 0.6f, 0.3f);
    return table;
}

class ColourBandCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document.letters.letters.assign(2, LetterModel());
        document.layerColors = LayerColorTable();
    }
    void TearDown() override
    {
        document.letters.letters.clear();
        document.layerColors = LayerColorTable();
    }

    AppDocument& document = *AppDocument::getInstance();
    LayerColorTable sceneTable;
    testsupport::RecordingUndo steps;
};

TEST_F(ColourBandCommandTest, ChangedBandsOfTheSelectedLetterRecordOneStep)
{
    const LayerColorTable table = twoBands();
    EXPECT_TRUE(editor::applyColourBandResult(table, sceneTable, document, 1, steps));
    EXPECT_EQ(steps.summary(), (std::vector<std::string>{"letters -1"}));
    EXPECT_EQ(sceneTable.mode, 1);
    EXPECT_EQ(document.layerColors.mode, 1);
    const LetterModel& letter = document.letters.letters[1];
    EXPECT_EQ(letter.bandColour[0], engine::Color4F(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_FLOAT_EQ(letter.bandFraction[0], 0.5f);
    EXPECT_EQ(letter.bandExtruder[9], 1);
    EXPECT_FLOAT_EQ(document.letters.letters[0].bandFraction[0], LetterModel().bandFraction[0]);

    // The same bands again change nothing and record nothing.
    EXPECT_FALSE(editor::applyColourBandResult(table, sceneTable, document, 1, steps));
    EXPECT_EQ(steps.steps.size(), 1u);
}

TEST_F(ColourBandCommandTest, WithoutASelectionOnlyTheTablesChange)
{
    // Both -1 and 2 miss the two letters, yet the document table still takes mode 1.
    for (int selected : {-1, 2}) {
        EXPECT_FALSE(editor::applyColourBandResult(twoBands(), sceneTable, document, selected, steps));
        EXPECT_EQ(document.layerColors.mode, 1);
    }
    EXPECT_TRUE(steps.steps.empty());
}

} // namespace
