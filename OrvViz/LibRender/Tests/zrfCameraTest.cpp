/*
 * Checks the camera's matrices, projections, picking rays, selection volumes and fitting, and the
 * animation between two views. Most tests work on numbers alone: they place a camera on the +z
 * axis looking at the origin, so that expected values can be worked out by hand. Failure cases are
 * followed through to the queries that depend on the broken matrix, with log messages captured
 * where they are part of the result. The last test draws a cube through the fixture and compares
 * the pixels it covers with the projected corners of its box.
 */
#include "LibCore/zrfArray.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfMath.h"
#include "LibGeometry/zrfPartitionPlane.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfCameraAnimation.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "Support/zrfGLTestFixture.h"
#include "Support/zrfImageCompare.h"
#include "Support/zrfTestCameras.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace zrf;

namespace {

// Compares whole messages, so a changed wording in the camera code fails the tests that use this.
bool logged(LogCaptureScope& capture, const char* text)
{
    for (const String& m : capture.messages())
    {
        if (m == String(text)) return true;
    }
    return false;
}

// From +z with +y up, world x runs right and world y runs up in the window, and the origin lands
// in the viewport's centre.
ref<Camera> lookingAtOrigin(unsigned int width, unsigned int height, double distance = 10.0)
{
    return makeLookAtCamera(width, height, Vector3<double>(0, 0, distance), Vector3<double>(0, 0, 0));
}

} // namespace

TEST(Camera, NewCameraAndViewportFollowsProjection)
{
    ref<Camera> cam = new Camera;
    EXPECT_EQ(Camera::PERSPECTIVE, cam->projection());
    EXPECT_EQ(40.0, cam->fieldOfViewYDeg());
    EXPECT_EQ(0.05, cam->nearPlane());
    EXPECT_EQ(10000.0, cam->farPlane());
    EXPECT_EQ(1.0, cam->aspectRatio());
    // The height follows from 2 * near * tan(fov / 2) = 2 * 0.05 * tan(20 degrees) = 0.036397.
    // Without a viewport there are no pixels to divide it by, so the pixel height is 0.
    EXPECT_NEAR(0.036397, cam->frontPlaneFrustumHeight(), 1e-6);
    EXPECT_EQ(0.0, cam->frontPlanePixelHeight());

    cam->setViewport(0, 0, 800, 600);
    EXPECT_DOUBLE_EQ(cam->frontPlaneFrustumHeight() / 600.0, cam->frontPlanePixelHeight());
    // Setting the viewport also changes the aspect ratio to 800 / 600, and the x scale is the y
    // scale divided by it.
    EXPECT_DOUBLE_EQ(cam->projectionMatrix()(1, 1) * 600.0 / 800.0, cam->projectionMatrix()(0, 0));

    const MatrixState state(*cam);
    EXPECT_EQ(800u, state.viewportSize().x());
    EXPECT_EQ(600u, state.viewportSize().y());
    EXPECT_FLOAT_EQ(static_cast<float>(cam->projectionMatrix()(0, 0)), state.projectionMatrix()(0, 0));
}

TEST(Camera, LookAtAndItsFailure)
{
    ref<Camera> cam = lookingAtOrigin(100, 100);
    expectVecNear(Vector3<double>(0, 0, 10), cam->position());
    expectVecNear(Vector3<double>(0, 0, -1), cam->direction());
    expectVecNear(Vector3<double>(0, 1, 0), cam->up());
    expectVecNear(Vector3<double>(1, 0, 0), cam->right());
    Vector3<double> vrp;
    cam->toLookAt(nullptr, &vrp, nullptr);
    // The view matrix does not keep the distance to the target, so the reference point comes back
    // one unit ahead of the eye: 10 - 1 = 9, not the origin passed in.
    expectVecNear(Vector3<double>(0, 0, 9), vrp);
    EXPECT_TRUE(cam->frustum().plane(Frustum::LEFT).isValid());

    LogCaptureScope capture("orv.zrf");
    // The up vector is parallel to the line of sight, so no right vector can be formed. The camera
    // then holds a zero view matrix, and the ray and partitioner queries below return null instead
    // of using it.
    cam->setFromLookAt(Vector3<double>(0, 0, 10), Vector3<double>(0, 0, 0), Vector3<double>(0, 0, 1));
    EXPECT_TRUE(logged(capture, "Not able to invert view matrix. Illegal eye, center or up vector"));
    EXPECT_TRUE(cam->viewMatrix().isZero());
    expectVecNear(Vector3<double>(0, 0, 0), cam->position());
    EXPECT_TRUE(cam->rayFromWindowCoordinates(50, 50).isNull());
    EXPECT_TRUE(cam->partitionerFromFrustum(0, 0, 10, 10, PartitionPlane::FRONT).isNull());
}

