#pragma once

#include "RequestBody.h"

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace cloud {

// What came back for one request. `httpStatus` is 0 when no HTTP reply arrived (refused host, TLS
// failure, timeout, a reply over its size limit, connection error); `networkError` and `errorText` then say
// why (for the log), and `certificateRejected` whether the service's certificate was not accepted.
struct CloudReply {
    int httpStatus = 0;
    QByteArray body;
    int networkError = 0;
    std::string errorText{};
    bool certificateRejected = false;
    // No reply came, but the connection to the service was made: the request may have reached it.
    bool maybeDelivered = false;
    // The reply was longer than its limit (a download that keeps its start: `body` is that start).
    bool tooLarge = false;
};

// What a download does with a body longer than its limit: fail, or keep the start up to the limit.
enum class LongerBody { Fails, IsCut };

// The largest reply body of the service taken; a longer one ends its request as a failure.
inline constexpr qint64 MAX_REPLY_BYTES = 4 * 1024 * 1024;

// The service host from the setting "CLOUD_HOST": a host name or IPv4 address with an optional ":port";
// none when the setting holds anything else.
std::optional<std::string> cloudHost();
bool isValidCloudHost(const std::string& host);
// "https://" + host + path, or none when the host setting is not valid.
std::optional<std::string> cloudUrl(const std::string& path);

// The session cookies the service may set: a cookie of more bytes in the Cookie header (name, value and
// separators) is refused; of one reply's cookies the last MAX_REPLY_COOKIES are read; the cookies any one
// request carries, from its host and the domains above it, stay within the count and the bytes, the least
// recently used going first, non-secure ones before secure ones, and the login's session cookie last.
inline constexpr int MAX_REQUEST_COOKIES = 50;
inline constexpr qsizetype MAX_COOKIE_BYTES = 4096;
inline constexpr qsizetype MAX_REQUEST_COOKIE_BYTES = 16384;
inline constexpr qsizetype MAX_REPLY_COOKIES = 1000;

// The one network manager of the process with its in-memory cookie jar (the login session). It lives for
// the whole run: the requests' owners abort their own replies, never the manager.
QNetworkAccessManager& networkManager();
// Drops every cookie, ending the session on this side.
void clearSession();
// Number of cookies held (tests check that a logout left none).
int sessionCookieCount();

// How long a request may stay without any transfer before it fails; 30 s unless changed.
void setIdleTimeout(std::chrono::milliseconds timeout);
// How long a request may take in all, however steadily it transfers: 60 s, and 300 s for an upload, unless
// changed. A request past its deadline fails like one that timed out.
std::chrono::milliseconds requestDeadline();
std::chrono::milliseconds uploadDeadline();
void setRequestDeadlines(std::chrono::milliseconds request, std::chrono::milliseconds upload);
// Drops every request in flight (their callbacks never run) and ends the network thread; the next request
// starts a new transport, without the session and with the default idle timeout. Runs by itself when the
// application object is destroyed.
void endTransport();

// The requests of one owner (a dialog, a scene, a login). Replies arrive on the main thread through the
// callbacks given to `post`, `postMultipart` and `get`; destroying the owner or `abortAll` drops its replies
// still in flight, whose callbacks then never run. Other owners' requests are untouched.
class CloudRequests : public QObject {
public:
    using ReplyHandler = std::function<void(const CloudReply&)>;
    // Bytes sent so far of the body's total.
    using ProgressHandler = std::function<void(qint64 sent, qint64 total)>;

    CloudRequests();
    ~CloudRequests() override;
    CloudRequests(const CloudRequests&) = delete;
    CloudRequests& operator=(const CloudRequests&) = delete;

    // POSTs `body` to the service path. A JSON body is sent as "application/json"; `contentType` names
    // another type (an empty body sends none). TLS is verified, redirects count as failures, a reply body
    // longer than `MAX_REPLY_BYTES` and a request past its deadline too. Every request goes once, on a
    // connection of its own: a connection that breaks before the reply fails the request, which is never
    // sent again behind the caller's back.
    void post(const std::string& path, const QByteArray& body, ReplyHandler onReply,
              const QByteArray& contentType = "application/json");
    // POSTs a multipart form of the parts, whose devices the request takes over. Upload progress goes to
    // `onProgress`. The same rules as `post` otherwise.
    void postForm(const std::string& path, const std::vector<FormPart>& parts, ReplyHandler onReply,
                  ProgressHandler onProgress = {});
    // GETs a whole "https://" address (the caller decides which hosts it trusts) under the same rules;
    // any other address fails without a request. A body growing past `maxBytes` ends it as a failure, or,
    // with `LongerBody::IsCut`, ends the transfer there and arrives as its first `maxBytes` bytes with
    // `tooLarge` set.
    void get(const std::string& url, ReplyHandler onReply, qint64 maxBytes, LongerBody longer = LongerBody::Fails);
    void abortAll();
    bool hasPending() const { return !_pending.empty(); }

private:
    void deliverLater(ReplyHandler onReply, CloudReply reply);
    void track(QNetworkReply* reply, ReplyHandler onReply, qint64 maxBytes, std::chrono::milliseconds deadline,
               LongerBody longer = LongerBody::Fails);
    void finish(QNetworkReply* reply, const ReplyHandler& onReply, qint64 maxBytes);

    std::set<QNetworkReply*> _pending;
};

} // namespace cloud
