/*
 * Drives a trackball manipulator with pointer positions and checks what it does to the camera,
 * with no window or rendering involved. Most tests build a camera that looks at the rotation
 * point, start a navigation mode at one pixel, update it at another, and compare the eye, the view
 * matrix or a projected point. The return value of updateNavigation is checked too, since it is
 * false when there is nothing to apply. A second drag on the same manipulator is preceded by
 * endNavigation.
 */
#include "LibCore/zrfMath.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibViewing/zrfManipulatorTrackball.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zrf;

namespace {

// A NaN or infinity in any of the 16 elements fails, which catches a view matrix built from a
// zero-length or parallel vector.
bool isFinite(const Matrix4<double>& m)
{
    for (int i = 0; i < 16; ++i)
    {
        if (!std::isfinite(m.ptr()[i])) return false;
    }
    return true;
}

struct Rig
{
    ref<Camera> camera;
    ref<ManipulatorTrackball> manipulator;
};

// The camera looks straight at the rotation point, so in the default 200 x 100 viewport that point
// projects to the centre, (100, 50). The pointer positions in the tests are chosen around that
// pixel.
Rig makeSetup(const Vector3<double>& eye, const Vector3<double>& rotationPoint, unsigned int width = 200, unsigned int height = 100)
{
    Rig s;
    s.camera = makeLookAtCamera(width, height, eye, rotationPoint);
    s.manipulator = new ManipulatorTrackball;
    s.manipulator->setCamera(s.camera.p());
    s.manipulator->setRotationPoint(rotationPoint);
    return s;
}

} // namespace

// Without a camera a start request is ignored and the mode stays NONE, and an update with no
// active navigation reports false.
TEST(ManipulatorTrackball, DefaultsAndStartWithoutCamera)
{
    ref<ManipulatorTrackball> m = new ManipulatorTrackball;
    EXPECT_EQ(ManipulatorTrackball::NONE, m->activeNavigation());
    EXPECT_EQ(1.0, m->rotateSensitivity());
    EXPECT_EQ(1.0, m->rollSensitivity());
    EXPECT_EQ(1.0, m->walkSensitivity());
    EXPECT_EQ(1.0, m->minWalkTargetDistance());
    EXPECT_FALSE(m->reverseZoom());
    EXPECT_FALSE(m->updateNavigation(3, 4));
    m->startNavigation(ManipulatorTrackball::PAN, 1, 1);
    EXPECT_EQ(ManipulatorTrackball::NONE, m->activeNavigation());
}

TEST(ManipulatorTrackball, ProjectToSphere)
{
    expectVecNear(Vector3<double>(0, 0, 0.8), ManipulatorTrackball::projectToSphere(0.8, 0, 0));
    // Far from the centre the depth follows a hyperbola instead of the sphere: radius 0.8 at
    // distance 1 gives 0.8 * 0.8 / 2 / 1 = 0.32. The point therefore stays defined outside the
    // sphere.
    expectVecNear(Vector3<double>(1, 0, 0.32), ManipulatorTrackball::projectToSphere(0.8, 1, 0));
}

TEST(ManipulatorTrackball, ZoomScalesFrontHeightAndDragBackRestores)
{
    for (bool reverse : {false, true})
    {
        Rig s = makeSetup(Vector3<double>(0, 0, 10), Vector3<double>(0, 0, 0));
        s.manipulator->setReverseZoom(reverse);
        const double h = s.camera->frontPlaneFrustumHeight();
        const Vector3<double> eye = s.camera->position();
        s.manipulator->startNavigation(ManipulatorTrackball::ZOOM, 100, 100);
        // An update at the start pixel has no movement to apply, so it reports false.
        EXPECT_FALSE(s.manipulator->updateNavigation(100, 100));
        ASSERT_TRUE(s.manipulator->updateNavigation(100, 50));
        // Half of the 100 pixel height gives a factor of 1 + 0.5 = 1.5, and reversed zoom divides
        // by it. The eye stays put because only the frustum height changes.
        EXPECT_NEAR(reverse ? h / 1.5 : h * 1.5, s.camera->frontPlaneFrustumHeight(), 1e-12);
        expectVecNear(eye, s.camera->position());
        ASSERT_TRUE(s.manipulator->updateNavigation(100, 100));
        EXPECT_NEAR(h, s.camera->frontPlaneFrustumHeight(), 1e-12);
    }
}

