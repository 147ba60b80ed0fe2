/*
 * Builds the colour band dialog from the "layerSetting" layout and keeps every widget as a view of
 * one LayerColorBands model. Each user action (mode button, band bar, link box, split stepper or
 * field, picker, r/g/b fields) goes to the model first; refresh() then repaints the widgets from
 * it: mode checks, bar colours and visibility, split texts and stepper ranges, bar geometry, split
 * field places and the selection frame. Widgets are found once by name and their pointers are kept
 * for the binding steps and every later refresh. On OK the model's composed table goes to callback
 * and the choice is stored; either button then removes the dialog.
 */
#include "editor/dialogs/LayerColorSetting.h"

#include "base/LanguageTable.h"
#include "engine/ui/ControlStepper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/WidgetHelpers.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QFrame>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace editor {

namespace {

using editor::LayerColorBands;

// Tag bases: each widget of a row gets its base plus its index, so the third mode button is tagged
// 202 and split field 1 is tagged 401.
constexpr int kModeTag = 200;
constexpr int kBandTag = 100;
constexpr int kStepperTag = 300;
constexpr int kFieldTag = 400;
// Design units kept free above and below the bars; layoutBands takes it off the panel height twice
// to get the bars' usable height.
constexpr float kPanelMargin = 10.0f;
constexpr float kFieldGap = 2.0f;
constexpr float kSplitStepperGap = 4.0f;

// Formats the number into the pattern, e.g. name("stepper%d", 3) gives "stepper3".
QString name(const char* pattern, int number) { return QString::asprintf(pattern, number); }

std::string nameOf(const char* pattern, int number) { return name(pattern, number).toStdString(); }

// A flat fill of the colour with a grey border, used for the band bars and the two extruder
// buttons.
QString colourStyle(const engine::Color3B& colour)
{
    return QString("QPushButton { background-color: rgb(%1, %2, %3); border: 1px solid rgb(120, 120, 120); }")
        .arg(colour.r)
        .arg(colour.g)
        .arg(colour.b);
}

QColor toQColor(const engine::Color3B& colour) { return QColor(colour.r, colour.g, colour.b); }

engine::Color3B toColour(const QColor& colour)
{
    return engine::Color3B(uint8_t(colour.red()), uint8_t(colour.green()), uint8_t(colour.blue()));
}

int windowPixels(float design) { return engine::toWindowPixels(design); }

} // namespace

