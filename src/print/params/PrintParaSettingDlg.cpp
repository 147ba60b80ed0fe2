/*
 * Builds the print parameter dialog and keeps its widgets and a PrintParamForm in step.
 * initWithPrinter loads the layout, finds the widgets and binds each text field to a string inside
 * _form, then loads the stored form and shows it. Widget signals write into _form, and handlers
 * that change several values call showForm, which copies the whole form back with signals blocked
 * so nothing feeds back. Leaving a field, by focus loss or Return, runs its range check against
 * the quality or _preset. OK validates, stores and reports the form; Cancel only reports it; both
 * then remove the dialog.
 */
#include "print/params/PrintParaSettingDlg.h"

#include "print/params/JobName.h"
#include "print/params/RandomSource.h"

#include "app/DropDownList.h"
#include "base/LanguageTable.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/WidgetHelpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>

using namespace print;

namespace {

// Design size of the dialog with the advanced tabs shown, and its height without them.
constexpr float kDialogWidth = 500.0f;
// kExpandedHeight - kCollapsedHeight, 278 design units, is how far the buttons move down when the
// tabs are shown.
constexpr float kExpandedHeight = 760.0f;
constexpr float kCollapsedHeight = 482.0f;
constexpr const char* kCollapsedBackground = "image/bg_dayincanshu.png";
constexpr const char* kExpandedBackground = "image/bg_dayincanshu2.png";

constexpr int kJobNameMaxLength = int(kJobNameMaxCharacters);
constexpr int kTemperatureMaxLength = 3;
constexpr int kDensityMaxLength = 4;
constexpr int kMaterialFontSize = 20;

// Tags of the widgets, by which handlers and tests tell them apart.
constexpr int kTabButtonTag = 1000;
constexpr int kTabPanelTag = 2000;
constexpr int kTabFieldTag = 3000;
constexpr int kInfillBoxTag = 3000;
constexpr int kPlatformFieldTag = 3500;
constexpr int kExtruderFieldTag = 3501;
constexpr int kWasteModeTag = 4000;


// Pairs a widget's object name with the language key of the text it shows.
struct NamedText {
    const char* widget;
    const char* key;
};
constexpr NamedText kSetUpLabels[] = {
    {"Text_5", "PRINT_SET"},           {"TextPrinterType", "PRINT_TYPE"},      {"TextMaterial", "PRINT_MATERIAL"},
    {"TextPrintQuality", "PRINT_QUANTITY"}, {"TextFilename", "TIP_SLCIERESULT"}, {"TextPlatForm", "PARA_PlatForm"},
    {"TextExtrudeTemp", "PARA_ExtrudeTemp"}, {"TextPlatFormMesh", "PARA_PlatFormMesh"},
    {"TextMeshTri_2", "PARA_PlatFormMesh2"}, {"TextPath", "PARA_SPath"},      {"TextFan", "PARA_Fan"},
    {"TextBrim", "PARA_Brim"},
};
constexpr NamedText kQualityButtons[] = {
    {"BtnLow", "PRINT_QUANTITY_L"}, {"BtnMid", "PRINT_QUANTITY_M"}, {"BtnHigh", "PRINT_QUANTITY_H"}};
constexpr const char* kInfillBoxes[] = {"CheckBoxMeshTri", "CheckBoxMeshHex", "CheckBoxMeshSin"};
constexpr NamedText kTabButtons[] = {
    {"BtnNormal", "PARA_NORMAL"}, {"BtnRetract", "PARA_RETRACT"}, {"BtnCColor", "PARA_CHGCOLOR"},
    {"BtnOther", "PARA_OTHER"}};
constexpr const char* kTabPanels[] = {"TabNormal", "TabRetract", "TabChangeColor", "TabOther"};
constexpr NamedText kWasteModes[] = {{"RadioWasteSpin", "TABCC_MODSPIN"}, {"RadioWasteWall", "TABCC_MODWALL"}};
// The waste height and offset belong to the spin mode, the wall position to the wall mode.
constexpr const char* kSpinModeWidgets[] = {"TextWasteOff", "TFWasteOff", "TextWasteZ", "TFWasteZ"};
constexpr const char* kWallModeWidgets[] = {"TextWasteWallX", "TextWasteWallY", "TFWasteWallX", "TFWasteWallY"};

// Looks up a language key and converts the result to a QString for the widgets.
QString text(const char* key) { return QString::fromStdString(getText(key)); }

void setHighlighted(QLabel* image, bool highlighted)
{
    // Unpolishing and polishing again make the style sheet re-read the "highlighted" property;
    // setting the property alone does not restyle the label.
    image->setProperty("highlighted", highlighted);
    image->style()->unpolish(image);
    image->style()->polish(image);
}

// Sets a field's text silently, and only when it differs, so that a field being typed in keeps its cursor.
void showText(QLineEdit* field, const std::string& value)
{
    const QString shown = QString::fromStdString(value);
    if (field->text() == shown)
        return;
    // Blocking signals keeps textChanged from writing the value back into the form or re-running
    // the job name check.
    const QSignalBlocker silent(field);
    field->setText(shown);
}

void setChecked(QAbstractButton* button, bool checked)
{
    // Blocked so that showing a value does not fire clicked or toggled and re-enter the handlers.
    const QSignalBlocker silent(button);
    button->setChecked(checked);
}

} // namespace

