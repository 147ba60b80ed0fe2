/*
 * Writes G-code text to a temporary file, loads it through GcodeParser::loadFile while capturing
 * standard output, and checks the parsed layers, where each layer is a list of paths with a
 * thickness and moves. It also checks the parser's counters, the header values read from job
 * files, and the printed failure messages. Dialect pairs each text with a check lambda run under
 * SCOPED_TRACE. The other tests compare equivalent inputs: E resets against absolute E, CR LF
 * against LF, and block-straddling lines. Further tests cover failures and a cancel flag passed to
 * loadFile.
 */
#include "slicing/GcodeParser.h"
#include "slicing/GcodeStats.h"
#include "slicing/SlicerConfig.h"
#include "slicing/XgcodeFile.h"

#include "SlicingFiles.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

// One move that sets X, Y, Z and F together; moves made before all four are known are dropped, so
// most cases begin with this line.
constexpr const char* kStart = "G1 X0 Y0 Z0.2 F1200\n";

// Keeps the parser alive beside its layers so that the checks can read accessors such as
// toolChanges(). result is 0 on success and -1 on failure.
struct Loaded {
    int result = 0;
    ParsedLayers layers;
    GcodeParser parser;
    std::string output;
};

Loaded load(const std::string& content, const std::string& name = "part.gcode")
{
    testsupport::TempDir dir;
    slicingtest::writeFile(dir.file(name), content);
    Loaded loaded;
    // Failure messages go to standard output, so the output is captured around the load for the
    // checks.
    testing::internal::CaptureStdout();
    loaded.result = loaded.parser.loadFile(dir.file(name), loaded.layers);
    loaded.output = testing::internal::GetCapturedStdout();
    return loaded;
}

// Takes the last move of the last path of the last layer; every one of these must be non-empty.
const GcodeMove& lastMove(const Loaded& loaded)
{
    return loaded.layers.back().back().moves.back();
}

size_t moveCount(const ParsedLayers& layers)
{
    size_t count = 0;
    for (const ParsedLayer& layer : layers)
        for (const GcodePath& path : layer)
            count += path.moves.size();
    return count;
}

struct ReaderCase {
    const char* name;
    std::string gcode;
    std::function<void(const Loaded&)> check;
};

