// Picking the letter under a ray: nearest visible body wins.
#include "editor/view/LetterPicking.h"
#include "geometry/LetterFixtures.h"

#include <gtest/gtest.h>

using editor::LetterPick;
using editor::pickLetter;
using engine::Ray;
using engine::Vec3;

namespace {

class LetterPickingTest : public testing::Test {
protected:
    LetterPickingTest()
    {
        // A low letter first, a taller one over the same ground after it.
        letters.emplace_back().body = testletters::boxMesh(Vec3(-10, -10, 0), Vec3(10, 10, 10));
        letters.emplace_back().body = testletters::boxMesh(Vec3(-5, -5, 0), Vec3(5, 5, 20));
    }

    LetterPick pick(const Ray& ray) const { return pickLetter(letters, ray, [&](std::size_t i) { return visible[i]; }); }

    std::vector<LetterModel> letters;
    std::vector<bool> visible{true, true};
    const Ray down{Vec3(0, 0, 100), Vec3(0, 0, -1)};
};

TEST_F(LetterPickingTest, OverlappingLettersGiveTheNearerOne)
{
    const LetterPick hit = pick(down);
    EXPECT_EQ(hit.letterIndex, 1);
    EXPECT_EQ(hit.distance, 80);
    EXPECT_EQ(hit.point, Vec3(0, 0, 20));
    EXPECT_EQ(hit.normal, Vec3(0, 0, 1));
    ASSERT_GE(hit.triangleIndex, 0);
    EXPECT_EQ(letters[1].body.faces[std::size_t(hit.triangleIndex)].normal, Vec3(0, 0, 1));
    // From below both bottoms lie at z = 0: on equal distances the earlier letter wins.
    EXPECT_EQ(pick(Ray(Vec3(0, 0, -50), Vec3(0, 0, 1))).letterIndex, 0);
    // Beside the tall letter only the low one is under the ray.
    EXPECT_EQ(pick(Ray(Vec3(8, 8, 100), Vec3(0, 0, -1))).letterIndex, 0);
}

TEST_F(LetterPickingTest, HiddenLetterIsNeverPicked)
{
    visible[1] = false;
    EXPECT_EQ(pick(down).letterIndex, 0);
    EXPECT_EQ(pick(down).distance, 90);
    visible[0] = false;
    EXPECT_EQ(pick(down).letterIndex, -1);
}

TEST_F(LetterPickingTest, EmptySpaceAndNoLettersGiveNone)
{
    EXPECT_EQ(pick(Ray(Vec3(50, 50, 100), Vec3(0, 0, -1))).letterIndex, -1);
    EXPECT_EQ(pick(Ray(Vec3(0, 0, 100), Vec3(0, 0, 1))).letterIndex, -1); // pointing away
    letters.clear();
    EXPECT_EQ(pick(down).letterIndex, -1);
}

TEST_F(LetterPickingTest, BoxAloneIsNoHit)
{
    // One slanted triangle: the ray crosses its box but not the triangle.
    letters.resize(1);
    letters[0].body = testletters::meshOf({{0, 0, 0}, {10, 0, 10}, {0, 10, 10}}, {{0, 1, 2}});
    EXPECT_EQ(pick(Ray(Vec3(9, 9, 100), Vec3(0, 0, -1))).letterIndex, -1);
    EXPECT_EQ(pick(Ray(Vec3(2, 2, 100), Vec3(0, 0, -1))).letterIndex, 0);
}

} // namespace
