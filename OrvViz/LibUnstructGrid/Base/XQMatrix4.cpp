/*
 * Builds, combines and inverts 4x4 transformation matrices held column by column, and converts
 * their rotation block to and from quaternions. Quaternion and axis-angle rotations pass through a
 * temporary 3x3 array indexed by row and column: quatToRotation fills it, then rotateLeft applies
 * it to an existing matrix or setRotation overwrites the matrix with it. The _Deprecated variants
 * use the same path with the block transposed. Determinant, adjoint and inverse rest on one
 * adjugate helper. Products and inverses are computed in local arrays and stored at the end, which
 * lets the result be one of the operands.
 */
#include "LibUnstructGrid/Base/XQMatrix4.h"

#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Base/XQVector4.h"

#include <cmath>
#include <cstring>

namespace {

const double kMatrixTolerance = 1e-12;

// Rotation block R of a quaternion, R[row][column]; a zero quaternion gives the identity.
void quatToRotation(const XQVector4& q, double r[3][3])
{
    // Dividing by the squared length n makes the length of q irrelevant: q = (0, 0, 1, 1) has n =
    // 2 and s = 1, giving r[0][0] = 0, r[0][1] = -1 and r[1][0] = 1, a quarter turn about z. With
    // n = 0, s is 0 and only the ones on the diagonal remain.
    const double n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    const double s = n > 0.0 ? 2.0 / n : 0.0;
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    r[0][0] = 1.0 - s * (y * y + z * z);
    r[0][1] = s * (x * y - w * z);
    r[0][2] = s * (x * z + w * y);
    r[1][0] = s * (x * y + w * z);
    r[1][1] = 1.0 - s * (x * x + z * z);
    r[1][2] = s * (y * z - w * x);
    r[2][0] = s * (x * z - w * y);
    r[2][1] = s * (y * z + w * x);
    r[2][2] = 1.0 - s * (x * x + y * y);
}

// this = R * this with R the 3x3 block (extended by 1 at (3, 3)): rotates every column, row 3 stays.
void rotateLeft(double* m, const double r[3][3], bool transposed)
{
    for (int c = 0; c < 4; ++c) {
        double* col = m + 4 * c;
        // The three values are copied first because the loop below overwrites the column while
        // later rows still need the old ones.
        const double v0 = col[0], v1 = col[1], v2 = col[2];
        for (int i = 0; i < 3; ++i) {
            const double a0 = transposed ? r[0][i] : r[i][0];
            const double a1 = transposed ? r[1][i] : r[i][1];
            const double a2 = transposed ? r[2][i] : r[i][2];
            col[i] = a0 * v0 + a1 * v1 + a2 * v2;
        }
    }
}

// Unlike rotateLeft this discards the previous contents: the block is written, the translation
// becomes 0 and the bottom row (0, 0, 0, 1).
void setRotation(double* m, const double r[3][3], bool transposed)
{
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) {
            m[4 * c + row] = transposed ? r[c][row] : r[row][c];
        }
    }
    m[3] = m[7] = m[11] = 0.0;
    m[12] = m[13] = m[14] = 0.0;
    m[15] = 1.0;
}

// Quaternion of a rotation block given as accessor r(row, column).
template <class R>
XQVector4 rotationToQuat(R r, bool deprecatedThresholds)
{
    // The identity stays the result when the divisor chosen further down is rejected as unusable.
    XQVector4 q(0.0, 0.0, 0.0, 1.0);
    const double t = r(0, 0) + r(1, 1) + r(2, 2);
    // The trace branch divides by the square root of t + 1. The normal limit keeps t + 1 above 1,
    // so s stays below 0.5; the deprecated one accepts every t for which that root is positive.
    const bool firstBranch = deprecatedThresholds ? (t + 1.0 > 0.0) : (t > 9.99999993922529e-9);
    if (firstBranch) {
        const double s = 0.5 / std::sqrt(t + 1.0);
        q.x = (r(2, 1) - r(1, 2)) * s;
        q.y = (r(0, 2) - r(2, 0)) * s;
        q.z = (r(1, 0) - r(0, 1)) * s;
        q.w = 0.25 / s;
        return q;
    }
    // w may be close to zero here, so the largest diagonal element picks the component to derive
    // first. For a half turn about x the diagonal is (1, -1, -1), t is -1, which becomes 0, k is
    // 4, and the result is (1, 0, 0, 0).
    int which;
    if (r(0, 0) < r(1, 1)) {
        which = r(1, 1) >= r(2, 2) ? 1 : 2;
    } else {
        which = r(0, 0) >= r(2, 2) ? 0 : 2;
    }
    auto usable = [deprecatedThresholds](double k) { return deprecatedThresholds ? !(std::fabs(k) < 1e-60) : k > 0.0; };
    if (which == 0) {
        const double k = 2.0 * std::sqrt(1.0 + r(0, 0) - r(1, 1) - r(2, 2));
        if (usable(k)) {
            q.Set(0.25 * k, (r(0, 1) + r(1, 0)) / k, (r(0, 2) + r(2, 0)) / k, (r(2, 1) - r(1, 2)) / k);
        }
    } else if (which == 1) {
        const double k = 2.0 * std::sqrt(1.0 + r(1, 1) - r(0, 0) - r(2, 2));
        if (usable(k)) {
            q.Set((r(0, 1) + r(1, 0)) / k, 0.25 * k, (r(1, 2) + r(2, 1)) / k, (r(0, 2) - r(2, 0)) / k);
        }
    } else {
        const double k = 2.0 * std::sqrt(1.0 + r(2, 2) - r(0, 0) - r(1, 1));
        if (usable(k)) {
            q.Set((r(0, 2) + r(2, 0)) / k, (r(1, 2) + r(2, 1)) / k, 0.25 * k, (r(1, 0) - r(0, 1)) / k);
        }
    }
    return q;
}

