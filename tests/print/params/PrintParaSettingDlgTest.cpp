// The print parameter dialog on its layout, offscreen: what it shows, what leaving a field and the
// buttons do, and what OK and Cancel hand back and store.
#include "print/PrintFixtures.h"

#include "print/params/PrintParaSettingDlg.h"
#include "print/params/PrintParamFields.h"

#include "app/DropDownList.h"
#include "base/LanguageTable.h"
#include "engine/ui/Layout.h"
#include "support/EditorFakes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace print;

namespace {

// The Qt class a layout name must resolve to; findOfKind turns each kind into the matching typed
// lookup.
enum class Kind { Panel, Label, Field, Check, Button, Radio };

// One expected widget: its name, its class, and the name of a panel that must be among its
// ancestors.
struct Expected {
    std::string name;
    Kind kind;
    std::string panel; // the named panel it lies in
};

// The switch returns for every kind; the final null only covers a value outside the enum.
QWidget* findOfKind(const QWidget* root, const std::string& name, Kind kind)
{
    switch (kind) {
    case Kind::Panel: return engine::findWidget<QWidget>(root, name);
    case Kind::Label: return engine::findWidget<QLabel>(root, name);
    case Kind::Field: return engine::findWidget<QLineEdit>(root, name);
    case Kind::Check: return engine::findWidget<QCheckBox>(root, name);
    case Kind::Button: return engine::findWidget<QPushButton>(root, name);
    case Kind::Radio: return engine::findWidget<QRadioButton>(root, name);
    }
    return nullptr;
}

// Tab panels in tab-index order 0 to 3. kTabFields rows index into this by their tab, and showTab
// and the tab buttons use the same order.
const char* const kTabPanels[] = {"TabNormal", "TabRetract", "TabChangeColor", "TabOther"};

// Builds the layout's expected names: a fixed list, then generated rows. These cover the setup
// panel's labels and check boxes, the four tab buttons and panels under Panel_Tab, and three
// widgets for each kTabFields row.
std::vector<Expected> expectedWidgets()
{
    using K = Kind;
    const std::string setUp = "PanelSetUp";
    std::vector<Expected> table = {
        {"PanelSetUp", K::Panel, "PrintParalayer"},
        {"Sprtbg", K::Label, setUp},
        {"Panel_Tab", K::Panel, setUp},
        {"SprtZhiliangBg", K::Label, setUp},
        {"TextPrinterName", K::Label, setUp},
        {"TextFileNameTip", K::Label, setUp},
        {"ImageTextBg", K::Label, setUp},
        {"ImageTextPlatBg", K::Label, setUp},
        {"ImageTextExtrudeBg", K::Label, setUp},
        {"ImageDensityBg", K::Label, setUp},
        {"TextFieldFileName", K::Field, setUp},
        {"TextFieldPlatform", K::Field, setUp},
        {"TextFieldExtrude", K::Field, setUp},
        {"TextFieldDensity", K::Field, setUp},
        {"BtnLow", K::Button, setUp},
        {"BtnMid", K::Button, setUp},
        {"BtnHigh", K::Button, setUp},
        {"ButtonAdv", K::Button, setUp},
        {"ButtonDefault", K::Button, setUp},
        {"BtnOK", K::Button, setUp},
        {"BtnCancel", K::Button, setUp},
        {"TextWasteMod", K::Label, "TabChangeColor"},
        {"RadioWasteSpin", K::Radio, "TabChangeColor"},
        {"RadioWasteWall", K::Radio, "TabChangeColor"},
    };
    for (const char* label : {"Text_5", "TextPrinterType", "TextMaterial", "TextPrintQuality", "TextFilename",
                              "TextPlatForm", "TextExtrudeTemp", "TextPlatFormMesh", "TextMeshTri_2", "TextPath",
                              "TextFan", "TextBrim"})
        table.push_back({label, K::Label, setUp});
    for (const char* box : {"CheckBox_Lining", "CheckBoxBrim", "CheckBoxFan", "CheckBoxSlicer", "CheckBoxMeshTri",
                            "CheckBoxMeshHex", "CheckBoxMeshSin"})
        table.push_back({box, K::Check, setUp});
    for (const char* button : {"BtnNormal", "BtnRetract", "BtnCColor", "BtnOther"})
        table.push_back({button, K::Button, "Panel_Tab"});
    for (const char* panel : kTabPanels)
        table.push_back({panel, K::Panel, "Panel_Tab"});
    // Each row's field, image label and label all lie in the tab panel its tab index picks.
    for (const TabFieldRow& row : kTabFields) {
        table.push_back({row.field, K::Field, kTabPanels[row.tab]});
        table.push_back({row.image, K::Label, kTabPanels[row.tab]});
        table.push_back({row.label, K::Label, kTabPanels[row.tab]});
    }
    return table;
}

// Walks the ancestors starting from the parent, so a widget never counts as lying in itself;
// panels are matched by object name.
bool liesIn(const QWidget* widget, const std::string& panel)
{
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (up->objectName().toStdString() == panel)
            return true;
    return false;
}

// Loads the layout alone, without a dialog, and checks each expected name's class and panel.
// Placement is checked only for widgets found. A row whose panel is the root's own name passes at
// once, which is how PanelSetUp sits in PrintParalayer.
TEST(PrintParalayer, NamesEveryWidgetWithItsClassInItsPanel)
{
    const std::unique_ptr<QWidget> root(engine::loadLayout("PrintParalayer"));
    ASSERT_TRUE(root);
    for (const Expected& expected : expectedWidgets()) {
        QWidget* widget = nullptr;
        EXPECT_NO_THROW(widget = findOfKind(root.get(), expected.name, expected.kind)) << expected.name;
        if (widget) {
            EXPECT_TRUE(root->objectName().toStdString() == expected.panel || liesIn(widget, expected.panel))
                << expected.name << " not in " << expected.panel;
        }
    }
}

// Runs pending deferred deletions now, so a widget released with deleteLater is really gone before
// the next check.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

struct Result {
    bool accepted;
    PrintParams params;
};

// Each test gets an empty in-memory store and a fresh top-level window. open puts the dialog in
// that window, and the callback's latest report lands in result.
class PrintParaSettingDlgTest : public ::testing::Test {
protected:
    // Flushes deferred deletions while the window and store still exist, before the fixture's
    // members are destroyed.
    void TearDown() override { flushDeletes(); }

