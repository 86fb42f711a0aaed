/*
 * Holds one geometry and the results that belong to it, and deletes, queries, scales and converts
 * those results by ID. Result parts are matched to geometry parts by index, so conversions,
 * bounding boxes and element selections walk the geometry's parts and fail while no geometry is
 * set. CreateVectorResult and CreateDisplacements are counterparts: one subtracts the undisplaced
 * node positions from the displaced ones, the other adds nodal vectors to them.
 */
#include "LibUnstructGrid/Data/XQDataFEMModel.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <algorithm>
#include <vector>

namespace {

// One undefined component makes the whole vector undefined. The test is a threshold, not equality
// with the marker value.
bool IsUndefined(const XQVector& v)
{
    return v.x > XQ_UNDEFINED_REAL_THRESHOLD || v.y > XQ_UNDEFINED_REAL_THRESHOLD || v.z > XQ_UNDEFINED_REAL_THRESHOLD;
}

// Highest reference count among the non-null parts of a result; 0 when every part is missing.
template <class RESULT>
int HighestPartRefCount(const RESULT* result)
{
    int highest = 0;
    for (int i = 0; i < result->GetNumParts(); ++i) {
        highest = std::max(highest, XQRefCountClass::SafeGetRefCount(result->GetPart(i)));
    }
    return highest;
}

// Removes the candidates of one result list, walking from the last slot to the first.
template <class LIST, class IS_CANDIDATE>
int DeleteCandidates(LIST& list, bool deleteUnreferenced, std::set<zrf::ref<XQRefCountClass>>* staleObjectSet,
                     IS_CANDIDATE isCandidate)
{
    // A candidate found in the stale set is removed whatever the flag says; any other goes only
    // with deleteUnreferenced. The set's entry is erased too, because it holds a reference of its
    // own.
    int removed = 0;
    // Going backwards, a deletion can only shift slots already handled: removing slot 2 of 4
    // affects slot 3, not 0 or 1.
    for (int i = list.GetNum() - 1; i >= 0; --i) {
        auto* result = list.At(i);
        if (!result || !isCandidate(result)) {
            continue;
        }
        auto stale = staleObjectSet->find(zrf::ref<XQRefCountClass>(result));
        if (stale != staleObjectSet->end()) {
            staleObjectSet->erase(stale);
        } else if (!deleteUnreferenced) {
            continue;
        }
        list.Delete(i);
        ++removed;
    }
    return removed;
}

} // namespace

XQDataFEMModel::XQDataFEMModel() = default;

XQDataFEMModel::~XQDataFEMModel()
{
    // Results go first, the geometry last. Its pointer is counted by hand, so SetGeometry(nullptr)
    // must give back the model's reference.
    m_displacements.Clear();
    m_scalars.Clear();
    m_vectors.Clear();
    m_elementResults.Clear();
    m_transformations.Clear();
    m_visibility.Clear();
    m_tensors.Clear();
    SetGeometry(nullptr);
}

void XQDataFEMModel::SetGeometry(XQDataFEMGeometry* geometry)
{
    if (geometry == m_geometry) {
        return;
    }
    // The new geometry is referenced before the old one is released, in case the old one holds the
    // last other reference to it. The member is switched before the release may run a destructor.
    XQRefCountClass::SafeAddRef(geometry);
    XQDataFEMGeometry* old = m_geometry;
    m_geometry = geometry;
    XQRefCountClass::SafeRelease(old);
}

int XQDataFEMModel::GetPartIndex(int partID) const
{
    return m_geometry ? m_geometry->GetPartIndex(partID) : -1;
}

// A null list deletes every displacement result, an empty list none. The return value is true
// either way and does not tell whether an ID was found.
bool XQDataFEMModel::DeleteDisplacementsByID(const XQIntArray* ids)
{
    if (!ids) {
        m_displacements.Clear();
        return true;
    }
    for (int k = 0; k < ids->GetNumItems(); ++k) {
        m_displacements.DeleteByID((*ids)[k]);
    }
    return true;
}