PrintParaSettingDlg* PrintParaSettingDlg::create(const PrinterContext& printer, const std::string& projectPath,
                                                 ResultCallback onResult, PreferenceStore& store)
{
    // On failure the half-built dialog is deleted and null is returned, so callers must check the
    // result.
    auto* dialog = new PrintParaSettingDlg();
    if (!dialog->initWithPrinter(printer, projectPath, store)) {
        delete dialog;
        return nullptr;
    }
    if (onResult)
        dialog->callback = [onResult](QWidget* sender, void* data) {
            onResult(engine::getTag(sender) == TAG_OK, *static_cast<const PrintParams*>(data));
        };
    return dialog;
}

bool PrintParaSettingDlg::initWithPrinter(const PrinterContext& printer, const std::string& projectPath,
                                          PreferenceStore& store)
{
    if (!DialogLayer::initWithBackground("", engine::Size(kDialogWidth, kExpandedHeight)))
        return false;
    QWidget* root = engine::loadLayout("PrintParalayer");
    if (!root)
        return false;
    // The init steps below depend on this order: each looks widgets up under _setUpPanel, and
    // initButtons must run before onJobNameChanged, which uses _okButton.
    setPanel(root);
    _store = &store;
    _printer = dialogPrinter(printer);
    _materials = MaterialChoice(_printer.materialCodes);
    findPanels(root);
    setLabelTexts();
    initFileName(projectPath);
    initTemperatureFields();
    initQualityButtons();
    initAdvancedButton();
    initMaterialList();
    initInfillControls();
    initTabs();
    initButtons();

    _printerName->setText(QString::fromStdString(_printer.name));
    // loadParams returns a whole form whose job name would replace the one just made from the
    // project path, so that name is saved and put back.
    const std::string jobName = _form.jobName;
    _form = loadParams(store, _materials, _preset);
    _form.jobName = jobName;
    showForm();
    // initFileName set the field's text before connecting it, so the name was never checked; this
    // call sets the OK button and the problem text for the first time.
    onJobNameChanged();
    // The layout is loaded at the expanded size; this collapses it and moves the buttons to their
    // collapsed row.
    showAdvanced(false);
    return true;
}