// Adjugate (transpose of the cofactor matrix) and determinant from the 2x2 minors of rows 0-1 and 2-3.
double adjugate(const double* m, double* out)
{
    auto a = [m](int r, int c) { return m[4 * c + r]; };
    const double s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    const double s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    const double s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    const double s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    const double s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    const double s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    // The c minors take rows 2 and 3 and pair with the s minors by complementary columns: c5 uses
    // columns 2 and 3 where s0 uses 0 and 1.
    const double c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    const double c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    const double c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    const double c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    const double c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    const double c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);

    // Filled separately from out so that out may be the same array as m, whose elements are still
    // read by the set calls.
    double r[16];
    auto set = [&r](int row, int c, double v) { r[4 * c + row] = v; };
    set(0, 0, a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3);
    set(0, 1, -a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3);
    set(0, 2, a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3);
    set(0, 3, -a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3);
    set(1, 0, -a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1);
    set(1, 1, a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1);
    set(1, 2, -a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1);
    set(1, 3, a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1);
    set(2, 0, a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0);
    set(2, 1, -a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0);
    set(2, 2, a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0);
    set(2, 3, -a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0);
    set(3, 0, -a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0);
    set(3, 1, a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0);
    set(3, 2, -a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0);
    set(3, 3, a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0);
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (out) {
        std::memcpy(out, r, sizeof(r));
    }
    return det;
}

} // namespace

void XQMatrix4::SetAllElements(double value)
{
    for (double& v : m_values) {
        v = value;
    }
}

void XQMatrix4::LoadIdentity()
{
    *this = XQMatrix4();
}

bool XQMatrix4::IsIdentity() const
{
    for (int i = 0; i < 16; ++i) {
        // Indices 0, 5, 10 and 15 form the diagonal. Elements off it go through XQFeqZero, a
        // separate test that does not use kMatrixTolerance.
        const bool diagonal = (i % 5) == 0;
        if (diagonal ? !XQFeq(m_values[i], 1.0, kMatrixTolerance) : !XQFeqZero(m_values[i])) {
            return false;
        }
    }
    return true;
}

void XQMatrix4::SetFromArray(const double* values)
{
    std::memcpy(m_values, values, sizeof(m_values));
}

void XQMatrix4::GetAsArray(double* values) const
{
    std::memcpy(values, m_values, sizeof(m_values));
}

bool XQMatrix4::operator==(const XQMatrix4& o) const
{
    for (int i = 0; i < 16; ++i) {
        // No tolerance, so 0.0 equals -0.0, but a matrix holding a NaN is unequal even to itself.
        if (m_values[i] != o.m_values[i]) {
            return false;
        }
    }
    return true;
}

XQMatrix4& XQMatrix4::operator+=(const XQMatrix4& o)
{
    for (int i = 0; i < 16; ++i) {
        m_values[i] += o.m_values[i];
    }
    return *this;
}

XQMatrix4& XQMatrix4::operator-=(const XQMatrix4& o)
{
    for (int i = 0; i < 16; ++i) {
        m_values[i] -= o.m_values[i];
    }
    return *this;
}

XQMatrix4& XQMatrix4::operator*=(double s)
{
    for (double& v : m_values) {
        v *= s;
    }
    return *this;
}

XQMatrix4& XQMatrix4::operator/=(double s)
{
    for (double& v : m_values) {
        v /= s;
    }
    return *this;
}

XQMatrix4& XQMatrix4::operator*=(const XQMatrix4& b)
{
    XQMatrixMultiply(*this, b, this);
    return *this;
}

XQMatrix4 XQMatrix4::operator-() const
{
    XQMatrix4 r(*this);
    for (double& v : r.m_values) {
        v = -v;
    }
    return r;
}

