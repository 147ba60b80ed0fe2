#pragma once

#include "editor/panel/ParamPanel.h"
#include "engine/ui/ControlStepper.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace editor {

// Binds the construction panel's widgets, found by name under the panel root, to a ParamPanel: it builds
// the panel from the layout's field texts, creates a stepper beside every field with a range, hands the
// user's typing, clicks and steps to the panel's handlers and copies the panel's state back into the
// widgets. Throws std::runtime_error naming the first widget that is missing or of another class.
class ParamPanelBinder : public QObject {
public:
    ParamPanelBinder(QWidget* panelRoot, ParamPanel& panel);
    ~ParamPanelBinder() override;

    // Copies what changed in the panel's state since the last copy into the widgets, silently; a widget
    // property the panel did not change keeps whatever others set on it.
    void syncWidgets();

    // The stepper of a field with a range ("TFHeight"); null for the others.
    engine::ControlStepper* stepperOf(const std::string& fieldName) const;

private:
    void findWidgets(QWidget* panelRoot);
    void bindFields();
    void createSteppers();
    void bindCheckBoxes();
    void syncWidget(const std::string& name, const PanelWidgetState& state, const PanelWidgetState* shown);
    void showWidenDirection();
    // Runs a handler of the panel for user input and shows its outcome; input that the copying itself
    // causes (a hidden field losing the focus) is not the user's and is dropped.
    template <typename Handler>
    void handle(Handler&& handler);

    ParamPanel& _panel;
    std::map<std::string, QWidget*> _widgets;
    std::vector<QPointer<engine::ControlStepper>> _steppers;
    std::map<std::string, PanelWidgetState> _shown;
    std::optional<bool> _shownWidenOutward;
    bool _syncing = false;
};

} // namespace editor
