#pragma once

// Drawings of the size a sign maker imports, made for the hostile-file tests and the import benchmark: large,
// but real work that the import must take. DXF coordinates are in millimetres; SVG path data is in page units
// (points, y down), scaled so that both forms of a drawing are the same size.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace sign {

struct Point {
    double x = 0.0, y = 0.0;
};

inline Point polar(Point centre, double radius, double degrees)
{
    const double angle = degrees * std::numbers::pi / 180.0;
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

// One flower of five round petals, 8 mm across, as ten cubic Bezier curves joined end to start: their 31
// control points, the last equal to the first.
inline std::vector<Point> flowerControlPoints(Point centre)
{
    constexpr double kInner = 1.5, kOuter = 4.0, kTipHandle = 1.4;
    std::vector<Point> points{polar(centre, kInner, 0.0)};
    for (int petal = 0; petal < 5; ++petal) {
        const double from = 72.0 * petal;
        const Point tip = polar(centre, kOuter, from + 36.0);
        const double tangent = (from + 36.0 + 90.0) * std::numbers::pi / 180.0;
        const Point along{kTipHandle * std::cos(tangent), kTipHandle * std::sin(tangent)};
        points.push_back(polar(centre, kOuter, from + 4.0));
        points.push_back({tip.x - along.x, tip.y - along.y});
        points.push_back(tip);
        points.push_back({tip.x + along.x, tip.y + along.y});
        points.push_back(polar(centre, kOuter, from + 68.0));
        points.push_back(polar(centre, kInner, from + 72.0));
    }
    points.back() = points.front();
    return points;
}

// The flowers of a logo in rows of 25, 10 mm apart.
inline std::vector<Point> flowerCentres(int flowers)
{
    std::vector<Point> centres;
    for (int i = 0; i < flowers; ++i)
        centres.push_back({10.0 * (i % 25), 10.0 * (i / 25)});
    return centres;
}

// A logo of `flowers` flowers as a drawing program exports it to DXF: each flower one closed cubic SPLINE
// whose spans are its Bezier curves (inner knots of multiplicity 3).
inline std::string flowerLogoDxf(int flowers)
{
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (const Point& centre : flowerCentres(flowers)) {
        const std::vector<Point> points = flowerControlPoints(centre);
        const int spans = static_cast<int>(points.size() - 1) / 3;
        text += "0\nSPLINE\n8\nLOGO\n70\n8\n71\n3\n72\n" + std::to_string(points.size() + 4) + "\n73\n" +
                std::to_string(points.size()) + "\n74\n0\n";
        for (int knot = 0; knot <= spans; ++knot)
            for (int repeat = 0; repeat < (knot == 0 || knot == spans ? 4 : 3); ++repeat)
                text += "40\n" + std::to_string(knot) + "\n";
        for (const Point& point : points)
            text += "10\n" + std::to_string(point.x) + "\n20\n" + std::to_string(point.y) + "\n30\n0\n";
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

// The same logo as the path elements of an SVG page, one path of ten cubic curves a flower.
inline std::string flowerLogoSvgElements(int flowers)
{
    constexpr double kPointsPerMm = 72.0 / 25.4;
    const auto at = [](const Point& point) {
        return std::to_string(point.x * kPointsPerMm) + " " + std::to_string(-point.y * kPointsPerMm);
    };
    std::string elements;
    for (const Point& centre : flowerCentres(flowers)) {
        const std::vector<Point> points = flowerControlPoints(centre);
        std::string data = "M" + at(points.front());
        for (std::size_t i = 1; i + 2 < points.size(); i += 3)
            data += " C" + at(points[i]) + " " + at(points[i + 1]) + " " + at(points[i + 2]);
        elements += "<svg:path d=\"" + data + " Z\"/>\n";
    }
    return elements;
}

// `count` separate squares of `side` mm, 1 mm apart in rows of 250, as closed LWPOLYLINEs on one layer: a
// perforation or mosaic pattern.
inline std::string separateSquaresDxf(int count, double side)
{
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    const double pitch = side + 1.0;
    for (int i = 0; i < count; ++i) {
        const std::string x0 = std::to_string(pitch * (i % 250)), x1 = std::to_string(pitch * (i % 250) + side);
        const std::string y0 = std::to_string(pitch * (i / 250)), y1 = std::to_string(pitch * (i / 250) + side);
        text += "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n" + x0 + "\n20\n" + y0 + "\n10\n" + x1 + "\n20\n" + y0 +
                "\n10\n" + x1 + "\n20\n" + y1 + "\n10\n" + x0 + "\n20\n" + y1 + "\n";
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

} // namespace sign
