/*
 * Holds what one part of the model shows in one frame: shared nodes, displacements, results and
 * render data, plus its own matrix, cached box and highlight lists. Most queries first climb from
 * the part to its frame and frame set for the display attributes, and fall back to a default when
 * a link is missing. The box functions choose between undisplaced, displaced and interpolated
 * positions and then apply the current transformation. UpdateContourLines rebuilds the contour
 * segments within a budget shared by the whole model. Data objects are reference counted, so each
 * setter must pair its references.
 */
#include "LibUnstructDisplay/XQOPart.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQPartItem.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibViewing/zrfModelBasicList.h"

#include <algorithm>
#include <memory>

namespace {

// Swaps a counted pointer: the old object loses one reference and the new one gains one. The early
// return for an equal pointer matters, because releasing first could destroy an object whose last
// reference is this member before it is referenced again.
template <class T>
void partDataReplace(T*& member, T* value)
{
    if (member == value) {
        return;
    }
    XQRefCountClass::SafeRelease(member);
    member = value;
    XQRefCountClass::SafeAddRef(member);
}

// Linear search that skips null slots, which partDataResize can leave behind. With duplicate IDs
// the lowest index wins; -1 means no match.
template <class T>
int partDataFindByID(const std::vector<T*>& results, const XQResultID& id)
{
    for (size_t i = 0; i < results.size(); ++i) {
        if (results[i] && results[i]->GetID() == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Resizes a list of counted pointers. The vector would drop raw pointers without releasing them,
// so the surplus is released first: going from 5 to 3 releases slots 3 and 4. Added slots are null
// until a setter fills them, and a negative count is treated as 0.
template <class T>
void partDataResize(std::vector<T*>* results, int count)
{
    count = std::max(count, 0);
    for (size_t i = static_cast<size_t>(count); i < results->size(); ++i) {
        XQRefCountClass::SafeRelease((*results)[i]);
    }
    results->resize(static_cast<size_t>(count), nullptr);
    // Emptying with resize alone would keep the capacity allocated, so the list is asked to give
    // it back.
    if (count == 0) {
        results->shrink_to_fit();
    }
}

template <class T>
void partDataReleaseAll(std::vector<T*>* results)
{
    for (T* r : *results) {
        XQRefCountClass::SafeRelease(r);
    }
    results->clear();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// XQPartHighlightItems

bool XQPartHighlightItems::HasItems() const
{
    // The polygons of the edges and the sub-indices of the element nodes are not asked for,
    // because they only accompany lists that are tested here.
    return m_elements.GetNumItems() > 0 || m_polygons.GetNumItems() > 0 || m_nodes.GetNumItems() > 0 ||
           m_polygonEdges.GetNumItems() > 0 || m_elementNodes.GetNumItems() > 0 || m_coordinates.GetNumItems() > 0;
}

// Gives direct access to the stored list, so callers edit it in place. The companion is written
// for polygon edges only; callers must set it to null beforehand to be able to tell.
XQIntArray* XQPartHighlightItems::GetItems(XQItemType type, XQIntArray** companion)
{
    switch (type) {
    case XQ_ITEM_NODE:
        return &m_nodes;
    case XQ_ITEM_POLYGON:
        return &m_polygons;
    case XQ_ITEM_POLYGON_EDGE:
        if (companion) {
            *companion = &m_polygonEdgePolygons;
        }
        return &m_polygonEdges;
    case XQ_ITEM_ELEMENT:
        return &m_elements;
    case XQ_ITEM_ELEMENT_NODE:
        return &m_elementNodes;
    default:
        return nullptr;
    }
}

const XQIntArray* XQPartHighlightItems::GetItems(XQItemType type, const XQIntArray** companion) const
{
    // A pointer to a const array pointer cannot be passed to the non-const overload, so the
    // companion is received in a local and handed on only when one was set.
    XQIntArray* other = nullptr;
    const XQIntArray* items = const_cast<XQPartHighlightItems*>(this)->GetItems(type, companion ? &other : nullptr);
    if (companion && other) {
        *companion = other;
    }
    return items;
}

// The sub-indices run parallel to the element-node list: entry j of both describes one highlighted
// element node, so both must be edited together.
XQIntArray* XQPartHighlightItems::GetItemsSubIndex(XQItemType type)
{
    return type == XQ_ITEM_ELEMENT_NODE ? &m_elementNodeSubIndices : nullptr;
}

const XQIntArray* XQPartHighlightItems::GetItemsSubIndex(XQItemType type) const
{
    return type == XQ_ITEM_ELEMENT_NODE ? &m_elementNodeSubIndices : nullptr;
}

void XQPartHighlightItems::DeleteAll()
{
    // Clearing the parallel lists in the same loop as their main lists keeps their entries paired.
    for (XQIntArray* list : {&m_elements, &m_polygons, &m_nodes, &m_polygonEdges, &m_polygonEdgePolygons,
                             &m_elementNodes, &m_elementNodeSubIndices}) {
        list->SetNumItems(0);
    }
    m_coordinates.SetNumItems(0);
}

// ---------------------------------------------------------------------------------------------------------
// Lifecycle

XQPart::XQPart()
{
    // A stale box makes the first ComputeBoundingBox call do the work even when it is not forced.
    m_boundingBox.SetStale(true);
}

// The matrix and the highlight items belong to this part alone and are deleted; the other objects
// may be shared with clones and only lose this part's reference.
XQPart::~XQPart()
{
    delete m_matrix;
    delete m_highlightItems;
    XQRefCountClass::SafeRelease(m_pNodes);
    XQRefCountClass::SafeRelease(m_displacements);
    XQRefCountClass::SafeRelease(m_scalarResult);
    XQRefCountClass::SafeRelease(m_contourLines);
    XQRefCountClass::SafeRelease(m_itemColors);
    partDataReleaseAll(&m_vectorResults);
    partDataReleaseAll(&m_elementResults);
    XQRefCountClass::SafeRelease(m_dataPart);
}

// The copy shares nodes, results and render data with this part instead of duplicating them, so
// changing such an object shows in both. The caller owns the returned part.
XQPart* XQPart::Clone() const
{
    // Where copying runs out of memory, the partial copy is released.
    std::unique_ptr<XQPart> part(new XQPart);
    part->CopyMembers(*this);
    return part.release();
}

// Meant for a freshly made part: the vector and element results are appended, so a target that
// already had some would keep them in front of the copied ones. Highlight items are not carried
// over.
void XQPart::CopyMembers(const XQPart& source)
{
    m_partIndex = source.m_partIndex;
    m_id = source.m_id;
    // The clone's frame may draw another mode-shape step: its box is recomputed before it is trusted.
    m_boundingBox = source.m_boundingBox;
    m_boundingBox.SetStale(true);
    // The setter copies the matrix values, so the clone can later be transformed without moving
    // its source.
    SetPartTransformationMatrix(source.m_matrix);
    SetNodes(source.m_pNodes);
    SetDisplacements(source.m_displacements);
    SetScalarResult(source.m_scalarResult);
    SetContourLines(source.m_contourLines);
    SetItemColors(source.m_itemColors);
    SetDataPart(source.m_dataPart);
    m_pVizDataIFS = source.m_pVizDataIFS;
    m_pVizDataVertices = source.m_pVizDataVertices;
    m_drawnVizDataIFS = source.m_drawnVizDataIFS;
    m_drawnVizDataVertices = source.m_drawnVizDataVertices;
    // The render parts themselves are shared; only the list that holds them is new.
    for (size_t i = 0; i < source.m_vizParts.partCount(); ++i) {
        m_vizParts.addPart(const_cast<zrf::Part*>(source.m_vizParts.part(i)), source.m_vizParts.partType(i));
    }
    for (XQPartVectorResult* r : source.m_vectorResults) {
        AddVectorResult(r);
    }
    for (XQPartElementResult* r : source.m_elementResults) {
        AddElementResult(r);
    }
    // With the source's frame and part index, the clone finds the same display attributes as its
    // source for as long as both links stay as they are.
    m_parentFrame = source.m_parentFrame;
}

// Cuts the links to source data but keeps the built render parts, so AppendVisiblePartsToModel
// still has something to hand out. Afterwards HasPrimitives is false, which makes GetBoundingBox
// fail even for the cached box, and the scalar and vector ranges are no longer available.
void XQPart::FreeAllMemoryNotNeededForVisualization()
{
    SetDataPart(nullptr);
    SetNodes(nullptr);
    m_pVizDataVertices = nullptr;
    m_pVizDataIFS = nullptr;
    m_drawnVizDataVertices = nullptr;
    m_drawnVizDataIFS = nullptr;
    if (m_scalarResult) {
        m_scalarResult->SetDataScalarPart(nullptr);
    }
    if (m_contourLines) {
        m_contourLines->SetDataScalarPart(nullptr);
    }
    for (XQPartVectorResult* r : m_vectorResults) {
        // SetNumVectorResults can leave null slots in this list.
        if (r) {
            r->SetDataVectorPart(nullptr);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Identity and links

XQFrameSetPartIdent XQPart::GetFrameSetPartIdent() const
{
    return XQFrameSetPartIdent(m_id.GetFEMModelID(), m_id.GetPartID());
}

XQFrameSet* XQPart::GetParentFrameSet() const
{
    return m_parentFrame ? m_parentFrame->GetParent() : nullptr;
}

// The model is looked up by ID in the data state of the parent frame; a missing frame or state
// gives null.
const XQDataFEMModel* XQPart::GetFEMModel() const
{
    const XQDataState* state = m_parentFrame ? m_parentFrame->GetDataState() : nullptr;
    return state ? state->GetFEMModelByID(m_id.GetFEMModelID()) : nullptr;
}

void XQPart::SetDataPart(XQDataFEMPart* dataPart)
{
    partDataReplace(m_dataPart, dataPart);
}

int XQPart::GetDataPartID() const
{
    return m_dataPart ? m_dataPart->GetID() : -1;
}

int XQPart::GetDataGeometryID() const
{
    return m_dataPart ? m_dataPart->GetGeometryID() : -1;
}

int XQPart::GetNumElements() const
{
    return m_dataPart ? m_dataPart->GetNumElements() : 0;
}

int XQPart::GetNumNodes() const
{
    return m_pNodes ? m_pNodes->GetNumNodes() : 0;
}

// The part index counts into the frame set's parts, and it may be unset or out of range when the
// set has changed, so both ends are checked. Callers have to cope with null.
XQFrameSetPartAttributes* XQPart::GetPartAttributes()
{
    XQFrameSet* frameSet = GetParentFrameSet();
    if (!frameSet || m_partIndex < 0 || m_partIndex >= frameSet->GetNumParts()) {
        return nullptr;
    }
    return frameSet->GetPartAttributes(m_partIndex);
}

const XQFrameSetPartAttributes* XQPart::GetPartAttributes() const
{
    return const_cast<XQPart*>(this)->GetPartAttributes();
}

// Compares the IDs of the source data, not the data itself. A part without a data part answers -1
// to both questions, so two such parts count as having the same origin.
bool XQPart::ComparePartOrigin(const XQPart& other) const
{
    return GetDataPartID() == other.GetDataPartID() && GetDataGeometryID() == other.GetDataGeometryID();
}

// Without attributes the answer is no, so a part outside a frame set is treated as undisplaced
// even when it holds displacements.
bool XQPart::DisplacementsSwitchOn() const
{
    const XQFrameSetPartAttributes* attributes = GetPartAttributes();
    return attributes && attributes->GetPartAttributes().GetDisplacements();
}

// Also answers no without attributes. GetCurrentTransformationMatrix relies on this to use the
// attributes without another null test.
bool XQPart::TransformationsSwitchOn() const
{
    const XQFrameSetPartAttributes* attributes = GetPartAttributes();
    return attributes && attributes->GetPartAttributes().GetTransformations();
}

// ---------------------------------------------------------------------------------------------------------
// Reference-counted members

void XQPart::SetNodes(XQNodes* nodes) { partDataReplace(m_pNodes, nodes); }
// Like the other setters of this group it shares the object through its reference count; null just
// drops the one held.
void XQPart::SetDisplacements(XQPartDisplacements* displacements) { partDataReplace(m_displacements, displacements); }
void XQPart::SetScalarResult(XQPartScalarResult* result) { partDataReplace(m_scalarResult, result); }
void XQPart::SetContourLines(XQPartContourLines* lines) { partDataReplace(m_contourLines, lines); }
void XQPart::SetItemColors(XQPartItemColors* colors) { partDataReplace(m_itemColors, colors); }

// Copies the values into a matrix owned by this part, made on first use, so a pointer to a local
// or to another part's matrix may be passed. Null deletes the matrix, which the transformation
// code reads as having none.
void XQPart::SetPartTransformationMatrix(const XQMatrix4* matrix)
{
    if (!matrix) {
        delete m_matrix;
        m_matrix = nullptr;
        return;
    }
    if (!m_matrix) {
        m_matrix = new XQMatrix4;
    }
    *m_matrix = *matrix;
}

void XQPart::SetElementSurfaceVisibilityMasks(const XQUbyteArray& masks)
{
    m_surfaceVisibilityMasks = masks;
}

// ---------------------------------------------------------------------------------------------------------
// Vector and element results

void XQPart::AddVectorResult(XQPartVectorResult* result)
{
    // This reference is given back by DeleteVectorResult, by a shrinking SetNumVectorResults or by
    // the destructor. An ID that is already present is not refused, and lookups then find the
    // earlier entry.
    XQRefCountClass::SafeAddRef(result);
    m_vectorResults.push_back(result);
}

// The index is not checked and must name an existing slot: after SetNumVectorResults(3) the
// indices 0 to 2 can be set.
void XQPart::SetVectorResult(int index, XQPartVectorResult* result)
{
    partDataReplace(m_vectorResults[static_cast<size_t>(index)], result);
}

XQPartVectorResult* XQPart::GetVectorResultByID(const XQResultID& id)
{
    const int index = GetVectorIndex(id);
    return index >= 0 ? m_vectorResults[static_cast<size_t>(index)] : nullptr;
}

const XQPartVectorResult* XQPart::GetVectorResultByID(const XQResultID& id) const
{
    return const_cast<XQPart*>(this)->GetVectorResultByID(id);
}

int XQPart::GetVectorIndex(const XQResultID& id) const
{
    return partDataFindByID(m_vectorResults, id);
}

// The reference is released before erase, which would only forget the pointer. Later results move
// down by one, so indices taken earlier no longer fit; to delete several by index, go from the
// highest to the lowest.
void XQPart::DeleteVectorResult(int index)
{
    XQRefCountClass::SafeRelease(m_vectorResults[static_cast<size_t>(index)]);
    m_vectorResults.erase(m_vectorResults.begin() + index);
}

// Growing adds null slots to be filled with SetVectorResult, which is why loops over the vector
// results test each entry.
void XQPart::SetNumVectorResults(int count)
{
    partDataResize(&m_vectorResults, count);
}

// Element results follow the same rules as vector results: one reference per slot, duplicates
// allowed, null slots after growing.
void XQPart::AddElementResult(XQPartElementResult* result)
{
    XQRefCountClass::SafeAddRef(result);
    m_elementResults.push_back(result);
}

void XQPart::SetElementResult(int index, XQPartElementResult* result)
{
    partDataReplace(m_elementResults[static_cast<size_t>(index)], result);
}

XQPartElementResult* XQPart::GetElementResultByID(const XQResultID& id)
{
    const int index = GetElementResultIndex(id);
    return index >= 0 ? m_elementResults[static_cast<size_t>(index)] : nullptr;
}

const XQPartElementResult* XQPart::GetElementResultByID(const XQResultID& id) const
{
    return const_cast<XQPart*>(this)->GetElementResultByID(id);
}

int XQPart::GetElementResultIndex(const XQResultID& id) const
{
    return partDataFindByID(m_elementResults, id);
}

// The index must be valid, and the results behind it move down by one place.
void XQPart::DeleteElementResult(int index)
{
    XQRefCountClass::SafeRelease(m_elementResults[static_cast<size_t>(index)]);
    m_elementResults.erase(m_elementResults.begin() + index);
}

void XQPart::SetNumElementResults(int count)
{
    partDataResize(&m_elementResults, count);
}

// ---------------------------------------------------------------------------------------------------------
// Transformation

bool XQPart::GetCurrentTransformationMatrix(XQMatrix4* out) const
{
    // When the result is false the output matrix is left unwritten, so callers must test the
    // result before using it.
    if (!TransformationsSwitchOn()) {
        return false;
    }
    const XQMatrix4* attributeMatrix = GetPartAttributes()->GetTransformationMatrix();
    // The matrix from the attributes is the left operand and the part's own matrix is multiplied
    // onto it. Matrix products depend on order, so the two cannot be swapped.
    if (attributeMatrix) {
        *out = *attributeMatrix;
        if (m_matrix) {
            *out *= *m_matrix;
        }
        return true;
    }
    if (m_matrix) {
        *out = *m_matrix;
        return true;
    }
    return false;
}

// Recomputes the part's matrix for a data state: the matrix of the data part, multiplied in list
// order by each transformation result that the state has for this part. Without a frame set or
// state the old matrix stays.
void XQPart::UpdateCurrentTransformationMatrix(XQDataState* state)
{
    const XQFrameSet* frameSet = GetParentFrameSet();
    if (!frameSet || !state) {
        return;
    }
    const XQMatrix4* dataMatrix = m_dataPart ? m_dataPart->GetTransformationMatrix() : nullptr;
    const XQIntArray& ids = frameSet->GetGenerator()->GetTransformationResultIDs();
    if (ids.GetNumItems() > 0) {
        XQMatrix4 m;
        // Starting from the identity means that a matrix is stored whenever result IDs are
        // selected, even if neither the data part nor the state supplies one.
        m.LoadIdentity();
        if (dataMatrix) {
            m = *dataMatrix;
        }
        for (int i = 0; i < ids.GetNumItems(); ++i) {
            if (const XQMatrix4* t = state->GetTransformationMatrix(m_id, ids[i])) {
                m *= *t;
            }
        }
        SetPartTransformationMatrix(&m);
        return;
    }
    // With no results selected, a data part without a matrix passes null here, which removes a
    // matrix left from an earlier state.
    SetPartTransformationMatrix(dataMatrix);
}

// ---------------------------------------------------------------------------------------------------------
// Bounding boxes

bool XQPart::HasPrimitives() const
{
    // Indices alone are not enough: at least one triangle, line or point must be counted as well.
    return m_pVizDataIFS.notNull() && m_pVizDataIFS->totalIndexCount() > 0 &&
           m_pVizDataIFS->triangleCount() + m_pVizDataIFS->lineCount() + m_pVizDataIFS->pointCount() > 0;
}

// Null when displacements are absent or switched off; the box functions then fall back to the
// undisplaced nodes.
const XQNodes* XQPart::GetDisplacedNodes() const
{
    return m_displacements && DisplacementsSwitchOn() ? m_displacements->GetNodes() : nullptr;
}

namespace {

// Fails for missing or empty nodes and for a box that comes out invalid, so a caller that gets
// true can transform the box.
bool partDataNodesBox(const XQNodes* nodes, XQBox* box)
{
    if (!nodes || nodes->GetNumNodes() < 1) {
        return false;
    }
    const XQBox* result = const_cast<XQNodes*>(nodes)->GetBoundingBox(box);
    return result && box->IsValid();
}

} // namespace

// The cached box is returned without looking at its stale mark, so ComputeBoundingBox has to run
// first when render data or displacements have changed. The other path takes the box of the whole
// node set, including nodes that no primitive uses.
bool XQPart::GetLocalBoundingBox(XQBox* box, bool useCached) const
{
    if (!HasPrimitives()) {
        return false;
    }
    if (useCached) {
        *box = m_boundingBox;
        return true;
    }
    const XQNodes* displaced = GetDisplacedNodes();
    return partDataNodesBox(displaced ? displaced : m_pNodes, box);
}

// The local box is computed without the part's transformation, which is applied here unless the
// untransformed box is asked for.
bool XQPart::GetBoundingBox(XQBox* box, bool untransformed, bool useCached) const
{
    if (!GetLocalBoundingBox(box, useCached)) {
        return false;
    }
    XQMatrix4 m;
    if (!untransformed && GetCurrentTransformationMatrix(&m)) {
        box->Transform(m);
    }
    return true;
}

// Needs no render primitives, unlike GetBoundingBox, so it also answers for a part with nodes and
// nothing to draw.
bool XQPart::GetNodesBoundingBox(XQBox* box) const
{
    const XQNodes* displaced = GetDisplacedNodes();
    if (!partDataNodesBox(displaced ? displaced : m_pNodes, box)) {
        return false;
    }
    XQMatrix4 m;
    if (GetCurrentTransformationMatrix(&m)) {
        box->Transform(m);
    }
    return true;
}

namespace {

// The minimum and maximum corners are enough to extend an axis-aligned box. An invalid box has no
// meaningful corners and is skipped.
void partDataAddBox(const zrf::BoundingBox& zbox, XQBox* box)
{
    if (zbox.isValid()) {
        box->Add(XQVector(zbox.min().x(), zbox.min().y(), zbox.min().z()));
        box->Add(XQVector(zbox.max().x(), zbox.max().y(), zbox.max().z()));
    }
}

void partDataAddVertices(const zrf::Array<zrf::Vector3<float>>* vertices, XQBox* box)
{
    if (vertices) {
        zrf::BoundingBox zbox;
        zbox.add(*vertices);
        partDataAddBox(zbox, box);
    }
}

} // namespace

// Refreshes the cached local box from the vertices that are drawn. Without vertices the box is
// reset and the result is false; otherwise a box that is not stale is kept unless the call is
// forced. The part's transformation is left out and applied by GetBoundingBox.
bool XQPart::ComputeBoundingBox(bool force)
{
    if (m_pVizDataVertices.isNull()) {
        m_boundingBox.Reset();
        return false;
    }
    if (!force && !m_boundingBox.IsStale()) {
        return true;
    }
    float factor = 1.0f;
    // Here the shader moves the vertices between two positions, so the box of the stored displaced
    // vertices would not match the picture.
    if (GetShaderModeShapeFactor(&factor)) {
        return ComputeShaderBasedModeShapeAnimationBoundingBox(factor);
    }
    // Triangles, lines and points have separate vertex arrays, and the box has to span all three.
    m_boundingBox.Reset();
    partDataAddBox(m_pVizDataVertices->boundingBox(), &m_boundingBox);
    partDataAddVertices(m_pVizDataVertices->linesVertexArray.p(), &m_boundingBox);
    partDataAddVertices(m_pVizDataVertices->pointsVertexArray.p(), &m_boundingBox);
    m_boundingBox.SetStale(false);
    return true;
}

// True only if the vertex shader interpolates this part: a mode-shape frame, the animation active
// in the frame set, and undisplaced vertices for at least one kind of primitive. The factor is
// written only in that case.
bool XQPart::GetShaderModeShapeFactor(float* factor) const
{
    const XQFrameSet* frameSet = GetParentFrameSet();
    const XQVizDataVertices* v = m_pVizDataVertices.p();
    if (!m_parentFrame || !frameSet || !v || m_parentFrame->GetFrameType() != XQ_FRAME_MODE_SHAPE ||
        !frameSet->GetShaderBasedModeShapeAnimationActive()) {
        return false;
    }
    if (v->undisplacedTrianglesVertexArray.isNull() && v->undisplacedLinesVertexArray.isNull() &&
        v->undisplacedPointsVertexArray.isNull()) {
        return false;
    }
    *factor = m_parentFrame->GetModeShapeInterpolationFactor();
    return true;
}

bool XQPart::ComputeShaderBasedModeShapeAnimationBoundingBox(float factor)
{
    if (m_pVizDataVertices.isNull()) {
        m_boundingBox.Reset();
        return false;
    }
    // The box holds what the vertex shader draws at this factor, and only that: it shrinks when the
    // displacements or the factor do.
    const XQVizDataVertices* v = m_pVizDataVertices.p();
    XQBox box;
    box.Reset();
    auto widen = [&box, factor](const zrf::Array<zrf::Vector3<float>>* displaced,
                                const zrf::Array<zrf::Vector3<float>>* undisplaced) {
        // A vertex with undisplaced coordinate 2 and displaced coordinate 6 is drawn at 4 for a
        // factor of 0.5, and at -2 for a factor of -1. Both arrays are read with the same index,
        // so they must have the same length, which add checks before calling this.
        for (size_t i = 0; i < displaced->size(); ++i) {
            const zrf::Vector3<float>& u = (*undisplaced)[i];
            const zrf::Vector3<float> p = u + ((*displaced)[i] - u) * factor;
            box.Add(XQVector(p.x(), p.y(), p.z()));
        }
    };
    // Vertices without undisplaced twins are drawn where they are.
    auto add = [&box, &widen](const zrf::Array<zrf::Vector3<float>>* displaced,
                              const zrf::Array<zrf::Vector3<float>>* undisplaced) {
        if (!displaced) {
            return;
        }
        if (undisplaced && undisplaced->size() == displaced->size()) {
            widen(displaced, undisplaced);
        } else {
            partDataAddVertices(displaced, &box);
        }
    };
    // Displaced and undisplaced arrays are expected to match vertex for vertex. The size test in
    // add stands apart from these assertions and uses the displaced positions when the lengths
    // differ.
    if (v->trianglesVertexArray() && v->undisplacedTrianglesVertexArray.notNull()) {
        ZRF_ASSERT(m_pVizDataVertices->trianglesVertexArray()->size() == m_pVizDataVertices->undisplacedTrianglesVertexArray->size());
    }
    if (v->linesVertexArray.notNull() && v->undisplacedLinesVertexArray.notNull()) {
        ZRF_ASSERT(m_pVizDataVertices->linesVertexArray->size() == m_pVizDataVertices->undisplacedLinesVertexArray->size());
    }
    if (v->pointsVertexArray.notNull() && v->undisplacedPointsVertexArray.notNull()) {
        ZRF_ASSERT(m_pVizDataVertices->pointsVertexArray->size() == m_pVizDataVertices->undisplacedPointsVertexArray->size());
    }
    add(v->trianglesVertexArray(), v->undisplacedTrianglesVertexArray.p());
    add(v->linesVertexArray.p(), v->undisplacedLinesVertexArray.p());
    add(v->pointsVertexArray.p(), v->undisplacedPointsVertexArray.p());
    m_boundingBox = box;
    m_boundingBox.SetStale(false);
    return true;
}

// Uses the undisplaced nodes whatever the displacement switch says, but still applies the current
// transformation, so the box lies where the undeformed part would be drawn.
bool XQPart::GetUndeformedBoundingBox(XQBox* box) const
{
    if (!HasPrimitives() || !partDataNodesBox(m_pNodes, box)) {
        return false;
    }
    XQMatrix4 m;
    if (GetCurrentTransformationMatrix(&m)) {
        box->Transform(m);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Nodes and positions

const XQNodes* XQPart::GetCurrentNodes(bool* displaced) const
{
    if (displaced) {
        *displaced = false;
    }
    // The flag says that displacements are in use, while the returned nodes may still be null.
    // UpdateContourLines therefore tests both before it treats the part as displaced.
    if (m_displacements && DisplacementsSwitchOn()) {
        if (displaced) {
            *displaced = true;
        }
        return m_displacements->GetNodes();
    }
    return m_pNodes;
}

// Gives the position as drawn, or the true position with the display scale of the displacements
// taken out. Without displaced nodes both are the undisplaced position. The node index is passed
// on unchecked.
XQVector XQPart::GetCurrentNode(int node, bool asDrawn) const
{
    const XQVector p = m_pNodes ? m_pNodes->GetNodeCoordinates(node) : XQ_ZERO_VEC;
    const XQNodes* displacedNodes = GetDisplacedNodes();
    if (!displacedNodes) {
        return p;
    }
    const XQVector d = displacedNodes->GetNodeCoordinates(node);
    if (asDrawn) {
        if (m_parentFrame && m_parentFrame->GetFrameType() == XQ_FRAME_MODE_SHAPE) {
            // A mode-shape frame draws the node part of the way to its full displacement: from 10
            // towards 16 with a factor of 0.5 it stands at 13.
            const float f = m_parentFrame->GetModeShapeInterpolationFactor();
            return p + (d - p) * static_cast<double>(f);
        }
        return d;
    }
    const XQDataPartDisplacements* data = m_displacements->GetDataPart();
    const double s = data ? data->GetCurrentScaleFactor() : 1.0;
    // The stored nodes carry scaled displacements. With p = 10, d = 16 and a scale of 3 the true
    // position is 10 + 6 / 3 = 12. A scale of 1 needs no division and a scale of 0 allows none, so
    // d is returned for both.
    if (XQFeq(s, 1.0, XQ_DOUBLE_TOLERANCE) || XQFeqZero(s)) {
        return d;
    }
    return p + (d - p) / s;
}

// The plain mean of the element's node positions, which is not weighted by volume. Missing
// elements, nodes or an element without nodes give the undefined vector, and that test also keeps
// the division by count valid.
XQVector XQPart::GetElementCentroid(int element, bool asDrawn) const
{
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    if (!elements) {
        return XQ_UNDEFINED_VECTOR;
    }
    const int count = elements->GetNumElementNodes(element);
    const int* nodes = elements->GetElementNodes(element);
    const XQNodes* current = GetCurrentNodes();
    // Displacements can be switched on without having nodes; the undisplaced nodes then stand in.
    if (!current) {
        current = m_pNodes;
    }
    if (count < 1 || (asDrawn && !current) || (!asDrawn && !m_pNodes)) {
        return XQ_UNDEFINED_VECTOR;
    }
    XQVector sum(0, 0, 0);
    for (int i = 0; i < count; ++i) {
        sum = sum + (asDrawn ? current->GetNodeCoordinates(nodes[i]) : GetCurrentNode(nodes[i], false));
    }
    return sum / count;
}

// ---------------------------------------------------------------------------------------------------------
// Results and legends

bool XQPart::GetDisplacementMinMax(XQRealMinMax* minMax) const
{
    minMax->Reset();
    const XQNodes* displaced = m_displacements ? m_displacements->GetNodes() : nullptr;
    if (!m_displacements || !m_pNodes || !displaced) {
        return false;
    }
    const XQDataPartDisplacements* data = m_displacements->GetDataPart();
    double s = data ? data->GetCurrentScaleFactor() : 1.0;
    // Without displacement data, or with a scale that is zero, negative or huge, the lengths are
    // reported as stored instead of being divided by an unusable number.
    if (!data || s > 1e308 || s <= 0.0) {
        s = 1.0;
    }
    // The two node sets may differ in size; only indices present in both are compared.
    const int count = std::min(m_pNodes->GetNumNodes(), displaced->GetNumNodes());
    for (int i = 0; i < count; ++i) {
        const XQVector delta = displaced->GetNodeCoordinates(i) - m_pNodes->GetNodeCoordinates(i);
        // A displaced length of 6 at a scale of 3 counts as 2, so the range does not change with
        // the display scale.
        minMax->Update(delta.Length() / s, i);
    }
    return minMax->IsValid();
}

bool XQPart::GetVectorMinMax(XQRealMinMax* minMax, const XQResultID& id) const
{
    minMax->Reset();
    bool valid = false;
    // Merges every entry with this ID that has data, whereas GetVectorResultByID stops at the
    // first.
    for (const XQPartVectorResult* r : m_vectorResults) {
        if (r && r->GetID() == id && r->GetDataVectorPart()) {
            minMax->Update(r->GetDataVectorPart()->GetMinMax(), true);
            valid = valid || minMax->IsValid();
        }
    }
    return valid;
}

bool XQPart::GetScalarMinMax(const XQResultID& id, XQRealMinMax* minMax, bool visiblePolygonsOnly,
                             bool nodeAveraged) const
{
    minMax->Reset();
    const XQDataPartScalarResult* data = nullptr;
    XQFEMResultMappingType mapping = XQFEM_RESMAPPING_NODES;
    int type = -1;
    if (m_contourLines && m_contourLines->GetID() == id) {
        data = m_contourLines->GetDataScalarPart();
    }
    // When contour lines and fringes show the same result, the fringes decide, because this block
    // overwrites the data and sets the mapping. Contour lines alone keep the nodal mapping and a
    // type of -1.
    if (m_scalarResult && m_scalarResult->GetID() == id) {
        data = m_scalarResult->GetDataScalarPart();
        const XQFrameSetPartAttributes* attributes = GetPartAttributes();
        type = attributes ? attributes->GetScalarAttributes().GetFringesType() : XQ_FRINGES_SCALAR;
        const XQFEMResultMappingType own = data ? data->GetResultMapping() : XQFEM_RESMAPPING_UNKNOWN;
        if (type == XQ_FRINGES_SCALAR_NODE_AVERAGED) {
            mapping = XQFEM_RESMAPPING_NODES;
        } else if (type == XQ_FRINGES_SCALAR) {
            mapping = own;
        } else if (type == XQ_FRINGES_ITEM_COLORS_IF_ANY) {
            // Item colors take the place of the result when there are any, so the result's own
            // mapping applies only without them.
            mapping = m_itemColors ? XQFEM_RESMAPPING_UNKNOWN : own;
        } else {
            mapping = XQFEM_RESMAPPING_UNKNOWN;
        }
    }
    const XQRealArray* values = data ? data->GetResults(mapping) : nullptr;
    if (!values || values->GetNumItems() < 1) {
        return false;
    }
    // The range over the whole part comes ready from the result data. Only the visible range has
    // to be gathered polygon by polygon below.
    if (!visiblePolygonsOnly) {
        if (type == XQ_FRINGES_SCALAR_NODE_AVERAGED && nodeAveraged) {
            *minMax = data->GetNodeAverageMinMax();
        } else {
            *minMax = data->GetMinMax(mapping);
        }
        return minMax->IsValid();
    }
    const int count = values->GetNumItems();
    // Drops indices outside the values, so a lookup that finds no source item needs no test of its
    // own.
    auto merge = [minMax, values, count](int index) {
        if (index >= 0 && index < count) {
            minMax->Update((*values)[index], -1);
        }
    };
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const int polygons = GetNumPolygons();
    for (int i = 0; i < polygons; ++i) {
        if (mapping == XQFEM_RESMAPPING_ELEMENT) {
            const int e = GetSourceIndex(i);
            if (e >= 0 && elements) {
                merge(e);
            }
        } else if (mapping == XQFEM_RESMAPPING_ELEMENT_FACE) {
            const int e = GetSourceIndex(i);
            const int face = GetSourceSubIndex(i);
            if (elements && e >= 0 && face >= 0 && face != 255) {
                // Face values are stored element after element: if an element's surfaces start at
                // 12, its face 3 has value 15.
                merge(elements->GetElementSurfaceStart(e) + face);
            }
        } else if (mapping == XQFEM_RESMAPPING_NODES) {
            // Nodes shared by neighbouring polygons are merged repeatedly, which leaves a minimum
            // and maximum unchanged.
            const XQIntArray connects = GetPolygonConnects(i);
            for (int k = 0; k < connects.GetNumItems(); ++k) {
                merge(connects[k]);
            }
        } else if (mapping == XQFEM_RESMAPPING_ELEMENT_NODES && elements) {
            const int corners = GetNumPolygonVertices(i);
            for (int j = 0; j < corners; ++j) {
                merge(GetElementNodeFromPolygonNode(i, j));
            }
        }
    }
    return minMax->IsValid();
}

// Settles the conditional setting into what is drawn now: item colors if the part has them,
// otherwise the scalar result. Callers never get the conditional value back.
XQFringesDisplayType XQPart::GetFringesDisplayType() const
{
    const XQFrameSetPartAttributes* attributes = GetPartAttributes();
    const XQFringesDisplayType type = attributes ? attributes->GetScalarAttributes().GetFringesType() : XQ_FRINGES_SCALAR;
    if (type == XQ_FRINGES_ITEM_COLORS_IF_ANY) {
        return m_itemColors ? XQ_FRINGES_ITEM_COLORS : XQ_FRINGES_SCALAR;
    }
    return type;
}

// Node averaging turns any result into nodal values, so it overrides the mapping of the result.
// The plain scalar display uses the result's own mapping, and displays that show no scalar result
// have an unknown one.
XQFEMResultMappingType XQPart::GetFringesResultMapping() const
{
    const XQFrameSetPartAttributes* attributes = GetPartAttributes();
    const XQFringesDisplayType type = attributes ? attributes->GetScalarAttributes().GetFringesType() : XQ_FRINGES_SCALAR;
    if (type == XQ_FRINGES_SCALAR_NODE_AVERAGED) {
        return XQFEM_RESMAPPING_NODES;
    }
    if (type == XQ_FRINGES_SCALAR || (type == XQ_FRINGES_ITEM_COLORS_IF_ANY && !m_itemColors)) {
        return m_scalarResult ? m_scalarResult->GetResultMappingType() : XQFEM_RESMAPPING_UNKNOWN;
    }
    return XQFEM_RESMAPPING_UNKNOWN;
}

// Picks the legend that explains the colors in use: items when item colors are shown, then the
// part's scalar result, and the parts legend when there is neither. Null without a frame set.
const XQColorLegend* XQPart::GetCurrentLegend() const
{
    const XQFrameSet* frameSet = GetParentFrameSet();
    if (!frameSet) {
        return nullptr;
    }
    const XQFrameSetPartAttributes* attributes = GetPartAttributes();
    const XQFringesDisplayType type = attributes ? attributes->GetScalarAttributes().GetFringesType() : XQ_FRINGES_SCALAR;
    if (type == XQ_FRINGES_ITEM_COLORS || (type == XQ_FRINGES_ITEM_COLORS_IF_ANY && m_itemColors)) {
        return frameSet->GetColorLegend(XQ_LEGEND_TYPE_ITEMS, XQ_NO_RESULT_ID);
    }
    if (m_scalarResult) {
        return frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, m_scalarResult->GetID());
    }
    return frameSet->GetColorLegend(XQ_LEGEND_TYPE_PARTS, XQ_NO_RESULT_ID);
}

// The value is set to undefined before anything can fail, so it can be read after a false result.
// Elements, element nodes and nodes have values; other item types are refused.
bool XQPart::GetItemScalarValue(XQItemType type, const XQPartItem& item, double* value, bool* undefined) const
{
    *value = XQ_UNDEFINED_REAL;
    const XQDataPartScalarResult* data = m_scalarResult ? m_scalarResult->GetDataScalarPart() : nullptr;
    if (!data) {
        return false;
    }
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    switch (type) {
    case XQ_ITEM_ELEMENT:
        *value = data->GetElementValue(item.GetItemIndex(), elements, undefined, XQ_INTERPOLATE_AVERAGE, nullptr);
        break;
    case XQ_ITEM_ELEMENT_NODE:
        *value = data->GetElementNodeValue(item.GetItemIndex(), item.GetSubIndex(), elements, undefined);
        break;
    case XQ_ITEM_NODE:
        *value = data->GetNodeValue(item.GetItemIndex(), undefined);
        break;
    default:
        *value = XQ_UNDEFINED_REAL;
        return false;
    }
    // Values above 1e308 count as undefined. Written this way round, the comparison is also false
    // for NaN.
    return *value <= 1e308;
}

// Tells whether fringes can make the part see-through on the path without shader programs.
// Transparent levels decide it at once; otherwise the values are searched for one that falls on a
// transparent color outside the legend range.
bool XQPart::PartHasTransparentScalarMapping(const XQFrameSetPartAttributes* attributes) const
{
    const XQFrameSet* frameSet = GetParentFrameSet();
    if (!frameSet || frameSet->GetShaderProgramFactory()) {
        return false;
    }
    if (!m_scalarResult || !attributes || !attributes->GetScalarAttributes().GetFringes()) {
        return false;
    }
    const XQColorLegend* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, m_scalarResult->GetID());
    if (!legend || !legend->GetTransparentTexture()) {
        return false;
    }
    if (legend->GetTransparentLevels()) {
        return true;
    }
    const XQDataPartScalarResult* data = m_scalarResult->GetDataScalarPart();
    const XQRealArray* values = data ? data->GetResults() : nullptr;
    if (!values || values->GetNumItems() < 1) {
        return false;
    }
    const unsigned char undefinedAlpha = legend->GetUndefinedAlpha();
    const unsigned char aboveAlpha = legend->GetAboveAlpha();
    const unsigned char belowAlpha = legend->GetBelowAlpha();
    const double min = legend->GetRange().GetMin();
    const double max = legend->GetRange().GetMax();
    // With a range of 0 to 10 and an above color of alpha 128, a single value of 12 is enough for
    // true. If all these colors are opaque the whole array is read before the answer is false.
    for (int i = 0; i < values->GetNumItems(); ++i) {
        const double v = (*values)[i];
        if (v > 1e308 && undefinedAlpha != 255) {
            return true;
        }
        if (v > max && aboveAlpha != 255) {
            return true;
        }
        if (v < min && belowAlpha != 255) {
            return true;
        }
    }
    return false;
}

bool XQPart::HasExpandedElements() const
{
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const XQElementExpansionManager* manager = elements ? elements->GetExpansionManager() : nullptr;
    return manager && manager->GetNumExpansions(false) > 0;
}

bool XQPart::PickExpandedElements(const zrf::Ray&, XQPickResult*) const
{
    return false;
}

// The undeformed parts are added only when the frame set's attributes ask for them, so without a
// frame set just the current parts are handed over.
void XQPart::AppendVisiblePartsToModel(zrf::ModelBasicList* model) const
{
    m_vizParts.appendVisiblePartsToModel(model);
    const XQFrameSet* frameSet = GetParentFrameSet();
    if (frameSet && frameSet->GetAttributes().m_showUndeformedModel) {
        m_undeformedVizParts.appendVisiblePartsToModel(model);
    }
}

bool XQPart::UpdateContourLines()
{
    // With nothing to draw on there can be no lines, so dropping them counts as success.
    if (!HasPrimitives()) {
        SetContourLines(nullptr);
        return true;
    }
    if (!m_contourLines || m_contourLines->GetID().GetResultID() < 0) {
        return false;
    }
    XQFrameSet* frameSet = GetParentFrameSet();
    const XQScalarSettings* settings = frameSet ? frameSet->GetScalarSettings(m_contourLines->GetID()) : nullptr;
    if (!settings) {
        return false;
    }
    const XQColorLegend* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, m_contourLines->GetID());
    bool displaced = false;
    const XQNodes* current = GetCurrentNodes(&displaced);
    const XQNodes* nodes = current ? current : m_pNodes;
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    // A mode-shape step of a displaced part draws its lines between the undisplaced and the displaced ends, as the
    // surface they lie on.
    const bool modeShape = displaced && current && m_pNodes && m_parentFrame &&
                           m_parentFrame->GetFrameType() == XQ_FRAME_MODE_SHAPE;

    // The segments of every part of every frame share the model's one budget: a level count whose segments
    // would pass it is refused for the whole model.
    XQWorkBudget* budget = frameSet->GetWorkBudget();
    m_contourLines->SetWorkBudget(budget);
    const int levelCount = XQContourLevelCount(*settings, legend);
    // A level count refused earlier, perhaps for another part, is not tried again. The lines are
    // emptied so that those of an earlier update do not stay on screen.
    if (budget && budget->IsContourLevelCountRefused(levelCount)) {
        m_contourLines->Empty();
        return false;
    }
    // Both calls use the same limit object, so the checks that follow cover the lines at their
    // drawn ends as well as at the undisplaced ones. The result is that of the first call.
    const auto update = [&](XQContourSegmentLimit* limit) {
        const bool updated = m_contourLines->UpdateVertices(*settings, legend, this,
                                                            nodes ? nodes->GetNodePtr() : nullptr, elements, limit);
        m_contourLines->UpdateUndisplacedVertices(*settings, legend, this,
                                                  modeShape ? m_pNodes->GetNodePtr() : nullptr, elements, limit);
        return updated;
    };
    if (!budget) {
        return update(nullptr);
    }
    // The floor of any model's budget first: most models never need their size measured.
    XQFrameWork work;
    XQContourSegmentLimit limit;
    limit.left = budget->ContourSegmentsLeft(m_contourLines, work);
    bool ok = update(&limit);
    // Measuring the model is put off until the smallest allowance has proved too small.
    if (limit.refused && m_parentFrame) {
        work = XQWorkBudget::ModelWork(*m_parentFrame);
        // The lines of this part are empty now and do not count.
        work.segments = 0;
        // A second attempt makes sense only if the measured model earns more segments than the
        // minimum; otherwise it would be refused again.
        if (XQWorkBudget::MaxContourSegments(work) > XQWorkBudget::MaxContourSegments(XQFrameWork())) {
            // A fresh limit is needed, since the old one still carries the refusal of the first
            // attempt.
            limit = XQContourSegmentLimit();
            limit.left = budget->ContourSegmentsLeft(m_contourLines, work);
            ok = update(&limit);
        }
    }
    // Whatever the failed attempt produced is removed, and the budget records the level count so
    // that the next parts stop at the check above instead of repeating the work.
    if (limit.refused) {
        m_contourLines->Empty();
        budget->RefuseContourLevels(levelCount, limit.asked, budget->ContourSegmentsLeft(m_contourLines, work), work,
                                    frameSet->GetLogger());
        return false;
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------------------
// Highlight removal

bool XQPart::DeleteHighlightItems(XQItemType type, const XQIntArray& items, const XQIntArray& subIndices)
{
    // The range test depends on the enumeration keeping these item types between node and element
    // node.
    if (!m_highlightItems || type < XQ_ITEM_NODE || type > XQ_ITEM_ELEMENT_NODE) {
        return false;
    }
    XQIntArray* companion = nullptr;
    // Items that are not highlighted are passed over, so true means that the request was handled,
    // not that something was removed.
    XQIntArray* list = m_highlightItems->GetItems(type, &companion);
    XQIntArray* subList = m_highlightItems->GetItemsSubIndex(type);
    for (int i = 0; i < items.GetNumItems(); ++i) {
        if (type == XQ_ITEM_ELEMENT_NODE) {
            // An element node is identified by element and sub-index together: deleting (7, 2)
            // leaves (7, 3) highlighted. Where the caller gives too few sub-indices, -1 is looked
            // for.
            const int sub = i < subIndices.GetNumItems() ? subIndices[i] : -1;
            for (int j = 0; j < list->GetNumItems(); ++j) {
                if ((*list)[j] == items[i] && (*subList)[j] == sub) {
                    list->Delete(j);
                    subList->Delete(j);
                    // One request removes one entry. Stopping here also avoids going on with an
                    // index that the deletion has shifted.
                    break;
                }
            }
            continue;
        }
        const int j = list->Find(items[i], 0, true);
        if (j < 0) {
            continue;
        }
        list->Delete(j);
        // The polygon at the same position belongs to the deleted edge. Leaving it would pair each
        // later edge with the wrong polygon.
        if (type == XQ_ITEM_POLYGON_EDGE && companion && j < companion->GetNumItems()) {
            companion->Delete(j);
        }
    }
    return true;
}

// Removes at most one stored point per given coordinate, and points that are not found are
// ignored. False means that the part has no highlight items at all.
bool XQPart::DeleteHighlight3DCoordinates(const XQVectorArray& coordinates)
{
    if (!m_highlightItems) {
        return false;
    }
    XQVectorArray& list = m_highlightItems->Get3DCoordinates();
    for (int i = 0; i < coordinates.GetNumItems(); ++i) {
        const int j = list.Find(coordinates[i], true, 0);
        if (j >= 0) {
            list.Delete(j);
        }
    }
    return true;
}

// Empties the lists but keeps the object, so pointers to it stay valid.
void XQPart::DeleteAllHighlightItems()
{
    if (m_highlightItems) {
        m_highlightItems->DeleteAll();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Render data

void XQPart::SetVizDataIFS(XQVizDataIFS* data)
{
    m_pVizDataIFS = data;
}

// The cached box is not marked stale here, so after new vertices ComputeBoundingBox has to be
// forced, or it may return with the box of the old ones.
void XQPart::SetVizDataVertices(XQVizDataVertices* data)
{
    m_pVizDataVertices = data;
}
