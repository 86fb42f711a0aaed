#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvUnstructGrid/UnstructGridTypes.h"

#include <cstddef>

namespace orv {
namespace ug {

class DataGeometry;
class DataPartVector;
class DataResultScalar;
class DataResultVectorPrivate;

// One vector result of a state on a geometry: one per-part object (or null) per part index, mirrored
// in the wrapped data-library result.
class DataResultVector : public RefCountedObject
{
public:
    DataResultVector(int resultId, ResultMapping mapping);
    ~DataResultVector() override;

    int resultId() const;
    ResultMapping resultMapping() const;
    size_t partCount() const;
    // Null for an empty slot or an index not below partCount().
    DataPartVector* part(size_t partIndex);
    const DataPartVector* part(size_t partIndex) const;
    // Null marks a part without values.
    void addPart(DataPartVector* part);
    void removeAllParts();

    // False (output unchanged) for an operation other than a component or the magnitude, or a null output.
    bool deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar) const;
    bool computeNodeAverage(const DataGeometry* geometry);

private:
    friend class DataResultVectorPrivate;
    internal::PimplPointerHolder<DataResultVectorPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
