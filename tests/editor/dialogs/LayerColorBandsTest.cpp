/*
 * Tests LayerColorBands, which turns a LayerColorTable and a preferences store into an editable
 * set of ten colour bands over a model's height. Each test chooses a mode, moves splits, toggles
 * or links bands, or changes extruder colours, then reads the bands back or calls resultTable for
 * each band's top fraction, extruder and colour. The fixture opens every dialog over one shared
 * in-memory store. A saveSettings call is therefore what a later open in the same test reads, and
 * edits without it leave the store empty. The two helpers check all COLOUR_BAND_COUNT entries of a
 * result table, and they expect each band's colour to be its extruder's colour.
 */
#include "editor/dialogs/LayerColorBands.h"
#include "support/EditorFakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using editor::LayerColorBands;

// Short names for the two extruder constants, so the expected extruder rows below read as one
// letter per band.
constexpr int L = LayerColorBands::kLeft;
constexpr int R = LayerColorBands::kRight;

// A default table whose only change is the model height; the dialog takes its height in
// millimetres from it.
LayerColorTable tableOfHeight(float height)
{
    LayerColorTable table;
    table.modelHeight = height;
    return table;
}

class LayerColorBandsTest : public ::testing::Test {
protected:
    // Each call builds a new dialog over the same store, so whatever an earlier dialog in the test
    // saved is what this one opens with.
    LayerColorBands open(float height = 40.0f) { return LayerColorBands(tableOfHeight(height), store); }

    // Tests read its values and data maps directly to see what, if anything, a dialog wrote.
    testsupport::MemoryPreferences store;
};

// Fractions are compared within 1e-6 because they are floats derived from millimetre splits; the
// vector must hold at least COLOUR_BAND_COUNT entries.
void expectFractions(const LayerColorTable& table, const std::vector<float>& fractions)
{
    for (int i = 0; i < COLOUR_BAND_COUNT; ++i)
        EXPECT_NEAR(table.fraction[i], fractions[i], 1e-6) << "band " << i;
}

void expectBands(const LayerColorTable& table, const std::vector<int>& extruders)
{
    for (int i = 0; i < COLOUR_BAND_COUNT; ++i) {
        EXPECT_EQ(table.extruder[i], extruders[i]) << "band " << i;
        // A band on the left extruder must carry leftColour and any other band rightColour,
        // converted from Color3B to the table's Color4F.
        const engine::Color3B expected = extruders[i] == L ? table.leftColour : table.rightColour;
        EXPECT_EQ(table.colour[i], engine::Color4F(expected)) << "band " << i;
    }
}

// With an empty store the dialog opens in mode 0 with band 9 selected and the height shown to one
// decimal. Every band reaches the full height, fraction 1, on the right extruder in magenta.
TEST_F(LayerColorBandsTest, FirstOpeningIsOneRightBand)
{
    const LayerColorBands bands = open();
    EXPECT_EQ(bands.mode(), 0);
    EXPECT_EQ(bands.selectedBand(), 9);
    EXPECT_EQ(bands.heightText(), "40.0");
    const LayerColorTable table = bands.resultTable();
    EXPECT_EQ(table.mode, 0);
    EXPECT_EQ(table.rightColour, engine::Color3B::MAGENTA);
    expectFractions(table, std::vector<float>(10, 1.0f));
    expectBands(table, std::vector<int>(10, R));
}

// One row of the table-driven test: the dialog mode to choose, the edits to make, and the table
// mode, ten fractions and ten extruders expected.
struct OkCase {
    const char* name;
    int mode;
    std::function<void(LayerColorBands&)> edit;
    int tableMode;
    std::vector<float> fractions;
    std::vector<int> extruders;
};

// On 40 mm, split 0 at 6 mm is 15 % and split 1 at 16 mm is 40 %, so the stripes alternate 15 %
// and 25 % widths: 0.15, 0.40, 0.55, 0.80, 0.95, then 1 for the rest. Stripes report table mode 2
// like three bands, and free bands report table mode 0.
TEST_F(LayerColorBandsTest, OkTablesOnAFortyMillimetreLetter)
{
    const auto unchanged = [](LayerColorBands&) {};
    const std::vector<OkCase> cases = {
        {"two bands", 1, unchanged, 1, {0.5f, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {R, L, L, L, L, L, L, L, L, L}},
        {"three bands", 2, unchanged, 2, {0.1f, 0.9f, 1, 1, 1, 1, 1, 1, 1, 1}, {R, L, R, R, R, R, R, R, R, R}},
        {"stripes", 3, unchanged, 2, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f},
         {R, L, R, L, R, L, R, L, R, L}},
        {"stripes of 15 and 25 %", 3,
         [](LayerColorBands& bands) {
             bands.setSplitValue(0, 6.0);
             bands.setSplitValue(1, 16.0);
         },
         2, {0.15f, 0.4f, 0.55f, 0.8f, 0.95f, 1, 1, 1, 1, 1}, {R, L, R, L, R, L, R, L, R, L}},
        {"free bands", 4, [](LayerColorBands& bands) { bands.toggleBand(9); }, 0,
         {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f}, {R, R, R, R, R, R, R, R, R, L}},
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.name);
        LayerColorBands bands = open();
        bands.chooseMode(c.mode);
        c.edit(bands);
        const LayerColorTable table = bands.resultTable();
        EXPECT_EQ(table.mode, c.tableMode);
        // The result keeps a default table's model height rather than the 40 mm the dialog was
        // opened with.
        EXPECT_EQ(table.modelHeight, LayerColorTable().modelHeight);
        expectFractions(table, c.fractions);
        expectBands(table, c.extruders);
    }
}

