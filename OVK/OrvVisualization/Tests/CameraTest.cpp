/*
 * Checks the camera and its animation through their results: stored settings, look-at, projection,
 * rubber-band zoom, fitting, picking rays and planes, and the conversion to a framework camera.
 * Cameras mostly come from makeCameraWithoutView(), whose numbers the expected values are worked
 * out from. Animations get their elapsed time from an injected function, so a step lands on a
 * chosen fraction without waiting. Two themes run through the tests: a call that cannot succeed
 * leaves camera and outputs as they were, and eyes as far out as 4e29 keep a usable direction.
 */
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/CameraAnimation.h"
#include "OrvVisualization/CameraInputHandlerZoom.h"
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/Convert.h"
#include "OrvVisualization/View.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Convert.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/Plane.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Ray.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfRayDistanceFilter.h"
#include "LibRender/zrfCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using orv::BoundingBox;
using orv::Mat4d;
using orv::PtrRef;
using orv::Vec3d;
using orv::vis::Camera;

namespace {

const double CAMERA_TEST_PI = 3.14159265358979323846;

double cameraTestDegrees(double radians)
{
    return radians * 180.0 / CAMERA_TEST_PI;
}

double cameraTestRadians(double degrees)
{
    return degrees * CAMERA_TEST_PI / 180.0;
}

// The tolerance is absolute and holds for each component, so callers with huge coordinates scale
// it by the vector's length: 1e-15 * 1e17 allows 100, where neighbouring doubles are already 16
// apart.
void expectVecNear(const Vec3d& expected, const Vec3d& actual, double tolerance)
{
    EXPECT_NEAR(expected.x(), actual.x(), tolerance);
    EXPECT_NEAR(expected.y(), actual.y(), tolerance);
    EXPECT_NEAR(expected.z(), actual.z(), tolerance);
}

void expectMatNear(const Mat4d& expected, const Mat4d& actual, double tolerance)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(expected(r, c), actual(r, c), tolerance) << "element " << r << ", " << c;
    }
}

// A camera without a view, 200 x 100 pixels at (10, 20), looking down -z at the origin from 10.
PtrRef<Camera> makeCameraWithoutView()
{
    PtrRef<Camera> camera = new Camera(nullptr);
    // The offset (10, 20) is not zero, so code that forgets the viewport's origin gives wrong
    // numbers. The viewport's centre is (110, 70), which the tests below count on.
    camera->setViewport(10, 20, 200, 100);
    camera->setFromLookAt(Vec3d(0, 0, 10), Vec3d(0, 0, 0), Vec3d(0, 1, 0));
    return camera;
}

} // namespace

TEST(CameraTest, NewCameraDefaultsAndAutoClipSettings)
{
    PtrRef<Camera> camera = new Camera(nullptr);
    // The mode numbers follow from the calls further down: 0 is off, 1 a minimum near distance and
    // 2 a fixed one. A new camera thus starts with a minimum distance of 0.001.
    EXPECT_EQ(1, camera->internal_autoClipMode());
    EXPECT_EQ(0.001, camera->internal_autoClipNearDistance());
    EXPECT_EQ(Camera::PERSPECTIVE, camera->projection());
    EXPECT_DOUBLE_EQ(40.0, camera->fieldOfViewYDegrees());
    EXPECT_DOUBLE_EQ(0.05, camera->nearPlane());
    EXPECT_DOUBLE_EQ(10000.0, camera->farPlane());

    // The handler a camera makes for itself is a zoom handler that preserves the view size and is
    // already bound to the camera.
    const auto* zoom = dynamic_cast<const orv::vis::CameraInputHandlerZoom*>(camera->inputHandler());
    ASSERT_NE(nullptr, zoom);
    EXPECT_TRUE(zoom->preserveViewSize());
    EXPECT_EQ(camera.get(), zoom->camera());

    camera->disableAutoClip();
    EXPECT_EQ(0, camera->internal_autoClipMode());
    // Switching auto clipping off also replaces the distance by the largest double, so the earlier
    // value is not kept for a later switch on; both enabling calls bring their own.
    EXPECT_EQ(std::numeric_limits<double>::max(), camera->internal_autoClipNearDistance());
    camera->enableAutoClipFixedNearDistance(0.5);
    EXPECT_EQ(2, camera->internal_autoClipMode());
    EXPECT_EQ(0.5, camera->internal_autoClipNearDistance());
    camera->enableAutoClipMinimumNearDistance(0.25);
    EXPECT_EQ(1, camera->internal_autoClipMode());
    EXPECT_EQ(0.25, camera->internal_autoClipNearDistance());

    // Starts away from the expected result, so that the zero found afterwards shows the output was
    // written.
    Vec3d eye(7, 7, 7);
    // Each output pointer may be null, even all three at once.
    camera->toLookAt(nullptr, nullptr, nullptr);
    camera->toLookAt(&eye, nullptr, nullptr);
    expectVecNear(Vec3d(0, 0, 0), eye, 1e-12);
}

