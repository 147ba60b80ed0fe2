/*
 * Tests ParamPanel without any Qt widgets: the panel keeps a state record for each named widget
 * (text, enabled, visible, ticked, ranges, text colour) and changes those records in handlers for
 * typed text, ended edits, stepper moves and check-box clicks. The fixture builds and loads a
 * panel from in-memory preferences, as the editor starts it, with a fake host that records the pen
 * width and reports set outline bounds. Tests call the handlers in the order a user would cause
 * them and read the widget records, the LetterParams from collectBuildParams, the recorded
 * messages and the saved preferences. Two parameterised suites cover the enable rules over
 * combinations of inputs and the step-size check made on collection, and startPanel is called
 * again after saveBuildParams to check what a restart restores.
 */
#include "editor/panel/ParamPanel.h"
#include "support/EditorRoleFakes.h"

#include "base/LanguageTable.h"
#include "support/EditorFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using editor::ParamPanel;

namespace {

// Host double: it records the pen width the panel pushes and returns the bounds and scale members
// as set, so a test can change bounds and see them reach the collected parameters.
class FakePanelHost final : public testsupport::NullDesignView {
public:
    void setDocumentPenWidth(float width) override { penWidth = width; }
    engine::Vec4 outlineBounds() override { return bounds; }
    engine::Vec4 refreshOutlineBounds() override { return bounds; }
    float outlineScale() override { return scale; }

    float penWidth = 0.0f;
    // These 40 by 10 bounds are what the length and width fields show after an edit: 77 typed into
    // TFLength ends as 40.000 and an empty TFWidth as 10.000.
    engine::Vec4 bounds{0.0f, 0.0f, 40.0f, 10.0f};
    float scale = 1.0f;
};

bool isTopBox(const std::string& name)
{
    // A click is routed to the top or bottom handler by membership in the panel's list of top
    // boxes.
    return std::find(ParamPanel::s_upCheckBoxNames.begin(), ParamPanel::s_upCheckBoxNames.end(), name) !=
           ParamPanel::s_upCheckBoxNames.end();
}

// A panel built and loaded from the preferences, as the editor starts it.
class ParamPanelTest : public testing::Test {
protected:
    void SetUp() override { startPanel(); }

    void startPanel()
    {
        // A new panel over the same preferences and fakes, so calling this after saveBuildParams
        // acts like restarting the editor.
        panel = std::make_unique<ParamPanel>(preferences, messages, host);
        panel->buildParamPanel();
        panel->loadBuildParams();
    }

    // Typing a text into a field and leaving it.
    void enter(const std::string& field, const std::string& text)
    {
        // Typing alone leaves range correction to the end of the edit; the typing test below shows
        // an out-of-range 4 does not move the height stepper.
        panel->onParamFieldTyped(field, text);
        panel->onParamFieldEditingEnd(field);
    }
    void click(const std::string& box)
    {
        // The new tick state is the opposite of the current one and is passed to the handler, as a
        // toggled check box would report it.
        const bool ticked = !panel->widget(box).ticked;
        if (isTopBox(box))
            panel->onUpModeCheckBox(box, ticked);
        else
            panel->onDownModeCheckBox(box, ticked);
    }
    const std::string& text(const std::string& name) const { return panel->widget(name).text; }
    bool enabled(const std::string& name) const { return panel->widget(name).enabled; }
    bool visible(const std::string& name) const { return panel->widget(name).visible; }
    bool ticked(const std::string& name) const { return panel->widget(name).ticked; }
    // The message the step check records is the tip title and the step error text joined by a bar.
    static std::string stepError() { return getText("TIP_TIP") + "|" + getText("STEP_ERR"); }

