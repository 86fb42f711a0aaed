/*
 * Turns button states and wheel deltas into trackball steps on a private navigation camera and
 * carries the result back to the bound camera. Mouse events ask navigationTypeFromInputState() for
 * a type, then go through startNavigation(), updateNavigation() and endNavigation(); a wheel event
 * runs all three in one go. Each start and step first copies the bound camera in, so changes made
 * to it between events are respected. The rotation point is held both here and in the trackball,
 * and the two must be set together.
 */
#include "OrvVisualization/CameraInputHandler.h"

#include "OrvVisualization/Camera.h"
#include "OrvVisualization/CameraInputHandler_p.h"
#include "OrvVisualization/WheelEvent.h"

#include "OrvCore/Convert.h"
#include "OrvCore/Ray.h"

#include "LibRender/zrfCameraLimits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {
namespace vis {

namespace {

// The trackball's types have the same numbers; anything outside them is no navigation.
zrf::ManipulatorTrackball::NavigationType toTrackballNavigation(CameraInputHandler::NavigationType type)
{
    // The enumerators run without gaps from PAN (1) to ROLL (5), so two comparisons cover the
    // range: 4 passes as ROTATE, 6 becomes NONE.
    if (type < CameraInputHandler::PAN || type > CameraInputHandler::ROLL) return zrf::ManipulatorTrackball::NONE;
    return static_cast<zrf::ManipulatorTrackball::NavigationType>(static_cast<int>(type));
}

CameraInputHandler::NavigationType fromTrackballNavigation(zrf::ManipulatorTrackball::NavigationType type)
{
    if (type < zrf::ManipulatorTrackball::PAN || type > zrf::ManipulatorTrackball::ROLL) return CameraInputHandler::NONE;
    return static_cast<CameraInputHandler::NavigationType>(static_cast<int>(type));
}

} // namespace

CameraInputHandlerPrivate::CameraInputHandlerPrivate()
    : m_camera(nullptr), m_navigationCamera(new zrf::Camera), m_trackball(new zrf::ManipulatorTrackball)
{
    // The trackball keeps working on this private camera; a bound camera sees a step only through
    // copyNavigationCameraToCamera().
    m_trackball->setCamera(m_navigationCamera.p());
    m_trackball->setRotationPoint(Convert::toZrfVec3d(m_rotationPoint));
}

void CameraInputHandlerPrivate::copyCameraToNavigationCamera()
{
    const Camera* camera = m_camera;
    zrf::Camera* navigation = m_navigationCamera.p();
    navigation->setViewport(camera->viewportPositionX(), camera->viewportPositionY(), camera->viewportWidth(),
                            camera->viewportHeight());
    if (camera->projection() == Camera::ORTHO)
    {
        navigation->setProjectionAsOrtho(camera->frontPlaneFrustumHeight(), camera->nearPlane(), camera->farPlane());
    }
    else
    {
        navigation->setProjectionAsPerspective(camera->fieldOfViewYDegrees(), camera->nearPlane(), camera->farPlane());
    }
    Vec3d eye;
    // Fetched but not used: at a coordinate of 1e17 neighbouring doubles are 16 apart, so the eye
    // plus one unit is the eye again and holds no direction.
    Vec3d viewReferencePoint;
    Vec3d up;
    camera->toLookAt(&eye, &viewReferencePoint, &up);
    // The point one unit ahead is lost in the eye's coordinates far from the origin: aimed at one farther ahead.
    const zrf::Vector3<double> navigationEye = Convert::toZrfVec3d(eye);
    navigation->setFromLookAt(navigationEye, zrf::CameraLimits::lookAtPointAhead(navigationEye, camera->internal_zrfCamera()->direction()),
                              Convert::toZrfVec3d(up));
}

void CameraInputHandlerPrivate::copyNavigationCameraToCamera()
{
    Camera* camera = m_camera;
    const zrf::Camera* navigation = m_navigationCamera.p();
    if (navigation->projection() == zrf::Camera::PERSPECTIVE)
    {
        camera->setProjectionAsPerspective(navigation->fieldOfViewYDeg(), navigation->nearPlane(), navigation->farPlane());
    }
    else
    {
        camera->setProjectionAsOrtho(navigation->frontPlaneFrustumHeight(), navigation->nearPlane(), navigation->farPlane());
    }
    zrf::Vector3<double> eye;
    zrf::Vector3<double> viewReferencePoint;
    zrf::Vector3<double> up;
    navigation->toLookAt(&eye, &viewReferencePoint, &up);
    // Eye and up come from the look-at, but the point is built anew from the direction, for the
    // same reason as on the way in.
    camera->setFromLookAt(Convert::toVec3d(eye), Convert::toVec3d(zrf::CameraLimits::lookAtPointAhead(eye, navigation->direction())),
                          Convert::toVec3d(up));
}

// Runs start, step and end on the handler, which must not be null, then turns the camera as the
// step left it. The delta itself is the mouse travel here: 120 at y 300 steps to 420, whereas
// wheelEvent(event) goes by the viewport height.
void CameraInputHandlerPrivate::wheelTowardsPoint(CameraInputHandler* handler, CameraInputHandler::NavigationType navigationType,
                                                  const WheelEvent& event, const Vec3d& zoomPoint)
{
    Camera* camera = handler->camera();
    if (!camera) return;

    const int x = event.x();
    const int y = event.y();
    const int delta = event.delta();
    handler->startNavigation(navigationType, x, y);
    // The sum is taken in 64 bits: a window position near the int range plus a large delta must
    // not overflow; the trackball gets the nearest position it can take.
    const long long targetY = static_cast<long long>(y) + delta;
    // With y 2147483600 and delta 120 the sum 2147483720 is cut to 2147483647.
    const long long clampedY = std::min<long long>(std::max<long long>(targetY, std::numeric_limits<int>::min()),
                                                   std::numeric_limits<int>::max());
    handler->updateNavigation(x, static_cast<int>(clampedY));
    handler->endNavigation();

    // A step away from the point does not turn the camera, and reverseZoom() flips which sign
    // means towards. The negated comparison also rejects an x that is not a number.
    const bool towards = handler->reverseZoom() ? (delta < 0) : (delta > 0);
    if (!towards || !(zoomPoint.x() < 1e308)) return;

    // Turn the camera, keeping the eye, towards the side of the cursor ray on which the point lies,
    // by the point's distance from that ray.
    const Ray ray = camera->rayFromWindowCoordinates(x, y);
    const Vec3d origin = ray.origin();
    const Vec3d direction = ray.direction();
    Vec3d closest = origin;
    const double directionLengthSquared = direction.lengthSquared();
    if (directionLengthSquared > 0.0)
    {
        // Projects the point onto the ray: from origin (0, 0, 0) along (0, 0, -2) to the point (3,
        // 0, -10), the dot product 20 over the squared length 4 gives 5, hence closest is (0, 0,
        // -10) and the side distance 3.
        closest = origin + direction * (((zoomPoint - origin) * direction) / directionLengthSquared);
    }
    const double sideDistance = (zoomPoint - closest).length();

    Vec3d eye;
    Vec3d viewReferencePoint;
    Vec3d up;
    camera->toLookAt(&eye, &viewReferencePoint, &up);
    // The direction itself: the look-at's point one unit ahead is lost in coordinates far from the origin.
    Vec3d viewDirection = Convert::toVec3d(camera->internal_zrfCamera()->direction());
    viewDirection.normalize();

    const Vec3d q = zoomPoint - origin;
    // The double cross product leaves the part of q at right angles to the view: for view (0, 0,
    // -1) and q (3, 0, -10) it is (3, 0, 0). It is zero when the point lies straight ahead or
    // behind, which gives no side to turn to.
    Vec3d across = (viewDirection ^ q) ^ viewDirection;
    if (across.length() != 0.0)
    {
        Vec3d unitAcross = across;
        unitAcross.normalize();
        across = unitAcross * (q * unitAcross);
    }
    else
    {
        across = Vec3d(0, 0, 0);
    }
    // Only the direction of across counts from here on; its length becomes the distance from the
    // cursor ray.
    across.normalize();
    across *= sideDistance;

    // With the eye at the origin, view (0, 0, -1) and the cursor ray along it, the point (3, 0,
    // -10) is about 10.44 away, so the new reference point is (3, 0, -10.44), a turn of about 16
    // degrees.
    const Vec3d newViewReferencePoint = eye + viewDirection * (zoomPoint - eye).length() + across;
    // A point the eye's coordinates cannot tell from the eye gives no direction to turn to.
    const Vec3d turned = newViewReferencePoint - eye;
    if (!(turned.length() > 0.0) || !std::isfinite(turned.length())) return;
    camera->setFromLookAt(eye, Convert::toVec3d(zrf::CameraLimits::lookAtPointAhead(Convert::toZrfVec3d(eye), Convert::toZrfVec3d(turned))), up);
}

CameraInputHandler::CameraInputHandler() : m_pimpl(new CameraInputHandlerPrivate)
{
}

CameraInputHandler::~CameraInputHandler()
{
}

void CameraInputHandler::mousePressEvent(MouseButton /*button*/, const MouseEvent& event)
{
    startNavigation(navigationTypeFromInputState(event.buttons(), event.modifiers()), event.x(), event.y());
}

bool CameraInputHandler::mouseMoveEvent(const MouseEvent& event)
{
    const NavigationType type = navigationTypeFromInputState(event.buttons(), event.modifiers());
    // The new navigation starts at this very position, so the update below has no distance to
    // cover and the camera does not jump when the buttons change.
    if (type != activeNavigation()) startNavigation(type, event.x(), event.y());
    return updateNavigation(event.x(), event.y());
}

void CameraInputHandler::mouseReleaseEvent(MouseButton /*button*/, const MouseEvent& event)
{
    const NavigationType type = navigationTypeFromInputState(event.buttons(), event.modifiers());
    // Releasing one of two buttons can leave another navigation: in the walk handler left and
    // right together give WALK, right alone ROTATE, which then starts at the release position.
    // With no button left that handler gives NONE, and starting NONE ends the active navigation.
    if (type == activeNavigation())
    {
        endNavigation();
    }
    else
    {
        startNavigation(type, event.x(), event.y());
    }
}

void CameraInputHandler::wheelEvent(const WheelEvent& event)
{
    const NavigationType type = wheelNavigationType();
    const int delta = event.delta();
    // Leaving on a delta of 0 also keeps a zero divisor out of the division below.
    if (type == NONE || delta == 0 || !m_pimpl->m_camera) return;

    // One event moves the virtual mouse by a fifth of the viewport height whatever the delta's size
    // (a fiftieth with Control), up for a positive delta.
    double step = std::abs(static_cast<double>(m_pimpl->m_camera->viewportHeight()) / (5.0 * delta));
    if (event.modifiers() & CONTROL_MODIFIER) step /= 10.0;
    startNavigation(type, 0, 0);
    // At a viewport height of 600 a delta of 120 gives step 1 and y 120, a delta of -240 gives
    // step 0.5 and y -120; with Control these become 12 and -12. The cast drops any fraction.
    updateNavigation(0, static_cast<int>(step * delta));
    endNavigation();
}

void CameraInputHandler::wheelEvent(const WheelEvent& event, const Vec3d& /*zoomPoint*/)
{
    // Goes through the virtual overload, so a handler that overrides only that one serves both
    // calls.
    wheelEvent(event);
}

void CameraInputHandler::setRotationPoint(const Vec3d& point)
{
    m_pimpl->m_trackball->setRotationPoint(Convert::toZrfVec3d(point));
    m_pimpl->m_rotationPoint = point;
}

bool CameraInputHandler::reverseZoom() const
{
    return false;
}

CameraInputHandler::NavigationType CameraInputHandler::wheelNavigationType() const
{
    return NONE;
}

Camera* CameraInputHandler::camera()
{
    return m_pimpl->m_camera;
}

const Camera* CameraInputHandler::camera() const
{
    return m_pimpl->m_camera;
}

Vec3d CameraInputHandler::rotationPoint() const
{
    return m_pimpl->m_rotationPoint;
}

double CameraInputHandler::rotationSensitivity() const
{
    return m_pimpl->m_trackball->rotateSensitivity();
}

void CameraInputHandler::setRotationSensitivity(double sensitivity)
{
    m_pimpl->m_trackball->setRotateSensitivity(sensitivity);
}

double CameraInputHandler::rollSensitivity() const
{
    return m_pimpl->m_trackball->rollSensitivity();
}

void CameraInputHandler::setRollSensitivity(double sensitivity)
{
    m_pimpl->m_trackball->setRollSensitivity(sensitivity);
}

double CameraInputHandler::walkSensitivity() const
{
    return m_pimpl->m_trackball->walkSensitivity();
}

void CameraInputHandler::setWalkSensitivity(double sensitivity)
{
    m_pimpl->m_trackball->setWalkSensitivity(sensitivity);
}

void CameraInputHandler::setMinimumWalkTargetDistance(double distance)
{
    m_pimpl->m_trackball->setMinWalkTargetDistance(distance);
}

CameraInputHandler::NavigationType CameraInputHandler::activeNavigation() const
{
    return fromTrackballNavigation(m_pimpl->m_trackball->activeNavigation());
}

void CameraInputHandler::startNavigation(NavigationType type, int x, int y)
{
    if (!m_pimpl->m_camera) return;
    // Starting only remembers the position and the eye: the camera is not moved, so nothing needs
    // copying back.
    m_pimpl->copyCameraToNavigationCamera();
    m_pimpl->m_trackball->startNavigation(toTrackballNavigation(type), x, y);
}

bool CameraInputHandler::updateNavigation(int x, int y)
{
    if (!m_pimpl->m_camera) return false;
    // Asked anew for each step, so an override of reverseZoom() may change its answer during a
    // navigation.
    m_pimpl->m_trackball->setReverseZoom(reverseZoom());
    m_pimpl->copyCameraToNavigationCamera();
    const bool changed = m_pimpl->m_trackball->updateNavigation(x, y);
    // A step that moved nothing leaves the camera exactly as it was.
    if (changed) m_pimpl->copyNavigationCameraToCamera();
    return changed;
}

void CameraInputHandler::endNavigation()
{
    // Needs no camera, so a navigation can still be ended after the handler was unbound.
    m_pimpl->m_trackball->endNavigation();
}

void CameraInputHandler::internal_setCamera(Camera* camera)
{
    // Leaves navigation camera and trackball as they are; the next start or step copies the new
    // camera in.
    m_pimpl->m_camera = camera;
}

} // namespace vis
} // namespace orv
