#include "import/BudgetedSvgPainter.h"
#include "import/CdrFileLoader.h"
#include "import/OutlineFile.h"

#include "CdrTestDrawing.h"
#include "DxfTestFile.h"
#include "support/Fixtures.h"
#include "support/HostileDrawings.h"

#include <librevenge/librevenge.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

namespace {

constexpr float kPointMm = 0.35277778f;

std::unique_ptr<CdrFileLoader> fakeLoader(bool supported = true)
{
    std::vector<std::unique_ptr<DrawingDocumentParser>> parsers;
    parsers.push_back(std::make_unique<FakeDocumentParser>(supported, paintTestDrawing));
    return std::make_unique<CdrFileLoader>(std::move(parsers));
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? readFile(entry.path()) : "";
    return files;
}

// Runs in a fresh working folder holding a user's own tmp.svg; checks the folder is unchanged afterwards.
class CdrLoaderFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        _previous = std::filesystem::current_path();
        std::filesystem::current_path(_work.path());
        writeFile("tmp.svg", "<svg>the user's own</svg>");
        _before = snapshot(_work.path());
    }
    void TearDown() override
    {
        EXPECT_EQ(snapshot(_work.path()), _before);
        std::filesystem::current_path(_previous);
    }
    testsupport::TempDir _work;
    testsupport::TempDir _inputs;

private:
    std::filesystem::path _previous;
    std::map<std::string, std::string> _before;
};

TEST_F(CdrLoaderFolderTest, PaintedPagesBecomeCentredMillimetreOutlines)
{
    const auto loader = fakeLoader();
    ASSERT_TRUE(loader->load(_inputs.file("letters.cdr")));
    OutlineGroups groups;
    ASSERT_TRUE(loader->getOutlines(groups));

    // The holed square, the cubic letter and the half disc; group elements add no group, page 2 is unread.
    ASSERT_EQ(groups.size(), 3u);
    ASSERT_EQ(groups[0].size(), 2u);
    EXPECT_EQ(groups[1].size(), 1u);
    EXPECT_EQ(groups[2].size(), 1u);
    // The hole is kept, clockwise (negative area), inside the counter-clockwise outer square.
    const double first = ClipperLib::Area(groups[0][0]);
    const double second = ClipperLib::Area(groups[0][1]);
    const double outer = std::max(first, second);
    const double hole = std::min(first, second);
    EXPECT_NEAR(outer, std::pow(72.0 * kPointMm * 1000.0, 2), 1e5); // units truncated
    EXPECT_NEAR(hole, -std::pow(36.0 * kPointMm * 1000.0, 2), 1e5);

    // Page 1 spans x 0 .. 216 pt and y 0 .. 108 pt (the arc's bottom): the centre is its middle, y flipped.
    EXPECT_NEAR(loader->centre.x, 108.0f * kPointMm, 1e-4f);
    EXPECT_NEAR(loader->centre.y, -54.0f * kPointMm, 1e-4f);
    const engine::Vec4 bounds = getPathsBounds(loader->polylines);
    EXPECT_NEAR(bounds.x + bounds.z, 0.0f, 1e-4f);
    EXPECT_NEAR(bounds.y + bounds.w, 0.0f, 1e-4f);
    ASSERT_FALSE(loader->polylines.empty());
    const engine::Vec2 corner = loader->polylines[0][0]; // the square letter's top-left corner, (0, 0) pt
    EXPECT_NEAR(corner.x, -108.0f * kPointMm, 1e-4f);
    EXPECT_NEAR(corner.y, 54.0f * kPointMm, 1e-4f);
    const engine::Vec2 next = loader->polylines[0][1]; // (72, 0) pt
    EXPECT_NEAR(next.x - corner.x, 72.0f * kPointMm, 1e-4f);
    EXPECT_EQ(next.y, corner.y);
}

TEST_F(CdrLoaderFolderTest, UnsupportedDocumentFails)
{
    const auto loader = fakeLoader(false);
    EXPECT_FALSE(loader->load(_inputs.file("letters.cdr")));
    EXPECT_EQ(loader->failure(), LoaderBase::Failure::CannotRead);
}

TEST_F(CdrLoaderFolderTest, ThrowingParserFails)
{
    std::vector<std::unique_ptr<DrawingDocumentParser>> parsers;
    parsers.push_back(std::make_unique<FakeDocumentParser>(
        true, [](librevenge::RVNGDrawingInterface&) { throw std::runtime_error("broken"); }));
    CdrFileLoader loader(std::move(parsers));
    EXPECT_FALSE(loader.load(_inputs.file("letters.cdr")));
    EXPECT_TRUE(loader.shapeGroups().empty());
}

