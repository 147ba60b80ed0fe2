// The plotter export options dialog: its layout's names, the OK rule and the options it reports.
#include "editor/dialogs/OutlineExportSetting.h"

#include "engine/ui/Layout.h"
#include "support/ShellTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace editor;

namespace {

using editor::OutlineExportOptions;

// findWidget is expected to throw when a name is missing or has another type, so each widget's
// check fails on its own.
TEST(OutlineExportLayout, HoldsEveryNamedWidgetOfItsClass)
{
    std::unique_ptr<QWidget> root(engine::loadLayout("outlineExport"));
    ASSERT_TRUE(root);
    for (const char* name : {"CheckBox_Up1", "CheckBox_Up2", "CheckBox_Down1", "CheckBox_Down2"})
        EXPECT_NO_THROW(engine::findWidget<QCheckBox>(root.get(), name));
    for (const char* name : {"ButtonDir", "ButtonOK", "ButtonCancel"})
        EXPECT_NO_THROW(engine::findWidget<QPushButton>(root.get(), name));
    EXPECT_NO_THROW(engine::findWidget<QLineEdit>(root.get(), "TextField_Scale"));
    for (const char* name : {"ImageTextPlatBg", "Text_Outline", "Text_Up", "Text_up1", "Text_up2", "Text_Down",
                             "Text_down1", "Text_down2", "Text_scale"})
        EXPECT_NO_THROW(engine::findWidget<QLabel>(root.get(), name));
}

class OutlineExportDialogTest : public testing::Test {
protected:
    // The letter has a three-vertex, one-face body and top inner and outer cuts but no bottom
    // cuts. openFor returns the open dialog, and the callback keeps the options OK reports.
    void SetUp() override
    {
        LetterModel letter;
        letter.body.vertices.resize(3);
        letter.body.faces.resize(1);
        letter.topInnerCut = {{engine::Vec2(1, 1)}};
        letter.topOuterCut = {{engine::Vec2(0, 0)}};
        dialog = OutlineExportSetting::openFor(scene.window.get(), {letter},
                                               [this](const OutlineExportOptions& options) { chosen = options; });
        ASSERT_TRUE(dialog);
    }

    template <typename T>
    T* widget(const char* name) const
    {
        // The dialog is held by QPointer, so after its deferred deletion this lookup must not run.
        return engine::findWidget<T>(dialog.data(), name);
    }
    // A real mouse click, so the buttons' toggled and clicked signals fire as they would for a
    // user.
    void click(const char* name) const { QTest::mouseClick(widget<QAbstractButton>(name), Qt::LeftButton); }

    shelltest::FakeScene scene;
    QPointer<OutlineExportSetting> dialog;
    std::optional<OutlineExportOptions> chosen;
};

// Both bottom kinds are disabled and unticked because the letter has no bottom cuts. Both top
// kinds start ticked, and OK is enabled only while at least one kind is ticked.
TEST_F(OutlineExportDialogTest, KindsNoLetterHasAreOffAndOkFollowsTheTickedKinds)
{
    EXPECT_EQ(dialog->objectName(), "outlineDlg");
    EXPECT_TRUE(dialog->isVisible());
    for (const char* name : {"CheckBox_Down1", "CheckBox_Down2"}) {
        EXPECT_FALSE(widget<QCheckBox>(name)->isEnabled()) << name;
        EXPECT_FALSE(widget<QCheckBox>(name)->isChecked()) << name;
    }
    auto* ok = widget<QPushButton>("ButtonOK");
    EXPECT_TRUE(ok->isEnabled());
    click("CheckBox_Up1");
    EXPECT_TRUE(ok->isEnabled());
    click("CheckBox_Up2");
    EXPECT_FALSE(ok->isEnabled()) << "no kind ticked";
    click("CheckBox_Up2");
    EXPECT_TRUE(ok->isEnabled());
}

// Clicking Up1 unticks the top inner kind, leaving top outer. A scale of 5 with the sign switched
// to "+" reports an offset of 5 / 100 = 0.05.
TEST_F(OutlineExportDialogTest, OkReportsTheTickedKindsAndTheSignedFractionThenCloses)
{
    click("CheckBox_Up1");
    widget<QLineEdit>("TextField_Scale")->setText("5");
    click("ButtonDir");
    EXPECT_EQ(widget<QPushButton>("ButtonDir")->text(), "+");
    click("ButtonOK");
    ASSERT_TRUE(chosen);
    EXPECT_FALSE(chosen->topInner);
    EXPECT_TRUE(chosen->topOuter);
    EXPECT_FALSE(chosen->bottomInner);
    EXPECT_FALSE(chosen->bottomOuter);
    EXPECT_FLOAT_EQ(chosen->offset, 0.05f);
    // The dialog deletes itself with a deferred delete, so the QPointer becomes null only after
    // pending deletes run.
    shelltest::runDeferredDeletes();
    EXPECT_TRUE(dialog.isNull());
}

// With the sign left at its default of minus, 2.5 becomes -0.025. Cancel closes without calling
// the callback.
TEST_F(OutlineExportDialogTest, DefaultSignIsMinusAndCancelReportsNothing)
{
    widget<QLineEdit>("TextField_Scale")->setText("2.5");
    EXPECT_FLOAT_EQ(dialog->options().offset, -0.025f);
    click("ButtonCancel");
    EXPECT_FALSE(chosen);
    shelltest::runDeferredDeletes();
    EXPECT_TRUE(dialog.isNull());
}

// A letter with no body vertices or faces, even one with a top outer cut, or an empty letter list,
// makes openFor open nothing and return null.
TEST(OutlineExportDialog, NothingToExportOpensNothing)
{
    shelltest::FakeScene scene;
    LetterModel flat;
    flat.topOuterCut = {{engine::Vec2(0, 0)}};
    EXPECT_EQ(OutlineExportSetting::openFor(scene.window.get(), {flat}, [](const OutlineExportOptions&) {}), nullptr);
    EXPECT_EQ(OutlineExportSetting::openFor(scene.window.get(), {}, [](const OutlineExportOptions&) {}), nullptr);
}

} // namespace
