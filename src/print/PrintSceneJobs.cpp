// The print road of the print workspace: the print command, the parameter dialog, the slicing job and its
// result dialog with the layer preview, and the job sent to the printer panel's selected printer.
#include "print/PrintScene.h"

#include "print/PrintWorkspace.h"
#include "print/job/JobFiles.h"
#include "print/job/PrintCommand.h"
#include "print/job/PrintSliceResultDlg.h"
#include "print/job/SliceJobSession.h"
#include "print/job/TaskThumbnail.h"
#include "print/params/PrintParaSettingDlg.h"
#include "print/printers/JobUpload.h"
#include "print/printers/PrinterPanel.h"

#include "app/AppDocument.h"
#include "app/Model3DDrawNode.h"
#include "base/LanguageTable.h"
#include "editor/SwitchablePorts.h"
#include "editor/view/ViewInputAdapter.h"
#include "engine/core/Director.h"
#include "engine/platform/MessageBoxMessages.h"
#include "engine/platform/QtFileDialogs.h"
#include "engine/render/GLView.h"
#include "engine/render/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/WidgetHelpers.h"
#include "slicing/GcodeDrawNode.h"
#include "slicing/GcodeModel.h"
#include "slicing/SlicerProcess.h"

#include <QPushButton>
#include <QSlider>

using engine::Vec2;

namespace {

// The setting naming the slicer program; the stand-in slicer beside the program when empty.
constexpr const char* SLICER_PROGRAM_KEY = "SLICER_PROGRAM";
constexpr float WARNING_WIDTH = 400.0f;
constexpr float WARNING_HEIGHT = 228.0f;
// Tag of the warning's OK button: the callback compares the pressed button's tag with it, and the
// cancel button carries tag 1, so only OK leads on to prepareJob(true).
constexpr int WARNING_OK = 0;

// A missing setting reads as the empty default, so both an absent and an empty SLICER_PROGRAM fall
// back to SlicerProcess::defaultProgram(); any other stored text is used as the program as it
// stands.
std::string slicerProgram()
{
    const std::string chosen = print::userPreferences().getString(SLICER_PROGRAM_KEY, "");
    return chosen.empty() ? SlicerProcess::defaultProgram() : chosen;
}

} // namespace

// What a slicing job asks of the workspace's widgets and task state.
class PrintScene::JobPorts final : public print::SliceJobHost {
public:
    // Holds the scene by reference; the scene owns it through _jobPorts, so it never outlives the
    // scene it reports to.
    explicit JobPorts(PrintScene& scene) : _scene(scene) {}

    // These three reach the result dialog without a null check: they rely on onPrintParaDlgClosed
    // having made the dialog through showResultDialog before the job starts.
    void setJobTip(const std::string& text) override { dialog()->setTipText(text); }
    void setJobProgress(float value) override { dialog()->setProgress(value); }
    void showJobFailure(const std::string& reason) override { dialog()->showFailure(reason); }
    // The slider runs from 0 to the layer count and starts at its top, so every layer is visible
    // at first: with 120 layers the value is 120 and tags 0 to 119 show.
    void setJobEstimates(float minutes, float metres, int layerCount) override
    {
        dialog()->setTimeAndMaterial(minutes, metres);
        QSlider* slider = dialog()->layerSlider();
        slider->setRange(0, layerCount);
        slider->setValue(layerCount);
    }
    // refreshView runs first because it sets the print button's own state; the job's flag can then
    // only turn it off, never on. If refreshView enables it and buttons.print is false, it ends
    // disabled. The dialog buttons are skipped while no result dialog exists.
    void setJobButtons(const print::SliceJobButtons& buttons) override
    {
        _scene.refreshView();
        _scene._printButton->setEnabled(buttons.print && _scene._printButton->isEnabled());
        if (!_scene._resultDialog)
            return;
        dialog()->sendButton()->setEnabled(buttons.send);
        dialog()->exportButton()->setEnabled(buttons.exportJob);
        dialog()->previewButton()->setEnabled(buttons.preview);
    }
    // Hiding the dialog also leaves the layer preview, so the plate shows letters and footprints
    // again.
    void hideResultDialog() override
    {
        if (_scene._resultDialog)
            _scene._resultDialog->hide();
        _scene.showLetters();
    }
    void showJobMessage(const std::string& text) override { _scene.showMessageDlg(getText("TIP_TIP"), text); }
    void setBusy(bool busy) override
    {
        _scene.setPrintBusy(busy);
        _scene.refreshView();
    }
    void removeTempFiles() override { _scene._workspace->removeTempFiles(print::writableFolder()); }
    void startNextTask() override
    {
        _scene._workspace->startNextTask();
        _scene.refreshView();
    }
    // An empty registration code stands for no printer being selected in the panel.
    bool hasSelectedPrinter() const override { return !_scene._printerPanel->selectedRegistrationCode().empty(); }
    void sendJob(const print::SliceJobResult& result) override { _scene.uploadJob(result); }
    void refreshPrinterAndJobLists() override { _scene.refreshPrinterAndJobLists(); }
    void autoStartJob(const std::string& jobId) override { _scene.autoStartJob(jobId); }
    // The brim check uses the chosen slicer mode and brim width; refreshView then shows the
    // check's outcome on the plate.
    void checkBrimBounds(const print::PrintParams& params) override
    {
        _scene._workspace->checkBrimBounds(params.slicerMode, params.brim);
        _scene.refreshView();
    }

private:
    PrintSliceResultDlg* dialog() const { return _scene._resultDialog; }

