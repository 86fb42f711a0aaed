/*
 * Offers a 4x4 matrix of doubles whose arithmetic is done by a framework matrix in the private
 * part. Operations on the object change that matrix in place, while products and the static
 * factories wrap a framework result in a new object. Vectors are converted component by component
 * before they reach the framework.
 */
#include "OrvCore/Mat4d.h"

#include "OrvCore/Mat4d_p.h"
#include "OrvCore/Vec3d.h"

namespace orv {

namespace {
zrf::Vec3d mat4dZrfVector(const Vec3d& v)
{
    return zrf::Vec3d(v.x(), v.y(), v.z());
}
} // namespace

Mat4d::Mat4d() : m_pimpl(new Mat4dPrivate)
{
}

Mat4d::Mat4d(double m00, double m01, double m02, double m03, double m10, double m11, double m12, double m13, double m20,
             double m21, double m22, double m23, double m30, double m31, double m32, double m33)
    : m_pimpl(new Mat4dPrivate(
          zrf::Mat4d(m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33)))
{
}

Mat4d::Mat4d(const Mat4d& other) : m_pimpl(new Mat4dPrivate(other.m_pimpl->m_matrix))
{
}

Mat4d::~Mat4d()
{
}

Mat4d& Mat4d::operator=(const Mat4d& other)
{
    // Assigns into the existing private part, so the two objects stay independent and
    // self-assignment copies the matrix onto itself.
    m_pimpl->m_matrix = other.m_pimpl->m_matrix;
    return *this;
}

bool Mat4d::operator==(const Mat4d& rhs) const
{
    return m_pimpl->m_matrix == rhs.m_pimpl->m_matrix;
}

bool Mat4d::operator!=(const Mat4d& rhs) const
{
    // Being the negation of ==, this is true for a matrix holding a NaN even when compared with
    // itself.
    return !(*this == rhs);
}

const Mat4d Mat4d::operator*(const Mat4d& rhs) const
{
    // Order matters: translation by (1, 0, 0) times scaling by 2 takes (1, 0, 0) to (3, 0, 0), the
    // reverse product to (4, 0, 0).
    return Mat4dPrivate::fromZrf(m_pimpl->m_matrix * rhs.m_pimpl->m_matrix);
}

void Mat4d::setIdentity()
{
    m_pimpl->m_matrix.setIdentity();
}

bool Mat4d::isIdentity() const
{
    return m_pimpl->m_matrix.isIdentity();
}

void Mat4d::setZero()
{
    m_pimpl->m_matrix.setZero();
}

bool Mat4d::isZero() const
{
    return m_pimpl->m_matrix.isZero();
}

double& Mat4d::operator()(int row, int col)
{
    return m_pimpl->m_matrix(row, col);
}

double Mat4d::operator()(int row, int col) const
{
    return m_pimpl->m_matrix(row, col);
}

double Mat4d::rowCol(int row, int col) const
{
    return m_pimpl->m_matrix.rowCol(row, col);
}

void Mat4d::setRowCol(int row, int col, double value)
{
    m_pimpl->m_matrix.setRowCol(row, col, value);
}

const double* Mat4d::rawPointer() const
{
    // Borrowed from this object and must not outlive it. Row 1, column 3, the y translation, is at
    // index 4 * 3 + 1 = 13.
    return m_pimpl->m_matrix.ptr();
}

Mat4d Mat4d::fromTranslation(const Vec3d& translation)
{
    return Mat4dPrivate::fromZrf(zrf::Mat4d::fromTranslation(mat4dZrfVector(translation)));
}

Mat4d Mat4d::fromScaling(const Vec3d& scale)
{
    // A zero component gives determinant 0, so invert() on the result returns false.
    return Mat4dPrivate::fromZrf(zrf::Mat4d::fromScaling(mat4dZrfVector(scale)));
}

Mat4d Mat4d::fromRotation(const Vec3d& axis, double angle)
{
    // A quarter turn, pi / 2, about (0, 0, 1) takes the x axis to the y axis.
    return Mat4dPrivate::fromZrf(zrf::Mat4d::fromRotation(mat4dZrfVector(axis), angle));
}

bool Mat4d::invert()
{
    return m_pimpl->m_matrix.invert();
}

} // namespace orv
