/*
 * Checks at destruction that no counted reference is left.
 */
#include "LibCore/zrfObject.h"

#include "LibCore/zrfAssert.h"

namespace zrf {

Object::~Object()
{
    ZRF_ASSERT(m_refCount == 0);
}

} // namespace zrf
