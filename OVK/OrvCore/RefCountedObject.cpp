#include "OrvCore/RefCountedObject.h"

#include "LibCore/zrfAssert.h"

#include <exception>

namespace orv {

namespace {
// Count held while release() destroys the object.
const int REFCOUNT_BEING_DELETED = -9999;
} // namespace

RefCountedObject::RefCountedObject() : m_refCount(0)
{
}

RefCountedObject::~RefCountedObject()
{
    // A derived constructor that threw (out of memory, for one) unwinds through here with no reference ever taken:
    // that is no direct call, and the failed assertion would allocate its message while the exception is in flight.
    if (std::uncaught_exceptions() > 0) return;
    ZRF_ASSERT_MSG(m_refCount == -9999, "Destructor being invoked directly on reference counted object.");
}

void RefCountedObject::addRef() const
{
    ++m_refCount;
}

void RefCountedObject::release() const
{
    // The zero test uses the value of this decrement, so concurrent releases delete only once.
    if (--m_refCount == 0)
    {
        m_refCount.setCount(REFCOUNT_BEING_DELETED);
        delete this;
    }
}

int RefCountedObject::refCount() const
{
    return m_refCount;
}

void RefCountedObject::setRefCountZero() const
{
    m_refCount.setCount(0);
}

} // namespace orv
