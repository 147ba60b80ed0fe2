// The editor's layout: every widget the editor looks up is there, of its class, in its panel, with its tag.
#include "editor/panel/ParamPanel.h"
#include "editor/panel/ParamPanelBinder.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenFit.h"
#include "support/EditorFakes.h"
#include "support/EditorRoleFakes.h"
#include "support/WidgetNesting.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace editor;

namespace {

// Each kind stands for one Qt widget class, and both kindName and findOfKind switch over it. A new
// kind needs a case in both, or findOfKind returns null for it.
enum class Kind { Button, Field, Check, Slider, Label, Panel };

// One row of the layout table. Rows that leave out the tag get -1, which means the tag is not
// checked.
struct Expected {
    const char* name;
    Kind kind;
    const char* panel; // nearest named panel it must lie in; "" for anywhere in the layout
    int tag = -1;      // -1: no tag expected
};

// Used only to name the expected class in a failure message.
const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Button: return "QPushButton";
    case Kind::Field: return "QLineEdit";
    case Kind::Check: return "QCheckBox";
    case Kind::Slider: return "QSlider";
    case Kind::Label: return "QLabel";
    case Kind::Panel: return "QFrame";
    }
    // Reached only by a value outside the enum.
    return "";
}

// Looks the name up with the engine::findWidget overload typed for the kind. The test reads a
// std::exception from this call as a missing widget or one of the wrong class, and reports it.
QWidget* findOfKind(const QWidget* root, const std::string& name, Kind kind)
{
    switch (kind) {
    case Kind::Button: return engine::findWidget<QPushButton>(root, name);
    case Kind::Field: return engine::findWidget<QLineEdit>(root, name);
    case Kind::Check: return engine::findWidget<QCheckBox>(root, name);
    case Kind::Slider: return engine::findWidget<QSlider>(root, name);
    case Kind::Label: return engine::findWidget<QLabel>(root, name);
    case Kind::Panel: return engine::findWidget<QFrame>(root, name);
    }
    return nullptr;
}

