/*
 * Draws one glyph of lines or triangles once per instance matrix, in a single colour or with one
 * colour per instance. setGeometry() and the instance methods copy the caller's data and raise
 * m_dirty; internal_preRenderUpdatePart() later converts all of it into framework arrays under one
 * new part. Glyph and transforms may be set in either order, since the box is recomputed once both
 * are present. Transforms and colours are parallel arrays matched by instance index, and the
 * colours are used only when both have the same length.
 */
#include "OrvVisualization/MarkupPartInstancedGeometry.h"

#include "OrvVisualization/MarkupClippingData.h"
#include "OrvVisualization/MarkupPartInstancedGeometry_p.h"
#include "OrvVisualization/MarkupShaderPrograms.h"

#include "OrvCore/Convert.h"

#include "LibCore/zrfArray.h"
#include "LibRender/zrfDrawableInstancedGeometry.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibViewing/zrfEffect.h"

#include <limits>

namespace orv {
namespace vis {

// Each instance contributes the glyph's box carried through its matrix, so the glyph vertices are
// not visited again. The callers make sure that there is at least one instance and a glyph with
// indices.
void MarkupPartInstancedGeometryPrivate::recomputeBoundingBox()
{
    m_boundingBox.reset();
    for (const Mat4d& matrix : m_transformArr)
    {
        // A copy is transformed because transform() changes the box in place, and the next matrix
        // needs the glyph's box unchanged.
        BoundingBox instanceBox = m_geometryBoundingBox;
        instanceBox.transform(matrix);
        m_boundingBox.add(instanceBox);
    }
}

// Drawable, effect and part are all made anew, so changing a single instance converts every
// instance again. The stored vectors stay untouched and serve the next build.
void MarkupPartInstancedGeometryPrivate::updateZrfPart(const zrf::OpenGLCapabilities& capabilities, MarkupClippingData* clippingData)
{
    const bool lines = m_primitiveType == MarkupPartInstancedGeometry::GLYPH_LINES;
    zrf::ref<zrf::DrawableInstancedGeometry> drawable =
        new zrf::DrawableInstancedGeometry(lines ? zrf::PT_LINES : zrf::PT_TRIANGLES, "u_transformationMatrix", "u_color");
    // Set in every case, so that the drawable has a colour when the instance colours are absent or
    // their number does not match.
    drawable->setSingleColor(Convert::toZrfColor3f(m_singleColor));

    // The glyph: a primitive naming a vertex the glyph does not have would make the drawable read
    // outside its vertices, so it is left out; the others keep their order.
    const size_t perPrimitive = lines ? 2 : 3;
    const size_t vertexCount = m_vertices.size();
    // Room for whole primitives only: seven triangle indices give an array of six, and the
    // leftover index is never read.
    zrf::ref<zrf::Array<unsigned short>> indices = new zrf::Array<unsigned short>(m_indices.size() - m_indices.size() % perPrimitive);
    size_t kept = 0;
    for (size_t first = 0; first + perPrimitive <= m_indices.size(); first += perPrimitive)
    {
        bool inside = true;
        // One index out of range drops its whole primitive. With four vertices, the triangles 0 1
        // 2 and 2 3 4 leave only the first, and kept ends at 3.
        for (size_t k = 0; k < perPrimitive; ++k) inside = inside && m_indices[first + k] < vertexCount;
        if (!inside) continue;
        for (size_t k = 0; k < perPrimitive; ++k) (*indices)[kept++] = static_cast<unsigned short>(m_indices[first + k] & 0xFFFFu);
    }
    // kept counts indices, not primitives. The resize cuts off the unfilled tail that skipped
    // primitives leave, which would otherwise be drawn as indices.
    indices->resize(kept);
    zrf::ref<zrf::Array<zrf::Vector3<float>>> vertices = new zrf::Array<zrf::Vector3<float>>(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) (*vertices)[i] = MarkupPartBuild::toZrfVec3f(m_vertices[i]);
    drawable->setGlyph(indices.p(), vertices.p());

    // The matrices are kept in double and handed over in float, which holds about seven
    // significant digits, so large translations are rounded.
    zrf::ref<zrf::Array<zrf::Matrix4<float>>> transforms = new zrf::Array<zrf::Matrix4<float>>(m_transformArr.size());
    for (size_t i = 0; i < m_transformArr.size(); ++i) (*transforms)[i] = MarkupPartBuild::toZrfMat4f(m_transformArr[i]);
    drawable->setInstanceTransformArray(transforms.p());

    // Colours only with one per instance: a shorter array would be read beyond its end.
    if (!m_colorArr.empty() &&
        ORV_MARKUP_CHECK(m_colorArr.size() == m_transformArr.size(), "m_colorArr.size() == m_transformArr.size()", nullptr))
    {
        zrf::ref<zrf::Array<zrf::Color3f>> colors = new zrf::Array<zrf::Color3f>(m_colorArr.size());
        for (size_t i = 0; i < m_colorArr.size(); ++i) (*colors)[i] = Convert::toZrfColor3f(m_colorArr[i]);
        drawable->setColors(colors.p());
    }

    zrf::ref<zrf::Effect> effect = new zrf::Effect;
    if (!capabilities.supportsShaderBasedPipeline())
    {
        zrf::ref<zrf::RenderStateLighting_FF> lighting = new zrf::RenderStateLighting_FF(true);
        // Back faces are lit too, so triangles seen from behind or wound the other way do not turn
        // dark.
        lighting->enableTwoSided(true);
        effect->setRenderState(lighting.p());
        if (clippingData) effect->setRenderState(clippingData->sharedRenderStateClipPlanes_FF());
    }
    else
    {
        // The variant is found by adding to the first enumerator of its shading: a lit glyph of
        // fixed pixel size under clipping gets INSTANCED_LIT + 2 + 1. Reordering the enumerators
        // would therefore select a wrong program without any compile error.
        int variant = lines ? MarkupShaderPrograms::INSTANCED_UNLIT : MarkupShaderPrograms::INSTANCED_LIT;
        // The variants of one shading follow in the order plain, clip, fixed size, fixed size with clip.
        if (m_fixedPixelSize) variant += 2;
        if (clippingData) variant += 1;
        effect->setShaderProgram(MarkupShaderPrograms::program(static_cast<MarkupShaderPrograms::Variant>(variant), capabilities));
        if (clippingData) effect->setUniformsFromUniformSet(clippingData->sharedUniformSet());
    }
    // A factor of exactly zero leaves the offset state out altogether. Otherwise the one number
    // serves as both factor and units, and with only fill mode enabled it shifts filled triangles,
    // not lines.
    if (m_polygonOffsetFactor != 0.0f)
    {
        zrf::ref<zrf::RenderStatePolygonOffset> offset = new zrf::RenderStatePolygonOffset;
        offset->enableFillMode(true);
        offset->setFactor(m_polygonOffsetFactor);
        offset->setUnits(m_polygonOffsetFactor);
        effect->setRenderState(offset.p());
    }

    m_zrfPart = new zrf::Part;
    m_zrfPart->setName("Markup:InstancedTriangles");
    m_zrfPart->setDrawable(0, drawable.p());
    m_zrfPart->setEffect(effect.p());
    if (m_fixedPixelSize) m_zrfPart->setEnableMask(FIXED_SIZE_MASK);
    MarkupPartBuild::applyEyeLiftAndTransformation(m_zrfPart.p(), m_eyeLiftFactor, m_transformation);
    m_dirty = false;
}

MarkupPartInstancedGeometry::MarkupPartInstancedGeometry() : m_pimpl(new MarkupPartInstancedGeometryPrivate)
{
}

MarkupPartInstancedGeometry::MarkupPartInstancedGeometry(const Color3f& singleColor, float polygonOffsetFactor, float eyeLiftFactor)
    : m_pimpl(new MarkupPartInstancedGeometryPrivate)
{
    ORV_MARKUP_CHECK(singleColor.isValid(), "singleColor.isValid()", ORV_MARKUP_COLOR_MESSAGE);
    m_pimpl->m_singleColor = singleColor;
    m_pimpl->m_polygonOffsetFactor = polygonOffsetFactor;
    m_pimpl->m_eyeLiftFactor = eyeLiftFactor;
}

MarkupPartInstancedGeometry::~MarkupPartInstancedGeometry() = default;

Color3f MarkupPartInstancedGeometry::singleColor() const
{
    return m_pimpl->m_singleColor;
}

void MarkupPartInstancedGeometry::setSingleColor(const Color3f& color)
{
    ORV_MARKUP_CHECK(color.isValid(), "color.isValid()", ORV_MARKUP_COLOR_MESSAGE);
    if (color == m_pimpl->m_singleColor) return;
    m_pimpl->m_singleColor = color;
    m_pimpl->m_dirty = true;
}

float MarkupPartInstancedGeometry::polygonOffsetFactor() const
{
    return m_pimpl->m_polygonOffsetFactor;
}

void MarkupPartInstancedGeometry::setPolygonOffsetFactor(float polygonOffsetFactor)
{
    // A changed factor needs a rebuild because the offset lives in the effect that updateZrfPart()
    // creates.
    if (!MarkupPartBuild::floatChanged(m_pimpl->m_polygonOffsetFactor, polygonOffsetFactor)) return;
    m_pimpl->m_polygonOffsetFactor = polygonOffsetFactor;
    m_pimpl->m_dirty = true;
}

float MarkupPartInstancedGeometry::eyeLiftFactor() const
{
    return m_pimpl->m_eyeLiftFactor;
}

void MarkupPartInstancedGeometry::setEyeLiftFactor(float eyeLiftFactor)
{
    if (!MarkupPartBuild::floatChanged(m_pimpl->m_eyeLiftFactor, eyeLiftFactor)) return;
    m_pimpl->m_eyeLiftFactor = eyeLiftFactor;
    m_pimpl->m_dirty = true;
}

bool MarkupPartInstancedGeometry::fixedPixelSize() const
{
    return m_pimpl->m_fixedPixelSize;
}

void MarkupPartInstancedGeometry::setFixedPixelSize(bool fixedPixelSize)
{
    // The flag selects both the shader variant and the enable mask of the framework part, so a
    // change takes effect only through a rebuild.
    if (fixedPixelSize == m_pimpl->m_fixedPixelSize) return;
    m_pimpl->m_fixedPixelSize = fixedPixelSize;
    m_pimpl->m_dirty = true;
}

// Replaces the glyph as a whole and keeps the instances, which then show the new one. The vectors
// are copied, so the caller may change its own afterwards.
void MarkupPartInstancedGeometry::setGeometry(PrimitiveType primitiveType, const std::vector<unsigned int>& indices,
                                              const std::vector<Vec3d>& vertices)
{
    m_pimpl->m_vertices = vertices;
    m_pimpl->m_indices = indices;
    m_pimpl->m_primitiveType = primitiveType;
    // The limit comes from the framework array, which holds unsigned short: 65535 passes, 65536
    // does not.
    for (size_t i = 0; i < indices.size(); ++i)
    {
        ORV_MARKUP_CHECK(indices[i] <= std::numeric_limits<unsigned short>::max(), "indices[i] <= std::numeric_limits<unsigned short>::max()",
                         "Illegal index specified. Max allowed index is 65535");
    }
    // The glyph's box covers all vertices, including those that no index uses.
    m_pimpl->m_geometryBoundingBox.reset();
    for (const Vec3d& vertex : vertices) m_pimpl->m_geometryBoundingBox.add(vertex);
    // With no instances or no indices the box is left as it was. setInstanceTransformArray() makes
    // the same test, so whichever of the two calls comes second computes it.
    if (m_pimpl->instanceCount() > 0 && !indices.empty()) m_pimpl->recomputeBoundingBox();
    m_pimpl->m_dirty = true;
}

const std::vector<unsigned int>& MarkupPartInstancedGeometry::geometryIndices() const
{
    return m_pimpl->m_indices;
}

const std::vector<Vec3d>& MarkupPartInstancedGeometry::geometryVertices() const
{
    return m_pimpl->m_vertices;
}

MarkupPartInstancedGeometry::PrimitiveType MarkupPartInstancedGeometry::geometryPrimitiveType() const
{
    return m_pimpl->m_primitiveType;
}

// Replaces all instances but leaves the colours alone. When the number of instances changes, a
// colour array of the new length has to follow before the next build if the colours are to be
// used.
void MarkupPartInstancedGeometry::setInstanceTransformArray(const std::vector<Mat4d>& transforms)
{
    m_pimpl->m_transformArr = transforms;
    if (m_pimpl->instanceCount() > 0 && !m_pimpl->m_indices.empty()) m_pimpl->recomputeBoundingBox();
    m_pimpl->m_dirty = true;
}

// An empty array returns the part to its single colour. The length is compared with the transforms
// only during the build, so the two arrays may be set in either order.
void MarkupPartInstancedGeometry::setInstanceColorArray(const std::vector<Color3f>& colors)
{
    m_pimpl->m_colorArr = colors;
    m_pimpl->m_dirty = true;
}

// Meant for parts without instance colours. The box is extended by the new instance alone, so
// adding many instances one by one does not go through the earlier ones each time.
void MarkupPartInstancedGeometry::addInstance(const Mat4d& matrix)
{
    ORV_MARKUP_CHECK(m_pimpl->colorCount() == 0, "m_pimpl->colorCount() == 0", "If colors are used, all instances must have a color");
    m_pimpl->m_transformArr.push_back(matrix);
    BoundingBox instanceBox = m_pimpl->m_geometryBoundingBox;
    instanceBox.transform(matrix);
    m_pimpl->m_boundingBox.add(instanceBox);
    m_pimpl->m_dirty = true;
}

// Transform and colour are appended together to keep the arrays equally long. The part must be
// fully coloured or empty beforehand: after two instances without colours the second check fails,
// as 2 is not 0.
void MarkupPartInstancedGeometry::addInstance(const Mat4d& matrix, const Color3f& color)
{
    ORV_MARKUP_CHECK(color.isValid(), "color.isValid()", ORV_MARKUP_COLOR_MESSAGE);
    ORV_MARKUP_CHECK(m_pimpl->instanceCount() == m_pimpl->colorCount(), "m_pimpl->instanceCount() == m_pimpl->colorCount()",
                     "If colors are used, all instances must have a color");
    m_pimpl->m_transformArr.push_back(matrix);
    m_pimpl->m_colorArr.push_back(color);
    ORV_MARKUP_CHECK(m_pimpl->m_transformArr.size() == m_pimpl->m_colorArr.size(), "m_transformArr.size() == m_colorArr.size()", nullptr);
    BoundingBox instanceBox = m_pimpl->m_geometryBoundingBox;
    instanceBox.transform(matrix);
    m_pimpl->m_boundingBox.add(instanceBox);
    m_pimpl->m_dirty = true;
}

// The colours have to go with the transforms: with both arrays empty, either form of addInstance()
// meets its checks again. The glyph is kept.
void MarkupPartInstancedGeometry::removeAllInstances()
{
    m_pimpl->m_transformArr.clear();
    m_pimpl->m_colorArr.clear();
    m_pimpl->m_dirty = true;
}

size_t MarkupPartInstancedGeometry::instanceCount() const
{
    return m_pimpl->instanceCount();
}

MarkupPart::PartType MarkupPartInstancedGeometry::type() const
{
    return INSTANCED_GEOMETRY;
}

BoundingBox MarkupPartInstancedGeometry::boundingBox() const
{
    return m_pimpl->m_boundingBox;
}

int MarkupPartInstancedGeometry::priority() const
{
    return m_pimpl->m_priority;
}

void MarkupPartInstancedGeometry::setPriority(int priority)
{
    MarkupPartBuild::setPriority(*m_pimpl, priority);
}

const Mat4d& MarkupPartInstancedGeometry::transformation() const
{
    return m_pimpl->m_transformation;
}

void MarkupPartInstancedGeometry::setTransformation(const Mat4d& transformation)
{
    MarkupPartBuild::setTransformation(*m_pimpl, transformation);
}

// True tells the model that internal_zrfPart() now returns a different object, so its framework
// models must be refilled. The context is needed for its capabilities, which decide between
// shaders and fixed function.
bool MarkupPartInstancedGeometry::internal_preRenderUpdatePart(bool forceUpdate, zrf::OpenGLContext* context, MarkupClippingData* clippingData)
{
    if (!MarkupPartBuild::rebuildDue(*m_pimpl, forceUpdate) || !ORV_MARKUP_CHECK(context, "context", nullptr)) return false;
    m_pimpl->updateZrfPart(*context->capabilities(), clippingData);
    return true;
}

// Null before the first build, then the part of the latest one; m_zrfPart holds the reference.
zrf::Part* MarkupPartInstancedGeometry::internal_zrfPart()
{
    return m_pimpl->m_zrfPart.p();
}

} // namespace vis
} // namespace orv
