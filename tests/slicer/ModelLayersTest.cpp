#include "ModelLayers.h"

#include "SlicerInputs.h"
#include "Walls.h"

#include <gtest/gtest.h>

using rarorara::ContourLayer;
using rarorara::ContourLoop;
using slicertest::squareUm;

namespace {

constexpr double kPathUm = 600.0;

ContourLayer layerAt(int topUm, std::vector<ContourLoop> loops) { return {topUm, std::move(loops)}; }

} // namespace

// Plain loops are the faces of walls too narrow for a ring: they become a ring half a path width wide, as
// contour rings are. Plain loops along the rings and a brimmed model's brim lines stay lines.
TEST(ModelLayersTest, PlainLoopsAreWallFacesUnlessTheyFollowRingsOrAreBrimLines)
{
    const double faceRing = 100.0 - 9.4 * 9.4;  // a 10 mm face, a ring half a path width wide inside it
    const ContourLoop face{0, squareUm(0, 10)};
    struct Case {
        const char* name;
        std::vector<ContourLayer> contours;
        bool brim;
        size_t lines;      // of the first layer
        double regionMm2;  // of the first layer
    };
    const Case cases[] = {
        {"face", {layerAt(270, {face})}, false, 0, faceRing},
        {"line along a ring's hollow side",
         {layerAt(270, {{1, squareUm(0, 10)}, {1, squareUm(2, 6, true)}, {0, squareUm(2, 6)}})},
         false, 1, 100.0 - 36.0},
        {"brim line around the face of the layer above",
         {layerAt(270, {face, {0, squareUm(-2, 14)}}), layerAt(450, {face})}, true, 1, faceRing},
        {"brimmed, no brim line on the first layer", {layerAt(270, {face}), layerAt(450, {face})}, true, 0, faceRing},
    };
    for (const Case& c : cases) {
        const std::vector<rarorara::ModelLayer> layers = rarorara::layersFromContours(c.contours, kPathUm, c.brim);
        ASSERT_EQ(layers.size(), c.contours.size()) << c.name;
        EXPECT_EQ(layers.front().lines.size(), c.lines) << c.name;
        EXPECT_NEAR(rarorara::regionAreaMm2(layers.front().region), c.regionMm2, 0.01) << c.name;
    }

    // A brimmed model's second layer repeating the first: a loop along the ring is the face of the layer
    // above on the first layer, and a line along the ring on the second.
    const ContourLayer ringed = layerAt(270, {{1, squareUm(0, 10)}, {0, squareUm(0, 10)}});
    const auto repeated = rarorara::layersFromContours({ringed, layerAt(450, ringed.loops)}, kPathUm, true);
    EXPECT_EQ(repeated[0].lines.size(), 0u);
    EXPECT_EQ(repeated[1].lines.size(), 1u);
}

// The last layer ends at the model's top rounded down to the micrometre, never above it, so that a model
// within the build height's tolerance prints no layer above the build height.
TEST(ModelLayersTest, TheLastLayerEndsAtTheTopRoundedDownToTheMicrometre)
{
    struct Case {
        float heightMm;
        int lastTopUm;
        size_t layers;
    };
    const Case cases[] = {
        {100.0f, 100000, 500},    {100.0005f, 100000, 500}, {100.0009f, 100000, 500}, {100.0011f, 100001, 500},
        {20.37f, 20370, 102},     {20.3f, 20270, 101},      {0.1f, 100, 1},
    };
    for (const Case& c : cases) {
        const std::vector<int> tops = rarorara::planLayerTops(c.heightMm, 0.27f, 0.2f);
        ASSERT_FALSE(tops.empty()) << c.heightMm;
        EXPECT_EQ(tops.back(), c.lastTopUm) << c.heightMm;
        EXPECT_EQ(tops.size(), c.layers) << c.heightMm;
    }
}