TEST(Camera, SingularProjectionViewLogsAndLeavesEmptyFrustum)
{
    ref<Camera> cam = lookingAtOrigin(100, 100);
    LogCaptureScope capture("orv.zrf");
    // A zero projection makes the combined matrix singular, so no frustum plane can be derived
    // from it. A matrix set directly also turns the projection type into CUSTOM.
    cam->setProjectionMatrix(Matrix4<double>::ZERO);
    EXPECT_TRUE(logged(capture, "Invalid modelViewMatrix, cannot compute View Frustum"));
    EXPECT_FALSE(cam->frustum().plane(Frustum::NEAR).isValid());
    EXPECT_EQ(Camera::CUSTOM, cam->projection());
}

TEST(Camera, OrthoAndPixelExactProjections)
{
    ref<Camera> cam = lookingAtOrigin(200, 100, 50.0);
    // Height 10 on a 200 x 100 viewport shows x from -10 to 10 and y from -5 to 5, so those
    // corners land on (0, 0) and (200, 100). Orthographic depth is linear: the origin is 50 from
    // the eye, which gives (50 - 1) / (100 - 1) = 49 / 99.
    cam->setProjectionAsOrtho(10, 1, 100);
    EXPECT_EQ(std::numeric_limits<double>::max(), cam->fieldOfViewYDeg());
    Vector3<double> w;
    ASSERT_TRUE(cam->project(Vector3<double>(-10, -5, 0), &w));
    expectVecNear(Vector3<double>(0, 0, 49.0 / 99.0), w);
    ASSERT_TRUE(cam->project(Vector3<double>(10, 5, 0), &w));
    EXPECT_NEAR(200.0, w.x(), 1e-9);
    EXPECT_NEAR(100.0, w.y(), 1e-9);

    // With an identity view, one world unit is one pixel and the world origin is the lower left
    // corner of the window.
    cam->setViewMatrix(Matrix4<double>());
    cam->setViewport(0, 0, 640, 480);
    cam->setProjectionAsPixelExact2D();
    for (const Vector3<double>& p : {Vector3<double>(0, 0, 0), Vector3<double>(123, 45, 0), Vector3<double>(640, 480, 0)})
    {
        ASSERT_TRUE(cam->project(p, &w));
        EXPECT_NEAR(p.x(), w.x(), 1e-9);
        EXPECT_NEAR(p.y(), w.y(), 1e-9);
    }
    // A later viewport change does not keep the pixel mapping. The height stays 480, but the
    // projection is now centred, so the world origin moves to the middle: 320 / 2 = 160.
    cam->setViewport(0, 0, 320, 200);
    EXPECT_EQ(480.0, cam->frontPlaneFrustumHeight());
    ASSERT_TRUE(cam->project(Vector3<double>(0, 0, 0), &w));
    EXPECT_NEAR(160.0, w.x(), 1e-9);

    // With no viewport size to take, the height falls back to 1.
    ref<Camera> empty = new Camera;
    empty->setProjectionAsPixelExact2D();
    EXPECT_EQ(1.0, empty->frontPlaneFrustumHeight());
}

