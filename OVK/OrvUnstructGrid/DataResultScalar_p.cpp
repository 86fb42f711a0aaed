#include "OrvUnstructGrid/DataResultScalar_p.h"

#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataPartScalar_p.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataPart_p.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

DataResultScalarPrivate::DataResultScalarPrivate() : m_xqResult(new XQDataScalarResult)
{
}

DataPartScalar* DataResultScalarPrivate::findPart(const XQDataPartScalarResult* xqPart) const
{
    for (const PtrRef<DataPartScalar>& part : m_parts)
    {
        if (!part.isNull() && DataPartScalarPrivate::get(part.get())->xqPart() == xqPart) return part.get();
    }
    return nullptr;
}

void DataResultScalarPrivate::updateLkObjects(DataSourcePrivate* /*source*/)
{
    std::vector<PtrRef<DataPartScalar>> parts;
    const int partCount = m_xqResult.p() ? m_xqResult->GetNumParts() : 0;
    parts.reserve(static_cast<size_t>(partCount));
    for (int i = 0; i < partCount; ++i)
    {
        XQDataPartScalarResult* xqPart = m_xqResult->GetPart(i);
        if (!xqPart)
        {
            parts.emplace_back(nullptr);
            continue;
        }
        PtrRef<DataPartScalar> part = findPart(xqPart);
        if (part.isNull())
        {
            part = new DataPartScalar;
            DataPartScalarPrivate::get(part.get())->setXQPart(xqPart);
        }
        parts.push_back(part);
    }
    m_parts.swap(parts);
}

DataResultScalarPrivate* DataResultScalarPrivate::get(DataResultScalar* result)
{
    return result ? result->m_pimpl.get() : nullptr;
}

const DataResultScalarPrivate* DataResultScalarPrivate::get(const DataResultScalar* result)
{
    return result ? result->m_pimpl.get() : nullptr;
}

bool DataResultScalarPrivate::computeNodeAverage(const DataGeometry* geometry)
{
    if (!geometry || geometry->partCount() != m_parts.size())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "geometry && geometry->partCount() == partCount()",
                                        "Geometry part count does not match the scalar result part count");
        return false;
    }
    for (size_t i = 0; i < m_parts.size(); ++i)
    {
        DataPart* geoPart = const_cast<DataPart*>(geometry->part(i));
        if (m_parts[i].isNull() || !geoPart) continue;
        DataPartScalarPrivate::get(m_parts[i].get())->xqPart()->ComputeNodeAverage(DataPartPrivate::get(geoPart)->xqPart());
    }
    return true;
}

} // namespace ug
} // namespace orv
