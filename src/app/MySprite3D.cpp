/*
 * Builds and redraws a sprite from a LetterModel's body and plate meshes. buildVertexData flattens
 * every face corner into one unindexed stream of position and face normal; the index list is just
 * 0, 1, 2 and so on. initWithVertices makes a fresh mesh, updateVertices overwrites the buffer of
 * a single-mesh sprite, and rebuildFromModel replaces the last mesh's data. Added effects are
 * retained and, while the sprite is selected, queued as render commands before its meshes. A flag
 * set through setReleasesBusyOnRemoval makes cleanup or the destructor clear the document's busy
 * flag once.
 */
#include "MySprite3D.h"

#include "AppDocument.h"
#include "MyEffect3D.h"
#include "geometry/MeshData.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <numeric>

namespace engine {

MySprite3D* MySprite3D::create()
{
    auto* sprite = new MySprite3D();
    sprite->autorelease();
    return sprite;
}

// Each corner gets its face's normal, so the shading is flat. When box is given, it grows with
// every corner. The reserve counts three corners per face.
std::vector<float> MySprite3D::buildVertexData(const MeshData& body, const MeshData& plate, AABB* box)
{
    std::vector<float> floats;
    floats.reserve((body.faces.size() + plate.faces.size()) * 3 * MeshVertexData::FLOATS_PER_VERTEX);
    for (const MeshData* mesh : {&body, &plate})
        for (const MeshFace& face : mesh->faces)
            for (int32_t corner : face.v) {
                // The corner is an index into that mesh's own vertex list.
                const Vec3& p = mesh->vertices[static_cast<std::size_t>(corner)].position;
                floats.insert(floats.end(), {p.x, p.y, p.z, face.normal.x, face.normal.y, face.normal.z});
                if (box)
                    box->expand(p);
            }
    return floats;
}

MySprite3D* MySprite3D::create(const LetterModel& letter)
{
    MySprite3D* sprite = create();
    // Returns null when initialisation fails.
    return sprite->initWithModel(letter) ? sprite : nullptr;
}

bool MySprite3D::initWithModel(const LetterModel& letter)
{
    // initWithVertices in this file always returns true.
    if (!initWithVertices(buildVertexData(letter.body, letter.plate)))
        return false;
    setLayerHeightColor(letter);
    return true;
}

void MySprite3D::updateVertices(const LetterModel& letter) { updateVertexData(buildVertexData(letter.body, letter.plate)); }

void MySprite3D::rebuildFromModel(const LetterModel& letter)
{
    // The sprite is hidden while its data is swapped.
    setVisible(false);
    if (getMeshes().empty()) {
        initWithModel(letter);
    } else {
        std::vector<float> vertices = buildVertexData(letter.body, letter.plate);
        // One index per corner: 12 triangles give 36 corners and indices 0..35.
        std::vector<uint32_t> indices(vertices.size() / MeshVertexData::FLOATS_PER_VERTEX);
        std::iota(indices.begin(), indices.end(), 0u);
        // Writes to the last mesh, while updateVertexData writes to the first.
        Mesh* mesh = getMeshes().back();
        mesh->getMeshVertexData()->getVertices() = std::move(vertices);
        mesh->getMeshVertexData()->getIndices() = std::move(indices);
        mesh->getMeshVertexData()->updateBufData();
        mesh->calculateAABB();
    }
    setVisible(true);
}

void MySprite3D::setLayerHeightColor(const LetterModel& letter)
{
    setLayerHeightColor(letter.bandFraction.data(), letter.bandColour.data());
}

void MySprite3D::releaseBusy()
{
    // Both cleanup and the destructor call this; the flag makes only the first call clear busy.
    if (!_releasesBusy)
        return;
    _releasesBusy = false;
    AppDocument::getInstance()->busy = false;
}

void MySprite3D::cleanup()
{
    releaseBusy();
    Sprite3D::cleanup();
}

MySprite3D::~MySprite3D()
{
    releaseBusy();
    for (EffectEntry& entry : _effects)
        entry.effect->release();
}

bool MySprite3D::initWithVertices(std::vector<float> vertices)
{
    setForceDepthWrite(true);
    removeAllMeshes();
    const std::size_t corners = vertices.size() / MeshVertexData::FLOATS_PER_VERTEX;
    std::vector<uint32_t> indices(corners);
    std::iota(indices.begin(), indices.end(), 0u);
    addMesh(Mesh::create(MeshVertexData::create(std::move(vertices), std::move(indices))));
    return true;
}

void MySprite3D::updateVertexData(const std::vector<float>& vertices)
{
    // Sprites with no mesh or several meshes are left unchanged.
    if (getMeshes().size() != 1)
        return;
    Mesh* mesh = getMeshes().front();
    std::vector<float>& stored = mesh->getMeshVertexData()->getVertices();
    // The stored buffer only grows; indices are not touched here, so the index count stays that of
    // the last full build.
    if (stored.size() < vertices.size())
        stored.resize(vertices.size());
    std::copy(vertices.begin(), vertices.end(), stored.begin());
    mesh->getMeshVertexData()->updateBufData();
    mesh->calculateAABB();
}

// Ten bands, one fraction and one colour each, passed to every mesh.
void MySprite3D::setLayerHeightColor(const float fractions[10], const Color4F colors[10])
{
    for (Mesh* mesh : getMeshes())
        mesh->setLayerHeightColor(fractions, colors);
}

// The order argument is unused: every entry gets order -1, and the stable sort keeps insertion
// order. The retain here is released in the destructor.
void MySprite3D::addEffect(MyEffect3D* effect, int)
{
    if (!effect)
        return;
    effect->retain();
    effect->setTarget(this);
    _effects.push_back({-1, effect});
    std::stable_sort(_effects.begin(), _effects.end(),
                     [](const EffectEntry& a, const EffectEntry& b) { return a.order < b.order; });
}

void MySprite3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // Effects are queued only while selected, and only those with a negative order, which
    // addEffect gives every entry.
    if (selected)
        for (const EffectEntry& entry : _effects)
            if (entry.order < 0) {
                MyEffect3D* effect = entry.effect;
                // Keeps the effect alive until the queued command runs; the command releases it.
                effect->retain();
                renderer->addCommand({getGlobalZOrder(), [effect, transform] {
                                          effect->draw(transform);
                                          effect->release();
                                      }});
            }
    // Effects are queued even when the sprite is outside the view.
    if (isOutsideView())
        return;
    const float alpha = getDisplayedOpacity() / 255.0f;
    const Vec4 normal(normalColor.r, normalColor.g, normalColor.b, alpha);
    const Vec4 chosen(selectedColor.r, selectedColor.g, selectedColor.b, alpha);
    // The inverse of the selected colour: (1, 0.2, 0) gives (0, 0.8, 1).
    const Vec4 second(1.0f - selectedColor.r, 1.0f - selectedColor.g, 1.0f - selectedColor.b, alpha);
    for (Mesh* mesh : getMeshes()) {
        if (selected)
            mesh->draw(renderer, getGlobalZOrder(), transform, flags, getLightMask(), chosen, second,
                       isForceDepthWrite(), 2);
        else
            mesh->draw(renderer, getGlobalZOrder(), transform, flags, getLightMask(), normal, isForceDepthWrite(), 0);
    }
}

} // namespace engine