TEST(Camera, UnprojectRaysPlanesAndRotation)
{
    ref<Camera> cam = lookingAtOrigin(200, 100);
    Vector3<double> p;
    // Window depth 0 is the near plane, 0.05 in front of the eye at z = 10. The tolerance is wider
    // here because the result goes through an inverted perspective matrix.
    ASSERT_TRUE(cam->unproject(Vector3<double>(100, 50, 0), &p));
    expectVecNear(Vector3<double>(0, 0, 10 - 0.05), p, 1e-7);

    ref<Ray> ray = cam->rayFromWindowCoordinates(100, 50);
    ASSERT_TRUE(ray.notNull());
    expectVecNear(Vector3<double>(0, 0, -1), ray->direction(), 1e-9);
    // The ray carries what is needed to pick points and lines by a size in pixels: that size, the
    // kind of projection and the pixel height at the front plane.
    ASSERT_NE(nullptr, ray->pointLineData());
    EXPECT_EQ(5.0, ray->pointLineData()->pointLineSizeInPixels);
    EXPECT_TRUE(ray->pointLineData()->isPerspective);
    EXPECT_DOUBLE_EQ(cam->frontPlanePixelHeight(), ray->pointLineData()->frontPlanePixelHeight);

    // A vertical screen line through the centre gives the plane x = 0.
    ref<Plane> plane = cam->planeFromLineWindowCoordinates(Vector2<int>(100, 10), Vector2<int>(100, 90));
    ASSERT_TRUE(plane.notNull());
    // The first point has x = 0 and must lie in the plane although it is away from the centre of
    // the view. The second lies off it; fabs is used because the direction of the normal is not
    // part of the check.
    EXPECT_NEAR(0.0, plane->distance(Vector3<double>(0, 3, -7)), 1e-9);
    EXPECT_GT(std::fabs(plane->distance(Vector3<double>(1, 0, 0))), 0.5);

    // A viewport without area cannot be unprojected: no NaN ray. (Aspect 0 also makes the
    // projection singular, which the frustum reports.)
    LogCaptureScope quiet("orv.zrf");
    ref<Camera> flat = lookingAtOrigin(0, 100);
    EXPECT_FALSE(flat->unproject(Vector3<double>(0, 50, 0), &p));
    EXPECT_TRUE(flat->rayFromWindowCoordinates(0, 50).isNull());
    EXPECT_TRUE(flat->planeFromLineWindowCoordinates(Vector2<int>(0, 0), Vector2<int>(0, 10)).isNull());

    const Matrix4<double> before = cam->viewMatrix();
    // The value 3 names no screen axis, and such a call must leave the view matrix exactly as it
    // was.
    cam->rotateScreenAxis(1.0, static_cast<Camera::ScreenAxis>(3), Vector3<double>(0, 0, 0));
    EXPECT_EQ(before, cam->viewMatrix());

    // Turning the eye itself by +90 degrees about +y would take it from +z to +x. It ends at -x,
    // so the angle applies to the scene and the eye moves the opposite way.
    cam->rotateGlobalAxis(Math::PI_D / 2, Vector3<double>(0, 1, 0), Vector3<double>(0, 0, 0));
    expectVecNear(Vector3<double>(-10, 0, 0), cam->position());
    expectVecNear(Vector3<double>(1, 0, 0), cam->direction());

    // The screen's up axis is the world Y axis here: the same orbit back to the start.
    cam->rotateScreenAxis(-Math::PI_D / 2, Camera::SCREEN_Y, Vector3<double>(0, 0, 0));
    expectVecNear(Vector3<double>(0, 0, 10), cam->position());
}

TEST(Camera, StaticProjectionMatrices)
{
    // The half height at the near plane is t = 0.5 * tan(30 degrees), about 0.2887. With aspect 2
    // the half width is 2t, so both functions must describe the same frustum.
    const double n = 0.5, f = 20.0, t = n * std::tan(Math::toRadians(30.0));
    const Matrix4<double> persp = Camera::createPerspectiveMatrix(Math::toRadians(60.0), 2.0, n, f);
    const Matrix4<double> frustum = Camera::createFrustumMatrix(-2.0 * t, 2.0 * t, -t, t, n, f);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(persp.ptr()[i], frustum.ptr()[i], 1e-12) << i;
    // Each of these inputs would lead to a division by zero or an empty depth range: aspect 0,
    // near equal to far, near 0, left equal to right. The answer is a zero matrix, which callers
    // can test for.
    EXPECT_TRUE(Camera::createPerspectiveMatrix(1.0, 0.0, n, f).isZero());
    EXPECT_TRUE(Camera::createPerspectiveMatrix(1.0, 1.0, n, n).isZero());
    EXPECT_TRUE(Camera::createFrustumMatrix(-1, 1, -1, 1, 0.0, f).isZero());
    EXPECT_TRUE(Camera::createFrustumMatrix(1, 1, -1, 1, n, f).isZero());

    // The look-at matrix is the inverse of the view a camera makes from it.
    ref<Camera> cam = new Camera;
    const Vector3<double> eye(1, 2, 3), vrp(0, 0, 0), up(0, 1, 0);
    cam->setFromLookAt(eye, vrp, up);
    const Matrix4<double> product = cam->viewMatrix() * Camera::createLookAtMatrix(eye, vrp, up);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(r == c ? 1.0 : 0.0, product(r, c), 1e-12);
}

