#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"

namespace orv {
namespace ug {

class DataPartDisplacement;

// Private part of DataPartDisplacement: the data library's per-part object.
class DataPartDisplacementPrivate
{
public:
    DataPartDisplacementPrivate();

    XQDataPartDisplacements* xqPart() { return m_xqPart.p(); }
    const XQDataPartDisplacements* xqPart() const { return m_xqPart.p(); }
    void setXQPart(XQDataPartDisplacements* xqPart) { m_xqPart = xqPart; }

    static DataPartDisplacementPrivate* get(DataPartDisplacement* part);

private:
    zrf::ref<XQDataPartDisplacements> m_xqPart;
};

} // namespace ug
} // namespace orv
