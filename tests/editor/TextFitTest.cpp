// Every text of the editor's screens and dialogs fits its widget, and every widget shown lies inside the
// window and is not cut off by the widget it lies in (the colour picker too, in Qt's own texts), in all three
// languages on a 1366 x 768 and a 1920 x 1080 screen, where the whole design is shown scaled down with its
// fonts to leave room for the window's frame.
#include "EditorSceneTest.h"

#include "app/AboutLayer.h"
#include "app/MessageDlg.h"
#include "app/StartScene.h"
#include "base/LanguageTable.h"
#include "cloud/PrinterAddDlg.h"
#include "cloud/UpdateDlg.h"
#include "cloud/UserLoginDlg.h"
#include "editor/dialogs/LayerColorSetting.h"
#include "editor/dialogs/OutlineExportSetting.h"
#include "editor/dialogs/Text3DDlg.h"
#include "engine/core/QtTranslations.h"
#include "engine/ui/ControlStepper.h"
#include "support/ScreenChecks.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace editor;

namespace {

class TextFitTest : public scenetest::EditorSceneTest {
protected:
    void SetUp() override
    {
        StartScene::setLoadingLauncher([](const SplashProgress&) {});
        StartScene::setUpdateCheck([] {});
    }
    void TearDown() override
    {
        StartScene::setLoadingLauncher({});
        StartScene::setUpdateCheck({});
        engine::useQtTranslations("en");
        EditorSceneTest::TearDown();
    }

    // Each screen and dialog as the program fills it, over a window of the scale's size, checked and
    // removed again.
    void expectEveryLayoutFits(const std::string& where)
    {
        build();
        scene->setGeometry(testsupport::ScreenSizeScale::windowRect());
        expectFits("mainlayer", scene.get(), where);
        testsupport::MemoryPreferences store;
        LayerColorTable table;
        table.modelHeight = 40.0f;
        const std::vector<std::pair<const char*, QWidget*>> dialogs = {
            {"Text3D", Text3DDlg::create(store)},
            {"layerSetting", LayerColorSetting::create(table, store)},
            {"outlineExport", OutlineExportSetting::create()},
            {"messageDlg", MessageDlg::create(getText("TIP_WARNING"), getText("FILE_OPEN_FAIL"))},
            {"AboutLayer", AboutLayer::create("", engine::Size(400, 370))},
            {"UpdateDlg", UpdateDlg::create()},
            {"UserLoginDlg", UserLoginDlg::create()},
            {"AddPrinterDlg", PrinterAddDlg::create()},
            {"qidongye", StartScene::createScene()},
        };
        for (const auto& [layout, dialog] : dialogs) {
            ASSERT_NE(dialog, nullptr) << layout;
            QWidget window;
            window.setGeometry(testsupport::ScreenSizeScale::windowRect());
            dialog->setParent(&window);
            // A scene fills the window; shown, everything lays itself out as on the screen.
            if (dynamic_cast<engine::Scene*>(dialog))
                dialog->setGeometry(window.rect());
            window.show();
            expectFits(layout, dialog, where);
        }
    }

    // Texts that do not fit, and shown widgets outside the window (the root's top left is the window's).
    void expectFits(const char* layout, const QWidget* root, const std::string& where)
    {
        for (const std::string& clipped : testsupport::clippedTexts(root))
            ADD_FAILURE() << where << ", " << layout << ": " << clipped;
        const QWidget* window = root->parentWidget() ? root->parentWidget() : root;
        for (const std::string& outside : testsupport::widgetsOutside(window, testsupport::ScreenSizeScale::windowRect()))
            ADD_FAILURE() << where << ", " << layout << ": " << outside << " is outside the window";
        for (const std::string& covered : testsupport::controlsOutOfReach(window))
            ADD_FAILURE() << where << ", " << layout << ": " << covered << " is not wholly reached by a click";
    }
};

TEST_F(TextFitTest, EveryTextFitsAndEveryWidgetIsInsideTheWindowAtEachSizeInEachLanguage)
{
    for (const QSize& screen : testsupport::kScreenSizes) {
        const testsupport::ScreenSizeScale scale(screen);
        ASSERT_LT(engine::getScreenFitScale(), 1.0f);
        for (int language : {0, 1, 2}) {
            const std::string table = LanguageTable::fileForLanguage(language);
            engine::UserDefault::getInstance()->setIntegerForKey("LANGUAGE", language);
            loadLanguageTable(table);
            engine::useQtTranslations(LanguageTable::localeForLanguage(language));
            expectEveryLayoutFits(std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + ", " + table);
        }
    }
}

// Every split of the colour band dialog at its lowest, or at its highest, value.
void pushSplits(const QWidget* dialog, bool lowest)
{
    for (int n = 0; n < 9; ++n) {
        const int k = lowest ? n : 8 - n;
        auto* stepper = engine::findWidget<engine::ControlStepper>(dialog, "stepper" + std::to_string(k));
        if (stepper->isVisibleTo(dialog))
            stepper->setValue(lowest ? stepper->getMinimumValue() : stepper->getMaximumValue());
    }
}

// The colour band dialog in each of its presets, one band to ten, with the splits as the preset puts them
// and crowded at the bottom and at the top: the band bars, the split fields and their steppers keep to their
// panel, and a click reaches every control it shows.
TEST_F(TextFitTest, TheColourBandDialogFitsInEachPresetAtEachSizeInEachLanguage)
{
    for (const QSize& screen : testsupport::kScreenSizes) {
        const testsupport::ScreenSizeScale scale(screen);
        for (int language : {0, 1, 2}) {
            const std::string table = LanguageTable::fileForLanguage(language);
            loadLanguageTable(table);
            testsupport::MemoryPreferences store;
            LayerColorTable bands;
            bands.modelHeight = 40.0f;
            QWidget window;
            window.setGeometry(testsupport::ScreenSizeScale::windowRect());
            LayerColorSetting* dialog = LayerColorSetting::create(bands, store);
            ASSERT_NE(dialog, nullptr);
            dialog->setParent(&window);
            window.show();
            for (int preset = 1; preset <= 5; ++preset) {
                engine::findWidget<QPushButton>(dialog, "Button_" + std::to_string(preset))->click();
                for (const char* splits : {"as preset", "lowest", "highest"}) {
                    if (splits != std::string("as preset"))
                        pushSplits(dialog, splits == std::string("lowest"));
                    const std::string where = std::to_string(screen.width()) + "x" + std::to_string(screen.height()) +
                                              ", " + table + ", preset " + std::to_string(preset) + ", splits " + splits;
                    expectFits("layerSetting", dialog, where);
                    for (const std::string& covered : testsupport::controlsOutOfReach(&window))
                        ADD_FAILURE() << where << ": " << covered << " is not wholly reached by a click";
                }
            }
        }
    }
}

} // namespace