TEST(Camera, FitViewEyePositionAndClipPlanes)
{
    const BoundingBox unit(Vector3<double>(-1, -1, -1), Vector3<double>(1, 1, 1));
    const Vector3<double> dir(0, 0, -1), up(0, 1, 0);
    // At 90 degrees the half height seen equals the distance. The front face at z = 1 has half
    // extent 1, so the eye stands 1 before it, at z = 2. A coverage of 0.5 doubles the distance
    // from the box centre to 4.
    expectVecNear(Vector3<double>(0, 0, 2), Camera::computeFitViewEyePosition(unit, dir, up, 1.0, 90.0, 1.0));
    expectVecNear(Vector3<double>(0, 0, 4), Camera::computeFitViewEyePosition(unit, dir, up, 0.5, 90.0, 1.0));
    const BoundingBox point(Vector3<double>(3, 0, 0), Vector3<double>(3, 0, 0));
    // A box without size gives a fitting distance of 0, which would put the eye at the centre, so
    // a distance of 1 is used.
    expectVecNear(Vector3<double>(3, 0, 1), Camera::computeFitViewEyePosition(point, dir, up, 1.0, 90.0, 1.0));
    // Aspect 0 (a viewport of width 0) makes the distance infinite: distance 1 instead.
    expectVecNear(Vector3<double>(0, 0, 1), Camera::computeFitViewEyePosition(unit, dir, up, 1.0, 90.0, 0.0));

    struct ClipCase
    {
        Vector3<double> center;
        double halfExtent;
        double minNear;
        double expectedNear;
        double expectedFar;
    };
    const double h = 1.0 / std::sqrt(3.0); // half extent of a box of radius 1
    // The eye is at the origin looking down -z. A box of radius 1 at 10 gives 10 - 1 and 10 + 1.
    // At 0.5 the near value would be -0.5, so the minimum 0.1 takes over and far is 1.5. Radius 0
    // is widened by 0.5 each way. A box behind the eye gives the minimum near plane and a far
    // plane 1 beyond it.
    const ClipCase cases[] = {
        {Vector3<double>(0, 0, -10), h, 0.01, 9.0, 11.0},
        {Vector3<double>(0, 0, -0.5), h, 0.1, 0.1, 1.5},
        {Vector3<double>(0, 0, -10), 0.0, 0.01, 9.5, 10.5},
        {Vector3<double>(0, 0, 10), h, 0.2, 0.2, 1.2},
    };
    for (const ClipCase& c : cases)
    {
        ref<Camera> cam = new Camera;
        cam->setViewport(0, 0, 100, 100);
        const Vector3<double> e(c.halfExtent, c.halfExtent, c.halfExtent);
        cam->setClipPlanesFromBoundingBox(BoundingBox(c.center - e, c.center + e), c.minNear);
        EXPECT_NEAR(c.expectedNear, cam->nearPlane(), 1e-9) << c.center.z();
        EXPECT_NEAR(c.expectedFar, cam->farPlane(), 1e-9) << c.center.z();
        EXPECT_EQ(Camera::PERSPECTIVE, cam->projection());
    }
}

// A finite box far larger than the view (a node displaced by 4e19) from a camera close to the model: the near
// plane comes forward so that the far plane of the view frustum keeps a normal, and all six planes are built.
TEST(Camera, HugeBoxKeepsEveryFrustumPlane)
{
    ref<Camera> cam = lookingAtOrigin(100, 100, 5.0);
    const BoundingBox huge(Vector3<double>(-1, -1, -4e19), Vector3<double>(1, 1, 1));
    cam->setClipPlanesFromBoundingBox(huge, 0.01);
    EXPECT_TRUE(std::isfinite(cam->nearPlane()) && std::isfinite(cam->farPlane()));
    EXPECT_GT(cam->farPlane(), 3.9e19);
    // The far plane is about 4e19 away, so a ratio of at most 1e10 brings the near plane to about
    // 4e9 or farther, although 0.01 was asked for. The small excess over 1e10 leaves room for
    // rounding.
    EXPECT_LE(cam->farPlane() / cam->nearPlane(), 1.0000001e10);
    for (int side = 0; side < Frustum::COUNT; ++side)
    {
        EXPECT_TRUE(cam->frustum().plane(static_cast<Frustum::Side>(side)).isValid()) << side;
    }
    // An ordinary range stays as asked.
    cam->setProjectionAsPerspective(40.0, 0.01, 1000.0);
    // The ratio is 1000 / 0.01 = 1e5, well under the limit that moves the near plane.
    EXPECT_EQ(0.01, cam->nearPlane());
}

