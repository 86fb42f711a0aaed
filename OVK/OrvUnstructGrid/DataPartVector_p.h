#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"

namespace orv {
namespace ug {

class DataPartVector;

// Private part of DataPartVector: the data library's per-part object.
class DataPartVectorPrivate
{
public:
    DataPartVectorPrivate();

    XQDataPartVectorResult* xqPart() { return m_xqPart.p(); }
    const XQDataPartVectorResult* xqPart() const { return m_xqPart.p(); }
    void setXQPart(XQDataPartVectorResult* xqPart) { m_xqPart = xqPart; }

    static DataPartVectorPrivate* get(DataPartVector* part);

private:
    zrf::ref<XQDataPartVectorResult> m_xqPart;
};

} // namespace ug
} // namespace orv
