#pragma once

// The SVG reader on a page file, as the drawing loaders use it: the file's text read whole and handed over
// as the CorelDRAW reader hands over the pages it makes.
#include "import/SvgLoader.h"

#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

class SvgFileLoader : public SvgLoader {
public:
    bool load(std::string path) override
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        // Through the stream buffer at once: a character at a time is slow in the sanitizer tree.
        std::ostringstream text;
        text << in.rdbuf();
        return loadSvgText(std::move(text).str());
    }
    bool getOutlines(OutlineGroups& groups) override { return buildOutlines(groups); }
};

} // namespace testsupport
