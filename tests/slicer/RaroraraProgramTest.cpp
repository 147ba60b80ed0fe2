#include "GlyphOutlines.h"
#include "SlicerInputs.h"

#include "geometry/OutlinePaths.h"
#include "geometry/StlExport.h"
#include "geometry/builder/LetterBuilder.h"
#include "import/TextOutline.h"
#include "slicing/GcodeParser.h"
#include "slicing/GcodeStats.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <set>
#include <sstream>

using namespace slicertest;

namespace {

constexpr float kPathWidth = 0.4f;
constexpr double kFilamentArea = std::numbers::pi * 0.875 * 0.875;

// One extruding move: the tool's filament position rose while the head moved.
struct Extrusion {
    size_t layer;
    GcodeMove from;
    GcodeMove to;
    double filament() const { return to.e - from.e; }
};

std::vector<Extrusion> extrusions(const ParsedLayers& layers)
{
    std::vector<Extrusion> found;
    std::optional<GcodeMove> previous;
    for (size_t l = 0; l < layers.size(); ++l)
        for (const GcodePath& path : layers[l])
            for (const GcodeMove& move : path.moves) {
                if (previous && previous->extruderCode == move.extruderCode && move.e > previous->e &&
                    (move.position.x != previous->position.x || move.position.y != previous->position.y))
                    found.push_back({l, *previous, move});
                previous = move;
            }
    return found;
}

std::vector<std::string> layerComments(const std::string& gcode)
{
    std::vector<std::string> values;
    std::istringstream lines(gcode);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(";layer:"))
            values.push_back(line.substr(7));
    return values;
}

size_t countOccurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Even-odd inside test against paths in millimetres (the boundary counts as inside).
bool insideRegion(const Paths& region, float x, float y)
{
    const IntPoint p{std::llround(x * 1000.0), std::llround(y * 1000.0)};
    int crossings = 0;
    for (const Path& path : region) {
        const int where = ClipperLibX::PointInPolygon(p, path);
        if (where == -1)
            return true;
        crossings += where;
    }
    return crossings % 2 == 1;
}

Paths grownSquareRing(float x, float y, float size, float holeX, float holeY, float holeSize, float by)
{
    auto square = [](float sx, float sy, float s) {
        auto u = [](float mm) { return std::llround(mm * 1000.0); };
        return Path{{u(sx), u(sy)}, {u(sx + s), u(sy)}, {u(sx + s), u(sy + s)}, {u(sx), u(sy + s)}};
    };
    Path hole = square(holeX, holeY, holeSize);
    std::reverse(hole.begin(), hole.end());
    ClipperLibX::ClipperOffset offset;
    offset.AddPaths({square(x, y, size), hole}, ClipperLibX::jtMiter, ClipperLibX::etClosedPolygon);
    Paths grown;
    offset.Execute(grown, by * 1000.0);
    return grown;
}

// The 20 mm square ring (10 mm hole) at (x, y) with tops 0.27, 0.45, 0.63, the middle layer repeating the
// one below; CR LF lines.
std::string ringContours(float x, float y)
{
    const std::string outer = squareLoop(1, x, y, 20);
    const std::string hole = squareLoop(1, x + 5, y + 5, 10, true);
    const std::string loops = outer + "\r\n" + hole + "\r\n";
    return "version:1.0\r\nlayerNum:3\r\nlayer:0,z:0.27,loopNum:2,useLastLayer:0\r\n" + loops +
           "layer:1,z:0.45,loopNum:0,useLastLayer:1\r\nlayer:2,z:0.63,loopNum:2,useLastLayer:0\r\n" + loops;
}

class RaroraraProgramTest : public ::testing::Test {
protected:
    void SetUp() override { writeConfig(config, [](SlicerConfig& c) { c.infill.density = 1.0f; }); }

    ProgramRun slice(const std::vector<std::string>& modelTokens, const std::string& output)
    {
        std::vector<std::string> arguments{"-G", output, "--config", config, "--maxsize", "600x600x100"};
        for (const std::string& token : modelTokens) {
            arguments.push_back("--model");
            arguments.push_back(token);
        }
        return runSlicerProgram(arguments, dir.path().string());
    }

    // Slices and reads the result back; the run must succeed.
    ParsedLayers sliceAndRead(const std::vector<std::string>& modelTokens)
    {
        const ProgramRun run = slice(modelTokens, gcode);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        ParsedLayers layers;
        GcodeParser parser;
        EXPECT_EQ(parser.loadFile(gcode, layers), 0);
        toolChanges = parser.toolChanges();
        return layers;
    }

    testsupport::TempDir dir;
    std::string config = dir.file("config-fdm.cfg");
    std::string gcode = dir.file("out.g");
    int toolChanges = 0;
};

} // namespace

