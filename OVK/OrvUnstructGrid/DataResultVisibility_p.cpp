/*
 * Matches visibility wrappers to the parts of a data-library result by pointer identity. After the
 * wrapped result is exchanged or its parts change, updateLkObjects must run before findPart and
 * the public lookups reflect it.
 */
#include "OrvUnstructGrid/DataResultVisibility_p.h"

#include "OrvUnstructGrid/DataResultVisibility.h"
#include "OrvUnstructGrid/DataPartVisibility_p.h"

namespace orv {
namespace ug {

DataResultVisibilityPrivate::DataResultVisibilityPrivate() : m_xqResult(new XQDataVisibilityResult)
{
}

DataPartVisibility* DataResultVisibilityPrivate::findPart(const XQDataPartVisibilityResult* xqPart) const
{
    for (const PtrRef<DataPartVisibility>& part : m_parts)
    {
        if (!part.isNull() && DataPartVisibilityPrivate::get(part.get())->xqPart() == xqPart) return part.get();
    }
    return nullptr;
}

void DataResultVisibilityPrivate::updateLkObjects(DataSourcePrivate* /*source*/)
{
    // The new list is built aside because findPart still searches the old m_parts during the loop.
    // With old parts A and B and library parts A, null, C, the outcome is the old wrapper of A, a
    // null slot and a new wrapper for C.
    std::vector<PtrRef<DataPartVisibility>> parts;
    // Without a wrapped result the count is 0, which leaves the wrapper list empty.
    const int partCount = m_xqResult.p() ? m_xqResult->GetNumParts() : 0;
    parts.reserve(static_cast<size_t>(partCount));
    for (int i = 0; i < partCount; ++i)
    {
        XQDataPartVisibilityResult* xqPart = m_xqResult->GetPart(i);
        if (!xqPart)
        {
            parts.emplace_back(nullptr);
            continue;
        }
        PtrRef<DataPartVisibility> part = findPart(xqPart);
        if (part.isNull())
        {
            part = new DataPartVisibility;
            DataPartVisibilityPrivate::get(part.get())->setXQPart(xqPart);
        }
        parts.push_back(part);
    }
    m_parts.swap(parts);
}

DataResultVisibilityPrivate* DataResultVisibilityPrivate::get(DataResultVisibility* result)
{
    return result ? result->m_pimpl.get() : nullptr;
}

const DataResultVisibilityPrivate* DataResultVisibilityPrivate::get(const DataResultVisibility* result)
{
    return result ? result->m_pimpl.get() : nullptr;
}

} // namespace ug
} // namespace orv