    // Creates the dialog for the given printer and a fixed project path, whose stem gives the
    // default job name. Its callback overwrites result on each report. The window must be active,
    // since the tests rely on focus moving into and out of fields.
    void open(const PrinterContext& printer = {})
    {
        dialog = PrintParaSettingDlg::create(
            printer, "/home/user/signs/Sign.lmx",
            [this](bool accepted, const PrintParams& params) { result = Result{accepted, params}; }, store);
        ASSERT_TRUE(dialog);
        // The window becomes the dialog's parent, so destroying the window also destroys any
        // dialog still in it.
        dialog->setParent(window.get());
        // The placement test computes its positions against this 1920 by 1080 size.
        window->resize(1920, 1080);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Lookups search under the dialog, not the window.
    template <typename T>
    T* widget(const std::string& name) { return engine::findWidget<T>(dialog.data(), name); }
    QLineEdit* field(const std::string& name) { return widget<QLineEdit>(name); }
    std::string textOf(const std::string& name) { return field(name)->text().toStdString(); }
    void click(const std::string& name) { QTest::mouseClick(widget<QAbstractButton>(name), Qt::LeftButton); }
    // ButtonAdv toggles the advanced panel, so it is clicked only while that panel is hidden; a
    // second click would close it. Tabs are 0 Normal, 1 Retract, 2 Change colour, 3 Other.
    void showTab(int tab)
    {
        if (widget<QWidget>("advPannel")->isHidden())
            click("ButtonAdv");
        click(std::vector<std::string>{"BtnNormal", "BtnRetract", "BtnCColor", "BtnOther"}[tab]);
    }
    // Types into a field that has the focus, replacing its text.
    void typeInto(const std::string& name, const QString& text)
    {
        // Selecting all first makes the typed keys replace the old text. The field keeps focus, so
        // the dialog's leave check has not run yet.
        QLineEdit* typed = field(name);
        typed->setFocus();
        typed->selectAll();
        QTest::keyClicks(typed, text);
    }
    void typeAndLeave(const std::string& name, const QString& text)
    {
        typeInto(name, text);
        // Losing focus is what makes the dialog check the value and reset it when out of range.
        field(name)->clearFocus();
    }
    // click() fires the button without a mouse event and without moving focus, so a field being
    // typed still has focus when OK runs.
    void ok() { widget<QPushButton>("BtnOK")->click(); }

    testsupport::MemoryPreferences store;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Goes null once the dialog is deleted, which is how the Cancel test sees it removed.
    QPointer<PrintParaSettingDlg> dialog;
    // Empty until the callback runs; tests that reopen the dialog reset it first.
    std::optional<Result> result;
};

// With an empty store the dialog shows medium quality, PLA and the built-in temperatures, with the
// advanced panel closed at 500 by 482. The brim label shows the text used while the slicer box is
// checked. The job name is Sign, from the project path, plus two digits that are random here,
// hence the pattern.
TEST_F(PrintParaSettingDlgTest, EmptyStoreShowsTheDefaults)
{
    open();
    EXPECT_TRUE(widget<QPushButton>("BtnMid")->isChecked());
    EXPECT_FALSE(widget<QPushButton>("BtnLow")->isChecked());
    EXPECT_EQ(widget<DropDownList>("DropDown")->getSelectedText(), getText("PRINT_MATRIAL_PLA"));
    EXPECT_EQ(widget<QLabel>("TextPrinterName")->text(), "default");
    EXPECT_EQ(textOf("TextFieldPlatform"), "55");
    EXPECT_EQ(textOf("TextFieldExtrude"), "220");
    EXPECT_EQ(textOf("TextFieldDensity"), "0.07");
    EXPECT_TRUE(widget<QCheckBox>("CheckBoxBrim")->isChecked());
    EXPECT_TRUE(widget<QCheckBox>("CheckBoxFan")->isChecked());
    EXPECT_TRUE(widget<QCheckBox>("CheckBoxSlicer")->isChecked());
    EXPECT_EQ(widget<QLabel>("TextBrim")->text().toStdString(), getText("PRAR_DLG_BRIM2"));
    EXPECT_FALSE(widget<QCheckBox>("CheckBox_Lining")->isVisible());
    for (const char* box : {"CheckBoxMeshTri", "CheckBoxMeshHex", "CheckBoxMeshSin"})
        EXPECT_FALSE(widget<QCheckBox>(box)->isChecked()) << box;
    EXPECT_TRUE(widget<QRadioButton>("RadioWasteWall")->isChecked());
    EXPECT_FALSE(widget<QWidget>("advPannel")->isVisible());
    EXPECT_EQ(dialog->getContentSize(), engine::Size(500.0f, 482.0f));
    for (std::size_t i = 0; i < TAB_FIELD_COUNT; ++i)
        EXPECT_EQ(textOf(kTabFields[i].field), kTabFields[i].defaultText) << kTabFields[i].field;
    EXPECT_TRUE(QRegularExpression("^Sign[0-9]{2}$").match(field("TextFieldFileName")->text()).hasMatch())
        << textOf("TextFieldFileName");
    EXPECT_TRUE(widget<QPushButton>("BtnOK")->isEnabled());
}

// Tag ranges: quality buttons 0 to 2, tab buttons from 1000, tab panels from 2000, infill boxes
// from 3000, the two main temperature fields from 3500, waste radios from 4000. OK and Cancel are
// 101 and 102, and each kTabFields field carries 3000 plus its row index.
TEST_F(PrintParaSettingDlgTest, WidgetsCarryTheirTags)
{
    open();
    const std::pair<const char*, int> tags[] = {
        {"BtnLow", 0},         {"BtnMid", 1},           {"BtnHigh", 2},           {"BtnNormal", 1000},
        {"BtnOther", 1003},    {"TabNormal", 2000},     {"TabOther", 2003},       {"CheckBoxMeshTri", 3000},
        {"CheckBoxMeshSin", 3002}, {"TextFieldPlatform", 3500}, {"TextFieldExtrude", 3501}, {"RadioWasteSpin", 4000},
        {"RadioWasteWall", 4001}, {"BtnOK", 101},       {"BtnCancel", 102}};
    for (const auto& [name, tag] : tags)
        EXPECT_EQ(engine::getTag(widget<QWidget>(name)), tag) << name;
    for (std::size_t i = 0; i < TAB_FIELD_COUNT; ++i)
        EXPECT_EQ(engine::getTag(field(kTabFields[i].field)), 3000 + int(i)) << kTabFields[i].field;
}

// Stored values override the stored quality's presets when in range. Speed 77 beats low quality's
// 60, while the out-of-range layer height 0 falls back to low quality's 0.3. Infill shape 1 checks
// the hex box, slicer mode 1 unchecks the slicer box and switches the brim label, and waste mode 0
// selects spin.
TEST_F(PrintParaSettingDlgTest, StoredValuesWinOverTheQualityAndAreChecked)
{
    store.setInt("PRINT_PARA__QUAL", 0);
    store.setString("PRINT_PARA_SPEED", "77");
    store.setString("PRINT_PARA_LAYERH", "0"); // out of range: the low quality's layer height
    store.setString("PRINT_PARA_MATERIAL", "RQF");
    store.setInt("PRINT_PARA__FSHAPE", 1);
    store.setInt("PRINT_PARA_SLICERMOD", 1);
    store.setInt("PRINT_PARA_WASTEMOD", 0);
    open();
    EXPECT_TRUE(widget<QPushButton>("BtnLow")->isChecked());
    EXPECT_EQ(textOf("TFSpeed"), "77");
    EXPECT_EQ(textOf("TFLayerH"), "0.3");
    EXPECT_EQ(widget<DropDownList>("DropDown")->getSelectedText(), getText("PRINT_MATRIAL_ABF"));
    EXPECT_TRUE(widget<QCheckBox>("CheckBoxMeshHex")->isChecked());
    EXPECT_FALSE(widget<QCheckBox>("CheckBoxSlicer")->isChecked());
    EXPECT_EQ(widget<QLabel>("TextBrim")->text().toStdString(), getText("PRAR_DLG_BRIM1"));
    EXPECT_TRUE(widget<QRadioButton>("RadioWasteSpin")->isChecked());
}

// A selected printer lists its own material codes. Picking the second entry, ABS, keeps the
// extruder at 220 but sets the platform to 105. OK hands back codes, not display text: the
// material code, the printer's type code and the platform temperature, and it stores the material
// code.
TEST_F(PrintParaSettingDlgTest, ChoosingAbsShowsItsPresetAndOkReturnsAbs)
{
    PrinterContext printer;
    printer.selected = true;
    printer.typeCode = "LX2";
    printer.materialCodes = {"PLA", "ABS", "RQF"};
    open(printer);
    auto* materials = widget<DropDownList>("DropDown");
    ASSERT_EQ(materials->listView->count(), 3);
    materials->onListEvent(1);
    EXPECT_NE(materials->getSelectedText(), getText("PRINT_MATRIAL_PLA"));
    EXPECT_EQ(textOf("TextFieldExtrude"), "220");
    EXPECT_EQ(textOf("TextFieldPlatform"), "105");
    // Out of range, the platform goes back to the chosen material's preset.
    typeAndLeave("TextFieldPlatform", "300");
    EXPECT_EQ(textOf("TextFieldPlatform"), "105");

    ok();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->accepted);
    EXPECT_EQ(result->params.material, "ABS");
    EXPECT_EQ(result->params.printerType, "LX2");
    EXPECT_EQ(result->params.platformTemp, 105);
    EXPECT_EQ(store.values["PRINT_PARA_MATERIAL"], "ABS");
}

// An out-of-range value resets to the field's value for the case's quality, which can differ from
// what the field showed before: the platform opens at 55, but 201 resets it to 50. In-range values
// such as density 1.5, Z acceleration 100 and retract length 10 stay as typed.
TEST_F(PrintParaSettingDlgTest, LeavingAnOutOfRangeFieldResetsIt)
{
    struct Case {
        int quality;
        int tab; // -1: a field of the main panel
        const char* field;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {1, -1, "TextFieldExtrude", "300", "220"}, {1, -1, "TextFieldPlatform", "201", "50"},
        {1, -1, "TextFieldDensity", "1.5", "1.5"}, {1, 0, "TFLayerH", "", "0.25"},
        {2, 0, "TFLayerH", "", "0.18"},            {0, 0, "TFExtrude", "250", "140"},
        {1, 3, "TFZAcc", "0.5", "500"},            {1, 3, "TFZAcc", "100", "100"},
        {1, 1, "TFExtrudeL", "10", "10"},          {1, 2, "TFWasteWallY", "601", "580"},
    };
    open();
    for (const Case& c : cases) {
        // Clicking the quality first makes any reset fall back to that quality's values.
        click(std::vector<std::string>{"BtnLow", "BtnMid", "BtnHigh"}[c.quality]);
        if (c.tab >= 0)
            showTab(c.tab);
        typeAndLeave(c.field, c.typed);
        EXPECT_EQ(textOf(c.field), c.shown) << c.field << " " << c.typed;
    }
    // Return leaves a field too.
    showTab(0);
    // 7 is out of range, and Return alone must bring back 0.25, the value for the medium quality
    // the last case left selected.
    typeInto("TFLayerH", "7");
    QTest::keyClick(field("TFLayerH"), Qt::Key_Return);
    EXPECT_EQ(textOf("TFLayerH"), "0.25");
}

// OK must check a field whose focus never left. The typed 0 is out of range, so both the result
// and the store get the medium quality's 0.25 rather than 0.
TEST_F(PrintParaSettingDlgTest, OkChecksAFieldStillBeingTyped)
{
    open();
    showTab(0);
    typeInto("TFLayerH", "0");
    ASSERT_TRUE(field("TFLayerH")->hasFocus());
    ok();
    ASSERT_TRUE(result);
    EXPECT_FLOAT_EQ(result->params.layerHeight, 0.25f);
    EXPECT_EQ(store.values["PRINT_PARA_LAYERH"], "0.25");
}

// Opening the advanced panel grows the content from 482 to 760 high, with the Normal tab shown.
// Tabs are visited in the order 1, 3, 2, 0 so each click leaves a different tab; after each click
// exactly one panel is visible and only its button is checked.
TEST_F(PrintParaSettingDlgTest, ClickingATabShowsExactlyItsPanel)
{
    open();
    click("ButtonAdv");
    EXPECT_TRUE(widget<QWidget>("advPannel")->isVisible());
    EXPECT_EQ(dialog->getContentSize(), engine::Size(500.0f, 760.0f));
    const char* buttons[] = {"BtnNormal", "BtnRetract", "BtnCColor", "BtnOther"};
    EXPECT_TRUE(widget<QWidget>("TabNormal")->isVisible());
    for (int tab : {1, 3, 2, 0}) {
        click(buttons[tab]);
        for (int other = 0; other < 4; ++other) {
            EXPECT_EQ(widget<QWidget>(kTabPanels[other])->isVisible(), other == tab) << tab << " " << other;
            EXPECT_EQ(widget<QPushButton>(buttons[other])->isChecked(), other == tab) << tab << " " << other;
        }
    }
    click("ButtonAdv");
    EXPECT_FALSE(widget<QWidget>("advPannel")->isVisible());
    EXPECT_EQ(dialog->getContentSize(), engine::Size(500.0f, 482.0f));
}

// Advanced grows the dialog downward from where it was placed, rising only as far as the window's bottom
// makes it; every field of every tab is inside the window.
TEST_F(PrintParaSettingDlgTest, AdvancedKeepsTheDialogAndEveryFieldInsideTheWindow)
{
    // The first placement sets the collapsed dialog's y to the window height less 100 less its 482
    // height. The second keeps the position create chose, and the third sets y to 0.
    const std::optional<engine::Vec2> placements[] = {engine::Vec2(360.0f, 1080.0f - 100.0f - 482.0f), std::nullopt,
                                                      engine::Vec2(360.0f, 0.0f)};
    for (const std::optional<engine::Vec2>& placement : placements) {
        open();
        if (placement)
            dialog->setPosition(*placement);
        const QWidget* panel = widget<QWidget>("PanelSetUp");
        const int collapsedTop = panel->mapTo(window.get(), QPoint(0, 0)).y();
        click("ButtonAdv");
        const QRect shown(panel->mapTo(window.get(), QPoint(0, 0)), panel->size());
        SCOPED_TRACE(placement ? placement->y : -1.0f);
        EXPECT_TRUE(window->rect().contains(shown));
        // The unchanged top is required only for a given placement with y above 0.
        if (placement && placement->y > 0.0f) {
            EXPECT_EQ(shown.top(), collapsedTop) << "grows downward";
        }
        for (int tab = 0; tab < 4; ++tab) {
            showTab(tab);
            // Only the fields the tab shows are checked; hidden ones, such as those of the waste
            // mode not chosen, need no room.
            for (const QLineEdit* field : widget<QWidget>(kTabPanels[tab])->findChildren<QLineEdit*>()) {
                if (field->isVisible()) {
                    EXPECT_TRUE(window->rect().contains(QRect(field->mapTo(window.get(), QPoint(0, 0)), field->size())))
                        << field->objectName().toStdString();
                }
            }
        }
        EXPECT_TRUE(window->rect().contains(QRect(widget<QWidget>("BtnOK")->mapTo(window.get(), QPoint(0, 0)),
                                                  widget<QWidget>("BtnOK")->size())));
        // Deleting the dialog here lets the next placement start from a new one in the same
        // window.
        delete dialog.data();
    }
}

// Wall mode is the default and shows the wall fields; choosing spin shows the offset and Z fields
// and hides the wall ones. OK still returns and stores the hidden wall X value, 123 from the
// store, with waste mode 0 for spin.
TEST_F(PrintParaSettingDlgTest, SpinModeHidesTheWallFieldsButOkStillReturnsThem)
{
    store.setString("PRINT_PARA_WASTE_WALLX", "123");
    open();
    showTab(2);
    EXPECT_TRUE(field("TFWasteWallX")->isVisible());
    EXPECT_FALSE(field("TFWasteOff")->isVisible());
    click("RadioWasteSpin");
    for (const char* name : {"TFWasteOff", "TFWasteZ", "TextWasteOff", "TextWasteZ"})
        EXPECT_TRUE(widget<QWidget>(name)->isVisible()) << name;
    for (const char* name : {"TFWasteWallX", "TFWasteWallY", "TextWasteWallX", "TextWasteWallY"})
        EXPECT_FALSE(widget<QWidget>(name)->isVisible()) << name;
    ok();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->params.wasteMode, 0);
    EXPECT_FLOAT_EQ(result->params.wasteWallX, 123.0f);
    EXPECT_EQ(store.values["PRINT_PARA_WASTE_WALLX"], "123");
}

