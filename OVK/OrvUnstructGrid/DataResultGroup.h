#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>

namespace orv {
namespace ug {

class DataGeometry;
class DataResultDisplacement;
class DataResultGroupPrivate;
class DataResultScalar;
class DataResultSymmetricTensor;
class DataResultTransformation;
class DataResultVector;
class DataResultVisibility;

// The results of one state on one geometry. Every list mirrors the data library's FEM model of the
// state at that geometry: results added here are added there too.
class DataResultGroup : public RefCountedObject
{
public:
    explicit DataResultGroup(DataGeometry* geometry);
    ~DataResultGroup() override;

    DataGeometry* geometry();
    const DataGeometry* geometry() const;

    size_t scalarCount() const;
    // Null for an index not below scalarCount(); the same holds for the other kinds.
    DataResultScalar* scalar(size_t index);
    const DataResultScalar* scalar(size_t index) const;
    // The first position with the id, or UNDEFINED_SIZE_T.
    size_t scalarIndex(int resultId) const;
    void addScalar(DataResultScalar* scalar);
    void removeAllScalars();

    size_t vectorCount() const;
    DataResultVector* vector(size_t index);
    const DataResultVector* vector(size_t index) const;
    size_t vectorIndex(int resultId) const;
    void addVector(DataResultVector* vector);
    void removeAllVectors();

    size_t displacementCount() const;
    DataResultDisplacement* displacement(size_t index);
    const DataResultDisplacement* displacement(size_t index) const;
    size_t displacementIndex(int resultId) const;
    void addDisplacement(DataResultDisplacement* displacement);
    void removeAllDisplacements();

    size_t symmetricTensorCount() const;
    DataResultSymmetricTensor* symmetricTensor(size_t index);
    const DataResultSymmetricTensor* symmetricTensor(size_t index) const;
    size_t symmetricTensorIndex(int resultId) const;
    void addSymmetricTensor(DataResultSymmetricTensor* symmetricTensor);
    void removeAllSymmetricTensors();

    // At most one each; null removes it.
    DataResultTransformation* transformation();
    const DataResultTransformation* transformation() const;
    void setTransformation(DataResultTransformation* transformation);
    void removeTransformation();

    DataResultVisibility* visibility();
    const DataResultVisibility* visibility() const;
    void setVisibility(DataResultVisibility* visibility);
    void removeVisibility();

private:
    friend class DataResultGroupPrivate;
    internal::PimplPointerHolder<DataResultGroupPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
