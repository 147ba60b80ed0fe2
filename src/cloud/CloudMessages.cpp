/*
 * Builds the JSON request bodies for the cloud service and reads its replies. Most bodies go
 * through commandBody, which wraps a command's parameters as {"Cmd", "Parameters"}. The job
 * builders first check every id with isCommandId and return nothing if one fails. AcceptedReply
 * keeps only an HTTP 200 body that passes the nesting check and parses as a JSON object, and its
 * ErrorCode member decides the outcome. The read helpers copy a typed member into a target and
 * leave the target unchanged when the member is absent or of another type.
 */
#include "CloudMessages.h"

#include "RecordBounds.h"
#include "base/LanguageTable.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace cloud {

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Null both for a missing member and for a value that is not an object, so callers can probe any
// value.
const rapidjson::Value* findMember(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return nullptr;
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// Strings go in as held, up to a first NUL character.
void writeString(JsonWriter& writer, const std::string& text)
{
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(std::strlen(text.c_str())));
}

void writeMember(JsonWriter& writer, const char* name, const std::string& value)
{
    writer.Key(name);
    writeString(writer, value);
}

// A number the service can read: what is not finite goes as 0.
void writeDouble(JsonWriter& writer, double value) { writer.Double(std::isfinite(value) ? value : 0.0); }

// {"Cmd": command, "Parameters": {...}} with the parameters written by `writeParameters`.
template <typename WriteParameters>
std::string commandBody(const std::string& command, WriteParameters writeParameters)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writeMember(writer, "Cmd", command);
    writer.Key("Parameters");
    writer.StartObject();
    writeParameters(writer);
    writer.EndObject();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

// The login body is a flat object with no Cmd wrapper.
std::string loginBody(const std::string& userId, const std::string& password)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writeMember(writer, "UserID", userId);
    writeMember(writer, "Password", password);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string addPrinterBody(const std::string& printerName, const std::string& registrationCode)
{
    return commandBody("AddPrinter", [&](JsonWriter& writer) {
        writeMember(writer, "PrinterName", printerName);
        writeMember(writer, "RegistrationCode", registrationCode);
    });
}

std::string printerListBody()
{
    return commandBody("GetPrinterList", [](JsonWriter&) {});
}

std::optional<std::string> jobListBody(const std::string& registrationCode)
{
    if (!isCommandId(registrationCode))
        return std::nullopt;
    return commandBody("GetJobList",
                       [&](JsonWriter& writer) { writeMember(writer, "RegistrationCode", registrationCode); });
}

std::optional<std::string> jobListCommandBody(const std::string& command, const std::string& registrationCode,
                                              const std::vector<std::string>& jobIds)
{
    // One bad id rejects the whole request rather than dropping that id; an empty list passes and
    // writes JobList as [].
    if (!isCommandId(registrationCode) || !std::all_of(jobIds.begin(), jobIds.end(), isCommandId))
        return std::nullopt;
    return commandBody(command, [&](JsonWriter& writer) {
        writeMember(writer, "RegistrationCode", registrationCode);
        writer.Key("JobList");
        writer.StartArray();
        for (const std::string& id : jobIds)
            writeString(writer, id);
        writer.EndArray();
    });
}

std::optional<std::string> jobCommandBody(const std::string& command, const std::string& registrationCode,
                                          const std::string& jobId)
{
    if (!isCommandId(registrationCode) || !isCommandId(jobId))
        return std::nullopt;
    return commandBody(command, [&](JsonWriter& writer) {
        writeMember(writer, "RegistrationCode", registrationCode);
        writeMember(writer, "JobID", jobId);
    });
}

std::string createJobBody(const std::string& registrationCode, const std::string& gcodeName, double estimateTime,
                          double estimateLengthRight, int64_t fileSize)
{
    return commandBody("CreateJob", [&](JsonWriter& writer) {
        writeMember(writer, "RegistrationCode", registrationCode);
        writeMember(writer, "GcodeName", gcodeName);
        writer.Key("EstimateTime");
        writeDouble(writer, estimateTime);
        writer.Key("EstimateLengthRight");
        writeDouble(writer, estimateLengthRight);
        // Only the right length comes from the caller; the left one is fixed at 0.
        writer.Key("EstimateLengthLeft");
        writer.Int(0);
        writer.Key("Compressed");
        writer.Bool(true);
        writer.Key("FileSize");
        writer.Int64(fileSize);
    });
}

// Counts open brackets outside strings, so deeply nested input is rejected before rapidjson parses
// it. Inside a string a backslash escapes the next character, so \" does not end the string.
// Example: {"a":[[1]]} reaches depth 3, while {"a":"[[["} stays at 1. Unbalanced closers may drive
// depth below zero; only the deepest point reached decides.
bool nestsDeeperThan(const QByteArray& json, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : json) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

std::string serverFailureText(int httpStatus, bool certificateRejected, bool maybeDelivered)
{
    // The checks run in priority order: a rejected certificate wins over a redirect status, which
    // wins over a possibly delivered request.
    if (certificateRejected)
        return getText("server_cert_err");
    if (isRedirect(httpStatus))
        return getText("server_user_err6");
    if (maybeDelivered)
        return getText("server_maybe_sent");
    const std::string text = getText("server_failed");
    // A positive status is appended, so 503 gives the failed text, a newline and "error:503"; a
    // status of 0 adds nothing.
    return httpStatus > 0 ? text + "\nerror:" + std::to_string(httpStatus) : text;
}

