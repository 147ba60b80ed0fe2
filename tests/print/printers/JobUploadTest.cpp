// The upload of a sliced job against the loopback service: the multipart form the service checks, progress,
// a message for every failure, nothing sent without a readable job zip, and no handler after the upload was
// dropped.
#include "support/CloudTestService.h"

#include "base/LanguageTable.h"
#include "base/ZipWriter.h"
#include "cloud/CloudMessages.h"
#include "cloud/UserLogin.h"
#include "print/printers/JobUpload.h"
#include "slicing/SlicingFiles.h"

#include <QFile>

#include <algorithm>
#include <optional>

using print::JobUpload;
using print::JobUploadContent;

namespace {

// The account and printer registration code that SetUp registers with the loopback service.
constexpr const char* kUser = "ann@example.com";
constexpr const char* kCode = "AB12CD";

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// real content.
QByteArray fileBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class JobUploadTest : public cloudtest::CloudServiceTest {
protected:
    // Before each test, the printer is added to the account, a 3000-byte job file is zipped, and a
    // small bitmap thumbnail is written. The test then logs in and waits until the login reports
    // success.
    void SetUp() override
    {
        service->addPrinter(kUser, kCode, "Shop");
        slicingtest::writeFile(folder.file("Sign07.gx"), std::string(3000, 'G'));
        ASSERT_TRUE(zipSingleFile(folder.file("Sign07.gx"), folder.file("Sign07.gzip"), nullptr));
        slicingtest::writeFile(folder.file("Task07thumb.bmp"), "BM" + std::string(64, '\x7f'));
        cloud::CloudRequests login;
        bool loggedIn = false;
        cloud::UserLogin(login).login(kUser, "secret1", [&](const auto& outcome) { loggedIn = outcome.ok; });
        ASSERT_TRUE(waitFor([&] { return loggedIn; }));
    }

    // The numbers and names here also go into the expected "Cmd" field. The code can be swapped to
    // aim the job at a printer that is not on the account.
    JobUploadContent content(const std::string& code = kCode) const
    {
        return {code, "Sign07.g", 12.5, 3.25, folder.file("Sign07.gzip"), folder.file("Task07thumb.bmp")};
    }
    // Sends and waits for the outcome.
    void sendAndWait(const JobUploadContent& job)
    {
        // Returns once either the success handler or the failure handler has run. If neither runs
        // before the wait ends, the test stops here.
        upload.send(job, handlers());
        ASSERT_TRUE(waitFor([&] { return sentId || failure; }));
    }
    JobUpload::Handlers handlers()
    {
        // The progress, success and failure handlers only record into the fields below, which the
        // loops reset before each case.
        return {[this](float fraction) { progress.push_back(fraction); },
                [this](const std::string& id) { sentId = id; },
                [this](const std::string& message) { failure = message; }};
    }
    const fakecloud::HttpRequest& lastUpload() const
    {
        const auto& requests = service->requests();
        // Searches the recorded requests from newest to oldest, so the latest upload is found when
        // a test sends several times.
        return *std::find_if(requests.rbegin(), requests.rend(),
                             [](const fakecloud::HttpRequest& request) { return request.path == "/job/create4gcode"; });
    }

    JobUpload upload;
    std::vector<float> progress;
    std::optional<std::string> sentId;
    std::optional<std::string> failure;
};

} // namespace

TEST_F(JobUploadTest, TheServiceTakesTheJobAsAMultipartFormWithProgress)
{
    sendAndWait(content());
    ASSERT_TRUE(sentId) << *failure;
    const fakecloud::FakeJob* job = service->job(kCode, *sentId);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->modelName, "Sign07.gx");
    EXPECT_EQ(job->status, "pending");
    // After success the upload is no longer busy and remembers the printer it sent to.
    EXPECT_FALSE(upload.isSending());
    EXPECT_EQ(upload.registrationCode(), kCode) << "the printer the job went to";

    const fakecloud::HttpRequest& request = lastUpload();
    EXPECT_TRUE(request.header("content-type").startsWith("multipart/form-data; boundary="));
    const QByteArray zip = fileBytes(folder.file("Sign07.gzip"));
    // The "Cmd" field must equal the create-job body built from the same values plus the zip's
    // byte size. The zip and the thumbnail travel byte for byte as their own parts.
    EXPECT_EQ(request.formField("Cmd").toStdString(), cloud::createJobBody(kCode, "Sign07.gx", 12.5, 3.25, zip.size()));
    EXPECT_EQ(request.formField("ModelData"), zip);
    EXPECT_EQ(request.formField("Thumb"), fileBytes(folder.file("Task07thumb.bmp")));
    ASSERT_FALSE(progress.empty());
    // Progress never goes backwards and ends at exactly 1.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST_F(JobUploadTest, AMissingThumbnailGoesAsAnEmptyPart)
{
    JobUploadContent job = content();
    // The thumbnail path points to a file that does not exist. The upload still succeeds and sends
    // an empty "Thumb" part.
    job.thumbnailPath = folder.file("none.bmp");
    sendAndWait(job);
    ASSERT_TRUE(sentId) << *failure;
    EXPECT_TRUE(lastUpload().formField("Thumb").isEmpty());
}

