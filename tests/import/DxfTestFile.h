#pragma once

#include <string>
#include <vector>

// Builds small DXF files for the tests: entities go into the ENTITIES section, or into the block opened
// with beginBlock. Numbers are written in the C locale.
class DxfTestFile {
public:
    struct Vertex {
        double x, y, bulge = 0.0;
    };
    struct ControlPoint {
        double x, y, weight = 1.0;
    };

    DxfTestFile& pair(int code, const std::string& value);
    DxfTestFile& pair(int code, double value);

    DxfTestFile& line(const std::string& layer, double x1, double y1, double x2, double y2);
    DxfTestFile& arc(const std::string& layer, double cx, double cy, double radius, double from, double to);
    DxfTestFile& circle(const std::string& layer, double cx, double cy, double radius);
    DxfTestFile& ellipse(const std::string& layer, double cx, double cy, double mx, double my, double ratio,
                         double t1, double t2);
    DxfTestFile& lwPolyline(const std::string& layer, const std::vector<Vertex>& vertices, bool closed);
    // An old-style POLYLINE with VERTEX records and SEQEND.
    DxfTestFile& polyline(const std::string& layer, const std::vector<Vertex>& vertices, bool closed);
    // A planar SPLINE, flagged closed when `closed`.
    DxfTestFile& spline(const std::string& layer, int degree, const std::vector<double>& knots,
                        const std::vector<ControlPoint>& controlPoints,
                        const std::vector<ControlPoint>& fitPoints = {}, bool closed = false);
    DxfTestFile& insert(const std::string& layer, const std::string& block, double x, double y, double angle,
                        double scale = 1.0, int columns = 1, double columnSpacing = 0.0);
    // An insert scaled differently along x and y, not turned.
    DxfTestFile& stretchedInsert(const std::string& layer, const std::string& block, double scaleX, double scaleY);
    DxfTestFile& beginBlock(const std::string& name, double baseX = 0.0, double baseY = 0.0);
    DxfTestFile& endBlock();

    std::string text() const;
    // Writes the text to the path; returns the path.
    std::string write(const std::string& path) const;

private:
    std::string& out() { return _inBlock ? _blocks : _entities; }
    DxfTestFile& entity(const std::string& type, const std::string& layer);

    std::string _blocks;
    std::string _entities;
    bool _inBlock = false;
};
