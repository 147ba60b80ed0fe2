/*
 * Draws a BuildVolume through four child draw nodes (bed triangles, grid lines, edge lines and
 * face triangles) plus text labels. initWithVolume creates the children only on its first call;
 * later calls refill them and add a fresh set of labels. clearBox empties the children and removes
 * the labels but keeps the children attached. showFaces reloads only the face triangles after the
 * volume's colours change.
 */
#include "print/plate/PrintBackGround.h"

#include "print/plate/BuildVolume.h"

#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/ui/WidgetHelpers.h"

using engine::DrawNode3D;
using engine::V3F_C4B;

namespace {

constexpr int LINE_MODE = 0;
constexpr int TRIANGLE_MODE = 1;
const engine::Color3B LABEL_COLOUR(253, 253, 253);

// Copies position and colour into the node's own vertex records and passes the count as an int.
void loadVertices(DrawNode3D* node, const std::vector<ColouredVertex>& vertices)
{
    std::vector<V3F_C4B> records;
    records.reserve(vertices.size());
    for (const ColouredVertex& vertex : vertices)
        records.push_back({vertex.position, vertex.colour});
    node->setVertices(records.data(), int(records.size()));
}

void loadTriangles(DrawNode3D* node, const std::vector<ColouredVertex>& vertices, const std::vector<uint32_t>& indices)
{
    loadVertices(node, vertices);
    // When the node cannot hold all the indices, the new vertices stay loaded but the old indices
    // and index count are kept.
    node->ensureIndexedCapacity(0, int(indices.size()));
    if (node->indexCapacity < int(indices.size()))
        return;
    std::copy(indices.begin(), indices.end(), node->indices.begin());
    node->indexCount = int(indices.size());
    node->dirty = true;
}

void empty(DrawNode3D* node)
{
    // Only the counts are zeroed and the node is marked dirty.
    node->vertexCount = 0;
    node->indexCount = 0;
    node->dirty = true;
}

DrawNode3D* childNode(DrawNode3D* parent, int mode)
{
    DrawNode3D* node = DrawNode3D::create(mode);
    node->blendFunc = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    parent->addChild(node);
    return node;
}

} // namespace

// A failed init deletes the node and returns null; a successful one hands it to autorelease.
PrintBackGround* PrintBackGround::create(const BuildVolume& volume)
{
    auto* node = new PrintBackGround();
    if (!node->initWithVolume(volume)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool PrintBackGround::initWithVolume(const BuildVolume& volume)
{
    // The child nodes exist only after the first successful call, so later calls go straight to
    // loading.
    if (!_bed) {
        if (!initWithMode(LINE_MODE))
            return false;
        blendFunc = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
        _bed = childNode(this, TRIANGLE_MODE);
        _grid = childNode(this, LINE_MODE);
        _edges = childNode(this, LINE_MODE);
        _faces = childNode(this, TRIANGLE_MODE);
        // The faces are see-through (clear until a check paints them): they hide nothing behind them.
        _faces->depthTest = false;
    }
    addLabels(volume);
    loadTriangles(_bed, volume.bedVertices(), volume.bedIndices());
    loadVertices(_grid, volume.gridLines());
    loadVertices(_edges, volume.edgeLines());
    showFaces(volume);
    return true;
}

// The labels lie in their own planes, turned as the volume says; a label anchored at its left edge stands
// half its width further along its own x axis.
void PrintBackGround::addLabels(const BuildVolume& volume)
{
    QFont font = engine::fontOfFile(LABEL_FONT, LABEL_SIZE);
    font.setPixelSize(int(LABEL_SIZE));
    // Labels are scaled by the content scale factor, and the anchor shift below uses the scaled
    // width.
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    for (const BuildVolumeLabel& text : volume.labels()) {
        engine::Label* label = engine::Label::createWithFont(text.text, font, LABEL_COLOUR);
        label->setFacingCamera(false);
        label->setScale(scale);
        label->setRotation3D(text.rotation);
        // Example: anchor x 0, width 100 and scale 1 give a shift of 0.5 · 100 = 50, while anchor
        // 0.5 gives no shift.
        const float shift = (0.5f - text.anchor.x) * label->getContentSize().width * scale;
        // The shift is rotated by the label's own rotation, so it runs along the label's turned x
        // axis.
        label->setPosition3D(text.position + label->getRotationQuat() * engine::Vec3(shift, 0.0f, 0.0f));
        addChild(label);
        _labels.push_back(label);
    }
}

void PrintBackGround::clearBox()
{
    // The children stay attached, so a later initWithVolume can refill them.
    for (DrawNode3D* node : {_bed, _grid, _edges, _faces})
        empty(node);
    for (engine::Label* label : _labels)
        label->removeFromParentAndCleanup(true);
    _labels.clear();
}

void PrintBackGround::showFaces(const BuildVolume& volume)
{
    loadTriangles(_faces, volume.faceVertices(), volume.faceIndices());
}