TEST_F(RaroraraProgramTest, RingContoursPrintInsideTheirRegionWithTheRightFilament)
{
    writeText(dir.file("ring.gp"), ringContours(100, 100));
    const ParsedLayers layers = sliceAndRead({modelToken(dir.file("ring.gp"), "gp")});

    EXPECT_EQ(layerComments(readText(gcode)), (std::vector<std::string>{"0.27", "0.18", "0.18"}));
    ASSERT_EQ(layers.size(), 3u);
    const float tops[] = {0.27f, 0.45f, 0.63f};
    const Paths region = grownSquareRing(100, 100, 20, 105, 105, 10, kPathWidth / 2.0f);
    double modelFilament = 0.0;
    for (const Extrusion& extrusion : extrusions(layers)) {
        if (!extrusion.to.isModel)
            continue;
        modelFilament += extrusion.filament();
        EXPECT_FLOAT_EQ(extrusion.to.position.z, tops[extrusion.layer]);
        EXPECT_TRUE(insideRegion(region, extrusion.to.position.x, extrusion.to.position.y))
            << extrusion.to.position.x << "," << extrusion.to.position.y;
        EXPECT_TRUE(insideRegion(region, extrusion.from.position.x, extrusion.from.position.y));
    }
    const double expected = 300.0 * 0.63 / kFilamentArea;
    EXPECT_NEAR(modelFilament, expected, 0.15 * expected);

    // The tool's filament never runs back from one layer to the next beyond a retraction.
    double previousMax = 0.0;
    for (const ParsedLayer& layer : layers) {
        double minE = 1e30, maxE = 0.0;
        for (const GcodePath& path : layer)
            for (const GcodeMove& move : path.moves) {
                minE = std::min(minE, move.e);
                maxE = std::max(maxE, move.e);
            }
        EXPECT_GE(minE, previousMax - 1.3 - 1e-4);
        EXPECT_GE(maxE, previousMax);
        previousMax = maxE;
    }

    GcodeStats stats;
    stats.compute(layers);
    EXPECT_GT(stats.minutes, 0.0f);
    EXPECT_GT(stats.metresT0 * 1000.0f, 0.9 * modelFilament);
}

// A plain loop is the face of a wall too narrow for a ring: its one closed line lies half a path width inside.
TEST_F(RaroraraProgramTest, PlainLoopIsAFacePrintedAsOneClosedLineInsideIt)
{
    std::string text = ringContours(100, 100);
    const std::string lastHole = squareLoop(1, 105, 105, 10, true) + "\r\n";
    text.insert(text.rfind(lastHole) + lastHole.size(), squareLoop(0, 95, 95, 30) + "\r\n");  // top layer
    writeText(dir.file("ring.gp"), text);
    const ParsedLayers layers = sliceAndRead({modelToken(dir.file("ring.gp"), "gp")});

    // Distance to the square's outline, for points within a millimetre of it.
    auto fromSquare = [](const GcodeMove& m) {
        const float x = m.position.x, y = m.position.y;
        return std::min({x - 95.0f, 125.0f - x, y - 95.0f, 125.0f - y});
    };
    std::vector<Extrusion> line;
    for (const Extrusion& extrusion : extrusions(layers))
        if (fromSquare(extrusion.from) < 1.0f && fromSquare(extrusion.to) < 1.0f)
            line.push_back(extrusion);
    ASSERT_GE(line.size(), 4u);
    double length = 0.0;
    for (size_t i = 0; i < line.size(); ++i) {
        EXPECT_EQ(line[i].layer, 2u);
        // Half a path width inside, farther only where the line rounds a corner.
        EXPECT_NEAR(fromSquare(line[i].to), kPathWidth / 2, 0.1f);
        if (i > 0) {
            EXPECT_EQ(line[i].from.position, line[i - 1].to.position);
        }
        length += std::hypot(line[i].to.position.x - line[i].from.position.x,
                             line[i].to.position.y - line[i].from.position.y);
    }
    EXPECT_EQ(line.back().to.position, line.front().from.position);
    EXPECT_NEAR(length, 4 * (30 - kPathWidth), 0.5);
}

TEST_F(RaroraraProgramTest, BinaryStlCubeGivesSquareLayersOfThePlannedHeights)
{
    writeCubeStl(dir.file("cube.stl"), 10, 100, 100);
    const ParsedLayers layers = sliceAndRead({modelToken(dir.file("cube.stl"), "stl")});

    std::vector<std::string> expected{"0.27"};
    expected.insert(expected.end(), 54, "0.18");
    EXPECT_EQ(layerComments(readText(gcode)), expected);
    ASSERT_EQ(layers.size(), 55u);
    std::vector<std::array<float, 4>> bounds(55, {1e9f, 1e9f, -1e9f, -1e9f});
    for (const Extrusion& extrusion : extrusions(layers)) {
        if (!extrusion.to.isModel)
            continue;
        EXPECT_NEAR(extrusion.to.position.z, 0.27f + 0.18f * extrusion.layer, 1e-4f);
        auto& b = bounds[extrusion.layer];
        b = {std::min(b[0], extrusion.to.position.x), std::min(b[1], extrusion.to.position.y),
             std::max(b[2], extrusion.to.position.x), std::max(b[3], extrusion.to.position.y)};
    }
    for (const auto& b : bounds) {
        EXPECT_NEAR(b[0], 100.2f, 1e-3f);
        EXPECT_NEAR(b[1], 100.2f, 1e-3f);
        EXPECT_NEAR(b[2], 109.8f, 1e-3f);
        EXPECT_NEAR(b[3], 109.8f, 1e-3f);
    }
}

