// Printer and job records read from replies: sizes, margins, upper-casing and members of the wrong type.
#include "cloud/CloudMessages.h"
#include "cloud/CloudRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using namespace cloud;

namespace {

s_printer_info printerFrom(const std::string& object)
{
    rapidjson::Document document;
    document.Parse(object.c_str(), object.size());
    EXPECT_TRUE(document.IsObject()) << object;
    return readPrinterInfo(document);
}

} // namespace

// A volume with any axis outside 1 ... 2,000 mm keeps the default: the plate's grid stays small.
TEST(PrinterRecord, MeasureGivesTheBuildVolumeOnlyWhenAllThreeAreWithinBounds)
{
    const struct {
        const char* measure;
        const char* stored;
        int x, y, z;
    } cases[] = {
        {"300x200x150", "300X200X150", 300, 200, 150},
        {" 300X 200x150x9", " 300X 200X150X9", 300, 200, 150},
        {"0x0x0", "0X0X0", 600, 600, 100},
        {"300x200", "300X200", 600, 600, 100},
        {"300x-200x150", "300X-200X150", 600, 600, 100},
        {"axbxc", "AXBXC", 600, 600, 100},
        {"99999999999x1x1", "99999999999X1X1", 600, 600, 100},
        {"99999999999x99999999999x99999999999", "99999999999X99999999999X99999999999", 600, 600, 100},
        {"2000x1x2000", "2000X1X2000", 2000, 1, 2000},
        {"150x150x2001", "150X150X2001", 600, 600, 100},
        {"", "", 600, 600, 100},
    };
    for (const auto& c : cases) {
        const s_printer_info printer = printerFrom(std::string(R"({"Measure":")") + c.measure + "\"}");
        EXPECT_EQ(printer.Measure, c.stored);
        EXPECT_EQ(printer.buildX, c.x) << c.measure;
        EXPECT_EQ(printer.buildY, c.y) << c.measure;
        EXPECT_EQ(printer.buildZ, c.z) << c.measure;
    }
}

TEST(PrinterRecord, MarginsAreHalfTheExtruderSizePlusTenTruncated)
{
    const s_printer_info printer = printerFrom(R"({"ExtruderLength":80,"ExtruderWidth":99.9})");
    EXPECT_EQ(printer.marginY, 50);
    EXPECT_EQ(printer.marginX, 59);
    const s_printer_info defaults = printerFrom(R"({"ExtruderLength":"80","ExtruderWidth":null})");
    EXPECT_EQ(defaults.marginY, 50);
    EXPECT_EQ(defaults.marginX, 60);
}

// Extruder sizes outside 0 ... 2,000 mm keep the default margins; every margin stays within a quarter of
// the plate's side.
TEST(PrinterRecord, MarginsStayWithinThePlate)
{
    const struct {
        const char* members;
        int marginY, marginX;
    } cases[] = {
        {R"("ExtruderLength":1e308,"ExtruderWidth":-1e308)", 50, 60},
        {R"("ExtruderLength":-400,"ExtruderWidth":-400)", 50, 60},
        {R"("ExtruderLength":2001,"ExtruderWidth":2000)", 50, 150},
        {R"("ExtruderLength":0,"ExtruderWidth":0)", 10, 10},
        {R"("Measure":"300x200x150","ExtruderLength":400,"ExtruderWidth":80)", 50, 50},
        {R"("Measure":"100x40x50")", 10, 25},
        {R"("Measure":"1x1x1","ExtruderLength":80)", 0, 0},
    };
    for (const auto& c : cases) {
        const s_printer_info printer = printerFrom(std::string("{") + c.members + "}");
        EXPECT_EQ(printer.marginY, c.marginY) << c.members;
        EXPECT_EQ(printer.marginX, c.marginX) << c.members;
    }
}