// Returns null and frees the dialog when its layout cannot be loaded.
LayerColorSetting* LayerColorSetting::create(const LayerColorTable& table, engine::PreferenceStore& store)
{
    auto* dialog = new LayerColorSetting();
    if (!dialog->initWithTable(table, store)) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

bool LayerColorSetting::initWithTable(const LayerColorTable& table, engine::PreferenceStore& store)
{
    QWidget* root = engine::loadLayout("layerSetting");
    if (!root)
        return false;
    setPanel(root);
    _store = &store;
    // The model must exist before any binding or refresh, since every callback and repaint reads
    // _bands; it takes its start state from the table and the stored choice.
    _bands = std::make_unique<LayerColorBands>(table, store);
    engine::findWidget<QLabel>(root, "Text_Title")->setText(QString::fromStdString(getText("LAYERDLG_TITLE")));
    engine::findWidget<QLabel>(root, "Text_Left")->setText(QString::fromStdString(getText("LAYERDLG_LEFT")));
    engine::findWidget<QLabel>(root, "Text_Right")->setText(QString::fromStdString(getText("LAYERDLG_RIGHT")));
    // Must come before bindBandPanel and bindColours, which use the widget pointers it stores.
    findWidgets(root);
    bindBandPanel();
    bindColours(root);

    auto* ok = engine::findWidget<QPushButton>(root, "ButtonOK");
    ok->setText(QString::fromStdString(getText("TIP_OK")));
    engine::setTag(ok, TAG_OK);
    connectButton(ok);
    auto* cancel = engine::findWidget<QPushButton>(root, "ButtonCancel");
    cancel->setText(QString::fromStdString(getText("TIP_CANCEL")));
    engine::setTag(cancel, TAG_CANCEL);
    connectButton(cancel);
    setDefaultButton(ok);
    setEscapeButton(cancel);

    // Starts with the left extruder selected, so the picker and r/g/b fields show its colour and
    // the frame marks its button before the first refresh.
    showWidgetColour(LayerColorBands::kLeft);
    refresh();
    return true;
}

void LayerColorSetting::findWidgets(QWidget* root)
{
    // Mode buttons are numbered from 1 in the layout, so Button_1 to Button_5 are modes 0 to 4;
    // they are checkable so refresh can mark the current mode.
    for (int mode = 0; mode < int(_modeButtons.size()); ++mode) {
        QPushButton* button = engine::findWidget<QPushButton>(root, nameOf("Button_%d", mode + 1));
        engine::setTag(button, kModeTag + mode);
        button->setCheckable(true);
        connect(button, &QPushButton::clicked, this, [this, mode] { onModeButton(mode); });
        _modeButtons[mode] = button;
    }
    _bandPanel = engine::findWidget<QWidget>(root, "Panel_1");
    for (int band = 0; band < kBands; ++band) {
        _bandButtons[band] = engine::findWidget<QPushButton>(_bandPanel, nameOf("Button_l%d", band));
        _bandChecks[band] = engine::findWidget<QCheckBox>(_bandPanel, nameOf("Check0_%d", band));
        // The layout's own bar places: mode 4 uses them unchanged, and the other modes keep their
        // x and width but get a new top and height in layoutBands.
        _barRows[band] = _bandButtons[band]->geometry();
    }
    for (int k = 0; k < kSplits; ++k) {
        _splitFields[k] = engine::findWidget<QLineEdit>(_bandPanel, nameOf("TextField_%d", k));
        // The layout's field places, where placeSplitFields starts from on each refresh.
        _fieldRows[k] = _splitFields[k]->geometry();
    }
    _heightField = engine::findWidget<QLineEdit>(_bandPanel, "TextField_9");
    const char* rgbNames[] = {"TextField_R", "TextField_G", "TextField_B"};
    for (int channel = 0; channel < 3; ++channel)
        _rgbFields[channel] = engine::findWidget<QLineEdit>(root, rgbNames[channel]);
    _leftButton = engine::findWidget<QPushButton>(root, "Button_Left");
    _rightButton = engine::findWidget<QPushButton>(root, "Button_Right");
}

void LayerColorSetting::bindBandPanel()
{
    // One outline frame for the selected band and one for the selected extruder button; both
    // ignore the mouse so clicks still reach the widgets beneath them.
    _bandFrame = new QFrame(_bandPanel);
    _extruderFrame = new QFrame(getPanel());
    for (QFrame* frame : {_bandFrame, _extruderFrame}) {
        frame->setStyleSheet("QFrame { border: 2px solid rgb(0, 151, 249); background: transparent; }");
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    for (int band = 0; band < kBands; ++band) {
        engine::setTag(_bandButtons[band], kBandTag + band);
        connect(_bandButtons[band], &QPushButton::clicked, this, [this, band] { onBandButton(band); });
        // A link box writes straight to the model with no refresh; refresh sets the boxes under a
        // signal blocker, so repainting does not write back.
        connect(_bandChecks[band], &QCheckBox::toggled, this,
                [this, band](bool ticked) { _bands->setBandLinked(band, ticked); });
    }
    // Digits with at most one point; the empty text and "." match too, and the length limit allows
    // values such as "12.5".
    const QRegularExpression number("[0-9]*\\.?[0-9]*");
    for (int k = 0; k < kSplits; ++k) {
        QLineEdit* field = _splitFields[k];
        field->setMaxLength(4);
        field->setValidator(new QRegularExpressionValidator(number, field));
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        engine::setTag(field, kFieldTag + k);
        // The filter sees the field's FocusOut, which commits its text in eventFilter.
        field->installEventFilter(this);
        // textEdited fires for user edits only, not for setText in refreshSplits, so the model's
        // text follows typing without echoing refresh's own writes.
        connect(field, &QLineEdit::textEdited, this,
                [this, k](const QString& text) { _bands->setSplitText(k, text.toStdString()); });
        connect(field, &QLineEdit::returnPressed, this, [this, k] { onSplitEntered(k); });
        keepEnterInField(field);

        auto* stepper = new engine::ControlStepper(_bandPanel);
        stepper->setObjectName(name("stepper%d", k));
        engine::setTag(stepper, kStepperTag + k);
        // The model clamps the value and moves the neighbours' ranges, then refresh shows the
        // result in every split and bar.
        stepper->setValueChangedCallback([this, k](double value) {
            _bands->setSplitValue(k, value);
            refresh();
        });
        _splitSteppers[k] = stepper;
    }
    _heightField->setReadOnly(true);
    _heightField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void LayerColorSetting::bindColours(QWidget* root)
{
    // Each field takes an integer 0 to 255 of up to three digits; Enter in any of them applies all
    // three to the selected extruder.
    for (QLineEdit* field : _rgbFields) {
        field->setFont(engine::fontOfFile("fonts/Yuanti.ttf", 16.0f));
        field->setValidator(new QIntValidator(0, 255, field));
        field->setMaxLength(3);
        connect(field, &QLineEdit::returnPressed, this, [this] { onColourFieldsEntered(); });
        keepEnterInField(field);
    }
    QWidget* pickerArea = engine::findWidget<QWidget>(root, "PanelPicker");
    // Qt::Widget embeds the colour dialog as a child of the picker area instead of a window;
    // NoButtons drops its own OK and Cancel, and the non-native dialog is needed to embed it.
    _colourPicker = new QColorDialog(pickerArea);
    _colourPicker->setObjectName("ColourPicker");
    _colourPicker->setWindowFlags(Qt::Widget);
    _colourPicker->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    // In the dialog's own text size, so that it fits its area on a small screen too; centred in the room a
    // large screen leaves.
    _colourPicker->setFont(engine::fontOfSize(16.0f));
    // The preferred size capped to the area, e.g. a 520×400 hint in a 480×420 area gives 480×400,
    // centred with 10 px above and below.
    QRect place(QPoint(0, 0), _colourPicker->sizeHint().boundedTo(pickerArea->size()));
    place.moveCenter(pickerArea->rect().center());
    _colourPicker->setGeometry(place);
    _colourPicker->show();
    _colourPicker->installEventFilter(this);
    // The signal fires while the user moves through the picker, so the selected extruder's colour
    // and bars change live.
    connect(_colourPicker, &QColorDialog::currentColorChanged, this,
            [this](const QColor& colour) { onColourPicked(colour); });

    engine::setTag(_leftButton, TAG_LEFT);
    engine::setTag(_rightButton, TAG_RIGHT);
    // These only choose which extruder the picker and fields edit; no colour changes here.
    connect(_leftButton, &QPushButton::clicked, this, [this] { showWidgetColour(LayerColorBands::kLeft); });
    connect(_rightButton, &QPushButton::clicked, this, [this] { showWidgetColour(LayerColorBands::kRight); });
}

void LayerColorSetting::onModeButton(int mode)
{
    _bands->chooseMode(mode);
    refresh();
}

void LayerColorSetting::onBandButton(int band)
{
    _bands->toggleBand(band);
    refresh();
}

void LayerColorSetting::showWidgetColour(int extruder)
{
    _selectedExtruder = extruder;
    const engine::Color3B colour = _bands->extruderColour(extruder);
    // Without the blocker setCurrentColor would emit currentColorChanged, call onColourPicked and
    // come back here.
    const QSignalBlocker blocker(_colourPicker);
    _colourPicker->setCurrentColor(toQColor(colour));
    const uint8_t channels[] = {colour.r, colour.g, colour.b};
    for (int channel = 0; channel < 3; ++channel)
        _rgbFields[channel]->setText(QString::number(channels[channel]));
    frameWidget(_extruderFrame, extruder == LayerColorBands::kLeft ? _leftButton : _rightButton);
}

void LayerColorSetting::onColourPicked(const QColor& colour)
{
    _bands->setExtruderColour(_selectedExtruder, toColour(colour));
    // Rewrites the r/g/b fields from the model so they match the colour just picked.
    showWidgetColour(_selectedExtruder);
    refresh();
}

void LayerColorSetting::onColourFieldsEntered()
{
    // An empty or bad field counts 0, e.g. fields "", "128", "255" give the colour (0, 128, 255).
    _bands->setExtruderColour(_selectedExtruder, editor::colourFromFields(_rgbFields[0]->text().toStdString(),
                                                                          _rgbFields[1]->text().toStdString(),
                                                                          _rgbFields[2]->text().toStdString()));
    showWidgetColour(_selectedExtruder);
    refresh();
}

void LayerColorSetting::onSplitEntered(int k)
{
    QLineEdit* field = _splitFields[k];
    // Only a visible field that holds the focus commits on Enter.
    if (field->isHidden() || !field->hasFocus())
        return;
    _bands->enterSplitText(k, field->text().toStdString());
    refresh();
    // Puts the cursor after the text refresh wrote, without selecting it.
    field->end(false);
}

bool LayerColorSetting::eventFilter(QObject* watched, QEvent* event)
{
    // Return and Escape in the picker are the dialog's (as a dialog itself, the picker would hide on Escape).
    if (watched == _colourPicker && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Sent to the dialog's own key handling instead of the picker's; returning true keeps
            // the picker from acting on it.
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        const auto found = std::find(_splitFields.begin(), _splitFields.end(), watched);
        // A field that is already hidden commits nothing when it loses the focus.
        if (found != _splitFields.end() && !(*found)->isHidden()) {
            _bands->leaveSplitField(int(found - _splitFields.begin()), (*found)->text().toStdString());
            refresh();
        }
    }
    return DialogLayer::eventFilter(watched, event);
}

void LayerColorSetting::refresh()
{
    for (int mode = 0; mode < int(_modeButtons.size()); ++mode)
        _modeButtons[mode]->setChecked(mode == _bands->mode());
    for (int band = 0; band < kBands; ++band) {
        _bandButtons[band]->setVisible(_bands->bandVisible(band));
        _bandButtons[band]->setStyleSheet(colourStyle(_bands->bandColour(band)));
        // Keeps setChecked from firing toggled and writing the link back into the model.
        const QSignalBlocker blocker(_bandChecks[band]);
        _bandChecks[band]->setVisible(_bands->checkVisible(band));
        _bandChecks[band]->setChecked(_bands->bandLinked(band));
    }
    _leftButton->setStyleSheet(colourStyle(_bands->leftColour()));
    _rightButton->setStyleSheet(colourStyle(_bands->rightColour()));
    _heightField->setText(QString::fromStdString(_bands->heightText()));
    _heightField->show();
    // Splits first, then bar geometry, then field places, which read the bars' new tops; the frame
    // comes last so it copies the selected bar's final geometry.
    refreshSplits();
    layoutBands();
    placeSplitFields();
    const int selected = _bands->selectedBand();
    // Hidden when no band is selected or the selected band's bar is not shown.
    _bandFrame->setVisible(selected >= 0 && _bands->bandVisible(selected));
    if (selected >= 0)
        frameWidget(_bandFrame, _bandButtons[selected]);
}

void LayerColorSetting::refreshSplits()
{
    for (int k = 0; k < kSplits; ++k) {
        const editor::BandSplit& split = _bands->split(k);
        const bool visible = _bands->splitVisible(k);
        _splitFields[k]->setVisible(visible);
        _splitSteppers[k]->setVisible(visible);
        _splitFields[k]->setText(QString::fromStdString(split.text));
        const QSignalBlocker silent(_splitSteppers[k]);
        _splitSteppers[k]->setMinimumValue(split.lowest);
        _splitSteppers[k]->setMaximumValue(split.highest);
        _splitSteppers[k]->setValue(split.value);
    }
}

void LayerColorSetting::layoutBands()
{
    // The model measures bars up from the panel bottom in design units; Qt places them down from
    // the top, so top = panel height − margin − bottom − height, e.g. 300 − 10 − 40 − 60 = 190.
    const float panelHeight = engine::toDesignPixels(_bandPanel->height());
    const int usable = int(panelHeight - 2.0f * kPanelMargin);
    const auto bars = _bands->barLayout(usable);
    for (int band = 0; band < kBands; ++band) {
        if (!bars[band].visible)
            continue;
        QRect geometry = _barRows[band];
        if (_bands->mode() != 4) {
            const float top = panelHeight - kPanelMargin - bars[band].bottom - bars[band].height;
            geometry.setTop(windowPixels(top));
            // At least one pixel high, so a very thin band's bar still shows.
            geometry.setHeight(std::max(1, windowPixels(bars[band].height)));
        }
        _bandButtons[band]->setGeometry(geometry);
    }
}

// A split's field stands at the top of its band's bar, moved where it would overlap the height field or
// the split field above it, and then where the split fields below it would not find room in the panel;
// its stepper stands beside it, as high as the field and two fields wide.
void LayerColorSetting::placeSplitFields()
{
    // Mode 4 keeps the layout's places unchanged.
    std::array<QRect, kSplits> places = _fieldRows;
    if (_bands->mode() != 4) {
        // One field height plus the gap: the least distance between the tops of stacked fields.
        const int spacing = _heightField->height() + windowPixels(kFieldGap);
        int above = _heightField->geometry().top();
        for (int k = kSplits - 1; k >= 0; --k)
            if (_bands->splitVisible(k)) {
                // Going down from the highest split, each field is centred on its bar's top edge
                // but at least spacing below the one above, e.g. height field top 20, height 24, a
                // 2 px gap: a field wanting 18 gets 46.
                const int top = std::max(_bandButtons[k]->geometry().top() - places[k].height() / 2, above + spacing);
                places[k].moveTop(top);
                above = top;
            }
        // Going up from split 0, no field sits lower than one field height above the panel bottom,
        // and each next field stays at least spacing above the previous one.
        int lowestTop = _bandPanel->height() - _heightField->height();
        for (int k = 0; k < kSplits; ++k)
            if (_bands->splitVisible(k)) {
                places[k].moveTop(std::min(places[k].top(), lowestTop));
                lowestTop = places[k].top() - spacing;
            }
    }
    for (int k = 0; k < kSplits; ++k) {
        const QRect& field = places[k];
        _splitFields[k]->setGeometry(field);
        // QRect::right() is the last pixel inside the field, so right() + 1 is the first pixel
        // past it; the gap follows.
        _splitSteppers[k]->setGeometry(field.right() + 1 + windowPixels(kSplitStepperGap), field.top(), 2 * field.height(),
                                       field.height());
    }
}

void LayerColorSetting::frameWidget(QFrame* frame, const QWidget* target)
{
    const int margin = windowPixels(3.0f);
    // The frame extends 3 design units past the target on every side; raise() draws it above its
    // siblings.
    frame->setGeometry(target->geometry().adjusted(-margin, -margin, margin, margin));
    frame->raise();
}

void LayerColorSetting::buttonCallback(QWidget* sender)
{
    if (engine::getTag(sender) == TAG_OK && callback) {
        // The table lives only for the callback call; the choice is stored after the callback and
        // on OK only.
        LayerColorTable table = _bands->resultTable();
        callback(sender, &table);
        _bands->saveSettings(*_store);
    }
    engine::removeWithCleanup(this);
}

} // namespace editor
