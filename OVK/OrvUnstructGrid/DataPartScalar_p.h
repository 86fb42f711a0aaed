#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"

namespace orv {
namespace ug {

class DataPartScalar;

// Private part of DataPartScalar: the data library's per-part scalar result.
class DataPartScalarPrivate
{
public:
    DataPartScalarPrivate();

    XQDataPartScalarResult* xqPart() { return m_xqPart.p(); }
    const XQDataPartScalarResult* xqPart() const { return m_xqPart.p(); }
    void setXQPart(XQDataPartScalarResult* xqPart) { m_xqPart = xqPart; }

    static DataPartScalarPrivate* get(DataPartScalar* part);

private:
    zrf::ref<XQDataPartScalarResult> m_xqPart;
};

} // namespace ug
} // namespace orv
