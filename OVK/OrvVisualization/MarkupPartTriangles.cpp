/*
 * Keeps triangles as a flat vertex list with colour, opacity, lighting and offset settings, and
 * builds them into a framework part. Edits only change the private part and set m_dirty;
 * internal_preRenderUpdatePart checks whether a rebuild is due and passes the work to
 * updateZrfPart, after which internal_zrfPart returns the new part. Opacity reaches further than
 * the colour: being transparent also changes blending, depth writing and, for one special priority
 * value, the place in the drawing order.
 */
#include "OrvVisualization/MarkupPartTriangles.h"

#include "OrvVisualization/MarkupClippingData.h"
#include "OrvVisualization/MarkupPartTriangles_p.h"
#include "OrvVisualization/MarkupShaderPrograms.h"

#include "OrvCore/Convert.h"

#include "LibCore/zrfColor4f.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfPrimitiveSet.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibViewing/zrfEffect.h"

namespace orv {
namespace vis {

// Builds a new part from the current fields and clears m_dirty itself, so the caller must not do
// so. Clipping is fixed into the effect here and follows the clippingData of this call only.
void MarkupPartTrianglesPrivate::updateZrfPart(const zrf::OpenGLCapabilities& capabilities, MarkupClippingData* clippingData)
{
    zrf::ref<zrf::DrawableGeo> geo = MarkupPartBuild::indexedDrawable(m_vertices, zrf::PT_TRIANGLES, true);

    zrf::ref<zrf::Effect> effect = new zrf::Effect;
    if (transparent())
    {
        zrf::ref<zrf::RenderStateBlending> blending = new zrf::RenderStateBlending;
        blending->configureTransparencyBlending();
        effect->setRenderState(blending.p());
        // The depth test stays on, so nearer opaque geometry still hides the triangles. Depth
        // writing is off because a transparent triangle drawn first would otherwise block those
        // behind it, which should show through. Opaque triangles get no depth state here and use
        // the framework's default.
        effect->setRenderState(new zrf::RenderStateDepth(true, zrf::RenderStateDepth::LESS, false));
    }
    if (capabilities.supportsShaderBasedPipeline())
    {
        // Lighting and clipping together pick one of four programs: m_lighting false with clipping
        // data gives UNLIT_TRIANGLES_CLIP, m_lighting true without it gives TRIANGLES_NO_CLIP. A
        // further variant of one kind needs its counterpart in both lines.
        MarkupShaderPrograms::Variant variant = m_lighting ? MarkupShaderPrograms::TRIANGLES_NO_CLIP : MarkupShaderPrograms::UNLIT_TRIANGLES_NO_CLIP;
        if (clippingData) variant = m_lighting ? MarkupShaderPrograms::TRIANGLES_CLIP : MarkupShaderPrograms::UNLIT_TRIANGLES_CLIP;
        effect->setShaderProgram(MarkupShaderPrograms::program(variant, capabilities));
        if (clippingData) effect->setUniformsFromUniformSet(clippingData->sharedUniformSet());
        // Opacity is passed as alpha in either case, but it takes effect through the blending
        // state set above.
        effect->setUniform(new zrf::UniformFloat("u_color", zrf::Color4f(m_color.r(), m_color.g(), m_color.b(), m_opacity)));
    }
    else if (capabilities.supportsFixedFunction())
    {
        zrf::ref<zrf::RenderStateMaterial_FF> material = new zrf::RenderStateMaterial_FF(Convert::toZrfColor3f(m_color));
        // Fixed function has no u_color, so the opacity goes into the material, and only where
        // blending was set up to use it.
        if (transparent()) material->setAlpha(m_opacity);
        effect->setRenderState(material.p());
        zrf::ref<zrf::RenderStateLighting_FF> lighting = new zrf::RenderStateLighting_FF(true);
        // Lights the back faces as well, so triangles seen from behind are not left dark because
        // of their vertex order.
        lighting->enableTwoSided(true);
        effect->setRenderState(lighting.p());
        if (clippingData) effect->setRenderState(clippingData->sharedRenderStateClipPlanes_FF());
    }
    // Zero means no offset state at all. Otherwise one value serves as both factor and units: 1.0
    // gives factor 1 and units 1. In OpenGL a positive offset pushes the filled triangles away
    // from the viewer, so lines drawn on their edges can win the depth test, and a negative one
    // pulls them closer.
    if (m_polygonOffsetFactor != 0.0f)
    {
        zrf::ref<zrf::RenderStatePolygonOffset> offset = new zrf::RenderStatePolygonOffset;
        offset->enableFillMode(true);
        offset->setFactor(m_polygonOffsetFactor);
        offset->setUnits(m_polygonOffsetFactor);
        effect->setRenderState(offset.p());
    }

    m_zrfPart = new zrf::Part;
    m_zrfPart->setName("Markup:Triangles");
    m_zrfPart->setDrawable(0, geo.p());
    m_zrfPart->setEffect(effect.p());
    // INT_MAX stands for a choice by transparency and bypasses zrfPriority: 400099 when
    // transparent, otherwise 400010. The default lines at 400011 and points at 400012 lie between
    // the two. As the choice is made here, a change of opacity moves the part only through a
    // rebuild.
    if (m_priority == INT_MAX) m_zrfPart->setPriority(transparent() ? 400099 : 400010);
    else m_zrfPart->setPriority(MarkupPartBuild::zrfPriority(m_priority));
    MarkupPartBuild::applyEyeLiftAndTransformation(m_zrfPart.p(), m_eyeLiftFactor, m_transformation);
    m_dirty = false;
}

MarkupPartTriangles::MarkupPartTriangles() : m_pimpl(new MarkupPartTrianglesPrivate)
{
}

MarkupPartTriangles::MarkupPartTriangles(const Color3f& color, float opacity, float polygonOffsetFactor, float eyeLiftFactor)
    : m_pimpl(new MarkupPartTrianglesPrivate)
{
    // Lighting is not a parameter and keeps the private part's initial value; use setLighting to
    // change it.
    ORV_MARKUP_CHECK(color.isValid(), "color.isValid()", ORV_MARKUP_COLOR_MESSAGE);
    m_pimpl->m_color = color;
    m_pimpl->m_opacity = opacity;
    m_pimpl->m_polygonOffsetFactor = polygonOffsetFactor;
    m_pimpl->m_eyeLiftFactor = eyeLiftFactor;
}

MarkupPartTriangles::~MarkupPartTriangles() = default;

PtrRef<MarkupPartTriangles> MarkupPartTriangles::create(const std::vector<Vec3d>& vertices, const Color3f& color, float opacity,
                                                        float polygonOffsetFactor, float eyeLiftFactor)
{
    PtrRef<MarkupPartTriangles> part = new MarkupPartTriangles(color, opacity, polygonOffsetFactor, eyeLiftFactor);
    part->add(vertices);
    return part;
}

Color3f MarkupPartTriangles::color() const
{
    return m_pimpl->m_color;
}

void MarkupPartTriangles::setColor(const Color3f& color)
{
    ORV_MARKUP_CHECK(color.isValid(), "color.isValid()", ORV_MARKUP_COLOR_MESSAGE);
    // Compared after the check, so an invalid colour is reported even if it equals the stored one.
    if (color == m_pimpl->m_color) return;
    m_pimpl->m_color = color;
    m_pimpl->m_dirty = true;
}

float MarkupPartTriangles::opacity() const
{
    return m_pimpl->m_opacity;
}

void MarkupPartTriangles::setOpacity(float opacity)
{
    if (!MarkupPartBuild::floatChanged(m_pimpl->m_opacity, opacity)) return;
    // Needs a full rebuild rather than a new alpha alone, since crossing between opaque and
    // transparent changes render states and possibly the priority.
    m_pimpl->m_opacity = opacity;
    m_pimpl->m_dirty = true;
}

bool MarkupPartTriangles::lighting() const
{
    return m_pimpl->m_lighting;
}

void MarkupPartTriangles::setLighting(bool lighting)
{
    if (lighting == m_pimpl->m_lighting) return;
    // The flag selects the shader program during the build, so it has no effect on an existing
    // part.
    m_pimpl->m_lighting = lighting;
    m_pimpl->m_dirty = true;
}

float MarkupPartTriangles::polygonOffsetFactor() const
{
    return m_pimpl->m_polygonOffsetFactor;
}

void MarkupPartTriangles::setPolygonOffsetFactor(float polygonOffsetFactor)
{
    if (!MarkupPartBuild::floatChanged(m_pimpl->m_polygonOffsetFactor, polygonOffsetFactor)) return;
    m_pimpl->m_polygonOffsetFactor = polygonOffsetFactor;
    m_pimpl->m_dirty = true;
}

float MarkupPartTriangles::eyeLiftFactor() const
{
    return m_pimpl->m_eyeLiftFactor;
}

void MarkupPartTriangles::setEyeLiftFactor(float eyeLiftFactor)
{
    if (!MarkupPartBuild::floatChanged(m_pimpl->m_eyeLiftFactor, eyeLiftFactor)) return;
    m_pimpl->m_eyeLiftFactor = eyeLiftFactor;
    m_pimpl->m_dirty = true;
}

void MarkupPartTriangles::add(const Vec3d& a, const Vec3d& b, const Vec3d& c)
{
    // Walks over pointers, which avoids copying the corners, and keeps the order a, b, c, because
    // the vertex order decides which side is the front.
    for (const Vec3d* vertex : {&a, &b, &c})
    {
        m_pimpl->m_vertices.push_back(*vertex);
        m_pimpl->m_boundingBox.add(*vertex);
    }
    m_pimpl->m_dirty = true;
}

void MarkupPartTriangles::add(const std::vector<Vec3d>& vertices)
{
    // Triangle i takes elements 3i to 3i + 2 of the whole list, so a multiple of 3 per call keeps
    // later triangles aligned.
    ORV_MARKUP_CHECK(vertices.size() % 3 == 0, "vertices.size() % 3 == 0", "The vertices array must contain 3 vertices per triangle.");
    m_pimpl->m_vertices.insert(m_pimpl->m_vertices.end(), vertices.begin(), vertices.end());
    for (const Vec3d& vertex : vertices) m_pimpl->m_boundingBox.add(vertex);
    m_pimpl->m_dirty = true;
}

size_t MarkupPartTriangles::count() const
{
    // Only full triangles count: 7 vertices give 2.
    return m_pimpl->m_vertices.size() / 3;
}

void MarkupPartTriangles::removeAll()
{
    m_pimpl->m_vertices.clear();
    // List and box are cleared as a pair, since the box is otherwise only extended by add.
    m_pimpl->m_boundingBox.reset();
    m_pimpl->m_dirty = true;
}

const std::vector<Vec3d>& MarkupPartTriangles::vertices() const
{
    return m_pimpl->m_vertices;
}

MarkupPart::PartType MarkupPartTriangles::type() const
{
    return TRIANGLES;
}

BoundingBox MarkupPartTriangles::boundingBox() const
{
    // Covers the vertices as they were added, without the transformation.
    return m_pimpl->m_boundingBox;
}

int MarkupPartTriangles::priority() const
{
    return m_pimpl->m_priority;
}

void MarkupPartTriangles::setPriority(int priority)
{
    MarkupPartBuild::setPriority(*m_pimpl, priority);
}

const Mat4d& MarkupPartTriangles::transformation() const
{
    return m_pimpl->m_transformation;
}

void MarkupPartTriangles::setTransformation(const Mat4d& transformation)
{
    MarkupPartBuild::setTransformation(*m_pimpl, transformation);
}

bool MarkupPartTriangles::internal_preRenderUpdatePart(bool forceUpdate, zrf::OpenGLContext* context, MarkupClippingData* clippingData)
{
    // Returning false leaves both the old part and m_dirty as they were, so a change that meets a
    // null context is built by a later call with a valid one.
    if (!MarkupPartBuild::rebuildDue(*m_pimpl, forceUpdate) || !ORV_MARKUP_CHECK(context, "context", nullptr)) return false;
    m_pimpl->updateZrfPart(*context->capabilities(), clippingData);
    return true;
}

zrf::Part* MarkupPartTriangles::internal_zrfPart()
{
    // Null until the first build. Each build creates another part, so a pointer kept from before
    // it no longer shows the current state.
    return m_pimpl->m_zrfPart.p();
}

} // namespace vis
} // namespace orv
