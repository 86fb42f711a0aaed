/*
 * Presents an XQDataSet as a set of DataElementSetItem values. Items going in are converted first,
 * and one that cannot be converted is treated as absent: it is not added, removed or found. On the
 * way out, a negative element index becomes UNDEFINED_SIZE_T. Methods that work on this set alone
 * assert that the wrapped set exists, while those that combine two sets do nothing when either is
 * missing.
 */
#include "OrvUnstructGrid/DataElementSet.h"

#include "OrvUnstructGrid/DataElementSet_p.h"

#include "OrvCore/Constants.h"

#include "LibCore/zrfAssert.h"

#include <limits>

namespace orv {
namespace ug {

DataElementSet::DataElementSet(int setId) : m_pimpl(new DataElementSetPrivate(setId))
{
}

DataElementSet::DataElementSet(const DataElementSet& other, int setId) : m_pimpl(new DataElementSetPrivate(setId))
{
    // The union with a new, empty set copies the items and leaves the id at setId.
    if (other.m_pimpl->xqSet()) m_pimpl->xqSet()->Union(*other.m_pimpl->xqSet());
}

DataElementSet::~DataElementSet()
{
}

int DataElementSet::id() const
{
    ZRF_ASSERT_RETURN_VALUE(m_pimpl->xqSet(), -1);
    return m_pimpl->xqSet()->GetID();
}

size_t DataElementSet::itemCount() const
{
    ZRF_ASSERT_RETURN_VALUE(m_pimpl->xqSet(), 0);
    return static_cast<size_t>(m_pimpl->xqSet()->GetNumItems());
}

DataElementSetItem DataElementSet::item(size_t index) const
{
    ZRF_ASSERT_RETURN_VALUE(m_pimpl->xqSet(), DataElementSetItem());
    // Tested before the cast to int below, so an index too large for an int is not narrowed into a
    // valid one.
    if (index >= itemCount()) return DataElementSetItem();
    const XQDataSetItem& xqItem = m_pimpl->xqSet()->Get(static_cast<int>(index));
    const int elementIndex = xqItem.GetElementIndex();
    return DataElementSetItem(xqItem.GetGeometryID(), xqItem.GetPartID(),
                              elementIndex >= 0 ? static_cast<size_t>(elementIndex) : UNDEFINED_SIZE_T);
}

size_t DataElementSet::itemIndex(const DataElementSetItem& item) const
{
    ZRF_ASSERT_RETURN_VALUE(m_pimpl->xqSet(), UNDEFINED_SIZE_T);
    XQDataSetItem xqItem;
    // An item that cannot be converted gives the same answer as one that is not in the set.
    if (!DataElementSetPrivate::toXQItem(item, &xqItem)) return UNDEFINED_SIZE_T;
    const int index = m_pimpl->xqSet()->Find(xqItem);
    return index >= 0 ? static_cast<size_t>(index) : UNDEFINED_SIZE_T;
}

void DataElementSet::addItem(const DataElementSetItem& item)
{
    ZRF_ASSERT_RETURN(m_pimpl->xqSet());
    XQDataSetItem xqItem;
    if (DataElementSetPrivate::toXQItem(item, &xqItem)) m_pimpl->xqSet()->Add(xqItem);
}

void DataElementSet::addItems(int geometryId, int partId, const std::vector<size_t>& elementIndices)
{
    ZRF_ASSERT_RETURN(m_pimpl->xqSet());
    XQDataSet* xqSet = m_pimpl->xqSet();
    for (size_t elementIndex : elementIndices)
    {
        // Skips only the index that does not fit: {5, 3000000000, 2} adds 5 and 2, which the final
        // sort puts as 2, 5.
        if (elementIndex >= static_cast<size_t>(std::numeric_limits<int>::max())) continue;
        xqSet->AddUniqueSortLater(XQDataSetItem(geometryId, partId, static_cast<int>(elementIndex)));
    }
    // Restores the order that the loop leaves open. isEqual() and elementIndicesForPart() depend
    // on it.
    xqSet->Sort();
}

void DataElementSet::removeItem(const DataElementSetItem& item)
{
    ZRF_ASSERT_RETURN(m_pimpl->xqSet());
    XQDataSetItem xqItem;
    if (DataElementSetPrivate::toXQItem(item, &xqItem)) m_pimpl->xqSet()->Remove(xqItem);
}

void DataElementSet::removeAllItems()
{
    ZRF_ASSERT_RETURN(m_pimpl->xqSet());
    m_pimpl->xqSet()->Clear();
}

void DataElementSet::unionWith(const DataElementSet& other)
{
    if (m_pimpl->xqSet() && other.m_pimpl->xqSet()) m_pimpl->xqSet()->Union(*other.m_pimpl->xqSet());
}

void DataElementSet::intersect(const DataElementSet& other)
{
    if (m_pimpl->xqSet() && other.m_pimpl->xqSet()) m_pimpl->xqSet()->Intersect(*other.m_pimpl->xqSet());
}

void DataElementSet::subtract(const DataElementSet& other)
{
    if (m_pimpl->xqSet() && other.m_pimpl->xqSet()) m_pimpl->xqSet()->Subtract(*other.m_pimpl->xqSet());
}

bool DataElementSet::isEqual(const DataElementSet& other) const
{
    const XQDataSet* mine = m_pimpl->xqSet();
    const XQDataSet* theirs = other.m_pimpl->xqSet();
    // Two sets that both lack a wrapped set count as equal; if only one lacks it, they differ.
    if (!mine || !theirs) return mine == theirs;
    return mine->itemSet() == theirs->itemSet();
}

std::vector<size_t> DataElementSet::elementIndicesForPart(int geometryId, int partId) const
{
    std::vector<size_t> indices;
    ZRF_ASSERT_RETURN_VALUE(m_pimpl->xqSet(), indices);
    for (const XQDataSetItem& xqItem : m_pimpl->xqSet()->itemSet())
    {
        // Negative element indices are left out, as the cast would turn them into huge positive
        // ones. The result is ascending because the items are visited in the set's order.
        if (xqItem.GetGeometryID() == geometryId && xqItem.GetPartID() == partId && xqItem.GetElementIndex() >= 0)
            indices.push_back(static_cast<size_t>(xqItem.GetElementIndex()));
    }
    return indices;
}

} // namespace ug
} // namespace orv