TEST_F(RaroraraProgramTest, ColourChangeSwitchesToolOnceAtItsHeightAndWastesAsSupport)
{
    writeConfig(config, [](SlicerConfig& c) {
        c.wasteWall.enable = true;
        c.wasteWall.posY = -250.0f;
        c.wasteWall.sizeX = 100.0f;
    });
    writeCubeStl(dir.file("cube.stl"), 10, 100, 100);
    const ParsedLayers layers =
        sliceAndRead({modelToken(dir.file("cube.stl"), "stl", 0, "*zExtruders:0,0;5,1;10,1;10,1;")});

    EXPECT_EQ(countOccurrences(readText(gcode), "M108 T1"), 1u);
    EXPECT_EQ(toolChanges, 1);
    // Layer 27 (top 5.13 mm) is the first whose middle lies at 5 mm or above.
    bool wasteOnChangeLayer = false;
    for (const Extrusion& extrusion : extrusions(layers)) {
        const uint8_t expectedCode = extrusion.layer >= 27 ? 1 : 2;
        if (extrusion.to.isModel)
            EXPECT_EQ(extrusion.to.extruderCode, expectedCode) << extrusion.layer;
        else if (extrusion.layer == 27 && extrusion.to.extruderCode == 1)
            wasteOnChangeLayer = true;
    }
    EXPECT_TRUE(wasteOnChangeLayer);
}

TEST_F(RaroraraProgramTest, SequenceGroupsPrintOneAfterTheOther)
{
    writeText(dir.file("a.gp"), ringContours(100, 100));
    writeText(dir.file("b.gp"), ringContours(200, 100));
    const ParsedLayers layers =
        sliceAndRead({modelToken(dir.file("b.gp"), "gp", 1), modelToken(dir.file("a.gp"), "gp", 0)});

    EXPECT_EQ(layerComments(readText(gcode)), (std::vector<std::string>{"0.27", "0.18", "0.18", "0.27", "0.18", "0.18"}));
    size_t lastOfA = 0, firstOfB = SIZE_MAX;
    const auto found = extrusions(layers);
    for (size_t i = 0; i < found.size(); ++i) {
        if (!found[i].to.isModel)
            continue;
        if (found[i].to.position.x < 150.0f)
            lastOfA = i;
        else
            firstOfB = std::min(firstOfB, i);
    }
    EXPECT_LT(lastOfA, firstOfB);
    bool liftedBetween = false;
    for (const GcodePath& path : layers[3])
        for (const GcodeMove& move : path.moves)
            liftedBetween = liftedBetween || move.position.z > 0.63f;
    EXPECT_TRUE(liftedBetween);
}

TEST_F(RaroraraProgramTest, ProgressRisesBelowOneAndExportFinishedComesLast)
{
    // Paths with spaces, '*' and ':' pass as they are; the configuration may have CR LF line ends.
    std::string crlf;
    for (char c : readText(config))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    writeText(config, crlf);
    const std::filesystem::path odd = dir.path() / "a b*c:d";
    std::filesystem::create_directory(odd);
    writeText((odd / "ring 1.gp").string(), ringContours(100, 100));
    const std::string output = (odd / "out put.g").string();
    const ProgramRun run = slice({modelToken((odd / "ring 1.gp").string(), "gp")}, output);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::istringstream lines(run.out);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);)
        all.push_back(line);
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all.back(), "export finished");
    float previous = -1.0f;
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        ASSERT_TRUE(all[i].starts_with("progress:")) << all[i];
        const float value = std::stof(all[i].substr(9));
        EXPECT_GT(value, previous);
        EXPECT_LT(value, 1.0f);
        previous = value;
    }
    EXPECT_FALSE(readText(output).empty());
    EXPECT_FALSE(std::filesystem::exists(output + ".part"));
}

