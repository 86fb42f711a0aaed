/*
 * Rebuilds a part's vertex arrays when displacements, mode shape interpolation or the current
 * nodes change, and builds the separate render parts that show the undeformed model. The source
 * node index arrays in m_pVizDataIFS tell which node a vertex comes from, so a rebuild walks them
 * and keeps the vertex order the primitive indices rely on. Moved triangles go into a new
 * XQVizDataVertices that replaces m_pVizDataVertices only when it is complete. The undeformed
 * model reads m_pNodes instead and has its own bundle, m_undeformedVizParts, whose effects,
 * priority and source info are set after its parts have been added.
 */
#include "LibUnstructDisplay/XQOPart.h"

#include <new>

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQOZrfEffectFactory.h"
#include "LibUnstructDisplay/XQOZrfPartSourceInfoWriter.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfTransform.h"

#include <new>

namespace partdisp {

using Vec3fArray = zrf::Array<zrf::Vec3f>;

// VerticesFromNodes does its interpolation in XQVector arithmetic and rounds to float only here,
// on the finished position, so that small displacements on large coordinates lose as little as
// possible.
inline zrf::Vec3f ToVec3f(const XQVector& v)
{
    return zrf::Vec3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// One vertex per source node entry: the node position, or U + (D - U) * f with both node sets.
zrf::ref<Vec3fArray> VerticesFromNodes(const zrf::Array<unsigned int>& sourceNodes, const XQNodes& nodes,
                                       const XQNodes* undisplaced, double factor)
{
    zrf::ref<Vec3fArray> vertices = new Vec3fArray;
    const size_t count = sourceNodes.size();
    // No sources gives an empty array, not null, so callers can hand the result on without a
    // check.
    if (count == 0) return vertices;
    vertices->resize(count);
    const int numNodes = nodes.GetNumNodes();
    const int numUndisplaced = undisplaced ? undisplaced->GetNumNodes() : 0;
    for (size_t i = 0; i < count; ++i) {
        // An unsigned entry too large for int turns negative in this cast, which is why the range
        // test below also looks for n < 0.
        const int n = static_cast<int>(sourceNodes[i]);
        // With both node sets given, the node must exist in each of them. A bad entry still fills
        // its slot, with zero, because skipping it would shift the later vertices away from the
        // indices that refer to them.
        if (n < 0 || n >= numNodes || (undisplaced && n >= numUndisplaced)) {
            (*vertices)[i] = zrf::Vec3f::ZERO;
            continue;
        }
        const XQVector& d = nodes.GetNodeCoordinates(n);
        // Worked example on one axis: u = 1, d = 3 and f = 0.5 give 1 + 2 * 0.5 = 2. A factor of 0
        // gives the undisplaced node, 1 the displaced one, and -1 the mirrored position -1.
        if (undisplaced) {
            const XQVector& u = undisplaced->GetNodeCoordinates(n);
            (*vertices)[i] = ToVec3f(u + (d - u) * factor);
        } else {
            (*vertices)[i] = ToVec3f(d);
        }
    }
    return vertices;
}

} // namespace partdisp

// Places the vertices directly on the nodes of m_displacements, without interpolation. It returns
// false, and changes nothing, only when there are no displaced nodes. The source part is optional
// and serves just to recover the offsets of expanded elements.
bool XQPart::SetVizDataVerticesFromDisplacements(const XQPart* source)
{
    const XQNodes* displaced = m_displacements ? m_displacements->GetNodes() : nullptr;
    if (!displaced) return false;

    // Made aside and taken whole: running out of memory half-way leaves the part the vertices it had.
    const zrf::ref<XQVizDataVertices> made = new XQVizDataVertices;
    const XQVizDataIFS* ifs = m_pVizDataIFS.p();
    // Without index data there is nothing to place, yet the old vertices are still replaced by an
    // empty record and the call counts as done.
    if (!ifs) {
        m_pVizDataVertices = made;
        return true;
    }

    if (ifs->trianglesSourceNodeIndices.notNull()) {
        zrf::ref<partdisp::Vec3fArray> vertices =
            partdisp::VerticesFromNodes(*ifs->trianglesSourceNodeIndices, *displaced, nullptr, 1.0);
        // Expanded elements keep the offset of every vertex from its node, taken from the source part.
        const XQVizDataVertices* sourceData = source ? source->GetVizDataVertices() : nullptr;
        const zrf::Array<zrf::Vec3f>* sourceVertices = sourceData ? sourceData->trianglesVertexArray() : nullptr;
        const XQNodes* sourceNodes = source ? source->GetCurrentNodes() : nullptr;
        // Source and new vertices are paired by position in the array, so the offsets are used
        // only when both arrays have the same length. Otherwise the vertices stay on their nodes
        // and the expansion is not carried over.
        if (HasExpandedElements() && sourceVertices && sourceNodes && sourceVertices->size() == vertices->size()) {
            const zrf::Array<unsigned int>& sources = *ifs->trianglesSourceNodeIndices;
            for (size_t i = 0; i < vertices->size(); ++i) {
                const int n = static_cast<int>(sources[i]);
                if (n >= sourceNodes->GetNumNodes()) continue;
                // Example on one axis: a source node at 1.0 with its vertex at 1.2 gives an offset
                // of 0.2, so a displaced node at 4.0 puts the new vertex at 4.2.
                const zrf::Vec3f offset = (*sourceVertices)[i] - partdisp::ToVec3f(sourceNodes->GetNodeCoordinates(n));
                (*vertices)[i] += offset;
            }
        }
        // The normals are computed from the positions held by the same record, so the vertex array
        // has to be set before they are asked for.
        made->setTrianglesVertexArray(vertices.p());
        made->computeTriangleNormals(ifs->trianglesIndices());
    }
    if (ifs->linesSourceNodeIndices.notNull()) {
        made->linesVertexArray = partdisp::VerticesFromNodes(*ifs->linesSourceNodeIndices, *displaced, nullptr, 1.0);
    }
    if (ifs->pointsSourceNodeIndices.notNull()) {
        made->pointsVertexArray =
            partdisp::VerticesFromNodes(*ifs->pointsSourceNodeIndices, *displaced, nullptr, 1.0);
    }
    m_pVizDataVertices = made;
    return true;
}

// Interpolates between m_pNodes and the displaced nodes by the given factor, on the CPU. Both node
// sets are needed, since m_pNodes is the position at factor 0; if either is missing the part keeps
// its vertices and false is returned. As in SetVizDataVerticesFromDisplacements, missing index
// data leads to an empty record and true.
bool XQPart::SetVizDataVerticesFromModeShapeDisplacements(float factor)
{
    const XQNodes* displaced = m_displacements ? m_displacements->GetNodes() : nullptr;
    if (!displaced || !m_pNodes) return false;

    const zrf::ref<XQVizDataVertices> old = m_pVizDataVertices;
    const zrf::ref<partdisp::Vec3fArray> oldTriangles = old.notNull() ? old->trianglesVertexArray() : nullptr;
    // Made aside and taken whole: running out of memory half-way leaves the part the vertices it had.
    const zrf::ref<XQVizDataVertices> made = new XQVizDataVertices;
    const XQVizDataIFS* ifs = m_pVizDataIFS.p();
    if (!ifs) {
        m_pVizDataVertices = made;
        return true;
    }

    const double f = static_cast<double>(factor);
    if (ifs->trianglesSourceNodeIndices.notNull()) {
        zrf::ref<partdisp::Vec3fArray> vertices =
            partdisp::VerticesFromNodes(*ifs->trianglesSourceNodeIndices, *displaced, m_pNodes, f);
        if (HasExpandedElements() && oldTriangles.notNull() && oldTriangles->size() == vertices->size()) {
            const zrf::Array<unsigned int>& sources = *ifs->trianglesSourceNodeIndices;
            for (size_t i = 0; i < vertices->size(); ++i) {
                const int n = static_cast<int>(sources[i]);
                if (n >= displaced->GetNumNodes()) continue;
                (*vertices)[i] += (*oldTriangles)[i] - partdisp::ToVec3f(displaced->GetNodeCoordinates(n));
            }
        }
        made->setTrianglesVertexArray(vertices.p());
        made->computeTriangleNormals(ifs->trianglesIndices());
    }
    if (ifs->linesSourceNodeIndices.notNull()) {
        made->linesVertexArray = partdisp::VerticesFromNodes(*ifs->linesSourceNodeIndices, *displaced, m_pNodes, f);
    }
    if (ifs->pointsSourceNodeIndices.notNull()) {
        made->pointsVertexArray = partdisp::VerticesFromNodes(*ifs->pointsSourceNodeIndices, *displaced, m_pNodes, f);
    }
    // From here on the part refers to the new record; a throw before this line would have left the
    // old one in place.
    m_pVizDataVertices = made;
    return true;
}

// Brings existing render data up to date after nodes have moved, without building new render
// parts. It returns false when there is no render data to update. Triangles get a new array, while
// lines and points are rewritten in the arrays they already have.
bool XQPart::UpdateNodesChanged(XQFrameSetPartAttributes* attributes)
{
    if (m_pVizDataIFS.isNull() || m_pVizDataVertices.isNull()) return false;
    XQFrameSet* frameSet = GetParentFrameSet();
    // A mode shape frame is interpolated here only if the frame set does not animate it in the
    // shader. With shader animation active the code goes on below and uses the current nodes.
    if (m_parentFrame && m_parentFrame->GetFrameType() == XQ_FRAME_MODE_SHAPE &&
        !(frameSet && frameSet->GetShaderBasedModeShapeAnimationActive())) {
        return SetVizDataVerticesFromModeShapeDisplacements(m_parentFrame->GetModeShapeInterpolationFactor());
    }

    const XQNodes* currentNodes = GetCurrentNodes();
    ZRF_ASSERT_RETURN_VALUE(currentNodes, false);
    XQVizDataIFS* ifs = m_pVizDataIFS.p();
    XQVizDataVertices* data = m_pVizDataVertices.p();

    if (ifs->hasTriangles() && ifs->trianglesSourceNodeIndices.notNull()) {
        // The old array is held by reference because its address is compared with those of the
        // render parts further down, after the record that owned it may have been released.
        const zrf::ref<partdisp::Vec3fArray> old = data->trianglesVertexArray();
        zrf::ref<partdisp::Vec3fArray> vertices =
            partdisp::VerticesFromNodes(*ifs->trianglesSourceNodeIndices, *currentNodes, nullptr, 1.0);
        // The moved triangles and their normals go into a vertex record of their own, sharing the rest, which
        // the part takes with its render parts once it is whole: running out of memory on the way leaves the
        // part the pair it drew (and a record other frames share unchanged).
        const zrf::ref<XQVizDataVertices> made = new XQVizDataVertices;
        made->linesVertexArray = data->linesVertexArray;
        made->pointsVertexArray = data->pointsVertexArray;
        made->undisplacedTrianglesVertexArray = data->undisplacedTrianglesVertexArray;
        made->undisplacedTrianglesNormalArray = data->undisplacedTrianglesNormalArray;
        made->undisplacedLinesVertexArray = data->undisplacedLinesVertexArray;
        made->undisplacedPointsVertexArray = data->undisplacedPointsVertexArray;
        made->setTrianglesVertexArray(vertices.p());
        made->computeTriangleNormals(ifs->trianglesIndices());
        // This has to be asked before m_pVizDataVertices is reassigned. If the drawn record was
        // the current one, both members move to the new record together; if it was another, it is
        // left alone.
        const bool drawn = m_drawnVizDataVertices == m_pVizDataVertices;
        m_pVizDataVertices = made;
        if (drawn) {
            m_drawnVizDataVertices = made;
        }
        // The normals, boxes and line and point arrays used below must come from the new record,
        // as the old one may be gone by now.
        data = made.p();

        // Flat shading copies the normal of the vertex each corner takes its normal from, except for parts
        // made only of linear triangles or only of linear tetrahedra.
        const bool smooth = attributes && attributes->GetPartAttributes().GetSmooth();
        const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
        bool singleSimpleType = false;
        if (elements && elements->GetNumElements() > 0) {
            const XQFEMElementType first = elements->GetElementType(0);
            singleSimpleType = first == XQFEM_TRIANGLES || first == XQFEM_TETRAHEDRONS;
            // The scan stops at the first element of another type. Triangle, triangle, quad starts
            // as true and turns false at e = 2; a part that starts with any type but these two
            // never enters the loop.
            for (int e = 1; singleSimpleType && e < elements->GetNumElements(); ++e) {
                singleSimpleType = elements->GetElementType(e) == first;
            }
        }
        const zrf::Array<int>* normalSources = ifs->trianglesNormalSourceVertexIndices.p();
        zrf::Array<zrf::Vec3f>* normals = data->trianglesNormalArray.p();
        if (!smooth && normalSources && normals && !singleSimpleType) {
            const size_t count = std::min(normalSources->size(), normals->size());
            for (size_t i = 0; i < count; ++i) {
                const int s = (*normalSources)[i];
                // A negative source or one past the end leaves the vertex with the normal computed
                // for it.
                if (s >= 0 && static_cast<size_t>(s) < normals->size()) (*normals)[i] = (*normals)[static_cast<size_t>(s)];
            }
        }

        try {
            for (size_t i = 0; i < m_vizParts.partCount(); ++i) {
                zrf::Part* part = m_vizParts.part(i);
                zrf::DrawableGeo* geo = part ? dynamic_cast<zrf::DrawableGeo*>(part->drawable()) : nullptr;
                // Only drawables that show exactly the old array are switched. A render part with
                // vertices of its own would get positions that do not fit its indices.
                if (!geo || old.isNull() || geo->vertexArray() != old.p()) continue;
                geo->setVertexArray(vertices.p(), data->boundingBox());
                // A drawable that had no normals is not given them, so it keeps the shading it was
                // set up for.
                if (geo->normalArray()) geo->setNormalArray(data->trianglesNormalArray.p());
                part->updateBoundingBox();
            }
        } catch (std::bad_alloc const&) {
            // Some render parts took the moved vertices and the others not, and neither can be put back without
            // memory: the part draws nothing and holds no render data for picks until the next update makes
            // both again (a visible part without render data asks for it).
            m_vizParts.removeAllParts();
            m_undeformedVizParts.removeAllParts();
            // Clearing these makes a further call of UpdateNodesChanged return false at its first
            // test, instead of updating vertices that have no render parts.
            m_pVizDataIFS = nullptr;
            m_pVizDataVertices = nullptr;
            m_drawnVizDataIFS = nullptr;
            m_drawnVizDataVertices = nullptr;
            // Rethrown so that the caller learns of the failure and does not get the true returned
            // at the end.
            throw;
        }
    }

    // Lines and points are overwritten in place; their drawables set the same array again.
    auto moveInPlace = [&](const zrf::Array<unsigned int>* indices, const zrf::Array<unsigned int>* sources,
                           partdisp::Vec3fArray* vertices, XQVizPartBundle::PartType type) {
        // Without primitives the vertices are not drawn by index, so a kind with an empty index
        // array is left as it is.
        if (!indices || indices->size() == 0 || !sources || !vertices) return;
        const size_t count = std::min(sources->size(), vertices->size());
        for (size_t i = 0; i < count; ++i) {
            const int n = static_cast<int>((*sources)[i]);
            // A source beyond the node count keeps its last position. The write goes into an array
            // that other vertex records may hold too, since the triangle step above passes the
            // line and point arrays on by reference.
            if (n < currentNodes->GetNumNodes()) (*vertices)[i] = partdisp::ToVec3f(currentNodes->GetNodeCoordinates(n));
        }
        for (size_t i = 0; i < m_vizParts.partCount(); ++i) {
            if (m_vizParts.partType(i) != type) continue;
            zrf::Part* part = m_vizParts.part(i);
            zrf::DrawableGeo* geo = part ? dynamic_cast<zrf::DrawableGeo*>(part->drawable()) : nullptr;
            if (!geo || geo->vertexArray() != vertices) continue;
            geo->setVertexArray(vertices);
            // The array object is the same but its contents have moved, so the part's box has to
            // be brought up to date as well.
            part->updateBoundingBox();
        }
    };
    moveInPlace(ifs->linesIndices.p(), ifs->linesSourceNodeIndices.p(), data->linesVertexArray.p(), XQVizPartBundle::LINES);
    moveInPlace(ifs->pointsIndices.p(), ifs->pointsSourceNodeIndices.p(), data->pointsVertexArray.p(), XQVizPartBundle::POINTS);
    return true;
}

// Returns one vertex per original vertex, in the same order, so the original primitive indices fit
// the result unchanged. A vertex with a valid source node moves to that node in m_pNodes, and one
// without keeps its original position.
zrf::ref<zrf::Array<zrf::Vec3f>> XQPart::CreateUndisplacedVertexArray(const zrf::Array<zrf::Vec3f>* origVertexArray,
                                                                      const zrf::Array<unsigned int>* sourceVertexIndices) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(origVertexArray && sourceVertexIndices && m_pNodes,
                                "origVertexArray && sourceVertexIndices && m_pNodes", nullptr);
    zrf::ref<partdisp::Vec3fArray> vertices = new partdisp::Vec3fArray;
    const size_t count = origVertexArray->size();
    if (count == 0) return vertices;
    vertices->resize(count);
    for (size_t i = 0; i < count; ++i) {
        const int n = i < sourceVertexIndices->size() ? static_cast<int>((*sourceVertexIndices)[i]) : -1;
        (*vertices)[i] = m_pNodes->IsValidNodeIdx(n) ? partdisp::ToVec3f(m_pNodes->GetNodeCoordinates(n)) : (*origVertexArray)[i];
    }
    return vertices;
}

