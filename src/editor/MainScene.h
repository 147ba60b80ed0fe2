#pragma once

#include "app/BaseScene.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"
#include "geometry/OutlinePaths.h"
#include "geometry/builder/LetterBuilder.h"
#include "geometry/builder/LetterParams.h"

#include <string>

class LetterModel;
struct TextOutlineParams;
class Model3DDrawNode;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;
class QShortcut;
class QSlider;
class SketchSpline;
class TransCtrlSphere;

namespace engine {
class Camera;
class DrawNode3D;
class Node;
class Scene;
} // namespace engine

// Undo history and project files
#include <memory>

class ProjectCommands;
class UndoCommands;
struct OutlineView;

namespace editor {
class FileDialogs;
class UndoStepRecorder;
class UserMessages;
struct OutlineExportOptions;
} // namespace editor

// The editor: the working outlines and the letters in 3D under the layout "mainlayer" with the parameter
// panel, the tool bar, the view buttons and the More menu. The design itself lives in AppDocument, so a
// new editor scene (after printing) takes it over as it is.
class MainScene : public BaseScene {
public:
    static constexpr float START_CAMERA_DISTANCE = 350.0f;
    static constexpr int TOOL_MODE_INITIAL = 50;
    static constexpr float MENU_SLIDE_SECONDS = 0.5f;

    // An editor layer, built; null only when it cannot be allocated.
    static MainScene* create();
    // A new engine scene holding a new editor layer over the editor's 3D view.
    static engine::Scene* createScene();

    MainScene();
    ~MainScene() override;

    bool init();
    // Puts the layer over the scene's 3D view and hands the scene the 3D tree.
    void attachToScene(engine::Scene* scene);

    // --- Scene life ---
    void onEnter();
    void onExit();
    void initLights() override;

    // --- Layout ---
    void buildMainLayout();
    void buildMoreMenu();
    // Enables or disables the commands that need working outlines.
    void setOutlineCommandsEnabled(bool on);
    // Slides the More menu in from the right edge.
    void onBtnMore();
    // Puts the More menu back beyond the right edge and hides the language choice.
    void closeMenus();

    // --- Outlines ---
    // Empties the outline node and draws every polyline closed, in cyan at z = 0.
    void drawOutlines(const ContourSet& outlines);

    // --- Camera ---
    // Places the camera at cameraDistance from cameraTarget along the rotation (M = R(q) T(0, 0, d) T(t)),
    // keeps the transform in viewMatrix, moves the lights with the view and records the camera position and
    // view direction in the document. cameraRotation is not changed.
    void updateCamera(const engine::Quaternion& rotation);

    // --- Undo (Ctrl+Z, Ctrl+Y, Delete and the tool bar's buttons arrive here) ---
    void onBtnUndo();
    void onBtnRedo();
    void onBtnDel();

    // --- 3D view ---
    engine::DrawNode3D* outlineNode = nullptr;
    SketchSpline* sketchNode = nullptr;
    Model3DDrawNode* letterNode = nullptr;
    TransCtrlSphere* gizmo = nullptr;
    engine::Node* groundGrid = nullptr;

    // --- Camera and input ---
    int toolMode = TOOL_MODE_INITIAL;
    int selectedIndex = -1;
    int cameraAnimStep = 0;
    engine::Mat4 viewMatrix;
    float pinchRefDistance = START_CAMERA_DISTANCE;
    bool curveEditMode = false;
    engine::Vec3 lastPickNormal;
    engine::Vec3 lastPickPoint;
    QPushButton* highlightedToolButton = nullptr;

    // --- Layout ---
    QWidget* uiRoot = nullptr;
    QWidget* sizePanel = nullptr;
    QLabel* userNameText = nullptr;

