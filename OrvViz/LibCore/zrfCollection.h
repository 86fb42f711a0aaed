#pragma once

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfRef.h"

#include <cstddef>
#include <vector>

namespace zrf {

// Ordered list of references; holds one reference on each element while it is in the list.
template <typename T>
class Collection
{
public:
    using iterator = typename std::vector<ref<T>>::iterator;
    using const_iterator = typename std::vector<ref<T>>::const_iterator;

    Collection() {}

    // Appends a reference to object (null is stored as an empty reference).
    void push_back(T* object) { m_vector.push_back(ref<T>(object)); }
    // Number of elements.
    size_t size() const { return m_vector.size(); }
    // Whether there are no elements.
    bool empty() const { return m_vector.empty(); }
    // The reference at index (no range check).
    ref<T>& operator[](size_t index) { return m_vector[index]; }
    const ref<T>& operator[](size_t index) const { return m_vector[index]; }
    // Index of the first element holding object, or the largest size_t when absent.
    size_t indexOf(const T* object) const;
    // Whether object is in the collection.
    bool contains(const T* object) const { return indexOf(object) != static_cast<size_t>(-1); }
    // Removes the first element holding object, keeping the order; nothing when absent.
    void erase(const T* object);
    // Removes the element at index, keeping the order; asserts index < size().
    void eraseAt(size_t index);
    // Removes all elements.
    void clear() { m_vector.clear(); }
    // Reserves room for capacity elements.
    void reserve(size_t capacity) { m_vector.reserve(capacity); }

    iterator begin() { return m_vector.begin(); }
    iterator end() { return m_vector.end(); }
    const_iterator begin() const { return m_vector.begin(); }
    const_iterator end() const { return m_vector.end(); }

private:
    std::vector<ref<T>> m_vector;
};

template <typename T>
size_t Collection<T>::indexOf(const T* object) const
{
    for (size_t i = 0; i < m_vector.size(); ++i)
    {
        if (m_vector[i].p() == object) return i;
    }
    return static_cast<size_t>(-1);
}

template <typename T>
void Collection<T>::erase(const T* object)
{
    const size_t index = indexOf(object);
    if (index != static_cast<size_t>(-1)) m_vector.erase(m_vector.begin() + static_cast<std::ptrdiff_t>(index));
}

template <typename T>
void Collection<T>::eraseAt(size_t index)
{
    ZRF_ASSERT(index < m_vector.size());
    if (index < m_vector.size()) m_vector.erase(m_vector.begin() + static_cast<std::ptrdiff_t>(index));
}

} // namespace zrf
