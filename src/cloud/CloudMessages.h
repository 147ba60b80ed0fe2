#pragma once

#include "CloudTransport.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The service's request bodies (compact JSON, members in the service's order, byte for byte) and the
// common reading of its replies.
namespace cloud {

inline constexpr const char* PATH_LOGIN = "/user/login";
inline constexpr const char* PATH_LOGOUT = "/user/logout";
inline constexpr const char* PATH_PRINTER = "/user/printer";
inline constexpr const char* PATH_JOB_COMMAND = "/job/command";
inline constexpr const char* PATH_CREATE_JOB = "/job/create4gcode";
inline constexpr const char* PAGE_MAIN = "/main.html";
inline constexpr const char* PAGE_REGISTER = "/register.html";

// Job commands on one job; the names are case-sensitive as the service knows them.
inline constexpr const char* CMD_PAUSE = "Pause";
inline constexpr const char* CMD_RESUME = "resume";
inline constexpr const char* CMD_CANCEL = "Cancel";
// Commands on a list of jobs.
inline constexpr const char* CMD_DELETE_JOBS = "DelJob";
inline constexpr const char* CMD_SET_SEQUENCE = "SetSequence";

std::string loginBody(const std::string& userId, const std::string& password);
std::string addPrinterBody(const std::string& printerName, const std::string& registrationCode);
std::string printerListBody();
// The bodies of commands on a printer's jobs name the printer and the jobs: none is built when the
// registration code or a job id names nothing (`isCommandId`: empty, or no id of the service).
std::optional<std::string> jobListBody(const std::string& registrationCode);
// DelJob or SetSequence.
std::optional<std::string> jobListCommandBody(const std::string& command, const std::string& registrationCode,
                                              const std::vector<std::string>& jobIds);
// Pause, resume or Cancel.
std::optional<std::string> jobCommandBody(const std::string& command, const std::string& registrationCode,
                                          const std::string& jobId);
// The "Cmd" field of the job upload: the printer, the job file's name, the estimates (minutes, metres) and
// the size of the zipped job in bytes.
std::string createJobBody(const std::string& registrationCode, const std::string& gcodeName, double estimateTime,
                          double estimateLengthRight, int64_t fileSize);

// The deepest nesting of arrays and objects a reply may have; a deeper one is refused unparsed.
inline constexpr int MAX_REPLY_NESTING = 64;
// Whether the JSON text nests arrays and objects deeper than `maxDepth` (brackets in strings do not count).
bool nestsDeeperThan(const QByteArray& json, int maxDepth);

// The message of a request the service did not answer with HTTP 200: the text of "server_failed" and
// "\nerror:" with the status; without any HTTP reply (no connection, no answer in time) the text alone,
// and for a certificate that was not accepted the text saying so. A redirect, which is never followed,
// reads like an unreachable server ("server_user_err6"); a request that may have reached the service
// before its connection broke says so ("server_maybe_sent"), so that sending again is the user's choice.
std::string serverFailureText(int httpStatus, bool certificateRejected = false, bool maybeDelivered = false);
// An HTTP status of 3xx.
bool isRedirect(int httpStatus);

// The "ErrorCode" of a refusal by a service that knows no session for the request: nobody logged in, or
// the session was lost (ended by the service, or its cookie gone).
inline constexpr int ERROR_NOT_LOGGED_IN = 401;

// How a reply came out.
enum class ReplyOutcome {
    HttpFailure,  // no reply, or an HTTP status other than 200
    Ignored,      // not JSON, not an object, or no "ErrorCode"
    Refused,      // "ErrorCode" present but not the integer 200
    Success,      // "ErrorCode" the integer 200
};

// A reply read by the common rules. The JSON object is kept for the operation's own members.
class AcceptedReply {
public:
    explicit AcceptedReply(const CloudReply& reply);

    ReplyOutcome outcome() const { return _outcome; }
    // What to tell the user of a command that did not succeed: the HTTP failure's text, the text of the
    // refusal's "Message" key, or else (a malformed reply or "ErrorCode", a message that is no key) the
    // text of "server_failed"; empty on success.
    std::string failureText() const;
    // The text of a refusal's "Message" key when "ErrorCode" is an integer other than 200; empty otherwise
    // (a message that is no key of the language table included).
    std::string refusalText() const;
    // A refusal for want of a session (`ERROR_NOT_LOGGED_IN`).
    bool refusesSession() const;
    int httpStatus() const { return _httpStatus; }
    bool certificateRejected() const { return _certificateRejected; }
    bool maybeDelivered() const { return _maybeDelivered; }
    bool isSuccess() const { return _outcome == ReplyOutcome::Success; }
    // The body was a JSON object (with or without "ErrorCode").
    bool hasObject() const { return _document != nullptr; }
    // A string member of the reply object; empty when missing or not a string.
    std::string stringMember(const char* name) const;
    bool hasStringMember(const char* name) const;
    // A member of the reply object; null when there is no object or no such member.
    const rapidjson::Value* member(const char* name) const;

private:
    ReplyOutcome _outcome = ReplyOutcome::HttpFailure;
    int _httpStatus = 0;
    bool _certificateRejected = false;
    bool _maybeDelivered = false;
    std::shared_ptr<rapidjson::Document> _document;
};

// Reading members with their type checked: a missing or wrong-typed member leaves the target unchanged. A
// number beyond int32 is read saturated (out of every range a field shows); a number beyond float range
// is read as NaN.
void readString(const rapidjson::Value& object, const char* name, std::string& target);
void readInt(const rapidjson::Value& object, const char* name, int32_t& target);
void readIntValue(const rapidjson::Value& value, int32_t& target);
void readFloat(const rapidjson::Value& object, const char* name, float& target);
void readDouble(const rapidjson::Value& object, const char* name, double& target);

} // namespace cloud