// A box so far ahead (a model moved 1e17 or more away) that its near and far distances round to one value: the far
// plane lies beyond the near one by what the distance still tells apart, for a small and for a flat box, and a
// model small and far from the origin is fitted from a distance whose eye differs from its centre.
TEST(Camera, FarBoxKeepsTheFarPlaneBeyondTheNear)
{
    // Near 1e17 neighbouring doubles are 16 apart, so adding or subtracting 0.5 changes nothing
    // and both faces of the box get the same z.
    for (const double distance : {1e17, 1e20, 4e29})
    {
        for (const double halfExtent : {0.5, 0.0})
        {
            SCOPED_TRACE(testing::Message() << distance << " " << halfExtent);
            ref<Camera> cam = new Camera;
            cam->setViewport(0, 0, 100, 100);
            const Vector3<double> e(halfExtent, halfExtent, halfExtent);
            const Vector3<double> center(0, 0, -distance);
            EXPECT_NO_THROW(cam->setClipPlanesFromBoundingBox(BoundingBox(center - e, center + e), 0.01));
            EXPECT_TRUE(std::isfinite(cam->nearPlane()) && std::isfinite(cam->farPlane()));
            EXPECT_GT(cam->farPlane(), cam->nearPlane());
            EXPECT_GE(cam->farPlane(), distance);
        }
        const BoundingBox small(Vector3<double>(distance, distance, distance), Vector3<double>(distance, distance, distance));
        const Vector3<double> eye =
            Camera::computeFitViewEyePosition(small, Vector3<double>(0, 0, -1), Vector3<double>(0, 1, 0), 1.0, 40.0, 1.0);
        // The usual distance of 1 for a box without size would be lost here, as 1e17 + 1 rounds
        // back to 1e17. The eye has to step back by an amount that survives the rounding.
        EXPECT_GT(eye.z(), distance);

        // An orthographic fit from an eye at the centre keeps a view matrix looking along the direction.
        ref<Camera> ortho = new Camera;
        ortho->setViewport(0, 0, 100, 100);
        ortho->setProjectionAsOrtho(1.0, 0.01, 100.0);
        ortho->setFromLookAt(Vector3<double>(distance, distance, 2.0 * distance), small.center(), Vector3<double>(0, 1, 0));
        // Distance 0 asks for the eye exactly at the box centre, where a look-at matrix would have
        // no direction to work from.
        ortho->fitViewOrtho(small, 0.0, Vector3<double>(0, 0, -1), Vector3<double>(0, 1, 0), 1.0);
        EXPECT_NEAR(1.0, ortho->direction().length(), 1e-9);
        EXPECT_GT(ortho->position().z(), distance);
        // An up vector along the direction keeps the view.
        const Matrix4<double> before = ortho->viewMatrix();
        // This fit has no valid right vector, so it must be dropped as a whole and not leave a
        // zero view matrix behind.
        ortho->fitViewOrtho(small, 1.0, Vector3<double>(0, 0, -1), Vector3<double>(0, 0, 1), 1.0);
        EXPECT_EQ(before, ortho->viewMatrix());
    }
}

TEST(Camera, FitViewOnOrthoCameraAndDegenerateOrthoFit)
{
    const BoundingBox unit(Vector3<double>(-1, -1, -1), Vector3<double>(1, 1, 1));
    ref<Camera> cam = lookingAtOrigin(200, 100, 5.0);
    cam->setProjectionAsOrtho(3.0, 0.1, 100);
    cam->fitView(unit, Vector3<double>(0, 0, -1), Vector3<double>(0, 1, 0), 1.0);
    EXPECT_EQ(Camera::ORTHO, cam->projection());
    // The box projects to 2 x 2 and the viewport is twice as wide as high, so the height decides
    // and becomes 2. The eye keeps its distance of 5, as distance does not change the size of an
    // orthographic picture.
    EXPECT_NEAR(2.0, cam->frontPlaneFrustumHeight(), 1e-9);
    expectVecNear(Vector3<double>(0, 0, 5), cam->position());

    // A box seen end-on along a line projects to nothing: the height stays.
    const BoundingBox line(Vector3<double>(0, 0, -1), Vector3<double>(0, 0, 1));
    // Only the height is kept in this case; the eye still moves to the distance of 7 that was
    // passed in.
    cam->fitViewOrtho(line, 7.0, Vector3<double>(0, 0, -1), Vector3<double>(0, 1, 0), 0.5);
    EXPECT_NEAR(2.0, cam->frontPlaneFrustumHeight(), 1e-9);
    expectVecNear(Vector3<double>(0, 0, 7), cam->position());
}

