/*
 * Builds the plotter outline export dialog from the "outlineExport" layout: four boxes for the
 * outline kinds, a sign button, a percent field, OK and Cancel. _kinds mirrors the boxes' ticks,
 * and OK is enabled only while one of them is set; openFor disables the kinds no letter has before
 * the dialog shows. On OK, options() reads the enabled ticked boxes and the field's percent,
 * clamped to 0 to MAX_PERCENT and signed by the button, into the OutlineExportOptions handed to
 * callback; either button then removes the dialog.
 */
#include "editor/dialogs/OutlineExportSetting.h"

#include "base/FieldText.h"
#include "base/Numbers.h"

#include "base/LanguageTable.h"
#include "engine/ui/Layout.h"
#include "engine/ui/WidgetHelpers.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace editor {

namespace {

// In kind order (top inner, top outer, bottom inner, bottom outer); a box's index is also its tag,
// which onCheckBox uses to find its slot in _kinds.
const char* const kBoxNames[] = {"CheckBox_Up1", "CheckBox_Up2", "CheckBox_Down1", "CheckBox_Down2"};

// Labels and the keys of their texts.
const std::pair<const char*, const char*> kLabels[] = {
    {"Text_Outline", "OUTLINE_TILE"}, {"Text_Up", "OUTLINE_UP"},     {"Text_up1", "OUTLINE_IN"},
    {"Text_up2", "OUTLINE_OUT"},      {"Text_Down", "OUTLINE_DOWN"}, {"Text_down1", "OUTLINE_IN"},
    {"Text_down2", "OUTLINE_OUT"},    {"Text_scale", "OUTLINE_SCALE"},
};

using engine::qText;

} // namespace