TEST(GcodeParser, Dialect)
{
    const ReaderCase cases[] = {
        {"no layer comment: one layer, one path", std::string(kStart) + "G1 X10 E1\n",
         [](const Loaded& l) {
             ASSERT_EQ(l.layers.size(), 1u);
             ASSERT_EQ(l.layers[0].size(), 1u);
             EXPECT_FLOAT_EQ(l.layers[0][0].thickness, 0.2f);
             EXPECT_EQ(l.layers[0][0].moves.size(), 2u);
         }},
        {"the first layer comment never commits", std::string(kStart) + ";layer:0.3\nG1 X10 E1\n",
         [](const Loaded& l) {
             ASSERT_EQ(l.layers.size(), 1u);
             ASSERT_EQ(l.layers[0].size(), 2u);
             // A layer comment before any committed layer opens a second path in the same layer,
             // with the comment's thickness.
             EXPECT_FLOAT_EQ(l.layers[0][1].thickness, 0.3f);
         }},
        {"three layer comments in a row",
         std::string(";layer:0.2\n") + kStart + ";layer:0.2\n;layer:0.2\n;layer:0.2\n",
         [](const Loaded& l) {
             // Three layers are expected: the first holds the start move, the second one path
             // without moves, and the third no path.
             ASSERT_EQ(l.layers.size(), 3u);
             ASSERT_EQ(l.layers[0].size(), 1u);
             EXPECT_EQ(l.layers[0][0].moves.size(), 1u);
             ASSERT_EQ(l.layers[1].size(), 1u);
             EXPECT_TRUE(l.layers[1][0].moves.empty());
             EXPECT_TRUE(l.layers[2].empty());
         }},
        {"an empty line after a committing layer comment opens a path",
         std::string(";layer:0.2\n") + kStart + ";layer:0.25\n\n",
         [](const Loaded& l) {
             ASSERT_EQ(l.layers.size(), 2u);
             ASSERT_EQ(l.layers[1].size(), 1u);
             EXPECT_FLOAT_EQ(l.layers[1][0].thickness, 0.25f);
         }},
        {"extrusion ratio opens a path with the current move",
         std::string(kStart) + "G1 X5 E1\n;extrude_ratio:1.5\nG1 X6 E2\n",
         [](const Loaded& l) {
             ASSERT_EQ(l.layers[0].size(), 2u);
             // The extrusion ratio multiplies the thickness: 0.2 × 1.5 = 0.3.
             EXPECT_FLOAT_EQ(l.layers[0][1].thickness, 0.3f);
             ASSERT_EQ(l.layers[0][1].moves.size(), 2u);
             // The new path opens with the move at X5, E1 repeated, so it holds that move and the
             // X6 move.
             EXPECT_FLOAT_EQ(l.layers[0][1].moves[0].position.x, 5.0f);
             EXPECT_DOUBLE_EQ(l.layers[0][1].moves[0].e, 1.0);
         }},
        {"moves before X, Y, Z and F are known are dropped with their E",
         "G1 X1 Y1 E5\nG1 Z0.2 F100 X2\nG1 X3 E6\n",
         [](const Loaded& l) {
             const auto& moves = l.layers[0][0].moves;
             ASSERT_EQ(moves.size(), 2u);
             // The X1 Y1 E5 move is dropped with its E: the first kept move has e 0, and the next
             // keeps its raw E6.
             EXPECT_DOUBLE_EQ(moves[0].e, 0.0);
             EXPECT_DOUBLE_EQ(moves[1].e, 6.0);
         }},
        {"G28 with X0 Y0 moves, G21 and G90 change nothing", std::string("G1 X5 Y5 Z1 F600\nG21\nG90\nG28 X0 Y0\n"),
         [](const Loaded& l) {
             // G28 X0 Y0 sets x to 0 and leaves z at 1.
             EXPECT_FLOAT_EQ(lastMove(l).position.x, 0.0f);
             EXPECT_FLOAT_EQ(lastMove(l).position.z, 1.0f);
         }},
        {"G3 is followed to its end point", std::string(kStart) + "G3 X5 Y5 I1 J1 E1\n",
         [](const Loaded& l) {
             EXPECT_FLOAT_EQ(lastMove(l).position.x, 5.0f);
             EXPECT_DOUBLE_EQ(lastMove(l).e, 1.0);
         }},
        {"line numbers are skipped; a bare number does nothing", std::string(kStart) + "N10 G1 X7\nN11\n",
         [](const Loaded& l) {
             // N10 is skipped and G1 X7 still moves; N11 alone adds nothing, so only the start
             // move and the X7 move remain.
             EXPECT_EQ(l.layers[0][0].moves.size(), 2u);
             EXPECT_FLOAT_EQ(lastMove(l).position.x, 7.0f);
         }},
        {"support blocks", std::string(kStart) + ";support-start:\nG1 X1\n;support-end:\nG1 X2\n",
         [](const Loaded& l) {
             const auto& moves = l.layers[0][0].moves;
             ASSERT_EQ(moves.size(), 3u);
             // Moves between the support comments have isModel 0; after support-end they are model
             // moves again.
             EXPECT_EQ(moves[1].isModel, 0);
             EXPECT_EQ(moves[2].isModel, 1);
         }},
        {"G92 E0 keeps e growing", std::string(kStart) + "G1 X1 E2\nG92 E0\nG1 X2 E1\n",
         [](const Loaded& l) { EXPECT_DOUBLE_EQ(lastMove(l).e, 3.0); }},
        {"G92 E2 after E5, then a move without E", std::string(kStart) + "G1 X1 E5\nG92 E2\nG1 X2\n",
         [](const Loaded& l) { EXPECT_DOUBLE_EQ(lastMove(l).e, 5.0); }},
        {"G92 X0 at X10, then a move along Y only", "G1 X10 Y0 Z0.2 F100\nG92 X0\nG1 Y5\n",
         [](const Loaded& l) {
             // G92 X0 at X10 makes later X values relative to 10: Y5 alone keeps x at 10, and in
             // the next case X1 lands at 11.
             EXPECT_FLOAT_EQ(lastMove(l).position.x, 10.0f);
             EXPECT_FLOAT_EQ(lastMove(l).position.y, 5.0f);
         }},
        {"G92 X0 at X10, then X1", "G1 X10 Y0 Z0.2 F100\nG92 X0\nG1 X1\n",
         [](const Loaded& l) { EXPECT_FLOAT_EQ(lastMove(l).position.x, 11.0f); }},
        {"M108 without T selects T0 without counting; T1 twice counts once",
         std::string(kStart) + "M108 T1\nG1 X1 E1\nM108 T1\nM108\nG1 X2 E1\n",
         [](const Loaded& l) {
             const auto& moves = l.layers[0][0].moves;
             // T1 gives extruder code 1, while a bare M108 selects T0, which gives code 2.
             EXPECT_EQ(moves[1].extruderCode, 1);
             EXPECT_EQ(moves[2].extruderCode, 2);
             EXPECT_DOUBLE_EQ(moves[2].e, 1.0);
             // The repeated M108 T1 and the bare M108 are not counted, which leaves one tool
             // change.
             EXPECT_EQ(l.parser.toolChanges(), 1);
         }},
        {"M118 position", "M118 X1.5 Y-2 Z3\n",
         [](const Loaded& l) { EXPECT_EQ(l.parser.m118Position(), engine::Vec3(1.5f, -2.0f, 3.0f)); }},
        {"joining move: a new layer starts where the last ended",
         std::string(";layer:0.2\n") + kStart + "G1 X10 E1\n;layer:0.2\nG1 X5 Y5 Z0.4 E2\nG1 X6 E3\n",
         [](const Loaded& l) {
             ASSERT_EQ(l.layers.size(), 2u);
             const auto& moves = l.layers[1][0].moves;
             ASSERT_EQ(moves.size(), 3u);
             // The new layer's path starts with a joining move at the end of the layer below, (10,
             // 0, 0.2), before its own move.
             EXPECT_EQ(moves[0].position, engine::Vec3(10, 0, 0.2f));
             EXPECT_EQ(moves[1].position, engine::Vec3(5, 5, 0.4f));
         }},
        {"travel into a new layer gets no joining move",
         std::string(";layer:0.2\n") + kStart + "G1 X10 E1\n;layer:0.2\nG0 X5 Y5 Z0.4\n",
         [](const Loaded& l) { EXPECT_EQ(l.layers[1][0].moves.size(), 1u); }},
        {"a 5000-character line is kept", std::string(kStart) + "G1 X7 E1 ;" + std::string(5000, 'c') + "\nG1 X8\n",
         [](const Loaded& l) {
             const auto& moves = l.layers[0][0].moves;
             ASSERT_EQ(moves.size(), 3u);
             // The 5000-character comment does not stop the reader, and the move in front of it
             // still reads X7.
             EXPECT_FLOAT_EQ(moves[1].position.x, 7.0f);
         }},
        {"signs and blanks", std::string(kStart) + "  G1 X+3 Y-2.5e1\tE .5\n",
         [](const Loaded& l) {
             // X+3 reads 3, Y-2.5e1 reads -25, and a tab before the E letter and a blank between E
             // and .5 still give e 0.5.
             EXPECT_EQ(lastMove(l).position, engine::Vec3(3, -25, 0.2f));
             EXPECT_DOUBLE_EQ(lastMove(l).e, 0.5);
         }},
    };
    for (const ReaderCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case writes and loads its own file.
        const Loaded loaded = load(test.gcode);
        ASSERT_EQ(loaded.result, 0);
        test.check(loaded);
    }
}

