#pragma once

#include "OrvUnstructGrid/DataPartVisibility.h"
#include "OrvUnstructGrid/UnstructGridTypes.h"

#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Data/XQDataVisibilityResult.h"

#include <vector>

namespace orv {
namespace ug {

class DataResultVisibility;
class DataSourcePrivate;

// Private part of DataResultVisibility: the per-part wrappers, index by index with the data-library result.
class DataResultVisibilityPrivate
{
public:
    DataResultVisibilityPrivate();

    XQDataVisibilityResult* xqVisibilityResult() { return m_xqResult.p(); }
    const XQDataVisibilityResult* xqVisibilityResult() const { return m_xqResult.p(); }
    // Replaces the wrapped result; the per-part list is rebuilt by updateLkObjects.
    void setXQVisibilityResult(XQDataVisibilityResult* xqResult) { m_xqResult = xqResult; }

    // The entry wrapping xqPart (by identity), or null.
    DataPartVisibility* findPart(const XQDataPartVisibilityResult* xqPart) const;
    // Rebuilds the per-part list from the data-library result, keeping wrappers of unchanged parts.
    void updateLkObjects(DataSourcePrivate* source);

    static DataResultVisibilityPrivate* get(DataResultVisibility* result);
    static const DataResultVisibilityPrivate* get(const DataResultVisibility* result);

    std::vector<PtrRef<DataPartVisibility>> m_parts;

private:
    zrf::ref<XQDataVisibilityResult> m_xqResult;
};

} // namespace ug
} // namespace orv
