#include "CloudTransport.h"

#include "CloudMessages.h"
#include "engine/core/UserDefault.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <tuple>
#include <utility>

namespace cloud {

namespace {

constexpr const char* kDefaultHost = "cloud.example.com";
// Why a request was ended on this side, kept on its reply for `finish`.
constexpr const char* kEndedBecause = "lumarixEndedBecause";
// The connection of a request was made (TLS done): what was sent may have reached the service.
constexpr const char* kConnected = "lumarixConnected";
// The start of a body kept up to its limit, and whether more came, for a download that keeps its start.
constexpr const char* kKeptStart = "lumarixKeptStart";
constexpr const char* kBodyCut = "lumarixBodyCut";

// Bytes a cookie takes in a Cookie header: its name, "=" and value, and the "; " before the next.
qsizetype headerBytes(const QNetworkCookie& cookie) { return cookie.name().size() + cookie.value().size() + 3; }

// A cookie goes with requests to its own domain and, as a domain cookie (".example.com"), to the hosts
// below it.
bool goesTo(const QNetworkCookie& cookie, const QString& host)
{
    const QString domain = cookie.domain();
    if (!domain.startsWith('.'))
        return host.compare(domain, Qt::CaseInsensitive) == 0;
    return host.compare(QStringView(domain).mid(1), Qt::CaseInsensitive) == 0 ||
           host.endsWith(domain, Qt::CaseInsensitive);
}

QString identity(const QNetworkCookie& cookie)
{
    return cookie.domain() + '\n' + cookie.path() + '\n' + QString::fromLatin1(cookie.name().toHex());
}

// How a held cookie was used, which decides when it goes.
struct Use {
    quint64 lastUse = 0;
    quint64 created = 0;  // 0: not known yet
    bool setByLogin = false;
    // Set by the login's reply and carried by a request since.
    bool session = false;
};

// Cookies over the bounds go as a browser lets them go, lowest first: the non-secure before the secure,
// and of those the least recently used, a cookie being used when a request carries it or a reply sets it
// (a reply's later cookies after its earlier ones), and of cookies last used together the older. The
// session goes after every other cookie, so that nothing a later reply sets logs the user out.
using EvictionOrder = std::tuple<bool, bool, quint64, quint64>;

EvictionOrder evictionOrder(const Use& use, const QNetworkCookie& cookie)
{
    return {use.session, cookie.isSecure(), use.lastUse, use.created};
}

// The jar of the process's one session; cookies live in memory only. What the service sets is kept within
// bounds, so that the Cookie header of any request stays within MAX_REQUEST_COOKIES cookies and
// MAX_REQUEST_COOKIE_BYTES, whichever domains its cookies come from (the host and the domains above it): a
// cookie larger than MAX_COOKIE_BYTES is refused, expired cookies go, and past the bounds the others go in
// their `evictionOrder`.
class SessionCookieJar : public QNetworkCookieJar {
public:
    void clear()
    {
        setAllCookies({});
        _uses.clear();
    }
    int count() const { return static_cast<int>(allCookies().size()); }

    QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override
    {
        const QList<QNetworkCookie> sent = QNetworkCookieJar::cookiesForUrl(url);
        ++_clock;
        for (const QNetworkCookie& cookie : sent) {
            Use& use = _uses[identity(cookie)];
            use.lastUse = _clock;
            use.session = use.setByLogin;
        }
        return sent;
    }

    // A reply's cookies are all taken up to its last MAX_REPLY_COOKIES, which outlive the earlier ones, and
    // then the jar is brought within its bounds.
    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) override
    {
        const bool fromLogin = url.path() == QLatin1String(PATH_LOGIN);
        QList<QNetworkCookie> taken;
        QStringList takenIds;
        for (const QNetworkCookie& cookie : cookies.mid(std::max<qsizetype>(0, cookies.size() - MAX_REPLY_COOKIES))) {
            if (headerBytes(cookie) > MAX_COOKIE_BYTES)
                continue;
            QNetworkCookie normalized = cookie;
            normalized.normalize(url);
            taken.append(cookie);
            takenIds.append(identity(normalized));
        }
        const bool added = QNetworkCookieJar::setCookiesFromUrl(taken, url);
        for (const QString& id : takenIds) {
            Use& use = _uses[id];
            if (use.created == 0)
                use.created = ++_created;
            use.lastUse = ++_clock;
            use.setByLogin = use.setByLogin || fromLogin;
        }
        keepWithinBounds();
        return added;
    }

private:
    // Expired cookies go; then, for every domain a cookie names, the cookies a request there would carry
    // are brought within the bounds. A host below all of them carries a subset of some domain's cookies.
    void keepWithinBounds()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QList<QNetworkCookie> kept;
        for (const QNetworkCookie& cookie : allCookies())
            if (cookie.isSessionCookie() || cookie.expirationDate() > now)
                kept.append(cookie);
        QStringList domains;
        for (const QNetworkCookie& cookie : kept)
            domains.append(cookie.domain().startsWith('.') ? cookie.domain().mid(1) : cookie.domain());
        domains.removeDuplicates();
        for (const QString& domain : domains)
            bringWithinBounds(domain, kept);
        setAllCookies(kept);
        forgetUsesNotIn(kept);
    }

