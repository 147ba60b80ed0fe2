#pragma once

#include "Node.h"
#include "engine/math/AABB.h"

#include <vector>

namespace engine {

class Mesh;

// A node drawing lit meshes in its colour and opacity; skipped when its box is outside the camera's view.
class Sprite3D : public Node {
public:
    ~Sprite3D() override;

    void addMesh(Mesh* mesh);
    void removeAllMeshes();
    const std::vector<Mesh*>& getMeshes() const { return _meshes; }

    // The meshes' box in world space (empty without meshes).
    AABB getAABB() const;
    unsigned int getLightMask() const { return _lightMask; }
    bool isForceDepthWrite() const { return _forceDepthWrite; }
    void setForceDepthWrite(bool value) { _forceDepthWrite = value; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    bool isOutsideView() const;

private:
    std::vector<Mesh*> _meshes;
    unsigned int _lightMask = 0xFFFF;
    bool _forceDepthWrite = false;
};

} // namespace engine