// The slicer starts E again from 0 ("G92 E0") after the first move of every layer and at every tool change;
// the reader follows it (joining each layer to the one below as before),
// so the same job read with and without the resets gives the same moves, filament and time.
TEST(GcodeParser, EResetsLeaveTheJobAsItWas)
{
    // In the reset job, values count from the last G92 E0. After the retract to 999.95, E1.3
    // stands for 999.95 + 1.3 = 1001.25. Back on T0, E1.3 stands for 1000.7 + 1.3 = 1002.
    const std::string absolute = "M108 T0\n;layer:0.27\nG0 F4200 X0 Y0 Z0.27\nG1 F1200 X10 Y0 E1000.5\n"
                                 "G1 F1200 X10 Y10 E1001.25\n;layer:0.2\nG1 F1800 E999.95\nG0 F2400 Z0.47\n"
                                 "G0 F13200 X0 Y0\nG1 F1800 E1001.25\nG1 F3000 X10 Y0 E1002\nG1 F1800 E1000.7\n"
                                 "M108 T1\nG1 F3000 X10 Y10 E0.5\nG1 F3000 X0 Y10 E1.25\n"
                                 "M108 T0\nG1 F1800 E1002\nG1 F3000 X0 Y0 E1003.55\n"
                                 ";layer:0.2\nG0 F2400 Z0.67\nG1 F3000 X10 Y0 E1004.3\n";
    // E starts again after each layer's first move (a retract, a lift) and at each tool change.
    const std::string reset = "M108 T0\n;layer:0.27\nG0 F4200 X0 Y0 Z0.27\nG1 F1200 X10 Y0 E1000.5\n"
                              "G1 F1200 X10 Y10 E1001.25\n;layer:0.2\nG1 F1800 E999.95\nG92 E0\nG0 F2400 Z0.47\n"
                              "G0 F13200 X0 Y0\nG1 F1800 E1.3\nG1 F3000 X10 Y0 E2.05\nG1 F1800 E0.75\n"
                              "M108 T1\nG92 E0\nG1 F3000 X10 Y10 E0.5\nG1 F3000 X0 Y10 E1.25\n"
                              "M108 T0\nG92 E0\nG1 F1800 E1.3\nG1 F3000 X0 Y0 E2.85\n"
                              ";layer:0.2\nG0 F2400 Z0.67\nG92 E0\nG1 F3000 X10 Y0 E0.75\n";
    const Loaded withoutResets = load(absolute);
    const Loaded withResets = load(reset);
    ASSERT_EQ(withoutResets.result, 0);
    ASSERT_EQ(withResets.result, 0);
    ASSERT_EQ(withResets.layers.size(), withoutResets.layers.size());
    for (std::size_t l = 0; l < withResets.layers.size(); ++l) {
        ASSERT_EQ(withResets.layers[l].size(), withoutResets.layers[l].size()) << "layer " << l;
        for (std::size_t p = 0; p < withResets.layers[l].size(); ++p) {
            const std::vector<GcodeMove>& moves = withResets.layers[l][p].moves;
            const std::vector<GcodeMove>& expected = withoutResets.layers[l][p].moves;
            ASSERT_EQ(moves.size(), expected.size()) << "layer " << l << ", path " << p;
            for (std::size_t m = 0; m < moves.size(); ++m) {
                // e is compared within 1e-9, because adding offsets back can round; positions must
                // match exactly.
                EXPECT_NEAR(moves[m].e, expected[m].e, 1e-9) << "layer " << l << ", move " << m;
                EXPECT_EQ(moves[m].position, expected[m].position) << "layer " << l << ", move " << m;
                EXPECT_EQ(moves[m].extruderCode, expected[m].extruderCode);
            }
        }
    }
    GcodeStats statsWithResets;
    GcodeStats statsWithout;
    statsWithResets.compute(withResets.layers);
    statsWithout.compute(withoutResets.layers);
    // A positive time makes sure the equal times below are not both zero.
    EXPECT_GT(statsWithout.minutes, 0.0f);
    EXPECT_FLOAT_EQ(statsWithResets.minutes, statsWithout.minutes);
    EXPECT_FLOAT_EQ(statsWithResets.metresT0, statsWithout.metresT0);
    EXPECT_FLOAT_EQ(statsWithResets.metresT1, statsWithout.metresT1);
}

