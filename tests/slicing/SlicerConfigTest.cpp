/*
 * Tests the configuration writer against a stored file of defaults, the setting table it walks,
 * the clamping it applies to what it writes, and the enum name lookups. writtenConfig writes
 * through a DiskFile in a temporary folder and reads the text back. writtenValue picks one key's
 * value from that text by section. sameValues compares two records through the table's field
 * accessors, so the clamp cases can check both the written text and that the caller's record
 * stayed unchanged.
 */
#include "slicing/SlicerConfig.h"
#include "slicing/SlicerConfigFile.h"

#include "SlicingFiles.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <locale>
#include <set>
#include <sstream>

namespace {

using slicingtest::readAll;

// The configuration file as the writer produces it for `config`.
std::string writtenConfig(const SlicerConfig& config)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("config-fdm.cfg");
    SlicerConfig::write(std::make_shared<slicerConfig::DiskFile>(path), config);
    return readAll(path);
}

// The value written on the line of `key` inside `section` ("" for the top-level block).
std::string writtenValue(const std::string& file, const std::string& section, const std::string& key)
{
    std::istringstream lines(file);
    std::string line;
    std::string current;
    while (std::getline(lines, line)) {
        // A line starting with '[' opens a section named by the line without its first and last
        // characters, and lines before any section belong to "". A key matches only when followed
        // by " = " at the line's start, so a key that prefixes a longer one does not match.
        if (!line.empty() && line.front() == '[')
            current = line.substr(1, line.size() - 2);
        else if (current == section && line.rfind(key + " = ", 0) == 0)
            return line.substr(key.size() + 3);
    }
    // Returned when no line matches, so a wrong section or key fails the comparison.
    return "<missing>";
}

// Bitwise, so that NaN equals NaN.
bool sameValues(SlicerConfig a, SlicerConfig b)
{
    // Each row's field is a callable giving a reference to its member, so every member the table
    // reaches is compared; memcmp counts identical NaN bits as equal, which == would not.
    bool same = true;
    for (const SlicerSetting& setting : slicerSettings())
        std::visit([&](auto field) { same = same && std::memcmp(&field(a), &field(b), sizeof(field(a))) == 0; },
                   setting.field);
    return same;
}

// Comma decimals and dot thousands in groups of three: any number formatted through the global
// locale would differ from the golden file.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class SlicerConfigTest : public ::testing::Test {
protected:
    // Fills the enum name tables before each test; the writer and the lookups below depend on
    // them.
    void SetUp() override { SlicerConfig::initEnumNames(); }
};

TEST_F(SlicerConfigTest, DefaultsWriteTheGoldenFileInAnyGlobalLocale)
{
    const std::string golden = readAll(testsupport::fixturePath("slicing/config-fdm-defaults.cfg"));
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(writtenConfig(SlicerConfig()), golden);

    // The previous global locale is restored before the check, so a failing check cannot leave the
    // comma locale in place for later tests.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const std::string underCommaLocale = writtenConfig(SlicerConfig());
    std::locale::global(previous);
    EXPECT_EQ(underCommaLocale, golden);
}

TEST_F(SlicerConfigTest, TableHasEveryKeyOnceInFileOrder)
{
    const auto settings = slicerSettings();
    ASSERT_EQ(settings.size(), 309u);
    std::set<std::string> names;
    std::set<std::string_view> closedSections;
    std::string_view section;
    for (const SlicerSetting& setting : settings) {
        EXPECT_TRUE(names.insert(std::string(setting.section) + "." + std::string(setting.key)).second)
            << setting.section << "." << setting.key;
        // Sections must be contiguous: on each change the section left behind is closed, and
        // meeting a closed one again is reported as a split.
        if (setting.section != section) {
            EXPECT_FALSE(closedSections.count(setting.section)) << setting.section << " split in two";
            closedSections.insert(section);
            section = setting.section;
        }
    }
    // Every row reaches a field of its own.
    SlicerConfig config;
    // Distinct addresses equal in number to the rows mean no two rows reach the same member.
    std::set<const void*> fields;
    for (const SlicerSetting& setting : settings)
        std::visit([&](auto field) { fields.insert(&field(config)); }, setting.field);
    EXPECT_EQ(fields.size(), settings.size());
}

