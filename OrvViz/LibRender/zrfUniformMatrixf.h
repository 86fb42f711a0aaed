/*
 * Declares a uniform for one matrix or an array of them, held in a single float vector; the
 * pointer from floatPtr is into that vector and can go stale on the next set.
 */
#pragma once

#include "LibCore/zrfMatrix4.h"
#include "LibRender/zrfUniform.h"

#include <vector>

namespace zrf {

template <typename T> class Array;

// One or more 4x4 float matrices.
class UniformMatrixf : public Uniform
{
public:
    explicit UniformMatrixf(const char* name);
    UniformMatrixf(const char* name, const Matrix4<float>& value);

    void set(const Matrix4<float>& value);
    void setArray(const Array<Matrix4<float>>& values);

    size_t valueCount() const override;
    const float* floatPtr() const override;

private:
    std::vector<float> m_data;
};

} // namespace zrf