// A handler points back to its camera. Replacing the handler or destroying the camera must clear
// that pointer, because a handler held elsewhere can outlive both events.
TEST(CameraTest, SetInputHandlerUnbindsTheOldHandlerAndDestructionUnbindsTheCurrent)
{
    PtrRef<Camera> camera = new Camera(nullptr);
    // Held by its own reference, which keeps the replaced handler alive so that it can be asked
    // for its camera afterwards.
    PtrRef<orv::vis::CameraInputHandler> first = camera->inputHandler();
    PtrRef<orv::vis::CameraInputHandler> second = new orv::vis::CameraInputHandlerZoom(false);

    camera->setInputHandler(second.get());
    EXPECT_EQ(nullptr, first->camera());
    EXPECT_EQ(camera.get(), second->camera());
    EXPECT_EQ(second.get(), camera->inputHandler());
    // An unbound handler ignores input.
    EXPECT_FALSE(first->mouseMoveEvent(orv::vis::MouseEvent(1, 1, orv::vis::LEFT_BUTTON, 0)));

    // Drops the test's reference and with it the camera; second is still held and must no longer
    // point to it.
    camera = nullptr;
    EXPECT_EQ(nullptr, second->camera());
}

// Rubber-band rectangles in a 200 x 100 viewport at (10, 20).
struct RubberbandCase
{
    const char* name;
    int x, y;
    unsigned int width, height;
    double expectedScale;  // the relative side the frustum shrinks by
};

// The scale is the larger of width / 200 and height / 100, so the whole rectangle stays visible.
// For the off-centre case these are 40 / 200 = 0.2 and 30 / 100 = 0.3, which gives 0.3.
TEST(CameraTest, RubberbandZoomCentresTheRectangleAndZoomsByItsLongerRelativeSide)
{
    const RubberbandCase cases[] = {
        {"centred half", 60, 45, 100, 50, 0.5},
        {"tall", 100, 30, 20, 80, 0.8},    // rw 0.1 < rh 0.8
        {"wide", 30, 65, 160, 10, 0.8},    // rw 0.8 > rh 0.1
        {"off-centre", 20, 25, 40, 30, 0.3},
    };
    for (const RubberbandCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const double rectCenterX = c.x + 0.5 * c.width;
        const double rectCenterY = c.y + 0.5 * c.height;

        // Perspective: the field of view follows the scale; a centred rectangle keeps the view matrix.
        PtrRef<Camera> perspective = makeCameraWithoutView();
        const Mat4d viewBefore = perspective->viewMatrix();
        perspective->rubberbandZoom(c.x, c.y, c.width, c.height);
        // The scale applies to the tangent of half the angle, not to the angle. For 0.5 the half
        // angle is atan(0.364 * 0.5), about 10.31 degrees, so the field of view becomes about
        // 20.63 and not 20.
        const double expectedFov = 2.0 * cameraTestDegrees(std::atan(std::tan(cameraTestRadians(20.0)) * c.expectedScale));
        EXPECT_NEAR(expectedFov, perspective->fieldOfViewYDegrees(), 1e-9);
        EXPECT_DOUBLE_EQ(0.05, perspective->nearPlane());
        EXPECT_DOUBLE_EQ(10000.0, perspective->farPlane());
        // The centres are multiples of 0.5, which doubles hold exactly, so == is reliable here.
        // The first three rectangles are centred on (110, 70); the off-centre one has its centre
        // at (40, 40) and skips this check.
        if (rectCenterX == 110.0 && rectCenterY == 70.0) expectMatNear(viewBefore, perspective->viewMatrix(), 1e-12);

        // Orthographic: the rectangle's centre moves exactly to the viewport's centre.
        PtrRef<Camera> ortho = makeCameraWithoutView();
        ortho->setProjectionAsOrtho(4.0, 1.0, 100.0);
        Vec3d centerPoint;
        // Taken before the zoom: the world point that now lies under the rectangle's centre. The
        // depth 0.5 is arbitrary, since in an orthographic view it does not affect where the point
        // shows up in the window.
        ASSERT_TRUE(ortho->unproject(Vec3d(rectCenterX, rectCenterY, 0.5), &centerPoint));
        ortho->rubberbandZoom(c.x, c.y, c.width, c.height);
        EXPECT_NEAR(4.0 * c.expectedScale, ortho->frontPlaneFrustumHeight(), 1e-12);
        Vec3d window;
        ASSERT_TRUE(ortho->project(centerPoint, &window));
        // The viewport's centre in window coordinates, 10 + 200 / 2 and 20 + 100 / 2.
        EXPECT_NEAR(110.0, window.x(), 1e-9);
        EXPECT_NEAR(70.0, window.y(), 1e-9);
    }
}

