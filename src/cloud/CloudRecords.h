#pragma once

#include <rapidjson/document.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QByteArray;

namespace cloud {
class AcceptedReply;
}

// One printer of the account as the service reports it.
struct s_printer_info {
    std::string RegistrationCode;
    std::string PrinterName;
    std::string Measure;      // upper-cased
    std::string PrinterType;  // upper-cased
    std::string PrinterStatus;
    std::string JobID;
    std::string JobStatus;
    std::string GcodeName;
    bool PlatformHeatable = false;
    int32_t buildX = 600;
    int32_t buildY = 600;
    int32_t buildZ = 100;
    int32_t ExtruderCount = 0;
    int32_t Door = 0;
    int32_t Filament = 0;
    int32_t JobErrorCode = 0;
    int32_t Duration = 0;
    std::array<int32_t, 2> CurTemps{};
    std::array<int32_t, 2> TargetTemps{};
    int32_t PlatformCurTemp = 0;
    int32_t PlatformTargetTemp = 0;
    int32_t JobsCount = 0;
    float PrintProgress = 0.0f;
    float DownloadProgress = 0.0f;
    float EstimateTime = 0.0f;
    float EstimateLengthRight = 0.0f;
    float EstimateLengthLeft = 0.0f;
    int32_t marginY = 50;
    int32_t marginX = 60;
    std::string FirstJobID;
    std::string FirstJobStatus;
    std::vector<std::string> MaterialList;
};

// One job queued on a printer.
struct s_job_info {
    std::string JobID;
    std::string ModelName;
    std::string JobStatus;
    std::string CreateTime;
    float EstimateTime = 0.0f;
    float EstimateLengthRight = 0.0f;
    float EstimateLengthLeft = 0.0f;
};

namespace cloud {

// A printer from one object of "PrinterList"; members missing or of another type keep their defaults. Names
// that are shown or kept ("PrinterName", "GcodeName", "ModelName", "PrinterType", the materials) are kept
// cleaned (`cleanName`), and a printer name left empty is its registration code; floats beyond float range
// are kept as NaN and integers beyond int32 saturated, so that they show as out of range.
s_printer_info readPrinterInfo(const rapidjson::Value& object);
s_job_info readJobInfo(const rapidjson::Value& object);

// The build volume of a "Measure" text ("300x200x150"); the default 600 x 600 x 100 unless it names three
// sizes within the build size bounds (RecordBounds.h).
void applyMeasure(const std::string& measure, s_printer_info& printer);
// A model margin from an extruder size: trunc(size * 0.5 + 10), kept within int32. The records take
// sizes of 0 ... MAX_EXTRUDER_SIZE only and keep the margin within the plate (RecordBounds.h).
int32_t marginFromExtruderSize(double size);

// Whether every id of the record (registration code, job ids) is one the service may be sent back
// (`isServiceId`), and the id a record is commanded by names it (`isCommandId`): a printer without its
// registration code, or a queued job without its job id (none, not a string, or empty), could neither be
// told apart nor commanded. A printer's current and first job ids may be empty (no such job).
bool hasServiceIds(const s_printer_info& printer);
bool hasServiceIds(const s_job_info& job);

// Records of a list that were left out.
struct DroppedRecords {
    std::size_t duplicates = 0;  // a printer whose registration code an earlier one has
    std::size_t badIds = 0;      // a record with an id that is no id of the service (`hasServiceIds`)
};

// The objects among the first MAX_LISTED_RECORDS elements of the reply's "PrinterList" or "JobList" array;
// empty when it is missing or not an array. Records left out are counted in `dropped`.
std::vector<s_printer_info> readPrinterList(const AcceptedReply& reply, DroppedRecords* dropped = nullptr);
std::vector<s_job_info> readJobList(const AcceptedReply& reply, DroppedRecords* dropped = nullptr);
// The reply's array `name` holds more than MAX_LISTED_RECORDS elements: the rest is not read.
bool listIsCut(const AcceptedReply& reply, const char* name);
// An answer (HTTP 200) that gives no list: not JSON (a number beyond double range, say), not an object,
// no "ErrorCode", or a success without the array `name`. A refusal is read: it gives an empty list.
bool listIsUnreadable(const AcceptedReply& reply, const char* name);

} // namespace cloud