TEST(GcodeParser, CrLfReadsAsLf)
{
    const std::string lf = std::string(";layer:0.2\n") + kStart + "M108 T1\nG1 X10 E1\n;layer:0.3\nG1 X5 E2\n";
    std::string crlf;
    // Every line end becomes a carriage return plus line feed, and nothing else changes.
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const Loaded a = load(lf);
    const Loaded b = load(crlf);
    ASSERT_EQ(b.result, 0);
    ASSERT_EQ(a.layers.size(), b.layers.size());
    EXPECT_EQ(moveCount(a.layers), moveCount(b.layers));
    // The second layer's thickness must read 0.3, with no stray carriage return spoiling the
    // number.
    EXPECT_FLOAT_EQ(b.layers[1][0].thickness, 0.3f);
    EXPECT_EQ(lastMove(b).extruderCode, 1);
}

TEST(GcodeParser, LinesAcrossReadBlocks)
{
    // About 2.5 MB: lines straddle the reader's block boundaries.
    std::string gcode = kStart;
    // 120000 lines of about 20 bytes each come to roughly 2.5 MB.
    const int lines = 120000;
    for (int i = 0; i < lines; ++i)
        gcode += "G1 X" + std::to_string(i % 100) + ".125 Y1 E" + std::to_string(i) + "\n";
    const Loaded loaded = load(gcode);
    ASSERT_EQ(loaded.result, 0);
    // Each line adds one move, plus the start move.
    EXPECT_EQ(moveCount(loaded.layers), static_cast<size_t>(lines + 1));
    // The last line's E is 119999, so the last line was read whole.
    EXPECT_DOUBLE_EQ(lastMove(loaded).e, lines - 1);
}

