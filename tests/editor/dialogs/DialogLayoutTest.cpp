// The colour band and text dialogs on their layouts, offscreen.
#include "app/DropDownList.h"
#include "editor/dialogs/LayerColorSetting.h"
#include "editor/dialogs/Text3DDlg.h"
#include "engine/core/FileUtils.h"
#include "import/FontFaces.h"
#include "engine/ui/ControlStepper.h"
#include "engine/ui/WidgetHelpers.h"
#include "engine/ui/Layout.h"
#include "support/EditorFakes.h"
#include "support/GlyphOutlines.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace editor;

namespace {

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class LayerColorSettingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LayerColorTable table;
        table.modelHeight = 40.0f;
        dialog = LayerColorSetting::create(table, store);
        ASSERT_TRUE(dialog);
        dialog->setParent(window.get());
        dialog->callback = [this](QWidget* sender, void* data) {
            EXPECT_EQ(engine::getTag(sender), LayerColorSetting::TAG_OK);
            result = *static_cast<LayerColorTable*>(data);
        };
        window->resize(1920, 1080);
        window->show();
    }
    void TearDown() override { flushDeletes(); }

    template <typename T>
    T* widget(const std::string& name) { return engine::findWidget<T>(dialog.data(), name); }
    void click(const std::string& name) { QTest::mouseClick(widget<QPushButton>(name), Qt::LeftButton); }

    testsupport::MemoryPreferences store;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPointer<LayerColorSetting> dialog;
    std::optional<LayerColorTable> result;
};

TEST_F(LayerColorSettingTest, LayoutHasEveryNamedWidget)
{
    for (const char* label : {"Text_Title", "Text_Left", "Text_Right"})
        EXPECT_NO_THROW(widget<QLabel>(label)) << label;
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(engine::getTag(widget<QPushButton>("Button_" + std::to_string(i))), 199 + i);
    auto* panel = widget<QWidget>("Panel_1");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(engine::getTag(engine::findWidget<QPushButton>(panel, "Button_l" + std::to_string(i))), 100 + i);
        EXPECT_NO_THROW(engine::findWidget<QCheckBox>(panel, "Check0_" + std::to_string(i)));
        EXPECT_NO_THROW(engine::findWidget<QLineEdit>(panel, "TextField_" + std::to_string(i)));
    }
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(engine::getTag(engine::findWidget<engine::ControlStepper>(panel, "stepper" + std::to_string(k))),
                  300 + k);
    for (const char* field : {"TextField_R", "TextField_G", "TextField_B"})
        EXPECT_NO_THROW(widget<QLineEdit>(field)) << field;
    EXPECT_EQ(engine::getTag(widget<QPushButton>("Button_Left")), LayerColorSetting::TAG_LEFT);
    EXPECT_EQ(engine::getTag(widget<QPushButton>("Button_Right")), LayerColorSetting::TAG_RIGHT);
    EXPECT_EQ(engine::getTag(widget<QPushButton>("ButtonOK")), LayerColorSetting::TAG_OK);
    EXPECT_EQ(engine::getTag(widget<QPushButton>("ButtonCancel")), LayerColorSetting::TAG_CANCEL);
    EXPECT_TRUE(widget<QColorDialog>("ColourPicker")->testOption(QColorDialog::NoButtons));
    EXPECT_EQ(widget<QLineEdit>("TextField_9")->text(), "40.0");
}

TEST_F(LayerColorSettingTest, PresetAndTypedSplitReachTheTableAndTheStore)
{
    click("Button_2");
    auto* field = widget<QLineEdit>("TextField_0");
    ASSERT_TRUE(field->isVisible());
    EXPECT_FALSE(widget<QLineEdit>("TextField_1")->isVisible());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    field->setFocus();
    field->setText("150");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), "39.6");
    EXPECT_DOUBLE_EQ(widget<engine::ControlStepper>("stepper0")->getValue(), 39.6);
    EXPECT_FALSE(result.has_value()) << "Enter in a split field is the field's own";

    click("ButtonOK");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->mode, 1);
    EXPECT_FLOAT_EQ(result->fraction[0], 0.99f);
    EXPECT_EQ(store.values["LYCOLOR_MOD"], "1");
    EXPECT_EQ(store.data["LYCOLOR_EXTRUDE"].size(), 40u);
}

