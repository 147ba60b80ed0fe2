#pragma once

// The SVG reader on a page file, as the drawing loaders use it: the file's text read whole and handed over
// as the CorelDRAW reader hands over the pages it makes.
#include "import/SvgLoader.h"

#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

class SvgFileLoader : public SvgLoader {
public:
    bool load(std::string path) override
    {
        std::ifstream in(path, std::ios::binary);
        return in && loadSvgText(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    bool getOutlines(OutlineGroups& groups) override { return buildOutlines(groups); }
};

} // namespace testsupport
