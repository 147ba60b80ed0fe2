// The service's request bodies byte for byte, and the common acceptance of replies.
#include "cloud/CloudMessages.h"

#include "base/LanguageTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace cloud;

// Each body is compared as whole text, so member order, the lack of spaces and the number format
// all count: a finite estimate is written as given (12.5), a NaN or infinite one as 0.0, while
// EstimateLengthLeft is 0 and Compressed is true in both create-job cases.
TEST(CloudRequestBodies, EveryCommandByteForByte)
{
    // The builders that take ids return a value that is empty when they refuse, as the next test
    // checks; the table dereferences them because every id here is accepted.
    const struct {
        std::string body;
        const char* expected;
    } cases[] = {
        {loginBody("ann@example.com", "secret1"), R"({"UserID":"ann@example.com","Password":"secret1"})"},
        {addPrinterBody("Shop 1", "AB12CD"), R"({"Cmd":"AddPrinter","Parameters":{"PrinterName":"Shop 1","RegistrationCode":"AB12CD"}})"},
        {printerListBody(), R"({"Cmd":"GetPrinterList","Parameters":{}})"},
        {*jobListBody("AB12CD"), R"({"Cmd":"GetJobList","Parameters":{"RegistrationCode":"AB12CD"}})"},
        {*jobListCommandBody(CMD_DELETE_JOBS, "AB12CD", {"J7"}), R"({"Cmd":"DelJob","Parameters":{"RegistrationCode":"AB12CD","JobList":["J7"]}})"},
        {*jobListCommandBody(CMD_SET_SEQUENCE, "AB12CD", {"J7"}), R"({"Cmd":"SetSequence","Parameters":{"RegistrationCode":"AB12CD","JobList":["J7"]}})"},
        {*jobCommandBody(CMD_PAUSE, "AB12CD", "J7"), R"({"Cmd":"Pause","Parameters":{"RegistrationCode":"AB12CD","JobID":"J7"}})"},
        {*jobCommandBody(CMD_RESUME, "AB12CD", "J7"), R"({"Cmd":"resume","Parameters":{"RegistrationCode":"AB12CD","JobID":"J7"}})"},
        {*jobCommandBody(CMD_CANCEL, "AB12CD", "J7"), R"({"Cmd":"Cancel","Parameters":{"RegistrationCode":"AB12CD","JobID":"J7"}})"},
        {createJobBody("AB12CD", "Sign07.gx", 12.5, 3.25, 4096),
         R"({"Cmd":"CreateJob","Parameters":{"RegistrationCode":"AB12CD","GcodeName":"Sign07.gx","EstimateTime":12.5,)"
         R"("EstimateLengthRight":3.25,"EstimateLengthLeft":0,"Compressed":true,"FileSize":4096}})"},
        // What the service could not read goes as 0.
        {createJobBody("AB12CD", "Sign07.gx", std::nan(""), std::numeric_limits<double>::infinity(), 0),
         R"({"Cmd":"CreateJob","Parameters":{"RegistrationCode":"AB12CD","GcodeName":"Sign07.gx","EstimateTime":0.0,)"
         R"("EstimateLengthRight":0.0,"EstimateLengthLeft":0,"Compressed":true,"FileSize":0}})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.body, c.expected);
}

// A command names its printer and its jobs: no body is built with an id that is empty or no id of the
// service, whichever command and whichever of its ids.
TEST(CloudRequestBodies, NoCommandNamesAnEmptyOrForeignId)
{
    // The three ids are empty, hold a blank, or hold a quote. Each is tried as the printer code,
    // as a lone job id and as the second of two job ids, so a bad id after a good one is refused
    // too.
    for (const char* bad : {"", "J 7", "J\"7"}) {
        // The trace names the id in every failure, which an empty id would otherwise leave unseen.
        SCOPED_TRACE(std::string("id \"") + bad + "\"");
        EXPECT_FALSE(jobListBody(bad));
        for (const char* command : {CMD_DELETE_JOBS, CMD_SET_SEQUENCE}) {
            EXPECT_FALSE(jobListCommandBody(command, bad, {"J7"})) << command;
            EXPECT_FALSE(jobListCommandBody(command, "AB12CD", {bad})) << command;
            EXPECT_FALSE(jobListCommandBody(command, "AB12CD", {"J7", bad})) << command;
        }
        for (const char* command : {CMD_PAUSE, CMD_RESUME, CMD_CANCEL}) {
            EXPECT_FALSE(jobCommandBody(command, bad, "J7")) << command;
            EXPECT_FALSE(jobCommandBody(command, "AB12CD", bad)) << command;
        }
    }
}

// The password is built with its length, 9 bytes with a NUL after "pass", and the body keeps only
// the 4 bytes before it. The quote and backslash in the user id are escaped, and the name's ü
// passes through as its two UTF-8 bytes, not as an escape.
TEST(CloudRequestBodies, TextIsEscapedAndEndsAtNul)
{
    EXPECT_EQ(loginBody("a\"b\\c@d", std::string("pass\0word", 9)), R"({"UserID":"a\"b\\c@d","Password":"pass"})");
    EXPECT_EQ(addPrinterBody("Drucker ü", "AB12CD"),
              "{\"Cmd\":\"AddPrinter\",\"Parameters\":{\"PrinterName\":\"Drucker \xC3\xBC\",\"RegistrationCode\":\"AB12CD\"}}");
}

// A status other than 200 fails whatever the body says. With 200, a body that is no JSON object
// (an array, plain text or nothing) is ignored. An object without ErrorCode is also ignored but
// keeps its object. An ErrorCode given as a string or as 200.0 is refused like any other code.
TEST(CloudReplyAcceptance, OnlyAnIntegerErrorCodeOf200IsSuccess)
{
    const struct {
        int status;
        const char* body;
        ReplyOutcome expected;
        bool object;
    } cases[] = {
        {500, R"({"ErrorCode":200})", ReplyOutcome::HttpFailure, false},
        {0, "", ReplyOutcome::HttpFailure, false},
        {200, R"([{"ErrorCode":200}])", ReplyOutcome::Ignored, false},
        {200, "ok", ReplyOutcome::Ignored, false},
        {200, "", ReplyOutcome::Ignored, false},
        {200, R"({"NickName":"Ann"})", ReplyOutcome::Ignored, true},
        {200, R"({"ErrorCode":"200"})", ReplyOutcome::Refused, true},
        {200, R"({"ErrorCode":200.0})", ReplyOutcome::Refused, true},
        {200, R"({"ErrorCode":401,"Message":"server_user_err1"})", ReplyOutcome::Refused, true},
        {200, R"({"ErrorCode":200})", ReplyOutcome::Success, true},
    };
    for (const auto& c : cases) {
        const AcceptedReply reply(CloudReply{c.status, c.body});
        EXPECT_EQ(reply.outcome(), c.expected) << c.status << " " << c.body;
        EXPECT_EQ(reply.hasObject(), c.object) << c.body;
    }
}

TEST(CloudReplyAcceptance, MembersAreReadWithTheirType)
{
    // The reply is refused with 401, yet its members can still be read. A member of the wrong type
    // counts as absent for stringMember, which then gives an empty string rather than converting
    // 17.
    const AcceptedReply reply(CloudReply{200, R"({"ErrorCode":401,"Message":17,"NickName":"Ann"})"});
    EXPECT_FALSE(reply.hasStringMember("Message"));
    EXPECT_EQ(reply.stringMember("Message"), "");
    EXPECT_EQ(reply.stringMember("NickName"), "Ann");
    EXPECT_EQ(reply.member("Missing"), nullptr);
}

TEST(CloudReplyAcceptance, AServerFailureNamesItsStatusWhenThereIsOne)
{
    // A nonzero status follows the language table's text on its own line, as "error:500"; status 0
    // gives the bare text.
    EXPECT_EQ(serverFailureText(500), getText("server_failed") + "\nerror:500");
    EXPECT_EQ(serverFailureText(0), getText("server_failed")) << "no HTTP reply, no status";
}
