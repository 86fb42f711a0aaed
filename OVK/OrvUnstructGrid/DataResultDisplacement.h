#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvUnstructGrid/UnstructGridTypes.h"

#include <cstddef>

namespace orv {
namespace ug {

class DataGeometry;
class DataPartDisplacement;
class DataResultScalar;
class DataResultVector;
class DataResultDisplacementPrivate;

// One displacement result of a state on a geometry: one per-part object (or null) per part index, mirrored
// in the wrapped data-library result.
class DataResultDisplacement : public RefCountedObject
{
public:
    explicit DataResultDisplacement(int resultId);
    ~DataResultDisplacement() override;

    // -1 without a data-library result.
    int resultId() const;
    size_t partCount() const;
    // Null for an empty slot or an index not below partCount().
    DataPartDisplacement* part(size_t partIndex);
    const DataPartDisplacement* part(size_t partIndex) const;
    // Null marks a part without values.
    void addPart(DataPartDisplacement* part);
    void removeAllParts();

    // Derived from displaced position minus node position. False (output unchanged) for an unsupported
    // operation, a null output or a geometry of another part count; false as well when a geometry part
    // has no nodes or another node count (that output part stays empty).
    bool deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar, const DataGeometry* geometry) const;
    bool deriveVector(DeriveOperation operation, DataResultVector* derivedVector, const DataGeometry* geometry) const;

private:
    friend class DataResultDisplacementPrivate;
    internal::PimplPointerHolder<DataResultDisplacementPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
