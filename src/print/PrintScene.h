#pragma once

#include "app/BaseScene.h"
#include "editor/SwitchablePorts.h"
#include "print/job/SliceJobSession.h"
#include "print/plate/PlateCamera.h"

#include "engine/math/AABB.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class MyTreeListView;
class PrintBackGround;
class PrintSliceResultDlg;
class QLabel;
class QListWidget;
class QPushButton;
class TransCtrlSphere;

namespace cloud {
class LoginListeners;
struct LoginEventData;
} // namespace cloud

namespace editor {
class ViewInputAdapter;
}

namespace engine {
class DrawNode3D;
class Node;
class Scene;
} // namespace engine

namespace print {
class ClockRandomSource;
class JobUpload;
class PanelList;
class PlateGestures;
class PrinterPanel;
class PrinterPanelHost;
class PrintWorkspace;
struct JobRow;
struct PrintParams;
} // namespace print

// The print workspace on screen, under the layout "printlayer": the build volume, the letters on the plate,
// their footprints, the model tree, the size readout, the placement and word-for-word buttons and the
// return to the editor, and the print road: the print button's checks and task files, the parameter dialog,
// the slicing job with its result dialog and layer preview, the upload of the job to the selected cloud
// printer, the cloud printer panel and the account controls (login and logout, printer registration, the
// cloud's page). What it shows is the state of its PrintWorkspace and its PrinterPanel, which its widgets,
// touches and gizmo drive.
class PrintScene : public BaseScene {
public:
    // The workspace's object name.
    static constexpr const char* SCENE_NAME = "printScene";

    // Makes the editor the return button goes back to (the program registers it).
    using SceneFactory = std::function<engine::Scene*()>;
    static void setEditorSceneFactory(SceneFactory factory);

    // A workspace over a copy of the document's letters; null when its initialisation fails.
    static PrintScene* create();
    // A new engine scene holding a new workspace over its 3D view; null when the workspace cannot be made.
    static engine::Scene* createScene();

    ~PrintScene() override;
    bool init();

    // Build volume in millimetres: width, depth and height.
    void getPlateSize(float& width, float& depth, float& height) const;
    print::PrintWorkspace& workspace() { return *_workspace; }
    // The orbit camera over the plate, which the view's camera follows.
    const print::PlateCamera& plateCamera() const { return _camera; }
    TransCtrlSphere* gizmo() const { return _gizmo; }
    PrintBackGround* buildVolumeBox() const { return _buildVolumeBox; }
    MyTreeListView* modelTree() const { return _modelTree; }
    // The footprint boxes, one per letter shown (tagged with the letter's id).
    engine::Node* modelBoxNode() const { return _modelBoxNode; }
    // The slicing job of the committed task, and its result dialog (null before the first job).
    print::SliceJobSession& jobSession() { return *_jobSession; }
    PrintSliceResultDlg* resultDialog() const { return _resultDialog; }
    // The account's printers, the current printer and its job queue.
    print::PrinterPanel& printerPanel() { return *_printerPanel; }
    // The choosers and messages of the job archive's export (tests put scripted ones in).
    void setUserPorts(engine::FileDialogs& dialogs, engine::UserMessages& messages);
    // The window closes over the workspace as over the editor, after the document's unsaved design was saved
    // or given up; a running slicing job is then cancelled and waited for.
    bool mayCloseWindow() override;

    void initLights() override;
    // The gizmo changed letter `index`.
    void onModelChanged(int index) override;
    // The gizmo moved a letter: the task's box is checked against the volume.
    void updateSceneBounds() override;

    void onBtnReturn();
    void onBtnMove();
    void onBtnRotate();
    void onBtnFace();
    void onToggleWordLayout();
    void onBtnBreakUp();
    // The print command: checks the placement, then prepares the task's files and opens the parameter dialog.
    void onBtnModelPrint();
    // Places the camera along the plate camera and keeps a shown gizmo on the selection.
    void updateCamera();
    // Shows what the workspace holds: letters, footprints, tree rows, size readout, buttons, the volume's faces.
    void refreshView();

protected:
    PrintScene();
    void onEnter() override;
    void onExit() override;
    void registerViewInput(engine::InputDispatcher& dispatcher) override;

private:
    class Ports;
    class JobPorts;
    class PanelPorts;

    void create3DView();
    void createCamera();
    // False when the layout cannot be loaded or the model tree made.
    bool initUI();
    void placePanels();
    void bindButtons();
    void setCaptions();
    bool initModelTree();
    void rebuildModelTreeRows();
    void onTreeRowClicked(int row, bool onCheckBox);
    void refreshLetters();
    void refreshFootprints();
    void refreshModelTree();
    void refreshSizePanel();
    void refreshButtons();
    void refreshFaceHighlight();

