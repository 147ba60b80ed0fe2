#pragma once

#include "geometry/LetterFixtures.h"

#include "geometry/LetterModel.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testplate {

// A letter whose body is a box of the given size standing on z = 0 with its lower left corner at (x, y).
inline LetterModel boxLetter(float width, float depth, float x = 0.0f, float y = 0.0f, float height = 10.0f)
{
    LetterModel letter;
    letter.body = testletters::boxMesh(engine::Vec3(x, y, 0.0f), engine::Vec3(x + width, y + depth, height));
    return letter;
}

// One box-shaped part of a letter, between two corners.
struct PartBox {
    engine::Vec3 low;
    engine::Vec3 high;
};

// A counter-clockwise square path of the part's footprint, in units.
inline Path squareOf(const PartBox& box, bool clockwise)
{
    auto unit = [](float mm) { return static_cast<ClipperLibX::cInt>(mm * 1000.0f); };
    Path path{{unit(box.low.x), unit(box.low.y)},
              {unit(box.high.x), unit(box.low.y)},
              {unit(box.high.x), unit(box.high.y)},
              {unit(box.low.x), unit(box.high.y)}};
    if (clockwise)
        std::reverse(path.begin(), path.end());
    return path;
}

// A letter of separate box parts whose one outline record and base hold one square per part, tagged with
// the part's component; the parts listed in clockwiseParts run clockwise in the record.
inline LetterModel letterOfParts(const std::string& name, const std::vector<PartBox>& parts,
                          const std::vector<int32_t>& clockwiseParts = {})
{
    LetterModel letter;
    letter.name = name;
    std::vector<engine::Vec3> points;
    std::vector<testletters::Triangle> triangles;
    OutlineShape record;
    record.kind = 1;
    record.offset = 0.5f;
    record.width = -1.0f;
    record.endOffset = 0.25f;
    record.endWidth = -0.75f;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const MeshData box = testletters::boxMesh(parts[p].low, parts[p].high);
        const auto first = static_cast<int32_t>(points.size());
        for (const MeshVertex& vertex : box.vertices)
            points.push_back(vertex.position);
        for (const MeshFace& face : box.faces)
            triangles.push_back({face.v[0] + first, face.v[1] + first, face.v[2] + first});
        const bool clockwise = std::find(clockwiseParts.begin(), clockwiseParts.end(), static_cast<int32_t>(p)) !=
                               clockwiseParts.end();
        record.paths.push_back(squareOf(parts[p], clockwise));
        record.components.push_back(static_cast<int32_t>(p));
        letter.outlines.base.paths.push_back(squareOf(parts[p], false));
        letter.outlines.base.components.push_back(static_cast<int32_t>(p));
    }
    record.pathCount = static_cast<int32_t>(record.paths.size());
    letter.outlines.shapes.push_back(record);
    letter.body = testletters::meshOf(points, triangles);
    return letter;
}

} // namespace testplate
