#pragma once

#include "OrvUnstructGrid/DataPart.h"

#include "OrvCore/AtomicCounter.h"
#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"

#include <vector>

namespace orv {
namespace ug {

class DataGeometry;

// Private part of DataGeometry: the part wrappers, index by index with the data library's geometry.
class DataGeometryPrivate
{
public:
    DataGeometryPrivate();

    XQDataFEMGeometry* xqGeometry() { return m_xqGeometry.p(); }
    const XQDataFEMGeometry* xqGeometry() const { return m_xqGeometry.p(); }
    void setXQGeometry(XQDataFEMGeometry* xqGeometry) { m_xqGeometry = xqGeometry; }
    // Rebuilds the part wrappers (with their node and element wrappers) from the data-library geometry.
    void updateLkObjects();
    // The part wrapping xqPart, or null.
    DataPart* findPart(const XQDataFEMPart* xqPart);

    static DataGeometryPrivate* get(DataGeometry* geometry);

    static AtomicCounter sm_nextGeometryId;

    std::vector<PtrRef<DataPart>> m_parts;

private:
    zrf::ref<XQDataFEMGeometry> m_xqGeometry;
};

} // namespace ug
} // namespace orv