    // Drops the cookies going to `host`, lowest `evictionOrder` first, until they fit the bounds.
    void bringWithinBounds(const QString& host, QList<QNetworkCookie>& cookies) const
    {
        struct Going {
            EvictionOrder order;
            QString id;
            qsizetype bytes;
        };
        QList<Going> going;
        qsizetype bytes = 0;
        for (const QNetworkCookie& cookie : cookies)
            if (goesTo(cookie, host)) {
                const QString id = identity(cookie);
                going.append({evictionOrder(_uses.value(id), cookie), id, headerBytes(cookie)});
                bytes += headerBytes(cookie);
            }
        std::sort(going.begin(), going.end(), [](const Going& a, const Going& b) { return a.order < b.order; });
        QSet<QString> dropped;
        for (qsizetype first = 0; going.size() - first > MAX_REQUEST_COOKIES || bytes > MAX_REQUEST_COOKIE_BYTES;
             ++first) {
            bytes -= going[first].bytes;
            dropped.insert(going[first].id);
        }
        if (!dropped.isEmpty())
            cookies.removeIf([&](const QNetworkCookie& held) { return dropped.contains(identity(held)); });
    }

    void forgetUsesNotIn(const QList<QNetworkCookie>& cookies)
    {
        QHash<QString, Use> kept;
        for (const QNetworkCookie& cookie : cookies)
            kept.insert(identity(cookie), _uses.value(identity(cookie)));
        _uses.swap(kept);
    }

    // Counts requests that asked for cookies and cookies set: a cookie's last use is the count when it was
    // carried or set.
    mutable quint64 _clock = 0;
    quint64 _created = 0;
    mutable QHash<QString, Use> _uses;
};

struct Transport {
    QNetworkAccessManager manager;
    SessionCookieJar* jar = new SessionCookieJar;
    std::chrono::milliseconds idleTimeout{30000};
    std::chrono::milliseconds requestDeadline{60000};
    std::chrono::milliseconds uploadDeadline{300000};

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
    // A connection of its own: no request goes out on a kept-alive connection the service may be closing.
    request.setRawHeader("Connection", "close");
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

void setIdleTimeout(std::chrono::milliseconds timeout) { transport().idleTimeout = timeout; }

std::chrono::milliseconds requestDeadline() { return transport().requestDeadline; }

std::chrono::milliseconds uploadDeadline() { return transport().uploadDeadline; }

void setRequestDeadlines(std::chrono::milliseconds request, std::chrono::milliseconds upload)
{
    transport().requestDeadline = request;
    transport().uploadDeadline = upload;
}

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
    auto* sent = new RequestBody(body);
    QNetworkReply* reply = networkManager().post(makeRequest(*url, body, contentType), sent);
    sent->setParent(reply);
    track(reply, std::move(onReply), MAX_REPLY_BYTES, requestDeadline());
}

void CloudRequests::postForm(const std::string& path, const std::vector<FormPart>& parts, ReplyHandler onReply,
                             ProgressHandler onProgress)
{
    const QByteArray boundary = newFormBoundary();
    auto* form = new RequestBody(parts, boundary);
    const std::optional<std::string> url = cloudUrl(path);
    if (!url) {
        delete form;
        deliverLater(std::move(onReply), CloudReply{});
        return;
    }
    QNetworkRequest request = makeRequest(*url, {}, {});
    request.setHeader(QNetworkRequest::ContentTypeHeader, "multipart/form-data; boundary=\"" + boundary + "\"");
    request.setRawHeader("MIME-Version", "1.0");
    QNetworkReply* reply = networkManager().post(request, form);
    form->setParent(reply);
    if (onProgress)
        connect(reply, &QNetworkReply::uploadProgress, this, std::move(onProgress));
    track(reply, std::move(onReply), MAX_REPLY_BYTES, uploadDeadline());
}

