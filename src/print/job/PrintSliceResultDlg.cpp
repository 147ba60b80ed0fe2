/*
 * Builds the slice result dialog from its layout and binds its widgets by name. The owner resets
 * it for each job with resetForTask and then feeds it through setProgress, showFailure,
 * setTimeAndMaterial and setUploadProgress. _failed links showFailure to setProgress so that a
 * failed job never shows the finish mark. Send, Cancel and Preview reach the owner through
 * buttonCallback. Export is handled here and uses the job path that resetForTask stored. Mouse
 * drags and wheel turns are handed to the owner's callbacks.
 */
#include "print/job/PrintSliceResultDlg.h"

#include "print/job/GmzExport.h"
#include "print/job/JobFiles.h"
#include "print/job/ProgressDial.h"
#include "print/params/PrintTask.h"

#include "base/LanguageTable.h"
#include "base/Numbers.h"
#include "editor/files/FileChoice.h"
#include "engine/core/Application.h"
#include "engine/ui/Layout.h"
#include "engine/ui/WidgetHelpers.h"

#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTextDocument>
#include <QWheelEvent>

#include <cstdio>
#include <exception>
#include <filesystem>

using namespace print;

namespace {

// The progress value from which the finish mark shows; any value at or above it counts as done,
// not only exactly 1.
constexpr float kFinishValue = 0.999f;
constexpr const char* kFailureTipStyle = "QLabel { color: rgb(200, 40, 40); }";
constexpr const char* kGmzFilterKey = "JOB_ARCHIVE_FILTER";
constexpr const char* kGmzExtension = ".gmz";

// The language the program's texts are shown in.
engine::LanguageType textLanguage()
{
    // Only codes 1 and 2 pick another language; any other value falls back to English.
    switch (shownLanguage()) {
    case 1: return engine::LanguageType::CHINESE;
    case 2: return engine::LanguageType::JAPANESE;
    default: return engine::LanguageType::ENGLISH;
    }
}

// For example, "1.50" with "STR_HOUR" gives "1.50" followed by a blank and that key's text.
std::string withUnit(const std::string& number, const char* unitKey) { return number + " " + getText(unitKey); }

void setText(QLabel* label, const std::string& text) { label->setText(QString::fromStdString(text)); }

} // namespace

PrintSliceResultDlg::PrintSliceResultDlg(engine::FileDialogs& dialogs, engine::UserMessages& messages,
                                         PreferenceStore& store)
    : _dialogs(dialogs), _messages(messages), _store(store)
{
}

