#pragma once

#include "app/BaseScene.h"
#include "editor/SceneRoles.h"
#include "editor/view/EditorCamera.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"
#include "geometry/OutlinePaths.h"
#include "geometry/builder/LetterBuilder.h"
#include "geometry/builder/LetterParams.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class LetterModel;
struct TextOutlineParams;
class Model3DDrawNode;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;
class QSlider;
class SketchSpline;
class TransCtrlSphere;

namespace cloud {
struct LoginEventData;
class LoginListeners;
} // namespace cloud

namespace engine {
class DrawNode3D;
class EventListenerCustom;
class FileDialogs;
class Node;
class Scene;
class UserMessages;
} // namespace engine

namespace editor {

class BackgroundCommandWork;
class ExtrudeCommand;
class FileCommands;
class LetterCommands;
class LetterFactory;
class OutlineCommands;
struct OutlineExportOptions;
class ParamPanel;
class ParamPanelBinder;
class ProjectCommands;
class SwitchablePorts;
class UndoCommands;
class UndoStepRecorder;
class ViewGestures;
class ViewInputAdapter;

// The editor: the working outlines and the letters in 3D under the layout "mainlayer" with the parameter
// panel, the tool bar, the view buttons and the More menu. The design itself lives in AppDocument, so a
// new editor scene (after printing) takes it over as it is. The panel, view, file, history and command
// logic reach the scene through its three roles (DesignView, LetterView, HistoryHost), which one adapter
// answers from the scene's nodes and widgets.
class MainScene : public BaseScene {
public:
    // An editor layer, built; null only when it cannot be allocated.
    static MainScene* create();
    // A new engine scene holding a new editor layer over the editor's 3D view.
    static engine::Scene* createScene();
    // Makes the splash that a change of language restarts at (the program registers it).
    using SceneFactory = std::function<engine::Scene*()>;
    static void setStartSceneFactory(SceneFactory factory);
    // Makes the print workspace that the print button opens (the program registers it).
    static void setPrintSceneFactory(SceneFactory factory);

    MainScene();
    ~MainScene() override;

    bool init();
    void initLights() override;
    // The gizmo is changing letter `index`: redraws it and keeps its size shown.
    void onModelChanged(int index) override;
    // The end of a gizmo drag: a step with the selected letter's geometry.
    void pushUndoSnapshot() override;

    // Replaces the dialogs and messages that the panel and the commands use (tests script them).
    void setUserPorts(engine::FileDialogs& dialogs, engine::UserMessages& messages);
    // The window closes only after unsaved changes were saved or given up, as New and Open ask.
    bool mayCloseWindow() override;

    // The scene in its roles, as its logic sees it.
    DesignView& designView();
    LetterView& letterView();
    HistoryHost& historyHost();
    // Where every editor command records its undo step.
    UndoStepRecorder& undoRecorder();

    // Whether an import or a build is running; its result reaches the document when it ends.
    bool commandWorkRunning() const;
    // Runs the event loop until no import or build is running.
    void waitForCommandWork() const;

protected:
    void onEnter() override;
    void onExit() override;
    void registerViewInput(engine::InputDispatcher& dispatcher) override;

private:
    class RoleAdapter;

    static constexpr int TOOL_MODE_INITIAL = 50;
    static constexpr float MENU_SLIDE_SECONDS = 0.5f;

    // --- Scene life ---
    void create3DView();
    void createCamera();
    void addDocumentLetters();
    void makeProjectName();
    void installShortcuts();
    bool dialogOpen() const;
    // The update dialog, centred, when the start's check found a newer version; once per run.
    void showUpdateDialogOnce();
    // Shows the update dialog as soon as the check finds one while the scene is entered.
    void bindUpdateNotice();
    void unbindUpdateNotice();

    // --- Layout ---
    void buildMainLayout();
    void buildMoreMenu();
    void placeTopBar();
    void showStoredLogin();

