#pragma once

#include "CloudTransport.h"

#include <functional>
#include <optional>
#include <string>

namespace cloud {

// A registration as typed, checked: the code upper-cased and exactly 6 bytes (checked first), the name
// with the blanks around it removed and not empty.
struct PrinterRegistration {
    std::string name;
    std::string code;
    // The language key of the first problem; empty when the registration can be sent.
    std::string errorKey;
};

PrinterRegistration checkPrinterRegistration(const std::string& typedName, const std::string& typedCode);

// What the service said to an AddPrinter request.
struct RegistrationReply {
    bool added = false;
    // The tip to show; none when the tip stays as it is (a printer added).
    std::optional<std::string> tip;
};

RegistrationReply readRegistrationReply(const CloudReply& reply);

// Sends AddPrinter for a checked registration; the reply goes to `onReply`.
void sendPrinterRegistration(CloudRequests& owner, const PrinterRegistration& registration,
                             std::function<void(const RegistrationReply&)> onReply);

} // namespace cloud
