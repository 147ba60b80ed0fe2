#pragma once

#include "editor/DesignView.h"
#include "engine/platform/DesktopPorts.h"

#include "engine/math/Color.h"
#include "engine/math/Vec4.h"
#include "geometry/builder/LetterParams.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace editor {

enum class PanelWidgetKind { Field, Stepper, CheckBox, Label, Button };

// What one widget of the construction panel shows; a binder copies it into the real widget.
struct PanelWidgetState {
    PanelWidgetKind kind = PanelWidgetKind::Label;
    std::string text; // fields
    double value = 0.0; // steppers
    double minimum = 0.0; // steppers and fields with a range
    double maximum = 0.0;
    double step = 0.0; // steppers
    bool hasRange = false; // fields
    bool enabled = true;
    bool visible = true;
    bool ticked = false; // check boxes
    engine::Color4B textColor{102, 102, 102, 255}; // fields

    bool operator==(const PanelWidgetState&) const = default;
};

struct PanelWidgetName {
    std::string name;
    PanelWidgetKind kind;
};

// The construction parameter panel without widgets: the state of every panel widget, the rules that keep
// the finishes, the lean and the arc consistent, the reading of the panel into the letter parameters and
// the panel's "3DPARA_" preferences.
class ParamPanel {
public:
    static constexpr int FIELD_TAG_BASE = 1000;
    static constexpr int STEPPER_TAG_BASE = 1100;
    // The fields before this index (outline size) have no range and no stepper.
    static constexpr int FIRST_RANGED_FIELD = 2;
    static constexpr engine::Color4B ENABLED_TEXT_COLOR{102, 102, 102, 255};
    static constexpr engine::Color4B GREYED_TEXT_COLOR{230, 230, 230, 155};
    static constexpr engine::Color4B CLEARED_ARC_TEXT_COLOR{230, 230, 230, 150};

    static const std::array<const char*, 19> s_paramFieldNames;
    static const std::array<const char*, 4> s_upCheckBoxNames;
    static const std::array<const char*, 5> s_downCheckBoxNames;

    static std::string stepperNameOf(const std::string& fieldName) { return "step_" + fieldName; }

    ParamPanel(engine::PreferenceStore& preferences, engine::UserMessages& messages, DesignView& host);

    // Every widget of the panel with its kind, fields first in tag order, then their steppers.
    const std::vector<PanelWidgetName>& widgetNames() const { return _names; }
    // Throws std::out_of_range for a name that is not the panel's.
    const PanelWidgetState& widget(const std::string& name) const { return _widgets.at(name); }

    // Direct settings of the scene's own: the layout's texts before building, the outline size fields.
    void setFieldText(const std::string& fieldName, const std::string& text);
    void setEnabled(const std::string& name, bool enabled);

    // The starting state: ranges and steppers from the field texts, the pen width of "3DPARA_PEN_W",
    // no finish shown, lean placement and lean distance disabled, outline size fields "0" and disabled.
    void buildParamPanel();

    // Shows one top finish's widgets and ticks its box (-1: none); the mode is not stored.
    void showUpMode(int mode);
    // Stores the bottom mode and shows its widgets (-1: none).
    void showDownMode(int mode);

    // The user ticked or unticked a check box, clicked the widening button, typed into a field, left a field
    // or stepped a stepper.
    void onUpModeCheckBox(const std::string& name, bool ticked);
    void onDownModeCheckBox(const std::string& name, bool ticked);
    void onBtnDownWiden();
    void onParamFieldTyped(const std::string& fieldName, const std::string& text);
    void onParamFieldEditingEnd(const std::string& fieldName);
    void onParamStepperChanged(const std::string& stepperName, double value);

    void setOutlinesValid(bool valid) { _outlinesValid = valid; }
    bool outlinesValid() const { return _outlinesValid; }
    void updateOuterTopWidgets(bool show);
    void updateSupportEnabled();
    // The maximum of the top and bottom step heights (fields and steppers).
    void setDependentLimits(double maximum);

    // Reads the panel into the letter parameters, correcting what does not fit; a step that does not fit
    // the letter height is reported through the messages and the build goes on.
    const LetterParams& collectBuildParams();
    LetterParams& buildParams() { return _params; }
    const LetterParams& buildParams() const { return _params; }

    void saveBuildParams();
    void loadBuildParams();

private:
    PanelWidgetState& state(const std::string& name) { return _widgets.at(name); }
    void addWidget(const std::string& name, PanelWidgetKind kind);
    // The pen width the wall width starts from, within the pen field's range.
    float storedPenWidth();
    void setVisible(const std::vector<std::string>& names, bool visible);
    void setFieldEnabled(const std::string& fieldName, bool enabled, engine::Color4B color);
    void setStepperValue(const std::string& fieldName, double value, bool sendEvent);
    void setFieldMinimum(const std::string& fieldName, double minimum);
    double valueOf(const std::string& fieldName) const;
    bool isTicked(const std::string& name) const { return _widgets.at(name).ticked; }
    bool isOn(const std::string& name) const;

    // The panel values the rules read: whole lean angle, lean distance, wall width, arc radius.
    int leanAngle() const;
    double leanDistance() const { return valueOf("TFTextLeanDis"); }
    double wallWidth() const { return valueOf("TFWallWidth"); }
    double arcRadius() const { return valueOf("TFArcR"); }
    // The build will be arched: an arc depth above 0 that the lean angle leaves in force.
    bool archedBuild() const { return _widgets.at("TFArcR").enabled && arcRadius() > 0.0; }
    bool leanPlacementOn() const { return isOn("CheckBoxLeanPlace"); }

    void updateUpStepEnabled();
    void updateDownFillEnabled();
    void updateDownStepEnabled();
    void updateUpFillEnabled();
    void updateUpBumpEnabled();
    void updateUpStepEnabledOnLean();
    void updateArcFields();
    void refreshParamEnables();
    void refreshLeanEnables();
    void updateLeanDistanceField();
    void updateLeanAngleFields();
    void setAllCheckBoxesEnabled(bool enabled);
    void updateFinishRowsEnabled();

    void correctFieldRange(const std::string& fieldName);
    void applyPenWidth(double penWidth);
    void onStepperValue(const std::string& fieldName);
    void hideBottomFinish();

    void collectLean(float height);
    void collectTopFinish(float height);
    void collectBottomFinish(float height);
    void collectArc();
    void showStepError();

    engine::PreferenceStore& _preferences;
    engine::UserMessages& _messages;
    DesignView& _host;
    std::vector<PanelWidgetName> _names;
    std::map<std::string, PanelWidgetState> _widgets;
    LetterParams _params;
    bool _outlinesValid = false;
};

} // namespace editor