// An empty rectangle would ask for a scale without extent, and an empty viewport would make the
// relative side a division by zero. Both must leave view and field of view alone.
TEST(CameraTest, RubberbandZoomOfAnEmptyRectangleOrViewportChangesNothing)
{
    struct EmptyCase
    {
        unsigned int viewportWidth, viewportHeight, width, height;
    };
    const EmptyCase cases[] = {{200, 100, 0, 10}, {200, 100, 10, 0}, {0, 100, 10, 10}, {200, 0, 10, 10}};
    for (const EmptyCase& c : cases)
    {
        PtrRef<Camera> camera = makeCameraWithoutView();
        {
            zrf::LogCaptureScope capture;  // an empty viewport has no frustum
            camera->setViewport(0, 0, c.viewportWidth, c.viewportHeight);
        }
        // Read after the viewport change, so that the comparison below covers rubberbandZoom()
        // alone.
        const Mat4d viewBefore = camera->viewMatrix();
        camera->rubberbandZoom(20, 20, c.width, c.height);
        EXPECT_EQ(viewBefore, camera->viewMatrix());
        EXPECT_EQ(40.0, camera->fieldOfViewYDegrees());
    }
}

TEST(CameraTest, ComputeFitViewEyePosition)
{
    const BoundingBox box(Vec3d(0, 0, 0), Vec3d(2, 2, 2));
    PtrRef<Camera> camera = makeCameraWithoutView();

    // Perspective: the eye fitView() chooses at the camera's field of view, and nothing changes.
    const Mat4d viewBefore = camera->viewMatrix();
    // The field of view is an argument here, whereas fitView() uses the camera's own. Passing 40,
    // the camera's default, makes the two comparable.
    const Vec3d eye = camera->computeFitViewEyePosition(box, Vec3d(0, 0, -1), Vec3d(0, 1, 0), 0.9, 40.0);
    // Must come before fitView(), which does move the camera.
    EXPECT_EQ(viewBefore, camera->viewMatrix());
    camera->fitView(box, Vec3d(0, 0, -1), Vec3d(0, 1, 0), 0.9);
    Vec3d fittedEye;
    camera->toLookAt(&fittedEye, nullptr, nullptr);
    expectVecNear(fittedEye, eye, 1e-9);

    // Orthographic: the offset is scaled by the direction's length.
    camera->setProjectionAsOrtho(3.0, 1.0, 100.0);
    const Vec3d orthoEye = camera->computeFitViewEyePosition(box, Vec3d(0, 0, -2), Vec3d(0, 1, 0), 0.5, 40.0);
    // The eye lies back from the box centre (1, 1, 1), against the direction, by length * diagonal
    // * factor = 2 * sqrt(12) * 0.5, about 3.46, so z is about 4.46. Neither the orthographic
    // height 3 nor the angle 40 enters the result.
    expectVecNear(Vec3d(1, 1, 1 + 2.0 * std::sqrt(12.0) * 0.5), orthoEye, 1e-12);
}

