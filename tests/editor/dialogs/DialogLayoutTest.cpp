// The colour band and text dialogs on their layouts, offscreen.
#include "app/DropDownList.h"
#include "app/ResolutionPolicy.h"
#include "editor/dialogs/LayerColorSetting.h"
#include "editor/dialogs/Text3DDlg.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "import/FontFaces.h"
#include "engine/ui/ControlStepper.h"
#include "engine/ui/WidgetHelpers.h"
#include "engine/ui/Layout.h"
#include "support/EditorFakes.h"
#include "support/GlyphOutlines.h"
#include "support/ScreenChecks.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace editor;

namespace {

// Delivers pending deleteLater deletions at once, so a dialog that closed itself is really gone
// and its QPointer reads null.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Each test builds the colour band dialog over a 40 high model, inside a shown 1920 by 1080
// window, with an empty in-memory store.
class LayerColorSettingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LayerColorTable table;
        table.modelHeight = 40.0f;
        dialog = LayerColorSetting::create(table, store);
        ASSERT_TRUE(dialog);
        // Parenting to the window lets showing the window show the dialog, and the window's
        // deletion takes the dialog with it.
        dialog->setParent(window.get());
        // Only OK may call back: the sender's tag is checked and the table handed over is copied,
        // so result stays empty after a cancel.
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
    // A QPointer, so tests can see the dialog delete itself after OK or Cancel.
    QPointer<LayerColorSetting> dialog;
    std::optional<LayerColorTable> result;
};

TEST_F(LayerColorSettingTest, LayoutHasEveryNamedWidget)
{
    for (const char* label : {"Text_Title", "Text_Left", "Text_Right"})
        EXPECT_NO_THROW(widget<QLabel>(label)) << label;
    // Preset buttons Button_1 to Button_5 carry tags 200 to 204, the ten band buttons in Panel_1
    // tags 100 to 109, and the nine steppers tags 300 to 308, one fewer than the bands.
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
    // The colour picker is embedded without its own OK and Cancel buttons.
    EXPECT_TRUE(widget<QColorDialog>("ColourPicker")->testOption(QColorDialog::NoButtons));
    // The last band field starts at the model height, shown with one decimal.
    EXPECT_EQ(widget<QLineEdit>("TextField_9")->text(), "40.0");
}

TEST_F(LayerColorSettingTest, PresetAndTypedSplitReachTheTableAndTheStore)
{
    // Preset 2 shows one split field and hides the second.
    click("Button_2");
    auto* field = widget<QLineEdit>("TextField_0");
    ASSERT_TRUE(field->isVisible());
    EXPECT_FALSE(widget<QLineEdit>("TextField_1")->isVisible());
    // The window must be active for focus and key events to reach the field.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    field->setFocus();
    field->setText("150");
    // 150 exceeds the 40 high model and is brought down to 39.6, 0.99 of it, both in the field and
    // in its stepper.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), "39.6");
    EXPECT_DOUBLE_EQ(widget<engine::ControlStepper>("stepper0")->getValue(), 39.6);
    EXPECT_FALSE(result.has_value()) << "Enter in a split field is the field's own";

    // OK hands over mode 1 with the first split at fraction 0.99, and saves the mode and the
    // extruder data to the store.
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
    // Setting the picker's colour fills the R, G and B fields and recolours band 9, while band 0,
    // on the other side, keeps magenta.
    widget<QColorDialog>("ColourPicker")->setCurrentColor(QColor(10, 20, 30));
    EXPECT_EQ(widget<QLineEdit>("TextField_G")->text(), "20");
    EXPECT_EQ(dialog->bands().bandColour(9), engine::Color3B(10, 20, 30));
    EXPECT_EQ(dialog->bands().bandColour(0), engine::Color3B::MAGENTA);
}

TEST_F(LayerColorSettingTest, CancelCallsNothingAndStoresNothing)
{
    // A preset is chosen first, so Cancel has a changed table to drop.
    click("Button_4");
    click("ButtonCancel");
    flushDeletes();
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(store.values.empty());
    EXPECT_TRUE(store.data.empty());
    // After the deferred deletion the dialog is gone.
    EXPECT_TRUE(dialog.isNull());
}