    testsupport::MemoryPreferences preferences;
    testsupport::RecordingMessages messages;
    FakePanelHost host;
    std::unique_ptr<ParamPanel> panel;
};

TEST_F(ParamPanelTest, BuiltPanelShowsNoFinishAndFollowsTheStoredPenWidth)
{
    preferences.setFloat("3DPARA_PEN_W", 0.8f);
    panel = std::make_unique<ParamPanel>(preferences, messages, host);
    // Only built, not loaded, so the checks see the state buildParamPanel leaves, with the pen
    // width taken from the stored 0.8.
    panel->buildParamPanel();

    EXPECT_EQ(panel->buildParams().bottomMode, BOTTOM_NONE);
    EXPECT_FALSE(enabled("CheckBoxLeanPlace"));
    EXPECT_FALSE(enabled("TFTextLeanDis"));
    EXPECT_FALSE(enabled("step_TFTextLeanDis"));
    EXPECT_EQ(panel->widget("TFTextLeanDis").textColor, ParamPanel::GREYED_TEXT_COLOR);
    for (const char* field : {"TFLength", "TFWidth"}) {
        EXPECT_EQ(text(field), "0");
        EXPECT_FALSE(enabled(field));
        // Length and width have no stepper, and asking for a widget name the panel does not hold
        // throws std::out_of_range.
        EXPECT_THROW(panel->widget(ParamPanel::stepperNameOf(field)), std::out_of_range);
    }
    for (const editor::PanelWidgetName& entry : panel->widgetNames()) {
        if (entry.kind == editor::PanelWidgetKind::CheckBox) {
            EXPECT_FALSE(ticked(entry.name)) << entry.name;
        }
    }
    for (const char* finishWidget : {"TFUpStepH", "TFUpStpW", "TextBoard0", "ImgUpFill1", "step_TFUpFiled",
                                     "TextUpBump", "TFDownFillH", "BtnDownWiden", "TextBoard2X",
                                     "step_TFDownStepWidth", "step_TFTextOuterUp"})
        EXPECT_FALSE(visible(finishWidget)) << finishWidget;
    EXPECT_TRUE(visible("step_TFHeight"));
    EXPECT_TRUE(visible("step_TFArcR"));

    EXPECT_FLOAT_EQ(host.penWidth, 0.8f);
    EXPECT_EQ(text("TFPen"), "0.8");
    EXPECT_EQ(text("TFWallWidth"), "0.8");
    const editor::PanelWidgetState& wallStepper = panel->widget("step_TFWallWidth");
    // The wall stepper starts at the pen width and steps by it, so 0.8 gives 0.8, 1.6, 2.4, 3.2
    // and 4.0; the expectation uses 0.8f because the value is the float pen width.
    EXPECT_DOUBLE_EQ(wallStepper.minimum, 0.8f);
    EXPECT_DOUBLE_EQ(wallStepper.step, 0.8f);
    EXPECT_DOUBLE_EQ(wallStepper.maximum, 4.0);
}

TEST_F(ParamPanelTest, StoredPenWidthOutsideItsRangeIsBroughtIntoIt)
{
    // The stored pen width is held to 0.4 to 1.0: 9 becomes 1.0, 0.1 becomes 0.4, and NaN falls
    // back to 0.6, the default; the wall width and its stepper minimum follow each result.
    const std::pair<float, const char*> cases[] = {{9.0f, "1.0"}, {0.1f, "0.4"}, {std::nanf(""), "0.6"}};
    for (const auto& [stored, shown] : cases) {
        preferences.setFloat("3DPARA_PEN_W", stored);
        panel = std::make_unique<ParamPanel>(preferences, messages, host);
        panel->buildParamPanel();
        EXPECT_EQ(text("TFPen"), shown) << stored;
        EXPECT_EQ(text("TFWallWidth"), shown) << stored;
        EXPECT_FLOAT_EQ(float(panel->widget("step_TFWallWidth").minimum), std::stof(shown)) << stored;
    }
}

TEST_F(ParamPanelTest, LoadedDefaultsFillEveryField)
{
    // After loading, the lean angle shows whole degrees and the other fields one decimal.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"TFPen", "0.6"},       {"TFHeight", "30.0"},      {"TFWallWidth", "0.6"},     {"TFLeanAngle", "0"},
        {"TFTextLeanDis", "0.0"}, {"TFUpStepH", "3.0"},     {"TFUpStpW", "0.8"},        {"TFUpFill", "1.0"},
        {"TFUpFiled", "2.0"},   {"TextUpBump", "2.0"},     {"TFDownFillH", "1.0"},     {"TFDownWiden", "1.0"},
        {"TFDownStepUp", "3.0"}, {"TFDownStepWidth", "0.8"}, {"TFTextOuterUp", "0.0"}, {"TFArcR", "0.0"},
        {"TFTextAacH", "0.0"}};
    for (const auto& [field, shown] : expected)
        EXPECT_EQ(text(field), shown) << field;
    // The height's stepper event set the step height maxima.
    EXPECT_DOUBLE_EQ(panel->widget("TFUpStepH").maximum, (30.0 - 0.1) * 0.5);
    // The stepper carries the same maximum: (30 - 0.1) * 0.5 = 14.95.
    EXPECT_DOUBLE_EQ(panel->widget("step_TFDownStepUp").maximum, (30.0 - 0.1) * 0.5);
    // Bottom widening defaults to outward.
    EXPECT_TRUE(panel->buildParams().widenOutward);
}

// The enable matrix: the wall width, lean angle, lean distance and arc radius are typed in that order, then
// lean placement and the listed boxes are clicked.
struct EnableCase {
    const char* name;
    const char* wall;
    const char* angle;
    const char* distance;
    const char* arc;
    // Clicked after all four fields are entered.
    bool leanPlacement;
    // Boxes clicked in this order after lean placement.
    std::vector<std::string> clicks;
    // Expected: up step, down fill, down step, up fill, up bump, support, lean placement, arc field, lean
    // angle field, outer top widgets shown.
    std::array<bool, 10> expected;
};

