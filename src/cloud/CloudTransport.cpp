#include "CloudTransport.h"

#include "engine/core/UserDefault.h"

#include <QCoreApplication>
#include <QFile>
#include <QHttpMultiPart>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <limits>
#include <utility>

namespace cloud {

namespace {

constexpr const char* kDefaultHost = "cloud.example.com";
// The body limit of the service's own replies: none.
constexpr qint64 ANY_SIZE = std::numeric_limits<qint64>::max();

// The jar of the process's one session; cookies live in memory only.
class SessionCookieJar : public QNetworkCookieJar {
public:
    void clear() { setAllCookies({}); }
    int count() const { return static_cast<int>(allCookies().size()); }
};

struct Transport {
    QNetworkAccessManager manager;
    SessionCookieJar* jar = new SessionCookieJar;
    std::chrono::milliseconds idleTimeout{30000};

    Transport() { manager.setCookieJar(jar); }
};

// The transport lives for the run, like the session it holds, and ends with the application object.
Transport*& transportInstance()
{
    static Transport* instance = nullptr;
    return instance;
}

Transport& transport()
{
    Transport*& instance = transportInstance();
    if (!instance) {
        instance = new Transport;
        // The manager's network thread must end before the application object does: a request still in
        // flight (a host that never answers) would otherwise reach an application that is gone.
        qAddPostRoutine(endTransport);
    }
    return *instance;
}

// The system's trusted authorities plus the one of "CLOUD_CA_FILE" when set; peers are always verified.
// Made again only when the setting changes (reading the system's store is slow).
QSslConfiguration tlsConfiguration()
{
    static std::optional<std::string> madeFor;
    static QSslConfiguration configuration;
    const std::string caFile = engine::UserDefault::getInstance()->getStringForKey("CLOUD_CA_FILE");
    if (madeFor == caFile)
        return configuration;
    configuration = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
    if (!caFile.empty())
        authorities += QSslCertificate::fromPath(QString::fromStdString(caFile), QSsl::Pem);
    configuration.setCaCertificates(authorities);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    madeFor = caFile;
    return configuration;
}

QNetworkRequest makeRequest(const std::string& url, const QByteArray& body, const QByteArray& contentType)
{
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(static_cast<int>(transport().idleTimeout.count()));
    request.setSslConfiguration(tlsConfiguration());
    if (!body.isEmpty() && !contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return request;
}

} // namespace

bool isValidCloudHost(const std::string& host)
{
    static const QRegularExpression pattern(
        "^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*"
        "(:([0-9]{1,5}))?$");
    const QRegularExpressionMatch match = pattern.match(QString::fromStdString(host));
    if (!match.hasMatch() || host.size() > 253 + 6)
        return false;
    if (match.capturedLength(5) == 0)
        return true;
    const int port = match.captured(5).toInt();
    return port >= 1 && port <= 65535;
}

std::optional<std::string> cloudHost()
{
    std::string host = engine::UserDefault::getInstance()->getStringForKey("CLOUD_HOST", kDefaultHost);
    if (!isValidCloudHost(host))
        return std::nullopt;
    return host;
}

std::optional<std::string> cloudUrl(const std::string& path)
{
    const std::optional<std::string> host = cloudHost();
    if (!host)
        return std::nullopt;
    return "https://" + *host + path;
}

QNetworkAccessManager& networkManager() { return transport().manager; }

void endTransport() { delete std::exchange(transportInstance(), nullptr); }

void clearSession() { transport().jar->clear(); }

int sessionCookieCount() { return transport().jar->count(); }

std::chrono::milliseconds idleTimeout() { return transport().idleTimeout; }

void setIdleTimeout(std::chrono::milliseconds timeout) { transport().idleTimeout = timeout; }

CloudRequests::CloudRequests() = default;

CloudRequests::~CloudRequests() { abortAll(); }

void CloudRequests::post(const std::string& path, const QByteArray& body, ReplyHandler onReply,
                         const QByteArray& contentType)
{
    const std::optional<std::string> url = cloudUrl(path);
    if (!url) {
        deliverLater(std::move(onReply), CloudReply{});
        return;
    }
    track(networkManager().post(makeRequest(*url, body, contentType), body), std::move(onReply), ANY_SIZE);
}

void CloudRequests::postMultipart(const std::string& path, QHttpMultiPart* form, ReplyHandler onReply,
                                  ProgressHandler onProgress)
{
    const std::optional<std::string> url = cloudUrl(path);
    if (!url) {
        delete form;
        deliverLater(std::move(onReply), CloudReply{});
        return;
    }
    QNetworkReply* reply = networkManager().post(makeRequest(*url, {}, {}), form);
    form->setParent(reply);
    if (onProgress)
        connect(reply, &QNetworkReply::uploadProgress, this, std::move(onProgress));
    track(reply, std::move(onReply), ANY_SIZE);
}

void CloudRequests::get(const std::string& url, ReplyHandler onReply, qint64 maxBytes)
{
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != "https" || address.host().isEmpty()) {
        deliverLater(std::move(onReply), CloudReply{0, {}, 0, "not an https address"});
        return;
    }
    QNetworkReply* reply = networkManager().get(makeRequest(url, {}, {}));
    // Stops a body that outgrows the limit while it streams in; `finish` checks the whole body.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply, maxBytes](qint64 received, qint64) {
        if (received > maxBytes)
            reply->abort();
    });
    track(reply, std::move(onReply), maxBytes);
}

void CloudRequests::abortAll()
{
    std::set<QNetworkReply*> pending;
    pending.swap(_pending);
    for (QNetworkReply* reply : pending) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void CloudRequests::deliverLater(ReplyHandler onReply, CloudReply reply)
{
    // Never inside `post` or `get`: the caller finishes sending before any reply runs, as with a real transfer.
    QMetaObject::invokeMethod(
        this, [onReply = std::move(onReply), reply = std::move(reply)] { onReply(reply); }, Qt::QueuedConnection);
}

void CloudRequests::track(QNetworkReply* reply, ReplyHandler onReply, qint64 maxBytes)
{
    _pending.insert(reply);
    // An ending transport deletes its replies, answered or not.
    connect(reply, &QObject::destroyed, this, [this, reply] { _pending.erase(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, onReply = std::move(onReply), maxBytes] {
        finish(reply, onReply, maxBytes);
    });
}

void CloudRequests::finish(QNetworkReply* reply, const ReplyHandler& onReply, qint64 maxBytes)
{
    _pending.erase(reply);
    reply->deleteLater();
    CloudReply result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        result.httpStatus = status.toInt();
    result.networkError = reply->error();
    if (reply->error() != QNetworkReply::NoError)
        result.errorText = reply->errorString().toStdString();
    else if (reply->bytesAvailable() > maxBytes)
        result.errorText = "reply larger than " + std::to_string(maxBytes) + " bytes";
    if (result.httpStatus == 200 && result.errorText.empty())
        result.body = reply->readAll();
    else if (result.httpStatus == 200)
        result.httpStatus = 0;  // the reply broke off after its status line, or outgrew its limit
    onReply(result);
}

} // namespace cloud
