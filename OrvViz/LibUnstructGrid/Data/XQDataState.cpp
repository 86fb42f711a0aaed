/*
 * Answers queries about one state by walking its list of model slots, in which a slot may be empty
 * and a model may lack a geometry. Part queries share one walk that numbers the parts across
 * models: the count, the index lookup and the part instance ID all rest on it, so they agree as
 * long as the same ID list is passed to each. Result lookups run the other way, from a part
 * instance ID to a model, then to a part index, then to that part's entry in the result. Range
 * queries merge what the models report, and the remaining totals and clean-up calls loop over the
 * slots. Non-const accessors mostly reuse their const twins and cast the result back.
 */
#include "LibUnstructGrid/Data/XQDataState.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"

#include <atomic>

namespace {

// Calls visit(model) for the models in global part order: every non-empty slot, or with femModelIDs the
// first model of each listed ID in list order. Models without a geometry are passed over. visit returns
// true to stop the walk.
template <class LIST, class VISIT>
void WalkModels(const LIST& models, const XQIntArray* femModelIDs, VISIT visit)
{
    // The list sets the order as well as the choice of models. An ID listed twice is visited
    // twice, so with the list 7, 7 the parts of model 7 are numbered twice in a row.
    if (femModelIDs) {
        for (int k = 0; k < femModelIDs->GetNumItems(); ++k) {
            // An ID without a model gives a negative index, which must be caught before At is
            // called; the walk then goes on with the next ID.
            const int index = models.IndexOf((*femModelIDs)[k]);
            const XQDataFEMModel* model = index < 0 ? nullptr : models.At(index);
            if (model && model->GetGeometry() && visit(model)) {
                return;
            }
        }
        return;
    }
    // Without a list, models that share an ID are each visited. A list holding the same IDs would
    // visit the first of them repeatedly instead, so null and a full list give the same numbering
    // just when the IDs are unique.
    for (int i = 0; i < models.GetNum(); ++i) {
        const XQDataFEMModel* model = models.At(i);
        if (model && model->GetGeometry() && visit(model)) {
            return;
        }
    }
}

// Merges the valid ranges that rangeOf(model, &mm) reports for every model with the ID (-1: all).
template <class LIST, class RANGE_OF>
bool MergeModelRanges(const LIST& models, int femModelID, XQRealMinMax* mm, RANGE_OF rangeOf)
{
    ZRF_ASSERT_RETURN_VALUE(mm, false);
    // Clears what the caller's range held, so that the answer depends on the matching models
    // alone.
    mm->Reset();
    for (int i = 0; i < models.GetNum(); ++i) {
        const XQDataFEMModel* model = models.At(i);
        // Does not stop at the first match: models that share the ID all add their range, unlike
        // the lookups by ID, which take the first.
        if (!model || (femModelID != -1 && model->GetID() != femModelID)) {
            continue;
        }
        // A new range for each model, so that one that reports nothing cannot pass on the bounds
        // of the model before it.
        XQRealMinMax modelRange;
        if (rangeOf(model, &modelRange)) {
            mm->Update(modelRange, true);
        }
    }
    return mm->IsValid(false);
}

} // namespace

XQDataState::XQDataState() = default;

namespace {
// One counter for the states of all lists. XQDataStateIPArray compares it with the value it last
// saw, so an ID change in one list also makes the other lists rebuild their index at their next
// lookup.
std::atomic<unsigned long long> g_listedIDChanges{0};
} // namespace

void XQDataState::SetID(int id)
{
    // Setting the same ID again must not count, or it would force needless index rebuilds. A state
    // not yet stored may change freely, since no index holds its ID. For a listed state with ID 3,
    // SetID(5) adds one and a second SetID(5) adds nothing.
    if (id != m_id && m_listed) {
        // Relaxed order keeps the count exact across threads but orders no other memory: a thread
        // that sees the new count is not thereby sure to see the new m_id.
        g_listedIDChanges.fetch_add(1, std::memory_order_relaxed);
    }
    m_id = id;
}

unsigned long long XQDataState::GetListedIDChangeCount()
{
    return g_listedIDChanges.load(std::memory_order_relaxed);
}

