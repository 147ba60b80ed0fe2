// Print jobs as a printer takes them: the G-code the stand-in slicer writes from the print road's own
// configuration, contour files and command line, checked for every move inside the build volume, waste
// only where colours change, and nothing printed in the air or under what already stands.
#include "print/PrintFixtures.h"
#include "RunIslands.h"

#include "print/job/ContourFile.h"
#include "print/job/JobFiles.h"
#include "print/job/LayerPlan.h"
#include "print/job/PrintCommand.h"
#include "print/job/SlicerCommand.h"
#include "print/job/SlicerConfigMapping.h"
#include "print/job/SliceJobTypes.h"
#include "print/job/SliceJobWorker.h"
#include "print/params/PrinterContext.h"
#include "print/plate/BuildVolume.h"

#include "GlyphOutlines.h"
#include "geometry/BodyCheck.h"
#include "geometry/StlExport.h"
#include "geometry/builder/LetterBuilder.h"
#include "slicing/GcodeParser.h"
#include "slicing/SlicerConfig.h"
#include "slicing/SlicerProcess.h"
#include "slicing/SlicingFiles.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <unordered_map>

using namespace print;

namespace {

struct JobCase {
    const char* name;
    SlicerCommandMode mode;
    bool twoColours;
    bool brim;
};

// How the letters are built and handed to the slicer.
struct LetterWalls {
    float wall = 1.0f;
    float pen = 0.6f;
    int slicerMode = 0;  // 0 contour files, 1 STL files
    const char* text = "SIGN";
    float height = 20.0f;
    int quality = 1;     // 0 low, 1 middle, 2 high
    float layer = 0.0f;  // the quality's own layer height when 0
    const char* font = nullptr;  // a face of the test font's family, the test font when none
    float em = 40.0f;            // mm
    OutlineGroups outlines{};    // built in place of the text when any
    int32_t top = TOP_NONE;
    int32_t bottom = BOTTOM_NONE;
    std::optional<float> zLift{};  // the dialog's default when none
};

// "SIGN" at 40 mm in the middle of the plate; the upper half of every letter in the second colour.
std::vector<LetterModel> signLetters(bool twoColours, const LetterWalls& walls = {})
{
    std::vector<LetterModel> letters;
    LetterParams params;
    params.wallWidth = walls.wall;
    params.penWidth = walls.pen;
    params.charHeight = walls.height;
    params.topMode = walls.top;
    params.bottomMode = walls.bottom;
    const std::filesystem::path testFont = testsupport::glyphFontPath();
    const std::string font = walls.font ? (testFont.parent_path() / walls.font).string() : testFont.string();
    LetterBuilder().build(walls.outlines.empty() ? testsupport::glyphOutlines(font, walls.text, walls.em) : walls.outlines,
                          letters, params);
    engine::AABB all;
    for (const LetterModel& letter : letters)
        all.merge(letter.body.getAABB());
    const engine::Vec3 centre((all._min.x + all._max.x) / 2.0f, (all._min.y + all._max.y) / 2.0f, 0.0f);
    for (LetterModel& letter : letters) {
        letter.translate(-centre, true);
        for (std::size_t b = 0; b < COLOUR_BAND_COUNT; ++b) {
            letter.bandExtruder[b] = twoColours && b >= COLOUR_BAND_COUNT / 2 ? 1 : 0;
            letter.bandFraction[b] = float(b + 1) / float(COLOUR_BAND_COUNT);
        }
    }
    return letters;
}

// One move of the head: an extrusion when it uses filament while moving in x and y, else a travel.
struct Move {
    engine::Vec3 from;
    engine::Vec3 to;
    float thickness = 0.0f;
    bool support = false;
    double filament = 0.0;
    std::size_t layer = 0;
    float speed = 0.0f;  // mm/s
    double eChange = 0.0;
};

// The highest material printed so far over each half-millimetre cell of the plate.
class Heights {
public:
    explicit Heights(const PrinterContext& printer)
        : _halfX(printer.volumeX / 2.0f), _halfY(printer.volumeY / 2.0f), _columns(int(printer.volumeX / kCell) + 1),
          _tops(std::size_t(_columns) * std::size_t(printer.volumeY / kCell + 1), -1.0f), _layers(_tops.size(), -1)
    {
    }

    // Cells under the move, sampled every quarter millimetre.
    std::vector<std::size_t> cellsAlong(const Move& move) const
    {
        const float length = std::hypot(move.to.x - move.from.x, move.to.y - move.from.y);
        const int steps = std::max(1, int(std::ceil(length / 0.25f)));
        std::vector<std::size_t> cells;
        cells.reserve(std::size_t(steps) + 1);
        for (int i = 0; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            cells.push_back(cell(move.from.x + t * (move.to.x - move.from.x), move.from.y + t * (move.to.y - move.from.y)));
        }
        return cells;
    }
    float top(std::size_t cell) const { return _tops[cell]; }
    // The highest top of the cell and its eight neighbours.
    float topAround(std::size_t cell) const
    {
        float highest = -1.0f;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const long long neighbour = (long long)cell + dy * _columns + dx;
                if (neighbour >= 0 && neighbour < (long long)_tops.size())
                    highest = std::max(highest, _tops[std::size_t(neighbour)]);
            }
        return highest;
    }
    void raise(std::size_t cell, float z, std::size_t layer)
    {
        _tops[cell] = std::max(_tops[cell], z);
        _layers[cell] = int(layer);
    }
    // Whether the cell was printed on the given layer.
    bool printedOn(std::size_t cell, std::size_t layer) const { return _layers[cell] == int(layer); }

private:
    static constexpr float kCell = 0.5f;

    std::size_t cell(float x, float y) const
    {
        const int column = std::clamp(int((x + _halfX) / kCell), 0, _columns - 1);
        const int row = std::clamp(int((y + _halfY) / kCell), 0, int(_tops.size() / std::size_t(_columns)) - 1);
        return std::size_t(row) * std::size_t(_columns) + std::size_t(column);
    }

    float _halfX;
    float _halfY;
    int _columns;
    std::vector<float> _tops;
    std::vector<int> _layers;  // the layer that printed the cell last
};

// Slices jobs through the print road and reads their moves back.
class PrintJobFixture {
protected:
    // Slices the job through the print road; false (with a failure) when any step fails.
    bool slice(const JobCase& job, const LetterWalls& walls = {})
    {
        letters = signLetters(job.twoColours, walls);
        taskBox.reset();
        for (const LetterModel& letter : letters)
            taskBox.merge(letter.body.getAABB());
        const float height = taskBox._max.z - taskBox._min.z;
        task = printtest::task(unsigned(letters.size()), height);
        for (std::size_t b = 0; b < COLOUR_BAND_COUNT; ++b) {
            task.bandExtruders[b] = letters[0].bandExtruder[b];
            task.bandHeights[b] = height * letters[0].bandFraction[b];
        }
        PrintParams params = printtest::defaultParams();
        params.brim = job.brim;
        params.slicerMode = walls.slicerMode;
        if (walls.quality != params.quality) {
            PrintParamForm form;
            form.jobName = "Sign07";
            form.quality = walls.quality;
            params.quality = walls.quality;
            params.layerHeight =
                toPrintParams(form, "LUMARIX1", MaterialChoice({"PLA", "RQF"}), kStartTemperaturePreset)->layerHeight;
        }
        if (walls.layer > 0.0f)
            params.layerHeight = walls.layer;
        if (walls.zLift)
            params.zLift = *walls.zLift;
        const WasteWallPosition wall = wasteWallPosition(taskBox, halfPlateSize(printer));
        params.wasteWallX = wall.x;
        params.wasteWallY = wall.y;

        const JobFiles files(dir.path().string() + "/", task);
        EXPECT_TRUE(printtest::writeSlicerConfig(task, params, printer, taskBox, walls.pen, config, files.config()));
        // The program writes every letter's STL file before it asks for the job, in either mode.
        writeStlFiles(files);
        if (walls.slicerMode == 0) {
            EXPECT_TRUE(writeContourFiles(task, letters, params, config, SliceJob(), files));
        }
        firstLayerTop = config.firstLayerHeight;
        const SlicerCommand command = buildSlicerCommand(job.mode, task, letters, params, printer, files);
        EXPECT_FALSE(command.error);
        SlicerProcess slicer;
        EXPECT_TRUE(slicer.start(SlicerProcess::defaultProgram(), command.arguments));
        float progress = 0.0f;
        while (slicer.poll() == 1)
            slicer.readProgress(progress);
        slicerExit = slicer.exitCode();
        slicerMessage = slicer.message();
        if (!mustSlice && slicerExit != 0)
            return false;
        EXPECT_EQ(slicerExit, 0) << walls.height << " mm, layers of " << config.layerHeight << ": " << slicerMessage;
        gcodeText = slicingtest::readAll(files.gcode());
        ParsedLayers layers;
        GcodeParser parser;
        EXPECT_EQ(parser.loadFile(files.gcode(), layers), 0);
        toolChanges = parser.toolChanges();
        collect(layers);
        return !::testing::Test::HasFailure();
    }

