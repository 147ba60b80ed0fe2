#pragma once

#include "engine/math/Color.h"
#include "engine/render/Sprite3D.h"

#include <vector>

class LetterModel;
class MeshData;

namespace engine {

class MyEffect3D;

// A letter shown in the 3D views: one flat-shaded triangle list (position and face normal per corner,
// one index per corner) drawn in the letter's colour bands; while selected, drawn with its effects
// (the outline) and a second colour mixed in.
class MySprite3D : public Sprite3D {
public:
    static MySprite3D* create();
    // A sprite of the letter's body and support plate; an empty letter gives a sprite that draws nothing.
    static MySprite3D* create(const LetterModel& letter);
    ~MySprite3D() override;

    bool initWithModel(const LetterModel& letter);
    // Moves, turns or scales the drawn letter in place (same triangle count).
    void updateVertices(const LetterModel& letter);
    // Refills vertices and indices after the letter's geometry was rebuilt; hidden meanwhile.
    void rebuildFromModel(const LetterModel& letter);
    void setLayerHeightColor(const LetterModel& letter);
    // While set, the document's busy flag is cleared when the sprite is removed or destroyed (the end of a
    // delete animation, or the node cleared before the animation ended).
    void setReleasesBusyOnRemoval(bool value) { _releasesBusy = value; }
    void cleanup() override;

    // The triangle list of a letter: for the body and then the support plate, every face's three corners,
    // each as its position followed by the face normal; `box` grows by every corner.
    static std::vector<float> buildVertexData(const MeshData& body, const MeshData& plate, AABB* box = nullptr);

    // Replaces the sprite's mesh by a triangle list of 6 floats per corner; an empty list gives a sprite
    // that draws nothing.
    bool initWithVertices(std::vector<float> vertices);
    // Rewrites the corner floats in place (the index list stays); the array grows when needed, never shrinks.
    void updateVertexData(const std::vector<float>& vertices);
    // Gives every mesh the ten band height fractions and colours.
    void setLayerHeightColor(const float fractions[10], const Color4F colors[10]);

    // The order argument is not used: every effect gets order -1, drawn before the meshes while selected.
    void addEffect(MyEffect3D* effect, int order);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    struct EffectEntry {
        int order;
        MyEffect3D* effect;
    };
    const std::vector<EffectEntry>& effects() const { return _effects; }

    bool selected = false;
    Color4F normalColor{1.0f, 0.8f, 0.0f, 1.0f};
    Color4F selectedColor{0.5f, 0.5f, 1.0f, 1.0f};

private:
    MySprite3D() = default;

    void releaseBusy();

    std::vector<EffectEntry> _effects;
    bool _releasesBusy = false;
};

} // namespace engine