XQDataState::~XQDataState()
{
    m_models.Clear();
}

XQDataStateInfo* XQDataState::GetMetaData()
{
    // The cast to const picks the const overload; without it this method would call itself without
    // end.
    return const_cast<XQDataStateInfo*>(static_cast<const XQDataState*>(this)->GetMetaData());
}

const XQDataStateInfo* XQDataState::GetMetaData() const
{
    if (!m_database) {
        return nullptr;
    }
    const XQDatabaseMetaData* metaData = m_database->GetMetaData();
    // Looked up by the current ID on each call and not cached, so after SetID the answer is the
    // info of the new ID.
    return metaData ? metaData->m_stateInfos.GetByID(m_id) : nullptr;
}

void XQDataState::GetFEMModelIDs(XQIntArray* ids) const
{
    ZRF_ASSERT_RETURN(ids);
    for (int i = 0; i < m_models.GetNum(); ++i) {
        if (const XQDataFEMModel* model = m_models.At(i)) {
            ids->AddGrow(model->GetID());
        }
    }
}

XQDataFEMGeometry* XQDataState::GetFEMGeometryByID(int geometryID)
{
    const int index = GetFEMModelIndexFromGeometryID(geometryID);
    // No null checks are needed here: the index search returns just slots that hold a model with a
    // geometry.
    return index < 0 ? nullptr : m_models.At(index)->GetGeometry();
}

const XQDataFEMGeometry* XQDataState::GetFEMGeometryByID(int geometryID) const
{
    const int index = GetFEMModelIndexFromGeometryID(geometryID);
    return index < 0 ? nullptr : m_models.At(index)->GetGeometry();
}

void XQDataState::GetFEMGeometryIDs(XQIntArray* ids, const XQIntArray* femModelIDs) const
{
    ZRF_ASSERT_RETURN(ids);
    for (int i = 0; i < m_models.GetNum(); ++i) {
        const XQDataFEMModel* model = m_models.At(i);
        // The filter works on models, not geometries: a geometry shared by a listed and an
        // unlisted model is still reported, through the listed one.
        if (!model || !model->GetGeometry() || (femModelIDs && femModelIDs->Find(model->GetID(), 0, true) < 0)) {
            continue;
        }
        ids->AddUniqueGrow(model->GetGeometry()->GetID());
    }
}

int XQDataState::GetFEMModelIndexFromGeometryID(int geometryID) const
{
    for (int i = 0; i < m_models.GetNum(); ++i) {
        const XQDataFEMModel* model = m_models.At(i);
        if (model && model->GetGeometry() && model->GetGeometry()->GetID() == geometryID) {
            return i;
        }
    }
    return -1;
}

int XQDataState::GetNumParts(const XQIntArray* femModelIDs) const
{
    int count = 0;
    // The visitor returns false so that the walk reaches the end. A geometry shared by two models
    // counts once for each, as the index lookup below also numbers it.
    WalkModels(m_models, femModelIDs, [&](const XQDataFEMModel* model) {
        count += model->GetGeometry()->GetNumParts();
        return false;
    });
    return count;
}

bool XQDataState::GetFEMModelAndPartIndex(int iGlobalIndex, int* piLocalIndex, const XQDataFEMModel** model,
                                          const XQIntArray* femModelIDs) const
{
    // A negative index would pass the comparison in the walk at the first model and yield a
    // negative local index, so it has to be refused up front.
    ZRF_ASSERT_RETURN_VALUE(iGlobalIndex >= 0, false);
    ZRF_ASSERT_RETURN_VALUE(piLocalIndex, false);
    bool found = false;
    int passed = 0;
    WalkModels(m_models, femModelIDs, [&](const XQDataFEMModel* candidate) {
        const int n = candidate->GetGeometry()->GetNumParts();
        // passed is the number of parts in the models already walked. With models of 3, 0 and 4
        // parts, index 5 fails 5 < 3 twice, then meets 5 < 7 with passed at 3, giving local index
        // 2 in the third model. The strict comparison also keeps a model without parts from
        // matching.
        if (iGlobalIndex < passed + n) {
            *piLocalIndex = iGlobalIndex - passed;
            if (model) {
                *model = candidate;
            }
            // The walk does not report whether it was stopped, so this flag tells a hit from
            // running past the end.
            found = true;
            return true;
        }
        passed += n;
        return false;
    });
    return found;
}

