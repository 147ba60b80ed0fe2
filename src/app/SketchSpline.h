#pragma once

#include "SketchSampling.h"
#include "SplineDrawNode.h"

#include "geometry/CSpline.h"

#include <vector>

// The editor's sketch curve: a smooth curve through the control points of a CSpline, sampled adaptively,
// with a disc at each control point.
class SketchSpline : public SplineDrawNode {
public:
    // Tool mode stored with a fresh sketch: the move tool.
    static constexpr int DEFAULT_TOOL_MODE = 102;

    static SketchSpline* create();

    // Empties the curve and the drawing; the curve's type and hasGuide stay.
    void reset();
    void buildFromPoints();
    void rebuildVertices(float width, const engine::Color4B& lineColour, const engine::Color4B& markerColour);
    void drawPointMarkers(const engine::Color4B& colour, float radius);

    CSpline curve;
    int restoreToolMode = DEFAULT_TOOL_MODE;
    bool hasGuide = false;
    std::vector<sketch::Piece> pieces;
};