void XQMatrix4::Translate(const XQVector& t)
{
    Translate(t.x, t.y, t.z);
}

void XQMatrix4::Translate(double x, double y, double z)
{
    for (int c = 0; c < 4; ++c) {
        double* col = m_values + 4 * c;
        // Weighting by row 3 gives the full product. In an affine matrix w is 0 for columns 0 to 2
        // and 1 for column 3, so only the translation moves; any other row 3 changes more columns.
        const double w = col[3];
        col[0] += x * w;
        col[1] += y * w;
        col[2] += z * w;
    }
}

void XQMatrix4::TranslatePost(double x, double y, double z)
{
    for (int r = 0; r < 4; ++r) {
        // The offset runs along the matrix's own columns: with a scale of 2 on x, x = 1 moves the
        // translation by 2. Columns 0 to 2 are only read.
        m_values[12 + r] += x * m_values[r] + y * m_values[4 + r] + z * m_values[8 + r];
    }
}

void XQMatrix4::Scale(double x, double y, double z)
{
    for (int c = 0; c < 4; ++c) {
        // Column 3 is included, so an existing translation is scaled as well: 5 on x becomes 10
        // for x = 2.
        m_values[4 * c] *= x;
        m_values[4 * c + 1] *= y;
        m_values[4 * c + 2] *= z;
    }
}

void XQMatrix4::RotateAxisAngle(double x, double y, double z, double angle)
{
    XQVector4 q;
    XQAxisToQuat(x, y, z, angle, &q);
    double r[3][3];
    quatToRotation(q, r);
    rotateLeft(m_values, r, false);
}

void XQMatrix4::RotateAxisAngle(const XQVector& axis, double angle)
{
    RotateAxisAngle(axis.x, axis.y, axis.z, angle);
}

void XQMatrix4::Rotate_Deprecated(double x, double y, double z, double angle)
{
    XQVector4 q;
    XQAxisToQuat(x, y, z, angle, &q);
    double r[3][3];
    quatToRotation(q, r);
    // The transposed block is the inverse rotation, so this undoes RotateAxisAngle called with the
    // same arguments, apart from rounding.
    rotateLeft(m_values, r, true);
}

void XQMatrix4::Rotate_Deprecated(const XQVector& axis, double angle)
{
    Rotate_Deprecated(axis.x, axis.y, axis.z, angle);
}

void XQMatrix4::SetFromRotationQuat(const XQVector4& q)
{
    double r[3][3];
    quatToRotation(q, r);
    setRotation(m_values, r, false);
}

void XQMatrix4::SetFromRotQuat_Deprecated(const XQVector4& q)
{
    double r[3][3];
    quatToRotation(q, r);
    setRotation(m_values, r, true);
}

void XQMatrix4::GetRotationQuat(XQVector4* q) const
{
    if (!q) {
        return;
    }
    const double* m = m_values;
    *q = rotationToQuat([m](int r, int c) { return m[4 * c + r]; }, false);
}

void XQMatrix4::GetRotQuat_Deprecated(XQVector4* q) const
{
    if (!q) {
        return;
    }
    const double* m = m_values;
    *q = rotationToQuat([m](int r, int c) { return m[4 * r + c]; }, true);
}

void XQMatrix4::SetFromAxes(const XQVector& x, const XQVector& y, const XQVector& z)
{
    // The axes are stored as given, without normalising them or testing them for right angles.
    const XQVector* axes[3] = {&x, &y, &z};
    for (int c = 0; c < 3; ++c) {
        m_values[4 * c] = axes[c]->x;
        m_values[4 * c + 1] = axes[c]->y;
        m_values[4 * c + 2] = axes[c]->z;
        m_values[4 * c + 3] = 0.0;
    }
    m_values[12] = m_values[13] = m_values[14] = 0.0;
    m_values[15] = 1.0;
}

void XQMatrix4::GetAsAxes(XQVector* x, XQVector* y, XQVector* z) const
{
    XQVector* axes[3] = {x, y, z};
    for (int c = 0; c < 3; ++c) {
        if (axes[c]) {
            axes[c]->Set(m_values[4 * c], m_values[4 * c + 1], m_values[4 * c + 2]);
        }
    }
}

