/*
 * Puts the view's camera interface on top of a framework camera: arguments are converted to
 * framework types, forwarded, and results converted back. The private part holds the framework
 * camera, the view, the input handler and the auto-clip settings. The settings are only stored
 * here and read back through the internal accessors. Viewport changes go through the view while
 * there is one, and rotations take their centre from the input handler. The rubberband zoom is the
 * one larger calculation done here; it works out a new view matrix and projection from the current
 * ones.
 */
#include "OrvVisualization/Camera.h"

#include "OrvVisualization/CameraInputHandler.h"
#include "OrvVisualization/CameraInputHandlerZoom.h"
#include "OrvVisualization/Camera_p.h"
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/View.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Convert.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/Plane.h"
#include "OrvCore/Ray.h"

#include "LibCore/zrfMath.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfPlane.h"
#include "LibCore/zrfRay.h"
#include "LibRender/zrfCameraLimits.h"

#include <cmath>
#include <limits>

namespace orv {
namespace vis {

// The input handler is left unset here, because it has to be bound to the Camera object; the
// Camera constructor installs it.
CameraPrivate::CameraPrivate(View* view)
    : m_camera(new zrf::Camera),
      m_view(view),
      m_autoClipMode(AUTOCLIP_MINIMUM_NEAR_DISTANCE),
      m_autoClipNearDistance(0.001)
{
}

// Gives code that has only the public object access to its private part; a null camera gives null.
CameraPrivate* CameraPrivate::of(Camera* camera)
{
    return camera ? camera->m_pimpl.get() : nullptr;
}

const CameraPrivate* CameraPrivate::of(const Camera* camera)
{
    return camera ? camera->m_pimpl.get() : nullptr;
}

Camera::Camera(View* view) : m_pimpl(new CameraPrivate(view))
{
    CameraInputHandler* handler = new CameraInputHandlerZoom(true);
    handler->internal_setCamera(this);
    m_pimpl->m_inputHandler = handler;
}

Camera::~Camera()
{
    // The handler may outlive the camera; it must not keep pointing at it.
    CameraInputHandler* handler = m_pimpl->m_inputHandler.get();
    // The handler may have been bound to another camera since, and that binding must stay.
    if (handler && handler->camera() == this) handler->internal_setCamera(nullptr);
}

CameraInputHandler* Camera::inputHandler()
{
    return m_pimpl->m_inputHandler.get();
}

const CameraInputHandler* Camera::inputHandler() const
{
    return m_pimpl->m_inputHandler.get();
}

void Camera::setInputHandler(CameraInputHandler* handler)
{
    CameraInputHandler* old = m_pimpl->m_inputHandler.get();
    // The old handler is unbound while the member still holds its reference, so it is alive for
    // this call. Setting the current handler again skips the unbinding, and a handler that has
    // moved to another camera keeps that one.
    if (old && old != handler && old->camera() == this) old->internal_setCamera(nullptr);
    if (handler) handler->internal_setCamera(this);
    m_pimpl->m_inputHandler = handler;
}

void Camera::setFromLookAt(const Vec3d& eye, const Vec3d& viewReferencePoint, const Vec3d& up)
{
    m_pimpl->m_camera->setFromLookAt(Convert::toZrfVec3d(eye), Convert::toZrfVec3d(viewReferencePoint), Convert::toZrfVec3d(up));
}

bool Camera::setFromLookDirection(const Vec3d& eye, const Vec3d& direction, const Vec3d& up)
{
    const zrf::Vector3<double> from = Convert::toZrfVec3d(eye);
    const zrf::Vector3<double> ahead = zrf::CameraLimits::lookAtPointAhead(from, Convert::toZrfVec3d(direction));
    const zrf::Vector3<double> upVector = Convert::toZrfVec3d(up);
    // Tested before the framework camera is touched, so a refused look-at leaves the camera
    // exactly as it was.
    if (!zrf::CameraLimits::isUsableLookAt(from, ahead, upVector)) return false;
    m_pimpl->m_camera->setFromLookAt(from, ahead, upVector);
    return true;
}

Vec3d Camera::direction() const
{
    return Convert::toVec3d(m_pimpl->m_camera->direction());
}

void Camera::toLookAt(Vec3d* eye, Vec3d* viewReferencePoint, Vec3d* up) const
{
    zrf::Vector3<double> zrfEye;
    zrf::Vector3<double> zrfViewReferencePoint;
    zrf::Vector3<double> zrfUp;
    m_pimpl->m_camera->toLookAt(&zrfEye, &zrfViewReferencePoint, &zrfUp);
    if (eye) *eye = Convert::toVec3d(zrfEye);
    if (viewReferencePoint) *viewReferencePoint = Convert::toVec3d(zrfViewReferencePoint);
    if (up) *up = Convert::toVec3d(zrfUp);
}

void Camera::fitView(const BoundingBox& boundingBox, const Vec3d& direction, const Vec3d& up, double coverageFactor)
{
    m_pimpl->m_camera->fitView(Convert::toZrfBoundingBox(boundingBox), Convert::toZrfVec3d(direction), Convert::toZrfVec3d(up),
                               coverageFactor);
}

void Camera::fitViewOrtho(const BoundingBox& boundingBox, double eyeDistance, const Vec3d& direction, const Vec3d& up,
                          double coverageFactor)
{
    m_pimpl->m_camera->fitViewOrtho(Convert::toZrfBoundingBox(boundingBox), eyeDistance, Convert::toZrfVec3d(direction),
                                    Convert::toZrfVec3d(up), coverageFactor);
}

Vec3d Camera::computeFitViewEyePosition(const BoundingBox& boundingBox, const Vec3d& direction, const Vec3d& up,
                                        double coverageFactor, double fieldOfViewYDeg) const
{
    // The up vector and the field of view play no part here. With an extent length of 10, a
    // coverage factor of 1 and direction (0, 0, -1), the eye lies 10 units from the centre along
    // +z; direction (0, 0, -2) makes it 20.
    if (projection() == ORTHO)
    {
        // The direction is deliberately not normalised: callers scale the distance with it.
        return boundingBox.center() - direction * (boundingBox.extent().length() * coverageFactor);
    }
    // A static calculation: the camera supplies only its aspect ratio and is not changed.
    const zrf::Vector3<double> eye = zrf::Camera::computeFitViewEyePosition(
        Convert::toZrfBoundingBox(boundingBox), Convert::toZrfVec3d(direction), Convert::toZrfVec3d(up), coverageFactor,
        fieldOfViewYDeg, m_pimpl->m_camera->aspectRatio());
    return Convert::toVec3d(eye);
}

void Camera::rotateGlobalAxis(double angle, const Vec3d& axis)
{
    // The handler is used without a null check here and in rotateScreenAxis(), so
    // setInputHandler() must not be given null.
    m_pimpl->m_camera->rotateGlobalAxis(angle, Convert::toZrfVec3d(axis), Convert::toZrfVec3d(inputHandler()->rotationPoint()));
}

void Camera::rotateScreenAxis(double angle, ScreenAxis axis)
{
    zrf::Camera::ScreenAxis zrfAxis;
    switch (axis)
    {
        case HORIZONTAL_AXIS: zrfAxis = zrf::Camera::SCREEN_X; break;
        case VERTICAL_AXIS: zrfAxis = zrf::Camera::SCREEN_Y; break;
        case VIEW_AXIS: zrfAxis = zrf::Camera::SCREEN_Z; break;
        // Catches integers cast to the enum, for which zrfAxis would otherwise be used without a
        // value.
        default: return;
    }
    m_pimpl->m_camera->rotateScreenAxis(angle, zrfAxis, Convert::toZrfVec3d(inputHandler()->rotationPoint()));
}

void Camera::setProjectionAsPerspective(double fieldOfViewYDeg, double nearPlane, double farPlane)
{
    m_pimpl->m_camera->setProjectionAsPerspective(fieldOfViewYDeg, nearPlane, farPlane);
}

void Camera::setProjectionAsOrtho(double height, double nearPlane, double farPlane)
{
    m_pimpl->m_camera->setProjectionAsOrtho(height, nearPlane, farPlane);
}

Camera::ProjectionType Camera::projection() const
{
    // Whatever is not perspective in the framework is reported as orthographic.
    return m_pimpl->m_camera->projection() == zrf::Camera::PERSPECTIVE ? PERSPECTIVE : ORTHO;
}

double Camera::fieldOfViewYDegrees() const
{
    return m_pimpl->m_camera->fieldOfViewYDeg();
}

double Camera::nearPlane() const
{
    return m_pimpl->m_camera->nearPlane();
}

double Camera::farPlane() const
{
    return m_pimpl->m_camera->farPlane();
}

double Camera::frontPlaneFrustumHeight() const
{
    return m_pimpl->m_camera->frontPlaneFrustumHeight();
}

void Camera::setViewport(int x, int y, unsigned int width, unsigned int height)
{
    // The view has to pass the viewport on to all its renderings, so the framework camera is not
    // set directly while a view exists; that would leave the others at the old size.
    if (m_pimpl->m_view)
    {
        m_pimpl->m_view->internal_setViewport(x, y, width, height);
    }
    else
    {
        m_pimpl->m_camera->setViewport(x, y, width, height);
    }
}

int Camera::viewportPositionX() const
{
    return m_pimpl->m_camera->viewport()->x();
}

int Camera::viewportPositionY() const
{
    return m_pimpl->m_camera->viewport()->y();
}

unsigned int Camera::viewportWidth() const
{
    return m_pimpl->m_camera->viewport()->width();
}

unsigned int Camera::viewportHeight() const
{
    return m_pimpl->m_camera->viewport()->height();
}

Ray Camera::rayFromWindowCoordinates(int x, int y) const
{
    Ray ray;
    const zrf::ref<zrf::Ray> zrfRay = m_pimpl->m_camera->rayFromWindowCoordinates(x, y);
    // A missing framework ray returns early, so the default ray carries no clipping filters
    // either.
    if (zrfRay.isNull()) return ray;

    ray.internal_zrfRay() = *zrfRay;
    const View* view = m_pimpl->m_view;
    // Without a view, or without clipping on it, the ray keeps accepting hits along its whole
    // length.
    if (view && view->clipping()) view->clipping()->setupRayDistancesFilters(&ray);
    return ray;
}

Plane Camera::planeFromWindowCoordinates(int x1, int y1, int x2, int y2) const
{
    const zrf::ref<zrf::Plane> plane =
        m_pimpl->m_camera->planeFromLineWindowCoordinates(zrf::Vector2<int>(x1, y1), zrf::Vector2<int>(x2, y2));
    if (plane.isNull()) return Plane();
    return Plane(plane->A(), plane->B(), plane->C(), plane->D());
}

Mat4d Camera::viewMatrix() const
{
    return Convert::toMat4d(m_pimpl->m_camera->viewMatrix());
}

void Camera::setViewMatrix(const Mat4d& viewMatrix)
{
    m_pimpl->m_camera->setViewMatrix(Convert::toZrfMat4d(viewMatrix));
}

void Camera::enableAutoClipMinimumNearDistance(double minimumNearDistance)
{
    // Only mode and distance are stored; near and far stay as they are until the view's auto clip
    // next runs.
    m_pimpl->m_autoClipMode = CameraPrivate::AUTOCLIP_MINIMUM_NEAR_DISTANCE;
    m_pimpl->m_autoClipNearDistance = minimumNearDistance;
}

void Camera::enableAutoClipFixedNearDistance(double nearDistance)
{
    m_pimpl->m_autoClipMode = CameraPrivate::AUTOCLIP_FIXED_NEAR_DISTANCE;
    m_pimpl->m_autoClipNearDistance = nearDistance;
}

void Camera::disableAutoClip()
{
    m_pimpl->m_autoClipMode = CameraPrivate::AUTOCLIP_OFF;
    // Replaces the distance of the earlier mode, so no usable looking value stays behind while
    // auto clip is off.
    m_pimpl->m_autoClipNearDistance = std::numeric_limits<double>::max();
}

bool Camera::unproject(const Vec3d& windowPointAndDepth, Vec3d* worldPoint) const
{
    zrf::Vector3<double> result;
    // The result goes into a local first, which is what leaves the caller's point untouched on
    // failure.
    if (!m_pimpl->m_camera->unproject(Convert::toZrfVec3d(windowPointAndDepth), &result)) return false;
    *worldPoint = Convert::toVec3d(result);
    return true;
}

bool Camera::project(const Vec3d& worldPoint, Vec3d* windowPointAndDepth) const
{
    zrf::Vector3<double> result;
    if (!m_pimpl->m_camera->project(Convert::toZrfVec3d(worldPoint), &result)) return false;
    *windowPointAndDepth = Convert::toVec3d(result);
    return true;
}

void Camera::rubberbandZoom(int x, int y, unsigned int width, unsigned int height)
{
    zrf::Camera* camera = m_pimpl->m_camera.p();
    const zrf::Viewport* viewport = camera->viewport();
    // The sizes are divisors below, and an empty rectangle would also give a zoom factor of 0.
    if (viewport->width() == 0 || viewport->height() == 0 || width == 0 || height == 0) return;

    const double viewportWidth = viewport->width();
    const double viewportHeight = viewport->height();
    // The rectangle as fractions of the viewport, with the viewport's offset removed. In a 200 x
    // 100 viewport at (0, 0), a 50 x 50 rectangle at (100, 0) gives rx 0.5, ry 0, rw 0.25 and rh
    // 0.5. The conversion to double comes before the subtraction, so the integers cannot overflow.
    const double rx = (static_cast<double>(x) - viewport->x()) / viewportWidth;
    const double ry = (static_cast<double>(y) - viewport->y()) / viewportHeight;
    const double rw = width / viewportWidth;
    const double rh = height / viewportHeight;

    // Read before anything is changed, since both the new view matrix and the new projection are
    // derived from the old view volume.
    const double frustumHeight = camera->frontPlaneFrustumHeight();
    const double frustumWidth = frustumHeight * camera->aspectRatio();
    const double nearPlane = camera->nearPlane();
    const double farPlane = camera->farPlane();
    const bool perspective = camera->projection() == zrf::Camera::PERSPECTIVE;

    // The zoom by the rectangle's longer relative side, so that all of it stays in view; a rectangle that asks
    // for a view no camera holds (far larger than the viewport, or a sliver of a huge one) changes nothing.
    const bool tall = rw / rh < 1.0;
    // The 50 x 50 rectangle has rw / rh = 0.5, so it counts as tall and the scale is 0.5.
    const double scale = tall ? rh : rw;
    // The visible height grows with the tangent of half the angle, not with the angle, so the
    // tangent is scaled. With 40 degrees and a scale of 0.5, tan(20) = 0.364 becomes 0.182, and
    // the new field of view is about 20.6 degrees, not 20.
    const double newFieldOfView =
        perspective ? 2.0 * zrf::Math::toDegrees(std::atan(std::tan(zrf::Math::toRadians(0.5 * camera->fieldOfViewYDeg())) * scale)) : 0.0;
    // The projection takes a height, so a wide rectangle's width is turned into one through the
    // viewport's aspect ratio. With a view volume of 20 x 10, the tall rectangle gives 0.5 * 10 =
    // 5; one with rw 0.5 and rh 0.25 gives 0.5 * 20 / 2 = 5 as well.
    const double newHeight = tall ? rh * frustumHeight : rw * frustumWidth / (viewportWidth / viewportHeight);
    // This test has to stay ahead of setViewMatrix(), or a refused zoom would still turn or shift
    // the camera. A height that is not a number fails the comparison with 0 and is refused too.
    if (perspective ? !zrf::CameraLimits::isUsableFieldOfView(newFieldOfView) : !(newHeight > 0.0 && std::isfinite(newHeight))) return;

    // Turn (perspective) or shift (orthographic) the camera so that the rectangle's centre becomes
    // the view's centre.
    zrf::Matrix4<double> viewMatrix = camera->viewMatrix();
    if (perspective)
    {
        // The offset of the rectangle's centre from the view's centre, measured on the near plane,
        // gives the angles. The example's centre is 0.125 of the width to the right and 0.25 of
        // the height below, about 10.3 degrees each way at 40 degrees. The rotations are
        // multiplied from the left, so they act in eye space and the eye stays where it is.
        const double a = std::atan((rx + 0.5 * rw - 0.5) * frustumWidth / nearPlane);
        const double b = std::atan((ry + 0.5 * rh - 0.5) * frustumHeight / nearPlane);
        viewMatrix = zrf::Matrix4<double>::fromRotation(zrf::Vector3<double>(1, 0, 0), -b) *
                     zrf::Matrix4<double>::fromRotation(zrf::Vector3<double>(0, 1, 0), a) * viewMatrix;
    }
    else
    {
        // For the example in a 20 x 10 view volume, dx is -2.5 and dy is 2.5: the scene moves left
        // and up, which brings the rectangle's centre to the middle.
        const double dx = -(0.5 * rw + rx - 0.5) * frustumWidth;
        const double dy = -(0.5 * rh + ry - 0.5) * frustumHeight;
        for (int c = 0; c < 4; ++c)
        {
            // Adding multiples of the last row equals multiplying a translation by (dx, dy, 0)
            // from the left. With a last row of (0, 0, 0, 1), only the translation column changes.
            viewMatrix(0, c) += dx * viewMatrix(3, c);
            viewMatrix(1, c) += dy * viewMatrix(3, c);
        }
    }
    camera->setViewMatrix(viewMatrix);

    if (perspective)
        camera->setProjectionAsPerspective(newFieldOfView, nearPlane, farPlane);
    else
        camera->setProjectionAsOrtho(newHeight, nearPlane, farPlane);
}

zrf::Camera* Camera::internal_zrfCamera()
{
    return m_pimpl->m_camera.p();
}

const zrf::Camera* Camera::internal_zrfCamera() const
{
    return m_pimpl->m_camera.p();
}

View* Camera::internal_view() const
{
    return m_pimpl->m_view;
}

int Camera::internal_autoClipMode() const
{
    return m_pimpl->m_autoClipMode;
}

double Camera::internal_autoClipNearDistance() const
{
    return m_pimpl->m_autoClipNearDistance;
}

void Camera::internal_clearView()
{
    // From here on setViewport() sets the framework camera directly and picking rays carry no
    // clipping, so a camera that is still referenced stays usable after its view is gone.
    m_pimpl->m_view = nullptr;
}

} // namespace vis
} // namespace orv
