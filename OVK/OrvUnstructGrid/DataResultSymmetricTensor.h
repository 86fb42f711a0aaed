#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvUnstructGrid/UnstructGridTypes.h"

#include <cstddef>

namespace orv {
namespace ug {

class DataPartSymmetricTensor;
class DataResultScalar;
class DataResultVector;
class DataResultSymmetricTensorPrivate;

// One symmetric-tensor result of a state on a geometry: one per-part object (or null) per part index, mirrored
// in the wrapped data-library result.
class DataResultSymmetricTensor : public RefCountedObject
{
public:
    DataResultSymmetricTensor(int resultId, ResultMapping mapping);
    ~DataResultSymmetricTensor() override;

    int resultId() const;
    ResultMapping resultMapping() const;
    size_t partCount() const;
    // Null for an empty slot or an index not below partCount().
    DataPartSymmetricTensor* part(size_t partIndex);
    const DataPartSymmetricTensor* part(size_t partIndex) const;
    // Null marks a part without values.
    void addPart(DataPartSymmetricTensor* part);
    void removeAllParts();

    // False (output unchanged) for an operation the tensor does not support or a null output.
    bool deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar) const;
    bool deriveVector(DeriveOperation operation, DataResultVector* derivedVector) const;

private:
    friend class DataResultSymmetricTensorPrivate;
    internal::PimplPointerHolder<DataResultSymmetricTensorPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
