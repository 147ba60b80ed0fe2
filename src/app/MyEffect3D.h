#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace engine {

class GLProgramState;
class Sprite3D;

// An extra drawing pass over a sprite's mesh.
class MyEffect3D : public Ref {
public:
    ~MyEffect3D() override;
    virtual void draw(const Mat4& transform) = 0;
    virtual void setTarget(Sprite3D* sprite) = 0;

protected:
    GLProgramState* _glProgramState = nullptr;
};

// The outline of a selected sprite: its mesh drawn again, grown along the normals, with front faces culled.
class MyEffect3DOutline : public MyEffect3D {
public:
    static MyEffect3DOutline* create();

    void setOutlineColor(const Vec3& color);
    void setOutlineWidth(float width);

    void draw(const Mat4& transform) override;
    void setTarget(Sprite3D* sprite) override;

private:
    MyEffect3DOutline() = default;
    void updateTargetColour();

    Vec3 _outlineColor{1.0f, 1.0f, 1.0f};
    float _outlineWidth = 0.5f;
    Sprite3D* _sprite = nullptr;
};

} // namespace engine