    // A print command is under way: the plate, the return and the printer panel wait.
    void setPrintBusy(bool busy);

    // --- Account (PrintSceneAccount.cpp) ---
    void bindAccount();
    void unbindAccount();
    // Logs out at once when logged in, else opens the login dialog.
    void onBtnLogin();
    void onUserLogin(const cloud::LoginEventData& data);
    void onUserLogout(const cloud::LoginEventData& data);
    void showLoggedIn();
    void showLoggedOut();
    void onBtnAddPrinter();
    // Opens the cloud's main page in the browser.
    void onBtnCloud();

    // --- Printer panel (PrintScenePrinters.cpp) ---
    void initPrinterPanel();
    void initPanelLists();
    void bindPanelButtons();
    void startPrinterPanel();
    void showPrinterPanel();
    void showPrinterRows();
    void showJobList();
    void showJobButtons(const std::vector<print::JobRow>& jobs);
    void onPrinterRowClicked(int row);
    void onJobRowClicked(int row);

    void createJobSession();
    void prepareJob(bool centred);
    void onPrintParaDlgClosed(bool accepted, const print::PrintParams& params);
    void dropPreparedJob();
    // False when the dialog cannot be made.
    bool showResultDialog();
    void onSliceResultButton(int tag);
    // Send: the finished job goes to the printer panel's selected printer; its outcome reaches the job session.
    void uploadJob(const print::SliceJobResult& result);
    // Success: the printer panel's lists again, then the job just sent starts when its printer waits for it.
    void refreshPrinterAndJobLists();
    void autoStartJob(const std::string& jobId);
    void togglePreview();
    void showLetters();
    void onLayerSliderChanged(int value);

    std::unique_ptr<print::ClockRandomSource> _random;
    std::unique_ptr<Ports> _ports;
    std::unique_ptr<print::PrintWorkspace> _workspace;
    print::PlateCamera _camera;
    std::unique_ptr<print::PlateGestures> _gestures;
    editor::ViewInputAdapter* _input = nullptr;

    TransCtrlSphere* _gizmo = nullptr;
    PrintBackGround* _buildVolumeBox = nullptr;
    Model3DDrawNode* _letterNode = nullptr;
    engine::Node* _modelBoxNode = nullptr;
    engine::DrawNode3D* _faceHighlight = nullptr;
    engine::Node* _gcodePreviewNode = nullptr;

    QWidget* _layoutRoot = nullptr;
    MyTreeListView* _modelTree = nullptr;
    QPushButton* _printButton = nullptr;
    QWidget* _sizePanel = nullptr;
    std::array<QLabel*, 3> _sizeTexts{};
    QPushButton* _loginButton = nullptr;
    QLabel* _userNameText = nullptr;
    QPushButton* _addPrinterButton = nullptr;
    // "USER_LOGIN" and "USER_LOGOUT" reach the account controls and the printer panel while the scene is there.
    std::unique_ptr<cloud::LoginListeners> _loginListeners;
    // The drawn revision of each letter's sprite, by letter id.
    std::map<int, unsigned> _drawnRevisions;
    unsigned _drawnGeneration = 0;
    engine::AABB _drawnVolume;

    std::unique_ptr<print::PrinterPanelHost> _panelPorts;
    std::unique_ptr<print::PrinterPanel> _printerPanel;
    QListWidget* _printerListView = nullptr;
    QListWidget* _jobListView = nullptr;
    std::unique_ptr<print::PanelList> _printerList;
    std::unique_ptr<print::PanelList> _jobList;
    // The job row that shows the pin and delete buttons (-1 for none), and which of them it shows.
    struct JobButtonsShown {
        int row = -1;
        bool pin = false;
        bool remove = false;
        bool operator==(const JobButtonsShown&) const = default;
    };
    JobButtonsShown _jobButtonsShown;
    QPushButton* _stopButton = nullptr;
    QPushButton* _cancelJobButton = nullptr;
    QPushButton* _jobButton = nullptr;
    // Remaining time, extruder and platform temperatures and job name of the current printer.
    std::array<QLabel*, 4> _currentPrinterTexts{};

    std::unique_ptr<editor::SwitchablePorts> _userPorts;
    std::unique_ptr<print::SliceJobHost> _jobPorts;
    std::unique_ptr<print::SliceJobSession> _jobSession;
    PrintSliceResultDlg* _resultDialog = nullptr;
    std::unique_ptr<print::JobUpload> _upload;
    // The current task's box when the print button was pressed.
    engine::AABB _taskBox;
};