// Lets gtest print a row by its name in failure output.
void PrintTo(const EnableCase& row, std::ostream* out) { *out << row.name; }

class ParamPanelEnableTest : public ParamPanelTest, public testing::WithParamInterface<EnableCase> {};

TEST_P(ParamPanelEnableTest, BoxesAndFieldsFollowTheRules)
{
    const EnableCase& row = GetParam();
    panel->setOutlinesValid(true);
    // Fields are entered one after another, so later rules see the earlier values; the arc radius
    // comes last.
    enter("TFWallWidth", row.wall);
    enter("TFLeanAngle", row.angle);
    enter("TFTextLeanDis", row.distance);
    enter("TFArcR", row.arc);
    if (row.leanPlacement)
        click("CheckBoxLeanPlace");
    for (const std::string& box : row.clicks)
        click(box);

    const std::array<bool, 10> actual = {enabled("CheckBoxUpStep"),   enabled("CheckBoxDownFill"),
                                         enabled("CheckBoxDownStep"), enabled("CheckBoxUpFill"),
                                         enabled("CheckBoxUpBump"),   enabled("CheckBoxDownSupport"),
                                         enabled("CheckBoxLeanPlace"), enabled("TFArcR"),
                                         enabled("TFLeanAngle"),      visible("TFTextOuterUp")};
    const char* names[] = {"up step", "down fill", "down step", "up fill", "up bump",
                           "support", "lean placement", "arc field", "lean field", "outer top"};
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i], row.expected[i]) << names[i];
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, ParamPanelEnableTest,
    testing::Values(
        EnableCase{"Plain", "0.6", "0", "0", "0", false, {}, {1, 1, 1, 1, 0, 1, 0, 1, 1, 1}},
        EnableCase{"WallOfOnePointTwoTakesBump", "1.2", "0", "0", "0", false, {}, {1, 1, 1, 1, 1, 1, 0, 1, 1, 1}},
        EnableCase{"WallJustBelowOnePointTwo", "1.19", "0", "0", "0", false, {}, {1, 1, 1, 1, 0, 1, 0, 1, 1, 1}},
        EnableCase{"HalfDegreeIsNoLean", "1.3", "0.5", "0", "0", false, {}, {1, 1, 1, 1, 1, 1, 0, 1, 1, 1}},
        EnableCase{"LeanWithoutDistance", "1.3", "3", "0", "0", false, {}, {1, 1, 0, 1, 0, 0, 1, 0, 1, 0}},
        EnableCase{"LeanWithDistance", "0.6", "3", "0.5", "0", false, {}, {0, 0, 0, 1, 0, 0, 1, 0, 1, 0}},
        EnableCase{"LeanPlacedWithoutDistance", "0.6", "3", "0.05", "0", true, {}, {0, 0, 0, 0, 0, 1, 1, 0, 1, 0}},
        EnableCase{"LeanPlacedWidened", "0.6", "3", "0.5", "0", true, {"CheckBoxDownWiden"},
                   {0, 0, 0, 0, 0, 1, 1, 0, 1, 0}},
        EnableCase{"ArcRadius", "1.3", "0", "0", "5", false, {}, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
        EnableCase{"BottomFillTicked", "0.6", "0", "0", "0", false, {"CheckBoxDownFill"},
                   {1, 1, 1, 1, 0, 0, 0, 1, 1, 0}},
        EnableCase{"TopFillTicked", "0.6", "0", "0", "0", false, {"CheckBoxUpFill"}, {1, 1, 1, 1, 0, 0, 0, 1, 1, 0}},
        EnableCase{"TopStepTicked", "0.6", "0", "0", "0", false, {"CheckBoxUpStep"}, {1, 1, 1, 1, 0, 1, 0, 1, 1, 1}},
        EnableCase{"BottomStepTicked", "0.6", "0", "0", "0", false, {"CheckBoxDownStep"},
                   {1, 1, 1, 1, 0, 1, 0, 1, 1, 1}}),
    [](const testing::TestParamInfo<EnableCase>& info) { return std::string(info.param.name); });

