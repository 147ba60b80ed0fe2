#pragma once

// Outlines and small drawings that cross themselves many times, or whose shapes are many: the costliest
// kinds of input for the union of one outline set, the grouping of paths and the joining of lines, shared
// by the tests and the import benchmark. SVG path data is in page units (points, y down).
#include "geometry/OutlinePaths.h"

#include <cmath>
#include <numbers>
#include <string>

namespace crossing {

// The star polygon {points/step} on a circle of 1000 mm, turned a little so that no edge is horizontal: it
// crosses itself points * (step - 1) times.
inline Path starOutline(int points, int step)
{
    Path path;
    for (int i = 0; i < points; ++i) {
        const double angle = 0.01 + 2.0 * std::numbers::pi * static_cast<double>((i * step) % points) / points;
        path.push_back({std::llround(1.0e6 * std::cos(angle)), std::llround(1.0e6 * std::sin(angle))});
    }
    return path;
}

// Squares turned by 45 degrees, one inside the other, 1 mm apart.
inline Paths nestedDiamondOutlines(int count)
{
    Paths paths;
    for (int i = 1; i <= count; ++i) {
        const ClipperLibX::cInt r = 1000 * i;
        paths.push_back({{r, 0}, {0, r}, {-r, 0}, {0, -r}});
    }
    return paths;
}

// Circles of 1 m radius in a row along x, `spacing` units apart: each pair crosses twice while the spacing is
// under 2 m.
inline Paths circleOutlines(int count, int points, ClipperLibX::cInt spacing)
{
    Paths paths;
    for (int c = 0; c < count; ++c) {
        Path path;
        for (int i = 0; i < points; ++i) {
            const double angle = 2.0 * std::numbers::pi * i / points;
            path.push_back({std::llround(1e6 * std::cos(angle)) + spacing * c, std::llround(1e6 * std::sin(angle))});
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

inline std::string point(double x, double y)
{
    return std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y));
}

// The star polygon {points / (points - 1) / 2} around (x, y) as one closed path: it crosses itself about
// points^2 / 2 times.
inline std::string starPathData(int points, double x = 0.0, double y = 0.0)
{
    const int step = (points - 1) / 2;
    std::string data;
    for (int i = 0; i < points; ++i) {
        const double angle = 2.0 * std::numbers::pi * static_cast<double>((i * step) % points) / points;
        data += (i == 0 ? "M" : " L") + point(x + 1000.0 * std::cos(angle), y + 1000.0 * std::sin(angle));
    }
    return data + " Z";
}

// Stars side by side in rows, each a path of its own: separate letters, each of 201 points crossing itself
// 19,899 times, of 801 points 319,599 times (where the union's sweep line meets up to 801 edges), each within the
// clipping of one outline set. `fillRule` is the paths' style, if any.
inline std::string separateStarElements(int count, int points = 201, const std::string& fillRule = "")
{
    const std::string style = fillRule.empty() ? "" : " fill-rule=\"" + fillRule + "\"";
    std::string elements;
    for (int i = 0; i < count; ++i)
        elements += "<svg:path" + style + " d=\"" + starPathData(points, 2500.0 * (i % 40), 2500.0 * (i / 40)) + "\"/>\n";
    return elements;
}

// Such stars of `points` points (odd) in millimetres as closed LWPOLYLINEs of a DXF drawing, each on a layer of
// its own: each crosses itself points * (points - 3) / 2 times.
inline std::string separateStarPolylinesDxf(int count, int points = 201)
{
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int s = 0; s < count; ++s) {
        text += "0\nLWPOLYLINE\n8\nS" + std::to_string(s) + "\n90\n" + std::to_string(points) + "\n70\n1\n";
        for (int i = 0; i < points; ++i) {
            const double angle = 2.0 * std::numbers::pi * static_cast<double>((i * (points - 1) / 2) % points) / points;
            text += "10\n" + std::to_string(2500.0 * (s % 40) + 1000.0 * std::cos(angle)) + "\n20\n" +
                    std::to_string(2500.0 * (s / 40) + 1000.0 * std::sin(angle)) + "\n";
        }
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

// Circles of radius 10 mm and `points` points in rows as closed LWPOLYLINEs of a DXF drawing, each on a layer
// of its own: as many letters of plain outlines.
inline std::string circleRowsDxf(int count, int points)
{
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int c = 0; c < count; ++c) {
        text += "0\nLWPOLYLINE\n8\nC" + std::to_string(c) + "\n90\n" + std::to_string(points) + "\n70\n1\n";
        for (int i = 0; i < points; ++i) {
            const double angle = 2.0 * std::numbers::pi * i / points;
            text += "10\n" + std::to_string(30.0 * (c % 20) + 10.0 * std::cos(angle)) + "\n20\n" +
                    std::to_string(30.0 * (c / 20) + 10.0 * std::sin(angle)) + "\n";
        }
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

// Circles of radius 200 along a short line, each crossing every other: two arcs per circle, one path.
inline std::string crossingCirclesPathData(int count)
{
    std::string data;
    for (int i = 0; i < count; ++i) {
        const int x = i % 100;
        // Appended piece by piece: GCC 12 at -O3 takes "text" + std::to_string(...) for an overlapping copy.
        data.append("M").append(std::to_string(x + 200)).append(" 300 A200 200 0 1 0 ");
        data.append(std::to_string(x - 200)).append(" 300 A200 200 0 1 0 ");
        data.append(std::to_string(x + 200)).append(" 300Z");
    }
    return data;
}

// Half wide and half tall thin rectangles in one path, each wide one crossing every tall one.
inline std::string crossingRectanglesPathData(int count)
{
    std::string data;
    for (int i = 0; i < count / 2; ++i) {
        data.append("M0 ").append(std::to_string(2 * i)).append("h1000v1h-1000Z");
        data.append("M").append(std::to_string(2 * i)).append(" 0h1v1000h-1Z");
    }
    return data;
}

// Cubics hundreds of metres long in one path, swinging from side to side across one another.
inline std::string hugeCrossingCubicsPathData(int count)
{
    std::string data = "M0 0";
    for (int i = 0; i < count; ++i) {
        const double far = 400000.0 + 10000.0 * i;
        const double side = i % 2 ? far : -far;
        data += " C" + point(side, far) + " " + point(-side, far) + " " + point(side * 0.01, i % 3 * 1000.0);
    }
    return data + " Z";
}

// Loops of a huge radius, each crossing every other twice, as path elements of one group.
inline std::string crossingHugeLoopElements(int count)
{
    std::string elements = "<svg:g>\n";
    for (int i = 0; i < count; ++i) {
        const std::string right = std::to_string(400000 + 3000 * i);
        const std::string left = std::to_string(-400000 + 3000 * i);
        elements += "<svg:path d=\"M" + right + " 0A400000 400000 0 1 0 " + left + " 0A400000 400000 0 1 0 " + right +
                    " 0Z\"/>\n";
    }
    return elements + "</svg:g>\n";
}

// Separate small squares in rows, each a path of its own: as many letters as paths.
inline std::string separateSquareElements(int count)
{
    std::string elements;
    for (int i = 0; i < count; ++i)
        elements += "<svg:path d=\"M" + point(3.0 * (i % 300), 3.0 * (i / 300)) + "h2v2h-2Z\"/>\n";
    return elements;
}

// Circles of `points` points side by side in one path, apart from one another.
inline std::string circlesApartPathData(int count, int points)
{
    std::string data;
    for (int c = 0; c < count; ++c)
        for (int i = 0; i < points; ++i) {
            const double angle = 2.0 * std::numbers::pi * i / points;
            data.append(i == 0 ? "M" : "L").append(point(3000.0 * c + 1000.0 * std::cos(angle), 1000.0 * std::sin(angle)));
        }
    return data;
}

// Squares one inside the other in one path.
inline std::string nestedSquaresPathData(int count)
{
    std::string data;
    for (int i = 1; i <= count; ++i) {
        data.append("M").append(point(-i, -i)).append("h").append(std::to_string(2 * i));
        data.append("v").append(std::to_string(2 * i)).append("h").append(std::to_string(-2 * i)).append("Z");
    }
    return data;
}

// Squares 1 mm apart one inside the other as closed LWPOLYLINEs of a DXF drawing, on one layer.
inline std::string nestedSquaresDxf(int count)
{
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 1; i <= count; ++i) {
        const std::string near = std::to_string(-i), far = std::to_string(i);
        text += "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n" + near + "\n20\n" + near + "\n10\n" + far + "\n20\n" +
                near + "\n10\n" + far + "\n20\n" + far + "\n10\n" + near + "\n20\n" + far + "\n";
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

// A DXF drawing of open lines on one layer that all start at the origin and end apart: every end lookup
// of the joining meets all of them.
inline std::string linesFromOnePointDxf(int count)
{
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < count; ++i)
        text += "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n" + std::to_string(10 + i) + "\n21\n5\n";
    return text + "0\nENDSEC\n0\nEOF\n";
}

// A square of 40 mm holding one thin outline (70 by 1 points) pasted in place `copies` times, filled even-odd
// and nonzero by turns. With `apart` each copy starts that many points right of the one before: the copies
// then lie on one another over nearly their whole length without being the same.
inline std::string pastedInPlaceElements(int copies, double apart = 0.0)
{
    std::string elements = "<svg:path d=\"M0 0 L113.4 0 L113.4 113.4 L0 113.4 Z\"/>\n";
    for (int i = 0; i < copies; ++i)
        elements += std::string("<svg:path fill-rule=\"") + (i % 2 ? "nonzero" : "evenodd") + "\" d=\"M" +
                    std::to_string(20.0 + apart * i) + " 60 L90 60 L90 61 L20 61 Z\"/>\n";
    return elements;
}

} // namespace crossing
