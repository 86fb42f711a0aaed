/*
 * Keeps a group's public result wrappers in step with the data library's FEM model, in both
 * directions. Adding or setting a result stores the wrapper and hands its library object to the
 * model; updateLkObjects goes the other way and rebuilds the wrappers from what the model holds.
 * Listed results are matched by pointer identity through a ResultWrapperIndex, so a result still
 * in the model keeps its wrapper across an update. The model has to be set before results are
 * added to the lists or an update runs. The conversion functions at the end translate enum values
 * between the two sides, with a fallback for values they do not know.
 */
#include "OrvUnstructGrid/DataResultGroup_p.h"

#include "OrvUnstructGrid/DataResultDisplacement_p.h"
#include "OrvUnstructGrid/DataResultGroup.h"
#include "OrvUnstructGrid/DataResultScalar_p.h"
#include "OrvUnstructGrid/DataResultSymmetricTensor_p.h"
#include "OrvUnstructGrid/DataResultTransformation_p.h"
#include "OrvUnstructGrid/DataResultVector_p.h"
#include "OrvUnstructGrid/DataResultVisibility_p.h"
#include "OrvUnstructGrid/ResultWrapperIndex.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"

#include <unordered_set>

namespace orv {
namespace ug {

namespace {

// Values read from files that the tables or the single-result rules do not allow are not asserted: the
// refusal is logged as an error with the condition text, and a fallback is used.
void reportRefusedGroupValue(const char* what, int value)
{
    // The number is passed apart from the text, so a mapping value of 7 logs "Unsupported result
    // mapping type: 7".
    ZRF_LOG_ERROR(ZRF_LOGGER("orv.comp.UnstructGrid"), zrf::String("%1: %2").arg(zrf::String(what)).arg(value));
}

// Rebuilds results from count model results (xqResultAt(i)), reusing the wrappers found in index and
// creating (create(xqResult)) and indexing the others; every wrapper's part list is then rebuilt. A null
// model result is skipped after the failed assertion with nullText. When the old list held a wrapper the
// new one does not, the index is marked stale: that wrapper may be released with the old list.
template <class ResultPrivate, class Result, class XqResultAt, class Create>
void wrapModelResults(std::vector<PtrRef<Result>>& results, int count, XqResultAt xqResultAt, const char* nullText,
                      ResultWrapperIndex* index, Create create)
{
    // The new list is built aside while results still holds its references, so wrappers that exist
    // only there stay alive long enough to be found and reused.
    std::vector<PtrRef<Result>> wrapped;
    // A negative count would turn into a huge size_t and make reserve throw, so it is treated as
    // zero, as the loop does.
    wrapped.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
    {
        auto* xqResult = xqResultAt(i);
        if (!xqResult)
        {
            // Skipping closes the gap: with three model results and a null at 1, the wrappers of 0
            // and 2 end up at positions 0 and 1, so list positions match the model's only while it
            // has no null entries.
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, nullText, nullptr);
            continue;
        }
        PtrRef<Result> result = index->find(xqResult);
        if (result.isNull())
        {
            result = create(xqResult);
            // Indexing at once lets a later occurrence of the same library object, in this list or
            // in another group using the same index, share this wrapper instead of getting a
            // second one.
            index->add(xqResult, result.get());
        }
        // Reused wrappers need this too, because the parts of a library result can change while
        // the result object stays the same.
        ResultPrivate::get(result.get())->updateLkObjects(nullptr);
        wrapped.push_back(result);
    }
    // From here on wrapped holds the old list, which keeps its wrappers alive until the function
    // returns, so the pointers compared below are still valid.
    results.swap(wrapped);
    // An empty old list cannot have lost a wrapper, and an index already marked stale needs no
    // second check.
    if (!wrapped.empty() && !index->isStale())
    {
        // Going from wrappers A and B to A and C leaves B out of this set, which marks the index
        // stale; going from A to A and C loses nothing and does not.
        std::unordered_set<const Result*> kept;
        for (const PtrRef<Result>& result : results) kept.insert(result.get());
        for (const PtrRef<Result>& result : wrapped)
        {
            if (kept.count(result.get()) == 0)
            {
                index->markStale();
                break;
            }
        }
    }
}

// The entry of results whose wrapped object (xqOf) is xqResult, or null; a null entry fails the assertion
// nullText.
template <class Result, class XqResult, class XqOf>
Result* findGroupResult(const std::vector<PtrRef<Result>>& results, const XqResult* xqResult, const char* nullText,
                        XqOf xqOf)
{
    for (const PtrRef<Result>& result : results)
    {
        // The search goes on after a null entry, so one bad slot does not hide a match behind it.
        if (result.isNull()) zrf::Assert::handleFailedAssert(__FILE__, __LINE__, nullText, nullptr);
        if (!result.isNull() && xqOf(result.get()) == xqResult) return result.get();
    }
    return nullptr;
}

} // namespace

// The group starts without a model; setXqModel has to supply one before the add methods for the
// four lists or updateLkObjects can do their work.
DataResultGroupPrivate::DataResultGroupPrivate(DataGeometry* geometry) : m_geometry(geometry)
{
}

// Matches the address of the library object, not the result id, so two results with the same id
// stay distinct.
DataResultScalar* DataResultGroupPrivate::findScalar(const XQDataScalarResult* xqResult) const
{
    return findGroupResult(m_scalars, xqResult, "!scalar.isNull()",
                           [](DataResultScalar* result) { return DataResultScalarPrivate::get(result)->xqScalarResult(); });
}

DataResultVector* DataResultGroupPrivate::findVector(const XQDataVectorResult* xqResult) const
{
    return findGroupResult(m_vectors, xqResult, "!vector.isNull()",
                           [](DataResultVector* result) { return DataResultVectorPrivate::get(result)->xqVectorResult(); });
}

DataResultSymmetricTensor* DataResultGroupPrivate::findSymmetricTensor(const XQDataTensorResult* xqResult) const
{
    return findGroupResult(m_tensors, xqResult, "!tensor.isNull()",
                           [](DataResultSymmetricTensor* result) { return DataResultSymmetricTensorPrivate::get(result)->xqTensorResult(); });
}

DataResultDisplacement* DataResultGroupPrivate::findDisplacement(const XQDataDisplacements* xqResult) const
{
    return findGroupResult(m_displacements, xqResult, "!displacement.isNull()",
                           [](DataResultDisplacement* result) { return DataResultDisplacementPrivate::get(result)->xqDisplacements(); });
}

// Appends to the wrapper list and to the model in the same call, which keeps both in the same
// order. The vector, tensor and displacement versions follow the same pattern.
void DataResultGroupPrivate::addScalarResult(DataResultScalar* result)
{
    ZRF_ASSERT_RETURN(result);
    // Both checks come before either list is touched, so a refused call leaves the wrapper list
    // and the model as they were.
    ZRF_ASSERT_RETURN(m_xqModel.p());
    m_scalars.emplace_back(result);
    m_xqModel->AddScalar(DataResultScalarPrivate::get(result)->xqScalarResult());
}

void DataResultGroupPrivate::addVectorResult(DataResultVector* result)
{
    ZRF_ASSERT_RETURN(result);
    ZRF_ASSERT_RETURN(m_xqModel.p());
    m_vectors.emplace_back(result);
    m_xqModel->AddVector(DataResultVectorPrivate::get(result)->xqVectorResult());
}

void DataResultGroupPrivate::addSymmetricTensorResult(DataResultSymmetricTensor* result)
{
    ZRF_ASSERT_RETURN(result);
    ZRF_ASSERT_RETURN(m_xqModel.p());
    m_tensors.emplace_back(result);
    m_xqModel->AddTensor(DataResultSymmetricTensorPrivate::get(result)->xqTensorResult());
}

// Uses the library object held by the wrapper itself, so findDisplacement and a later
// updateLkObjects can recognize the entry by its address.
void DataResultGroupPrivate::addDisplacementResult(DataResultDisplacement* result)
{
    ZRF_ASSERT_RETURN(result);
    ZRF_ASSERT_RETURN(m_xqModel.p());
    m_displacements.emplace_back(result);
    m_xqModel->AddDisplacements(DataResultDisplacementPrivate::get(result)->xqDisplacements());
}

// Unlike the list results, this one is stored even when there is no model yet; only the model side
// is then left out.
void DataResultGroupPrivate::setTransformationResult(DataResultTransformation* transformation)
{
    m_transformation = transformation;
    if (!m_xqModel.p()) return;
    // Clearing first keeps at most one transformation in the model, and for a null argument it is
    // the whole removal.
    m_xqModel->DeleteAllTransformations();
    if (transformation)
        m_xqModel->AddTransformations(DataResultTransformationPrivate::get(transformation)->xqTransformations());
}

// Works like setTransformationResult: the wrapper is replaced first, then the model's visibility
// results are cleared and the new one, if not null, is added.
void DataResultGroupPrivate::setVisibilityResult(DataResultVisibility* visibility)
{
    m_visibility = visibility;
    if (!m_xqModel.p()) return;
    m_xqModel->DeleteAllVisibilityResults();
    if (visibility) m_xqModel->AddVisibilityResult(DataResultVisibilityPrivate::get(visibility)->xqVisibilityResult());
}

// Covers only the four list kinds. The transformation and visibility are not indexed, because
// updateLkObjects compares them directly with the wrapper the group already holds.
void DataResultGroupPrivate::addToIndex(ResultWrapperIndex* index) const
{
    for (const PtrRef<DataResultScalar>& result : m_scalars)
    {
        if (!result.isNull()) index->add(DataResultScalarPrivate::get(result.get())->xqScalarResult(), result.get());
    }
    for (const PtrRef<DataResultVector>& result : m_vectors)
    {
        if (!result.isNull()) index->add(DataResultVectorPrivate::get(result.get())->xqVectorResult(), result.get());
    }
    for (const PtrRef<DataResultSymmetricTensor>& result : m_tensors)
    {
        if (!result.isNull()) index->add(DataResultSymmetricTensorPrivate::get(result.get())->xqTensorResult(), result.get());
    }
    for (const PtrRef<DataResultDisplacement>& result : m_displacements)
    {
        if (!result.isNull()) index->add(DataResultDisplacementPrivate::get(result.get())->xqDisplacements(), result.get());
    }
}

// Goes through the four lists first, then the two single results. With a shared index, wrappers
// can also be taken over from other groups; with null, only this group's own can be reused.
void DataResultGroupPrivate::updateLkObjects(ResultWrapperIndex* sourceIndex)
{
    ZRF_ASSERT_RETURN(m_xqModel.p());
    // Declared outside the branch because index may point to it for the rest of the method.
    ResultWrapperIndex ownIndex;
    ResultWrapperIndex* index = sourceIndex;
    if (!index)
    {
        // Has to run before the first list is rebuilt, since it reads the old wrappers from the
        // member lists.
        addToIndex(&ownIndex);
        index = &ownIndex;
    }

    // The model calls supply count and entries, and the last lambda runs only for library objects
    // without an indexed wrapper.
    wrapModelResults<DataResultScalarPrivate>(
        m_scalars, m_xqModel->GetNumScalars(), [this](int i) { return m_xqModel->GetScalar(i); }, "xqScalar", index,
        [](XQDataScalarResult* xqResult) {
            PtrRef<DataResultScalar> result =
                new DataResultScalar(xqResult->GetID().GetResultID(), mappingType(xqResult->GetResultMapping()));
            // The constructor gave the wrapper a library result of its own; this replaces it with
            // the model's, so that both sides refer to the same object. The mapping had to go
            // through the constructor, as the wrapper keeps its own copy.
            DataResultScalarPrivate::get(result.get())->setXQScalarResult(xqResult);
            return result;
        });
    wrapModelResults<DataResultVectorPrivate>(
        m_vectors, m_xqModel->GetNumVectors(), [this](int i) { return m_xqModel->GetVector(i); }, "xqVector", index,
        [](XQDataVectorResult* xqResult) {
            PtrRef<DataResultVector> result =
                new DataResultVector(xqResult->GetID().GetResultID(), mappingType(xqResult->GetResultMapping()));
            DataResultVectorPrivate::get(result.get())->setXQVectorResult(xqResult);
            return result;
        });
    wrapModelResults<DataResultSymmetricTensorPrivate>(
        m_tensors, m_xqModel->GetNumTensors(), [this](int i) { return m_xqModel->GetTensor(i); }, "xqTensor", index,
        [](XQDataTensorResult* xqResult) {
            PtrRef<DataResultSymmetricTensor> result = new DataResultSymmetricTensor(
                xqResult->GetID().GetResultID(), mappingType(xqResult->GetResultMapping()));
            DataResultSymmetricTensorPrivate::get(result.get())->setXQTensorResult(xqResult);
            return result;
        });
    // Displacements are created from the id alone, with no mapping to convert.
    wrapModelResults<DataResultDisplacementPrivate>(
        m_displacements, m_xqModel->GetNumDisplacements(), [this](int i) { return m_xqModel->GetDisplacements(i); },
        "xqDisplacements", index, [](XQDataDisplacements* xqResult) {
            PtrRef<DataResultDisplacement> result = new DataResultDisplacement(xqResult->GetID());
            DataResultDisplacementPrivate::get(result.get())->setXQDisplacements(xqResult);
            return result;
        });

    const int transformationCount = m_xqModel->GetNumTransformations();
    // Index 0 is requested only when the model reports an entry. With two entries the count 2 is
    // logged and the first is still used; with none the pointer stays null and the wrapper is
    // dropped below.
    XQDataTransformations* xqTransformations = transformationCount > 0 ? m_xqModel->GetTransformations(0) : nullptr;
    if (transformationCount > 1)
        reportRefusedGroupValue("m_femModel->GetNumTransformations() == 1: more than one transformation result, the first is used",
                                transformationCount);
    if (transformationCount > 0 && !xqTransformations)
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "xqTransformation", nullptr);
    if (!xqTransformations)
    {
        // Reached both when the model has no transformation and when its first entry is null.
        m_transformation = nullptr;
    }
    else if (m_transformation.isNull() ||
             DataResultTransformationPrivate::get(m_transformation.get())->xqTransformations() != xqTransformations)
    {
        // Created only when the library object differs from the one already wrapped, so callers
        // holding the current wrapper keep a valid match across updates.
        m_transformation = new DataResultTransformation;
        DataResultTransformationPrivate::get(m_transformation.get())->setXQTransformations(xqTransformations);
    }

