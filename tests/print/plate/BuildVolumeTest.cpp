/*
 * Tests the build volume model: a box centred on x and y that rises from z = 0, its bounds check
 * that paints the face a model sticks out through, and the vertex, index, grid, edge and label
 * arrays drawn for it. The bed border width comes from the bed width, and odd sizes halve down
 * while labels keep the sizes given.
 */
#include "print/plate/BuildVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using engine::AABB;
using engine::Vec3;

namespace {

// How many of the line segments run along x (both ends at one y).
int linesAlongX(const std::vector<ColouredVertex>& lines)
{
    int count = 0;
    // Vertices come in pairs, one line segment each; a segment counts when both ends share y but
    // not x.
    for (size_t i = 0; i + 1 < lines.size(); i += 2)
        if (lines[i].position.y == lines[i + 1].position.y && lines[i].position.x != lines[i + 1].position.x)
            ++count;
    return count;
}

bool allFinite(const std::vector<ColouredVertex>& vertices)
{
    for (const ColouredVertex& vertex : vertices)
        if (!std::isfinite(vertex.position.x) || !std::isfinite(vertex.position.y) || !std::isfinite(vertex.position.z))
            return false;
    return true;
}

bool indicesWithin(const std::vector<uint32_t>& indices, size_t vertexCount)
{
    for (uint32_t index : indices)
        if (index >= vertexCount)
            return false;
    return true;
}

} // namespace

// Against a 600 x 600 x 100 volume; a face counts as flagged when its four vertices are painted.
TEST(BuildVolume, BoundsCheckFlagsTheSidesStickingOut)
{
    struct Case {
        const char* name;
        AABB box;
        std::optional<BuildVolume::Face> flagged;
    };
    // At the bed the check lets 0.05 below pass but flags 0.2 below, while the other sides flag
    // the first 0.01 past them; a box merely touching a side, a floating box and an empty box all
    // pass.
    const std::vector<Case> cases{
        {"empty box", AABB(), std::nullopt},
        {"inside", AABB(Vec3(-10, -10, 0), Vec3(10, 10, 50)), std::nullopt},
        {"0.05 below the bed", AABB(Vec3(-10, -10, -0.05f), Vec3(10, 10, 50)), std::nullopt},
        {"floating", AABB(Vec3(-10, -10, 5), Vec3(10, 10, 50)), std::nullopt},
        {"touching every side", AABB(Vec3(-300, -300, 0), Vec3(300, 300, 100)), std::nullopt},
        {"0.2 below the bed", AABB(Vec3(-10, -10, -0.2f), Vec3(10, 10, 50)), BuildVolume::BOTTOM},
        {"too high", AABB(Vec3(-10, -10, 0), Vec3(10, 10, 100.01f)), BuildVolume::TOP},
        {"past the back", AABB(Vec3(-10, -10, 0), Vec3(10, 300.01f, 50)), BuildVolume::BACK},
        {"past the front", AABB(Vec3(-10, -300.01f, 0), Vec3(10, 10, 50)), BuildVolume::FRONT},
        {"past the right", AABB(Vec3(-10, -10, 0), Vec3(300.01f, 10, 50)), BuildVolume::RIGHT},
        {"past the left", AABB(Vec3(-300.01f, -10, 0), Vec3(10, 10, 50)), BuildVolume::LEFT},
    };
    BuildVolume volume(600, 600, 100);
    for (const Case& c : cases) {
        // A box out on every side is checked first, so colours left from that check would show in
        // the comparison below unless the next check clears them.
        volume.checkBounds(AABB(Vec3(-400, -400, -1), Vec3(400, 400, 200)));
        EXPECT_EQ(volume.checkBounds(c.box), c.flagged.has_value()) << c.name;
        EXPECT_EQ(volume.outOfVolume(), c.flagged.has_value()) << c.name;
        for (int face = 0; face < BuildVolume::FACE_COUNT; ++face) {
            // Faces are indexed in the Face enum's order, four vertices each; unflagged faces
            // expect an all-zero colour.
            const engine::Color4B expected =
                c.flagged == face ? BuildVolume::OUT_OF_VOLUME_COLOUR : engine::Color4B(0, 0, 0, 0);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(volume.faceVertices()[static_cast<size_t>(face * 4 + k)].colour, expected)
                    << c.name << ", face " << face;
        }
    }
}

TEST(BuildVolume, ArraysDescribeTheVolume)
{
    const BuildVolume volume(600, 600, 100);
    // The 600 width and depth halve to ±300 about the origin; the height runs from 0 to 100.
    EXPECT_EQ(volume.box()._min, Vec3(-300, -300, 0));
    EXPECT_EQ(volume.box()._max, Vec3(300, 300, 100));
    EXPECT_EQ(volume.faceVertices().size(), 24u);
    EXPECT_EQ(volume.faceIndices().size(), 36u);
    EXPECT_TRUE(indicesWithin(volume.faceIndices(), 24));
    EXPECT_EQ(volume.bedVertices().size(), 16u);
    EXPECT_EQ(volume.bedIndices().size(), 24u);
    EXPECT_TRUE(indicesWithin(volume.bedIndices(), 16));
    // 122 grid segments in all, 61 of them along x.
    EXPECT_EQ(linesAlongX(volume.gridLines()), 61);
    EXPECT_EQ(volume.gridLines().size(), 2u * 122u);
    // Eight edges and three axes.
    EXPECT_EQ(volume.edgeLines().size(), 2u * 11u);
    EXPECT_EQ(volume.labels()[2].text, "100 mm");
}

// The bed's border is a fifth of the half width wide on every side, also on a bed of another depth.
TEST(BuildVolume, BedBorderComesFromTheWidth)
{
    struct Case {
        int width;
        int depth;
        Vec3 innerCorner;
    };
    // The inner corner lies a fifth of the half width inside the edge: 600 gives a 60 border, so
    // 300 - 60 = 240, and 200 - 60 = 140 on the 400 deep bed; 301 halves to 150 with a 30 border,
    // giving 120 and 300 - 30 = 270.
    for (const Case& c : {Case{600, 600, {240, 240, 0}}, Case{600, 400, {240, 140, 0}}, Case{301, 600, {120, 270, 0}}})
        EXPECT_EQ(BuildVolume(c.width, c.depth, 100).bedVertices()[3].position, c.innerCorner) << c.width << " x " << c.depth;
}

TEST(BuildVolume, OddSizesHalveDownButLabelTheSizeGiven)
{
    const BuildVolume volume(301, 201, 99);
    // 301 and 201 halve down to 150 and 100 in the box.
    EXPECT_EQ(volume.box()._max, Vec3(150, 100, 99));
    EXPECT_EQ(volume.labels()[0].text, "301 mm");
    EXPECT_EQ(volume.labels()[1].text, "201 mm");
    // x = -120 equals minus the inner edge of this bed's 30 border, 150 - 30.
    EXPECT_EQ(volume.labels()[0].position, Vec3(-120, 110, 0));
}

// A bed much shallower than wide turns its border inside out; the arrays still hold only numbers.
TEST(BuildVolume, ShallowBedStaysFinite)
{
    // Half the 40 depth is 20 but the border from the 600 width is 60, so the inner edge lies 40
    // past the centre; only 5 grid segments run along x.
    const BuildVolume volume(600, 40, 100);
    EXPECT_TRUE(allFinite(volume.bedVertices()));
    EXPECT_TRUE(allFinite(volume.gridLines()));
    EXPECT_TRUE(allFinite(volume.edgeLines()));
    EXPECT_EQ(linesAlongX(volume.gridLines()), 5);
}