// Builds the text dialog like the colour band one; the callback records the tag and the parameters
// of whichever button calls it.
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
    // Size starts at 360 and spacing at 0%; the text is limited to 12 characters.
    EXPECT_EQ(widget<QLabel>("Text_Size")->text(), "360");
    EXPECT_EQ(widget<QLabel>("Text_Space")->text(), "0%");
    EXPECT_EQ(widget<QLineEdit>("TextInput")->maxLength(), 12);
    EXPECT_NO_THROW(widget<engine::ControlStepper>("textSize"));
    EXPECT_NO_THROW(widget<engine::ControlStepper>("textSpace"));
    auto* fonts = widget<DropDownList>("DropDown");
    // The drop-down lists exactly the fonts the dialog offers.
    EXPECT_EQ(fonts->listView->count(), int(dialog->fonts().size()));
    // OK starts disabled while the text is empty.
    EXPECT_FALSE(widget<QPushButton>("ButtonOK")->isEnabled());
    EXPECT_EQ(engine::getTag(widget<QPushButton>("ButtonOK")), Text3DDlg::TAG_OK);
    EXPECT_EQ(engine::getTag(widget<QPushButton>("ButtonCancel")), Text3DDlg::TAG_CANCEL);
}

TEST_F(LayerColorSettingTest, ReturnIsOkAndEscapeIsCancelAlsoInThePicker)
{
    // Escape inside the embedded picker cancels the whole dialog, not only the picker.
    QTest::keyClick(widget<QColorDialog>("ColourPicker"), Qt::Key_Escape);
    flushDeletes();
    ASSERT_TRUE(dialog.isNull());
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(store.values.empty());

    // A second SetUp puts a fresh dialog into the same window for the Return half of the test.
    SetUp();
    click("Button_2");
    // Return on the dialog acts as OK and hands over the table with the preset's mode.
    QTest::keyClick(dialog.data(), Qt::Key_Return);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->mode, 1);
    flushDeletes();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(Text3DDlgTest, ReturnConfirmsATextAndEscapeCancels)
{
    auto* input = widget<QLineEdit>("TextInput");
    // Two blanks alone keep OK disabled, so Return calls nothing and the tag stays at -1.
    QTest::keyClicks(input, "  ");
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(tag, -1) << "OK is disabled for blanks";
    QTest::keyClicks(input, "A");
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(tag, Text3DDlg::TAG_OK);
    ASSERT_TRUE(parameters.has_value());
    // The text is handed over as typed, leading blanks kept.
    EXPECT_EQ(parameters->text, "  A");
    flushDeletes();
    EXPECT_TRUE(dialog.isNull());

    SetUp();
    // Escape in the text field cancels through the callback.
    QTest::keyClick(widget<QLineEdit>("TextInput"), Qt::Key_Escape);
    EXPECT_EQ(tag, Text3DDlg::TAG_CANCEL);
}

TEST_F(Text3DDlgTest, BlanksKeepOkDisabledAndOkReturnsTheParameters)
{
    auto* input = widget<QLineEdit>("TextInput");
    auto* ok = widget<QPushButton>("ButtonOK");
    QTest::keyClicks(input, "   ");
    EXPECT_FALSE(ok->isEnabled());
    // One visible character enables OK even with a trailing blank.
    input->setText("A ");
    EXPECT_TRUE(ok->isEnabled());

    widget<engine::ControlStepper>("textSize")->setValue(125);
    auto* space = widget<engine::ControlStepper>("textSpace");
    // The label shows the stepper's percentage, but the spacing handed over is -23 for the -37
    // shown.
    space->setValue(-37);
    EXPECT_EQ(widget<QLabel>("Text_Space")->text(), "-37%");
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(parameters.has_value());
    EXPECT_EQ(tag, Text3DDlg::TAG_OK);
    EXPECT_EQ(parameters->text, "A ");
    // The size goes through unchanged.
    EXPECT_EQ(parameters->size, 125);
    EXPECT_EQ(parameters->spacing, -23);
    // With no font offered the font file is empty; otherwise it is the first one offered.
    EXPECT_EQ(parameters->fontFile, dialog->fonts().empty() ? "" : dialog->fonts().front().file);
}