TEST(Camera, PixelSizeEstimates)
{
    ref<Camera> cam = lookingAtOrigin(100, 100);
    // The sphere's centre is at the eye, so its distance is 0 and the projected size has no bound.
    // The largest double stands for that, which makes the object count as big in any comparison
    // with a threshold.
    EXPECT_EQ(1.7976931348623157e308, cam->computeProjectedBoundingSpherePixelArea(Vector3<double>(0, 0, 10), 1.0));
    const double area = cam->computeProjectedBoundingSpherePixelArea(Vector3<double>(0, 0, 0), 1.0);
    // The radius is scaled to the near plane and divided by the size of a pixel there: 0.05 / 10 /
    // 0.00036397 is about 13.7 pixels, an area of about 593.
    const double r = 1.0 * 0.05 / 10.0 / cam->frontPlanePixelHeight();
    EXPECT_DOUBLE_EQ(Math::PI_D * r * r, area);

    // A viewport of height 0 has no pixel size to divide by, and the area is reported as 0.
    ref<Camera> flat = lookingAtOrigin(100, 0);
    EXPECT_EQ(0.0, flat->computeProjectedBoundingSpherePixelArea(Vector3<double>(0, 0, 0), 1.0));

    ref<Camera> unitNear = new Camera;
    unitNear->setViewport(0, 0, 100, 100);
    // The angle is chosen so that tan(fov / 2) = 0.5. At near 1 the front plane is then 1 high, or
    // 0.01 per pixel over 100 pixels. A size of 2 covers 10 pixels at a distance of 2 * 1 / (0.01
    // * 10) = 20.
    unitNear->setProjectionAsPerspective(Math::toDegrees(2.0 * std::atan(0.5)), 1.0, 100.0);
    EXPECT_NEAR(0.01, unitNear->frontPlanePixelHeight(), 1e-12);
    EXPECT_NEAR(20.0, unitNear->distanceWhereObjectProjectsToPixelExtent(2, 10), 1e-9);

    // Box at 10: radius sqrt(3) projects to many pixels; a threshold of 1000 pixels is not reached.
    const BoundingBox unit(Vector3<double>(-1, -1, -1), Vector3<double>(1, 1, 1));
    EXPECT_FALSE(cam->isProjectedBoundingBoxLessThanThreshold(unit, 5.0));
    EXPECT_TRUE(cam->isProjectedBoundingBoxLessThanThreshold(unit, 1000.0));
    EXPECT_GT(cam->computeProjectedBoundingBoxPixelArea(unit), 0.0);
}

TEST(Camera, SelectionVolumes)
{
    ref<Camera> cam = lookingAtOrigin(200, 200);
    const unsigned int mask = PartitionPlane::FRONT | PartitionPlane::ON;
    // The rectangle is the middle half of the window. At the origin, 10 from the eye, the window
    // reaches 10 * tan(20 degrees) = 3.64 each way and the rectangle 1.82, so the origin is inside
    // and x = 4 is outside.
    ref<Partitioner> part = cam->partitionerFromFrustum(50, 50, 100, 100, mask);
    ASSERT_TRUE(part.notNull());
    ASSERT_EQ(6u, part->planeCount());
    // Inward normals: left +x, right −x, top −y, bottom +y, near −z, far +z.
    const Vector3<double> normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (size_t i = 0; i < 6; ++i)
    {
        // The side planes lean with the perspective, here by about 10 degrees, so their normals
        // only come close to the axes. The order of the planes is checked as well, since each
        // index has its own expected normal.
        EXPECT_GT(part->plane(i).plane().normal().normalized().dot(normals[i]), 0.9) << i;
        EXPECT_EQ(mask, part->plane(i).positionMask()) << i;
    }
    EXPECT_TRUE(part->evaluate(Vector3<double>(0, 0, 0)));
    EXPECT_FALSE(part->evaluate(Vector3<double>(4, 0, 0)));

    ref<Array<Vector2<double>>> square = new Array<Vector2<double>>(4);
    (*square)[0] = Vector2<double>(50, 50);
    (*square)[1] = Vector2<double>(150, 50);
    (*square)[2] = Vector2<double>(150, 150);
    (*square)[3] = Vector2<double>(50, 150);
    Collection<Partitioner> volumes;
    Collection<Partitioner> boundaries;
    // The square is split into two triangles, each giving a volume of five planes. The boundaries
    // follow the outline, one for each of the four polygon edges, so the inner diagonal adds none.
    ASSERT_TRUE(cam->partitionersFromViewPolygon(*square, &volumes, &boundaries));
    ASSERT_EQ(2u, volumes.size());
    ASSERT_EQ(4u, boundaries.size());
    for (size_t i = 0; i < boundaries.size(); ++i) EXPECT_EQ(3u, boundaries[i]->planeCount());
    bool inSomeVolume = false;
    for (size_t i = 0; i < volumes.size(); ++i)
    {
        EXPECT_EQ(5u, volumes[i]->planeCount());
        // Which triangle holds the point depends on the diagonal chosen, so a hit in either volume
        // is enough.
        inSomeVolume = inSomeVolume || volumes[i]->evaluate(Vector3<double>(0.1, 0.1, 0));
    }
    EXPECT_TRUE(inSomeVolume);

    ref<Array<Vector2<double>>> two = new Array<Vector2<double>>(2);
    Collection<Partitioner> none;
    // Two points enclose no area. The call must fail without adding a volume, and the boundary
    // output may be null.
    EXPECT_FALSE(cam->partitionersFromViewPolygon(*two, &none, nullptr));
    EXPECT_EQ(0u, none.size());
}

