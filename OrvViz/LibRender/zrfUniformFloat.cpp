/*
 * Holds float scalars, vectors and colours for a shader uniform as one flat run of floats plus a
 * type. Each setter replaces both together, because the type alone tells how many floats make one
 * element when valueCount() divides.
 */
#include "LibRender/zrfUniformFloat.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"

namespace zrf {

UniformFloat::UniformFloat(const char* name) : Uniform(name) {}
UniformFloat::UniformFloat(const char* name, float value) : Uniform(name) { set(value); }
UniformFloat::UniformFloat(const char* name, const Vector2<float>& value) : Uniform(name) { set(value); }
UniformFloat::UniformFloat(const char* name, const Vector3<float>& value) : Uniform(name) { set(value); }
UniformFloat::UniformFloat(const char* name, const Vector4<float>& value) : Uniform(name) { set(value); }
UniformFloat::UniformFloat(const char* name, const Color3f& value) : Uniform(name) { set(value); }
UniformFloat::UniformFloat(const char* name, const Color4f& value) : Uniform(name) { set(value); }

// Copies the floats, so the colour setters may pass local arrays. floatCount counts components,
// not elements.
void UniformFloat::assign(Type type, const float* values, size_t floatCount)
{
    m_type = type;
    m_data.assign(values, values + floatCount);
}

void UniformFloat::set(float value) { assign(FLOAT, &value, 1); }
void UniformFloat::set(const Vector2<float>& value) { assign(FLOAT_VEC2, value.ptr(), 2); }
void UniformFloat::set(const Vector3<float>& value) { assign(FLOAT_VEC3, value.ptr(), 3); }
void UniformFloat::set(const Vector4<float>& value) { assign(FLOAT_VEC4, value.ptr(), 4); }

void UniformFloat::set(const Color3f& value)
{
    const float rgb[3] = { value.r(), value.g(), value.b() };
    assign(FLOAT_VEC3, rgb, 3);
}

void UniformFloat::set(const Color4f& value)
{
    const float rgba[4] = { value.r(), value.g(), value.b(), value.a() };
    assign(FLOAT_VEC4, rgba, 4);
}

void UniformFloat::setArray(const Array<float>& values)
{
    ZRF_ASSERT(values.size() > 0);
    assign(FLOAT, values.ptr(), values.size());
}

// Component c of element i lands at i * 3 + c: two vectors give six floats, with the second one's
// y at index 4.
void UniformFloat::setArray(const Array<Vector3<float>>& values) { assignFlattened(FLOAT_VEC3, values, 3, &m_data); }

void UniformFloat::setArray(const Array<Vector4<float>>& values) { assignFlattened(FLOAT_VEC4, values, 4, &m_data); }

size_t UniformFloat::valueCount() const
{
    // Six floats count as two elements of FLOAT_VEC3 but six of FLOAT; a uniform never set is
    // UNDEFINED and counts 0.
    switch (m_type)
    {
        case FLOAT: return m_data.size();
        case FLOAT_VEC2: return m_data.size() / 2;
        case FLOAT_VEC3: return m_data.size() / 3;
        case FLOAT_VEC4: return m_data.size() / 4;
        default: return 0;
    }
}

const float* UniformFloat::floatPtr() const
{
    // The pointer refers to this object's own storage, and a later set() or setArray() may
    // invalidate it.
    return m_data.empty() ? nullptr : m_data.data();
}

} // namespace zrf
