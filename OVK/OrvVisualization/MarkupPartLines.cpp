/*
 * Stores line segments as a flat list of vertices plus their look, and turns them into a framework
 * part. Edits touch only the private part and set m_dirty; the framework part is built later, in
 * internal_preRenderUpdatePart, so many edits between two updates cost one rebuild. Fetch the
 * result with internal_zrfPart after that update, since before it the pointer is null or shows the
 * older state. The build function stands outside the class because MarkupPartPoints uses it too,
 * with the points flag set.
 */
#include "OrvVisualization/MarkupPartLines.h"

#include "OrvVisualization/MarkupClippingData.h"
#include "OrvVisualization/MarkupPartLines_p.h"
#include "OrvVisualization/MarkupShaderPrograms.h"

#include "OrvCore/Convert.h"

#include "LibCore/zrfColor4f.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfPrimitiveSet.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateLine.h"
#include "LibRender/zrfRenderStatePoint.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibViewing/zrfEffect.h"

namespace orv {
namespace vis {

// Effect and part are created anew on each build, so no state carries over from an earlier one.
// Capabilities with neither a shader pipeline nor fixed function still give a part, but one
// without colour or clipping.
zrf::ref<zrf::Part> buildMarkupLinesOrPointsPart(const MarkupLinesOrPointsBuildData& data, const zrf::OpenGLCapabilities& capabilities,
                                                 MarkupClippingData* clippingData)
{
    // The caller stores this null in place of its old part, which is how internal_zrfPart becomes
    // null again after removeAll and an update.
    if (data.vertices->empty()) return zrf::ref<zrf::Part>();
    zrf::ref<zrf::DrawableGeo> geo = MarkupPartBuild::indexedDrawable(*data.vertices, data.points ? zrf::PT_POINTS : zrf::PT_LINES, false);

    zrf::ref<zrf::Effect> effect = new zrf::Effect;
    if (!data.points) effect->setRenderState(new zrf::RenderStateLine(data.size));
    // The first argument is the depth test, so alwaysVisible = true passes false. With LESS, a
    // fragment at exactly the depth already stored is rejected, which matters for lines lying
    // right on a surface.
    effect->setRenderState(new zrf::RenderStateDepth(!data.alwaysVisible, zrf::RenderStateDepth::LESS, true));
    if (capabilities.supportsShaderBasedPipeline())
    {
        // Points with clipping data end up with POINTS_CLIP, lines without it with LINES_NO_CLIP.
        // The clip variant and the shared uniforms below hang on the same test and must stay
        // paired.
        MarkupShaderPrograms::Variant variant = data.points ? MarkupShaderPrograms::POINTS_NO_CLIP : MarkupShaderPrograms::LINES_NO_CLIP;
        if (clippingData) variant = data.points ? MarkupShaderPrograms::POINTS_CLIP : MarkupShaderPrograms::LINES_CLIP;
        effect->setShaderProgram(MarkupShaderPrograms::program(variant, capabilities));
        if (clippingData) effect->setUniformsFromUniformSet(clippingData->sharedUniformSet());
        if (data.points)
        {
            // PROGRAM_SIZE leaves the size to the shader program, so it travels as u_pointSize. A
            // line width is render state instead and was set above for both pipelines.
            effect->setRenderState(new zrf::RenderStatePoint(zrf::RenderStatePoint::PROGRAM_SIZE));
            effect->setUniform(new zrf::UniformFloat("u_pointSize", data.size));
        }
        // Alpha is fixed at 1, as the build data carries no opacity.
        effect->setUniform(new zrf::UniformFloat("u_color", zrf::Color4f(data.color.r(), data.color.g(), data.color.b(), 1.0f)));
    }
    else if (capabilities.supportsFixedFunction())
    {
        if (data.points)
        {
            zrf::ref<zrf::RenderStatePoint> point = new zrf::RenderStatePoint(zrf::RenderStatePoint::FIXED_SIZE);
            point->setSize(data.size);
            effect->setRenderState(point.p());
        }
        // With lighting off the colour does not vary with the direction of light or view.
        effect->setRenderState(new zrf::RenderStateLighting_FF(false));
        effect->setRenderState(new zrf::RenderStateMaterial_FF(Convert::toZrfColor3f(data.color)));
        if (clippingData) effect->setRenderState(clippingData->sharedRenderStateClipPlanes_FF());
    }

    zrf::ref<zrf::Part> part = new zrf::Part;
    part->setName(data.points ? "Markup:Points" : "Markup:Lines");
    part->setDrawable(0, geo.p());
    part->setEffect(effect.p());
    // With the offset named in the class comments, the default 11 of lines becomes 400011 and the
    // default 12 of points 400012.
    part->setPriority(MarkupPartBuild::zrfPriority(data.priority));
    MarkupPartBuild::applyEyeLiftAndTransformation(part.p(), data.eyeLiftFactor, *data.transformation);
    return part;
}

MarkupPartLines::MarkupPartLines() : m_pimpl(new MarkupPartLinesPrivate)
{
}

MarkupPartLines::MarkupPartLines(const Color3f& color, float lineWidth, bool alwaysVisible, float eyeLiftFactor)
    : m_pimpl(new MarkupPartLinesPrivate)
{
    // The fields are written directly rather than through the setters: m_dirty starts out true, so
    // the first update builds the part anyway.
    ORV_MARKUP_CHECK(color.isValid(), "color.isValid()", ORV_MARKUP_COLOR_MESSAGE);
    m_pimpl->m_color = color;
    m_pimpl->m_lineWidth = lineWidth;
    m_pimpl->m_alwaysVisible = alwaysVisible;
    m_pimpl->m_eyeLiftFactor = eyeLiftFactor;
}

// Defined here because the header only forward declares the private class, which is complete in
// this place.
MarkupPartLines::~MarkupPartLines() = default;

PtrRef<MarkupPartLines> MarkupPartLines::create(const Vec3d& start, const Vec3d& end, const Color3f& color, float lineWidth, bool alwaysVisible,
                                                float eyeLiftFactor)
{
    PtrRef<MarkupPartLines> part = new MarkupPartLines(color, lineWidth, alwaysVisible, eyeLiftFactor);
    part->add(start, end);
    return part;
}

PtrRef<MarkupPartLines> MarkupPartLines::create(const std::vector<Vec3d>& vertices, const Color3f& color, float lineWidth, bool alwaysVisible,
                                                float eyeLiftFactor)
{
    PtrRef<MarkupPartLines> part = new MarkupPartLines(color, lineWidth, alwaysVisible, eyeLiftFactor);
    part->add(vertices);
    return part;
}

Color3f MarkupPartLines::color() const
{
    return m_pimpl->m_color;
}

void MarkupPartLines::setColor(const Color3f& color)
{
    ORV_MARKUP_CHECK(color.isValid(), "color.isValid()", ORV_MARKUP_COLOR_MESSAGE);
    // A rebuild creates new geometry and a new effect, so an equal colour returns before m_dirty
    // is set.
    if (color == m_pimpl->m_color) return;
    m_pimpl->m_color = color;
    m_pimpl->m_dirty = true;
}

float MarkupPartLines::lineWidth() const
{
    return m_pimpl->m_lineWidth;
}

void MarkupPartLines::setLineWidth(float lineWidth)
{
    if (!MarkupPartBuild::floatChanged(m_pimpl->m_lineWidth, lineWidth)) return;
    m_pimpl->m_lineWidth = lineWidth;
    m_pimpl->m_dirty = true;
}

bool MarkupPartLines::alwaysVisible() const
{
    return m_pimpl->m_alwaysVisible;
}

void MarkupPartLines::setAlwaysVisible(bool alwaysVisible)
{
    if (alwaysVisible == m_pimpl->m_alwaysVisible) return;
    m_pimpl->m_alwaysVisible = alwaysVisible;
    m_pimpl->m_dirty = true;
}

float MarkupPartLines::eyeLiftFactor() const
{
    return m_pimpl->m_eyeLiftFactor;
}

void MarkupPartLines::setEyeLiftFactor(float eyeLiftFactor)
{
    if (!MarkupPartBuild::floatChanged(m_pimpl->m_eyeLiftFactor, eyeLiftFactor)) return;
    m_pimpl->m_eyeLiftFactor = eyeLiftFactor;
    m_pimpl->m_dirty = true;
}

void MarkupPartLines::add(const Vec3d& start, const Vec3d& end)
{
    // Segment i occupies elements 2i and 2i + 1, an order the line primitives rely on. The box
    // grows with the list, so boundingBox needs no pass over the vertices.
    m_pimpl->m_vertices.push_back(start);
    m_pimpl->m_vertices.push_back(end);
    m_pimpl->m_boundingBox.add(start);
    m_pimpl->m_boundingBox.add(end);
    m_pimpl->m_dirty = true;
}

void MarkupPartLines::add(const std::vector<Vec3d>& vertices)
{
    // New vertices follow directly on the stored ones, so an even number per call keeps starts and
    // ends paired.
    ORV_MARKUP_CHECK(vertices.size() % 2 == 0, "vertices.size() % 2 == 0", "The vertices array must contain 2 vertices per line segment.");
    m_pimpl->m_vertices.insert(m_pimpl->m_vertices.end(), vertices.begin(), vertices.end());
    for (const Vec3d& vertex : vertices) m_pimpl->m_boundingBox.add(vertex);
    m_pimpl->m_dirty = true;
}

size_t MarkupPartLines::count() const
{
    // Integer division drops an incomplete pair: 5 vertices give 2.
    return m_pimpl->m_vertices.size() / 2;
}

void MarkupPartLines::removeAll()
{
    m_pimpl->m_vertices.clear();
    // Adding can only enlarge the box, so it has to be reset together with the list.
    m_pimpl->m_boundingBox.reset();
    m_pimpl->m_dirty = true;
}

const std::vector<Vec3d>& MarkupPartLines::vertices() const
{
    return m_pimpl->m_vertices;
}

MarkupPart::PartType MarkupPartLines::type() const
{
    return LINES;
}

BoundingBox MarkupPartLines::boundingBox() const
{
    // The box is in the coordinates of the vertices as added; the transformation is not applied.
    return m_pimpl->m_boundingBox;
}

int MarkupPartLines::priority() const
{
    return m_pimpl->m_priority;
}

void MarkupPartLines::setPriority(int priority)
{
    MarkupPartBuild::setPriority(*m_pimpl, priority);
}

const Mat4d& MarkupPartLines::transformation() const
{
    return m_pimpl->m_transformation;
}

void MarkupPartLines::setTransformation(const Mat4d& transformation)
{
    MarkupPartBuild::setTransformation(*m_pimpl, transformation);
}

bool MarkupPartLines::internal_preRenderUpdatePart(bool forceUpdate, zrf::OpenGLContext* context, MarkupClippingData* clippingData)
{
    // The context is checked only when a rebuild is due. A null context returns before m_dirty is
    // cleared, so a pending change is kept for a later call.
    if (!MarkupPartBuild::rebuildDue(*m_pimpl, forceUpdate) || !ORV_MARKUP_CHECK(context, "context", nullptr)) return false;
    const MarkupPartLinesPrivate& d = *m_pimpl;
    // Filled by position, with false for points. It borrows the vertices and the transformation by
    // pointer, so it must not outlive them.
    const MarkupLinesOrPointsBuildData data{false, &d.m_vertices, d.m_color, d.m_lineWidth, d.m_alwaysVisible, d.m_eyeLiftFactor, d.m_priority,
                                            &d.m_transformation};
    m_pimpl->m_zrfPart = buildMarkupLinesOrPointsPart(data, *context->capabilities(), clippingData);
    m_pimpl->m_dirty = false;
    // True reports that a rebuild took place, even one that ended in a null part.
    return true;
}

zrf::Part* MarkupPartLines::internal_zrfPart()
{
    // The private part keeps the reference; a rebuild replaces the part, so fetch the pointer
    // again after each update that returned true.
    return m_pimpl->m_zrfPart.p();
}

} // namespace vis
} // namespace orv