TEST(PrinterRecord, FullObjectIsReadIntoEveryField)
{
    const s_printer_info printer = printerFrom(R"({"RegistrationCode":"AB12CD","PrinterName":"Shop 1",
        "Measure":"300x200x150","PrinterType":"lx-300","PrinterStatus":"busy","JobID":"J1","JobStatus":"printing",
        "GcodeName":"sign.gx","PlatformHeatable":true,"ExtruderCount":2,"Door":1,"Filament":1,"JobErrorCode":3,
        "Duration":42,"CurTemps":[200,201],"TargetTemps":[210,211],"PlatformCurTemp":60,"PlatformTargetTemp":65,
        "JobsCount":4,"PrintProgress":0.25,"DownloadProgress":1,"EstimateTime":90.5,"EstimateLengthRight":3.5,
        "EstimateLengthLeft":1.5,"FirstJobID":"J0","FirstJobStatus":"pending","MaterialList":["PLA","ABS"]})");
    EXPECT_EQ(printer.RegistrationCode, "AB12CD");
    EXPECT_EQ(printer.PrinterName, "Shop 1");
    EXPECT_EQ(printer.PrinterType, "LX-300");
    EXPECT_EQ(printer.PrinterStatus, "busy");
    EXPECT_EQ(printer.JobID, "J1");
    EXPECT_EQ(printer.JobStatus, "printing");
    EXPECT_EQ(printer.GcodeName, "sign.gx");
    EXPECT_TRUE(printer.PlatformHeatable);
    EXPECT_EQ(printer.ExtruderCount, 2);
    EXPECT_EQ(printer.JobErrorCode, 3);
    EXPECT_EQ(printer.Duration, 42);
    EXPECT_EQ(printer.CurTemps[0], 200);
    EXPECT_EQ(printer.CurTemps[1], 201);
    EXPECT_EQ(printer.TargetTemps[1], 211);
    EXPECT_EQ(printer.PlatformTargetTemp, 65);
    EXPECT_EQ(printer.JobsCount, 4);
    EXPECT_FLOAT_EQ(printer.PrintProgress, 0.25f);
    EXPECT_FLOAT_EQ(printer.DownloadProgress, 1.0f);
    EXPECT_FLOAT_EQ(printer.EstimateTime, 90.5f);
    EXPECT_EQ(printer.FirstJobID, "J0");
    EXPECT_EQ(printer.FirstJobStatus, "pending");
    EXPECT_EQ(printer.MaterialList, (std::vector<std::string>{"PLA", "ABS"}));
}

TEST(PrinterRecord, WrongOrMissingMembersKeepTheirDefaults)
{
    const s_printer_info printer = printerFrom(R"({"MaterialList":null,"CurTemps":[180],"JobsCount":"3",
        "Duration":2.5,"PlatformHeatable":"true","PrinterName":7,"TargetTemps":{"0":1},"PrintProgress":1e300})");
    EXPECT_TRUE(printer.MaterialList.empty());
    EXPECT_EQ(printer.CurTemps[0], 180);
    EXPECT_EQ(printer.CurTemps[1], 0);
    EXPECT_EQ(printer.JobsCount, 0);
    EXPECT_EQ(printer.Duration, 0);
    EXPECT_FALSE(printer.PlatformHeatable);
    EXPECT_EQ(printer.PrinterName, "");
    EXPECT_EQ(printer.TargetTemps[0], 0);
    EXPECT_TRUE(std::isnan(printer.PrintProgress)) << "beyond float range: shown as out of range";
    EXPECT_EQ(printerFrom(R"({"MaterialList":["PLA",3,"PETG"]})").MaterialList, (std::vector<std::string>{"PLA", "PETG"}));
}

TEST(PrinterRecord, ListsSkipWhatIsNoObject)
{
    const AcceptedReply reply(CloudReply{200, R"({"ErrorCode":200,"PrinterList":[1,"x",{"RegistrationCode":"A1","PrinterName":"A"},null]})"});
    const std::vector<s_printer_info> printers = readPrinterList(reply);
    ASSERT_EQ(printers.size(), 1u);
    EXPECT_EQ(printers[0].PrinterName, "A");
    EXPECT_TRUE(readPrinterList(AcceptedReply(CloudReply{200, R"({"ErrorCode":200,"PrinterList":{}})"})).empty());
    EXPECT_TRUE(readJobList(AcceptedReply(CloudReply{200, "[]"})).empty());
}