// Walls given by their faces alone take their width from the model's STL file beside the contour file; one
// that is missing, cannot be read, or shows no wall leaves them one path width wide and the job as it was,
// and the slicer warns that it printed them so. Walls given as rings need no STL file and bring no warning.
TEST_F(RaroraraProgramTest, FaceWallsKeepOnePathWidthBesideAnStlThatShowsNoWallAndSaySo)
{
    const std::string faces = squareLoop(0, 95, 95, 30) + "\r\n" + squareLoop(0, 105, 105, 10, true) + "\r\n";
    writeText(dir.file("faces.gp"), "version:1.0\r\nlayerNum:2\r\nlayer:0,z:0.27,loopNum:2,useLastLayer:0\r\n" + faces +
                                        "layer:1,z:0.45,loopNum:2,useLastLayer:0\r\n" + faces);
    const std::vector<std::string> model{modelToken(dir.file("faces.gp"), "gp")};
    const std::string warning = "warning: face-walls: " + dir.file("faces.gp") + ": the walls are only faces";
    const auto expectWarned = [&warning](const ProgramRun& run, const char* stl) {
        EXPECT_EQ(run.exitCode, 0) << stl << ": " << run.err;
        EXPECT_TRUE(run.err.starts_with(warning)) << stl << ": " << run.err;
        EXPECT_NE(run.err.find("printed 0.40 mm wide"), std::string::npos) << stl << ": " << run.err;
        EXPECT_TRUE(run.out.ends_with("export finished\n")) << stl;
    };
    expectWarned(slice(model, dir.file("alone.g")), "no STL");
    const std::string alone = readText(dir.file("alone.g"));
    writeText(dir.file("faces.stl"), "solid not binary\n");
    expectWarned(slice(model, dir.file("unreadable.g")), "unreadable STL");
    EXPECT_EQ(readText(dir.file("unreadable.g")), alone);
    writeCubeStl(dir.file("faces.stl"), 10, 110, 110);
    expectWarned(slice(model, dir.file("solid.g")), "STL without walls");
    EXPECT_EQ(readText(dir.file("solid.g")), alone);

    writeText(dir.file("ring.gp"), ringContours(100, 100));
    const ProgramRun rings = slice({modelToken(dir.file("ring.gp"), "gp")}, dir.file("ring.g"));
    EXPECT_EQ(rings.exitCode, 0);
    EXPECT_EQ(rings.err, "");
}

// An STL file beside faces whose bands are wider than the ring-wall ratio (1.3 path widths of 0.4 mm) shows
// solid strokes, not walls: the loops of a stroke's two faces take half of it each, so that they meet in its
// middle without lying over each other, up to the ratio, where the middle of a wider stroke is filled apart;
// nothing is wrong to say. Each loop lies half its width inside its face.
TEST_F(RaroraraProgramTest, FacesOfSolidStrokesShareTheStrokeBetweenTheirLoops)
{
    struct StrokeCase {
        float band;
        float loopWidth;
    };
    for (const StrokeCase& c : {StrokeCase{0.6f, 0.3f}, StrokeCase{0.9f, 0.45f}, StrokeCase{2.0f, 0.52f}}) {
        SCOPED_TRACE(::testing::Message() << "stroke " << c.band << " mm");
        const std::string faces = squareLoop(0, 95, 95, 30) + "\r\n" +
                                  squareLoop(0, 95 + c.band, 95 + c.band, 30 - 2 * c.band, true) + "\r\n";
        writeText(dir.file("ring.gp"), "version:1.0\r\nlayerNum:2\r\nlayer:0,z:0.27,loopNum:2,useLastLayer:0\r\n" +
                                           faces + "layer:1,z:0.45,loopNum:2,useLastLayer:0\r\n" + faces);
        writeSquareRingStl(dir.file("ring.stl"), 30, 95, 95, c.band, 0.45f);
        const ProgramRun run = slice({modelToken(dir.file("ring.gp"), "gp")}, gcode);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        ParsedLayers layers;
        ASSERT_EQ(GcodeParser().loadFile(gcode, layers), 0);

        // The outer loop on the second layer: the middles of its sides (along the axes, unlike the infill), away
        // from the rounded corners; a loop that follows the stroke's width comes in pieces about 0.5 mm long.
        std::vector<float> insets;
        for (const Extrusion& extrusion : extrusions(layers)) {
            const engine::Vec3 &from = extrusion.from.position, &to = extrusion.to.position;
            const float x = (from.x + to.x) / 2, y = (from.y + to.y) / 2;
            const float inset = std::min({x - 95.0f, 125.0f - x, y - 95.0f, 125.0f - y});
            const bool alongAnAxis = to.x == from.x || to.y == from.y;
            if (extrusion.layer == 1 && alongAnAxis && std::hypot(to.x - from.x, to.y - from.y) > 0.4f &&
                inset < c.band / 2)
                insets.push_back(inset);
        }
        ASSERT_FALSE(insets.empty());
        for (const float inset : insets)
            EXPECT_NEAR(inset, c.loopWidth / 2, 0.01f);
    }
}

