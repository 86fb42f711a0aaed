#pragma once

#include <cstddef>

namespace zrf {

// Read-only array interface: element count and element by value.
template <typename T>
class ValueArray
{
public:
    virtual ~ValueArray() {}
    // Element at index, by value (no range check).
    virtual T val(size_t index) const = 0;
    // Number of elements.
    virtual size_t size() const = 0;
};

} // namespace zrf
