/*
 * Builds and reads a vector result that lives in two parallel lists, the wrappers in m_parts and
 * the parts of the data-library result. Adding and clearing touch both lists, so that one index
 * means the same part in each. Deriving scalars and averaging at nodes are passed on to the
 * private class.
 */
#include "OrvUnstructGrid/DataResultVector.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/DataResultVector_p.h"
#include "OrvUnstructGrid/DataPartVector_p.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

DataResultVector::DataResultVector(int resultId, ResultMapping mapping) : m_pimpl(new DataResultVectorPrivate)
{
    m_pimpl->m_mapping = mapping;
    m_pimpl->xqVectorResult()->SetID(XQResultID(resultId, -1));
}

DataResultVector::~DataResultVector()
{
}

int DataResultVector::resultId() const
{
    return m_pimpl->xqVectorResult()->GetID().GetResultID();
}

ResultMapping DataResultVector::resultMapping() const
{
    return m_pimpl->m_mapping;
}

size_t DataResultVector::partCount() const
{
    return m_pimpl->m_parts.size();
}

DataPartVector* DataResultVector::part(size_t partIndex)
{
    return partIndex < m_pimpl->m_parts.size() ? m_pimpl->m_parts[partIndex].get() : nullptr;
}

const DataPartVector* DataResultVector::part(size_t partIndex) const
{
    return partIndex < m_pimpl->m_parts.size() ? m_pimpl->m_parts[partIndex].get() : nullptr;
}

void DataResultVector::addPart(DataPartVector* part)
{
    XQDataPartVectorResult* xqPart = part ? DataPartVectorPrivate::get(part)->xqPart() : nullptr;
    // The library part carries its own mapping, so it is overwritten with that of this result.
    if (xqPart) xqPart->SetResultMapping(Convert::toXQFEMResultMappingType(m_pimpl->m_mapping));
    // A null part is appended to both lists, which keeps the indices of later parts aligned.
    m_pimpl->m_parts.emplace_back(part);
    m_pimpl->xqVectorResult()->AddPart(xqPart);
}

void DataResultVector::removeAllParts()
{
    m_pimpl->m_parts.clear();
    m_pimpl->xqVectorResult()->SetNumParts(0);
}

bool DataResultVector::deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar) const
{
    return m_pimpl->deriveScalar(operation, derivedScalar);
}

bool DataResultVector::computeNodeAverage(const DataGeometry* geometry)
{
    return m_pimpl->computeNodeAverage(geometry);
}

} // namespace ug
} // namespace orv