// Shown names lose line breaks and direction overrides and are bounded; states stay as sent. A name left
// empty is the printer's registration code.
TEST(PrinterRecord, ShownNamesAreCleanedAndBounded)
{
    const std::string longName(5000, 'n');
    const s_printer_info printer = printerFrom(R"({"PrinterName":"Shop\n1\u202e","GcodeName":")" + longName +
                                               R"(","RegistrationCode":"AB12CD","JobStatus":"x\u202ey"})");
    EXPECT_EQ(printer.PrinterName, "Shop1");
    EXPECT_EQ(printer.GcodeName, std::string(63, 'n') + "\xE2\x80\xA6") << "cut and marked";
    EXPECT_EQ(printer.JobStatus, "x\xE2\x80\xAE" "y");
    for (const char* blank : {"", "\u3164\u2800", "\u200b\ufe0f"})
        EXPECT_EQ(printerFrom(std::string(R"({"RegistrationCode":"AB12CD","PrinterName":")") + blank + "\"}").PrinterName,
                  "AB12CD")
            << blank;
    const std::vector<s_job_info> jobs = readJobList(AcceptedReply(
        CloudReply{200, R"({"ErrorCode":200,"JobList":[{"JobID":"J1","ModelName":"\u202eevil.exe\u202c txt"}]})"}));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].ModelName, "evil.exe txt");
}

// A list is read up to its 1,000th element; the rest is dropped and the reply says so.
TEST(PrinterRecord, ListsAreCutAfterAThousandElements)
{
    for (const int count : {1000, 1001, 10000}) {
        std::string list;
        for (int i = 0; i < count; ++i)
            list += std::string(i ? "," : "") + R"({"RegistrationCode":"C)" + std::to_string(i) + R"(","PrinterName":"P)" +
                    std::to_string(i) + R"(","JobID":"J)" + std::to_string(i) + R"(","ModelName":"J"})";
        const AcceptedReply printers(
            CloudReply{200, QByteArray::fromStdString(R"({"ErrorCode":200,"PrinterList":[)" + list + "]}")});
        const std::vector<s_printer_info> read = readPrinterList(printers);
        ASSERT_EQ(read.size(), 1000u) << count;
        EXPECT_EQ(read.back().PrinterName, "P999");
        EXPECT_EQ(listIsCut(printers, "PrinterList"), count > 1000) << count;
        const AcceptedReply jobs(CloudReply{200, QByteArray::fromStdString(R"({"ErrorCode":200,"JobList":[)" + list + "]}")});
        EXPECT_EQ(readJobList(jobs).size(), 1000u) << count;
        EXPECT_EQ(listIsCut(jobs, "JobList"), count > 1000) << count;
    }
}

TEST(JobRecord, EveryFieldIsRead)
{
    const AcceptedReply reply(CloudReply{200, R"({"ErrorCode":200,"JobList":[{"JobID":"J1","ModelName":"sign",
        "JobStatus":"paused","CreateTime":"2026-01-01","EstimateTime":12,"EstimateLengthRight":2.5,
        "EstimateLengthLeft":"1"}]})"});
    const std::vector<s_job_info> jobs = readJobList(reply);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].JobID, "J1");
    EXPECT_EQ(jobs[0].ModelName, "sign");
    EXPECT_EQ(jobs[0].JobStatus, "paused");
    EXPECT_EQ(jobs[0].CreateTime, "2026-01-01");
    EXPECT_FLOAT_EQ(jobs[0].EstimateTime, 12.0f);
    EXPECT_FLOAT_EQ(jobs[0].EstimateLengthRight, 2.5f);
    EXPECT_FLOAT_EQ(jobs[0].EstimateLengthLeft, 0.0f);
}

// A printer offers at most 64 materials, each cleaned like a name; the type is cleaned and cut at 64
// characters before anything keeps it.
TEST(PrinterRecord, MaterialsAndTypeAreBounded)
{
    std::string materials;
    for (int i = 0; i < 900; ++i)
        materials += std::string(i ? "," : "") + "\"M" + std::to_string(i) + "\"";
    const s_printer_info many = printerFrom(R"({"MaterialList":[)" + materials + "]}");
    ASSERT_EQ(many.MaterialList.size(), 64u);
    EXPECT_EQ(many.MaterialList.back(), "M63");
    const s_printer_info hostile = printerFrom(R"({"MaterialList":["P\u202eLA\u200b","\n",")" + std::string(300, 'm') +
                                               R"("],"PrinterType":"lx\u202e-)" + std::string(3'000'000, 't') + R"("})");
    EXPECT_EQ(hostile.MaterialList, (std::vector<std::string>{"PLA", "", std::string(63, 'm') + "\xE2\x80\xA6"}));
    EXPECT_EQ(hostile.PrinterType, "LX-" + std::string(60, 'T') + "\xE2\x80\xA6");
}