    void writeStlFiles(const JobFiles& files) const
    {
        for (std::size_t i = 0; i < letters.size(); ++i) {
            std::FILE* file = std::fopen(files.modelStl(i).c_str(), "wb");
            ASSERT_NE(file, nullptr);
            EXPECT_TRUE(writeBinaryStl(letters[i], file, 1.0f));
            std::fclose(file);
        }
    }

    void collect(const ParsedLayers& layers)
    {
        const GcodeMove* previous = nullptr;
        for (std::size_t l = 0; l < layers.size(); ++l)
            for (const GcodePath& path : layers[l])
                for (const GcodeMove& move : path.moves) {
                    if (previous) {
                        const bool extruding =
                            previous->extruderCode == move.extruderCode && move.e > previous->e &&
                            (move.position.x != previous->position.x || move.position.y != previous->position.y);
                        moves.push_back({previous->position, move.position, path.thickness, move.isModel == 0,
                                         extruding ? move.e - previous->e : 0.0, l, move.feed / 60.0f,
                                         move.e - previous->e});
                    }
                    previous = &move;
                }
    }

    // Whether the point lies over the bounds (grown by a millimetre).
    static bool overBox(const engine::AABB& box, float x, float y)
    {
        return x > box._min.x - 1.0f && x < box._max.x + 1.0f && y > box._min.y - 1.0f && y < box._max.y + 1.0f;
    }

    // Whether the point lies over a letter's body (grown by a millimetre).
    bool overLetter(float x, float y) const
    {
        return std::any_of(letters.begin(), letters.end(),
                           [x, y](const LetterModel& letter) { return overBox(letter.body.getAABB(), x, y); });
    }

    // Whether the move passes over a letter anywhere along its length, sampled every quarter millimetre.
    bool passesOverLetter(const Move& move) const
    {
        const float length = std::hypot(move.to.x - move.from.x, move.to.y - move.from.y);
        const int steps = std::max(1, int(std::ceil(length / 0.25f)));
        for (int i = 0; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            if (overLetter(move.from.x + t * (move.to.x - move.from.x), move.from.y + t * (move.to.y - move.from.y)))
                return true;
        }
        return false;
    }

    // The job ends as printers end: after the last extrusion the filament is drawn back and the heaters and
    // the fan are turned off. The head goes up clear of everything printed (at most to the top of the build
    // volume); it parks where the configuration says, away from the letters, only when the volume leaves it
    // room above the print, and on its way it passes over no line at or within 1 mm below the nozzle.
    void expectCleanEnd() const
    {
        std::size_t last = moves.size();
        float highest = 0.0f;
        Heights printed(printer);
        for (std::size_t i = 0; i < moves.size(); ++i)
            if (moves[i].filament > 0.0) {
                last = i;
                highest = std::max(highest, moves[i].to.z);
                for (const std::size_t cell : printed.cellsAlong(moves[i]))
                    printed.raise(cell, moves[i].to.z, moves[i].layer);
            }
        ASSERT_LT(last, moves.size());
        std::size_t retract = last + 1;
        while (retract < moves.size() && moves[retract].eChange >= 0.0)
            ++retract;
        ASSERT_LT(retract, moves.size()) << "no retraction after the last extrusion";
        const float clear = std::min(highest + 1.0f, float(printer.volumeZ));
        EXPECT_GE(moves.back().to.z, clear) << "lifted clear of the print";
        int dragged = 0;
        for (std::size_t i = last + 1; i < moves.size(); ++i) {
            EXPECT_EQ(moves[i].filament, 0.0);
            if (moves[i].from.x == moves[i].to.x && moves[i].from.y == moves[i].to.y)
                continue;
            const float nozzle = std::min(moves[i].from.z, moves[i].to.z);
            for (const std::size_t cell : printed.cellsAlong(moves[i]))
                dragged += printed.topAround(cell) >= nozzle - 1.0f ? 1 : 0;
        }
        EXPECT_EQ(dragged, 0) << "quarter millimetres of the end's travel over a line at most 1 mm below the nozzle";
        const engine::Vec3& park = moves.back().to;
        ASSERT_EQ(config.stopPos, 1) << "the configuration homes";
        if (highest + 2.0f <= float(printer.volumeZ)) {
            EXPECT_FLOAT_EQ(park.x, -printer.volumeX / 2.0f);
            EXPECT_FLOAT_EQ(park.y, -printer.volumeY / 2.0f);
            EXPECT_FALSE(overLetter(park.x, park.y));
        } else {
            EXPECT_FLOAT_EQ(park.x, moves[last].to.x) << "no room above the print: the head stays";
            EXPECT_FLOAT_EQ(park.y, moves[last].to.y) << "no room above the print: the head stays";
        }
        const std::string tail = gcodeText.substr(gcodeText.rfind("G"));
        for (const char* off : {"M104 S0 T0", "M104 S0 T1", "M140 S0", "M107"})
            EXPECT_NE(tail.find(off), std::string::npos) << off;
    }

    // What firmware keeps exact: E, written per tool and started again by "G92 E0", stays below 5,000 mm, and
    // no extruding move is shorter than 0.05 mm.
    void expectExactFigures() const
    {
        std::istringstream lines(gcodeText);
        std::string line;
        double largestE = 0.0;
        while (std::getline(lines, line)) {
            const std::size_t e = line.find(" E");
            if (line.starts_with("G1") && e != std::string::npos)
                largestE = std::max(largestE, std::fabs(std::stod(line.substr(e + 2))));
        }
        EXPECT_LT(largestE, 5000.0);
        EXPECT_NE(gcodeText.find("\nG92 E0\n"), std::string::npos);
        int shortMoves = 0;
        for (const Move& move : moves)
            if (move.filament > 0.0)
                shortMoves += std::hypot(move.to.x - move.from.x, move.to.y - move.from.y) < 0.0499f ? 1 : 0;
        EXPECT_EQ(shortMoves, 0) << "extruding moves shorter than 0.05 mm";
        expectPrintableRuns();
    }

    // Lines a printer can lay: the letters' extruded runs shorter than 0.5 mm are at most 1 % of them; travels
    // retract at most once for each island and each strip of a layer (RunIslands.h) and each time the head
    // goes on to another letter; none retracts on a travel shorter than 1.5 mm that neither lifts nor leaves
    // the letters (passes over a cell no line of the layer covers).
    void expectPrintableRuns() const
    {
        const std::vector<Run> runs = extrudedRuns();
        const auto shortRuns = std::count_if(runs.begin(), runs.end(), [this](const Run& run) {
            double length = 0.0;
            for (std::size_t i = run.first; i < run.end; ++i)
                length += std::hypot(moves[i].to.x - moves[i].from.x, moves[i].to.y - moves[i].from.y);
            return length < 0.5;
        });
        EXPECT_LE(shortRuns, std::ptrdiff_t(runs.size() / 100)) << "extruded runs shorter than 0.5 mm, of " << runs.size();
        const RunIslands reached = layerIslands(runs);
        SCOPED_TRACE(::testing::Message() << reached.islands << " islands, " << reached.strips << " strips and "
                                          << letterChanges(runs) << " changes of letter");
        EXPECT_LE(travelRetractions(), reached.islands + reached.strips + letterChanges(runs)) << "travel retractions";
        EXPECT_EQ(needlessRetractions(), 0) << "retractions before short travels over the letters' lines";
    }

    // An unbroken chain of the letters' extruding moves: [first, end) of the moves; a travel or a retraction
    // ends it.
    struct Run {
        std::size_t first = 0;
        std::size_t end = 0;
    };

