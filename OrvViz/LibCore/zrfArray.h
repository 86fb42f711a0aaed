#pragma once

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfSystem.h"
#include "LibCore/zrfValueArray.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace zrf {

// Reference-counted typed array that either owns its elements or is a view of foreign memory
// (setSharedPtr). Allocations are exact: resize, reserve and squeeze never add slack.
template <typename T>
class Array : public Object, public ValueArray<T>
{
public:
    // Empty array.
    Array();
    // Exactly size elements (default-constructed); asserts size > 0.
    explicit Array(size_t size);
    // Copy of size elements from data; asserts data and size > 0.
    Array(const T* data, size_t size);
    // Deep copy; never shares. The copy starts with reference count 0.
    Array(const Array& other);
    // Copy of any read-only array.
    explicit Array(const ValueArray<T>& other);
    // Copy of a standard vector.
    explicit Array(const std::vector<T>& data);
    // Frees the elements unless they are shared.
    ~Array() override;

    Array& operator=(const Array&) = delete;

    // Number of elements in use.
    size_t size() const override { return m_size; }
    // Element at index by value (no range check).
    T val(size_t index) const override { return m_data[index]; }
    // Element at index (no range check).
    const T& operator[](size_t index) const { return m_data[index]; }
    T& operator[](size_t index) { return m_data[index]; }
    // First element, null when empty.
    const T* ptr() const { return m_data; }
    T* ptr() { return m_data; }
    // Allocated elements (0 when shared or empty).
    size_t capacity() const { return m_capacity; }
    // Whether the elements belong to someone else.
    bool isShared() const { return m_sharedData; }

    // Stores value at index size() and grows size by one; never allocates (reserve first).
    // Asserts that there is room; without room nothing is written.
    void add(const T& value);
    // Reallocates to exactly size elements keeping the first ones; 0 clears.
    void resize(size_t size);
    // Grows the allocation to capacity elements (never shrinks); size is unchanged.
    void reserve(size_t capacity);
    // Shrinks the allocation to the size in use.
    void squeeze();
    // Frees owned elements; afterwards empty and not shared.
    void clear();
    // Replaces the contents by a copy of size elements from data.
    void assign(const T* data, size_t size);
    // Replaces the contents by a copy of the vector.
    void assign(const std::vector<T>& data);
    // Copies elements into [destIndex, destIndex + count); copies nothing when that does not fit.
    void copyData(const T* pSource, size_t numElementsToCopy, size_t destIndex);
    // Copies source[sourceIndex, sourceIndex + count) to destIndex; nothing when it does not fit.
    void copyData(const Array& source, size_t numElementsToCopy, size_t destIndex, size_t sourceIndex);
    // Makes the array a view of size elements at data; the caller keeps them alive.
    void setSharedPtr(T* data, size_t size);
    // New array whose element i is this[indices[i]] (no range test of the indices).
    template <typename IndexType>
    ref<Array<T>> extractElements(const Array<IndexType>& indices) const;

private:
    static bool copyElements(T* destination, size_t destinationCount, const T* source, size_t count);

    size_t m_size;
    size_t m_capacity;
    T* m_data;
    bool m_sharedData;
};

template <typename T>
bool Array<T>::copyElements(T* destination, size_t destinationCount, const T* source, size_t count)
{
    if constexpr (std::is_trivially_copyable<T>::value)
    {
        return System::memcpy(destination, destinationCount * sizeof(T), source, count * sizeof(T));
    }
    else
    {
        if (!destination || !source || destinationCount == 0 || destinationCount < count) return false;
        std::copy(source, source + count, destination);
        return true;
    }
}

template <typename T>
Array<T>::Array() : m_size(0), m_capacity(0), m_data(nullptr), m_sharedData(false)
{
}

template <typename T>
Array<T>::Array(size_t size) : Array()
{
    ZRF_ASSERT(size > 0);
    if (size > 0)
    {
        m_data = new T[size];
        m_size = m_capacity = size;
    }
}

template <typename T>
Array<T>::Array(const T* data, size_t size) : Array()
{
    ZRF_ASSERT(data);
    ZRF_ASSERT(size > 0);
    assign(data, size);
}

template <typename T>
Array<T>::Array(const Array& other)
    : Object(other), ValueArray<T>(), m_size(0), m_capacity(0), m_data(nullptr), m_sharedData(false)
{
    const size_t count = other.size();
    if (count != 0) assign(other.ptr(), count);
}

template <typename T>
Array<T>::Array(const ValueArray<T>& other) : Array()
{
    const size_t count = other.size();
    if (count == 0) return;
    resize(count);
    for (size_t i = 0; i < count; ++i) m_data[i] = other.val(i);
}

