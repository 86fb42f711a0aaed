#pragma once

#include "LibRender/zrfCamera.h"

#include <gtest/gtest.h>

namespace zrf {

inline void expectVecNear(const Vector3<double>& expected, const Vector3<double>& actual, double tol = 1e-9)
{
    EXPECT_NEAR(expected.x(), actual.x(), tol);
    EXPECT_NEAR(expected.y(), actual.y(), tol);
    EXPECT_NEAR(expected.z(), actual.z(), tol);
}

// A camera over a width x height viewport at the origin, at eye looking at target with +y up.
inline ref<Camera> makeLookAtCamera(unsigned int width, unsigned int height, const Vector3<double>& eye, const Vector3<double>& target)
{
    ref<Camera> cam = new Camera;
    cam->setViewport(0, 0, width, height);
    cam->setFromLookAt(eye, target, Vector3<double>(0, 1, 0));
    return cam;
}

} // namespace zrf
