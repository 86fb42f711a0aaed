/*
 * Turns a part's render data (indices, vertices, normals, results) into drawable render parts held
 * in m_vizParts. UpdateZrfParts guards a full rebuild: it sets the old bundles aside, lets
 * BuildZrfParts fill new ones, and restores the old on memory exhaustion. BuildZrfParts works
 * through surface, lines, meshes, points, vectors and contours, and either builds drawables here
 * or hands geometry to the frame's optimizer. Effects, priorities and culling are applied to what
 * the bundle holds at that moment, so the order of the steps matters. QuickUpdate picks the
 * smallest refresh that suits a change.
 */
#include "LibUnstructDisplay/XQOPart.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfDrawable.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfPrimitiveSetIndexedUShort.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateCullFace.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfVertexBundle.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOOutOfMemoryLog.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQOZrfClosedSurface.h"
#include "LibUnstructDisplay/XQOZrfEffectFactory.h"
#include "LibUnstructDisplay/XQOZrfPartOptimizer.h"
#include "LibUnstructDisplay/XQOZrfPartSourceInfoWriter.h"
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"
#include "LibUnstructDisplay/XQOZrfStraightMeshRuns.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfTransform.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace partrender {

using Vec2fArray = zrf::Array<zrf::Vec2f>;
using Vec3fArray = zrf::Array<zrf::Vec3f>;
using UIntArray = zrf::Array<unsigned int>;

// Both hints are separate bits, so each can be set or cleared on a render part without touching
// the other.
constexpr unsigned int HINT_TRANSPARENT = 1;
constexpr unsigned int HINT_HIGHLIGHT = 2;

// A null array counts as empty, which lets callers test optional index arrays with a single
// comparison.
inline size_t SizeOf(const UIntArray* a)
{
    return a ? a->size() : 0;
}

// Index list 0, 1, 2 and so on up to count - 1, for drawing vertices in stored order: a count of 4
// gives 0, 1, 2, 3. A count of zero gives an empty array, not null, so callers can take its
// pointer without a check.
zrf::ref<UIntArray> Sequence(size_t count)
{
    zrf::ref<UIntArray> indices = new UIntArray;
    if (count == 0) return indices;
    indices->resize(count);
    unsigned int* p = indices->ptr();
    for (size_t i = 0; i < count; ++i) p[i] = static_cast<unsigned int>(i);
    return indices;
}

zrf::Logger* Logger()
{
    return zrf::LogManager::instance()->logger("orv.zrf.unstruct");
}

// Does nothing for a null effect or while no clipping is active. Effects made here go through this
// before they are put on a render part; the uniforms come from one set shared by the frame set,
// not from the part.
void AddClippingUniforms(XQFrameSet* frameSet, zrf::Effect* effect)
{
    if (effect && frameSet->IsAnyClippingActive()) effect->setUniformsFromUniformSet(frameSet->GetSharedClippingUniformSet());
}

// Binds the undisplaced twins of a drawable the part builds itself and gives it the part's box including the
// mode-shape extent, so that no step of the animation is culled.
void BindModeShapeTwins(const XQPart& part, zrf::DrawableGeo* geo, const Vec3fArray* undisplacedVertices)
{
    // No normals are passed: the drawables bound this way are mesh and contour lines, which carry
    // none.
    XQPart::SetModeShapeAttributes(geo, undisplacedVertices, nullptr);
    XQBox box;
    if (part.GetLocalBoundingBox(&box, true) && box.IsValid()) geo->setBoundingBox(XQZrfConvertApi::toBoundingBox(box));
}

} // namespace partrender

// ---------------------------------------------------------------------------------------------------------
// Building blocks

zrf::ref<zrf::Transform> XQPart::CreateZrfTransform(const XQFrameSetPartAttributes* attributes) const
{
    zrf::ref<zrf::Transform> transform;
    XQMatrix4 matrix;
    if (GetCurrentTransformationMatrix(&matrix)) {
        transform = new zrf::Transform;
        transform->setLocalTransform(XQZrfConvertApi::toMat4d(matrix));
    }
    const float visualPriority = attributes ? attributes->GetPartAttributes().GetVisualPriority() : 0.0f;
    if (visualPriority != 0.0f) {
        if (transform.isNull()) transform = new zrf::Transform;
        transform->setEyeLiftFactor(static_cast<double>(visualPriority));
    }
    return transform;
}

// The name joins the part index and the text: index 3 with the text Wing gives "PartIdx 3 : Wing".
void XQPart::SetPartName(zrf::Part* part, const XQString& text) const
{
    if (!part) return;
    part->setName(zrf::String("PartIdx %1 : %2").arg(m_partIndex).arg(XQZrfConvertApi::toString(text)));
}

// Wraps one primitive set and its vertex attributes in a render part without effect or transform;
// the caller adds those. The two primitive types answer different questions: primitiveType is what
// gets drawn, sourcePrimitiveType is whose vertex array is used. Mesh edges, for example, are
// drawn as lines over the triangle vertices, and so pass PT_LINES and PT_TRIANGLES.
zrf::ref<zrf::Part> XQPart::CreateZrfPart(const XQString& /*name*/, const zrf::Array<unsigned int>* indices,
                                          const zrf::Array<unsigned short>* indicesUShort, zrf::PrimitiveType primitiveType,
                                          zrf::PrimitiveType sourcePrimitiveType, const zrf::Array<zrf::Vec3f>* vertices,
                                          const zrf::Array<zrf::Vec3f>* normals,
                                          const zrf::Array<zrf::Vec2f>* textureCoordinates, bool useBufferObjects,
                                          bool skipUndisplacedAttributes, const zrf::BoundingBox* boundingBox,
                                          const unsigned int* maxIndex) const
{
    if (partrender::SizeOf(indices) == 0 && (!vertices || vertices->size() == 0)) return nullptr;
    // The 32-bit indices are required even when the 16-bit list is the one drawn. A caller that
    // holds nothing but short indices gets null.
    if (!indices || !vertices) return nullptr;

    // A highest index of all bits set (render data that never scanned its indices) or beyond the vertices is
    // not a usable range: the primitive set scans the indices instead.
    if (maxIndex && *maxIndex >= vertices->size()) maxIndex = nullptr;

    zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
    // The short list, when given, must describe the same primitives as the 32-bit one, because it
    // replaces it in the drawable. A usable highest index is passed on as the known range. With
    // 100 vertices, 99 is accepted and 100 has already been dropped by the check above.
    if (indicesUShort) {
        zrf::ref<zrf::PrimitiveSetIndexedUShort> set = new zrf::PrimitiveSetIndexedUShort(primitiveType);
        if (maxIndex) {
            set->setIndicesKnownMinMax(indicesUShort, 0, static_cast<unsigned short>(*maxIndex));
        } else {
            set->setIndices(indicesUShort);
        }
        geo->addPrimitiveSet(set.p());
    } else {
        zrf::ref<zrf::PrimitiveSetIndexedUInt> set = new zrf::PrimitiveSetIndexedUInt(primitiveType);
        if (maxIndex) {
            set->setIndicesKnownMinMax(indices, 0, *maxIndex);
        } else {
            set->setIndices(indices);
        }
        geo->addPrimitiveSet(set.p());
    }
    if (textureCoordinates) geo->setTextureCoordArray(textureCoordinates);
    if (boundingBox) {
        geo->setVertexArray(vertices, *boundingBox);
    } else {
        geo->setVertexArray(vertices);
    }
    // Missing normals are computed for triangles alone; lines and points stay without. This has to
    // come before the mode-shape attributes are bound, as SetModeShapeAttributes looks at the
    // normal array of the drawable to decide whether a normal twin is needed.
    if (normals) {
        geo->setNormalArray(normals);
    } else if (primitiveType == zrf::PT_TRIANGLES) {
        geo->computeNormals();
    }
    geo->setRenderMode(useBufferObjects ? zrf::DrawableGeo::GPU_BUFFERS : zrf::DrawableGeo::CLIENT_MEMORY);

    const XQFrameSet* frameSet = GetParentFrameSet();
    // The undisplaced arrays are chosen by the source type, since a twin has to match the drawn
    // vertices one for one. Triangle vertices drawn as points or lines therefore take the
    // undisplaced triangle array, not the one for points or lines.
    if (!skipUndisplacedAttributes && frameSet && frameSet->GetShaderBasedModeShapeAnimationActive() &&
        m_pVizDataVertices.notNull()) {
        const XQVizDataVertices* data = m_pVizDataVertices.p();
        if (sourcePrimitiveType == zrf::PT_TRIANGLES) {
            SetModeShapeAttributes(geo.p(), data->undisplacedTrianglesVertexArray.p(),
                                   data->undisplacedTrianglesNormalArray.p());
        } else if (sourcePrimitiveType == zrf::PT_LINES) {
            SetModeShapeAttributes(geo.p(), data->undisplacedLinesVertexArray.p(), nullptr);
        } else {
            SetModeShapeAttributes(geo.p(), data->undisplacedPointsVertexArray.p(), nullptr);
        }
        XQBox box;
        // A stale box is left alone here, so the drawable keeps the box it got with its vertices.
        // Otherwise the box that includes the mode-shape extent replaces it, and it has to be in
        // place before the render part updates its own box from the drawable below.
        if (!m_boundingBox.IsStale() && GetLocalBoundingBox(&box, true) && box.IsValid()) {
            geo->setBoundingBox(XQZrfConvertApi::toBoundingBox(box));
        }
    }

    zrf::ref<zrf::Part> part = new zrf::Part;
    part->setDrawable(geo.p());
    part->updateBoundingBox();
    return part;
}