// One clamp check: change edits a default record, and written is the text expected after "key = "
// in section.
struct ClampCase {
    const char* name;
    std::function<void(SlicerConfig&)> change;
    const char* section;
    const char* key;
    const char* written;
};

TEST_F(SlicerConfigTest, WriterClampsACopy)
{
    const float nan = std::nanf("");
    const ClampCase cases[] = {
        {"innerSize kept 0.4 below outerSize", [](SlicerConfig& c) { c.primeTower.outerSize = 10; }, "primeTower",
         "innerSize", "9.6"},
        {"deltaZ at most 1.5 layers",
         [](SlicerConfig& c) {
             // deltaZ 0.2 exceeds 1.5 x 0.1 = 0.15, so 0.15 is written.
             c.layerHeight = 0.1f;
             c.lineSupport.deltaZ = 0.2f;
         },
         "lineSupport", "deltaZ", "0.15"},
        {"vase mode: one shell", [](SlicerConfig& c) { c.spiralize.vaseMode = true; c.shell.count = 7; }, "shell",
         "count", "1"},
        {"vase mode: no infill", [](SlicerConfig& c) { c.spiralize.vaseMode = true; }, "infill", "density", "0"},
        {"vase mode: no combining",
         [](SlicerConfig& c) {
             c.spiralize.vaseMode = true;
             c.infill.sparseCombineCnt = 4;
         },
         "infill", "sparseCombineCnt", "1"},
        {"posY below range", [](SlicerConfig& c) { c.wasteWall.posY = -2000; }, "wasteWall", "posY", "-1000"},
        {"posX above range", [](SlicerConfig& c) { c.wasteWall.posX = 5000; }, "wasteWall", "posX", "1000"},
        {"layerHeight above range", [](SlicerConfig& c) { c.layerHeight = 0.5f; }, "", "layerHeight", "0.4"},
        {"int below range", [](SlicerConfig& c) { c.travelSpeed = -3; }, "", "travelSpeed", "10"},
        {"NaN becomes the default", [nan](SlicerConfig& c) { c.infill.density = nan; }, "infill", "density",
         "0.15"},
        // The default replaces NaN before deltaZ is tied to the layer height (1.5 x 0.18).
        {"NaN layer height, then cross rule",
         [nan](SlicerConfig& c) {
             c.layerHeight = nan;
             c.lineSupport.deltaZ = 0.5f;
         },
         "lineSupport", "deltaZ", "0.27"},
        {"infinity clamps", [](SlicerConfig& c) { c.raft.margin = INFINITY; }, "raft", "margin", "10"},
    };
    for (const ClampCase& test : cases) {
        SlicerConfig config;
        test.change(config);
        // Kept so the test can show the writer clamps its own copy: the record passed in must be
        // bitwise unchanged afterwards.
        const SlicerConfig before = config;
        EXPECT_EQ(writtenValue(writtenConfig(config), test.section, test.key), test.written) << test.name;
        EXPECT_TRUE(sameValues(before, config)) << test.name << ": the caller's record changed";
    }
}

TEST_F(SlicerConfigTest, EnumNamesBothWays)
{
    // Called again after SetUp; a second call must leave the tables usable.
    SlicerConfig::initEnumNames();
    EXPECT_EQ(slicerEnumName(SlicerEnum::InfillShape, 2), "hexagon");
    EXPECT_EQ(slicerEnumName(SlicerEnum::HoleInfillShape, 1), "hexagon");
    EXPECT_EQ(slicerEnumName(SlicerEnum::FanState, 4), "printingRaftTop");
    EXPECT_EQ(slicerEnumValue(SlicerEnum::TravelLift, "whenCrossOutline"), 2);
    // StopPos has no name for 2 or -1, so the lookup throws out_of_range instead of returning a
    // name.
    EXPECT_THROW(slicerEnumName(SlicerEnum::StopPos, 2), std::out_of_range);
    EXPECT_THROW(slicerEnumName(SlicerEnum::StopPos, -1), std::out_of_range);
    EXPECT_THROW(slicerEnumValue(SlicerEnum::FanExtraState, "sometimes"), std::out_of_range);

    SlicerConfig config;
    config.fan.extraState = 2;
    // An unnamed enum value in the record makes the whole write throw the same out_of_range.
    EXPECT_THROW(writtenConfig(config), std::out_of_range);
}

} // namespace
