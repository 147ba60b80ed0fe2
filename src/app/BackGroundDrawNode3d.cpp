/*
 * Creates the ground grid node and draws its lines and axes once, at creation.
 */
#include "BackGroundDrawNode3d.h"

using engine::Color4B;
using engine::Color4F;
using engine::Vec3;

BackGroundDrawNode3d* BackGroundDrawNode3d::create()
{
    auto* node = new BackGroundDrawNode3d();
    if (!node->initGrid()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool BackGroundDrawNode3d::initGrid()
{
    if (!initWithMode(0))
        return false;
    blendFunc = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    lineWidth = 1.0f;
    const Color4F grid(Color4B(135, 135, 135, 255));
    // 2 * 250 / 10 + 1 = 51 lines each way, so lines lie at both -250 and +250.
    const int lines = static_cast<int>(2.0f * GRID_HALF_SIZE / GRID_STEP) + 1;
    for (int i = 0; i < lines; ++i) {
        const float y = -GRID_HALF_SIZE + GRID_STEP * static_cast<float>(i);
        drawLine(Vec3(-GRID_HALF_SIZE, y, 0.0f), Vec3(GRID_HALF_SIZE, y, 0.0f), grid);
    }
    for (int i = 0; i < lines; ++i) {
        const float x = -GRID_HALF_SIZE + GRID_STEP * static_cast<float>(i);
        drawLine(Vec3(x, -GRID_HALF_SIZE, 0.0f), Vec3(x, GRID_HALF_SIZE, 0.0f), grid);
    }
    // The axes are drawn after the grid so they lie over it: X red, Y green, Z blue, each 250 mm
    // along its positive direction.
    drawLine(Vec3::ZERO, Vec3(GRID_HALF_SIZE, 0.0f, 0.0f), Color4F(Color4B(255, 0, 0, 255)));
    drawLine(Vec3::ZERO, Vec3(0.0f, GRID_HALF_SIZE, 0.0f), Color4F(Color4B(0, 255, 0, 255)));
    drawLine(Vec3::ZERO, Vec3(0.0f, 0.0f, GRID_HALF_SIZE), Color4F(Color4B(0, 0, 255, 255)));
    dirty = true;
    return true;
}