bool XQDataFEMModel::DeleteScalarsByID(const XQResultIDArray& ids)
{
    for (int k = 0; k < ids.GetNumItems(); ++k) {
        m_scalars.DeleteByID(ids.Get(k));
    }
    return true;
}

bool XQDataFEMModel::DeleteVectorsByID(const XQResultIDArray& ids)
{
    for (int k = 0; k < ids.GetNumItems(); ++k) {
        m_vectors.DeleteByID(ids.Get(k));
    }
    return true;
}

bool XQDataFEMModel::DeleteElementResultsByID(const XQResultIDArray& ids)
{
    for (int k = 0; k < ids.GetNumItems(); ++k) {
        m_elementResults.DeleteByID(ids.Get(k));
    }
    return true;
}

// A result ID of -1 selects all scalar results, whatever the rest of the ID holds; otherwise only
// equal IDs are merged. The range is reset first, so bounds left in it by the caller have no
// influence.
bool XQDataFEMModel::GetScalarMinMax(XQResultID id, XQRealMinMax* mm, XQFEMResultMappingType mapping) const
{
    ZRF_ASSERT_RETURN_VALUE(mm, false);
    mm->Reset();
    for (int i = 0; i < m_scalars.GetNum(); ++i) {
        const XQDataScalarResult* result = m_scalars.At(i);
        if (result && (id.GetResultID() == -1 || result->GetID() == id)) {
            mm->Update(result->GetMinMax(mapping), false);
        }
    }
    return mm->IsValid(false);
}

bool XQDataFEMModel::GetVectorMinMax(XQResultID id, XQRealMinMax* mm) const
{
    ZRF_ASSERT_RETURN_VALUE(mm, false);
    mm->Reset();
    for (int i = 0; i < m_vectors.GetNum(); ++i) {
        const XQDataVectorResult* result = m_vectors.At(i);
        if (result && (id.GetResultID() == -1 || result->GetID() == id)) {
            mm->Update(result->GetVectorMinMax(), true);
        }
    }
    return mm->IsValid(false);
}

// Merges the extremes stored in the displacement results; nothing is recomputed from the nodes
// here. An ID of -1 again selects all.
bool XQDataFEMModel::GetDisplacementMinMax(int id, XQRealMinMax* mm) const
{
    ZRF_ASSERT_RETURN_VALUE(mm, false);
    mm->Reset();
    for (int i = 0; i < m_displacements.GetNum(); ++i) {
        const XQDataDisplacements* result = m_displacements.At(i);
        if (result && (id == -1 || result->GetID() == id)) {
            mm->Update(result->GetMinMax(), true);
        }
    }
    return mm->IsValid(false);
}

void XQDataFEMModel::ScaleDisplacements(double factor, int displacementID, XQResultID vectorID)
{
    XQDataDisplacements* displacements = m_displacements.GetByID(displacementID);
    if (!displacements || !m_geometry) {
        return;
    }
    // A negative result ID asks for proportional scaling of the present displacements; an ID that
    // is not found takes the same path.
    const XQDataVectorResult* vectors = vectorID.GetResultID() >= 0 ? m_vectors.GetByID(vectorID) : nullptr;
    displacements->ScaleDisplacements(factor, m_geometry, vectors);
}

