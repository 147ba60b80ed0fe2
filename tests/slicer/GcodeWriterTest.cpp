#include "GcodeWriter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

using rarorara::GcodeWriter;
using rarorara::SliceSettings;

namespace {

// The moves that draw filament back: E falls without a move in x and y.
size_t retractions(const std::string& gcode)
{
    size_t count = 0;
    double e = 0.0;
    std::istringstream lines(gcode);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("G92"))
            e = 0.0;
        const size_t at = line.find(" E");
        if (!line.starts_with("G1") || at == std::string::npos)
            continue;
        const double next = std::stod(line.substr(at + 2));
        count += next < e && line.find(" X") == std::string::npos ? 1 : 0;
        e = next;
    }
    return count;
}

// A writer at work on a layer of a 20 mm square letter (its printed area), the head at (1, 1) after a line.
GcodeWriter writerOnALetter(const SliceSettings& settings)
{
    GcodeWriter writer(settings, 200.0f, 200.0f, 100.0f);
    writer.beginLayer(0.2f, 0.2f, false);
    writer.setTravelArea({{{0, 0}, {20000, 0}, {20000, 20000}, {0, 20000}}});
    writer.travelTo(0.5, 1.0);
    writer.extrudeTo(1.0, 1.0, 40.0f);
    return writer;
}

} // namespace

// A travel that finds a way over the letter goes without a retraction, however far; one that leaves the
// letter retracts however short, without a lift as with one. Beside the letters (no travel area) a travel
// retracts when it is at least the least retracting travel long.
TEST(GcodeWriterTest, TravelsRetractOnlyWhenTheyLeaveTheLetter)
{
    struct Case {
        double x, y;
        bool besideTheLetters;
        bool retracts;
    };
    const Case cases[] = {
        {2.0, 1.0, false, false},   // 1 mm over the letter
        {10.0, 10.0, false, false}, // far over the letter
        {-0.2, 1.0, false, true},   // 1.2 mm, off the letter
        {-0.5, 1.0, false, true},   // 1.5 mm, off the letter
        {1.0, -5.0, false, true},   // far off the letter
        {-0.2, 1.0, true, false},   // 1.2 mm beside the letters
        {-0.5, 1.0, true, true},    // 1.5 mm beside the letters
    };
    for (const float lift : {0.0f, 0.5f})
        for (const Case& c : cases) {
            SliceSettings settings;
            settings.travelRetractLength = {1.0f, 1.0f};
            settings.travelLift = lift > 0.0f ? SliceSettings::TravelLift::OverOutlines : SliceSettings::TravelLift::Never;
            settings.travelLiftHeight = lift;
            GcodeWriter writer = writerOnALetter(settings);
            if (c.besideTheLetters)
                writer.setTravelArea({});
            const size_t before = retractions(writer.text());
            writer.travelTo(c.x, c.y);
            EXPECT_EQ(retractions(writer.text()) - before, c.retracts ? 1u : 0u) << c.x << "," << c.y << " lift " << lift;
        }
}

// A travel over a letter with a hole goes round the hole, a little inside the letter's outline, and so
// keeps its filament.
TEST(GcodeWriterTest, TravelsAcrossAHoleGoRoundIt)
{
    SliceSettings settings;
    GcodeWriter writer(settings, 200.0f, 200.0f, 100.0f);
    writer.beginLayer(0.2f, 0.2f, false);
    writer.setTravelArea({{{0, 0}, {20000, 0}, {20000, 20000}, {0, 20000}},
                          {{5000, 5000}, {5000, 15000}, {15000, 15000}, {15000, 5000}}});
    writer.travelTo(2.5, 10.0);
    writer.extrudeTo(2.5, 11.0, 40.0f);
    const size_t before = retractions(writer.text());
    const size_t from = writer.text().size();
    writer.travelTo(17.5, 10.0);
    EXPECT_EQ(retractions(writer.text()), before);
    std::istringstream moves(writer.text().substr(from));
    int turns = 0;
    for (std::string line; std::getline(moves, line); ++turns) {
        ASSERT_TRUE(line.starts_with("G0")) << line;
        const double x = std::stod(line.substr(line.find(" X") + 2));
        const double y = std::stod(line.substr(line.find(" Y") + 2));
        EXPECT_FALSE(x > 5.0 && x < 15.0 && y > 5.0 && y < 15.0) << "over the hole: " << line;
    }
    EXPECT_GE(turns, 3) << "round the hole's two corners";
}

// No more travel retractions than the settings allow while the tool extrudes one retraction length: further
// travels in that window go without, and once the tool has extruded past it, they retract again.
TEST(GcodeWriterTest, RetractionsWithinOneRetractionLengthOfFilamentAreCapped)
{
    SliceSettings settings;
    settings.travelRetractLength = {1.0f, 1.0f};
    settings.retractMaxCount = 3;
    GcodeWriter writer = writerOnALetter(settings);
    const size_t before = retractions(writer.text());
    for (int i = 0; i < 6; ++i) {
        writer.travelTo(1.0, i % 2 == 0 ? -5.0 : 1.0);  // off the letter and back: each asks for a retraction
        writer.extrudeTo(writer.x() + 0.5, 1.0, 40.0f);  // a trace of filament
    }
    EXPECT_EQ(retractions(writer.text()) - before, 3u);
    for (const auto& [x, y] : {std::pair{19.0, 19.0}, {1.0, 19.0}, {19.0, 2.0}})
        writer.extrudeTo(x, y, 40.0f);  // 68 mm of line: over two retraction lengths of filament
    writer.travelTo(1.0, -5.0);
    EXPECT_EQ(retractions(writer.text()) - before, 4u);
}
