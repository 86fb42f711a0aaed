#pragma once

#include "OrvCore/PimplPointerHolder.h"

#include <cstddef>

namespace orv {
namespace ug {

class DataElementSetItemPrivate;

// One element of an element set: geometry id, part id and element index in the part.
class DataElementSetItem
{
public:
    // (-1, -1, orv::UNDEFINED_SIZE_T).
    DataElementSetItem();
    DataElementSetItem(int geometryId, int partId, size_t elementIndex);
    DataElementSetItem(const DataElementSetItem& other);
    ~DataElementSetItem();
    DataElementSetItem& operator=(const DataElementSetItem& other);

    bool operator==(const DataElementSetItem& rhs) const;
    bool operator!=(const DataElementSetItem& rhs) const;

    int geometryId() const;
    void setGeometryId(int geometryId);
    int partId() const;
    void setPartId(int partId);
    size_t elementIndex() const;
    void setElementIndex(size_t elementIndex);

private:
    internal::PimplPointerHolder<DataElementSetItemPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
