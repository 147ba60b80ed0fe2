// Small files made to hold the readers up: each import runs in a process of its own (the import probe), which
// must end within two seconds of processor time (ten in the sanitizer tree) with the expected outcome and a
// peak memory under 200 MB. Rows that build letters have limits of their own.
#include "DxfTestFile.h"
#include "GlyphOutlines.h"
#include "support/BuildDrawings.h"
#include "support/CrossingDrawings.h"
#include "support/Fixtures.h"
#include "support/HostileDrawings.h"
#include "support/ProbeProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// The sanitizer tree is unoptimised and checks every access: the same work takes about five times the
// processor time there, and gets it.
#if defined(__SANITIZE_ADDRESS__)
constexpr rlim_t kSlowdown = 5;
// Building letters is slower still there (41 s for the 500 letters below).
constexpr rlim_t kBuildSlowdown = 10;
#else
constexpr rlim_t kSlowdown = 1;
constexpr rlim_t kBuildSlowdown = 1;
#endif
constexpr rlim_t kCpuSeconds = 2 * kSlowdown;
constexpr long kMaxRssKilobytes = 200 * 1024;
// A build's rows: a refused build, and the build of a long text on one thread.
constexpr rlim_t kBuildCpuSeconds = 3 * kSlowdown;
constexpr rlim_t kTextCpuSeconds = 8 * kBuildSlowdown;
constexpr long kBuildMaxRssKilobytes = 500 * 1024;

struct HostileFile {
    std::string name;
    std::string fileName;
    const char* kind; // how the probe imports it: drawing, svg or stl; letters: circles it builds; build: a
                      // drawing it imports and builds
    std::string content;
    // "fail <reason> <line> <limit hit>", "ok <groups>" for a file that imports, "built <letters> failed <characters>"
    std::string outcome;
    float minWidth = 0.0f, minHeight = 0.0f;
    // Writes the content when the test runs, a piece at a time, for files too large to keep: the test process
    // stays small, and the probe starts with the memory it had.
    std::function<void(std::ostream&)> write = nullptr;
    // The limits of a row that builds more than one drawing's worth (the mesh of a build takes more memory).
    rlim_t cpuSeconds = kCpuSeconds;
    long maxRssKilobytes = kMaxRssKilobytes;
};

void PrintTo(const HostileFile& file, std::ostream* out) { *out << file.name; }

