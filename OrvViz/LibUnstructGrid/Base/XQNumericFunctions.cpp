/*
 * Stateless numeric helpers: tolerant comparison, rounding, rotations and quaternions, a quadratic
 * solver and inverse-distance interpolation. The float comparisons share one ratio test, and both
 * XQShepard3D overloads feed one template that differs only in how it fetches a node.
 * XQGetCoordSystemTransformation is the largest consumer of the quaternion code, chaining two
 * rotations through XQMultiplyQuats before it adds a translation. Results go to the return value
 * or to caller-supplied pointers.
 */
#include "LibUnstructGrid/Base/XQNumericFunctions.h"

#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Base/XQVector4.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfVector3.h"

#include <cfloat>
#include <climits>
#include <cmath>

bool XQFeqZero(double x)
{
    return std::fabs(x) < 1e-60;
}

bool XQFeqZero(float x)
{
    return std::fabs(x) < 1e-30f;
}

bool XQFeq(double a, double b, const double& tol)
{
    const double fa = std::fabs(a);
    const double fb = std::fabs(b);
    const bool aSmaller = fa <= fb;
    const double m = aSmaller ? fb : fa;
    if (m <= 0.0) {
        return true;
    }
    const double small = aSmaller ? a : b;
    const double large = aSmaller ? b : a;
    // A ratio with 0 is 0 however tiny the other value is, so an absolute limit decides here
    // instead of tol.
    if (small == 0.0) {
        return std::fabs(large) < 1e-60;
    }
    // Dividing the smaller magnitude by the larger makes the test symmetric in a and b and keeps
    // the ratio within [-1, 1]. With tol 0.01, 99.5 and 100 give 0.995 and are equal, while 98 and
    // 100 give 0.98 and are not.
    const double r = small / large;
    return r >= 1.0 - tol && r <= 1.0 + tol;
}

namespace {

// Relative float comparison of the float rule; lo/hi bound the ratio of the smaller to the larger value.
bool floatRatioEqual(float a, float b, float lo, float hi)
{
    // Also catches equal infinities, whose ratio would be NaN and fail the range test.
    if (a == b) {
        return true;
    }
    const float fa = std::fabs(a);
    const float fb = std::fabs(b);
    const bool aSmaller = fa <= fb;
    const float m = aSmaller ? fb : fa;
    if (m <= 0.0f) {
        return true;
    }
    const float small = aSmaller ? a : b;
    const float large = aSmaller ? b : a;
    if (small == 0.0f) {
        return std::fabs(large) < 1e-30f;
    }
    const float r = small / large;
    return r >= lo && r <= hi;
}

// One fixed window for the four ordering functions keeps them consistent: a pair inside it is
// neither less nor greater, yet both less-or-equal and greater-or-equal. Such equality is not
// transitive, so XQFIsLess does not qualify as a std::sort predicate.
bool floatOrderEqual(float a, float b)
{
    return floatRatioEqual(a, b, 0.999999f, 1.000001f);
}

} // namespace

bool XQFeq(float a, float b, const float& tol)
{
    return floatRatioEqual(a, b, 1.0f - tol, 1.0f + tol);
}

bool XQFIsLess(float a, float b)
{
    return !floatOrderEqual(a, b) && a < b;
}

bool XQFIsGreater(float a, float b)
{
    return !floatOrderEqual(a, b) && a > b;
}

bool XQFIsLessOrEqual(float a, float b)
{
    return floatOrderEqual(a, b) || a <= b;
}

bool XQFIsGreaterOrEqual(float a, float b)
{
    return floatOrderEqual(a, b) || a >= b;
}

