// Every text of the print workspace and its dialogs fits its widget, and every widget shown lies inside the
// window, in all three languages on a 1366 x 768 and a 1920 x 1080 screen.
#include "print/PrintScene.h"
#include "print/job/JobRefusal.h"
#include "print/job/PrintSliceResultDlg.h"
#include "print/params/PrintParaSettingDlg.h"

#include "base/LanguageTable.h"
#include "engine/core/Ref.h"
#include "engine/core/UserDefault.h"
#include "engine/ui/Layout.h"
#include "support/EditorFakes.h"
#include "support/ScreenChecks.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testsupport::ScreenSizeScale;

// Each round builds fresh widgets in the current language and screen size. The dialogs are built
// over store, dialogs and messages, and where holds the size and language table of the round so
// that every failure names them.
class PrintTextFitTest : public testing::Test {
protected:
    // Deferred deletes and the autorelease pool are flushed before the language is reset, so no
    // widget of the test outlives it. Removing LANGUAGE and loading the table for language 2 keeps
    // later tests from running in the last language tried.
    void TearDown() override
    {
        // Widgets queued with deleteLater are deleted only when DeferredDelete events are sent,
        // and no event loop runs here to send them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        engine::AutoreleasePool::getInstance().clear();
        engine::UserDefault::getInstance()->deleteValueForKey("LANGUAGE");
        loadLanguageTable(LanguageTable::fileForLanguage(2));
    }

    // Texts that do not fit, and shown widgets outside the window.
    void expectFits(const std::string& what, const QWidget* root, const QWidget* window)
    {
        // Each check adds a failure instead of stopping, so one round reports every clipped text,
        // stray widget and covered control together.
        for (const std::string& clipped : testsupport::clippedTexts(root))
            ADD_FAILURE() << where << ", " << what << ": " << clipped;
        // Widgets are judged against the window rectangle of the current screen scale, not against
        // root, so a dialog must lie inside the whole window it is placed in.
        for (const std::string& outside : testsupport::widgetsOutside(window, ScreenSizeScale::windowRect()))
            ADD_FAILURE() << where << ", " << what << ": " << outside << " is outside the window";
        for (const std::string& covered : testsupport::controlsOutOfReach(window))
            ADD_FAILURE() << where << ", " << what << ": " << covered << " is not wholly reached by a click";
    }

    // The rows of the printer panel's lists and of the model tree lie inside their list: nothing of them is
    // cut off, and nothing needs a sideways scroll bar.
    void expectRowsInsideTheirLists(const QWidget* scene)
    {
        // The scroll bar policy is checked first: with a horizontal bar a wide row could be
        // scrolled to instead of counting as cut off.
        for (const char* name : {"ListPrinters", "ListJob", "modelTreeView"}) {
            const auto* list = engine::findWidget<QListWidget>(scene, name);
            EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << name;
            const QRect inside = list->viewport()->rect();
            for (const QLabel* text : list->findChildren<QLabel*>()) {
                if (text->text().isEmpty())
                    continue;
                // mapTo gives the label's top left in viewport coordinates, and with its size this
                // makes the box that must lie wholly inside the viewport's rect. Labels without
                // text are skipped.
                const QRect box(text->mapTo(list->viewport(), QPoint(0, 0)), text->size());
                if (!inside.contains(box))
                    ADD_FAILURE() << where << ", " << name << ": \"" << text->text().toStdString() << "\" is cut off";
            }
        }
    }

    void expectWorkspaceFits()
    {
        // The unique_ptr deletes the scene at the end of each round. An ASSERT failure returns
        // from this helper only, so the dialogs are still checked.
        const std::unique_ptr<PrintScene> scene(PrintScene::create());
        ASSERT_NE(scene, nullptr);
        // The layout is judged at the current screen size only after its geometry is set to that
        // window rectangle.
        scene->setGeometry(ScreenSizeScale::windowRect());
        expectFits("printlayer", scene.get(), scene.get());
        expectRowsInsideTheirLists(scene.get());
    }

    // Placed as the print command places it, then with its advanced tabs, each in turn.
    void expectParameterDialogFits()
    {
        QWidget window;
        window.setGeometry(ScreenSizeScale::windowRect());
        auto* dialog = PrintParaSettingDlg::create({}, "/home/user/signs/Sign.lmx", {}, store);
        ASSERT_NE(dialog, nullptr);
        dialog->setParent(&window);
        // x is 360, and y is the design height less 100 and less the dialog's own height. For a
        // dialog 500 high, y is kDesignHeight − 600.
        dialog->setPosition(engine::Vec2(360.0f, engine::kDesignHeight - 100.0f - dialog->getContentSize().height));
        expectFits("PrintParalayer", dialog, &window);
        // ButtonAdv is pressed once; after that each tab is clicked and checked in turn, and the
        // failure names the tab.
        engine::findWidget<QPushButton>(dialog, "ButtonAdv")->click();
        for (const char* tab : {"BtnNormal", "BtnRetract", "BtnCColor", "BtnOther"}) {
            engine::findWidget<QPushButton>(dialog, tab)->click();
            expectFits(std::string("PrintParalayer, ") + tab, dialog, &window);
        }
    }

    void expectResultDialogFits()
    {
        QWidget window;
        window.setGeometry(ScreenSizeScale::windowRect());
        auto* dialog = PrintSliceResultDlg::create(dialogs, messages, store);
        ASSERT_NE(dialog, nullptr);
        dialog->setParent(&window);
        // 754 and 123.45 fill the time and material texts, so their fit is measured too.
        dialog->setTimeAndMaterial(754.0f, 123.45f);
        expectFits("SliceResultLayerNew", dialog, &window);
        // The reasons a failed job names, in the tip line.
        for (const char* key : {print::kBrimOffPlateKey, print::kNoWallRoomKey, print::kOffPlateKey, print::kTooTallKey}) {
            // Each reason is looked up with getText in the current language before it is shown in
            // the tip line.
            dialog->showFailure(getText(key));
            expectFits(std::string("SliceResultLayerNew, ") + key, dialog, &window);
        }
    }

    testsupport::MemoryPreferences store;
    testsupport::ScriptedFileDialogs dialogs;
    testsupport::RecordingMessages messages;
    std::string where;
};

TEST_F(PrintTextFitTest, EveryTextFitsAndEveryWidgetIsInsideTheWindowAtEachSizeInEachLanguage)
{
    for (const QSize& screen : testsupport::kScreenSizes) {
        const ScreenSizeScale scale(screen);
        for (int language : {0, 1, 2}) {
            const std::string table = LanguageTable::fileForLanguage(language);
            // The language is stored under LANGUAGE and its table loaded before any widget of the
            // round is built.
            engine::UserDefault::getInstance()->setIntegerForKey("LANGUAGE", language);
            loadLanguageTable(table);
            where = std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + ", " + table;
            expectWorkspaceFits();
            expectParameterDialogFits();
            expectResultDialogFits();
        }
    }
}

} // namespace
