#pragma once

#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataNodes.h"

#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"

namespace orv {
namespace ug {

class DataPart;

// Private part of DataPart: the blocks and the data library's part.
class DataPartPrivate
{
public:
    explicit DataPartPrivate(int partId);

    XQDataFEMPart* xqPart() { return m_xqPart.p(); }
    const XQDataFEMPart* xqPart() const { return m_xqPart.p(); }
    void setXQPart(XQDataFEMPart* xqPart) { m_xqPart = xqPart; }

    static DataPartPrivate* get(DataPart* part);

    PtrRef<DataNodes> m_nodes;
    PtrRef<DataElements> m_elements;

private:
    zrf::ref<XQDataFEMPart> m_xqPart;
};

} // namespace ug
} // namespace orv