// Builds the full table: the literal rows first, then the picture labels and the parameter fields
// added in loops.
std::vector<Expected> expectedWidgets()
{
    using K = Kind;
    // Names must match the object names in the layout exactly as spelled here, because the lookup
    // compares them literally.
    std::vector<Expected> table = {
        {"PanelMenu", K::Panel, ""},
        {"PanelDraw", K::Panel, ""},
        {"PanelDarw2", K::Panel, ""},
        {"RightPannel", K::Panel, ""},
        {"PanelView", K::Panel, "RightPannel"},
        {"PanelMore", K::Panel, ""},
        {"Panel_lan", K::Panel, "PanelMore"},
        {"PanelSize", K::Panel, ""},
        {"PanelModelList", K::Panel, ""},
        {"PanelModelTree", K::Panel, ""},
        // Tool bar.
        {"BtnUndo", K::Button, "PanelMenu"},
        {"BtnRedo", K::Button, "PanelMenu"},
        {"BtnTransRot", K::Button, "PanelMenu"},
        {"BtnTransMove", K::Button, "PanelMenu"},
        {"BtnTransScale", K::Button, "PanelMenu"},
        {"BtnDel", K::Button, "PanelMenu"},
        {"BtnDragCtrl", K::Button, "PanelMenu"},
        // View buttons.
        {"BtnView", K::Button, "RightPannel"},
        {"ButtonFront", K::Button, "PanelView", 2000},
        {"ButtonBack", K::Button, "PanelView", 2001},
        {"ButtonLeft", K::Button, "PanelView", 2002},
        {"ButtonRight", K::Button, "PanelView", 2003},
        {"ButtonBottom", K::Button, "PanelView", 2004},
        {"ButtonUp", K::Button, "PanelView", 2005},
        {"ButtonAsixView", K::Button, "PanelView", 2006},
        {"ButtonOri", K::Button, "PanelView", 2007},
        // Account and More menu.
        {"Button_Login", K::Button, ""},
        {"Text_Username", K::Label, ""},
        {"BtnMore", K::Button, ""},
        {"BtnNew", K::Button, "PanelMore"},
        {"BtnOpen", K::Button, "PanelMore"},
        {"BtnSave", K::Button, "PanelMore"},
        {"BtnImport", K::Button, "PanelMore"},
        {"BtnExport", K::Button, "PanelMore"},
        {"BtnHelp", K::Button, "PanelMore"},
        {"BtnAbout", K::Button, "PanelMore"},
        {"Text_new", K::Label, "PanelMore"},
        {"Text_save", K::Label, "PanelMore"},
        {"Text_open", K::Label, "PanelMore"},
        {"Text_import", K::Label, "PanelMore"},
        {"Text_export", K::Label, "PanelMore"},
        {"Text_help", K::Label, "PanelMore"},
        {"Text_about", K::Label, "PanelMore"},
        {"BtnLanEn", K::Button, "Panel_lan", 0},
        {"BtnLanCh", K::Button, "Panel_lan", 1},
        {"BtnLanJa", K::Button, "Panel_lan", 2},
        // Size of the selected letter.
        {"Text_ScaleTile", K::Label, "PanelSize"},
        {"TextLength", K::Label, "PanelSize"},
        {"TextWidth", K::Label, "PanelSize"},
        {"TextHeight", K::Label, "PanelSize"},
        {"Text_KeepRatio", K::Label, "PanelSize"},
        {"TextField_Len", K::Field, "PanelSize", 0},
        {"TextField_w", K::Field, "PanelSize", 1},
        {"TextField_h", K::Field, "PanelSize", 2},
        {"CheckBox_1", K::Check, "PanelSize"},
        // Parameter panel: commands, labels, check boxes, finish pictures and the outer rim.
        {"ButtonMirrorOutline", K::Button, "PanelDraw"},
        {"ButtonText", K::Button, "PanelDraw"},
        {"ButtonImport", K::Button, "PanelDraw"},
        {"ButtonExtrude", K::Button, "PanelDraw"},
        {"ButtonLayerColor", K::Button, "PanelDraw"},
        {"BtnDownWiden", K::Button, "PanelDraw"},
        {"ButtonExportOutline", K::Button, "PanelDarw2"},
        {"BtnPrint", K::Button, "PanelDarw2"},
        {"Slider_Len", K::Slider, "PanelDraw", 2000},
        {"TextCloseUp", K::Label, "PanelDraw"},
        {"TextCloseDown", K::Label, "PanelDraw"},
        {"TextLeanPlace", K::Label, "PanelDraw"},
        {"Text_Unit", K::Label, "PanelDraw"},
        {"CheckBoxUpStep", K::Check, "PanelDraw"},
        {"CheckBoxUpFill", K::Check, "PanelDraw"},
        {"CheckBoxUpField", K::Check, "PanelDraw"},
        {"CheckBoxUpBump", K::Check, "PanelDraw"},
        {"CheckBoxDownFill", K::Check, "PanelDraw"},
        {"CheckBoxDownWiden", K::Check, "PanelDraw"},
        {"CheckBoxDownSupport", K::Check, "PanelDraw"},
        {"CheckBoxLeanPlace", K::Check, "PanelDraw"},
        {"CheckBoxDownStep", K::Check, "PanelDraw"},
        {"BtnOuterUp", K::Button, "PanelDraw"},
        {"TextOuterUpBG", K::Label, "PanelDraw"},
    };
    // Finish pictures are QLabels inside PanelDraw, and no tag is checked for them.
    for (const char* picture : {"ImgBgUpStepH", "ImgBgUpFill", "ImgBgUpField", "ImgBgUpBump", "ImgUpFill1",
                                "ImgUpField1", "ImgUpBump1", "TextBoard0", "ImgBgUpStepW", "ImgBgDownFill",
                                "ImgDownFillH", "ImgBgDownWiden", "ImgBgDownStepH", "ImgBgDownStepW", "TextBoard2X"})
        table.push_back({picture, K::Label, "PanelDraw"});
    // The order of this array is the tag order, so TFLength gets 1000 and TFTextAacH, the
    // nineteenth, gets 1018. Reordering it changes which tag each field must carry.
    const char* fields[] = {"TFLength",     "TFWidth",      "TFPen",      "TFHeight",       "TFWallWidth",
                            "TFLeanAngle",  "TFTextLeanDis", "TFUpStepH", "TFUpStpW",       "TFUpFill",
                            "TFUpFiled",    "TextUpBump",   "TFDownFillH", "TFDownWiden",   "TFDownStepUp",
                            "TFDownStepWidth", "TFTextOuterUp", "TFArcR", "TFTextAacH"};
    // 19 is the number of names in the array. Adding a field means changing this count too.
    for (int i = 0; i < 19; ++i)
        table.push_back({fields[i], K::Field, "PanelDraw", 1000 + i});
    return table;
}

// Each test loads its own widget tree from the layout file, and the unique_ptr deletes that tree
// when the test ends.
class MainLayoutTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The loaded root is owned by the fixture from here on, and ASSERT_TRUE stops the test if
        // loading returns null.
        root.reset(engine::loadLayout("mainlayer.csb"));
        ASSERT_TRUE(root) << "mainlayer.ui does not load";
    }
    std::unique_ptr<QWidget> root;
};

