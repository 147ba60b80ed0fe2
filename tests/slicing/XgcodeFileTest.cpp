/*
 * Tests the job file that writeXgcodeFile builds from a header filled by fillXgcodeHeader, a
 * thumbnail file and a G-code file. The header is filled first, clamping or saturating each input
 * into its fixed-width field. The writer then emits the header, the thumbnail if that file exists,
 * and the G-code. Missing or empty G-code makes it return false.
 */
#include "slicing/SlicerConfig.h"
#include "slicing/XgcodeFile.h"

#include "SlicingFiles.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using slicingtest::readAll;
using slicingtest::writeFile;

TEST(XgcodeFile, GoldenHeaderThenThumbnailThenGcode)
{
    testsupport::TempDir dir;
    const std::string thumbnail = "BM12345678";
    const std::string gcode = ";layer:0.2\nG1 X0 Y0 Z0.2 F1200\n";
    writeFile(dir.file("thumb.bmp"), thumbnail);
    writeFile(dir.file("part.gcode"), gcode);

    XgcodeHeader header;
    fillXgcodeHeader(header, SlicerConfig(), 12.5, 0.0012345, 0.0);
    ASSERT_TRUE(writeXgcodeFile(dir.file("job.gx"), header, "", dir.file("thumb.bmp"), dir.file("part.gcode")));

    const unsigned char expected[58] = {
        0x78, 0x67, 0x63, 0x6f, 0x64, 0x65, 0x20, 0x31, 0x2e, 0x30, 0x0a, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x3a, 0x00, 0x00, 0x00, 0x3a, 0x00, 0x00, 0x00, 0x44, 0x00, 0x00, 0x00, 0xee, 0x02, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0f, 0x00, 0xb4, 0x00, 0x0f, 0x00, 0x02, 0x00,
        0x50, 0x00, 0x32, 0x00, 0xc8, 0x00, 0xc8, 0x00, 0x01, 0x01};
    const std::string file = readAll(dir.file("job.gx"));
    // The file must be exactly the 58 header bytes, then the thumbnail as read, then the G-code,
    // with nothing between them.
    EXPECT_EQ(file, std::string(reinterpret_cast<const char*>(expected), 58) + thumbnail + gcode);

    // Without a thumbnail the G-code follows the header.
    ASSERT_TRUE(writeXgcodeFile(dir.file("bare.gx"), header, "", dir.file("missing.bmp"), dir.file("part.gcode")));
    const std::string bare = readAll(dir.file("bare.gx"));
    EXPECT_EQ(bare.size(), 58 + gcode.size());
    // A missing thumbnail file is skipped rather than failing the write, and the byte at offset 24
    // then reads 58, the header's own length.
    EXPECT_EQ(static_cast<unsigned char>(bare[24]), 58);
}

TEST(XgcodeFile, SettingsFromTheClampedRecord)
{
    struct Case {
        float layerHeight;
        float density;
        uint16_t micrometres;
        uint16_t percent;
    };
    // Layer heights map to micrometres within 10 to 400 and densities to percent within 0 to 100:
    // 1.0 mm stores 400, 0.0 stores 10, 1.5 stores 100 and -1.0 stores 0.
    const Case cases[] = {{0.18f, 0.15f, 180, 15}, {0.22f, 0.57f, 220, 57}, {0.29f, 0.7f, 290, 70},
                          {0.35f, 1.0f, 350, 100}, {1.0f, 1.5f, 400, 100}, {0.0f, -1.0f, 10, 0}};
    for (const Case& test : cases) {
        SlicerConfig config;
        config.layerHeight = test.layerHeight;
        config.infill.density = test.density;
        config.baseSpeed = 70000;  // beyond 16 bits, clamped to 1000 first
        XgcodeHeader header;
        fillXgcodeHeader(header, config, 0, 0, 0);
        EXPECT_EQ(header.layerHeight, test.micrometres) << test.layerHeight;
        EXPECT_EQ(header.infillDensity, test.percent) << test.density;
        EXPECT_EQ(header.baseSpeed, 1000);
        // Clamping goes into the header only; the config keeps the value that was set on it.
        EXPECT_EQ(config.layerHeight, test.layerHeight);
    }
}

TEST(XgcodeFile, TimeAndFilamentSaturate)
{
    struct Case {
        double value;
        uint32_t stored;
    };
    // NaN and negative minutes store 0, values past the 32-bit range and infinity store
    // 4294967295, and 12.5 minutes stores 750 seconds.
    const Case minutes[] = {{std::nan(""), 0}, {-1, 0}, {1e12, 4294967295u}, {12.5, 750}, {INFINITY, 4294967295u}};
    for (const Case& test : minutes) {
        XgcodeHeader header;
        // The first filament is passed as value * 60 / 1000 so it stores the same count as the
        // seconds (12.5 gives 0.75, stored as 750); the second gets a negated magnitude, which
        // stores 0 in every case.
        fillXgcodeHeader(header, SlicerConfig(), test.value, test.value * 60 / 1000, -std::fabs(test.value));
        EXPECT_EQ(header.printSeconds, test.stored) << test.value;
        EXPECT_EQ(header.filamentT0, test.stored) << test.value;
        EXPECT_EQ(header.filamentT1, 0u) << test.value;
    }
}

TEST(XgcodeFile, RefusesAJobWithoutGcode)
{
    testsupport::TempDir dir;
    writeFile(dir.file("thumb.bmp"), "BM");
    writeFile(dir.file("empty.gcode"), "");
    XgcodeHeader header;
    fillXgcodeHeader(header, SlicerConfig(), 1, 1, 1);
    EXPECT_FALSE(writeXgcodeFile(dir.file("a.gx"), header, "", dir.file("thumb.bmp"), dir.file("missing.gcode")));
    // A refused write leaves no output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.gx")));
    EXPECT_FALSE(writeXgcodeFile(dir.file("b.gx"), header, "", dir.file("thumb.bmp"), dir.file("empty.gcode")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("b.gx")));

    writeFile(dir.file("part.gcode"), "G1\n");
    // Even with G-code present, a path into a folder that does not exist makes the write return
    // false.
    EXPECT_FALSE(writeXgcodeFile(dir.file("no-folder/c.gx"), header, "", "", dir.file("part.gcode")));
}

} // namespace