template <typename T>
Array<T>::Array(const std::vector<T>& data) : Array()
{
    if (data.empty()) return;
    resize(data.size());
    copyElements(m_data, m_size, data.data(), data.size());
}

template <typename T>
Array<T>::~Array()
{
    if (!m_sharedData) delete[] m_data;
}

template <typename T>
void Array<T>::add(const T& value)
{
    ZRF_ASSERT(m_size < m_capacity);
    if (m_size < m_capacity) m_data[m_size++] = value;
}

template <typename T>
void Array<T>::resize(size_t size)
{
    ZRF_ASSERT(!m_sharedData);
    if (size == 0)
    {
        clear();
        return;
    }
    if (m_sharedData) return;
    T* data = new T[size];
    if (m_data)
    {
        copyElements(data, size, m_data, std::min(m_size, size));
        delete[] m_data;
    }
    m_data = data;
    m_size = m_capacity = size;
}

template <typename T>
void Array<T>::reserve(size_t capacity)
{
    ZRF_ASSERT(!m_sharedData);
    if (m_sharedData || m_size >= capacity || m_capacity >= capacity) return;
    T* data = new T[capacity];
    if (m_data)
    {
        copyElements(data, capacity, m_data, m_size);
        delete[] m_data;
    }
    m_data = data;
    m_capacity = capacity;
    ZRF_ASSERT(m_size <= m_capacity);
}

template <typename T>
void Array<T>::squeeze()
{
    ZRF_ASSERT(!m_sharedData);
    if (m_sharedData || !m_data || m_size >= m_capacity) return;
    if (m_size == 0)
    {
        clear();
        return;
    }
    T* data = new T[m_size];
    copyElements(data, m_size, m_data, m_size);
    delete[] m_data;
    m_data = data;
    m_capacity = m_size;
}

template <typename T>
void Array<T>::clear()
{
    if (!m_sharedData) delete[] m_data;
    m_data = nullptr;
    m_size = m_capacity = 0;
    m_sharedData = false;
}

template <typename T>
void Array<T>::assign(const T* data, size_t size)
{
    ZRF_ASSERT(data);
    ZRF_ASSERT(size > 0);
    ZRF_ASSERT(!m_sharedData);
    clear();
    if (size == 0) return;
    m_data = new T[size];
    m_size = m_capacity = size;
    if (data) copyElements(m_data, m_size, data, size);
}

template <typename T>
void Array<T>::assign(const std::vector<T>& data)
{
    ZRF_ASSERT(!m_sharedData);
    clear();
    if (data.empty()) return;
    m_data = new T[data.size()];
    m_size = m_capacity = data.size();
    copyElements(m_data, m_size, data.data(), data.size());
}

template <typename T>
void Array<T>::copyData(const T* pSource, size_t numElementsToCopy, size_t destIndex)
{
    ZRF_ASSERT(pSource);
    ZRF_ASSERT(numElementsToCopy > 0);
    ZRF_ASSERT(destIndex < m_size);
    ZRF_ASSERT(destIndex + numElementsToCopy <= m_size);
    if (destIndex >= m_size) return;
    copyElements(m_data + destIndex, m_size - destIndex, pSource, numElementsToCopy);
}

template <typename T>
void Array<T>::copyData(const Array& source, size_t numElementsToCopy, size_t destIndex, size_t sourceIndex)
{
    ZRF_ASSERT(numElementsToCopy > 0);
    ZRF_ASSERT(destIndex < m_size);
    ZRF_ASSERT(numElementsToCopy + destIndex <= m_size);
    ZRF_ASSERT(sourceIndex + numElementsToCopy <= source.m_size);
    if (destIndex >= m_size || sourceIndex + numElementsToCopy > source.m_size) return;
    copyElements(m_data + destIndex, m_size - destIndex, source.m_data + sourceIndex, numElementsToCopy);
}

template <typename T>
void Array<T>::setSharedPtr(T* data, size_t size)
{
    ZRF_ASSERT((data && size > 0) || (!data && size == 0));
    clear();
    if (!data) size = 0;
    m_data = data;
    m_size = size;
    m_capacity = 0;
    m_sharedData = true;
}

template <typename T>
template <typename IndexType>
ref<Array<T>> Array<T>::extractElements(const Array<IndexType>& indices) const
{
    ref<Array<T>> result = new Array<T>;
    const size_t count = indices.size();
    if (count == 0) return result;
    result->resize(count);
    T* out = result->ptr();
    const IndexType* in = indices.ptr();
    for (size_t i = 0; i < count; ++i) out[i] = m_data[static_cast<size_t>(in[i])];
    return result;
}

} // namespace zrf
