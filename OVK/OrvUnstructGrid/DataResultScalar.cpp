/*
 * Keeps a scalar result's list of per-part wrappers and the wrapped library result in step: adding
 * and clearing parts change both, while rebuilding and averaging are left to the private class.
 */
#include "OrvUnstructGrid/DataResultScalar.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/DataResultScalar_p.h"
#include "OrvUnstructGrid/DataPartScalar_p.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

DataResultScalar::DataResultScalar(int resultId, ResultMapping mapping) : m_pimpl(new DataResultScalarPrivate)
{
    // The mapping is kept in the wrapper, where addPart reads it; the id lives only in the library
    // result.
    m_pimpl->m_mapping = mapping;
    m_pimpl->xqScalarResult()->SetID(XQResultID(resultId, -1));
}

DataResultScalar::~DataResultScalar()
{
}

int DataResultScalar::resultId() const
{
    return m_pimpl->xqScalarResult()->GetID().GetResultID();
}

ResultMapping DataResultScalar::resultMapping() const
{
    return m_pimpl->m_mapping;
}

size_t DataResultScalar::partCount() const
{
    return m_pimpl->m_parts.size();
}

DataPartScalar* DataResultScalar::part(size_t partIndex)
{
    // The assertion reports a bad index, and the check below still turns it into null instead of
    // reading past the list.
    ZRF_ASSERT(partIndex < partCount());
    return partIndex < m_pimpl->m_parts.size() ? m_pimpl->m_parts[partIndex].get() : nullptr;
}

const DataPartScalar* DataResultScalar::part(size_t partIndex) const
{
    ZRF_ASSERT(partIndex < partCount());
    return partIndex < m_pimpl->m_parts.size() ? m_pimpl->m_parts[partIndex].get() : nullptr;
}

void DataResultScalar::addPart(DataPartScalar* part)
{
    XQDataPartScalarResult* xqPart = part ? DataPartScalarPrivate::get(part)->xqPart() : nullptr;
    // The result's mapping replaces whatever the part had, so parts of one result agree.
    if (xqPart) xqPart->SetResultMapping(Convert::toXQFEMResultMappingType(m_pimpl->m_mapping));
    // A null part takes a slot on both sides, so later parts keep the index of their geometry
    // part.
    m_pimpl->m_parts.emplace_back(part);
    m_pimpl->xqScalarResult()->AddPart(xqPart);
}

void DataResultScalar::removeAllParts()
{
    m_pimpl->m_parts.clear();
    // Must accompany the clear, or the next addPart would land at different indices on the two
    // sides.
    m_pimpl->xqScalarResult()->SetNumParts(0);
}

bool DataResultScalar::computeNodeAverage(const DataGeometry* geometry)
{
    return m_pimpl->computeNodeAverage(geometry);
}

} // namespace ug
} // namespace orv
