/*
 * Holds one displacement result as two parallel lists: the part wrappers and the parts of the
 * data-library result. Adding and clearing change both, so an index means the same part in each.
 * Deriving scalars and vectors is passed on to the private part, which works from the wrapper list
 * and the geometry.
 */
#include "OrvUnstructGrid/DataResultDisplacement.h"

#include "OrvUnstructGrid/DataResultDisplacement_p.h"
#include "OrvUnstructGrid/DataPartDisplacement_p.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

DataResultDisplacement::DataResultDisplacement(int resultId) : m_pimpl(new DataResultDisplacementPrivate)
{
    m_pimpl->xqDisplacements()->SetID(resultId);
}

DataResultDisplacement::~DataResultDisplacement()
{
}

int DataResultDisplacement::resultId() const
{
    return m_pimpl->xqDisplacements() ? m_pimpl->xqDisplacements()->GetID() : -1;
}

size_t DataResultDisplacement::partCount() const
{
    return m_pimpl->m_parts.size();
}

DataPartDisplacement* DataResultDisplacement::part(size_t partIndex)
{
    return partIndex < m_pimpl->m_parts.size() ? m_pimpl->m_parts[partIndex].get() : nullptr;
}

const DataPartDisplacement* DataResultDisplacement::part(size_t partIndex) const
{
    return partIndex < m_pimpl->m_parts.size() ? m_pimpl->m_parts[partIndex].get() : nullptr;
}

void DataResultDisplacement::addPart(DataPartDisplacement* part)
{
    // A null part is still appended to both lists as an empty slot; skipping it would shift the
    // later parts away from their geometry parts.
    XQDataPartDisplacements* xqPart = part ? DataPartDisplacementPrivate::get(part)->xqPart() : nullptr;
    m_pimpl->m_parts.emplace_back(part);
    m_pimpl->xqDisplacements()->AddPart(xqPart);
}

void DataResultDisplacement::removeAllParts()
{
    m_pimpl->m_parts.clear();
    // The library list has to be emptied as well, or the next addPart() would land at different
    // indices in the two lists.
    m_pimpl->xqDisplacements()->SetNumParts(0);
}

bool DataResultDisplacement::deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar, const DataGeometry* geometry) const
{
    return m_pimpl->deriveScalar(operation, derivedScalar, geometry);
}

bool DataResultDisplacement::deriveVector(DeriveOperation operation, DataResultVector* derivedVector, const DataGeometry* geometry) const
{
    return m_pimpl->deriveVector(operation, derivedVector, geometry);
}

} // namespace ug
} // namespace orv