// The 1-based line at which `needle` starts in `text`.
int lineOf(const std::string& text, const std::string& needle)
{
    const size_t at = text.find(needle);
    return at == std::string::npos ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

std::string page(const std::string& content)
{
    return "<?xml version=\"1.0\"?>\n<html xmlns:svg=\"http://www.w3.org/2000/svg\"><body>\n"
           "<svg:svg width=\"8in\" height=\"8in\">\n" + content + "</svg:svg>\n</body></html>\n";
}

HostileFile longMtextLine()
{
    std::string codes;
    while (codes.size() < 1100)
        codes += "\\fArial|b1|i0|c0|p34;\\H2.5x;{\\C1;Lumarix} ";
    codes.resize(1100);
    const std::string text =
        DxfTestFile().line("0", 0, 0, 10, 0).pair(0, "MTEXT").pair(8, "0").pair(10, 0.0).pair(20, 0.0).pair(1, codes)
            .text();
    // The text is skipped and the line kept.
    return {"DxfLineLongerThanTheReaderHolds", "mtext.dxf", "drawing", text, "ok 1", 10.0f};
}

// Over a knot range long enough for the most samples a curve gets, each costing the square of the degree.
HostileFile splineOfDegree100()
{
    std::vector<double> knots(101, 0.0);
    knots.resize(202, 1000.0);
    std::vector<DxfTestFile::ControlPoint> points;
    for (int i = 0; i <= 100; ++i)
        points.push_back({double(i), double(i % 7)});
    const std::string text = DxfTestFile().spline("0", 100, knots, points).text();
    return {"DxfSplineOfDegree100", "spline.dxf", "drawing", text,
            "fail Corrupt " + std::to_string(lineOf(text, "71\n100\n") + 1)};
}

HostileFile circleOfNegativeRadius()
{
    return {"DxfCircleOfRadiusMinus1e30", "circle.dxf", "drawing", DxfTestFile().circle("0", 0, 0, -1e30).text(),
            "fail Corrupt 0"};
}

HostileFile hundredHugeArcs()
{
    std::string program = "T2\nG1 X0 Y0\n";
    for (int i = 0; i < 100; ++i)
        program += "G2 X0 Y0 I-999999 J0\n";
    return {"NcHundredArcsOfTheLargestRadius", "arcs.nc", "drawing", program, "fail Corrupt 3"};
}

HostileFile blankAfterAddressLetter()
{
    return {"NcBlankAfterTheAddressLetter", "blanks.nc", "drawing",
            "T2\nG0 X -5 Y 0\nG1 X 5 Y 0\nG1 X 5 Y 5\nG1 X -5 Y 0\n", "ok 1", 10.0f, 5.0f};
}

// A letter inside an arc of a huge, flat ellipse: the two are compared by their oriented boxes.
HostileFile hugeArcAroundALetter()
{
    return {"SvgHugeArcComparedByItsBox", "arc.xhtml", "svg",
            page("<svg:path d=\"M0 0 L10 0 L10 10 L0 10 Z\"/>\n"
                 "<svg:path d=\"M-50 -50 A4294967295 10 0 1 1 -50 60 Z\"/>\n"),
            "fail Corrupt 0"};
}

// Cubics hundreds of metres long, once flattened into a million points for the union of the outlines: each
// gets a bounded number of points with longer chords now, and the drawing imports.
HostileFile hugeCubics()
{
    std::string data = "M0 0";
    for (int i = 1; i <= 9; ++i) {
        const std::string far = std::to_string(i * 100000);
        data += " C" + far + " 0 " + far + " " + far + " 0 " + far;
    }
    return {"SvgHugeCubics", "cubics.xhtml", "svg", page("<svg:path d=\"" + data + " Z\"/>\n"), "ok 1", 1e5f, 1e5f};
}

HostileFile nearlyClosedArc()
{
    return {"SvgCircleAsOneNearlyClosedArc", "circle.xhtml", "svg",
            page("<svg:path d=\"M 10 5 A 5 5 0 1 1 9.999 5 Z\"/>\n"), "ok 1", 3.0f, 3.0f};
}

HostileFile stlWithoutTriangles()
{
    return {"StlOfHeaderAndNoTriangles", "empty.stl", "stl", std::string(80, ' ') + std::string(4, '\0'),
            "fail Refused 0"};
}

HostileFile starOf(int points)
{
    return {"SvgStarOf" + std::to_string(points) + "Points", "star.xhtml", "svg",
            page("<svg:path d=\"" + crossing::starPathData(points) + "\"/>\n"), "fail TooComplex 0"};
}

HostileFile thousandCrossingCircles()
{
    return {"SvgOnePathOf1000CrossingCircles", "circles.xhtml", "svg",
            page("<svg:path d=\"" + crossing::crossingCirclesPathData(1000) + "\"/>\n"), "fail TooComplex 0"};
}

HostileFile thousandCrossingRectangles()
{
    return {"SvgOnePathOf1000CrossingRectangles", "rectangles.xhtml", "svg",
            page("<svg:path d=\"" + crossing::crossingRectanglesPathData(1000) + "\"/>\n"), "fail TooComplex 0"};
}

HostileFile fortyHugeCrossingCubics()
{
    return {"SvgFortyHugeCrossingCubics", "cubics40.xhtml", "svg",
            page("<svg:path d=\"" + crossing::hugeCrossingCubicsPathData(40) + "\"/>\n"), "ok 1", 1e5f, 1e5f};
}

HostileFile hundredCrossingHugeLoops()
{
    return {"SvgHundredCrossingHugeLoops", "loops.xhtml", "svg", page(crossing::crossingHugeLoopElements(100)),
            "fail TooComplex 0"};
}

HostileFile linesFromOnePoint()
{
    return {"DxfTwoThousandOpenLinesFromOnePoint", "lines.dxf", "drawing", crossing::linesFromOnePointDxf(2000),
            "ok 1", 2000.0f, 5.0f};
}

// An arc whose angles are too large to name a direction draws one point; a radius that is not a number
// reads as none.
HostileFile arcAtAngle1e308()
{
    return {"DxfArcAtAngles1e308", "arc.dxf", "drawing",
            DxfTestFile().pair(0, "ARC").pair(8, "0").pair(10, 0.0).pair(20, 0.0).pair(40, 10.0).pair(50, "1e308")
                .pair(51, "-1e308").text(),
            "fail NothingToImport 0"};
}

HostileFile circleOfRadiusNan()
{
    return {"DxfCircleOfRadiusNan", "nan.dxf", "drawing",
            DxfTestFile().pair(0, "CIRCLE").pair(8, "0").pair(10, 0.0).pair(20, 0.0).pair(40, "nan").text(),
            "fail NothingToImport 0"};
}

// A path whose points are all one point is filed like one without points: beside a square it adds nothing to
// the drawing's size, and alone it leaves nothing to import.
HostileFile pointBesideASquare(const std::string& name, const std::string& pointData)
{
    return {name, "point.xhtml", "svg",
            page("<svg:path d=\"M0 0 L10 0 L10 10 L0 10 Z\"/>\n<svg:path d=\"" + pointData + "\"/>\n"),
            "ok 2 4 3.528 3.528"};
}

HostileFile onlyAPoint()
{
    return {"SvgOnlyAPathOfOnePoint", "point.xhtml", "svg", page("<svg:path d=\"M5 5 L5 5 Z\"/>\n"),
            "fail NothingToImport 0"};
}

// Twenty circles of 100,000 points each, all overlapping, built into one character: the builder either
// makes it or gives up on it early.
HostileFile twentyOverlappingCirclesBuilt()
{
    std::string circles;
    for (int i = 0; i < 20; ++i)
        circles += std::to_string(10 * i) + " 0 8000 100000\n";
    return {"TwentyOverlappingCirclesOf100000PointsBuilt", "circles.txt", "letters", circles, "built 0 failed 1"};
}

// Many outline sets, each within the clipping of one set: together they pass the drawing's crossings, or
// with yet more of them its points first.
HostileFile separateStars(int count, const std::string& limit)
{
    return {"Svg" + std::to_string(count) + "SeparateStarsOf201Points", "stars.xhtml", "svg",
            page(crossing::separateStarElements(count)), "fail TooComplex 0 " + limit};
}

HostileFile nestedSquares()
{
    return {"Svg2000NestedSquares", "nested.xhtml", "svg", page("<svg:path d=\"" + crossing::nestedSquaresPathData(2000) +
            "\"/>\n"), "ok 1", 1400.0f, 1400.0f};
}

// Polylines are not united on import: the drawing imports, and its build pays for their clipping.
HostileFile separateStarPolylines()
{
    return {"Dxf1000SeparateStarPolylines", "stars.dxf", "drawing", crossing::separateStarPolylinesDxf(1000),
            "ok 1000", 9e4f, 6e4f};
}

// Builds past the edge of the build's budget, refused before anything is built with the limit met and the
// characters the budget pays for: three stars spend its crossings, the circles its points, the nested
// squares (one character) the sweep steps of one outline set.
HostileFile builtToTheEdge(const std::string& name, std::string drawing, const std::string& outcome)
{
    return {name, "edge.dxf", "build", std::move(drawing), outcome};
}

HostileFile written(std::string name, std::string fileName, const char* kind, std::string outcome,
                    std::function<void(std::ostream&)> write)
{
    return {std::move(name), std::move(fileName), kind, {}, std::move(outcome), 0.0f, 0.0f, std::move(write)};
}

// A floor plan of 12,500 rooms imports at once, and its build is refused for its mesh work (the hole seeds of
// its triangulations) before it takes seconds and hundreds of megabytes.
HostileFile roomPlanBuilt()
{
    HostileFile file = written("Dxf12500RoomPlanBuilt", "rooms.dxf", "build", "built 0 failed 1 refused MeshWork 0",
                               [](std::ostream& out) { buildwork::writeLargeRoomPlan(out); });
    file.cpuSeconds = kBuildCpuSeconds;
    file.maxRssKilobytes = kBuildMaxRssKilobytes;
    return file;
}

// Texts of a sign maker's length typed at the text dialog's largest size build whole: the build's budget
// follows the letters, not the size they were typed at. Real work, so the limits are those of a long build.
HostileFile longTextBuilt(const std::string& name, const std::string& font, const std::string& text,
                          const std::string& outcome)
{
    HostileFile file{name, "text.txt", "text", font + "\n" + text + "\n600\n", outcome};
    file.cpuSeconds = kTextCpuSeconds;
    file.maxRssKilobytes = kBuildMaxRssKilobytes;
    return file;
}

std::vector<HostileFile> buildBudgetFiles()
{
    std::vector<HostileFile> files = {
        roomPlanBuilt(),
        longTextBuilt("Text500LatinLettersAtTheLargestSizeBuilt", testsupport::glyphFontPath(),
                      buildwork::latinSignText(500), "built 500 failed 0"),
    };
    // Nine of these ideographs fail when built alone as well, whatever the budget.
    if (!testsupport::cjkFontPath().empty())
        files.push_back(longTextBuilt("Text250CjkCharactersAtTheLargestSizeBuilt", testsupport::cjkFontPath(),
                                      buildwork::cjkText(250), "built 241 failed 9"));
    return files;
}

// Files that used to cost seconds to minutes and gigabytes while being read.
std::vector<HostileFile> readerBudgetFiles()
{
    return {
        {"DxfLongLineAfterEndOfFile", "eof.dxf", "drawing", hostile::lineAfterEndOfFile(1200), "ok 1", 10.0f},
        {"DxfArrayOfInsertsOfAnUndefinedBlock", "inserts.dxf", "drawing", hostile::undefinedBlockInserts(20, 3162),
         "fail TooComplex 0"},
        {"DxfSmallArrayOfInsertsOfAnUndefinedBlock", "inserts.dxf", "drawing", hostile::undefinedBlockInserts(20, 200),
         "fail NothingToImport 0"},
        written("DxfDenseCirclesThenAMillionLines", "circles.dxf", "drawing", "fail TooComplex 0",
                [](std::ostream& out) { hostile::writeDenseCirclesThenLines(out, 20, 1'000'000); }),
        written("SvgMillionEmptyGroups", "groups.xhtml", "svg", "fail TooComplex 0",
                [](std::ostream& out) { hostile::writeEmptyGroupsAndATriangle(out, 1'000'000); }),
        written("SvgOnePathOf10MillionSegments", "segments.xhtml", "svg", "fail TooComplex 0",
                [](std::ostream& out) { hostile::writePathOfSegments(out, 10'000'000); }),
        written("NcOneLineOf48MB", "line.nc", "drawing", "fail TooComplex 0",
                [](std::ostream& out) { hostile::writeNcProgramOfOneLine(out, 48'000'000, true); }),
        written("NcOneLineOf48MBWithoutBlanks", "words.nc", "drawing", "fail TooComplex 0",
                [](std::ostream& out) { hostile::writeNcProgramOfOneLine(out, 48'000'000, false); }),
        written("CdrMemberOf1GiBOfZeros", "zeros.cdr", "drawing", "fail TooComplex 0",
                [](std::ostream& out) { hostile::writeZipOfZeros(out, "content/riffData.cdr", 1024); }),
        written("CdrMemberOf1GiBDeclaredAs1000Bytes", "small.cdr", "drawing", "fail Corrupt 0",
                [](std::ostream& out) { hostile::writeZipOfZeros(out, "content/riffData.cdr", 1024, 1000); }),
    };
}

std::vector<HostileFile> hostileFiles()
{
    return {longMtextLine(),   splineOfDegree100(),       circleOfNegativeRadius(), hundredHugeArcs(),
            blankAfterAddressLetter(), hugeArcAroundALetter(), hugeCubics(),           nearlyClosedArc(),
            stlWithoutTriangles(),  starOf(1001),           starOf(3001),             thousandCrossingCircles(),
            thousandCrossingRectangles(), fortyHugeCrossingCubics(), hundredCrossingHugeLoops(),
            linesFromOnePoint(),    arcAtAngle1e308(),      circleOfRadiusNan(),      twentyOverlappingCirclesBuilt(),
            pointBesideASquare("SvgEmptyPathBesideASquare", ""),
            pointBesideASquare("SvgOnePointPathFarBesideASquare", "M1000 1000 L1000 1000 Z"),
            pointBesideASquare("SvgOnePointCubicFarBesideASquare", "M1000 1000 C1000 1000 1000 1000 1000 1000"),
            pointBesideASquare("SvgOnePointPathInsideASquare", "M5 5 L5 5 Z"), onlyAPoint(),
            separateStars(100, "Crossings"), separateStars(1000, "Points"), separateStars(3000, "Points"), nestedSquares(), separateStarPolylines(),
            builtToTheEdge("Dxf1000SeparateStarPolylinesOf51PointsBuilt", crossing::separateStarPolylinesDxf(1000, 51),
                           "built 0 failed 1000 refused Crossings 3"),
            builtToTheEdge("Dxf700CirclesOf1000PointsBuilt", crossing::circleRowsDxf(700, 1000),
                           "built 0 failed 700 refused Points 600"),
            builtToTheEdge("Dxf2000NestedSquaresBuilt", crossing::nestedSquaresDxf(2000), "built 0 failed 1 refused ClipSteps 0")};
}

std::vector<HostileFile> allHostileFiles()
{
    std::vector<HostileFile> files = hostileFiles();
    for (HostileFile& file : readerBudgetFiles())
        files.push_back(std::move(file));
    for (HostileFile& file : buildBudgetFiles())
        files.push_back(std::move(file));
    return files;
}

// Runs the probe on the file with a limit of processor time; its standard output is the report.
testsupport::ProbeRun runProbe(const char* kind, const std::string& path, rlim_t cpuSeconds)
{
    return testsupport::runProbe(IMPORT_PROBE_PATH, kind, path, cpuSeconds);
}

class HostileFileTest : public testing::TestWithParam<HostileFile> {};

TEST_P(HostileFileTest, EndsQuicklyInLittleMemoryWithTheExpectedOutcome)
{
    const HostileFile& file = GetParam();
    testsupport::TempDir dir;
    const std::string path = dir.file(file.fileName);
    {
        std::ofstream out(path, std::ios::binary);
        if (file.write)
            file.write(out);
        else
            out << file.content;
    }

    const testsupport::ProbeRun run = runProbe(file.kind, path, file.cpuSeconds);
    ASSERT_FALSE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGXCPU)
        << "more than " << file.cpuSeconds << " s of processor time";
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;

    std::istringstream report(run.output);
    std::string outcome;
    std::getline(report, outcome);
    std::string rssWord;
    long rss = 0;
    report >> rssWord >> rss;
    EXPECT_EQ(rssWord, "maxrss");
    EXPECT_LT(rss, file.maxRssKilobytes);
    EXPECT_EQ(outcome.substr(0, file.outcome.size()), file.outcome) << outcome;
    if (outcome.starts_with("ok")) {
        std::istringstream numbers(outcome.substr(3));
        size_t groups = 0, points = 0;
        float width = 0.0f, height = 0.0f;
        numbers >> groups >> points >> width >> height;
        EXPECT_GE(width, file.minWidth);
        EXPECT_GE(height, file.minHeight);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, testing::ValuesIn(allHostileFiles()),
                         [](const testing::TestParamInfo<HostileFile>& info) { return info.param.name; });

} // namespace
