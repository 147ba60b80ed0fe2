/*
 * Drives the print workspace's side of a slicing job. It owns a SliceJobRunner, whose main-thread
 * reports come back through onEvent, and turns each state change into calls on the SliceJobHost:
 * the busy flag, the dialog, the buttons, messages, temp files and the next task. A finished job's
 * result is kept for Send, while its preview model is held apart until takePreviewModel hands it
 * over. onSend acts only on a Finished runner with a stored result, and the upload answers through
 * onJobSent or onSendFailed.
 */
#include "print/job/SliceJobSession.h"

#include "base/LanguageTable.h"
#include "editor/files/FileChoice.h"

#include <utility>

namespace print {

// The handler captures this, so the runner's reports reach the session that built it.
SliceJobSession::SliceJobSession(SliceJobRunner::Post post, SliceJobHost& host)
    : _host(host), _runner(std::move(post), [this](const SliceJobEvent& event) { onEvent(event); })
{
}

bool SliceJobSession::start(SliceJobInput input)
{
    // The previous job's result and preview are dropped before a new job begins, so Send cannot
    // pick up a stale result.
    _result.reset();
    _preview.reset();
    _host.setBusy(true);
    _host.setJobProgress(0.0f);
    // The parameters are kept because input is moved into the runner below, and the brim check
    // after the job ends still needs them.
    _jobParams = input.params;
    // Zero means a job is still under way or no thread could start. The host is put back as if
    // nothing had started, and the buttons follow the runner's unchanged state.
    if (_runner.start(std::move(input)) == 0) {
        _host.setBusy(false);
        _host.hideResultDialog();
        _host.removeTempFiles();
        _host.showJobMessage(getText("SLICING_ERR"));
        showButtons();
        return false;
    }
    // After a successful start the runner is Running, so the buttons hide print and every result
    // action.
    showButtons();
    return true;
}

void SliceJobSession::onSend()
{
    // Send does nothing unless the last job finished and its result is still held; onJobSent
    // clears it, so a second Send after success is ignored.
    if (_runner.state() != SliceJobState::Finished || !_result)
        return;
    if (!_host.hasSelectedPrinter()) {
        _host.showJobMessage(getText("JOB_SEND_FAIL"));
        return;
    }
    _host.sendJob(*_result);
}

void SliceJobSession::onJobSent(const std::string& jobId)
{
    _result.reset();
    _preview.reset();
    _host.refreshPrinterAndJobLists();
    _host.showJobMessage(getText("JOB_SEND_SUC"));
    _host.hideResultDialog();
    _host.setBusy(false);
    _host.removeTempFiles();
    _host.startNextTask();
    _host.autoStartJob(jobId);
}

void SliceJobSession::onSendFailed(const std::string& message)
{
    _host.showJobMessage(message);
    // The result stays stored, so Send is offered again.
    showButtons();
}

void SliceJobSession::onCancel()
{
    // The preview is dropped at once, even while the job still runs.
    _preview.reset();
    if (_runner.isRunning()) {
        _runner.cancel(); // the worker's final report closes the dialog
        return;
    }
    // With no job running, Cancel clears busy, closes the dialog, removes the files and moves the
    // plate on to the next task.
    _host.setBusy(false);
    _host.hideResultDialog();
    _host.removeTempFiles();
    _host.startNextTask();
}

void SliceJobSession::leave()
{
    // The runner is shut down first, so no late report reaches the host once the files are
    // removed.
    _runner.shutDown();
    _preview.reset();
    _host.removeTempFiles();
}

// std::exchange leaves _preview null, so a second call returns null and hasPreviewModel turns
// false.
std::shared_ptr<GcodeModel> SliceJobSession::takePreviewModel() { return std::exchange(_preview, nullptr); }

void SliceJobSession::onEvent(const SliceJobEvent& event)
{
    switch (event.kind) {
    case SliceJobEvent::Kind::Tip: _host.setJobTip(getText(event.textKey)); break;
    case SliceJobEvent::Kind::Progress: _host.setJobProgress(event.progress); break;
    case SliceJobEvent::Kind::Overhang: _host.showJobMessage(getText("OVER_HANG")); break;
    case SliceJobEvent::Kind::Finished: onFinished(event); break;
    // Failed events carry a result, so it is dereferenced directly.
    case SliceJobEvent::Kind::Failed: onFailed(*event.result); break;
    case SliceJobEvent::Kind::Cancelled: onCancelled(); break;
    }
}

void SliceJobSession::onFinished(const SliceJobEvent& event)
{
    // The session keeps the result without its preview model, which the draw nodes take once.
    auto result = std::make_shared<SliceJobResult>(*event.result);
    // The copy is needed because the event's result is const; moving the preview out of the copy
    // leaves the stored result without it.
    _preview = std::exchange(result->preview, nullptr);
    _result = std::move(result);
    _host.checkBrimBounds(_jobParams);
    _host.setJobEstimates(_result->printMinutes, _result->materialMetres, _result->layerCount);
    _host.setJobTip(jobWarningText(*_result));
    // 1.0 is reached only here, because while the job runs the worker caps progress at 0.998.
    _host.setJobProgress(1.0f);
    showButtons();
}

// The dialog shows the job as failed, with the reason; `busy` stays set until Cancel.
void SliceJobSession::onFailed(const SliceJobResult& result)
{
    _host.checkBrimBounds(_jobParams);
    _host.showJobFailure(jobFailureText(result));
    showButtons();
}

void SliceJobSession::onCancelled()
{
    // Unlike Cancel on a job that is not running, the next task is not started: the same task
    // stays on the plate.
    _host.hideResultDialog();
    _host.setBusy(false);
    _host.removeTempFiles();
    showButtons();
}

// The buttons follow the runner's state; for example, Finished enables all four.
void SliceJobSession::showButtons() { _host.setJobButtons(sliceJobButtons(_runner.state())); }

std::string jobFailureText(const SliceJobResult& result)
{
    // An empty key falls back to the generic slicing error key.
    const std::string text =
        editor::textNamingFile(result.errorKey.empty() ? kSlicingErrorKey : result.errorKey, result.errorSubject);
    // With an errorDetail, the text is the named text, one space, then the detail.
    return result.errorDetail.empty() ? text : text + " " + result.errorDetail;
}

std::string jobWarningText(const SliceJobResult& result)
{
    std::string text;
    for (const JobWarning& warning : result.slicerWarnings) {
        // Lines are joined with newlines and no trailing one: two warnings give "A\nB".
        if (!text.empty())
            text += '\n';
        // A warning without a key shows the slicer's own text as it stands.
        text += warning.key.empty() ? warning.text : editor::textNamingFile(warning.key, warning.subject);
    }
    return text;
}

} // namespace print
