#pragma once

#include "LibCore/zrfAtomicCounter.h"
#include "LibCore/zrfRef.h"

namespace zrf {

// Base of reference-counted framework objects. The count starts at 0; the release() that brings it
// back to 0 deletes the object. Objects that nothing counts may live on the stack or as members.
class Object
{
public:
    Object() : m_refCount(0) {}
    // A copy is a new object: its count starts at 0.
    Object(const Object&) : m_refCount(0) {}
    // Assignment leaves both counts unchanged.
    Object& operator=(const Object&) { return *this; }
    // Asserts that the count is 0.
    virtual ~Object();

    // Adds one reference.
    void addRef() const { ++m_refCount; }
    // Drops one reference; deletes the object when none is left. Returns the remaining count.
    int release() const
    {
        if (--m_refCount != 0) return m_refCount;
        delete this;
        return 0;
    }
    // Current number of references (plain read).
    int refCount() const { return m_refCount; }

private:
    mutable AtomicCounter m_refCount;
};

} // namespace zrf