TEST(GcodeParser, Failures)
{
    const Loaded missing = [] {
        Loaded loaded;
        testing::internal::CaptureStdout();
        loaded.result = loaded.parser.loadFile("/nonexistent/part.gcode", loaded.layers);
        loaded.output = testing::internal::GetCapturedStdout();
        return loaded;
    }();
    // A file that cannot be opened gives -1 and this exact message.
    EXPECT_EQ(missing.result, -1);
    EXPECT_EQ(missing.output, "Fail To Open Gcode File(/nonexistent/part.gcode)!\n");

    // An empty file also fails, leaves no layers and prints the load-failure message.
    const Loaded empty = load("");
    EXPECT_EQ(empty.result, -1);
    EXPECT_TRUE(empty.layers.empty());
    EXPECT_NE(empty.output.find("Fail To Load Gcode File("), std::string::npos);

    // NaN, infinity, and 1e39 (too large for a float) in a move, in G92 or in a layer comment each
    // fail the load. The layer committed before the bad line stays in layers.
    for (const char* bad : {"G1 X nan Y0 Z0.2 F100\n", "G1 X0 Y0 Z0.2 F100 E inf\n", "G1 X1e39 Y0 Z0 F1\n",
                            "G92 Xnan\n", ";layer:nan\n"}) {
        const Loaded loaded = load(std::string(";layer:0.2\n") + kStart + ";layer:0.2\n" + bad);
        EXPECT_EQ(loaded.result, -1) << bad;
        EXPECT_EQ(loaded.layers.size(), 1u) << bad << ": committed layers stay";
    }
}