void XQMatrix4::SetToCoordSysTransformation(const XQVector& a1, const XQVector& a2, const XQVector& b1,
                                            const XQVector& b2)
{
    // The third axis of each frame is the cross product of the first two, which makes both frames
    // right-handed. The given pairs must be perpendicular for the result to be a rotation.
    XQVector a[3] = {a1.GetNormalized(), a2.GetNormalized(), XQVector()};
    a[2] = a[0].Cross(a[1]).GetNormalized();
    XQVector b[3] = {b1.GetNormalized(), b2.GetNormalized(), XQVector()};
    b[2] = b[0].Cross(b[1]).GetNormalized();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Element (i, j) is axis j of b measured along axis i of a. With a1 and a2 along x and
            // y, b1 = (0, 1, 0) and b2 = (-1, 0, 0), column 0 becomes (0, 1, 0): the first axis of
            // b is the second of a.
            m_values[4 * j + i] = a[i].Dot(b[j]);
        }
    }
    m_values[3] = m_values[7] = m_values[11] = 0.0;
    m_values[12] = m_values[13] = m_values[14] = 0.0;
    m_values[15] = 1.0;
}

void XQMatrix4::SetSubMatrix(const double* values, int column, int row, int columns, int rows)
{
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            // The block must fit: column + columns and row + rows at most 4. With column 1, row 2,
            // two columns and one row, the values land at indices 6 and 10.
            m_values[4 * (column + c) + row + r] = *values++;
        }
    }
}

void XQMatrix4::SetSubMatrix(double value, int column, int row, int columns, int rows)
{
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            m_values[4 * (column + c) + row + r] = value;
        }
    }
}

void XQMatrix4::GetSubMatrix(double* values, int column, int row, int columns, int rows) const
{
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            *values++ = m_values[4 * (column + c) + row + r];
        }
    }
}

XQMatrix4 XQMatrix4::GetTransposed() const
{
    XQMatrix4 t(*this);
    t.Transpose();
    return t;
}

void XQMatrix4::Transpose()
{
    for (int r = 0; r < 4; ++r) {
        // Starting at r + 1 visits each pair across the diagonal once; a full loop would swap
        // everything back.
        for (int c = r + 1; c < 4; ++c) {
            const double v = m_values[4 * c + r];
            m_values[4 * c + r] = m_values[4 * r + c];
            m_values[4 * r + c] = v;
        }
    }
}

double XQMatrix4::Determinant() const
{
    return adjugate(m_values, nullptr);
}

bool XQMatrix4::Invert()
{
    return XQMatrixInverse(*this, this);
}

XQMatrix4 XQMatrix4::GetInverse() const
{
    // The zeros are what a singular matrix returns, since XQMatrixInverse leaves r untouched when
    // it fails.
    XQMatrix4 r(0.0);
    XQMatrixInverse(*this, &r);
    return r;
}

XQMatrix4 operator+(const XQMatrix4& a, const XQMatrix4& b)
{
    XQMatrix4 r(a);
    r += b;
    return r;
}

XQMatrix4 operator-(const XQMatrix4& a, const XQMatrix4& b)
{
    XQMatrix4 r(a);
    r -= b;
    return r;
}

XQMatrix4 operator*(const XQMatrix4& a, double s)
{
    XQMatrix4 r(a);
    r *= s;
    return r;
}

XQMatrix4 operator*(double s, const XQMatrix4& a)
{
    return a * s;
}

XQMatrix4 operator/(const XQMatrix4& a, double s)
{
    XQMatrix4 r(a);
    r /= s;
    return r;
}

XQMatrix4 operator*(const XQMatrix4& a, const XQMatrix4& b)
{
    XQMatrix4 r;
    XQMatrixMultiply(a, b, &r);
    return r;
}

bool XQMatrixEqual(const XQMatrix4& a, const XQMatrix4& b, bool exact)
{
    if (exact) {
        return a == b;
    }
    for (int i = 0; i < 16; ++i) {
        if (!XQFeq(a.Get(i), b.Get(i), kMatrixTolerance)) {
            return false;
        }
    }
    return true;
}

void XQMatrixMultiply(const XQMatrix4& a, const XQMatrix4& b, XQMatrix4* result)
{
    const double* x = a.GetData();
    const double* y = b.GetData();
    double r[16];
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            r[4 * c + row] = x[row] * y[4 * c] + x[4 + row] * y[4 * c + 1] + x[8 + row] * y[4 * c + 2] +
                             x[12 + row] * y[4 * c + 3];
        }
    }
    result->SetFromArray(r);
}

void XQMatrixAdjoint(const XQMatrix4& m, XQMatrix4* result)
{
    double r[16];
    adjugate(m.GetData(), r);
    result->SetFromArray(r);
}

bool XQMatrixInverse(const XQMatrix4& m, XQMatrix4* result)
{
    double r[16];
    const double det = adjugate(m.GetData(), r);
    // The limit is absolute, not relative to the size of the elements. For diag(2, 2, 2, 1) the
    // determinant is 8 and the first adjugate element 4, so the inverse starts with 0.5.
    if (std::fabs(det) < 1e-60) {
        return false;
    }
    for (double& v : r) {
        v /= det;
    }
    result->SetFromArray(r);
    return true;
}
