/*
 * Reads the service's printer and job lists into records. Each list element is read member by
 * member with its type checked, so a bad member keeps its default and never fails the whole
 * record; shown names are cleaned. `readRecords` walks at most MAX_LISTED_RECORDS elements and
 * skips non-objects silently. It counts rows with unusable ids or repeated registration codes in
 * `DroppedRecords`. `listIsCut` and `listIsUnreadable` let a caller tell a shortened or missing
 * list from a truly empty one.
 */
#include "CloudRecords.h"

#include "CloudMessages.h"
#include "RecordBounds.h"
#include "base/StringFunctions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace cloud {

namespace {

// A whole number as the C library's atoi reads it (leading blanks, a sign, digits up to the first other
// character, 0 without digits), saturated to int32 instead of overflowing.
int64_t leadingInteger(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{1} << 32);
    value = negative ? -value : value;
    return std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

// A name the program shows: cleaned of what could break or disguise its line, and bounded.
void readName(const rapidjson::Value& object, const char* name, std::string& target)
{
    readString(object, name, target);
    target = cleanName(target);
}

void readIntPair(const rapidjson::Value& object, const char* name, std::array<int32_t, 2>& target)
{
    const auto found = object.FindMember(name);
    if (found == object.MemberEnd() || !found->value.IsArray())
        return;
    const rapidjson::Value& values = found->value;
    // Only the first two elements are read. A shorter array, or a non-number element, leaves the
    // rest of `target` as it was.
    for (rapidjson::SizeType i = 0; i < std::min<rapidjson::SizeType>(values.Size(), 2); ++i)
        readIntValue(values[i], target[i]);
}

// The first MAX_MATERIALS strings of the list, each cleaned like a name.
void readMaterials(const rapidjson::Value& object, std::vector<std::string>& target)
{
    const auto found = object.FindMember("MaterialList");
    if (found == object.MemberEnd() || !found->value.IsArray())
        return;
    for (const rapidjson::Value& material : found->value.GetArray()) {
        // Checked before each push, so the list never exceeds MAX_MATERIALS. Non-string elements
        // are skipped without taking a place, and existing entries of `target` count toward the
        // limit.
        if (target.size() == MAX_MATERIALS)
            break;
        if (material.IsString())
            target.push_back(cleanName(std::string(material.GetString(), material.GetStringLength())));
    }
}

// A margin from an extruder size of 0 ... MAX_EXTRUDER_SIZE; any other size keeps the default. Either
// way the margin stays within the plate's side.
void readMargin(const rapidjson::Value& object, const char* name, int32_t buildSide, int32_t& target)
{
    // Starting from NaN means a missing or non-number member gives a size outside 0 ...
    // MAX_EXTRUDER_SIZE, so the default margin stays.
    double size = std::numeric_limits<double>::quiet_NaN();
    readDouble(object, name, size);
    if (isExtruderSize(size))
        target = marginFromExtruderSize(size);
    // Applied on both paths, so a default margin too is bounded by the plate side read from
    // "Measure".
    target = marginWithinPlate(target, buildSide);
}

// Registration codes are unique in a list: a later row with a code already listed is dropped.
template <typename Record>
bool isDuplicate(const std::vector<Record>& records, const Record& record)
{
    // Only record types with a RegistrationCode (printers) are checked; for jobs the `else` branch
    // makes no row a duplicate. The scan is linear per row, which MAX_LISTED_RECORDS bounds.
    if constexpr (requires { record.RegistrationCode; })
        return std::any_of(records.begin(), records.end(), [&](const Record& listed) {
            return listed.RegistrationCode == record.RegistrationCode;
        });
    else
        return false;
}

template <typename Record>
std::vector<Record> readRecords(const AcceptedReply& reply, const char* name,
                                Record (*readRecord)(const rapidjson::Value&), DroppedRecords* dropped)
{
    DroppedRecords ignored;
    // With no caller counters, a local one takes the counts, so the loop never tests for null.
    dropped = dropped ? dropped : &ignored;
    std::vector<Record> records;
    const rapidjson::Value* list = reply.member(name);
    if (!list || !list->IsArray())
        return records;
    const rapidjson::SizeType count = std::min<rapidjson::SizeType>(list->Size(), MAX_LISTED_RECORDS);
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        if (!(*list)[i].IsObject())
            continue;
        Record record = readRecord((*list)[i]);
        // Ids are checked first, so a row that is both badly identified and repeated counts only
        // in `badIds`.
        if (!hasServiceIds(record))
            ++dropped->badIds;
        else if (isDuplicate(records, record))
            ++dropped->duplicates;
        else
            records.push_back(std::move(record));
    }
    return records;
}

} // namespace

void applyMeasure(const std::string& measure, s_printer_info& printer)
{
    std::vector<std::string> parts;
    split(measure, "X", parts);
    // Fewer than three parts keeps the defaults, and parts past the third are ignored. Callers
    // pass the upper-cased text, so "300x200x150" becomes "300X200X150" and splits into 300, 200
    // and 150.
    if (parts.size() < 3)
        return;
    const int64_t x = leadingInteger(parts[0]);
    const int64_t y = leadingInteger(parts[1]);
    const int64_t z = leadingInteger(parts[2]);
    // All three sizes must pass, or none is applied; a partly valid measure never mixes with
    // defaults.
    if (!isBuildSize(x) || !isBuildSize(y) || !isBuildSize(z))
        return;
    printer.buildX = static_cast<int32_t>(x);
    printer.buildY = static_cast<int32_t>(y);
    printer.buildZ = static_cast<int32_t>(z);
}