// Low quality sets speed 60 and layer height 0.3. Unchecking the slicer box also clears brim and
// switches the brim label, and gives slicer mode 1. Hex then Tri leaves only Tri, and Sin then
// gives shape 2; waste mode stays 1, the wall.
TEST_F(PrintParaSettingDlgTest, ChoicesReachTheRecord)
{
    open();
    click("BtnLow");
    EXPECT_EQ(textOf("TFSpeed"), "60");
    EXPECT_EQ(textOf("TFLayerH"), "0.3");
    click("CheckBoxSlicer");
    EXPECT_FALSE(widget<QCheckBox>("CheckBoxBrim")->isChecked());
    EXPECT_EQ(widget<QLabel>("TextBrim")->text().toStdString(), getText("PRAR_DLG_BRIM1"));
    click("CheckBoxFan");
    // The infill boxes exclude each other and may all be off.
    click("CheckBoxMeshHex");
    click("CheckBoxMeshTri");
    EXPECT_FALSE(widget<QCheckBox>("CheckBoxMeshHex")->isChecked());
    EXPECT_TRUE(widget<QCheckBox>("CheckBoxMeshTri")->isChecked());
    click("CheckBoxMeshSin");
    ok();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->params.quality, 0);
    EXPECT_FLOAT_EQ(result->params.printSpeed, 60.0f);
    EXPECT_EQ(result->params.slicerMode, 1);
    EXPECT_FALSE(result->params.brim);
    EXPECT_FALSE(result->params.fan);
    EXPECT_EQ(result->params.infillShape, 2);
    EXPECT_EQ(result->params.wasteMode, 1);

    // The second open reads what the first OK stored: shape 2 checks Sin, so one click turns every
    // box off and gives -1, and slicer mode 1 carries over.
    result.reset();
    open();
    click("CheckBoxMeshSin"); // stored shape 2, clicked off
    ok();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->params.infillShape, -1);
    EXPECT_EQ(result->params.slicerMode, 1);
}