TEST(CameraTest, ViewMatrixElementsAreTheFrameworkElements)
{
    PtrRef<Camera> camera = makeCameraWithoutView();
    // A slanted look-at gives a matrix that is not symmetric, so swapped rows and columns would
    // show.
    camera->setFromLookAt(Vec3d(1, 2, 3), Vec3d(4, -1, 0), Vec3d(0, 0, 1));
    const Mat4d view = camera->viewMatrix();
    const zrf::Matrix4<double>& zrfView = camera->internal_zrfCamera()->viewMatrix();
    for (int r = 0; r < 4; ++r)
    {
        // Exact, because the elements are handed over as they are, with no arithmetic between.
        for (int c = 0; c < 4; ++c) EXPECT_EQ(zrfView(r, c), view(r, c));
    }

    camera->setViewMatrix(Mat4d::fromTranslation(Vec3d(5, 6, 7)));
    // The translation sits in the last column: x = 5 at (0, 3) and z = 7 at (2, 3).
    EXPECT_EQ(5.0, camera->internal_zrfCamera()->viewMatrix()(0, 3));
    EXPECT_EQ(7.0, camera->internal_zrfCamera()->viewMatrix()(2, 3));
}

TEST(CameraTest, ProjectionFailuresLeaveOutputsAndGiveDefaultRayAndInvalidPlane)
{
    PtrRef<Camera> camera = makeCameraWithoutView();

    // A plane needs two distinct window points.
    const orv::Plane plane = camera->planeFromWindowCoordinates(10, 70, 210, 70);
    ASSERT_TRUE(plane.isValid());
    // The two points lie on the horizontal line y = 70 through the viewport's centre. The plane
    // through them and the eye is therefore level, with a normal along y alone, so A and C vanish.
    EXPECT_NEAR(0.0, plane.A(), 1e-12);
    EXPECT_NEAR(0.0, plane.C(), 1e-12);
    const orv::Plane degenerate = camera->planeFromWindowCoordinates(50, 50, 50, 50);
    EXPECT_FALSE(degenerate.isValid());
    EXPECT_EQ(orv::Plane(0, 0, 0, 0), degenerate);

    // A view matrix that cannot be inverted (the framework logs that it has no frustum).
    Mat4d singular;
    // A zero matrix has no inverse, so neither window nor world coordinates can be worked out from
    // here on.
    singular.setZero();
    {
        zrf::LogCaptureScope capture;
        camera->setViewMatrix(singular);
    }
    // Marker values: both failing calls must return false and leave them untouched.
    Vec3d output(1, 2, 3);
    EXPECT_FALSE(camera->unproject(Vec3d(50, 50, 0.5), &output));
    EXPECT_FALSE(camera->project(Vec3d(0, 0, 0), &output));
    EXPECT_EQ(Vec3d(1, 2, 3), output);

    // A ray has no way to report failure, so the caller gets the default one: from the origin
    // along -z and without a distance filter. Planes can report it, through isValid().
    const orv::Ray ray = camera->rayFromWindowCoordinates(50, 50);
    EXPECT_EQ(Vec3d(0, 0, 0), ray.origin());
    EXPECT_EQ(Vec3d(0, 0, -1), ray.direction());
    EXPECT_EQ(nullptr, ray.internal_zrfRay().distanceFilter());
    EXPECT_FALSE(camera->planeFromWindowCoordinates(10, 70, 210, 70).isValid());
}

