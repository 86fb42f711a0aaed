#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Data/XQDataPartVisibilityResult.h"

namespace orv {
namespace ug {

class DataPartVisibility;

// Private part of DataPartVisibility: the data library's per-part object.
class DataPartVisibilityPrivate
{
public:
    DataPartVisibilityPrivate();

    XQDataPartVisibilityResult* xqPart() { return m_xqPart.p(); }
    const XQDataPartVisibilityResult* xqPart() const { return m_xqPart.p(); }
    void setXQPart(XQDataPartVisibilityResult* xqPart) { m_xqPart = xqPart; }

    static DataPartVisibilityPrivate* get(DataPartVisibility* part);

private:
    zrf::ref<XQDataPartVisibilityResult> m_xqPart;
};

} // namespace ug
} // namespace orv
