#include "OrvUnstructGrid/DataGeometry_p.h"

#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataPart_p.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

AtomicCounter DataGeometryPrivate::sm_nextGeometryId(800000);

DataGeometryPrivate::DataGeometryPrivate() : m_xqGeometry(new XQDataFEMGeometry)
{
    m_xqGeometry->SetID(sm_nextGeometryId++);
}

DataPart* DataGeometryPrivate::findPart(const XQDataFEMPart* xqPart)
{
    for (const PtrRef<DataPart>& part : m_parts)
    {
        ZRF_ASSERT_RETURN_VALUE(part.get(), nullptr);
        if (DataPartPrivate::get(part.get())->xqPart() == xqPart) return part.get();
    }
    return nullptr;
}

DataGeometryPrivate* DataGeometryPrivate::get(DataGeometry* geometry)
{
    return geometry ? geometry->m_pimpl.get() : nullptr;
}

} // namespace ug
} // namespace orv
