#pragma once

namespace orv {
namespace internal {

// Owns the private part of a public class and deletes it with itself. The owner defines its
// constructors, destructor and assignment out of line, where the private class is complete.
template <typename T>
class PimplPointerHolder
{
public:
    // Takes ownership of privatePart (not null).
    explicit PimplPointerHolder(T* privatePart) : m_privatePart(privatePart) {}
    ~PimplPointerHolder() { delete m_privatePart; }

    PimplPointerHolder(const PimplPointerHolder&) = delete;
    PimplPointerHolder& operator=(const PimplPointerHolder&) = delete;

    T* operator->() { return m_privatePart; }
    const T* operator->() const { return m_privatePart; }
    T& operator*() { return *m_privatePart; }
    const T& operator*() const { return *m_privatePart; }
    T* get() { return m_privatePart; }
    const T* get() const { return m_privatePart; }

    // Exchanges the private parts of two owners.
    void swap(PimplPointerHolder& other)
    {
        T* mine = m_privatePart;
        m_privatePart = other.m_privatePart;
        other.m_privatePart = mine;
    }

private:
    T* m_privatePart;
};

} // namespace internal
} // namespace orv
