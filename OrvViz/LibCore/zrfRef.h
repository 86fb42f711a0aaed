#pragma once

#include <cstddef>
#include <functional>

namespace zrf {

// Intrusive smart pointer to any class with addRef() and release().
// Assignment adds the new reference before releasing the old one; comparison is by address.
template <typename T>
class ref
{
public:
    // Empty reference.
    ref() noexcept : m_object(nullptr) {}
    // Holds object (may be null), adding a reference to it.
    ref(T* object) : m_object(object) { if (m_object) m_object->addRef(); }
    // Shares the other reference's object.
    ref(const ref& other) : ref(other.m_object) {}
    // Shares the object of a reference to a derived type.
    template <typename T2>
    ref(const ref<T2>& other) : ref(other.p()) {}
    // Takes over the other reference's count; the other becomes empty.
    ref(ref&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    // Releases the held object, if any.
    ~ref() { if (m_object) m_object->release(); }

    // Holds object instead of the current one.
    ref& operator=(T* object)
    {
        if (object) object->addRef();
        T* old = m_object;
        m_object = object;
        if (old) old->release();
        return *this;
    }
    // Shares the other reference's object.
    ref& operator=(const ref& other) { return *this = other.m_object; }
    // Shares the object of a reference to a derived type.
    template <typename T2>
    ref& operator=(const ref<T2>& other) { return *this = other.p(); }
    // Takes over the other reference's count; the other becomes empty.
    ref& operator=(ref&& other) noexcept
    {
        if (this != &other)
        {
            T* old = m_object;
            m_object = other.m_object;
            other.m_object = nullptr;
            if (old) old->release();
        }
        return *this;
    }

    // The raw pointer, null when empty.
    T* p() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }

    // Whether an object is held.
    bool notNull() const { return m_object != nullptr; }
    // Whether the reference is empty.
    bool isNull() const { return m_object == nullptr; }

private:
    T* m_object;
};

// Intrusive smart pointer giving only const access; counts like ref.
template <typename T>
class cref
{
public:
    // Empty reference.
    cref() noexcept : m_object(nullptr) {}
    // Holds object (may be null), adding a reference to it.
    cref(const T* object) : m_object(object) { if (m_object) m_object->addRef(); }
    // Shares the other reference's object.
    cref(const cref& other) : cref(other.m_object) {}
    // Shares the object of a (const) reference to a derived type.
    template <typename T2>
    cref(const cref<T2>& other) : cref(other.p()) {}
    template <typename T2>
    cref(const ref<T2>& other) : cref(other.p()) {}
    // Takes over the other reference's count; the other becomes empty.
    cref(cref&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    // Releases the held object, if any.
    ~cref() { if (m_object) m_object->release(); }

    // Holds object instead of the current one.
    cref& operator=(const T* object)
    {
        if (object) object->addRef();
        const T* old = m_object;
        m_object = object;
        if (old) old->release();
        return *this;
    }
    cref& operator=(const cref& other) { return *this = other.m_object; }
    template <typename T2>
    cref& operator=(const cref<T2>& other) { return *this = other.p(); }
    template <typename T2>
    cref& operator=(const ref<T2>& other) { return *this = other.p(); }
    cref& operator=(cref&& other) noexcept
    {
        if (this != &other)
        {
            const T* old = m_object;
            m_object = other.m_object;
            other.m_object = nullptr;
            if (old) old->release();
        }
        return *this;
    }

    // The raw pointer, null when empty.
    const T* p() const { return m_object; }
    const T* operator->() const { return m_object; }
    const T& operator*() const { return *m_object; }

    // Whether an object is held.
    bool notNull() const { return m_object != nullptr; }
    // Whether the reference is empty.
    bool isNull() const { return m_object == nullptr; }

private:
    const T* m_object;
};

// Address comparisons; references can be keys of ordered containers.
template <typename T1, typename T2>
inline bool operator==(const ref<T1>& a, const ref<T2>& b) { return a.p() == b.p(); }
template <typename T1, typename T2>
inline bool operator!=(const ref<T1>& a, const ref<T2>& b) { return a.p() != b.p(); }
template <typename T1, typename T2>
inline bool operator<(const ref<T1>& a, const ref<T2>& b) { return std::less<const void*>()(a.p(), b.p()); }
template <typename T1, typename T2>
inline bool operator==(const ref<T1>& a, const T2* b) { return a.p() == b; }
template <typename T1, typename T2>
inline bool operator!=(const ref<T1>& a, const T2* b) { return a.p() != b; }
template <typename T1, typename T2>
inline bool operator==(const T1* a, const ref<T2>& b) { return a == b.p(); }
template <typename T1, typename T2>
inline bool operator!=(const T1* a, const ref<T2>& b) { return a != b.p(); }

template <typename T1, typename T2>
inline bool operator==(const cref<T1>& a, const cref<T2>& b) { return a.p() == b.p(); }
template <typename T1, typename T2>
inline bool operator!=(const cref<T1>& a, const cref<T2>& b) { return a.p() != b.p(); }
template <typename T1, typename T2>
inline bool operator<(const cref<T1>& a, const cref<T2>& b) { return std::less<const void*>()(a.p(), b.p()); }
template <typename T1, typename T2>
inline bool operator==(const cref<T1>& a, const T2* b) { return a.p() == b; }
template <typename T1, typename T2>
inline bool operator!=(const cref<T1>& a, const T2* b) { return a.p() != b; }
template <typename T1, typename T2>
inline bool operator==(const T1* a, const cref<T2>& b) { return a == b.p(); }
template <typename T1, typename T2>
inline bool operator!=(const T1* a, const cref<T2>& b) { return a != b.p(); }

template <typename T>
inline bool operator==(const ref<T>& a, std::nullptr_t) { return a.isNull(); }
template <typename T>
inline bool operator!=(const ref<T>& a, std::nullptr_t) { return a.notNull(); }
template <typename T>
inline bool operator==(const cref<T>& a, std::nullptr_t) { return a.isNull(); }
template <typename T>
inline bool operator!=(const cref<T>& a, std::nullptr_t) { return a.notNull(); }

} // namespace zrf

namespace std {
template <typename T>
struct hash<zrf::ref<T>>
{
    size_t operator()(const zrf::ref<T>& r) const noexcept { return hash<const void*>()(r.p()); }
};
template <typename T>
struct hash<zrf::cref<T>>
{
    size_t operator()(const zrf::cref<T>& r) const noexcept { return hash<const void*>()(r.p()); }
};
} // namespace std
