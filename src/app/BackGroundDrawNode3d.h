#pragma once

#include "engine/render/DrawNode3D.h"

// The editor's ground grid (500 x 500 mm in 10 mm squares around the origin, plane z = 0) with the
// three coordinate axes.
class BackGroundDrawNode3d : public engine::DrawNode3D {
public:
    static constexpr float GRID_HALF_SIZE = 250.0f;
    static constexpr float GRID_STEP = 10.0f;

    static BackGroundDrawNode3d* create();
    bool initGrid();
};
