#pragma once

#include "LibRender/zrfPrimitiveSetIndexedT.h"

namespace zrf {

// Primitives over a 16-bit index array.
class PrimitiveSetIndexedUShort : public PrimitiveSetIndexedT<unsigned short>
{
public:
    using PrimitiveSetIndexedT<unsigned short>::PrimitiveSetIndexedT;
};

} // namespace zrf
