#pragma once

#include <functional>
#include <string>

namespace engine {

// Whether the address was handed to a browser.
using LinkOpener = std::function<bool(const std::string& url)>;

// Opens a web address in the system browser, or hands it to the opener set in its place (tests); false
// when no browser could be started.
bool openLink(const std::string& url);
// Replaces how links are opened; an empty opener restores the system browser.
void setLinkOpener(LinkOpener opener);

} // namespace engine
