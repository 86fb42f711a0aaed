/*
 * Turns pointer moves into camera changes around a rotation point. startNavigation() records the
 * mode and pointer position, and updateNavigation() passes each move to the handler of that mode.
 * A handler first asks canStep(), then changes the view matrix or the projection by the step since
 * the last position, and stores the new position through finishStep(). A handler that returns
 * false leaves the stored position alone, so the next step is measured from the older one.
 * Rotation and roll are computed as quaternions in world space, which applyRotation() turns about
 * the rotation point.
 */
#include "LibViewing/zrfManipulatorTrackball.h"

#include "LibCore/zrfMath.h"
#include "LibRender/zrfCameraLimits.h"

#include <algorithm>
#include <cmath>

namespace zrf {

namespace {
// The trackball radius is kept in single precision.
const double kTrackballRadius = static_cast<double>(0.8f);
// Shortest vector from centre to pointer, in viewport units of [-1, 1], that still counts as
// having a direction.
const double kTrackballMinRollVector = 1e-12;

// Besides limiting pointer positions, this keeps arguments of asin and acos in their domain when
// rounding pushes them just past 1.
double trackballClamp(double v)
{
    return std::max(-1.0, std::min(1.0, v));
}

// Inverse of the view matrix, zero when singular.
Matrix4<double> trackballInverse(const Matrix4<double>& viewMatrix)
{
    // A copy is inverted, since invert() changes the matrix it is called on.
    Matrix4<double> inv = viewMatrix;
    if (!inv.invert()) inv.setZero();
    return inv;
}

// Upper-left 3 x 3 of the inverse of the view matrix applied to v.
Vector3<double> trackballEyeToWorld(const Matrix4<double>& viewMatrix, const Vector3<double>& v)
{
    // The translation column is left out, so v is treated as a direction and not as a point.
    const Matrix4<double> inv = trackballInverse(viewMatrix);
    return Vector3<double>(inv(0, 0) * v.x() + inv(0, 1) * v.y() + inv(0, 2) * v.z(),
                           inv(1, 0) * v.x() + inv(1, 1) * v.y() + inv(1, 2) * v.z(),
                           inv(2, 0) * v.x() + inv(2, 1) * v.y() + inv(2, 2) * v.z());
}

// Roll vectors from the centre to the two clamped pointer positions.
void trackballRollVectors(double x1, double y1, double x2, double y2, double cx, double cy, double v1[2], double v2[2])
{
    // A centre outside the viewport is pulled to its edge on each axis separately, for example (3,
    // 0.5) to (1, 0.5).
    cx = trackballClamp(cx);
    cy = trackballClamp(cy);
    v1[0] = trackballClamp(x1) - cx;
    v1[1] = trackballClamp(y1) - cy;
    v2[0] = trackballClamp(x2) - cx;
    v2[1] = trackballClamp(y2) - cy;
}

// Window coordinate to [-1, 1] across the viewport extent starting at origin.
double trackballNdc(double pos, double origin, double size)
{
    // With origin 0 and size 400, position 300 gives 0.75 * 2 - 1 = 0.5. The size must not be 0;
    // rotate() and roll() have canStep() check that first.
    return (pos - origin) / size * 2.0 - 1.0;
}

// A pointer step from (lastX, lastY) to (x, y) in viewport coordinates of [-1, 1].
struct TrackballStep
{
    // Index 1 is the last pointer position, index 2 the new one.
    double x1, y1, x2, y2;
};

TrackballStep trackballStep(const Viewport& vp, int lastX, int lastY, int x, int y)
{
    const double w = vp.width();
    const double h = vp.height();
    return { trackballNdc(lastX, vp.x(), w), trackballNdc(lastY, vp.y(), h), trackballNdc(x, vp.x(), w), trackballNdc(y, vp.y(), h) };
}
} // namespace

ManipulatorTrackball::ManipulatorTrackball()
    : m_rotationPoint(0, 0, 0),
      m_activeNavigation(NONE),
      m_lastPosX(0),
      m_lastPosY(0),
      m_startCameraPosition(0, 0, 0),
      m_walkSensitivity(1.0),
      m_rotateSensitivity(1.0),
      m_rollSensitivity(1.0),
      m_minWalkTargetDistance(1.0),
      m_reverseZoom(false)
{
}

ManipulatorTrackball::~ManipulatorTrackball() = default;

void ManipulatorTrackball::startNavigation(NavigationType navigationType, int x, int y)
{
    // Starting the mode that is already active changes nothing, so the running drag keeps its last
    // position and start camera position.
    if (m_camera.isNull() || navigationType == m_activeNavigation) return;
    m_lastPosX = x;
    m_lastPosY = y;
    // Kept for walk(), which scales all steps of a drag by the depth seen from here.
    m_startCameraPosition = m_camera->position();
    m_activeNavigation = navigationType;
}

bool ManipulatorTrackball::updateNavigation(int x, int y)
{
    switch (m_activeNavigation)
    {
        case PAN: return pan(x, y);
        case WALK: return walk(x, y);
        case ZOOM: return zoom(x, y);
        case ROTATE: return rotate(x, y);
        case ROLL: return roll(x, y);
        case NONE: break;
    }
    return false;
}

void ManipulatorTrackball::setView(const Vector3<double>& viewDirection, const Vector3<double>& up)
{
    if (m_camera.isNull() || viewDirection.isZero()) return;
    const Vector3<double> d = viewDirection.normalized();
    // An eye at the rotation point (or one the coordinates far from the origin cannot tell from it) keeps
    // a distance they resolve; a look-at that still gives no view matrix leaves the camera as it is.
    const double dist = std::max(m_camera->position().distance(m_rotationPoint), CameraLimits::leastFitDistance(m_rotationPoint));
    // The eye is set back against the view direction: with the rotation point at the origin,
    // direction (0, 0, -1) and distance 10, it lands at (0, 0, 10).
    const Vector3<double> eye = m_rotationPoint - d * dist;
    if (!CameraLimits::isUsableLookAt(eye, m_rotationPoint, up)) return;
    m_camera->setFromLookAt(eye, m_rotationPoint, up);
}

// Common precondition of the handlers: a camera, a pointer that has moved, and no zero extent to
// divide by. walk() and zoom() divide by the height alone and pass heightOnly.
bool ManipulatorTrackball::canStep(int x, int y, bool heightOnly) const
{
    if (m_camera.isNull()) return false;
    if (x == m_lastPosX && y == m_lastPosY) return false;
    const Viewport* vp = m_camera->viewport();
    if (vp->height() == 0) return false;
    if (!heightOnly && vp->width() == 0) return false;
    return true;
}

bool ManipulatorTrackball::pan(int x, int y)
{
    if (!canStep(x, y, false)) return false;
    const Viewport* vp = m_camera->viewport();
    // The step as a fraction of the viewport; the cast keeps it from being an integer division. y
    // counts upwards here, as a positive dy moves the scene along the camera's up vector.
    const double dx = static_cast<double>(x - m_lastPosX) / vp->width();
    const double dy = static_cast<double>(y - m_lastPosY) / vp->height();
    const double h = m_camera->frontPlaneFrustumHeight();
    const double w = m_camera->aspectRatio() * h;
    const Vector3<double> r = m_camera->right();
    const Vector3<double> u = m_camera->up();

    Vector3<double> t(0, 0, 0);
    if (m_camera->projection() == Camera::PERSPECTIVE)
    {
        // Scales the near plane extents to the depth of the rotation point, so that point follows
        // the pointer. With h = 2, n = 1 and depth 10 the view is 20 high there, and dy = 0.1
        // moves the scene by 2.
        const double depth = std::fabs((m_rotationPoint - m_camera->position()).dot(m_camera->direction()));
        const double n = m_camera->nearPlane();
        t = (r * (dx * w / n) + u * (dy * h / n)) * depth;
    }
    else if (m_camera->projection() == Camera::ORTHO)
    {
        // An orthographic view is equally large at every depth, so no depth factor is needed.
        t = r * (dx * w) + u * (dy * h);
    }
    translateView(t);

    return finishStep(x, y);
}

bool ManipulatorTrackball::walk(int x, int y)
{
    if (!canStep(x, y, true)) return false;
    const double dy = static_cast<double>(m_lastPosY - y) / m_camera->viewport()->height();
    const Vector3<double> d = m_camera->direction();
    // Measured from the camera position at the start of the drag, so the speed does not change
    // with the distance covered while walking.
    const double depth = std::fabs((m_rotationPoint - m_startCameraPosition).dot(d));
    // The minimum distance keeps walking possible when the rotation point is at or near zero
    // depth. At sensitivity 1 and depth 50, a step of a tenth of the viewport height moves by 5.
    const double s = dy * std::max(m_minWalkTargetDistance, depth) * m_walkSensitivity;

    translateView(d * s);

    return finishStep(x, y);
}

bool ManipulatorTrackball::zoom(int x, int y)
{
    if (!canStep(x, y, true)) return false;
    double c = static_cast<double>(m_lastPosY - y) / m_camera->viewport()->height();
    if (m_reverseZoom) c = -c;
    const double h = m_camera->frontPlaneFrustumHeight();
    // Equal steps in opposite directions cancel out: c = 0.25 multiplies the height by 1.25 and c
    // = -0.25 divides it by 1.25. Neither branch can take a positive height to zero or below.
    const double newHeight = c >= 0.0 ? h * (1.0 + c) : h / (1.0 - c);
    const double n = m_camera->nearPlane();
    const double f = m_camera->farPlane();

    if (m_camera->projection() == Camera::PERSPECTIVE)
    {
        // Full vertical angle over half the height at near distance n: height 2 with n = 1 gives
        // 90 degrees. When the angle is refused, the projection stays but the step still counts as
        // done.
        const double fovDeg = Math::toDegrees(2.0 * std::atan(newHeight / (2.0 * n)));
        // Zooming stops at the narrowest and widest view a camera holds.
        if (CameraLimits::isUsableFieldOfView(fovDeg)) m_camera->setProjectionAsPerspective(fovDeg, n, f);
    }
    else if (m_camera->projection() == Camera::ORTHO)
    {
        if (newHeight > 0.0 && std::isfinite(newHeight)) m_camera->setProjectionAsOrtho(newHeight, n, f);
    }

    return finishStep(x, y);
}

bool ManipulatorTrackball::rotate(int x, int y)
{
    if (!canStep(x, y, false)) return false;
    const TrackballStep s = trackballStep(*m_camera->viewport(), m_lastPosX, m_lastPosY, x, y);
    applyRotation(trackballRotation(s.x1, s.y1, s.x2, s.y2, m_camera->viewMatrix(), m_rotateSensitivity));

    return finishStep(x, y);
}

bool ManipulatorTrackball::roll(int x, int y)
{
    if (!canStep(x, y, false)) return false;
    const Viewport* vp = m_camera->viewport();

    // Without a window position of the rotation point there is no angle to sweep.
    Vector3<double> center;
    if (!m_camera->project(m_rotationPoint, &center)) return false;
    // project() gives window coordinates; they are brought into the same [-1, 1] range as the
    // pointer positions.
    const double cx = trackballNdc(center.x(), vp->x(), vp->width());
    const double cy = trackballNdc(center.y(), vp->y(), vp->height());
    const TrackballStep s = trackballStep(*vp, m_lastPosX, m_lastPosY, x, y);

    // A pointer on the centre gives no direction, so no angle either.
    double v1[2], v2[2];
    trackballRollVectors(s.x1, s.y1, s.x2, s.y2, cx, cy, v1, v2);
    if (std::hypot(v1[0], v1[1]) < kTrackballMinRollVector || std::hypot(v2[0], v2[1]) < kTrackballMinRollVector) return false;

    applyRotation(roll(s.x1, s.y1, s.x2, s.y2, m_camera->viewMatrix(), m_rollSensitivity, cx, cy));

    return finishStep(x, y);
}

void ManipulatorTrackball::translateView(const Vector3<double>& t)
{
    Matrix4<double> view = m_camera->viewMatrix();
    // Multiplied on the right, the translation applies to world points before the view matrix: t
    // is in world units and moves the scene, so the camera moves by -t relative to it.
    view.translatePostMultiply(t);
    m_camera->setViewMatrix(view);
}

// Ends a handled step: the next one is measured from this position, and the handlers pass on the
// true result.
bool ManipulatorTrackball::finishStep(int x, int y)
{
    m_lastPosX = x;
    m_lastPosY = y;
    return true;
}

void ManipulatorTrackball::applyRotation(const Vector4<double>& q)
{
    const double qx = q.x(), qy = q.y(), qz = q.z(), qw = q.w();
    const double sum = qx * qx + qy * qy + qz * qz + qw * qw;
    // Dividing by the squared length makes quaternions of any non-zero length work; a zero one
    // gives k = 0 and thus no rotation.
    const double k = sum != 0.0 ? 2.0 / sum : 0.0;

    Matrix4<double> m;
    // Column-vector convention: q = (0, 0, 0.707, 0.707) has k = 2 and gives m(0, 0) = 0, m(0, 1)
    // = -1 and m(1, 0) = 1, a quarter turn about z.
    m(0, 0) = 1.0 - k * (qy * qy + qz * qz);
    m(0, 1) = k * (qx * qy - qw * qz);
    m(0, 2) = k * (qx * qz + qw * qy);
    m(1, 0) = k * (qx * qy + qw * qz);
    m(1, 1) = 1.0 - k * (qx * qx + qz * qz);
    m(1, 2) = k * (qy * qz - qw * qx);
    m(2, 0) = k * (qx * qz - qw * qy);
    m(2, 1) = k * (qy * qz + qw * qx);
    m(2, 2) = 1.0 - k * (qx * qx + qy * qy);
    // Moves the rotation point to the origin, rotates and moves it back, so that point stays fixed
    // on screen.
    m.translatePostMultiply(-m_rotationPoint);
    m.translatePreMultiply(m_rotationPoint);

    // The rotation comes before the view matrix and so works in world space, which is why the
    // callers convert their axes to world directions.
    m_camera->setViewMatrix(m_camera->viewMatrix() * m);
}

Vector3<double> ManipulatorTrackball::projectToSphere(double radius, double x, double y)
{
    const double d = std::sqrt(x * x + y * y);
    double z;
    // Near the centre the point lies on the sphere, farther out on the hyperbola z = r * r / (2 *
    // d), which stays defined beyond the sphere's edge. Both give z = r / sqrt(2) at d = r /
    // sqrt(2), so there is no jump. For r = 0.8, d = 0 gives z = 0.8 and d = 1 gives z = 0.32.
    if (d < radius * 0.7071067811865476)
    {
        z = std::sqrt(radius * radius - d * d);
    }
    else
    {
        const double t = radius / 1.4142135623730951;
        z = t * t / d;
    }
    return Vector3<double>(x, y, z);
}

Vector4<double> ManipulatorTrackball::trackballRotation(double x1, double y1, double x2, double y2, const Matrix4<double>& viewMatrix,
                                                        double sensitivity)
{
    const Vector3<double> p1 = projectToSphere(kTrackballRadius, trackballClamp(x1), trackballClamp(y1));
    const Vector3<double> p2 = projectToSphere(kTrackballRadius, trackballClamp(x2), trackballClamp(y2));

    // Half the chord over the radius is the sine of half the angle. Points on the hyperbola can
    // lie more than a diameter apart, hence the clamp, which limits the turn to 180 degrees before
    // the sensitivity.
    const double t = trackballClamp((p1 - p2).length() / (2.0 * kTrackballRadius));
    const double phi = std::asin(t);

    // The cross product is perpendicular to the drag in eye space. Dragging from (0, 0) to (0.4,
    // 0) gives the eye's +y axis, a chord ratio of 0.2588 and, at sensitivity 1, a turn of 30
    // degrees.
    const Vector3<double> axis = trackballEyeToWorld(viewMatrix, p1.cross(p2)).normalized();
    const double theta = 2.0 * phi * sensitivity;
    const Vector3<double> v = axis * std::sin(theta / 2.0);
    return Vector4<double>(v.x(), v.y(), v.z(), std::cos(theta / 2.0));
}

Vector4<double> ManipulatorTrackball::roll(double x1, double y1, double x2, double y2, Matrix4<double> viewMatrix, double sensitivity,
                                           double centerX, double centerY)
{
    double v1[2], v2[2];
    trackballRollVectors(x1, y1, x2, y2, centerX, centerY, v1, v2);
    const double lengths = std::hypot(v1[0], v1[1]) * std::hypot(v2[0], v2[1]);
    // Without two directions there is no angle, so the identity quaternion is returned; the
    // negated test catches NaN as well.
    if (!(lengths > 0.0)) return Vector4<double>(0, 0, 0, 1);

    double theta = std::acos(trackballClamp((v1[0] * v2[0] + v1[1] * v2[1]) / lengths));
    // Limits one step to 1 radian, before the sign and the sensitivity are applied.
    theta = std::min(theta, 1.0);
    // acos gives no sign, so it comes from the 2D cross product: from (0.5, 0) to (0.5, -0.5) it
    // is -0.25, and the angle of 0.785 becomes -0.785, a clockwise turn.
    if (v1[0] * v2[1] - v1[1] * v2[0] < 0.0) theta = -theta;
    theta *= sensitivity;

    const Matrix4<double> inv = trackballInverse(viewMatrix);
    // The third column of the inverse is the eye's z axis in world space, pointing out of the
    // screen, so positive angles turn counterclockwise.
    const Vector3<double> axis = Vector3<double>(inv(0, 2), inv(1, 2), inv(2, 2)).normalized();
    const Vector3<double> v = axis * std::sin(theta / 2.0);
    return Vector4<double>(v.x(), v.y(), v.z(), std::cos(theta / 2.0));
}

} // namespace zrf
