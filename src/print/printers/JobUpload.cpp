/*
 * Builds and posts the multipart upload of a job: a "Cmd" field carrying the job command, the
 * zipped job, and the thumbnail, all through `_requests`. `send` opens the zip first because its
 * size goes into the command, and it fails through `handlers.failed` before anything is posted. A
 * send that gets past that sets `_sending` and the printer's code, then posts. Progress is
 * forwarded as a fraction, and `onReply` clears `_sending` before calling either `sent` or
 * `failed`.
 */
#include "print/printers/JobUpload.h"

#include "base/LanguageTable.h"
#include "cloud/CloudMessages.h"
#include "cloud/RecordBounds.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace print {

namespace {

// Language-table key of the text shown when the job zip cannot be opened.
constexpr const char* kSendFailedKey = "JOB_SEND_FAIL";

// A file's name as a part names it: quotes, backslashes and line breaks would end the header's value.
QByteArray partFileName(const std::string& path)
{
    // Only the last path component is kept, in UTF-8; for example `dir/a"b.zip` becomes `a_b.zip`.
    QByteArray name = QFileInfo(QString::fromStdString(path)).fileName().toUtf8();
    for (char& c : name)
        if (c == '"' || c == '\\' || c == '\r' || c == '\n')
            c = '_';
    return name;
}

cloud::FormPart fieldPart(const QByteArray& name, const QByteArray& value)
{
    // A plain field: no content type, an inline value and no device.
    return {"form-data; name=\"" + name + "\"", {}, value, nullptr};
}

cloud::FormPart filePart(const QByteArray& name, const std::string& path, const QByteArray& contentType)
{
    // A file part has no inline value; the caller attaches the device its bytes are read from.
    return {"form-data; name=\"" + name + "\"; filename=\"" + partFileName(path) + "\"", contentType, {}, nullptr};
}

// Opens a file for a part; null when it cannot be read.
std::unique_ptr<QFile> openForReading(const std::string& path)
{
    auto file = std::make_unique<QFile>(QString::fromStdString(path));
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

} // namespace

void JobUpload::send(const JobUploadContent& content, Handlers handlers)
{
    // A second send while one is in flight is ignored, and none of its handlers is called.
    if (_sending)
        return;
    std::unique_ptr<QFile> archive = openForReading(content.archivePath);
    if (!archive) {
        handlers.failed(getText(kSendFailedKey));
        return;
    }
    // The job file name gets an "x", so "cube.g" is sent as "cube.gx".
    const std::string command = cloud::createJobBody(content.registrationCode, content.jobFileName + "x",
                                                     content.estimateMinutes, content.filamentMetres, archive->size());
    cloud::FormPart modelData = filePart("ModelData", content.archivePath, "application/octet-stream");
    // The part holds the raw pointer from here on.
    modelData.device = archive.release();
    cloud::FormPart thumb = filePart("Thumb", content.thumbnailPath, "Image/bmp");
    // Null when the thumbnail cannot be read.
    thumb.device = openForReading(content.thumbnailPath).release();

    _sending = true;
    _registrationCode = content.registrationCode;
    // Copied before `handlers` is moved into the reply callback, which leaves it empty.
    const auto progress = handlers.progress;
    _requests.postForm(
        cloud::PATH_CREATE_JOB, {fieldPart("Cmd", QByteArray::fromStdString(command)), modelData, thumb},
        [this, handlers = std::move(handlers)](const cloud::CloudReply& reply) { onReply(reply, handlers); },
        [progress](qint64 sent, qint64 total) {
            // An unknown or zero total is not reported; 512 of 2048 bytes gives 0.25.
            if (total > 0 && progress)
                progress(static_cast<float>(static_cast<double>(sent) / static_cast<double>(total)));
        });
}

void JobUpload::onReply(const cloud::CloudReply& reply, const Handlers& handlers)
{
    // Cleared before any handler runs, so a handler may start another send.
    _sending = false;
    const cloud::AcceptedReply accepted(reply);
    if (accepted.isSuccess()) {
        // An id the service could not have given is never sent back: the job is sent, but not started.
        const std::string jobId = accepted.stringMember("JobID");
        handlers.sent(cloud::isServiceId(jobId) ? jobId : std::string());
    }
    else
        handlers.failed(accepted.failureText());
}

void JobUpload::abort()
{
    _requests.abortAll();
    // Cleared here so a new send is accepted at once.
    _sending = false;
}

} // namespace print