// Like CreateUndisplacedVertexArray, but keeps only the vertices that the indices use and writes
// matching indices to compactIndices. Example with 8 vertices and indices 7, 2, 2, 5: vertices 2,
// 5 and 7 become 0, 1 and 2, the result has 3 vertices, and the compact indices are 2, 0, 0, 1.
zrf::ref<zrf::Array<zrf::Vec3f>> XQPart::CreateCompactUndisplacedVertexArray(const zrf::Array<unsigned int>* indices,
                                                                             const zrf::Array<zrf::Vec3f>* origVertexArray,
                                                                             const zrf::Array<unsigned int>* sourceVertexIndices,
                                                                             zrf::Array<unsigned int>* compactIndices) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(indices && origVertexArray && sourceVertexIndices && compactIndices && m_pNodes,
                                "indices && origVertexArray && sourceVertexIndices && compactIndices && m_pNodes", nullptr);
    // The caller allocates compactIndices at full length, because the entries are assigned by
    // position and not appended.
    XQ_ASSERT_TEXT_RETURN_VALUE(compactIndices->size() == indices->size(), "compactIndices->size() == indices->size()",
                                nullptr);

    const size_t numVertices = origVertexArray->size();
    // The first pass marks used vertices with 0 and the second replaces the marks by running
    // numbers. UNDEFINED_UINT means unused, so it must survive both passes untouched.
    std::vector<unsigned int> renumbered(numVertices, zrf::UNDEFINED_UINT);
    for (size_t k = 0; k < indices->size(); ++k) {
        const unsigned int v = (*indices)[k];
        if (v < numVertices) renumbered[v] = 0;
    }
    unsigned int next = 0;
    for (unsigned int& r : renumbered) {
        if (r != zrf::UNDEFINED_UINT) r = next++;
    }

    zrf::ref<partdisp::Vec3fArray> vertices = new partdisp::Vec3fArray;
    if (next > 0) vertices->resize(next);
    for (size_t v = 0; v < numVertices; ++v) {
        if (renumbered[v] == zrf::UNDEFINED_UINT) continue;
        const int n = v < sourceVertexIndices->size() ? static_cast<int>((*sourceVertexIndices)[v]) : -1;
        (*vertices)[renumbered[v]] =
            m_pNodes->IsValidNodeIdx(n) ? partdisp::ToVec3f(m_pNodes->GetNodeCoordinates(n)) : (*origVertexArray)[v];
    }
    for (size_t k = 0; k < indices->size(); ++k) {
        // An index out of range was not marked above and has no new number, so it is mapped to 0.
        const unsigned int v = (*indices)[k];
        (*compactIndices)[k] = v < numVertices ? renumbered[v] : 0;
    }
    return vertices;
}

