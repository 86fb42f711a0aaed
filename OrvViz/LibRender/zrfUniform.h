#pragma once

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCharArray.h"
#include "LibCore/zrfObject.h"

#include <cstddef>
#include <vector>

namespace zrf {

// A named value for a GLSL program; lives in client memory only.
class Uniform : public Object
{
public:
    enum Type
    {
        UNDEFINED = 0,
        INT = 1,
        FLOAT = 2,
        FLOAT_VEC2 = 3,
        FLOAT_VEC3 = 4,
        FLOAT_VEC4 = 5,
        FLOAT_MAT4 = 6
    };

    virtual Type type() const { return m_type; }
    // Number of elements (not components).
    virtual size_t valueCount() const = 0;
    virtual const float* floatPtr() const;
    virtual const int* intPtr() const;

    const char* name() const { return m_name.ptr(); }

protected:
    explicit Uniform(const char* name);

    // Sets the type and copies the first components of each element's ptr() of a non-empty array into data.
    template <typename ArrayT>
    void assignFlattened(Type type, const ArrayT& values, size_t components, std::vector<float>* data)
    {
        const size_t numValues = values.size();
        ZRF_ASSERT(numValues > 0);
        m_type = type;
        data->resize(numValues * components);
        for (size_t i = 0; i < numValues; ++i)
            for (size_t c = 0; c < components; ++c) (*data)[i * components + c] = values[i].ptr()[c];
    }

    Type m_type;
    CharArray m_name;
};

} // namespace zrf