// Numbers beyond int32 or float range are kept so that every field shows them as out of range.
TEST(PrinterRecord, NumbersBeyondTheirTypeStayOutOfRange)
{
    for (const char* huge : {"1e308", "-1e308", "4294967296", "-4294967296"}) {
        const std::string number = huge;
        const s_printer_info printer = printerFrom(R"({"JobsCount":)" + number + R"(,"Duration":)" + number +
                                                   R"(,"CurTemps":[)" + number + R"(,1],"PrintProgress":)" + number +
                                                   R"(,"EstimateTime":)" + number + "}");
        const bool large = number[0] != '-';
        EXPECT_EQ(printer.JobsCount, large ? 2147483647 : -2147483647 - 1) << huge;
        EXPECT_EQ(printer.Duration, printer.JobsCount) << huge;
        EXPECT_EQ(printer.CurTemps[0], printer.JobsCount) << huge;
        EXPECT_EQ(printer.CurTemps[1], 1) << huge;
        const bool beyondFloat = number.find('e') != std::string::npos;
        EXPECT_EQ(std::isnan(printer.PrintProgress), beyondFloat) << huge;
        EXPECT_EQ(std::isnan(printer.EstimateTime), beyondFloat) << huge;
    }
    const std::vector<s_job_info> jobs =
        readJobList(AcceptedReply(CloudReply{200, R"({"ErrorCode":200,"JobList":[{"JobID":"J1","EstimateTime":-1e308}]})"}));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(std::isnan(jobs[0].EstimateTime));
}

// A registration code listed twice keeps its first printer; the reply counts what was dropped.
TEST(PrinterRecord, RegistrationCodesAreUniqueInAList)
{
    const AcceptedReply reply(CloudReply{200, R"({"ErrorCode":200,"PrinterList":[{"RegistrationCode":"A","PrinterName":"1"},
        {"RegistrationCode":"B","PrinterName":"2"},{"RegistrationCode":"A","PrinterName":"3"},
        {"RegistrationCode":"A","PrinterName":"4"}]})"});
    DroppedRecords dropped;
    const std::vector<s_printer_info> printers = readPrinterList(reply, &dropped);
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0].PrinterName, "1");
    EXPECT_EQ(printers[1].PrinterName, "2");
    EXPECT_EQ(dropped.duplicates, 2u);
    EXPECT_EQ(dropped.badIds, 0u);
}

namespace {

// Whether the printer object of a one-printer list is kept; a dropped one is counted as such.
bool printerIdsKept(const std::string& object)
{
    DroppedRecords dropped;
    const std::vector<s_printer_info> printers = readPrinterList(
        AcceptedReply(CloudReply{200, QByteArray::fromStdString(R"({"ErrorCode":200,"PrinterList":[)" + object + "]}")}),
        &dropped);
    EXPECT_EQ(dropped.badIds, printers.empty() ? 1u : 0u) << object;
    return !printers.empty();
}

// Whether the first job of a two-job list is kept, its "JobID" given as JSON text; a dropped one is counted.
bool jobIdKept(const std::string& jobId)
{
    DroppedRecords dropped;
    const std::vector<s_job_info> jobs = readJobList(
        AcceptedReply(CloudReply{200, QByteArray::fromStdString(R"({"ErrorCode":200,"JobList":[{"JobID":)" + jobId +
                                                                R"(},{"JobID":"J2"}]})")}),
        &dropped);
    EXPECT_EQ(jobs.size() + dropped.badIds, 2u) << jobId;
    EXPECT_EQ(jobs.empty() ? "" : jobs.back().JobID, "J2") << jobId;
    return jobs.size() == 2;
}

} // namespace

// Ids go back to the service: a printer or a job with an id longer than 64 characters, or with a character
// the service's ids do not use, is dropped and counted, never kept.
TEST(PrinterRecord, RecordsWithIdsTheServiceCouldNotHaveGivenAreDropped)
{
    // Ids as they stand in the reply's JSON text.
    const std::string longest(64, 'A');
    const struct {
        const char* what;
        std::string id;
        bool kept;
    } ids[] = {
        {"letters, digits, - and _", "Ab-9_z", true},
        {"none", "", true},
        {"64 characters", longest, true},
        {"65 characters", longest + "A", false},
        {"a megabyte", std::string(1'000'000, 'A'), false},
        {"a line break", R"(A\nB)", false},
        {"a direction override", R"(J\u202e1)", false},
        {"a quote", R"(A\"B)", false},
        {"a blank", "A B", false},
        {"a non-ASCII letter", R"(\u00c41)", false},
    };
    for (const auto& c : ids) {
        SCOPED_TRACE(c.what);
        for (const char* field : {"RegistrationCode", "JobID", "FirstJobID"}) {
            const bool isCode = field == std::string("RegistrationCode");
            const std::string code = isCode ? "" : R"("RegistrationCode":"OK1",)";
            const std::string object = "{" + code + "\"" + field + R"(":")" + c.id + R"("})";
            const bool kept = c.kept && !(isCode && c.id.empty());  // a printer without a code is no printer
            EXPECT_EQ(printerIdsKept(object), kept) << field;
        }
        const bool jobKept = c.kept && !c.id.empty();  // a queued job without its id is no job
        EXPECT_EQ(jobIdKept('"' + c.id + '"'), jobKept);
    }
}