void CloudRequests::get(const std::string& url, ReplyHandler onReply, qint64 maxBytes, LongerBody longer)
{
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != "https" || address.host().isEmpty()) {
        deliverLater(std::move(onReply), CloudReply{0, {}, 0, "not an https address"});
        return;
    }
    track(networkManager().get(makeRequest(url, {}, {})), std::move(onReply), maxBytes, requestDeadline(), longer);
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

namespace {

std::string tooLargeText(qint64 maxBytes) { return "reply larger than " + std::to_string(maxBytes) + " bytes"; }

void endReply(QNetworkReply* reply, const std::string& because)
{
    reply->setProperty(kEndedBecause, QString::fromStdString(because));
    reply->abort();
}

// Reads what came of the body into the kept start; once more than `maxBytes` came, ends the transfer.
void keepStart(QNetworkReply* reply, qint64 maxBytes)
{
    QByteArray kept = reply->property(kKeptStart).toByteArray();
    kept += reply->read(maxBytes - kept.size());
    reply->setProperty(kKeptStart, kept);
    if (reply->bytesAvailable() > 0 && !reply->property(kBodyCut).toBool()) {
        reply->setProperty(kBodyCut, true);
        if (!reply->isFinished())
            reply->abort();
    }
}

// Keeps the start of the body up to `maxBytes` as it comes, ending the transfer when more comes; and ends
// a reply still running at its deadline.
void boundKeepingStart(QNetworkReply* reply, qint64 maxBytes, std::chrono::milliseconds deadline)
{
    reply->setProperty(kKeptStart, QByteArray());
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, maxBytes] { keepStart(reply, maxBytes); });
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] { endReply(reply, "deadline passed"); });
    timer->start(deadline);
}

// Ends a reply whose body is announced or grows past `maxBytes`, before more of it is held, and one still
// running at its deadline.
void bound(QNetworkReply* reply, qint64 maxBytes, std::chrono::milliseconds deadline)
{
    const std::string tooLarge = tooLargeText(maxBytes);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, tooLarge] {
        bool known = false;
        const qlonglong announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > maxBytes)
            endReply(reply, tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBytes, tooLarge](qint64 received, qint64) {
                         if (received > maxBytes)
                             endReply(reply, tooLarge);
                     });
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] { endReply(reply, "deadline passed"); });
    timer->start(deadline);
}

} // namespace

void CloudRequests::track(QNetworkReply* reply, ReplyHandler onReply, qint64 maxBytes,
                          std::chrono::milliseconds deadline, LongerBody longer)
{
    if (longer == LongerBody::IsCut)
        boundKeepingStart(reply, maxBytes, deadline);
    else
        bound(reply, maxBytes, deadline);
    connect(reply, &QNetworkReply::encrypted, reply, [reply] { reply->setProperty(kConnected, true); });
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
    result.certificateRejected = reply->error() == QNetworkReply::SslHandshakeFailedError;
    const bool keepsStart = reply->property(kKeptStart).isValid();
    if (keepsStart && reply->error() == QNetworkReply::NoError)
        keepStart(reply, maxBytes);
    const bool cut = reply->property(kBodyCut).toBool();
    if (const QVariant because = reply->property(kEndedBecause); because.isValid())
        result.errorText = because.toString().toStdString();
    else if (cut)
        result.tooLarge = true;
    else if (reply->error() != QNetworkReply::NoError)
        result.errorText = reply->errorString().toStdString();
    else if (reply->bytesAvailable() > maxBytes)
        result.errorText = tooLargeText(maxBytes);
    result.tooLarge = result.tooLarge || result.errorText == tooLargeText(maxBytes);
    if (result.httpStatus == 200 && result.errorText.empty())
        result.body = keepsStart ? reply->property(kKeptStart).toByteArray() : reply->readAll();
    else if (result.httpStatus == 200)
        result.httpStatus = 0;  // the reply broke off after its status line, or outgrew its limit
    result.maybeDelivered = result.httpStatus == 0 && reply->property(kConnected).toBool();
    // The handlers run from the event loop, which no exception may cross.
    try {
        onReply(result);
    } catch (const std::exception& error) {
        qWarning("A cloud reply could not be handled: %s", error.what());
    }
}

} // namespace cloud