TEST(CameraAnimation, InterpolatesOnTheClockAndFinishes)
{
    double now = 0.0;
    ref<CameraAnimation> anim = new CameraAnimation(Vector3<double>(0, 0, 10), Vector3<double>(0, 0, -1), Vector3<double>(0, 1, 0),
                                                    Vector3<double>(10, 0, 0), Vector3<double>(-1, 0, 0), Vector3<double>(0, 0, 1));
    // The clock is replaced by a local variable captured by reference, so the test sets the time
    // exactly and never waits. The variable is declared before the animation and so outlives it.
    anim->setTimeSource([&now]() { return now; });
    Vector3<double> pos, dir, up;
    double rel = -1.0;
    ASSERT_TRUE(anim->newPosition(&pos, &dir, &up, &rel));
    EXPECT_EQ(0.0, rel);
    expectVecNear(Vector3<double>(0, 0, 10), pos);

    // The animation lasts 0.75, so 0.375 is half way. All three vectors are blended linearly, and
    // the direction is not normalized: (-0.5, 0, -0.5) has length 0.71.
    now = 0.375;
    ASSERT_TRUE(anim->newPosition(&pos, &dir, &up, &rel));
    EXPECT_DOUBLE_EQ(0.5, rel);
    expectVecNear(Vector3<double>(5, 0, 5), pos);
    expectVecNear(Vector3<double>(-0.5, 0, -0.5), dir);
    expectVecNear(Vector3<double>(0, 0.5, 0.5), up);

    now = 0.75;
    ASSERT_TRUE(anim->newPosition(&pos, &dir, &up, &rel));
    EXPECT_DOUBLE_EQ(1.0, rel);

    // The first call past the end still returns true and gives the exact end values, so a caller
    // that draws only while it gets true finishes on the final view. The relative time may be
    // null.
    now = 0.8;
    ASSERT_TRUE(anim->newPosition(&pos, &dir, &up, nullptr));
    EXPECT_EQ(Vector3<double>(10, 0, 0), pos);
    EXPECT_EQ(Vector3<double>(-1, 0, 0), dir);
    EXPECT_EQ(Vector3<double>(0, 0, 1), up);

    Vector3<double> untouched(7, 7, 7);
    rel = 42.0;
    // Once finished, the animation returns false and writes to none of its outputs.
    EXPECT_FALSE(anim->newPosition(&untouched, &dir, &up, &rel));
    EXPECT_EQ(Vector3<double>(7, 7, 7), untouched);
    EXPECT_EQ(42.0, rel);
}

namespace {

// Builds a cube of side 1 around the origin with eight shared corners and no normals, which is
// enough for drawing in one flat colour.
ref<DrawableGeo> makeUnitCube()
{
    ref<Array<Vector3<float>>> vertices = new Array<Vector3<float>>(8);
    // The bits of the index choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Index 5 is
    // binary 101, which gives (0.5, -0.5, 0.5).
    for (unsigned int i = 0; i < 8; ++i)
        (*vertices)[i] = Vector3<float>((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    // Two triangles for each face, in the order -z, +z, -y, +y, -x, +x. They run counter-clockwise
    // seen from outside; a new triangle should keep that order in case back faces are culled.
    const unsigned int faces[] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                  2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    ref<Array<unsigned int>> indices = new Array<unsigned int>(36);
    for (size_t i = 0; i < 36; ++i) (*indices)[i] = faces[i];
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, indices.p()));
    return geo;
}

} // namespace