    std::vector<Run> extrudedRuns() const
    {
        std::vector<Run> runs;
        bool running = false;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            const Move& move = moves[i];
            if (move.filament > 0.0 && !move.support) {
                if (!running)
                    runs.push_back({i, i});
                runs.back().end = i + 1;
                running = true;
            } else if (move.from.x != move.to.x || move.from.y != move.to.y || move.eChange < 0.0) {
                running = false;
            }
        }
        return runs;
    }

    // The width of an extruding move's bead (mm), worked out from its filament at the configured flow.
    double beadWidth(const Move& move) const
    {
        const double filamentArea = std::numbers::pi * config.filamentDiameter * config.filamentDiameter / 4.0;
        const double length = std::hypot(move.to.x - move.from.x, move.to.y - move.from.y);
        const double flow = config.extrusionRatio * (move.layer == 0 ? config.shell.firstExtrusionRatio : 1.0f);
        return move.filament * filamentArea / (length * move.thickness * flow);
    }

    // The islands and strips of every layer, summed.
    RunIslands layerIslands(const std::vector<Run>& runs) const
    {
        RunIslands total;
        for (std::size_t r = 0; r < runs.size();) {
            std::vector<BeadRun> layer;
            const std::size_t layerIndex = moves[runs[r].first].layer;
            for (; r < runs.size() && moves[runs[r].first].layer == layerIndex; ++r) {
                BeadRun& run = layer.emplace_back();
                for (std::size_t i = runs[r].first; i < runs[r].end; ++i)
                    run.beads.push_back({{moves[i].from.x, moves[i].from.y}, {moves[i].to.x, moves[i].to.y},
                                         beadWidth(moves[i])});
            }
            const RunIslands counted = countRunIslands(layer);
            total.islands += counted.islands;
            total.strips += counted.strips;
        }
        return total;
    }

    // How often the next run lies in another letter than the run before it (a run lies in the first letter
    // whose bounds, grown by a millimetre, hold its start).
    int letterChanges(const std::vector<Run>& runs) const
    {
        std::vector<engine::AABB> boxes;
        for (const LetterModel& letter : letters)
            boxes.push_back(letter.body.getAABB());
        int changes = 0;
        std::size_t lastLetter = boxes.size();
        for (const Run& run : runs) {
            const engine::Vec3& start = moves[run.first].from;
            std::size_t letter = 0;
            while (letter < boxes.size() && !overBox(boxes[letter], start.x, start.y))
                ++letter;
            changes += letter != lastLetter ? 1 : 0;
            lastLetter = letter;
        }
        return changes;
    }

    // The retractions in place (no move in x and y) outside the waste.
    int travelRetractions() const
    {
        return int(std::count_if(moves.begin(), moves.end(), [](const Move& move) {
            return move.eChange < 0.0 && move.from.x == move.to.x && move.from.y == move.to.y && !move.support;
        }));
    }

    // Retractions before a travel shorter than 1.5 mm at the printing height that passes only over cells
    // the layer printed.
    int needlessRetractions() const
    {
        Heights printed(printer);
        for (const Move& move : moves)
            if (move.filament > 0.0 && !move.support)
                for (const std::size_t cell : printed.cellsAlong(move))
                    printed.raise(cell, move.to.z, move.layer);
        int needless = 0;
        bool retracted = false;
        float printingZ = -1.0f;
        for (const Move& move : moves) {
            const float length = std::hypot(move.to.x - move.from.x, move.to.y - move.from.y);
            if (move.filament > 0.0 && !move.support) {
                retracted = false;
                printingZ = move.to.z;
                continue;
            }
            if (move.eChange < 0.0 && length == 0.0f && !move.support)
                retracted = true;
            if (retracted && length > 0.0f) {
                const std::vector<std::size_t> cells = printed.cellsAlong(move);
                const bool overLines = std::all_of(cells.begin(), cells.end(), [&](std::size_t cell) {
                    return printed.printedOn(cell, move.layer);
                });
                needless += length < 1.49f && move.to.z == printingZ && overLines ? 1 : 0;
                retracted = false;
            }
        }
        return needless;
    }

    testsupport::TempDir dir;
    PrinterContext printer;
    std::vector<LetterModel> letters;
    engine::AABB taskBox;
    PrintTask task;
    float firstLayerTop = 0.0f;
    int toolChanges = 0;
    bool mustSlice = true;  // a slicer that fails is a test failure
    int slicerExit = 0;
    std::string slicerMessage;
    std::vector<Move> moves;
    std::string gcodeText;
    SlicerConfig config;
};

class PrintJobCheck : public PrintJobFixture, public ::testing::TestWithParam<JobCase> {};

TEST_P(PrintJobCheck, StaysOnThePlateWastesOnlyForColoursAndNeverPrintsInTheAirOrUnderWhatStands)
{
    const JobCase& job = GetParam();
    ASSERT_TRUE(slice(job));
    ASSERT_FALSE(moves.empty());

    // Every move inside the build volume.
    for (const Move& move : moves) {
        const engine::Vec3& p = move.to;
        ASSERT_LE(std::fabs(p.x), printer.volumeX / 2.0f) << p.x << "," << p.y;
        ASSERT_LE(std::fabs(p.y), printer.volumeY / 2.0f) << p.x << "," << p.y;
        ASSERT_TRUE(p.z >= 0.0f && p.z <= float(printer.volumeZ)) << p.z;
    }

    // Waste (wall, prime lines) only in a job that changes colours, never over a letter, and a small share.
    double total = 0.0;
    double waste = 0.0;
    for (const Move& e : moves) {
        total += e.filament;
        if (!e.support || e.filament == 0.0)
            continue;
        waste += e.filament;
        ASSERT_FALSE(passesOverLetter(e)) << "waste from " << e.from.x << "," << e.from.y << " to " << e.to.x << ","
                                          << e.to.y << "," << e.to.z;
    }
    EXPECT_EQ(toolChanges > 0, job.twoColours);
    if (!job.twoColours)
        EXPECT_EQ(waste, 0.0) << "a one-colour job wastes nothing";
    else if (job.mode == SlicerCommandMode::PerTask)
        EXPECT_LT(waste, 0.25 * total) << "the change of colour takes well under half the filament";
    else
        EXPECT_GT(waste, 0.0) << "each letter changes colours twice, each change wastes its length";

    // The head never passes through what stands, nothing is extruded under material already standing
    // higher, and waste above the first layer stands on what was printed just below it.
    Heights heights(printer);
    int travelsThrough = 0;
    int underMaterial = 0;
    int inTheAir = 0;
    for (const Move& e : moves) {
        const std::vector<std::size_t> cells = heights.cellsAlong(e);
        if (e.filament == 0.0) {
            for (const std::size_t cell : cells)
                travelsThrough += heights.top(cell) > std::min(e.from.z, e.to.z) + 1e-3f ? 1 : 0;
            continue;
        }
        for (const std::size_t cell : cells) {
            underMaterial += heights.top(cell) > e.to.z + 1e-3f ? 1 : 0;
            if (e.support && e.to.z > firstLayerTop + 1e-3f)
                inTheAir += heights.topAround(cell) < e.to.z - e.thickness - 1e-3f ? 1 : 0;
        }
        for (const std::size_t cell : cells)
            heights.raise(cell, e.to.z, e.layer);
    }
    EXPECT_EQ(travelsThrough, 0);
    EXPECT_EQ(underMaterial, 0);
    EXPECT_EQ(inTheAir, 0);

    expectCleanEnd();
    expectExactFigures();
}

// Prime lines and everything else on the first layer go at the first layer's speed; travels lift over the
// outlines of the layer just printed, as configured.
TEST_P(PrintJobCheck, FirstLayerSpeedAndTravelLift)
{
    const JobCase& job = GetParam();
    ASSERT_TRUE(slice(job));
    ASSERT_EQ(config.travel.travelLift, 2) << "whenCrossOutline";
    ASSERT_GT(config.travel.liftHeight, 0.0f);
    for (const Move& e : moves)
        if (e.filament > 0.0 && e.layer == 0) {
            ASSERT_LE(e.speed, float(config.speed.firstLayerMax) + 1e-3f) << e.to.x << "," << e.to.y;
        }
    for (const Move& e : moves)
        if (e.filament == 0.0 && e.layer == 0 && (e.from.x != e.to.x || e.from.y != e.to.y)) {
            ASSERT_LE(e.speed, float(config.speed.firstLayerMaxTravel) + 1e-3f) << "travel to " << e.to.x << "," << e.to.y;
        }

    // Travel length at a layer's printing height over what that layer printed, away from the travel's ends
    // (where it leaves and meets the lines).
    Heights heights(printer);
    std::map<std::size_t, float> layerZ;
    double dragged = 0.0;
    for (const Move& e : moves) {
        const std::vector<std::size_t> cells = heights.cellsAlong(e);
        if (e.filament > 0.0) {
            layerZ.emplace(e.layer, e.to.z);
            for (const std::size_t cell : cells)
                heights.raise(cell, e.to.z, e.layer);
            continue;
        }
        const auto printing = layerZ.find(e.layer);
        if (printing == layerZ.end() || e.from.z != printing->second || e.to.z != printing->second)
            continue;
        for (std::size_t i = 4; i + 4 < cells.size(); ++i)
            dragged += heights.printedOn(cells[i], e.layer) ? 0.25 : 0.0;
    }
    EXPECT_LT(dragged, 1.0) << "mm of travel dragged over the layer just printed";
}

