#pragma once

#include "LibRender/zrfPrimitiveSetIndexedScopedT.h"

namespace zrf {

// Primitives over a scope of a 16-bit index array.
class PrimitiveSetIndexedUShortScoped : public PrimitiveSetIndexedScopedT<unsigned short>
{
public:
    using PrimitiveSetIndexedScopedT<unsigned short>::PrimitiveSetIndexedScopedT;
};

} // namespace zrf
