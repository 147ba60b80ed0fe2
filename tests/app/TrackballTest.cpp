// One step of the virtual trackball: its lift of the points onto the sphere or the sheet, and the camera's turn.
#include "app/Trackball.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Quaternion;
using engine::Vec3;

TEST(Trackball, EqualPointsDoNotTurn)
{
    const TrackballStep step = trackballStep(Quaternion(), 1.0f, 0.3f, -0.2f, 0.3f, -0.2f);
    EXPECT_EQ(step.angle, 0.0f);
    EXPECT_TRUE(std::isfinite(step.axis.x) && std::isfinite(step.axis.y) && std::isfinite(step.axis.z));
    EXPECT_NEAR(step.axis.length(), 1.0f, 1e-6f);
}

TEST(Trackball, PointsAreLiftedOntoTheSphereOrTheSheet)
{
    // A point at the radius lies on the sheet (z = 0.5): from the centre (z = 1) the chord is known.
    TrackballStep step = trackballStep(Quaternion(), 1.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    const float chord = std::sqrt(1.0f + 0.25f);
    EXPECT_NEAR(step.angle, std::asin(chord / 2.0f), 1e-6f);
    EXPECT_NEAR(std::fabs(step.axis.y), 1.0f, 1e-6f);

    // A small drag near the centre stays on the sphere.
    step = trackballStep(Quaternion(), 1.0f, 0.0f, 0.0f, 0.1f, 0.0f);
    const float delta = std::sqrt(0.01f + std::pow(1.0f - std::sqrt(0.99f), 2.0f));
    EXPECT_NEAR(step.angle, std::asin(delta / 2.0f), 1e-6f);
}

TEST(Trackball, TheTurnFollowsTheCameraRotation)
{
    const TrackballStep step =
        trackballStep(Quaternion(Vec3::UNIT_X, 3.14159265f / 2.0f), 1.0f, 0.0f, 0.0f, 0.0f, 0.1f);
    EXPECT_GT(step.angle, 0.0f);
    EXPECT_NEAR(std::fabs(step.axis.x), 1.0f, 1e-5f);
}