    PrintScene& _scene;
};

// The job's reports come to the scene's thread with the scene as their context: once it is gone, none is run.
void PrintScene::createJobSession()
{
    // _jobPorts must exist before the session, which keeps a reference to it. File choosers are
    // parented to the result dialog's panel once that dialog exists, and to nothing before;
    // messages translate their keys through getText.
    _jobPorts = std::make_unique<JobPorts>(*this);
    _jobSession = std::make_unique<print::SliceJobSession>(print::postTo(this), *_jobPorts);
    _upload = std::make_unique<print::JobUpload>();
    _userPorts = std::make_unique<editor::SwitchablePorts>(
        std::make_unique<engine::QtFileDialogs>(this,
                                                [this]() -> QWidget* { return _resultDialog ? _resultDialog->resultPanel() : nullptr; }),
        std::make_unique<engine::MessageBoxMessages>(this, [](const std::string& key) { return getText(key); }));
}

// Swaps what the SwitchablePorts made in createJobSession forward to, so it may only be called
// after that; the result dialog holds the same SwitchablePorts and is not rebuilt.
void PrintScene::setUserPorts(engine::FileDialogs& dialogs, engine::UserMessages& messages)
{
    _userPorts->use(dialogs, messages);
}

// --- The print command ---

void PrintScene::onBtnModelPrint()
{
    print::PlateModels& models = _workspace->models();
    // A press while the workspace is busy or with nothing printable does nothing at all.
    if (_workspace->busy() || !models.printable())
        return;
    // The box is taken before any dialog opens; the thumbnail, the waste wall and the job input
    // all use this saved box later.
    _taskBox = models.currentTaskBox();
    print::PlacementCheck check;
    check.outOfVolume = _workspace->volume().outOfVolume();
    check.wordForWord = _workspace->wordForWord();
    // placementWarning asks about overlaps one letter index at a time through this callback.
    check.overlaps = [this](int index) { return _workspace->checkModelOverlap(index); };
    const std::string warning = print::placementWarning(models.currentTask(), models.letters(), check);
    // An empty warning means the placement passed, and the parameter dialog opens at its fixed
    // place; after a warning the user confirmed, it opens centred.
    if (warning.empty()) {
        prepareJob(false);
        return;
    }
    DialogLayer* dialog = DialogLayer::create("image/tishikuang.png", engine::Size(WARNING_WIDTH, WARNING_HEIGHT));
    dialog->setTitle(20, engine::Color3B(50, 50, 50), getText("TIP_WARNING"));
    dialog->setContentText(16, 20, 100, engine::Color3B(50, 50, 50), getText(warning));
    dialog->addButton("image/btn1.png", "image/btn1_p.png", getText("TIP_OK"), WARNING_OK);
    dialog->addButton("image/btn1.png", "image/btn1_p.png", getText("TIP_CANCEL"), 1);
    // Cancel runs nothing, and the plate was never marked busy, so the plate is left as it was.
    dialog->callback = [this](QWidget* sender, void*) {
        if (engine::getTag(sender) == WARNING_OK)
            prepareJob(true);
    };
    dialog->setPosition(Vec2(0.0f, 0.0f));
    dialog->showOver(this);
}