    // --- Account (MainSceneLogin.cpp) ---
    // Binds the login button and the login events, then logs in automatically unless logged in.
    void bindLogin();
    void unbindLogin();
    // Logs out at once when logged in, else opens the login dialog.
    void onButtonLogin();
    void onUserLogin(const cloud::LoginEventData& data);
    void onUserLogout(const cloud::LoginEventData& data);
    void autoLogin();
    void prepareSizePanel();
    void setCaptions();
    // Binds a push button found by name under root to a handler.
    void bindButton(QWidget* root, const char* name, void (MainScene::*handler)());
    void showDocumentOutlines();
    void placeLanguageButtons();
    // Enables or disables the commands that need working outlines.
    void setOutlineCommandsEnabled(bool on);
    // Slides the More menu in from the right edge.
    void onBtnMore();
    // Puts the More menu back beyond the right edge and hides the language choice.
    void closeMenus();

    // --- Outlines ---
    // Empties the outline node and draws every polyline closed, in cyan at z = 0.
    void drawOutlines(const ContourSet& outlines);
    // The outlines at their scale with their sizes, the commands that need them, the slider at the scale, the
    // outline validity and the outer-top widgets that follow it.
    void showOutlineView(const OutlineView& view);

    // --- Camera and view (MainSceneView.cpp) ---
    // Feeds the 3D view's input to the gestures and binds the view and tool buttons.
    void bindViewInput();
    // Places the camera along the rotation (M = R(q) T(0, 0, d) T(t)), moves the lights with the view, records
    // the camera position and view direction in the document and keeps a shown gizmo on the selected letter.
    // The current rotation is not changed.
    void updateCamera(const engine::Quaternion& rotation);
    // One frame of a view turn; the last frame unschedules it.
    void stepCameraAnimation();
    void startCameraTurn();
    // The default view, turned to once per entry of the scene, with the move tool.
    void resetView();
    // Switches the tool mode (ignored while the sketch curve tool holds it).
    void setTransformMode(int mode);
    void onBtnTransRot();
    void onBtnTransMove();
    void onBtnTransScale();
    // The print button: the design goes to a new print workspace, the editor's modified flag to the document.
    void onBtnPrint();
    // A tool button: the tool, the gizmo's mode and the gizmo on the selected letter.
    void useTool(int mode, int gizmoMode);
    void highlightToolButton(QPushButton* button);
    // Shows or hides the view buttons.
    void onBtnView();
    // A view button by its tag (2000..2007): turns the camera to that view.
    void onViewButton(QPushButton* button);
    // The eight view buttons of "PanelView".
    std::vector<QPushButton*> viewButtons() const;
    // Index of the visible letter under a view point, or -1.
    int pickLetter(const engine::Vec2& point);
    // Shows the gizmo at a position, bound to the selected letter.
    void placeGizmo(const engine::Vec3& position);
    // Fills and shows the model size panel with the letter's extents.
    void showModelSize(int index);
    // Draws letter `index` with or without the selection outline.
    void showLetterSelected(int index, bool selected);
    // Unmarks the selected letter; nothing is selected afterwards.
    void clearSelection();

    // --- Parameter panel (MainScenePanel.cpp) ---
    // Makes the ports and the panel's state; returns its letter parameters.
    LetterParams& createParamPanel();
    // Binds the panel's widgets and restores the stored panel.
    void buildParamPanel();
    void updateOuterTopWidgets(bool show);
    // The panel read into the build parameters, corrected where it does not fit.
    const LetterParams& collectBuildParams();

    // --- Files (MainSceneFiles.cpp) ---
    // Binds Import, Export and Extrude and makes their commands.
    void bindFileCommands();
    void onBtnImport();
    void onBtnExport();
    void onButtonExtrude();
    // While an import or a build runs, the scene takes no input but goes on drawing.
    void setCommandWorkRunning(bool running);

    // --- History (MainSceneHistory.cpp) ---
    // Makes the undo and project commands (before anything records a step).
    void createHistory();
    // Binds New, Open and Save, sets the undo buttons and records the initial step of a new editor.
    void bindHistory();
    void onBtnUndo();
    void onBtnRedo();
    void onBtnNew();
    void onBtnOpen();
    void onBtnSave();

