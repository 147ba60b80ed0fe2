// The transport against the loopback service: the host setting, TLS checks, redirects, the idle timeout,
// owners that abort only their own requests, the headers sent, and multipart forms with the service's
// checks of a job form.
#include "support/CloudTestService.h"

#include "cloud/CloudMessages.h"
#include "cloud/CloudTransport.h"
#include "cloud/UserLogin.h"
#include "base/LanguageTable.h"
#include "base/ZipWriter.h"
#include "slicing/SlicingFiles.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkRequest>
#include <QProcess>

#include <algorithm>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <vector>

using namespace cloud;
using cloudtest::CloudServiceTest;

namespace {

// Fixture helpers that each make a CloudRequests owner on the stack, send one request through it,
// block until the callback fills a local optional, and return that reply. The owner is destroyed
// when the helper returns.
class CloudTransportTest : public CloudServiceTest {
protected:
    // Posts the body to the path with a fresh owner and waits for its reply.
    CloudReply post(const std::string& path, const std::string& body)
    {
        // The callback captures result by reference, so the wait below has to finish before this
        // frame ends and the owner with it.
        CloudRequests owner;
        std::optional<CloudReply> result;
        owner.post(path, QByteArray::fromStdString(body), [&](const CloudReply& reply) { result = reply; });
        // QTest::qWaitFor runs the event loop for up to 30000 ms. A timeout records a failure, but
        // the helper still returns.
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 30000));
        // If no reply came, the helper returns status -1. This cannot be mistaken for the 0 that
        // the tests expect when the transport fails.
        return result.value_or(CloudReply{-1, {}});
    }
    CloudReply postLogin() { return post(PATH_LOGIN, loginBody("ann@example.com", "secret1")); }

    // isFile defaults to true, so a two-member initializer such as {"ModelData", zip} is a file
    // part. The command part passes false.
    struct Part {
        const char* name;
        QByteArray body;
        bool isFile = true;
    };
    // Posts a multipart form of the parts, in their order, and waits for the reply.
    CloudReply postForm(const std::vector<Part>& parts)
    {
        std::vector<FormPart> form;
        for (const Part& part : parts) {
            // For example, Cmd with isFile false gives form-data; name="Cmd", and ModelData gives
            // form-data; name="ModelData"; filename="file".
            QByteArray disposition = QByteArray("form-data; name=\"") + part.name + "\"";
            if (part.isFile)
                disposition += "; filename=\"file\"";
            form.push_back({disposition, {}, part.body, nullptr});
        }
        CloudRequests owner;
        std::optional<CloudReply> result;
        // Every form goes to PATH_CREATE_JOB. The wait uses the fixture's waitFor rather than the
        // fixed 30 seconds of post.
        owner.postForm(PATH_CREATE_JOB, form, [&](const CloudReply& reply) { result = reply; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        return result.value_or(CloudReply{-1, {}});
    }
    // Writes a 500-byte file of 'G' and zips it, with or without the password. The two archives
    // get different names, so zipOf(nullptr) and zipOf("secret") do not overwrite each other. If
    // the archive cannot be opened, an empty array is returned.
    QByteArray zipOf(const char* password)
    {
        slicingtest::writeFile(folder.file("Sign07.gx"), std::string(500, 'G'));
        const std::string zip = folder.file(password ? "locked.zip" : "plain.zip");
        EXPECT_TRUE(zipSingleFile(folder.file("Sign07.gx"), zip, password));
        QFile file(QString::fromStdString(zip));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

// Accepted forms are a bare host name, a single label, or an IPv4 address, each with an optional
// port. Rejected forms include an empty setting, a scheme, a path, user info, a query, a fragment,
// a space and a leading hyphen. The ports 0, 65536 and an empty port are rejected while :1 is
// accepted, so ports run from 1 to 65535.
TEST(CloudHost, OnlyAHostOrAddressWithAnOptionalPort)
{
    const struct {
        const char* host;
        bool valid;
    } cases[] = {
        {"cloud.example.com", true},  {"127.0.0.1:8443", true},     {"localhost", true},
        {"a-b.example:1", true},      {"", false},                  {"https://cloud.example.com", false},
        {"cloud.example.com/x", false}, {"user@cloud.example.com", false}, {"cloud.example.com:0", false},
        {"cloud.example.com:65536", false}, {"cloud.example.com:", false}, {"-bad.example", false},
        {"cloud example.com", false}, {"cloud.example.com?x=1", false}, {"evil.com#.example.com", false},
    };
    // The host is streamed into the failure message, so a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ(isValidCloudHost(c.host), c.valid) << c.host;
}

TEST_F(CloudTransportTest, ReplyCarriesStatusAndBody)
{
    const CloudReply reply = postLogin();
    EXPECT_EQ(reply.httpStatus, 200);
    EXPECT_EQ(reply.body, R"({"ErrorCode":200,"NickName":"Ann"})");
    // Exactly one request reached the service, so the transport made no retry or extra call.
    ASSERT_EQ(service->requests().size(), 1u);
    const fakecloud::HttpRequest& request = service->requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, R"({"UserID":"ann@example.com","Password":"secret1"})");
    EXPECT_EQ(request.header("content-type"), "application/json");
    // The login reply's cookie is kept in the jar.
    EXPECT_EQ(sessionCookieCount(), 1);
}

TEST_F(CloudTransportTest, AnInvalidHostSettingSendsNothingAndFails)
{
    // Putting a scheme in front of the host makes the setting invalid, as in the CloudHost table.
    // The request then fails with status 0 before anything is sent.
    preferences().setStringForKey("CLOUD_HOST", "https://" + service->host());
    EXPECT_EQ(postLogin().httpStatus, 0);
    EXPECT_TRUE(service->requests().empty());
}

TEST_F(CloudTransportTest, UntrustedPeersEndInTheFailurePathWithoutARequest)
{
    // One identity fails the chain check and the other fails the name check. Both must be refused
    // in the same way.
    const fakecloud::ServerIdentity* identities[] = {&fakecloud::TestCertificates::instance().serverFromUnknownCa(),
                                                     &fakecloud::TestCertificates::instance().serverForOtherName()};
    for (const fakecloud::ServerIdentity* identity : identities) {
        // Each untrusted service has the account, so a request that got through would succeed. The
        // empty request list below therefore shows that the TLS handshake stopped it.
        fakecloud::FakeCloud untrusted(*identity);
        untrusted.addAccount("ann@example.com", "secret1", "Ann");
        preferences().setStringForKey("CLOUD_HOST", untrusted.host());
        const CloudReply reply = postLogin();
        EXPECT_EQ(reply.httpStatus, 0) << identity->certificateFile.toStdString();
        EXPECT_TRUE(reply.certificateRejected);
        // A rejected certificate maps to the same text in loginOutcome and in
        // AcceptedReply::failureText.
        EXPECT_EQ(loginOutcome(reply).text, getText("server_cert_err"));
        EXPECT_EQ(AcceptedReply(reply).failureText(), getText("server_cert_err"));
        EXPECT_TRUE(untrusted.requests().empty());
    }
    // Neither refused attempt left a cookie behind.
    EXPECT_EQ(sessionCookieCount(), 0);
}

TEST_F(CloudTransportTest, WithoutTheTestAuthorityTheServiceIsNotTrusted)
{
    // With the CA file setting cleared, even the fixture's own service is refused before any
    // request is sent.
    preferences().setStringForKey("CLOUD_CA_FILE", "");
    EXPECT_EQ(postLogin().httpStatus, 0);
    EXPECT_TRUE(service->requests().empty());
}

TEST_F(CloudTransportTest, RedirectsAreFailuresAndNotFollowed)
{
    // The second service is the redirect target and has the account. A 307 keeps the method and
    // body, so a transport that followed it would post the login there.
    fakecloud::FakeCloud second;
    second.addAccount("ann@example.com", "secret1", "Ann");
    fakecloud::Fault redirect;
    redirect.status = 307;
    redirect.location = QByteArray::fromStdString("https://" + second.host() + "/user/login");
    service->setFault("/user/login", redirect);
    const CloudReply reply = postLogin();
    // The redirect comes back as the reply's status with an empty body. It is not treated as a
    // certificate failure, and both mappings turn it into server_user_err6.
    EXPECT_EQ(reply.httpStatus, 307);
    EXPECT_TRUE(reply.body.isEmpty());
    EXPECT_FALSE(reply.certificateRejected);
    EXPECT_EQ(loginOutcome(reply).text, getText("server_user_err6"));
    EXPECT_EQ(AcceptedReply(reply).failureText(), getText("server_user_err6"));
    // An empty request list on the target proves the redirect was not followed.
    EXPECT_TRUE(second.requests().empty());
}

namespace {

// Twenty new cookies of 4,000-byte values, named after the round that sets them.
QList<QNetworkCookie> cookieRound(int round)
{
    // Names run c<round>_0 to c<round>_19, with 4000 bytes of value each, so one round is 80,000
    // bytes of values.
    QList<QNetworkCookie> cookies;
    for (int i = 0; i < 20; ++i)
        cookies.append(QNetworkCookie("c" + QByteArray::number(round) + "_" + QByteArray::number(i),
                                      QByteArray(4000, 'v')));
    return cookies;
}

// Estimates the Cookie header as name + value + 3 per cookie, to cover the '=' and the "; "
// separator. For example, c0_16 with a 4000-byte value counts 5 + 4000 + 3 = 4008.
qsizetype headerBytes(const QList<QNetworkCookie>& cookies)
{
    qsizetype bytes = 0;
    for (const QNetworkCookie& cookie : cookies)
        bytes += cookie.name().size() + cookie.value().size() + 3;
    return bytes;
}

} // namespace

// A service that keeps setting new cookies never makes the Cookie header grow past its bounds: the newest
// cookies stay, the older ones go (those of a reply's start first), and a cookie over its own bound is
// refused.
TEST_F(CloudTransportTest, TheCookiesAServiceSetsStayWithinTheirBounds)
{
    // The first part drives the application's cookie jar directly, without any request.
    QNetworkCookieJar& jar = *networkManager().cookieJar();
    const QUrl url("https://" + QString::fromStdString(service->host()) + "/user/printer");
    // After each of 200 rounds, exactly four cookies remain, and the first is c<round>_16. Every
    // earlier round and cookies 0 to 15 of the current round have therefore been dropped, leaving
    // the newest four.
    for (int round = 0; round < 200; ++round) {
        jar.setCookiesFromUrl(cookieRound(round), url);
        const QList<QNetworkCookie> sent = jar.cookiesForUrl(url);
        ASSERT_LE(headerBytes(sent), MAX_REQUEST_COOKIE_BYTES) << "round " << round;
        ASSERT_EQ(sent.size(), 4) << "round " << round;
        ASSERT_EQ(sent.front().name(), "c" + QByteArray::number(round) + "_16") << "round " << round;
    }
    clearSession();
    QList<QNetworkCookie> small;
    // Sixty one-byte cookies hit the count bound instead of the byte bound. The kept names s10
    // through s59 are 50 cookies, which the size check ties to MAX_REQUEST_COOKIES, and the oldest
    // ten went.
    for (int i = 0; i < 60; ++i)
        small.append(QNetworkCookie("s" + QByteArray::number(i), "1"));
    jar.setCookiesFromUrl(small, url);
    const QList<QNetworkCookie> kept = jar.cookiesForUrl(url);
    ASSERT_EQ(kept.size(), MAX_REQUEST_COOKIES);
    EXPECT_EQ(kept.front().name(), "s10");
    EXPECT_EQ(kept.back().name(), "s59");
    clearSession();
    // A cookie whose value alone is MAX_COOKIE_BYTES is refused. The small cookie in the same call
    // is still stored, so one oversized cookie does not sink the whole batch.
    jar.setCookiesFromUrl({QNetworkCookie("big", QByteArray(MAX_COOKIE_BYTES, 'v')), QNetworkCookie("fits", "1")}, url);
    ASSERT_EQ(jar.cookiesForUrl(url).size(), 1);
    EXPECT_EQ(jar.cookiesForUrl(url).front().name(), "fits");

    // The same through the service: every request's Cookie header stays within the bound.
    clearSession();
    // The round counter is captured by reference, so each call to the endpoint sets the next round
    // of 20 cookies.
    int round = 0;
    service->addEndpoint("/user/printer", [&round](const fakecloud::HttpRequest&) {
        fakecloud::HttpResponse response;
        response.body = R"({"ErrorCode":200,"PrinterList":[]})";
        for (const QNetworkCookie& cookie : cookieRound(round++))
            response.headers.append({"Set-Cookie", cookie.toRawForm(QNetworkCookie::NameAndValueOnly)});
        return response;
    });
    for (int i = 0; i < 4; ++i) {
        CloudRequests owner;
        std::optional<CloudReply> result;
        owner.post(PATH_PRINTER, QByteArray::fromStdString(printerListBody()), [&](const CloudReply& reply) { result = reply; });
        ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
        EXPECT_EQ(result->httpStatus, 200);
    }
    ASSERT_EQ(service->requests().size(), 4u);
    // The first request goes out before any Set-Cookie has arrived, so it carries no Cookie
    // header.
    EXPECT_TRUE(service->requests().front().header("cookie").isEmpty());
    for (const fakecloud::HttpRequest& request : service->requests())
        EXPECT_LE(request.header("cookie").size(), MAX_REQUEST_COOKIE_BYTES);
    // More than 12,000 bytes are still sent, so trimming keeps the newest large cookies rather
    // than clearing them all.
    EXPECT_GT(service->requests().back().header("cookie").size(), 3 * 4000);
}

// Cookies set by a host on itself and on the two domains above it all go with its requests: whichever host
// a request goes to, it carries at most the bounds' cookies and bytes, not the bounds once per domain; the
// host that set them carries the newest.
TEST_F(CloudTransportTest, NoRequestCarriesMoreThanTheBoundsWhateverDomainsItsCookiesCameFrom)
{
    QNetworkCookieJar& jar = *networkManager().cookieJar();
    // The lookups cover the setter, its parent, a sibling under signs.test, and a subdomain of the
    // setter.
    const QUrl setter("https://api.cloud.signs.test/user/printer");
    const QUrl hosts[] = {setter, QUrl("https://cloud.signs.test/"), QUrl("https://www.signs.test/"),
                          QUrl("https://eu.api.cloud.signs.test/")};
    // The first flood tests the byte bound with large values. The second tests the count bound:
    // three domains of 30 make 90 cookies.
    const struct {
        int cookiesPerDomain;
        int valueBytes;
        int carried;  // by a request of the host that set them
    } floods[] = {{4, 4000, 4}, {30, 10, MAX_REQUEST_COOKIES}};
    for (const auto& flood : floods) {
        SCOPED_TRACE(std::to_string(flood.cookiesPerDomain) + " cookies of " + std::to_string(flood.valueBytes) + " bytes");
        clearSession();
        // The empty domain makes host-only cookies on the setter, which are set last. Names carry
        // the domain's length: ".signs.test" gives d11_i, ".cloud.signs.test" gives d17_i, and ""
        // gives d0_i.
        for (const char* domain : {".signs.test", ".cloud.signs.test", ""}) {
            QList<QNetworkCookie> cookies;
            for (int i = 0; i < flood.cookiesPerDomain; ++i) {
                QNetworkCookie cookie("d" + QByteArray::number(qstrlen(domain)) + "_" + QByteArray::number(i),
                                      QByteArray(flood.valueBytes, 'v'));
                cookie.setDomain(QString::fromLatin1(domain));
                cookie.setPath("/");
                cookies.append(cookie);
            }
            // setCookiesFromUrl reports whether any cookie of the list was stored, so each domain
            // must be accepted by the setter.
            ASSERT_TRUE(jar.setCookiesFromUrl(cookies, setter)) << domain;
        }
        // Whatever mix of domains matches a host, the count and byte bounds hold once, not once
        // per domain.
        for (const QUrl& host : hosts) {
            const QList<QNetworkCookie> sent = jar.cookiesForUrl(host);
            EXPECT_LE(sent.size(), MAX_REQUEST_COOKIES) << host.host().toStdString();
            EXPECT_LE(headerBytes(sent), MAX_REQUEST_COOKIE_BYTES) << host.host().toStdString();
        }
        // The setter carries exactly the row's count, including d0_<last>, the newest cookie set.
        const QList<QNetworkCookie> carried = jar.cookiesForUrl(setter);
        EXPECT_EQ(carried.size(), flood.carried);
        EXPECT_TRUE(std::any_of(carried.begin(), carried.end(), [&](const QNetworkCookie& cookie) {
            return cookie.name() == "d0_" + QByteArray::number(flood.cookiesPerDomain - 1);
        }));
    }
}

// The session cookie of the login goes with every request and outlives cookies the service sets later, in
// one reply or in every reply; a cookie of the login that no request carries goes first.
TEST_F(CloudTransportTest, TheSessionCookieOutlivesAFloodOfCookies)
{
    // The login reply also sets a cookie on /elsewhere, a path that none of the requests below go
    // to.
    fakecloud::Fault unused;
    unused.setCookies = {"elsewhere=1; Path=/elsewhere"};
    service->setFault("/user/login", unused);
    ASSERT_EQ(postLogin().httpStatus, 200);
    // Two cookies are held after the login: the session cookie and the one on /elsewhere.
    ASSERT_EQ(sessionCookieCount(), 2);
    const struct {
        int count;
        int valueBytes;
    } floods[] = {{60, 10}, {60, 300}, {5, 4000}};
    for (int round = 0; round < int(std::size(floods)); ++round) {
        fakecloud::Fault flood;
        for (int i = 0; i < floods[round].count; ++i)
            flood.setCookies.append("f" + QByteArray::number(round) + "_" + QByteArray::number(i) + "=" +
                                    QByteArray(floods[round].valueBytes, 'v') + "; Path=/");
        service->setFault("/user/printer GetPrinterList", flood);
        // The flood comes with every printer-list reply, so the second request of a round carries
        // what the first reply's flood left.
        for (int request = 0; request < 2; ++request) {
            CloudRequests owner;
            std::optional<CloudReply> result;
            owner.post(PATH_PRINTER, QByteArray::fromStdString(printerListBody()), [&](const CloudReply& reply) { result = reply; });
            ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
            EXPECT_TRUE(AcceptedReply(*result).isSuccess()) << "round " << round << ", " << result->body.toStdString();
        }
    }
    // One login plus three rounds of two requests gives seven requests.
    ASSERT_EQ(service->requests().size(), 7u);
    // The login request is skipped because it precedes the session. Every later request must carry
    // sid and stay within both bounds, with the cookie count taken as separators plus one.
    for (const fakecloud::HttpRequest& request : std::span(service->requests()).subspan(1)) {
        EXPECT_FALSE(request.cookie("sid").isEmpty());
        EXPECT_LE(request.header("cookie").size(), MAX_REQUEST_COOKIE_BYTES);
        EXPECT_LE(request.header("cookie").count(';') + 1, MAX_REQUEST_COOKIES);
    }
    // The lookup uses the /elsewhere path, where that cookie would be sent. Its absence shows it
    // was evicted.
    const QList<QNetworkCookie> held = networkManager().cookieJar()->cookiesForUrl(
        QUrl("https://" + QString::fromStdString(service->host()) + "/elsewhere"));
    EXPECT_FALSE(std::any_of(held.begin(), held.end(), [](const QNetworkCookie& c) { return c.name() == "elsewhere"; }))
        << "unused since the login, it went first";
}

namespace {

// Where a flood of cookies comes beside the session cookie of a login.
enum class Arrival {
    EarlierReply,
    LoginReplyBeforeSession,
    LoginReplyAroundSession,
    LoginReplyAfterSession,
    LaterReply,
};

// For example, floodCookies(2, 3, true) gives "f0=vvv; Path=/; Secure" and "f1=vvv; Path=/;
// Secure".
QList<QByteArray> floodCookies(int count, int valueBytes, bool secure)
{
    QList<QByteArray> cookies;
    for (int i = 0; i < count; ++i)
        cookies.append("f" + QByteArray::number(i) + "=" + QByteArray(valueBytes, 'v') + "; Path=/" +
                       (secure ? "; Secure" : ""));
    return cookies;
}

// Takes each pair's text before its first '=' after trimming and skips empty pairs. For example,
// "sid=abc; f59=v" gives {"f59", "sid"}.
std::set<std::string> cookieNames(const QByteArray& header)
{
    std::set<std::string> names;
    for (const QByteArray& pair : header.split(';'))
        if (!pair.trimmed().isEmpty())
            names.insert(pair.trimmed().split('=').front().toStdString());
    return names;
}

} // namespace

// Whenever a flood of cookies comes, in a reply before the login, in the login's reply before, around or
// after its session cookie, or in a reply after the login, the next request carries the session cookie and,
// beside it, the newest cookies of the flood that fit the bounds.
TEST_F(CloudTransportTest, TheNextRequestCarriesTheSessionWhereverAFloodOfCookiesComes)
{
    // With the count bound at 50, small floods keep 49 cookies beside sid. Four cookies of 4090
    // bytes keep only three beside it, because of the byte bound.
    const struct {
        Arrival arrival;
        int count;
        int valueBytes;
        bool secure;
        int kept;  // the newest of the flood carried beside the session
    } floods[] = {
        {Arrival::EarlierReply, 50, 10, false, 49},
        {Arrival::EarlierReply, 60, 10, false, 49},
        {Arrival::EarlierReply, 60, 10, true, 49},
        {Arrival::EarlierReply, 4, 4090, false, 3},
        {Arrival::LoginReplyBeforeSession, 50, 10, true, 49},
        {Arrival::LoginReplyBeforeSession, 60, 10, false, 49},
        {Arrival::LoginReplyBeforeSession, 4, 4090, true, 3},
        {Arrival::LoginReplyAroundSession, 60, 10, false, 49},
        {Arrival::LoginReplyAfterSession, 60, 10, false, 49},
        {Arrival::LoginReplyAfterSession, 4, 4090, false, 3},
        {Arrival::LaterReply, 60, 10, true, 49},
        {Arrival::LaterReply, 4, 4090, true, 3},
    };
    for (const auto& flood : floods) {
        SCOPED_TRACE("arrival " + std::to_string(int(flood.arrival)) + ", " + std::to_string(flood.count) +
                     (flood.secure ? " secure" : "") + " cookies of " + std::to_string(flood.valueBytes) + " bytes");
        // Each row starts with no cookies and no faults, so rows do not affect one another.
        clearSession();
        service->clearFaults();
        const QList<QByteArray> cookies = floodCookies(flood.count, flood.valueBytes, flood.secure);
        fakecloud::Fault setting;
        // Before puts the whole flood in setCookiesFirst and After puts it in setCookies. Around
        // splits the flood at count / 2: with 60 cookies, f0 to f29 go first and f30 to f59 go in
        // setCookies.
        switch (flood.arrival) {
        case Arrival::EarlierReply:
        case Arrival::LaterReply: setting.setCookies = cookies; break;
        case Arrival::LoginReplyBeforeSession: setting.setCookiesFirst = cookies; break;
        case Arrival::LoginReplyAroundSession:
            setting.setCookiesFirst = cookies.mid(0, flood.count / 2);
            setting.setCookies = cookies.mid(flood.count / 2);
            break;
        case Arrival::LoginReplyAfterSession: setting.setCookies = cookies; break;
        }
        // Floods in another reply are served on "/flood". The others ride on the login reply.
        const bool inAnotherReply = flood.arrival == Arrival::EarlierReply || flood.arrival == Arrival::LaterReply;
        service->setFault(inAnotherReply ? "/flood" : PATH_LOGIN, setting);
        if (flood.arrival == Arrival::EarlierReply)
            post("/flood", "{}");
        ASSERT_TRUE(AcceptedReply(postLogin()).isSuccess());
        if (flood.arrival == Arrival::LaterReply)
            post("/flood", "{}");

        // The printer list only succeeds if sid survived the flood, hence the "logged out"
        // message.
        ASSERT_TRUE(AcceptedReply(post(PATH_PRINTER, printerListBody())).isSuccess()) << "logged out";
        // Expected names are sid plus the newest kept ones. For example, count 60 with kept 49
        // gives f11 to f59, and count 4 with kept 3 gives f1 to f3.
        std::set<std::string> expected{"sid"};
        for (int i = flood.count - flood.kept; i < flood.count; ++i)
            expected.insert("f" + std::to_string(i));
        // The last request is the printer list sent after the flood.
        const QByteArray header = service->requests().back().header("cookie");
        EXPECT_EQ(cookieNames(header), expected);
        EXPECT_LE(header.size(), MAX_REQUEST_COOKIE_BYTES);
    }
}

TEST_F(CloudTransportTest, AStalledRequestFailsAfterTheIdleTimeout)
{
    // The service never answers a hung request, so only the 300 ms idle timeout can end it. It
    // does so with status 0.
    setIdleTimeout(std::chrono::milliseconds(300));
    fakecloud::Fault hang;
    hang.hang = true;
    service->setFault("/user/login", hang);
    EXPECT_EQ(postLogin().httpStatus, 0);
}

// Hostile answers, one at a time: each ends in seconds, as a failure or as a reply that is not read, and
// only a body within the limit and a nesting within the limit are read.
TEST_F(CloudTransportTest, HostileRepliesEndWithinTheirBounds)
{
    // Makes a fault that replaces the reply body with the given text.
    const auto body = [](const QByteArray& text) {
        fakecloud::Fault fault;
        fault.body = text;
        return fault;
    };
    // Makes a fault with a blank body of the given size, with or without a declared length.
    const auto blanks = [](qint64 bytes, bool declared) {
        fakecloud::Fault fault;
        fault.hugeBodyBytes = bytes;
        fault.hugeBodyUndeclared = !declared;
        return fault;
    };
    // One byte every 100 ms keeps the connection from idling. Only this row's 1500 ms deadline
    // ends it, with the text "deadline passed".
    fakecloud::Fault drip;
    drip.dripMs = 100;
    fakecloud::Fault redirect;
    redirect.status = 301;
    redirect.location = "https://127.0.0.1:1/user/login";
    const std::string tooLarge = "reply larger than " + std::to_string(MAX_REPLY_BYTES) + " bytes";
    // The enclosing object adds one level to the arrays, so these two bodies differ by exactly one
    // level at the nesting limit.
    const QByteArray object64 = R"({"ErrorCode":200,"List":)" + fakecloud::nestedArrays(63) + "}";
    const QByteArray object65 = R"({"ErrorCode":200,"List":)" + fakecloud::nestedArrays(64) + "}";
    const struct {
        const char* name;
        fakecloud::Fault fault;
        int status;
        ReplyOutcome outcome;
        std::string errorText;
        // Rows that do not give a deadline get 60 seconds.
        std::chrono::milliseconds deadline = std::chrono::seconds(60);
    } cases[] = {
        {"a 200 MB body announced", blanks(200'000'000, true), 0, ReplyOutcome::HttpFailure, tooLarge},
        {"a 200 MB body without a length", blanks(200'000'000, false), 0, ReplyOutcome::HttpFailure, tooLarge},
        {"a body at the limit", blanks(MAX_REPLY_BYTES, true), 200, ReplyOutcome::Ignored, ""},
        {"one byte every 100 ms", drip, 0, ReplyOutcome::HttpFailure, "deadline passed",
         std::chrono::milliseconds(1500)},
        {"100,000 nested arrays", body(fakecloud::nestedArrays(100'000)), 200, ReplyOutcome::Ignored, ""},
        {"an object nesting 65 deep", body(object65), 200, ReplyOutcome::Ignored, ""},
        {"an object nesting 64 deep", body(object64), 200, ReplyOutcome::Success, ""},
        {"brackets inside a string", body(R"({"ErrorCode":200,"Name":")" + QByteArray(1000, '[') + "\\\"\"}"), 200,
         ReplyOutcome::Success, ""},
        {"the ErrorCode a string", body(R"({"ErrorCode":"200","Message":"server_failed"})"), 200,
         ReplyOutcome::Refused, ""},
        {"a redirect elsewhere", redirect, 301, ReplyOutcome::HttpFailure, ""},
    };
    // Both deadlines take the row's value, and each row's fault replaces the previous one on the
    // login path.
    for (const auto& c : cases) {
        setRequestDeadlines(c.deadline, c.deadline);
        service->setFault("/user/login", c.fault);
        const CloudReply reply = postLogin();
        EXPECT_EQ(reply.httpStatus, c.status) << c.name;
        EXPECT_EQ(AcceptedReply(reply).outcome(), c.outcome) << c.name;
        // An empty errorText means this row does not check the text.
        if (!c.errorText.empty()) {
            EXPECT_EQ(reply.errorText, c.errorText) << c.name;
        }
    }
}

TEST_F(CloudTransportTest, AnUploadHasItsOwnLongerDeadline)
{
    // Requests get 300 ms and uploads 1500 ms. An 800 ms delay lies between them, so the same
    // fault passes the form and fails the login.
    setRequestDeadlines(std::chrono::milliseconds(300), std::chrono::milliseconds(1500));
    fakecloud::Fault slow;
    slow.delayMs = 800;
    service->setFault("/job/create4gcode", slow);
    EXPECT_EQ(postForm({{"Cmd", "{}", false}}).httpStatus, 200) << "within the upload's deadline";
    service->setFault("/user/login", slow);
    EXPECT_EQ(postLogin().httpStatus, 0) << "past the request's deadline";
}

// What a hostile reply costs, measured in a process of its own: at most what a normal reply costs and
// a few times the largest body taken, however large the reply or deep its nesting.
TEST_F(CloudTransportTest, HostileRepliesCostBoundedMemory)
{
    // Runs the probe program with the ini path, the host and the CA file. It reads three
    // label/value pairs from its output (status, outcome and peak memory) and returns the memory
    // figure, or -1 if the output could not be read.
    const auto probe = [&](const std::optional<fakecloud::Fault>& fault, int expectedOutcome) -> long {
        service->clearFaults();
        if (fault)
            service->setFault("/user/printer", *fault);
        QProcess process;
        process.start(CLOUD_PROBE_PATH, {QString::fromStdString(folder.file("probe.ini")),
                                         QString::fromStdString(service->host()),
                                         fakecloud::TestCertificates::instance().caFile()});
        // Waits up to 60 seconds for the probe to exit.
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000));
        std::istringstream report(process.readAllStandardOutput().toStdString());
        std::string word;
        int status = -1;
        int outcome = -1;
        long rss = -1;
        // The labels are read into word and thrown away. Only the three numbers are kept.
        report >> word >> status >> word >> outcome >> word >> rss;
        EXPECT_EQ(outcome, expectedOutcome) << report.str();
        return rss;
    };
    // The baseline is a run with no fault on /user/printer.
    const long normal = probe(std::nullopt, int(ReplyOutcome::Refused));
    fakecloud::Fault huge;
    huge.hugeBodyBytes = 500'000'000;
    huge.hugeBodyUndeclared = true;
    fakecloud::Fault deep;
    deep.body = fakecloud::nestedArrays(1'000'000);
    // An allowance of 64 × 1024 = 65,536 kilobytes is far below the 500,000,000-byte body, so
    // buffering that body would fail the check.
    constexpr long kAllowanceKilobytes = 64 * 1024;
    const long afterHuge = probe(huge, int(ReplyOutcome::HttpFailure));
    const long afterDeep = probe(deep, int(ReplyOutcome::Ignored));
    // RecordProperty stores the three figures in gtest's test report.
    RecordProperty("normal_maxrss_kb", std::to_string(normal));
    RecordProperty("huge_maxrss_kb", std::to_string(afterHuge));
    RecordProperty("deep_maxrss_kb", std::to_string(afterDeep));
    EXPECT_LT(afterHuge, normal + kAllowanceKilobytes);
    EXPECT_LT(afterDeep, normal + kAllowanceKilobytes);
}

// The transport ends with the application object, a request in flight or not: the request is dropped, its
// owner hears nothing of it and can still be destroyed, and the next request runs on a new transport.
TEST_F(CloudTransportTest, EndingTheTransportDropsARequestInFlight)
{
    fakecloud::Fault hang;
    hang.hang = true;
    service->setFault("/user/login", hang);
    bool answered = false;
    {
        CloudRequests owner;
        owner.post(PATH_LOGIN, "{}", [&](const CloudReply&) { answered = true; });
        // Waiting until the service has the request ensures it is really in flight when the
        // transport ends.
        ASSERT_TRUE(waitFor([&] { return service->requestCount("/user/login") == 1; }));
        endTransport();
        // Nothing is pending after the transport ends, and leaving the scope destroys the owner
        // with the request dropped.
        EXPECT_FALSE(owner.hasPending());
    }
    // The service holds the dropped request for ever: only the program itself could answer its owner, and
    // it would have done so before the round trip of the next request ends.
    service->clearFaults();
    // The next login succeeds on a new transport. Its round trip is also the window in which a
    // stray callback would have fired.
    EXPECT_EQ(postLogin().httpStatus, 200);
    EXPECT_FALSE(answered);
}

TEST_F(CloudTransportTest, AnOwnerAbortsOnlyItsOwnRequests)
{
    fakecloud::Fault slow;
    slow.delayMs = 200;
    // A 200 ms delay keeps both requests in flight when the inner owner is destroyed.
    service->setFault("/user/login", slow);
    bool keptAnswered = false;
    bool droppedAnswered = false;
    CloudRequests kept;
    {
        CloudRequests dropped;
        dropped.post(PATH_LOGIN, "{}", [&](const CloudReply&) { droppedAnswered = true; });
        kept.post(PATH_LOGIN, "{}", [&](const CloudReply&) { keptAnswered = true; });
        // The dropped owner still has its request pending just before its destructor runs.
        EXPECT_TRUE(dropped.hasPending());
    }
    EXPECT_TRUE(waitFor([&] { return keptAnswered; }));
    // Waiting until no reply is in flight gives the aborted request time to have answered, had it
    // survived.
    EXPECT_TRUE(waitFor(cloudtest::noReplyInFlight)) << "the dropped request's reply, had it not been aborted";
    EXPECT_FALSE(droppedAnswered);
    EXPECT_FALSE(kept.hasPending());
}

TEST_F(CloudTransportTest, AnEmptyBodyCarriesNoContentType)
{
    CloudRequests owner;
    bool answered = false;
    owner.post(PATH_LOGOUT, QByteArray(), [&](const CloudReply&) { answered = true; });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    ASSERT_EQ(service->requests().size(), 1u);
    EXPECT_TRUE(service->requests().front().body.isEmpty());
    // An absent header reads as an empty string, so an empty body carries no content type.
    EXPECT_EQ(service->requests().front().header("content-type"), "");
}

TEST_F(CloudTransportTest, AFormGoesWithItsBoundaryAndTheServiceTakesOnlyASoundJobForm)
{
    // A login and a printer come first, so only the form itself decides each row.
    ASSERT_EQ(postLogin().httpStatus, 200);
    service->addPrinter("ann@example.com", "AB12CD", "Shop");
    const QByteArray zip = zipOf(nullptr);
    const QByteArray lockedZip = zipOf("secret");
    // Cmd is a non-file part whose JSON declares the file size. The off-by-one row passes
    // zip.size() + 1.
    const auto command = [](qsizetype fileSize) {
        return Part{"Cmd", QByteArray::fromStdString(createJobBody("AB12CD", "Sign07.gx", 1.0, 1.0, fileSize)), false};
    };
    // The thumbnail starts with the BMP signature "BM" and is a file part by default.
    const Part bmp{"Thumb", "BM\x10\x20"};
    // The service takes only Cmd, ModelData and Thumb in that order, with an exact FileSize, an
    // unencrypted zip, and an empty or BMP thumbnail.
    const struct {
        const char* name;
        std::vector<Part> parts;
        bool taken;
    } cases[] = {
        {"sound", {command(zip.size()), {"ModelData", zip}, bmp}, true},
        {"no thumbnail", {command(zip.size()), {"ModelData", zip}, {"Thumb", ""}}, true},
        {"FileSize off by one", {command(zip.size() + 1), {"ModelData", zip}, bmp}, false},
        {"parts out of order", {command(zip.size()), bmp, {"ModelData", zip}}, false},
        {"no Thumb part", {command(zip.size()), {"ModelData", zip}}, false},
        {"an encrypted zip", {command(lockedZip.size()), {"ModelData", lockedZip}, bmp}, false},
        {"not a zip", {command(5), {"ModelData", "hello"}, bmp}, false},
        {"a thumbnail that is no BMP", {command(zip.size()), {"ModelData", zip}, {"Thumb", "\x89PNG"}}, false},
    };
    for (const auto& c : cases) {
        const AcceptedReply reply(postForm(c.parts));
        EXPECT_EQ(reply.isSuccess(), c.taken) << c.name;
        // Every form, taken or not, is sent with a multipart content type that names its boundary.
        EXPECT_TRUE(service->requests().back().header("content-type").startsWith("multipart/form-data; boundary="))
            << c.name;
    }
}

class CloudTransportGetTest : public CloudServiceTest {
protected:
    void SetUp() override
    {
        // The endpoint serves a 1000-byte body, which sits between the two size limits used below:
        // 999 and the default 4096.
        service->addEndpoint("/files/info.txt", [](const fakecloud::HttpRequest&) {
            return fakecloud::HttpResponse{200, QByteArray(1000, 'x'), "text/plain", {}};
        });
    }
    // The default limit of 4096 bytes lets the 1000-byte file through.
    CloudReply get(const std::string& url, qint64 maxBytes = 4096)
    {
        CloudRequests owner;
        std::optional<CloudReply> result;
        owner.get(url, [&](const CloudReply& reply) { result = reply; }, maxBytes);
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        return result.value_or(CloudReply{-1, {}});
    }
    std::string url(const std::string& path) const { return "https://" + service->host() + path; }
};

TEST_F(CloudTransportGetTest, AGetFetchesAWholeHttpsAddress)
{
    const CloudReply reply = get(url("/files/info.txt"));
    EXPECT_EQ(reply.httpStatus, 200);
    EXPECT_EQ(reply.body, QByteArray(1000, 'x'));
    ASSERT_EQ(service->requests().size(), 1u);
    EXPECT_EQ(service->requests().front().method, "GET");
    EXPECT_EQ(service->requests().front().path, "/files/info.txt");
}

TEST_F(CloudTransportGetTest, OnlyVerifiedHttpsWithoutRedirectsAndWithinTheSizeLimit)
{
    // A plain http address and a bare path both fail with status 0 before anything is sent.
    EXPECT_EQ(get("http://" + service->host() + "/files/info.txt").httpStatus, 0);
    EXPECT_EQ(get("/files/info.txt").httpStatus, 0);
    EXPECT_TRUE(service->requests().empty());

    // A limit of 999 under a 1000-byte body fails with an empty body and a non-empty error text.
    const CloudReply tooLarge = get(url("/files/info.txt"), 999);
    EXPECT_EQ(tooLarge.httpStatus, 0);
    EXPECT_TRUE(tooLarge.body.isEmpty());
    EXPECT_NE(tooLarge.errorText, "");

    fakecloud::FakeCloud untrusted(fakecloud::TestCertificates::instance().serverFromUnknownCa());
    EXPECT_EQ(get("https://" + untrusted.host() + "/files/info.txt").httpStatus, 0);
    EXPECT_TRUE(untrusted.requests().empty());

    fakecloud::Fault redirect;
    redirect.status = 302;
    redirect.location = QByteArray::fromStdString(url("/files/info.txt"));
    service->setFault("/files/moved.txt", redirect);
    // Clearing requests makes the count below reflect only the redirected fetch.
    service->clearRequests();
    // The 302 comes back as the status, and the redirect target is never requested.
    EXPECT_EQ(get(url("/files/moved.txt")).httpStatus, 302);
    EXPECT_EQ(service->requestCount("/files/info.txt"), 0);

    // The idle timeout applies to GET requests as well.
    setIdleTimeout(std::chrono::milliseconds(300));
    fakecloud::Fault hang;
    hang.hang = true;
    service->setFault("/files/info.txt", hang);
    EXPECT_EQ(get(url("/files/info.txt")).httpStatus, 0);
}