// Default resets speed and layer height to the selected quality's values (40 and 0.18 for high),
// first-layer speed to 20, density to 0.07 and the waste mode to wall. It leaves the quality and
// the fan box as set.
TEST_F(PrintParaSettingDlgTest, DefaultShowsTheQualitysSpeedAndLayerHeight)
{
    open();
    click("BtnHigh");
    click("CheckBoxFan");
    click("RadioWasteSpin");
    showTab(0);
    typeAndLeave("TFSpeed", "99");
    typeAndLeave("TFFirstSpeed", "30");
    typeAndLeave("TextFieldDensity", "0.5");
    click("ButtonDefault");
    EXPECT_EQ(textOf("TFSpeed"), "40");
    EXPECT_EQ(textOf("TFLayerH"), "0.18");
    EXPECT_EQ(textOf("TFFirstSpeed"), "20");
    EXPECT_EQ(textOf("TextFieldDensity"), "0.07");
    EXPECT_TRUE(widget<QRadioButton>("RadioWasteWall")->isChecked());
    EXPECT_TRUE(widget<QPushButton>("BtnHigh")->isChecked());
    EXPECT_FALSE(widget<QCheckBox>("CheckBoxFan")->isChecked());
}

// Cancel reports the shown values as not accepted, writes nothing to the store, and deletes the
// dialog once deferred deletions run. OK writes exactly the fixture's key set; with no printer
// selected, the stored type is the default one.
TEST_F(PrintParaSettingDlgTest, OkWritesEveryKeyAndCancelNone)
{
    open();
    widget<QPushButton>("BtnCancel")->click();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->accepted);
    EXPECT_EQ(result->params.material, "PLA");
    EXPECT_EQ(result->params.extruderTemp, 220);
    EXPECT_TRUE(store.values.empty());
    flushDeletes();
    EXPECT_TRUE(dialog.isNull());

    result.reset();
    open();
    ok();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->accepted);
    std::set<std::string> stored;
    for (const auto& [key, value] : store.values)
        stored.insert(key);
    EXPECT_EQ(stored, printtest::printParamKeys());
    EXPECT_EQ(store.values["PRINT_PARA_PTYPE"], "LUMARIX1");
    // This key ends in a space and is looked up with it.
    EXPECT_EQ(store.values["PRINT_PARA_SRATIO "], "60");
}

