/*
 * Builds and reads a visibility result kept as two parallel lists, the wrappers in m_parts and the
 * parts of the data-library result. Both are extended and cleared together, and lookups by index
 * use the wrapper list alone.
 */
#include "OrvUnstructGrid/DataResultVisibility.h"

#include "OrvUnstructGrid/DataResultVisibility_p.h"
#include "OrvUnstructGrid/DataPartVisibility_p.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

DataResultVisibility::DataResultVisibility() : m_pimpl(new DataResultVisibilityPrivate)
{
    m_pimpl->xqVisibilityResult()->SetID(1);
}

DataResultVisibility::~DataResultVisibility()
{
}

size_t DataResultVisibility::partCount() const
{
    return m_pimpl->m_parts.size();
}

DataPartVisibility* DataResultVisibility::part(size_t partIndex)
{
    return partIndex < m_pimpl->m_parts.size() ? m_pimpl->m_parts[partIndex].get() : nullptr;
}

const DataPartVisibility* DataResultVisibility::part(size_t partIndex) const
{
    return partIndex < m_pimpl->m_parts.size() ? m_pimpl->m_parts[partIndex].get() : nullptr;
}

void DataResultVisibility::addPart(DataPartVisibility* part)
{
    XQDataPartVisibilityResult* xqPart = part ? DataPartVisibilityPrivate::get(part)->xqPart() : nullptr;
    // An empty slot goes into both lists as null. Leaving it out of one would shift the later
    // parts against each other.
    m_pimpl->m_parts.emplace_back(part);
    m_pimpl->xqVisibilityResult()->AddPart(xqPart);
}

void DataResultVisibility::removeAllParts()
{
    m_pimpl->m_parts.clear();
    m_pimpl->xqVisibilityResult()->SetNumParts(0);
}

} // namespace ug
} // namespace orv