    // --- Commands (MainSceneCommands.cpp) ---
    // Wires the outline commands, the model size panel, the plotter export, About, Help and the language
    // buttons to their handlers.
    void bindCommandWidgets();
    // The outline slider moved (dragged: preview only) or was let go (the scale is kept with one step).
    void onSliderLen(bool released);
    // Enter in TFLength or TFWidth.
    void onOutlineSizeKey(QLineEdit* field);
    void onButtonMirrorOutline();
    // Opens the text dialog; its OK replaces the outlines by the text's.
    void onButtonText();
    void onTextDialogResult(int buttonTag, const TextOutlineParams& params);
    // Opens the colour band dialog for the selected letter's height (else the height field's).
    void onButtonLayerColor();
    void onLayerColorResult(const LayerColorTable& table);
    // A model size field was typed into: it keeps at most two decimals.
    void onSizeFieldEvent(QLineEdit* field);
    // Enter in a model size field (tags 0, 1, 2).
    void onModelSizeKey(QLineEdit* field);
    void onBtnDel();
    void onButtonExportOutline();
    void onOutlineExportChosen(const OutlineExportOptions& options);
    void onBtnAbout();
    void onBtnHelp();
    void onBtnLanguage(QPushButton* button);
    // The sketch-curve drag tool: closes the model panel and highlights BtnDragCtrl.
    void onBtnDragCtrl();
    void toggleModelPanel();
    void afterModelPanelSlide();

    // --- Roles and ports ---
    std::unique_ptr<RoleAdapter> _roles;
    // The dialogs and messages of the panel and the commands; tests put scripted ones in.
    std::unique_ptr<SwitchablePorts> _userPorts;

    // --- 3D view ---
    engine::DrawNode3D* _outlineNode = nullptr;
    SketchSpline* _sketchNode = nullptr;
    Model3DDrawNode* _letterNode = nullptr;
    TransCtrlSphere* _gizmo = nullptr;

    // --- Camera, input and tools ---
    int _toolMode = TOOL_MODE_INITIAL;
    int _selectedIndex = -1;
    EditorCamera _viewCamera;
    std::unique_ptr<ViewGestures> _viewGestures;
    ViewInputAdapter* _viewInput = nullptr;
    bool _curveEditMode = false;
    QPushButton* _highlightedToolButton = nullptr;

    // --- Layout ---
    QWidget* _uiRoot = nullptr;
    QWidget* _sizePanel = nullptr;
    QLabel* _userNameText = nullptr;
    QPushButton* _loginButton = nullptr;
    std::unique_ptr<cloud::LoginListeners> _loginListeners;
    engine::EventListenerCustom* _updateListener = nullptr;
    QPropertyAnimation* _moreMenuSlide = nullptr;

    // --- Parameter panel ---
    std::unique_ptr<ParamPanel> _panelState;
    // Reads the widgets; null until the layout is built.
    std::unique_ptr<ParamPanelBinder> _panelBinder;
    QWidget* _paramPanel = nullptr;
    QLineEdit* _heightField = nullptr;
    QLineEdit* _outlineLengthField = nullptr;
    QLineEdit* _outlineWidthField = nullptr;
    QSlider* _outlineSlider = nullptr;
    // The panel's letter parameters, collected on Extrude.
    LetterParams& _buildParams;
    LetterBuilder _builder;
    // (min x, min y, max x, max y) of the working outlines in mm, unscaled.
    engine::Vec4 _outlineBounds;

    // --- Files ---
    engine::Color4B _letterColor{0, 133, 210, 255};
    std::string _projectName;
    bool _modified = false;
    std::unique_ptr<LetterFactory> _letterFactory;
    std::unique_ptr<FileCommands> _fileCommands;
    std::unique_ptr<ExtrudeCommand> _extrudeCommand;
    // After the builder and the commands it works for: gone first, waiting for a running work and dropping it.
    std::unique_ptr<BackgroundCommandWork> _commandWork;

    // --- History ---
    QPushButton* _btnUndo = nullptr;
    QPushButton* _btnRedo = nullptr;
    std::unique_ptr<UndoCommands> _undoCommands;
    std::unique_ptr<ProjectCommands> _projectCommands;

    // --- Commands ---
    std::unique_ptr<OutlineCommands> _outlineCommands;
    std::unique_ptr<LetterCommands> _letterCommands;
};

// The running editor, null when none; cleared when that editor is destroyed.
extern MainScene* g_mainScene;
// -1 until the default view has been set up since the editor was entered, then 1.
extern int g_editorViewMode;

} // namespace editor
