#pragma once

#include "CloudTransport.h"
#include "PrinterRegistration.h"
#include "app/DialogLayer.h"

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

// The printer registration dialog from "AddPrinterDlg.ui": registration code (6 characters) and name (16).
// OK checks the code, then the name, and sends AddPrinter (one request at a time); when the service adds
// the printer, the dialog closes through the result callback, whose data is the name as typed. Cancel
// closes it without the callback. Closing drops its own request still in flight.
class PrinterAddDlg : public DialogLayer {
public:
    static PrinterAddDlg* create();
    bool init();
    void buttonCallback(QWidget* sender) override;

protected:
    PrinterAddDlg() = default;

private:
    void onOkClicked();
    void onCancelClicked();
    void onAddPrinterReply(const cloud::RegistrationReply& reply);

    QLineEdit* _codeField = nullptr;
    QLineEdit* _nameField = nullptr;
    QLabel* _tip = nullptr;
    QPushButton* _okButton = nullptr;
    std::string _typedName;
    cloud::CloudRequests _requests;
};
