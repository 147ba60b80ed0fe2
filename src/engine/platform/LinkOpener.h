#pragma once

#include <functional>
#include <string>

namespace engine {

using LinkOpener = std::function<void(const std::string& url)>;

// Opens a web address in the system browser, or hands it to the opener set in its place (tests).
void openLink(const std::string& url);
// Replaces how links are opened; an empty opener restores the system browser.
void setLinkOpener(LinkOpener opener);

} // namespace engine