bool XQDataState::GetFEMModelAndPartIndex(int iGlobalIndex, int* piLocalIndex, XQDataFEMModel** model,
                                          const XQIntArray* femModelIDs)
{
    const XQDataFEMModel* found = nullptr;
    // The const overload fills a local pointer, and the caller's model is written after success,
    // so a failed lookup leaves it as it was.
    if (!static_cast<const XQDataState*>(this)->GetFEMModelAndPartIndex(iGlobalIndex, piLocalIndex, &found,
                                                                         femModelIDs)) {
        return false;
    }
    if (model) {
        *model = const_cast<XQDataFEMModel*>(found);
    }
    return true;
}

XQDataFEMModel* XQDataState::GetFEMModelByPartIndex(int iGlobalIndex, const XQIntArray* femModelIDs)
{
    int local = -1;
    XQDataFEMModel* model = nullptr;
    return GetFEMModelAndPartIndex(iGlobalIndex, &local, &model, femModelIDs) ? model : nullptr;
}

const XQDataFEMPart* XQDataState::GetFEMPart(int iGlobalIndex, const XQIntArray* femModelIDs) const
{
    int local = -1;
    const XQDataFEMModel* model = nullptr;
    if (!GetFEMModelAndPartIndex(iGlobalIndex, &local, &model, femModelIDs)) {
        return nullptr;
    }
    // Success guarantees a model with a geometry, so both are used unchecked.
    return model->GetGeometry()->GetPart(local);
}

XQDataFEMPart* XQDataState::GetFEMPart(int iGlobalIndex, const XQIntArray* femModelIDs)
{
    return const_cast<XQDataFEMPart*>(static_cast<const XQDataState*>(this)->GetFEMPart(iGlobalIndex, femModelIDs));
}

XQPartInstanceID XQDataState::GetPartInstanceID(int iGlobalIndex, const XQIntArray* femModelIDs) const
{
    int local = -1;
    const XQDataFEMModel* model = nullptr;
    if (!GetFEMModelAndPartIndex(iGlobalIndex, &local, &model, femModelIDs)) {
        return XQPartInstanceID();
    }
    const XQDataFEMPart* part = model->GetGeometry()->GetPart(local);
    if (!part) {
        return XQPartInstanceID();
    }
    // FindInstance can lead this ID back to the same part provided model IDs are unique in the
    // state. If two models share an ID, an instance taken from the second resolves through the
    // first.
    return XQPartInstanceID(part->GetPartID(), m_id, model->GetID());
}

// Common first step of the per-part lookups. partIndex is left alone when the model is missing,
// which is why callers start it at -1, and may be negative when the part is missing; it may be
// used just when the returned model is not null.
const XQDataFEMModel* XQDataState::FindInstance(const XQPartInstanceID& part, int* partIndex) const
{
    const XQDataFEMModel* model = m_models.GetByID(part.GetFEMModelID());
    if (!model) {
        return nullptr;
    }
    *partIndex = model->GetPartIndex(part.GetPartID());
    return *partIndex < 0 ? nullptr : model;
}

const XQDataPartScalarResult* XQDataState::GetScalarPart(const XQPartInstanceID& part, XQResultID id) const
{
    int partIndex = -1;
    // The chain carries null forward: a result implies a model, and a model implies that
    // FindInstance has set a part index of 0 or more. An ID of -1 skips the search altogether.
    const XQDataFEMModel* model = id.GetResultID() == -1 ? nullptr : FindInstance(part, &partIndex);
    const XQDataScalarResult* result = model ? model->GetScalarByID(id) : nullptr;
    return result ? result->GetPart(partIndex) : nullptr;
}

XQDataPartScalarResult* XQDataState::GetScalarPart(const XQPartInstanceID& part, XQResultID id)
{
    return const_cast<XQDataPartScalarResult*>(static_cast<const XQDataState*>(this)->GetScalarPart(part, id));
}