void PrintParaSettingDlg::findPanels(QWidget* root)
{
    _setUpPanel = engine::findWidget<QWidget>(root, "PanelSetUp");
    _setUpBackground = engine::findWidget<QLabel>(_setUpPanel, "Sprtbg");
    _advancedPanel = engine::findWidget<QWidget>(_setUpPanel, "Panel_Tab");
    _advancedPanel->setObjectName("advPannel");
    _printerName = engine::findWidget<QLabel>(_setUpPanel, "TextPrinterName");
    _brimLabel = engine::findWidget<QLabel>(_setUpPanel, "TextBrim");
    _liningBox = engine::findWidget<QCheckBox>(_setUpPanel, "CheckBox_Lining");
    // The lining box stays unchecked and hidden, while showForm still sets it from _form.lining.
    _liningBox->setChecked(false);
    _liningBox->hide();
    _brimBox = engine::findWidget<QCheckBox>(_setUpPanel, "CheckBoxBrim");
    _fanBox = engine::findWidget<QCheckBox>(_setUpPanel, "CheckBoxFan");
    // Brim and fan change no other value, so they write straight into the form without calling
    // showForm.
    connect(_brimBox, &QCheckBox::clicked, this, [this](bool checked) { _form.brim = checked; });
    connect(_fanBox, &QCheckBox::clicked, this, [this](bool checked) { _form.fan = checked; });
}

void PrintParaSettingDlg::setLabelTexts()
{
    for (const NamedText& label : kSetUpLabels)
        engine::findWidget<QLabel>(_setUpPanel, label.widget)->setText(text(label.key));
}

void PrintParaSettingDlg::bindField(QLineEdit* field, QLabel* image, std::string& value, std::function<void()> leave)
{
    // The entry lets eventFilter find the field's background and leave action; calling bindField
    // again for the same field replaces them.
    _boundFields[field] = {image, std::move(leave)};
    field->installEventFilter(this);
    // The lambda keeps a reference to the form string, so every keystroke updates _form at once;
    // the string must outlive the field, which holds for members of _form.
    connect(field, &QLineEdit::textChanged, this, [&value](const QString& typed) { value = typed.toStdString(); });
    connect(field, &QLineEdit::returnPressed, this, [this, field] {
        if (const auto& leave = _boundFields.at(field).leave)
            leave();
    });
}

void PrintParaSettingDlg::bindNumberField(QLineEdit* field, QLabel* image, std::string& value,
                                          std::function<void()> leave)
{
    // The form of a number here; its range is checked when the field is left.
    engine::acceptDecimalsOnly(field);
    bindField(field, image, value, std::move(leave));
}

// The job name is made from the project path and a clock-seeded random source, then limited to
// kJobNameMaxLength characters.
void PrintParaSettingDlg::initFileName(const std::string& projectPath)
{
    ClockRandomSource random;
    _form.jobName = defaultJobName(projectPath, random);
    auto* field = engine::findWidget<QLineEdit>(_setUpPanel, "TextFieldFileName");
    field->setMaxLength(kJobNameMaxLength);
    field->setText(QString::fromStdString(_form.jobName));
    _jobNameProblem = engine::findWidget<QLabel>(_setUpPanel, "TextFileNameTip");
    // The job name has no leave action; it is checked on every change instead.
    bindField(field, engine::findWidget<QLabel>(_setUpPanel, "ImageTextBg"), _form.jobName, {});
    // Connected after bindField, and Qt calls slots in connection order, so _form.jobName already
    // holds the new text when onJobNameChanged reads it.
    connect(field, &QLineEdit::textChanged, this, [this] { onJobNameChanged(); });
}