TEST_F(ParamPanelTest, LeavingAFieldCorrectsItsRangeAndWritesWholeDegrees)
{
    struct Case {
        const char* field;
        const char* typed;
        const char* shown;
    };
    // Leaving a field corrects it: height is held to 5 to 100 and empty becomes 5; the top fill to
    // 1 to 5, written with two decimals only when corrected; a lean angle is cut to whole degrees
    // and capped at 20; length and width show the outline bounds with three decimals.
    const Case cases[] = {{"TFHeight", "", "5"},         {"TFHeight", "3", "5"},      {"TFHeight", "150", "100"},
                          {"TFHeight", "42.5", "42.5"},  {"TFUpFill", "", "1.00"},    {"TFUpFill", "0.5", "1.00"},
                          {"TFUpFill", "7", "5.00"},     {"TFUpFill", "2.5", "2.5"},  {"TFLeanAngle", "0.5", "0"},
                          {"TFLeanAngle", "7.9", "7"},   {"TFLeanAngle", "", "0"},    {"TFLeanAngle", "25", "20"},
                          {"TFLength", "77", "40.000"},  {"TFWidth", "", "10.000"}};
    for (const Case& c : cases) {
        enter(c.field, c.typed);
        EXPECT_EQ(text(c.field), c.shown) << c.field << " \"" << c.typed << "\"";
    }
}

TEST_F(ParamPanelTest, HeightSetsTheStepHeightMaxima)
{
    // Height 3 is corrected to 5, so each step height maximum is (5 - 0.1) * 0.5 = 2.45, and the
    // top step stepper, loaded at 3.0, is pulled down to it.
    enter("TFHeight", "3");
    for (const char* name : {"TFUpStepH", "step_TFUpStepH", "TFDownStepUp", "step_TFDownStepUp"})
        EXPECT_DOUBLE_EQ(panel->widget(name).maximum, 2.45) << name;
    EXPECT_DOUBLE_EQ(panel->widget("step_TFUpStepH").value, 2.45);

    // A stepper move writes its field and runs the same rule: (20.5 - 0.1) * 0.5 = 10.2.
    panel->onParamStepperChanged("step_TFHeight", 20.5);
    EXPECT_EQ(text("TFHeight"), "20.5");
    EXPECT_DOUBLE_EQ(panel->widget("TFDownStepUp").maximum, 10.2);
}

TEST_F(ParamPanelTest, PenWidthRaisesTheWallWidth)
{
    // A pen width of 1.0 raises the wall from 0.6 and becomes the wall's minimum in field and
    // stepper, and the host receives it.
    enter("TFPen", "1.0");
    EXPECT_EQ(text("TFWallWidth"), "1.0");
    EXPECT_DOUBLE_EQ(panel->widget("TFWallWidth").minimum, 1.0);
    EXPECT_DOUBLE_EQ(panel->widget("step_TFWallWidth").minimum, 1.0);
    EXPECT_DOUBLE_EQ(panel->widget("step_TFWallWidth").value, 1.0);
    EXPECT_FLOAT_EQ(host.penWidth, 1.0f);
}

TEST_F(ParamPanelTest, WallStepperComesBackToThePenWidth)
{
    panel->onParamStepperChanged("step_TFPen", 0.8);
    EXPECT_EQ(text("TFPen"), "0.8");
    EXPECT_EQ(text("TFWallWidth"), "0.8");
    EXPECT_FLOAT_EQ(host.penWidth, 0.8f);

    // The wall stepper still reaches down to the starting pen width; the field's minimum holds.
    panel->onParamStepperChanged("step_TFWallWidth", 0.6);
    // The stepper's 0.6 is below the field minimum of 0.8, so the field keeps 0.8 and the stepper
    // is put back to it.
    EXPECT_EQ(text("TFWallWidth"), "0.8");
    EXPECT_DOUBLE_EQ(panel->widget("step_TFWallWidth").value, 0.8);
}

TEST_F(ParamPanelTest, SteppersWriteTheirFieldsAndRunTheRules)
{
    // Two pen-width steps reach 1.2, enough for the bump box.
    panel->onParamStepperChanged("step_TFWallWidth", 0.6 + 0.6);
    EXPECT_EQ(text("TFWallWidth"), "1.2");
    EXPECT_TRUE(enabled("CheckBoxUpBump"));

    // A 3 degree lean enables placement and the lean distance and takes the bump box away again.
    panel->onParamStepperChanged("step_TFLeanAngle", 3.0);
    EXPECT_EQ(text("TFLeanAngle"), "3");
    EXPECT_TRUE(enabled("CheckBoxLeanPlace"));
    EXPECT_FALSE(enabled("CheckBoxUpBump"));
    EXPECT_TRUE(enabled("TFTextLeanDis"));

    // Stepper values are clamped on the way in as well: 99 becomes the outer top maximum, 20.0.
    panel->onParamStepperChanged("step_TFTextOuterUp", 99.0);
    EXPECT_EQ(text("TFTextOuterUp"), "20.0");
}

