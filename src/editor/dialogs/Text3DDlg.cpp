/*
 * Builds and runs the dialog that collects a text, its font, size and spacing. init loads the
 * "Text3D" layout, sets the labels from the language table, and fills a drop-down with the fonts
 * offeredFonts gives for the stored language. It then adds steppers for size and spacing. `_fonts`
 * and the drop-down items are filled in the same order, so the list's selectedIndex indexes
 * `_fonts` directly. Each edit or font choice redraws the field in the chosen face, with fallback
 * families for the characters it lacks, and updates OK. Either button fills `_parameters` from the
 * widgets, calls callback and removes the dialog.
 */
#include "editor/dialogs/Text3DDlg.h"

#include "app/DropDownList.h"
#include "base/LanguageTable.h"
#include "engine/core/FileUtils.h"
#include "engine/ui/ControlStepper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/WidgetHelpers.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QPushButton>

namespace editor {

namespace {

constexpr int kDefaultSize = 120;
// The size stepper starts at 360 and runs from 120 to 600 in steps of 5; the spacing stepper runs
// from -100 to 100 percent in steps of 1.
constexpr int kSizeStart = 360;
constexpr int kSizeMinimum = 120;
constexpr int kSizeMaximum = 600;
constexpr int kSizeStep = 5;
constexpr int kSpaceLimit = 100;
constexpr float kFontListX = 100.0f;
constexpr float kFieldFontSize = 20.0f;

// Finds the label by object name and sets its text from the key; the layout must hold a QLabel of
// that name.
void setLabelText(QWidget* panel, const char* name, const char* key)
{
    engine::findWidget<QLabel>(panel, name)->setText(QString::fromStdString(getText(key)));
}

} // namespace

// On a failed init the dialog is deleted here, so the caller gets null and owns nothing.
Text3DDlg* Text3DDlg::create(engine::PreferenceStore& store)
{
    auto* dialog = new Text3DDlg();
    if (!dialog->init(store)) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

bool Text3DDlg::init(engine::PreferenceStore& store)
{
    QWidget* root = engine::loadLayout("Text3D");
    if (!root)
        return false;
    setObjectName("textDlg");
    setPanel(root);
    // Holds 120 until a button press overwrites it from the size stepper.
    _parameters.size = kDefaultSize;
    _content = engine::findWidget<QWidget>(root, "Panel");
    setLabelText(_content, "TextTile", "TEXTDLG_TILE");
    setLabelText(_content, "Textword", "TEXTDLG_WORD");
    setLabelText(_content, "TextFont", "TEXTDLG_FONT");
    setLabelText(_content, "TextFontSize", "TEXTDLG_FSIZE");
    setLabelText(_content, "TextFontSpace", "TEXTDLG_FSPACE");

    // The language is -1 when the store has no "LANGUAGE"; it is kept for the font lookups of
    // showTextInChosenFont.
    _language = store.getInt("LANGUAGE", -1);
    std::vector<std::string> names;
    collectFonts(names, _language);
    buildFontList(names);

    _textField = engine::findWidget<QLineEdit>(_content, "TextInput");
    // This call must follow buildFontList and the lookup of `_textField`, because it reads both.
    showTextInChosenFont();
    _textField->setPlaceholderText(QString::fromStdString(getText("TEXTDLG_PLACEHODER")));
    engine::setTextColor(_textField, engine::Color3B(66, 66, 66));
    _textField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(_textField, &QLineEdit::textChanged, this, [this] { onTextChanged(); });
    _inputBackground = engine::findWidget<QLabel>(_content, "ImageInputBg");
    _textField->installEventFilter(this);
    _inputBackground->installEventFilter(this);

    buildSteppers();

    _okButton = engine::findWidget<QPushButton>(_content, "ButtonOK");
    _okButton->setText(QString::fromStdString(getText("TIP_OK")));
    engine::setTag(_okButton, TAG_OK);
    // OK starts disabled because the field starts empty; onTextChanged enables it once the text is
    // confirmable.
    _okButton->setEnabled(false);
    connectButton(_okButton);
    auto* cancel = engine::findWidget<QPushButton>(_content, "ButtonCancel");
    cancel->setText(QString::fromStdString(getText("TIP_CANCEL")));
    engine::setTag(cancel, TAG_CANCEL);
    connectButton(cancel);
    setDefaultButton(_okButton);
    setEscapeButton(cancel);
    // Giving the field the focus sends FocusIn through eventFilter, which lights the input
    // background.
    _textField->setFocus();
    return true;
}

void Text3DDlg::collectFonts(std::vector<std::string>& names, int language)
{
    // `_fonts` is replaced, but names is only appended to, so names must start empty for the
    // indexes to match.
    _fonts = offeredFonts(language);
    for (const FontEntry& font : _fonts)
        names.push_back(font.name);
}

void Text3DDlg::buildFontList(const std::vector<std::string>& names)
{
    // With no fonts the drop-down starts with an empty title; otherwise it shows the first name.
    _fontList = DropDownList::create(names.empty() ? std::string() : names.front(), "image/dropdownlistbtn.png",
                                     "image/dropdownlistbtn_h.png");
    _fontList->setParent(_content);
    for (std::size_t i = 0; i < names.size(); ++i)
        _fontList->addItem(16, names[i], _fonts[i].file, _fonts[i].index);
    _fontList->changeCallback = [this] { onFontSelected(); };
    // Below the font label, its left edge at x = 100.
    const QRect label = engine::findWidget<QLabel>(_content, "TextFont")->geometry();
    // The list is centred one label-height below the label's centre: a label at y 40 with height
    // 20 has centre 50, and a list of height 30 gets top 50 + 20 - 15 = 55.
    _fontList->move(engine::toWindowPixels(kFontListX), label.center().y() + label.height() - _fontList->height() / 2);
    _fontList->show();
}

engine::ControlStepper* Text3DDlg::makeStepper(const char* name, const char* valueLabel, int minimum, int maximum,
                                               int start, int step)
{
    auto* stepper = new engine::ControlStepper(_content);
    stepper->setObjectName(name);
    stepper->setMinimumValue(minimum);
    stepper->setMaximumValue(maximum);
    stepper->setStepValue(step);
    // The value is set after the bounds, so the start lies inside the range.
    stepper->setValue(start);
    // Right of its value label.
    const QRect label = engine::findWidget<QLabel>(_content, valueLabel)->geometry();
    stepper->move(label.right() + engine::toWindowPixels(10.0f), label.center().y() - stepper->height() / 2);
    stepper->setValueChangedCallback([this](double) { onStepperChanged(); });
    return stepper;
}

void Text3DDlg::buildSteppers()
{
    _sizeStepper = makeStepper("textSize", "Text_Size", kSizeMinimum, kSizeMaximum, kSizeStart, kSizeStep);
    _spaceStepper = makeStepper("textSpace", "Text_Space", -kSpaceLimit, kSpaceLimit, 0, 1);
    // Called only after both steppers are assigned, because it reads both; it writes their start
    // values into the labels.
    onStepperChanged();
}

void Text3DDlg::onFontSelected() { showTextInChosenFont(); }

void Text3DDlg::showTextInChosenFont()
{
    // An index of -1 or one beyond `_fonts` (for example with an empty list) falls back to a plain
    // 20-point font.
    const int index = _fontList->selectedIndex;
    if (index < 0 || index >= int(_fonts.size())) {
        _textField->setFont(engine::fontOfSize(kFieldFontSize));
        return;
    }
    const FontEntry& chosen = _fonts[index];
    QFont shown = engine::fontOfFile(chosen.file, kFieldFontSize, chosen.index);
    QFont alone = shown;
    // This copy does not merge in other fonts, so chosenGlyphs tests the chosen face alone.
    alone.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetrics chosenGlyphs(alone);
    const FontFace like{chosen.name, engine::FileUtils::getInstance()->fullPathForFilename(chosen.file), chosen.index};
    QStringList families = shown.families();
    // Each character the face lacks is looked up once per call. The family it needs is appended
    // after the chosen face's own families, once each, in order of first need.
    for (char32_t character : _textField->text().toUcs4()) {
        if (chosenGlyphs.inFontUcs4(character))
            continue;
        if (const std::optional<FontFace> other = faceForCharacter(character, like, _language)) {
            // Only the first family of the fallback file is used, and an empty one is skipped.
            const QString family = engine::fontOfFile(other->file, kFieldFontSize, other->index).families().value(0);
            if (!family.isEmpty() && !families.contains(family))
                families.append(family);
        }
    }
    shown.setFamilies(families);
    _textField->setFont(shown);
}

void Text3DDlg::onStepperChanged()
{
    // Both values are truncated to int; the spacing label gets a "%".
    engine::findWidget<QLabel>(_content, "Text_Size")->setText(QString::number(int(_sizeStepper->getValue())));
    engine::findWidget<QLabel>(_content, "Text_Space")->setText(QString::number(int(_spaceStepper->getValue())) + "%");
}

void Text3DDlg::onTextChanged()
{
    _fontList->close();
    showTextInChosenFont();
    // "  " leaves OK disabled and " a" enables it.
    _okButton->setEnabled(editor::isConfirmableText(_textField->text().toStdString()));
}

// The input background lights up while the text field has the focus; a click on it gives the field the focus.
bool Text3DDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _inputBackground && event->type() == QEvent::MouseButtonPress) {
        _textField->setFocus();
        setInputHighlight(true);
    } else if (watched == _textField && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        setInputHighlight(event->type() == QEvent::FocusIn);
        // Any focus change of the field also closes the font drop-down.
        _fontList->close();
    }
    // The event is always passed on to DialogLayer's filter, never consumed here.
    return DialogLayer::eventFilter(watched, event);
}

