// Print jobs as a printer takes them: the G-code the stand-in slicer writes from the print road's own
// configuration, contour files and command line, checked for every move inside the build volume, waste
// only where colours change, and nothing printed in the air or under what already stands.
#include "print/PrintFixtures.h"

#include "print/job/ContourFile.h"
#include "print/job/JobFiles.h"
#include "print/job/LayerPlan.h"
#include "print/job/PrintCommand.h"
#include "print/job/SlicerCommand.h"
#include "print/job/SlicerConfigMapping.h"
#include "print/params/PrinterContext.h"

#include "GlyphOutlines.h"
#include "geometry/builder/LetterBuilder.h"
#include "slicing/GcodeParser.h"
#include "slicing/SlicerConfig.h"
#include "slicing/SlicerProcess.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace print;

namespace {

struct JobCase {
    const char* name;
    SlicerCommandMode mode;
    bool twoColours;
    bool brim;
};

// "SIGN" at 40 mm in the middle of the plate; the upper half of every letter in the second colour.
std::vector<LetterModel> signLetters(bool twoColours)
{
    std::vector<LetterModel> letters;
    LetterBuilder().build(testsupport::glyphOutlines(testsupport::glyphFontPath(), "SIGN", 40.0f), letters,
                          LetterParams());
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
};

// The highest material printed so far over each half-millimetre cell of the plate.
class Heights {
public:
    explicit Heights(const PrinterContext& printer)
        : _halfX(printer.volumeX / 2.0f), _halfY(printer.volumeY / 2.0f), _columns(int(printer.volumeX / kCell) + 1),
          _tops(std::size_t(_columns) * std::size_t(printer.volumeY / kCell + 1), -1.0f)
    {
    }

    // Cells under the move, sampled every quarter millimetre.
    std::vector<std::size_t> cellsAlong(const Move& move) const
    {
        const float length = std::hypot(move.to.x - move.from.x, move.to.y - move.from.y);
        const int steps = std::max(1, int(std::ceil(length / 0.25f)));
        std::vector<std::size_t> cells;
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
    void raise(std::size_t cell, float z) { _tops[cell] = std::max(_tops[cell], z); }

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
};

class PrintJobCheck : public ::testing::TestWithParam<JobCase> {
protected:
    // Slices the job through the print road; false (with a failure) when any step fails.
    bool slice(const JobCase& job)
    {
        letters = signLetters(job.twoColours);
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
        const WasteWallPosition wall = wasteWallPosition(taskBox, halfPlateSize(printer));
        params.wasteWallX = wall.x;
        params.wasteWallY = wall.y;

        const JobFiles files(dir.path().string() + "/", task);
        SlicerConfig config;
        EXPECT_TRUE(writeSlicerConfig(task, params, printer, taskBox, 0.6f, config, files.config()));
        EXPECT_TRUE(writeContourFiles(task, letters, params, config, SliceJob(), files));
        firstLayerTop = config.firstLayerHeight;
        const SlicerCommand command = buildSlicerCommand(job.mode, task, letters, params, printer, files);
        EXPECT_FALSE(command.error);
        SlicerProcess slicer;
        EXPECT_TRUE(slicer.start(SlicerProcess::defaultProgram(), command.arguments));
        float progress = 0.0f;
        while (slicer.poll() == 1)
            slicer.readProgress(progress);
        EXPECT_EQ(slicer.exitCode(), 0);
        ParsedLayers layers;
        GcodeParser parser;
        EXPECT_EQ(parser.loadFile(files.gcode(), layers), 0);
        toolChanges = parser.toolChanges();
        collect(layers);
        return !HasFailure();
    }

    void collect(const ParsedLayers& layers)
    {
        const GcodeMove* previous = nullptr;
        for (const ParsedLayer& layer : layers)
            for (const GcodePath& path : layer)
                for (const GcodeMove& move : path.moves) {
                    if (previous) {
                        const bool extruding =
                            previous->extruderCode == move.extruderCode && move.e > previous->e &&
                            (move.position.x != previous->position.x || move.position.y != previous->position.y);
                        moves.push_back({previous->position, move.position, path.thickness, move.isModel == 0,
                                         extruding ? move.e - previous->e : 0.0});
                    }
                    previous = &move;
                }
    }

    // Whether the point lies over a letter's body (grown by a millimetre).
    bool overLetter(float x, float y) const
    {
        return std::any_of(letters.begin(), letters.end(), [x, y](const LetterModel& letter) {
            const engine::AABB box = letter.body.getAABB();
            return x > box._min.x - 1.0f && x < box._max.x + 1.0f && y > box._min.y - 1.0f && y < box._max.y + 1.0f;
        });
    }

    testsupport::TempDir dir;
    PrinterContext printer;
    std::vector<LetterModel> letters;
    engine::AABB taskBox;
    PrintTask task;
    float firstLayerTop = 0.0f;
    int toolChanges = 0;
    std::vector<Move> moves;
};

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
        ASSERT_FALSE(overLetter(e.from.x, e.from.y) || overLetter(e.to.x, e.to.y))
            << "waste at " << e.to.x << "," << e.to.y << "," << e.to.z;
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
            heights.raise(cell, e.to.z);
    }
    EXPECT_EQ(travelsThrough, 0);
    EXPECT_EQ(underMaterial, 0);
    EXPECT_EQ(inTheAir, 0);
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
