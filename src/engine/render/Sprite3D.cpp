/*
 * Holds retained meshes and draws each one with the node's colour and opacity. Drawing is skipped
 * when the combined world-space box lies outside the visiting camera's frustum.
 */
#include "Sprite3D.h"

#include "Camera.h"
#include "Mesh.h"

namespace engine {

Sprite3D::~Sprite3D() { removeAllMeshes(); }

void Sprite3D::addMesh(Mesh* mesh)
{
    // A null mesh is ignored; the same mesh added twice is retained twice and drawn twice.
    if (!mesh)
        return;
    mesh->retain();
    _meshes.push_back(mesh);
    requestFrame();
}

void Sprite3D::removeAllMeshes()
{
    // Each entry is released once, matching the retain in addMesh.
    for (Mesh* mesh : _meshes)
        mesh->release();
    _meshes.clear();
    requestFrame();
}

AABB Sprite3D::getAABB() const
{
    AABB box;
    // Boxes are merged in node space, and the union is transformed once to world space.
    for (const Mesh* mesh : _meshes)
        if (!mesh->getAABB().isEmpty())
            box.merge(mesh->getAABB());
    if (!box.isEmpty())
        box.transform(getNodeToWorldTransform());
    return box;
}

bool Sprite3D::isOutsideView() const
{
    const Camera* camera = Camera::getVisitingCamera();
    // Without a visiting camera, nothing is culled.
    return camera && !camera->isVisibleInFrustum(getAABB());
}

void Sprite3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (isOutsideView())
        return;
    const Color3B& c = getDisplayedColor();
    // Bytes map to 0..1, so an opacity of 128 gives about 0.502.
    const Vec4 colour(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, getDisplayedOpacity() / 255.0f);
    for (Mesh* mesh : _meshes)
        mesh->draw(renderer, getGlobalZOrder(), transform, flags, _lightMask, colour, _forceDepthWrite);
}

} // namespace engine