    const int visibilityCount = m_xqModel->GetNumVisibilityResults();
    XQDataVisibilityResult* xqVisibility = visibilityCount > 0 ? m_xqModel->GetVisibilityResult(0) : nullptr;
    if (visibilityCount > 1)
        reportRefusedGroupValue("m_femModel->GetNumVisibilityResults() == 1: more than one visibility result, the first is used",
                                visibilityCount);
    if (visibilityCount > 0 && !xqVisibility)
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "xqVisibilityResult", nullptr);
    if (!xqVisibility)
    {
        m_visibility = nullptr;
    }
    else
    {
        // Same identity test as for the transformation, but nested so that the refresh after it
        // also runs for a wrapper that is kept.
        if (m_visibility.isNull() ||
            DataResultVisibilityPrivate::get(m_visibility.get())->xqVisibilityResult() != xqVisibility)
        {
            m_visibility = new DataResultVisibility;
            DataResultVisibilityPrivate::get(m_visibility.get())->setXQVisibilityResult(xqVisibility);
        }
        // The library object may be the same and still have changed contents, so this is not
        // limited to new wrappers.
        DataResultVisibilityPrivate::get(m_visibility.get())->updateLkObjects(nullptr);
    }
}

// Library to public. Values 1 to 4 and 99 are known; a 5, for instance, is logged and read as
// PER_NODE, so loading goes on.
ResultMapping DataResultGroupPrivate::mappingType(XQFEMResultMappingType mapping)
{
    // Switching on the int rather than the enum lets values without an enumerator reach the
    // default branch.
    switch (static_cast<int>(mapping))
    {
    case 1: return PER_NODE;
    case 2: return PER_ELEMENT;
    case 3: return PER_ELEMENT_NODE;
    case 4: return PER_ELEMENT_SURFACE;
    case 99: return UNDEFINED_MAPPING;
    default: break;
    }
    reportRefusedGroupValue("Unsupported result mapping type", mapping);
    return PER_NODE;
}

