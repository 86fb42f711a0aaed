/*
 * Deletes a shared object when its count falls to zero.
 */
#include "LibUnstructGrid/Base/XQRefCountClass.h"

XQRefCountClass::~XQRefCountClass() = default;

int XQRefCountClass::release() const
{
    // Kept in a local because the member is gone after the delete.
    const int count = --m_refCount;
    if (count == 0) {
        delete this;
    }
    return count;
}
