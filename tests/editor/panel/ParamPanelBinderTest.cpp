/*
 * Drives ParamPanelBinder, which attaches a ParamPanel to a tree of real Qt widgets looked up by
 * object name. The fixture builds that tree from the panel's own widget list, constructs the
 * binder over it, loads the stored parameters and calls syncWidgets to push them into the widgets
 * before showing the root. Tests then act through QTest keystrokes and mouse clicks and check the
 * widgets, the steppers the binder adds beside ranged fields, and the panel's parameters,
 * including that a wrong-class or missing widget makes construction throw.
 */
#include "editor/panel/ParamPanelBinder.h"
#include "support/EditorRoleFakes.h"

#include "engine/ui/ControlStepper.h"
#include "engine/ui/Layout.h"
#include "support/EditorFakes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using editor::PanelWidgetKind;
using editor::ParamPanel;

namespace {

// Every named widget of the panel, of its class, in a shown panel; one name can be left out or made a label.
std::unique_ptr<QWidget> makePanelTree(const ParamPanel& panel, const std::string& wrongOne = {})
{
    auto root = std::make_unique<QWidget>();
    root->resize(800, 1000);
    int row = 0;
    for (const editor::PanelWidgetName& entry : panel.widgetNames()) {
        QWidget* widget = nullptr;
        // A name matching wrongOne becomes a QLabel whatever its kind, which is how the
        // mistyped-widget test hands the binder a label where it expects a check box.
        if (entry.name == wrongOne || entry.kind == PanelWidgetKind::Label)
            widget = new QLabel(root.get());
        else if (entry.kind == PanelWidgetKind::Field)
            widget = new QLineEdit(root.get());
        else if (entry.kind == PanelWidgetKind::CheckBox)
            widget = new QCheckBox(root.get());
        else if (entry.kind == PanelWidgetKind::Button)
            widget = new QPushButton(root.get());
        else
            continue; // steppers are the binder's
        // find looks widgets up by this object name, and the binder throws when a needed one is
        // absent, as the TextBoard0 case below shows.
        widget->setObjectName(QString::fromStdString(entry.name));
        widget->setGeometry(10, 10 + 20 * row++, 100, 18);
    }
    return root;
}

class ParamPanelBinderTest : public testing::Test {
protected:
    void SetUp() override
    {
        root = makePanelTree(panel);
        // The binder is built before the panel loads its stored values, so syncWidgets is what
        // copies the loaded state into the widgets.
        binder = std::make_unique<editor::ParamPanelBinder>(root.get(), panel);
        panel.loadBuildParams();
        binder->syncWidgets();
        root->show();
    }

    template <typename T>
    T* find(const std::string& name) const
    {
        return engine::findWidget<T>(root.get(), name);
    }
    // The user replaces a field's text and presses Enter.
    void typeInto(const std::string& name, const QString& text)
    {
        QLineEdit* field = find<QLineEdit>(name);
        field->setFocus();
        // Selecting all first makes the keystrokes replace the old text instead of adding to it.
        field->selectAll();
        QTest::keyClicks(field, text);
        // Return ends the edit; only then is a typed lean angle cut to whole degrees.
        QTest::keyClick(field, Qt::Key_Return);
    }

    testsupport::MemoryPreferences preferences;
    testsupport::RecordingMessages messages;
    testsupport::NullDesignView host;
    // Declared after the three fakes it is given, so they are constructed first and outlive it.
    ParamPanel panel{preferences, messages, host};
    std::unique_ptr<QWidget> root;
    // Declared after root, so it is destroyed first, while the widgets it is bound to still exist.
    std::unique_ptr<editor::ParamPanelBinder> binder;
};

TEST_F(ParamPanelBinderTest, CreatesTaggedSteppersBesideTheRangedFields)
{
    // Fields carry tag 1000 plus their index and steppers 1100 plus it; the first two fields get
    // no stepper, so index 2 has the first one, tagged 1102 and placed right of its field.
    for (size_t i = 0; i < ParamPanel::s_paramFieldNames.size(); ++i) {
        const std::string field = ParamPanel::s_paramFieldNames[i];
        EXPECT_EQ(engine::getTag(find<QLineEdit>(field)), 1000 + int(i)) << field;
        engine::ControlStepper* stepper = binder->stepperOf(field);
        if (i < 2) {
            EXPECT_EQ(stepper, nullptr) << field;
            continue;
        }
        ASSERT_NE(stepper, nullptr) << field;
        EXPECT_EQ(stepper, find<engine::ControlStepper>("step_" + field));
        EXPECT_EQ(engine::getTag(stepper), 1100 + int(i));
        EXPECT_EQ(stepper->parentWidget(), root.get());
        EXPECT_GT(stepper->x(), find<QLineEdit>(field)->geometry().right());
        // Only steppers at indices 7 to 16 start hidden.
        EXPECT_EQ(stepper->isHidden(), i >= 7 && i <= 16) << field;
    }
    const engine::ControlStepper* height = binder->stepperOf("TFHeight");
    EXPECT_DOUBLE_EQ(height->getMinimumValue(), 5.0);
    EXPECT_DOUBLE_EQ(height->getMaximumValue(), 100.0);
    EXPECT_DOUBLE_EQ(height->getStepValue(), 0.5);
    EXPECT_DOUBLE_EQ(height->getValue(), 30.0);
    EXPECT_EQ(find<QLineEdit>("TFHeight")->text(), "30.0");
    EXPECT_FALSE(find<QLineEdit>("TFLength")->isEnabled());
}

TEST_F(ParamPanelBinderTest, MissingOrMistypedWidgetIsNamed)
{
    const auto rootWithLabel = makePanelTree(panel, "CheckBoxUpBump");
    try {
        editor::ParamPanelBinder failing(rootWithLabel.get(), panel);
        FAIL() << "a label passed for a check box";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("\"CheckBoxUpBump\" is of another class"), std::string::npos)
            << error.what();
    }
    // Removing a label the binder needs makes construction throw too, here on the fixture's own
    // tree.
    delete find<QLabel>("TextBoard0");
    EXPECT_THROW(editor::ParamPanelBinder(root.get(), panel), std::runtime_error);
}

