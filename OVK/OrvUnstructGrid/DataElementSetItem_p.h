#pragma once

#include <cstddef>

namespace orv {
namespace ug {

// Private record of DataElementSetItem.
class DataElementSetItemPrivate
{
public:
    DataElementSetItemPrivate(int geometryId, int partId, size_t elementIndex)
        : m_geometryId(geometryId), m_partId(partId), m_elementIndex(elementIndex)
    {
    }

    int m_geometryId;
    int m_partId;
    size_t m_elementIndex;
};

} // namespace ug
} // namespace orv
