#pragma once

#include "LibCore/zrfCharArray.h"
#include "LibCore/zrfObject.h"

#include <cstddef>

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

    Type m_type;
    CharArray m_name;
};

} // namespace zrf