void PrintParaSettingDlg::initTemperatureFields()
{
    _platformField = engine::findWidget<QLineEdit>(_setUpPanel, "TextFieldPlatform");
    _extruderField = engine::findWidget<QLineEdit>(_setUpPanel, "TextFieldExtrude");
    // These texts are replaced by showForm once the stored form is loaded.
    _platformField->setText("50");
    _extruderField->setText("190");
    engine::setTag(_platformField, kPlatformFieldTag);
    engine::setTag(_extruderField, kExtruderFieldTag);
    for (QLineEdit* field : {_platformField, _extruderField})
        field->setMaxLength(kTemperatureMaxLength);
    // On leaving, each temperature field is checked against its own maximum and reset to the
    // current material preset.
    bindNumberField(_platformField, engine::findWidget<QLabel>(_setUpPanel, "ImageTextPlatBg"), _form.platformTemp,
                    [this] { leaveTemperatureField(TemperatureField::Platform); });
    bindNumberField(_extruderField, engine::findWidget<QLabel>(_setUpPanel, "ImageTextExtrudeBg"),
                    _form.extruderTemp, [this] { leaveTemperatureField(TemperatureField::Extruder); });
}

void PrintParaSettingDlg::initQualityButtons()
{
    _qualityGroup = new QButtonGroup(this);
    // Button ids 0 to 2 are the quality values themselves: 0 low, 1 middle, 2 high, the indices
    // used by qualityPreset.
    for (int quality = 0; quality < 3; ++quality) {
        auto* button = engine::findWidget<QPushButton>(_setUpPanel, kQualityButtons[quality].widget);
        button->setText(text(kQualityButtons[quality].key));
        button->setCheckable(true);
        engine::setTag(button, quality);
        _qualityGroup->addButton(button, quality);
    }
    connect(_qualityGroup, &QButtonGroup::idClicked, this, [this](int quality) { onQualityClicked(quality); });
}

void PrintParaSettingDlg::initAdvancedButton()
{
    auto* advanced = engine::findWidget<QPushButton>(_setUpPanel, "ButtonAdv");
    advanced->setText(text("PARA_BTNADVANCE"));
    // Toggles: a hidden panel is shown, a visible one hidden.
    connect(advanced, &QPushButton::clicked, this, [this] { showAdvanced(_advancedPanel->isHidden()); });
}

void PrintParaSettingDlg::initMaterialList()
{
    _materialList = DropDownList::create(getText("PRINT_MATRIAL_PLA"), "image/dropdownlistbtn.png",
                                         "image/dropdownlistbtn_h.png");
    _materialList->setParent(_setUpPanel);
    // The application font stands in for the list's own font file.
    for (std::size_t row = 0; row < _materials.size(); ++row)
        _materialList->addItem(kMaterialFontSize, _materials.labelAt(row), "");
    _materialList->setSelectedIndex(0);
    _materialList->changeCallback = [this] { onMaterialChanged(); };
    // Beside the material label, in the column of the printer's name.
    const QRect label = engine::findWidget<QLabel>(_setUpPanel, "TextMaterial")->geometry();
    // Centres the list vertically on the material label, left-aligned with the printer name.
    _materialList->move(_printerName->x(), label.center().y() - _materialList->height() / 2);
    _materialList->raise();
    _materialList->show();
}

void PrintParaSettingDlg::initInfillControls()
{
    // Shape index 0 to 2 follows kInfillBoxes; the form holds the index of the checked box, or -1.
    for (int shape = 0; shape < int(_infillBoxes.size()); ++shape) {
        QCheckBox* box = engine::findWidget<QCheckBox>(_setUpPanel, kInfillBoxes[shape]);
        engine::setTag(box, kInfillBoxTag + shape);
        connect(box, &QCheckBox::clicked, this, [this, shape](bool checked) { onInfillShapeClicked(shape, checked); });
        _infillBoxes[shape] = box;
    }
    _densityField = engine::findWidget<QLineEdit>(_setUpPanel, "TextFieldDensity");
    _densityField->setMaxLength(kDensityMaxLength);
    // The density is kept as typed.
    bindNumberField(_densityField, engine::findWidget<QLabel>(_setUpPanel, "ImageDensityBg"), _form.density, {});
}

