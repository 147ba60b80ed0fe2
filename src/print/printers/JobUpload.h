#pragma once

#include "cloud/CloudTransport.h"

#include <functional>
#include <string>

namespace print {

// What one upload sends: the printer it goes to, the job's name and estimates, and its two files.
struct JobUploadContent {
    std::string registrationCode;
    // The job name and ".g"; the service gets it followed by "x", the name of the job file in the zip.
    std::string jobFileName;
    double estimateMinutes = 0.0;
    double filamentMetres = 0.0;
    // The zipped job file; nothing is sent when it cannot be read.
    std::string archivePath;
    // The task's thumbnail; a missing one goes as an empty part.
    std::string thumbnailPath;
};

// The upload of a sliced job to a cloud printer ("/job/create4gcode": the "Cmd" field, the zipped job as
// "ModelData" and the thumbnail as "Thumb"). Every outcome but success ends in a message for the user: the
// HTTP failure's, the service's refusal when it names a key of the language table, else "server_failed"'s.
// `abort` or the object's end drops what is in flight: its handlers then never run.
class JobUpload {
public:
    struct Handlers {
        // The fraction sent, 0 to 1, while there is something to send.
        std::function<void(float fraction)> progress;
        // The service took the job: its id (empty when the reply names none, or no id of the service).
        std::function<void(const std::string& jobId)> sent;
        // The job was not taken: the text to show.
        std::function<void(const std::string& message)> failed;
    };

    // Sends the job; one at a time. A job zip that cannot be read fails at once, before anything is sent.
    void send(const JobUploadContent& content, Handlers handlers);
    bool isSending() const { return _sending; }
    // The registration code of the printer the job being sent, or the last one, went to.
    const std::string& registrationCode() const { return _registrationCode; }
    void abort();

private:
    void onReply(const cloud::CloudReply& reply, const Handlers& handlers);

    cloud::CloudRequests _requests;
    std::string _registrationCode;
    bool _sending = false;
};

} // namespace print
