#include "LibRender/zrfCameraLimits.h"

#include "LibCore/zrfMatrix4.h"
#include "LibRender/zrfCamera.h"

#include <algorithm>
#include <cmath>

namespace zrf {

namespace {

// The narrowest and widest field of view a perspective projection is built from a derived value with: beyond
// them the tangent of the half angle (and with it the frustum's height at the near plane) leaves what the
// projection matrix and the frustum planes resolve.
const double kLimitsMinFieldOfViewYDeg = 1e-6;
const double kLimitsMaxFieldOfViewYDeg = 180.0 - 1e-6;

// How far ahead of an eye a look-at point lies, relative to the eye's largest coordinate, at least: far enough
// that the difference of the two points keeps the direction to some ten digits.
const double kLimitsLookAtRelativeDistance = 1e-6;

// The least distance of a fitted eye from the centre, relative to the centre's largest coordinate.
const double kLimitsFitRelativeDistance = 1e-10;

double limitsLargestCoordinate(const Vector3<double>& v)
{
    return std::max(std::fabs(v.x()), std::max(std::fabs(v.y()), std::fabs(v.z())));
}

bool limitsIsFinite(const Vector3<double>& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

} // namespace

bool CameraLimits::isUsableFieldOfView(double fieldOfViewYDeg)
{
    return fieldOfViewYDeg >= kLimitsMinFieldOfViewYDeg && fieldOfViewYDeg <= kLimitsMaxFieldOfViewYDeg;
}

bool CameraLimits::isUsablePerspectivePlanes(double nearPlane, double farPlane)
{
    return std::isfinite(nearPlane) && std::isfinite(farPlane) && nearPlane > 0.0 && farPlane > nearPlane;
}

bool CameraLimits::isUsableOrthoHeight(double height)
{
    return height > 0.0 && std::isfinite(height);
}

bool CameraLimits::isUsableLookAt(const Vector3<double>& eye, const Vector3<double>& vrp, const Vector3<double>& up)
{
    if (!limitsIsFinite(eye) || !limitsIsFinite(vrp) || !limitsIsFinite(up)) return false;
    // The very matrix the camera would take: its axes come out of no length where the eye and the point
    // coincide in their coordinates or the up vector lies along the direction.
    Matrix4<double> cameraToWorld = Camera::createLookAtMatrix(eye, vrp, up);
    if (!cameraToWorld.invert()) return false;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            if (!std::isfinite(cameraToWorld(row, column))) return false;
        }
    }
    return true;
}

Vector3<double> CameraLimits::lookAtPointAhead(const Vector3<double>& eye, const Vector3<double>& direction)
{
    const double length = direction.length();
    if (!(length > 0.0) || !std::isfinite(length)) return eye + direction;
    const double ahead = std::max(1.0, limitsLargestCoordinate(eye) * kLimitsLookAtRelativeDistance);
    return eye + direction * (ahead / length);
}

double CameraLimits::farPlaneBeyond(double nearPlane)
{
    return nearPlane + std::max(1.0, std::fabs(nearPlane) * kLimitsLookAtRelativeDistance);
}

double CameraLimits::leastFitDistance(const Vector3<double>& centre)
{
    return limitsLargestCoordinate(centre) * kLimitsFitRelativeDistance;
}

} // namespace zrf