INSTANTIATE_TEST_SUITE_P(Jobs, PrintJobCheck,
                         ::testing::Values(JobCase{"OneColour", SlicerCommandMode::PerTask, false, false},
                                           JobCase{"OneColourWordByWord", SlicerCommandMode::PerModel, false, false},
                                           JobCase{"TwoColourBands", SlicerCommandMode::PerTask, true, false},
                                           JobCase{"Brim", SlicerCommandMode::PerTask, false, true},
                                           JobCase{"LetterByLetterTwoColours", SlicerCommandMode::PerModel, true,
                                                   false}),
                         [](const ::testing::TestParamInfo<JobCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

struct WallCase {
    float wall;
    float pen;
    int slicerMode;
    bool twoColours = false;  // the upper half of every letter in the second colour
    SlicerCommandMode command = SlicerCommandMode::PerTask;
};

// The model's extrusions of one layer as chains of segments, each with its width worked out from its filament.
class LayerLines {
public:
    struct Segment {
        engine::Vec2 a;
        engine::Vec2 b;
        double width = 0.0;
        int chain = 0;
        double startAlong = 0.0;  // along its chain
        engine::Vec2 low;         // the bounds
        engine::Vec2 high;
    };

    void add(const Move& move, double width, bool joinsPrevious)
    {
        if (!joinsPrevious || _segments.empty()) {
            _chainLength.push_back(0.0);
            _along = 0.0;
        }
        const engine::Vec2 a(move.from.x, move.from.y), b(move.to.x, move.to.y);
        const engine::Vec2 low(std::min(a.x, b.x), std::min(a.y, b.y)), high(std::max(a.x, b.x), std::max(a.y, b.y));
        _segments.push_back({a, b, width, int(_chainLength.size()) - 1, _along, low, high});
        _along += (b - a).length();
        _chainLength.back() = _along;
    }

    // Sampled every 0.2 mm: the length lying within half its width of another line, the whole length, and
    // the distances to the nearest other line within two widths. Parts of the same chain closer than two
    // widths along it are not other lines.
    struct Crowding {
        double crowded = 0.0;
        double total = 0.0;
        std::vector<double> neighbourDistances;
    };
    void measure(Crowding& into) const
    {
        Grid grid;
        for (std::size_t i = 0; i < _segments.size(); ++i) {
            const Segment& s = _segments[i];
            const int steps = std::max(1, int(std::ceil((s.b - s.a).length() / (kCell / 2.0f))));
            long long lastCell = -1;
            for (int k = 0; k <= steps; ++k) {
                const long long cell = cellOf(s.a + (s.b - s.a) * (float(k) / float(steps)));
                if (cell != lastCell)
                    grid[cell].push_back(i);
                lastCell = cell;
            }
        }
        for (const Segment& s : _segments) {
            const float length = (s.b - s.a).length();
            const int samples = std::max(1, int(std::ceil(length / 0.2f)));
            for (int k = 0; k < samples; ++k) {
                const float t = (float(k) + 0.5f) / float(samples);
                const engine::Vec2 p = s.a + (s.b - s.a) * t;
                const double nearest = nearestOther(p, s, s.startAlong + length * t, grid);
                into.total += length / samples;
                if (nearest < s.width / 2.0)
                    into.crowded += length / samples;
                if (nearest < 2.0 * s.width)
                    into.neighbourDistances.push_back(nearest);
            }
        }
    }

private:
    // Cells of 2 mm holding the segments passing them (registered every half cell along each segment): the
    // cells around a sample hold every segment within 1.5 mm of it, farther than any distance measured.
    static constexpr float kCell = 2.0f;
    using Grid = std::unordered_map<long long, std::vector<std::size_t>>;

    static long long cellKey(long long column, long long row) { return column * 1000003LL + row; }
    static long long cellOf(const engine::Vec2& p)
    {
        return cellKey((long long)std::floor(p.x / kCell), (long long)std::floor(p.y / kCell));
    }

    double nearestOther(const engine::Vec2& p, const Segment& self, double along, const Grid& grid) const
    {
        double nearest = 1e9;
        const auto column = (long long)std::floor(p.x / kCell), row = (long long)std::floor(p.y / kCell);
        for (long long dy = -1; dy <= 1; ++dy)
            for (long long dx = -1; dx <= 1; ++dx) {
                const auto found = grid.find(cellKey(column + dx, row + dy));
                if (found == grid.end())
                    continue;
                for (std::size_t i : found->second) {
                    const Segment& o = _segments[i];
                    // A segment whose bounds lie farther than the nearest found is farther still.
                    const double outsideX = p.x < o.low.x ? o.low.x - p.x : p.x > o.high.x ? p.x - o.high.x : 0.0;
                    const double outsideY = p.y < o.low.y ? o.low.y - p.y : p.y > o.high.y ? p.y - o.high.y : 0.0;
                    if (outsideX * outsideX + outsideY * outsideY > (nearest + 1e-3) * (nearest + 1e-3))
                        continue;
                    const double distance = distanceTo(p, o);
                    if (distance >= nearest)
                        continue;
                    if (o.chain == self.chain) {
                        const double chainLength = _chainLength[std::size_t(o.chain)];
                        const double apart = std::fabs(o.startAlong + (o.b - o.a).length() / 2.0 - along);
                        if (std::min(apart, chainLength - apart) < 2.0 * self.width + (o.b - o.a).length())
                            continue;
                    }
                    nearest = distance;
                }
            }
        return nearest;
    }

    static double distanceTo(const engine::Vec2& p, const Segment& s)
    {
        const engine::Vec2 d = s.b - s.a;
        const float length2 = d.dot(d);
        const float t = length2 > 0.0f ? std::clamp((p - s.a).dot(d) / length2, 0.0f, 1.0f) : 0.0f;
        return (p - (s.a + d * t)).length();
    }

    std::vector<Segment> _segments;
    std::vector<double> _chainLength;  // by chain
    double _along = 0.0;
};

// Intervals along one scan line, sorted and merged.
using Spans = std::vector<std::pair<double, double>>;

void mergeSpans(Spans& spans)
{
    std::sort(spans.begin(), spans.end());
    Spans merged;
    for (const auto& span : spans) {
        if (!merged.empty() && span.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    spans = std::move(merged);
}

// The length of `a` that `b` does not cover; both merged.
double uncoveredLength(const Spans& a, const Spans& b)
{
    double length = 0.0;
    std::size_t j = 0;
    for (const auto& [from, to] : a) {
        double x = from;
        while (j < b.size() && b[j].second <= x)
            ++j;
        for (std::size_t k = j; k < b.size() && b[k].first < to; ++k) {
            length += std::max(0.0, b[k].first - x);
            x = std::max(x, b[k].second);
        }
        length += std::max(0.0, to - x);
    }
    return length;
}

// Where a horizontal line at y crosses a bead: the segment a-b swept by a disc of the given width.
std::optional<std::pair<double, double>> beadSpan(const engine::Vec2& a, const engine::Vec2& b, double width, double y)
{
    const double r = width / 2.0;
    double low = 1e18, high = -1e18;
    const auto take = [&](double x) { low = std::min(low, x), high = std::max(high, x); };
    for (const engine::Vec2& end : {a, b})
        if (std::fabs(y - end.y) <= r) {
            const double half = std::sqrt(r * r - (y - end.y) * (y - end.y));
            take(end.x - half);
            take(end.x + half);
        }
    // The band between the ends: the segment's two sides offset by r.
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    if (length > 0.0) {
        const double nx = -dy / length * r, ny = dx / length * r;
        const engine::Vec2 corners[4] = {{float(a.x + nx), float(a.y + ny)},
                                         {float(b.x + nx), float(b.y + ny)},
                                         {float(b.x - nx), float(b.y - ny)},
                                         {float(a.x - nx), float(a.y - ny)}};
        for (int i = 0; i < 4; ++i) {
            const engine::Vec2& p = corners[i];
            const engine::Vec2& q = corners[(i + 1) % 4];
            if ((p.y <= y) != (q.y <= y))
                take(p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x));
        }
    }
    if (low > high)
        return std::nullopt;
    return std::make_pair(low, high);
}

// The letters' cross-section at height z against the beads laid there, scanned along lines 0.02 mm apart:
// the section's area left without a bead and the beads' area outside the section, as shares of the section.
struct Coverage {
    double gap = 0.0;
    double outside = 0.0;
};

struct Bead {
    engine::Vec2 a;
    engine::Vec2 b;
    double width = 0.0;
};

// The letters' cross-section at height z and the beads laid there along scan lines 0.02 mm apart, each line
// at y (or, `alongY`, at x) with the section's spans and the beads' merged spans on it.
template <typename Visit>
void scanSection(const std::vector<LetterModel>& letters, double z, const std::vector<Bead>& beads, bool alongY,
                 Visit visit)
{
    constexpr double kStep = 0.02;
    const auto turned = [alongY](engine::Vec2 p) { return alongY ? engine::Vec2(p.y, p.x) : p; };
    std::vector<std::pair<engine::Vec2, engine::Vec2>> edges;  // the section's outline
    double bottom = 1e18, top = -1e18;
    for (const LetterModel& letter : letters)
        for (const MeshFace& face : letter.body.faces) {
            std::vector<engine::Vec2> points;
            for (int i = 0; i < 3; ++i) {
                const engine::Vec3& p = letter.body.vertices[face.v[i]].position;
                const engine::Vec3& q = letter.body.vertices[face.v[(i + 1) % 3]].position;
                if ((p.z >= z) != (q.z >= z)) {
                    const double t = (z - p.z) / (double(q.z) - p.z);
                    points.push_back(turned({float(p.x + (q.x - p.x) * t), float(p.y + (q.y - p.y) * t)}));
                }
            }
            if (points.size() == 2) {
                edges.emplace_back(points[0], points[1]);
                bottom = std::min({bottom, double(points[0].y), double(points[1].y)});
                top = std::max({top, double(points[0].y), double(points[1].y)});
            }
        }
    for (double y = std::floor(bottom / kStep) * kStep + kStep / 2.0; y < top; y += kStep) {
        std::vector<double> crossings;
        for (const auto& [p, q] : edges)
            if ((p.y <= y) != (q.y <= y))
                crossings.push_back(p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x));
        std::sort(crossings.begin(), crossings.end());
        Spans section;
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            section.emplace_back(crossings[i], crossings[i + 1]);
        Spans laid;
        for (const Bead& bead : beads)
            if (const auto span = beadSpan(turned(bead.a), turned(bead.b), bead.width, y))
                laid.push_back(*span);
        mergeSpans(laid);
        visit(y, kStep, section, laid);
    }
}

Coverage sectionCoverage(const std::vector<LetterModel>& letters, double z, const std::vector<Bead>& beads)
{
    double area = 0.0, gap = 0.0, outside = 0.0;
    scanSection(letters, z, beads, false, [&](double, double step, const Spans& section, const Spans& laid) {
        for (const auto& [from, to] : section)
            area += (to - from) * step;
        gap += uncoveredLength(section, laid) * step;
        outside += uncoveredLength(laid, section) * step;
    });
    return area > 0.0 ? Coverage{gap / area, outside / area} : Coverage{1.0, 1.0};
}

// The longest piece of the span that the merged spans leave bare.
double longestBare(const std::pair<double, double>& span, const Spans& laid)
{
    double longest = 0.0, x = span.first;
    for (const auto& [from, to] : laid) {
        if (to <= x)
            continue;
        if (from >= span.second)
            break;
        longest = std::max(longest, from - x);
        x = std::max(x, to);
    }
    return std::max(longest, span.second - x);
}

// What a job lays in its letters' walls.
struct WallMeasures {
    double crowded = 0.0;  // share of the line length within half a width of another line
    std::vector<double> neighbourDistances;
    double flow = 0.0;      // the filament's volume over the letters' volume
    Coverage coverage;      // on the middle layer's section
    double middleZ = 0.0;   // the middle layer's section's height
    std::vector<Bead> middleBeads;
};

class WallJobFixture : public PrintJobFixture {
protected:
    // No line within half a width of another, the section covered but for `gapShare` of it and overflowed by
    // at most `outsideShare`, and the filament within `flowShare` of the letters' volume at the configured flow.
    void expectFilled(double gapShare, double flowShare, double outsideShare = 0.01) const
    {
        const WallMeasures measures = measureWalls();
        SCOPED_TRACE(::testing::Message() << "gap " << measures.coverage.gap << ", outside "
                                          << measures.coverage.outside << ", crowded " << measures.crowded
                                          << ", flow " << measures.flow);
        EXPECT_EQ(measures.crowded, 0.0) << "share of the line length within half a width of another line";
        EXPECT_LE(measures.coverage.gap, gapShare) << "share of the section without a bead";
        EXPECT_LE(measures.coverage.outside, outsideShare) << "beads outside the section, as a share of it";
        EXPECT_NEAR(measures.flow, config.extrusionRatio, flowShare * config.extrusionRatio);
    }

    WallMeasures measureWalls() const
    {
        const double filamentArea = std::numbers::pi * config.filamentDiameter * config.filamentDiameter / 4.0;
        double lettersVolume = 0.0;
        for (const LetterModel& letter : letters)
            lettersVolume += checkBody(letter.body).volume;
        // The layer nearest the letters' half height: what is laid at its height, also where the letters print
        // one after the other, each with layers of its own.
        const float middle = (taskBox._min.z + taskBox._max.z) / 2.0f;
        float middleTop = 0.0f, middleThickness = 0.0f;
        const auto fromMiddle = [middle](float top, float thickness) {
            return std::fabs(top - thickness / 2.0f - middle);
        };
        for (const Move& move : moves)
            if (move.filament > 0.0 && !move.support &&
                fromMiddle(move.to.z, move.thickness) < fromMiddle(middleTop, middleThickness)) {
                middleTop = move.to.z;
                middleThickness = move.thickness;
            }
        double extruded = 0.0;
        std::map<std::size_t, LayerLines> layers;
        std::vector<Bead> beads;
        const Move* previous = nullptr;
        for (const Move& move : moves) {
            if (move.filament > 0.0 && !move.support) {
                extruded += move.filament * filamentArea;
                const double width = beadWidth(move);
                layers[move.layer].add(move, width, previous && previous->filament > 0.0 && previous->to == move.from);
                if (move.to.z == middleTop)
                    beads.push_back({{move.from.x, move.from.y}, {move.to.x, move.to.y}, width});
            }
            previous = &move;
        }
        LayerLines::Crowding crowding;
        for (const auto& [layer, lines] : layers)
            lines.measure(crowding);
        WallMeasures measures;
        measures.crowded = crowding.total > 0.0 ? crowding.crowded / crowding.total : 1.0;
        measures.neighbourDistances = std::move(crowding.neighbourDistances);
        measures.flow = extruded / lettersVolume;
        measures.middleZ = middleTop - middleThickness / 2.0;
        measures.coverage = sectionCoverage(letters, measures.middleZ, beads);
        measures.middleBeads = std::move(beads);
        return measures;
    }
};

class WallJobCheck : public WallJobFixture, public ::testing::TestWithParam<WallCase> {};

// Each wall's loops lie side by side across the letter's wall, whatever the wall and pen: no line lies over
// another, the beads cover the letter's section and stay inside it, and the filament is the letters'
// volume at the configured flow.
TEST_P(WallJobCheck, LoopsFillTheWallSideBySideWithTheConfiguredFlow)
{
    const WallCase& c = GetParam();
    ASSERT_TRUE(slice(JobCase{"Walls", c.command, c.twoColours, false}, {c.wall, c.pen, c.slicerMode}));
    WallMeasures measures = measureWalls();
    SCOPED_TRACE(::testing::Message() << "gap " << measures.coverage.gap << ", outside " << measures.coverage.outside
                                      << ", crowded " << measures.crowded << ", flow " << measures.flow);
    EXPECT_EQ(measures.crowded, 0.0) << "share of the line length within half a width of another line";
    // Side by side: the loops' centres lie a loop's width apart (wall / loops), the infill's a pen apart.
    const int loops = std::max(1, int(std::lround(c.wall / c.pen)));
    std::vector<double>& distances = measures.neighbourDistances;
    if (loops > 1) {
        ASSERT_FALSE(distances.empty());
        std::nth_element(distances.begin(), distances.begin() + distances.size() / 2, distances.end());
        EXPECT_NEAR(distances[distances.size() / 2], c.wall / loops, 0.1 * c.wall / loops);
    }
    EXPECT_NEAR(measures.flow, config.extrusionRatio, 0.03 * config.extrusionRatio);
    EXPECT_LE(measures.coverage.gap, 0.01) << "share of the section without a bead";
    EXPECT_LE(measures.coverage.outside, 0.01) << "beads outside the section, as a share of it";
    expectCleanEnd();
    expectExactFigures();
}

INSTANTIATE_TEST_SUITE_P(WallsAndPens, WallJobCheck,
                         ::testing::Values(WallCase{1.0f, 0.6f, 0}, WallCase{1.2f, 0.6f, 0}, WallCase{0.6f, 0.4f, 0},
                                           WallCase{1.5f, 0.6f, 0}, WallCase{1.0f, 0.4f, 0}, WallCase{0.6f, 0.6f, 0},
                                           WallCase{0.8f, 0.4f, 0}, WallCase{2.0f, 0.6f, 0}, WallCase{1.2f, 0.8f, 0},
                                           WallCase{0.7f, 0.6f, 0}, WallCase{0.5f, 0.4f, 0}, WallCase{0.9f, 0.8f, 0},
                                           WallCase{0.7f, 0.6f, 1}, WallCase{0.5f, 0.4f, 1}, WallCase{0.9f, 0.8f, 1},
                                           WallCase{1.0f, 0.6f, 1}, WallCase{1.2f, 0.6f, 1}, WallCase{0.6f, 0.4f, 1},
                                           WallCase{1.5f, 0.6f, 1}, WallCase{1.0f, 0.4f, 1}, WallCase{0.6f, 0.6f, 1},
                                           WallCase{0.8f, 0.4f, 1}, WallCase{2.0f, 0.6f, 1}, WallCase{1.2f, 0.8f, 1},
                                           WallCase{1.0f, 0.6f, 0, true}, WallCase{1.0f, 0.6f, 1, true},
                                           WallCase{1.0f, 0.6f, 0, true, SlicerCommandMode::PerModel},
                                           WallCase{1.0f, 0.6f, 1, true, SlicerCommandMode::PerModel}),
                         [](const ::testing::TestParamInfo<WallCase>& info) {
                             const WallCase& c = info.param;
                             const char* colours = !c.twoColours                                     ? ""
                                                   : c.command == SlicerCommandMode::PerTask ? "TwoColourBands"
                                                                                              : "TwoColoursLetterByLetter";
                             return std::string(c.slicerMode == 0 ? "Contours" : "Stl") + "Wall" +
                                    std::to_string(int(std::lround(c.wall * 10))) + "Pen" +
                                    std::to_string(int(std::lround(c.pen * 10))) + colours;
                         });

struct SmallLetterCase {
    const char* name;
    const char* font;
    const char* text;
    float em;
    int slicerMode;
    float wall = 1.0f;
    // The characters built, when not all of the text's: the builder fails a character narrower everywhere
    // than twice its wall, whose ring cap has no inside.
    const char* built = nullptr;
    double outside = 0.01;  // the beads' share outside the section at most
};

void PrintTo(const SmallLetterCase& c, std::ostream* out)
{
    *out << '"' << c.text << "\" in " << c.font << " at em " << c.em << " mm, wall " << c.wall << " mm, "
         << (c.slicerMode == 0 ? "contour" : "STL") << " files";
}

class SmallLetterJobCheck : public WallJobFixture, public ::testing::TestWithParam<SmallLetterCase> {};

// Small letters with thin strokes and serifs: where fewer loops fit than the wall asks for, the lines still
// never fold onto each other, fill the stroke and stay inside it.
TEST_P(SmallLetterJobCheck, ThinStrokesAreFilledWithoutFolds)
{
    const SmallLetterCase& c = GetParam();
    LetterWalls walls;
    walls.slicerMode = c.slicerMode;
    walls.font = c.font;
    walls.text = c.text;
    walls.em = c.em;
    walls.wall = c.wall;
    ASSERT_TRUE(slice(JobCase{"Small", SlicerCommandMode::PerTask, false, false}, walls));
    ASSERT_EQ(letters.size(), std::string_view(c.built ? c.built : c.text).size()) << "the letters built are printed";
    // The small letters' rule: 3 % of the section bare at most, 1 % overflowed (less where told), the flow
    // within 5 %.
    expectFilled(0.03, 0.05, c.outside);
    expectPrintableRuns();
}

INSTANTIATE_TEST_SUITE_P(
    SmallLetters, SmallLetterJobCheck,
    ::testing::Values(SmallLetterCase{"ContoursSerifOAB8e", "DejaVuSerif.ttf", "OAB8e", 25.0f, 0},
                      SmallLetterCase{"StlSerifOAB8e", "DejaVuSerif.ttf", "OAB8e", 25.0f, 1},
                      // Where a serif's loop is let into its stem's, the lines across stay inside the serif.
                      SmallLetterCase{"ContoursSerifIl1", "DejaVuSerif.ttf", "il1", 20.0f, 0, 0.8f, nullptr, 0.005},
                      SmallLetterCase{"StlSerifIl1", "DejaVuSerif.ttf", "il1", 20.0f, 1, 0.8f, nullptr, 0.005},
                      // The "l" is about 1.1 mm wide at most: no room for a ring cap's inside with 0.6 mm walls.
                      // Serifs 0.6 mm thin get one line each, which ends where its bead's tip meets the serif's
                      // end: its round end leaves the serif's square corners bare but does not reach past it.
                      SmallLetterCase{"ContoursSerifIl1Em12", "DejaVuSerif.ttf", "il1", 12.0f, 0, 0.6f, "i1"},
                      SmallLetterCase{"StlSerifIl1Em12", "DejaVuSerif.ttf", "il1", 12.0f, 1, 0.6f, "i1"},
                      // Strokes 1.0 to 1.3 mm wide, too thin anywhere for a hollow: the loops of their two faces
                      // meet in the middle, with no slit between them and no loop over the other.
                      SmallLetterCase{"ContoursExtraLightEa", "DejaVuSans-ExtraLight.ttf", "ea", 30.0f, 0, 0.7f},
                      SmallLetterCase{"StlExtraLightEa", "DejaVuSans-ExtraLight.ttf", "ea", 30.0f, 1, 0.7f},
                      SmallLetterCase{"ContoursBoldO8ea", "DejaVuSans-Bold.ttf", "O8ea", 16.0f, 0},
                      SmallLetterCase{"StlBoldO8ea", "DejaVuSans-Bold.ttf", "O8ea", 16.0f, 1}),
    [](const ::testing::TestParamInfo<SmallLetterCase>& info) { return std::string(info.param.name); });

class CjkSignJobCheck : public WallJobFixture, public ::testing::TestWithParam<int> {};

// A CJK sign as tall as the printer: its many strokes, thin and crossing, are filled without folds, its
// lines are ones a printer can lay, and the job ends clear of its top layer.
TEST_P(CjkSignJobCheck, ManyStrokesUpToTheBuildHeightAreFilled)
{
    const std::string font = testsupport::cjkFontPath();
    if (font.empty())
        FAIL() << "no CJK font: install fonts-noto-cjk (scripts/install-deps.sh)";
    LetterWalls walls;
    walls.slicerMode = GetParam();
    walls.font = font.c_str();
    walls.text = "\xe6\xb0\xb8";  // "eternal": every kind of stroke
    walls.em = 40.0f;
    walls.height = float(printer.volumeZ);
    ASSERT_TRUE(slice(JobCase{"CjkSign", SlicerCommandMode::PerTask, false, false}, walls));
    ASSERT_EQ(letters.size(), 1u);
    expectFilled(0.01, 0.03);
    expectCleanEnd();
    expectExactFigures();
}

INSTANTIATE_TEST_SUITE_P(BuildHeight, CjkSignJobCheck, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "Contours" : "Stl");
                         });

