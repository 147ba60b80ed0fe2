/*
 * Builds the update dialog from a loaded layout and fills its labels with the introduction text
 * that the last check downloaded, cleaned and shown as plain text. Either button closes the
 * dialog, and only OK opens the package page. `create` deletes the dialog and returns null when
 * `init` fails.
 */
#include "UpdateDlg.h"

#include "UpdateCheck.h"
#include "RecordBounds.h"
#include "UpdateInfo.h"
#include "app/BaseScene.h"
#include "base/LanguageTable.h"
#include "engine/ui/Layout.h"
#include "engine/ui/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

using engine::qText;

// The introduction text comes from outside: shown as plain text, never as markup or links.
void showPlain(QWidget* root, const char* name, const std::string& text)
{
    auto* label = engine::findWidget<QLabel>(root, name);
    // With plain-text format the label draws tags and entities in the text literally and never
    // renders them.
    label->setTextFormat(Qt::PlainText);
    label->setText(qText(text));
}

} // namespace

UpdateDlg* UpdateDlg::create()
{
    auto* dialog = new UpdateDlg();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

bool UpdateDlg::init()
{
    QWidget* panel = engine::loadLayout("UpdateDlg.csb");
    if (!panel)
        return false;
    setPanel(panel);
    engine::findWidget<QLabel>(panel, "Text_1")->setText(qText(getText("UPDATE_TITLE")));
    auto* scroll = engine::findWidget<QScrollArea>(panel, "ScrollView_1");
    // Title and version are bounded by `cleanMessage`, and the details by the larger limits of
    // `cleanLongText`.
    const cloud::UpdateIntro intro = cloud::splitUpdateIntro(g_updateIntroText);
    showPlain(scroll, "TextLog", cloud::cleanMessage(intro.title));
    showPlain(scroll, "TextLogVer", cloud::cleanMessage(intro.version));
    std::string details = cloud::cleanLongText(intro.details);
    // When the download was cut at its limit, a translated notice follows the details on its own
    // line.
    if (g_updateIntroCut) {
        details += '\n';
        details += getText("UPDATE_INTRO_CUT");
    }
    showPlain(scroll, "TextLogDetail", details);

    auto* ok = engine::findWidget<QPushButton>(panel, "ButtonOK");
    ok->setText(qText(getText("UPDATE_BTN")));
    engine::setTag(ok, TAG_OK);
    connectButton(ok);
    auto* cancel = engine::findWidget<QPushButton>(panel, "ButtonCancel");
    cancel->setText(qText(getText("TIP_CANCEL")));
    engine::setTag(cancel, TAG_CANCEL);
    connectButton(cancel);
    setDefaultButton(ok);
    setEscapeButton(cancel);
    return true;
}

void UpdateDlg::buttonCallback(QWidget* sender)
{
    const int tag = engine::getTag(sender);
    // The parent is read before `removeWithCleanup`, so the link can be opened over the scene the
    // dialog sat on.
    QWidget* scene = parentWidget();
    engine::removeWithCleanup(this);
    if (tag == TAG_OK)
        openLinkOrShowAddress(scene, g_updatePackageUrl);
}
