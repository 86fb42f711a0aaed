#include "OrvUnstructGrid/DataResultGroup.h"

#include "OrvUnstructGrid/DataResultGroup_p.h"

#include "OrvCore/Constants.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

DataResultGroup::DataResultGroup(DataGeometry* geometry) : m_pimpl(new DataResultGroupPrivate(geometry))
{
}

DataResultGroup::~DataResultGroup()
{
}

DataGeometry* DataResultGroup::geometry()
{
    return m_pimpl->geometry();
}

const DataGeometry* DataResultGroup::geometry() const
{
    return const_cast<DataResultGroupPrivate*>(m_pimpl.get())->geometry();
}

size_t DataResultGroup::scalarCount() const
{
    return m_pimpl->m_scalars.size();
}

DataResultScalar* DataResultGroup::scalar(size_t index)
{
    return index < m_pimpl->m_scalars.size() ? m_pimpl->m_scalars[index].get() : nullptr;
}

const DataResultScalar* DataResultGroup::scalar(size_t index) const
{
    return index < m_pimpl->m_scalars.size() ? m_pimpl->m_scalars[index].get() : nullptr;
}

size_t DataResultGroup::scalarIndex(int resultId) const
{
    for (size_t i = 0; i < m_pimpl->m_scalars.size(); ++i)
    {
        const DataResultScalar* scalar = m_pimpl->m_scalars[i].get();
        ZRF_ASSERT(scalar);
        if (scalar && scalar->resultId() == resultId) return i;
    }
    return UNDEFINED_SIZE_T;
}

void DataResultGroup::addScalar(DataResultScalar* scalar)
{
    m_pimpl->addScalarResult(scalar);
}

void DataResultGroup::removeAllScalars()
{
    m_pimpl->m_scalars.clear();
    if (m_pimpl->xqModel()) m_pimpl->xqModel()->SetNumScalars(0);
}

size_t DataResultGroup::vectorCount() const
{
    return m_pimpl->m_vectors.size();
}

DataResultVector* DataResultGroup::vector(size_t index)
{
    return index < m_pimpl->m_vectors.size() ? m_pimpl->m_vectors[index].get() : nullptr;
}

const DataResultVector* DataResultGroup::vector(size_t index) const
{
    return index < m_pimpl->m_vectors.size() ? m_pimpl->m_vectors[index].get() : nullptr;
}

size_t DataResultGroup::vectorIndex(int resultId) const
{
    for (size_t i = 0; i < m_pimpl->m_vectors.size(); ++i)
    {
        const DataResultVector* vector = m_pimpl->m_vectors[i].get();
        ZRF_ASSERT(vector);
        if (vector && vector->resultId() == resultId) return i;
    }
    return UNDEFINED_SIZE_T;
}

void DataResultGroup::addVector(DataResultVector* vector)
{
    m_pimpl->addVectorResult(vector);
}

void DataResultGroup::removeAllVectors()
{
    m_pimpl->m_vectors.clear();
    if (m_pimpl->xqModel()) m_pimpl->xqModel()->SetNumVectors(0);
}

size_t DataResultGroup::displacementCount() const
{
    return m_pimpl->m_displacements.size();
}

DataResultDisplacement* DataResultGroup::displacement(size_t index)
{
    return index < m_pimpl->m_displacements.size() ? m_pimpl->m_displacements[index].get() : nullptr;
}

const DataResultDisplacement* DataResultGroup::displacement(size_t index) const
{
    return index < m_pimpl->m_displacements.size() ? m_pimpl->m_displacements[index].get() : nullptr;
}

size_t DataResultGroup::displacementIndex(int resultId) const
{
    for (size_t i = 0; i < m_pimpl->m_displacements.size(); ++i)
    {
        const DataResultDisplacement* displacement = m_pimpl->m_displacements[i].get();
        ZRF_ASSERT(displacement);
        if (displacement && displacement->resultId() == resultId) return i;
    }
    return UNDEFINED_SIZE_T;
}

void DataResultGroup::addDisplacement(DataResultDisplacement* displacement)
{
    m_pimpl->addDisplacementResult(displacement);
}

void DataResultGroup::removeAllDisplacements()
{
    m_pimpl->m_displacements.clear();
    if (m_pimpl->xqModel()) m_pimpl->xqModel()->SetNumDisplacements(0);
}

size_t DataResultGroup::symmetricTensorCount() const
{
    return m_pimpl->m_tensors.size();
}

DataResultSymmetricTensor* DataResultGroup::symmetricTensor(size_t index)
{
    return index < m_pimpl->m_tensors.size() ? m_pimpl->m_tensors[index].get() : nullptr;
}

const DataResultSymmetricTensor* DataResultGroup::symmetricTensor(size_t index) const
{
    return index < m_pimpl->m_tensors.size() ? m_pimpl->m_tensors[index].get() : nullptr;
}

size_t DataResultGroup::symmetricTensorIndex(int resultId) const
{
    for (size_t i = 0; i < m_pimpl->m_tensors.size(); ++i)
    {
        const DataResultSymmetricTensor* symmetricTensor = m_pimpl->m_tensors[i].get();
        ZRF_ASSERT(symmetricTensor);
        if (symmetricTensor && symmetricTensor->resultId() == resultId) return i;
    }
    return UNDEFINED_SIZE_T;
}

void DataResultGroup::addSymmetricTensor(DataResultSymmetricTensor* symmetricTensor)
{
    m_pimpl->addSymmetricTensorResult(symmetricTensor);
}

void DataResultGroup::removeAllSymmetricTensors()
{
    m_pimpl->m_tensors.clear();
    if (m_pimpl->xqModel()) m_pimpl->xqModel()->SetNumTensors(0);
}

DataResultTransformation* DataResultGroup::transformation()
{
    return m_pimpl->m_transformation.get();
}

const DataResultTransformation* DataResultGroup::transformation() const
{
    return m_pimpl->m_transformation.get();
}

void DataResultGroup::setTransformation(DataResultTransformation* transformation)
{
    m_pimpl->setTransformationResult(transformation);
}

void DataResultGroup::removeTransformation()
{
    m_pimpl->setTransformationResult(nullptr);
}

DataResultVisibility* DataResultGroup::visibility()
{
    return m_pimpl->m_visibility.get();
}

const DataResultVisibility* DataResultGroup::visibility() const
{
    return m_pimpl->m_visibility.get();
}

void DataResultGroup::setVisibility(DataResultVisibility* visibility)
{
    m_pimpl->setVisibilityResult(visibility);
}

void DataResultGroup::removeVisibility()
{
    m_pimpl->setVisibilityResult(nullptr);
}

} // namespace ug
} // namespace orv
