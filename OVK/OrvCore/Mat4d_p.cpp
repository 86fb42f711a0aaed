/*
 * Converts between the public matrix and the framework matrix it wraps.
 */
#include "OrvCore/Mat4d_p.h"

#include "OrvCore/Mat4d.h"

namespace orv {

Mat4dPrivate::Mat4dPrivate()
{
}

Mat4dPrivate::Mat4dPrivate(const zrf::Mat4d& matrix) : m_matrix(matrix)
{
}

const zrf::Mat4d& Mat4dPrivate::toZrf(const Mat4d& matrix)
{
    // Refers into the argument's private part; do not keep it beyond that matrix.
    return matrix.m_pimpl->m_matrix;
}

Mat4d Mat4dPrivate::fromZrf(const zrf::Mat4d& matrix)
{
    Mat4d result;
    result.m_pimpl->m_matrix = matrix;
    return result;
}

} // namespace orv