int XQFloatDIV(float a, float b)
{
    // The sign of a plays no part here: -5 divided by 0 also gives INT_MAX.
    if (std::fabs(b) < 1e-30f) {
        return INT_MAX;
    }
    const float q = a / b;
    // Saturate instead of converting an out-of-range quotient.
    if (!(q < 2147483648.0f)) {
        // The negated comparison above lets NaN in as well, which becomes 0; a quotient of 2^31 or
        // more becomes INT_MAX.
        return q != q ? 0 : INT_MAX;
    }
    if (q < -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(q);
}

int XQSquared(int v, bool keepSign)
{
    // Unsigned multiplication wraps where signed overflow would be undefined. The square is exact
    // up to |v| = 46340; 50000 wraps to -1794967296.
    const int s = static_cast<int>(static_cast<unsigned int>(v) * static_cast<unsigned int>(v));
    return (keepSign && v < 0) ? -s : s;
}

float XQSquared(float v, bool keepSign)
{
    if (std::fabs(static_cast<double>(v)) < 1e-18) {
        return 0.0f;
    }
    const float s = v * v;
    return (keepSign && v < 0.0f) ? -s : s;
}

double XQSquared(double v, bool keepSign)
{
    if (std::fabs(v) < 1e-18) {
        return 0.0;
    }
    const double s = v * v;
    return (keepSign && v < 0.0) ? -s : s;
}

int XQRoundUpPow2(unsigned int n)
{
    // ceil(log2(n)) by bit scanning: exact where the floating-point quotient is not.
    unsigned int shift = 0;
    // The 64-bit constant keeps the comparison valid up to shift 32. For n = 5 the powers 1, 2 and
    // 4 are too small, so shift stops at 3 and the result is 8.
    while (shift < 32 && (1ull << shift) < n) {
        ++shift;
    }
    // Above 2^31 the shift reaches 32 and the modulo turns it into 0, so the result is 1. A shift
    // of 31 sets the sign bit of the returned int.
    return static_cast<int>(1u << (shift % 32));
}

int XQPow2(unsigned int n)
{
    return static_cast<int>(1u << (n % 32));
}

double XQLog2(double x)
{
    return std::log(x) / 0.6931471805599453;
}

int XQSign(float x)
{
    return x < 0.0f ? -1 : 1;
}

int XQSign(double x)
{
    return x < 0.0 ? -1 : 1;
}

double XQRound(double x)
{
    // The branch on sign makes halves move away from zero: 2.5 gives 3 and -2.5 gives -3, where
    // floor(x + 0.5) alone would give -2.
    return x < 0.0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
}

float XQRound(float x)
{
    // The cast selects the double overload; without it the function would call itself. It also
    // keeps the added 0.5 exact for large floats such as 8388609, where a float sum would round to
    // 8388610.
    return static_cast<float>(XQRound(static_cast<double>(x)));
}

double XQRound(double x, int digits)
{
    // Scales to one digit more than wanted, adds 5 in that digit, then cuts it off. For 3.14159
    // and 2 digits: 3141.59 becomes 3146.59, then 314.659, 314 and 3.14. With -2 digits, 1234
    // gives 1200.
    const double k = std::pow(10.0, digits + 1);
    double v = k * x;
    v = x < 0.0 ? (v - 5.0) / 10.0 : (v + 5.0) / 10.0;
    return std::trunc(v) / std::pow(10.0, digits);
}

float XQRound(float x, int digits)
{
    const float k = static_cast<float>(std::pow(10.0, digits + 1));
    float v = k * x;
    v = x < 0.0f ? (v - 5.0f) / 10.0f : (v + 5.0f) / 10.0f;
    return std::trunc(v) / static_cast<float>(std::pow(10.0, digits));
}

double XQRoundToDigits(double x, int digits)
{
    // Zero has to leave here, because multiplying it by 10 below would never reach 0.1.
    if (std::fabs(x) < 1e-60) {
        return 0.0;
    }
    // Infinity would keep the division loop running forever.
    if (!std::isfinite(x)) {
        return x;
    }
    // The magnitude is brought into 0.1..1 while p counts the powers of ten, then rounded as a
    // decimal fraction and scaled back. For 1234.5 and 2 digits: 0.12345 with p = 4, rounded to
    // 0.12, giving 1200.
    double a = std::fabs(x);
    int p = 0;
    if (a > 1.0) {
        while (a > 1.0) {
            a /= 10.0;
            ++p;
        }
    } else {
        while (a < 0.1) {
            a *= 10.0;
            --p;
        }
    }
    const double scale = std::pow(10.0, digits);
    const double r = std::floor(0.5 + a * scale) / scale * std::pow(10.0, p);
    return x < 0.0 ? -r : r;
}

void XQRotateX(XQVector* v, double cos, double sin)
{
    if (!v) {
        return;
    }
    // Both old components are saved first, since each result needs both. The same holds for the
    // other two rotations. A positive angle turns y towards z here, z towards x in XQRotateY and x
    // towards y in XQRotateZ.
    const double y = v->y;
    const double z = v->z;
    v->y = y * cos - z * sin;
    v->z = z * cos + y * sin;
}

void XQRotateY(XQVector* v, double cos, double sin)
{
    if (!v) {
        return;
    }
    const double x = v->x;
    const double z = v->z;
    v->x = x * cos + z * sin;
    v->z = z * cos - x * sin;
}

void XQRotateZ(XQVector* v, double cos, double sin)
{
    if (!v) {
        return;
    }
    const double x = v->x;
    const double y = v->y;
    v->x = x * cos - y * sin;
    v->y = y * cos + x * sin;
}

double XQLinePointL2Dist(const XQVector& p1, const XQVector& p2, const XQVector& q)
{
    const XQVector d = p2 - p1;
    if (d.x == 0.0 && d.y == 0.0 && d.z == 0.0) {
        return XQPointL2Dist(q, p1);
    }
    // The parameter t of the foot point is not clamped, so the foot may lie outside p1..p2. For p1
    // = (0,0,0), p2 = (2,0,0), q = (4,3,0), t is 8/4 = 2 and the foot is (4,0,0).
    const double t = (q - p1).Dot(d) / d.Dot(d);
    return XQPointL2Dist(q, p1 + d * t);
}

double XQLinePointDist(const XQVector& p1, const XQVector& p2, const XQVector& q)
{
    return std::sqrt(XQLinePointL2Dist(p1, p2, q));
}

void XQAxisToQuat(XQVector axis, double angle, XQVector4* q)
{
    if (!q) {
        return;
    }
    axis.Normalize();
    const double s = std::sin(angle / 2.0);
    q->Set(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0));
}