bool isRedirect(int httpStatus) { return httpStatus >= 300 && httpStatus < 400; }

AcceptedReply::AcceptedReply(const CloudReply& reply)
    : _httpStatus(reply.httpStatus), _certificateRejected(reply.certificateRejected),
      _maybeDelivered(reply.maybeDelivered)
{
    // Any status but 200 keeps the outcome from its member initialiser and stores no document.
    if (reply.httpStatus != 200)
        return;
    // From here on, every early return leaves the reply Ignored: too deeply nested, not valid
    // JSON, not an object, or without ErrorCode.
    _outcome = ReplyOutcome::Ignored;
    if (nestsDeeperThan(reply.body, MAX_REPLY_NESTING))
        return;
    auto document = std::make_shared<rapidjson::Document>();
    document->Parse<rapidjson::kParseIterativeFlag>(reply.body.constData(), static_cast<size_t>(reply.body.size()));
    if (document->HasParseError() || !document->IsObject())
        return;
    _document = std::move(document);
    const rapidjson::Value* errorCode = member("ErrorCode");
    if (!errorCode)
        return;
    // Only the integer 200 counts as success; any other value, including the string "200", is a
    // refusal.
    _outcome = errorCode->IsInt() && errorCode->GetInt() == 200 ? ReplyOutcome::Success : ReplyOutcome::Refused;
}

std::string AcceptedReply::failureText() const
{
    switch (_outcome) {
    case ReplyOutcome::Success: return {};
    case ReplyOutcome::HttpFailure: return serverFailureText(_httpStatus, _certificateRejected, _maybeDelivered);
    case ReplyOutcome::Refused:
        // A refusal without usable text falls through to the generic failure text, as Ignored
        // does.
        if (std::string text = refusalText(); !text.empty())
            return text;
        break;
    case ReplyOutcome::Ignored: break;
    }
    return getText("server_failed");
}

std::string AcceptedReply::refusalText() const
{
    const rapidjson::Value* errorCode = member("ErrorCode");
    // The outcome check must come first. Refused is set only once ErrorCode was found, so
    // errorCode is non-null whenever it is dereferenced.
    if (_outcome != ReplyOutcome::Refused || !errorCode->IsInt())
        return {};
    // The Message member is passed to getText as a key rather than shown directly.
    return getText(stringMember("Message"));
}

bool AcceptedReply::refusesSession() const
{
    const rapidjson::Value* errorCode = member("ErrorCode");
    // Same non-null guarantee as in refusalText; only an integer code equal to ERROR_NOT_LOGGED_IN
    // counts.
    return _outcome == ReplyOutcome::Refused && errorCode->IsInt() && errorCode->GetInt() == ERROR_NOT_LOGGED_IN;
}

const rapidjson::Value* AcceptedReply::member(const char* name) const
{
    if (!_document)
        return nullptr;
    return findMember(*_document, name);
}

bool AcceptedReply::hasStringMember(const char* name) const
{
    const rapidjson::Value* value = member(name);
    return value && value->IsString();
}

std::string AcceptedReply::stringMember(const char* name) const
{
    std::string text;
    // Empty when there is no document, or when the member is absent or not a string.
    if (_document)
        readString(*_document, name, text);
    return text;
}

void readString(const rapidjson::Value& object, const char* name, std::string& target)
{
    const rapidjson::Value* value = findMember(object, name);
    if (value && value->IsString())
        target.assign(value->GetString(), value->GetStringLength());
}

void readIntValue(const rapidjson::Value& value, int32_t& target)
{
    // Integers within int32 range are taken as they are. Larger or smaller numbers saturate, so
    // 3000000000 gives 2147483647. An in-range number with a fraction, such as 2.5, and any
    // non-number leave the target unchanged.
    if (value.IsInt())
        target = value.GetInt();
    else if (value.IsNumber() && value.GetDouble() > std::numeric_limits<int32_t>::max())
        target = std::numeric_limits<int32_t>::max();
    else if (value.IsNumber() && value.GetDouble() < std::numeric_limits<int32_t>::min())
        target = std::numeric_limits<int32_t>::min();
}

void readInt(const rapidjson::Value& object, const char* name, int32_t& target)
{
    if (const rapidjson::Value* value = findMember(object, name))
        readIntValue(*value, target);
}

void readDouble(const rapidjson::Value& object, const char* name, double& target)
{
    const rapidjson::Value* value = findMember(object, name);
    if (value && value->IsNumber())
        target = value->GetDouble();
}

void readFloat(const rapidjson::Value& object, const char* name, float& target)
{
    // Starting from the target's own value keeps it when the member is missing or not a number.
    // Anything not finite or beyond float's range becomes NaN, so 1e40 stores NaN, as does a
    // target that was already NaN.
    double value = target;
    readDouble(object, name, value);
    if (std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max())
        target = static_cast<float>(value);
    else
        target = std::numeric_limits<float>::quiet_NaN();
}

} // namespace cloud
