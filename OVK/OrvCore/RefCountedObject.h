#pragma once

#include "OrvCore/AtomicCounter.h"

namespace orv {

// Base of the SDK's shared public objects, held through orv::PtrRef. The count starts at 0; the
// release() that brings it back to 0 deletes the object. Destroying an object any other way is
// reported as a failed assertion. Independent of the framework's object counting.
class RefCountedObject
{
public:
    RefCountedObject();
    virtual ~RefCountedObject();

    RefCountedObject(const RefCountedObject&) = delete;
    RefCountedObject& operator=(const RefCountedObject&) = delete;

    // Adds one reference.
    void addRef() const;
    // Removes one reference; deletes the object when it was the last.
    void release() const;
    // The current count.
    int refCount() const;
    // Stores 0 in the count, whatever it held.
    void setRefCountZero() const;

private:
    mutable AtomicCounter m_refCount;
};

} // namespace orv