// One percent of 40 mm is 0.4 mm. A split moved past its neighbour is clamped to the neighbour's
// value plus or minus that step rather than rejected.
TEST_F(LayerColorBandsTest, SplitsOfThreeBandsStayOnePercentApart)
{
    LayerColorBands bands = open();
    bands.chooseMode(2);
    bands.setSplitValue(1, 0.0);
    EXPECT_DOUBLE_EQ(bands.split(1).value, 4.4); // split 0 (10 %) + 1 %
    EXPECT_EQ(bands.split(1).text, "4.4");
    bands.setSplitValue(0, 40.0);
    EXPECT_DOUBLE_EQ(bands.split(0).value, 4.0); // split 1 - 1 %
}

// In two-band mode split 0 may reach at most 40 mm less 1 % (39.6). enterSplitText returns the
// texts the field shows, and a typed value keeps its full precision while the text shows one
// decimal.
TEST_F(LayerColorBandsTest, TypedSplitsAreClampedOnEnterAndDiscardedOnLeaving)
{
    LayerColorBands bands = open();
    bands.chooseMode(1);
    EXPECT_DOUBLE_EQ(bands.split(0).highest, 39.6);

    EXPECT_EQ(bands.enterSplitText(0, "150"), (std::vector<std::string>{"39", "39.6"}));
    EXPECT_DOUBLE_EQ(bands.split(0).value, 39.6);
    EXPECT_EQ(bands.enterSplitText(0, ""), (std::vector<std::string>{"39"}));
    EXPECT_EQ(bands.enterSplitText(0, "12.34"), (std::vector<std::string>{"12.3"}));
    EXPECT_NEAR(bands.split(0).value, 12.34, 1e-5);

    // Leaving the field with a value below the 1 % floor discards it: both text and value stay as
    // they were, while an allowed value is taken and reformatted to one decimal.
    bands.leaveSplitField(0, "0.1"); // below 1 %
    EXPECT_EQ(bands.split(0).text, "12.3");
    EXPECT_NEAR(bands.split(0).value, 12.34, 1e-5);
    bands.leaveSplitField(0, "20");
    EXPECT_DOUBLE_EQ(bands.split(0).value, 20.0);
    EXPECT_EQ(bands.split(0).text, "20.0");
}

// Bands 2 and 6 are linked, so toggling band 2 also moves band 6, while band 4 is not linked and
// moves alone. A colour change then repaints only bands on that extruder, so band 5 stays magenta
// on the right.
TEST_F(LayerColorBandsTest, LinkedFreeBandsSwapTogether)
{
    LayerColorBands bands = open();
    bands.chooseMode(4);
    bands.setBandLinked(2, true);
    bands.setBandLinked(6, true);
    bands.toggleBand(2);
    bands.toggleBand(4);
    for (int band = 0; band < 10; ++band)
        EXPECT_EQ(bands.bandExtruder(band), (band == 2 || band == 4 || band == 6) ? L : R) << band;
    bands.setExtruderColour(L, engine::Color3B(1, 2, 3));
    EXPECT_EQ(bands.bandColour(4), engine::Color3B(1, 2, 3));
    EXPECT_EQ(bands.bandColour(5), engine::Color3B::MAGENTA);
}

// Choosing a mode and toggling a band write nothing; only saveSettings touches the store.
TEST_F(LayerColorBandsTest, NothingIsStoredUntilSaved)
{
    LayerColorBands bands = open();
    bands.chooseMode(3);
    bands.toggleBand(0);
    EXPECT_TRUE(store.values.empty());
    EXPECT_TRUE(store.data.empty());
}