// Public to library. The accepted numbers are the same on both sides, so a cast is enough once the
// value has been checked.
XQFEMResultMappingType DataResultGroupPrivate::mappingType(ResultMapping mapping)
{
    switch (static_cast<int>(mapping))
    {
    case 1: case 2: case 3: case 4: case 99: return static_cast<XQFEMResultMappingType>(mapping);
    default: break;
    }
    ZRF_ASSERT_MSG(false, "Unsupported result mapping type");
    return XQFEM_RESMAPPING_NODES;
}

// Library to public, where 0 means no strain type. The opposite direction expects 99 for that, so
// the two enums cannot simply be cast.
StrainType DataResultGroupPrivate::strainType(XQFEMStrainType strainType)
{
    switch (static_cast<int>(strainType))
    {
    case 0: return NO_STRAIN_TYPE;
    case 1: return ENGINEERING;
    case 2: return STANDARD;
    default: break;
    }
    reportRefusedGroupValue("Unsupported strain result type", strainType);
    return NO_STRAIN_TYPE;
}

// Public to library: 1 and 2 keep their numbers, 99 becomes XQ_STRAIN_NONE, and a public 0 fails
// the assertion and gives the same fallback.
XQFEMStrainType DataResultGroupPrivate::strainType(StrainType strainType)
{
    switch (static_cast<int>(strainType))
    {
    case 1: return XQ_STRAIN_ENGINEERING;
    case 2: return XQ_STRAIN_STANDARD;
    case 99: return XQ_STRAIN_NONE;
    default: break;
    }
    ZRF_ASSERT_MSG(false, "Unsupported strain result type");
    return XQ_STRAIN_NONE;
}

