#pragma once

#include "LibCore/zrfMatrix4.h"

namespace orv {

class Mat4d;

// Private part of orv::Mat4d: the framework matrix, same storage order.
class Mat4dPrivate
{
public:
    Mat4dPrivate();
    explicit Mat4dPrivate(const zrf::Mat4d& matrix);

    static const zrf::Mat4d& toZrf(const Mat4d& matrix);
    static Mat4d fromZrf(const zrf::Mat4d& matrix);

    zrf::Mat4d m_matrix;
};

} // namespace orv
