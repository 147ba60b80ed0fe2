#include "PrinterRegistration.h"

#include "CloudMessages.h"
#include "base/LanguageTable.h"
#include "base/StringFunctions.h"

namespace cloud {

namespace {

constexpr size_t kCodeBytes = 6;

} // namespace

PrinterRegistration checkPrinterRegistration(const std::string& typedName, const std::string& typedCode)
{
    std::string name = typedName;
    PrinterRegistration registration{trim(name), toUpper(typedCode), {}};
    if (registration.code.size() != kCodeBytes)
        registration.errorKey = "printer_add_err1";
    else if (registration.name.empty())
        registration.errorKey = "printer_add_err2";
    return registration;
}

RegistrationReply readRegistrationReply(const CloudReply& reply)
{
    const AcceptedReply accepted(reply);
    switch (accepted.outcome()) {
    case ReplyOutcome::HttpFailure: return {false, getText("ADDPRINTER_ERR")};
    case ReplyOutcome::Ignored: return {};
    case ReplyOutcome::Success: return {true, std::string()};
    case ReplyOutcome::Refused: break;
    }
    if (!accepted.hasStringMember("Message"))
        return {};
    return {false, getText(accepted.stringMember("Message"))};
}

void sendPrinterRegistration(CloudRequests& owner, const PrinterRegistration& registration,
                             std::function<void(const RegistrationReply&)> onReply)
{
    owner.post(PATH_PRINTER, QByteArray::fromStdString(addPrinterBody(registration.name, registration.code)),
               [onReply = std::move(onReply)](const CloudReply& reply) { onReply(readRegistrationReply(reply)); });
}

} // namespace cloud