int32_t marginFromExtruderSize(double size)
{
    // Example: size 35 gives trunc(17.5 + 10) = 27.
    const double margin = std::trunc(size * 0.5 + 10.0);
    // Written as a negated `>=` so that NaN, which fails every comparison, also maps to the int32
    // minimum.
    if (!(margin >= std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (margin > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(margin);
}

s_printer_info readPrinterInfo(const rapidjson::Value& object)
{
    s_printer_info printer;
    if (!object.IsObject())
        return printer;
    readString(object, "RegistrationCode", printer.RegistrationCode);
    readName(object, "PrinterName", printer.PrinterName);
    readString(object, "Measure", printer.Measure);
    // Upper-cased before `applyMeasure`, so a lower-case "x" separator still splits.
    printer.Measure = toUpper(printer.Measure);
    applyMeasure(printer.Measure, printer);
    readName(object, "PrinterType", printer.PrinterType);
    printer.PrinterType = toUpper(printer.PrinterType);
    readString(object, "PrinterStatus", printer.PrinterStatus);
    readString(object, "JobID", printer.JobID);
    readString(object, "JobStatus", printer.JobStatus);
    readName(object, "GcodeName", printer.GcodeName);
    const auto heatable = object.FindMember("PlatformHeatable");
    // Only the JSON literal true counts; a string "true" or the number 1 reads as false.
    printer.PlatformHeatable = heatable != object.MemberEnd() && heatable->value.IsTrue();
    readInt(object, "ExtruderCount", printer.ExtruderCount);
    readInt(object, "Door", printer.Door);
    readInt(object, "Filament", printer.Filament);
    readInt(object, "JobErrorCode", printer.JobErrorCode);
    readInt(object, "Duration", printer.Duration);
    readIntPair(object, "CurTemps", printer.CurTemps);
    readIntPair(object, "TargetTemps", printer.TargetTemps);
    readInt(object, "PlatformCurTemp", printer.PlatformCurTemp);
    readInt(object, "PlatformTargetTemp", printer.PlatformTargetTemp);
    readInt(object, "JobsCount", printer.JobsCount);
    readFloat(object, "PrintProgress", printer.PrintProgress);
    readFloat(object, "DownloadProgress", printer.DownloadProgress);
    readFloat(object, "EstimateTime", printer.EstimateTime);
    readFloat(object, "EstimateLengthRight", printer.EstimateLengthRight);
    readFloat(object, "EstimateLengthLeft", printer.EstimateLengthLeft);
    // Must come after `applyMeasure`: each margin is bounded by the build side just read. Length
    // goes with Y and width with X.
    readMargin(object, "ExtruderLength", printer.buildY, printer.marginY);
    readMargin(object, "ExtruderWidth", printer.buildX, printer.marginX);
    readString(object, "FirstJobID", printer.FirstJobID);
    readString(object, "FirstJobStatus", printer.FirstJobStatus);
    readMaterials(object, printer.MaterialList);
    // Runs after cleaning, so a name that cleaning emptied also falls back. The registration code
    // used here is not cleaned.
    if (printer.PrinterName.empty())
        printer.PrinterName = printer.RegistrationCode;
    return printer;
}

s_job_info readJobInfo(const rapidjson::Value& object)
{
    s_job_info job;
    if (!object.IsObject())
        return job;
    readString(object, "JobID", job.JobID);
    readName(object, "ModelName", job.ModelName);
    readString(object, "JobStatus", job.JobStatus);
    readString(object, "CreateTime", job.CreateTime);
    readFloat(object, "EstimateTime", job.EstimateTime);
    readFloat(object, "EstimateLengthRight", job.EstimateLengthRight);
    readFloat(object, "EstimateLengthLeft", job.EstimateLengthLeft);
    return job;
}

bool hasServiceIds(const s_printer_info& printer)
{
    // The current and first job ids pass `isServiceId` only, so they may be empty. The
    // registration code must pass the stricter `isCommandId`.
    return isCommandId(printer.RegistrationCode) && isServiceId(printer.JobID) && isServiceId(printer.FirstJobID);
}

bool hasServiceIds(const s_job_info& job) { return isCommandId(job.JobID); }

std::vector<s_printer_info> readPrinterList(const AcceptedReply& reply, DroppedRecords* dropped)
{
    return readRecords<s_printer_info>(reply, "PrinterList", &readPrinterInfo, dropped);
}

std::vector<s_job_info> readJobList(const AcceptedReply& reply, DroppedRecords* dropped)
{
    return readRecords<s_job_info>(reply, "JobList", &readJobInfo, dropped);
}

bool listIsCut(const AcceptedReply& reply, const char* name)
{
    const rapidjson::Value* list = reply.member(name);
    // True only when elements past MAX_LISTED_RECORDS exist, which `readRecords` never reads.
    return list && list->IsArray() && list->Size() > MAX_LISTED_RECORDS;
}

bool listIsUnreadable(const AcceptedReply& reply, const char* name)
{
    // An HTTP failure is reported by its own text, and a refusal is an answer that gives an empty
    // list, so neither counts as unreadable.
    if (reply.httpStatus() != 200 || reply.outcome() == ReplyOutcome::Refused)
        return false;
    const rapidjson::Value* list = reply.member(name);
    // With status 200, anything short of success (no JSON object, no "ErrorCode") or a missing or
    // non-array list is unreadable.
    return !reply.isSuccess() || !list || !list->IsArray();
}

} // namespace cloud