void Text3DDlg::setInputHighlight(bool highlighted)
{
    _inputBackground->setProperty("highlighted", highlighted);
    _inputBackground->style()->unpolish(_inputBackground);
    // Unpolishing and polishing again makes the style sheet re-read the "highlighted" property;
    // without it the look would not change.
    _inputBackground->style()->polish(_inputBackground);
}

void Text3DDlg::buttonCallback(QWidget* sender)
{
    // Both buttons come here and sender tells them apart by tag. Without a callback nothing is
    // filled, but the dialog is still removed.
    if (callback) {
        _parameters.text = _textField->text().toStdString();
        const int index = _fontList->selectedIndex;
        const bool chosen = index >= 0 && index < int(_fonts.size());
        // With no valid selection the file is empty and the face is 0.
        _parameters.fontFile = chosen ? _fonts[index].file : std::string();
        _parameters.face = chosen ? _fonts[index].index : 0;
        _parameters.size = int(_sizeStepper->getValue());
        // For example, 50 percent at size 360 gives 90.
        _parameters.spacing = editor::spacingForPercent(int(_spaceStepper->getValue()), _parameters.size);
        callback(sender, &_parameters);
    }
    // Removal comes after the callback, so `&_parameters` is valid only during that call.
    engine::removeWithCleanup(this);
}

} // namespace editor