TEST(CameraTest, RayFromWindowCoordinatesCarriesTheViewClipping)
{
    // The camera belongs to the view and is used through a plain pointer below, so this reference
    // has to last for the whole test.
    PtrRef<orv::vis::View> view = new orv::vis::View;
    Camera* camera = view->camera();
    camera->setViewport(0, 0, 100, 100);
    EXPECT_EQ(100u, camera->viewportWidth());
    camera->setFromLookAt(Vec3d(0, 0, 10), Vec3d(0, 0, 0), Vec3d(0, 1, 0));

    const orv::Ray unclipped = camera->rayFromWindowCoordinates(50, 50);
    // The ray starts on the near plane, 0.05 in front of the eye, and not at the eye itself.
    // Distances along it are counted from z = 9.95.
    expectVecNear(Vec3d(0, 0, 10 - 0.05), unclipped.origin(), 1e-9);
    expectVecNear(Vec3d(0, 0, -1), unclipped.direction(), 1e-12);
    // Without clipping planes there is no filter object at all, rather than one that lets
    // everything through.
    EXPECT_EQ(nullptr, unclipped.internal_zrfRay().distanceFilter());

    // Keep z >= 0: along the ray from the near plane, hits beyond about 9.95 are clipped away.
    view->clipping()->addPlane(orv::Plane(0, 0, 1, 0));
    const orv::Ray clipped = camera->rayFromWindowCoordinates(50, 50);
    const zrf::RayDistanceFilter* filter = clipped.internal_zrfRay().distanceFilter();
    ASSERT_NE(nullptr, filter);
    // The filter compares squared distances: 9 squared is 81, below 9.95 squared, about 99, and is
    // kept; 10.5 squared is 110.25 and is clipped.
    EXPECT_TRUE(filter->isSquaredDistanceInRange(9.0 * 9.0));
    EXPECT_FALSE(filter->isSquaredDistanceInRange(10.5 * 10.5));
}

TEST(CameraTest, ToZrfCameraCopiesPlacementProjectionAndViewportSize)
{
    for (const bool ortho : {false, true})
    {
        SCOPED_TRACE(ortho ? "ortho" : "perspective");
        PtrRef<Camera> camera = makeCameraWithoutView();
        camera->setFromLookAt(Vec3d(1, 2, 3), Vec3d(0, 0, 0), Vec3d(0, 0, 1));
        if (ortho)
        {
            camera->setProjectionAsOrtho(6.5, 0.5, 50.0);
        }
        else
        {
            camera->setProjectionAsPerspective(30.0, 0.5, 50.0);
        }

        const zrf::ref<zrf::Camera> converted = orv::vis::Convert::toZrfCamera(*camera);
        ASSERT_TRUE(converted.notNull());
        // The returned reference is the sole owner, so the result is a separate camera and not the
        // one the source works with.
        EXPECT_EQ(1, converted->refCount());
        // The viewport's position (10, 20) is dropped and only its size is taken over: the copy
        // starts at (0, 0).
        EXPECT_EQ(0, converted->viewport()->x());
        EXPECT_EQ(0, converted->viewport()->y());
        EXPECT_EQ(200u, converted->viewport()->width());
        EXPECT_EQ(100u, converted->viewport()->height());
        EXPECT_EQ(ortho ? zrf::Camera::ORTHO : zrf::Camera::PERSPECTIVE, converted->projection());
        // The size of the view is compared by the quantity that defines it: the frustum height for
        // orthographic, the angle for perspective.
        if (ortho)
        {
            EXPECT_DOUBLE_EQ(camera->frontPlaneFrustumHeight(), converted->frontPlaneFrustumHeight());
        }
        else
        {
            EXPECT_DOUBLE_EQ(30.0, converted->fieldOfViewYDeg());
        }
        EXPECT_DOUBLE_EQ(0.5, converted->nearPlane());
        EXPECT_DOUBLE_EQ(50.0, converted->farPlane());
        const zrf::Matrix4<double>& view = converted->viewMatrix();
        const Mat4d expected = camera->viewMatrix();
        for (int r = 0; r < 4; ++r)
        {
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(expected(r, c), view(r, c), 1e-12);
        }
    }
}

