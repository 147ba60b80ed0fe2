/*
 * Runs a local TLS HTTP server that imitates the cloud service for tests, keeping accounts, login
 * sessions, printers and their jobs in memory. accept gives each connection a buffer, readFrom
 * collects bytes until the head and the declared body are complete, and answer records the
 * request, then either acts out a configured Fault or builds a reply through serve and its login,
 * printer and job handlers. Faults are looked up by path plus command first and by path alone
 * second. Every reply closes its connection, and the lifetime timer shuts the listener and aborts
 * any sockets still open.
 */
#include "FakeCloud.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>
#include <stdexcept>

namespace fakecloud {

namespace {

// Limit both on a head still missing its blank line and on a declared body length; past it the
// connection is aborted.
constexpr qsizetype kMaxRequestBytes = 64 * 1024 * 1024;
// The pieces a huge body is written in.
constexpr qint64 kPiece = 64 * 1024;

QByteArray json(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Error results still use HTTP 200: the outcome travels in the JSON ErrorCode field, as refused
// and ok show.
HttpResponse reply(const QJsonObject& object) { return {200, json(object), "application/json", {}}; }

HttpResponse refused(int errorCode, const char* message)
{
    return reply(QJsonObject{{"ErrorCode", errorCode}, {"Message", message}});
}

// Adds ErrorCode 200 to whatever fields the caller passes, overwriting any ErrorCode the caller
// put in.
HttpResponse ok(QJsonObject object = {})
{
    object.insert("ErrorCode", 200);
    return reply(object);
}

// Maps the status codes this service emits to phrases; any other code gets a generic phrase, which
// only fills the status line.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

QString qText(const std::string& text) { return QString::fromStdString(text); }

// One part of a multipart form body.
struct FormPart {
    QByteArray name;
    bool isFile = false;
    QByteArray content;
};

// The parts of a multipart form body in their order; empty without a boundary or with a broken body.
QList<FormPart> formParts(const HttpRequest& request)
{
    QList<FormPart> parts;
    const QByteArray type = request.header("content-type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return parts;
    // 9 is the length of "boundary="; a quoted boundary loses its quotes, while an unquoted one
    // keeps everything to the end of the header.
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    qsizetype from = request.body.indexOf(delimiter);
    while (from >= 0) {
        // Skips the delimiter and its CRLF. A part counts only when its blank line comes before
        // the next delimiter; the closing "--boundary--" has no delimiter after it, so the loop
        // ends there.
        const qsizetype headStart = from + delimiter.size() + 2;
        const qsizetype headEnd = request.body.indexOf("\r\n\r\n", headStart);
        const qsizetype next = request.body.indexOf("\r\n" + delimiter, headStart);
        if (headEnd < 0 || next < 0 || headEnd > next)
            break;
        const QByteArray head = request.body.mid(headStart, headEnd - headStart);
        const qsizetype nameAt = head.indexOf("name=\"");
        // Parts whose head has no name are skipped but still stepped over.
        if (nameAt >= 0) {
            FormPart part;
            part.name = head.mid(nameAt + 6, head.indexOf('"', nameAt + 6) - nameAt - 6);
            part.isFile = head.contains("filename=");
            // The content stops before the CRLF that precedes the next delimiter; the max keeps
            // the length at zero for an empty part.
            part.content = request.body.mid(headEnd + 4, std::max<qsizetype>(0, next - headEnd - 4));
            parts.append(part);
        }
        // next points at the CRLF before the delimiter, so adding 2 lands on the delimiter itself.
        from = next + 2;
    }
    return parts;
}

// The first part with the name wins; a missing name gives an empty array, the same as an empty
// part.
QByteArray formField(const QList<FormPart>& parts, const QByteArray& name)
{
    for (const FormPart& part : parts)
        if (part.name == name)
            return part.content;
    return {};
}

// Reads size bytes from at, least significant first: bytes 0x01 0x02 with size 2 give 0x0201. The
// caller must keep at + size inside bytes.
quint32 littleEndian(const QByteArray& bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

// A zip archive of exactly one entry, stored without encryption.
bool isOneEntryPlainZip(const QByteArray& zip)
{
    // end is the last end-of-central-directory signature; the archive must open with a local file
    // header, hold at least one header's 30 bytes and contain the whole 22-byte end record.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (!zip.startsWith(QByteArray("PK\x03\x04", 4)) || zip.size() < 30 || end < 0 || end + 22 > zip.size())
        return false;
    // Bit 0 of the first entry's flags marks encryption, and the entry count at offset 10 of the
    // end record must be exactly 1.
    const bool encrypted = (littleEndian(zip, 6, 2) & 1u) != 0;
    return !encrypted && littleEndian(zip, end + 10, 2) == 1;
}

// What the upload must hold: "Cmd", then the files "ModelData" and "Thumb", in that order; "FileSize" the
// size of "ModelData", a zip of one plain entry; "Thumb" a BMP or empty (a job without a thumbnail).
bool isValidJobForm(const QList<FormPart>& parts, const QJsonObject& parameters)
{
    // Parts are matched by position, so the right names in another order are refused.
    if (parts.size() != 3 || parts[0].name != "Cmd" || parts[0].isFile || parts[1].name != "ModelData" ||
        !parts[1].isFile || parts[2].name != "Thumb" || !parts[2].isFile)
        return false;
    const QJsonValue fileSize = parameters.value("FileSize");
    const QByteArray& thumb = parts[2].content;
    // FileSize must be a JSON number equal to the zip's byte count; a string such as "123" fails
    // isDouble.
    return fileSize.isDouble() && fileSize.toInteger(-1) == parts[1].content.size() &&
           isOneEntryPlainZip(parts[1].content) && (thumb.isEmpty() || thumb.startsWith("BM"));
}

// For a multipart body the JSON comes from the Cmd part, otherwise from the whole body. Text that
// does not parse gives an empty object, so every lookup in it reads as empty.
QJsonObject commandObject(const HttpRequest& request)
{
    QByteArray text = request.body;
    if (request.header("content-type").startsWith("multipart/form-data"))
        text = formField(formParts(request), "Cmd");
    return QJsonDocument::fromJson(text).object();
}

QJsonObject printerObject(const FakePrinter& printer)
{
    std::string status = "ready";
    const FakeJob* current = nullptr;
    // The last printing or paused job in the list becomes the current one and marks the printer
    // busy.
    for (const FakeJob& job : printer.jobs) {
        if (job.status == "printing" || job.status == "paused") {
            status = "busy";
            current = &job;
        }
    }
    const auto isQueued = [](const FakeJob& job) {
        return job.status == "pending" || job.status == "printing" || job.status == "paused";
    };
    // The FirstJob fields describe the earliest queued job in list order, which SetSequence can
    // change.
    const auto queued = std::find_if(printer.jobs.begin(), printer.jobs.end(), isQueued);
    const int queuedCount = static_cast<int>(std::count_if(printer.jobs.begin(), printer.jobs.end(), isQueued));
    QJsonObject object{
        {"RegistrationCode", qText(printer.registrationCode)},
        {"PrinterName", qText(printer.name)},
        {"Measure", qText(printer.measure)},
        {"PrinterType", qText(printer.printerType)},
        {"PrinterStatus", qText(status)},
        {"JobID", current ? qText(current->id) : QString()},
        {"JobStatus", current ? qText(current->status) : QString()},
        {"GcodeName", current ? qText(current->modelName) : QString()},
        {"PlatformHeatable", true},
        {"ExtruderCount", 2},
        {"CurTemps", QJsonArray{25, 25}},
        {"TargetTemps", QJsonArray{0, 0}},
        {"PlatformCurTemp", 25},
        {"PlatformTargetTemp", 0},
        {"JobsCount", queuedCount},
        {"PrintProgress", current ? 0.5 : 0.0},
        {"EstimateTime", current ? current->estimateTime : 0.0},
        {"ExtruderLength", 80},
        {"ExtruderWidth", 100},
        {"FirstJobID", queued != printer.jobs.end() ? qText(queued->id) : QString()},
        {"FirstJobStatus", queued != printer.jobs.end() ? qText(queued->status) : QString()},
        {"MaterialList", QJsonArray{"PLA", "ABS"}},
    };
    // Overrides go in last, so a test can replace any computed field or add new ones.
    for (auto member = printer.overrides.begin(); member != printer.overrides.end(); ++member)
        object.insert(member.key(), member.value());
    return object;
}

QJsonArray jobArray(const FakePrinter& printer)
{
    QJsonArray jobs;
    for (const FakeJob& job : printer.jobs) {
        QJsonObject object{{"JobID", qText(job.id)},
                           {"ModelName", qText(job.modelName)},
                           {"JobStatus", qText(job.status)},
                           {"CreateTime", qText(job.createTime)},
                           {"EstimateTime", job.estimateTime}};
        // Job overrides work the same way, replacing or adding fields per job.
        for (auto member = job.overrides.begin(); member != job.overrides.end(); ++member)
            object.insert(member.key(), member.value());
        jobs.append(object);
    }
    return jobs;
}

// The transitions of one job command; none when the command does not apply to the state.
std::optional<std::string> nextState(const std::string& command, const std::string& state)
{
    if (command == "Pause" && state == "printing")
        return "paused";
    // The comparison is case-sensitive, so only lowercase "resume" matches, and it starts a
    // pending job as well as a paused one.
    if (command == "resume" && (state == "paused" || state == "pending"))
        return "printing";
    if (command == "Cancel" && (state == "pending" || state == "printing" || state == "paused"))
        return "canceled";
    return std::nullopt;
}

} // namespace

// Splits the Cookie header on ';' and returns the value of the first pair with the name. An absent
// cookie gives an empty array, the same as an empty value.
QByteArray HttpRequest::cookie(const QByteArray& name) const
{
    for (QByteArray pair : header("cookie").split(';')) {
        pair = pair.trimmed();
        // The prefix includes '=', so "sid" does not match a cookie named "sidx".
        if (pair.startsWith(name + "="))
            return pair.mid(name.size() + 1);
    }
    return {};
}

// Empty when the body is not JSON or has no string Cmd.
QByteArray HttpRequest::command() const { return commandObject(*this).value("Cmd").toString().toUtf8(); }

QByteArray HttpRequest::formField(const QByteArray& name) const { return fakecloud::formField(formParts(*this), name); }

FakeCloud::FakeCloud(const ServerIdentity& identity, int lifetimeMs) : _server(std::make_unique<QSslServer>())
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // value(0) gives an empty certificate when the file holds none.
    configuration.setLocalCertificate(QSslCertificate::fromPath(identity.certificateFile).value(0));
    QFile keyFile(identity.keyFile);
    if (!keyFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the test key");
    // The key is read as an elliptic-curve key, so the identity must provide one of that kind.
    configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
    // Clients are not asked for certificates.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    _server->setSslConfiguration(configuration);
    connect(_server.get(), &QTcpServer::pendingConnectionAvailable, this, &FakeCloud::accept);
    // Port 0 lets the system choose a free port, which port() reports.
    if (!_server->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the test service cannot listen");
    // After lifetimeMs the listener closes and every open socket is aborted. The sockets are
    // copied out first because the disconnected handler erases from _buffers while the loop runs.
    QTimer::singleShot(lifetimeMs, this, [this] {
        _server->close();
        std::vector<QTcpSocket*> open;
        for (const auto& [socket, buffer] : _buffers)
            open.push_back(socket);
        for (QTcpSocket* socket : open)
            socket->abort();
    });
}

FakeCloud::~FakeCloud()
{
    _server->close();
    // The sockets are the server's children: they go with it, without calling back into this object.
    for (const auto& [socket, buffer] : _buffers)
        socket->disconnect(this);
    _server.reset();
}

quint16 FakeCloud::port() const { return _server->serverPort(); }

std::string FakeCloud::host() const { return "127.0.0.1:" + std::to_string(port()); }

void FakeCloud::addAccount(const std::string& userId, const std::string& password, const std::string& nickName)
{
    // Adding a user again replaces the account and drops its printers.
    _accounts[userId] = Account{password, nickName, {}};
}

void FakeCloud::addFactoryCode(const std::string& code) { _factoryCodes.push_back(code); }

// at throws for an unknown user. The returned reference points into the account's vector, so
// adding another printer to that account can invalidate it.
FakePrinter& FakeCloud::addPrinter(const std::string& userId, const std::string& code, const std::string& name)
{
    FakePrinter printer;
    printer.registrationCode = code;
    printer.name = name;
    return _accounts.at(userId).printers.emplace_back(std::move(printer));
}

// Removes every printer of the user with the code; an unknown user throws.
void FakeCloud::removePrinter(const std::string& userId, const std::string& code)
{
    std::vector<FakePrinter>& printers = _accounts.at(userId).printers;
    std::erase_if(printers, [&](const FakePrinter& printer) { return printer.registrationCode == code; });
}

// Ids come from the counter that createJob also uses, so each J number is unique across all
// printers. Throws when no account has the code.
std::string FakeCloud::addJob(const std::string& code, const std::string& modelName)
{
    FakePrinter* printer = findPrinter(code);
    if (!printer)
        throw std::runtime_error("no printer " + code);
    FakeJob job;
    job.id = "J" + std::to_string(_nextId++);
    job.modelName = modelName;
    printer->jobs.push_back(job);
    return job.id;
}

// Only a printing job completes. findPrinter returns null for an unknown code, so the code must
// exist.
void FakeCloud::finishJob(const std::string& code, const std::string& jobId)
{
    for (FakeJob& job : findPrinter(code)->jobs)
        if (job.id == jobId && job.status == "printing")
            job.status = "completed";
}

// Sets any status with no transition check, unlike jobCommand.
void FakeCloud::setJobStatus(const std::string& code, const std::string& jobId, const std::string& status)
{
    for (FakeJob& job : findPrinter(code)->jobs)
        if (job.id == jobId)
            job.status = status;
}

// Returns a copy, so later changes to the service do not show in it; an unknown user gives an
// empty list.
std::vector<FakePrinter> FakeCloud::printers(const std::string& userId) const
{
    const auto found = _accounts.find(userId);
    return found == _accounts.end() ? std::vector<FakePrinter>{} : found->second.printers;
}

// The pointer points into the printer's job vector and is good only until that vector changes.
const FakeJob* FakeCloud::job(const std::string& code, const std::string& jobId) const
{
    for (const auto& [user, account] : _accounts)
        for (const FakePrinter& printer : account.printers)
            if (printer.registrationCode == code)
                for (const FakeJob& job : printer.jobs)
                    if (job.id == jobId)
                        return &job;
    return nullptr;
}

// The key is a path, or a path, a space and a command to limit the fault to one command; a second
// fault for the same key replaces the first.
void FakeCloud::setFault(const std::string& endpoint, const Fault& fault) { _faults[endpoint] = fault; }

// serve checks custom handlers before the built-in routes, so a handler can replace one.
void FakeCloud::addEndpoint(const std::string& path, Handler handler) { _endpoints[path] = std::move(handler); }

// Counts recorded requests to path; an empty command counts them all, otherwise only those whose
// JSON Cmd matches. answer records requests that hit faults too.
int FakeCloud::requestCount(const std::string& path, const std::string& command) const
{
    return static_cast<int>(std::count_if(_requests.begin(), _requests.end(), [&](const HttpRequest& request) {
        return request.path.toStdString() == path && (command.empty() || request.command().toStdString() == command);
    }));
}

// Each connection starts with an empty buffer. On disconnect its buffer is dropped and the socket
// is deleted later, since it may still be emitting the signal.
void FakeCloud::accept()
{
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        _buffers[socket] = {};
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _buffers.erase(socket);
            socket->deleteLater();
        });
    }
}

void FakeCloud::readFrom(QTcpSocket* socket)
{
    // Bytes pile up across readyRead signals until the head and the body are complete.
    QByteArray& buffer = _buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buffer.size() > kMaxRequestBytes)
            socket->abort();
        return;
    }
    HttpRequest request;
    // Lines are split on LF and trimmed, which removes the CR. Header names are lowercased so
    // header lookups ignore case.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A missing or unparseable Content-Length reads as 0, so such a request is treated as having
    // no body.
    const qsizetype length = request.header("content-length").toLongLong();
    if (length < 0 || length > kMaxRequestBytes) {
        socket->abort();
        return;
    }
    // Waits for more data until the whole declared body is in: a head ending at 100 with length 50
    // needs 154 bytes.
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.clear();
    // Each connection serves one request: later reads are ignored, matching the Connection: close
    // replies.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    answer(socket, request);
}

