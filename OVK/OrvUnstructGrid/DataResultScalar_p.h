#pragma once

#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/UnstructGridTypes.h"

#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"

#include <vector>

namespace orv {
namespace ug {

class DataGeometry;
class DataResultScalar;
class DataSourcePrivate;

// Private part of DataResultScalar: the per-part wrappers, index by index with the data-library result.
class DataResultScalarPrivate
{
public:
    DataResultScalarPrivate();

    XQDataScalarResult* xqScalarResult() { return m_xqResult.p(); }
    const XQDataScalarResult* xqScalarResult() const { return m_xqResult.p(); }
    // Replaces the wrapped result; the per-part list is rebuilt by updateLkObjects.
    void setXQScalarResult(XQDataScalarResult* xqResult) { m_xqResult = xqResult; }

    // The entry wrapping xqPart (by identity), or null.
    DataPartScalar* findPart(const XQDataPartScalarResult* xqPart) const;
    // Rebuilds the per-part list from the data-library result, keeping wrappers of unchanged parts.
    void updateLkObjects(DataSourcePrivate* source);
    bool computeNodeAverage(const DataGeometry* geometry);

    static DataResultScalarPrivate* get(DataResultScalar* result);
    static const DataResultScalarPrivate* get(const DataResultScalar* result);

    ResultMapping m_mapping = PER_NODE;
    std::vector<PtrRef<DataPartScalar>> m_parts;

private:
    zrf::ref<XQDataScalarResult> m_xqResult;
};

} // namespace ug
} // namespace orv
