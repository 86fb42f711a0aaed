#include "OrvUnstructGrid/DataResultVector_p.h"

#include "OrvUnstructGrid/DataResultVector.h"
#include "OrvUnstructGrid/DataPartVector_p.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataPart_p.h"
#include "OrvUnstructGrid/DataResultScalar.h"

#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

DataResultVectorPrivate::DataResultVectorPrivate() : m_xqResult(new XQDataVectorResult)
{
}

DataPartVector* DataResultVectorPrivate::findPart(const XQDataPartVectorResult* xqPart) const
{
    for (const PtrRef<DataPartVector>& part : m_parts)
    {
        if (!part.isNull() && DataPartVectorPrivate::get(part.get())->xqPart() == xqPart) return part.get();
    }
    return nullptr;
}

void DataResultVectorPrivate::updateLkObjects(DataSourcePrivate* /*source*/)
{
    std::vector<PtrRef<DataPartVector>> parts;
    const int partCount = m_xqResult.p() ? m_xqResult->GetNumParts() : 0;
    parts.reserve(static_cast<size_t>(partCount));
    for (int i = 0; i < partCount; ++i)
    {
        XQDataPartVectorResult* xqPart = m_xqResult->GetPart(i);
        if (!xqPart)
        {
            parts.emplace_back(nullptr);
            continue;
        }
        PtrRef<DataPartVector> part = findPart(xqPart);
        if (part.isNull())
        {
            part = new DataPartVector;
            DataPartVectorPrivate::get(part.get())->setXQPart(xqPart);
        }
        parts.push_back(part);
    }
    m_parts.swap(parts);
}

DataResultVectorPrivate* DataResultVectorPrivate::get(DataResultVector* result)
{
    return result ? result->m_pimpl.get() : nullptr;
}

const DataResultVectorPrivate* DataResultVectorPrivate::get(const DataResultVector* result)
{
    return result ? result->m_pimpl.get() : nullptr;
}

bool DataResultVectorPrivate::deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar) const
{
    if (!derivedScalar)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "derivedScalar", nullptr);
        return false;
    }
    if (operation != COMPONENT_X && operation != COMPONENT_Y && operation != COMPONENT_Z && operation != MAGNITUDE)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "0", "Unsupported derive operation for a vector result");
        return false;
    }
    derivedScalar->removeAllParts();
    for (const PtrRef<DataPartVector>& source : m_parts)
    {
        if (source.isNull())
        {
            derivedScalar->addPart(nullptr);
            continue;
        }
        PtrRef<DataPartScalar> output = new DataPartScalar;
        derivedScalar->addPart(output.get());
        const size_t count = source->count();
        if (count == 0) continue;
        output->resize(count);
        const double* in = source->rawValuePointer();
        double* out = output->rawValuePointer();
        if (operation == MAGNITUDE)
        {
            for (size_t j = 0; j < count; ++j, in += 3) out[j] = Vec3d(in[0], in[1], in[2]).length();
        }
        else
        {
            const size_t component = static_cast<size_t>(operation - COMPONENT_X);
            for (size_t j = 0; j < count; ++j) out[j] = in[3 * j + component];
        }
        output->updateMinMax();
    }
    return true;
}

bool DataResultVectorPrivate::computeNodeAverage(const DataGeometry* geometry)
{
    if (!geometry || geometry->partCount() != m_parts.size())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "geometry && geometry->partCount() == partCount()", nullptr);
        return false;
    }
    for (size_t i = 0; i < m_parts.size(); ++i)
    {
        DataPart* geoPart = const_cast<DataPart*>(geometry->part(i));
        if (m_parts[i].isNull() || !geoPart) continue;
        DataPartVectorPrivate::get(m_parts[i].get())->xqPart()->ComputeNodeAverage(DataPartPrivate::get(geoPart)->xqPart());
    }
    return true;
}

} // namespace ug
} // namespace orv
