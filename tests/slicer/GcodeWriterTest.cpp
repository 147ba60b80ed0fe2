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

// A travel retracts when it leaves the letter's printed area or is at least the least retracting travel
// long; a short one over the letter goes without.
TEST(GcodeWriterTest, TravelsRetractWhenTheyLeaveTheLetterOrGoFar)
{
    SliceSettings settings;
    settings.travelRetractLength = {1.0f, 1.0f};
    struct Case {
        double x, y;
        bool retracts;
    };
    const Case cases[] = {
        {2.0, 1.0, false},   // 1 mm over the letter
        {2.49, 1.0, false},  // just under 1.5 mm
        {2.5, 1.0, true},    // 1.5 mm
        {10.0, 10.0, true},  // far over the letter
        {-0.2, 1.0, true},   // 1.2 mm, off the letter
    };
    for (const Case& c : cases) {
        GcodeWriter writer = writerOnALetter(settings);
        const size_t before = retractions(writer.text());
        writer.travelTo(c.x, c.y);
        EXPECT_EQ(retractions(writer.text()) - before, c.retracts ? 1u : 0u) << c.x << "," << c.y;
    }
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
        writer.travelTo(i % 2 == 0 ? 10.0 : 1.0, 1.0);  // far: each asks for a retraction
        writer.extrudeTo(writer.x() + 0.5, 1.0, 40.0f);  // a trace of filament
    }
    EXPECT_EQ(retractions(writer.text()) - before, 3u);
    for (const auto& [x, y] : {std::pair{19.0, 19.0}, {1.0, 19.0}, {19.0, 2.0}})
        writer.extrudeTo(x, y, 40.0f);  // 68 mm of line: over two retraction lengths of filament
    writer.travelTo(1.0, 10.0);
    EXPECT_EQ(retractions(writer.text()) - before, 4u);
}
