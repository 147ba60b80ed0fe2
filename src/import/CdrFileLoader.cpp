#include "import/CdrFileLoader.h"

#include "base/CancellableFile.h"
#include "import/BudgetedSvgPainter.h"

#include <libcdr/libcdr.h>
#include <librevenge-stream/librevenge-stream.h>
#include <librevenge/librevenge.h>

#include <minizip/unzip.h>
#include <zlib.h>

#include <array>
#include <atomic>
#include <exception>
#include <memory>

namespace {

// What the members of a zip archive (a CorelDRAW document since version X4) inflate to; CalledOff when the
// check was called off before it ended.
enum class MemberSizes { NotAnArchive, Within, TooLarge, Corrupt, CalledOff };

// Inflates the open member's raw data, counting what it gives: Corrupt when it gives more than it declared,
// TooLarge when it passes `limit`. Once `*cancelled` is set, ends with CalledOff.
MemberSizes inflatedMemberSize(unzFile zip, std::uint64_t declared, std::uint64_t limit,
                               const std::atomic<bool>* cancelled)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return MemberSizes::Corrupt;
    std::array<unsigned char, 1 << 16> in{}, out{};
    std::uint64_t reached = 0;
    MemberSizes result = MemberSizes::Within;
    int status = Z_OK;
    while (status != Z_STREAM_END && result == MemberSizes::Within) {
        if (cancelled && cancelled->load(std::memory_order_relaxed)) {
            result = MemberSizes::CalledOff;
            break;
        }
        const int read = unzReadCurrentFile(zip, in.data(), static_cast<unsigned>(in.size()));
        if (read <= 0)
            break; // the end of the raw data, or data the document reader will refuse itself
        stream.next_in = in.data();
        stream.avail_in = static_cast<uInt>(read);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            status = inflate(&stream, Z_NO_FLUSH);
            reached += out.size() - stream.avail_out;
            if (reached > limit)
                result = MemberSizes::TooLarge;
            else if (reached > declared)
                result = MemberSizes::Corrupt;
        } while (status == Z_OK && stream.avail_out == 0 && result == MemberSizes::Within);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            break; // not inflatable: left to the document reader
    }
    inflateEnd(&stream);
    return result;
}

// Checks every member of the archive at `path` before anything inflates it whole: together they may declare and
// inflate to at most `limit` bytes, and none may inflate to more than it declares. Costs one pass of inflating
// at most `limit` bytes, in a small buffer.
MemberSizes checkMemberSizes(const std::string& path, std::uint64_t limit, const std::atomic<bool>* cancelled)
{
    const std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen64(path.c_str()), unzClose);
    if (!zip)
        return MemberSizes::NotAnArchive;
    std::uint64_t total = 0;
    for (int status = unzGoToFirstFile(zip.get()); status == UNZ_OK; status = unzGoToNextFile(zip.get())) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return MemberSizes::Corrupt;
        if (info.uncompressed_size > limit - total)
            return MemberSizes::TooLarge;
        if (info.compression_method != Z_DEFLATED) {
            total += info.uncompressed_size; // stored: its bytes are in the file as they are
            continue;
        }
        int method = 0, level = 0;
        if (unzOpenCurrentFile2(zip.get(), &method, &level, 1) != UNZ_OK)
            return MemberSizes::Corrupt;
        const MemberSizes member = inflatedMemberSize(zip.get(), info.uncompressed_size, limit - total, cancelled);
        unzCloseCurrentFile(zip.get());
        if (member != MemberSizes::Within)
            return member;
        total += info.uncompressed_size;
    }
    return MemberSizes::Within;
}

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
    restartPointBudget();
    // A document is read by seeking in it, which a pipe or a device cannot give; and one whose writer sends
    // nothing would keep the reading waiting.
    if (base::isSpecialFile(path))
        return fail(Failure::CannotRead);
    // The document reader inflates each member it reads whole, as large as it says it is.
    const MemberSizes members = checkMemberSizes(path, kMaxInflatedBytes, cancelFlag());
    if (members == MemberSizes::CalledOff)
        return refuse(BudgetLimit::Cancelled);
    if (members == MemberSizes::TooLarge)
        return refuse(BudgetLimit::UnpackedBytes);
    if (members == MemberSizes::Corrupt)
        return fail(Failure::Corrupt);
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
        BudgetedSvgPainter painter(pages, pointBudget(), kElementPointCost, kPathPointCost);
        const bool parsed = chosen->parse(input, painter);
        if (pointBudget().exhausted())
            return fail(Failure::TooComplex);
        if (!parsed)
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