TEST_F(JobUploadTest, WithoutAReadableJobZipNothingIsSent)
{
    JobUploadContent job = content();
    job.archivePath = folder.file("none.gzip");
    upload.send(job, handlers());
    // Checked right after send with no wait, so a missing zip is reported at once.
    EXPECT_EQ(failure, getText("JOB_SEND_FAIL")) << "told at once";
    // Waits until no reply is in flight, so a stray request would have been counted before the
    // count is checked.
    ASSERT_TRUE(waitFor(cloudtest::noReplyInFlight));
    EXPECT_EQ(service->requestCount("/job/create4gcode"), 0);
    EXPECT_FALSE(sentId);
}

// Each way the service can fail must end in exactly one message, with no job id. Refusals whose
// message is not a known key, or whose ErrorCode is not a number, fall back to the general server
// failure text.
TEST_F(JobUploadTest, EveryFailureEndsInAMessage)
{
    const auto body = [](const char* text) {
        fakecloud::Fault fault;
        fault.body = QByteArray(text);
        return fault;
    };
    fakecloud::Fault serverError;
    serverError.status = 500;
    fakecloud::Fault hang;
    hang.hang = true;
    fakecloud::Fault drip;
    drip.dripMs = 1000;
    cloud::setRequestDeadlines(std::chrono::seconds(60), std::chrono::seconds(5));
    const struct {
        const char* name;
        std::optional<fakecloud::Fault> fault;
        std::string code;
        std::string expected;
    } cases[] = {
        {"HTTP 500", serverError, kCode, getText("server_failed") + "\nerror:500"},
        {"refusal naming its reason", body(R"({"ErrorCode":403,"Message":"server_user_err1"})"), kCode,
         getText("server_user_err1")},
        {"refusal with a message that is no key", body(R"({"ErrorCode":403,"Message":"server_no_printer"})"), kCode,
         getText("server_failed")},
        {"refusal without a message", body(R"({"ErrorCode":403})"), kCode, getText("server_failed")},
        {"ErrorCode a string", body(R"({"ErrorCode":"200","Message":"server_user_err1"})"), kCode,
         getText("server_failed")},
        {"not JSON", body("<html>busy</html>"), kCode, getText("server_failed")},
        {"no ErrorCode", body(R"({"JobID":"J9"})"), kCode, getText("server_failed")},
        {"a printer not on the account", std::nullopt, "ZZ99ZZ", getText("JOB_SEND_FAIL")},
        // Sent, but never answered: it may have arrived.
        {"one byte a second", drip, kCode, getText("server_maybe_sent")},
        {"no answer", hang, kCode, getText("server_maybe_sent")},
    };
    // Handler state and service faults are cleared before each case, so one case's outcome cannot
    // carry into the next.
    for (const auto& c : cases) {
        sentId.reset();
        failure.reset();
        service->clearFaults();
        // A short wait for the next byte only where the service stalls: the answers of the others may take
        // longer than that on a busy machine.
        const bool stalls = c.fault && (c.fault->hang || c.fault->dripMs > 0);
        cloud::setIdleTimeout(stalls ? std::chrono::milliseconds(300) : std::chrono::seconds(30));
        if (c.fault)
            service->setFault("/job/create4gcode", *c.fault);
        sendAndWait(content(c.code));
        EXPECT_FALSE(sentId) << c.name;
        EXPECT_EQ(failure.value_or(""), c.expected) << c.name;
        // After any failure the upload must be free again, so the next send can start.
        EXPECT_FALSE(upload.isSending()) << c.name << ": the next Send may go";
    }
}

// A job taken under an id the service could not have given is sent, but its id is not kept to be sent back.
TEST_F(JobUploadTest, AJobIdTheServiceCouldNotHaveGivenIsNotKept)
{
    const struct {
        const char* name;
        std::string jobId;
        std::string kept;
    } cases[] = {
        {"an id", "J-42_a", "J-42_a"},
        {"a megabyte", std::string(1'000'000, 'J'), ""},
        {"markup", "<b>J1</b>", ""},
    };
    // The service replies with success and the given id. The megabyte id and the markup id give an
    // empty id rather than a failure, which the "(failed)" default would show.
    for (const auto& c : cases) {
        fakecloud::Fault fault;
        fault.body = QByteArray::fromStdString(R"({"ErrorCode":200,"JobID":")" + c.jobId + "\"}");
        service->setFault("/job/create4gcode", fault);
        sentId.reset();
        sendAndWait(content());
        EXPECT_EQ(sentId.value_or("(failed)"), c.kept) << c.name;
    }
}

// The upload is destroyed after its request has reached the service but before the delayed reply
// comes back. Neither handler may run afterwards.
TEST_F(JobUploadTest, AnUploadDroppedWhileTheServiceDelaysItRunsNoHandler)
{
    fakecloud::Fault slow;
    slow.delayMs = 300;
    service->setFault("/job/create4gcode", slow);
    auto dropped = std::make_unique<JobUpload>();
    dropped->send(content(), handlers());
    // Waits until the service has seen the request, so the drop happens while the reply is still
    // pending.
    ASSERT_TRUE(waitFor([&] { return service->requestCount("/job/create4gcode") == 1; }));
    dropped.reset();
    // The wait outlasts the 300 ms delay, so the reply has arrived and been handled or ignored
    // before the handler state is checked.
    ASSERT_TRUE(waitFor(cloudtest::noReplyInFlight)) << "the delayed reply, had the upload not been dropped";
    EXPECT_FALSE(sentId);
    EXPECT_FALSE(failure);
}
