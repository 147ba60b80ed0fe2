// PrintScene: drawing the workspace's state into the 3D view and the widgets.
#include "print/PrintScene.h"

#include "print/PrintWorkspace.h"
#include "print/plate/PrintBackGround.h"

#include "app/MySprite3D.h"
#include "app/Model3DDrawNode.h"
#include "app/MyTreeListView.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawNode3D.h"
#include "engine/ui/Layout.h"

#include <QLabel>
#include <QPushButton>

#include <cstdio>

using engine::Vec3;

namespace {

constexpr unsigned short PLATE_VIEW_CAMERA_MASK = static_cast<unsigned short>(engine::CameraFlag::USER1);
constexpr int PLATE_TRIANGLE_MODE = 1;
const engine::Color4F FACE_HIGHLIGHT_COLOUR(1.0f, 0.0f, 0.0f, 1.0f);
// The chosen row of the model tree is tinted.
const char* const HIGHLIGHTED_ROW_STYLE = "QPushButton { border-image: none; background-color: rgb(227, 242, 255); }";
const char* const NORMAL_STYLE_PROPERTY = "normalStyle";

bool sameBox(const engine::AABB& a, const engine::AABB& b) { return a._min == b._min && a._max == b._max; }

std::string twoDecimals(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(value));
    return text;
}

// A box's rectangle is uploaded again only when it changed.
void setBoxRect(engine::DrawNode3D* box, const Vec3& first, const Vec3& second, const engine::Color4B& colour)
{
    Vec3 shownFirst;
    Vec3 shownSecond;
    box->getRectCorners(shownFirst, shownSecond);
    if (box->vertexCount == 4 && shownFirst == first && shownSecond == second && box->vertices[0].colors == colour)
        return;
    box->setRect(first, second, colour);
}

void highlightRowButton(QPushButton* button, bool highlighted)
{
    if (!button->property(NORMAL_STYLE_PROPERTY).isValid())
        button->setProperty(NORMAL_STYLE_PROPERTY, button->styleSheet());
    const QString style = highlighted ? QString(HIGHLIGHTED_ROW_STYLE) : button->property(NORMAL_STYLE_PROPERTY).toString();
    if (button->styleSheet() != style)
        button->setStyleSheet(style);
}

} // namespace

void PrintScene::refreshView()
{
    const print::PlateModels& models = _workspace->models();
    if (_drawnGeneration != models.generation()) {
        _letterNode->removeAllChildrenWithCleanup(true);
        _modelBoxNode->removeAllChildrenWithCleanup(true);
        _drawnRevisions.clear();
        rebuildModelTreeRows();
        _drawnGeneration = models.generation();
    }
    if (!sameBox(_drawnVolume, _workspace->volume().box())) {
        _buildVolumeBox->clearBox();
        _buildVolumeBox->initWithVolume(_workspace->volume());
        _buildVolumeBox->setCameraMask(PLATE_VIEW_CAMERA_MASK, true);
        _drawnVolume = _workspace->volume().box();
    }
    _buildVolumeBox->showFaces(_workspace->volume());
    refreshLetters();
    refreshFootprints();
    refreshModelTree();
    refreshSizePanel();
    refreshButtons();
    refreshFaceHighlight();
}

// A letter in the current task is shown; its sprite is made when first needed and renewed after a change.
void PrintScene::refreshLetters()
{
    const print::PlateModels& models = _workspace->models();
    const std::vector<LetterModel>& letters = models.letters();
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const LetterModel& letter = letters[i];
        const bool shown = models.isChecked(i);
        auto* sprite = dynamic_cast<engine::MySprite3D*>(_letterNode->getChildByTag(letter.id));
        if (!sprite && !shown)
            continue;
        if (!sprite) {
            _letterNode->addModel(letter);
            sprite = dynamic_cast<engine::MySprite3D*>(_letterNode->getChildByTag(letter.id));
            if (!sprite)
                continue;
            sprite->setCameraMask(PLATE_VIEW_CAMERA_MASK, true);
            _drawnRevisions[letter.id] = models.revision(i);
        } else if (_drawnRevisions[letter.id] != models.revision(i)) {
            sprite->updateVertices(letter);
            sprite->setLayerHeightColor(letter);
            _drawnRevisions[letter.id] = models.revision(i);
        }
        sprite->setVisible(shown);
        sprite->selected = int(i) == _workspace->selectedModel();
    }
}

