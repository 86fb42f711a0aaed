#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class Mat4dPrivate;
class Vec3d;

// 4x4 matrix of doubles, stored column by column (element (row r, column c) at index 4c + r, the
// OpenGL order). Vectors are columns: A * B applied to a point applies B first. A new matrix is the
// identity; comparisons are exact.
class Mat4d
{
public:
    Mat4d();
    // The sixteen elements in reading order, first row first: mRC is row R, column C.
    Mat4d(double m00, double m01, double m02, double m03, double m10, double m11, double m12, double m13, double m20,
          double m21, double m22, double m23, double m30, double m31, double m32, double m33);
    Mat4d(const Mat4d& other);
    ~Mat4d();
    Mat4d& operator=(const Mat4d& other);

    // Exact comparison of all sixteen elements (a NaN never compares equal, -0 equals +0).
    bool operator==(const Mat4d& rhs) const;
    bool operator!=(const Mat4d& rhs) const;
    // The product this x rhs.
    const Mat4d operator*(const Mat4d& rhs) const;

    void setIdentity();
    bool isIdentity() const;
    void setZero();
    bool isZero() const;

    // Element access; row and column must lie in 0 to 3 (not tested).
    double& operator()(int row, int col);
    double operator()(int row, int col) const;
    double rowCol(int row, int col) const;
    void setRowCol(int row, int col, double value);
    // The sixteen elements in column-major order.
    const double* rawPointer() const;

    static Mat4d fromTranslation(const Vec3d& translation);
    // Diagonal (s.x, s.y, s.z, 1).
    static Mat4d fromScaling(const Vec3d& scale);
    // Right-handed rotation by angle radians about the axis through the origin (normalised first;
    // a zero axis gives the diagonal (cos, cos, cos, 1)).
    static Mat4d fromRotation(const Vec3d& axis, double angle);

    // Inverts in place. False, leaving the matrix unchanged, when the determinant is exactly 0 or
    // NaN; nearly singular matrices are inverted.
    bool invert();

private:
    friend class Mat4dPrivate;
    internal::PimplPointerHolder<Mat4dPrivate> m_pimpl;
};

} // namespace orv
