/*
 * Connects each named widget of the construction panel to a ParamPanel, carrying input one way and
 * state the other. The constructor finds the widgets, feeds the layout's field texts into the
 * panel, builds it, then wires the fields, the steppers it creates, the check boxes and the
 * widening button. Every input goes through handle, which runs one panel handler and then
 * syncWidgets. syncWidgets remembers in _shown the last state it copied for each widget and
 * touches only the properties that changed, with _syncing raised so that input caused by the
 * copying is dropped.
 */
#include "editor/panel/ParamPanelBinder.h"

#include "engine/ui/ControlStepper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/WidgetHelpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace editor {
namespace {

// The stepper sits this far (design pixels) right of its field and above its centre.
constexpr float kStepperGap = 2.0f;

// Steppers are not in the layout; createSteppers makes them later. For that kind this returns
// null, so findWidgets records nothing for them.
QWidget* findOfKind(QWidget* root, const std::string& name, PanelWidgetKind kind)
{
    switch (kind) {
    case PanelWidgetKind::Field:
        return engine::findWidget<QLineEdit>(root, name);
    case PanelWidgetKind::CheckBox:
        return engine::findWidget<QCheckBox>(root, name);
    case PanelWidgetKind::Label:
        return engine::findWidget<QLabel>(root, name);
    case PanelWidgetKind::Button:
        return engine::findWidget<QPushButton>(root, name);
    case PanelWidgetKind::Stepper:
        break;
    }
    return nullptr;
}

// The stepper is as tall as the field, twice as wide, and placed a gap beyond the field's right
// edge. Its centre is raised by the same gap. Example, with the gap as 2 window pixels: a field at
// x 10, y 20, width 100 and height 30 gives a stepper at (112, 18, 60, 30).
void placeBeside(engine::ControlStepper* stepper, const QLineEdit* field)
{
    const QRect box = field->geometry();
    const int height = box.height();
    const int left = box.x() + box.width() + engine::toWindowPixels(kStepperGap);
    const int centreY = box.y() + box.height() / 2 - engine::toWindowPixels(kStepperGap);
    stepper->setGeometry(left, centreY - height / 2, 2 * height, height);
}

} // namespace

// Widget setters run during syncWidgets can emit the same signals as user input, and the stepper
// callback is not a Qt signal that QSignalBlocker stops, so those calls are dropped here. After a
// real handler, the whole state is copied back, which also shows any rule changes to other
// widgets.
template <typename Handler>
void ParamPanelBinder::handle(Handler&& handler)
{
    if (_syncing)
        return;
    handler();
    syncWidgets();
}

// The field texts must reach the panel before buildParamPanel, which derives ranges and steppers
// from them. The steppers must exist before the first syncWidgets, because it looks up every panel
// widget name with at().
ParamPanelBinder::ParamPanelBinder(QWidget* panelRoot, ParamPanel& panel) : _panel(panel)
{
    findWidgets(panelRoot);
    for (const char* field : ParamPanel::s_paramFieldNames)
        _panel.setFieldText(field, static_cast<QLineEdit*>(_widgets.at(field))->text().toStdString());
    _panel.buildParamPanel();
    bindFields();
    createSteppers();
    bindCheckBoxes();
    connect(static_cast<QPushButton*>(_widgets.at("BtnDownWiden")), &QPushButton::clicked, this,
            [this] { handle([this] { _panel.onBtnDownWiden(); }); });
    syncWidgets();
}

// The steppers are parented to the layout's widgets and may outlive the binder. Their callbacks
// capture this, so they are cleared. The QPointer is null for a stepper already deleted with its
// parent, and that stepper is skipped.
ParamPanelBinder::~ParamPanelBinder()
{
    for (const QPointer<engine::ControlStepper>& stepper : _steppers)
        if (stepper)
            stepper->setValueChangedCallback({});
}

void ParamPanelBinder::findWidgets(QWidget* panelRoot)
{
    for (const PanelWidgetName& entry : _panel.widgetNames())
        if (QWidget* widget = findOfKind(panelRoot, entry.name, entry.kind))
            _widgets[entry.name] = widget;
}

void ParamPanelBinder::bindFields()
{
    // Field i gets tag FIELD_TAG_BASE + i, so the third field gets 1002. The name is captured by
    // value because the connection outlives the loop.
    for (size_t i = 0; i < ParamPanel::s_paramFieldNames.size(); ++i) {
        const std::string name = ParamPanel::s_paramFieldNames[i];
        auto* field = static_cast<QLineEdit*>(_widgets.at(name));
        engine::setTag(field, ParamPanel::FIELD_TAG_BASE + int(i));
        engine::acceptDecimalsOnly(field);
        // Qt emits textEdited only for user edits, not for setText, so syncWidget's own text
        // updates never reach onParamFieldTyped.
        connect(field, &QLineEdit::textEdited, this, [this, name](const QString& text) {
            handle([&] { _panel.onParamFieldTyped(name, text.toStdString()); });
        });
        connect(field, &QLineEdit::editingFinished, this,
                [this, name] { handle([&] { _panel.onParamFieldEditingEnd(name); }); });
    }
}