// The update that reaches the end still returns true, because it has placed the camera; the
// following one returns false and changes nothing. A caller that stops at the first false
// therefore never misses the target.
TEST(CameraAnimationTest, ZeroDurationDeliversTheTargetOnceThenEnds)
{
    PtrRef<Camera> camera = makeCameraWithoutView();
    orv::vis::CameraAnimation animation(camera.get(), Vec3d(5, 0, 0), Vec3d(-2, 0, 0), Vec3d(0, 0, 1));
    animation.setDuration(0.0);
    animation.setTargetFieldOfViewYDegrees(25.0);
    // Just above zero, so the duration of 0 has already passed at the first update.
    animation.internal_setTimeSource([] { return 1e-6; });

    ASSERT_TRUE(animation.updateCamera());
    Vec3d eye, viewReferencePoint, up;
    camera->toLookAt(&eye, &viewReferencePoint, &up);
    expectVecNear(Vec3d(5, 0, 0), eye, 1e-12);
    // The direction (-2, 0, 0) is used at unit length, and the reported point lies one unit ahead
    // of the eye: 5 - 1 = 4.
    expectVecNear(Vec3d(4, 0, 0), viewReferencePoint, 1e-12);
    expectVecNear(Vec3d(0, 0, 1), up, 1e-12);
    EXPECT_DOUBLE_EQ(25.0, camera->fieldOfViewYDegrees());  // fraction 1

    const Mat4d viewAfter = camera->viewMatrix();
    EXPECT_FALSE(animation.updateCamera());
    EXPECT_EQ(viewAfter, camera->viewMatrix());
}

// Values run linearly with time. Half-way, the eye goes from 10 to 15 on its way to 20, the field
// of view from 40 to 30, and the orthographic height from 8 to 6. Both size targets are set each
// time, so the one that does not match the projection must be passed over.
TEST(CameraAnimationTest, InterpolatesTheMatchingTargetAndIgnoresTheOther)
{
    struct AnimationCase
    {
        bool ortho;
        double expectedFov;     // after the half-way step
        double expectedHeight;  // after the half-way step; < 0: not checked
    };
    // Start: fov 40 or ortho height 8; targets: fov 20 and ortho height 4 (only the matching one applies).
    const AnimationCase cases[] = {{false, 30.0, -1.0}, {true, 0.0, 6.0}};
    for (const AnimationCase& c : cases)
    {
        SCOPED_TRACE(c.ortho ? "ortho" : "perspective");
        PtrRef<Camera> camera = makeCameraWithoutView();
        if (c.ortho) camera->setProjectionAsOrtho(8.0, 1.0, 100.0);
        // The time source below captures this variable by reference, so it has to outlive the
        // animation.
        double elapsed = 0.5;
        orv::vis::CameraAnimation animation(camera.get(), Vec3d(0, 0, 20), Vec3d(0, 0, -1), Vec3d(0, 1, 0));
        animation.setDuration(1.0);
        animation.setTargetFieldOfViewYDegrees(20.0);
        animation.setTargetOrthoHeight(4.0);
        animation.internal_setTimeSource([&elapsed] { return elapsed; });

        ASSERT_TRUE(animation.updateCamera());
        Vec3d eye;
        camera->toLookAt(&eye, nullptr, nullptr);
        expectVecNear(Vec3d(0, 0, 15), eye, 1e-9);
        if (c.ortho)
        {
            EXPECT_EQ(Camera::ORTHO, camera->projection());
            EXPECT_DOUBLE_EQ(c.expectedHeight, camera->frontPlaneFrustumHeight());
        }
        else
        {
            EXPECT_DOUBLE_EQ(c.expectedFov, camera->fieldOfViewYDegrees());
        }
    }

    // An orthographic camera with only a field-of-view target changes only its look-at.
    PtrRef<Camera> camera = makeCameraWithoutView();
    camera->setProjectionAsOrtho(8.0, 1.0, 100.0);
    orv::vis::CameraAnimation animation(camera.get(), Vec3d(0, 0, 20), Vec3d(0, 0, -1), Vec3d(0, 1, 0));
    // No time source is injected here; with no duration to wait for, the first update must already
    // deliver the target.
    animation.setDuration(0.0);
    animation.setTargetFieldOfViewYDegrees(20.0);
    ASSERT_TRUE(animation.updateCamera());
    EXPECT_EQ(Camera::ORTHO, camera->projection());
    // Still 8, as are the near and far planes below: a field-of-view target must not rebuild the
    // orthographic projection or turn it into a perspective one.
    EXPECT_EQ(8.0, camera->frontPlaneFrustumHeight());
    EXPECT_EQ(1.0, camera->nearPlane());
    EXPECT_EQ(100.0, camera->farPlane());
    Vec3d eye;
    camera->toLookAt(&eye, nullptr, nullptr);
    expectVecNear(Vec3d(0, 0, 20), eye, 1e-12);
}