void XQAxisToQuat(double x, double y, double z, double angle, XQVector4* q)
{
    XQAxisToQuat(XQVector(x, y, z), angle, q);
}

void XQQuatToAxis(const XQVector4& q, XQVector* axis, double* angle)
{
    // Rounding can push w just outside [-1, 1]; clamp so that acos and sqrt stay defined.
    const double w = q.w > 1.0 ? 1.0 : (q.w < -1.0 ? -1.0 : q.w);
    if (angle) {
        *angle = 2.0 * std::acos(w);
    }
    if (axis) {
        // For a unit quaternion this is sin(angle/2), the factor XQAxisToQuat put on the axis. It
        // is derived from w alone, so input that is not normalised gives an axis that is not of
        // unit length.
        const double s = std::sqrt(1.0 - w * w);
        if (s >= 0.0005) {
            axis->Set(q.x / s, q.y / s, q.z / s);
        } else {
            axis->Set(q.x, q.y, q.z);
        }
    }
}

void XQNormalizeQuat(XQVector4* q)
{
    if (!q) {
        return;
    }
    const double n = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
    if (n < 1e-60) {
        return;
    }
    q->x /= n;
    q->y /= n;
    q->z /= n;
    q->w /= n;
}

void XQMultiplyQuats(const XQVector4& a, const XQVector4& b, XQVector4* out)
{
    if (!out) {
        return;
    }
    // Built in a temporary because out may alias an input, as in XQGetCoordSystemTransformation,
    // which passes q as both.
    const XQVector4 r(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                      a.w * b.y + b.w * a.y + b.x * a.z - a.x * b.z,
                      a.w * b.z + b.w * a.z + a.x * b.y - b.x * a.y,
                      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    *out = r;
    XQNormalizeQuat(out);
}

namespace {

// The quaternion of the rotation that turns 'from' onto 'to' by 'angle', with the half angle negated
// for the transposed (deprecated) matrix form.
XQVector4 negatedHalfAngleQuat(XQVector axis, double angle)
{
    axis.Normalize();
    const double s = std::sin(-angle / 2.0);
    return XQVector4(axis.x * s, axis.y * s, axis.z * s, std::cos(-angle / 2.0));
}

} // namespace

// Aligns the first axes, then turns about the shared first axis until the second ones meet. This
// needs each pair to be perpendicular: only then does the second turn leave the first alignment
// intact. Both arrays must hold two axes, and m must not be null.
bool XQGetCoordSystemTransformation(const XQVector* axes1, const XQVector* axes2, const XQVector* origin1,
                                    const XQVector* origin2, XQMatrix4* m)
{
    XQVector4 q(0.0, 0.0, 0.0, 1.0);
    const double theta1 = XQVectorGetAngle(axes1[0], axes2[0], false);
    if (std::fabs(theta1) >= 1e-60) {
        XQVector axis = axes1[0].Cross(axes2[0]);
        // A zero cross product at a nonzero angle means opposite axes. Any perpendicular axis then
        // serves for the half turn, and axes2[1] is one.
        if (axis.x == 0.0 && axis.y == 0.0 && axis.z == 0.0) {
            axis = axes2[1];
        }
        q = negatedHalfAngleQuat(axis, theta1);
    }
    m->SetFromRotQuat_Deprecated(q);

    XQVector v = axes1[1];
    v.TransformVector(*m);
    const double theta2 = XQVectorGetAngle(v, axes2[1], false);
    if (std::fabs(theta2) >= 1e-60) {
        XQVector axis = v.Cross(axes2[1]);
        // Opposite again: a half turn about axes2[0] flips the second axis and keeps the first in
        // place.
        if (axis.x == 0.0 && axis.y == 0.0 && axis.z == 0.0) {
            axis = axes2[0];
        }
        const XQVector4 q2 = negatedHalfAngleQuat(axis, theta2);
        // The first rotation stands on the left because both quaternions carry negated angles:
        // conjugating a product reverses its factors.
        XQMultiplyQuats(q, q2, &q);
    }
    m->SetFromRotQuat_Deprecated(q);

    if (origin1 && origin2) {
        // The rotation also moves origin1, so the shift is measured from its rotated position p.
        // Without both origins the result is a pure rotation.
        XQVector p = *origin1;
        p.TransformPoint(*m);
        m->Translate(*origin2 - p);
    }
    return true;
}

void XQ2ndDegEq(double a, double b, double c, double* r1, double* r2)
{
    if (!r1 || !r2) {
        return;
    }
    if (XQFeqZero(a)) {
        // Linear equation b*x + c = 0; no root when b is 0 as well.
        if (XQFeqZero(b)) {
            *r1 = 0.0;
            *r2 = 0.0;
        } else {
            *r1 = -c / b;
            *r2 = *r1;
        }
        return;
    }
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0.0) {
        *r1 = 0.0;
        *r2 = 0.0;
        return;
    }
    const double root = std::sqrt(disc);
    // The sign of a decides which root is larger, hence the ordering below: for a = -1, b = 0, c =
    // 4, x1 is -2 and x2 is 2.
    const double x1 = (-b + root) / (2.0 * a);
    const double x2 = (-b - root) / (2.0 * a);
    *r1 = x1 > x2 ? x1 : x2;
    *r2 = x1 > x2 ? x2 : x1;
}