// A square letter with a bar 0.25 mm wide (under half the pen) standing out of its right side.
OutlineGroups squareWithThinBar()
{
    const Path outline{{0, 0},           {10000, 0},    {10000, 4875},  {15000, 4875},
                       {15000, 5125},    {10000, 5125}, {10000, 10000}, {0, 10000}};
    return {{outline}};
}

class ThinStrokeJobCheck : public WallJobFixture, public ::testing::TestWithParam<int> {};

// A stroke narrower than half a pen gets one line of half a pen along its middle: the section stays covered
// (left out, the bar is 4 % of it), the line's overflow past the stroke's sides stays small, and the flow holds.
TEST_P(ThinStrokeJobCheck, AStrokeNarrowerThanHalfAPenIsPrintedAlongItsMiddle)
{
    LetterWalls walls;
    walls.slicerMode = GetParam();
    walls.outlines = squareWithThinBar();
    ASSERT_TRUE(slice(JobCase{"ThinStroke", SlicerCommandMode::PerTask, false, false}, walls));
    expectFilled(0.01, 0.03);
    expectPrintableRuns();
}

INSTANTIATE_TEST_SUITE_P(SubHalfPenStroke, ThinStrokeJobCheck, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "Contours" : "Stl");
                         });

std::string modeName(const ::testing::TestParamInfo<int>& info)
{
    return info.param == 0 ? "Contours" : "Stl";
}

