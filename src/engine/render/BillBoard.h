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

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    BillBoard();

private:
    void onDraw(const Mat4& model);
    void prepareQuad();

    Texture2D* _texture = nullptr;
    GLProgramState* _state = nullptr;
    Size _size;
    GlGeneration _generation = 0;
    unsigned int _vao = 0;
    unsigned int _buffer = 0;
};

} // namespace engine
