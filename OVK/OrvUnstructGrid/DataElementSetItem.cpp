/*
 * Holds the address of one element, made of geometry id, part id and element index, as a value
 * that can be copied and compared. Each item has a private object of its own, and the setters
 * store what they are given without checking it against a model.
 */
#include "OrvUnstructGrid/DataElementSetItem.h"

#include "OrvUnstructGrid/DataElementSetItem_p.h"

#include "OrvCore/Constants.h"

namespace orv {
namespace ug {

// Also what DataElementSet::item() returns for an index out of range.
DataElementSetItem::DataElementSetItem() : m_pimpl(new DataElementSetItemPrivate(-1, -1, UNDEFINED_SIZE_T))
{
}

DataElementSetItem::DataElementSetItem(int geometryId, int partId, size_t elementIndex)
    : m_pimpl(new DataElementSetItemPrivate(geometryId, partId, elementIndex))
{
}

DataElementSetItem::DataElementSetItem(const DataElementSetItem& other)
    : m_pimpl(new DataElementSetItemPrivate(*other.m_pimpl))
{
}

DataElementSetItem::~DataElementSetItem()
{
}

// Copies the contents and not the pointer, so later changes to one item do not show in the other.
DataElementSetItem& DataElementSetItem::operator=(const DataElementSetItem& other)
{
    *m_pimpl = *other.m_pimpl;
    return *this;
}

bool DataElementSetItem::operator==(const DataElementSetItem& rhs) const
{
    // All three fields must match, so two default items are equal.
    return m_pimpl->m_geometryId == rhs.m_pimpl->m_geometryId && m_pimpl->m_partId == rhs.m_pimpl->m_partId &&
           m_pimpl->m_elementIndex == rhs.m_pimpl->m_elementIndex;
}

bool DataElementSetItem::operator!=(const DataElementSetItem& rhs) const
{
    return !(*this == rhs);
}

int DataElementSetItem::geometryId() const
{
    return m_pimpl->m_geometryId;
}

void DataElementSetItem::setGeometryId(int geometryId)
{
    m_pimpl->m_geometryId = geometryId;
}

int DataElementSetItem::partId() const
{
    return m_pimpl->m_partId;
}

void DataElementSetItem::setPartId(int partId)
{
    m_pimpl->m_partId = partId;
}

size_t DataElementSetItem::elementIndex() const
{
    return m_pimpl->m_elementIndex;
}

void DataElementSetItem::setElementIndex(size_t elementIndex)
{
    m_pimpl->m_elementIndex = elementIndex;
}

} // namespace ug
} // namespace orv
