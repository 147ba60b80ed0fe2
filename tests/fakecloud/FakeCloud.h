#pragma once

#include "TestCertificates.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSslServer;
class QSslSocket;
class QTcpSocket;

namespace fakecloud {

// One request as the service received it.
struct HttpRequest {
    QByteArray method;
    QByteArray path;
    QByteArray body;
    QMap<QByteArray, QByteArray> headers;  // names in lower case

    QByteArray header(const QByteArray& lowerCaseName) const { return headers.value(lowerCaseName); }
    // The value of one cookie of the "Cookie" header; empty when absent.
    QByteArray cookie(const QByteArray& name) const;
    // The "Cmd" member of a JSON body (or of the "Cmd" form field of a multipart body); empty otherwise.
    QByteArray command() const;
    // The content of one part of a multipart form body; empty when there is none.
    QByteArray formField(const QByteArray& name) const;
};

struct HttpResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
};

// How a connection ends after the whole request came in, before any answer: reset (TCP RST) or closed.
enum class Cutoff { None, Reset, Close };

// What an endpoint does instead of its own work. With nothing set it works normally.
struct Fault {
    std::optional<int> status;       // answer with this status (and `body`, or an empty body)
    std::optional<QByteArray> body;  // answer with this raw body
    QByteArray location;             // a "Location" header, for a 3xx status
    int delayMs = 0;                 // answer, faulty or not, after this delay
    bool hang = false;               // never answer
    int dripMs = 0;                  // send the answer one byte at a time, one every `dripMs`
    qint64 hugeBodyBytes = 0;        // answer 200 with a body of this many blanks, streamed as it drains
    bool hugeBodyUndeclared = false; // ... without a "Content-Length": the body ends when the line closes
    Cutoff cutoff = Cutoff::None;    // the connection ends once the request is in, without an answer
    QList<QByteArray> setCookies{};  // "Set-Cookie" values joined to the answer, faulty or not
    QList<QByteArray> setCookiesFirst{};  // ... put before the answer's own (a login's session cookie)
};

// A JSON text of `depth` nested arrays.
QByteArray nestedArrays(int depth);

// One job on a printer. States: "pending" → ("resume") "printing" ⇄ ("Pause"/"resume") "paused";
// "Cancel" ends pending, printing or paused jobs as "canceled"; `finishJob` ends a printing job as
// "completed". Other commands on a job in another state are refused.
struct FakeJob {
    std::string id;
    std::string modelName;
    std::string status = "pending";
    std::string createTime = "2026-01-01 00:00:00";
    double estimateTime = 0.0;
    // Members that replace or join the job's own in "JobList" (any JSON value, hostile ones included).
    QJsonObject overrides;
};

struct FakePrinter {
    std::string registrationCode;
    std::string name;
    std::string printerType = "LX-300";
    std::string measure = "300x200x150";
    std::vector<FakeJob> jobs;
    // Members that replace or join the printer's own in "PrinterList".
    QJsonObject overrides;
};

// A small cloud printing service for the tests: HTTPS on 127.0.0.1 at a free port, one thread (the test's),
// answering the client's requests from its accounts, factory codes and printers. Sessions are the cookie
// "sid" set by a login. Every request is logged; faults can be set per endpoint; more endpoints can be
// added. It closes itself after `lifetimeMs` so that a forgotten test cannot keep it open.
class FakeCloud : public QObject {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit FakeCloud(const ServerIdentity& identity = TestCertificates::instance().server(), int lifetimeMs = 600000);
    ~FakeCloud() override;

    quint16 port() const;
    // "127.0.0.1:<port>", the value for the setting "CLOUD_HOST".
    std::string host() const;

    void addAccount(const std::string& userId, const std::string& password, const std::string& nickName);
    // A code printed on a printer; AddPrinter accepts it once.
    void addFactoryCode(const std::string& code);
    // A printer already registered to the account.
    FakePrinter& addPrinter(const std::string& userId, const std::string& code, const std::string& name);
    // Takes a printer off the account (it no longer appears in "PrinterList").
    void removePrinter(const std::string& userId, const std::string& code);
    // A pending job on the printer; returns its id.
    std::string addJob(const std::string& code, const std::string& modelName);
    void finishJob(const std::string& code, const std::string& jobId);
    // Puts a job into a state directly ("printing", "paused", …).
    void setJobStatus(const std::string& code, const std::string& jobId, const std::string& status);
    // The printers of an account (empty for an unknown one).
    std::vector<FakePrinter> printers(const std::string& userId) const;
    const FakeJob* job(const std::string& code, const std::string& jobId) const;
    int sessionCount() const { return static_cast<int>(_sessions.size()); }

    // `endpoint` is a path ("/user/login") or a path and a command ("/job/command Pause").
    void setFault(const std::string& endpoint, const Fault& fault);
    void clearFaults() { _faults.clear(); }
    // Answers a path (any method) with `handler`, in place of the service's own endpoint if there is one.
    void addEndpoint(const std::string& path, Handler handler);

    const std::vector<HttpRequest>& requests() const { return _requests; }
    // Requests to a path, or to a path with one command.
    int requestCount(const std::string& path, const std::string& command = {}) const;
    void clearRequests() { _requests.clear(); }

private:
    struct Account {
        std::string password;
        std::string nickName;
        std::vector<FakePrinter> printers;
    };

    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const HttpRequest& request);
    static void drip(QTcpSocket* socket, const QByteArray& bytes, int intervalMs);
    static void streamBlanks(QTcpSocket* socket, qint64 bodyBytes, bool declared);
    static void cutOff(QTcpSocket* socket, Cutoff cutoff);
    HttpResponse serve(const HttpRequest& request);
    HttpResponse login(const HttpRequest& request);
    HttpResponse logout(const HttpRequest& request);
    HttpResponse printerCommand(const HttpRequest& request, Account& account);
    HttpResponse jobCommand(const HttpRequest& request, Account& account);
    HttpResponse createJob(const HttpRequest& request, Account& account);
    Account* sessionAccount(const HttpRequest& request);
    FakePrinter* findPrinter(const std::string& code);
    const Fault* faultFor(const HttpRequest& request) const;

    std::unique_ptr<QSslServer> _server;
    std::map<std::string, Account> _accounts;
    std::map<std::string, std::string> _sessions;  // sid → account
    std::vector<std::string> _factoryCodes;
    std::map<std::string, Fault> _faults;
    std::map<std::string, Handler> _endpoints;
    std::vector<HttpRequest> _requests;
    std::map<QTcpSocket*, QByteArray> _buffers;
    int _nextId = 1;
};

} // namespace fakecloud