// A queued job is commanded by its id: one that is no string, or empty, drops the job. A printer's current
// or first job id that is no string reads as none: the printer stays, with no job to command.
TEST(JobRecord, AJobWithoutAJobIdIsDropped)
{
    for (const char* id : {"12345", "{}", "[]", "true", "null", R"("")"}) {
        EXPECT_FALSE(jobIdKept(id)) << id;
        for (const char* field : {"JobID", "FirstJobID"}) {
            const std::string object = std::string(R"({"RegistrationCode":"OK1",")") + field + "\":" + id + "}";
            EXPECT_TRUE(printerIdsKept(object)) << object;
            const s_printer_info printer = printerFrom(object);
            EXPECT_EQ(printer.JobID + printer.FirstJobID, "") << object;
        }
    }
    EXPECT_TRUE(jobIdKept(R"("J1")"));
}

// A registration code is what a printer is told apart and commanded by: one that is no string, or empty,
// drops its record, however the rest reads.
TEST(PrinterRecord, APrinterWithoutARegistrationCodeIsDropped)
{
    for (const char* code : {R"("RegistrationCode":12345,)", R"("RegistrationCode":"",)", R"("RegistrationCode":null,)",
                             R"("RegistrationCode":["A1"],)", ""})
        EXPECT_FALSE(printerIdsKept(std::string("{") + code + R"("PrinterName":"Shop 1","JobID":"J1"})")) << code;
    EXPECT_TRUE(printerIdsKept(R"({"RegistrationCode":"A1","PrinterName":"Shop 1"})"));
}

// Names as people write them: emoji sequences drawn whole; a name that draws nothing is the printer's
// registration code, and a printer with neither is dropped.
TEST(PrinterRecord, NamesShowWhatDrawsOrTheCode)
{
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    const std::string rainbowFlag = "\U0001F3F3\uFE0F\u200D\U0001F308";
    const std::string heart = "\u2764\uFE0F";
    const std::string england = "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F";
    const struct {
        const char* what;
        std::string code;
        std::string name;
        std::optional<std::string> shown;  // none: the record is dropped
    } cases[] = {
        {"family", "AB1", family, family},
        {"rainbow flag", "AB1", "Shop " + rainbowFlag, "Shop " + rainbowFlag},
        {"heart", "AB1", heart + " 2", heart + " 2"},
        {"England", "AB1", england, england},
        {"spaces only", "AB1", "   ", "AB1"},
        {"ideographic and typographic spaces", "AB1", "\u3000\u2000\u2005\u200A", "AB1"},
        {"marks without a letter", "AB1", "\u0301\u0308\u17B4\u17B5", "AB1"},
        {"fillers and joiners", "AB1", "\u3164\u200D\u2800\uFE0F", "AB1"},
        {"object replacement", "AB1", "\uFFFC", "AB1"},
        {"musical null notehead", "AB1", "\U0001D159", "AB1"},
        {"a name and a null notehead", "AB1", "Printer 1\U0001D159", "Printer 1"},
        {"63 blanks before the name", "AB1", std::string(63, ' ') + "Printer", "Printer"},
        {"a filler name without a code", "", "\u3164", std::nullopt},
        {"a name without a code", "", "Shop 1", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string object = R"({"RegistrationCode":")" + c.code + R"(","PrinterName":")" + c.name + "\"}";
        const std::vector<s_printer_info> printers =
            readPrinterList(AcceptedReply(CloudReply{200, QByteArray::fromStdString(R"({"ErrorCode":200,"PrinterList":[)" + object + "]}")}));
        ASSERT_EQ(printers.size(), c.shown ? 1u : 0u) << c.what;
        if (c.shown) {
            EXPECT_EQ(printers.front().PrinterName, *c.shown) << c.what;
        }
    }
}
