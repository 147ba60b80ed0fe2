// Small files made to hold the readers up: each import runs in a process of its own (the import probe), which
// must end within two seconds of processor time (ten in the sanitizer tree) with the expected outcome and a
// peak memory under 200 MB; rows that build letters have limits of their own. In the sanitizer tree each
// drawing is read once more in the test process, under the full AddressSanitizer.
#include "DxfTestFile.h"
#include "GlyphOutlines.h"
#include "ImportProbe.h"
#include "support/BuildDrawings.h"
#include "support/CrossingDrawings.h"
#include "support/Fixtures.h"
#include "support/HostileDrawings.h"
#include "support/ProbeProcess.h"
#include "support/SignDrawings.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
// Builds refused after real work (700,000 points read and charged: 2-3.2 s here; a fillet's rings offset:
// 1-1.9 s) share a limit that bounds a runaway (the fillet plates took 11 s and 500 MB before their work was
// charged) with room for a busy machine.
constexpr rlim_t kCostlyBuildCpuSeconds = 6 * kSlowdown;
constexpr rlim_t kTextCpuSeconds = 8 * kBuildSlowdown;
constexpr long kBuildMaxRssKilobytes = 500 * 1024;

struct HostileFile {
    std::string name;
    std::string fileName;
    const char* kind; // how the probe imports it: drawing, svg or stl; letters: circles it builds; build: a
                      // drawing it imports and builds (fillet: with a fillet top); cancel: a drawing whose
                      // import it calls off
    std::string content;
    // "fail <reason> <line> <limit hit>", "ok <groups>" for a file that imports, "built <letters> failed <characters>"
    std::string outcome;
    float minWidth = 0.0f, minHeight = 0.0f;
    // Writes the content when the test runs, a piece at a time, for files too large to keep: the test process
    // stays small, and the probe starts with the memory it had.
    std::function<void(std::ostream&)> write = nullptr;
    // The file is a pipe whose writer stays open and sends nothing (the content is not used).
    bool stalledPipe = false;
    // The file is a link to this device (the content is not used).
    const char* device = nullptr;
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
HostileFile separateStars(int count, int points, const std::string& limit)
{
    return {"Svg" + std::to_string(count) + "SeparateStarsOf" + std::to_string(points) + "Points", "stars.xhtml", "svg",
            page(crossing::separateStarElements(count, points, "nonzero")), "fail TooComplex 0 " + limit};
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
    HostileFile file{name, "edge.dxf", "build", std::move(drawing), outcome};
    file.cpuSeconds = kCostlyBuildCpuSeconds;
    return file;
}

// The copies of an outline pasted in place cancel in pairs in the drawing's even-odd union: the square is left.
// Copies a little apart are not the same: their long sides lie on one another, which the union takes in a
// fraction of the time stood up.
HostileFile pastedInPlace(int copies, double apart, const std::string& outcome)
{
    const char* kind = apart > 0.0 ? "CopiesOfAnOutlineALittleApart" : "CopiesOfAnOutlinePastedInPlace";
    return {"Svg" + std::to_string(copies) + kind, "pasted.xhtml", "svg",
            page(crossing::pastedInPlaceElements(copies, apart)), outcome, 40.0f, 40.0f};
}

// Outlines lying on one another that the union takes in milliseconds import: a blend of bars standing on one
// baseline in one even-odd path, and a square pasted in place with every other copy reversed, nonzero.
HostileFile barsOnOneBaseline(int bars)
{
    std::string data;
    for (int i = 0; i < bars; ++i) {
        const double x = 1.4 * i, height = 14.0 + 0.28 * i;
        data += "M" + std::to_string(x) + " 200 L" + std::to_string(x + 57.0) + " 200 L" + std::to_string(x + 57.0) +
                " " + std::to_string(200.0 - height) + " L" + std::to_string(x) + " " + std::to_string(200.0 - height) + " Z ";
    }
    return {"SvgBlendOf" + std::to_string(bars) + "BarsOnOneBaseline", "blend.xhtml", "svg",
            page("<svg:path fill-rule=\"evenodd\" d=\"" + data + "\"/>\n"), "ok 1 ", 20.0f, 5.0f};
}

// A blend of equal bars standing at one place on one baseline, each taller than the last by a step, in one
// even-odd path: their upright sides lie on one another from the baseline up, which the union takes in well
// under a second up to a couple of hundred bars. The union of 200 takes about a second of processor time and
// 160 MB, a row with the limits of a build.
HostileFile barsOfSteppedHeights(int bars, const std::string& outcome)
{
    std::string data;
    for (int i = 0; i < bars; ++i)
        data += "M0 200 L57 200 L57 " + std::to_string(186.0 - 0.28 * i) + " L0 " + std::to_string(186.0 - 0.28 * i) +
                " Z ";
    HostileFile file{"SvgBlendOf" + std::to_string(bars) + "EqualBarsOfSteppedHeights", "blend.xhtml", "svg",
                     page("<svg:path fill-rule=\"evenodd\" d=\"" + data + "\"/>\n"), outcome};
    if (bars > 100) {
        file.cpuSeconds = kBuildCpuSeconds;
        file.maxRssKilobytes = kBuildMaxRssKilobytes;
    }
    return file;
}

// The same blend turned a quarter turn: bars lying on a left baseline, each longer than the last. The union takes
// it stood up (0.1-0.3 s of a busy core as drawn, 20-60 ms stood up) and turns it back: the outline has the points
// and the size of the standing blend's, turned.
HostileFile barsOfSteppedLengths(int bars, const std::string& outcome)
{
    std::string data;
    for (int i = 0; i < bars; ++i)
        data += "M0 0 L" + std::to_string(14.0 + 0.28 * i) + " 0 L" + std::to_string(14.0 + 0.28 * i) + " 57 L0 57 Z ";
    return {"SvgBlendOf" + std::to_string(bars) + "EqualBarsOfSteppedLengthsOnALeftBaseline", "blend.xhtml", "svg",
            page("<svg:path fill-rule=\"evenodd\" d=\"" + data + "\"/>\n"), outcome};
}

// Thin upright bars 1 by 70 mm, each 3 um shorter than the last at one end, every other one drawn the other way
// round, in one nonzero path. Standing on their shared end, the union meets them one at a time from the top
// down and joins each with all before it: 300 take it 4.5 s of a busy core (1.3-2.6 s turned to lie down), and
// are refused at once. Hanging from their shared end, they start together: 200 take 30 ms, but 320 take 4-12 s
// and are refused too.
HostileFile thinBarsReversedByTurns(int bars, bool standing, const std::string& outcome)
{
    constexpr double kLength = 70.0 / 0.35277778, kWidth = 1.0 / 0.35277778, kStep = 0.003 / 0.35277778;
    std::string data;
    for (int i = 0; i < bars; ++i) {
        // Page y runs down: the shared end is at 300 standing, at 100 hanging.
        const double shared = standing ? 300.0 : 100.0;
        const double other = standing ? shared - kLength + kStep * i : shared + kLength - kStep * i;
        const std::string a = "100 " + std::to_string(shared), b = std::to_string(100.0 + kWidth) + " " + std::to_string(shared),
                          c = std::to_string(100.0 + kWidth) + " " + std::to_string(other), d = "100 " + std::to_string(other);
        data += i % 2 ? "M" + a + " L" + d + " L" + c + " L" + b + " Z " : "M" + a + " L" + b + " L" + c + " L" + d + " Z ";
    }
    return {"Svg" + std::to_string(bars) + (standing ? "Standing" : "Hanging") + "ThinBarsReversedByTurns", "bars.xhtml",
            "svg", page("<svg:path fill-rule=\"nonzero\" d=\"" + data + "\"/>\n"), outcome};
}

// A text given an extruded look: copies of its outlines, each 0.25 mm right of the last, in one nonzero path.
// Its outlines have a point at least every 0.1 mm, as a drawing program writes them.
HostileFile shiftedTextCopies(int copies)
{
    const OutlineGroups text = testsupport::glyphOutlines(testsupport::glyphFontPath(), "EXTRUDED SIGN LETTERS", 20.0f);
    constexpr double kPointsPerUnit = 72.0 / 25400.0;
    std::ostringstream data;
    for (int copy = 0; copy < copies; ++copy)
        for (const Paths& character : text)
            for (const Path& contour : character) {
                const char* command = "M";
                IntPoint last{contour.back().X + 1000, 0};
                for (const IntPoint& point : contour) {
                    if (std::abs(point.X - last.X) + std::abs(point.Y - last.Y) < 100)
                        continue;
                    last = point;
                    data << command << (point.X + 250 * copy) * kPointsPerUnit << ' ' << 200.0 - point.Y * kPointsPerUnit << ' ';
                    command = "L";
                }
                data << "Z ";
            }
    return {"Svg" + std::to_string(copies) + "CopiesOfATextEachAQuarterMillimetreRight", "text.xhtml", "svg",
            page("<svg:path fill-rule=\"nonzero\" d=\"" + data.str() + "\"/>\n"), "ok 1 "};
}

HostileFile squaresReversedByTurns(int copies)
{
    std::string data;
    for (int i = 0; i < copies; ++i)
        data += i % 2 ? "M10 10 L10 40 L40 40 L40 10 Z " : "M10 10 L40 10 L40 40 L10 40 Z ";
    return {"Svg" + std::to_string(copies) + "SquaresInPlaceReversedByTurns", "squares.xhtml", "svg",
            page("<svg:path fill-rule=\"nonzero\" d=\"" + data + "\"/>\n"), "ok 1 ", 10.0f, 10.0f};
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

// One outline with hundreds or thousands of holes built with a fillet top: its rings are paired hole by hole
// through the cells around each, its offsets are charged for the holes beside each point before they run, the
// triangulations of the bands where its holes merge from ring to ring must find their work left before any
// band is stitched, and what is too costly is refused by the build's work, not after it.
HostileFile plateWithHolesFilletTop(int holes, const std::string& outcome)
{
    HostileFile file = written("Dxf" + std::to_string(holes) + "HolePlateWithAFilletTopBuilt", "plate.dxf", "fillet",
                               outcome, [holes](std::ostream& out) { buildwork::writePlateWithHoles(out, holes); });
    file.cpuSeconds = kCostlyBuildCpuSeconds;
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
        plateWithHolesFilletTop(500, "built 0 failed 1 refused MeshWork 0"),
        plateWithHolesFilletTop(2000, "built 0 failed 1 refused MeshWork 0"),
        longTextBuilt("Text500LatinLettersAtTheLargestSizeBuilt", testsupport::glyphFontPath(),
                      buildwork::latinSignText(500), "built 500 failed 0"),
    };
    if (!testsupport::cjkFontPath().empty())
        files.push_back(longTextBuilt("Text250CjkCharactersAtTheLargestSizeBuilt", testsupport::cjkFontPath(),
                                      buildwork::cjkText(250), "built 250 failed 0"));
    return files;
}

// Files that used to cost seconds to minutes and gigabytes while being read.
std::vector<HostileFile> readerBudgetFiles()
{
    return {
        {"DxfLongLineAfterEndOfFile", "eof.dxf", "drawing", hostile::lineAfterEndOfFile(1200), "ok 1", 10.0f},
        {"DxfArrayOfInsertsOfAnUndefinedBlock", "inserts.dxf", "drawing", hostile::undefinedBlockInserts(20, 3162),
         "fail TooComplex 0 Points"},
        {"DxfSmallArrayOfInsertsOfAnUndefinedBlock", "inserts.dxf", "drawing", hostile::undefinedBlockInserts(20, 200),
         "fail NothingToImport 0"},
        written("DxfDenseCirclesThenAMillionLines", "circles.dxf", "drawing", "fail TooComplex 0 Points",
                [](std::ostream& out) { hostile::writeDenseCirclesThenLines(out, 20, 1'000'000); }),
        written("SvgMillionEmptyGroups", "groups.xhtml", "svg", "fail TooComplex 0 Points",
                [](std::ostream& out) { hostile::writeEmptyGroupsAndATriangle(out, 1'000'000); }),
        written("SvgOnePathOf10MillionSegments", "segments.xhtml", "svg", "fail TooComplex 0 Points",
                [](std::ostream& out) { hostile::writePathOfSegments(out, 10'000'000); }),
        written("NcOneLineOf48MB", "line.nc", "drawing", "fail TooComplex 0 Points",
                [](std::ostream& out) { hostile::writeNcProgramOfOneLine(out, 48'000'000, true); }),
        written("NcOneLineOf48MBWithoutBlanks", "words.nc", "drawing", "fail TooComplex 0 Points",
                [](std::ostream& out) { hostile::writeNcProgramOfOneLine(out, 48'000'000, false); }),
        written("CdrMemberOf1GiBOfZeros", "zeros.cdr", "drawing", "fail TooComplex 0 UnpackedBytes",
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
            separateStars(2, 801, "Crossings"), separateStars(1000, 201, "Points"), separateStars(3000, 201, "Points"), nestedSquares(), separateStarPolylines(),
            builtToTheEdge("Dxf1000SeparateStarPolylinesOf51PointsBuilt", crossing::separateStarPolylinesDxf(1000, 51),
                           "built 0 failed 1000 refused Crossings 3"),
            builtToTheEdge("Dxf700CirclesOf1000PointsBuilt", crossing::circleRowsDxf(700, 1000),
                           "built 0 failed 700 refused Points 600"),
            builtToTheEdge("Dxf2000NestedSquaresBuilt", crossing::nestedSquaresDxf(2000), "built 0 failed 1 refused ClipSteps 0"),
            pastedInPlace(640, 0.0, "ok 1 2564"), pastedInPlace(2000, 0.0, "ok 1 8004"),
            pastedInPlace(150, 0.01, "ok 1 "),
            barsOnOneBaseline(60), barsOnOneBaseline(200), squaresReversedByTurns(60),
            barsOfSteppedHeights(85, "ok 1 340 20.108 13.236"), barsOfSteppedHeights(100, "ok 1 400 20.108 14.718"), barsOfSteppedHeights(200, "ok 1 "),
            barsOfSteppedHeights(400, "fail TooComplex 0 PiledEdgesInOutline"), shiftedTextCopies(20),
            barsOfSteppedLengths(85, "ok 1 340 13.236 20.108"), barsOfSteppedLengths(100, "ok 1 400 14.718 20.108"),
            thinBarsReversedByTurns(300, true, "fail TooComplex 0 PiledEdgesInOutline"),
            thinBarsReversedByTurns(200, false, "ok 1 "),
            thinBarsReversedByTurns(320, false, "fail TooComplex 0 PiledEdgesInOutline")};
}

// Real drawings of a sign maker, as large as the budget must still take.
HostileFile flowerLogoAsDxfSplines()
{
    return {"DxfLogoOf500FlowersOfTenCubicSpans", "logo.dxf", "drawing", sign::flowerLogoDxf(500), "ok 1", 240.0f,
            190.0f};
}

HostileFile separateSmallSquares()
{
    return {"Dxf51000SeparateSquaresOf2point5mm", "squares.dxf", "drawing", sign::separateSquaresDxf(51000, 2.5),
            "ok 1 204000", 870.0f, 700.0f};
}

// Splines of the highest degree read: one span over a long knot range, and as many bent spans as the budget
// holds, weighted.
HostileFile splineOfDegree25OverALongKnotRange()
{
    std::vector<double> knots(26, 0.0);
    knots.resize(52, 1000.0);
    std::vector<DxfTestFile::ControlPoint> points;
    for (int i = 0; i < 26; ++i)
        points.push_back({double(i), double(i % 7)});
    return {"DxfSplineOfDegree25OverALongKnotRange", "spline.dxf", "drawing",
            DxfTestFile().spline("0", 25, knots, points).text(), "ok 1", 20.0f};
}

HostileFile rationalSplineOfDegree25WithManySpans()
{
    constexpr int kPoints = 30000;
    std::vector<double> knots;
    for (int i = 0; i < kPoints + 26; ++i)
        knots.push_back(i);
    std::vector<DxfTestFile::ControlPoint> points;
    for (int i = 0; i < kPoints; ++i)
        points.push_back({0.5 * i, 40.0 * (i % 2), 1.0 + (i % 3)});
    return {"DxfRationalSplineOfDegree25With29975Spans", "spline.dxf", "drawing",
            DxfTestFile().spline("0", 25, knots, points).text(), "ok 1", 10000.0f};
}

// Bezier spans of the highest degree, each bent enough for the most chords a span gets.
HostileFile splineOfDegree25WithBentBezierSpans()
{
    constexpr int kSpans = 4000;
    std::vector<double> knots(26, 0.0);
    for (int span = 1; span < kSpans; ++span)
        knots.insert(knots.end(), 25, span);
    knots.insert(knots.end(), 26, kSpans);
    std::vector<DxfTestFile::ControlPoint> points;
    for (int i = 0; i <= 25 * kSpans; ++i)
        points.push_back({0.1 * i, 40.0 * (i % 2)});
    return {"DxfSplineOfDegree25With4000BentBezierSpans", "spline.dxf", "drawing",
            DxfTestFile().spline("0", 25, knots, points).text(), "ok 1 800001", 10000.0f};
}

// A member that declares more than a document may unpack to is refused before it is inflated.
HostileFile memberDeclaredAs4GiB()
{
    return written("CdrMemberOf1MiBDeclaredAs4GiB", "huge.cdr", "drawing", "fail TooComplex 0 UnpackedBytes",
                   [](std::ostream& out) { hostile::writeZipOfZeros(out, "content/riffData.cdr", 1, 0xFFFFFFFFu); });
}

// A drawing read from a pipe whose writer sends nothing, called off while the reader waits: the import ends
// at once as called off; a CorelDRAW document, read by seeking, is not read from a pipe at all.
HostileFile stalledPipeCalledOff(std::string name, std::string fileName, std::string outcome)
{
    HostileFile file{std::move(name), std::move(fileName), "cancel", {}, std::move(outcome)};
    file.stalledPipe = true;
    return file;
}

// A device that never ends is read no further than a file may hold, and refused for its size.
HostileFile endlessDevice(std::string name, std::string fileName)
{
    HostileFile file{std::move(name), std::move(fileName), "drawing", {}, "fail TooComplex 0 FileBytes"};
    file.device = "/dev/zero";
    return file;
}

// Curves in blocks placed at a scale get the size they are drawn at: a flower drawn in inches placed at 25.4
// as wide as the same flower drawn in millimetres (its box 0.26 mm short when flattened in inches), a circle of
// radius 1 placed at 50 a 100 mm circle of 628 points rather than a 12-gon.
HostileFile inchFlowerInABlock()
{
    std::vector<DxfTestFile::ControlPoint> inches;
    for (const sign::Point& point : sign::flowerControlPoints({0.0, 0.0}))
        inches.push_back({point.x * 6.0 / 25.4, point.y * 6.0 / 25.4});
    std::vector<double> knots{0, 0, 0, 0};
    const int spans = static_cast<int>(inches.size() - 1) / 3;
    for (int knot = 1; knot <= spans; ++knot)
        knots.insert(knots.end(), knot == spans ? 4 : 3, static_cast<double>(knot));
    DxfTestFile file;
    file.beginBlock("FLOWER").spline("0", 3, knots, inches).endBlock().insert("LOGO", "FLOWER", 0, 0, 0, 25.4);
    return {"DxfInchFlowerInABlockAt25point4", "flower.dxf", "drawing", file.text(), "ok 1 ", 46.23f, 47.53f};
}

HostileFile circleInABlockAt50()
{
    DxfTestFile file;
    file.beginBlock("DOT").circle("0", 0, 0, 1).endBlock().insert("0", "DOT", 0, 0, 0, 50);
    return {"DxfCircleInABlockAt50", "circle.dxf", "drawing", file.text(), "ok 1 628 ", 99.99f, 99.99f};
}

std::vector<HostileFile> signMakerFiles()
{
    return {flowerLogoAsDxfSplines(),
            separateSmallSquares(),
            splineOfDegree25OverALongKnotRange(),
            rationalSplineOfDegree25WithManySpans(),
            splineOfDegree25WithBentBezierSpans(),
            memberDeclaredAs4GiB(),
            stalledPipeCalledOff("DxfFromAStalledPipeCalledOff", "stalled.dxf", "fail TooComplex 0 Cancelled"),
            stalledPipeCalledOff("NcFromAStalledPipeCalledOff", "stalled.nc", "fail TooComplex 0 Cancelled"),
            stalledPipeCalledOff("CdrFromAStalledPipeIsNotRead", "stalled.cdr", "fail CannotRead 0"),
            endlessDevice("DxfFromDevZero", "zero.dxf"),
            endlessDevice("NcFromDevZero", "zero.nc"),
            inchFlowerInABlock(),
            circleInABlockAt50()};
}

std::vector<HostileFile> allHostileFiles()
{
    std::vector<HostileFile> files = hostileFiles();
    for (auto* more : {&readerBudgetFiles, &signMakerFiles, &buildBudgetFiles})
        for (HostileFile& file : more())
            files.push_back(std::move(file));
    return files;
}

// Runs the probe on the file with a limit of processor time; its standard output is the report.
testsupport::ProbeRun runProbe(const char* kind, const std::string& path, rlim_t cpuSeconds)
{
    return testsupport::runProbe(IMPORT_PROBE_PATH, kind, path, cpuSeconds);
}

// The outcome line as the file's row expects it: the same start, and a drawing at least as large.
void expectOutcome(const HostileFile& file, const std::string& outcome)
{
    EXPECT_EQ(outcome.substr(0, file.outcome.size()), file.outcome) << outcome;
    if (outcome.starts_with("fail TooComplex")) {
        EXPECT_FALSE(outcome.ends_with(" None")) << "a drawing refused as too complex names the limit it met";
    }
    if (outcome.starts_with("ok")) {
        std::istringstream numbers(outcome.substr(3));
        size_t groups = 0, points = 0;
        float width = 0.0f, height = 0.0f;
        numbers >> groups >> points >> width >> height;
        EXPECT_GE(width, file.minWidth);
        EXPECT_GE(height, file.minHeight);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// The probe runs without the sanitizer's quarantine of freed blocks, so that its peak memory is its work's:
// a use of freed memory there is likely to go unseen. Here, with the quarantine, it is reported (and ends
// the test program). Run only after the probe has shown that the reading ends within its limits, which bound
// its time: here the quarantine's fill makes the same reading several times slower, and that by how loaded
// the machine is. A row that builds the letters of a drawing has its drawing read here, not built. A row
// that builds a typed text has no drawing to read.
void expectSoundReadingUnderTheFullSanitizer(const HostileFile& file, const std::string& path)
{
    if (std::string_view(file.kind) == "text")
        return;
    const bool builds = std::string_view(file.kind) == "build" || std::string_view(file.kind) == "fillet";
    const std::string outcome = importOutcome(builds ? "drawing" : file.kind, path);
    if (builds && !file.outcome.starts_with("fail"))
        EXPECT_TRUE(outcome.starts_with("ok ")) << outcome;
    else
        expectOutcome(file, outcome);
}
#endif

class HostileFileTest : public testing::TestWithParam<HostileFile> {};

TEST_P(HostileFileTest, EndsQuicklyInLittleMemoryWithTheExpectedOutcome)
{
    const HostileFile& file = GetParam();
    testsupport::TempDir dir;
    const std::string path = dir.file(file.fileName);
    int pipeWriter = -1;
    if (file.stalledPipe) {
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        pipeWriter = open(path.c_str(), O_RDWR); // a writer that never writes, opened without waiting for a reader
        ASSERT_GE(pipeWriter, 0);
    } else if (file.device) {
        ASSERT_EQ(symlink(file.device, path.c_str()), 0);
    } else {
        std::ofstream out(path, std::ios::binary);
        if (file.write)
            file.write(out);
        else
            out << file.content;
    }

    const testsupport::ProbeRun run = runProbe(file.kind, path, file.cpuSeconds);
    if (pipeWriter >= 0)
        close(pipeWriter);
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
    expectOutcome(file, outcome);
#if defined(__SANITIZE_ADDRESS__)
    // A stalled pipe gives the reader nothing to misread, a device nothing but zeros.
    if (!HasFailure() && !file.stalledPipe && !file.device)
        expectSoundReadingUnderTheFullSanitizer(file, path);
#endif
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, testing::ValuesIn(allHostileFiles()),
                         [](const testing::TestParamInfo<HostileFile>& info) { return info.param.name; });

} // namespace
