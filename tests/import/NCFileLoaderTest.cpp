/*
 * Tests how NCFileLoader reads a machine program. Only moves made while tool T2 is active become
 * polylines. Cut moves add points and drop repeats, and arcs are flattened into chords. A bad
 * coordinate, a drawing out of range or an exceeded point budget fails the whole load, keeping no
 * polylines and reporting a reason and a line. getOutlines then puts all the polylines into one
 * group, centred and in thousandths of a millimetre. The fixture writes each program to a
 * temporary file and loads it with one loader that lives for the whole test.
 */
#include "import/NCFileLoader.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

using Polyline = std::vector<engine::Vec2>;

class NCFileLoaderTest : public testing::Test {
protected:
    // Loads the program text; the loader keeps the polylines.
    bool load(const std::string& program)
    {
        const std::string path = _dir.file("program.nc");
        // Binary mode writes the text byte for byte, so the "\r\n" endings a case gives reach the
        // loader unchanged.
        std::ofstream(path, std::ios::binary) << program;
        return _loader.load(path);
    }

    testsupport::TempDir _dir;
    NCFileLoader _loader;
};

TEST_F(NCFileLoaderTest, CutMovesAddPointsOnceEach)
{
    ASSERT_TRUE(load("T2\nG1 X0 Y0\nG1 X10 Y0\nG1 X10 Y10\nG1 X10 Y10\n"));
    // The second X10 Y10 repeats the last point, so the three distinct points are all that is
    // kept.
    EXPECT_EQ(_loader.polylines, (ContourSet{{{0, 0}, {10, 0}, {10, 10}}}));
}

TEST_F(NCFileLoaderTest, RapidMoveToTheLastCutPointStartsANewOutline)
{
    ASSERT_TRUE(load("T2\nG0 X0 Y0\nG1 X5 Y0\nG0 X5 Y0\nG0 X7 Y7\nG1 X8 Y8\n"));
    // The rapids to (5, 0) and on to (7, 7) leave no outline of their own; the cut from (7, 7)
    // opens the second outline.
    EXPECT_EQ(_loader.polylines, (ContourSet{{{0, 0}, {5, 0}}, {{7, 7}, {8, 8}}}));
}

TEST_F(NCFileLoaderTest, ReadsWordsByLetterAndNumber)
{
    // In the last case, "X1-2" gives X the value 1 and reading stops at the '-'. Y is never read
    // and keeps 0.
    const struct {
        const char* name;
        const char* program;
        ContourSet expected;
    } cases[] = {
        {"moves before tool 2 and other tools are ignored",
         "G1 X1 Y1\nT1\nG1 X2 Y2\nT2\nG1 X3 Y3\nT20\nG1 X4 Y4\n", {{{3, 3}, {4, 4}}}},
        {"block numbers before blanks", "T2\nN10 G1 X5 Y5\nN20  G1 X6 Y6\nN30G1 X7 Y7\n", {{{5, 5}, {6, 6}}}},
        {"two-digit motion codes", "T2\nG00 X1 Y1\nG01 X2 Y1\n", {{{1, 1}, {2, 1}}}},
        {"numbers with exponent, leading or trailing point", "T2\nG1 X1.5e1 Y-2\nG1 X.5 Y5.\n", {{{15, -2}, {0.5f, 5}}}},
        {"a missing axis keeps its value", "T2\nG1 X3 Y4\nG1 Y5\nG1 X1\n", {{{3, 4}, {3, 5}, {1, 5}}}},
        {"words without blanks, comments and carriage returns", "T2\r\n# note\r\n  G1X1Y2\r\n", {{{1, 2}}}},
        {"blanks between an address letter and its number", "T2\nG0 X -5 Y 0\nG 1 X\t2.5 Y 1\n",
         {{{-5, 0}, {2.5f, 1}}}},
        {"a trailing tool change leaves no empty outline", "T2\nG1 X1 Y1\nT2\n", {{{1, 1}}}},
        {"two tool changes in a row leave an empty outline", "T2\nT2\nG1 X1 Y1\n", {{}, {{1, 1}}}},
        {"an exponent without digits is a word of its own", "T2\nG1 X5e Y2\nG1 X1E1 Y3e\n", {{{5, 2}, {10, 3}}}},
        {"the first word of a letter counts", "T2\nG1 X1 Y1 X9 Y9\n", {{{1, 1}}}},
        {"a stray sign ends the words", "T2\nG1 X1-2 Y7\n", {{{1, 0}}}},
    };
    // The same loader reads every case, so each load must replace the polylines of the case before
    // it.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ASSERT_TRUE(load(testCase.program));
        EXPECT_EQ(_loader.polylines, testCase.expected);
    }
}