const XQDataPartVectorResult* XQDataState::GetVectorPart(const XQPartInstanceID& part, XQResultID id) const
{
    int partIndex = -1;
    const XQDataFEMModel* model = id.GetResultID() == -1 ? nullptr : FindInstance(part, &partIndex);
    const XQDataVectorResult* result = model ? model->GetVectorByID(id) : nullptr;
    return result ? result->GetPart(partIndex) : nullptr;
}

XQDataPartVectorResult* XQDataState::GetVectorPart(const XQPartInstanceID& part, XQResultID id)
{
    return const_cast<XQDataPartVectorResult*>(static_cast<const XQDataState*>(this)->GetVectorPart(part, id));
}

const XQDataPartTensorResult* XQDataState::GetTensorPart(const XQPartInstanceID& part, XQResultID id) const
{
    int partIndex = -1;
    const XQDataFEMModel* model = id.GetResultID() == -1 ? nullptr : FindInstance(part, &partIndex);
    const XQDataTensorResult* result = model ? model->GetTensorByID(id) : nullptr;
    return result ? result->GetPart(partIndex) : nullptr;
}

XQDataPartTensorResult* XQDataState::GetTensorPart(const XQPartInstanceID& part, XQResultID id)
{
    return const_cast<XQDataPartTensorResult*>(static_cast<const XQDataState*>(this)->GetTensorPart(part, id));
}

const XQDataPartElementResult* XQDataState::GetElementResultPart(const XQPartInstanceID& part, XQResultID id) const
{
    int partIndex = -1;
    const XQDataFEMModel* model = id.GetResultID() == -1 ? nullptr : FindInstance(part, &partIndex);
    const XQDataElementResult* result = model ? model->GetElementResultByID(id) : nullptr;
    return result ? result->GetPart(partIndex) : nullptr;
}

XQDataPartElementResult* XQDataState::GetElementResultPart(const XQPartInstanceID& part, XQResultID id)
{
    return const_cast<XQDataPartElementResult*>(
        static_cast<const XQDataState*>(this)->GetElementResultPart(part, id));
}

const XQDataPartDisplacements* XQDataState::GetDisplacementPart(const XQPartInstanceID& part, int displacementID) const
{
    int partIndex = -1;
    // Displacements are keyed by a plain integer, so -1 is tested directly and not through a
    // result ID.
    const XQDataFEMModel* model = displacementID == -1 ? nullptr : FindInstance(part, &partIndex);
    const XQDataDisplacements* result = model ? model->GetDisplacementsByID(displacementID) : nullptr;
    return result ? result->GetPart(partIndex) : nullptr;
}

XQDataPartDisplacements* XQDataState::GetDisplacementPart(const XQPartInstanceID& part, int displacementID)
{
    return const_cast<XQDataPartDisplacements*>(
        static_cast<const XQDataState*>(this)->GetDisplacementPart(part, displacementID));
}

const XQDataPartVisibilityResult* XQDataState::GetVisibilityPart(const XQPartInstanceID& part, int visibilityID) const
{
    int partIndex = -1;
    const XQDataFEMModel* model = FindInstance(part, &partIndex);
    const XQDataVisibilityResult* result = model ? model->GetVisibilityResultByID(visibilityID) : nullptr;
    return result ? result->GetPart(partIndex) : nullptr;
}

XQDataPartVisibilityResult* XQDataState::GetVisibilityPart(const XQPartInstanceID& part, int visibilityID)
{
    return const_cast<XQDataPartVisibilityResult*>(
        static_cast<const XQDataState*>(this)->GetVisibilityPart(part, visibilityID));
}

const XQMatrix4* XQDataState::GetTransformationMatrix(const XQPartInstanceID& part, int transformationID) const
{
    int partIndex = -1;
    const XQDataFEMModel* model = FindInstance(part, &partIndex);
    const XQDataTransformations* result = model ? model->GetTransformationsByID(transformationID) : nullptr;
    // GetMatrix hands out a reference and so cannot signal a missing entry; the index is checked
    // against the matrix count first.
    if (!result || partIndex >= result->GetNumMatrices()) {
        return nullptr;
    }
    // Points into the transformation result, so the pointer must not be kept beyond the life of
    // that result's matrices.
    return &result->GetMatrix(partIndex);
}