TEST_F(ParamPanelTest, TypingMovesTheStepperOnlyWithinTheRange)
{
    // While typing, the stepper follows only values inside the range: 4 is below the height
    // minimum of 5 and leaves it at 30, while 40 moves it and the text stays as typed.
    panel->onParamFieldTyped("TFHeight", "4");
    EXPECT_DOUBLE_EQ(panel->widget("step_TFHeight").value, 30.0);
    panel->onParamFieldTyped("TFHeight", "40");
    EXPECT_DOUBLE_EQ(panel->widget("step_TFHeight").value, 40.0);
    EXPECT_EQ(text("TFHeight"), "40");

    // A typed lean angle moves the stepper in whole degrees, 2.7 to 2, and enables placement
    // before the edit ends.
    panel->onParamFieldTyped("TFLeanAngle", "2.7");
    EXPECT_DOUBLE_EQ(panel->widget("step_TFLeanAngle").value, 2.0);
    EXPECT_TRUE(enabled("CheckBoxLeanPlace"));
}

TEST_F(ParamPanelTest, FinishBoxesShowTheirOwnWidgets)
{
    // Each finish box shows its own row including its stepper; a second top box unticks the first
    // and hides its row, and clicking a ticked box unticks it.
    click("CheckBoxUpStep");
    for (const char* name : {"TFUpStepH", "TFUpStpW", "TextBoard0", "ImgBgUpStepW", "step_TFUpStpW"})
        EXPECT_TRUE(visible(name)) << name;

    click("CheckBoxUpFill");
    EXPECT_FALSE(ticked("CheckBoxUpStep"));
    EXPECT_FALSE(visible("TFUpStepH"));
    EXPECT_FALSE(visible("TFUpStpW"));
    for (const char* name : {"ImgBgUpFill", "TFUpFill", "ImgUpFill1", "step_TFUpFill"})
        EXPECT_TRUE(visible(name)) << name;

    click("CheckBoxUpFill");
    EXPECT_FALSE(ticked("CheckBoxUpFill"));
    EXPECT_FALSE(visible("TFUpFill"));

    // Bottom boxes exclude each other the same way and set bottomMode; the fill disables the
    // support box, which returns when the fill is unticked.
    click("CheckBoxDownStep");
    EXPECT_EQ(panel->buildParams().bottomMode, BOTTOM_STEP);
    EXPECT_TRUE(visible("step_TFDownStepWidth"));
    click("CheckBoxDownFill");
    EXPECT_FALSE(ticked("CheckBoxDownStep"));
    EXPECT_FALSE(enabled("CheckBoxDownSupport"));
    EXPECT_EQ(panel->buildParams().bottomMode, BOTTOM_FILL);
    click("CheckBoxDownFill");
    EXPECT_EQ(panel->buildParams().bottomMode, BOTTOM_NONE);
    EXPECT_FALSE(visible("TFDownFillH"));
    EXPECT_TRUE(enabled("CheckBoxDownSupport"));
}

// One step-check row: the height, the box ticked, the step width and height entered, and the
// expected mode, collected step height and whether the step error is shown.
struct StepCase {
    const char* name;
    const char* height;
    const char* box;
    const char* width;
    const char* stepHeight;
    int32_t mode;
    float collectedHeight;
    bool error;
};

void PrintTo(const StepCase& row, std::ostream* out) { *out << row.name; }

class ParamPanelStepTest : public ParamPanelTest, public testing::WithParamInterface<StepCase> {};

TEST_P(ParamPanelStepTest, StepsMustFitHalfTheHeight)
{
    const StepCase& row = GetParam();
    // The box decides which pair of fields takes the width and the height.
    const bool top = std::string(row.box) == "CheckBoxUpStep";
    enter("TFHeight", row.height);
    click(row.box);
    enter(top ? "TFUpStpW" : "TFDownStepWidth", row.width);
    enter(top ? "TFUpStepH" : "TFDownStepUp", row.stepHeight);

    // Collecting runs the step check, which can change the mode and height and record the error
    // message.
    const LetterParams& params = panel->collectBuildParams();
    EXPECT_EQ(top ? params.topMode : params.bottomMode, row.mode);
    EXPECT_FLOAT_EQ(top ? params.topStepHeight : params.bottomStepHeight, row.collectedHeight);
    EXPECT_EQ(params.topStepOrFillet, top && row.mode == TOP_STEP);
    if (!top) {
        EXPECT_EQ(params.bottomStepOn, !row.error);
    }
    // Stops the row if the language table has no step error text, since the expected message is
    // built from it.
    ASSERT_FALSE(getText("STEP_ERR").empty());
    EXPECT_EQ(messages.shown, row.error ? std::vector<std::string>{stepError()} : std::vector<std::string>{});
}

