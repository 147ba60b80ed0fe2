// Reading the panel into the letter parameters, and keeping the panel in the preferences.
#include "editor/panel/ParamPanel.h"

#include "editor/panel/PanelFields.h"
#include "editor/panel/PanelNumbers.h"

#include "base/LanguageTable.h"
#include "base/Numbers.h"

#include <algorithm>
#include <utility>

namespace editor {

// The order matters. The pen width is read and sent to the host before the wall width is checked
// against it. The letter height is settled before it is passed to the lean and finish readers. The
// lean angle is read before collectLean zeroes outestHeight and before collectArc reads it. An
// empty height, wall width or lean angle field leaves the earlier value in _params.
const LetterParams& ParamPanel::collectBuildParams()
{
    _params.penWidth = float(valueOf("TFPen"));
    _host.setDocumentPenWidth(_params.penWidth);
    _params.outlineBounds = _host.outlineBounds();
    if (!_widgets.at("TFHeight").text.empty()) {
        _params.charHeight = float(valueOf("TFHeight"));
        if (_params.charHeight < kMinimumLetterHeight) {
            _params.charHeight = kMinimumLetterHeight;
            setFieldText("TFHeight", "5");
        }
    }
    const float height = _params.charHeight;
    if (!_widgets.at("TFWallWidth").text.empty()) {
        _params.wallWidth = float(valueOf("TFWallWidth"));
        // A wall thinner than the pen takes the pen width and is written back with one decimal;
        // for example, pen 1.2 and wall 0.8 give a wall of 1.2.
        if (_params.penWidth > _params.wallWidth) {
            _params.wallWidth = _params.penWidth;
            setFieldText("TFWallWidth", base::formatFixed(_params.penWidth, 1));
        }
    }
    _params.outestHeight = _widgets.at("TFTextOuterUp").visible ? float(valueOf("TFTextOuterUp")) : 0.0f;
    if (!_widgets.at("TFLeanAngle").text.empty())
        _params.leanAngle = float(leanAngle());
    _params.supportPlate = isOn("CheckBoxDownSupport");
    collectLean(height);
    collectTopFinish(height);
    collectBottomFinish(height);
    // This is derived after collectTopFinish has settled topMode.
    _params.topStepOrFillet = _params.topMode == TOP_STEP || _params.topMode == TOP_FILLET;
    collectArc();
    return _params;
}

// With a lean, the support plate stays only when lean placement is on, and the outermost height is
// dropped. The lean distance is zeroed for a letter below the minimum height.
void ParamPanel::collectLean(float height)
{
    if (_params.leanAngle <= 0.0f) {
        _params.leanOn = false;
        _params.leanPlacement = false;
        _params.leanDistance = 0.0f;
        return;
    }
    _params.leanOn = true;
    _params.leanDistance = float(leanDistance());
    _params.leanPlacement = leanPlacementOn();
    if (!_params.leanPlacement)
        _params.supportPlate = false;
    _params.outestHeight = 0.0f;
    if (height < kMinimumLetterHeight)
        _params.leanDistance = 0.0f;
}

void ParamPanel::collectTopFinish(float height)
{
    _params.topMode = TOP_NONE;
    _params.bumpHeight = 0.0f;
    _params.topFillHeight = 0.0f;
    // The last box that is on sets the mode as its index; with none on, TOP_NONE stays. The step
    // width and step height are not reset for the other modes.
    for (size_t i = 0; i < s_upCheckBoxNames.size(); ++i)
        if (isOn(s_upCheckBoxNames[i]))
            _params.topMode = int32_t(i);
    switch (_params.topMode) {
    case TOP_BUMP:
        _params.bumpHeight = float(valueOf("TextUpBump"));
        break;
    case TOP_FILL:
    case TOP_FILLET:
        // The fill height is capped at the letter height less 4: height 20 with 18 in the field
        // gives 16.
        _params.topFillHeight =
            std::min(float(valueOf(_params.topMode == TOP_FILL ? "TFUpFill" : "TFUpFiled")), height - 4.0f);
        break;
    case TOP_STEP:
        _params.topStepWidth = float(valueOf("TFUpStpW"));
        // Example: height 20 and step width 6 give 12, which exceeds 10, so the step height
        // becomes 10 − 12 = −2. That is below 0.01, so it is set to 0 and the step message is
        // shown while the mode stays TOP_STEP.
        if (2.0f * _params.topStepWidth > height * 0.5f)
            _params.topStepHeight = height * 0.5f - 2.0f * _params.topStepWidth;
        else
            _params.topStepHeight = float(valueOf("TFUpStepH"));
        if (_params.topStepHeight < 0.01f) {
            _params.topStepHeight = 0.0f;
            showStepError();
        }
        break;
    default:
        break;
    }
}

void ParamPanel::collectBottomFinish(float height)
{
    _params.bottomMode = BOTTOM_NONE;
    for (size_t i = 0; i < kBottomFinishBoxes.size(); ++i)
        if (isOn(kBottomFinishBoxes[i]))
            _params.bottomMode = int32_t(i);
    _params.bottomStepOn = false;
    switch (_params.bottomMode) {
    case BOTTOM_FILL:
        _params.bottomFillHeight = float(valueOf("TFDownFillH"));
        // A fill within 2 of the letter height, or above it, takes the full height: height 20 with
        // fill 19 gives 20.
        if (_params.bottomFillHeight > height - 2.0f)
            _params.bottomFillHeight = height;
        break;
    case BOTTOM_WIDEN:
        _params.bottomWiden = float(valueOf("TFDownWiden"));
        break;
    case BOTTOM_STEP:
        _params.bottomStepHeight = float(valueOf("TFDownStepUp"));
        _params.bottomStepWidth = float(valueOf("TFDownStepWidth"));
        // Example: height 20, step height 6 and width 3 give 6 + 6 = 12, which exceeds 10, so the
        // height becomes 10 − 6 = 4. That is kept and bottomStepOn is set. A result under 0.01
        // clears the bottom finish itself.
        if (_params.bottomStepHeight + 2.0f * _params.bottomStepWidth > height * 0.5f)
            _params.bottomStepHeight = height * 0.5f - 2.0f * _params.bottomStepWidth;
        if (_params.bottomStepHeight < 0.01f) {
            _params.bottomMode = BOTTOM_NONE;
            showStepError();
        } else {
            _params.bottomStepOn = true;
        }
        break;
    default:
        break;
    }
}

void ParamPanel::collectArc()
{
    // variant is set to 1 on every read. The arc applies only with a lean angle below 1 and an
    // enabled arc field, and arcMode becomes 1 only for a positive depth. arcMargin keeps its
    // earlier value when the arc does not apply.
    _params.variant = 1;
    _params.arcMode = 0;
    if (_params.leanAngle < 1.0f && _widgets.at("TFArcR").enabled) {
        _params.arcDepth = float(arcRadius());
        _params.arcMargin = float(valueOf("TFTextAacH"));
        if (_params.arcDepth > 0.0f)
            _params.arcMode = 1;
    } else {
        _params.arcDepth = 0.0f;
    }
}

void ParamPanel::showStepError()
{
    _messages.showMessage(getText("TIP_TIP"), getText("STEP_ERR"));
}

void ParamPanel::saveBuildParams()
{
    // Each ranged field is stored as a float under its own key. Each finish is stored as the index
    // of the last ticked box, or −1 when none is ticked.
    for (const RangedField& field : kRangedFields)
        _preferences.setFloat(field.key, float(valueOf(field.name)));
    // The finishes are kept as ticked, also while a rule (an arched build, a lean) leaves them out.
    int upMode = -1;
    for (size_t i = 0; i < s_upCheckBoxNames.size(); ++i)
        if (isTicked(s_upCheckBoxNames[i]))
            upMode = int(i);
    _preferences.setInt(UP_MODE_KEY, upMode);
    int downMode = -1;
    for (size_t i = 0; i < kBottomFinishBoxes.size(); ++i)
        if (isTicked(kBottomFinishBoxes[i]))
            downMode = int(i);
    _preferences.setInt(DOWN_MODE_KEY, downMode);
    _preferences.setBool(LEAN_PLACEMENT_KEY, isOn("CheckBoxLeanPlace"));
    _preferences.setBool(SUPPORT_KEY, isOn("CheckBoxDownSupport"));
    _preferences.setInt(COLOUR_MODE_KEY, _params.colourMode);
    _preferences.setBool(WIDEN_OUTWARD_KEY, _params.widenOutward);
}

void ParamPanel::loadBuildParams()
{
    // The wall width's field and stepper minimum come from the stored pen width before the ranged
    // values are loaded.
    const float pen = storedPenWidth();
    state(stepperNameOf("TFWallWidth")).minimum = pen;
    setFieldMinimum("TFWallWidth", pen);
    for (const RangedField& field : kRangedFields) {
        const float value = _preferences.getFloat(field.key, field.defaultValue);
        setFieldText(field.name, base::formatFixed(value, 1));
        setStepperValue(field.name, value, true);
    }
    // With no stored key, the widening direction is outward.
    _params.widenOutward = _preferences.hasKey(WIDEN_OUTWARD_KEY) ? _preferences.getBool(WIDEN_OUTWARD_KEY, true)
                                                                   : true;
    const std::pair<const char*, const char*> storedSwitches[] = {{"CheckBoxLeanPlace", LEAN_PLACEMENT_KEY},
                                                                   {"CheckBoxDownSupport", SUPPORT_KEY}};
    // Stored switches and finishes go through the same handlers as user clicks, so their enable
    // rules run. The switches come first, and stored modes outside the box range are ignored.
    for (const auto& [box, key] : storedSwitches)
        if (_preferences.getBool(key, false))
            onDownModeCheckBox(box, true);
    const int upMode = _preferences.getInt(UP_MODE_KEY, -1);
    if (upMode >= 0 && upMode < int(s_upCheckBoxNames.size()))
        onUpModeCheckBox(s_upCheckBoxNames[size_t(upMode)], true);
    const int downMode = _preferences.getInt(DOWN_MODE_KEY, -1);
    if (downMode >= 0 && downMode < int(kBottomFinishBoxes.size()))
        onDownModeCheckBox(kBottomFinishBoxes[size_t(downMode)], true);
}

} // namespace editor
