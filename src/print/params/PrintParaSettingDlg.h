#pragma once

#include "app/DialogLayer.h"
#include "print/params/MaterialChoice.h"
#include "print/params/PrintParamForm.h"
#include "print/params/PrintParams.h"
#include "print/params/PrinterContext.h"

#include <array>
#include <functional>
#include <map>
#include <string>

class DropDownList;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The print parameter dialog of "PrintParalayer.ui": printer, material, quality, temperatures, infill,
// slicer mode, brim and fan, the job name and, behind the advanced button, four tabs of numeric fields and
// the waste mode. What it shows is a PrintParamForm: the widgets edit the form and show it again, the rules
// are the form's. OK (tag 101) checks every field, stores the values and hands the filled record to the
// callback; Cancel (tag 102) hands the record back and stores nothing. Either closes the dialog.
class PrintParaSettingDlg : public DialogLayer {
public:
    static constexpr int TAG_OK = 101;
    static constexpr int TAG_CANCEL = 102;

    // OK (accepted) or Cancel, and the record, valid during the call only.
    using ResultCallback = std::function<void(bool accepted, const print::PrintParams& params)>;

    // A parentless dialog for the printer (the defaults when none is selected), its job name made from the
    // project's file name; null when the layout cannot be loaded.
    static PrintParaSettingDlg* create(const print::PrinterContext& printer, const std::string& projectPath,
                                       ResultCallback onResult,
                                       print::PreferenceStore& store = print::userPreferences());
    virtual bool initWithPrinter(const print::PrinterContext& printer, const std::string& projectPath,
                                 print::PreferenceStore& store);
    void buttonCallback(QWidget* sender) override;

protected:
    PrintParaSettingDlg() = default;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A text field with its background, which lights up while the field has the focus, and what leaving
    // the field (focus lost or Return) does.
    struct BoundField {
        QLabel* image = nullptr;
        std::function<void()> leave;
    };

    void findPanels(QWidget* root);
    void setLabelTexts();
    void initFileName(const std::string& projectPath);
    void initTemperatureFields();
    void initQualityButtons();
    void initAdvancedButton();
    void initMaterialList();
    void initInfillControls();
    void initTabs();
    void initTabFields(int tab, QWidget* panel);
    void initWasteMode(QWidget* panel);
    void initButtons();
    void bindField(QLineEdit* field, QLabel* image, std::string& text, std::function<void()> leave);
    void bindNumberField(QLineEdit* field, QLabel* image, std::string& text, std::function<void()> leave);

    void onQualityClicked(int quality);
    void onMaterialChanged();
    void onInfillShapeClicked(int shape, bool checked);
    void onSlicerModeClicked(bool checked);
    void onDefaultClicked();
    void onJobNameChanged();
    void leaveTabField(std::size_t index);
    void leaveTemperatureField(print::TemperatureField field);

    // Copies the form into the widgets without their signals.
    void showForm();
    void showWasteModeFields();
    void showTab(int tab);
    void showAdvanced(bool shown);
    const std::string& materialCode() const { return _materials.codeAt(_form.materialRow); }

    print::PreferenceStore* _store = nullptr;
    print::PrinterContext _printer;
    print::MaterialChoice _materials{{}};
    print::PrintParamForm _form;
    print::TemperaturePreset _preset = print::kStartTemperaturePreset;

    QWidget* _setUpPanel = nullptr;
    QLabel* _setUpBackground = nullptr;
    QWidget* _advancedPanel = nullptr;
    QLabel* _printerName = nullptr;
    QLabel* _brimLabel = nullptr;
    QLabel* _jobNameProblem = nullptr;
    QLineEdit* _platformField = nullptr;
    QLineEdit* _extruderField = nullptr;
    QLineEdit* _densityField = nullptr;
    std::array<QLineEdit*, print::TAB_FIELD_COUNT> _tabFields{};
    std::map<QObject*, BoundField> _boundFields;
    DropDownList* _materialList = nullptr;
    QButtonGroup* _qualityGroup = nullptr;
    QButtonGroup* _tabGroup = nullptr;
    QButtonGroup* _wasteModeGroup = nullptr;
    std::array<QWidget*, 4> _tabPanels{};
    QWidget* _changeColorPanel = nullptr;
    std::array<QCheckBox*, 3> _infillBoxes{};
    QCheckBox* _liningBox = nullptr;
    QCheckBox* _brimBox = nullptr;
    QCheckBox* _fanBox = nullptr;
    QCheckBox* _slicerBox = nullptr;
    QPushButton* _okButton = nullptr;
    QPushButton* _cancelButton = nullptr;
    int _collapsedButtonTop = 0;
};
