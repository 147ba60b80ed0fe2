#pragma once

#include "DialogLayer.h"

#include <string>

// The About box from "AboutLayer.ui": product name, version, support line, copyright and two links to the
// program's README and licence, the files shipped beside the program. The link buttons open their file
// (engine::openLink) and leave the box open; Close removes it.
class AboutLayer : public DialogLayer {
public:
    static constexpr int TAG_CLOSE = 101;
    static constexpr int TAG_README = 102;
    static constexpr int TAG_LICENCE = 103;
    static constexpr const char* README_FILE = "README.md";
    static constexpr const char* LICENCE_FILE = "LICENSE";

    // The "file:" address of a file in the program's folder.
    static std::string shippedFileUrl(const std::string& fileName);

    // A parentless box, or null when its layout cannot be loaded; the image is not used.
    static AboutLayer* create(const std::string& backgroundImage, const engine::Size& size);
    bool initWithBackground(const std::string& backgroundImage, const engine::Size& size) override;
    void buttonCallback(QWidget* sender) override;

protected:
    AboutLayer() = default;
};