bool XQDataState::GetScalarMinMax(int femModelID, XQResultID id, XQRealMinMax* mm,
                                  XQFEMResultMappingType mapping) const
{
    // The mapping reaches the model through the capture, since the merge helper knows just the
    // model and the range.
    return MergeModelRanges(m_models, femModelID, mm, [&](const XQDataFEMModel* model, XQRealMinMax* range) {
        return model->GetScalarMinMax(id, range, mapping);
    });
}

bool XQDataState::GetVectorMinMax(int femModelID, XQResultID id, XQRealMinMax* mm) const
{
    return MergeModelRanges(m_models, femModelID, mm, [&](const XQDataFEMModel* model, XQRealMinMax* range) {
        return model->GetVectorMinMax(id, range);
    });
}

bool XQDataState::GetDisplacementMinMax(int femModelID, int displacementID, XQRealMinMax* mm) const
{
    return MergeModelRanges(m_models, femModelID, mm, [&](const XQDataFEMModel* model, XQRealMinMax* range) {
        return model->GetDisplacementMinMax(displacementID, range);
    });
}

bool XQDataState::GetBoundingBox(XQBox* box, int displacementID, int transformationID)
{
    ZRF_ASSERT_RETURN_VALUE(box, false);
    box->Reset();
    bool visited = false;
    for (int i = 0; i < m_models.GetNum(); ++i) {
        XQDataFEMModel* model = m_models.At(i);
        if (!model) {
            continue;
        }
        // Set before the box is asked for, so true means that a model exists, not that the box has
        // content. A state whose models all lack a geometry returns true with the box still reset.
        visited = true;
        XQBox modelBox;
        // A model without a geometry adds nothing, not the origin.
        if (model->GetBoundingBox(&modelBox, displacementID, transformationID)) {
            box->Add(modelBox);
        }
    }
    return visited;
}

int XQDataState::GetTotalNumNodes() const
{
    int total = 0;
    for (int i = 0; i < m_models.GetNum(); ++i) {
        const XQDataFEMModel* model = m_models.At(i);
        // Takes in all slots with a geometry, with no ID filter, which matches the part walk
        // without a list.
        if (model && model->GetGeometry()) {
            total += model->GetGeometry()->GetTotalNumNodes();
        }
    }
    return total;
}

int XQDataState::GetTotalNumElements() const
{
    int total = 0;
    for (int i = 0; i < m_models.GetNum(); ++i) {
        const XQDataFEMModel* model = m_models.At(i);
        if (model && model->GetGeometry()) {
            total += model->GetGeometry()->GetTotalNumElements();
        }
    }
    return total;
}

int XQDataState::GetTotalNumElementNodes() const
{
    int total = 0;
    for (int i = 0; i < m_models.GetNum(); ++i) {
        const XQDataFEMModel* model = m_models.At(i);
        if (model && model->GetGeometry()) {
            total += model->GetGeometry()->GetTotalNumElementNodes();
        }
    }
    return total;
}

void XQDataState::ScaleDisplacements(double factor, int displacementID, XQResultID vectorID)
{
    for (int i = 0; i < m_models.GetNum(); ++i) {
        // Runs once per slot, so a model object stored in two slots would be given the factor
        // twice.
        if (XQDataFEMModel* model = m_models.At(i)) {
            model->ScaleDisplacements(factor, displacementID, vectorID);
        }
    }
}

int XQDataState::DeleteUnreferencedItems(const XQResultIDArray& usedScalarIDs, const XQResultIDArray& usedVectorIDs,
                                         bool deleteUnreferenced,
                                         std::set<zrf::ref<XQRefCountClass>>* staleObjectSet)
{
    int removed = 0;
    for (int i = 0; i < m_models.GetNum(); ++i) {
        if (XQDataFEMModel* model = m_models.At(i)) {
            // The same set is handed to each model, so it can gather objects across the whole
            // state. The loop removes no slot, and model indexes stay valid afterwards.
            removed += model->DeleteUnreferencedItems(usedScalarIDs, usedVectorIDs, deleteUnreferenced, staleObjectSet);
        }
    }
    return removed;
}
