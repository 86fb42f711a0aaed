#pragma once

#include "LibRender/zrfPrimitiveSetIndexedT.h"

namespace zrf {

// Primitives over a 32-bit index array.
class PrimitiveSetIndexedUInt : public PrimitiveSetIndexedT<unsigned int>
{
public:
    using PrimitiveSetIndexedT<unsigned int>::PrimitiveSetIndexedT;
};

} // namespace zrf