TEST_F(RaroraraProgramTest, SameInputGivesTheSameBytes)
{
    writeText(dir.file("ring.gp"), ringContours(100, 100));
    writeCubeStl(dir.file("cube.stl"), 10, 150, 100);
    const std::vector<std::string> models{modelToken(dir.file("ring.gp"), "gp"),
                                          modelToken(dir.file("cube.stl"), "stl", 0, "*zExtruders:0,0;3,1;")};
    ASSERT_EQ(slice(models, dir.file("first.g")).exitCode, 0);
    ASSERT_EQ(slice(models, dir.file("second.g")).exitCode, 0);
    const std::string first = readText(dir.file("first.g"));
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, readText(dir.file("second.g")));
}

TEST_F(RaroraraProgramTest, TypedLetterShellsGiveNoExtrusionShorterThanTheirNoise)
{
    // "HELLO" as the editor types and builds it, each letter a binary STL on the plate. Their dense,
    // nearly straight mesh contours must not turn into extrusion moves of a few micrometres.
    TextOutlineParams text;
    text.fontFile = testsupport::glyphFontPath();
    text.text = "HELLO";
    text.size = 200;
    OutlineGroups groups;
    ASSERT_TRUE(TextOutline().build(text, groups));
    LetterParams params;
    params.charHeight = 3.0f;
    std::vector<LetterModel> letters;
    LetterBuilder().build(groups, letters, params);
    ASSERT_EQ(letters.size(), 5u);
    std::vector<std::string> models;
    engine::AABB all;
    for (const LetterModel& letter : letters)
        all.merge(letter.body.getAABB());
    const engine::Vec3 toPlateCentre((all._min.x + all._max.x) / -2.0f, (all._min.y + all._max.y) / -2.0f, 0.0f);
    for (size_t i = 0; i < letters.size(); ++i) {
        for (MeshVertex& vertex : letters[i].body.vertices)
            vertex.position += toPlateCentre;
        const std::string path = dir.file("letter_" + std::to_string(i) + ".stl");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(file && writeBinaryStl(letters[i], file, 1.0f));
        ASSERT_EQ(std::fclose(file), 0);
        models.push_back(modelToken(path, "stl"));
    }
    const ParsedLayers layers = sliceAndRead(models);

    size_t modelMoves = 0;
    for (const Extrusion& extrusion : extrusions(layers)) {
        if (!extrusion.to.isModel)
            continue;
        ++modelMoves;
        const float length = std::hypot(extrusion.to.position.x - extrusion.from.position.x,
                                        extrusion.to.position.y - extrusion.from.position.y);
        EXPECT_GE(length, 0.05f) << "layer " << extrusion.layer << " at " << extrusion.to.position.x << ","
                                 << extrusion.to.position.y;
    }
    EXPECT_GT(modelMoves, 1000u);
}