TEST_F(CdrLoaderFolderTest, OtherFilesAreNotDrawings)
{
    std::mt19937 random(5);
    std::string noise(8192, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random() & 0xFF);
    const std::string riff = std::string("RIFF\x20\0\0\0CDR5", 12) + noise.substr(0, 20);
    const std::pair<std::string, std::string> inputs[] = {
        {"drawing.cdr", DxfTestFile().line("0", 0, 0, 10, 0).text()},
        {"empty.cdr", ""},
        {"noise.cdr", noise},
        {"truncated.cdr", riff},
        {"cmx.cdr", std::string("RIFF\x04\0\0\0CMX1", 12)},
    };
    for (const auto& [name, bytes] : inputs) {
        writeFile(_inputs.file(name), bytes);
        CdrFileLoader loader;
        EXPECT_FALSE(loader.load(_inputs.file(name))) << name;
    }
    // A bare CMX header is recognised by the CMX branch and then fails to parse; noise is not recognised at all.
    CdrFileLoader cmxLoader, noiseLoader;
    EXPECT_FALSE(cmxLoader.load(_inputs.file("cmx.cdr")));
    EXPECT_EQ(cmxLoader.failure(), LoaderBase::Failure::Corrupt);
    EXPECT_FALSE(noiseLoader.load(_inputs.file("noise.cdr")));
    EXPECT_EQ(noiseLoader.failure(), LoaderBase::Failure::CannotRead);
    CdrFileLoader fontLoader;
    EXPECT_FALSE(fontLoader.load(DEJAVU_SANS_PATH));
    CdrFileLoader missingLoader;
    EXPECT_FALSE(missingLoader.load(_inputs.file("missing.cdr")));
}

// The members of a zipped document are measured before the document reader inflates any of them whole: by the
// size they declare and by what inflating them gives.
TEST_F(CdrLoaderFolderTest, ZippedMembersAreBoundedBeforeTheyAreRead)
{
    const struct {
        const char* name;
        std::string zip;
        LoaderBase::Failure failure;
    } cases[] = {
        {"1 MiB of zeros, read and found no drawing", hostile::zipOfZeros("content/riffData.cdr", 1),
         LoaderBase::Failure::CannotRead},
        {"300 MiB of zeros", hostile::zipOfZeros("content/riffData.cdr", 300), LoaderBase::Failure::TooComplex},
        {"1 MiB declared as 1000 bytes", hostile::zipOfZeros("content/riffData.cdr", 1, 1000),
         LoaderBase::Failure::Corrupt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        writeFile(_inputs.file("zipped.cdr"), testCase.zip);
        CdrFileLoader loader;
        EXPECT_FALSE(loader.load(_inputs.file("zipped.cdr")));
        EXPECT_EQ(loader.failure(), testCase.failure);
    }
}

// Painting is paid from the drawing's budget as the document is read, no more than reading the pages will
// cost: what the budget holds is painted and read, a document beyond it is refused before it is read.
TEST_F(CdrLoaderFolderTest, PaintingStopsWhenTheBudgetIsSpent)
{
    for (const auto& [squares, loads] : {std::pair{40, true}, std::pair{200, false}}) {
        SCOPED_TRACE(squares);
        std::vector<std::unique_ptr<DrawingDocumentParser>> parsers;
        parsers.push_back(std::make_unique<FakeDocumentParser>(
            true, [squares = squares](librevenge::RVNGDrawingInterface& painter) { paintSquares(painter, squares); }));
        CdrFileLoader loader(std::move(parsers));
        loader.setPointLimit(10'000);
        OutlineGroups groups;
        EXPECT_EQ(loader.load(_inputs.file("squares.cdr")) && loader.getOutlines(groups), loads);
        EXPECT_EQ(groups.size(), loads ? static_cast<size_t>(squares) : 0u);
        EXPECT_EQ(loader.failure(), loads ? LoaderBase::Failure::None : LoaderBase::Failure::TooComplex);
    }
}

TEST(BudgetedSvgPainter, PaintsWhatTheBudgetHoldsAndNoMore)
{
    // A square costs its path (100) and three drawn sides (4 each); the move and close cost nothing.
    for (const auto& [limit, paths] : {std::pair{1'000'000LL, 200}, std::pair{11'200LL, 100}}) {
        SCOPED_TRACE(limit);
        librevenge::RVNGStringVector pages;
        PointBudget budget(limit);
        {
            BudgetedSvgPainter painter(pages, budget, 16, 100);
            paintSquares(painter, 200);
        }
        ASSERT_EQ(pages.size(), 1u);
        const std::string page(pages[0].cstr());
        size_t painted = 0;
        for (size_t at = page.find("<svg:path"); at != std::string::npos; at = page.find("<svg:path", at + 1))
            ++painted;
        EXPECT_EQ(painted, static_cast<size_t>(paths));
    }
}

TEST(CdrXhtml, PagesAreWrappedInOrder)
{
    librevenge::RVNGStringVector pages;
    pages.append("<svg:svg width=\"1\" height=\"1\"></svg:svg>");
    pages.append("<svg:svg width=\"2\" height=\"2\"></svg:svg>\n");
    const std::string text = CdrFileLoader::assembleXhtml(pages);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?import namespace=\"svg\"", 0), 0u);
    EXPECT_NE(text.find("?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\""), std::string::npos);
    const size_t first = text.find("width=\"1\"");
    const size_t rule = text.find("<hr/>\n<!-- \n");
    const size_t second = text.find("width=\"2\"");
    EXPECT_LT(first, rule);
    EXPECT_LT(rule, second);
    EXPECT_NE(text.find("</svg:svg>\n</body>\n</html>\n"), std::string::npos);
}

TEST(OutlineFileFormats, CdrExtensionChoosesTheCdrLoader)
{
    EXPECT_NE(dynamic_cast<CdrFileLoader*>(OutlineFile("/x/Letters.CDR").loader()), nullptr);
    EXPECT_EQ(OutlineFile("/x/letters.cmx").loader(), nullptr);
    EXPECT_EQ(OutlineFile("/x/letters.svg").loader(), nullptr);
}

} // namespace