// A shown letter's footprint box, named and tagged as the letter.
void PrintScene::refreshFootprints()
{
    const print::PlateModels& models = _workspace->models();
    const print::PlateFootprints& footprints = _workspace->footprints();
    for (std::size_t i = 0; i < models.letters().size(); ++i) {
        const LetterModel& letter = models.letters()[i];
        auto* box = dynamic_cast<engine::DrawNode3D*>(_modelBoxNode->getChildByTag(letter.id));
        const bool shown = footprints.has(i) && models.isChecked(i);
        if (box)
            box->setVisible(shown);
        if (!shown)
            continue;
        if (!box) {
            box = engine::DrawNode3D::create(PLATE_TRIANGLE_MODE);
            box->blendFunc = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
            box->setName(letter.name);
            _modelBoxNode->addChild(box, 0, letter.id);
            box->setCameraMask(PLATE_VIEW_CAMERA_MASK, true);
        }
        const engine::Rect& rect = footprints.footprint(i);
        setBoxRect(box, Vec3(rect.getMinX(), rect.getMinY(), 0.0f), Vec3(rect.getMaxX(), rect.getMaxY(), 0.0f),
                   footprints.overlapping(i) ? FOOTPRINT_OVERLAP_COLOUR : FOOTPRINT_COLOUR);
    }
}

void PrintScene::refreshModelTree()
{
    const print::PlateModels& models = _workspace->models();
    for (std::size_t i = 0; i < models.letters().size(); ++i) {
        const int row = int(i) + 1;
        if ((_modelTree->isItemChecked(row) == 1) != models.isChecked(i))
            _modelTree->setItemChecked(row, models.isChecked(i));
        QWidget* rowWidget = _modelTree->itemWidget(_modelTree->item(row));
        highlightRowButton(engine::findWidget<QPushButton>(rowWidget, "defaultBtn"), int(i) == _workspace->highlightedRow());
    }
    // The list's own selection follows the workspace's: none once the selection is gone.
    const int highlighted = _workspace->highlightedRow() >= 0 ? _workspace->highlightedRow() + 1 : -1;
    if (_modelTree->currentRow() != highlighted)
        _modelTree->setCurrentRow(highlighted);
    if (highlighted < 0)
        _modelTree->clearSelection();
    // The root shows checked while any row is (a click on it that the workspace ignored is taken back).
    if ((_modelTree->isItemChecked(0) == 1) != models.anyChecked())
        _modelTree->updateRootCheck();
}

// The chosen letter's extents along x, y and z in millimetres.
void PrintScene::refreshSizePanel()
{
    const int index = _workspace->panelModel();
    _sizePanel->setVisible(index >= 0);
    if (index < 0)
        return;
    const Vec3 size = _workspace->letters()[std::size_t(index)].body.getAABB().getSize();
    const float extents[] = {size.x, size.y, size.z};
    for (std::size_t axis = 0; axis < _sizeTexts.size(); ++axis)
        _sizeTexts[axis]->setText(QString::fromStdString(twoDecimals(extents[axis])));
}

void PrintScene::refreshButtons()
{
    _printButton->setEnabled(_workspace->models().printable() && !_workspace->busy());
    auto* placement = engine::findWidget<QWidget>(_layoutRoot, "Panel_1");
    const std::initializer_list<std::pair<const char*, int>> modes = {
        {"BtnMove", print::PLACEMENT_MOVE}, {"BtnRotate", print::PLACEMENT_ROTATE}, {"BtnFace", print::PLACEMENT_FLIP}};
    for (const auto& [name, mode] : modes)
        engine::findWidget<QPushButton>(placement, name)->setChecked(_workspace->placementMode() == mode);
    engine::findWidget<QPushButton>(_layoutRoot, "Btn_OneWord")->setChecked(_workspace->wordForWord());
    engine::findWidget<QPushButton>(_layoutRoot, "Btn_BreakUp")->setChecked(_workspace->oneWordSplit());
}

// The last flipped face as three red lines; the node itself stays hidden.
void PrintScene::refreshFaceHighlight()
{
    _faceHighlight->vertexCount = 0;
    _faceHighlight->indexCount = 0;
    _faceHighlight->dirty = true;
    const auto& corners = _workspace->faceHighlight();
    if (!corners)
        return;
    for (std::size_t c = 0; c < corners->size(); ++c)
        _faceHighlight->drawLine((*corners)[c], (*corners)[(c + 1) % corners->size()], FACE_HIGHLIGHT_COLOUR);
}