TEST_F(NCFileLoaderTest, ArcsAreFlattenedIntoShortChords)
{
    // Half circles of radius 10 from (0, 0) to (20, 0) over the top at (10, 10), by centre offset and by radius.
    for (const char* arc : {"G2 X20 Y0 I10 J0", "G2 X20 Y0 R10", "G3 X0 Y0 I-10 J0"}) {
        SCOPED_TRACE(arc);
        // Each arc starts from the opposite end of the diameter from its target, so G2 runs
        // clockwise over the top from (0, 0) and G3 runs counter-clockwise from (20, 0).
        const std::string program = std::string(arc).starts_with("G3") ? "T2\nG0 X20 Y0\n" : "T2\nG0 X0 Y0\n";
        ASSERT_TRUE(load(program + arc + "\n"));
        ASSERT_EQ(_loader.polylines.size(), 1u);
        const Polyline& points = _loader.polylines[0];
        // The half circle is about 31.4 mm long, so more than 30 points keeps the chords under
        // about a millimetre on average.
        EXPECT_GT(points.size(), 30u);
        float top = -1.0f;
        for (const engine::Vec2& point : points) {
            EXPECT_NEAR(std::hypot(point.x - 10.0f, point.y), 10.0f, 1e-3);
            top = std::max(top, point.y);
        }
        EXPECT_GT(top, 9.5f);
        // The last point is the programmed end itself, not just a point near it.
        EXPECT_EQ(points.back(), (std::string(arc).starts_with("G3") ? engine::Vec2(0, 0) : engine::Vec2(20, 0)));
    }
}

TEST_F(NCFileLoaderTest, ReadsLinesOfAnyLength)
{
    ASSERT_TRUE(load("T2\nG1 X1 Y1 " + std::string(100000, ' ') + "\nG1 X2 Y2\n"));
    EXPECT_EQ(_loader.polylines, (ContourSet{{{1, 1}, {2, 2}}}));
}

TEST_F(NCFileLoaderTest, CoordinateWithoutDigitsFailsNamingTheLine)
{
    for (const std::string& x : {std::string("abc"), "1." + std::string(5000, '0')}) {
        EXPECT_FALSE(load("T2\nG1 X1 Y1\nG1 X" + x + " Y2\n"));
        EXPECT_EQ(_loader.failure(), LoaderBase::Failure::Corrupt);
        EXPECT_EQ(_loader.failureLine(), 3);
        EXPECT_TRUE(_loader.polylines.empty());
    }
}

// Both fail as a whole: nothing of the program is kept.
TEST_F(NCFileLoaderTest, ArcsLeavingTheRangeOrTheBudgetFail)
{
    // A full circle about (-999999, 0) passes x = -1999998 mm, beyond what a drawing may hold.
    EXPECT_FALSE(load("T2\nG1 X0 Y0\nG2 X0 Y0 I-999999 J0\n"));
    EXPECT_EQ(_loader.failure(), LoaderBase::Failure::Corrupt);
    EXPECT_EQ(_loader.failureLine(), 3);
    EXPECT_TRUE(_loader.polylines.empty());

    // Full circles of 1256 points each: the third is over a budget of 3000 points.
    _loader.setPointLimit(3000);
    const std::string circle = "G2 X0 Y0 I-100 J0\n";
    // Two circles of 1256 points plus the start point make 2513, which is within the budget. A
    // third circle brings the total to 3769.
    ASSERT_TRUE(load("T2\nG1 X0 Y0\n" + circle + circle));
    EXPECT_FALSE(load("T2\nG1 X0 Y0\n" + circle + circle + circle));
    EXPECT_EQ(_loader.failure(), LoaderBase::Failure::TooComplex);
    EXPECT_TRUE(_loader.polylines.empty());
}

