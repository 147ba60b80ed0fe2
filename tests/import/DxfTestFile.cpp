/*
 * Builds DXF text in memory through chained calls, each of which appends group code and value
 * pairs. beginBlock raises _inBlock until endBlock lowers it. text() places the block text, when
 * there is any, in a BLOCKS section ahead of the ENTITIES section and the EOF record. write()
 * saves that text and returns the path, so a test can pass it straight to a loader.
 */
#include "DxfTestFile.h"

#include <algorithm>
#include <charconv>
#include <fstream>

DxfTestFile& DxfTestFile::pair(int code, const std::string& value)
{
    // The code line and the value line each end in a bare LF, never CR LF.
    out() += std::to_string(code) + "\n" + value + "\n";
    return *this;
}

DxfTestFile& DxfTestFile::pair(int code, double value)
{
    char buffer[64];
    // Without a format, to_chars gives the shortest text that reads back as the same double,
    // independent of locale: 30 gives "30", 0.4 gives "0.4".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return pair(code, std::string(buffer, result.ptr));
}

DxfTestFile& DxfTestFile::entity(const std::string& type, const std::string& layer)
{
    return pair(0, type).pair(8, layer);
}

DxfTestFile& DxfTestFile::line(const std::string& layer, double x1, double y1, double x2, double y2)
{
    // Z coordinates (30, 31) are always 0; the drawings stay in the XY plane.
    return entity("LINE", layer).pair(10, x1).pair(20, y1).pair(30, 0.0).pair(11, x2).pair(21, y2).pair(31, 0.0);
}

DxfTestFile& DxfTestFile::arc(const std::string& layer, double cx, double cy, double radius, double from, double to)
{
    return entity("ARC", layer).pair(10, cx).pair(20, cy).pair(30, 0.0).pair(40, radius).pair(50, from).pair(51, to);
}

DxfTestFile& DxfTestFile::circle(const std::string& layer, double cx, double cy, double radius)
{
    return entity("CIRCLE", layer).pair(10, cx).pair(20, cy).pair(30, 0.0).pair(40, radius);
}

DxfTestFile& DxfTestFile::ellipse(const std::string& layer, double cx, double cy, double mx, double my, double ratio,
                                  double t1, double t2)
{
    return entity("ELLIPSE", layer)
        .pair(10, cx).pair(20, cy).pair(30, 0.0)
        .pair(11, mx).pair(21, my).pair(31, 0.0)
        .pair(40, ratio).pair(41, t1).pair(42, t2);
}

DxfTestFile& DxfTestFile::lwPolyline(const std::string& layer, const std::vector<Vertex>& vertices, bool closed)
{
    // Flag 70 bit 1 marks the polyline closed. A bulge (42) follows its vertex's coordinates only
    // when non-zero, so zero-bulge sides are straight.
    entity("LWPOLYLINE", layer).pair(90, std::to_string(vertices.size())).pair(70, closed ? "1" : "0");
    for (const Vertex& vertex : vertices) {
        pair(10, vertex.x).pair(20, vertex.y);
        if (vertex.bulge != 0.0)
            pair(42, vertex.bulge);
    }
    return *this;
}

DxfTestFile& DxfTestFile::polyline(const std::string& layer, const std::vector<Vertex>& vertices, bool closed)
{
    // 66 = 1 announces the VERTEX entities that follow, and SEQEND ends them. The polyline's own
    // point is a placeholder at the origin.
    entity("POLYLINE", layer).pair(66, "1").pair(70, closed ? "1" : "0").pair(10, 0.0).pair(20, 0.0).pair(30, 0.0);
    for (const Vertex& vertex : vertices) {
        entity("VERTEX", layer).pair(10, vertex.x).pair(20, vertex.y).pair(30, 0.0);
        if (vertex.bulge != 0.0)
            pair(42, vertex.bulge);
    }
    return entity("SEQEND", layer);
}

DxfTestFile& DxfTestFile::spline(const std::string& layer, int degree, const std::vector<double>& knots,
                                 const std::vector<ControlPoint>& controlPoints,
                                 const std::vector<ControlPoint>& fitPoints, bool closed)
{
    // Flag 8 marks the spline planar, and 9 adds the closed bit. The counts 72, 73 and 74 are
    // written even when a list is empty.
    entity("SPLINE", layer).pair(70, closed ? "9" : "8").pair(71, std::to_string(degree));
    pair(72, std::to_string(knots.size())).pair(73, std::to_string(controlPoints.size()));
    pair(74, std::to_string(fitPoints.size()));
    for (double knot : knots)
        pair(40, knot);
    // Weights, when any differs from 1, are given for every control point: they are matched by their order.
    const bool rational = std::any_of(controlPoints.begin(), controlPoints.end(),
                                      [](const ControlPoint& point) { return point.weight != 1.0; });
    for (const ControlPoint& point : controlPoints) {
        pair(10, point.x).pair(20, point.y).pair(30, 0.0);
        if (rational)
            pair(41, point.weight);
    }
    for (const ControlPoint& point : fitPoints)
        pair(11, point.x).pair(21, point.y).pair(31, 0.0);
    return *this;
}

DxfTestFile& DxfTestFile::insert(const std::string& layer, const std::string& block, double x, double y,
                                 double angle, double scale, int columns, double columnSpacing)
{
    // The single scale goes to both axes (41, 42). Column count 70 and spacing 44 appear only for
    // an array, so one column leaves them out.
    entity("INSERT", layer).pair(2, block).pair(10, x).pair(20, y).pair(30, 0.0);
    pair(41, scale).pair(42, scale).pair(50, angle);
    if (columns != 1)
        pair(70, std::to_string(columns)).pair(44, columnSpacing);
    return *this;
}

DxfTestFile& DxfTestFile::stretchedInsert(const std::string& layer, const std::string& block, double scaleX,
                                          double scaleY)
{
    // Placed at the origin without rotation, with separate X and Y scales, so nested stretches can
    // be tested.
    entity("INSERT", layer).pair(2, block).pair(10, 0.0).pair(20, 0.0).pair(30, 0.0);
    return pair(41, scaleX).pair(42, scaleY).pair(50, 0.0);
}

DxfTestFile& DxfTestFile::beginBlock(const std::string& name, double baseX, double baseY)
{
    _inBlock = true;
    // The block is given with flags 0 and its base point. BLOCK and ENDBLK are always on layer 0.
    return entity("BLOCK", "0").pair(2, name).pair(70, "0").pair(10, baseX).pair(20, baseY).pair(30, 0.0);
}

DxfTestFile& DxfTestFile::endBlock()
{
    entity("ENDBLK", "0");
    _inBlock = false;
    return *this;
}

std::string DxfTestFile::text() const
{
    std::string text;
    if (!_blocks.empty())
        text += "0\nSECTION\n2\nBLOCKS\n" + _blocks + "0\nENDSEC\n";
    // The ENTITIES section is written even when empty, so a file without entities still parses.
    return text + "0\nSECTION\n2\nENTITIES\n" + _entities + "0\nENDSEC\n0\nEOF\n";
}

std::string DxfTestFile::write(const std::string& path) const
{
    // Binary mode keeps the line ends LF on every platform.
    std::ofstream(path, std::ios::binary) << text();
    return path;
}
