#pragma once

#include "OrvUnstructGrid/DataResultDisplacement.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataResultSymmetricTensor.h"
#include "OrvUnstructGrid/DataResultVector.h"

#include "OrvCore/PtrRef.h"

#include <unordered_map>

class XQDataDisplacements;
class XQDataScalarResult;
class XQDataTensorResult;
class XQDataVectorResult;

namespace orv {
namespace ug {

// Result wrappers by the data-library object they wrap, gathered once per update of a data source so
// that finding a wrapper does not scan every group. The first wrapper added for an object wins.
//
// The index holds a reference to every wrapper in it, so an entry never dangles. An update that drops
// wrappers from a list marks the index stale: its owner gathers it again before the next look-up, so that
// a wrapper that no list holds any more is not found, and the first one the lists still hold is.
class ResultWrapperIndex
{
public:
    void add(const XQDataScalarResult* xqResult, DataResultScalar* wrapper) { m_scalars.emplace(xqResult, wrapper); }
    void add(const XQDataVectorResult* xqResult, DataResultVector* wrapper) { m_vectors.emplace(xqResult, wrapper); }
    void add(const XQDataTensorResult* xqResult, DataResultSymmetricTensor* wrapper) { m_tensors.emplace(xqResult, wrapper); }
    void add(const XQDataDisplacements* xqResult, DataResultDisplacement* wrapper)
    {
        m_displacements.emplace(xqResult, wrapper);
    }

    // Empties the index (releasing its references); it is then up to date.
    void clear()
    {
        m_scalars.clear();
        m_vectors.clear();
        m_tensors.clear();
        m_displacements.clear();
        m_stale = false;
    }

    // Wrappers were dropped from a list the index was gathered from.
    void markStale() { m_stale = true; }
    bool isStale() const { return m_stale; }

    DataResultScalar* find(const XQDataScalarResult* xqResult) const { return lookUp(m_scalars, xqResult); }
    DataResultVector* find(const XQDataVectorResult* xqResult) const { return lookUp(m_vectors, xqResult); }
    DataResultSymmetricTensor* find(const XQDataTensorResult* xqResult) const { return lookUp(m_tensors, xqResult); }
    DataResultDisplacement* find(const XQDataDisplacements* xqResult) const
    {
        return lookUp(m_displacements, xqResult);
    }

private:
    template <class K, class W>
    static W* lookUp(const std::unordered_map<const K*, PtrRef<W>>& map, const K* key)
    {
        const auto it = map.find(key);
        return it != map.end() ? it->second.get() : nullptr;
    }

    std::unordered_map<const XQDataScalarResult*, PtrRef<DataResultScalar>> m_scalars;
    std::unordered_map<const XQDataVectorResult*, PtrRef<DataResultVector>> m_vectors;
    std::unordered_map<const XQDataTensorResult*, PtrRef<DataResultSymmetricTensor>> m_tensors;
    std::unordered_map<const XQDataDisplacements*, PtrRef<DataResultDisplacement>> m_displacements;
    bool m_stale = false;
};

} // namespace ug
} // namespace orv
