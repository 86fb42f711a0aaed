#pragma once

#include "LibCore/zrfVector3.h"

namespace zrf {

// Limits of what a camera holds, for values derived from a model or from input (a field of view scaled with a
// distance, planes fitted to a box, a look-at far from the origin): such a value is checked with these before
// it is given to a Camera, whose setters assert on programming errors only.
class CameraLimits
{
public:
    // A perspective field of view (degrees) whose frustum a double holds: between 1e-6 and 180 - 1e-6.
    static bool isUsableFieldOfView(double fieldOfViewYDeg);
    // A perspective near and far plane: finite, near above 0 and far above near.
    static bool isUsablePerspectivePlanes(double nearPlane, double farPlane);
    // An orthographic height: finite and above 0.
    static bool isUsableOrthoHeight(double height);
    // A look-at a camera takes a view matrix from: finite points and up vector, a view reference point the
    // coordinates tell from the eye and an up vector not along the direction between them.
    static bool isUsableLookAt(const Vector3<double>& eye, const Vector3<double>& vrp, const Vector3<double>& up);
    // The point a look-at from eye along direction (any length above 0) aims at: one unit ahead, or as far ahead
    // as the eye's coordinates need to tell the two points apart (a unit is lost in coordinates of 1e17); eye +
    // direction for a direction of no length.
    static Vector3<double> lookAtPointAhead(const Vector3<double>& eye, const Vector3<double>& direction);
    // The far plane for a near plane when a fit gives one at or before it (a box far away or flat): a millionth
    // of the distance, at least one unit, beyond.
    static double farPlaneBeyond(double nearPlane);
    // The least distance of a fitted eye from a centre: about a million of the smallest steps the centre's
    // coordinates take, so that the view direction keeps six digits.
    static double leastFitDistance(const Vector3<double>& centre);

private:
    CameraLimits() = delete;
};

} // namespace zrf
