#pragma once

#include "GlObjects.h"
#include "Node.h"
#include "engine/math/Geometry.h"

namespace engine {

class GLProgramState;
class Texture2D;

// A textured quad that always lies in the view plane of the camera drawing it, centred on the node's
// position; its size is in world units (scaled by the node).
class BillBoard : public Node {
public:
    static BillBoard* create(Texture2D* texture, const Size& size);
    ~BillBoard() override;

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    const Size& getContentSize() const { return _size; }
    void setContentSize(const Size& size) { _size = size; }
    // Off: the quad lies in the node's own x-y plane, turned with the node, instead of facing the camera.
    void setFacingCamera(bool facing) { _facingCamera = facing; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    BillBoard();

private:
    static Mat4 facingModel(const Mat4& transform, const Mat4& cameraWorld);
    void onDraw(const Mat4& model);
    void prepareQuad();

    Texture2D* _texture = nullptr;
    GLProgramState* _state = nullptr;
    Size _size;
    bool _facingCamera = true;
    GlGeneration _generation = 0;
    unsigned int _vao = 0;
    unsigned int _buffer = 0;
};

} // namespace engine