TEST_F(RaroraraProgramTest, BadInputFailsWithoutOutput)
{
    const std::string goodRing = ringContours(100, 100);
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    auto configWith = [&](const std::string& from, const std::string& to) {
        return [=, this] { writeText(config, replaced(readText(config), from, to)); };
    };
    std::string cube;
    {
        writeCubeStl(dir.file("cube.stl"), 10, 100, 100);
        cube = readText(dir.file("cube.stl"));
    }
    struct Case {
        std::string name;
        std::function<void()> prepare;
        std::vector<std::string> arguments;
        std::string reason = "error: bad-input: ";  // the reason's code, and its words where the program names it
    };
    const std::string ring = dir.file("ring.gp");
    const std::string stl = dir.file("model.stl");
    const std::vector<std::string> standard{"-G", gcode, "--config", config, "--maxsize", "600x600x100", "--model",
                                            modelToken(ring, "gp")};
    const std::vector<std::string> standardStl{"-G", gcode, "--config", config, "--maxsize", "600x600x100",
                                               "--model", modelToken(stl, "stl")};
    auto with = [](std::vector<std::string> arguments, std::vector<std::string> more) {
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    const Case cases[] = {
        {"unknown option", [] {}, with(standard, {"--fast", "1"})},
        {"no config", [] {}, {"-G", gcode, "--maxsize", "600x600x100", "--model", modelToken(ring, "gp")}},
        {"config missing a key", configWith("pathWidth = 0.4\n", ""), standard},
        {"layer height too small", configWith("layerHeight = 0.18", "layerHeight = 0.001"), standard},
        {"config nan", configWith("pathWidth = 0.4", "pathWidth = nan"), standard},
        {"unknown enum name", configWith("stopPos = homing", "stopPos = home"), standard},
        {"contour truncated", [&] { writeText(ring, goodRing.substr(0, goodRing.size() - 20)); }, standard},
        {"contour layers missing", [&] { writeText(ring, goodRing.substr(0, goodRing.find("layer:2"))); }, standard},
        {"contour falling z", [&] { writeText(ring, replaced(goodRing, "z:0.63", "z:0.40")); }, standard},
        {"contour nan", [&] { writeText(ring, replaced(goodRing, "100,100;", "nan,100;")); }, standard},
        {"missing model", [] {}, with(standard, {"--model", modelToken(dir.file("none.gp"), "gp")})},
        {"ascii stl", [&] { writeText(stl, "solid cube\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n"); }, standardStl},
        {"short stl", [&] { writeText(stl, cube.substr(0, cube.size() - 10)); }, standardStl},
        {"model off the plate", [&] { writeText(ring, ringContours(290, 0)); }, standard,
         "error: off-plate: the model lies off the plate"},
        {"model above the volume", [] {},
         {"-G", gcode, "--config", config, "--maxsize", "600x600x0.5", "--model", modelToken(ring, "gp")},
         "error: too-tall: the model is taller than the build volume (0.630 mm"},
        {"no room for the wall", [&] { writeCubeStl(stl, 580, -290, -290); },
         {"-G", gcode, "--config", config, "--maxsize", "600x600x600", "--model",
          modelToken(stl, "stl", 0, "*zExtruders:0,0;5,1;")},
         "error: no-wall-room: the waste wall finds no room on the plate"},
    };
    for (const Case& c : cases) {
        writeConfig(config, [](SlicerConfig& edit) { edit.wasteWall.enable = true; });
        writeText(ring, goodRing);
        c.prepare();
        const ProgramRun run = runSlicerProgram(c.arguments, dir.path().string());
        EXPECT_NE(run.exitCode, 0) << c.name;
        // One line: "error: ", the reason's code and the reason.
        EXPECT_TRUE(run.err.starts_with("error: ")) << c.name << ": " << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.name << ": " << run.err;
        EXPECT_TRUE(run.err.starts_with(c.reason)) << c.name << ": " << run.err;
        EXPECT_EQ(run.out.find("export finished"), std::string::npos) << c.name;
        EXPECT_FALSE(std::filesystem::exists(gcode)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(gcode + ".part")) << c.name;
    }
}

// The wall stands only in a job that changes tools, inside the plate however far off the settings put it, and
// clear of the models; the prime lines lie on the plate beside the models on the first layer.
TEST_F(RaroraraProgramTest, WasteWallAndPrimeLinesStayOnThePlateAndOnlyForColourChanges)
{
    writeConfig(config, [](SlicerConfig& c) {
        c.wasteWall.enable = true;
        c.wasteWall.posX = 400.0f;
        c.wasteWall.posY = 2.0f;
        c.wasteWall.sizeX = 500.0f;
        c.wasteWall.sizeY = 6.0f;
    });
    writeCubeStl(dir.file("cube.stl"), 10, 0, 0);
    const std::string cube = dir.file("cube.stl");
    for (const Extrusion& extrusion : extrusions(sliceAndRead({modelToken(cube, "stl")})))
        EXPECT_TRUE(extrusion.to.isModel) << "one colour: no wall, no prime line";

    const ParsedLayers layers = sliceAndRead({modelToken(cube, "stl", 0, "*zExtruders:0,0;5,1;10,1;")});
    float wallTop = 0.0f;
    for (const Extrusion& extrusion : extrusions(layers)) {
        if (extrusion.to.isModel)
            continue;
        const GcodeMove& to = extrusion.to;
        EXPECT_LE(std::fabs(to.position.x), 295.0f);
        EXPECT_LE(std::fabs(to.position.y), 295.0f);
        const bool besideCube = to.position.x < -5.0f || to.position.x > 15.0f || to.position.y < -5.0f ||
                                to.position.y > 15.0f;
        EXPECT_TRUE(besideCube) << to.position.x << "," << to.position.y;
        if (to.position.y < -200.0f)
            EXPECT_EQ(extrusion.layer, 0u) << "prime lines on the first layer only";
        else
            wallTop = std::max(wallTop, to.position.z);
    }
    EXPECT_GT(wallTop, 5.0f) << "the wall reaches the change";
    EXPECT_LT(wallTop, 10.0f) << "and stops there";
}

// Two cubes leave the plate free only in columns beside them, narrower than a prime line is long: the line
// turns to run along y in the column nearest to the plate's front left corner. Without any free strip the
// job is refused with the prime line's reason.
TEST_F(RaroraraProgramTest, PrimeLinesTakeAFreeStripAlongEitherAxis)
{
    writeConfig(config, [](SlicerConfig& c) {
        c.wasteWall.enable = false;
        c.infill.density = 0.1f;
    });
    const std::string front = dir.file("front.stl");
    const std::string back = dir.file("back.stl");
    writeCubeStl(front, 290, -280, -300, 6);
    writeCubeStl(back, 290, -280, 0, 6);
    const std::string colours = "*zExtruders:0,0;5,1;";
    double primed = 0.0;
    float lowY = 300.0f;
    float highY = -300.0f;
    for (const Extrusion& extrusion : extrusions(sliceAndRead({modelToken(front, "stl", 0, colours),
                                                               modelToken(back, "stl", 0, colours)}))) {
        if (extrusion.to.isModel || extrusion.layer != 0)
            continue;
        for (const GcodeMove* end : {&extrusion.from, &extrusion.to}) {
            EXPECT_GE(end->position.x, -295.0f) << "in the column left of the cubes";
            EXPECT_LE(end->position.x, -285.0f) << "in the column left of the cubes";
            lowY = std::min(lowY, end->position.y);
            highY = std::max(highY, end->position.y);
        }
        primed += std::hypot(extrusion.to.position.x - extrusion.from.position.x,
                             extrusion.to.position.y - extrusion.from.position.y);
    }
    EXPECT_GE(primed, 300.0) << "the whole prime line";
    EXPECT_GE(highY - lowY, 290.0f) << "along y";

    writeCubeStl(front, 590, -295, -295, 6);
    const ProgramRun run = slice({modelToken(front, "stl", 0, colours)}, gcode);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.starts_with("error: no-prime-room: the prime line of tool 0 finds no room")) << run.err;
}