OutlineExportSetting* OutlineExportSetting::create()
{
    auto* dialog = new OutlineExportSetting();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

OutlineExportSetting* OutlineExportSetting::openFor(QWidget* scene, const std::vector<LetterModel>& letters,
                                                    ResultHandler onChosen)
{
    const std::array<bool, 4> available = editor::availableOutlineKinds(letters);
    // Nothing is created when no kind is available.
    if (std::none_of(available.begin(), available.end(), [](bool kind) { return kind; }))
        return nullptr;
    OutlineExportSetting* dialog = create();
    if (!dialog)
        return nullptr;
    // The wrapper reads the callback's data as the chosen options and passes them to the handler
    // it holds.
    dialog->callback = [onChosen = std::move(onChosen)](QWidget*, void* data) {
        onChosen(*static_cast<const editor::OutlineExportOptions*>(data));
    };
    dialog->setObjectName("outlineDlg");
    dialog->setAvailableOutlines(available[0], available[1], available[2], available[3]);
    dialog->setParent(scene);
    dialog->show();
    return dialog;
}

bool OutlineExportSetting::init()
{
    QWidget* panel = engine::loadLayout("outlineExport");
    if (!panel)
        return false;
    setPanel(panel);
    for (std::size_t kind = 0; kind < _boxes.size(); ++kind) {
        QCheckBox* box = engine::findWidget<QCheckBox>(panel, kBoxNames[kind]);
        engine::setTag(box, int(kind));
        // _kinds starts from the layout's tick state.
        _kinds[kind] = box->isChecked();
        connect(box, &QCheckBox::clicked, this, [this, box] { onCheckBox(box); });
        _boxes[kind] = box;
    }
    for (const auto& [name, key] : kLabels)
        engine::findWidget<QLabel>(panel, name)->setText(qText(getText(key)));

    _dirButton = engine::findWidget<QPushButton>(panel, "ButtonDir");
    // "-" matches _negative starting true; each click flips both the sign and this label.
    _dirButton->setText("-");
    connect(_dirButton, &QPushButton::clicked, this, [this] { onBtnDir(_dirButton); });

    _scaleBackground = engine::findWidget<QLabel>(panel, "ImageTextPlatBg");
    _scaleField = engine::findWidget<QLineEdit>(panel, "TextField_Scale");
    // At most MAX_PERCENT with two decimals; the C locale makes "." the decimal point whatever the
    // system locale, and standard notation rules out exponents.
    auto* validator = new QDoubleValidator(0.0, MAX_PERCENT, 2, _scaleField);
    validator->setLocale(QLocale::c());
    validator->setNotation(QDoubleValidator::StandardNotation);
    _scaleField->setValidator(validator);
    _scaleField->setText("0.0");
    _scaleField->setFont(engine::fontOfSize(16.0f));
    _scaleField->setStyleSheet("QLineEdit { background: transparent; color: rgb(66, 66, 66); }");
    _scaleField->installEventFilter(this);

    const std::pair<const char*, std::pair<const char*, int>> buttons[] = {{"ButtonOK", {"TIP_OK", TAG_OK}},
                                                                           {"ButtonCancel", {"TIP_CANCEL", TAG_CANCEL}}};
    for (const auto& [name, titleAndTag] : buttons) {
        auto* button = engine::findWidget<QPushButton>(panel, name);
        button->setText(qText(getText(titleAndTag.first)));
        engine::setTag(button, titleAndTag.second);
        connectButton(button);
    }
    // Kept for updateOkButton, which sets OK's first state from the layout's ticks.
    _okButton = engine::findWidget<QPushButton>(panel, "ButtonOK");
    setDefaultButton(_okButton);
    setEscapeButton(engine::findWidget<QPushButton>(panel, "ButtonCancel"));
    updateOkButton();
    return true;
}

// Only disables: an available kind keeps its current tick, and a disabled box is never enabled
// again here.
void OutlineExportSetting::setAvailableOutlines(bool topInner, bool topOuter, bool bottomInner, bool bottomOuter)
{
    const std::array<bool, 4> available = {topInner, topOuter, bottomInner, bottomOuter};
    for (std::size_t kind = 0; kind < available.size(); ++kind) {
        if (available[kind])
            continue;
        _boxes[kind]->setEnabled(false);
        _boxes[kind]->setChecked(false);
        _kinds[kind] = false;
    }
    updateOkButton();
}

void OutlineExportSetting::onCheckBox(QCheckBox* box)
{
    _kinds[std::size_t(engine::getTag(box))] = box->isChecked();
    updateOkButton();
}

void OutlineExportSetting::onBtnDir(QPushButton* button)
{
    _negative = !_negative;
    button->setText(_negative ? "-" : "+");
}

void OutlineExportSetting::onScaleFieldEvent(QLineEdit* field, bool attached)
{
    // A highlighted background while the field has the keyboard.
    _scaleBackground->setPixmap(engine::loadImage(attached ? "image/input2_h.png" : "image/input2.png"));
    if (attached)
        return;
    // On leaving, unparsable text becomes "0" and a value above MAX_PERCENT is replaced by
    // MAX_PERCENT with one decimal; values in range stay as typed.
    const std::optional<float> percent = base::parseFieldNumber(field->text().toStdString());
    if (!percent)
        field->setText("0");
    else if (*percent > MAX_PERCENT)
        field->setText(qText(base::formatFixed(float(MAX_PERCENT), 1)));
}

bool OutlineExportSetting::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _scaleField && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        onScaleFieldEvent(_scaleField, event->type() == QEvent::FocusIn);
    return DialogLayer::eventFilter(watched, event);
}

editor::OutlineExportOptions OutlineExportSetting::options() const
{
    const auto ticked = [this](int kind) {
        // A disabled box never counts, even if it shows a tick.
        return _boxes[std::size_t(kind)]->isEnabled() && _boxes[std::size_t(kind)]->isChecked();
    };
    editor::OutlineExportOptions result;
    result.topInner = ticked(editor::PLT_TOP_INNER);
    result.topOuter = ticked(editor::PLT_TOP_OUTER);
    result.bottomInner = ticked(editor::PLT_BOTTOM_INNER);
    result.bottomOuter = ticked(editor::PLT_BOTTOM_OUTER);
    const float percent =
        std::clamp(base::parseFieldNumber(_scaleField->text().toStdString()).value_or(0.0f), 0.0f, float(MAX_PERCENT));
    // A percent becomes a signed fraction, e.g. "2.5" with "-" gives −0.025 and with "+" gives
    // 0.025.
    result.offset = percent / (_negative ? -100.0f : 100.0f);
    return result;
}

void OutlineExportSetting::buttonCallback(QWidget* sender)
{
    if (callback && engine::getTag(sender) == TAG_OK) {
        // The options live only for the callback call.
        editor::OutlineExportOptions chosen = options();
        callback(sender, &chosen);
    }
    engine::removeWithCleanup(this);
}

void OutlineExportSetting::updateOkButton()
{
    // OK is greyed whenever all four kinds are off, e.g. after every available box is unticked.
    _okButton->setEnabled(std::any_of(_kinds.begin(), _kinds.end(), [](bool kind) { return kind; }));
}

} // namespace editor