// The framework copy of a camera far from the origin keeps its view (a look-at through the point one unit ahead
// of the eye has no direction there).
TEST(CameraTest, ToZrfCameraOfAnEyeFarFromTheOriginKeepsItsView)
{
    // At 1e17 neighbouring doubles are 16 apart, so eye plus one unit rounds back to the eye.
    // Along the diagonal at 4e29 this happens to all three coordinates.
    for (const Vec3d& eye : {Vec3d(0, 0, 1e17), Vec3d(4e29, -4e29, 4e29)})
    {
        PtrRef<Camera> camera = makeCameraWithoutView();
        // Placed by direction and not by setFromLookAt(), which would need a second point that
        // differs from the eye.
        ASSERT_TRUE(camera->setFromLookDirection(eye, Vec3d(0, 0, -1), Vec3d(0, 1, 0)));
        const zrf::ref<zrf::Camera> converted = orv::vis::Convert::toZrfCamera(*camera);
        // Asks for the direction itself instead of subtracting two points, as the subtraction
        // would give zero at this distance.
        expectVecNear(Vec3d(0, 0, -1), orv::Convert::toVec3d(converted->direction()), 1e-12);
        expectVecNear(eye, orv::Convert::toVec3d(converted->position()), 1e-15 * eye.length());
    }
}

// Looking along a direction: the point looked at lies as far ahead as the eye's coordinates need, and a look-at
// that gives no view matrix is refused, leaving the camera as it was.
TEST(CameraTest, SetFromLookDirectionRefusesALookAtWithoutAViewMatrix)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        Vec3d eye;
        Vec3d direction;
        Vec3d up;
        // The expected return value; false also demands an unchanged view matrix.
        bool taken;
    };
    // The refused cases leave no usable axes: a zero direction or up vector, an up vector parallel
    // to the direction (their cross product is zero), or a coordinate that is infinite or not a
    // number.
    const Case cases[] = {
        {"near the origin", Vec3d(1, 2, 3), Vec3d(0, 0, -2), Vec3d(0, 1, 0), true},
        {"an eye 1e17 away", Vec3d(0, 0, 1e17), Vec3d(0, 0, -1), Vec3d(0, 1, 0), true},
        {"an eye at 4e29", Vec3d(4e29, 4e29, 4e29), Vec3d(1, 1, 1), Vec3d(0, 1, 0), true},
        {"no direction", Vec3d(0, 0, 5), Vec3d(0, 0, 0), Vec3d(0, 1, 0), false},
        {"up along the direction", Vec3d(0, 0, 5), Vec3d(0, 0, -1), Vec3d(0, 0, 3), false},
        {"no up vector", Vec3d(0, 0, 5), Vec3d(0, 0, -1), Vec3d(0, 0, 0), false},
        {"an eye not finite", Vec3d(inf, 0, 0), Vec3d(0, 0, -1), Vec3d(0, 1, 0), false},
        {"a direction not finite", Vec3d(0, 0, 5), Vec3d(0, std::nan(""), -1), Vec3d(0, 1, 0), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PtrRef<Camera> camera = makeCameraWithoutView();
        const Mat4d before = camera->viewMatrix();
        EXPECT_EQ(c.taken, camera->setFromLookDirection(c.eye, c.direction, c.up));
        if (!c.taken)
        {
            // Exact, since a refusal must happen before anything is written to the camera.
            EXPECT_EQ(before, camera->viewMatrix());
            continue;
        }
        Vec3d eye;
        camera->toLookAt(&eye, nullptr, nullptr);
        expectVecNear(c.eye, eye, 1e-15 * c.eye.length());
        // The given direction may have any length, such as (0, 0, -2), while the camera reports a
        // unit vector.
        Vec3d expected = c.direction;
        expected.normalize();
        expectVecNear(expected, camera->direction(), 1e-12);
    }
}