// Tab ids 0 to 3 are both group ids and positions in _tabPanels and kTabButtons; showTab(0) opens
// Normal first.
void PrintParaSettingDlg::initTabs()
{
    _tabGroup = new QButtonGroup(this);
    for (int tab = 0; tab < int(_tabPanels.size()); ++tab) {
        auto* button = engine::findWidget<QPushButton>(_advancedPanel, kTabButtons[tab].widget);
        button->setText(text(kTabButtons[tab].key));
        button->setCheckable(true);
        engine::setTag(button, kTabButtonTag + tab);
        _tabGroup->addButton(button, tab);
        _tabPanels[tab] = engine::findWidget<QWidget>(_advancedPanel, kTabPanels[tab]);
        engine::setTag(_tabPanels[tab], kTabPanelTag + tab);
    }
    connect(_tabGroup, &QButtonGroup::idClicked, this, [this](int tab) { showTab(tab); });
    showTab(0);
    for (int tab = 0; tab < int(_tabPanels.size()); ++tab)
        initTabFields(tab, _tabPanels[tab]);
}

void PrintParaSettingDlg::initTabFields(int tab, QWidget* panel)
{
    // The tab holding the waste length row (the change colour tab) also gets the waste mode radio
    // buttons, which sets _changeColorPanel before showForm needs it.
    if (tab == kTabFields[TAB_WASTE_LENGTH].tab)
        initWasteMode(panel);
    // Scans all kTabFields rows and binds those of this tab; each field's string is _form.tabTexts
    // at the same index, and its tag is kTabFieldTag plus that index.
    for (std::size_t index = 0; index < TAB_FIELD_COUNT; ++index) {
        const TabFieldRow& row = kTabFields[index];
        if (row.tab != tab)
            continue;
        engine::findWidget<QLabel>(panel, row.label)->setText(text(row.labelKey));
        QLineEdit* field = engine::findWidget<QLineEdit>(panel, row.field);
        field->setText(row.defaultText);
        engine::setTag(field, kTabFieldTag + int(index));
        bindNumberField(field, engine::findWidget<QLabel>(panel, row.image), _form.tabTexts[index],
                        [this, index] { leaveTabField(index); });
        _tabFields[index] = field;
    }
}

void PrintParaSettingDlg::initWasteMode(QWidget* panel)
{
    _changeColorPanel = panel;
    engine::findWidget<QLabel>(panel, "TextWasteMod")->setText(text("TABCC_MOD"));
    _wasteModeGroup = new QButtonGroup(this);
    // Mode 0 is the spin mode, 1 the wall mode; showWasteModeFields reads the same numbers.
    for (int mode = 0; mode < 2; ++mode) {
        auto* button = engine::findWidget<QRadioButton>(panel, kWasteModes[mode].widget);
        button->setText(text(kWasteModes[mode].key));
        engine::setTag(button, kWasteModeTag + mode);
        _wasteModeGroup->addButton(button, mode);
    }
    connect(_wasteModeGroup, &QButtonGroup::idClicked, this, [this](int mode) {
        _form.wasteMode = mode;
        showWasteModeFields();
    });
}

void PrintParaSettingDlg::initButtons()
{
    auto* defaults = engine::findWidget<QPushButton>(_setUpPanel, "ButtonDefault");
    defaults->setText(text("PARA_BTNDEFAULT"));
    connect(defaults, &QPushButton::clicked, this, [this] { onDefaultClicked(); });
    _slicerBox = engine::findWidget<QCheckBox>(_setUpPanel, "CheckBoxSlicer");
    connect(_slicerBox, &QCheckBox::clicked, this, [this](bool checked) { onSlicerModeClicked(checked); });

    _okButton = engine::findWidget<QPushButton>(_setUpPanel, "BtnOK");
    _okButton->setText(text("TIP_OK"));
    engine::setTag(_okButton, TAG_OK);
    connectButton(_okButton);
    _cancelButton = engine::findWidget<QPushButton>(_setUpPanel, "BtnCancel");
    _cancelButton->setText(text("TIP_CANCEL"));
    engine::setTag(_cancelButton, TAG_CANCEL);
    connectButton(_cancelButton);
    // Taken from the layout as the buttons' row with the tabs hidden; showAdvanced adds the tabs'
    // height to it.
    _collapsedButtonTop = _okButton->y();
}