// Each refused name disables OK and shows its problem text in the tip label. The programmatic
// click on a disabled OK does nothing, so no result arrives. A name that trims to an accepted one
// enables OK, clears the tip and is returned trimmed, and the field holds at most 16 characters,
// the length checkJobName keeps.
TEST_F(PrintParaSettingDlgTest, AJobNameThatCannotNameFilesDisablesOk)
{
    open();
    const std::pair<const char*, const char*> cases[] = {{"  ", "PRINT_JOBNAME_EMPTY"}, {"a/b", "PRINT_JOBNAME_CHARS"},
                                                         {"..", "PRINT_JOBNAME_CHARS"}};
    for (const auto& [name, key] : cases) {
        typeInto("TextFieldFileName", name);
        EXPECT_FALSE(widget<QPushButton>("BtnOK")->isEnabled()) << name;
        EXPECT_EQ(widget<QLabel>("TextFileNameTip")->text().toStdString(), getText(key)) << name;
    }
    ok();
    EXPECT_FALSE(result);
    typeInto("TextFieldFileName", " Shop sign ");
    EXPECT_TRUE(widget<QPushButton>("BtnOK")->isEnabled());
    EXPECT_TRUE(widget<QLabel>("TextFileNameTip")->text().isEmpty());
    EXPECT_EQ(field("TextFieldFileName")->maxLength(), 16);
    ok();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->params.jobName, "Shop sign");
}

} // namespace
