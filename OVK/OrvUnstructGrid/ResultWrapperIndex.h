#pragma once

#include <unordered_map>

class XQDataDisplacements;
class XQDataScalarResult;
class XQDataTensorResult;
class XQDataVectorResult;

namespace orv {
namespace ug {

class DataResultDisplacement;
class DataResultScalar;
class DataResultSymmetricTensor;
class DataResultVector;

// Result wrappers by the data-library object they wrap, gathered once per update of a data source so
// that finding a wrapper does not scan every group. The first wrapper added for an object wins.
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

    void clear()
    {
        m_scalars.clear();
        m_vectors.clear();
        m_tensors.clear();
        m_displacements.clear();
    }

    DataResultScalar* find(const XQDataScalarResult* xqResult) const { return lookUp(m_scalars, xqResult); }
    DataResultVector* find(const XQDataVectorResult* xqResult) const { return lookUp(m_vectors, xqResult); }
    DataResultSymmetricTensor* find(const XQDataTensorResult* xqResult) const { return lookUp(m_tensors, xqResult); }
    DataResultDisplacement* find(const XQDataDisplacements* xqResult) const
    {
        return lookUp(m_displacements, xqResult);
    }

private:
    template <class K, class W>
    static W* lookUp(const std::unordered_map<const K*, W*>& map, const K* key)
    {
        const auto it = map.find(key);
        return it != map.end() ? it->second : nullptr;
    }

    std::unordered_map<const XQDataScalarResult*, DataResultScalar*> m_scalars;
    std::unordered_map<const XQDataVectorResult*, DataResultVector*> m_vectors;
    std::unordered_map<const XQDataTensorResult*, DataResultSymmetricTensor*> m_tensors;
    std::unordered_map<const XQDataDisplacements*, DataResultDisplacement*> m_displacements;
};

} // namespace ug
} // namespace orv
