#include "print/printers/JobUpload.h"

#include "base/LanguageTable.h"
#include "cloud/CloudMessages.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QHttpPart>
#include <QNetworkRequest>

#include <memory>

namespace print {

namespace {

constexpr const char* kSendFailedKey = "JOB_SEND_FAIL";

// A file's name as a part names it: quotes, backslashes and line breaks would end the header's value.
QByteArray partFileName(const std::string& path)
{
    QByteArray name = QFileInfo(QString::fromStdString(path)).fileName().toUtf8();
    for (char& c : name)
        if (c == '"' || c == '\\' || c == '\r' || c == '\n')
            c = '_';
    return name;
}

QHttpPart fieldPart(const QByteArray& name, const QByteArray& value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"" + name + "\"");
    part.setBody(value);
    return part;
}

QHttpPart filePart(const QByteArray& name, const std::string& path, const QByteArray& contentType)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   "form-data; name=\"" + name + "\"; filename=\"" + partFileName(path) + "\"");
    part.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return part;
}

// Opens a file for a part, owned by the form; null when it cannot be read.
QFile* openIn(QHttpMultiPart& form, const std::string& path)
{
    auto file = std::make_unique<QFile>(QString::fromStdString(path));
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    file->setParent(&form);
    return file.release();
}

} // namespace

void JobUpload::send(const JobUploadContent& content, Handlers handlers)
{
    if (_sending)
        return;
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    QFile* archive = openIn(*form, content.archivePath);
    if (!archive) {
        handlers.failed(getText(kSendFailedKey));
        return;
    }
    const std::string command = cloud::createJobBody(content.registrationCode, content.jobFileName + "x",
                                                     content.estimateMinutes, content.filamentMetres, archive->size());
    form->append(fieldPart("Cmd", QByteArray::fromStdString(command)));
    QHttpPart modelData = filePart("ModelData", content.archivePath, "application/octet-stream");
    modelData.setBodyDevice(archive);
    form->append(modelData);
    QHttpPart thumb = filePart("Thumb", content.thumbnailPath, "Image/bmp");
    if (QFile* thumbnail = openIn(*form, content.thumbnailPath))
        thumb.setBodyDevice(thumbnail);
    form->append(thumb);

    _sending = true;
    _registrationCode = content.registrationCode;
    const auto progress = handlers.progress;
    _requests.postMultipart(
        cloud::PATH_CREATE_JOB, form.release(),
        [this, handlers = std::move(handlers)](const cloud::CloudReply& reply) { onReply(reply, handlers); },
        [progress](qint64 sent, qint64 total) {
            if (total > 0 && progress)
                progress(static_cast<float>(static_cast<double>(sent) / static_cast<double>(total)));
        });
}

void JobUpload::onReply(const cloud::CloudReply& reply, const Handlers& handlers)
{
    _sending = false;
    const cloud::AcceptedReply accepted(reply);
    if (accepted.isSuccess())
        handlers.sent(accepted.stringMember("JobID"));
    else
        handlers.failed(accepted.failureText());
}

void JobUpload::abort()
{
    _requests.abortAll();
    _sending = false;
}

} // namespace print