void PrintParaSettingDlg::onQualityClicked(int quality)
{
    // Closes the material list's drop-down in case it is open.
    _materialList->close();
    _form.quality = quality;
    // Lets the form rewrite its values for the new quality, then showForm pushes every changed
    // value into the widgets.
    applyQualityDefaults(_form);
    showForm();
}

void PrintParaSettingDlg::onMaterialChanged()
{
    _form.materialRow = std::size_t(_materialList->selectedIndex);
    // The new material's temperatures become _preset, the values that out-of-range temperature
    // fields are reset to from now on.
    _preset = applyMaterialPreset(_form, materialCode());
    showForm();
}

void PrintParaSettingDlg::onInfillShapeClicked(int shape, bool checked)
{
    // The boxes act as a group that may be empty: checking one selects its shape and showForm
    // unchecks the others, unchecking clears the shape to -1.
    _form.infillShape = checked ? shape : -1;
    showForm();
}

void PrintParaSettingDlg::onSlicerModeClicked(bool checked)
{
    // A checked box means slicer mode 0; brim follows the box, and showForm switches the brim
    // label's text with the mode.
    _form.slicerMode = checked ? 0 : 1;
    _form.brim = checked;
    showForm();
}

void PrintParaSettingDlg::onDefaultClicked()
{
    // Resets the form for the current material and takes the returned temperatures as the new
    // _preset.
    _preset = restoreDefaults(_form, materialCode());
    showForm();
}

void PrintParaSettingDlg::onJobNameChanged()
{
    const JobNameCheck check = checkJobName(_form.jobName);
    // OK stays disabled while the name fails the check, and the label shows the text of the
    // check's problem key; a passing name clears the label.
    _okButton->setEnabled(check.ok());
    _jobNameProblem->setText(check.ok() ? QString() : text(check.problemKey.c_str()));
}

void PrintParaSettingDlg::leaveTabField(std::size_t index)
{
    // For example, leaving the layer height field with "2" (limit 1) at low quality resets it to
    // "0.3", the low preset's layer height; a text in range is kept as typed.
    _form.tabTexts[index] = checkedTabText(index, _form.tabTexts[index], _form.quality);
    showText(_tabFields[index], _form.tabTexts[index]);
}

void PrintParaSettingDlg::leaveTemperatureField(TemperatureField field)
{
    const bool platform = field == TemperatureField::Platform;
    std::string& value = platform ? _form.platformTemp : _form.extruderTemp;
    // For example, an extruder text of "300" (maximum 260) after choosing PLA, whose preset is
    // {220, 55}, becomes "220".
    value = checkedTemperatureText(field, value, _preset);
    showText(platform ? _platformField : _extruderField, value);
}

void PrintParaSettingDlg::showForm()
{
    // In an exclusive group, checking one button unchecks the others.
    setChecked(_qualityGroup->button(_form.quality), true);
    // Every widget is written from _form with its signals blocked, so this can run from any
    // handler without re-entering one.
    _materialList->setSelectedIndex(int(_form.materialRow));
    showText(_platformField, _form.platformTemp);
    showText(_extruderField, _form.extruderTemp);
    showText(_densityField, _form.density);
    for (std::size_t index = 0; index < TAB_FIELD_COUNT; ++index)
        showText(_tabFields[index], _form.tabTexts[index]);
    for (int shape = 0; shape < int(_infillBoxes.size()); ++shape)
        setChecked(_infillBoxes[shape], _form.infillShape == shape);
    setChecked(_liningBox, _form.lining);
    setChecked(_brimBox, _form.brim);
    setChecked(_fanBox, _form.fan);
    setChecked(_slicerBox, _form.slicerMode == 0);
    // Mode 0 uses the PRAR_DLG_BRIM2 text, any other mode PRAR_DLG_BRIM1.
    _brimLabel->setText(text(_form.slicerMode == 0 ? "PRAR_DLG_BRIM2" : "PRAR_DLG_BRIM1"));
    setChecked(_wasteModeGroup->button(_form.wasteMode), true);
    showWasteModeFields();
}

