#include "import/CdrFileLoader.h"

#include <libcdr/libcdr.h>
#include <librevenge-stream/librevenge-stream.h>
#include <librevenge/librevenge.h>

#include <exception>

namespace {

template <bool (*Detect)(librevenge::RVNGInputStream*),
          bool (*Parse)(librevenge::RVNGInputStream*, librevenge::RVNGDrawingInterface*)>
class LibcdrParser : public DrawingDocumentParser {
public:
    bool isSupported(librevenge::RVNGInputStream& input) override { return Detect(&input); }
    bool parse(librevenge::RVNGInputStream& input, librevenge::RVNGDrawingInterface& painter) override
    {
        return Parse(&input, &painter);
    }
};

using CdrParser = LibcdrParser<&libcdr::CDRDocument::isSupported, &libcdr::CDRDocument::parse>;
using CmxParser = LibcdrParser<&libcdr::CMXDocument::isSupported, &libcdr::CMXDocument::parse>;

std::vector<std::unique_ptr<DrawingDocumentParser>> libcdrParsers()
{
    std::vector<std::unique_ptr<DrawingDocumentParser>> parsers;
    parsers.push_back(std::make_unique<CdrParser>());
    parsers.push_back(std::make_unique<CmxParser>());
    return parsers;
}

void appendLine(std::string& text, const std::string& item)
{
    text += item;
    if (item.empty() || item.back() != '\n')
        text += '\n';
}

} // namespace

CdrFileLoader::CdrFileLoader() : CdrFileLoader(libcdrParsers()) {}

CdrFileLoader::CdrFileLoader(std::vector<std::unique_ptr<DrawingDocumentParser>> parsers)
    : SvgLoader(SvgPathReading{false, 0}), _parsers(std::move(parsers))
{
}

bool CdrFileLoader::load(std::string path)
{
    librevenge::RVNGStringVector pages;
    try {
        librevenge::RVNGFileStream input(path.c_str());
        DrawingDocumentParser* chosen = nullptr;
        for (const auto& parser : _parsers) {
            input.seek(0, librevenge::RVNG_SEEK_SET);
            if (parser->isSupported(input)) {
                chosen = parser.get();
                break;
            }
        }
        if (!chosen)
            return fail(Failure::CannotRead);
        input.seek(0, librevenge::RVNG_SEEK_SET);
        librevenge::RVNGSVGDrawingGenerator generator(pages, "svg");
        if (!chosen->parse(input, generator))
            return fail(Failure::Corrupt);
    } catch (const std::exception&) {
        return fail(Failure::Corrupt);
    } catch (...) {
        return fail(Failure::Corrupt);
    }
    return loadSvgText(assembleXhtml(pages));
}

bool CdrFileLoader::getOutlines(OutlineGroups& groups) { return buildOutlines(groups); }

std::string CdrFileLoader::assembleXhtml(const librevenge::RVNGStringVector& pages)
{
    std::string text;
    appendLine(text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // The XML reader takes processing instructions only ahead of every other node, so the namespace import
    // stands at the top rather than inside the body.
    appendLine(text, "<?import namespace=\"svg\" urn=\"http://www.w3.org/2000/svg\"?>");
    appendLine(text, "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                     "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">");
    appendLine(text, "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\">");
    appendLine(text, "<body>");
    for (unsigned i = 0; i < pages.size(); ++i) {
        if (i > 0)
            appendLine(text, "<hr/>\n");
        appendLine(text, "<!-- \n"
                         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                         "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                         "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
                         " -->\n");
        appendLine(text, std::string(pages[i].cstr(), pages[i].size()));
    }
    appendLine(text, "</body>");
    appendLine(text, "</html>");
    return text;
}