class FilledIslandsJobCheck : public WallJobFixture, public ::testing::TestWithParam<int> {
protected:
    // The travel retractions of each layer that prints the letters.
    std::vector<int> layerRetractions() const
    {
        std::map<std::size_t, int> byLayer;
        for (const Move& move : moves) {
            if (move.filament > 0.0 && !move.support)
                byLayer.try_emplace(move.layer, 0);
            if (move.eChange < 0.0 && move.from.x == move.to.x && move.from.y == move.to.y && !move.support)
                ++byLayer[move.layer];
        }
        std::vector<int> counts;
        for (const auto& [layer, count] : byLayer)
            counts.push_back(count);
        return counts;
    }
};

// Letters of many islands with filled tops and bottoms: a filled layer prints each island's walls, infill
// and bridges before it travels to the next island, so it retracts about as often as a layer of walls.
TEST_P(FilledIslandsJobCheck, FilledLayersArePrintedIslandByIsland)
{
    LetterWalls walls;
    walls.slicerMode = GetParam();
    walls.text = "i:%ij";
    walls.top = TOP_FILL;
    walls.bottom = BOTTOM_FILL;
    ASSERT_TRUE(slice(JobCase{"FilledIslands", SlicerCommandMode::PerTask, false, false}, walls));
    std::vector<int> counts = layerRetractions();
    ASSERT_FALSE(counts.empty());
    std::vector<int> sorted = counts;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const int median = sorted[sorted.size() / 2];
    for (std::size_t layer = 0; layer < counts.size(); ++layer)
        EXPECT_LE(counts[layer], 2 * median + 4) << "layer " << layer << ", the median layer " << median;
    expectPrintableRuns();
}