// In the Chinese and Japanese UI the dialog opens on the installed face that draws the language (a face of the
// CJK collection where only the project's fonts are installed): the list names it, and OK hands over that face
// of the file.
TEST_F(Text3DDlgTest, TheChineseAndJapaneseUiOpenOnTheirFaceOfTheCjkCollection)
{
    // A missing CJK font fails the test rather than skipping it.
    if (testsupport::cjkFontPath().empty())
        FAIL() << "no CJK font: install fonts-noto-cjk (scripts/install-deps.sh)";
    for (const int language : {1, 2}) {
        SCOPED_TRACE(language);
        const std::optional<FontFace> own = faceForLanguage(language);
        ASSERT_TRUE(own.has_value());
        // The language is stored before SetUp, so the new dialog reads it when it is built; the
        // dialog from the fixture's own SetUp stays in the window.
        store.values["LANGUAGE"] = std::to_string(language);
        SetUp();
        // Cleared so only this round's OK is checked.
        parameters.reset();
        EXPECT_EQ(widget<DropDownList>("DropDown")->getSelectedText(), own->name);
        auto* input = widget<QLineEdit>("TextInput");
        input->insert(QString::fromUtf8("\xE6\x88\x90\xE5\xB8\xB8")); // as an input method enters it
        QTest::mouseClick(widget<QPushButton>("ButtonOK"), Qt::LeftButton);
        ASSERT_TRUE(parameters.has_value());
        // Both the file and the face index within it are handed over.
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
    // The face expected for U+6210 is looked up from the first offered font, by its full path and
    // face index.
    const FontEntry& chosen = dialog->fonts().front();
    const std::optional<FontFace> other = faceForCharacter(
        U'\u6210', {chosen.name, engine::FileUtils::getInstance()->fullPathForFilename(chosen.file), chosen.index}, -1);
    ASSERT_TRUE(other.has_value());
    input->insert(QString::fromUtf8("A\xE6\x88\x90")); // as an input method enters it
    const QStringList families = input->font().families();
    // Typing one character the font lacks appends exactly one family, that of the fallback face,
    // behind the unchanged first family.
    ASSERT_EQ(families.size(), before.size() + 1);
    EXPECT_EQ(families.front(), before.front());
    EXPECT_EQ(families.back(), engine::fontOfFile(other->file, 20.0f, other->index).families().value(0));
}

// The program on a screen of that size: its screen-fit scale and the content scale it takes for the window.
class ProgramOnScreen {
public:
    // _fit is constructed from the screen size before the body reads ScreenSizeScale::windowRect,
    // whose height sets the content scale.
    explicit ProgramOnScreen(const QSize& screen) : _fit(screen)
    {
        engine::Director::getInstance()->setContentScaleFactor(
            contentScaleFactorForFrameHeight(float(testsupport::ScreenSizeScale::windowRect().height())));
    }
    // Restores a content scale of 1 when a test round ends.
    ~ProgramOnScreen() { engine::Director::getInstance()->setContentScaleFactor(1.0f); }
    // Not copyable, since a copy would reset the scale again when destroyed.
    ProgramOnScreen(const ProgramOnScreen&) = delete;
    ProgramOnScreen& operator=(const ProgramOnScreen&) = delete;

private:
    testsupport::ScreenSizeScale _fit;
};

// Whether the list shows a row's text cut, as its style draws the row: narrower than the text within the
// row's text margins, or reaching past the list's right edge.
bool showsTextCut(const QListWidget& list, const QListWidgetItem& item)
{
    // The option is filled as the list draws a text-only row, so the style returns the same text
    // rectangle the row is drawn in.
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.rect = list.visualItemRect(&item);
    option.font = item.font();
    option.fontMetrics = QFontMetrics(item.font());
    option.text = item.text();
    option.features = QStyleOptionViewItem::HasDisplay;
    const QRect text = list.style()->subElementRect(QStyle::SE_ItemViewItemText, &option, &list);
    // Twice this margin, the focus frame margin plus one on each side, is taken off the text width
    // before comparing it with the text's advance.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    // right() is the last pixel inside the row, so a value equal to the viewport width already
    // lies outside it.
    return option.fontMetrics.horizontalAdvance(item.text()) > text.width() - 2 * margin ||
           option.rect.right() >= list.viewport()->width();
}

// The font list opens as wide as its longest name, within the screen: on a 1024 x 600 screen as on those
// the program is fitted to, every name shows whole, and each has its whole name as its tooltip.
TEST_F(Text3DDlgTest, TheFontListShowsEveryNameWholeOnEveryScreen)
{
    // The small 1024 by 600 screen is checked along with every screen size the program is fitted
    // to.
    std::vector<QSize> screens{QSize(1024, 600)};
    screens.insert(screens.end(), std::begin(testsupport::kScreenSizes), std::end(testsupport::kScreenSizes));
    for (const QSize& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width()) + " x " + std::to_string(screen.height()));
        // Built before SetUp so the dialog is made at that screen's scale, and destroyed at the
        // end of each round.
        const ProgramOnScreen program(screen);
        SetUp();
        auto* fonts = widget<DropDownList>("DropDown");
        fonts->open();
        const QListWidget& list = *fonts->listView;
        ASSERT_EQ(list.count(), int(dialog->fonts().size()));
        // At least one name is longer than the closed button, so the open list must be wider.
        EXPECT_GT(list.width(), fonts->width()) << "a name longer than the button";
        const QRect area = list.screen()->availableGeometry();
        // The open list stays inside the screen's available area on both sides.
        EXPECT_GE(list.geometry().left(), area.left());
        EXPECT_LE(list.geometry().right(), area.right());
        for (int row = 0; row < list.count(); ++row) {
            const QListWidgetItem& item = *list.item(row);
            EXPECT_FALSE(showsTextCut(list, item)) << item.text().toStdString();
            EXPECT_EQ(item.toolTip(), item.text());
        }
        // Closed before the next screen's dialog is built.
        fonts->close();
        flushDeletes();
    }
}

