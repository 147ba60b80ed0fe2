#include "geometry/ClipWork.h"
#include "geometry/LetterModel.h"
#include "geometry/SeparateOutlines.h"
#include "geometry/builder/LetterBuilder.h"
#include "import/CdrFileLoader.h"
#include "import/DxfFileLoader.h"
#include "import/NCFileLoader.h"
#include "import/SvgLoader.h"
#include "support/SvgFileLoader.h"
#include "support/CrossingDrawings.h"
#include "support/HostileDrawings.h"
#include "support/PileDrawings.h"
#include "support/SignDrawings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>

using testsupport::SvgFileLoader;

namespace {

std::string writeBenchFile(const std::string& name, const std::string& content)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// A DXF drawing of one polygon with `sides` sides written as LINE entities, shuffled and half of them reversed.
std::string writeShuffledPolygon(int sides)
{
    struct Side {
        double x1, y1, x2, y2;
    };
    std::vector<Side> lines;
    for (int i = 0; i < sides; ++i) {
        const double a = 2.0 * M_PI * i / sides;
        const double b = 2.0 * M_PI * (i + 1) / sides;
        lines.push_back({1000.0 * std::cos(a), 1000.0 * std::sin(a), 1000.0 * std::cos(b), 1000.0 * std::sin(b)});
    }
    std::mt19937 random(3);
    std::shuffle(lines.begin(), lines.end(), random);
    std::ostringstream out;
    out.precision(17);
    out << "0\nSECTION\n2\nENTITIES\n";
    for (Side side : lines) {
        if (random() % 2)
            side = {side.x2, side.y2, side.x1, side.y1};
        out << "0\nLINE\n8\n0\n10\n" << side.x1 << "\n20\n" << side.y1 << "\n11\n" << side.x2 << "\n21\n" << side.y2
            << "\n";
    }
    out << "0\nENDSEC\n0\nEOF\n";
    return writeBenchFile("lumarix_bench_lines.dxf", out.str());
}

void BM_DxfLoadAndJoinShuffledLines(benchmark::State& state)
{
    const std::string path = writeShuffledPolygon(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DxfFileLoader loader;
        OutlineGroups groups;
        if (!loader.load(path) || !loader.getOutlines(groups) || loader.polylines.size() != 1)
            state.SkipWithError("the lines did not join into one outline");
        benchmark::DoNotOptimize(groups);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_DxfLoadAndJoinShuffledLines)->Arg(20000)->Unit(benchmark::kMillisecond);

std::string svgPage(const std::string& content)
{
    return "<?xml version=\"1.0\"?>\n<html xmlns:svg=\"http://www.w3.org/2000/svg\"><body>\n"
           "<svg:svg width=\"8in\" height=\"8in\">\n" + content + "</svg:svg>\n</body></html>\n";
}

std::string svgPath(const std::string& data) { return svgPage("<svg:path d=\"" + data + "\"/>\n"); }

// The small files that used to hold the readers up for seconds to minutes, at their most costly now.
struct HostileBenchFile {
    const char* name;
    const char* fileName;
    std::function<std::unique_ptr<LoaderBase>()> loader;
    std::string content;
};

std::vector<HostileBenchFile> hostileBenchFiles()
{
    std::string ncArcs = "T2\nG1 X0 Y0\n";
    std::string ncArcsInRange = ncArcs;
    for (int i = 0; i < 100; ++i) {
        ncArcs += "G2 X0 Y0 I-999999 J0\n";
        ncArcsInRange += "G2 X0 Y0 I-400000 J0\n";
    }
    std::string cubics = "M0 0";
    for (int i = 1; i <= 9; ++i) {
        const std::string far = std::to_string(i * 100000);
        cubics += " C" + far + " 0 " + far + " " + far + " 0 " + far;
    }
    std::ostringstream spline;
    spline << "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\n0\n70\n8\n71\n25\n72\n52\n73\n26\n74\n0\n";
    for (int i = 0; i < 52; ++i)
        spline << "40\n" << (i < 26 ? 0 : 1000) << "\n";
    for (int i = 0; i < 26; ++i)
        spline << "10\n" << i << "\n20\n" << i % 7 << "\n30\n0\n";
    spline << "0\nENDSEC\n0\nEOF\n";
    const auto dxf = [] { return std::make_unique<DxfFileLoader>(); };
    const auto nc = [] { return std::make_unique<NCFileLoader>(); };
    const auto svg = [] { return std::make_unique<SvgFileLoader>(); };
    return {
        {"NcHundredArcsOfTheLargestRadius", "lumarix_bench_arcs.nc", nc, ncArcs},
        // Arcs that stay in range: the hundredth finds the drawing's points spent.
        {"NcHundredArcsUpToThePointLimit", "lumarix_bench_arcs_in_range.nc", nc, ncArcsInRange},
        {"SvgHugeArcComparedByItsBox", "lumarix_bench_arc.xhtml", svg,
         svgPage("<svg:path d=\"M0 0 L10 0 L10 10 L0 10 Z\"/>\n"
                 "<svg:path d=\"M-50 -50 A4294967295 10 0 1 1 -50 60 Z\"/>\n")},
        {"SvgHugeCubics", "lumarix_bench_cubics.xhtml", svg, svgPage("<svg:path d=\"" + cubics + " Z\"/>\n")},
        // The highest degree read, over a long knot range.
        {"DxfSplineOfDegree25", "lumarix_bench_spline.dxf", dxf, spline.str()},
        // Outlines crossing themselves: the count of their crossings refuses them before the union.
        {"SvgStarOf1001Points", "lumarix_bench_star.xhtml", svg, svgPath(crossing::starPathData(1001))},
        {"SvgStarOf3001Points", "lumarix_bench_star3001.xhtml", svg, svgPath(crossing::starPathData(3001))},
        {"SvgOnePathOf1000CrossingCircles", "lumarix_bench_circles.xhtml", svg,
         svgPath(crossing::crossingCirclesPathData(1000))},
        {"SvgOnePathOf1000CrossingRectangles", "lumarix_bench_rectangles.xhtml", svg,
         svgPath(crossing::crossingRectanglesPathData(1000))},
        {"SvgFortyHugeCrossingCubics", "lumarix_bench_cubics40.xhtml", svg,
         svgPath(crossing::hugeCrossingCubicsPathData(40))},
        // Crossings within the limit: the union runs.
        {"SvgHundredCrossingHugeLoops", "lumarix_bench_loops.xhtml", svg,
         svgPage(crossing::crossingHugeLoopElements(100))},
        {"SvgStarOf401Points", "lumarix_bench_star401.xhtml", svg, svgPath(crossing::starPathData(401))},
        // Many shapes: the grouping of paths, and outlines nested deeper than the sweep may meet.
        {"Svg100000SeparatePaths", "lumarix_bench_paths.xhtml", svg, svgPage(crossing::separateSquareElements(100000))},
        // As many separate paths as a drawing may hold and still import: every one is filed into a group.
        {"Svg8000SeparatePaths", "lumarix_bench_paths8000.xhtml", svg, svgPage(crossing::separateSquareElements(8000))},
        {"Svg10000NestedSquares", "lumarix_bench_nested.xhtml", svg, svgPath(crossing::nestedSquaresPathData(10000))},
        {"Svg2000NestedSquares", "lumarix_bench_nested2000.xhtml", svg, svgPath(crossing::nestedSquaresPathData(2000))},
        // The joining of open lines whose ends share one place.
        {"Dxf2000OpenLinesFromOnePoint", "lumarix_bench_fan.dxf", dxf, crossing::linesFromOnePointDxf(2000)},
        {"Dxf50000OpenLinesFromOnePoint", "lumarix_bench_fan50k.dxf", dxf, crossing::linesFromOnePointDxf(50000)},
        // Many outline sets, each within the clipping of one: the drawing's budget refuses them at the second.
        {"Svg1000SeparateStarsOf201Points", "lumarix_bench_stars1000.xhtml", svg,
         svgPage(crossing::separateStarElements(1000))},
        {"Svg3000SeparateStarsOf201Points", "lumarix_bench_stars3000.xhtml", svg,
         svgPage(crossing::separateStarElements(3000))},
        // Not united on import: the build pays for their clipping (BM_BuildImportedDrawing).
        {"Dxf1000SeparateStarPolylines", "lumarix_bench_stars.dxf", dxf, crossing::separateStarPolylinesDxf(1000)},
        // Long outlines apart in one path: united by the sweep that finds them apart.
        {"SvgOnePathOf12CirclesOf20000Points", "lumarix_bench_circles12.xhtml", svg,
         svgPath(crossing::circlesApartPathData(12, 20000))},
    };
}

// Imports the file with a new loader each iteration; the file is removed afterwards.
void measureImports(benchmark::State& state, const char* name, const std::string& path,
                    const std::function<std::unique_ptr<LoaderBase>()>& makeLoader)
{
    state.SetLabel(name);
    for (auto _ : state) {
        const std::unique_ptr<LoaderBase> loader = makeLoader();
        OutlineGroups groups;
        benchmark::DoNotOptimize(loader->load(path) && loader->getOutlines(groups));
    }
    std::filesystem::remove(path);
}

void BM_HostileFile(benchmark::State& state)
{
    const HostileBenchFile file = hostileBenchFiles()[static_cast<size_t>(state.range(0))];
    measureImports(state, file.name, writeBenchFile(file.fileName, file.content), file.loader);
}
BENCHMARK(BM_HostileFile)->DenseRange(0, 21)->Unit(benchmark::kMillisecond);

// A page of one thin outline pasted in place `copies` times on a square: the copies cancel in pairs before the
// union, and cost no more than reading them.
void BM_SvgOutlinePastedInPlace(benchmark::State& state)
{
    const std::string page = svgPage(crossing::pastedInPlaceElements(static_cast<int>(state.range(0))));
    measureImports(state, "SvgOutlinePastedInPlace", writeBenchFile("lumarix_bench_pasted.xhtml", page),
                   [] { return std::make_unique<SvgFileLoader>(); });
}
BENCHMARK(BM_SvgOutlinePastedInPlace)->Arg(640)->Arg(2000)->Unit(benchmark::kMillisecond);

// A sign drawing as CAD programs export it: 50 letters on layers of their own, each an outline and a hole of
// 200 LINE entities, written in runs that start anywhere and are partly reversed; 20,000 lines in all.
std::string realLineDrawing()
{
    std::mt19937 random(7);
    std::ostringstream out;
    out.precision(10);
    out << "0\nSECTION\n2\nENTITIES\n";
    for (int letter = 0; letter < 50; ++letter) {
        const double left = (letter % 10) * 120.0, bottom = (letter / 10) * 160.0;
        for (const double size : {1.0, 0.45}) {
            std::vector<std::array<double, 4>> lines;
            for (int i = 0; i < 200; ++i) {
                const auto corner = [&](int k) {
                    const double a = 2.0 * M_PI * k / 200.0;
                    const double wobble = 1.0 + 0.08 * std::sin(5.0 * a + letter);
                    return std::array<double, 2>{left + 50.0 + 45.0 * size * wobble * std::cos(a),
                                                 bottom + 70.0 + 65.0 * size * wobble * std::sin(a)};
                };
                const auto from = corner(i), to = corner(i + 1);
                lines.push_back({from[0], from[1], to[0], to[1]});
            }
            std::rotate(lines.begin(), lines.begin() + static_cast<long>(random() % lines.size()), lines.end());
            for (auto& line : lines) {
                if (random() % 4 == 0)
                    line = {line[2], line[3], line[0], line[1]};
                out << "0\nLINE\n8\nL" << letter << "\n10\n" << line[0] << "\n20\n" << line[1] << "\n30\n0\n11\n"
                    << line[2] << "\n21\n" << line[3] << "\n31\n0\n";
            }
        }
    }
    out << "0\nENDSEC\n0\nEOF\n";
    return out.str();
}

void BM_DxfRealDrawingOf20000Lines(benchmark::State& state)
{
    const std::string path = writeBenchFile("lumarix_bench_sign.dxf", realLineDrawing());
    for (auto _ : state) {
        DxfFileLoader loader;
        OutlineGroups groups;
        if (!loader.load(path) || !loader.getOutlines(groups) || groups.size() != 50)
            state.SkipWithError("the drawing did not read as 50 letters");
        benchmark::DoNotOptimize(groups);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_DxfRealDrawingOf20000Lines)->Unit(benchmark::kMillisecond);

// Drawings whose build reaches the build's budget, built as the panel starts letters on one thread: the first
// letter of large stars is over the build's crossings, the small stars spend them, the circles the build's
// points, 700 nested squares nearly all its sweep steps (2,000 are over them); the letters after are flagged.
struct BuildCase {
    const char* name;
    std::function<std::string()> drawing;
};

std::vector<BuildCase> buildCases()
{
    return {
        {"1000 separate star polylines of 201 points", [] { return crossing::separateStarPolylinesDxf(1000); }},
        {"1000 separate star polylines of 51 points", [] { return crossing::separateStarPolylinesDxf(1000, 51); }},
        {"250 circles of 1000 points", [] { return crossing::circleRowsDxf(250, 1000); }},
        {"700 nested squares", [] { return crossing::nestedSquaresDxf(700); }},
        {"2000 nested squares", [] { return crossing::nestedSquaresDxf(2000); }},
    };
}

void BM_BuildImportedDrawing(benchmark::State& state)
{
    const BuildCase buildCase = buildCases()[static_cast<size_t>(state.range(0))];
    const std::string path = writeBenchFile("lumarix_bench_build.dxf", buildCase.drawing());
    DxfFileLoader loader;
    OutlineGroups groups;
    if (!loader.load(path) || !loader.getOutlines(groups))
        state.SkipWithError("the drawing did not import");
    LetterParams params;
    params.charHeight = 30.0f;
    params.wallWidth = 0.6f;
    params.penWidth = 0.6f;
    LetterBuildResult result;
    std::vector<LetterModel> letters;
    for (auto _ : state) {
        LetterBuilder builder;
        builder.setThreadCount(1);
        letters.clear();
        result = builder.build(groups, letters, params);
    }
    state.SetLabel(buildCase.name);
    state.counters["built"] = static_cast<double>(letters.size());
    state.counters["failed"] = static_cast<double>(result.failedCharacters.size());
    std::filesystem::remove(path);
}
BENCHMARK(BM_BuildImportedDrawing)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

// Outline sets within the clipping budget (ClipWork.h): the count of their work, then their union as the drawing
// loaders run it (bench_clip_cost surveys the count beside the union over many more).
struct BudgetCase {
    const char* name;
    std::function<Paths()> outlines;
};

std::vector<BudgetCase> budgetCases()
{
    return {
        {"star of 201 points: 19,899 crossings", [] { return Paths{crossing::starOutline(201, 100)}; }},
        {"2,700 nested diamonds: 14.6 M sweep steps", [] { return crossing::nestedDiamondOutlines(2700); }},
        {"140 circles of 2,000 points: 19,460 crossings", [] { return crossing::circleOutlines(140, 2000, 1000); }},
        {"50 circles of 20,000 points apart: the drawing's points",
         [] { return crossing::circleOutlines(50, 20000, 3000000); }},
        {"50 circles of 20,000 points: 2,450 crossings", [] { return crossing::circleOutlines(50, 20000, 1000); }},
        {"150 circles of 2,000 points: 22,350 crossings", [] { return crossing::circleOutlines(150, 2000, 1000); }},
        {"200 bars of stepped heights: 1.3 M piled edges", [] { return pile::barsOfSteppedHeights(200); }},
        {"100 bars 3 um apart: 0.4 M piled edges", [] { return pile::barsALittleApart(100, 3); }},
    };
}

void BM_ClipWorkCount(benchmark::State& state)
{
    const BudgetCase budgetCase = budgetCases()[static_cast<size_t>(state.range(0))];
    const Paths outlines = budgetCase.outlines();
    ClipWork work;
    for (auto _ : state)
        benchmark::DoNotOptimize(work = measureClipWork(outlines));
    state.SetLabel(budgetCase.name);
    state.counters["crossings"] = static_cast<double>(work.crossings);
    state.counters["steps"] = static_cast<double>(work.sweepSteps);
    state.counters["piled"] = static_cast<double>(work.piledEdges);
    state.counters["accepted"] = work.withinLimits ? 1 : 0;
}
BENCHMARK(BM_ClipWorkCount)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

void BM_UnionWithinTheClipBudget(benchmark::State& state)
{
    const BudgetCase budgetCase = budgetCases()[static_cast<size_t>(state.range(0))];
    const Paths outlines = budgetCase.outlines();
    for (auto _ : state) {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(outlines, ClipperLib::ptSubject, true);
        Paths out;
        clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        benchmark::DoNotOptimize(out);
    }
    state.SetLabel(budgetCase.name);
}
BENCHMARK(BM_UnionWithinTheClipBudget)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same sets where their outlines stay apart, united by the sweep that finds them apart (n log n).
void BM_UniteOutlinesApart(benchmark::State& state)
{
    const BudgetCase budgetCase = budgetCases()[static_cast<size_t>(state.range(0))];
    const Paths outlines = budgetCase.outlines();
    bool apart = false;
    for (auto _ : state) {
        Paths out;
        apart = uniteSeparateOutlines(outlines, ClipperLib::pftEvenOdd, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetLabel(budgetCase.name);
    state.counters["apart"] = apart ? 1 : 0;
}
BENCHMARK(BM_UniteOutlinesApart)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

// Files that used to cost seconds to minutes and gigabytes while being read: each reader pays for what it
// reads as it reads it and stops when its budget is spent.
struct ReaderBudgetFile {
    const char* name;
    const char* fileName;
    std::function<std::unique_ptr<LoaderBase>()> loader;
    std::function<void(std::ostream&)> write;
};

std::vector<ReaderBudgetFile> readerBudgetFiles()
{
    const auto dxf = [] { return std::make_unique<DxfFileLoader>(); };
    const auto nc = [] { return std::make_unique<NCFileLoader>(); };
    const auto svg = [] { return std::make_unique<SvgFileLoader>(); };
    const auto cdr = [] { return std::make_unique<CdrFileLoader>(); };
    return {
        {"DxfLongLineAfterEndOfFile", "lumarix_bench_eof.dxf", dxf,
         [](std::ostream& out) { out << hostile::lineAfterEndOfFile(1200); }},
        {"DxfArrayOf3162x3162InsertsOf20UndefinedBlocks", "lumarix_bench_inserts.dxf", dxf,
         [](std::ostream& out) { out << hostile::undefinedBlockInserts(20, 3162); }},
        {"DxfArrayOf200x200InsertsOf20UndefinedBlocks", "lumarix_bench_inserts200.dxf", dxf,
         [](std::ostream& out) { out << hostile::undefinedBlockInserts(20, 200); }},
        {"DxfDenseCirclesThenAMillionLines", "lumarix_bench_circles.dxf", dxf,
         [](std::ostream& out) { hostile::writeDenseCirclesThenLines(out, 20, 1'000'000); }},
        {"SvgMillionEmptyGroups", "lumarix_bench_groups.xhtml", svg,
         [](std::ostream& out) { hostile::writeEmptyGroupsAndATriangle(out, 1'000'000); }},
        {"SvgOnePathOf10MillionSegments", "lumarix_bench_segments.xhtml", svg,
         [](std::ostream& out) { hostile::writePathOfSegments(out, 10'000'000); }},
        {"NcOneLineOf48MB", "lumarix_bench_line.nc", nc,
         [](std::ostream& out) { hostile::writeNcProgramOfOneLine(out, 48'000'000, true); }},
        {"NcOneLineOf48MBWithoutBlanks", "lumarix_bench_words.nc", nc,
         [](std::ostream& out) { hostile::writeNcProgramOfOneLine(out, 48'000'000, false); }},
        {"CdrMemberOf1GiBOfZeros", "lumarix_bench_zeros.cdr", cdr,
         [](std::ostream& out) { hostile::writeZipOfZeros(out, "content/riffData.cdr", 1024); }},
        {"CdrMemberOf1GiBDeclaredAs1000Bytes", "lumarix_bench_small.cdr", cdr,
         [](std::ostream& out) { hostile::writeZipOfZeros(out, "content/riffData.cdr", 1024, 1000); }},
    };
}

void BM_ReaderBudgetFile(benchmark::State& state)
{
    const ReaderBudgetFile file = readerBudgetFiles()[static_cast<size_t>(state.range(0))];
    const std::string path = (std::filesystem::temp_directory_path() / file.fileName).string();
    {
        std::ofstream out(path, std::ios::binary);
        file.write(out);
    }
    measureImports(state, file.name, path, file.loader);
}
BENCHMARK(BM_ReaderBudgetFile)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

// Large drawings of a sign maker that must import: a logo exported as DXF splines beside the same logo as SVG
// curves, and many small closed shapes.
void BM_SignDrawing(benchmark::State& state)
{
    const auto dxf = [] { return std::make_unique<DxfFileLoader>(); };
    const HostileBenchFile files[] = {
        {"DxfLogoOf500Flowers", "lumarix_bench_logo.dxf", dxf, sign::flowerLogoDxf(500)},
        {"SvgLogoOf500Flowers", "lumarix_bench_logo.xhtml", [] { return std::make_unique<SvgFileLoader>(); },
         svgPage(sign::flowerLogoSvgElements(500))},
        {"Dxf51000SeparateSquares", "lumarix_bench_squares.dxf", dxf, sign::separateSquaresDxf(51000, 2.5)},
    };
    const HostileBenchFile& file = files[state.range(0)];
    measureImports(state, file.name, writeBenchFile(file.fileName, file.content), file.loader);
}
BENCHMARK(BM_SignDrawing)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
