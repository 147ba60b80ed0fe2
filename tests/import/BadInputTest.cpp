/*
 * Writes each hostile input to a temporary file and loads it through the loader that `OutlineFile`
 * picks by file extension. Loading and outline extraction together must fail, report a failure
 * reason, and leave both the output groups and the loader's polylines empty. The cases include
 * truncated DXF entities, huge counts and coordinates, random bytes, and NC programs with
 * unreadable or out-of-range values.
 */
#include "import/OutlineFile.h"

#include "DxfTestFile.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

struct BadInput {
    std::string name;
    std::string fileName;
    std::string content;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

std::string randomBytes(size_t count)
{
    // The fixed seed yields the same bytes on every run.
    std::mt19937 random(11);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // Replaces only the first occurrence of `from`.
    return text.replace(text.find(from), from.size(), to);
}

std::vector<BadInput> badInputs()
{
    const std::string letters = DxfTestFile().line("0", 0, 0, 10, 0).circle("0", 5, 5, 3).text();
    const std::string spline =
        DxfTestFile().spline("0", 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0}, {1, 1}, {2, 1}, {3, 0}}).text();
    return {
        {"DxfCutMidEntity", "cut.dxf", letters.substr(0, letters.find("CIRCLE") + 20)},
        {"DxfHugeVertexCount", "count.dxf", DxfTestFile().pair(0, "LWPOLYLINE").pair(8, "0")
                                                .pair(90, "2000000000").pair(10, 0.0).pair(20, 0.0).text()},
        {"DxfHugeKnotCount", "knots.dxf", replaced(spline, "72\n8\n", "72\n2000000000\n")},
        {"DxfCoordinateBeyondFloat", "far.dxf", DxfTestFile().line("0", 0, 0, 1e300, 0).text()},
        {"DxfHugeRadius", "radius.dxf", DxfTestFile().circle("0", 0, 0, 1e12).text()},
        {"DxfRandomBytes", "random.dxf", randomBytes(4096)},
        {"DxfUnequalKnotsAndPoints", "spline.dxf",
         DxfTestFile().spline("0", 3, {0, 0, 0, 1, 1, 1}, {{0, 0}, {1, 1}, {2, 1}, {3, 0}}).text()},
        {"NcRandomBytes", "random.nc", randomBytes(4096)},
        {"NcCoordinateBeyondRange", "far.nc", "T2\nG1 X0 Y0\nG1 X1e300 Y0\n"},
        {"NcGarbage", "garbage.nc", "%%\nhello world\n(comment)\nT2\n"},
    };
}

class BadInputTest : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, FailsWithAReasonAndKeepsNothing)
{
    const BadInput& input = GetParam();
    testsupport::TempDir dir;
    const std::string path = dir.file(input.fileName);
    std::ofstream(path, std::ios::binary) << input.content;
    OutlineFile file(path);
    LoaderBase* loader = file.loader();
    ASSERT_NE(loader, nullptr);
    OutlineGroups groups;
    // `getOutlines` only runs when `load` succeeds.
    const bool loaded = loader->load(path) && loader->getOutlines(groups);
    EXPECT_FALSE(loaded);
    EXPECT_NE(loader->failure(), LoaderBase::Failure::None);
    EXPECT_TRUE(groups.empty());
    EXPECT_TRUE(loader->polylines.empty());
}

// Test names come from `name`, so each name must be unique and use only characters gtest accepts.
INSTANTIATE_TEST_SUITE_P(Files, BadInputTest, testing::ValuesIn(badInputs()),
                         [](const testing::TestParamInfo<BadInput>& info) { return info.param.name; });

} // namespace
