/*
 * Declares an integer uniform that owns its values in a vector, so pointers from intPtr can go
 * stale when a new value is set.
 */
#pragma once

#include "LibRender/zrfUniform.h"

#include <vector>

namespace zrf {

template <typename T> class Array;

// An int or int array uniform.
class UniformInt : public Uniform
{
public:
    explicit UniformInt(const char* name);
    UniformInt(const char* name, int value);

    void set(int value);
    void setArray(const Array<int>& values);

    size_t valueCount() const override;
    const int* intPtr() const override;

private:
    std::vector<int> m_data;
};

} // namespace zrf