TEST_F(ParamPanelBinderTest, TypedWallWidthEnablesBump)
{
    QCheckBox* bump = find<QCheckBox>("CheckBoxUpBump");
    // At the default wall width of 0.6 the bump box is disabled; 1.2 enables it.
    EXPECT_FALSE(bump->isEnabled());
    typeInto("TFWallWidth", "1.2");
    EXPECT_TRUE(bump->isEnabled());
    EXPECT_DOUBLE_EQ(binder->stepperOf("TFWallWidth")->getValue(), 1.2);
}

TEST_F(ParamPanelBinderTest, TypingMovesTheStepperSilently)
{
    typeInto("TFHeight", "40");
    EXPECT_DOUBLE_EQ(binder->stepperOf("TFHeight")->getValue(), 40.0);
    // A reported stepper set would have rewritten the field as "40.0".
    EXPECT_EQ(find<QLineEdit>("TFHeight")->text(), "40");

    // Return cuts 2.5 to whole degrees, and the resulting lean of 2 enables lean placement.
    typeInto("TFLeanAngle", "2.5");
    EXPECT_EQ(find<QLineEdit>("TFLeanAngle")->text(), "2");
    EXPECT_TRUE(find<QCheckBox>("CheckBoxLeanPlace")->isEnabled());
}

TEST_F(ParamPanelBinderTest, StepperButtonsWriteTheirField)
{
    // The plus button moves the lean angle from 0 to 1 and writes it into its field; a lean
    // enables the lean distance row and disables the arc field.
    QTest::mouseClick(binder->stepperOf("TFLeanAngle")->plusButton(), Qt::LeftButton);
    EXPECT_EQ(find<QLineEdit>("TFLeanAngle")->text(), "1");
    EXPECT_TRUE(find<QLineEdit>("TFTextLeanDis")->isEnabled());
    EXPECT_TRUE(binder->stepperOf("TFTextLeanDis")->isEnabled());
    EXPECT_FALSE(find<QLineEdit>("TFArcR")->isEnabled());

    // The pen steps from 0.6 down to 0.4, and a second press stays at 0.4, its lower bound.
    QTest::mouseClick(binder->stepperOf("TFPen")->minusButton(), Qt::LeftButton);
    EXPECT_EQ(find<QLineEdit>("TFPen")->text(), "0.4");
    QTest::mouseClick(binder->stepperOf("TFPen")->minusButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(binder->stepperOf("TFPen")->getValue(), 0.4);
}

TEST_F(ParamPanelBinderTest, CheckBoxesShowTheirFinish)
{
    find<QCheckBox>("CheckBoxUpStep")->click();
    EXPECT_FALSE(find<QLineEdit>("TFUpStpW")->isHidden());
    EXPECT_FALSE(binder->stepperOf("TFUpStepH")->isHidden());

    // Top finishes exclude each other: ticking up fill unticks up step and hides its row, and the
    // fill disables the support box.
    find<QCheckBox>("CheckBoxUpFill")->click();
    EXPECT_FALSE(find<QCheckBox>("CheckBoxUpStep")->isChecked());
    EXPECT_TRUE(find<QLineEdit>("TFUpStpW")->isHidden());
    EXPECT_FALSE(find<QLabel>("ImgUpFill1")->isHidden());
    EXPECT_FALSE(find<QCheckBox>("CheckBoxDownSupport")->isEnabled());

    find<QCheckBox>("CheckBoxDownWiden")->click();
    EXPECT_EQ(panel.buildParams().bottomMode, BOTTOM_WIDEN);
    QPushButton* widen = find<QPushButton>("BtnDownWiden");
    EXPECT_FALSE(widen->isHidden());
    // Kept to show the button's look changes when widenOutward flips from its default true to
    // false.
    const QString outwardStyle = widen->styleSheet();
    QTest::mouseClick(widen, Qt::LeftButton);
    EXPECT_FALSE(panel.buildParams().widenOutward);
    EXPECT_NE(widen->styleSheet(), outwardStyle);
}

TEST_F(ParamPanelBinderTest, KeepsWhatOthersWroteUntilThePanelChangesIt)
{
    QLineEdit* length = find<QLineEdit>("TFLength");
    // Text and enabled state set here from outside the panel survive a height edit, which changes
    // no panel state for TFLength.
    length->setText("40.000");
    length->setEnabled(true);
    typeInto("TFHeight", "20");
    EXPECT_EQ(length->text(), "40.000");
    EXPECT_TRUE(length->isEnabled());
}

} // namespace
