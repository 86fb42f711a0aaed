#pragma once

#include "LibCore/zrfAtomicCounter.h"

/// Reference-count base of the data libraries' shared objects. A new object has count 0; the release that
/// takes the count from 1 to 0 deletes the object. Uses the framework's operation names so that zrf::ref
/// can hold data-library objects.
class XQRefCountClass
{
public:
    /// Count 0.
    XQRefCountClass() : m_refCount(0) {}
    /// A copy starts with its own count of 0.
    XQRefCountClass(const XQRefCountClass&) : m_refCount(0) {}
    /// Assignment leaves both counts unchanged.
    XQRefCountClass& operator=(const XQRefCountClass&) { return *this; }
    /// Does not check the count.
    virtual ~XQRefCountClass();

    /// Atomically increments the count; returns the new value.
    int addRef() const { return ++m_refCount; }
    /// Atomically decrements the count; deletes the object and returns 0 when it reaches 0.
    int release() const;
    /// The current count.
    int refCount() const { return m_refCount; }

    /// addRef() on a non-null object; 0 for null.
    static int SafeAddRef(const XQRefCountClass* object) { return object ? object->addRef() : 0; }
    /// release() on a non-null object; 0 for null or when the object was deleted.
    static int SafeRelease(const XQRefCountClass* object) { return object ? object->release() : 0; }
    /// refCount() of a non-null object; 0 for null.
    static int SafeGetRefCount(const XQRefCountClass* object) { return object ? object->refCount() : 0; }

private:
    mutable zrf::AtomicCounter m_refCount;
};