void PrintParaSettingDlg::showWasteModeFields()
{
    // Mode 0 shows the spin widgets (waste height and offset); any other mode shows the wall
    // position widgets instead.
    const bool wall = _form.wasteMode != 0;
    for (const char* name : kSpinModeWidgets)
        engine::findWidget<QWidget>(_changeColorPanel, name)->setVisible(!wall);
    for (const char* name : kWallModeWidgets)
        engine::findWidget<QWidget>(_changeColorPanel, name)->setVisible(wall);
}

void PrintParaSettingDlg::showTab(int tab)
{
    // Only the chosen panel stays visible; checking its button in the exclusive group unchecks the
    // other tab buttons.
    for (int i = 0; i < int(_tabPanels.size()); ++i)
        _tabPanels[i]->setVisible(i == tab);
    setChecked(_tabGroup->button(tab), true);
}

// The set-up panel grows downward by the height of the tabs and its buttons move below them; the dialog
// stays inside the window.
void PrintParaSettingDlg::showAdvanced(bool shown)
{
    _advancedPanel->setVisible(shown);
    const float height = shown ? kExpandedHeight : kCollapsedHeight;
    // Heights are in design units and toWindowPixels converts them to the window's pixels.
    _setUpPanel->resize(_setUpPanel->width(), engine::toWindowPixels(height));
    _setUpBackground->setPixmap(engine::loadImage(shown ? kExpandedBackground : kCollapsedBackground));
    _setUpBackground->resize(_setUpPanel->size());
    const int tabsHeight = engine::toWindowPixels(kExpandedHeight - kCollapsedHeight);
    // The button row sits at its collapsed top, or that top plus the tabs' converted height when
    // they are shown.
    const int buttonTop = _collapsedButtonTop + (shown ? tabsHeight : 0);
    for (QPushButton* button : {_okButton, _cancelButton})
        button->move(button->x(), buttonTop);
    resizePanelKeepingTop(height);
}

bool PrintParaSettingDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Only bound text fields are handled here; every event still goes on to the base class, so
    // none is consumed.
    const auto found = _boundFields.find(watched);
    if (found != _boundFields.end()) {
        if (event->type() == QEvent::FocusIn) {
            // Entering a field closes the material drop-down and lights the field's background.
            _materialList->close();
            setHighlighted(found->second.image, true);
        } else if (event->type() == QEvent::FocusOut) {
            setHighlighted(found->second.image, false);
            // Focus loss runs the same leave action as Return, so a field is checked however it is
            // left.
            if (found->second.leave)
                found->second.leave();
        }
    }
    return DialogLayer::eventFilter(watched, event);
}

void PrintParaSettingDlg::buttonCallback(QWidget* sender)
{
    const bool accepted = engine::getTag(sender) == TAG_OK;
    // With a failing job name OK neither reports nor closes the dialog.
    if (accepted && !checkJobName(_form.jobName).ok())
        return;
    if (callback) {
        if (accepted) {
            // Fields still being typed in are checked as leaving them would.
            validateForm(_form, _preset);
            showForm();
            saveParams(*_store, _form, _printer.typeCode, materialCode());
        }
        // Cancel also builds the record from the current form, unchecked and unsaved.
        PrintParams params = readPrintParams(_form, _printer.typeCode, _materials, _preset);
        callback(sender, &params);
    }
    // Both buttons end here and remove the dialog, whether or not a callback was given.
    engine::removeWithCleanup(this);
}
