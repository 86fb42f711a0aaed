#pragma once

#include "OrvUnstructGrid/DataPartVector.h"
#include "OrvUnstructGrid/UnstructGridTypes.h"

#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"

#include <vector>

namespace orv {
namespace ug {

class DataGeometry;
class DataResultScalar;
class DataResultVector;
class DataSourcePrivate;

// Private part of DataResultVector: the per-part wrappers, index by index with the data-library result.
class DataResultVectorPrivate
{
public:
    DataResultVectorPrivate();

    XQDataVectorResult* xqVectorResult() { return m_xqResult.p(); }
    const XQDataVectorResult* xqVectorResult() const { return m_xqResult.p(); }
    // Replaces the wrapped result; the per-part list is rebuilt by updateLkObjects.
    void setXQVectorResult(XQDataVectorResult* xqResult) { m_xqResult = xqResult; }

    // The entry wrapping xqPart (by identity), or null.
    DataPartVector* findPart(const XQDataPartVectorResult* xqPart) const;
    // Rebuilds the per-part list from the data-library result, keeping wrappers of unchanged parts.
    void updateLkObjects(DataSourcePrivate* source);
    bool deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar) const;
    bool computeNodeAverage(const DataGeometry* geometry);

    static DataResultVectorPrivate* get(DataResultVector* result);
    static const DataResultVectorPrivate* get(const DataResultVector* result);

    ResultMapping m_mapping = PER_NODE;
    std::vector<PtrRef<DataPartVector>> m_parts;

private:
    zrf::ref<XQDataVectorResult> m_xqResult;
};

} // namespace ug
} // namespace orv