// The job ends with the filament drawn back and the heaters off; the head parks in the home corner only
// when the build volume leaves it 2 mm above the print, else it stays where it is rather than drag over
// the top it cannot clear.
TEST_F(RaroraraProgramTest, TheEndParksOnlyWhenItCanClearThePrint)
{
    writeCubeStl(dir.file("cube.stl"), 10, 0, 0);
    struct Case {
        const char* height;
        bool parks;
    };
    for (const Case& c : {Case{"10", false}, Case{"11.5", false}, Case{"12", true}, Case{"100", true}}) {
        SCOPED_TRACE(c.height);
        const ProgramRun run = runSlicerProgram({"-G", gcode, "--config", config, "--maxsize",
                                                 std::string("600x600x") + c.height, "--model",
                                                 modelToken(dir.file("cube.stl"), "stl")},
                                                dir.path().string());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ParsedLayers layers;
        GcodeParser parser;
        ASSERT_EQ(parser.loadFile(gcode, layers), 0);
        const std::vector<Extrusion> printed = extrusions(layers);
        ASSERT_FALSE(printed.empty());
        const GcodeMove& lastPrinted = printed.back().to;
        const GcodeMove& end = layers.back().back().moves.back();
        EXPECT_LT(end.e, lastPrinted.e) << "drawn back";
        EXPECT_LE(end.position.z, std::stof(c.height));
        if (c.parks) {
            EXPECT_FLOAT_EQ(end.position.x, -300.0f);
            EXPECT_FLOAT_EQ(end.position.y, -300.0f);
            EXPECT_GE(end.position.z, 12.0f);
        } else {
            EXPECT_EQ(end.position.x, lastPrinted.position.x);
            EXPECT_EQ(end.position.y, lastPrinted.position.y);
        }
        const std::string text = readText(gcode);
        EXPECT_TRUE(text.ends_with("M104 S0 T0\nM104 S0 T1\nM140 S0\nM107\n"));
    }
}

// Letter by letter, the head passes above the first letter on its way to and from the wall, which stands
// beyond it.
TEST_F(RaroraraProgramTest, LetterByLetterTravelsAboveEarlierLetters)
{
    writeConfig(config, [](SlicerConfig& c) {
        c.wasteWall.enable = true;
        c.wasteWall.posX = -200.0f;
        c.wasteWall.posY = 2.0f;
        c.wasteWall.sizeX = 100.0f;
        c.wasteWall.sizeY = 6.0f;
    });
    writeCubeStl(dir.file("a.stl"), 10, -100, 0);
    writeCubeStl(dir.file("b.stl"), 10, 100, 0);
    const std::string bands = "*zExtruders:0,0;5,1;10,1;";
    const ParsedLayers layers = sliceAndRead(
        {modelToken(dir.file("a.stl"), "stl", 0, bands), modelToken(dir.file("b.stl"), "stl", 1, bands)});

    bool secondLetter = false;
    std::optional<GcodeMove> previous;
    for (const ParsedLayer& layer : layers)
        for (const GcodePath& path : layer)
            for (const GcodeMove& move : path.moves) {
                secondLetter = secondLetter || (move.isModel && move.position.x > 50.0f);
                // Where the move crosses the first letter's x range, it must run above the letter.
                const bool crossesFirst = previous && std::min(previous->position.x, move.position.x) < -90.0f &&
                                          std::max(previous->position.x, move.position.x) > -100.0f;
                if (secondLetter && crossesFirst) {
                    EXPECT_GT(std::min(previous->position.z, move.position.z), 10.0f)
                        << previous->position.x << " -> " << move.position.x;
                }
                previous = move;
            }
    EXPECT_TRUE(secondLetter);
}