TEST_F(MainLayoutTest, EveryWidgetIsThereWithItsClassPanelAndTag)
{
    // Rows are checked one by one, so a single failing widget does not hide the others.
    // SCOPED_TRACE tags every failure with the row's name.
    for (const Expected& row : expectedWidgets()) {
        SCOPED_TRACE(row.name);
        QWidget* widget = nullptr;
        try {
            widget = findOfKind(root.get(), row.name, row.kind);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what() << " (expected a " << kindName(row.kind) << ")";
            // Skips the panel and tag checks, which would otherwise run on a null widget.
            continue;
        }
        // An empty panel string means the widget may lie anywhere in the layout.
        if (*row.panel) {
            EXPECT_TRUE(testsupport::liesIn(widget, row.panel)) << row.name << " is not inside " << row.panel;
        }
        // A negative tag means the row has no tag to compare.
        if (row.tag >= 0) {
            EXPECT_EQ(engine::getTag(widget), row.tag) << row.name;
        }
    }
}

TEST_F(MainLayoutTest, LanguageButtonsCarryTheirSelectMarkAndNoStepperIsInTheFile)
{
    // Each language button must hold the ImageSelect label as a direct child; a label nested
    // deeper does not count.
    for (const char* button : {"BtnLanEn", "BtnLanCh", "BtnLanJa"}) {
        const auto* parent = engine::findWidget<QPushButton>(root.get(), button);
        const auto* mark = parent->findChild<QLabel*>("ImageSelect", Qt::FindDirectChildrenOnly);
        EXPECT_TRUE(mark) << button << " has no ImageSelect";
    }
    // The steppers are made in code under these names; the file must not hold a second widget of one.
    for (const QWidget* widget : root->findChildren<QWidget*>())
        EXPECT_FALSE(widget->objectName().startsWith("step_")) << widget->objectName().toStdString();
}

TEST_F(MainLayoutTest, PicturesLoadAndThePanelsOnScreenDoNotOverlap)
{
    // A null pixmap means the picture file behind the label did not load.
    for (const char* picture : {"ImgUpFill1", "ImgUpField1", "ImgUpBump1", "ImgDownFillH", "TextBoard0", "TextBoard2X"})
        EXPECT_FALSE(engine::findWidget<QLabel>(root.get(), picture)->pixmap().isNull()) << picture;

    // The window's size, converted from design units to window pixels, bounds every panel that is
    // shown on screen.
    const QRect window(0, 0, engine::toWindowPixels(engine::kDesignWidth), engine::toWindowPixels(engine::kDesignHeight));
    const char* onScreen[] = {"PanelDraw", "PanelDarw2", "PanelMenu", "RightPannel", "PanelSize",
                              "Button_Login", "Text_Username", "BtnMore"};
    std::vector<QRect> placed;
    for (const char* name : onScreen) {
        const QWidget* widget = root->findChild<QWidget*>(name);
        ASSERT_TRUE(widget) << name;
        // Maps the widget's corner into root coordinates, so boxes from different parents can be
        // compared.
        const QRect box(widget->mapTo(root.get(), QPoint(0, 0)), widget->size());
        EXPECT_TRUE(window.contains(box)) << name << " leaves the window";
        // Each box is compared with every box placed before it. onScreen[i] names placed[i]
        // because both follow the same order, and the ASSERT above ends the test before they could
        // go out of step.
        for (std::size_t i = 0; i < placed.size(); ++i)
            EXPECT_FALSE(placed[i].intersects(box)) << name << " overlaps " << onScreen[i];
        placed.push_back(box);
    }
}

TEST_F(MainLayoutTest, TheParameterPanelBindsToTheLayoutsPanel)
{
    // The panel is built over fakes, so binding needs no live editor scene.
    testsupport::MemoryPreferences preferences;
    testsupport::RecordingMessages messages;
    testsupport::NullDesignView host;
    editor::ParamPanel panel(preferences, messages, host);
    QWidget* draw = engine::findWidget<QWidget>(root.get(), "PanelDraw");
    // The binder reports a layout mismatch by throwing std::exception. Catching it turns that into
    // a test failure instead of an aborted run.
    try {
        editor::ParamPanelBinder binder(draw, panel);
        // The TFHeight stepper exists only once binding has run, because the layout file holds
        // none, as the test above checks.
        EXPECT_TRUE(binder.stepperOf("TFHeight"));
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
}

} // namespace