// depth 3 gives "[[[]]]".
QByteArray nestedArrays(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

// Sends one byte per tick, then closes. The shared counter lasts between timer calls, and the
// timer and the connection both use the socket, so they go away with it.
void FakeCloud::drip(QTcpSocket* socket, const QByteArray& bytes, int intervalMs)
{
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, bytes, sent] {
        socket->write(bytes.mid((*sent)++, 1));
        if (*sent < bytes.size())
            return;
        timer->stop();
        socket->disconnectFromHost();
    });
    timer->start(intervalMs);
}

// Writes the body a piece at a time while little is waiting to go, so that the service never holds it.
void FakeCloud::streamBlanks(QTcpSocket* socket, qint64 bodyBytes, bool declared)
{
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
    // Without declared, no Content-Length is sent and the body ends only when the connection
    // closes.
    if (declared)
        head += "Content-Length: " + QByteArray::number(bodyBytes) + "\r\n";
    socket->write(head + "\r\n");
    auto* timer = new QTimer(socket);
    auto left = std::make_shared<qint64>(bodyBytes);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, left] {
        // Refills while less than four pieces are queued: 200 KiB in 64 KiB pieces goes out as 64,
        // 64, 64 and 8 when nothing has drained yet.
        while (*left > 0 && socket->bytesToWrite() < 4 * kPiece) {
            const qint64 piece = std::min(*left, kPiece);
            socket->write(QByteArray(piece, ' '));
            *left -= piece;
        }
        if (*left > 0)
            return;
        timer->stop();
        socket->disconnectFromHost();
    });
    // A 1 ms interval checks often enough to keep the queue filled.
    timer->start(1);
}

