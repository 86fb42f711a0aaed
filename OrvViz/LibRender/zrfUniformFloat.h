/*
 * Keeps the value of a float-based uniform as one flat vector of floats, whatever its shape: a
 * scalar, a vector of two to four components, a colour or an array of these. The type tag passed
 * alongside the floats tells the shapes apart, so the tag and the vector have to change together.
 */
#pragma once

#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibCore/zrfVector4.h"
#include "LibRender/zrfUniform.h"

#include <vector>

namespace zrf {

template <typename T> class Array;

// A float, float vector or colour uniform, or an array of them.
class UniformFloat : public Uniform
{
public:
    // Explicit, so that a plain string does not turn into a uniform by implicit conversion.
    explicit UniformFloat(const char* name);
    UniformFloat(const char* name, float value);
    UniformFloat(const char* name, const Vector2<float>& value);
    UniformFloat(const char* name, const Vector3<float>& value);
    UniformFloat(const char* name, const Vector4<float>& value);
    UniformFloat(const char* name, const Color3f& value);
    UniformFloat(const char* name, const Color4f& value);

    void set(float value);
    void set(const Vector2<float>& value);
    void set(const Vector3<float>& value);
    void set(const Vector4<float>& value);
    void set(const Color3f& value);
    void set(const Color4f& value);
    void setArray(const Array<float>& values);
    void setArray(const Array<Vector3<float>>& values);
    void setArray(const Array<Vector4<float>>& values);

    size_t valueCount() const override;
    const float* floatPtr() const override;

private:
    void assign(Type type, const float* values, size_t floatCount);

    std::vector<float> m_data;
};

} // namespace zrf
