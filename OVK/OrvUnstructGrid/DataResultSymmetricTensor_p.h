#pragma once

#include "OrvUnstructGrid/DataPartSymmetricTensor.h"
#include "OrvUnstructGrid/UnstructGridTypes.h"

#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Data/XQDataTensorResult.h"

#include <vector>

namespace orv {
namespace ug {

class DataResultScalar;
class DataResultVector;
class DataResultSymmetricTensor;
class DataSourcePrivate;

// Private part of DataResultSymmetricTensor: the per-part wrappers, index by index with the data-library result.
class DataResultSymmetricTensorPrivate
{
public:
    DataResultSymmetricTensorPrivate();

    XQDataTensorResult* xqTensorResult() { return m_xqResult.p(); }
    const XQDataTensorResult* xqTensorResult() const { return m_xqResult.p(); }
    // Replaces the wrapped result; the per-part list is rebuilt by updateLkObjects.
    void setXQTensorResult(XQDataTensorResult* xqResult) { m_xqResult = xqResult; }

    // The entry wrapping xqPart (by identity), or null.
    DataPartSymmetricTensor* findPart(const XQDataPartTensorResult* xqPart) const;
    // Rebuilds the per-part list from the data-library result, keeping wrappers of unchanged parts.
    void updateLkObjects(DataSourcePrivate* source);
    bool deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar) const;
    bool deriveVector(DeriveOperation operation, DataResultVector* derivedVector) const;

    static DataResultSymmetricTensorPrivate* get(DataResultSymmetricTensor* result);
    static const DataResultSymmetricTensorPrivate* get(const DataResultSymmetricTensor* result);

    ResultMapping m_mapping = PER_NODE;
    std::vector<PtrRef<DataPartSymmetricTensor>> m_parts;

private:
    zrf::ref<XQDataTensorResult> m_xqResult;
};

} // namespace ug
} // namespace orv
