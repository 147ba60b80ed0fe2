// The resource size chosen by the frame height, and the content scale factor it gives.
#include "app/ResolutionPolicy.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Input frame height, with the expected resource size and content scale.
struct ResolutionCase {
    float frameHeight;
    engine::Size resource;
    float scale;
};

// Makes gtest print the frame height of a failing case instead of its raw bytes.
void PrintTo(const ResolutionCase& c, std::ostream* out) { *out << "frame height " << c.frameHeight; }

class ResolutionPolicyTest : public testing::TestWithParam<ResolutionCase> {};

TEST_P(ResolutionPolicyTest, ResourceSizeAndScaleFollowTheFrameHeight)
{
    const ResolutionCase& c = GetParam();
    EXPECT_EQ(resourceSizeForFrameHeight(c.frameHeight), c.resource);
    EXPECT_FLOAT_EQ(contentScaleFactorForFrameHeight(c.frameHeight), c.scale);
}

// The edges of each range: up to 640 gives 960 × 640 at 0.5, 641–1080 gives 1920 × 1080 at 1, and
// above 1080 gives 2048 × 1536 at 2048/1920 ≈ 1.067.
INSTANTIATE_TEST_SUITE_P(Boundaries, ResolutionPolicyTest,
                         testing::Values(ResolutionCase{640.0f, {960.0f, 640.0f}, 0.5f},
                                         ResolutionCase{641.0f, {1920.0f, 1080.0f}, 1.0f},
                                         ResolutionCase{1080.0f, {1920.0f, 1080.0f}, 1.0f},
                                         ResolutionCase{1081.0f, {2048.0f, 1536.0f}, 2048.0f / 1920.0f}),
                         [](const testing::TestParamInfo<ResolutionCase>& info) {
                             // Case names come from the height cut to a whole number, such as
                             // FrameHeight641.
                             return "FrameHeight" + std::to_string(int(info.param.frameHeight));
                         });

} // namespace