// Commits the task, writes its STL files and thumbnail, offers the waste wall and opens the parameter dialog.
void PrintScene::prepareJob(bool centred)
{
    // Committing first makes tasks().front() the committed task that the files, the thumbnail and
    // the dialog all describe.
    _workspace->commitTask();
    const print::PlateModels& models = _workspace->models();
    const print::PrintTask& task = models.tasks().front();
    const print::JobFiles files(print::writableFolder(), task);
    // When the STL files cannot be written, whatever was written is removed and the plate is never
    // marked busy.
    if (!print::writeTaskStls(task, models.letters(), files)) {
        _workspace->removeTempFiles(print::writableFolder());
        showMessageDlg(getText("TIP_TIP"), getText("PRINT_STL_ERR"));
        return;
    }
    // The thumbnail is only drawn when the parent widget is an engine scene; otherwise the step is
    // skipped without notice.
    if (engine::Scene* scene = dynamic_cast<engine::Scene*>(parentWidget()))
        print::renderTaskThumbnail(*scene->getGLView(), _letterNode, _taskBox, files.thumbnail());
    // The waste wall position comes from the saved task box and half the printer's plate size, and
    // is stored in the user preferences for the slicer.
    print::storeWasteWall(print::wasteWallPosition(_taskBox, print::halfPlateSize(models.printer())),
                          print::userPreferences());

    PrintParaSettingDlg* dialog = PrintParaSettingDlg::create(
        models.printer(), AppDocument::getInstance()->projectPath,
        [this](bool accepted, const print::PrintParams& params) { onPrintParaDlgClosed(accepted, params); });
    // A dialog that cannot be made only removes the task files; no message is shown.
    if (!dialog) {
        _workspace->removeTempFiles(print::writableFolder());
        return;
    }
    const engine::Size size = dialog->getContentSize();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Centred example: a 1280×720 view with a 600×400 dialog gives (340, 160). Otherwise x is 360
    // and y is 720 − 100 − 400 = 220.
    dialog->setPosition(centred ? Vec2((visible.width - size.width) / 2.0f, (visible.height - size.height) / 2.0f)
                                : Vec2(360.0f, visible.height - 100.0f - size.height));
    dialog->showOver(this);
    // Busy is set only after the dialog is shown, so each early return above leaves the plate
    // free.
    setPrintBusy(true);
    refreshView();
}

// The prepared job is not run: its files go and the plate is free again.
void PrintScene::dropPreparedJob()
{
    setPrintBusy(false);
    _workspace->removeTempFiles(print::writableFolder());
    refreshView();
}

void PrintScene::onPrintParaDlgClosed(bool accepted, const print::PrintParams& params)
{
    // A rejected dialog, or a task list emptied meanwhile, ends the prepared job instead of
    // slicing it.
    if (!accepted || _workspace->models().tasks().empty()) {
        dropPreparedJob();
        return;
    }
    // The job's file name is the chosen name plus ".g": "cup" becomes "cup.g".
    _workspace->models().setJobFileName(params.jobName + ".g");
    if (!showResultDialog()) {
        dropPreparedJob();
        showMessageDlg(getText("TIP_TIP"), getText(LAYOUT_BROKEN_KEY));
        return;
    }
    // A previous job's layers are cleared so the preview cannot show stale layers before
    // takePreviewModel supplies new ones.
    _gcodePreviewNode->removeAllChildren();
    showLetters();

    const print::PlateModels& models = _workspace->models();
    print::SliceJobInput input = print::snapshotTask(models.tasks().front(), models.letters());
    input.params = params;
    input.printer = models.printer();
    input.taskBox = _taskBox;
    input.penWidth = AppDocument::getInstance()->penWidth;
    // Word-for-word placement slices each model on its own; otherwise the task is sliced as one.
    input.commandMode = _workspace->wordForWord() ? print::SlicerCommandMode::PerModel
                                                  : print::SlicerCommandMode::PerTask;
    input.folder = print::writableFolder();
    input.slicerProgram = slicerProgram();
    input.floating = models.hasFloatingModel(models.tasks().front());
    _jobSession->start(std::move(input));
}

// --- The result dialog ---