// Library to public. The numbering differs between the sides: a library 4 is a visibility and 5 a
// symmetric tensor, while the public values 4 and 5 are the other way round.
ResultType DataResultGroupPrivate::resultType(XQFEMResultType resultType)
{
    switch (static_cast<int>(resultType))
    {
    case 0: return NO_RESULT_TYPE;
    case 1: return SCALAR;
    case 2: return VECTOR;
    case 3: return DISPLACEMENT;
    case 4: return VISIBILITY;
    case 5: return SYMMETRIC_TENSOR;
    case 6: return ELEMENT_RESULT;
    default: break;
    }
    reportRefusedGroupValue("Unsupported result type", resultType);
    // Distinct from NO_RESULT_TYPE, so callers can tell an unknown library value from an explicit
    // "none".
    return UNDEFINED_RESULT_TYPE;
}

// Public to library, with 4 and 5 exchanged as described above. The public value for "none" is 7,
// not 0, so 0 ends in the assertion and the fallback.
XQFEMResultType DataResultGroupPrivate::resultType(ResultType resultType)
{
    switch (static_cast<int>(resultType))
    {
    case 1: return XQ_RESTYPE_SCALAR;
    case 2: return XQ_RESTYPE_VECTOR;
    case 3: return XQ_RESTYPE_DISPLACEMENT;
    case 4: return XQ_RESTYPE_TENSOR;
    case 5: return XQ_RESTYPE_VISIBILITY;
    case 6: return XQ_RESTYPE_ELEMENT;
    case 7: return XQ_RESTYPE_NONE;
    default: break;
    }
    ZRF_ASSERT_MSG(false, "Unsupported result type");
    return XQ_RESTYPE_NONE;
}