std::string jobFile(const testsupport::TempDir& dir, const std::string& gcode, const std::string& name)
{
    slicingtest::writeFile(dir.file("part.gcode"), gcode);
    slicingtest::writeFile(dir.file("thumb.bmp"), "BMthumb");
    XgcodeHeader header;
    // The header gets the default SlicerConfig, 12.5 minutes and the two filament values; the job
    // file joins the header, the thumbnail file and the G-code file.
    fillXgcodeHeader(header, SlicerConfig(), 12.5, 0.0012345, 0.5);
    EXPECT_TRUE(writeXgcodeFile(dir.file(name), header, "", dir.file("thumb.bmp"), dir.file("part.gcode")));
    return slicingtest::readAll(dir.file(name));
}

TEST(GcodeParser, ReadsJobFiles)
{
    testsupport::TempDir dir;
    const std::string gcode = std::string(kStart) + "G1 X10 E1\n";
    const std::string job = jobFile(dir, gcode, "job.gx");
    // The extension is matched regardless of case, so JOB.GX reads as a job file too.
    for (const char* name : {"job.gx", "JOB.GX"}) {
        const Loaded loaded = load(job, name);
        ASSERT_EQ(loaded.result, 0) << name;
        EXPECT_FLOAT_EQ(loaded.parser.headerMinutes(), 12.5f);
        // The header gives back 0.001 for T0, not the 0.0012345 passed to fillXgcodeHeader.
        EXPECT_DOUBLE_EQ(loaded.parser.headerMetresT0(), 0.001);
        EXPECT_DOUBLE_EQ(loaded.parser.headerMetresT1(), 0.5);
        EXPECT_EQ(moveCount(loaded.layers), 2u);
    }
    // The same bytes under another extension are plain G-code: the header is not a move.
    EXPECT_EQ(load(job, "job.g").result, 0);

    // Writes value as four bytes, least significant first, over the copy at offset at.
    auto withOffset = [&job](size_t at, uint32_t value) {
        std::string changed = job;
        for (int i = 0; i < 4; ++i)
            changed[at + i] = static_cast<char>(value >> (8 * i));
        return changed;
    };
    // Each of these is a damaged job file, described by its comment; the bytes at offsets 20 and
    // 24 are the fields named there.
    const std::string broken[] = {
        job.substr(0, 40),                                          // truncated header
        "xgcode 2.0\n" + job.substr(11),                            // wrong magic
        withOffset(24, static_cast<uint32_t>(job.size() + 1)),      // G-code offset past the end
        withOffset(20, 10),                                         // thumbnail inside the header
        withOffset(20, 70),                                         // thumbnail after the G-code
    };
    for (const std::string& content : broken) {
        const Loaded loaded = load(content, "job.gx");
        // Each damaged job file fails and prints the load-failure message.
        EXPECT_EQ(loaded.result, -1);
        EXPECT_NE(loaded.output.find("Fail To Load Gcode File("), std::string::npos);
    }
}

} // namespace

// A cancelled job stops reading its G-code: the load fails quietly and leaves no layers.
TEST(GcodeParser, ACancelEndsTheReadingWithoutLayers)
{
    testsupport::TempDir dir;
    std::string gcode = kStart;
    // Each of the 10000 layers gets a comment and one move.
    for (int i = 0; i < 10000; ++i)
        gcode += ";layer:" + std::to_string(i) + "\nG1 X" + std::to_string(i % 100) + " E1\n";
    slicingtest::writeFile(dir.file("large.gcode"), gcode);
    for (const bool cancel : {true, false}) {
        // The flag is already set before loadFile starts, so the cancelled run is expected to stop
        // before any layer is kept.
        const std::atomic<bool> cancelled{cancel};
        GcodeParser parser;
        ParsedLayers layers;
        testing::internal::CaptureStdout();
        const int result = parser.loadFile(dir.file("large.gcode"), layers, &cancelled);
        // Neither run prints anything: a cancel is not reported as a failure message.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << cancel;
        EXPECT_EQ(result, cancel ? -1 : 0);
        EXPECT_EQ(layers.empty(), cancel);
    }
}
