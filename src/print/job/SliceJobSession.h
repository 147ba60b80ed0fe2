#pragma once

#include "print/job/SliceJobRunner.h"

#include <memory>
#include <string>

class GcodeModel;

namespace print {

// What a slicing job asks of the print workspace: the result dialog and the print button, messages, and
// the workspace's task state. Texts are already translated.
class SliceJobHost {
public:
    virtual ~SliceJobHost() = default;

    virtual void setJobTip(const std::string& text) = 0;
    virtual void setJobProgress(float value) = 0;
    virtual void setJobEstimates(float minutes, float metres, int layerCount) = 0;
    virtual void setJobButtons(const SliceJobButtons& buttons) = 0;
    // The job failed: the dialog shows it as failed (no finish mark) with the reason, plain text.
    virtual void showJobFailure(const std::string& reason) = 0;
    virtual void hideResultDialog() = 0;
    // A message under the title "TIP_TIP".
    virtual void showJobMessage(const std::string& text) = 0;

    virtual void setBusy(bool busy) = 0;
    // Deletes the files of the committed task's job but the configuration.
    virtual void removeTempFiles() = 0;
    // The committed letters leave the plate; the rest form the next task.
    virtual void startNextTask() = 0;
    // Whether a printer is selected to send the job to.
    virtual bool hasSelectedPrinter() const = 0;
    // Hands the finished job to the upload, which answers with `onJobSent` or `onSendFailed`.
    virtual void sendJob(const SliceJobResult& result) = 0;
    // Asks the cloud for the selected printer's job list and for the printer list again.
    virtual void refreshPrinterAndJobLists() = 0;
    // Starts the job just sent when its printer waits for it.
    virtual void autoStartJob(const std::string& jobId) = 0;
    // The slicer has ended: the task is checked against the build volume with the brim the job's
    // parameters give it.
    virtual void checkBrimBounds(const PrintParams& params) = 0;
};

// The print workspace's side of one slicing job after the parameter dialog's OK: starts it, shows its
// reports, and handles the result dialog's Send and Cancel. `busy` stays set from the start until the job
// is dropped (Cancel) or sent; Cancel while the job runs only asks it to stop, and the worker's final
// report then closes the dialog without moving to the next task.
class SliceJobSession {
public:
    SliceJobSession(SliceJobRunner::Post post, SliceJobHost& host);

    // The dialog shows the job as running; false (with a message, the task's files removed and `busy`
    // cleared) when no worker can be started.
    bool start(SliceJobInput input);
    void onSend();
    // The service took the job: the lists are refreshed, the user told, the job's files removed, the next
    // task started and then the job itself, when its printer waits for it.
    void onJobSent(const std::string& jobId);
    // The upload failed: the user is told and may send again.
    void onSendFailed(const std::string& message);
    void onCancel();
    // The workspace goes away: a running job is cancelled and waited for, and the job's files removed.
    void leave();

    SliceJobState state() const { return _runner.state(); }
    const SliceJobResult* result() const { return _result.get(); }
    // The preview model of the finished job, handed over once (its draw nodes are made from it); nothing
    // else holds it, so it is gone once they are made. Cancel drops it.
    std::shared_ptr<GcodeModel> takePreviewModel();
    bool hasPreviewModel() const { return _preview != nullptr; }

private:
    void onEvent(const SliceJobEvent& event);
    void onFinished(const SliceJobEvent& event);
    void onFailed(const SliceJobResult& result);
    void onCancelled();
    void showButtons();

    SliceJobHost& _host;
    SliceJobRunner _runner;
    PrintParams _jobParams;
    std::shared_ptr<const SliceJobResult> _result;
    std::shared_ptr<GcodeModel> _preview;
};

// The text of a job's failure: the key's text with "%s" replaced by what it names, then the slicer's own
// words when the program could not name the reason.
std::string jobFailureText(const SliceJobResult& result);
// The slicer's warnings about a finished job, one line each: the key's text naming the letter, else the
// slicer's words. Empty without warnings.
std::string jobWarningText(const SliceJobResult& result);

} // namespace print