// Gives the drawing test a 200 x 100 target and two helpers: one turns a camera into the box of
// pixels the cube covers, the other judges that box against the projected corners.
class CameraGL : public GLTestFixture
{
protected:
    CameraGL()
    {
        // gtest runs the constructor before SetUp, so the size is known by then. It must match the
        // viewport and the sizes used in the test below.
        m_width = 200;
        m_height = 100;
    }

    // Draws the cube in white on black through the camera and returns the box of its ink.
    ImageCompare::Box drawCube(const Camera& cam)
    {
        OpenGLFixedFunctions* ff = context()->functions()->fixedFunctions();
        EXPECT_NE(nullptr, ff);
        clearWindow(0.0f, 0.0f, 0.0f);
        // EXPECT_NE does not end the function, so this return keeps a context without fixed
        // functions from reaching the null table.
        if (!ff) return ImageCompare::Box();
        cam.applyOpenGL(context());
        ff->glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        ref<DrawableGeo> cube = makeUnitCube();
        cube->renderFixedFunction(context(), MatrixState(cam));
        // The tolerance of 10 keeps pixels that are nearly black out of the box.
        return ImageCompare::differingBox(readBack(), {0, 0, 0, 255}, 10);
    }

    // The ink reaches an edge, and no corner of the box projects outside the target (nothing clipped).
    static void expectFitted(const Camera& cam, const BoundingBox& box, const ImageCompare::Box& ink, int width, int height)
    {
        Vector3<double> corners[8];
        box.cornerVertices(corners);
        for (const Vector3<double>& c : corners)
        {
            Vector3<double> w;
            // An ASSERT leaves only this helper, not the calling test, and it needs a function
            // returning void.
            ASSERT_TRUE(cam.project(c, &w));
            // Half a pixel of slack on each side allows for a corner that lands on the edge
            // itself. The depth has no slack: a corner at 0 or 1 would touch a clip plane.
            EXPECT_GE(w.x(), -0.5);
            EXPECT_LE(w.x(), width + 0.5);
            EXPECT_GE(w.y(), -0.5);
            EXPECT_LE(w.y(), height + 0.5);
            EXPECT_GT(w.z(), 0.0);
            EXPECT_LT(w.z(), 1.0);
        }
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.minX, 0);
        EXPECT_GE(ink.minY, 0);
        EXPECT_LT(ink.maxX, width);
        EXPECT_LT(ink.maxY, height);
        // The smallest distance from the ink to any of the four edges. Ink ending at x = 198 in a
        // width of 200 leaves a gap of 1. One edge within 2 pixels is enough, as the cube's
        // outline need not match the target's shape.
        const int gap = std::min(std::min(ink.minX, ink.minY), std::min(width - 1 - ink.maxX, height - 1 - ink.maxY));
        EXPECT_LE(gap, 2);
    }
};

TEST_F(CameraGL, FittedCubeFillsTheTarget)
{
    const BoundingBox box(Vector3<double>(-0.5, -0.5, -0.5), Vector3<double>(0.5, 0.5, 0.5));
    const Vector3<double> dir = Vector3<double>(-1, -0.7, -0.4).normalized();
    // Crossing twice gives the part of +y that is perpendicular to the view direction, so the up
    // vector is exactly at right angles to it.
    const Vector3<double> up = dir.cross(Vector3<double>(0, 1, 0)).cross(dir).normalized();

    ref<Camera> cam = new Camera;
    cam->setViewport(0, 0, 200, 100);
    cam->fitView(box, dir, up, 1.0);
    // The clip planes are measured from the eye, so they can be set only after the fit has placed
    // it.
    cam->setClipPlanesFromBoundingBox(box, 0.01);
    expectFitted(*cam, box, drawCube(*cam), 200, 100);

    ref<Camera> ortho = new Camera;
    ortho->setViewport(0, 0, 200, 100);
    // The height of 1 is only a start value that the fit replaces. The depth range of 0.01 to 100
    // matters, as it has to hold the cube seen from 5 away.
    ortho->setProjectionAsOrtho(1.0, 0.01, 100.0);
    ortho->fitViewOrtho(box, 5.0, dir, up, 1.0);
    expectFitted(*ortho, box, drawCube(*ortho), 200, 100);
}