namespace {

// nodeAt(i) yields the position of the i-th listed node, while indices select its scalar and
// vector. Outputs are zeroed first, so they stay 0 when count is below 1 or the matching data is
// null.
template <class NodeAt, class Index>
void shepard3D(NodeAt nodeAt, const Index* indices, int count, const double* scalars, const XQVector* vectors,
               int power, const XQVector& point, double* scalarOut, XQVector* vectorOut)
{
    if (scalarOut) {
        *scalarOut = 0.0;
    }
    if (vectorOut) {
        vectorOut->Set(0.0, 0.0, 0.0);
    }
    if (count < 1) {
        return;
    }
    // The weight buffer has 16 slots, so later nodes are ignored and the order of the list
    // matters.
    if (count > 16) {
        count = 16;
    }
    double w[16];
    for (int i = 0; i < count; ++i) {
        const XQVector node = nodeAt(i);
        double d2 = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double diff = point[k] - node[k];
            if (std::fabs(diff) >= 1e-18) {
                d2 += diff * diff;
            }
        }
        bool coincides;
        if (power == 1) {
            coincides = d2 < 1e-60;
            w[i] = d2;
        } else {
            coincides = d2 < 1e-18 || d2 * d2 < 1e-60;
            w[i] = d2 * d2;
        }
        // Weights are reciprocals, so a node at the point itself would divide by zero. Its values
        // are taken directly, and the first such node wins.
        if (coincides) {
            if (scalarOut && scalars) {
                *scalarOut = scalars[indices[i]];
            }
            if (vectorOut && vectors) {
                *vectorOut = vectors[indices[i]];
            }
            return;
        }
    }
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        sum += 1.0 / w[i];
    }
    if (scalarOut && scalars) {
        double s = 0.0;
        for (int i = 0; i < count; ++i) {
            // Dividing by the sum makes the weights add up to 1. With power 1 and distances 1 and
            // 2, w is 1 and 4 and sum is 1.25, so the weights are 0.8 and 0.2; scalars 10 and 20
            // give 12.
            s += scalars[indices[i]] * (1.0 / (w[i] * sum));
        }
        *scalarOut = s;
    }
    if (vectorOut && vectors) {
        XQVector v;
        for (int i = 0; i < count; ++i) {
            v += vectors[indices[i]] * (1.0 / (w[i] * sum));
        }
        *vectorOut = v;
    }
}

} // namespace

void XQShepard3D(const XQVector* nodes, const int* indices, int count, const double* scalars,
                 const XQVector* vectors, int power, const XQVector* point, double* scalarOut, XQVector* vectorOut)
{
    // Returning here leaves the outputs untouched, unlike a count below 1, which zeroes them.
    if (!indices || !point || !nodes) {
        return;
    }
    shepard3D([nodes, indices](int i) { return nodes[indices[i]]; }, indices, count, scalars, vectors, power, *point,
              scalarOut, vectorOut);
}

void XQShepard3D(const zrf::Array<zrf::Vector3<float>>* nodes, const unsigned int* indices, int count,
                 const double* scalars, const XQVector* vectors, int power, const XQVector* point, double* scalarOut,
                 XQVector* vectorOut)
{
    if (!indices || !point || !nodes) {
        return;
    }
    const zrf::Vector3<float>* coords = nodes->ptr();
    shepard3D(
        [coords, indices](int i) {
            const zrf::Vector3<float>& c = coords[indices[i]];
            return XQVector(c.x(), c.y(), c.z());
        },
        indices, count, scalars, vectors, power, *point, scalarOut, vectorOut);
}
