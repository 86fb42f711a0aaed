/*
 * Geometry on double triples: length, matrix transforms, rotations, plane projection and tolerant
 * comparison. Transforms and rotations work in place and gather the new components in locals
 * before storing, because each result needs the old values. A quaternion rotation is converted to
 * axis and angle and handed to the axis rotation, which normalises its axis. Points and directions
 * need different calls, since only the point transform applies the matrix translation.
 */
#include "LibUnstructGrid/Base/XQVector.h"

#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQVector4.h"

#include <cfloat>
#include <cmath>

namespace {
const double kDoubleTolerance = 1e-12;
const double kSinglePi = 3.1415927410125732;        // pi rounded to single precision
// Cosines beyond this magnitude snap to 0 or pi in XQVectorGetAngle, which covers angles within
// about 0.0014 radians of either end.
const double kSingleNearOne = 0.9999989867210388;  // 0.999999 rounded to single precision
} // namespace

bool XQVector::IsZero(bool exact) const
{
    if (exact) {
        return x == 0.0 && y == 0.0 && z == 0.0;
    }
    return XQFeqZero(x) && XQFeqZero(y) && XQFeqZero(z);
}

void XQVector::SetUndefined()
{
    x = y = z = DBL_MAX;
}

double XQVector::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

XQVector XQVector::GetNormalized() const
{
    XQVector v(*this);
    v.Normalize();
    return v;
}

bool XQVector::SetLength(double length)
{
    const double s = x * x + y * y + z * z;
    if (s < 1e-60 || length == 0.0) {
        x = y = z = 0.0;
        return length == 0.0;
    }
    // Dividing by f scales in one step: (3, 0, 4) set to length 10 has f = 5 / 10 = 0.5 and
    // becomes (6, 0, 8). A negative length makes f negative, which reverses the direction.
    const double f = std::sqrt(s) / length;
    x /= f;
    y /= f;
    z /= f;
    return true;
}

void XQVector::Round()
{
    x = XQRound(x);
    y = XQRound(y);
    z = XQRound(z);
}

double XQVector::MaxComponent(int* index) const
{
    int i = 0;
    double m = x;
    if (y > m) {
        m = y;
        i = 1;
    }
    if (z > m) {
        m = z;
        i = 2;
    }
    if (index) {
        *index = i;
    }
    return m;
}

int XQVector::FindClosestAxis() const
{
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    const double az = std::fabs(z);
    if (ax >= ay && ax >= az) {
        return 0;
    }
    return ay >= az ? 1 : 2;
}

void XQVector::TransformPoint(const XQMatrix4& m)
{
    // Elements are read column by column, with the translation in 12 to 14. The fourth row is
    // ignored, so there is no division by w.
    const double* e = m.GetData();
    const double nx = e[0] * x + e[4] * y + e[8] * z + e[12];
    const double ny = e[1] * x + e[5] * y + e[9] * z + e[13];
    const double nz = e[2] * x + e[6] * y + e[10] * z + e[14];
    x = nx;
    y = ny;
    z = nz;
}

void XQVector::TransformVector(const XQMatrix4& m)
{
    const double* e = m.GetData();
    const double nx = e[0] * x + e[4] * y + e[8] * z;
    const double ny = e[1] * x + e[5] * y + e[9] * z;
    const double nz = e[2] * x + e[6] * y + e[10] * z;
    x = nx;
    y = ny;
    z = nz;
}

void XQVector::RotateVectorX(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double ny = c * y - s * z;
    const double nz = s * y + c * z;
    y = ny;
    z = nz;
}

void XQVector::RotateVectorY(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double nx = c * x + s * z;
    const double nz = c * z - s * x;
    x = nx;
    z = nz;
}

void XQVector::RotateVectorZ(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double nx = c * x - s * y;
    const double ny = s * x + c * y;
    x = nx;
    y = ny;
}

