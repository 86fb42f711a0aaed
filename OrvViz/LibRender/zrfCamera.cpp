/*
 * Holds a view matrix, a projection matrix and a viewport, and derives from them the combined
 * matrix, the inverse view, the frustum and the world height of one pixel on the near plane. The
 * view and projection setters store their inputs and finish in updateCachedValues; projection,
 * picking and selection queries read the cached results. Perspective and centred orthographic
 * projections depend on the viewport's aspect ratio, so setViewport builds them again. The fitting
 * methods compute an eye position or an orthographic height from a box's corners and then go
 * through the same setters.
 */
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfCameraLimits.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfMath.h"
#include "LibCore/zrfVector4.h"
#include "LibGeometry/zrfPartitionPlane.h"
#include "LibGeometry/zrfTriangulator.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"

#include <cmath>
#include <limits>
#include <vector>

namespace zrf {

namespace {
const unsigned int kCameraGlProjection = 0x1701; // GL_PROJECTION
const unsigned int kCameraGlModelView = 0x1700;  // GL_MODELVIEW
// Stored as the field of view by the orthographic setters, where no angle exists. It lies outside
// the range setProjectionAsPerspective accepts.
const double kCameraUndefinedDouble = std::numeric_limits<double>::max();
const double kCameraPickTolerancePixels = 5.0;

// The widest ratio of the far to the near distance a perspective projection is built with. Beyond it
// (far + near) / (far - near) comes too close to 1 for the far plane of the view frustum to keep a normal (a
// finite but huge model box puts the far plane there), and no depth buffer tells depths apart over such a range.
const double kCameraMaxFarToNearRatio = 1e10;

// The caller passes its own code location, so the log entry names the place that failed and not
// this helper. A missing logger or a level below LEVEL_ERROR drops the message.
void logCameraError(const char* message, const CodeLocation& location)
{
    Logger* logger = LogManager::instance()->logger("orv.zrf");
    if (logger && logger->level() >= Logger::LEVEL_ERROR) logger->error(message, location);
}

// The dot product of a row with (x, y, z, 1) is one clip coordinate of that point, which is why
// computeViewFrustum can add and subtract rows to get planes.
Vector4<double> cameraRow(const Matrix4<double>& m, int row)
{
    return Vector4<double>(m(row, 0), m(row, 1), m(row, 2), m(row, 3));
}

Plane cameraPlaneFromRow(const Vector4<double>& r)
{
    return Plane(r.x(), r.y(), r.z(), r.w());
}
} // namespace

// The viewport must exist before the body runs, because setProjectionAsPerspective reads its
// aspect ratio and updateCachedValues its size.
Camera::Camera()
    : m_projectionType(PERSPECTIVE),
      m_fieldOfViewYDeg(40.0),
      m_frontPlaneFrustumHeight(0.0),
      m_nearPlane(0.05),
      m_farPlane(10000.0),
      m_viewport(new Viewport),
      m_frontPlanePixelHeight(0.0)
{
    m_projectionViewMatrix.setIdentity();
    setProjectionAsPerspective(40.0, 0.05, 10000.0);
}

Camera::~Camera() = default;

void Camera::setViewMatrix(const Matrix4<double>& mat)
{
    m_viewMatrix = mat;
    updateCachedValues();
}

void Camera::setFromLookAt(const Vector3<double>& eye, const Vector3<double>& vrp, const Vector3<double>& up)
{
    // createLookAtMatrix gives the camera's placement in the world; the view matrix is the
    // opposite mapping, hence the inversion.
    Matrix4<double> camToWorld = createLookAtMatrix(eye, vrp, up);
    if (camToWorld.invert())
    {
        m_viewMatrix = camToWorld;
    }
    else
    {
        // A zero matrix marks the failure. updateCachedValues cannot invert it either, so
        // position() and the axis methods give zeros until a usable view is set.
        m_viewMatrix.setZero();
        logCameraError("Not able to invert view matrix. Illegal eye, center or up vector", ZRF_CODE_LOCATION);
    }
    updateCachedValues();
}

void Camera::toLookAt(Vector3<double>* eye, Vector3<double>* vrp, Vector3<double>* up) const
{
    const Vector3<double> pos = position();
    if (eye) *eye = pos;
    // The distance to the original reference point is not stored, so this returns a point one
    // direction vector ahead of the eye.
    if (vrp) *vrp = pos + direction();
    // The parameter hides the method of the same name, so this-> is needed to call it.
    if (up) *up = this->up();
}

Vector3<double> Camera::position() const
{
    return m_invertedViewMatrix.translation();
}

// The camera looks along its negative Z axis, so this is the negated third column of the inverse
// view. It is not normalised here; callers that need unit length do that themselves.
Vector3<double> Camera::direction() const
{
    const Matrix4<double>& m = m_invertedViewMatrix;
    return Vector3<double>(-m(0, 2), -m(1, 2), -m(2, 2));
}

Vector3<double> Camera::up() const
{
    const Matrix4<double>& m = m_invertedViewMatrix;
    return Vector3<double>(m(0, 1), m(1, 1), m(2, 1));
}

Vector3<double> Camera::right() const
{
    const Matrix4<double>& m = m_invertedViewMatrix;
    return Vector3<double>(m(0, 0), m(1, 0), m(2, 0));
}

void Camera::setProjectionAsPerspective(double fieldOfViewYDeg, double nearPlane, double farPlane)
{
    ZRF_ASSERT_MSG(fieldOfViewYDeg > 0 && fieldOfViewYDeg < 180, "fieldOfViewYDeg > 0 && fieldOfViewYDeg < 180");
    ZRF_ASSERT_MSG(nearPlane > 0, "nearPlane > 0");
    ZRF_ASSERT_MSG(farPlane > nearPlane, "farPlane > nearPlane");
    ZRF_ASSERT_MSG(m_viewport.notNull(), "m_viewport.notNull()");
    // Raised before anything is stored, so the near member, the frustum height and the matrix
    // agree. With a far plane of 1e12 and a near plane of 0.05, the near plane becomes 100.
    if (farPlane / kCameraMaxFarToNearRatio > nearPlane) nearPlane = farPlane / kCameraMaxFarToNearRatio;

    m_fieldOfViewYDeg = fieldOfViewYDeg;
    m_nearPlane = nearPlane;
    m_farPlane = farPlane;
    m_projectionType = PERSPECTIVE;
    const double fovRad = Math::toRadians(fieldOfViewYDeg);
    // Height of the view at the near plane: 40 degrees and a near distance of 0.05 give 2 * 0.05 *
    // tan(20 degrees), about 0.036.
    m_frontPlaneFrustumHeight = 2.0 * nearPlane * std::tan(fovRad / 2.0);
    m_projectionMatrix = createPerspectiveMatrix(fovRad, m_viewport->aspectRatio(), nearPlane, farPlane);
    updateCachedValues();
}

// The height is in world units and the width follows from the viewport: height 10 in a 200 x 100
// viewport spans -10 to 10 across and -5 to 5 up. Near and far may be negative here, unlike in the
// perspective case.
void Camera::setProjectionAsOrtho(double height, double nearPlane, double farPlane)
{
    ZRF_ASSERT_MSG(height > 0, "height > 0");
    ZRF_ASSERT_MSG(m_viewport.notNull(), "m_viewport.notNull()");

    m_projectionType = ORTHO;
    m_fieldOfViewYDeg = kCameraUndefinedDouble;
    m_frontPlaneFrustumHeight = height;
    m_nearPlane = nearPlane;
    m_farPlane = farPlane;
    const double a = m_viewport->aspectRatio();
    m_projectionMatrix = createOrthoMatrix(-a * height / 2.0, a * height / 2.0, -height / 2.0, height / 2.0, nearPlane, farPlane);
    updateCachedValues();
}

// The rectangle is used exactly as given, so it may lie off centre and the viewport's aspect ratio
// plays no part in the matrix.
void Camera::setProjectionAsOrtho(const Vector2<double>& bottomLeft, const Vector2<double>& topRight, double nearPlane, double farPlane)
{
    m_projectionType = ORTHO;
    m_fieldOfViewYDeg = kCameraUndefinedDouble;
    m_nearPlane = nearPlane;
    m_farPlane = farPlane;
    m_frontPlaneFrustumHeight = topRight.y() - bottomLeft.y();
    m_projectionMatrix = createOrthoMatrix(bottomLeft.x(), topRight.x(), bottomLeft.y(), topRight.y(), nearPlane, farPlane);
    updateCachedValues();
}

// Maps x and y from 0 to 1 onto the whole viewport, whatever its shape.
void Camera::setProjectionAsUnitOrtho()
{
    m_projectionType = ORTHO;
    m_fieldOfViewYDeg = kCameraUndefinedDouble;
    m_frontPlaneFrustumHeight = 1.0;
    m_nearPlane = -1.0;
    m_farPlane = 1.0;
    m_projectionMatrix = createOrthoMatrix(0, 1, 0, 1, -1, 1);
    updateCachedValues();
}

// One world unit equals one pixel with the origin at the lower left corner, so the cached pixel
// height comes out as h / h = 1.
void Camera::setProjectionAsPixelExact2D()
{
    ZRF_ASSERT_MSG(m_viewport.notNull(), "m_viewport.notNull()");
    const double w = static_cast<double>(m_viewport->width());
    const double h = static_cast<double>(m_viewport->height());
    m_projectionType = ORTHO;
    m_fieldOfViewYDeg = kCameraUndefinedDouble;
    m_nearPlane = -1.0;
    m_farPlane = 1.0;
    // A stored height of 0 would trip the height assertion when setViewport applies the
    // orthographic projection again.
    m_frontPlaneFrustumHeight = h > 0 ? h : 1.0;
    m_projectionMatrix = createOrthoMatrix(0, w, 0, h, -1, 1);
    updateCachedValues();
}

// Field of view, near and far distances and frustum height keep their previous values, because
// they are not derived from the matrix.
void Camera::setProjectionMatrix(const Matrix4<double>& mat)
{
    m_projectionMatrix = mat;
    m_projectionType = CUSTOM;
    updateCachedValues();
}

double Camera::aspectRatio() const
{
    ZRF_ASSERT_MSG(m_viewport.notNull(), "m_viewport.notNull()");
    return m_viewport->aspectRatio();
}

void Camera::setViewport(int x, int y, unsigned int width, unsigned int height)
{
    ZRF_ASSERT_MSG(m_viewport.notNull(), "m_viewport.notNull()");
    m_viewport->set(x, y, width, height);
    // The aspect ratio is built into the projection matrix, so a new viewport size needs a new
    // matrix. A custom matrix belongs to the caller and stays as it was set.
    switch (m_projectionType)
    {
        case PERSPECTIVE: setProjectionAsPerspective(m_fieldOfViewYDeg, m_nearPlane, m_farPlane); break;
        case ORTHO: setProjectionAsOrtho(m_frontPlaneFrustumHeight, m_nearPlane, m_farPlane); break;
        case CUSTOM: break;
    }
}

// Degenerate input gives the zero matrix instead of a division by zero. For 90 degrees, aspect 2,
// near 1 and far 3, the diagonal starts 0.5, 1, -2 and p(2, 3) is -3: a point at z = -1 gets depth
// (2 - 3) / 1 = -1, and one at z = -3 gets (6 - 3) / 3 = 1.
Matrix4<double> Camera::createPerspectiveMatrix(double fieldOfViewYRad, double aspectRatio, double nearPlane, double farPlane)
{
    const double s = std::sin(fieldOfViewYRad / 2.0);
    const double depth = farPlane - nearPlane;
    if (depth == 0.0 || aspectRatio == 0.0 || s == 0.0) return Matrix4<double>::ZERO;
    const double c = std::cos(fieldOfViewYRad / 2.0) / s;
    Matrix4<double> p(Matrix4<double>::ZERO);
    p(0, 0) = c / aspectRatio;
    p(1, 1) = c;
    p(2, 2) = -(farPlane + nearPlane) / depth;
    p(2, 3) = -2.0 * nearPlane * farPlane / depth;
    p(3, 2) = -1.0;
    return p;
}

// Perspective for a window that need not be centred on the view axis; the third-column terms in
// the first two rows carry the shift and vanish when left = -right and bottom = -top.
Matrix4<double> Camera::createFrustumMatrix(double left, double right, double bottom, double top, double nearPlane, double farPlane)
{
    if (nearPlane <= 0.0 || farPlane <= 0.0 || nearPlane == farPlane || left == right || bottom == top) return Matrix4<double>::ZERO;
    Matrix4<double> p(Matrix4<double>::ZERO);
    p(0, 0) = 2.0 * nearPlane / (right - left);
    p(0, 2) = (right + left) / (right - left);
    p(1, 1) = 2.0 * nearPlane / (top - bottom);
    p(1, 2) = (top + bottom) / (top - bottom);
    p(2, 2) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    p(2, 3) = -2.0 * nearPlane * farPlane / (farPlane - nearPlane);
    p(3, 2) = -1.0;
    return p;
}

// Each pair of limits must differ, since their differences are divisors. The last row keeps w at
// 1, so depth does not change the size on screen.
Matrix4<double> Camera::createOrthoMatrix(double left, double right, double bottom, double top, double nearPlane, double farPlane)
{
    Matrix4<double> p(Matrix4<double>::ZERO);
    p(0, 0) = 2.0 / (right - left);
    p(0, 3) = -(right + left) / (right - left);
    p(1, 1) = 2.0 / (top - bottom);
    p(1, 3) = -(top + bottom) / (top - bottom);
    p(2, 2) = -2.0 / (farPlane - nearPlane);
    p(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    p(3, 3) = 1.0;
    return p;
}

// Returns camera-to-world, not a view matrix: the columns are the camera's axes and the eye. Eye
// (0, 0, 5), reference point at the origin and up (0, 1, 0) give the world axes themselves and a
// translation of (0, 0, 5).
Matrix4<double> Camera::createLookAtMatrix(const Vector3<double>& eye, const Vector3<double>& vrp, const Vector3<double>& up)
{
    const Vector3<double> u = up.normalized();
    // The camera's Z axis points from the reference point back to the eye, because the view runs
    // along negative Z.
    const Vector3<double> z = (eye - vrp).normalized();
    const Vector3<double> x = u.cross(z).normalized();
    // Y is built again from Z and X, so the given up vector need not be perpendicular to the view
    // direction, just not parallel to it.
    const Vector3<double> y = z.cross(x).normalized();
    return Matrix4<double>(x.x(), y.x(), z.x(), eye.x(),
                           x.y(), y.y(), z.y(), eye.y(),
                           x.z(), y.z(), z.z(), eye.z(),
                           0.0, 0.0, 0.0, 1.0);
}

// Takes the planes straight from the clip conditions: a point is inside when -w <= x, y, z <= w.
// The lower y limit, for instance, is y + w >= 0, whose coefficients are row 3 plus row 1.
Frustum Camera::computeViewFrustum(const Matrix4<double>& projViewMatrix)
{
    const Vector4<double> r0 = cameraRow(projViewMatrix, 0);
    const Vector4<double> r1 = cameraRow(projViewMatrix, 1);
    const Vector4<double> r2 = cameraRow(projViewMatrix, 2);
    const Vector4<double> r3 = cameraRow(projViewMatrix, 3);

    // Bottom, top, left, right, near, far. The loop at the end casts the index to Frustum::Side,
    // so this order has to match that enumeration.
    const Plane planes[6] = {cameraPlaneFromRow(r3 + r1), cameraPlaneFromRow(r3 - r1), cameraPlaneFromRow(r3 + r0),
                             cameraPlaneFromRow(r3 - r0), cameraPlaneFromRow(r3 + r2), cameraPlaneFromRow(r3 - r2)};
    Frustum frustum;
    for (const Plane& p : planes)
    {
        // Checked for all six before any is set, so an invalid matrix returns a frustum in its
        // default state and not a partly filled one.
        if (!p.isValid())
        {
            logCameraError("Invalid modelViewMatrix, cannot compute View Frustum", ZRF_CODE_LOCATION);
            return frustum;
        }
    }
    for (int side = 0; side < 6; ++side) frustum.setPlane(static_cast<Frustum::Side>(side), planes[side]);
    return frustum;
}

// Gives window coordinates, with depth 0 at the near plane and 1 at the far plane. With a viewport
// starting at x = 100 and 200 wide, device x = 0 lands at 100 + 200 * 0.5 = 200. When w is 0 the
// result is false and out is left alone.
bool Camera::project(const Vector3<double>& point, Vector3<double>* out) const
{
    ZRF_ASSERT_RETURN_VALUE(out, false);
    const Vector4<double> clip = m_projectionViewMatrix * Vector4<double>(point.x(), point.y(), point.z(), 1.0);
    if (clip.w() == 0.0) return false;
    const double nx = clip.x() / clip.w();
    const double ny = clip.y() / clip.w();
    const double nz = clip.z() / clip.w();
    out->set(m_viewport->x() + m_viewport->width() * (nx + 1.0) / 2.0, m_viewport->y() + m_viewport->height() * (ny + 1.0) / 2.0,
             (nz + 1.0) / 2.0);
    return true;
}

bool Camera::unprojectWith(const Matrix4<double>& inverseProjView, const Viewport& viewport, const Vector3<double>& coord,
                           Vector3<double>* out)
{
    // A viewport without area has no window-to-device mapping.
    if (viewport.width() == 0 || viewport.height() == 0) return false;
    // Reverses the mapping in project(): window x 150 in a viewport starting at 100 and 200 wide
    // gives 0.25 * 2 - 1 = -0.5. The inverse matrix comes in as a parameter so that callers with
    // several points invert once.
    const double nx = (coord.x() - viewport.x()) / static_cast<double>(viewport.width()) * 2.0 - 1.0;
    const double ny = (coord.y() - viewport.y()) / static_cast<double>(viewport.height()) * 2.0 - 1.0;
    const double nz = coord.z() * 2.0 - 1.0;
    const Vector4<double> v = inverseProjView * Vector4<double>(nx, ny, nz, 1.0);
    if (v.w() == 0.0) return false;
    out->set(v.x() / v.w(), v.y() / v.w(), v.z() / v.w());
    return true;
}

bool Camera::unproject(const Vector3<double>& coord, Vector3<double>* out) const
{
    ZRF_ASSERT_MSG(out, "out");
    if (!out) return false;
    Matrix4<double> inv = m_projectionViewMatrix;
    if (!inv.invert()) return false;
    return unprojectWith(inv, *m_viewport, coord, out);
}

// Unprojects the same pixel at depth 0 and depth 1 and runs the ray from the near point towards
// the far one. Null when the matrix has no inverse or a point cannot be unprojected.
ref<Ray> Camera::rayFromWindowCoordinates(int x, int y) const
{
    Matrix4<double> inv = m_projectionViewMatrix;
    if (!inv.invert()) return nullptr;
    Vector3<double> nearPoint;
    Vector3<double> farPoint;
    if (!unprojectWith(inv, *m_viewport, Vector3<double>(x, y, 0.0), &nearPoint) ||
        !unprojectWith(inv, *m_viewport, Vector3<double>(x, y, 1.0), &farPoint))
        return nullptr;

    ref<Ray> ray = new Ray;
    ray->setOrigin(nearPoint);
    ray->setDirection(farPoint - nearPoint);

    RayPointLineData data;
    data.isPerspective = (m_projectionType == PERSPECTIVE);
    // The height cannot be 0 here, because unprojectWith has already refused a viewport without
    // area.
    data.frontPlanePixelHeight = m_frontPlaneFrustumHeight / static_cast<double>(m_viewport->height());
    data.nearPlaneDistance = m_nearPlane;
    data.viewDirection = direction().normalized();
    data.pointLineSizeInPixels = kCameraPickTolerancePixels;
    ray->setPointLineData(data);
    return ray;
}

// The plane holds the sight lines through both window points: two points on the near plane and one
// on the far plane fix it. Null when any step fails, including setFromPoints on points that define
// no plane.
ref<Plane> Camera::planeFromLineWindowCoordinates(Vector2<int> coordStart, Vector2<int> coordEnd) const
{
    Matrix4<double> inv = m_projectionViewMatrix;
    if (!inv.invert()) return nullptr;
    Vector3<double> a, b, c;
    if (!unprojectWith(inv, *m_viewport, Vector3<double>(coordStart.x(), coordStart.y(), 0.0), &a)) return nullptr;
    if (!unprojectWith(inv, *m_viewport, Vector3<double>(coordEnd.x(), coordEnd.y(), 0.0), &b)) return nullptr;
    if (!unprojectWith(inv, *m_viewport, Vector3<double>(coordEnd.x(), coordEnd.y(), 1.0), &c)) return nullptr;
    ref<Plane> plane = new Plane;
    if (!plane->setFromPoints(a, b, c)) return nullptr;
    return plane;
}

void Camera::rotateGlobalAxis(double angle, const Vector3<double>& axis, const Vector3<double>& rotationPoint)
{
    Matrix4<double> m = Matrix4<double>::fromRotation(axis, angle);
    // Together the two translations give T(p) * R * T(-p), which moves the rotation point to the
    // origin, turns, and moves back, so that point stays fixed.
    m.translatePostMultiply(-rotationPoint);
    m.translatePreMultiply(rotationPoint);
    // Multiplied on the right, the rotation acts on world coordinates before the view transform,
    // so the axis and the point are given in world space.
    m_viewMatrix = m_viewMatrix * m;
    updateCachedValues();
}

void Camera::rotateScreenAxis(double angle, ScreenAxis axis, const Vector3<double>& rotationPoint)
{
    // The camera's axes in world space are the columns of the inverse view. They are copied into u
    // and z before rotateGlobalAxis updates that cached matrix; the X axis follows as u cross z.
    const Matrix4<double>& m = m_invertedViewMatrix;
    const Vector3<double> u = Vector3<double>(m(0, 1), m(1, 1), m(2, 1)).normalized();
    const Vector3<double> z = Vector3<double>(m(0, 2), m(1, 2), m(2, 2)).normalized();
    switch (axis)
    {
        case SCREEN_X: rotateGlobalAxis(angle, u.cross(z), rotationPoint); break;
        case SCREEN_Y: rotateGlobalAxis(angle, u, rotationPoint); break;
        case SCREEN_Z: rotateGlobalAxis(angle, z, rotationPoint); break;
        default: break;
    }
}

// Does nothing where the context offers no fixed functions. The matrix mode is left at model-view
// afterwards.
void Camera::applyOpenGL(OpenGLContext* oglContext) const
{
    ZRF_CHECK_OGL(oglContext);
    OpenGLFixedFunctions* ff = oglContext->functions()->fixedFunctions();
    if (!ff) return;
    ff->glMatrixMode(kCameraGlProjection);
    ff->glLoadMatrixd(m_projectionMatrix.ptr());
    ff->glMatrixMode(kCameraGlModelView);
    ff->glLoadMatrixd(m_viewMatrix.ptr());
}

// Must run after any change to the view or projection matrix or to the frustum height; the methods
// below read these results without checking whether they are current.
void Camera::updateCachedValues()
{
    m_projectionViewMatrix = m_projectionMatrix * m_viewMatrix;
    m_invertedViewMatrix = m_viewMatrix;
    // Without an inverse, a zero matrix replaces whatever the failed inversion left, so the eye
    // and axes read as zeros.
    if (!m_invertedViewMatrix.invert()) m_invertedViewMatrix.setZero();
    m_frustum = computeViewFrustum(m_projectionViewMatrix);

    ZRF_ASSERT_MSG(m_viewport.notNull(), "m_viewport.notNull()");
    // A viewport without area gives a pixel height of 0, which the pixel-size methods test for
    // before dividing. A frustum height of 0.3 over 600 pixels gives 0.0005 per pixel.
    if (m_viewport->width() > 0 && m_viewport->height() > 0)
        m_frontPlanePixelHeight = m_frontPlaneFrustumHeight / static_cast<double>(m_viewport->height());
    else
        m_frontPlanePixelHeight = 0.0;
}

//--------------------------------------------------------------------------------------------------
// Fitting
//--------------------------------------------------------------------------------------------------
void Camera::fitView(const BoundingBox& boundingBox, const Vector3<double>& dir, const Vector3<double>& up, double coverageFactor)
{
    if (m_projectionType != PERSPECTIVE)
    {
        // No field of view to fit with: keep the eye's distance and fit the orthographic height.
        double eyeDist = position().distance(boundingBox.center());
        // Written as a negated comparison so that an undefined distance takes this branch too, as
        // does an eye sitting on the centre.
        if (!(eyeDist > 0.0)) eyeDist = 2.0 * boundingBox.radius();
        fitViewOrtho(boundingBox, eyeDist, dir, up, coverageFactor);
        return;
    }
    const Vector3<double> eye = computeFitViewEyePosition(boundingBox, dir, up, coverageFactor, fieldOfViewYDeg(), aspectRatio());
    setFromLookAt(eye, boundingBox.center(), up);
}

// Finds the smallest distance at which the corners fit both view angles. A corner that lies d
// towards the eye and e off the axis needs d + e / tan(half angle): for a cube of half size 1 at
// the origin, seen along an axis at 90 degrees and aspect 1, that is 1 + 1 / 1 = 2.
Vector3<double> Camera::computeFitViewEyePosition(const BoundingBox& boundingBox, const Vector3<double>& dir, const Vector3<double>& up,
                                                  double coverageFactor, double fieldOfViewYDeg, double aspectRatio)
{
    Vector3<double> corners[8];
    boundingBox.cornerVertices(corners);
    const Vector3<double> m = boundingBox.center();

    const Vector3<double> uNorm = up.normalized();
    const Vector3<double> r = dir.cross(up).normalized();
    const Vector3<double> b = (-dir).normalized();

    const Plane planeUp = Plane::fromPointAndNormal(m, up);
    const Plane planeRight = Plane::fromPointAndNormal(m, r);

    const double alpha = Math::toRadians(fieldOfViewYDeg * 0.5);
    // The horizontal half angle follows from the tangent, not from scaling the angle: 45 degrees
    // at aspect 2 gives atan(2), about 63.4 degrees.
    const double beta = std::atan(std::tan(alpha) * aspectRatio);

    double dist = 0.0;
    for (const Vector3<double>& c : corners)
    {
        const Vector3<double> v = c - m;
        const Vector3<double> h = planeUp.projectPoint(v);
        const double dH = h.dot(b) + std::fabs(h.dot(r) / std::tan(beta));
        const Vector3<double> w = planeRight.projectPoint(v);
        const double dV = w.dot(b) + std::fabs(w.dot(uNorm) / std::tan(alpha));
        // Dividing by the coverage factor moves the eye back: a needed distance of 2 with a factor
        // of 0.5 becomes 4. The factor must be above 0.
        dist = std::max(dist, dH / coverageFactor);
        dist = std::max(dist, dV / coverageFactor);
    }
    // A viewport of width 0 gives an aspect of 0 and an infinite or undefined distance.
    if (!(dist > 0.0) || !std::isfinite(dist)) dist = 1.0;
    // A small model far from the origin: the eye keeps the distance at which its coordinates still differ from
    // the centre's and give the direction (the model is then shown smaller than asked).
    dist = std::max(dist, CameraLimits::leastFitDistance(m));
    return m - dir.normalized() * dist;
}

// In an orthographic view the distance does not affect size, so the fit is made through the
// frustum height, and eyeDist just places the eye along the direction.
void Camera::fitViewOrtho(const BoundingBox& boundingBox, double eyeDist, const Vector3<double>& dir, const Vector3<double>& up,
                          double coverageFactor)
{
    Vector3<double> corners[8];
    boundingBox.cornerVertices(corners);
    const Vector3<double> m = boundingBox.center();
    const Plane plane = Plane::fromPointAndNormal(m, -dir);

    const Vector3<double> uNorm = up.normalized();
    // The sign of this sideways axis does not matter, because the corners are used just for their
    // extent along it.
    const Vector3<double> s = up.cross(dir).normalized();

    double minX = 1e308, maxX = -1e308, minY = 1e308, maxY = -1e308;
    for (const Vector3<double>& c : corners)
    {
        const Vector3<double> q = plane.projectPoint(c) - m;
        const double x = q.dot(s);
        const double y = q.dot(uNorm);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    const double extentW = maxX - minX;
    const double extentH = maxY - minY;
    ZRF_ASSERT_MSG(m_viewport.notNull(), "m_viewport.notNull()");
    const double a = m_viewport->aspectRatio();
    // Width expressed as the height that would show it: a box 20 wide and 8 high at aspect 2 needs
    // max(8, 20 / 2) = 10. An aspect of 0 leaves the width out.
    const double widthAsHeight = a > 0.0 ? extentW / a : 0.0;

    double height = extentH > widthAsHeight ? extentH : widthAsHeight;
    if (!(height > 0.0) || !std::isfinite(height))
    {
        // Nothing to fit: keep the current orthographic height.
        height = (m_projectionType == ORTHO && m_frontPlaneFrustumHeight > 0.0) ? m_frontPlaneFrustumHeight * coverageFactor : coverageFactor;
    }
    // The fallback height already carries the coverage factor, so this division gives back the
    // current height, or 1 when there is none to keep.
    setProjectionAsOrtho(height / coverageFactor, nearPlane(), farPlane());

    // A model small and far from the origin: the eye keeps a distance its coordinates tell from the centre;
    // a look-at that still gives no view matrix (an up vector along the direction) keeps the view.
    const Vector3<double> eye = m - dir.normalized() * std::max(eyeDist, CameraLimits::leastFitDistance(m));
    if (CameraLimits::isUsableLookAt(eye, m, up)) setFromLookAt(eye, m, up);
}

// Measures along the view direction and puts the planes around the box's bounding sphere: a centre
// 10 ahead with radius 3 gives 7 and 13. The eye and the view must therefore be set before this
// call.
void Camera::setClipPlanesFromBoundingBox(const BoundingBox& boundingBox, double minNearPlaneDistance)
{
    ZRF_ASSERT_MSG(minNearPlaneDistance > 0, "minNearPlaneDistance > 0");
    const Vector3<double> eye = position();
    const Vector3<double> viewDir = direction().normalized();
    const double c = (boundingBox.center() - eye).dot(viewDir);
    const double radius = boundingBox.radius();
    // A box that is not finite fits no planes: the planes in force stay.
    if (!std::isfinite(c) || !std::isfinite(radius)) return;

    double nearDist = c - radius;
    double farDist = c + radius;
    // Happens for a box of radius 0, or one whose radius is lost in rounding next to its distance;
    // equal planes would make the projection divide by zero.
    if (nearDist == farDist)
    {
        nearDist -= 0.5;
        farDist += 0.5;
    }
    // With the eye inside or behind the sphere the near distance is negative or too small, so the
    // minimum takes over. A box wholly behind the eye then has its far distance below the near
    // one, which the next check also handles.
    nearDist = std::max(minNearPlaneDistance, nearDist);
    // A box far away can give planes that one unit cannot tell apart at their distance: the far plane then lies
    // a millionth of the distance beyond the near one.
    if (farDist <= nearDist) farDist = CameraLimits::farPlaneBeyond(nearDist);
    // Refused planes leave the projection exactly as it was.
    if (!CameraLimits::isUsablePerspectivePlanes(nearDist, farDist)) return;

    if (m_projectionType == PERSPECTIVE)
        setProjectionAsPerspective(m_fieldOfViewYDeg, nearDist, farDist);
    else
        setProjectionAsOrtho(m_frontPlaneFrustumHeight, nearDist, farDist);
}

//--------------------------------------------------------------------------------------------------
// Pixel-size estimates
//--------------------------------------------------------------------------------------------------
double Camera::computeProjectedBoundingBoxPixelArea(const BoundingBox& boundingBox) const
{
    Vector3<double> corners[8];
    boundingBox.cornerVertices(corners);
    BoundingBox projected;
    for (const Vector3<double>& c : corners)
    {
        Vector3<double> w;
        // Collects the corners in window coordinates, so the area is that of the upright rectangle
        // around them, not of the box's outline, and it is not clipped to the viewport. Corners
        // that do not project are skipped.
        if (project(c, &w)) projected.add(w);
    }
    const Vector3<double> ext = projected.extent();
    return ext.x() * ext.y();
}

// Scales the radius down to the near plane by similar triangles and then into pixels. Radius 2 at
// distance 100, with the near plane at 1 and 0.001 per pixel, gives 2 * 1 / 100 / 0.001 = 20
// pixels and an area of about 1257.
double Camera::computeProjectedBoundingSpherePixelArea(const Vector3<double>& center, double radius) const
{
    if (!(m_frontPlanePixelHeight > 0.0)) return 0.0;
    const double dist = position().distance(center);
    // An eye at the centre would divide by zero; the largest double makes the sphere count as
    // filling the view.
    if (!(dist > 0.0)) return std::numeric_limits<double>::max();
    const double r = radius * m_nearPlane / dist / m_frontPlanePixelHeight;
    return Math::PI_D * r * r;
}

// Compares distances instead of projecting. The radius is added because the distance is measured
// to the centre while the box may reach that much closer; comparing squares avoids a square root.
bool Camera::isProjectedBoundingBoxLessThanThreshold(const BoundingBox& boundingBox, double objectExtentPixels) const
{
    const double radius = boundingBox.radius();
    const double d = distanceWhereObjectProjectsToPixelExtent(2.0 * radius, objectExtentPixels);
    const double limit = radius + d;
    return position().distanceSquared(boundingBox.center()) > limit * limit;
}

// Solves the same near-plane proportion for the distance: an extent of 2 shown as 10 pixels, with
// the near plane at 1 and 0.01 per pixel, gives 2 * 1 / (0.01 * 10) = 20. Without a pixel height
// the answer is 0.
double Camera::distanceWhereObjectProjectsToPixelExtent(double objectExtentWorld, double objectExtentPixels) const
{
    ZRF_ASSERT_MSG(objectExtentPixels > 0, "objectExtentPixels > 0");
    if (m_frontPlanePixelHeight > 0.0) return objectExtentWorld * m_nearPlane / (m_frontPlanePixelHeight * objectExtentPixels);
    return 0.0;
}

//--------------------------------------------------------------------------------------------------
// Selection volumes
//--------------------------------------------------------------------------------------------------
ref<Partitioner> Camera::partitionerFromFrustum(int x, int y, unsigned int width, unsigned int height, unsigned int positionMask) const
{
    Matrix4<double> inv = m_projectionViewMatrix;
    if (!inv.invert()) return nullptr;

    // The corners are doubles before the size is added, so a rectangle that starts at a negative x
    // or y does not wrap around in unsigned arithmetic.
    const double x0 = x, y0 = y, x1 = x0 + width, y1 = y0 + height;
    // Near corners first, then far ones. The far corner at (x0, y1) is left out because none of
    // the six planes uses it.
    const Vector3<double> window[7] = {{x0, y0, 0.0}, {x1, y0, 0.0}, {x1, y1, 0.0}, {x0, y1, 0.0},
                                       {x0, y0, 1.0}, {x1, y0, 1.0}, {x1, y1, 1.0}};
    Vector3<double> p[7];
    for (int i = 0; i < 7; ++i)
    {
        if (!unprojectWith(inv, *m_viewport, window[i], &p[i])) return nullptr;
    }
    const Vector3<double>& nA = p[0];
    const Vector3<double>& nB = p[1];
    const Vector3<double>& nC = p[2];
    const Vector3<double>& nD = p[3];
    const Vector3<double>& fA = p[4];
    const Vector3<double>& fB = p[5];
    const Vector3<double>& fC = p[6];

    ref<Partitioner> partitioner = new Partitioner;
    // The point order decides which way each plane faces. By the right-hand rule the six normals
    // point into the selected volume, so swapping two points turns a side around.
    partitioner->addPlane(PartitionPlane(Plane::fromPoints(nD, nA, fA), positionMask, true)); // left
    partitioner->addPlane(PartitionPlane(Plane::fromPoints(nB, nC, fC), positionMask, true)); // right
    partitioner->addPlane(PartitionPlane(Plane::fromPoints(nC, nD, fC), positionMask, true)); // top
    partitioner->addPlane(PartitionPlane(Plane::fromPoints(nA, nB, fA), positionMask, true)); // bottom
    partitioner->addPlane(PartitionPlane(Plane::fromPoints(nB, nA, nC), positionMask, true)); // near
    partitioner->addPlane(PartitionPlane(Plane::fromPoints(fC, fA, fB), positionMask, true)); // far
    return partitioner;
}

// Splits the window polygon into triangles and makes one closed volume per triangle, so a concave
// polygon becomes a union of convex pieces. The optional boundaries receive one strip per polygon
// edge. A false return can follow after some volumes were appended.
bool Camera::partitionersFromViewPolygon(const ValueArray<Vector2<double>>& polygon, Collection<Partitioner>* volumes,
                                         Collection<Partitioner>* boundaries)
{
    ZRF_ASSERT_RETURN_VALUE(volumes, false);

    std::vector<Vector2<double>> triangles;
    Triangulator triangulator(polygon);
    if (!triangulator.triangulate(&triangles)) return false;

    // Points lying exactly on a side plane count as inside.
    const unsigned int frontOn = PartitionPlane::FRONT | PartitionPlane::ON;
    auto unprojectPair = [this](const Vector2<double>& w, Vector3<double>* nearPoint, Vector3<double>* farPoint) {
        return unproject(Vector3<double>(w.x(), w.y(), 0.0), nearPoint) && unproject(Vector3<double>(w.x(), w.y(), 1.0), farPoint);
    };

    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        Vector3<double> na, nb, nc, fa, fb, fc;
        if (!unproject(Vector3<double>(triangles[t].x(), triangles[t].y(), 0.0), &na) ||
            !unproject(Vector3<double>(triangles[t + 1].x(), triangles[t + 1].y(), 0.0), &nb) ||
            !unproject(Vector3<double>(triangles[t + 2].x(), triangles[t + 2].y(), 0.0), &nc) ||
            !unproject(Vector3<double>(triangles[t].x(), triangles[t].y(), 1.0), &fa) ||
            !unproject(Vector3<double>(triangles[t + 1].x(), triangles[t + 1].y(), 1.0), &fb) ||
            !unproject(Vector3<double>(triangles[t + 2].x(), triangles[t + 2].y(), 1.0), &fc))
        {
            return false;
        }
        ref<Partitioner> volume = new Partitioner;
        // Three side planes through the triangle's edges, then near and far. By the right-hand
        // rule they face inwards for a triangle that runs counterclockwise in the window.
        volume->addPlane(PartitionPlane(Plane::fromPoints(na, nb, fb), frontOn, true));
        volume->addPlane(PartitionPlane(Plane::fromPoints(nb, nc, fc), frontOn, true));
        volume->addPlane(PartitionPlane(Plane::fromPoints(nc, na, fa), frontOn, true));
        volume->addPlane(PartitionPlane(Plane::fromPoints(nb, na, nc), frontOn, true));
        volume->addPlane(PartitionPlane(Plane::fromPoints(fc, fa, fb), frontOn, true));
        volumes->push_back(volume.p());
    }

    if (boundaries)
    {
        const size_t count = polygon.size();
        for (size_t i = 0; i < count; ++i)
        {
            Vector3<double> nP, fP, nQ, fQ;
            // The modulo joins the last polygon point back to the first, so the outline is closed.
            if (!unprojectPair(polygon.val(i), &nP, &fP) || !unprojectPair(polygon.val((i + 1) % count), &nQ, &fQ)) return false;
            // A helper point off the edge's surface, at right angles to both the sight line and
            // the edge. With the sight line through P it spans an end plane that faces Q; sQ does
            // the same from the other end.
            const Vector3<double> sP = nP + (nP - fP).cross(nQ - nP);
            const Vector3<double> sQ = nQ + (nQ - fQ).cross(nP - nQ);
            ref<Partitioner> boundary = new Partitioner;
            // Keeps what lies on the surface swept by the edge, while the next two planes cut it
            // off at the sight lines through P and Q.
            boundary->addPlane(PartitionPlane(Plane::fromPoints(nQ, nP, fP), PartitionPlane::ON, true));
            boundary->addPlane(PartitionPlane(Plane::fromPoints(nP, fP, sP), frontOn, true));
            boundary->addPlane(PartitionPlane(Plane::fromPoints(nQ, fQ, sQ), frontOn, true));
            boundaries->push_back(boundary.p());
        }
    }
    return true;
}

} // namespace zrf