INSTANTIATE_TEST_SUITE_P(FillTopAndBottom, FilledIslandsJobCheck, ::testing::Values(0, 1), modeName);

class CrossbarJobCheck : public WallJobFixture, public ::testing::TestWithParam<int> {};

// A serif "e" whose crossbar (1.29 mm) is a little narrower than its two walls' loops and a strip's least
// line: the loops' beads meet across it, leaving no bare slit along it nor in its joints with the stem and
// the bowl, where the two beads turn apart.
TEST_P(CrossbarJobCheck, NoSlitAlongANarrowCrossbarNorInItsJoints)
{
    LetterWalls walls;
    walls.slicerMode = GetParam();
    walls.font = "DejaVuSerif.ttf";
    walls.text = "e";
    walls.em = 25.0f;
    ASSERT_TRUE(slice(JobCase{"Crossbar", SlicerCommandMode::PerTask, false, false}, walls));
    ASSERT_EQ(letters.size(), 1u);
    const WallMeasures measures = measureWalls();
    // The crossbar: across the letter's middle third a line meets the bowl, the crossbar and the top, the
    // crossbar the middle of the three spans; it runs from the stem to the end of the counter above it.
    const engine::AABB box = letters[0].body.getAABB();
    const float third = (box._max.x - box._min.x) / 3.0f;
    double barBottom = 1e18, barTop = -1e18, barLeft = 1e18, barRight = -1e18;
    const auto scanBar = [&](auto visit) {
        scanSection(letters, measures.middleZ, measures.middleBeads, true,
                    [&](double x, double, const Spans& section, const Spans&) {
                        if (section.size() == 3)
                            visit(x, section[1]);
                    });
    };
    scanBar([&](double x, const std::pair<double, double>& bar) {
        if (x > box._min.x + third && x < box._max.x - third)
            barBottom = std::min(barBottom, bar.first), barTop = std::max(barTop, bar.second);
    });
    ASSERT_LT(barTop - barBottom, 1.5) << "the crossbar's faces";
    scanBar([&](double x, const std::pair<double, double>& bar) {
        if (bar.first < barTop && bar.second > barBottom)
            barLeft = std::min(barLeft, x), barRight = std::max(barRight, x);
    });
    ASSERT_GT(barRight - barLeft, 5.0) << "the crossbar's length";
    // Every line across it between its faces, its joints included: from a wall's width inside the stem to the
    // end of the counter, past the joint with the bowl's right side.
    double widestSlit = 0.0, widestAt = 0.0;
    scanSection(letters, measures.middleZ, measures.middleBeads, true,
                [&](double x, double, const Spans& section, const Spans& laid) {
                    if (x < barLeft - walls.wall || x > barRight)
                        return;
                    for (const auto& [from, to] : section) {
                        const std::pair<double, double> bar{std::max(from, barBottom), std::min(to, barTop)};
                        const double bare = bar.first < bar.second ? longestBare(bar, laid) : 0.0;
                        if (bare > widestSlit)
                            widestSlit = bare, widestAt = x;
                    }
                });
    EXPECT_LE(widestSlit, 0.1) << "mm bare across the crossbar at x " << widestAt;
    expectFilled(0.03, 0.05);
}

INSTANTIATE_TEST_SUITE_P(SerifE, CrossbarJobCheck, ::testing::Values(0, 1), modeName);

// Two square letters 10 mm wide, 1 mm apart.
OutlineGroups twoBoxes()
{
    const Path left{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
    const Path right{{11000, 0}, {21000, 0}, {21000, 10000}, {11000, 10000}};
    return {{left}, {right}};
}

class UnliftedTravelJobCheck : public PrintJobFixture, public ::testing::TestWithParam<int> {};

// Without the travels' lift, a travel from one letter to the other crosses air, however short: it retracts.
TEST_P(UnliftedTravelJobCheck, EveryTravelBetweenLettersRetracts)
{
    LetterWalls walls;
    walls.slicerMode = GetParam();
    walls.outlines = twoBoxes();
    walls.zLift = 0.0f;
    // Loops 0.4 mm wide: the outer ones lie 1.4 mm apart across the gap, under the least retracting travel.
    walls.wall = 0.8f;
    walls.pen = 0.4f;
    ASSERT_TRUE(slice(JobCase{"TwoBoxes", SlicerCommandMode::PerTask, false, false}, walls));
    ASSERT_EQ(letters.size(), 2u);
    ASSERT_EQ(config.travel.liftHeight, 0.0f);
    // The gap's middle in x, the letters centred on the plate.
    const float gap = (letters[0].body.getAABB()._max.x + letters[1].body.getAABB()._min.x) / 2.0f;
    int crossings = 0;
    int unretracted = 0;
    const Move* lastExtrusion = nullptr;
    bool retracted = false;
    for (const Move& move : moves) {
        if (move.support)
            continue;
        if (move.filament > 0.0) {
            if (lastExtrusion && (lastExtrusion->to.x < gap) != (move.from.x < gap)) {
                ++crossings;
                unretracted += retracted ? 0 : 1;
            }
            lastExtrusion = &move;
            retracted = false;
        } else if (move.eChange < 0.0) {
            retracted = true;
        }
    }
    EXPECT_GT(crossings, 0);
    EXPECT_EQ(unretracted, 0) << "travels between the letters without a retraction, of " << crossings;
}

INSTANTIATE_TEST_SUITE_P(LiftOff, UnliftedTravelJobCheck, ::testing::Values(0, 1), modeName);

} // namespace