PrintSliceResultDlg* PrintSliceResultDlg::create(engine::FileDialogs& dialogs, engine::UserMessages& messages,
                                                 PreferenceStore& store)
{
    // If a widget lookup throws or either init step returns false, the partly built dialog is
    // deleted and null is returned. A non-null result is therefore always fully bound.
    auto* dialog = new PrintSliceResultDlg(dialogs, messages, store);
    bool ready = false;
    try {
        ready = dialog->initWithBackground("", engine::Size(1920.0f, 1080.0f)) && dialog->initLayout();
    } catch (const std::exception& error) {
        // A widget of the layout is missing.
        std::fprintf(stderr, "The slice result dialog cannot be made: %s\n", error.what());
    }
    if (!ready) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

bool PrintSliceResultDlg::initLayout()
{
    QWidget* root = engine::loadLayout("SliceResultLayerNew");
    if (!root)
        return false;
    setPanel(root);
    _panel = engine::findWidget<QWidget>(root, "PanelResult");
    _nameLabel = panelLabel("TextName", TAG_NAME);
    _timeLabel = panelLabel("TextTime", TAG_TIME);
    _materialLabel = panelLabel("TextMaterial", TAG_MATERIAL);
    _tipLabel = engine::findWidget<QLabel>(_panel, "Text_Tip");
    _tipLabel->setTextFormat(Qt::PlainText); // reasons may come from the slicer
    engine::scrollInPlace(_tipLabel);           // a warning for each letter may take many lines
    // The layout's own tip style is kept so that resetForTask can restore it after showFailure has
    // switched the tip to the failure colour.
    _tipStyle = _tipLabel->styleSheet();
    _finishImage = panelLabel("ImageFinsh", TAG_FINISH);
    // The finish mark is a check mark glyph set as the label's text.
    static_cast<QLabel*>(_finishImage)->setText(QStringLiteral("\u2714"));
    _finishImage->hide();
    // The dial takes the finish label's geometry in the same panel. The label is raised above it,
    // so the mark covers the dial when shown.
    _dial = new ProgressDial(_panel);
    _dial->setGeometry(_finishImage->geometry());
    engine::setTag(_dial, TAG_DIAL);
    _finishImage->raise();
    _loadingBar = engine::findWidget<QProgressBar>(_panel, "LoadingBar_Process");
    _loadingBar->hide();
    _slider = engine::findWidget<QSlider>(root, "SliderLayer");
    engine::setTag(_slider, TAG_SLIDER);
    // The slider starts full at 100 and hidden until Preview toggles it. The value is set before
    // the connection below, so this initial value never reaches onSlider.
    _slider->setRange(0, 100);
    _slider->setValue(100);
    _slider->hide();
    connect(_slider, &QSlider::valueChanged, this, [this](int value) {
        if (onSlider)
            onSlider(value);
    });
    setCaptions();
    bindButtons();
    return true;
}

QLabel* PrintSliceResultDlg::panelLabel(const char* name, int tag)
{
    QLabel* label = engine::findWidget<QLabel>(_panel, name);
    engine::setTag(label, tag);
    return label;
}

void PrintSliceResultDlg::setCaptions()
{
    // Each pair is a widget name and its text key. Zero estimates are written afterwards so the
    // labels show units before the first job.
    const std::pair<const char*, const char*> captions[] = {{"TextTitle", "PRINT_SLICE"},
                                                            {"TextPrintFileName", "TIP_SLCIERESULT"},
                                                            {"TextPrintTime", "PRINT_TIME"},
                                                            {"TextPrintMaterial", "PRINT_CONSUME"}};
    for (const auto& [widget, key] : captions)
        setText(engine::findWidget<QLabel>(_panel, widget), getText(key));
    setTimeAndMaterial(0.0f, 0.0f);
}

void PrintSliceResultDlg::bindButtons()
{
    const auto bind = [this](const char* name, int tag, const char* titleKey) {
        auto* button = engine::findWidget<QPushButton>(_panel, name);
        engine::setTag(button, tag);
        if (titleKey)
            button->setText(QString::fromStdString(getText(titleKey)));
        return button;
    };
    // All four buttons get a title key, so none keeps the layout's own text.
    _sendButton = bind("ButtonSend", TAG_SEND, "PRINT_SEND");
    _cancelButton = bind("ButtonCancel", TAG_CANCEL, "CANCEL");
    _exportButton = bind("ButtonExportGcode", TAG_EXPORT, "PRINT_EXPORT");
    _previewButton = bind("ButtonPreview", TAG_PREVIEW, "PRINT_PREVIEW");
    // Send, Cancel and Preview share the common button path. Export is wired straight to
    // exportGmz, so it never reaches onButton.
    connectButton(_sendButton);
    connectButton(_cancelButton);
    connectButton(_previewButton);
    connect(_exportButton, &QPushButton::clicked, this, [this] { exportGmz(); });
    // Send and Export start disabled; exportGmz leaves Export enabled after each save attempt.
    _sendButton->setEnabled(false);
    _exportButton->setEnabled(false);
}

void PrintSliceResultDlg::resetForTask(const std::vector<PrintTask>& tasks, const std::string& folder)
{
    // Only a list whose first task has models updates the name, the estimates, the loading bar and
    // the job path; otherwise the previous job's name and path stay. The failure state, slider,
    // dial value and tip are cleared in every case.
    if (!tasks.empty() && tasks.front().hasModels) {
        const PrintTask& task = tasks.front();
        setText(_nameLabel, task.jobFileName);
        _dial->show();
        setTimeAndMaterial(0.0f, 0.0f);
        _finishImage->hide();
        _loadingBar->setValue(0);
        _loadingBar->hide();
        _jobFilePath = JobFiles(folder, task).jobFile();
    }
    _slider->hide();
    _failed = false;
    _dial->setFailed(false);
    _dial->setValue(0.0f);
    _tipLabel->setStyleSheet(_tipStyle);
    _tipLabel->setToolTip(QString());
    setTipText("");
}

void PrintSliceResultDlg::setTipText(const std::string& text) { setText(_tipLabel, text); }

void PrintSliceResultDlg::setProgress(float value)
{
    _dial->setValue(value);
    // While _failed is set, progress never shows the mark; only the next reset clears it.
    if (value >= kFinishValue && !_failed)
        _finishImage->show();
}

void PrintSliceResultDlg::showFailure(const std::string& reason)
{
    _failed = true;
    _finishImage->hide();
    _dial->setFailed(true);
    // The dial is drawn full so the failure colour fills the whole ring.
    _dial->setValue(1.0f);
    _tipLabel->setStyleSheet(QString::fromLatin1(kFailureTipStyle));
    // All of it where the line is short; a tool tip takes rich text, so the reason is converted.
    _tipLabel->setToolTip(Qt::convertFromPlainText(QString::fromStdString(reason)));
    setTipText(reason);
}

void PrintSliceResultDlg::setUploadProgress(float fraction)
{
    // Calls made while the dialog is hidden are ignored. Visible values are clamped and truncated
    // to a percentage, so 0.456 becomes 45.
    if (!isVisible())
        return;
    _loadingBar->show();
    _loadingBar->setValue(static_cast<int>(std::clamp(fraction, 0.0f, 1.0f) * 100.0f));
}

void PrintSliceResultDlg::setTimeAndMaterial(float minutes, float metres)
{
    // Minutes are shown as hours, so 90 becomes "1.50".
    setText(_timeLabel, withUnit(base::formatFixed(minutes / 60.0f, 2), "STR_HOUR"));
    setText(_materialLabel, withUnit(base::formatFixed(metres, 2), "STR_METER"));
}

void PrintSliceResultDlg::exportGmz()
{
    std::error_code error;
    // With no job path, or no file at that path, nothing happens. The error_code overload keeps
    // the check from throwing.
    if (_jobFilePath.empty() || !std::filesystem::exists(_jobFilePath, error))
        return;
    const editor::SaveRequest request{editor::exportDialogTitle(textLanguage()), getText(kGmzFilterKey),
                                      kGmzExtension, defaultGmzName(_nameLabel->text().toStdString()), true};
    const std::optional<std::string> chosen = editor::chooseSaveTarget(_dialogs, _messages, request);
    if (!chosen)
        return;
    // Export is disabled for the length of the save, which completes within this call, and is
    // enabled again afterwards whatever the outcome.
    _exportButton->setEnabled(false);
    const bool saved = print::exportGmz(_jobFilePath, *chosen, gmzExportPassword(_store));
    showTip(getText(saved ? "TIP_SAVESUC" : "TIP_SAVEFAIL"));
    _exportButton->setEnabled(true);
}

void PrintSliceResultDlg::showTip(const std::string& text) { _messages.showMessage(getText("TIP_TIP"), text); }

void PrintSliceResultDlg::buttonCallback(QWidget* sender)
{
    const int tag = engine::getTag(sender);
    // Preview flips the slider before the owner is called, so onButton already sees the new
    // visibility.
    if (tag == TAG_PREVIEW)
        _slider->setVisible(!_slider->isVisible());
    if (onButton)
        onButton(tag);
}

void PrintSliceResultDlg::mousePressEvent(QMouseEvent* event)
{
    // The press records the start point so that the first move reports its distance from here.
    _lastDrag = event->position().toPoint();
    event->accept();
}

void PrintSliceResultDlg::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint now = event->position().toPoint();
    if (onDrag)
        onDrag(_lastDrag, now);
    // Each move reports only the step from the previous event.
    _lastDrag = now;
    event->accept();
}

void PrintSliceResultDlg::wheelEvent(QWheelEvent* event)
{
    // The event is accepted even when it is not forwarded, so it does not pass on to the parent
    // widget.
    event->accept();
    if (onWheel && !overControls(event->position().toPoint()))
        onWheel(*event);
}

bool PrintSliceResultDlg::overControls(const QPoint& point) const
{
    const auto over = [this, point](const QWidget* widget) {
        // The dialog point is mapped into each widget's own coordinates; a hidden widget never
        // counts.
        return widget->isVisible() && widget->rect().contains(widget->mapFrom(this, point));
    };
    return over(_panel) || over(_slider);
}
