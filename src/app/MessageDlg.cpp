#include "MessageDlg.h"

#include "base/LanguageTable.h"
#include "engine/ui/Layout.h"
#include "engine/ui/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>

MessageDlg* MessageDlg::create(const std::string& title, const std::string& content)
{
    auto* dialog = new MessageDlg();
    if (!dialog->initWithText(title, content)) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

bool MessageDlg::initWithText(const std::string& title, const std::string& content)
{
    QWidget* panel = engine::loadLayout("messageDlg");
    if (!panel)
        return false;
    setPanel(panel);
    // Titles and messages may carry texts from files and the cloud service: they are shown as plain text.
    auto* titleLabel = engine::findWidget<QLabel>(panel, "TextTitle");
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setText(QString::fromStdString(title));
    auto* text = engine::findWidget<QLabel>(panel, "TextContent");
    text->setTextFormat(Qt::PlainText);
    text->setText(QString::fromStdString(content));
    // A message may be longer or wider than its place (a text of the cloud service): it is read by scrolling.
    engine::scrollInPlace(text);
    // A path or an address in a message can be copied.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* ok = engine::findWidget<QPushButton>(panel, "ButtonOK");
    ok->setText(QString::fromStdString(getText("TIP_OK")));
    engine::setTag(ok, TAG_OK);
    connectButton(ok);
    // Layouts carry no language: the caption comes from the language table.
    auto* cancel = engine::findWidget<QPushButton>(panel, "ButtonCancel");
    cancel->setText(QString::fromStdString(getText("TIP_CANCEL")));
    engine::setTag(cancel, TAG_CANCEL);
    connectButton(cancel);
    setDefaultButton(ok);
    setEscapeButton(cancel);
    return true;
}