bool XQDataFEMModel::CreateVectorResult(int displacementID, bool keepDisplacements, bool replaceExisting)
{
    XQDataDisplacements* displacements = m_displacements.GetByID(displacementID);
    if (!displacements || !m_geometry) {
        return false;
    }
    const XQResultID vectorID(displacementID, -1);
    XQDataVectorResult* vectors = m_vectors.GetByID(vectorID);
    // An existing result counts as success and is left as it is. This return comes before
    // keepDisplacements is looked at, so the displacements stay too.
    if (vectors && !replaceExisting) {
        return true;
    }
    // Keeps a refilled result alive while the displacements are removed.
    zrf::ref<XQDataVectorResult> result(vectors ? vectors : new XQDataVectorResult);
    result->SetID(vectorID);
    const int numParts = m_geometry->GetNumParts();
    result->SetNumParts(numParts);
    for (int j = 0; j < numParts; ++j) {
        const XQDataPartDisplacements* displacementPart = displacements->GetPart(j);
        const XQNodes* displaced = displacementPart ? displacementPart->GetNodes() : nullptr;
        const XQDataFEMPart* part = m_geometry->GetPart(j);
        const XQNodes* nodes = part ? part->GetNodes() : nullptr;
        // A displacement part with fewer positions than its geometry part cannot give one vector per node.
        if (!displaced || !nodes || displaced->GetNumNodes() < nodes->GetNumNodes()) {
            continue;
        }
        const int n = nodes->GetNumNodes();
        XQVectorArray* values = new XQVectorArray;
        values->Alloc(n, -1, true);
        const XQVector* from = nodes->GetNodePtr();
        const XQVector* to = displaced->GetNodePtr();
        XQVector* out = values->GetData();
        for (int k = 0; k < n; ++k) {
            // A node at (1, 0, 0) displaced to (1.5, 0, 0) gives (0.5, 0, 0). Undefined positions
            // are caught first, because two equal markers would cancel to 0 and pass for a real
            // vector.
            out[k] = IsUndefined(to[k]) || IsUndefined(from[k]) ? XQ_UNDEFINED_VECTOR : to[k] - from[k];
        }
        zrf::ref<XQDataPartVectorResult> vectorPart(new XQDataPartVectorResult);
        vectorPart->SetVectors(values);
        result->SetPart(j, vectorPart.p());
    }
    if (!vectors) {
        m_vectors.Add(result.p());
    }
    // Deletion has to wait until here, because the loop above reads its positions from these
    // displacements.
    if (!keepDisplacements) {
        m_displacements.DeleteByID(displacementID);
    }
    return true;
}

bool XQDataFEMModel::CreateDisplacements(XQResultID vectorID, bool keepVectorResult, bool replaceExisting)
{
    XQDataVectorResult* vectors = m_vectors.GetByID(vectorID);
    if (!vectors || !m_geometry) {
        return false;
    }
    // Only the result ID is carried over, so vector results (7, 2) and (7, 3) both lead to
    // displacement result 7, the second replacing the first only with replaceExisting.
    const int displacementID = vectorID.GetResultID();
    XQDataDisplacements* displacements = m_displacements.GetByID(displacementID);
    if (displacements && !replaceExisting) {
        return true;
    }
    zrf::ref<XQDataDisplacements> result(displacements ? displacements : new XQDataDisplacements);
    result->SetID(displacementID);
    const int numParts = m_geometry->GetNumParts();
    result->SetNumParts(numParts);
    for (int k = 0; k < numParts; ++k) {
        const XQDataPartVectorResult* vectorPart = vectors->GetPart(k);
        const XQDataFEMPart* part = m_geometry->GetPart(k);
        if (!vectorPart || !part) {
            continue;
        }
        const XQNodes* nodes = part->GetNodes();
        const int n = nodes ? nodes->GetNumNodes() : 0;
        // Nodal vectors: the vectors of a node result, else its node averages.
        const XQVectorArray* nodal = vectorPart->GetVectors(XQFEM_RESMAPPING_NODES);
        // Each node needs a vector: 10 nodes with 9 vectors skip the part. Without nodes the check
        // passes even when nodal is null, since the loop below then never reads it, and the part
        // gets an empty node set.
        if (n > 0 && (!nodal || nodal->GetNumItems() < n)) {
            continue;
        }
        XQVectorArray* positions = new XQVectorArray;
        positions->Alloc(n, -1, true);
        XQVector* out = positions->GetData();
        for (int l = 0; l < n; ++l) {
            const XQVector& node = nodes->GetNodeCoordinates(l);
            const XQVector& vector = (*nodal)[l];
            out[l] = IsUndefined(node) || IsUndefined(vector) ? XQ_UNDEFINED_VECTOR : node + vector;
        }
        zrf::ref<XQNodes> displaced(new XQNodes(positions, nullptr, nullptr));
        zrf::ref<XQDataPartDisplacements> displacementPart(new XQDataPartDisplacements);
        displacementPart->SetNodes(displaced.p());
        result->SetPart(k, displacementPart.p());
    }
    // The merged extremes are rebuilt once all slots are filled, since GetDisplacementMinMax later
    // reads only what is stored here.
    result->ComputeMinMax(m_geometry, true);
    if (!displacements) {
        m_displacements.Add(result.p());
    }
    if (!keepVectorResult) {
        m_vectors.DeleteByID(vectorID);
    }
    return true;
}

