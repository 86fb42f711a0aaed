#pragma once

#include "LibRender/zrfPrimitiveSetIndexedScopedT.h"
#include "LibRender/zrfPrimitiveSetIndexedT.h"

#include <cstddef>

namespace zrf {
namespace primitive_index_access {

// Calls f with an accessor index(i) for the set's i-th index: the raw array of the indexed sets, the
// virtual index() for any other set. Lets hot loops over big sets avoid a virtual call per index.
template <typename F>
void withPrimitiveIndices(const PrimitiveSet& set, F&& f)
{
    if (set.indexCount() > 0)
    {
        if (auto s = dynamic_cast<const PrimitiveSetIndexedT<unsigned int>*>(&set))
        {
            const unsigned int* p = s->indices()->ptr();
            f([p](size_t i) { return p[i]; });
            return;
        }
        if (auto s = dynamic_cast<const PrimitiveSetIndexedT<unsigned short>*>(&set))
        {
            const unsigned short* p = s->indices()->ptr();
            f([p](size_t i) { return static_cast<unsigned int>(p[i]); });
            return;
        }
        if (auto s = dynamic_cast<const PrimitiveSetIndexedScopedT<unsigned int>*>(&set))
        {
            const unsigned int* p = s->indices()->ptr() + s->scopeFirstElement();
            f([p](size_t i) { return p[i]; });
            return;
        }
        if (auto s = dynamic_cast<const PrimitiveSetIndexedScopedT<unsigned short>*>(&set))
        {
            const unsigned short* p = s->indices()->ptr() + s->scopeFirstElement();
            f([p](size_t i) { return static_cast<unsigned int>(p[i]); });
            return;
        }
    }
    f([&set](size_t i) { return set.index(i); });
}

} // namespace primitive_index_access
} // namespace zrf
