/*
 * Makes a library set that is typed for elements from the start, and translates one public item
 * into the library's own item form. The public class reaches the library set through get(), which
 * passes a null set on as null.
 */
#include "OrvUnstructGrid/DataElementSet_p.h"

#include "OrvUnstructGrid/DataElementSet.h"

#include "LibUnstructGrid/Base/XQPartItem.h"

#include <limits>

namespace orv {
namespace ug {

DataElementSetPrivate::DataElementSetPrivate(int setId) : m_xqSet(new XQDataSet)
{
    m_xqSet->SetID(setId);
    m_xqSet->SetType(XQ_ITEM_ELEMENT);
}

DataElementSetPrivate* DataElementSetPrivate::get(DataElementSet* set)
{
    return set ? set->m_pimpl.get() : nullptr;
}

const DataElementSetPrivate* DataElementSetPrivate::get(const DataElementSet* set)
{
    return set ? set->m_pimpl.get() : nullptr;
}

bool DataElementSetPrivate::toXQItem(const DataElementSetItem& item, XQDataSetItem* xqItem)
{
    // The largest int itself is refused too; on refusal *xqItem keeps its old content.
    if (item.elementIndex() >= static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    const XQPartItem partItem(-1, -1, item.geometryId(), item.partId(), static_cast<int>(item.elementIndex()));
    *xqItem = XQDataSetItem(partItem);
    return true;
}

} // namespace ug
} // namespace orv