bool PrintScene::showResultDialog()
{
    // The dialog is made and wired once, then reused: each later job only resets and shows it.
    if (!_resultDialog) {
        _resultDialog = PrintSliceResultDlg::create(*_userPorts, *_userPorts);
        if (!_resultDialog)
            return false;
        _resultDialog->setPosition(Vec2(0.0f, 0.0f));
        _resultDialog->onButton = [this](int tag) { onSliceResultButton(tag); };
        _resultDialog->onSlider = [this](int value) { onLayerSliderChanged(value); };
        // Drags over the dialog turn the plate camera, measured against the scene's size, and then
        // move the view's camera with it.
        _resultDialog->onDrag = [this](const QPoint& from, const QPoint& to) {
            _camera.turn(Vec2(float(from.x()), float(from.y())), Vec2(float(to.x()), float(to.y())),
                         engine::Size(float(width()), float(height())));
            updateCamera();
        };
        _resultDialog->onWheel = [this](const QWheelEvent& event) { _input->wheel(event); };
        _resultDialog->showOver(this);
    }
    // Each job resets the dialog to the current tasks and the writable folder before it is shown.
    _resultDialog->resetForTask(_workspace->models().tasks(), print::writableFolder());
    _resultDialog->show();
    _resultDialog->raise();
    return true;
}

void PrintScene::onSliceResultButton(int tag)
{
    switch (tag) {
    case PrintSliceResultDlg::TAG_SEND: _jobSession->onSend(); break;
    case PrintSliceResultDlg::TAG_CANCEL:
        // A job dropped while it is being sent is no longer sent.
        _upload->abort();
        // The upload is aborted before the session hears the cancel, and the letters come back
        // whether or not the preview was shown.
        showLetters();
        _jobSession->onCancel();
        break;
    case PrintSliceResultDlg::TAG_PREVIEW: togglePreview(); break;
    default: break;
    }
}

// --- Sending the job ---

void PrintScene::uploadJob(const print::SliceJobResult& result)
{
    const std::vector<print::PrintTask>& tasks = _workspace->models().tasks();
    // A second send while one is still running is ignored, as is a send with no task left.
    if (tasks.empty() || _upload->isSending())
        return;
    const print::PrintTask& task = tasks.front();
    const print::JobUploadContent content{_printerPanel->selectedRegistrationCode(),
                                          task.jobFileName,
                                          result.printMinutes,
                                          result.materialMetres,
                                          result.archivePath,
                                          print::JobFiles(print::writableFolder(), task).thumbnail()};
    // The send button stays off during the upload. Progress goes to the dialog, and the job id or
    // the failure message goes to the session, which decides what follows.
    _resultDialog->sendButton()->setEnabled(false);
    _upload->send(content, {[this](float fraction) { _resultDialog->setUploadProgress(fraction); },
                            [this](const std::string& jobId) { _jobSession->onJobSent(jobId); },
                            [this](const std::string& message) { _jobSession->onSendFailed(message); }});
}

void PrintScene::refreshPrinterAndJobLists()
{
    _printerPanel->requestJobList();
    _printerPanel->requestPrinterList();
}

// The printer the job went to, whatever is selected by now.
void PrintScene::autoStartJob(const std::string& jobId)
{
    // The registration code is the one the upload was sent with.
    _printerPanel->startJobWhenWaiting(_upload->registrationCode(), jobId);
}

// The first press builds the layer nodes from the job's preview model, which is then dropped; later
// presses switch between the layers and the letters.
void PrintScene::togglePreview()
{
    if (_gcodePreviewNode->isVisible()) {
        showLetters();
        return;
    }
    // takePreviewModel yields a model once; later presses get none and reuse the layer nodes
    // already built. The camera mask is copied so the layers draw for the same camera as the
    // letters.
    if (std::shared_ptr<GcodeModel> model = _jobSession->takePreviewModel()) {
        _gcodePreviewNode->removeAllChildren();
        graph::createDrawNodes(*model, _gcodePreviewNode);
        _gcodePreviewNode->setCameraMask(_letterNode->getCameraMask(), true);
    }
    // The letters and footprints hide while the layers show, and showLetters undoes exactly these
    // three visibilities.
    _letterNode->setVisible(false);
    _modelBoxNode->setVisible(false);
    _gcodePreviewNode->setVisible(true);
}

void PrintScene::showLetters()
{
    _gcodePreviewNode->setVisible(false);
    _letterNode->setVisible(true);
    _modelBoxNode->setVisible(true);
}

// The layer with tag i is shown exactly when i is below the slider's value.
void PrintScene::onLayerSliderChanged(int value)
{
    // A value of 3 shows tags 0, 1 and 2; a value of 0 hides every layer.
    for (engine::Node* layer : _gcodePreviewNode->getChildren())
        layer->setVisible(layer->getTag() < value);
}
