#pragma once

#include "LibRender/zrfPrimitiveSetIndexedScopedT.h"

namespace zrf {

// Primitives over a scope of a 32-bit index array.
class PrimitiveSetIndexedUIntScoped : public PrimitiveSetIndexedScopedT<unsigned int>
{
public:
    using PrimitiveSetIndexedScopedT<unsigned int>::PrimitiveSetIndexedScopedT;
};

} // namespace zrf