// Gives the vertex program the start position, and the start normal if the drawable has normals,
// for every vertex. A twin array that is missing or of another length is replaced by the drawn
// array itself. Start and end are then equal, so a blend between them leaves the vertex where it
// is, and the attribute still has one entry per vertex.
void XQPart::SetModeShapeAttributes(zrf::DrawableGeo* geo, const zrf::Array<zrf::Vec3f>* undisplacedVertices,
                                    const zrf::Array<zrf::Vec3f>* undisplacedNormals)
{
    const zrf::Array<zrf::Vec3f>* vertices = geo ? geo->vertexArray() : nullptr;
    if (!vertices) return;
    const bool twins = undisplacedVertices && undisplacedVertices->size() == vertices->size();
    geo->setVertexAttribute(new zrf::Vec3fVertexAttribute("a_undispVertex", twins ? undisplacedVertices : vertices));
    if (const zrf::Array<zrf::Vec3f>* normals = geo->normalArray()) {
        // Normals are matched only if the vertices were. An undisplaced normal combined with a
        // displaced position standing in for the start would mix two states of the part.
        const bool normalTwins = twins && undisplacedNormals && undisplacedNormals->size() == normals->size();
        geo->setVertexAttribute(new zrf::Vec3fVertexAttribute("a_undispNormal", normalTwins ? undisplacedNormals : normals));
    }
}

// Returns the array of the first render part of this type that has a DrawableGeo, even when that
// array is null; later parts are not searched. The caller gets a plain pointer into the drawable,
// so it must take a reference if it is to outlive this part's bundle, as BuildZrfParts does.
const zrf::Array<zrf::Vec2f>* XQPart::GetTextureCoordinatesForZrfPart(XQVizPartBundle::PartType type) const
{
    for (size_t i = 0; i < m_vizParts.partCount(); ++i) {
        if (m_vizParts.partType(i) != type) continue;
        const zrf::Part* part = m_vizParts.part(i);
        const zrf::DrawableGeo* geo = part ? dynamic_cast<const zrf::DrawableGeo*>(part->drawable()) : nullptr;
        if (geo) return geo->textureCoordArray();
    }
    return nullptr;
}

// Estimates from the normals whether a surface is closed. Normals of a closed body point in all
// directions and cancel, while those of an open sheet add up. A cube with equally many normals per
// face averages to length 0 and passes, a flat plate averages to 1 and an evenly covered half
// sphere to about 0.5, and both fail against the limit of 0.4. Every normal has the same weight,
// whatever the size of its triangle. No normals means not closed.
bool XQPart::IsClosedDrawableGeo(const zrf::DrawableGeo* geo)
{
    const zrf::Array<zrf::Vec3f>* normals = geo ? geo->normalArray() : nullptr;
    if (!normals || normals->size() == 0) return false;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    for (size_t i = 0; i < normals->size(); ++i) {
        x += (*normals)[i].x();
        y += (*normals)[i].y();
        z += (*normals)[i].z();
    }
    const double n = static_cast<double>(normals->size());
    x /= n;
    y /= n;
    z /= n;
    return std::sqrt(x * x + y * y + z * z) < 0.4;
}

// ---------------------------------------------------------------------------------------------------------
// Fringe texture coordinates

namespace partrender {

// Values of the scalar result for the mapping, scaled for a processor-side mode-shape step unless the legend
// names categories (labels are never scaled). Null without values.
const XQRealArray* FringeValues(const XQPart& part, XQFrameSet* frameSet, const XQPartScalarResult* result,
                                const XQColorLegend& legend, XQFEMResultMappingType mapping, XQRealArray* scaled)
{
    const XQDataPartScalarResult* data = result ? result->GetDataScalarPart() : nullptr;
    const XQRealArray* values = data ? data->GetResults(mapping) : nullptr;
    if (!values || values->GetNumItems() < 1) return nullptr;

    const XQFrame* frame = part.GetParentFrame();
    const XQFrameGenerator* generator = frameSet ? frameSet->GetGenerator() : nullptr;
    // Scaling applies when all of these hold: the generator asks for interpolated scalars, the
    // legend has no categories, the frame is a mode-shape frame, and the vertex program does not
    // animate. In the other cases the stored array itself is returned and nothing is copied.
    if (!generator || !generator->GetModeShapeInterpolateScalars() || legend.GetCategoryLevels() || !frame ||
        frame->GetFrameType() != XQ_FRAME_MODE_SHAPE || frameSet->GetShaderBasedModeShapeAnimationActive()) {
        return values;
    }
    // The sign of the factor is dropped, so both halves of a swing show the same colours: a value
    // of 10 becomes 5 at a factor of 0.5 and also at -0.5.
    const double factor = std::fabs(static_cast<double>(frame->GetModeShapeInterpolationFactor()));
    *scaled = *values;
    for (int i = 0; i < scaled->GetNumItems(); ++i) {
        // Values above 1e308 mark undefined results. They are left unscaled because a factor of
        // 0.5 would bring them under the limit, and the mapping would then take them for real
        // values.
        if ((*scaled)[i] <= 1e308) (*scaled)[i] *= factor;
    }
    return scaled;
}

} // namespace partrender

// Produces one legend coordinate per vertex, whatever the mapping. Every vertex starts out
// undefined, and a later step overwrites those it can trace back to a value, so gaps in the source
// arrays or out-of-range indices show as undefined and do not fail. The result is empty, not null,
// when there are no vertices or no legend.
zrf::ref<zrf::Array<zrf::Vec2f>> XQPart::CreateResultVertexTextureCoordinates(
    XQFrameSet* frameSet, XQFEMResultMappingType mapping, size_t vertexCount, const XQColorLegend* legend,
    const XQPartScalarResult* result, const zrf::Array<unsigned int>* indices, int verticesPerPrimitive,
    const zrf::Array<unsigned int>* vertexSourceNodes, const zrf::Array<unsigned int>* primitiveSourceElementIndices,
    const zrf::Array<unsigned char>* primitiveSourceElementSurfaceLocalIndices) const
{
    zrf::ref<partrender::Vec2fArray> coords = new partrender::Vec2fArray;
    // The array returned here has size zero, so callers that pass it on to a drawable should have
    // a legend first; BuildZrfParts tests hasFringes for this.
    if (vertexCount == 0 || !legend) return coords;
    coords->resize(vertexCount);
    zrf::Vec2f* out = coords->ptr();
    float u = 0.0f;
    float v = 0.0f;
    legend->GetTextureCoordinates(static_cast<unsigned short>(0), &u, &v);
    const zrf::Vec2f undefined(u, v);
    for (size_t i = 0; i < vertexCount; ++i) out[i] = undefined;

    XQRealArray scaled;
    // The array may be the local copy in scaled or the one owned by the result. The local copy has
    // to live as long as the raw pointer taken from it below.
    const XQRealArray* values = partrender::FringeValues(*this, frameSet, result, *legend, mapping, &scaled);
    if (!values) return coords;
    // Values read more often than there are values (per-element results on many triangles) are mapped once
    // into a table; otherwise each lookup maps its value directly.
    const int numValues = values->GetNumItems();
    const double* valueData = &(*values)[0];
    auto mapValue = [&](double value) {
        if (value > 1e308) return undefined;
        float cu = 0.0f;
        float cv = 0.0f;
        legend->GetTextureCoordinates(value, &cu, &cv);
        return zrf::Vec2f(cu, cv);
    };
    // For node and element-node mappings the number of reads is taken as the vertex count, for the
    // others as the number of primitives. 3600 triangle indices at 3 per primitive are 1200 reads,
    // so 100 element values go through the table. With 5000 values each of the 1200 reads is
    // mapped directly, as the table would cost more than it saves.
    const size_t lookups = mapping == XQFEM_RESMAPPING_NODES || mapping == XQFEM_RESMAPPING_ELEMENT_NODES
                               ? vertexCount
                               : partrender::SizeOf(indices) / static_cast<size_t>(std::max(verticesPerPrimitive, 1));
    std::vector<zrf::Vec2f> valueCoords;
    if (static_cast<size_t>(numValues) < lookups) {
        valueCoords.resize(static_cast<size_t>(numValues));
        for (int i = 0; i < numValues; ++i) valueCoords[static_cast<size_t>(i)] = mapValue(valueData[i]);
    }
    // Checks every index against the value array, so callers can pass computed indices unchecked.
    // A source index with all bits set turns into -1 in the cast to int and ends up undefined.
    auto coordOf = [&](int index) {
        if (index < 0 || index >= numValues) return undefined;
        // An empty table means direct mapping. It cannot be mistaken for a filled one, because at
        // least one value exists at this point.
        return valueCoords.empty() ? mapValue(valueData[index]) : valueCoords[static_cast<size_t>(index)];
    };

    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const size_t k = verticesPerPrimitive > 0 ? static_cast<size_t>(verticesPerPrimitive) : 1;
    const size_t numIndices = partrender::SizeOf(indices);
    switch (mapping) {
    case XQFEM_RESMAPPING_NODES: {
        if (!vertexSourceNodes) break;
        // The shorter of the two lengths is used: vertices beyond the source list keep the
        // undefined coordinate.
        const size_t count = std::min(vertexCount, vertexSourceNodes->size());
        for (size_t i = 0; i < count; ++i) out[i] = coordOf(static_cast<int>((*vertexSourceNodes)[i]));
        break;
    }
    case XQFEM_RESMAPPING_ELEMENT:
    case XQFEM_RESMAPPING_ELEMENT_NODES:
    case XQFEM_RESMAPPING_ELEMENT_FACE: {
        ZRF_ASSERT_MSG(numIndices % k == 0, "indices.size()%numVerticesPerPrimitive == 0");
        // Missing source arrays leave every vertex undefined: a face set has no source elements on its lines,
        // and lines carry no element faces.
        if (!indices || !primitiveSourceElementIndices || !elements) break;
        if (mapping == XQFEM_RESMAPPING_ELEMENT_NODES && !vertexSourceNodes) break;
        if (mapping == XQFEM_RESMAPPING_ELEMENT_FACE && !primitiveSourceElementSurfaceLocalIndices) break;
        // A trailing incomplete primitive is dropped by the integer division, and primitives
        // without a source element are left out. With 8 indices, k of 3 and 5 source elements, 2
        // primitives are visited.
        const size_t numPrimitives = std::min(numIndices / k, primitiveSourceElementIndices->size());
        const unsigned int numElements = static_cast<unsigned int>(elements->GetNumElements());
        for (size_t p = 0; p < numPrimitives; ++p) {
            const unsigned int e = (*primitiveSourceElementIndices)[p];
            // An unknown element skips the primitive and leaves its corners as they were, so it
            // does not wipe a coordinate that another primitive has written to a shared vertex.
            if (e >= numElements) continue;
            zrf::Vec2f primitiveCoord = undefined;
            if (mapping == XQFEM_RESMAPPING_ELEMENT) {
                primitiveCoord = coordOf(static_cast<int>(e));
            } else if (mapping == XQFEM_RESMAPPING_ELEMENT_FACE) {
                if (p >= primitiveSourceElementSurfaceLocalIndices->size()) continue;
                const unsigned char face = (*primitiveSourceElementSurfaceLocalIndices)[p];
                // A face number of 255 stands for a primitive without an element face.
                if (face == 255) continue;
                // Face values are stored element after element, so the index is the element's
                // first face plus the local face number. If the faces of an element start at 12,
                // its local face 3 reads value 15.
                primitiveCoord = coordOf(elements->GetElementSurfaceStart(static_cast<int>(e)) + face);
            }
            for (size_t c = 0; c < k; ++c) {
                // Corners of primitive p start at p * k: for triangles, primitive 2 uses entries
                // 6, 7 and 8 of the index list. A vertex shared by several primitives keeps the
                // coordinate written last, so per-element colours stay sharp only where the
                // elements do not share vertices.
                const unsigned int vertex = (*indices)[p * k + c];
                if (vertex >= vertexCount) continue;
                if (mapping == XQFEM_RESMAPPING_ELEMENT_NODES) {
                    if (vertex >= vertexSourceNodes->size()) continue;
                    // With element-node mapping the vertex source holds a node number local to the
                    // element, not a node of the whole part. The element turns it into the
                    // position of the value in the element-node array.
                    const int node = static_cast<int>((*vertexSourceNodes)[vertex]);
                    out[vertex] = coordOf(elements->GetElementNodeFromElementAndNodeIndex(static_cast<int>(e), node));
                } else {
                    out[vertex] = primitiveCoord;
                }
            }
        }
        break;
    }
    default:
        // Item colours (mapping unknown) have no fringe values: the vertices stay undefined.
        break;
    }
    return coords;
}

