/*
 * Collects the results that belong to one geometry: lists of scalars, vectors, displacements and
 * symmetric tensors, plus a single transformation and a single visibility. Lookups read the
 * wrapper lists in the private part, by position or by result id. Adding and setting go through
 * the private part, while clearing a list empties the wrappers here and then sets the matching
 * count in the library model to 0. The four lists share two templates, so range and id handling
 * are the same for each.
 */
#include "OrvUnstructGrid/DataResultGroup.h"

#include "OrvUnstructGrid/DataResultGroup_p.h"

#include "OrvCore/Constants.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

namespace {

// The result at index, or null when index is out of range.
template <class Result>
Result* groupResultAt(const std::vector<PtrRef<Result>>& results, size_t index)
{
    // The same check covers an empty list, where no index is in range; the returned pointer is
    // plain, and the list keeps its own reference.
    return index < results.size() ? results[index].get() : nullptr;
}

// The index of the first result with resultId, or UNDEFINED_SIZE_T; a null entry fails the assertion nullText.
template <class Result>
size_t groupResultIndex(const std::vector<PtrRef<Result>>& results, int resultId, const char* nullText)
{
    for (size_t i = 0; i < results.size(); ++i)
    {
        const Result* result = results[i].get();
        // The search goes on past a null entry if the assertion handler returns, which is why the
        // next line tests result again.
        if (!result) zrf::Assert::handleFailedAssert(__FILE__, __LINE__, nullText, nullptr);
        // With ids 7, 4, 7 a search for 7 gives 0, so a later result with a repeated id can be
        // reached by position but not by id.
        if (result && result->resultId() == resultId) return i;
    }
    return UNDEFINED_SIZE_T;
}

} // namespace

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
    // The cast lets the const overload call the private part's geometry() through a non-const
    // pointer; the const return type still keeps callers from changing the geometry.
    return const_cast<DataResultGroupPrivate*>(m_pimpl.get())->geometry();
}

size_t DataResultGroup::scalarCount() const
{
    return m_pimpl->m_scalars.size();
}

DataResultScalar* DataResultGroup::scalar(size_t index)
{
    return groupResultAt(m_pimpl->m_scalars, index);
}

const DataResultScalar* DataResultGroup::scalar(size_t index) const
{
    return groupResultAt(m_pimpl->m_scalars, index);
}

size_t DataResultGroup::scalarIndex(int resultId) const
{
    // The text names the kind of result in the assertion message, since the shared template cannot
    // tell which list it is searching.
    return groupResultIndex(m_pimpl->m_scalars, resultId, "scalar");
}

void DataResultGroup::addScalar(DataResultScalar* scalar)
{
    m_pimpl->addScalarResult(scalar);
}

void DataResultGroup::removeAllScalars()
{
    m_pimpl->m_scalars.clear();
    // The wrappers are cleared even when there is no library model; with one, its count must
    // follow, or it would keep scalars that the group no longer lists.
    if (m_pimpl->xqModel()) m_pimpl->xqModel()->SetNumScalars(0);
}

size_t DataResultGroup::vectorCount() const
{
    return m_pimpl->m_vectors.size();
}

DataResultVector* DataResultGroup::vector(size_t index)
{
    return groupResultAt(m_pimpl->m_vectors, index);
}

const DataResultVector* DataResultGroup::vector(size_t index) const
{
    return groupResultAt(m_pimpl->m_vectors, index);
}

size_t DataResultGroup::vectorIndex(int resultId) const
{
    return groupResultIndex(m_pimpl->m_vectors, resultId, "vector");
}

void DataResultGroup::addVector(DataResultVector* vector)
{
    m_pimpl->addVectorResult(vector);
}

void DataResultGroup::removeAllVectors()
{
    m_pimpl->m_vectors.clear();
    // Only the vector count is reset, so the other kinds of result in the same model stay as they
    // are.
    if (m_pimpl->xqModel()) m_pimpl->xqModel()->SetNumVectors(0);
}

size_t DataResultGroup::displacementCount() const
{
    return m_pimpl->m_displacements.size();
}

DataResultDisplacement* DataResultGroup::displacement(size_t index)
{
    return groupResultAt(m_pimpl->m_displacements, index);
}

const DataResultDisplacement* DataResultGroup::displacement(size_t index) const
{
    return groupResultAt(m_pimpl->m_displacements, index);
}

size_t DataResultGroup::displacementIndex(int resultId) const
{
    return groupResultIndex(m_pimpl->m_displacements, resultId, "displacement");
}

void DataResultGroup::addDisplacement(DataResultDisplacement* displacement)
{
    // Additions are left to the private part instead of being pushed onto the list here, unlike
    // removal, which this class does itself.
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
    return groupResultAt(m_pimpl->m_tensors, index);
}

const DataResultSymmetricTensor* DataResultGroup::symmetricTensor(size_t index) const
{
    return groupResultAt(m_pimpl->m_tensors, index);
}

size_t DataResultGroup::symmetricTensorIndex(int resultId) const
{
    return groupResultIndex(m_pimpl->m_tensors, resultId, "symmetricTensor");
}

void DataResultGroup::addSymmetricTensor(DataResultSymmetricTensor* symmetricTensor)
{
    m_pimpl->addSymmetricTensorResult(symmetricTensor);
}

void DataResultGroup::removeAllSymmetricTensors()
{
    m_pimpl->m_tensors.clear();
    // Symmetric tensors are counted simply as tensors in the library model.
    if (m_pimpl->xqModel()) m_pimpl->xqModel()->SetNumTensors(0);
}

DataResultTransformation* DataResultGroup::transformation()
{
    // Null when no transformation is set; there is one slot, not a list, so no index or id is
    // needed.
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
    // Removal is setting null, so it takes the same path as setTransformation() and needs no
    // separate clearing of the model here.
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
    // As with the transformation, null passed to the common setter empties the slot, after which
    // visibility() is expected to be null.
    m_pimpl->setVisibilityResult(nullptr);
}

} // namespace ug
} // namespace orv
