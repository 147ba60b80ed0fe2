/*
 * Builds the printer registration dialog from its layout and fills its texts from the language
 * table. OK checks the typed code and name locally and shows the first problem in the tip, or
 * sends the registration and keeps OK disabled until the reply. A reply that adds the printer
 * closes the dialog through buttonCallback.
 */
#include "PrinterAddDlg.h"

#include "base/LanguageTable.h"
#include "engine/ui/Layout.h"
#include "engine/ui/WidgetHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kCodeLength = 6;
constexpr int kNameLength = 16;

using engine::qText;

} // namespace

// A dialog whose layout fails to load is deleted here, and the caller gets nullptr and must check
// for it.
PrinterAddDlg* PrinterAddDlg::create()
{
    auto* dialog = new PrinterAddDlg();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

bool PrinterAddDlg::init()
{
    QWidget* panel = engine::loadLayout("AddPrinterDlg");
    // Only a missing layout makes init fail; the lookups below assume the layout holds each named
    // widget.
    if (!panel)
        return false;
    setPanel(panel);
    engine::findWidget<QLabel>(panel, "Text_Title")->setText(qText(getText("ADDPRINT_TITLE")));
    engine::findWidget<QLabel>(panel, "Text_RegName")->setText(qText(getText("ADDPRINT_REG")));
    engine::findWidget<QLabel>(panel, "Text_name")->setText(qText(getText("ADDPRINT_NAME")));
    _tip = engine::findWidget<QLabel>(panel, "Text_Tip");
    _tip->setTextFormat(Qt::PlainText);
    _tip->clear();
    // A message of the service may have ten lines and long runs: it is read whole by scrolling.
    engine::scrollInPlace(_tip);
    _codeField = engine::findWidget<QLineEdit>(panel, "TextField_RegName");
    _codeField->setPlaceholderText(qText(getText("ADDPRINT_REGPLACE")));
    _codeField->setMaxLength(kCodeLength);
    _nameField = engine::findWidget<QLineEdit>(panel, "TextField_Name");
    _nameField->setPlaceholderText(qText(getText("ADDPRINT_NAMEPLACE")));
    _nameField->setMaxLength(kNameLength);

    _okButton = engine::findWidget<QPushButton>(panel, "Button_OK");
    _okButton->setText(qText(getText("TIP_OK")));
    connect(_okButton, &QPushButton::clicked, this, &PrinterAddDlg::onOkClicked);
    auto* cancel = engine::findWidget<QPushButton>(panel, "Button_Cancel");
    cancel->setText(qText(getText("TIP_CANCEL")));
    connect(cancel, &QPushButton::clicked, this, &PrinterAddDlg::onCancelClicked);
    return true;
}

void PrinterAddDlg::onOkClicked()
{
    // Clicks while a request is in flight are ignored, so only one AddPrinter goes out at a time.
    if (_requests.hasPending())
        return;
    const cloud::PrinterRegistration registration =
        cloud::checkPrinterRegistration(_nameField->text().toStdString(), _codeField->text().toStdString());
    if (!registration.errorKey.empty()) {
        _tip->setText(qText(getText(registration.errorKey)));
        return;
    }
    _okButton->setEnabled(false);
    // Capturing this relies on _requests: closing the dialog or abortAll drops the pending reply,
    // so this callback never runs afterwards.
    cloud::sendPrinterRegistration(_requests, registration,
                                   [this](const cloud::RegistrationReply& reply) { onAddPrinterReply(reply); });
}

void PrinterAddDlg::onAddPrinterReply(const cloud::RegistrationReply& reply)
{
    _okButton->setEnabled(true);
    // A success carries no tip, so the last message stays.
    if (reply.tip)
        _tip->setText(qText(*reply.tip));
    if (reply.added)
        buttonCallback(nullptr);
}

void PrinterAddDlg::onCancelClicked()
{
    _requests.abortAll();
    // Cancel closes without calling the result callback.
    engine::removeWithCleanup(this);
}

void PrinterAddDlg::buttonCallback(QWidget* sender)
{
    // Kept in a member so the pointer given to the callback points at live data during the call.
    _typedName = _nameField->text().toStdString();
    if (callback)
        callback(sender, &_typedName);
    _requests.abortAll();
    engine::removeWithCleanup(this);
}
