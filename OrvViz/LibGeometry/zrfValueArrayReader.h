#pragma once

#include "LibCore/zrfArray.h"

#include <cstddef>

namespace zrf {

// Fast read access to a ValueArray: when the array is a zrf::Array its elements are read straight
// from memory, otherwise through val(). Holds the array by reference; the caller keeps it alive and
// unchanged while the reader is used.
template <typename T>
class ValueArrayReader
{
public:
    // Reads array.
    explicit ValueArrayReader(const ValueArray<T>& array)
        : m_array(array), m_data(nullptr), m_size(array.size())
    {
        const Array<T>* plain = dynamic_cast<const Array<T>*>(&array);
        if (plain && m_size > 0) m_data = plain->ptr();
    }

    // Number of elements.
    size_t size() const { return m_size; }
    // Element i (unchecked).
    T operator[](size_t i) const { return m_data ? m_data[i] : m_array.val(i); }
    // Pointer to contiguous elements, or null when the array is not a plain zrf::Array.
    const T* data() const { return m_data; }

private:
    const ValueArray<T>& m_array;
    const T* m_data;
    size_t m_size;
};

} // namespace zrf