TEST(ManipulatorTrackball, PanKeepsPointUnderPointer)
{
    // Perspective: the rotation point follows the pointer.
    Rig s = makeSetup(Vector3<double>(1, 2, 10), Vector3<double>(0, 0, 0));
    Vector3<double> before, after;
    ASSERT_TRUE(s.camera->project(Vector3<double>(0, 0, 0), &before));
    s.manipulator->startNavigation(ManipulatorTrackball::PAN, 100, 50);
    ASSERT_TRUE(s.manipulator->updateNavigation(113, 43));
    ASSERT_TRUE(s.camera->project(Vector3<double>(0, 0, 0), &after));
    // The pointer moved from (100, 50) to (113, 43), and the projected point must move by the same
    // 13 and -7 pixels.
    EXPECT_NEAR(13.0, after.x() - before.x(), 1e-6);
    EXPECT_NEAR(-7.0, after.y() - before.y(), 1e-6);

    // Orthographic: a drag across the viewport moves the scene by the whole view width.
    Rig o = makeSetup(Vector3<double>(0, 0, 10), Vector3<double>(0, 0, 0));
    o.camera->setProjectionAsOrtho(10, 0.1, 100);
    o.manipulator->startNavigation(ManipulatorTrackball::PAN, 0, 50);
    ASSERT_TRUE(o.manipulator->updateNavigation(200, 50));
    // A view height of 10 at aspect 200 / 100 is 20 wide. Dragging the scene right by all of it
    // moves the eye 20 to the left.
    expectVecNear(Vector3<double>(-20, 0, 10), o.camera->position());
}

TEST(ManipulatorTrackball, WalkInsideMinimumDistance)
{
    // The eye is 0.5 from its target, below the minimum of 1, so the step is scaled by 1: 0.5 +
    // 0.2 = 0.7. Scaling by the true distance would end at 0.6.
    Rig s = makeSetup(Vector3<double>(0, 0, 0.5), Vector3<double>(0, 0, 0));
    s.manipulator->setMinWalkTargetDistance(1.0);
    s.manipulator->setWalkSensitivity(2.0);
    s.manipulator->startNavigation(ManipulatorTrackball::WALK, 100, 50);
    ASSERT_TRUE(s.manipulator->updateNavigation(100, 40)); // dy = 0.1: walks back 0.1 * 1 * 2
    expectVecNear(Vector3<double>(0, 0, 0.7), s.camera->position());
}

TEST(ManipulatorTrackball, RotateTurnsModelWithPointer)
{
    Rig s = makeSetup(Vector3<double>(0, 0, 10), Vector3<double>(0, 0, 0));
    // With zero sensitivity the drag is still accepted, but the view matrix must stay exactly
    // equal.
    s.manipulator->setRotateSensitivity(0.0);
    const Matrix4<double> before = s.camera->viewMatrix();
    s.manipulator->startNavigation(ManipulatorTrackball::ROTATE, 100, 50);
    EXPECT_TRUE(s.manipulator->updateNavigation(150, 50));
    EXPECT_EQ(before, s.camera->viewMatrix());

    s.manipulator->endNavigation();
    s.manipulator->setRotateSensitivity(1.0);
    Vector3<double> nearBefore, nearAfter;
    // The rotation point itself would not move on screen, so a point one unit nearer to the eye is
    // tracked; it has to follow the pointer to the right.
    ASSERT_TRUE(s.camera->project(Vector3<double>(0, 0, 1), &nearBefore));
    s.manipulator->startNavigation(ManipulatorTrackball::ROTATE, 100, 50);
    ASSERT_TRUE(s.manipulator->updateNavigation(130, 50));
    ASSERT_TRUE(s.camera->project(Vector3<double>(0, 0, 1), &nearAfter));
    EXPECT_GT(nearAfter.x(), nearBefore.x() + 1.0);
    EXPECT_NEAR(nearBefore.y(), nearAfter.y(), 1e-9);
    // About the up axis through the rotation point: distance and height kept.
    EXPECT_NEAR(10.0, s.camera->position().length(), 1e-9);
    EXPECT_NEAR(0.0, s.camera->position().y(), 1e-9);
}