// Each key press shows the whole text, yet fontconfig is asked of each borrowed character once: typing 200
// characters the chosen face lacks, one key at a time, looks up at most the new character at each key, and
// typing them again looks up none.
TEST_F(Text3DDlgTest, TypingAsksFontconfigOfEachBorrowedCharacterOnce)
{
    ASSERT_FALSE(testsupport::cjkFontPath().empty()) << "no CJK font: install fonts-noto-cjk";
    const auto& fonts = dialog->fonts();
    // DejaVu Sans is picked by its file name.
    const auto dejaVu = std::find_if(fonts.begin(), fonts.end(), [](const FontEntry& font) {
        return QString::fromStdString(font.file).endsWith("/DejaVuSans.ttf");
    });
    ASSERT_NE(dejaVu, fonts.end()) << "DejaVu Sans is not offered: install fonts-dejavu-core";
    // Selecting it through the list's own handler makes it the chosen face.
    widget<DropDownList>("DropDown")->onListEvent(int(dejaVu - fonts.begin()));
    auto* input = widget<QLineEdit>("TextInput");
    input->setMaxLength(200); // the look-ups do not depend on the layout's limit
    QString text;
    // 200 consecutive characters from U+5A00, each a single QChar, which the chosen face lacks.
    for (char32_t character = U'\u5A00'; character < U'\u5A00' + 200; ++character)
        text += QString::fromUcs4(&character, 1);
    // The most look-ups one key press made.
    const auto typeText = [&] {
        input->clear();
        // Counts the look-ups each single insert adds and keeps the largest.
        std::size_t mostPerKey = 0;
        for (const QChar character : text) {
            const std::size_t before = fontLookupCounts().charactersLookedUp;
            input->insert(character); // as an input method enters it
            mostPerKey = std::max(mostPerKey, fontLookupCounts().charactersLookedUp - before);
        }
        EXPECT_EQ(input->text(), text);
        return mostPerKey;
    };
    const std::size_t facesRead = fontLookupCounts().facesRead;
    // The first pass looks up at most one character per key; the second, with every character
    // already seen, looks up none.
    EXPECT_LE(typeText(), 1u);
    EXPECT_EQ(typeText(), 0u);
    // Across both passes at most one face file is read.
    EXPECT_LE(fontLookupCounts().facesRead - facesRead, 1u);
    // The field still shows them in the face they are built from.
    const std::optional<FontFace> other = faceForCharacter(U'\u5A00', {dejaVu->name, dejaVu->file, 0}, -1);
    ASSERT_TRUE(other.has_value());
    // The look-up above passes the file as listed with face index 0; the family expected is that
    // of the face it returns.
    const QString otherFamily = engine::fontOfFile(other->file, 20.0f, other->index).families().value(0);
    EXPECT_TRUE(input->font().families().contains(otherFamily));
}

TEST_F(Text3DDlgTest, CancelReportsItsTag)
{
    // Cancel reports its tag and the dialog deletes itself.
    QTest::mouseClick(widget<QPushButton>("ButtonCancel"), Qt::LeftButton);
    EXPECT_EQ(tag, Text3DDlg::TAG_CANCEL);
    flushDeletes();
    EXPECT_TRUE(dialog.isNull());
}

} // namespace
