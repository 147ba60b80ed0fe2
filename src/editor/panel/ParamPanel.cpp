/*
 * Holds the letter parameter panel as named widget states (text, range, stepper value, tick,
 * enabled, visible, colour) and keeps fields, steppers, check boxes and the letter parameters
 * consistent. Typed text, editing end and stepper changes go through range correction and then
 * per-field rules. Changes to the lean angle, lean distance, wall width, pen width and arc radius
 * re-run the enable rules, which decide which finish boxes, support and lean placement boxes,
 * outer-top group and finish rows can be used. Top and bottom finishes are one-of groups: ticking
 * a box shows its widgets and hides the rest. Before buildParamPanel no field has a range, so the
 * range handlers do nothing.
 */
#include "editor/panel/ParamPanel.h"

#include "base/Numbers.h"
#include "editor/panel/PanelFields.h"
#include "editor/panel/PanelNumbers.h"

#include <algorithm>
#include <cmath>

namespace editor {

// TFLength and TFWidth come first, then the 17 fields of kRangedFields in the same order; only
// those 17 get steppers.
const std::array<const char*, 19> ParamPanel::s_paramFieldNames = {
    "TFLength",    "TFWidth",      "TFPen",       "TFHeight",     "TFWallWidth",     "TFLeanAngle",   "TFTextLeanDis",
    "TFUpStepH",   "TFUpStpW",     "TFUpFill",    "TFUpFiled",    "TextUpBump",      "TFDownFillH",   "TFDownWiden",
    "TFDownStepUp", "TFDownStepWidth", "TFTextOuterUp", "TFArcR", "TFTextAacH"};
// The order matches kTopFinishWidgets, so a box's index is its top mode.
const std::array<const char*, 4> ParamPanel::s_upCheckBoxNames = {"CheckBoxUpStep", "CheckBoxUpFill",
                                                                  "CheckBoxUpField", "CheckBoxUpBump"};
// These are not in bottom-mode order; a box's mode comes from kBottomFinishBoxes, and the support
// and lean placement boxes have none.
const std::array<const char*, 5> ParamPanel::s_downCheckBoxNames = {
    "CheckBoxDownFill", "CheckBoxDownWiden", "CheckBoxDownSupport", "CheckBoxLeanPlace", "CheckBoxDownStep"};

namespace {

// Wall widths from this value on take a bump top (1.2 with room for the float steps of the stepper).
constexpr double kBumpWallWidth = 1.2 - 1e-4;

const std::vector<std::string> kLabels = {
    "ImgBgUpStepH",   "ImgBgUpFill",    "ImgBgUpField",   "ImgBgUpBump", "ImgUpFill1",  "ImgUpField1",
    "ImgUpBump1",     "TextBoard0",     "ImgBgUpStepW",   "ImgBgDownFill", "ImgDownFillH", "ImgBgDownWiden",
    "ImgBgDownStepH", "ImgBgDownStepW", "TextBoard2X",    "TextOuterUpBG"};
const std::vector<std::string> kButtons = {"BtnDownWiden", "BtnOuterUp"};

// The widgets of each top finish, and of each bottom finish (fill, widen, step).
const std::array<std::vector<std::string>, 4> kTopFinishWidgets = {{
    {"ImgBgUpStepH", "TFUpStepH", "step_TFUpStepH", "ImgBgUpStepW", "TFUpStpW", "TextBoard0", "step_TFUpStpW"},
    {"ImgBgUpFill", "TFUpFill", "ImgUpFill1", "step_TFUpFill"},
    {"ImgBgUpField", "TFUpFiled", "ImgUpField1", "step_TFUpFiled"},
    {"ImgBgUpBump", "TextUpBump", "ImgUpBump1", "step_TextUpBump"},
}};
// Indexed by bottom mode, in the order of kBottomFinishBoxes.
const std::array<std::vector<std::string>, 3> kBottomFinishWidgets = {{
    {"TFDownFillH", "ImgBgDownFill", "ImgDownFillH", "step_TFDownFillH"},
    {"TFDownWiden", "ImgBgDownWiden", "BtnDownWiden", "step_TFDownWiden"},
    {"TFDownStepUp", "TFDownStepWidth", "ImgBgDownStepH", "ImgBgDownStepW", "TextBoard2X", "step_TFDownStepUp",
     "step_TFDownStepWidth"},
}};
const std::vector<std::string> kOuterTopWidgets = {"BtnOuterUp", "TFTextOuterUp", "step_TFTextOuterUp",
                                                   "TextOuterUpBG"};

// Joins a table's groups in order, so one call can hide or enable a whole table.
std::vector<std::string> allOf(const auto& groups)
{
    std::vector<std::string> names;
    for (const auto& group : groups)
        names.insert(names.end(), group.begin(), group.end());
    return names;
}

// The finish index of a name in a table, -1 when it is not there.
template <size_t N>
int indexIn(const std::array<const char*, N>& table, const std::string& name)
{
    // std::find compares each const char* with the std::string by content.
    const auto found = std::find(table.begin(), table.end(), name);
    return found == table.end() ? -1 : int(found - table.begin());
}

// The panel's own starting values, those of the field table; the rest keep the record's.
LetterParams panelDefaults()
{
    LetterParams params;
    params.charHeight = 30.0f;
    params.wallWidth = 0.6f;
    params.penWidth = 0.6f;
    params.leanAngle = 0.0f;
    params.topStepHeight = 3.0f;
    params.topStepWidth = 0.8f;
    params.topFillHeight = 0.0f;
    params.bumpHeight = 2.0f;
    params.bottomFillHeight = 1.0f;
    params.bottomWiden = 1.0f;
    params.bottomStepHeight = 3.0f;
    params.bottomStepWidth = 0.8f;
    return params;
}

} // namespace

ParamPanel::ParamPanel(engine::PreferenceStore& preferences, engine::UserMessages& messages, DesignView& host)
    : _preferences(preferences), _messages(messages), _host(host), _params(panelDefaults())
{
    // Every widget is registered before any state is read; the steppers are named by
    // stepperNameOf.
    for (const char* field : s_paramFieldNames)
        addWidget(field, PanelWidgetKind::Field);
    for (const RangedField& field : kRangedFields)
        addWidget(stepperNameOf(field.name), PanelWidgetKind::Stepper);
    for (const char* box : s_upCheckBoxNames)
        addWidget(box, PanelWidgetKind::CheckBox);
    for (const char* box : s_downCheckBoxNames)
        addWidget(box, PanelWidgetKind::CheckBox);
    for (const std::string& label : kLabels)
        addWidget(label, PanelWidgetKind::Label);
    for (const std::string& button : kButtons)
        addWidget(button, PanelWidgetKind::Button);
}

void ParamPanel::addWidget(const std::string& name, PanelWidgetKind kind)
{
    // _names keeps the order of registration; a name registered twice gets two order entries but a
    // single state, with the later kind.
    _names.push_back({name, kind});
    _widgets[name].kind = kind;
}

void ParamPanel::setFieldText(const std::string& fieldName, const std::string& text)
{
    state(fieldName).text = text;
}

void ParamPanel::setEnabled(const std::string& name, bool enabled)
{
    state(name).enabled = enabled;
}

float ParamPanel::storedPenWidth()
{
    const float pen = _preferences.getFloat(PEN_WIDTH_KEY, DEFAULT_PEN_WIDTH);
    const RangedField& penField = kRangedFields[0];
    // Example: a stored 1.5 becomes 1.0 and 0.3 becomes 0.4 (the TFPen range), and a non-finite
    // value becomes 0.6.
    return std::isfinite(pen) ? std::clamp(pen, float(penField.minimum), float(penField.maximum)) : DEFAULT_PEN_WIDTH;
}

void ParamPanel::buildParamPanel()
{
    const float pen = storedPenWidth();
    _host.setDocumentPenWidth(pen);
    setFieldText("TFPen", base::formatFixed(pen, 1));
    // The wall width starts equal to the pen width, its lowest allowed value.
    setFieldText("TFWallWidth", base::formatFixed(pen, 1));
    for (size_t i = 0; i < kRangedFields.size(); ++i) {
        const RangedField& ranged = kRangedFields[i];
        const bool wall = std::string(ranged.name) == "TFWallWidth";
        PanelWidgetState& field = state(ranged.name);
        field.hasRange = true;
        // The wall range starts at the pen width and its stepper moves by it: with pen 0.6 the
        // stepper gives 0.6, 1.2, 1.8, which kBumpWallWidth is measured against.
        field.minimum = wall ? pen : ranged.minimum;
        field.maximum = ranged.maximum;
        PanelWidgetState& stepper = state(stepperNameOf(ranged.name));
        stepper.minimum = field.minimum;
        stepper.maximum = ranged.maximum;
        stepper.step = wall ? pen : ranged.step;
        // Text with no number reads 0 and is clamped up, so an empty height field puts its stepper
        // at 5.
        stepper.value = std::clamp(decimalOf(field.text), stepper.minimum, stepper.maximum);
        const int index = FIRST_RANGED_FIELD + int(i);
        // Finish steppers start hidden; each becomes visible with its finish through the finish
        // widget tables.
        stepper.visible = index < FIRST_FINISH_FIELD || index > LAST_FINISH_FIELD;
    }
    setFieldEnabled("TFTextLeanDis", false, GREYED_TEXT_COLOR);
    for (const char* outlineSizeField : {"TFLength", "TFWidth"}) {
        setFieldText(outlineSizeField, "0");
        setEnabled(outlineSizeField, false);
    }
    for (const char* box : s_upCheckBoxNames)
        state(box).ticked = false;
    for (const char* box : s_downCheckBoxNames)
        state(box).ticked = false;
    // Mode -1 hides every finish widget and unticks the finish boxes; the bottom mode is stored as
    // -1.
    showUpMode(-1);
    showDownMode(-1);
    setEnabled("CheckBoxLeanPlace", false);
}

void ParamPanel::setVisible(const std::vector<std::string>& names, bool visible)
{
    for (const std::string& name : names)
        state(name).visible = visible;
}

void ParamPanel::setFieldEnabled(const std::string& fieldName, bool enabled, engine::Color4B color)
{
    state(fieldName).enabled = enabled;
    state(fieldName).textColor = color;
    // The stepper follows the field's enabled state but keeps its own colour.
    state(stepperNameOf(fieldName)).enabled = enabled;
}

void ParamPanel::setStepperValue(const std::string& fieldName, double value, bool sendEvent)
{
    PanelWidgetState& stepper = state(stepperNameOf(fieldName));
    // Clamps into the stepper's own range, which can differ from the field's; NaN or infinity
    // falls to the minimum. With sendEvent, onStepperValue writes the value back and runs the
    // field's rules.
    stepper.value = std::isfinite(value) ? std::clamp(value, stepper.minimum, stepper.maximum) : stepper.minimum;
    if (sendEvent)
        onStepperValue(fieldName);
}

void ParamPanel::setFieldMinimum(const std::string& fieldName, double minimum)
{
    // Only the field's range moves; each caller sets the stepper's minimum separately when it
    // needs to.
    state(fieldName).minimum = minimum;
}

double ParamPanel::valueOf(const std::string& fieldName) const
{
    // Reads the text, not the stepper, and gives 0 for text with no number; an unregistered name
    // throws from at().
    return decimalOf(_widgets.at(fieldName).text);
}

bool ParamPanel::isOn(const std::string& name) const
{
    const PanelWidgetState& box = _widgets.at(name);
    // A ticked box that is disabled counts as off.
    return box.enabled && box.ticked;
}

int ParamPanel::leanAngle() const
{
    // Whole degrees: "12.7" reads 12 and "0.5" reads 0, so any angle below 1 counts as no lean in
    // the rules below.
    return wholeOf(_widgets.at("TFLeanAngle").text);
}

// Finishes shown.

void ParamPanel::showUpMode(int mode)
{
    setVisible(allOf(kTopFinishWidgets), false);
    for (const char* box : s_upCheckBoxNames)
        state(box).ticked = false;
    // An out-of-range mode such as -1 returns here with everything hidden and skips the row
    // refresh.
    if (mode < 0 || mode >= int(kTopFinishWidgets.size()))
        return;
    setVisible(kTopFinishWidgets[size_t(mode)], true);
    state(s_upCheckBoxNames[size_t(mode)]).ticked = true;
    updateFinishRowsEnabled();
}

void ParamPanel::showDownMode(int mode)
{
    // Stored before the range check, so an out-of-range mode is kept as the bottom mode too.
    _params.bottomMode = mode;
    hideBottomFinish();
    if (mode < 0 || mode >= int(kBottomFinishWidgets.size()))
        return;
    setVisible(kBottomFinishWidgets[size_t(mode)], true);
    state(kBottomFinishBoxes[size_t(mode)]).ticked = true;
    updateFinishRowsEnabled();
    // A bottom fill disables the support box outright; the other modes use the general support
    // rule.
    if (mode == BOTTOM_FILL)
        setEnabled("CheckBoxDownSupport", false);
    else
        updateSupportEnabled();
}

void ParamPanel::hideBottomFinish()
{
    setVisible(allOf(kBottomFinishWidgets), false);
    // Only the three finish boxes are unticked; support and lean placement keep theirs.
    for (const char* box : kBottomFinishBoxes)
        state(box).ticked = false;
}

// Check boxes and the widening button.

void ParamPanel::onUpModeCheckBox(const std::string& name, bool ticked)
{
    const int index = indexIn(s_upCheckBoxNames, name);
    if (index < 0)
        return;
    // The tick is stored, but showUpMode then unticks all top boxes and reticks only the shown
    // one.
    state(name).ticked = ticked;
    if (ticked) {
        showUpMode(index);
        // The outer-top group may show only with the top step, and then only if
        // updateOuterTopWidgets' own conditions hold.
        updateOuterTopWidgets(index == TOP_STEP);
    } else {
        showUpMode(-1);
        updateOuterTopWidgets(true);
    }
    updateSupportEnabled();
}

void ParamPanel::onDownModeCheckBox(const std::string& name, bool ticked)
{
    if (indexIn(s_downCheckBoxNames, name) < 0)
        return;
    state(name).ticked = ticked;
    // Lean placement only changes the lean rules, which do nothing at a lean angle below 1.
    if (name == "CheckBoxLeanPlace") {
        refreshParamEnables();
        return;
    }
    const int mode = indexIn(kBottomFinishBoxes, name);
    if (mode < 0)
        return; // the support plate box changes nothing else
    if (ticked) {
        showDownMode(mode);
        // Ticking any bottom finish but the fill allows the outer-top group.
        updateOuterTopWidgets(mode != BOTTOM_FILL);
        return;
    }
    // No bottom mode remains; the other finish boxes were already unticked when this one was
    // shown.
    _params.bottomMode = BOTTOM_NONE;
    setVisible(allOf(kBottomFinishWidgets), false);
    updateOuterTopWidgets(true);
    updateSupportEnabled();
}

void ParamPanel::onBtnDownWiden()
{
    _params.widenOutward = !_params.widenOutward;
}

// Enable rules.

void ParamPanel::updateUpStepEnabled()
{
    // Example: lean 5 with distance 0.05 and lean placement on disables the box, with placement
    // off enables it, and any lean below 1 enables it.
    state("CheckBoxUpStep").enabled = leanAngle() < 1 || (leanDistance() < 0.1 && !leanPlacementOn());
}

void ParamPanel::updateDownFillEnabled()
{
    state("CheckBoxDownFill").enabled = leanAngle() < 1 || (leanDistance() < 0.1 && !leanPlacementOn());
}

void ParamPanel::updateDownStepEnabled()
{
    if (leanAngle() > 0) {
        setEnabled("CheckBoxDownStep", false);
        return;
    }
    setEnabled("CheckBoxDownStep", true);
    // A still-ticked step box restores BOTTOM_STEP as the bottom mode when the lean goes away.
    if (isTicked("CheckBoxDownStep"))
        _params.bottomMode = BOTTOM_STEP;
}

void ParamPanel::updateUpFillEnabled()
{
    if (leanAngle() > 0) {
        setEnabled("CheckBoxUpFill", !leanPlacementOn());
        return;
    }
    // Without a lean the support box is enabled here whatever the fill boxes show.
    setEnabled("CheckBoxDownSupport", true);
    setEnabled("CheckBoxUpFill", true);
}

void ParamPanel::updateUpBumpEnabled()
{
    // With pen 0.6 the bump becomes available at the second wall step, 1.2, even if the sum lands
    // just below it.
    setEnabled("CheckBoxUpBump", wallWidth() >= kBumpWallWidth && leanAngle() < 1);
}

void ParamPanel::updateUpStepEnabledOnLean()
{
    if (leanAngle() > 0) {
        // Looser than updateUpStepEnabled (or instead of and); every caller runs
        // updateUpStepEnabled after this, so the stricter rule decides the box.
        setEnabled("CheckBoxUpStep", leanDistance() < 0.1 || !leanPlacementOn());
        return;
    }
    setEnabled("CheckBoxDownSupport", true);
    setEnabled("CheckBoxUpStep", true);
}

void ParamPanel::updateSupportEnabled()
{
    // Support needs both fill boxes unticked and either no lean or lean placement on.
    setEnabled("CheckBoxDownSupport", !isTicked("CheckBoxDownFill") && !isTicked("CheckBoxUpFill") &&
                                          (leanAngle() < 1 || leanPlacementOn()));
}

void ParamPanel::updateArcFields()
{
    // Arc fields are usable only without a lean; the finish rows are then recomputed from
    // archedBuild().
    const bool enabled = leanAngle() <= 0;
    const engine::Color4B color = enabled ? ENABLED_TEXT_COLOR : GREYED_TEXT_COLOR;
    setFieldEnabled("TFArcR", enabled, color);
    setFieldEnabled("TFTextAacH", enabled, color);
    updateFinishRowsEnabled();
}

// An arched build ignores the top and bottom finishes: their rows keep their values but cannot be edited.
void ParamPanel::updateFinishRowsEnabled()
{
    const bool editable = !archedBuild();
    std::vector<std::string> rows = allOf(kTopFinishWidgets);
    const std::vector<std::string> bottomRows = allOf(kBottomFinishWidgets);
    rows.insert(rows.end(), bottomRows.begin(), bottomRows.end());
    for (const std::string& name : rows) {
        // Fields switch together with their steppers and colour; every other name, steppers and
        // labels included, only by enabled.
        if (state(name).kind == PanelWidgetKind::Field)
            setFieldEnabled(name, editable, editable ? ENABLED_TEXT_COLOR : GREYED_TEXT_COLOR);
        else
            setEnabled(name, editable);
    }
}

void ParamPanel::updateOuterTopWidgets(bool show)
{
    const bool finishCovers = isTicked("CheckBoxDownFill") || isTicked("CheckBoxUpFill") ||
                              isTicked("CheckBoxUpField") || isTicked("CheckBoxUpBump");
    // Example: allowed by the caller with valid outlines and no lean, the group still hides once
    // the bottom fill is ticked.
    setVisible(kOuterTopWidgets, show && _outlinesValid && leanAngle() < 1 && !finishCovers);
}

void ParamPanel::refreshParamEnables()
{
    // Without a lean the boxes keep what the last update set.
    if (leanAngle() <= 0)
        return;
    updateUpStepEnabledOnLean();
    updateDownStepEnabled();
    updateSupportEnabled();
    updateUpFillEnabled();
    updateUpStepEnabled();
    updateDownFillEnabled();
}

void ParamPanel::refreshLeanEnables()
{
    // Unlike refreshParamEnables, the bottom step and support boxes are not recomputed.
    if (leanAngle() <= 0)
        return;
    updateUpStepEnabledOnLean();
    updateUpFillEnabled();
    updateUpStepEnabled();
    updateDownFillEnabled();
}

void ParamPanel::updateLeanDistanceField()
{
    // A lean disables the support and bottom step boxes, enables lean placement and the lean
    // distance field and hides the outer-top group; no lean reverses each.
    if (leanAngle() > 0) {
        setEnabled("CheckBoxDownSupport", false);
        setEnabled("CheckBoxDownStep", false);
        setEnabled("CheckBoxLeanPlace", true);
        setFieldEnabled("TFTextLeanDis", true, ENABLED_TEXT_COLOR);
        updateOuterTopWidgets(false);
    } else {
        setEnabled("CheckBoxLeanPlace", false);
        setEnabled("CheckBoxDownStep", true);
        setEnabled("CheckBoxUpStep", true);
        updateOuterTopWidgets(true);
        setFieldEnabled("TFTextLeanDis", false, GREYED_TEXT_COLOR);
        setEnabled("CheckBoxDownSupport", true);
    }
    // The shared rules follow in the order used by the other refreshes, then the bump and arc
    // rules.
    updateUpStepEnabledOnLean();
    updateDownStepEnabled();
    updateUpFillEnabled();
    updateUpStepEnabled();
    updateDownFillEnabled();
    updateUpBumpEnabled();
    updateArcFields();
}

void ParamPanel::setAllCheckBoxesEnabled(bool enabled)
{
    for (const char* box : s_upCheckBoxNames)
        setEnabled(box, enabled);
    for (const char* box : s_downCheckBoxNames)
        setEnabled(box, enabled);
}

void ParamPanel::updateLeanAngleFields()
{
    // A disabled arc radius field, as set while a lean is active, leaves every box and field
    // unchanged.
    if (!_widgets.at("TFArcR").enabled)
        return;
    // A positive arc radius disables all nine boxes and the lean angle, and opens the arch height.
    if (arcRadius() > 0.0) {
        setAllCheckBoxesEnabled(false);
        updateOuterTopWidgets(false);
        setFieldEnabled("TFLeanAngle", false, GREYED_TEXT_COLOR);
        setFieldEnabled("TFTextAacH", true, ENABLED_TEXT_COLOR);
        updateFinishRowsEnabled();
        return;
    }
    // Every box is enabled first; the rules below disable again those they forbid.
    setAllCheckBoxesEnabled(true);
    // Lean placement needs a lean angle, as everywhere else.
    setEnabled("CheckBoxLeanPlace", leanAngle() > 0);
    setFieldEnabled("TFLeanAngle", true, ENABLED_TEXT_COLOR);
    setFieldEnabled("TFTextAacH", false, CLEARED_ARC_TEXT_COLOR);
    updateUpStepEnabledOnLean();
    updateDownStepEnabled();
    updateUpFillEnabled();
    updateUpStepEnabled();
    updateDownFillEnabled();
    updateUpBumpEnabled();
    updateOuterTopWidgets(_outlinesValid);
    updateFinishRowsEnabled();
}

void ParamPanel::setDependentLimits(double maximum)
{
    // Caps both step heights and pulls their stepper values into range; the field text is left as
    // it is. Example: height 30 caps at 14.95, height 20.1 at 10, height 5 at 2.45.
    for (const char* field : {"TFUpStepH", "TFDownStepUp"}) {
        state(field).maximum = maximum;
        PanelWidgetState& stepper = state(stepperNameOf(field));
        stepper.maximum = maximum;
        stepper.value = std::clamp(stepper.value, stepper.minimum, stepper.maximum);
    }
}

// Fields and steppers.

void ParamPanel::onParamFieldTyped(const std::string& fieldName, const std::string& text)
{
    PanelWidgetState& field = state(fieldName);
    field.text = text;
    const double value = decimalOf(text);
    // Empty, out-of-range and unranged text is only stored; correction waits for editing end.
    if (!field.hasRange || text.empty() || value < field.minimum || value > field.maximum)
        return;
    if (fieldName == "TFLeanAngle") {
        setStepperValue(fieldName, wholeOf(text), false);
        updateLeanDistanceField();
    } else if (fieldName == "TFTextLeanDis") {
        setStepperValue(fieldName, value, false);
        refreshLeanEnables();
    } else if (fieldName == "TFPen") {
        setFieldMinimum("TFWallWidth", value);
        if (wallWidth() < value)
            setFieldText("TFWallWidth", base::formatFixed(value, 1));
        setStepperValue(fieldName, value, false);
    } else {
        setStepperValue(fieldName, value, false);
    }
}

void ParamPanel::onParamFieldEditingEnd(const std::string& fieldName)
{
    if (fieldName == "TFLength" || fieldName == "TFWidth") {
        // Any edit of the outline sizes is replaced by the outline bounds times outlineScale:
        // bounds (10, 20, 60, 45) and scale 2 give length 100 and width 50, written with three
        // decimals.
        const engine::Vec4 bounds = _host.refreshOutlineBounds();
        const float scale = _host.outlineScale();
        setFieldText("TFLength", base::formatFixed((bounds.z - bounds.x) * scale, 3));
        setFieldText("TFWidth", base::formatFixed((bounds.w - bounds.y) * scale, 3));
        return;
    }
    if (!state(fieldName).hasRange)
        return;
    // The text is corrected first, so the pen width and stepper below read an in-range value.
    correctFieldRange(fieldName);
    const double value = valueOf(fieldName);
    if (fieldName == "TFPen")
        applyPenWidth(value);
    setStepperValue(fieldName, fieldName == "TFLeanAngle" ? leanAngle() : value, false);
    if (fieldName == "TFLeanAngle")
        updateLeanDistanceField();
    else if (fieldName == "TFTextLeanDis")
        refreshLeanEnables();
    else if (fieldName == "TFWallWidth")
        updateUpBumpEnabled();
    else if (fieldName == "TFArcR")
        updateLeanAngleFields();
}

// An empty field gets its minimum and a value outside the range its nearer end; the lean angle is always
// written in whole degrees, a corrected height as a whole number.
void ParamPanel::correctFieldRange(const std::string& fieldName)
{
    PanelWidgetState& field = state(fieldName);
    const double typed = decimalOf(field.text);
    // Example: height "3.7" becomes "5", lean angle "12.7" becomes "12", and a fill height "2"
    // stays "2" because clamping left it unchanged.
    const double value = field.text.empty() ? field.minimum : std::clamp(typed, field.minimum, field.maximum);
    if (fieldName == "TFLeanAngle")
        field.text = std::to_string(int(value));
    else if (field.text.empty() || value != typed)
        field.text = fieldName == "TFHeight" ? std::to_string(int(value)) : base::formatFixed(value, 2);
    // The step height caps follow the height each time it is left, even when its text did not
    // change.
    if (fieldName == "TFHeight")
        setDependentLimits((valueOf(fieldName) - 0.1) * 0.5);
}

void ParamPanel::applyPenWidth(double penWidth)
{
    _host.setDocumentPenWidth(float(penWidth));
    setFieldMinimum("TFWallWidth", penWidth);
    PanelWidgetState& wallStepper = state(stepperNameOf("TFWallWidth"));
    wallStepper.minimum = penWidth;
    // The wall field and stepper both start at the new pen width, and the stepper value is lifted
    // to it.
    wallStepper.value = std::max(wallStepper.value, penWidth);
    if (wallWidth() < penWidth) {
        setFieldText("TFWallWidth", base::formatFixed(penWidth, 1));
        // The event rewrites the wall text with one decimal and reruns the bump rule.
        setStepperValue("TFWallWidth", penWidth, true);
    }
}

void ParamPanel::onParamStepperChanged(const std::string& stepperName, double value)
{
    const std::string prefix = stepperNameOf("");
    // Only registered names starting with the prefix stepperNameOf gives an empty name are
    // handled; the field name is what follows it.
    if (stepperName.rfind(prefix, 0) != 0 || !_widgets.count(stepperName))
        return;
    setStepperValue(stepperName.substr(prefix.size()), value, true);
}

void ParamPanel::onStepperValue(const std::string& fieldName)
{
    double value = _widgets.at(stepperNameOf(fieldName)).value;
    if (fieldName == "TFLeanAngle") {
        setFieldText(fieldName, std::to_string(int(value)));
        updateLeanDistanceField();
        return;
    }
    // The wall stepper's minimum can trail the field's: after a pen of 0.8 is only typed, a
    // stepper at 0.6 is pushed back to 0.8 before the text is written.
    if (fieldName == "TFWallWidth" && value < state(fieldName).minimum) {
        setStepperValue(fieldName, state(fieldName).minimum, true);
        value = state(fieldName).minimum;
    }
    setFieldText(fieldName, base::formatFixed(value, 1));
    if (fieldName == "TFTextLeanDis") {
        refreshLeanEnables();
    } else if (fieldName == "TFHeight") {
        // The height caps follow the stepper value directly, without correctFieldRange.
        setDependentLimits((value - 0.1) * 0.5);
    } else if (fieldName == "TFWallWidth") {
        updateUpBumpEnabled();
    } else if (fieldName == "TFPen") {
        // The pen stepper updates the document pen at once and raises the wall field's minimum,
        // but not the wall stepper's.
        _host.setDocumentPenWidth(float(value));
        setFieldMinimum("TFWallWidth", value);
        if (wallWidth() < value)
            setFieldText("TFWallWidth", base::formatFixed(value, 1));
    } else if (fieldName == "TFArcR") {
        updateLeanAngleFields();
    }
}

} // namespace editor