// Layers that repeat the one below still turn their infill on every other layer.
TEST_F(RaroraraProgramTest, RepeatedLayersTurnTheirInfill)
{
    const std::string square = "loopFlag:1,loopPnts:100,100;120,100;120,120;100,120;100,100;\n";
    std::string text = "version:1.0\nlayerNum:4\nlayer:0,z:0.27,loopNum:1,useLastLayer:0\n" + square;
    for (int layer = 1; layer < 4; ++layer)
        text += "layer:" + std::to_string(layer) + ",z:" + std::to_string(0.27 + 0.18 * layer) +
                ",loopNum:0,useLastLayer:1\n";
    writeText(dir.file("block.gp"), text);
    const ParsedLayers layers = sliceAndRead({modelToken(dir.file("block.gp"), "gp")});
    ASSERT_EQ(layers.size(), 4u);
    // The directions (whole degrees, 0 to 179) of the lines longer than 5 mm on each layer.
    std::vector<std::set<int>> directions(layers.size());
    for (const Extrusion& e : extrusions(layers)) {
        const double dx = e.to.position.x - e.from.position.x, dy = e.to.position.y - e.from.position.y;
        if (std::hypot(dx, dy) > 5.0)
            directions[e.layer].insert(int(std::lround(std::atan2(dy, dx) * 180.0 / std::numbers::pi + 180.0)) % 180);
    }
    EXPECT_TRUE(directions[0].contains(45)) << "the infill's start angle";
    EXPECT_NE(directions[0], directions[1]);
    EXPECT_EQ(directions[0], directions[2]);
    EXPECT_EQ(directions[1], directions[3]);
}

// A filled top over the hollow of a walled model: the lines over the hollow go slower, across its narrow
// side, with the fan on; the layers above them and the walls print as usual.
TEST_F(RaroraraProgramTest, FilledTopBridgesTheHollowSlowerWithTheFanOn)
{
    writeConfig(config, [](SlicerConfig& c) {
        c.infill.density = 1.0f;
        c.fan.state = 3;  // toPresetHeight, above the model: the fan runs only for the bridge
        c.fan.turnOnHeight = 5.0f;
    });
    // A 20 x 12 mm block with a 10 x 2 mm hollow, two layers; then two filled layers.
    const std::string outer = "loopFlag:1,loopPnts:100,100;120,100;120,112;100,112;100,100;\n";
    const std::string band = outer + "loopFlag:1,loopPnts:105,105;105,107;115,107;115,105;105,105;\n";
    writeText(dir.file("top.gp"), "version:1.0\nlayerNum:5\nlayer:0,z:0.27,loopNum:2,useLastLayer:0\n" + band +
                                      "layer:1,z:0.45,loopNum:2,useLastLayer:0\n" + band +
                                      "layer:2,z:0.63,loopNum:1,useLastLayer:0\n" + outer +
                                      "layer:3,z:0.81,loopNum:1,useLastLayer:0\n" + outer +
                                      "layer:4,z:0.99,loopNum:1,useLastLayer:0\n" + outer);
    const ParsedLayers layers = sliceAndRead({modelToken(dir.file("top.gp"), "gp")});
    ASSERT_EQ(layers.size(), 5u);

    const float base = 80.0f * 60.0f;
    std::map<size_t, std::set<float>> feedsOverHollow;
    for (const Extrusion& e : extrusions(layers)) {
        const float x = (e.from.position.x + e.to.position.x) / 2.0f;
        const float y = (e.from.position.y + e.to.position.y) / 2.0f;
        if (x > 105.5f && x < 114.5f && y > 105.5f && y < 106.5f)
            feedsOverHollow[e.layer].insert(e.to.feed);
        // Bridge lines span the hollow's 2 mm side, not its 10 mm one.
        if (e.layer == 2 && e.to.feed == base * 0.8f) {
            EXPECT_LT(std::fabs(e.to.position.x - e.from.position.x), 3.0f);
        }
    }
    EXPECT_EQ(feedsOverHollow[2], std::set<float>{base * 0.8f});
    EXPECT_EQ(feedsOverHollow[3], std::set<float>{base});
    EXPECT_EQ(feedsOverHollow[4], std::set<float>{base}) << "the same section as the bridged layer, over no hollow";

    const std::string text = readText(gcode);
    EXPECT_EQ(countOccurrences(text, "M106 S255"), 1u);
    const size_t on = text.find("M106 S255");
    ASSERT_NE(on, std::string::npos);
    EXPECT_GT(on, text.find(";layer:", text.find(";layer:", text.find(";layer:") + 1) + 1)) << "on the third layer";
    EXPECT_LT(on, text.rfind(";layer:"));
    EXPECT_NE(text.find("M107", on), std::string::npos);
}
