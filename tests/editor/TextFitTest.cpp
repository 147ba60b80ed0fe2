// Every text of the editor's screens and dialogs fits its widget in all three languages on a 1366 x 768
// screen, where the whole design is shown scaled down with its fonts.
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
#include "engine/ui/ScreenFit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace editor;

namespace {

int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

bool labelClipped(const QLabel* label)
{
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return false;
    if (label->wordWrap())
        return label->heightForWidth(label->width()) > label->height();
    const QMargins margins = label->contentsMargins();
    const int room = label->width() - margins.left() - margins.right() - 2 * label->margin() - std::max(0, label->indent());
    return widestLine(label->fontMetrics(), label->text()) > room;
}

bool checkBoxClipped(const QCheckBox* box)
{
    if (box->text().isEmpty())
        return false;
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    return widestLine(box->fontMetrics(), box->text()) > text.width();
}

bool buttonClipped(const QPushButton* button)
{
    return !button->text().isEmpty() && widestLine(button->fontMetrics(), button->text()) > button->width();
}

// "name: text" of every label, check box and push button under root whose text is wider than it.
std::vector<std::string> clippedTexts(const QWidget* root)
{
    std::vector<std::string> clipped;
    auto note = [&clipped](const QWidget* widget, const QString& text) {
        clipped.push_back(widget->objectName().toStdString() + ": " + text.toStdString());
    };
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (labelClipped(label))
            note(label, label->text());
    for (const QCheckBox* box : root->findChildren<QCheckBox*>())
        if (checkBoxClipped(box))
            note(box, box->text());
    for (const QPushButton* button : root->findChildren<QPushButton*>())
        if (buttonClipped(button))
            note(button, button->text());
    return clipped;
}

class TextFitTest : public scenetest::EditorSceneTest {
protected:
    void SetUp() override
    {
        engine::setScreenFitScale(engine::fitScaleForArea(QSize(1366, 768)));
        StartScene::setLoadingLauncher([](const SplashProgress&) {});
        StartScene::setUpdateCheck([] {});
    }
    void TearDown() override
    {
        engine::setScreenFitScale(1.0f);
        StartScene::setLoadingLauncher({});
        StartScene::setUpdateCheck({});
        EditorSceneTest::TearDown();
    }

    // Each screen and dialog as the program fills it, checked and removed again.
    void expectEveryLayoutFits(const std::string& language)
    {
        build();
        expectFits("mainlayer", scene.get(), language);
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
            {"qidongye", StartScene::create()},
        };
        for (const auto& [layout, dialog] : dialogs) {
            ASSERT_NE(dialog, nullptr) << layout;
            std::unique_ptr<QWidget> owned(dialog);
            expectFits(layout, dialog, language);
        }
    }

    void expectFits(const char* layout, const QWidget* root, const std::string& language)
    {
        for (const std::string& clipped : clippedTexts(root))
            ADD_FAILURE() << language << ", " << layout << ": " << clipped;
    }
};

TEST_F(TextFitTest, EveryTextFitsItsWidgetAt1366x768InEachLanguage)
{
    ASSERT_LT(engine::getScreenFitScale(), 1.0f);
    for (int language : {0, 1, 2}) {
        const std::string table = LanguageTable::fileForLanguage(language);
        engine::UserDefault::getInstance()->setIntegerForKey("LANGUAGE", language);
        loadLanguageTable(table);
        expectEveryLayoutFits(table);
    }
}

} // namespace
