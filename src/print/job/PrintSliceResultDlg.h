#pragma once

#include "app/DialogLayer.h"
#include "print/params/PrintPreferences.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QWheelEvent;

namespace engine {
class FileDialogs;
class UserMessages;
} // namespace engine

namespace print {
struct PrintTask;
class ProgressDial;
} // namespace print

// The full-screen slice result dialog of "SliceResultLayerNew.ui": the job's file name, a progress dial with
// the finish mark, the time and filament estimates, a tip line, Send, Cancel, Export and Preview, and the
// layer slider of the G-code preview. The print scene keeps it between jobs, resets it per job and feeds
// it; Send, Cancel and Preview go to the owner without closing the dialog; Export saves the job file as a
// protected ".gmz" archive itself. Drags over the dialog go to the owner (they turn the view), and so does
// the wheel away from the panel and the slider (it zooms the view); over them the wheel is theirs.
class PrintSliceResultDlg : public DialogLayer {
public:
    static constexpr int TAG_SEND = 1;
    static constexpr int TAG_CANCEL = 2;
    static constexpr int TAG_EXPORT = 3;
    static constexpr int TAG_PREVIEW = 4;
    static constexpr int TAG_SLIDER = 5;
    static constexpr int TAG_NAME = 100;
    static constexpr int TAG_TIME = 101;
    static constexpr int TAG_MATERIAL = 102;
    static constexpr int TAG_FINISH = 104;
    static constexpr int TAG_DIAL = 105;

    // Send, Cancel or Preview by tag.
    using ButtonCallback = std::function<void(int tag)>;
    // The slider's value, 0 to its maximum.
    using SliderCallback = std::function<void(int value)>;
    // A drag over the dialog: from the previous position to the new one (widget pixels).
    using DragCallback = std::function<void(const QPoint& from, const QPoint& to)>;
    // A wheel turned over the dialog away from the panel and the slider.
    using WheelCallback = std::function<void(const QWheelEvent& event)>;

    // Null when the layout cannot be loaded. The ports ask for the archive's name and tell the outcome;
    // the store holds the archive's password.
    static PrintSliceResultDlg* create(engine::FileDialogs& dialogs, engine::UserMessages& messages,
                                       print::PreferenceStore& store = print::userPreferences());

    // Prepares the dialog for the first task of the list, whose files live in `folder`.
    void resetForTask(const std::vector<print::PrintTask>& tasks, const std::string& folder);
    void setTipText(const std::string& text);
    // 0 to 1; the finish mark shows from 0.999 on, unless the job failed.
    void setProgress(float value);
    // The job failed: the dial full in the failure colour, no finish mark, and the reason (plain text) in
    // the tip line in that colour. The next reset clears it.
    void showFailure(const std::string& reason);
    // Whether the dialog shows a failure (its reason is the tip line's text).
    bool showsFailure() const { return _failed; }
    // The upload's progress, 0 to 1, on the loading bar; nothing while the dialog is hidden.
    void setUploadProgress(float fraction);
    QProgressBar* loadingBar() const { return _loadingBar; }
    // "%.2f" hours and metres, each followed by a blank and its unit's text.
    void setTimeAndMaterial(float minutes, float metres);
    // The Export button: asks for the name and zips the job file under the archive password.
    void exportGmz();
    // A message over the dialog under the title "TIP_TIP".
    void showTip(const std::string& text);

    QPushButton* sendButton() const { return _sendButton; }
    QPushButton* exportButton() const { return _exportButton; }
    QPushButton* previewButton() const { return _previewButton; }
    QSlider* layerSlider() const { return _slider; }
    QLabel* tipLabel() const { return _tipLabel; }
    QWidget* finishImage() const { return _finishImage; }
    // The panel of the result (name, time, material, progress, buttons); the job's chooser opens over it.
    QWidget* resultPanel() const { return _panel; }

    ButtonCallback onButton;
    SliderCallback onSlider;
    DragCallback onDrag;
    WheelCallback onWheel;

    void buttonCallback(QWidget* sender) override;

protected:
    PrintSliceResultDlg(engine::FileDialogs& dialogs, engine::UserMessages& messages, print::PreferenceStore& store);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool initLayout();
    void setCaptions();
    void bindButtons();
    QLabel* panelLabel(const char* name, int tag);
    // Whether a dialog point lies over the result panel or the layer slider.
    bool overControls(const QPoint& point) const;

    engine::FileDialogs& _dialogs;
    engine::UserMessages& _messages;
    print::PreferenceStore& _store;
    std::string _jobFilePath; // the task's ".gx"
    QWidget* _panel = nullptr;
    QLabel* _nameLabel = nullptr;
    QLabel* _timeLabel = nullptr;
    QLabel* _materialLabel = nullptr;
    QLabel* _tipLabel = nullptr;
    QWidget* _finishImage = nullptr;
    print::ProgressDial* _dial = nullptr;
    QProgressBar* _loadingBar = nullptr;
    QPushButton* _sendButton = nullptr;
    QPushButton* _cancelButton = nullptr;
    QPushButton* _exportButton = nullptr;
    QPushButton* _previewButton = nullptr;
    QSlider* _slider = nullptr;
    QPoint _lastDrag;
    QString _tipStyle;
    bool _failed = false;
};