    // --- Parameter panel ---
    QWidget* paramPanel = nullptr;
    QLineEdit* heightField = nullptr;
    QLineEdit* wallWidthField = nullptr;
    QLineEdit* leanAngleField = nullptr;
    QLineEdit* leanDistanceField = nullptr;
    QLineEdit* outlineLengthField = nullptr;
    QLineEdit* outlineWidthField = nullptr;
    QLineEdit* topStepHeightField = nullptr;
    QLineEdit* bottomStepUpField = nullptr;
    QCheckBox* supportCheckBox = nullptr;
    QSlider* outlineSlider = nullptr;
    LetterParams buildParams;
    LetterBuilder builder;
    // (min x, min y, max x, max y) of the working outlines in mm, unscaled.
    engine::Vec4 outlineBounds;
    float outlineScale = 1.0f;
    bool outlinesAreValid = false;

    // --- Files and commands ---
    engine::Color4B letterColor{0, 133, 210, 255};
    std::string projectName;
    std::string lastImportPath;
    std::string pendingOpenPath;
    bool modified = false;

    // --- Undo ---
    // Where every editor command records its undo step.
    editor::UndoStepRecorder& undoRecorder();
    // The whole current state as one step (outlines, camera, every letter with its geometry).
    void pushInitialUndoState();
    // The end of a gizmo drag: a step with the selected letter's geometry.
    void pushUndoSnapshot() override;
    // The outlines at their scale with their sizes, the commands that need them, the slider at the scale and
    // the outline validity.
    void showOutlineView(const OutlineView& view);
    // Unmarks the selected letter; nothing is selected afterwards.
    void clearSelection();
    void onBtnNew();
    void onBtnOpen();
    void onBtnSave();
    // Makes the undo and project commands (before anything records a step).
    void createHistory();
    // Binds New, Open and Save, sets the undo buttons and records the initial step of a new editor.
    void bindHistory();
    // New, Open and Save ask and tell through these from now on (tests script them); they must outlive it.
    void useProjectPorts(editor::FileDialogs& dialogs, editor::UserMessages& messages);
    QPushButton* btnUndo = nullptr;
    QPushButton* btnRedo = nullptr;
    class HistoryHost;
    std::unique_ptr<HistoryHost> historyHost;
    std::unique_ptr<UndoCommands> undoCommands;
    std::unique_ptr<editor::FileDialogs> ownDialogs;
    std::unique_ptr<editor::UserMessages> ownMessages;
    std::unique_ptr<ProjectCommands> projectCommands;

    // --- Issue-15 commands (delete, sizes, colour bands, text, view and tool buttons) ---
    QPushButton* btnDel = nullptr;
    // Wires the outline commands, the model size panel, the plotter export, About, Help and the language
    // buttons to their handlers.
    void bindCommandWidgets();
    // The scene is left: a delete animation cut short there must not keep the history locked.
    void commandsSceneLeft();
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
    // Fills and shows the model size panel with the letter's extents.
    void showModelSize(const LetterModel& letter);
    // A model size field was typed into: it keeps at most two decimals.
    void onSizeFieldEvent(QLineEdit* field);
    // Enter in a model size field (tags 0, 1, 2).
    void onModelSizeKey(QLineEdit* field);
    void onButtonExportOutline();
    void onOutlineExportChosen(const editor::OutlineExportOptions& options);
    void onBtnAbout();
    void onBtnHelp();
    void onBtnLanguage(QPushButton* button);
    // The sketch-curve drag tool: closes the model panel and highlights BtnDragCtrl.
    void onBtnDragCtrl();
    void toggleModelPanel();
    void afterModelPanelSlide();
    // The command logic and the scene ports it drives.
    struct CommandPorts;
    struct CommandPortsDeleter {
        void operator()(CommandPorts* ports) const;
    };
    std::unique_ptr<CommandPorts, CommandPortsDeleter> commandPorts;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void create3DView();
    void createCamera();
    void addDocumentLetters();
    void makeProjectName();
    void installShortcuts();
    void placeTopBar();
    void showStoredLogin();
    void prepareSizePanel();
    void setCaptions();
    void showDocumentOutlines();
    void placeLanguageButtons();

    bool _entered = false;
    bool _ownsLayer3D = true;
    QPropertyAnimation* _moreMenuSlide = nullptr;
};

// The running editor, null when none; cleared when that editor is destroyed.
extern MainScene* g_mainScene;
// -1 until the default view has been set up since the editor was entered, then 1.
extern int g_editorViewMode;