// With height 20, a 2.4 wide, 3 high step is kept on either side and a bottom step of 8 is
// collected as 5.2; at height 8 the 2.4 width is too wide, so the top keeps its mode with height 0
// while the bottom drops to no step at -0.8, both with the error.
INSTANTIATE_TEST_SUITE_P(
    Collect, ParamPanelStepTest,
    testing::Values(StepCase{"TopFits", "20", "CheckBoxUpStep", "2.4", "3", TOP_STEP, 3.0f, false},
                    StepCase{"TopTooWide", "8", "CheckBoxUpStep", "2.4", "3", TOP_STEP, 0.0f, true},
                    StepCase{"BottomFits", "20", "CheckBoxDownStep", "2.4", "3", BOTTOM_STEP, 3.0f, false},
                    StepCase{"BottomLowered", "20", "CheckBoxDownStep", "2.4", "8", BOTTOM_STEP, 5.2f, false},
                    StepCase{"BottomTooWide", "8", "CheckBoxDownStep", "2.4", "3", BOTTOM_NONE, -0.8f, true}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(ParamPanelTest, FillsAreLimitedByTheHeight)
{
    enter("TFHeight", "20");
    click("CheckBoxDownFill");
    click("CheckBoxUpFill");
    // Fill heights are typed without ending the edit, so only collection limits them: at height 20
    // a bottom fill of 19 is collected as 20 and a top fill of 17 as 16.
    panel->onParamFieldTyped("TFDownFillH", "19");
    panel->onParamFieldTyped("TFUpFill", "17");
    LetterParams params = panel->collectBuildParams();
    EXPECT_EQ(params.bottomMode, BOTTOM_FILL);
    EXPECT_FLOAT_EQ(params.bottomFillHeight, 20.0f);
    EXPECT_EQ(params.topMode, TOP_FILL);
    EXPECT_FLOAT_EQ(params.topFillHeight, 16.0f);

    // 18 is collected as typed, and the top fillet then takes its own height of 7.5 with
    // topStepOrFillet set and no message.
    panel->onParamFieldTyped("TFDownFillH", "18");
    click("CheckBoxUpField");
    panel->onParamFieldTyped("TFUpFiled", "7.5");
    params = panel->collectBuildParams();
    EXPECT_FLOAT_EQ(params.bottomFillHeight, 18.0f);
    EXPECT_EQ(params.topMode, TOP_FILLET);
    EXPECT_FLOAT_EQ(params.topFillHeight, 7.5f);
    EXPECT_TRUE(params.topStepOrFillet);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ParamPanelTest, CollectCorrectsHeightAndWallAndTakesTheOutlineBounds)
{
    // Typed without ending the edit, so collection does the correcting: height 3 becomes 5 and the
    // wall 0.4 becomes 0.6, the pen width, with both fields rewritten.
    panel->onParamFieldTyped("TFHeight", "3");
    panel->onParamFieldTyped("TFWallWidth", "0.4");
    // The bounds are read during collection, so this change reaches the parameters.
    host.bounds = engine::Vec4(-1.0f, -2.0f, 3.0f, 4.0f);
    const LetterParams& params = panel->collectBuildParams();
    EXPECT_FLOAT_EQ(params.charHeight, 5.0f);
    EXPECT_EQ(text("TFHeight"), "5");
    EXPECT_FLOAT_EQ(params.wallWidth, 0.6f);
    EXPECT_EQ(text("TFWallWidth"), "0.6");
    EXPECT_FLOAT_EQ(params.outlineBounds.z, 3.0f);
    EXPECT_EQ(params.variant, 1);
}

TEST_F(ParamPanelTest, LeanWithoutPlacementClearsSupportAndOuterTop)
{
    panel->setOutlinesValid(true);
    // Outer top shown with valid outlines, so its height of 3 is collected while the letter is
    // upright.
    panel->updateOuterTopWidgets(true);
    enter("TFTextOuterUp", "3");
    click("CheckBoxDownSupport");
    LetterParams params = panel->collectBuildParams();
    EXPECT_FLOAT_EQ(params.outestHeight, 3.0f);
    EXPECT_TRUE(params.supportPlate);
    EXPECT_FALSE(params.leanOn);

    // A placed lean keeps the support plate but drops the outer top height to 0.
    enter("TFLeanAngle", "5");
    enter("TFTextLeanDis", "1.5");
    click("CheckBoxLeanPlace");
    params = panel->collectBuildParams();
    EXPECT_TRUE(params.leanOn);
    EXPECT_TRUE(params.leanPlacement);
    EXPECT_TRUE(params.supportPlate);
    EXPECT_FLOAT_EQ(params.leanAngle, 5.0f);
    EXPECT_FLOAT_EQ(params.leanDistance, 1.5f);
    EXPECT_FLOAT_EQ(params.outestHeight, 0.0f);

    // Without placement the lean stays on but support is cleared, and no arc is set.
    click("CheckBoxLeanPlace");
    params = panel->collectBuildParams();
    EXPECT_TRUE(params.leanOn);
    EXPECT_FALSE(params.leanPlacement);
    EXPECT_FALSE(params.supportPlate);
    EXPECT_FLOAT_EQ(params.outestHeight, 0.0f);
    EXPECT_EQ(params.arcMode, 0);
    EXPECT_FLOAT_EQ(params.arcDepth, 0.0f);
}

TEST_F(ParamPanelTest, HalfADegreeBuildsAnUprightLetter)
{
    click("CheckBoxDownSupport");
    // Half a degree is collected as 0 and counts as no lean, so support stays on.
    panel->onParamFieldTyped("TFLeanAngle", "0.5");
    LetterParams params = panel->collectBuildParams();
    EXPECT_FLOAT_EQ(params.leanAngle, 0.0f);
    EXPECT_FALSE(params.leanOn);
    EXPECT_TRUE(params.supportPlate);
}

TEST_F(ParamPanelTest, ArcRadiusSelectsTheArcedForm)
{
    // An arc radius selects arc mode 1 with the radius as depth and TFTextAacH as margin, and both
    // finishes are off.
    enter("TFArcR", "5");
    enter("TFTextAacH", "1.5");
    const LetterParams& params = panel->collectBuildParams();
    EXPECT_EQ(params.arcMode, 1);
    EXPECT_FLOAT_EQ(params.arcDepth, 5.0f);
    EXPECT_FLOAT_EQ(params.arcMargin, 1.5f);
    EXPECT_EQ(params.topMode, TOP_NONE);
    EXPECT_EQ(params.bottomMode, BOTTOM_NONE);
}

// An arched build leaves the top and bottom finishes out: they show disabled with their rows, keep their
// values and are stored as chosen, and come back when the arc depth returns to 0.
TEST_F(ParamPanelTest, AnArcDepthDisablesTheFinishesAndKeepsThem)
{
    click("CheckBoxUpField");
    click("CheckBoxDownStep");
    enter("TFUpFiled", "3.5");
    const std::vector<std::string> rows = {"TFUpFiled", "step_TFUpFiled", "TFDownStepUp", "step_TFDownStepUp",
                                           "TFDownStepWidth", "step_TFDownStepWidth"};
    enter("TFArcR", "5");
    for (const char* box : {"CheckBoxUpField", "CheckBoxDownStep"})
        EXPECT_TRUE(ticked(box) && !enabled(box)) << box;
    for (const std::string& name : rows)
        EXPECT_TRUE(visible(name) && !enabled(name)) << name;
    EXPECT_EQ(panel->widget("TFUpFiled").textColor, ParamPanel::GREYED_TEXT_COLOR);
    const LetterParams arched = panel->collectBuildParams();
    EXPECT_EQ(arched.topMode, TOP_NONE);
    EXPECT_EQ(arched.bottomMode, BOTTOM_NONE);

    // Saving stores the boxes as ticked, not the modes the arc turned off.
    panel->saveBuildParams();
    EXPECT_EQ(preferences.getInt("3DPARA_UP_MOD", -1), TOP_FILLET);
    EXPECT_EQ(preferences.getInt("3DPARA_DOWN_MOD", -1), BOTTOM_STEP);
    // After the restart the stored arc of 5 again disables the ticked top box and its field.
    startPanel();
    EXPECT_EQ(text("TFArcR"), "5.0");
    EXPECT_TRUE(ticked("CheckBoxUpField") && !enabled("CheckBoxUpField")) << "loaded as it was left";
    EXPECT_FALSE(enabled("TFUpFiled"));

    // Clearing the arc enables the finishes again, with their value of 3.5 kept.
    enter("TFArcR", "0");
    for (const char* box : {"CheckBoxUpField", "CheckBoxDownStep"})
        EXPECT_TRUE(ticked(box) && enabled(box)) << box;
    for (const std::string& name : rows)
        EXPECT_TRUE(visible(name) && enabled(name)) << name;
    EXPECT_EQ(panel->widget("TFUpFiled").textColor, ParamPanel::ENABLED_TEXT_COLOR);
    const LetterParams upright = panel->collectBuildParams();
    EXPECT_EQ(upright.topMode, TOP_FILLET);
    EXPECT_FLOAT_EQ(upright.topFillHeight, 3.5f);
    EXPECT_EQ(upright.bottomMode, BOTTOM_STEP);
}

TEST_F(ParamPanelTest, SaveThenLoadRestoresThePanel)
{
    const std::vector<std::pair<const char*, const char*>> values = {
        {"TFPen", "0.8"},         {"TFHeight", "40.0"},     {"TFWallWidth", "1.6"},  {"TFLeanAngle", "5"},
        {"TFTextLeanDis", "1.5"}, {"TFUpStepH", "12.5"},    {"TFUpStpW", "1.1"},     {"TFUpFill", "2.2"},
        {"TFUpFiled", "3.3"},     {"TextUpBump", "1.4"},    {"TFDownFillH", "2.6"},  {"TFDownWiden", "1.7"},
        {"TFDownStepUp", "4.5"},  {"TFDownStepWidth", "2.1"}, {"TFTextOuterUp", "6.5"}, {"TFArcR", "7.0"},
        {"TFTextAacH", "2.5"}};
    // The arc fields are set while an arc is on and the arc is then cleared, so the margin 2.5 is
    // saved while the finishes stay usable; the reloaded arc reads 0.0.
    enter("TFArcR", "7");
    enter("TFTextAacH", "2.5");
    enter("TFArcR", "0");
    for (const auto& [field, value] : values)
        if (std::string(field) != "TFArcR" && std::string(field) != "TFTextAacH")
            enter(field, value);
    click("CheckBoxLeanPlace");
    click("CheckBoxDownSupport");
    click("CheckBoxUpField");
    click("CheckBoxDownWiden");
    // Flips widenOutward from its default true to false.
    panel->onBtnDownWiden();
    const LetterParams saved = panel->collectBuildParams();
    ASSERT_EQ(saved.topMode, TOP_FILLET);
    ASSERT_EQ(saved.bottomMode, BOTTOM_WIDEN);
    ASSERT_TRUE(saved.supportPlate);
    ASSERT_TRUE(saved.leanPlacement);
    panel->saveBuildParams();

    startPanel();
    for (const auto& [field, value] : values)
        EXPECT_EQ(text(field), std::string(field) == "TFArcR" ? "0.0" : value) << field;
    for (const char* box : {"CheckBoxUpField", "CheckBoxDownWiden", "CheckBoxLeanPlace", "CheckBoxDownSupport"})
        EXPECT_TRUE(ticked(box) && enabled(box)) << box;
    EXPECT_TRUE(visible("TFUpFiled"));
    EXPECT_TRUE(visible("BtnDownWiden"));
    const LetterParams loaded = panel->collectBuildParams();
    EXPECT_FALSE(loaded.widenOutward);
    EXPECT_EQ(loaded.topMode, TOP_FILLET);
    EXPECT_EQ(loaded.bottomMode, BOTTOM_WIDEN);
    EXPECT_TRUE(loaded.supportPlate);
    EXPECT_TRUE(loaded.leanPlacement);
    EXPECT_FLOAT_EQ(loaded.leanAngle, 5.0f);
    EXPECT_FLOAT_EQ(loaded.wallWidth, 1.6f);
    EXPECT_FLOAT_EQ(loaded.penWidth, 0.8f);
    // Saving also writes colour mode 0.
    EXPECT_EQ(preferences.getInt("3DPARA_COLOR_MOD", -1), 0);
}

TEST_F(ParamPanelTest, StoredChoicesWithoutLeanPlacement)
{
    // The support box is stored as it stands, also without lean placement.
    click("CheckBoxDownSupport");
    click("CheckBoxUpStep");
    click("CheckBoxDownStep");
    panel->saveBuildParams();
    EXPECT_TRUE(preferences.getBool("3DPARA_IS_DOWN_SUP", false));
    // Saving stores widenOutward, still at its default true.
    EXPECT_TRUE(preferences.getBool("3DPARA_IS_OUTW", false));

    startPanel();
    EXPECT_TRUE(ticked("CheckBoxDownSupport") && enabled("CheckBoxDownSupport"));
    EXPECT_TRUE(ticked("CheckBoxUpStep"));
    EXPECT_TRUE(visible("TFUpStpW"));
    EXPECT_TRUE(visible("TextBoard0"));
    EXPECT_EQ(panel->buildParams().bottomMode, BOTTOM_STEP);
    EXPECT_TRUE(panel->buildParams().widenOutward);
}

TEST_F(ParamPanelTest, StoredModesOutsideTheirRangesAreIgnored)
{
    // Modes 4 and 3 lie outside the stored ranges and are dropped, so nothing is ticked; a stored
    // height of 500 is clamped to 100.
    preferences.setInt("3DPARA_UP_MOD", 4);
    preferences.setInt("3DPARA_DOWN_MOD", 3);
    preferences.setFloat("3DPARA_CHAR_H", 500.0f);
    startPanel();
    for (const char* box : ParamPanel::s_upCheckBoxNames)
        EXPECT_FALSE(ticked(box)) << box;
    EXPECT_EQ(panel->buildParams().bottomMode, BOTTOM_NONE);
    EXPECT_EQ(text("TFHeight"), "100.0");
}

} // namespace