// Fills m_undeformedVizParts, either with the render parts of a reference part or with new ones at
// the node positions of m_pNodes. It returns false, with the bundle empty, when the option is off
// or the render data or attributes are missing.
bool XQPart::UpdateZrfPartsForUndeformedModel(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes,
                                              const XQPart* reference)
{
    // Emptied before the tests, so switching the option off also removes the parts shown until
    // then.
    m_undeformedVizParts.removeAllParts();
    if (!frameSet || !frameSet->GetAttributes().m_showUndeformedModel) return false;
    if (m_pVizDataIFS.isNull() || m_pVizDataVertices.isNull() || !attributes) return false;

    const int style = frameSet->GetAttributes().m_undeformedModelDrawStyle;
    const zrf::ref<zrf::Transform> transform = CreateZrfTransform(attributes);
    const bool useVBOs = frameSet->GetUseVBOs();
    const XQVizDataIFS* ifs = m_pVizDataIFS.p();
    const XQVizDataVertices* data = m_pVizDataVertices.p();

    auto add = [&](zrf::Part* part, XQVizPartBundle::PartType type) {
        if (!part) return;
        part->setTransform(transform.p());
        m_undeformedVizParts.addPart(part, type);
    };

    if (reference) {
        const XQVizPartBundle& shared = reference->GetUndeformedVizPartBundle();
        for (size_t i = 0; i < shared.partCount(); ++i) {
            // The reference's render parts are added as they are, with the transform they already
            // have. Effects, priority and source info set further down therefore apply to the
            // reference's parts too.
            m_undeformedVizParts.addPart(const_cast<zrf::Part*>(shared.part(i)), shared.partType(i));
        }
    } else {
        const bool wireframe = style == XQ_DRAWSTYLE_LINES || style == XQ_DRAWSTYLE_OUTLINE;
        if (wireframe && ifs->hasLines() && data->linesVertexArray.notNull() && ifs->linesSourceNodeIndices.notNull()) {
            const zrf::ref<partdisp::Vec3fArray> vertices =
                CreateUndisplacedVertexArray(data->linesVertexArray.p(), ifs->linesSourceNodeIndices.p());
            add(CreateZrfPart("", ifs->linesIndices.p(), nullptr, zrf::PT_LINES, zrf::PT_LINES, vertices.p(), nullptr,
                              nullptr, useVBOs, true, nullptr, nullptr)
                    .p(),
                XQVizPartBundle::LINES);
        }
        // The mesh stays null for styles other than lines and outline, so those show no edges and
        // at most the points.
        const zrf::Array<unsigned int>* mesh = nullptr;
        if (style == XQ_DRAWSTYLE_LINES) mesh = ifs->elementMeshIndices();
        if (style == XQ_DRAWSTYLE_OUTLINE) mesh = ifs->outlineMeshIndices();
        if (mesh && mesh->size() > 0 && ifs->hasTriangles() && data->trianglesVertexArray() &&
            ifs->trianglesSourceNodeIndices.notNull()) {
            // Mesh edges usually touch only part of the triangle vertices, so the vertices are
            // compacted; the index array is made as long as the mesh because
            // CreateCompactUndisplacedVertexArray demands it.
            zrf::ref<zrf::Array<unsigned int>> compact = new zrf::Array<unsigned int>(mesh->size());
            const zrf::ref<partdisp::Vec3fArray> vertices = CreateCompactUndisplacedVertexArray(
                mesh, data->trianglesVertexArray(), ifs->trianglesSourceNodeIndices.p(), compact.p());
            add(CreateZrfPart("", compact.p(), nullptr, zrf::PT_LINES, zrf::PT_TRIANGLES, vertices.p(), nullptr, nullptr,
                              useVBOs, true, nullptr, nullptr)
                    .p(),
                XQVizPartBundle::LINES);
        }
        if (ifs->hasPoints() && data->pointsVertexArray.notNull() && ifs->pointsSourceNodeIndices.notNull()) {
            const zrf::ref<partdisp::Vec3fArray> vertices =
                CreateUndisplacedVertexArray(data->pointsVertexArray.p(), ifs->pointsSourceNodeIndices.p());
            add(CreateZrfPart("", ifs->pointsIndices.p(), nullptr, zrf::PT_POINTS, zrf::PT_POINTS, vertices.p(), nullptr,
                              nullptr, useVBOs, true, nullptr, nullptr)
                    .p(),
                XQVizPartBundle::POINTS);
        }
    }

    UpdateZrfEffectsOnGeometryUndeformedModel(frameSet, attributes);
    // Applies to the line parts only, and is relative to the part's own priority: a part with
    // priority 5 gets 100005 for its undeformed lines.
    m_undeformedVizParts.setPriorityOnParts(XQVizPartBundle::LINES,
                                            attributes->GetPartAttributes().GetRenderingOrderPriority() + 100000);
    for (size_t i = 0; i < m_undeformedVizParts.partCount(); ++i) {
        XQZrfPartSourceInfoWriter::writeCoreInfo(m_undeformedVizParts.part(i), XQ_ENTITY_PART, m_id.GetPartID(),
                                                 m_id.GetFEMModelID(), m_partIndex);
    }
    // Clip planes go in as render state only for fixed function drawing. When shaders are used,
    // clipping reaches the parts through the uniform set added to their effects.
    if (!frameSet->GetShaderProgramFactory() && frameSet->GetOpenGLCapabilities().supportsFixedFunction()) {
        m_undeformedVizParts.setRenderStateOnParts(frameSet->GetSharedRenderStateClipPlanes_FF());
    }
    return true;
}