// Splits are reopened as fractions of the height, so a split at 14 mm of 40 mm lands at the same
// share of 80 mm. Band assignments come back from the stored extruder data even though both
// colours were saved equal.
TEST_F(LayerColorBandsTest, SavedChoiceReopensOnAnotherHeight)
{
    {
        LayerColorBands bands = open();
        bands.chooseMode(4);
        bands.toggleBand(1);
        bands.toggleBand(7);
        bands.setSplitValue(3, 14.0);
        // Equal extruder colours must not lose the assignments.
        bands.setExtruderColour(L, engine::Color3B(9, 9, 9));
        bands.setExtruderColour(R, engine::Color3B(9, 9, 9));
        bands.saveSettings(store);
    }
    EXPECT_EQ(store.data["LYCOLOR_EXTRUDE"],
              (std::vector<unsigned char>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(store.data["LYCOLOR_LEFT"], (std::vector<unsigned char>{9, 9, 9}));

    const LayerColorBands reopened = open(80.0f);
    EXPECT_EQ(reopened.mode(), 4);
    for (int band = 0; band < 10; ++band)
        EXPECT_EQ(reopened.bandExtruder(band), (band == 1 || band == 7) ? L : R) << band;
    EXPECT_EQ(reopened.leftColour(), engine::Color3B(9, 9, 9));
    EXPECT_NEAR(reopened.split(3).value, 28.0, 1e-4); // 35 % of 80 mm
    EXPECT_NEAR(reopened.split(3).lowest, 24.8, 1e-4); // split 2 (30 %) + 1 %
    EXPECT_NEAR(reopened.split(3).highest, 39.2, 1e-4); // split 4 (50 %) - 1 %
    // The result table built at the new height keeps band 7 on the left extruder.
    EXPECT_EQ(reopened.resultTable().extruder[7], L);
}

// Reopened stripes select band 1 and keep both split values, giving the same fractions as the
// stripes row of the OK test.
TEST_F(LayerColorBandsTest, SavedStripesReopenWithTheirSplits)
{
    {
        LayerColorBands bands = open();
        bands.chooseMode(3);
        bands.setSplitValue(0, 6.0);
        bands.setSplitValue(1, 16.0);
        bands.saveSettings(store);
    }
    const LayerColorBands reopened = open();
    EXPECT_EQ(reopened.mode(), 3);
    EXPECT_EQ(reopened.selectedBand(), 1);
    EXPECT_DOUBLE_EQ(reopened.split(0).value, 6.0);
    EXPECT_DOUBLE_EQ(reopened.split(1).value, 16.0);
    expectFractions(reopened.resultTable(), {0.15f, 0.4f, 0.55f, 0.8f, 0.95f, 1, 1, 1, 1, 1});
}

// A stored mode of 7 falls back to mode 0. With mode 4 stored, a two-byte left colour and ten
// bytes of extruder data, shorter than the forty a save writes, are ignored in favour of the table
// passed in, while the mode itself is kept.
TEST_F(LayerColorBandsTest, DamagedStoreOpensWithoutHarm)
{
    LayerColorTable table = tableOfHeight(40.0f);
    table.extruder = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    table.leftColour = engine::Color3B(10, 20, 30);

    store.setInt("LYCOLOR_MOD", 7);
    EXPECT_EQ(LayerColorBands(table, store).mode(), 0);

    store.setInt("LYCOLOR_MOD", 4);
    store.setData("LYCOLOR_LEFT", {1, 2});
    store.setData("LYCOLOR_EXTRUDE", std::vector<unsigned char>(10, 1));
    const LayerColorBands bands(table, store);
    EXPECT_EQ(bands.mode(), 4);
    EXPECT_EQ(bands.leftColour(), table.leftColour);
    for (int band = 0; band < 10; ++band)
        EXPECT_EQ(bands.bandExtruder(band), table.extruder[band]) << band;
    // No stored percentages: every split sits at its lowest (0) and the table stays finite.
    for (float fraction : bands.resultTable().fraction)
        EXPECT_TRUE(fraction >= 0.0f && fraction <= 1.0f);
}

// A positive letter height wins. Otherwise the field's number is used, limited to 5..100 with
// empty text counting as 5: "2" gives 5 and "250" gives 100. A table of zero height opens at 5 mm,
// and two bands still split it at half.
TEST_F(LayerColorBandsTest, FlatLetterUsesTheLimitedHeightField)
{
    struct Case {
        std::optional<float> letter;
        const char* field;
        float height;
    };
    for (const Case& c : {Case{25.5f, "80", 25.5f}, Case{0.0f, "30", 30.0f}, Case{std::nullopt, "", 5.0f},
                          Case{std::nullopt, "2", 5.0f}, Case{std::nullopt, "250", 100.0f},
                          Case{-1.0f, "42.5", 42.5f}})
        EXPECT_FLOAT_EQ(editor::colourBandModelHeight(c.letter, c.field), c.height) << c.field;

    LayerColorBands flat = open(0.0f);
    EXPECT_FLOAT_EQ(flat.modelHeight(), 5.0f);
    flat.chooseMode(1);
    EXPECT_FLOAT_EQ(flat.resultTable().fraction[0], 0.5f);
}

// Each channel is parsed and limited to 0..255: "300" gives 255 and "-4" gives 0, empty or
// unparsable text gives 0, "12.7" keeps only 12, and a leading space is accepted.
TEST(ColourFieldsTest, ChannelsAreLimitedAndEmptyCountsZero)
{
    EXPECT_EQ(editor::colourFromFields("300", "", "12.7"), engine::Color3B(255, 0, 12));
    EXPECT_EQ(editor::colourFromFields("-4", "x", " 7"), engine::Color3B(0, 0, 7));
}

} // namespace