// Shortcut for vertices that are drawn without regard to primitives, such as meshes and points. It
// reads node values whatever mapping the fringes use, so if the result gives none for nodes, all
// coordinates stay undefined.
zrf::ref<zrf::Array<zrf::Vec2f>> XQPart::CreateResultVertexTextureCoordinates(XQFrameSet* frameSet, size_t vertexCount,
                                                                             const XQColorLegend* legend,
                                                                             const XQPartScalarResult* result,
                                                                             const zrf::Array<unsigned int>* vertexSourceNodes) const
{
    return CreateResultVertexTextureCoordinates(frameSet, XQFEM_RESMAPPING_NODES, vertexCount, legend, result, nullptr, 1,
                                                vertexSourceNodes, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Effects, priorities, hints, culling and source info

namespace partrender {

// Tells whether fringes are switched on and the generator has an effective result for this part; a
// result ID of -1 means none. It does not look at m_scalarResult, so it can be true while no
// legend or values exist. The effects then fall back to the colour for undefined values.
bool FringesShown(const XQPart& part, XQFrameSet* frameSet, const XQFrameSetPartAttributes* attributes)
{
    const XQFrameGenerator* generator = frameSet->GetGenerator();
    const XQFrameSetPartIdent ident(part.GetID().GetFEMModelID(), part.GetID().GetPartID());
    return attributes->GetScalarAttributes().GetFringes() && generator &&
           generator->GetEffectiveFringesResultID(ident).GetResultID() != -1;
}

} // namespace partrender

// Chooses one effect in a fixed order: depth-only for hidden lines, fringes with a legend, image
// texture, the undefined colour for fringes without a legend, two-sided material, and last the
// plain material. The frame set must have an effect factory, otherwise the result is null. Depth
// state, polygon offset and culling are not decided here but by the callers.
zrf::ref<zrf::Effect> XQPart::GetEffectTriangles(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes,
                                                 bool fringesShown, XQColorLegend* legend)
{
    XQZrfEffectFactory* effectFactory = frameSet->GetEffectFactory();
    XQ_ASSERT_TEXT_RETURN_VALUE(effectFactory, "effectFactory", nullptr);
    const XQPartAttributes& pa = attributes->GetPartAttributes();
    const XQPartMaterial& material = attributes->GetMaterial();
    XQTextureAttributes& texture = attributes->GetTextureAttributes();

    XQZrfEffectOptions options;
    // Alpha is stored as 0 to 255 and the option takes 0 to 1, so 128 becomes about 0.5. Opaque
    // parts do not set it at all.
    if (pa.GetTransparent()) options.setTransparent(true, static_cast<float>(material.GetAlpha()) / 255.0f);
    options.setHighlight(pa.GetHighlight());
    options.setLighting(pa.GetLighting());
    // Flat shading depends on what the hardware can do: normals computed in the shader when the
    // frame set asks for it, uninterpolated normals with the GPU_SHADER4 capability, and smooth
    // shading as the last resort.
    if (!pa.GetSmooth()) {
        if (frameSet->GetUseShaderComputedFlatNormals()) {
            options.setTriangleNormalMode(XQZrfEffectOptions::FLAT_SHADER_COMPUTED);
        } else if (frameSet->GetOpenGLCapabilities().hasCapability(zrf::OpenGLCapabilities::GPU_SHADER4)) {
            options.setTriangleNormalMode(XQZrfEffectOptions::FLAT_NORMAL_INTERPOLATION);
        } else {
            options.setTriangleNormalMode(XQZrfEffectOptions::SMOOTH);
        }
    }

    zrf::ref<zrf::Effect> effect;
    // A texture that cannot be made (logged) is left out: the part is drawn in its material colour.
    const bool textured = texture.IsEnabled() && texture.GetImage() && !(fringesShown && legend) &&
                          pa.GetDrawStyle() != XQ_DRAWSTYLE_HIDDEN_LINES;
    const zrf::ref<zrf::Effect> texturedEffect =
        textured ? effectFactory->createTexturedTriangles(material.GetColor(), &texture, options) : nullptr;
    if (pa.GetDrawStyle() == XQ_DRAWSTYLE_HIDDEN_LINES) {
        effect = effectFactory->createZBufferOnlyTriangles();
    } else if (fringesShown && legend) {
        effect = effectFactory->createScalarFringesTriangles(legend, options);
        // Without shader programs nothing else handles see-through legend colours, so blending is
        // switched on explicitly. The same condition moves the triangles to a later priority and
        // turns on the transparent culling rules; these places have to agree.
        if (!frameSet->GetShaderProgramFactory() && PartHasTransparentScalarMapping(attributes)) {
            zrf::ref<zrf::RenderStateBlending> blending = new zrf::RenderStateBlending;
            blending->configureTransparencyBlending();
            effect->setRenderState(blending.p());
        }
    } else if (texturedEffect.notNull()) {
        effect = texturedEffect;
    } else if (fringesShown) {
        effect = effectFactory->createNormalTriangles(XQRGBColor(attributes->GetScalarAttributes().GetAllUndefinedColor()),
                                                      material.GetSpecularIntensity(), options);
    } else if (material.GetDifferentFrontAndBack()) {
        effect = effectFactory->createTwoSidedNormalTriangles(material.GetColor(), material.GetBackColor(),
                                                              material.GetSpecularIntensity(), options);
    } else {
        effect = effectFactory->createNormalTriangles(material.GetColor(), material.GetSpecularIntensity(), options);
    }
    partrender::AddClippingUniforms(frameSet, effect.p());
    return effect;
}

// Replaces the effects on triangles, lines and points from the current attributes, without
// touching geometry apart from the closed-surface flag. Surface mesh, vectors and contour lines
// keep the effects they were built with. Since the triangle effect is replaced, any culling state
// set on the old one is gone, and ConfigureTransparentCulling has to run afterwards.
void XQPart::UpdateZrfEffectsOnGeometry(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes)
{
    XQZrfEffectFactory* effectFactory = frameSet->GetEffectFactory();
    if (!effectFactory) {
        // Render parts without effects cannot be drawn: the owner has not configured the rendering.
        ZRF_LOG_ERROR(partrender::Logger(), "effectFactory: the rendering capabilities are not configured");
        return;
    }
    const XQPartAttributes& pa = attributes->GetPartAttributes();
    const bool fringesShown = partrender::FringesShown(*this, frameSet, attributes);
    XQColorLegend* legend = m_scalarResult ? frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, m_scalarResult->GetID()) : nullptr;
    const XQDrawStyle style = pa.GetDrawStyle();
    const XQFrameGenerator* generator = frameSet->GetGenerator();
    // Matches the condition under which BuildZrfParts draws contour lines. It is needed here
    // because lines lying on the surface call for a polygon offset on the triangles.
    const bool contours = attributes->GetScalarAttributes().GetContourLines() && m_contourLines && generator &&
                          generator->GetContourLinesResultID().GetResultID() != -1;
    const zrf::RenderStateDepth::Function depthFunction =
        pa.GetDepthTestFunc() == XQ_DEPTH_TEST_LESS_OR_EQUAL ? zrf::RenderStateDepth::LEQUAL : zrf::RenderStateDepth::LESS;
    const bool fixedFunctionClipping =
        !frameSet->GetShaderProgramFactory() && frameSet->GetOpenGLCapabilities().supportsFixedFunction();

    if (m_vizParts.hasPartType(XQVizPartBundle::TRIANGLES)) {
        zrf::ref<zrf::Effect> effect = GetEffectTriangles(frameSet, attributes, fringesShown, legend);
        if (effect.notNull()) {
            // Lines drawn exactly on the surface have nearly the same depth as the triangles and
            // would flicker through them. The offset shifts the triangles in depth so that meshes,
            // contours and hidden-line edges win.
            if (pa.GetForcePolygonOffset() || pa.GetMesh() || pa.GetOutlineMesh() || style == XQ_DRAWSTYLE_HIDDEN_LINES ||
                contours) {
                effect->setRenderState(frameSet->GetRenderStatePolygonOffset());
            }
            // A transparent surface does not write depth, so that things behind it which are drawn
            // later still show. In the other draw styles the triangles write depth even if the
            // part is transparent.
            const bool writes = !(pa.GetTransparent() && (style == XQ_DRAWSTYLE_SURFACE || style == XQ_DRAWSTYLE_HIDDEN));
            effect->setRenderState(new zrf::RenderStateDepth(true, depthFunction, writes));
            m_vizParts.setEffectOnParts(XQVizPartBundle::TRIANGLES, effect.p());
            // Back faces seen through a transparent or clipped surface must be drawn: only a rebuild of the
            // surface decides again whether they can be skipped.
            const bool surfaceStyle = style == XQ_DRAWSTYLE_SURFACE || style == XQ_DRAWSTYLE_HIDDEN;
            if (pa.GetTransparent() || frameSet->IsAnyClippingActive() || !surfaceStyle ||
                (!frameSet->GetShaderProgramFactory() && PartHasTransparentScalarMapping(attributes))) {
                for (size_t i = 0; i < m_vizParts.partCount(); ++i) {
                    if (m_vizParts.partType(i) != XQVizPartBundle::TRIANGLES) continue;
                    auto* geo = dynamic_cast<zrf::DrawableGeo*>(m_vizParts.part(i)->drawable());
                    // The flag is just cleared here, not set again. Going from transparent back to
                    // opaque leaves it off until BuildZrfParts tests the surface anew, which costs
                    // speed but hides nothing.
                    if (geo) geo->setClosedSurface(false);
                }
            }
        }
    }

    // Highlighting wins over fringes, and fringes over the material colour. With fringes on, this
    // colour is used when there is no legend; otherwise the lines take the fringe effect below.
    const XQRGBColor color = pa.GetHighlight()
                                 ? XQRGBColor(frameSet->GetAttributes().m_highlightColor)
                                 : (fringesShown ? XQRGBColor(attributes->GetScalarAttributes().GetAllUndefinedColor())
                                                 : attributes->GetMaterial().GetColor());
    // Highlighted lines and points drop their fringes, as the legend colours would hide the
    // highlight colour.
    const bool fringeLines = legend && fringesShown && !pa.GetHighlight();
    if (m_vizParts.hasPartType(XQVizPartBundle::LINES)) {
        zrf::ref<zrf::Effect> effect = fringeLines ? effectFactory->createScalarFringesLines(legend, pa.GetLineWidth())
                                                   : effectFactory->createNormalLines(color, pa.GetLineWidth());
        effect->setRenderState(new zrf::RenderStateDepth(true, depthFunction, true));
        partrender::AddClippingUniforms(frameSet, effect.p());
        m_vizParts.setEffectOnParts(XQVizPartBundle::LINES, effect.p());
    }
    if (m_vizParts.hasPartType(XQVizPartBundle::POINTS)) {
        zrf::ref<zrf::Effect> effect = fringeLines ? effectFactory->createScalarFringesPoints(legend, pa.GetPointSize())
                                                   : effectFactory->createNormalPoints(color, pa.GetPointSize());
        partrender::AddClippingUniforms(frameSet, effect.p());
        m_vizParts.setEffectOnParts(XQVizPartBundle::POINTS, effect.p());
    }
    // Applied to every render part in the bundle at this point, not just to those given new
    // effects above. Parts added later need it again, which BuildZrfParts does at its end.
    if (fixedFunctionClipping) m_vizParts.setRenderStateOnParts(frameSet->GetSharedRenderStateClipPlanes_FF());
}

void XQPart::UpdateZrfPartPriorities(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes)
{
    const XQPartAttributes& pa = attributes->GetPartAttributes();
    const int p = pa.GetRenderingOrderPriority();
    m_vizParts.setPriorityOnParts(XQVizPartBundle::TRIANGLES, p);
    m_vizParts.setPriorityOnParts(XQVizPartBundle::LINES, p + 100000);
    m_vizParts.setPriorityOnParts(XQVizPartBundle::VECTORS, p + 200000);
    const XQDrawStyle style = pa.GetDrawStyle();
    if (style == XQ_DRAWSTYLE_HIDDEN_LINES) {
        // These two are fixed and ignore the part's own priority. The depth-only triangles of all
        // hidden-line parts have to be drawn before any of their lines, or a line could appear
        // through a part that comes later.
        m_vizParts.setPriorityOnParts(XQVizPartBundle::TRIANGLES, 600000);
        m_vizParts.setPriorityOnParts(XQVizPartBundle::LINES, 700000);
    } else if ((style == XQ_DRAWSTYLE_SURFACE || style == XQ_DRAWSTYLE_HIDDEN) && pa.GetTransparent()) {
        m_vizParts.setPriorityOnParts(XQVizPartBundle::TRIANGLES, p + 500000);
    }
    if (!frameSet->GetShaderProgramFactory() && PartHasTransparentScalarMapping(attributes)) {
        m_vizParts.setPriorityOnParts(XQVizPartBundle::TRIANGLES, p + 500000);
    }
}

// Brings the highlight and transparency bits in line with the attributes. It visits the parts in
// the bundle, so it has to run after the surface mesh has been added. The surface mesh follows the
// transparency of the surface but is not marked as highlighted.
void XQPart::UpdateVisualHintsInZrfParts(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes)
{
    const XQPartAttributes& pa = attributes->GetPartAttributes();
    const XQDrawStyle style = pa.GetDrawStyle();
    const bool surfaceStyle = style == XQ_DRAWSTYLE_SURFACE || style == XQ_DRAWSTYLE_HIDDEN;
    if (surfaceStyle || style == XQ_DRAWSTYLE_HIDDEN_LINES) {
        const bool transparent = surfaceStyle && pa.GetTransparent();
        for (size_t i = 0; i < m_vizParts.partCount(); ++i) {
            zrf::Part* part = m_vizParts.part(i);
            if (m_vizParts.partType(i) == XQVizPartBundle::TRIANGLES) {
                part->setVisualHintFlag(partrender::HINT_HIGHLIGHT, pa.GetHighlight());
                part->setVisualHintFlag(partrender::HINT_TRANSPARENT, transparent);
            } else if (m_vizParts.partType(i) == XQVizPartBundle::SURFACE_MESH) {
                part->setVisualHintFlag(partrender::HINT_HIGHLIGHT, false);
                part->setVisualHintFlag(partrender::HINT_TRANSPARENT, transparent);
            }
        }
    } else if ((style == XQ_DRAWSTYLE_LINES || style == XQ_DRAWSTYLE_OUTLINE) && frameSet->GetAttributes().m_highlightMode == 2) {
        for (size_t i = 0; i < m_vizParts.partCount(); ++i) {
            if (m_vizParts.partType(i) != XQVizPartBundle::LINES) continue;
            m_vizParts.part(i)->setVisualHintFlag(partrender::HINT_HIGHLIGHT, pa.GetHighlight());
            m_vizParts.part(i)->setVisualHintFlag(partrender::HINT_TRANSPARENT, false);
        }
    }
}

// Decides on back-face culling for transparent triangles and edits the effect already on the part,
// so it must follow UpdateZrfEffectsOnGeometry. Opaque parts are left untouched.
void XQPart::ConfigureTransparentCulling(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes)
{
    const bool transparentMapping = !frameSet->GetShaderProgramFactory() && PartHasTransparentScalarMapping(attributes);
    if (!attributes->GetPartAttributes().GetTransparent() && !transparentMapping) return;
    const int mode = frameSet->GetAttributes().m_simpleTransparencyCullMode;
    for (size_t i = 0; i < m_vizParts.partCount(); ++i) {
        if (m_vizParts.partType(i) != XQVizPartBundle::TRIANGLES) continue;
        zrf::Part* part = m_vizParts.part(i);
        zrf::Effect* effect = part->effect();
        if (!effect) continue;
        const zrf::DrawableGeo* geo = dynamic_cast<const zrf::DrawableGeo*>(part->drawable());
        // Mode 1 does not cull, mode 0 culls if the normals suggest a closed surface, and any
        // other value culls regardless. The normals are scanned for mode 0 alone.
        const bool cull = mode != 1 && (mode != 0 || IsClosedDrawableGeo(geo));
        if (cull) {
            effect->setRenderState(new zrf::RenderStateCullFace(true, zrf::RenderStateCullFace::BACK));
        } else {
            // Removing the state matters when an effect already has culling from an earlier pass.
            effect->removeRenderState(zrf::RenderState::CULL_FACE);
        }
    }
}

// Stamps part ID, model ID and part index on every render part, so that a drawn item can be traced
// back to its part. Parts added after this call would go without, hence its place near the end of
// the build.
void XQPart::UpdateSourceInfoInZrfParts()
{
    for (size_t i = 0; i < m_vizParts.partCount(); ++i) {
        XQZrfPartSourceInfoWriter::writeCoreInfo(m_vizParts.part(i), XQ_ENTITY_PART, m_id.GetPartID(), m_id.GetFEMModelID(),
                                                 m_partIndex);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Building the render parts

bool XQPart::UpdateZrfParts(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes, const XQPart* reference,
                            int vectorCount)
{
    // Built aside: the render parts drawn so far stay whole until the new ones are, and come back when memory
    // runs out half-way, together with the render data they were made from (picks read the data that is drawn).
    auto make = [this] {
        return zrf::String("XQPart::UpdateZrfParts(): out of memory; part %1 keeps its previous render parts and "
                           "render data")
            .arg(m_id.GetPartID());
    };
    zrf::String message;
    XQVizPartBundle previous;
    XQVizPartBundle previousUndeformed;
    // After the two swaps the members hold empty bundles, so the build starts from nothing and has
    // no old parts to remove.
    previous.swap(m_vizParts);
    previousUndeformed.swap(m_undeformedVizParts);
    try {
        // Composed before the build, while memory is more likely to be available, and inside the
        // try block, because building the string can itself run out of memory.
        message = make();
        const bool built = BuildZrfParts(frameSet, attributes, reference, vectorCount);
        // Recorded after the build has returned, so these two name the data behind the parts on
        // screen. If the build throws, they still point to the older data, and
        // TakeBackDrawnRenderData relies on that.
        m_drawnVizDataIFS = m_pVizDataIFS;
        m_drawnVizDataVertices = m_pVizDataVertices;
        return built;
    } catch (std::bad_alloc const&) {
        // The half-built parts move into the local bundles and are released when the function
        // ends.
        m_vizParts.swap(previous);
        m_undeformedVizParts.swap(previousUndeformed);
        TakeBackDrawnRenderData();
        // Some of the sets may have reached the frame's part optimizer, the others not: it keeps its batches.
        if (frameSet && frameSet->GetOptimizeZrfParts() && m_parentFrame) {
            m_parentFrame->GetPartOptimizer()->MarkHandOverFailed();
        }
        XQOutOfMemoryLog::Error(partrender::Logger, message, make);
        return false;
    }
}

// Puts back the data that matches the restored render parts. When the data was not exchanged
// before the failed build there is nothing to do, and the boxes remain valid.
void XQPart::TakeBackDrawnRenderData()
{
    if (m_pVizDataIFS == m_drawnVizDataIFS && m_pVizDataVertices == m_drawnVizDataVertices) {
        return;
    }
    m_pVizDataIFS = m_drawnVizDataIFS;
    m_pVizDataVertices = m_drawnVizDataVertices;
    // The box was last computed for the data now dropped. It is recomputed for the older vertices
    // first, and then the frame is told that its combined box is out of date.
    ComputeBoundingBox(true);
    if (m_parentFrame) {
        m_parentFrame->FlagBoundingBoxDirty();
    }
}

// Adds to m_vizParts without clearing it, so it expects the empty bundle that UpdateZrfParts
// prepares. The reference part is optional and can lend its surface texture coordinates in a
// shader-driven mode-shape animation. Memory exhaustion is not caught here but passes to
// UpdateZrfParts.
bool XQPart::BuildZrfParts(XQFrameSet* frameSet, XQFrameSetPartAttributes* attributes, const XQPart* reference,
                           int vectorCount)
{
    if (m_pVizDataIFS.isNull() || m_pVizDataVertices.isNull() || !attributes || !frameSet) return false;

    const XQVizDataIFS* ifs = m_pVizDataIFS.p();
    XQVizDataVertices* data = m_pVizDataVertices.p();
    const XQPartAttributes& pa = attributes->GetPartAttributes();
    const zrf::ref<zrf::Transform> transform = CreateZrfTransform(attributes);
    XQZrfShaderProgramFactory* programFactory = frameSet->GetShaderProgramFactory();
    const bool useVBOs = frameSet->GetUseVBOs();
    const bool shaderModeShape = frameSet->GetShaderBasedModeShapeAnimationActive();

    XQColorLegend* legend = nullptr;
    if (m_scalarResult && attributes->GetScalarAttributes().GetFringes()) {
        legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, m_scalarResult->GetID());
        // A dirty legend is generated before any coordinates are read from it, otherwise they
        // would belong to the old colour layout.
        if (legend && legend->GetDirty()) legend->Generate();
    }
    const bool hasFringes = m_scalarResult && legend;
    const XQFEMResultMappingType fringesMapping = GetFringesResultMapping();

    XQDrawStyle style = pa.GetDrawStyle();
    // From here on the local style treats both shaded styles as one. Helper methods read the
    // attribute itself and therefore still compare against both values.
    if (style == XQ_DRAWSTYLE_HIDDEN) style = XQ_DRAWSTYLE_SURFACE;

    // Surfaces, lines and meshes of an optimised frame go to the frame's part optimizer; a part outside a frame
    // has no optimizer and builds everything itself. Invisible parts hand over nothing.
    XQZrfPartOptimizer* optimizer =
        frameSet->GetOptimizeZrfParts() && m_parentFrame ? m_parentFrame->GetPartOptimizer() : nullptr;
    // For an invisible part in an optimised frame, optimizer is set while handOver is false. Sets
    // meant for the optimizer are then neither built here nor handed over, which is why the
    // branches below test the two separately.
    const bool handOver = optimizer && pa.GetVisible();
    const XQPartID partId(m_id.GetGeometryID(), m_id.GetPartID());
    // Sets with their own transform are only split unless the frame set lets them be joined.
    const bool splitOnly = frameSet->GetOptimizeSplitOnlyParts() ||
                           (transform.notNull() &&
                            (!frameSet->GetAllowCombineTransformedParts() || frameSet->GetNumFrames() > 1));
    const bool displacedSets = pa.GetDisplacements() && m_displacements;
    const bool contoursShown = attributes->GetScalarAttributes().GetContourLines() && m_contourLines;
    const bool fixedFunctionTransparentFringes = !programFactory && PartHasTransparentScalarMapping(attributes);
    bool linesHandedOver = false;
    // Split-only sets are keyed by part ID: meshes get their own geometry ID so they never replace the lines.
    auto meshPartId = [&](int shift) {
        // Without the shift, a split-only mesh would have the same key as the lines handed over
        // just before. The flag is set by the part lines step, so that step has to stay ahead of
        // the meshes.
        return splitOnly && linesHandedOver ? XQPartID(partId.GetGeometryID() + shift, partId.GetPartID()) : partId;
    };
    XQByteColor lineColor(attributes->GetMaterial().GetColor());
    if (pa.GetHighlight()) {
        lineColor = frameSet->GetAttributes().m_highlightColor;
    } else if (partrender::FringesShown(*this, frameSet, attributes)) {
        lineColor = attributes->GetScalarAttributes().GetAllUndefinedColor();
    }
    auto handOverLines = [&](const XQPartID& id, const partrender::Vec3fArray* vertices,
                             const partrender::Vec3fArray* undisplacedVertices, const partrender::UIntArray* indices,
                             const partrender::Vec2fArray* coords, bool hiddenLines) {
        optimizer->AddLinesPart(splitOnly, m_partIndex, id, vertices, indices, coords, transform.p(), lineColor,
                                pa.GetLineWidth(), hiddenLines, pa.GetHighlight(), pa.GetVisualPriority(), displacedSets,
                                undisplacedVertices);
    };

    // The transform goes on before the box is updated, so that the box takes the part's placement
    // into account. Null parts are skipped, so results of CreateZrfPart can be passed in directly.
    auto add = [&](const zrf::ref<zrf::Part>& part, XQVizPartBundle::PartType type) {
        if (part.isNull()) return;
        part->setTransform(transform.p());
        part->updateBoundingBox();
        m_vizParts.addPart(part.p(), type);
    };

    const zrf::Array<unsigned int>* triangles = ifs->trianglesIndices();
    const bool hasTriangles = partrender::SizeOf(triangles) > 0 && data->trianglesVertexArray();
    const zrf::Array<zrf::Vec3f>* triangleVertices = data->trianglesVertexArray();
    const size_t triangleVertexCount = triangleVertices ? triangleVertices->size() : 0;
    const unsigned int triangleMax = static_cast<unsigned int>(ifs->triangleMaxVertexIndex());
    const zrf::BoundingBox& triangleBox = data->boundingBox();

    // Per-node fringe coordinates over the triangle vertices, shared by the meshes and vertices as points.
    zrf::ref<partrender::Vec2fArray> triangleNodeCoords;
    // Computed on first use and then kept, since the mesh lines and the points style may both ask
    // for it. Without fringes it returns null, and the drawables get no coordinates.
    auto trianglesPerNodeCoords = [&]() -> const partrender::Vec2fArray* {
        if (!hasFringes) return nullptr;
        if (triangleNodeCoords.isNull()) {
            triangleNodeCoords = CreateResultVertexTextureCoordinates(frameSet, triangleVertexCount, legend, m_scalarResult,
                                                                      ifs->trianglesSourceNodeIndices.p());
        }
        return triangleNodeCoords.p();
    };

    // Surface.
    if (hasTriangles && (style == XQ_DRAWSTYLE_SURFACE || style == XQ_DRAWSTYLE_HIDDEN_LINES)) {
        zrf::ref<const partrender::Vec2fArray> coords;
        const XQTextureAttributes& texture = attributes->GetTextureAttributes();
        bool fringeCoords = hasFringes;
        // While the vertex program animates, FringeValues does not scale the scalars per step, so
        // the coordinates do not change from frame to frame and one array can serve them all.
        if (reference && shaderModeShape) {
            coords = reference->GetTextureCoordinatesForZrfPart(XQVizPartBundle::TRIANGLES);
        }
        // A reference part whose surface went to the optimizer has no coordinates to share: compute them.
        if (coords.isNull() && hasFringes) {
            coords = CreateResultVertexTextureCoordinates(frameSet, fringesMapping, triangleVertexCount, legend, m_scalarResult,
                                                          triangles, 3, ifs->trianglesSourceNodeIndices.p(),
                                                          ifs->trianglesSourceElementIndices.p(),
                                                          ifs->trianglesSourceElementSurfaceLocalIndices.p());
        } else if (coords.isNull() && texture.IsEnabled() && texture.GetImage() && !texture.GetEnvironmentMapping() &&
                   data->trianglesNormalArray.notNull()) {
            coords = texture.CreateVertexTextureCoordinates(*triangleVertices, *data->trianglesNormalArray);
            // Marks the coordinates as belonging to an image and not to the legend, which sends
            // the surface down the direct road below.
            fringeCoords = false;
        }
        // The optimizer receives plain and fringed surfaces. Image coordinates, environment maps
        // and see-through fringes without shaders are built here even in an optimised frame, and
        // also for an invisible part, because this road does not ask for handOver.
        const bool buildDirectly = !optimizer || (coords.notNull() && !fringeCoords) || texture.GetEnvironmentMapping() ||
                                   fixedFunctionTransparentFringes;
        if (buildDirectly) {
            const zrf::ref<zrf::Part> surface =
                CreateZrfPart(XQString(), triangles, ifs->trianglesIndicesUShort(), zrf::PT_TRIANGLES, zrf::PT_TRIANGLES,
                              triangleVertices, data->trianglesNormalArray.p(), coords.p(), useVBOs, false, &triangleBox,
                              &triangleMax);
            // An opaque closed surface in its own place (not moved by displacements or by the vertex program, not
            // cut open by clipping) shows no back faces from outside: the render engine may skip them.
            auto* geo = surface.notNull() ? dynamic_cast<zrf::DrawableGeo*>(surface->drawable()) : nullptr;
            if (geo && style == XQ_DRAWSTYLE_SURFACE && !pa.GetTransparent() && !displacedSets && !shaderModeShape &&
                !fixedFunctionTransparentFringes && !frameSet->IsAnyClippingActive()) {
                geo->setClosedSurface(
                    XQZrfClosedSurface::IsClosedOutward(*triangles, *triangleVertices, ifs->trianglesSourceNodeIndices.p()));
            }
            add(surface, XQVizPartBundle::TRIANGLES);
        } else if (handOver) {
            optimizer->AddTrianglesPart(splitOnly, m_partIndex, partId, triangleVertices, triangles,
                                        data->trianglesNormalArray.p(), coords.p(), transform.p(), attributes, displacedSets,
                                        contoursShown, data->undisplacedTrianglesVertexArray.p(),
                                        data->undisplacedTrianglesNormalArray.p());
        }
    }

    // Part lines.
    const bool hasLines = partrender::SizeOf(ifs->linesIndices.p()) > 0 && data->linesVertexArray.notNull();
    // The part's lines accompany all remaining styles, shaded ones included. In the points style
    // their vertices are drawn as points further down.
    if (hasLines && style != XQ_DRAWSTYLE_POINTS && style != XQ_DRAWSTYLE_NONE) {
        zrf::ref<partrender::Vec2fArray> coords;
        if (hasFringes) {
            coords = CreateResultVertexTextureCoordinates(frameSet, fringesMapping, data->linesVertexArray->size(), legend,
                                                          m_scalarResult, ifs->linesIndices.p(), 2,
                                                          ifs->linesSourceNodeIndices.p(),
                                                          ifs->linesSourceElementIndices.p(), nullptr);
        }
        if (!optimizer) {
            add(CreateZrfPart(XQString(), ifs->linesIndices.p(), nullptr, zrf::PT_LINES, zrf::PT_LINES,
                              data->linesVertexArray.p(), nullptr, coords.p(), useVBOs, false, nullptr, nullptr),
                XQVizPartBundle::LINES);
        } else if (handOver) {
            handOverLines(partId, data->linesVertexArray.p(), data->undisplacedLinesVertexArray.p(), ifs->linesIndices.p(),
                          coords.p(), style == XQ_DRAWSTYLE_HIDDEN_LINES);
            linesHandedOver = true;
        }
    }

    // Meshes as lines.
    if (hasTriangles && (style == XQ_DRAWSTYLE_LINES || style == XQ_DRAWSTYLE_HIDDEN_LINES || style == XQ_DRAWSTYLE_OUTLINE)) {
        // Both meshes index the triangle vertices, which is why the vertex array, box and node
        // coordinates of the triangles are used with them.
        const zrf::Array<unsigned int>* mesh =
            style == XQ_DRAWSTYLE_OUTLINE ? ifs->outlineMeshIndices() : ifs->elementMeshIndices();
        if (style == XQ_DRAWSTYLE_OUTLINE && !mesh) {
            ZRF_LOG_ERROR(partrender::Logger(), "Outline mesh indices does not exist.");
        }
        if (mesh && mesh->size() > 0 && !optimizer) {
            add(CreateZrfPart(XQString(), mesh, nullptr, zrf::PT_LINES, zrf::PT_TRIANGLES, triangleVertices, nullptr,
                              trianglesPerNodeCoords(), useVBOs, false, &triangleBox, &triangleMax),
                XQVizPartBundle::LINES);
        } else if (mesh && mesh->size() > 0 && handOver) {
            const bool outline = style == XQ_DRAWSTYLE_OUTLINE;
            handOverLines(meshPartId(outline ? XQ_OPTIMIZER_OUTLINE_MESH_GEOMETRY_SHIFT : XQ_OPTIMIZER_ELEMENT_MESH_GEOMETRY_SHIFT),
                          triangleVertices, data->undisplacedTrianglesVertexArray.p(), mesh, trianglesPerNodeCoords(),
                          !outline && style == XQ_DRAWSTYLE_HIDDEN_LINES);
        }
    }

    // The part's own points, in every draw style.
    if (partrender::SizeOf(ifs->pointsIndices.p()) > 0 && data->pointsVertexArray.notNull()) {
        zrf::ref<partrender::Vec2fArray> coords;
        if (hasFringes) {
            coords = CreateResultVertexTextureCoordinates(frameSet, fringesMapping, data->pointsVertexArray->size(), legend,
                                                          m_scalarResult, ifs->pointsIndices.p(), 1,
                                                          ifs->pointsSourceNodeIndices.p(),
                                                          ifs->pointsSourceElementIndices.p(), nullptr);
        }
        add(CreateZrfPart(XQString(), ifs->pointsIndices.p(), nullptr, zrf::PT_POINTS, zrf::PT_POINTS,
                          data->pointsVertexArray.p(), nullptr, coords.p(), useVBOs, false, nullptr, nullptr),
            XQVizPartBundle::POINTS);
    }

    // Points style: the triangle and line vertices as points.
    if (style == XQ_DRAWSTYLE_POINTS) {
        if (hasTriangles) {
            // One point per vertex, not per index: two triangles sharing an edge have 6 indices
            // but 4 vertices, and 4 points are drawn.
            const zrf::ref<partrender::UIntArray> sequence = partrender::Sequence(triangleVertexCount);
            add(CreateZrfPart(XQString(), sequence.p(), nullptr, zrf::PT_POINTS, zrf::PT_TRIANGLES, triangleVertices,
                              nullptr, trianglesPerNodeCoords(), useVBOs, false, &triangleBox, &triangleMax),
                XQVizPartBundle::POINTS);
        }
        if (hasLines) {
            const size_t count = data->linesVertexArray->size();
            const zrf::ref<partrender::UIntArray> sequence = partrender::Sequence(count);
            zrf::ref<partrender::Vec2fArray> coords;
            if (hasFringes) {
                coords = CreateResultVertexTextureCoordinates(frameSet, count, legend, m_scalarResult,
                                                              ifs->linesSourceNodeIndices.p());
            }
            add(CreateZrfPart(XQString(), sequence.p(), nullptr, zrf::PT_POINTS, zrf::PT_LINES, data->linesVertexArray.p(),
                              nullptr, coords.p(), useVBOs, false, nullptr, nullptr),
                XQVizPartBundle::POINTS);
        }
    }

    // Run at this point on purpose: surface, lines and points are in the bundle, while surface
    // mesh, vectors and contours follow with effects of their own. Culling comes last of the three
    // because it edits the triangle effects set by the first.
    UpdateZrfEffectsOnGeometry(frameSet, attributes);
    UpdateZrfPartPriorities(frameSet, attributes);
    ConfigureTransparentCulling(frameSet, attributes);

    // Surface mesh over the shaded surface.
    if (hasTriangles && style == XQ_DRAWSTYLE_SURFACE && (pa.GetMesh() || pa.GetOutlineMesh())) {
        // If both meshes are switched on, the element mesh is drawn and the outline mesh is not.
        const zrf::Array<unsigned int>* mesh = pa.GetMesh() ? ifs->elementMeshIndices() : ifs->outlineMeshIndices();
        const zrf::Array<unsigned short>* meshUShort =
            pa.GetMesh() ? ifs->elementMeshIndicesUShort() : ifs->outlineMeshIndicesUShort();
        unsigned long meshMax = pa.GetMesh() ? ifs->elementMeshMaxVertexIndex() : ifs->outlineMeshMaxVertexIndex();
        XQZrfEffectFactory* effectFactory = frameSet->GetEffectFactory();
        // Edges that continue one another on a straight line are drawn as one segment: the rasteriser sets up
        // every line on its own, and on meshes of straight element rows this is most of the cost of the mesh.
        // Not when the vertex shader moves each vertex on its own (mode shapes), nor for displaced sets handed
        // to the optimizer, whose later frames split by the batches of the first.
        zrf::ref<zrf::Array<unsigned int>> runs;
        const bool joinRuns = !shaderModeShape && !(optimizer && displacedSets);
        // Joining is worth its cost only if the mesh will be used: in an optimised frame when the
        // part is handed over, otherwise when an effect can be made for it.
        if (mesh && mesh->size() > 0 && joinRuns && (optimizer ? handOver : effectFactory != nullptr)) {
            runs = XQZrfStraightMeshRuns::Join(*mesh, *triangleVertices, ifs->trianglesSourceNodeIndices.p());
        }
        zrf::ref<zrf::Array<unsigned short>> runsUShort;
        if (runs.notNull()) {
            mesh = runs.p();
            meshMax = 0;
            // The joined list can skip vertices, so its highest index may be lower than that of
            // the full mesh. It is found again because it is passed on below as the known range.
            for (size_t i = 0; i < runs->size(); ++i) meshMax = std::max<unsigned long>(meshMax, (*runs)[i]);
            // A highest index of 65534 still gets a short copy, 65535 stays with 32-bit indices.
            // The value 65535 is kept out because it commonly serves as the primitive restart
            // index for 16-bit lists.
            if (meshMax <= 65534) {
                runsUShort = new zrf::Array<unsigned short>(runs->size());
                for (size_t i = 0; i < runs->size(); ++i) (*runsUShort)[i] = static_cast<unsigned short>((*runs)[i]);
            }
            // Has to be replaced even when no short copy was made. The old short list describes
            // the unjoined edges and would otherwise be preferred over the joined ones below.
            meshUShort = runsUShort.p();
        }
        if (mesh && mesh->size() > 0 && optimizer) {
            if (handOver) {
                optimizer->AddLinesPart(splitOnly, m_partIndex, meshPartId(XQ_OPTIMIZER_SURFACE_MESH_GEOMETRY_SHIFT),
                                        triangleVertices, mesh, nullptr, transform.p(), frameSet->GetAttributes().m_meshColor,
                                        pa.GetMeshLineWidth(), false, false, pa.GetVisualPriority(), displacedSets,
                                        data->undisplacedTrianglesVertexArray.p());
            }
        } else if (mesh && mesh->size() > 0 && effectFactory) {
            zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
            geo->setVertexArray(triangleVertices, triangleBox);
            if (meshUShort) {
                zrf::ref<zrf::PrimitiveSetIndexedUShort> set = new zrf::PrimitiveSetIndexedUShort(zrf::PT_LINES);
                set->setIndicesKnownMinMax(meshUShort, 0, static_cast<unsigned short>(meshMax));
                geo->addPrimitiveSet(set.p());
            } else {
                zrf::ref<zrf::PrimitiveSetIndexedUInt> set = new zrf::PrimitiveSetIndexedUInt(zrf::PT_LINES);
                set->setIndicesKnownMinMax(mesh, 0, static_cast<unsigned int>(meshMax));
                geo->addPrimitiveSet(set.p());
            }
            if (shaderModeShape) partrender::BindModeShapeTwins(*this, geo.p(), data->undisplacedTrianglesVertexArray.p());
            geo->setRenderMode(useVBOs ? zrf::DrawableGeo::GPU_BUFFERS : zrf::DrawableGeo::CLIENT_MEMORY);
            zrf::ref<zrf::Effect> effect =
                effectFactory->createNormalLines(XQRGBColor(frameSet->GetAttributes().m_meshColor), pa.GetMeshLineWidth());
            // Equal depth has to pass, because the edges share their vertices with the surface
            // below them.
            effect->setRenderState(new zrf::RenderStateDepth(true, zrf::RenderStateDepth::LEQUAL, true));
            partrender::AddClippingUniforms(frameSet, effect.p());
            zrf::ref<zrf::Part> part = new zrf::Part;
            part->setDrawable(geo.p());
            part->setEffect(effect.p());
            add(part, XQVizPartBundle::SURFACE_MESH);
        }
    }

    // Vectors.
    if (pa.GetVectors()) {
        for (XQPartVectorResult* result : m_vectorResults) {
            if (!result) continue;
            const XQFEMResultMappingType mapping = result->GetResultMappingType();
            // Results with a mapping outside the node to element-face range have no place to
            // attach an arrow and are skipped. The comparison relies on the order of the enum
            // values.
            if (mapping < XQFEM_RESMAPPING_NODES || mapping > XQFEM_RESMAPPING_ELEMENT_FACE) continue;
            const XQVectorSettings* settings = frameSet->GetVectorSettings(result->GetID());
            if (!settings) continue;
            zrf::Matrix4<float> matrix;
            const zrf::Matrix4<float>* matrixPtr = nullptr;
            if (!settings->GetLocalCoordinates() && transform.notNull()) {
                bool ok = false;
                // The finished drawable gets the part's transform like everything else. For
                // vectors given in global directions the inverse is passed along to cancel it: if
                // the part is turned by 90 degrees, the inverse turns back by 90. A transform that
                // cannot be inverted yields the zero matrix.
                const zrf::Matrix4<double> inverse = transform->worldTransform().getInverted(&ok);
                matrix = ok ? zrf::Matrix4<float>(inverse) : zrf::Matrix4<float>::ZERO;
                matrixPtr = &matrix;
            }
            XQColorLegend* vectorLegend = legend;
            // With fringes off there is no legend yet, but vectors may still be coloured by the
            // scalar result, so its legend is fetched here and generated if dirty.
            if (!vectorLegend && m_scalarResult) {
                vectorLegend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, m_scalarResult->GetID());
                if (vectorLegend && vectorLegend->GetDirty()) vectorLegend->Generate();
            }
            const zrf::ref<zrf::Drawable> drawable = CreateVectorDrawable(*result, *settings, vectorLegend, matrixPtr, vectorCount);
            if (drawable.isNull()) continue;
            zrf::ref<zrf::Effect> effect = new zrf::Effect;
            if (programFactory) {
                effect->setShaderProgram(settings->GetDrawMode() == XQ_VECTOR_DRAW_SIMPLE ? programFactory->gocVectorSimple().p()
                                                                                         : programFactory->gocVectorDrawer().p());
            }
            partrender::AddClippingUniforms(frameSet, effect.p());
            zrf::ref<zrf::Part> part = new zrf::Part;
            part->setDrawable(drawable.p());
            part->setEffect(effect.p());
            add(part, XQVizPartBundle::VECTORS);
        }
        // The vectors were added after UpdateZrfPartPriorities had run, so their priority is set
        // here. The offset must match the one used there, or a later quick update would move them.
        m_vizParts.setPriorityOnParts(XQVizPartBundle::VECTORS, pa.GetRenderingOrderPriority() + 200000);
    }

    // Contour lines.
    const XQFrameGenerator* generator = frameSet->GetGenerator();
    if (m_contourLines && generator && generator->GetContourLinesResultID().GetResultID() != -1 &&
        attributes->GetScalarAttributes().GetContourLines()) {
        XQColorLegend* contourLegend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, m_contourLines->GetID());
        const XQScalarSettings* scalarSettings = frameSet->GetScalarSettings(generator->GetContourLinesResultID());
        XQZrfEffectFactory* effectFactory = frameSet->GetEffectFactory();
        if (scalarSettings && effectFactory) {
            const XQContourLines& contour = scalarSettings->GetContourLines();
            const bool byLevels = contour.GetColorMode() == XQ_CONTOUR_LINES_SCALAR_COLOR && contourLegend;
            if (contourLegend && contourLegend->GetDirty()) contourLegend->Generate();
            // Element-node lines are used if averaging is off and the result is stored per element
            // node. Positions, levels and undisplaced ends below must all follow this one choice,
            // as they are matched by index.
            const bool elementNodes =
                !contour.GetNodeAveragedValues() && m_contourLines->GetResultMappingType() == XQFEM_RESMAPPING_ELEMENT_NODES;
            const XQVectorArray& positions =
                elementNodes ? m_contourLines->GetElementNodeVertexArray() : m_contourLines->GetNodeVertexArray();
            const XQRealArray& levels =
                elementNodes ? m_contourLines->GetElementNodeLevelArray() : m_contourLines->GetNodeLevelArray();
            const XQVectorArray& undisplacedPositions = elementNodes ? m_contourLines->GetUndisplacedElementNodeVertexArray()
                                                                     : m_contourLines->GetUndisplacedNodeVertexArray();
            const size_t count = static_cast<size_t>(std::max(positions.GetNumItems(), 0));
            // A mode-shape step moves the lines as the surface they lie on: the vertex program blends them from
            // their undisplaced ends; on the processor road they are placed at the step's factor here.
            const bool twins = count > 0 && undisplacedPositions.GetNumItems() == positions.GetNumItems();
            const bool placeStep =
                twins && !shaderModeShape && m_parentFrame && m_parentFrame->GetFrameType() == XQ_FRAME_MODE_SHAPE;
            // The factor places each end between its undisplaced and displaced position: from x =
            // 10 to x = 14, a factor of 0.5 gives 12 and a factor of -1 gives 6.
            const double factor = placeStep ? static_cast<double>(m_parentFrame->GetModeShapeInterpolationFactor()) : 1.0;
            if (count > 0) {
                zrf::ref<partrender::Vec3fArray> vertices = new partrender::Vec3fArray(count);
                zrf::ref<partrender::Vec3fArray> undisplaced = twins && shaderModeShape ? new partrender::Vec3fArray(count) : nullptr;
                for (size_t i = 0; i < count; ++i) {
                    const XQVector& end = positions[static_cast<int>(i)];
                    if (placeStep) {
                        const XQVector& start = undisplacedPositions[static_cast<int>(i)];
                        (*vertices)[i] = XQZrfConvertApi::toVec3f(start + (end - start) * factor);
                    } else {
                        (*vertices)[i] = XQZrfConvertApi::toVec3f(end);
                    }
                    if (undisplaced.notNull()) {
                        (*undisplaced)[i] = XQZrfConvertApi::toVec3f(undisplacedPositions[static_cast<int>(i)]);
                    }
                }
                zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
                geo->setVertexArray(vertices.p());
                const zrf::ref<partrender::UIntArray> sequence = partrender::Sequence(count);
                zrf::ref<zrf::PrimitiveSetIndexedUInt> set = new zrf::PrimitiveSetIndexedUInt(zrf::PT_LINES);
                // Ends are stored in pairs, so the plain sequence draws 0-1, 2-3 and so on. Six
                // ends give the range 0 to 5; the test for a positive count above keeps count - 1
                // from wrapping around.
                set->setIndicesKnownMinMax(sequence.p(), 0, static_cast<unsigned int>(count - 1));
                geo->addPrimitiveSet(set.p());
                geo->convertFromUIntToUShort();
                if (shaderModeShape) partrender::BindModeShapeTwins(*this, geo.p(), undisplaced.p());
                if (byLevels) {
                    zrf::ref<partrender::Vec2fArray> coords = new partrender::Vec2fArray(count);
                    for (size_t i = 0; i < count; ++i) {
                        // There is one level per segment and two ends per segment, so ends 4 and 5
                        // both read level 2. Both ends get the same coordinate, and the line has
                        // one colour. A segment without a level takes the undefined value.
                        const int segment = static_cast<int>(i / 2);
                        const double level = segment < levels.GetNumItems() ? levels[segment] : XQ_UNDEFINED_REAL;
                        float u = 0.0f;
                        float v = 0.0f;
                        contourLegend->GetTextureCoordinates(level, &u, &v);
                        (*coords)[i] = zrf::Vec2f(u, v);
                    }
                    geo->setTextureCoordArray(coords.p());
                }
                geo->setRenderMode(useVBOs ? zrf::DrawableGeo::GPU_BUFFERS : zrf::DrawableGeo::CLIENT_MEMORY);
                zrf::ref<zrf::Effect> effect =
                    byLevels ? effectFactory->createScalarFringesLines(contourLegend, contour.GetLineWidth())
                             : effectFactory->createNormalLines(XQRGBColor(contour.GetSingleColor()), contour.GetLineWidth());
                partrender::AddClippingUniforms(frameSet, effect.p());
                zrf::ref<zrf::Part> part = new zrf::Part;
                part->setDrawable(geo.p());
                part->setEffect(effect.p());
                add(part, XQVizPartBundle::CONTOUR_LINES);
            }
        }
    }

    // Source info and hints walk the whole bundle, so they wait until the last render part has
    // been added.
    UpdateSourceInfoInZrfParts();
    UpdateVisualHintsInZrfParts(frameSet, attributes);
    // Repeats what UpdateZrfEffectsOnGeometry did, this time for the surface mesh, vectors and
    // contour lines that were added after it.
    if (!programFactory && frameSet->GetOpenGLCapabilities().supportsFixedFunction()) {
        m_vizParts.setRenderStateOnParts(frameSet->GetSharedRenderStateClipPlanes_FF());
    }

    const XQNodes* displaced = m_displacements ? m_displacements->GetNodes() : nullptr;
    // The undeformed model is shown when displacements are both switched on and present with
    // nodes. In any other case its bundle is emptied, so that no copy from an earlier state
    // remains.
    if (frameSet->GetAttributes().m_showUndeformedModel && pa.GetDisplacements() && displaced) {
        UpdateZrfPartsForUndeformedModel(frameSet, attributes, reference);
    } else {
        m_undeformedVizParts.removeAllParts();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Quick updates

void XQPart::QuickUpdate(XQQuickUpdateTask task, int vectorCount)
{
    XQFrameSet* frameSet = GetParentFrameSet();
    XQFrameSetPartAttributes* attributes = GetPartAttributes();
    if (!m_parentFrame || !frameSet || !attributes || !attributes->GetPartAttributes().GetVisible()) return;

    // Surfaces and lines of an optimised frame are not in this part's bundle, so they cannot be
    // adjusted in place. The data belonging to the task is brought up to date first, and then the
    // part is rebuilt and handed over again, whatever the task.
    if (frameSet->GetOptimizeZrfParts()) {
        if (task == XQ_QUT_NODES_CHANGED) UpdateNodesChanged(attributes);
        if (task == XQ_QUT_TRANSFORMATION) UpdateCurrentTransformationMatrix(m_parentFrame->GetDataState());
        if (task == XQ_QUT_CONTOUR_LINES) RegenerateContourLines(frameSet);
        UpdateZrfParts(frameSet, attributes, nullptr, vectorCount);
        return;
    }

    switch (task) {
    case XQ_QUT_EFFECTS:
    case XQ_QUT_EFFECTS_HINTS:
        // The effects come first, because culling is a state on the triangle effect that this call
        // replaces.
        UpdateZrfEffectsOnGeometry(frameSet, attributes);
        UpdateVisualHintsInZrfParts(frameSet, attributes);
        UpdateZrfPartPriorities(frameSet, attributes);
        ConfigureTransparentCulling(frameSet, attributes);
        break;
    case XQ_QUT_TEXTURE_COORDINATES: {
        const XQTextureAttributes& texture = attributes->GetTextureAttributes();
        const zrf::Array<unsigned int>* triangles = m_pVizDataIFS.notNull() ? m_pVizDataIFS->trianglesIndices() : nullptr;
        const XQVizDataVertices* data = m_pVizDataVertices.p();
        if (texture.IsEnabled() && texture.GetImage() && !texture.GetEnvironmentMapping() && partrender::SizeOf(triangles) > 0 &&
            data && data->trianglesVertexArray() && data->trianglesNormalArray.notNull()) {
            const zrf::ref<partrender::Vec2fArray> coords =
                texture.CreateVertexTextureCoordinates(*data->trianglesVertexArray(), *data->trianglesNormalArray);
            // The coordinates follow the triangle vertices: only drawables over that vertex array take them (a
            // line, point or vector drawable has other vertices and would read past the array).
            for (size_t i = 0; i < m_vizParts.partCount(); ++i) {
                zrf::Part* part = m_vizParts.part(i);
                XQ_ASSERT_TEXT(part, "part");
                zrf::DrawableGeo* drawableGeo = part ? dynamic_cast<zrf::DrawableGeo*>(part->drawable()) : nullptr;
                if (part && m_vizParts.partType(i) == XQVizPartBundle::TRIANGLES) XQ_ASSERT_TEXT(drawableGeo, "drawableGeo");
                // Compares the array itself, not its length. Meshes and points drawn over the
                // triangle vertices pass the test too, while a line drawable with the same number
                // of vertices does not.
                if (drawableGeo && drawableGeo->vertexArray() == data->trianglesVertexArray()) {
                    drawableGeo->setTextureCoordArray(coords.p());
                }
            }
        }
        if (texture.IsEnabled()) {
            // Needed even if no coordinates were made, for instance with environment mapping,
            // since the texture is part of the triangle effect. Culling is set again because the
            // new effect starts without the earlier decision.
            UpdateZrfEffectsOnGeometry(frameSet, attributes);
            ConfigureTransparentCulling(frameSet, attributes);
        }
        break;
    }
    case XQ_QUT_TRANSFORMATION: {
        // The matrix is brought to the frame's data state first, as CreateZrfTransform reads the
        // current one. All render parts then share a single transform, or get null if the part has
        // none, and their boxes follow.
        UpdateCurrentTransformationMatrix(m_parentFrame->GetDataState());
        const zrf::ref<zrf::Transform> transform = CreateZrfTransform(attributes);
        for (size_t i = 0; i < m_vizParts.partCount(); ++i) {
            m_vizParts.part(i)->setTransform(transform.p());
            m_vizParts.part(i)->updateBoundingBox();
        }
        break;
    }
    case XQ_QUT_CONTOUR_LINES:
        RegenerateContourLines(frameSet);
        // New contour lines can also change whether the surface needs a polygon offset, and the
        // bundle is refilled as a whole, so the part is fully rebuilt.
        UpdateZrfParts(frameSet, attributes, nullptr, vectorCount);
        break;
    case XQ_QUT_NODES_CHANGED:
        UpdateNodesChanged(attributes);
        break;
    case XQ_QUT_RENDER_PARTS:
    case XQ_QUT_REBUILD_RENDER_PARTS:
        UpdateZrfParts(frameSet, attributes, nullptr, vectorCount);
        break;
    default:
        break;
    }
}

// Recomputes the contour lines of a part that already has them and does nothing for others. The
// legend is generated before the lines, so that they are not made against an outdated one. The
// render parts still show the old lines until the caller rebuilds them.
void XQPart::RegenerateContourLines(XQFrameSet* frameSet)
{
    if (!m_contourLines) return;
    XQColorLegend* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, m_contourLines->GetID());
    if (legend && legend->GetDirty()) legend->Generate();
    UpdateContourLines();
}