// Gives each line and point part in the bundle a new effect, so it relies on the bundle being
// filled first. The color is the part's material color or the one color of the frame set, as its
// attributes say.
bool XQPart::UpdateZrfEffectsOnGeometryUndeformedModel(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes)
{
    if (!frameSet || !attributes) return false;
    // The undeformed vertices must stand still, so the effects come from the factory without
    // shader mode shape even while the model is animated.
    XQZrfEffectFactory* effectFactory = frameSet->GetEffectFactoryNoShaderModeShape();
    ZRF_ASSERT_RETURN_VALUE(effectFactory, false);

    const XQFrameSetAttributes& setAttributes = frameSet->GetAttributes();
    const XQRGBColor color = setAttributes.m_undeformedModelUsePartColor
                                 ? attributes->GetMaterial().GetColor()
                                 : XQRGBColor(setAttributes.m_undeformedModelColor);
    const XQPartAttributes& partAttributes = attributes->GetPartAttributes();
    const bool clipping = frameSet->IsAnyClippingActive();
    for (size_t i = 0; i < m_undeformedVizParts.partCount(); ++i) {
        zrf::ref<zrf::Effect> effect;
        if (m_undeformedVizParts.partType(i) == XQVizPartBundle::LINES) {
            effect = effectFactory->createNormalLines(color, partAttributes.GetLineWidth());
        } else if (m_undeformedVizParts.partType(i) == XQVizPartBundle::POINTS) {
            effect = effectFactory->createNormalPoints(color, partAttributes.GetPointSize());
        } else {
            // Other kinds of render part keep the effect they have.
            continue;
        }
        if (clipping) effect->setUniformsFromUniformSet(frameSet->GetSharedClippingUniformSet());
        m_undeformedVizParts.part(i)->setEffect(effect.p());
    }
    return true;
}
