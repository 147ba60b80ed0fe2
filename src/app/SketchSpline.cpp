/*
 * Resets the sketch curve, samples it and turns it into vertices. buildFromPoints refreshes pieces
 * from curve, and rebuildVertices writes the line strip of those pieces plus one disc per control
 * point, so buildFromPoints must run first whenever the points change.
 */
#include "SketchSpline.h"

#include "AppDocument.h"

SketchSpline* SketchSpline::create()
{
    return engine::createNode<SketchSpline>();
}

void SketchSpline::reset()
{
    pieces.clear();
    curve.points.clear();
    restoreToolMode = DEFAULT_TOOL_MODE;
    lineCount = 0;
    triangleCount = 0;
    dirty = true;
}

void SketchSpline::buildFromPoints()
{
    pieces = sketch::samplePieces(curve);
}

void SketchSpline::rebuildVertices(float width, const engine::Color4B& lineColour, const engine::Color4B& markerColour)
{
    const int controlPoints = static_cast<int>(curve.points.size());
    if (controlPoints < 2) {
        triangleCount = 0;
        return;
    }
    const std::vector<engine::Vec3> strip = sketch::lineStripPoints(pieces);
    lineCount = 0;
    triangleCount = 0;
    // Makes room for the whole strip and one 108-vertex disc per control point; if that fails,
    // both counts stay 0 and draw queues nothing.
    if (!ensureCapacity(static_cast<int>(strip.size()), sketch::DISC_VERTICES * controlPoints))
        return;
    for (const engine::Vec3& p : strip)
        lineVertices[static_cast<std::size_t>(lineCount++)] = {p, lineColour};
    // The disc radius is the width in pixels times the document's world size of one pixel.
    drawPointMarkers(markerColour, width * AppDocument::getInstance()->pixelWorldSize);
    dirty = true;
}

void SketchSpline::drawPointMarkers(const engine::Color4B& colour, float radius)
{
    // Resetting the count makes the new discs replace the old ones instead of being appended.
    triangleCount = 0;
    for (const engine::Vec3& p : curve.points)
        addDisc(p, colour, radius);
}