void XQVector::RotateVector(XQVector axis, double angle)
{
    // The axis is a copy, so normalising it leaves the caller's vector alone; the matrix terms
    // below hold only for a unit axis.
    if (!axis.Normalize()) {
        return;
    }
    const double ax = axis.x;
    const double ay = axis.y;
    const double az = axis.z;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    const double nx = (ax * ax * t + c) * x + (ax * ay * t - s * az) * y + (ax * az * t + s * ay) * z;
    const double ny = (ax * ay * t + s * az) * x + (ay * ay * t + c) * y + (ay * az * t - s * ax) * z;
    const double nz = (ax * az * t - s * ay) * x + (ay * az * t + s * ax) * y + (az * az * t + c) * z;
    x = nx;
    y = ny;
    z = nz;
}

void XQVector::RotateVector(const XQVector4& quat)
{
    XQVector axis;
    double angle = 0.0;
    XQQuatToAxis(quat, &axis, &angle);
    RotateVector(axis, angle);
}

bool XQVector::ProjectVectorOntoPlane(const XQVector& normal)
{
    // The double cross product is the wanted projection times the squared length of normal, so
    // only its direction is used. For (1, 2, 3) and normal (0, 0, 2), u is (4, 8, 0); projecting
    // onto its unit vector gives (1, 2, 0).
    const XQVector u = normal.Cross(*this).Cross(normal);
    const double len = u.Length();
    if (XQFeqZero(len)) {
        return false;
    }
    const XQVector uh = u / len;
    *this = uh * Dot(uh);
    return true;
}

XQVector XQVector::GetPerpendicularVector() const
{
    // Each branch makes the dot product cancel: (2, 5, 4) gives (1, 0, -0.5), and 2 - 2 = 0.
    // Vectors on the x axis and the zero vector fall through to the y axis.
    if (z != 0.0) {
        return XQVector(1.0, 0.0, -x / z);
    }
    if (y != 0.0) {
        return XQVector(1.0, -x / y, 0.0);
    }
    return XQVector(0.0, 1.0, 0.0);
}

bool XQVectorsEqual(const XQVector& a, const XQVector& b)
{
    return XQFeq(a.x, b.x, kDoubleTolerance) && XQFeq(a.y, b.y, kDoubleTolerance) &&
           XQFeq(a.z, b.z, kDoubleTolerance);
}

bool XQVectorsParallell(const XQVector& a, const XQVector& b)
{
    double k;
    // k comes from the first component of b that is not near zero, and a must be near zero in
    // those skipped before it. For a = (0, 2, 4) and b = (0, 1, 2), x is skipped, k = 2 and the
    // final check confirms z. A zero b accepts only a zero a, so the order of the arguments
    // matters.
    if (!XQFeqZero(b.x)) {
        k = a.x / b.x;
    } else {
        if (!XQFeqZero(a.x)) {
            return false;
        }
        if (!XQFeqZero(b.y)) {
            k = a.y / b.y;
        } else {
            if (!XQFeqZero(a.y)) {
                return false;
            }
            if (!XQFeqZero(b.z)) {
                k = a.z / b.z;
            } else {
                if (!XQFeqZero(a.z)) {
                    return false;
                }
                k = 0.0;
            }
        }
    }
    return XQFeq(k * b.x, a.x, kDoubleTolerance) && XQFeq(k * b.y, a.y, kDoubleTolerance) &&
           XQFeq(k * b.z, a.z, kDoubleTolerance);
}

double XQPointDist(const XQVector& a, const XQVector& b)
{
    return std::sqrt(XQPointL2Dist(a, b));
}

double XQPointL2Dist(const XQVector& a, const XQVector& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

double XQVectorGetAngle(const XQVector& a, const XQVector& b, bool degrees)
{
    const double g = std::sqrt(a.LengthSquared() * b.LengthSquared());
    if (XQFeqZero(g)) {
        return 0.0;
    }
    const double q = a.Dot(b) / g;
    double angle;
    // Rounding can push q slightly past 1 in magnitude, where acos returns NaN, so both ends are
    // settled without calling it.
    if (q < -kSingleNearOne) {
        angle = kSinglePi;
    } else if (q > kSingleNearOne) {
        angle = 0.0;
    } else {
        angle = std::acos(q);
    }
    if (degrees) {
        angle = angle * 180.0 / kSinglePi;
    }
    return angle;
}
