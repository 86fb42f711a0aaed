/*
 * Builds the arrows for a vector result of a part and counts how many vectors can be seen. The
 * vectors sit in value slots whose meaning follows the result mapping: one per node, element,
 * element node or element face. ComputeReferencedVectorSlots marks the slots that the part's
 * display triangles, lines and points refer to, and both the count and the drawing use these marks
 * when the settings ask for referenced nodes. CreateVectorDrawable then filters by length, thins
 * to the wanted number, finds the foot of each arrow and fills parallel arrays for a simple or a
 * glyph drawable. The caller passes in the vector count that steers the thinning.
 */
#include "LibUnstructDisplay/XQOPart.h"

#include "LibCore/zrfAssert.h"
#include "LibGeometry/zrfArrowGenerator.h"
#include "LibGeometry/zrfGeometryBuilderTriangles.h"
#include "LibRender/zrfDrawableVectors.h"
#include "LibRender/zrfDrawableVectorsSimple.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <cmath>
#include <vector>

namespace partvec {

using Vec3fArray = zrf::Array<zrf::Vec3f>;

// A component above 1e308 marks a vector without a value. NaN fails as well, since every
// comparison with it is false.
inline bool IsDefined(const XQVector& v)
{
    return v.x <= 1e308 && v.y <= 1e308 && v.z <= 1e308;
}

// Narrows to the single precision the drawables take. Interpolation, clamping and scaling are done
// in double before this.
inline zrf::Vec3f ToVec3f(const XQVector& v)
{
    return zrf::Vec3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// A null array counts as empty, so a part without, say, lines needs no test of its own in
// MarkSources.
inline size_t SizeOf(const zrf::Array<unsigned int>* a)
{
    return a ? a->size() : 0;
}

// Marks one entry per source index of every vertex (or primitive) in a.
void MarkSources(const zrf::Array<unsigned int>* a, std::vector<unsigned char>* marks)
{
    for (size_t i = 0; i < SizeOf(a); ++i) {
        const unsigned int s = (*a)[i];
        // Source indices past the end are skipped. Marks are set but not cleared here, so calls
        // for triangles, lines and points add up in one array.
        if (s < marks->size()) (*marks)[s] = 1;
    }
}

// Count of values of the mapping: nodes, elements, element nodes or element faces.
int ValueSlots(XQFEMResultMappingType mapping, const XQNodes* nodes, const XQDataFEMElements* elements)
{
    switch (mapping) {
    case XQFEM_RESMAPPING_NODES:
        return nodes ? nodes->GetNumNodes() : 0;
    case XQFEM_RESMAPPING_ELEMENT:
        return elements ? elements->GetNumElements() : 0;
    case XQFEM_RESMAPPING_ELEMENT_NODES:
        // The argument -1 asks for the total over the whole part, where an element index gives the
        // count of that element.
        return elements ? elements->GetNumElementNodes(-1) : 0;
    case XQFEM_RESMAPPING_ELEMENT_FACE:
        return elements ? elements->GetNumElementSurfaces(-1) : 0;
    default:
        return 0;
    }
}

// For element-node or element-face mapping: the element of every value slot and its local index.
void SlotOwners(XQFEMResultMappingType mapping, const XQDataFEMElements& elements, std::vector<int>* owner,
                std::vector<int>* local)
{
    const int numElements = elements.GetNumElements();
    for (int e = 0; e < numElements; ++e) {
        const int count = mapping == XQFEM_RESMAPPING_ELEMENT_NODES ? elements.GetNumElementNodes(e)
                                                                    : elements.GetNumElementSurfaces(e);
        // The slots of an element are consecutive from its start. An element that starts at 8 and
        // has 3 nodes owns slots 8, 9 and 10, with local indices 0, 1 and 2.
        const int start =
            mapping == XQFEM_RESMAPPING_ELEMENT_NODES ? elements.GetElementStart(e) : elements.GetElementSurfaceStart(e);
        for (int k = 0; k < count; ++k) {
            const size_t slot = static_cast<size_t>(start + k);
            // The arrays may be shorter than the slot total when the result holds fewer values.
            // Slots that no element covers keep what the caller put there.
            if (slot < owner->size()) {
                (*owner)[slot] = e;
                (*local)[slot] = k;
            }
        }
    }
}

} // namespace partvec

// Marks the element-node positions that the primitives use, going from each corner to its vertex,
// to the source node, and then to the place of that node in the primitive's source element. The
// marks are set but not cleared, so the caller sizes and zeroes them first and can collect several
// primitive kinds in one array.
void XQPart::GetReferencedElementNodes(const zrf::Array<unsigned int>* indices, int verticesPerPrimitive,
                                       const zrf::Array<unsigned int>* primitiveSourceElements,
                                       const zrf::Array<unsigned int>* vertexSourceNodes,
                                       zrf::Array<unsigned char>* marks) const
{
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    // The test for fewer than one vertex per primitive also guards the division below.
    if (!indices || !primitiveSourceElements || !vertexSourceNodes || !marks || !elements || verticesPerPrimitive < 1) {
        return;
    }
    const size_t k = static_cast<size_t>(verticesPerPrimitive);
    // An incomplete last primitive is dropped: 8 indices with 3 per triangle give 2 triangles.
    // Primitives without a source element are left out too.
    const size_t numPrimitives = std::min(indices->size() / k, primitiveSourceElements->size());
    const unsigned int numElements = static_cast<unsigned int>(elements->GetNumElements());
    for (size_t p = 0; p < numPrimitives; ++p) {
        const unsigned int e = (*primitiveSourceElements)[p];
        if (e >= numElements) continue;
        for (size_t c = 0; c < k; ++c) {
            // Corner c of primitive p is at p * k + c, so triangle 2 reads indices 6, 7 and 8.
            const unsigned int v = (*indices)[p * k + c];
            if (v >= vertexSourceNodes->size()) continue;
            // A node shared by two elements has a separate value slot in each, so the node alone
            // does not name the slot and the element is needed as well.
            const int position =
                elements->GetElementNodeFromElementAndNodeIndex(static_cast<int>(e), static_cast<int>((*vertexSourceNodes)[v]));
            // A negative position means the node has no slot in this element.
            if (position >= 0 && static_cast<size_t>(position) < marks->size()) (*marks)[static_cast<size_t>(position)] = 1;
        }
    }
}

// Sizes marks to the slot count of the mapping, zeroes it, and sets 1 for each slot the display
// geometry refers to. Returns false when no slot is marked, which callers take as nothing to show.
bool XQPart::ComputeReferencedVectorSlots(XQFEMResultMappingType mapping, std::vector<unsigned char>* marks) const
{
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const int slots = partvec::ValueSlots(mapping, m_pNodes, elements);
    marks->assign(static_cast<size_t>(std::max(slots, 0)), 0);
    const XQVizDataIFS* ifs = m_pVizDataIFS.p();
    if (!ifs || slots <= 0) return false;

    switch (mapping) {
    case XQFEM_RESMAPPING_NODES:
        partvec::MarkSources(ifs->trianglesSourceNodeIndices.p(), marks);
        partvec::MarkSources(ifs->linesSourceNodeIndices.p(), marks);
        partvec::MarkSources(ifs->pointsSourceNodeIndices.p(), marks);
        break;
    case XQFEM_RESMAPPING_ELEMENT:
        partvec::MarkSources(ifs->trianglesSourceElementIndices.p(), marks);
        partvec::MarkSources(ifs->linesSourceElementIndices.p(), marks);
        partvec::MarkSources(ifs->pointsSourceElementIndices.p(), marks);
        break;
    case XQFEM_RESMAPPING_ELEMENT_NODES: {
        zrf::Array<unsigned char> elementNodeMarks;
        elementNodeMarks.resize(marks->size());
        // The helper only sets marks, so the array has to start at zero.
        std::fill(elementNodeMarks.ptr(), elementNodeMarks.ptr() + marks->size(), static_cast<unsigned char>(0));
        GetReferencedElementNodes(ifs->trianglesIndices(), 3, ifs->trianglesSourceElementIndices.p(),
                                  ifs->trianglesSourceNodeIndices.p(), &elementNodeMarks);
        GetReferencedElementNodes(ifs->linesIndices.p(), 2, ifs->linesSourceElementIndices.p(),
                                  ifs->linesSourceNodeIndices.p(), &elementNodeMarks);
        GetReferencedElementNodes(ifs->pointsIndices.p(), 1, ifs->pointsSourceElementIndices.p(),
                                  ifs->pointsSourceNodeIndices.p(), &elementNodeMarks);
        std::copy(elementNodeMarks.ptr(), elementNodeMarks.ptr() + marks->size(), marks->begin());
        break;
    }
    case XQFEM_RESMAPPING_ELEMENT_FACE: {
        const zrf::Array<unsigned int>* sources = ifs->trianglesSourceElementIndices.p();
        const zrf::Array<unsigned char>* faces = ifs->trianglesSourceElementSurfaceLocalIndices.p();
        // Leaving here keeps the marks at zero, and the method returns false.
        if (!sources || !faces || !elements) break;
        const size_t count = std::min(sources->size(), faces->size());
        const unsigned int numElements = static_cast<unsigned int>(elements->GetNumElements());
        for (size_t p = 0; p < count; ++p) {
            const unsigned int e = (*sources)[p];
            const unsigned char face = (*faces)[p];
            // Face 255 is treated as no face, so such a triangle marks nothing.
            if (face == 255 || e >= numElements) continue;
            // Faces are numbered from the element's first surface slot: start 12 and local face 2
            // give slot 14. Lines and points have no part in this mapping.
            const size_t slot = static_cast<size_t>(elements->GetElementSurfaceStart(static_cast<int>(e)) + face);
            if (slot < marks->size()) (*marks)[slot] = 1;
        }
        break;
    }
    default:
        break;
    }
    for (unsigned char m : *marks) {
        if (m) return true;
    }
    return false;
}

// Counts the stored vectors under their own mapping that are defined, not zero and inside the
// visible range. Gives 0 when the part is hidden, its vectors are switched off or the result is
// not there.
int XQPart::GetNumVisibleVectors(const XQResultID& id) const
{
    const XQFrameSetPartAttributes* attributes = GetPartAttributes();
    if (!attributes || !attributes->GetPartAttributes().GetVisible() || !attributes->GetPartAttributes().GetVectors()) {
        return 0;
    }
    const XQPartVectorResult* result = GetVectorResultByID(id);
    const XQVectorArray* values = result ? result->GetVectorArray() : nullptr;
    if (!values) return 0;

    // Results of an unknown mapping are accepted by the database; they are not drawn, so they count none.
    const XQFEMResultMappingType mapping = result->GetResultMappingType();
    if (mapping < XQFEM_RESMAPPING_NODES || mapping > XQFEM_RESMAPPING_ELEMENT_FACE) return 0;

    const XQFrameSet* frameSet = GetParentFrameSet();
    // Settings are optional here: without them there is no reference test and no length filter.
    const XQVectorSettings* settings = frameSet ? frameSet->GetVectorSettings(id) : nullptr;
    std::vector<unsigned char> marks;
    const bool referencedOnly = settings && settings->GetShowReferencedNodesOnly();
    if (referencedOnly && !ComputeReferencedVectorSlots(mapping, &marks)) return 0;
    const bool filtering = settings && settings->IsFilteringEnabled();
    const double minLength = filtering ? settings->GetVisibleRange().GetMin() : 0.0;
    const double maxLength = filtering ? settings->GetVisibleRange().GetMax() : 0.0;

    int count = 0;
    const int numValues = values->GetNumItems();
    for (int i = 0; i < numValues; ++i) {
        if (referencedOnly && (static_cast<size_t>(i) >= marks.size() || !marks[static_cast<size_t>(i)])) continue;
        const XQVector& v = (*values)[i];
        // A zero vector has no length or direction to show, so it is not counted.
        if (!partvec::IsDefined(v) || (v.x == 0.0 && v.y == 0.0 && v.z == 0.0)) continue;
        if (filtering) {
            const double length = v.Length();
            // Both ends belong to the range: with 1 to 5, a vector of length 5 is kept.
            if (length < minLength || length > maxLength) continue;
        }
        ++count;
    }
    return count;
}

// Returns null when there is nothing to draw, so callers must expect that. The matrix is optional
// and turns the vectors, not their feet.
zrf::ref<zrf::Drawable> XQPart::CreateVectorDrawable(const XQPartVectorResult& result, const XQVectorSettings& settings,
                                                     XQColorLegend* legend, const zrf::Matrix4<float>* matrix,
                                                     int vectorCount)
{
    const XQNodes* nodes = GetCurrentNodes();
    // These are the feet before displacement. Without nodes of its own the part falls back to the
    // current ones, and the displacement is then zero.
    const XQNodes* undisplacedNodes = m_pNodes ? m_pNodes : nodes;
    if (!nodes || nodes->GetNumNodes() < 1 || !result.GetVectorArray()) return nullptr;

    // Node averages are stored per node, whatever the mapping of the result, so all the steps
    // below must use this mapping and not the result's own.
    const XQFEMResultMappingType mapping =
        settings.GetShowNodeAverageValues() ? XQFEM_RESMAPPING_NODES : result.GetResultMappingType();
    const XQVectorArray* values = result.GetVectorArray(mapping);
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    if (!values || mapping < XQFEM_RESMAPPING_NODES || mapping > XQFEM_RESMAPPING_ELEMENT_FACE) return nullptr;
    if (mapping != XQFEM_RESMAPPING_NODES && !elements) return nullptr;

    XQFrameSet* frameSet = GetParentFrameSet();
    const bool shaderModeShape = frameSet && frameSet->GetShaderBasedModeShapeAnimationActive();
    const double scale = settings.IsAutoscalingEnabled() ? settings.GetCurrentAutoScaleFactor() : settings.GetVectorScaleFactor();

    const XQRealArray* scalars = nullptr;
    if (settings.GetColorMode() == XQ_VECTOR_FRINGES_COLOR && m_scalarResult && m_scalarResult->GetDataScalarPart()) {
        // Scalars are fetched for the same mapping as the vectors, so index i means the same slot
        // in both arrays.
        scalars = m_scalarResult->GetDataScalarPart()->GetResults(mapping);
    }
    const bool useColors = scalars && scalars->GetNumItems() > 0 && legend;

    int skip = settings.GetDrawSkipBy() + 1;
    const int maxCount = settings.GetDrawMaxCount();
    if (settings.GetDrawSkipBy() == 0 && maxCount > 1 && vectorCount > maxCount) {
        // Picks a step that keeps the drawn number within the maximum. For 100 vectors and a
        // maximum of 10 it is ceil(90 / 9) + 1 = 11, which draws candidates 0, 11, up to 99, ten
        // in all. The maximum must exceed 1, or the divisor would be zero. An explicit skip
        // setting takes precedence.
        skip = static_cast<int>(std::ceil(static_cast<float>(vectorCount - maxCount) / static_cast<float>(maxCount - 1))) + 1;
    }
    skip = std::max(skip, 1);

    // Mode shapes are moved either by the shader or here on the processor. Doing both would apply
    // the factor twice.
    const bool interpolate = !shaderModeShape && m_parentFrame && m_parentFrame->GetFrameType() == XQ_FRAME_MODE_SHAPE;
    const double factor = interpolate ? static_cast<double>(m_parentFrame->GetModeShapeInterpolationFactor()) : 1.0;

    std::vector<unsigned char> marks;
    const bool referencedOnly = settings.GetShowReferencedNodesOnly();
    if (referencedOnly && !ComputeReferencedVectorSlots(mapping, &marks)) return nullptr;

    const int numValues = std::min(values->GetNumItems(), partvec::ValueSlots(mapping, nodes, elements));
    std::vector<int> owner;
    std::vector<int> local;
    if (mapping == XQFEM_RESMAPPING_ELEMENT_NODES || mapping == XQFEM_RESMAPPING_ELEMENT_FACE) {
        // The value -1 stands for a slot without an owner, and the loop below drops such slots
        // because they have no place to start an arrow.
        owner.assign(static_cast<size_t>(numValues), -1);
        local.assign(static_cast<size_t>(numValues), -1);
        partvec::SlotOwners(mapping, *elements, &owner, &local);
    }

    const bool filtering = settings.IsFilteringEnabled();
    const double minLength = settings.GetVisibleRange().GetMin();
    const double maxLength = settings.GetVisibleRange().GetMax();
    std::vector<int> drawn;
    drawn.reserve(static_cast<size_t>(numValues / skip + 1));
    int candidate = 0;
    for (int i = 0; i < numValues; ++i) {
        if (referencedOnly && !marks[static_cast<size_t>(i)]) continue;
        const XQVector& v = (*values)[i];
        if (!partvec::IsDefined(v)) continue;
        if (filtering) {
            const double length = v.Length();
            if (length < minLength || length > maxLength) continue;
        }
        if (mapping != XQFEM_RESMAPPING_NODES && mapping != XQFEM_RESMAPPING_ELEMENT && owner[static_cast<size_t>(i)] < 0) {
            continue;
        }
        // The counter moves on only for vectors that passed every test, so filtered ones do not
        // upset the spacing. A step of 3 draws candidates 0, 3 and 6.
        if (candidate++ % skip == 0) drawn.push_back(i);
    }
    if (drawn.empty()) return nullptr;

    // Arrow foot of one value over the given nodes.
    auto foot = [&](int i, const XQNodes* at) -> XQVector {
        XQVector p;
        switch (mapping) {
        case XQFEM_RESMAPPING_NODES:
            return at->GetNodeCoordinates(i);
        case XQFEM_RESMAPPING_ELEMENT:
            elements->GetElementCentroid(i, at, &p);
            return p;
        case XQFEM_RESMAPPING_ELEMENT_NODES:
            // The local index selects the node from the owner's list, so arrows of neighbouring
            // elements at a shared node start at the same point.
            return at->GetNodeCoordinates(elements->GetElementNodes(owner[static_cast<size_t>(i)])[local[static_cast<size_t>(i)]]);
        default:
            elements->GetElementSurfaceCentroid(owner[static_cast<size_t>(i)], static_cast<unsigned char>(local[static_cast<size_t>(i)]),
                                                at, &p, nullptr);
            return p;
        }
    };

    const size_t count = drawn.size();
    // Entry k of each array belongs to drawn[k], so the arrays must keep the same length and
    // order.
    zrf::ref<partvec::Vec3fArray> positions = new partvec::Vec3fArray(count);
    zrf::ref<partvec::Vec3fArray> vectors = new partvec::Vec3fArray(count);
    zrf::ref<partvec::Vec3fArray> undisplaced = shaderModeShape ? new partvec::Vec3fArray(count) : nullptr;
    zrf::ref<zrf::Array<zrf::Color3f>> colors = useColors ? new zrf::Array<zrf::Color3f>(count) : nullptr;
    const bool clamping = settings.IsClampingEnabled();
    const double clampMin = settings.GetClampRange().GetMin();
    const double clampMax = settings.GetClampRange().GetMax();
    for (size_t k = 0; k < count; ++k) {
        const int i = drawn[k];
        XQVector p = foot(i, nodes);
        if (interpolate || undisplaced.notNull()) {
            const XQVector u = undisplacedNodes == nodes ? p : foot(i, undisplacedNodes);
            // Moves the foot part of the way: from 1 to 3 with factor 0.5 it lands at 2.
            if (interpolate) p = u + (p - u) * factor;
            if (undisplaced.notNull()) (*undisplaced)[k] = partvec::ToVec3f(u);
        }
        (*positions)[k] = partvec::ToVec3f(p);

        XQVector v = (*values)[i];
        const double length = v.Length();
        // Clamping changes the length and keeps the direction: length 10 with a range of 0 to 4 is
        // multiplied by 0.4. Zero vectors are left out to avoid dividing by zero. The length
        // filter has already run on the unclamped values.
        if (clamping && length > 0.0) {
            const double clamped = std::min(std::max(length, clampMin), clampMax);
            v = v * (clamped / length);
        }
        // Scaling follows clamping, so the clamp range is in result units and not in drawn
        // lengths.
        zrf::Vec3f d = partvec::ToVec3f(v * scale);
        if (matrix) {
            const zrf::Matrix4<float>& m = *matrix;
            // Uses the upper left 3 by 3 part alone. A vector is a direction, so the translation
            // must not be added.
            d = zrf::Vec3f(m(0, 0) * d.x() + m(0, 1) * d.y() + m(0, 2) * d.z(),
                           m(1, 0) * d.x() + m(1, 1) * d.y() + m(1, 2) * d.z(),
                           m(2, 0) * d.x() + m(2, 1) * d.y() + m(2, 2) * d.z());
        }
        (*vectors)[k] = d;

        if (colors.notNull()) {
            // When there are fewer scalars than vectors, the rest get the legend's colour for an
            // undefined value.
            const double s = i < scalars->GetNumItems() ? (*scalars)[i] : XQ_UNDEFINED_REAL;
            XQByteColor c;
            legend->GetInterpolatedColor(s, &c);
            (*colors)[k] = XQZrfConvertApi::toColor3f(c);
        }
    }

    const zrf::Color3f singleColor = XQZrfConvertApi::toColor3f(settings.GetColor());
    zrf::UniformFloat* modeShapeUniform = frameSet ? frameSet->GetModeShapeUniform() : nullptr;
    if (settings.GetDrawMode() == XQ_VECTOR_DRAW_SIMPLE) {
        zrf::ref<zrf::DrawableVectorsSimple> simple = new zrf::DrawableVectorsSimple("u_transformationMatrix", "u_color");
        simple->setVectors(positions.p(), vectors.p());
        simple->setSingleColor(singleColor);
        simple->setHeadRelativeLength(static_cast<float>(settings.GetHeadRelativeLength()));
        simple->setHeadRelativeRadius(static_cast<float>(settings.GetHeadRelativeRadius()));
        simple->setLineWidth(static_cast<float>(settings.GetSimpleVectorLineWidth()));
        if (colors.notNull()) simple->setColors(colors.p());
        // Shader animation needs both the undisplaced feet and the uniform with the factor.
        // Without the uniform the arrows stay at the displaced feet.
        if (undisplaced.notNull() && modeShapeUniform) simple->setUndisplacedVertices(undisplaced.p(), modeShapeUniform);
        // The geometry is generated last, once all the inputs are set.
        simple->generate();
        return simple;
    }

    zrf::ref<zrf::DrawableVectors> arrows = new zrf::DrawableVectors("u_transformationMatrix", "u_color");
    arrows->setVectors(positions.p(), vectors.p());
    arrows->setSingleColor(singleColor);
    if (colors.notNull()) arrows->setColors(colors.p());
    if (undisplaced.notNull() && modeShapeUniform) arrows->setUndisplacedVertices(undisplaced.p(), modeShapeUniform);
    // Makes a single arrow shape that serves as the glyph for all the vectors, so the head and
    // shaft sizes are relative and shared.
    zrf::ArrowGenerator generator;
    generator.setHeadRelativeLength(static_cast<float>(settings.GetHeadRelativeLength()));
    generator.setHeadRelativeRadius(static_cast<float>(settings.GetHeadRelativeRadius()));
    generator.setShaftRelativeRadius(static_cast<float>(settings.GetShaftRelativeRadius()));
    zrf::GeometryBuilderTriangles builder;
    generator.generate(&builder);
    arrows->setGlyph(builder.trianglesUShort().p(), builder.vertices().p());
    return arrows;
}