// Ends the connection without an answer; a reset drops it at once, a close after what was sent.
void FakeCloud::cutOff(QTcpSocket* socket, Cutoff cutoff)
{
    if (cutoff == Cutoff::Reset) {
        // A zero linger time makes the close send a reset.
        if (socket->socketDescriptor() >= 0) {
            const linger abortive{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        }
        socket->abort();
        return;
    }
    // A graceful close sends what is queued first; nothing was written, so the client gets an
    // empty reply.
    socket->disconnectFromHost();
}

void FakeCloud::answer(QTcpSocket* socket, const HttpRequest& request)
{
    // The request is recorded before any fault acts, so requestCount sees hung and cut requests
    // too.
    _requests.push_back(request);
    const Fault* fault = faultFor(request);
    // A hanging fault leaves the socket open with no reply until the client or the lifetime timer
    // ends it.
    if (fault && fault->hang)
        return;
    // Faults apply in a fixed priority: hang, cutoff, huge body, then a canned status or body.
    if (fault && fault->cutoff != Cutoff::None) {
        cutOff(socket, fault->cutoff);
        return;
    }
    if (fault && fault->hugeBodyBytes > 0) {
        streamBlanks(socket, fault->hugeBodyBytes, !fault->hugeBodyUndeclared);
        return;
    }
    HttpResponse response;
    // A fault with a status or body replaces serve, so the request changes no state; a body alone
    // keeps status 200.
    if (fault && (fault->status || fault->body)) {
        response.status = fault->status.value_or(200);
        response.body = fault->body.value_or(QByteArray());
        if (!fault->location.isEmpty())
            response.headers.append({"Location", fault->location});
    } else {
        response = serve(request);
    }
    if (fault) {
        for (const QByteArray& cookie : fault->setCookies)
            response.headers.append({"Set-Cookie", cookie});
        // setCookiesFirst is walked in reverse and prepended, so its cookies lead the headers in
        // their given order, ahead of serve's own; setCookies come last.
        for (auto cookie = fault->setCookiesFirst.rbegin(); cookie != fault->setCookiesFirst.rend(); ++cookie)
            response.headers.prepend({"Set-Cookie", *cookie});
    }
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    bytes += "Content-Type: " + response.contentType + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    bytes += "Connection: close\r\n";
    for (const auto& [name, value] : response.headers)
        bytes += name + ": " + value + "\r\n";
    bytes += "\r\n" + response.body;
    // The QPointer lets a delayed send notice that the socket is already gone.
    QPointer<QTcpSocket> target = socket;
    const int dripMs = fault ? fault->dripMs : 0;
    auto send = [target, bytes, dripMs] {
        if (!target)
            return;
        if (dripMs > 0) {
            drip(target, bytes, dripMs);
            return;
        }
        target->write(bytes);
        target->disconnectFromHost();
    };
    // The socket is the timer's context, so the delayed send does not fire after the socket is
    // destroyed.
    if (fault && fault->delayMs > 0)
        QTimer::singleShot(fault->delayMs, socket, send);
    else
        send();
}

// With faults for "/job/command" and "/job/command Pause", a Pause request gets the second and any
// other command gets the first.
const Fault* FakeCloud::faultFor(const HttpRequest& request) const
{
    const std::string path = request.path.toStdString();
    const QByteArray command = request.command();
    if (!command.isEmpty()) {
        const auto found = _faults.find(path + " " + command.toStdString());
        if (found != _faults.end())
            return &found->second;
    }
    const auto found = _faults.find(path);
    return found == _faults.end() ? nullptr : &found->second;
}

HttpResponse FakeCloud::serve(const HttpRequest& request)
{
    const std::string path = request.path.toStdString();
    if (const auto endpoint = _endpoints.find(path); endpoint != _endpoints.end())
        return endpoint->second(request);
    if (path == "/user/login")
        return login(request);
    if (path == "/user/logout")
        return logout(request);
    // These pages need no login.
    if (path == "/main.html" || path == "/register.html")
        return {200, "<html><body>Lumarix cloud</body></html>", "text/html", {}};
    Account* account = sessionAccount(request);
    // Unknown paths give 404 before the session check, so they never report a missing login.
    const bool known = path == "/user/printer" || path == "/job/command" || path == "/job/create4gcode";
    if (!known)
        return {404, {}, "text/plain", {}};
    if (!account)
        return refused(401, "server_not_logged_in");
    if (path == "/user/printer")
        return printerCommand(request, *account);
    if (path == "/job/command")
        return jobCommand(request, *account);
    return createJob(request, *account);
}

// A wrong user and a wrong password give the same error. Each login adds a new session id, and
// older sessions stay valid.
HttpResponse FakeCloud::login(const HttpRequest& request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const auto account = _accounts.find(body.value("UserID").toString().toStdString());
    if (account == _accounts.end() || account->second.password != body.value("Password").toString().toStdString())
        return refused(401, "server_user_err1");
    // The session id is a random 64-bit number written in hex.
    const std::string sid = QByteArray::number(QRandomGenerator::global()->generate64(), 16).toStdString();
    _sessions[sid] = account->first;
    HttpResponse response = ok({{"NickName", qText(account->second.nickName)}});
    response.headers.append({"Set-Cookie", "sid=" + QByteArray::fromStdString(sid) + "; Path=/; Secure; HttpOnly"});
    return response;
}

HttpResponse FakeCloud::logout(const HttpRequest& request)
{
    // Logging out with no sid cookie or an unknown one is refused as not logged in.
    if (_sessions.erase(request.cookie("sid").toStdString()) == 0)
        return refused(401, "server_not_logged_in");
    return ok();
}

FakeCloud::Account* FakeCloud::sessionAccount(const HttpRequest& request)
{
    const auto session = _sessions.find(request.cookie("sid").toStdString());
    if (session == _sessions.end())
        return nullptr;
    // at assumes the session's user still has an account.
    return &_accounts.at(session->second);
}

// Searches every account and returns the first match found.
FakePrinter* FakeCloud::findPrinter(const std::string& code)
{
    for (auto& [user, account] : _accounts)
        for (FakePrinter& printer : account.printers)
            if (printer.registrationCode == code)
                return &printer;
    return nullptr;
}

HttpResponse FakeCloud::printerCommand(const HttpRequest& request, Account& account)
{
    const QJsonObject body = commandObject(request);
    const QString command = body.value("Cmd").toString();
    const QJsonObject parameters = body.value("Parameters").toObject();
    if (command == "GetPrinterList") {
        QJsonArray printers;
        for (const FakePrinter& printer : account.printers)
            printers.append(printerObject(printer));
        return ok({{"PrinterList", printers}});
    }
    if (command == "AddPrinter") {
        const std::string code = parameters.value("RegistrationCode").toString().toStdString();
        // A factory code can be used once: adding removes it, so a second AddPrinter with the same
        // code fails.
        const auto factoryCode = std::find(_factoryCodes.begin(), _factoryCodes.end(), code);
        if (factoryCode == _factoryCodes.end())
            return refused(404, "printer_add_err3");
        _factoryCodes.erase(factoryCode);
        FakePrinter printer;
        printer.registrationCode = code;
        printer.name = parameters.value("PrinterName").toString().toStdString();
        account.printers.push_back(printer);
        return ok();
    }
    return refused(400, "server_unknown_command");
}

HttpResponse FakeCloud::jobCommand(const HttpRequest& request, Account& account)
{
    const QJsonObject body = commandObject(request);
    const std::string command = body.value("Cmd").toString().toStdString();
    const QJsonObject parameters = body.value("Parameters").toObject();
    const std::string code = parameters.value("RegistrationCode").toString().toStdString();
    // Only the session's own printers are searched, so another account's code is reported as no
    // printer.
    const auto printer = std::find_if(account.printers.begin(), account.printers.end(),
                                      [&](const FakePrinter& candidate) { return candidate.registrationCode == code; });
    if (printer == account.printers.end())
        return refused(404, "server_no_printer");
    if (command == "GetJobList")
        return ok({{"JobList", jobArray(*printer)}});
    if (command == "DelJob" || command == "SetSequence") {
        // Ids are handled in order; an unknown id stops with an error after the earlier ones have
        // already been applied.
        for (const QJsonValue& id : parameters.value("JobList").toArray()) {
            const auto job = std::find_if(printer->jobs.begin(), printer->jobs.end(),
                                          [&](const FakeJob& candidate) { return qText(candidate.id) == id.toString(); });
            if (job == printer->jobs.end())
                return refused(404, "server_no_job");
            if (command == "DelJob") {
                printer->jobs.erase(job);
            } else {
                const FakeJob moved = *job;
                printer->jobs.erase(job);
                // Each listed job moves to the front in turn, so the last one listed ends first:
                // [J2, J3] on J1 J2 J3 gives J3 J2 J1.
                printer->jobs.insert(printer->jobs.begin(), moved);
            }
        }
        return command == "DelJob" ? ok() : ok({{"JobList", jobArray(*printer)}});
    }
    const std::string jobId = parameters.value("JobID").toString().toStdString();
    for (FakeJob& job : printer->jobs) {
        if (job.id != jobId)
            continue;
        // The command is checked only after the job is found, so an unknown job gives 404 even for
        // an unknown command.
        if (command != "Pause" && command != "resume" && command != "Cancel")
            return refused(400, "server_unknown_command");
        const std::optional<std::string> next = nextState(command, job.status);
        // A command that does not fit the job's state is refused and leaves the state as it was.
        if (!next)
            return refused(409, "server_job_state");
        job.status = *next;
        return ok();
    }
    return refused(404, "server_no_job");
}

HttpResponse FakeCloud::createJob(const HttpRequest& request, Account& account)
{
    const QList<FormPart> parts = formParts(request);
    const QJsonObject body = commandObject(request);
    const QJsonObject parameters = body.value("Parameters").toObject();
    const std::string code = parameters.value("RegistrationCode").toString().toStdString();
    const auto printer = std::find_if(account.printers.begin(), account.printers.end(),
                                      [&](const FakePrinter& candidate) { return candidate.registrationCode == code; });
    // A wrong Cmd, a printer outside the account and a malformed upload all get the same refusal.
    if (body.value("Cmd").toString() != "CreateJob" || printer == account.printers.end() ||
        !isValidJobForm(parts, parameters))
        return refused(400, "JOB_SEND_FAIL");
    FakeJob job;
    job.id = "J" + std::to_string(_nextId++);
    job.modelName = parameters.value("GcodeName").toString().toStdString();
    // A missing EstimateTime reads as 0.
    job.estimateTime = parameters.value("EstimateTime").toDouble();
    printer->jobs.push_back(job);
    return ok({{"JobID", qText(job.id)}});
}

} // namespace fakecloud