namespace {

struct TallCase {
    int quality;
    float layer;
    int slicerMode;
};

std::string tallCaseName(const ::testing::TestParamInfo<TallCase>& info)
{
    const TallCase& c = info.param;
    static const char* const qualities[] = {"Low", "Medium", "High"};
    return std::string(c.slicerMode == 0 ? "Contours" : "Stl") + qualities[c.quality] +
           (c.layer > 0.0f ? "Layer02" : "");
}

class TallLetterJob : public PrintJobFixture, public ::testing::TestWithParam<TallCase> {};

// Letters as tall as the printer, or a tenth of a millimetre less, slice: their last layer ends at their
// top, never above it or the build volume.
TEST_P(TallLetterJob, SlicesUpToTheBuildHeight)
{
    const TallCase& c = GetParam();
    for (const float below : {0.1f, 0.0f}) {
        moves.clear();
        LetterWalls walls;
        walls.slicerMode = c.slicerMode;
        walls.text = "I";
        walls.height = float(printer.volumeZ) - below;
        walls.quality = c.quality;
        walls.layer = c.layer;
        ASSERT_TRUE(slice(JobCase{"Tall", SlicerCommandMode::PerTask, false, false}, walls)) << walls.height;
        float highestPrinted = 0.0f;
        for (const Move& move : moves) {
            ASSERT_LE(move.to.z, float(printer.volumeZ));
            if (move.filament > 0.0)
                highestPrinted = std::max(highestPrinted, move.to.z);
        }
        EXPECT_LE(highestPrinted, taskBox._max.z + 0.001f) << walls.height;
        EXPECT_GE(highestPrinted, taskBox._max.z - config.layerHeight / 2.0f) << walls.height;
        expectCleanEnd();
        expectExactFigures();
    }
}

// Letters just below, at and just above the build height: the program warns about the very letters the
// slicer refuses, whatever the layers, and the slicer's refusal names the letter's height as too tall.
// Within the micrometre's tolerance (the program's 100.00 mm letter reaches a few nanometres above 100 mm)
// a letter is neither warned about nor refused, and its highest extrusion stays at or below its top.
TEST_P(TallLetterJob, TheProgramAndTheSlicerAgreeOnTooTall)
{
    const TallCase& c = GetParam();
    mustSlice = false;
    for (const float height : {99.99f, 100.0f, 100.0005f, 100.0009f, 100.0011f, 100.01f, 100.1f}) {
        moves.clear();
        LetterWalls walls;
        walls.slicerMode = c.slicerMode;
        walls.text = "I";
        walls.height = height;
        walls.quality = c.quality;
        walls.layer = c.layer;
        const bool sliced = slice(JobCase{"Tall", SlicerCommandMode::PerTask, false, false}, walls);
        BuildVolume volume(printer.volumeX, printer.volumeY, printer.volumeZ);
        const bool warned = volume.checkBounds(taskBox);
        EXPECT_EQ(warned, height > 100.001f) << height;
        EXPECT_EQ(sliced, !warned) << height << ": " << slicerMessage;
        float highestPrinted = 0.0f;
        for (const Move& move : moves)
            highestPrinted = move.filament > 0.0 ? std::max(highestPrinted, move.to.z) : highestPrinted;
        EXPECT_LE(highestPrinted, taskBox._max.z) << height;
        if (!sliced) {
            char named[16];
            std::snprintf(named, sizeof named, "(%.2f", double(height));
            EXPECT_TRUE(slicerMessage.starts_with("too-tall: ")) << slicerMessage;
            EXPECT_NE(slicerMessage.find(named), std::string::npos) << slicerMessage;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Qualities, TallLetterJob,
                         ::testing::Values(TallCase{0, 0.0f, 0}, TallCase{1, 0.0f, 0}, TallCase{2, 0.0f, 0},
                                           TallCase{1, 0.2f, 0}, TallCase{0, 0.0f, 1}, TallCase{1, 0.0f, 1},
                                           TallCase{2, 0.0f, 1}, TallCase{1, 0.2f, 1}),
                         tallCaseName);

} // namespace

namespace {

class IgnoredReports final : public SliceJobReporter {
public:
    void report(SliceJobEvent::Kind, float, const std::string&) override {}
};

// A task's job through the slicing worker with the stand-in slicer, on the fixture's printer and folder.
class WholeJob : public PrintJobFixture, public ::testing::Test {
protected:
    SliceJobResult runWholeJob(SliceJobInput input, const engine::AABB& taskBox)
    {
        input.printer = printer;
        input.taskBox = taskBox;
        input.folder = dir.path().string() + "/";
        input.slicerProgram = SlicerProcess::defaultProgram();
        IgnoredReports reports;
        const std::atomic<bool> cancelled{false};
        return runSliceJob(input, reports, cancelled);
    }
};

class CrowdedPlateJob : public WholeJob {};

// A two-colour "L" 800 mm tall on a plate that leaves 83 mm beside it on each side and none in front or
// behind, through the whole print road with the stand-in slicer: the program turns the waste wall into a
// side strip, and the slicer finds room there for the prime line too, across the plate from where it asks.
TEST_F(CrowdedPlateJob, TwoColourLetterSlicesAroundTheProgramsWasteWall)
{
    LetterWalls walls;
    walls.text = "L";
    walls.em = 1100.0f;
    walls.height = 5.0f;
    letters = signLetters(true, walls);
    ASSERT_EQ(letters.size(), 1u);
    const engine::AABB box = letters[0].body.getAABB();
    ASSERT_NEAR(box._max.y - box._min.y, 800.0f, 50.0f);
    printer.volumeX = int(std::ceil(box._max.x - box._min.x)) + 2 * 83;
    printer.volumeY = int(std::ceil(box._max.y - box._min.y)) + 8;
    PrintTask job = printtest::task(1, box._max.z);
    for (std::size_t b = 0; b < COLOUR_BAND_COUNT; ++b) {
        job.bandExtruders[b] = letters[0].bandExtruder[b];
        job.bandHeights[b] = box._max.z * letters[0].bandFraction[b];
    }
    SliceJobInput input = snapshotTask(job, letters);
    input.params = printtest::defaultParams();
    input.params.wasteMode = 1;
    const WasteWallPosition wall = wasteWallPosition(box, halfPlateSize(printer));
    input.params.wasteWallX = wall.x;
    input.params.wasteWallY = wall.y;
    const SliceJobResult result = runWholeJob(input, box);
    ASSERT_EQ(result.state, SliceJobState::Finished) << result.errorKey << " " << result.errorDetail;
    EXPECT_LT(result.config.wasteWall.sizeX, result.config.wasteWall.sizeY) << "the wall stands beside the letter";
    EXPECT_GT(result.filamentT1, 0.0f) << "both colours print";
}

class FaceWallJob : public WholeJob {};

// Letters whose walls are narrower than ring walls go to the stand-in slicer as faces alone; in a contour job
// without the STL files that show their width the slicer warns about each letter, and the job lists every
// warning by its letter, as the workspace names the letters, in the task's order.
TEST_F(FaceWallJob, EachLettersFaceWallWarningIsListedByItsCharacter)
{
    LetterWalls walls;
    walls.text = "ea";
    walls.wall = 0.6f;
    walls.pen = 0.6f;
    letters = signLetters(false, walls);
    ASSERT_EQ(letters.size(), 2u);
    engine::AABB box;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        letters[i].name = std::string(1, walls.text[i]);
        box.merge(letters[i].body.getAABB());
    }
    SliceJobInput input = snapshotTask(printtest::task(2, box._max.z), letters);
    input.params = printtest::defaultParams();
    input.params.slicerMode = 0;
    input.penWidth = walls.pen;
    const SliceJobResult result = runWholeJob(input, box);
    ASSERT_EQ(result.state, SliceJobState::Finished) << result.errorKey << " " << result.errorDetail;
    EXPECT_EQ(result.slicerWarnings,
              (std::vector<JobWarning>{{kFaceWallsKey, "e", ""}, {kFaceWallsKey, "a", ""}}));
}

} // namespace