// Every address word is paid as the line is split, so one line of millions of words ends at the budget.
TEST_F(NCFileLoaderTest, WordsAreCountedAgainstTheBudget)
{
    _loader.setPointLimit(1000);
    std::string program = "T2\n";
    // 300 lines of 3 words plus 16 for the tool make 916, which stays under 1000.
    for (int i = 0; i < 300; ++i)
        program += "G1 X" + std::to_string(i) + " Y0\n";
    EXPECT_TRUE(load(program)); // 16 for the tool, 3 words a line
    std::string longLine = "T2\nG1";
    for (int i = 0; i < 1000; ++i)
        longLine += " X1";
    // The second program is "T2\nG1" followed by 1000 bare X's, so address letters are charged
    // against the budget even without numbers.
    for (const std::string& words : {longLine, longLine.substr(0, 5) + std::string(1000, 'X')}) {
        EXPECT_FALSE(load(words + "\n"));
        EXPECT_EQ(_loader.failure(), LoaderBase::Failure::TooComplex);
        EXPECT_TRUE(_loader.polylines.empty());
    }
}

TEST_F(NCFileLoaderTest, EmptyAndMissingFilesGiveNoOutlines)
{
    OutlineGroups groups;
    // An empty file loads fine; it is getOutlines that reports there is nothing to import.
    ASSERT_TRUE(load(""));
    EXPECT_FALSE(_loader.getOutlines(groups));
    EXPECT_EQ(_loader.failure(), LoaderBase::Failure::NothingToImport);
    EXPECT_TRUE(groups.empty());

    EXPECT_FALSE(_loader.load(_dir.file("missing.nc")));
    EXPECT_EQ(_loader.failure(), LoaderBase::Failure::CannotRead);
}

TEST_F(NCFileLoaderTest, OneCentredGroupWhosePathsDropRepeatedUnits)
{
    // With the centre at (5, 10), the point (0, 0) becomes (-5000, -10000). X5.0004 rounds to the
    // same unit as X5, so the path drops it, and the pair of T2 lines leaves an empty path between
    // the outlines.
    ASSERT_TRUE(load("T2\nG1 X0 Y0\nG1 X5 Y0\nG1 X5.0004 Y0\nG1 X10 Y20\nT2\nT2\nG1 X0 Y20\n"));
    OutlineGroups groups;
    ASSERT_TRUE(_loader.getOutlines(groups));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0], (Paths{{{-5000, -10000}, {0, -10000}, {5000, 10000}}, {}, {{-5000, 10000}}}));
    EXPECT_EQ(_loader.polylines[0].size(), 4u); // the close points stay apart in the polylines
    EXPECT_FLOAT_EQ(_loader.width, 10.0f);
    EXPECT_FLOAT_EQ(_loader.height, 20.0f);
    EXPECT_FLOAT_EQ(_loader.centre.x, 5.0f);
    EXPECT_FLOAT_EQ(_loader.centre.y, 10.0f);
}

TEST_F(NCFileLoaderTest, FixtureProgramReadsAsOneClosedOutlinePerTool)
{
    ASSERT_TRUE(_loader.load(testsupport::fixturePath("import/letter_o.nc")));
    OutlineGroups groups;
    ASSERT_TRUE(_loader.getOutlines(groups));
    ASSERT_EQ(groups.size(), 1u);
    // The fixture's two paths both land in the one group.
    EXPECT_EQ(groups[0].size(), 2u);
}

} // namespace
