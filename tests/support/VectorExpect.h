/*
 * Checks two vectors in a test, reporting each of x, y and z that strays beyond the tolerance as
 * its own failure.
 */
#pragma once

#include "engine/math/Vec3.h"

#include <gtest/gtest.h>

namespace testsupport {

// Component-wise EXPECT_NEAR of two vectors.
inline void expectNear(const engine::Vec3& actual, const engine::Vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace testsupport