TEST(ManipulatorTrackball, SetViewKeepsDistanceToRotationPoint)
{
    const Vector3<double> rp(1, 2, 3);
    // The offset (6, 0, 8) has length 10, so looking along -z must put the eye 10 units from the
    // point on the +z side.
    Rig s = makeSetup(rp + Vector3<double>(6, 0, 8), rp);
    s.manipulator->setView(Vector3<double>(0, 0, -1), Vector3<double>(0, 1, 0));
    expectVecNear(rp + Vector3<double>(0, 0, 10), s.camera->position());
    expectVecNear(Vector3<double>(0, 0, -1), s.camera->direction());
}

// An eye at the rotation point, or one the coordinates far from the origin cannot tell from it, is placed at a
// distance they resolve; an up vector along the new direction leaves the camera as it is.
TEST(ManipulatorTrackball, SetViewFromTheRotationPointKeepsAViewMatrix)
{
    for (const Vector3<double>& rp : { Vector3<double>(1, 2, 3), Vector3<double>(1e17, 0, 0), Vector3<double>(4e29, 4e29, -4e29) })
    {
        SCOPED_TRACE(rp.x());
        // The offset grows with the coordinates because a fixed 10 would be rounded away: near
        // 4e29 neighbouring doubles are about 7e13 apart.
        Rig s = makeSetup(rp + Vector3<double>(0, 0, 10.0 + 1e-6 * rp.length()), rp);
        // Moving the rotation point onto the eye makes the distance zero, leaving setView no
        // length of its own to keep.
        s.manipulator->setRotationPoint(s.camera->position());
        s.manipulator->setView(Vector3<double>(1, 0, 0), Vector3<double>(0, 0, 1));
        expectVecNear(Vector3<double>(1, 0, 0), s.camera->direction());
        EXPECT_TRUE(isFinite(s.camera->viewMatrix()));

        const Matrix4<double> before = s.camera->viewMatrix();
        s.manipulator->setView(Vector3<double>(0, 0, 1), Vector3<double>(0, 0, 1));
        EXPECT_EQ(before, s.camera->viewMatrix());
    }
}

// Roll is measured as the pointer's angle around the projected rotation point, here pixel (100,
// 50), so it needs both a projectable point and a pointer away from it.
TEST(ManipulatorTrackball, RollAboutLineOfSight)
{
    // Pointer on the projected rotation point: no defined angle, nothing changes.
    Rig s = makeSetup(Vector3<double>(0, 0, 10), Vector3<double>(0, 0, 0));
    const Matrix4<double> before = s.camera->viewMatrix();
    s.manipulator->startNavigation(ManipulatorTrackball::ROLL, 100, 50);
    EXPECT_FALSE(s.manipulator->updateNavigation(150, 50));
    EXPECT_EQ(before, s.camera->viewMatrix());

    // A quarter turn counter-clockwise is limited to 1 radian; the eye stays, up turns.
    s.manipulator->endNavigation();
    s.manipulator->startNavigation(ManipulatorTrackball::ROLL, 150, 50);
    ASSERT_TRUE(s.manipulator->updateNavigation(100, 100));
    EXPECT_TRUE(isFinite(s.camera->viewMatrix()));
    expectVecNear(Vector3<double>(0, 0, 10), s.camera->position());
    const Vector3<double> up = s.camera->up();
    // The full quarter turn would be 1.571 radians. The tilt of up from the y axis is compared by
    // magnitude, so the sign of the turn is not tested.
    EXPECT_NEAR(1.0, std::fabs(std::atan2(up.x(), up.y())), 1e-9);

    // A rotation point in the eye's plane cannot be projected: skipped.
    Rig e = makeSetup(Vector3<double>(0, 0, 10), Vector3<double>(0, 0, 0));
    // The eye is at z = 10 looking along -z, so this point has depth 0 and the perspective divide
    // has no result.
    e.manipulator->setRotationPoint(Vector3<double>(1, 0, 10));
    const Matrix4<double> eBefore = e.camera->viewMatrix();
    e.manipulator->startNavigation(ManipulatorTrackball::ROLL, 150, 50);
    EXPECT_FALSE(e.manipulator->updateNavigation(100, 100));
    EXPECT_EQ(eBefore, e.camera->viewMatrix());
}
