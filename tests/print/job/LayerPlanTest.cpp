// Layer plans of a print task.
#include "print/job/LayerPlan.h"

#include "slicing/SlicerConfig.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>

using namespace print;

namespace {

using Runs = std::vector<std::pair<int, int>>; // (thickness, how many in a row)

Runs runsOf(const std::vector<int>& thicknesses)
{
    Runs runs;
    for (int t : thicknesses)
        if (!runs.empty() && runs.back().first == t)
            ++runs.back().second;
        else
            runs.emplace_back(t, 1);
    return runs;
}

SlicerConfig layers(float layerHeight, float firstLayerHeight)
{
    SlicerConfig config;
    config.layerHeight = layerHeight;
    config.firstLayerHeight = firstLayerHeight;
    return config;
}

struct UniformCase {
    float layer;
    float first;
    int heightUm;
    Runs runs;
};

TEST(LayerPlan, EvenLayers)
{
    const UniformCase cases[] = {
        {0.18f, 0.27f, 20000, {{270, 1}, {180, 103}, {170, 7}}},
        {0.18f, 0.27f, 300, {{300, 1}}},
        {0.18f, 0.27f, 100, {}},
        {0.3f, 0.27f, 10000, {{310, 10}, {300, 23}}},
        {0.25f, 0.27f, 1000, {{270, 1}, {250, 1}, {240, 2}}}, // the first layer's extra comes off the last two
    };
    for (const UniformCase& c : cases) {
        std::vector<int> thicknesses{1};
        ASSERT_TRUE(planUniformLayers(layers(c.layer, c.first), c.heightUm, thicknesses));
        EXPECT_EQ(runsOf(thicknesses), c.runs) << c.layer << " " << c.first << " " << c.heightUm;
        if (!thicknesses.empty()) {
            EXPECT_EQ(std::accumulate(thicknesses.begin(), thicknesses.end(), 0), c.heightUm);
        }
    }
}

TEST(LayerPlan, UnusableLayerHeightsAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, float> refused[] = {{0.0f, 0.27f}, {0.0009f, 0.27f}, {-0.2f, 0.27f},
                                               {nan, 0.27f},  {0.2f, nan},      {1.0e9f, 0.27f}};
    for (const auto& [layer, first] : refused) {
        std::vector<int> thicknesses{1};
        EXPECT_FALSE(planUniformLayers(layers(layer, first), 20000, thicknesses)) << layer << " " << first;
        EXPECT_TRUE(thicknesses.empty());
        std::vector<int> tops{1};
        EXPECT_FALSE(planLayerTops(20.0f, layers(layer, first), SliceJob(), tops));
        EXPECT_TRUE(tops.empty());
    }
    std::vector<int> thicknesses;
    EXPECT_FALSE(planUniformLayers(layers(0.001f, 0.27f), 1000000000, thicknesses)); // too many layers
    EXPECT_TRUE(planUniformLayers(layers(0.001f, 0.27f), 20000, thicknesses));
}

TEST(LayerPlan, TopsAreRunningSums)
{
    std::vector<int> tops;
    ASSERT_TRUE(planLayerTops(20.0f, layers(0.18f, 0.27f), SliceJob(), tops));
    ASSERT_EQ(tops.size(), 111u);
    EXPECT_EQ(tops[0], 270);
    EXPECT_EQ(tops[1], 450);
    EXPECT_EQ(tops.back(), 20000);
    ASSERT_TRUE(planLayerTops(0.1f, layers(0.18f, 0.27f), SliceJob(), tops));
    EXPECT_TRUE(tops.empty());
    EXPECT_FALSE(planLayerTops(std::numeric_limits<float>::infinity(), layers(0.18f, 0.27f), SliceJob(), tops));
}

// Whatever the layers, the plan ends at the task's own top (its height in whole micrometres): the slicer
// judges the height it is given, so a plan ending above the top makes a letter too tall that is not, and
// one ending below lets through one that is.
TEST(LayerPlan, TheLastLayerEndsAtTheTasksTop)
{
    SliceJob ramp;
    ramp.layerPoints = {{0.0f, 0.1f}, {50.0f, 0.3f}};
    const std::pair<float, float> qualities[] = {{0.1f, 0.2f}, {0.18f, 0.27f}, {0.2f, 0.27f}, {0.27f, 0.27f},
                                                  {0.3f, 0.3f}, {0.25f, 0.27f}};
    for (const float height : {99.99f, 100.0f, 100.000008f, 100.01f, 100.1f, 1.0f, 20.0f}) {
        for (const auto& [layer, first] : qualities)
            for (const SliceJob& job : {SliceJob(), ramp}) {
                std::vector<int> tops;
                ASSERT_TRUE(planLayerTops(height, layers(layer, first), job, tops));
                ASSERT_FALSE(tops.empty());
                EXPECT_EQ(tops.back(), int(height * 1000.0f)) << height << " mm, layers of " << layer;
                for (std::size_t i = 1; i < tops.size(); ++i)
                    ASSERT_GT(tops[i], tops[i - 1]) << height << " mm, layers of " << layer;
                const int last = tops.size() > 1 ? tops.back() - tops[tops.size() - 2] : tops.back();
                EXPECT_GE(last, 50) << height << " mm, layers of " << layer;
            }
    }
}

TEST(LayerPlan, VariableLayersFollowThePoints)
{
    std::vector<int> thicknesses;
    SliceJob flat;
    flat.layerPoints = {{0.0f, 0.2f}, {10.0f, 0.2f}};
    ASSERT_TRUE(planVariableLayers(layers(0.2f, 0.2f), flat.layerPoints, 1.0f, thicknesses));
    EXPECT_EQ(runsOf(thicknesses), (Runs{{200, 5}}));

    // From 0.1 mm at the bed to 0.3 mm at 4 mm: the layers thicken steadily and fill the height.
    const std::vector<std::pair<float, float>> ramp{{0.0f, 0.1f}, {4.0f, 0.3f}};
    ASSERT_TRUE(planVariableLayers(layers(0.2f, 0.1f), ramp, 4.0f, thicknesses));
    ASSERT_GT(thicknesses.size(), 15u);
    for (std::size_t i = 1; i < thicknesses.size(); ++i) {
        EXPECT_GE(thicknesses[i], thicknesses[i - 1]);
        EXPECT_GE(thicknesses[i], 99);
        EXPECT_LE(thicknesses[i], 300);
        EXPECT_TRUE(thicknesses[i] % 10 == 0 || thicknesses[i] % 10 == 9) << thicknesses[i]; // 0.01 mm, truncated
    }
    const int total = std::accumulate(thicknesses.begin(), thicknesses.end(), 0);
    EXPECT_NEAR(total, 4000, 160);

    // Points above the job's height: the first layer alone when none lies above it.
    ASSERT_TRUE(planVariableLayers(layers(0.2f, 0.3f), {{-1.0f, 0.2f}, {0.2f, 0.2f}}, 0.2f, thicknesses));
    EXPECT_EQ(thicknesses, std::vector<int>{300});

    // The task of a job with points: none when the first layer is more than twice the height.
    SliceJob job;
    job.layerPoints = ramp;
    std::vector<int> tops;
    ASSERT_TRUE(planLayerTops(0.1f, layers(0.2f, 0.27f), job, tops));
    EXPECT_TRUE(tops.empty());
    ASSERT_TRUE(planLayerTops(4.0f, layers(0.2f, 0.1f), job, tops));
    EXPECT_EQ(tops.back(), 4000) << "the last layer ends at the task's top, not at the layers' sum " << total;
}

TEST(LayerPlan, UnusablePointsAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<std::pair<float, float>>> refused{
        {{1.0f, 0.2f}, {1.0f, 0.3f}}, // heights must rise
        {{2.0f, 0.2f}, {1.0f, 0.3f}},
        {{1.0f, nan}},
        {{nan, 0.2f}},
        {{1.0f, 1.0e9f}},
    };
    for (const auto& points : refused) {
        std::vector<int> thicknesses{1};
        EXPECT_FALSE(planVariableLayers(layers(0.2f, 0.27f), points, 5.0f, thicknesses));
        EXPECT_TRUE(thicknesses.empty());
    }
    std::vector<int> thicknesses;
    EXPECT_FALSE(planVariableLayers(layers(0.0f, 0.27f), {{1.0f, 0.2f}}, 5.0f, thicknesses));
    EXPECT_FALSE(planVariableLayers(layers(0.2f, 0.0f), {{1.0f, 0.2f}}, 5.0f, thicknesses));
}

} // namespace
