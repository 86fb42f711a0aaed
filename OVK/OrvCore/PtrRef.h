#pragma once

namespace orv {

// Owning pointer to an orv::RefCountedObject: holding a non-null pointer holds one reference.
// Assignment takes the new reference before it releases the old one, so assigning the object
// already held never deletes it. Not synchronised.
template <typename T>
class PtrRef
{
public:
    // Holds null.
    PtrRef() : m_object(nullptr) {}
    // Holds object (may be null), taking a reference to it.
    PtrRef(T* object) : m_object(object) { if (m_object) m_object->addRef(); }
    PtrRef(const PtrRef& other) : PtrRef(other.m_object) {}
    // Shares the object of a pointer to a derived class.
    template <typename T2>
    PtrRef(const PtrRef<T2>& other) : PtrRef(other.get()) {}
    // Releases the held object, if any.
    ~PtrRef() { if (m_object) m_object->release(); }

    PtrRef& operator=(T* object)
    {
        if (object) object->addRef();
        T* old = m_object;
        m_object = object;
        if (old) old->release();
        return *this;
    }
    PtrRef& operator=(const PtrRef& other) { return *this = other.m_object; }
    template <typename T2>
    PtrRef& operator=(const PtrRef<T2>& other) { return *this = other.get(); }

    // The raw pointer, null when empty.
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }

    bool notNull() const { return m_object != nullptr; }
    bool isNull() const { return m_object == nullptr; }

private:
    T* m_object;
};

// Comparisons by address.
template <typename T1, typename T2>
inline bool operator==(const PtrRef<T1>& a, const PtrRef<T2>& b) { return a.get() == b.get(); }
template <typename T1, typename T2>
inline bool operator!=(const PtrRef<T1>& a, const PtrRef<T2>& b) { return a.get() != b.get(); }

} // namespace orv
