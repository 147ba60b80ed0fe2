/*
 * Tests the parsing of one model argument, a '*'-separated list of name:value fields, and of a
 * whole command line into a CommandLine. Good input is checked field by field, and each malformed
 * input must throw SlicerError.
 */
#include "CommandLine.h"
#include "SlicerError.h"

#include <gtest/gtest.h>

using rarorara::CommandLine;
using rarorara::ModelArgument;
using rarorara::ModelFormat;
using rarorara::SlicerError;

TEST(CommandLineTest, ModelPathRunsToTheLastExtruderField)
{
    // The expected path keeps the '*' and ':' of "a b*c:d". So the fields cannot be split at the
    // first '*'; the path runs up to the "*extruder:" field.
    const ModelArgument model = rarorara::parseModelArgument(
        "file:/tmp/a b*c:d/Task01_37_0.gp*extruder:1*type:model*format:gp*sequence:2*preExtrudeLen:300*"
        "decShellZ:1.2e-05*zExtruders:0,0;5,1;12.5,0;*holePoints:1.5,-2;3e-1,4;*brimExtruder:1");
    EXPECT_EQ(model.file, "/tmp/a b*c:d/Task01_37_0.gp");
    EXPECT_EQ(model.extruder, 1);
    // The format name "gp" maps to ModelFormat::Contours.
    EXPECT_EQ(model.format, ModelFormat::Contours);
    EXPECT_EQ(model.sequence, 2);
    EXPECT_FLOAT_EQ(model.preExtrudeLength, 300.0f);
    EXPECT_FLOAT_EQ(model.decShellZ, 1.2e-05f);
    // zExtruders is a list of height,extruder pairs, each ended by ';', so "0,0;5,1;12.5,0;" gives
    // three pairs.
    const std::vector<std::pair<float, int>> zExtruders{{0.0f, 0}, {5.0f, 1}, {12.5f, 0}};
    EXPECT_EQ(model.zExtruders, zExtruders);
    ASSERT_EQ(model.holePoints.size(), 2u);
    // "3e-1" reads as 0.3, so exponent notation is accepted.
    EXPECT_FLOAT_EQ(model.holePoints[1].first, 0.3f);
    EXPECT_EQ(model.brimExtruder, 1);
}

TEST(CommandLineTest, BadModelArgumentsAreRejected)
{
    const std::string good = "file:/m.stl*extruder:0*type:model*format:stl*sequence:0*preExtrudeLen:300*decShellZ:1";
    EXPECT_EQ(rarorara::parseModelArgument(good).format, ModelFormat::Stl);
    const std::string bad[] = {
        "/m.stl*extruder:0*format:stl",                     // no file field
        "file:/m.stl*type:model*format:stl",                // no extruder
        "file:*extruder:0*format:stl",                      // empty path
        "file:/m.stl*extruder:2*format:stl",                // no such extruder
        "file:/m.stl*extruder:0*format:obj",                // unknown format
        "file:/m.stl*extruder:0",                           // no format
        "file:/m.stl*extruder:0*format:stl*decShellZ:nan",  // not a number
        "file:/m.stl*extruder:0*format:stl*zExtruders:0,0;5,1",  // cut short
        "file:/m.stl*extruder:0*format:stl*colour:red",     // unknown field
    };
    for (const std::string& token : bad)
        EXPECT_THROW(rarorara::parseModelArgument(token), SlicerError) << token;
}

TEST(CommandLineTest, OptionsAndTheirErrors)
{
    const std::string model = "file:/m.gp*extruder:0*type:model*format:gp*sequence:0";
    const CommandLine line =
        rarorara::parseCommandLine({"-G", "/o.g", "--config", "/c.cfg", "--maxsize", "600x500x100", "--model", model,
                                    "--model", model});
    EXPECT_EQ(line.gcodePath, "/o.g");
    EXPECT_EQ(line.configPath, "/c.cfg");
    // "600x500x100" is read in x, y, z order, so maxY is the middle number, 500.
    EXPECT_FLOAT_EQ(line.maxY, 500.0f);
    // --model may repeat, and each one adds a model, even an identical one.
    EXPECT_EQ(line.models.size(), 2u);

    // The rows, in order: an unknown option, no -G, no --config, a size with two numbers, no
    // --model, and --model with no value.
    const std::vector<std::vector<std::string>> bad = {
        {"-G", "/o.g", "--config", "/c.cfg", "--maxsize", "600x600x100", "--model", model, "--fast", "1"},
        {"-G", "/o.g", "--maxsize", "600x600x100", "--model", model},
        {"--config", "/c.cfg", "--maxsize", "600x600x100", "--model", model},
        {"-G", "/o.g", "--config", "/c.cfg", "--maxsize", "600x600", "--model", model},
        {"-G", "/o.g", "--config", "/c.cfg", "--maxsize", "600x600x100"},
        {"-G", "/o.g", "--config", "/c.cfg", "--maxsize", "600x600x100", "--model"},
    };
    for (const auto& arguments : bad)
        EXPECT_THROW(rarorara::parseCommandLine(arguments), SlicerError);
}
