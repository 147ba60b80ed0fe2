#pragma once

#include "import/DrawingDocumentParser.h"
#include "import/SvgLoader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace librevenge {
class RVNGStringVector;
} // namespace librevenge

// Imports CorelDRAW documents (CDR, or CMX content under the same extension): the document is painted into
// SVG pages in memory, wrapped into one XHTML text and read by the SVG reader; nothing is written to disk.
class CdrFileLoader : public SvgLoader {
public:
    // Most bytes the members of a document stored as a zip archive may inflate to, together: a document over it
    // is refused as too complex before any member is read, one that inflates to more than it declares as corrupt.
    static constexpr std::uint64_t kMaxInflatedBytes = 256ull << 20;

    // Reads CDR, then CMX.
    CdrFileLoader();
    // Reads with the given formats, tried in order.
    explicit CdrFileLoader(std::vector<std::unique_ptr<DrawingDocumentParser>> parsers);

    bool load(std::string path) override;
    bool getOutlines(OutlineGroups& groups) override;

    // The XHTML page that holds the SVG pages, in order, the first of them read as the drawing.
    static std::string assembleXhtml(const librevenge::RVNGStringVector& pages);

private:
    std::vector<std::unique_ptr<DrawingDocumentParser>> _parsers;
};