bool XQDataFEMModel::GetPartBoundingBox(XQBox* box, int partIndex, int displacementID, int transformationID)
{
    ZRF_ASSERT_RETURN_VALUE(box, false);
    if (!m_geometry || partIndex < 0 || partIndex >= m_geometry->GetNumParts()) {
        return false;
    }
    XQNodes* nodes = nullptr;
    // An ID without displacements falls back to the undisplaced geometry, but displacements that
    // lack this part fail instead of mixing both shapes.
    if (XQDataDisplacements* displacements = m_displacements.GetByID(displacementID)) {
        XQDataPartDisplacements* displacementPart = displacements->GetPart(partIndex);
        if (!displacementPart) {
            return false;
        }
        nodes = displacementPart->GetNodes();
    } else {
        XQDataFEMPart* part = m_geometry->GetPart(partIndex);
        if (!part) {
            return false;
        }
        nodes = part->GetNodes();
    }
    if (!nodes || !nodes->GetBoundingBox(box)) {
        return false;
    }
    // Without a transformation for the ID, or with no matrix at this part's index, the box is
    // returned untransformed and the call still succeeds.
    const XQDataTransformations* transformations = m_transformations.GetByID(transformationID);
    if (transformations && partIndex < transformations->GetNumMatrices()) {
        box->Transform(transformations->GetMatrix(partIndex));
    }
    return true;
}

// With a geometry set, the result is true even if no part adds a box; the box is then only reset.
bool XQDataFEMModel::GetBoundingBox(XQBox* box, int displacementID, int transformationID)
{
    ZRF_ASSERT_RETURN_VALUE(box, false);
    if (!m_geometry) {
        return false;
    }
    box->Reset();
    for (int j = 0; j < m_geometry->GetNumParts(); ++j) {
        XQBox partBox;
        // A part without a box (no part, no nodes) adds nothing, not the origin.
        if (GetPartBoundingBox(&partBox, j, displacementID, transformationID)) {
            box->Add(partBox);
        }
    }
    return true;
}

bool XQDataFEMModel::AddToSetByScalar(XQDataSet* set, XQResultID scalarID, int partID, XQRealRange range) const
{
    ZRF_ASSERT_RETURN_VALUE(set, false);
    const XQDataScalarResult* scalars = m_scalars.GetByID(scalarID);
    if (!scalars || !m_geometry) {
        return false;
    }
    // Only element sets can be filled; for another item type the call succeeds without adding
    // anything, whereas AddToSetByUserProperty returns false.
    if (set->GetType() != XQ_ITEM_ELEMENT) {
        return true;
    }
    // Items are gathered first and merged once: inserting them one by one would be quadratic.
    XQDataSet found;
    for (int j = 0; j < m_geometry->GetNumParts(); ++j) {
        const XQDataFEMPart* part = m_geometry->GetPart(j);
        const XQDataPartScalarResult* values = scalars->GetPart(j);
        if (!part || !values || (partID != -1 && partID != part->GetID())) {
            continue;
        }
        const XQDataFEMElements* elements = part->GetElements();
        if (!elements) {
            continue;
        }
        const XQPartID id = part->GetPartID();
        const int numElements = elements->GetNumElements();
        for (int k = 0; k < numElements; ++k) {
            const double value = values->GetElementValue(k, elements, nullptr, XQ_INTERPOLATE_AVERAGE, nullptr);
            if (range.ValueInRange(value)) {
                // Each element index comes up once per part, so no duplicates arise within it. The
                // sorting left open here is done before Union.
                found.AddUniqueSortLater(XQDataSetItem(id, k));
            }
        }
    }
    if (found.GetNumItems() > 0) {
        found.Sort();
        set->Union(found);
    }
    return true;
}

