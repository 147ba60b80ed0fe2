#pragma once

#include "app/DialogLayer.h"
#include "editor/dialogs/LayerColorBands.h"
#include "engine/platform/DesktopPorts.h"

#include <QRect>

#include <array>
#include <memory>

class QCheckBox;
class QColorDialog;
class QFrame;
class QLineEdit;
class QPushButton;

namespace engine {
class ControlStepper;
}

namespace editor {

// The colour band dialog of "layerSetting.ui": presets, split fields with steppers, band bars, the two
// extruder colours and an embedded colour picker. OK (tag 1) hands the composed table to `callback`
// (data: a LayerColorTable*, valid during the call) and stores the choice; Cancel (tag 0) only closes.
class LayerColorSetting : public DialogLayer {
public:
    static constexpr int TAG_OK = 1;
    static constexpr int TAG_CANCEL = 0;
    static constexpr int TAG_LEFT = 1001;
    static constexpr int TAG_RIGHT = 1000;

    // The table's model height must be H of the letter (see editor::colourBandModelHeight). Null when the
    // layout cannot be loaded.
    static LayerColorSetting* create(const LayerColorTable& table,
                                     engine::PreferenceStore& store = engine::userPreferences());
    virtual bool initWithTable(const LayerColorTable& table, engine::PreferenceStore& store);
    void buttonCallback(QWidget* sender) override;

    const editor::LayerColorBands& bands() const { return *_bands; }

protected:
    LayerColorSetting() = default;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kBands = editor::LayerColorBands::kBandCount;
    static constexpr int kSplits = editor::LayerColorBands::kSplitCount;

    void findWidgets(QWidget* root);
    void bindBandPanel();
    void bindColours(QWidget* root);
    void onModeButton(int mode);
    void onBandButton(int band);
    void showWidgetColour(int extruder);
    void onColourPicked(const QColor& colour);
    void onColourFieldsEntered();
    void onSplitEntered(int k);
    void refresh();
    void refreshSplits();
    void layoutBands();
    void placeSplitFields();
    void frameWidget(QFrame* frame, const QWidget* target);

    engine::PreferenceStore* _store = nullptr;
    std::unique_ptr<editor::LayerColorBands> _bands;
    int _selectedExtruder = editor::LayerColorBands::kLeft;
    QWidget* _bandPanel = nullptr;
    QLineEdit* _heightField = nullptr;
    std::array<QPushButton*, 5> _modeButtons{};
    std::array<QPushButton*, kBands> _bandButtons{};
    std::array<QCheckBox*, kBands> _bandChecks{};
    std::array<QLineEdit*, kSplits> _splitFields{};
    std::array<engine::ControlStepper*, kSplits> _splitSteppers{};
    std::array<QRect, kBands> _barRows{};
    std::array<QRect, kSplits> _fieldRows{};
    std::array<QLineEdit*, 3> _rgbFields{};
    QPushButton* _leftButton = nullptr;
    QPushButton* _rightButton = nullptr;
    QColorDialog* _colourPicker = nullptr;
    QFrame* _bandFrame = nullptr;
    QFrame* _extruderFrame = nullptr;
};

} // namespace editor