// Library to public. Both enums share the numbers 0 to 18 and 99, so these are cast unchanged; 19
// is logged and gives NOT_DERIVED. A new operation needs the same number on both sides and a wider
// range in both functions.
DeriveOperation DataResultGroupPrivate::deriveOperation(XQFEMResultDeriveOperation operation)
{
    const int value = static_cast<int>(operation);
    if ((value >= 0 && value <= 18) || value == 99) return static_cast<DeriveOperation>(value);
    reportRefusedGroupValue("Unsupported result derive operation", value);
    return NOT_DERIVED;
}

// The range must stay equal to the one in the opposite direction, otherwise an operation could be
// read from the library but not written back.
XQFEMResultDeriveOperation DataResultGroupPrivate::deriveOperation(DeriveOperation operation)
{
    const int value = static_cast<int>(operation);
    if ((value >= 0 && value <= 18) || value == 99) return static_cast<XQFEMResultDeriveOperation>(value);
    ZRF_ASSERT_MSG(false, "Unsupported result derive operation");
    return XQ_DERIVE_NONE;
}

// Null in gives null out, but a caller that dereferences the result directly must pass a real
// group.
DataResultGroupPrivate* DataResultGroupPrivate::get(DataResultGroup* group)
{
    return group ? group->m_pimpl.get() : nullptr;
}

const DataResultGroupPrivate* DataResultGroupPrivate::get(const DataResultGroup* group)
{
    return group ? group->m_pimpl.get() : nullptr;
}

} // namespace ug
} // namespace orv