// Steps of an animation a camera holds none of are skipped, the others taken: an animation from an eye far
// from the origin turns from the camera's own direction (its look-at's point one unit ahead is the eye itself,
// which gave no direction to start from); skipped are the half-way step of a turn to the opposite direction (no
// direction) and a target height from a box without extent or a field of view out of range. The camera keeps a
// view matrix and a projection throughout.
TEST(CameraAnimationTest, StepsACameraHoldsNoneOfAreSkipped)
{
    struct Case
    {
        const char* name;
        Vec3d startEye;
        Vec3d targetEye;
        Vec3d targetDirection;
        bool ortho;
        double targetSize; // field of view or orthographic height
        double elapsed;    // of a duration of 1
        Vec3d direction;   // expected after the step; the zero vector: not checked
    };
    // Half-way, the direction is the middle of start and target: (0, 0, -1) and (1, 0, 0) give (1,
    // 0, -1) before normalising. For opposite directions the middle is the zero vector, so that
    // step is skipped and the start direction remains. The last two cases lie past the end at
    // once, so their unusable size is met in full.
    const Case cases[] = {
        {"half-way from 1e17", Vec3d(0, 0, 1e17), Vec3d(0, 0, 1e17), Vec3d(1, 0, 0), false, 40.0, 0.5, Vec3d(1, 0, -1)},
        {"first step from 4e29", Vec3d(4e29, 4e29, 4e29), Vec3d(4e29, 4e29, 5e29), Vec3d(1, 0, 0), true, 1e24, 0.0, Vec3d(0, 0, -1)},
        {"half-way to the opposite direction", Vec3d(0, 0, 10), Vec3d(0, 0, -10), Vec3d(0, 0, 1), false, 40.0, 0.5, Vec3d(0, 0, -1)},
        {"to a height of 0", Vec3d(0, 0, 10), Vec3d(0, 0, 10), Vec3d(0, 0, -1), true, 0.0, 2.0, Vec3d()},
        {"to a field of view of 180", Vec3d(0, 0, 10), Vec3d(0, 0, 10), Vec3d(0, 0, -1), false, 180.0, 2.0, Vec3d()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PtrRef<Camera> camera = makeCameraWithoutView();
        ASSERT_TRUE(camera->setFromLookDirection(c.startEye, Vec3d(0, 0, -1), Vec3d(0, 1, 0)));
        if (c.ortho) camera->setProjectionAsOrtho(8.0, 1.0, 100.0);
        double elapsed = c.elapsed;
        orv::vis::CameraAnimation animation(camera.get(), c.targetEye, c.targetDirection, Vec3d(0, 1, 0));
        animation.setDuration(1.0);
        if (c.ortho)
            animation.setTargetOrthoHeight(c.targetSize);
        else
            animation.setTargetFieldOfViewYDegrees(c.targetSize);
        animation.internal_setTimeSource([&elapsed] { return elapsed; });

        // A skipped step still counts as a running animation, so the call returns true.
        EXPECT_NO_THROW(EXPECT_TRUE(animation.updateCamera()));
        EXPECT_NEAR(1.0, camera->direction().length(), 1e-9);
        Vec3d direction = c.direction;
        // normalize() returns false for the zero vector, which leaves out the check for the cases
        // that expect no particular direction.
        if (direction.normalize()) expectVecNear(direction, camera->direction(), 1e-9);
        if (c.ortho)
        {
            // A height of 0 is the target in one case and must not reach the camera, whose frustum
            // would have no extent.
            EXPECT_TRUE(camera->frontPlaneFrustumHeight() > 0.0 && std::isfinite(camera->frontPlaneFrustumHeight()));
        }
        else
        {
            EXPECT_GT(camera->fieldOfViewYDegrees(), 0.0);
            EXPECT_LT(camera->fieldOfViewYDegrees(), 180.0);
        }
        // The animation still ends on its target look-at.
        elapsed = 2.0;
        // The return value is left unchecked because it differs: the last two cases were already
        // at their end in the first update, while the others reach it now.
        EXPECT_NO_THROW(animation.updateCamera());
        EXPECT_NEAR(1.0, camera->direction().length(), 1e-9);
        Vec3d eye;
        camera->toLookAt(&eye, nullptr, nullptr);
        // The tolerance follows the size of the eye's coordinates: about 1e-14 for an eye at 10,
        // and 100 for one at 1e17.
        expectVecNear(c.targetEye, eye, 1e-15 * c.targetEye.length());
    }
}