bool XQDataFEMModel::AddToSetByUserProperty(XQDataSet* set, int propertyColumn, int partID, const XQIntArray& values)
{
    ZRF_ASSERT_RETURN_VALUE(set, false);
    if (set->GetType() != XQ_ITEM_ELEMENT || !m_geometry) {
        return false;
    }
    // binary_search needs sorted input, and sorting a copy leaves the caller's array alone. An
    // empty value list matches nothing but still returns true.
    std::vector<int> wanted(values.GetData(), values.GetData() + values.GetNumItems());
    std::sort(wanted.begin(), wanted.end());
    XQDataSet found;
    for (int j = 0; j < m_geometry->GetNumParts(); ++j) {
        const XQDataFEMPart* part = m_geometry->GetPart(j);
        if (!part || (partID != -1 && partID != part->GetID())) {
            continue;
        }
        const XQDataFEMElements* elements = part->GetElements();
        // The column is checked for each part separately; a part without it is skipped and does
        // not fail the call.
        if (!elements || propertyColumn < 0 || propertyColumn >= elements->GetNumUserProperties()) {
            continue;
        }
        const int* properties = elements->GetUserPropertiesPtr(propertyColumn);
        if (!properties) {
            continue;
        }
        const XQPartID id = part->GetPartID();
        const int numElements = elements->GetNumElements();
        for (int e = 0; e < numElements; ++e) {
            // Properties are indexed by element: with wanted values 3 and 7, a column holding 7,
            // 5, 3 adds elements 0 and 2.
            if (std::binary_search(wanted.begin(), wanted.end(), properties[e])) {
                found.AddUniqueSortLater(XQDataSetItem(id, e));
            }
        }
    }
    if (found.GetNumItems() > 0) {
        found.Sort();
        set->Union(found);
    }
    return true;
}

// Scalar and vector results are candidates when their ID is not in the used lists; element results
// and displacements are judged by the reference counts of their parts. The return value counts
// removals over these four lists; the other result lists are not touched.
int XQDataFEMModel::DeleteUnreferencedItems(const XQResultIDArray& usedScalarIDs, const XQResultIDArray& usedVectorIDs,
                                            bool deleteUnreferenced,
                                            std::set<zrf::ref<XQRefCountClass>>* staleObjectSet)
{
    ZRF_ASSERT_RETURN_VALUE(staleObjectSet, 0);
    int removed = 0;
    removed += DeleteCandidates(m_scalars, deleteUnreferenced, staleObjectSet, [&](const XQDataScalarResult* r) {
        return usedScalarIDs.Find(r->GetID(), 0) < 0;
    });
    removed += DeleteCandidates(m_vectors, deleteUnreferenced, staleObjectSet, [&](const XQDataVectorResult* r) {
        return usedVectorIDs.Find(r->GetID(), 0) < 0;
    });
    removed += DeleteCandidates(m_elementResults, deleteUnreferenced, staleObjectSet, [](const XQDataElementResult* r) {
        // A highest count of 1 means that no part is held outside its slot; counts 1 and 3 give 3
        // and keep the result. Results without parts or with only null slots also stay.
        return r->GetNumParts() > 0 && HighestPartRefCount(r) == 1;
    });
    removed += DeleteCandidates(m_displacements, deleteUnreferenced, staleObjectSet, [](const XQDataDisplacements* r) {
        return r->GetNumParts() > 0 && HighestPartRefCount(r) == 1;
    });
    return removed;
}
