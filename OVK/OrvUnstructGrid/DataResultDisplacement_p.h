#pragma once

#include "OrvUnstructGrid/DataPartDisplacement.h"
#include "OrvUnstructGrid/UnstructGridTypes.h"

#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Data/XQDataDisplacements.h"

#include <vector>

namespace orv {
namespace ug {

class DataGeometry;
class DataResultScalar;
class DataResultVector;
class DataResultDisplacement;
class DataSourcePrivate;

// Private part of DataResultDisplacement: the per-part wrappers, index by index with the data-library result.
class DataResultDisplacementPrivate
{
public:
    DataResultDisplacementPrivate();

    XQDataDisplacements* xqDisplacements() { return m_xqResult.p(); }
    const XQDataDisplacements* xqDisplacements() const { return m_xqResult.p(); }
    // Replaces the wrapped result; the per-part list is rebuilt by updateLkObjects.
    void setXQDisplacements(XQDataDisplacements* xqResult) { m_xqResult = xqResult; }

    // The entry wrapping xqPart (by identity), or null.
    DataPartDisplacement* findPart(const XQDataPartDisplacements* xqPart) const;
    // Rebuilds the per-part list from the data-library result, keeping wrappers of unchanged parts.
    void updateLkObjects(DataSourcePrivate* source);
    bool deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar, const DataGeometry* geometry) const;
    bool deriveVector(DeriveOperation operation, DataResultVector* derivedVector, const DataGeometry* geometry) const;

    static DataResultDisplacementPrivate* get(DataResultDisplacement* result);
    static const DataResultDisplacementPrivate* get(const DataResultDisplacement* result);

    std::vector<PtrRef<DataPartDisplacement>> m_parts;

private:
    zrf::ref<XQDataDisplacements> m_xqResult;
};

} // namespace ug
} // namespace orv