TEST_F(LayerColorSettingTest, PickedColourRecolorsTheBandsOfItsExtruder)
{
    click("Button_2"); // band 0 right, band 9 left
    widget<QColorDialog>("ColourPicker")->setCurrentColor(QColor(10, 20, 30));
    EXPECT_EQ(widget<QLineEdit>("TextField_G")->text(), "20");
    EXPECT_EQ(dialog->bands().bandColour(9), engine::Color3B(10, 20, 30));
    EXPECT_EQ(dialog->bands().bandColour(0), engine::Color3B::MAGENTA);
}

TEST_F(LayerColorSettingTest, CancelCallsNothingAndStoresNothing)
{
    click("Button_4");
    click("ButtonCancel");
    flushDeletes();
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(store.values.empty());
    EXPECT_TRUE(store.data.empty());
    EXPECT_TRUE(dialog.isNull());
}

class Text3DDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog = Text3DDlg::create(store);
        ASSERT_TRUE(dialog);
        dialog->setParent(window.get());
        dialog->callback = [this](QWidget* sender, void* data) {
            tag = engine::getTag(sender);
            parameters = *static_cast<TextOutlineParams*>(data);
        };
        window->resize(1920, 1080);
        window->show();
    }
    void TearDown() override { flushDeletes(); }

    template <typename T>
    T* widget(const std::string& name) { return engine::findWidget<T>(dialog.data(), name); }

    testsupport::MemoryPreferences store;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPointer<Text3DDlg> dialog;
    int tag = -1;
    std::optional<TextOutlineParams> parameters;
};

TEST_F(Text3DDlgTest, LayoutHasEveryNamedWidget)
{
    EXPECT_EQ(dialog->objectName(), "textDlg");
    auto* panel = widget<QWidget>("Panel");
    for (const char* label : {"TextTile", "Textword", "TextFont", "TextFontSize", "TextFontSpace", "ImageInputBg"})
        EXPECT_NO_THROW(engine::findWidget<QLabel>(panel, label)) << label;
    EXPECT_EQ(widget<QLabel>("Text_Size")->text(), "360");
    EXPECT_EQ(widget<QLabel>("Text_Space")->text(), "0%");
    EXPECT_EQ(widget<QLineEdit>("TextInput")->maxLength(), 12);
    EXPECT_NO_THROW(widget<engine::ControlStepper>("textSize"));
    EXPECT_NO_THROW(widget<engine::ControlStepper>("textSpace"));
    auto* fonts = widget<DropDownList>("DropDown");
    EXPECT_EQ(fonts->listView->count(), int(dialog->fonts().size()));
    EXPECT_FALSE(widget<QPushButton>("ButtonOK")->isEnabled());
    EXPECT_EQ(engine::getTag(widget<QPushButton>("ButtonOK")), Text3DDlg::TAG_OK);
    EXPECT_EQ(engine::getTag(widget<QPushButton>("ButtonCancel")), Text3DDlg::TAG_CANCEL);
}

TEST_F(LayerColorSettingTest, ReturnIsOkAndEscapeIsCancelAlsoInThePicker)
{
    QTest::keyClick(widget<QColorDialog>("ColourPicker"), Qt::Key_Escape);
    flushDeletes();
    ASSERT_TRUE(dialog.isNull());
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(store.values.empty());

    SetUp();
    click("Button_2");
    QTest::keyClick(dialog.data(), Qt::Key_Return);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->mode, 1);
    flushDeletes();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(Text3DDlgTest, ReturnConfirmsATextAndEscapeCancels)
{
    auto* input = widget<QLineEdit>("TextInput");
    QTest::keyClicks(input, "  ");
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(tag, -1) << "OK is disabled for blanks";
    QTest::keyClicks(input, "A");
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(tag, Text3DDlg::TAG_OK);
    ASSERT_TRUE(parameters.has_value());
    EXPECT_EQ(parameters->text, "  A");
    flushDeletes();
    EXPECT_TRUE(dialog.isNull());

    SetUp();
    QTest::keyClick(widget<QLineEdit>("TextInput"), Qt::Key_Escape);
    EXPECT_EQ(tag, Text3DDlg::TAG_CANCEL);
}

