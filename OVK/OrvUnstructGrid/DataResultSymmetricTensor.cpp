/*
 * Keeps a symmetric tensor result's per-part wrappers in step with the wrapped library result, and
 * passes requests to derive scalars or vectors on to the private class.
 */
#include "OrvUnstructGrid/DataResultSymmetricTensor.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/DataResultSymmetricTensor_p.h"
#include "OrvUnstructGrid/DataPartSymmetricTensor_p.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

DataResultSymmetricTensor::DataResultSymmetricTensor(int resultId, ResultMapping mapping) : m_pimpl(new DataResultSymmetricTensorPrivate)
{
    // Set before parts can be added, since addPart copies this mapping into each non-null part.
    m_pimpl->m_mapping = mapping;
    m_pimpl->xqTensorResult()->SetID(XQResultID(resultId, -1));
}

DataResultSymmetricTensor::~DataResultSymmetricTensor()
{
}

int DataResultSymmetricTensor::resultId() const
{
    // Read from the library result, so the id follows when the private part is given another one.
    return m_pimpl->xqTensorResult()->GetID().GetResultID();
}

ResultMapping DataResultSymmetricTensor::resultMapping() const
{
    return m_pimpl->m_mapping;
}

size_t DataResultSymmetricTensor::partCount() const
{
    return m_pimpl->m_parts.size();
}

DataPartSymmetricTensor* DataResultSymmetricTensor::part(size_t partIndex)
{
    // An index past the end gives null without an assertion, so callers may probe; null can also
    // mean an empty slot, and only partCount() tells the two apart.
    return partIndex < m_pimpl->m_parts.size() ? m_pimpl->m_parts[partIndex].get() : nullptr;
}

const DataPartSymmetricTensor* DataResultSymmetricTensor::part(size_t partIndex) const
{
    return partIndex < m_pimpl->m_parts.size() ? m_pimpl->m_parts[partIndex].get() : nullptr;
}

void DataResultSymmetricTensor::addPart(DataPartSymmetricTensor* part)
{
    XQDataPartTensorResult* xqPart = part ? DataPartSymmetricTensorPrivate::get(part)->xqPart() : nullptr;
    // Overwrites the part's own mapping with that of the result before the library receives the
    // part.
    if (xqPart) xqPart->SetResultMapping(Convert::toXQFEMResultMappingType(m_pimpl->m_mapping));
    // Null is stored too: adding a part, null and another part gives a count of 3 with slot 1
    // empty.
    m_pimpl->m_parts.emplace_back(part);
    m_pimpl->xqTensorResult()->AddPart(xqPart);
}

void DataResultSymmetricTensor::removeAllParts()
{
    m_pimpl->m_parts.clear();
    // Resets the library side as well, so both lists start again at index 0.
    m_pimpl->xqTensorResult()->SetNumParts(0);
}

bool DataResultSymmetricTensor::deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar) const
{
    // The caller provides the target object, and the private part's success flag is returned
    // unchanged.
    return m_pimpl->deriveScalar(operation, derivedScalar);
}

bool DataResultSymmetricTensor::deriveVector(DeriveOperation operation, DataResultVector* derivedVector) const
{
    return m_pimpl->deriveVector(operation, derivedVector);
}

} // namespace ug
} // namespace orv
