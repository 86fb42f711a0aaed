/*
 * Manages the parts of a geometry in two places, the list of part wrappers and the library's
 * geometry, and applies additions and removals to both. Access by index uses the wrapper list,
 * while a search by part id is left to the library.
 */
#include "OrvUnstructGrid/DataGeometry.h"

#include "OrvUnstructGrid/DataGeometry_p.h"
#include "OrvUnstructGrid/DataPart_p.h"

#include "OrvCore/Constants.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

DataGeometry::DataGeometry() : m_pimpl(new DataGeometryPrivate)
{
}

DataGeometry::~DataGeometry()
{
}

int DataGeometry::id() const
{
    return m_pimpl->xqGeometry()->GetID();
}

size_t DataGeometry::partCount() const
{
    return m_pimpl->m_parts.size();
}

DataPart* DataGeometry::part(size_t index)
{
    return index < m_pimpl->m_parts.size() ? m_pimpl->m_parts[index].get() : nullptr;
}

const DataPart* DataGeometry::part(size_t index) const
{
    return index < m_pimpl->m_parts.size() ? m_pimpl->m_parts[index].get() : nullptr;
}

size_t DataGeometry::partIndex(int partId) const
{
    const int index = m_pimpl->xqGeometry()->GetPartIndex(partId);
    return index >= 0 ? static_cast<size_t>(index) : UNDEFINED_SIZE_T;
}

int DataGeometry::addPart(DataPart* part)
{
    XQDataFEMGeometry* xqGeometry = m_pimpl->xqGeometry();
    // A null part stays null on the library side, which skips both refusals below and adds an
    // empty slot.
    XQDataFEMPart* xqPart = part ? DataPartPrivate::get(part)->xqPart() : nullptr;
    if (xqPart && xqPart->GetOwnerGeometry() != nullptr)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "part->m_pimpl->xqPart()->GetOwnerGeometry() == __null",
                                        "A DataPart cannot be added to multiple DataGeometry's");
        return -1;
    }
    // Ids must be unique because partIndex() and removeEmptyParts() find the library part by id;
    // with a duplicate, the wrong one could be hit.
    if (xqPart && (xqPart->GetID() < 0 || xqGeometry->GetPartIndex(xqPart->GetID()) >= 0))
    {
        ZRF_ASSERT_MSG(xqPart->GetID() >= 0 && xqGeometry->GetPartIndex(xqPart->GetID()) < 0,
                       "A DataPart needs an id of 0 or more that the DataGeometry does not hold yet");
        return -1;
    }
    const int index = xqGeometry->AddPart(xqPart);
    // The wrapper is stored after the library has accepted the part, so a refusal leaves the
    // wrapper list unchanged.
    if (index < 0) return -1;
    m_pimpl->m_parts.push_back(PtrRef<DataPart>(part));
    return index;
}

void DataGeometry::removeAllParts()
{
    m_pimpl->m_parts.clear();
    m_pimpl->xqGeometry()->SetNumParts(0);
}

void DataGeometry::removeEmptyParts()
{
    std::vector<PtrRef<DataPart>>& parts = m_pimpl->m_parts;
    // Runs from the back, so erasing a slot does not shift those still to be visited; the
    // comparison before the decrement takes effect ends the loop at 0.
    for (size_t i = parts.size(); i-- > 0;)
    {
        DataPart* part = parts[i].get();
        // Empty slots stay: the data-model geometry keeps them too.
        if (!part || (part->nodes() && part->elements())) continue;
        XQDataFEMGeometry* xqGeometry = m_pimpl->xqGeometry();
        // If the library does not delete its part, the wrapper is kept as well.
        if (!xqGeometry->DeletePart(xqGeometry->GetPartIndex(part->partId()))) continue;
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace ug
} // namespace orv
