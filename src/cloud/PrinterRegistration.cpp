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
    if (accepted.isSuccess())
        return {true, std::string()};
    // A failure always says why: a plain HTTP failure in the dialog's own words, the rest as every
    // command's (a redirect, a request that may have arrived, the refusal's text or "server_failed").
    const bool plainHttpFailure = accepted.outcome() == ReplyOutcome::HttpFailure && !accepted.certificateRejected() &&
                                  !accepted.maybeDelivered() && !isRedirect(accepted.httpStatus());
    return {false, plainHttpFailure ? getText("ADDPRINTER_ERR") : accepted.failureText()};
}

void sendPrinterRegistration(CloudRequests& owner, const PrinterRegistration& registration,
                             std::function<void(const RegistrationReply&)> onReply)
{
    owner.post(PATH_PRINTER, QByteArray::fromStdString(addPrinterBody(registration.name, registration.code)),
               [onReply = std::move(onReply)](const CloudReply& reply) { onReply(readRegistrationReply(reply)); });
}

} // namespace cloud
