#pragma once

#include "DialogLayer.h"

#include <string>

// The About box from "AboutLayer.ui": product name, version, support line, copyright and two links.
// The link buttons open their address (engine::openLink) and leave the box open; Close removes it.
class AboutLayer : public DialogLayer {
public:
    static constexpr int TAG_CLOSE = 101;
    static constexpr int TAG_WEB_SITE = 102;
    static constexpr int TAG_SOCIAL_PAGE = 103;
    static constexpr const char* WEB_SITE_URL = "https://www.example.com/lumarix";
    static constexpr const char* SOCIAL_PAGE_URL = "https://social.example.org/lumarix";

    // A parentless box, or null when its layout cannot be loaded; the image is not used.
    static AboutLayer* create(const std::string& backgroundImage, const engine::Size& size);
    bool initWithBackground(const std::string& backgroundImage, const engine::Size& size) override;
    void buttonCallback(QWidget* sender) override;

protected:
    AboutLayer() = default;
};
