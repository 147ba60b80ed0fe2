// Hostile printer lists end quickly in little memory, each in a process of its own: a build volume of
// 99999999999 mm per axis, 10,000 printers, printers with 5,000-character names, and a printer offering
// 900,000 materials.
#include "support/Fixtures.h"
#include "support/ProbeProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr rlim_t CPU_SECONDS = 20;
constexpr long MAX_RSS_KILOBYTES = 200 * 1024;
// What reading one reply (at most 4 MB) may add to the peak.
constexpr long MAX_GROWTH_KILOBYTES = 50 * 1024;

struct HostileList {
    const char* name;
    std::string printer;  // one printer object, "%d" standing for its number
    int count;
    std::string report;   // the first three lines of the probe's report
};

std::string printerList(const HostileList& list)
{
    std::string body = R"({"ErrorCode":200,"PrinterList":[)";
    for (int i = 0; i < list.count; ++i) {
        std::string printer = list.printer;
        printer.replace(printer.find("%d"), 2, std::to_string(i));
        body += (i ? "," : "") + printer;
    }
    return body + "]}";
}

class CloudRecordsMemoryTest : public testing::TestWithParam<HostileList> {};

TEST_P(CloudRecordsMemoryTest, EndsQuicklyInLittleMemory)
{
    const HostileList& list = GetParam();
    testsupport::TempDir dir;
    const std::string path = dir.file("reply.json");
    std::ofstream(path, std::ios::binary) << printerList(list);

    const testsupport::ProbeRun run = testsupport::runProbe(CLOUD_RECORDS_PROBE_PATH, nullptr, path, CPU_SECONDS);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status << ": " << run.output;
    std::istringstream report(run.output);
    std::string printers, volume, materials, rssWord, growthWord;
    long rss = 0;
    long growth = 0;
    std::getline(report, printers);
    std::getline(report, volume);
    std::getline(report, materials);
    report >> rssWord >> rss >> growthWord >> growth;
    EXPECT_EQ(printers + "\n" + volume + "\n" + materials, list.report);
    EXPECT_EQ(rssWord, "maxrss");
    EXPECT_LT(rss, MAX_RSS_KILOBYTES);
    EXPECT_EQ(growthWord, "growth");
    EXPECT_LT(growth, MAX_GROWTH_KILOBYTES);
}

const std::string HUGE_MEASURE = R"({"RegistrationCode":"P%d","Measure":"99999999999x99999999999x99999999999"})";
const std::string TYPICAL = R"({"RegistrationCode":"PRN%d","PrinterName":"Printer","Measure":"300x200x150",
    "PrinterType":"LX-300","PrinterStatus":"busy","JobID":"J1","JobStatus":"printing","GcodeName":"sign.gcode",
    "PlatformHeatable":true,"ExtruderCount":2,"CurTemps":[25,25],"TargetTemps":[0,0],"PlatformCurTemp":25,
    "PlatformTargetTemp":0,"JobsCount":1,"PrintProgress":0.5,"EstimateTime":90,"ExtruderLength":80,
    "ExtruderWidth":100,"FirstJobID":"J1","FirstJobStatus":"printing","MaterialList":["PLA","ABS"]})";
const std::string MANY_MATERIALS = R"({"RegistrationCode":"P%d","PrinterType":"LX","MaterialList":[)" + [] {
    std::string materials;
    for (int i = 0; i < 900'000; ++i)
        materials += i ? ",\"PLA\"" : "\"PLA\"";
    return materials;
}() + "]}";
const std::string LONG_NAMES = R"({"RegistrationCode":"P%d","PrinterStatus":"busy","JobID":"J","PrinterName":")" +
                               std::string(5000, 'n') + R"(","GcodeName":")" + std::string(5000, 'g') + R"("})";

INSTANTIATE_TEST_SUITE_P(
    HostileLists, CloudRecordsMemoryTest,
    testing::Values(
        // A printer without a name shows its registration code.
        HostileList{"HugeMeasure", HUGE_MEASURE, 1,
                    "printers 1 cut 0 texts 2\nvolume 600 600 100 grid 122\nmaterials 0"},
        HostileList{"TenThousandPrinters", TYPICAL, 10000,
                    "printers 1000 cut 1 texts 17000\nvolume 300 200 150 grid 52\nmaterials 2"},
        // 63 characters and "…" of each name in its row, 7 and "..." of each job name in the panel.
        HostileList{"LongNames", LONG_NAMES, 300,
                    "printers 300 cut 0 texts 22800\nvolume 600 600 100 grid 122\nmaterials 0"},
        // 3.6 MB, under the reply limit: the first 64 are kept.
        HostileList{"NineHundredThousandMaterials", MANY_MATERIALS, 1,
                    "printers 1 cut 0 texts 2\nvolume 600 600 100 grid 122\nmaterials 64"}),
    [](const testing::TestParamInfo<HostileList>& info) { return std::string(info.param.name); });

} // namespace