TEST_F(Text3DDlgTest, BlanksKeepOkDisabledAndOkReturnsTheParameters)
{
    auto* input = widget<QLineEdit>("TextInput");
    auto* ok = widget<QPushButton>("ButtonOK");
    QTest::keyClicks(input, "   ");
    EXPECT_FALSE(ok->isEnabled());
    input->setText("A ");
    EXPECT_TRUE(ok->isEnabled());

    widget<engine::ControlStepper>("textSize")->setValue(125);
    auto* space = widget<engine::ControlStepper>("textSpace");
    space->setValue(-37);
    EXPECT_EQ(widget<QLabel>("Text_Space")->text(), "-37%");
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(parameters.has_value());
    EXPECT_EQ(tag, Text3DDlg::TAG_OK);
    EXPECT_EQ(parameters->text, "A ");
    EXPECT_EQ(parameters->size, 125);
    EXPECT_EQ(parameters->spacing, -23);
    EXPECT_EQ(parameters->fontFile, dialog->fonts().empty() ? "" : dialog->fonts().front().file);
}

// In the Chinese and Japanese UI the dialog opens on the installed face that draws the language (a face of the
// CJK collection where only the project's fonts are installed): the list names it, and OK hands over that face
// of the file.
TEST_F(Text3DDlgTest, TheChineseAndJapaneseUiOpenOnTheirFaceOfTheCjkCollection)
{
    if (testsupport::cjkFontPath().empty())
        FAIL() << "no CJK font: install fonts-noto-cjk (scripts/install-deps.sh)";
    for (const int language : {1, 2}) {
        SCOPED_TRACE(language);
        const std::optional<FontFace> own = faceForLanguage(language);
        ASSERT_TRUE(own.has_value());
        store.values["LANGUAGE"] = std::to_string(language);
        SetUp();
        parameters.reset();
        EXPECT_EQ(widget<DropDownList>("DropDown")->getSelectedText(), own->name);
        auto* input = widget<QLineEdit>("TextInput");
        input->insert(QString::fromUtf8("\xE6\x88\x90\xE5\xB8\xB8")); // as an input method enters it
        QTest::mouseClick(widget<QPushButton>("ButtonOK"), Qt::LeftButton);
        ASSERT_TRUE(parameters.has_value());
        EXPECT_EQ(parameters->fontFile, own->file);
        EXPECT_EQ(parameters->face, own->index);
        flushDeletes();
    }
}

// A character the chosen font lacks shows in the field in the face the letter will take it from.
TEST_F(Text3DDlgTest, TheFieldShowsCharactersTheFontLacksInTheFaceTheyAreBuiltFrom)
{
    if (testsupport::cjkFontPath().empty() || dialog->fonts().empty())
        FAIL() << "no CJK font or no program font: install fonts-noto-cjk and fonts-dejavu-core (scripts/install-deps.sh)";
    auto* input = widget<QLineEdit>("TextInput");
    const QStringList before = input->font().families();
    const FontEntry& chosen = dialog->fonts().front();
    const std::optional<FontFace> other = faceForCharacter(
        U'\u6210', {chosen.name, engine::FileUtils::getInstance()->fullPathForFilename(chosen.file), chosen.index}, -1);
    ASSERT_TRUE(other.has_value());
    input->insert(QString::fromUtf8("A\xE6\x88\x90")); // as an input method enters it
    const QStringList families = input->font().families();
    ASSERT_EQ(families.size(), before.size() + 1);
    EXPECT_EQ(families.front(), before.front());
    EXPECT_EQ(families.back(), engine::fontOfFile(other->file, 20.0f, other->index).families().value(0));
}

TEST_F(Text3DDlgTest, CancelReportsItsTag)
{
    QTest::mouseClick(widget<QPushButton>("ButtonCancel"), Qt::LeftButton);
    EXPECT_EQ(tag, Text3DDlg::TAG_CANCEL);
    flushDeletes();
    EXPECT_TRUE(dialog.isNull());
}

} // namespace