void ParamPanelBinder::createSteppers()
{
    // Starting at FIRST_RANGED_FIELD leaves the earlier fields without a stepper. Stepper i gets
    // tag STEPPER_TAG_BASE + i, so the field at index 2 gets 1102.
    for (size_t i = ParamPanel::FIRST_RANGED_FIELD; i < ParamPanel::s_paramFieldNames.size(); ++i) {
        const std::string name = ParamPanel::stepperNameOf(ParamPanel::s_paramFieldNames[i]);
        const auto* field = static_cast<const QLineEdit*>(_widgets.at(ParamPanel::s_paramFieldNames[i]));
        auto* stepper = new engine::ControlStepper(field->parentWidget());
        stepper->setObjectName(QString::fromStdString(name));
        engine::setTag(stepper, ParamPanel::STEPPER_TAG_BASE + int(i));
        placeBeside(stepper, field);
        stepper->setValueChangedCallback(
            [this, name](double value) { handle([&] { _panel.onParamStepperChanged(name, value); }); });
        _widgets[name] = stepper;
        _steppers.emplace_back(stepper);
    }
}

void ParamPanelBinder::bindCheckBoxes()
{
    // Qt emits clicked, unlike toggled, only for user clicks, so setChecked in syncWidget does not
    // come back as input.
    for (const char* box : ParamPanel::s_upCheckBoxNames) {
        const std::string name = box;
        connect(static_cast<QCheckBox*>(_widgets.at(name)), &QCheckBox::clicked, this,
                [this, name](bool ticked) { handle([&] { _panel.onUpModeCheckBox(name, ticked); }); });
    }
    for (const char* box : ParamPanel::s_downCheckBoxNames) {
        const std::string name = box;
        connect(static_cast<QCheckBox*>(_widgets.at(name)), &QCheckBox::clicked, this,
                [this, name](bool ticked) { handle([&] { _panel.onDownModeCheckBox(name, ticked); }); });
    }
}

engine::ControlStepper* ParamPanelBinder::stepperOf(const std::string& fieldName) const
{
    // Fields without a range have no stepper entry, so the lookup fails and null is returned.
    const auto found = _widgets.find(ParamPanel::stepperNameOf(fieldName));
    return found == _widgets.end() ? nullptr : static_cast<engine::ControlStepper*>(found->second);
}

void ParamPanelBinder::syncWidgets()
{
    _syncing = true;
    // _shown is written right after each widget is copied, so the next call compares against what
    // was sent. A widget with no entry yet is copied in full.
    for (const PanelWidgetName& entry : _panel.widgetNames()) {
        const PanelWidgetState& state = _panel.widget(entry.name);
        const auto shown = _shown.find(entry.name);
        syncWidget(entry.name, state, shown == _shown.end() ? nullptr : &shown->second);
        _shown[entry.name] = state;
    }
    showWidenDirection();
    _syncing = false;
}

void ParamPanelBinder::syncWidget(const std::string& name, const PanelWidgetState& state,
                                  const PanelWidgetState* shown)
{
    QWidget* widget = _widgets.at(name);
    const QSignalBlocker silence(widget);
    // changed reads one member through a pointer to member. It is true when nothing has been shown
    // yet or when the shown and new values differ.
    const auto changed = [&](auto member) { return !shown || shown->*member != state.*member; };
    if (state.kind == PanelWidgetKind::Field) {
        auto* field = static_cast<QLineEdit*>(widget);
        const QString text = QString::fromStdString(state.text);
        // The field's own text is also compared, so a field already showing the same text, such as
        // one being typed into, is not reset.
        if (changed(&PanelWidgetState::text) && field->text() != text)
            field->setText(text);
        if (changed(&PanelWidgetState::textColor))
            engine::setTextColor(field, engine::Color3B(state.textColor.r, state.textColor.g, state.textColor.b));
    } else if (state.kind == PanelWidgetKind::Stepper) {
        auto* stepper = static_cast<engine::ControlStepper*>(widget);
        if (changed(&PanelWidgetState::minimum) || changed(&PanelWidgetState::maximum)) {
            stepper->setMinimumValue(state.minimum);
            stepper->setMaximumValue(state.maximum);
        }
        if (changed(&PanelWidgetState::step))
            stepper->setStepValue(state.step);
        // The stepper's live value is compared as well as the state, because the stepper can
        // change its value without the panel.
        if (changed(&PanelWidgetState::value) || stepper->getValue() != state.value)
            stepper->setValue(state.value);
    } else if (state.kind == PanelWidgetKind::CheckBox && changed(&PanelWidgetState::ticked)) {
        static_cast<QCheckBox*>(widget)->setChecked(state.ticked);
    }
    if (changed(&PanelWidgetState::enabled))
        widget->setEnabled(state.enabled);
    if (changed(&PanelWidgetState::visible))
        widget->setVisible(state.visible);
}

// The widening button's picture shows the direction: outward, or inward with the outward one when disabled.
void ParamPanelBinder::showWidenDirection()
{
    const bool outward = _panel.buildParams().widenOutward;
    // _shownWidenOutward is empty until the first call, so the style is set once at start. After
    // that, only a change of direction sets it again.
    if (_shownWidenOutward == outward)
        return;
    _shownWidenOutward = outward;
    const std::string picture = outward ? "image/b_2_0.png" : "image/b_2_1.png";
    static_cast<QPushButton*>(_widgets.at("BtnDownWiden"))
        ->setStyleSheet(engine::imageButtonStyle(picture, picture, "image/b_2_0.png"));
}

} // namespace editor
