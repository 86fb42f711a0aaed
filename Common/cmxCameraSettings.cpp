/*
 * Keeps a camera as three vectors, a projection and two optional sizes, storing whatever the
 * setters are given without checking it.
 */
#include "cmxCameraSettings.h"

#include <limits>

namespace cmx {

// The vectors are left to their own default constructor, which must leave them equal for
// isDefined() to be false on a new object.
CameraSettings::CameraSettings()
    : m_projection(PERSPECTIVE), m_fieldOfViewYDegrees(std::numeric_limits<double>::max()),
      m_orthoHeight(std::numeric_limits<double>::max())
{
}

const orv::Vec3d& CameraSettings::eye() const { return m_eye; }
void CameraSettings::setEye(const orv::Vec3d& eye) { m_eye = eye; }
const orv::Vec3d& CameraSettings::viewReferencePoint() const { return m_viewReferencePoint; }
void CameraSettings::setViewReferencePoint(const orv::Vec3d& point) { m_viewReferencePoint = point; }
const orv::Vec3d& CameraSettings::up() const { return m_up; }
void CameraSettings::setUp(const orv::Vec3d& up) { m_up = up; }
int CameraSettings::projection() const { return m_projection; }
void CameraSettings::setProjection(int projection) { m_projection = projection; }
double CameraSettings::fieldOfViewYDegrees() const { return m_fieldOfViewYDegrees; }
void CameraSettings::setFieldOfViewYDegrees(double degrees) { m_fieldOfViewYDegrees = degrees; }
double CameraSettings::orthoHeight() const { return m_orthoHeight; }
void CameraSettings::setOrthoHeight(double height) { m_orthoHeight = height; }

bool CameraSettings::isDefined() const
{
    // One differing vector is enough: eye (0,0,0), reference point (0,0,0) and up (0,1,0) give
    // true, because the second comparison fails.
    return !(m_eye == m_viewReferencePoint && m_eye == m_up);
}

} // namespace cmx
