/*
 * Turns a centre, colour, pixel radius and subdivision count into a sphere drawable, an effect and
 * a fixed-size transform. The setters only record values and raise m_dirty;
 * internal_preRenderUpdatePart() does the building and replaces the framework part and transform
 * with new objects. Pointers to these are therefore null before the first build and out of date
 * after a later one. The sphere is generated around its own origin and placed only by the
 * transform.
 */
#include "OrvVisualization/MarkupPartFixedSizeSphere.h"

#include "OrvVisualization/MarkupClippingData.h"
#include "OrvVisualization/MarkupPartFixedSizeSphere_p.h"
#include "OrvVisualization/MarkupShaderPrograms.h"

#include "OrvCore/Convert.h"

#include "LibCore/zrfColor4f.h"
#include "LibGeometry/zrfGeometryUtils.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfGeometryBuilderDrawableGeo.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibViewing/zrfEffect.h"

namespace orv {
namespace vis {

// Everything is built from scratch, so even a new colour costs a new sphere. Whether clippingData
// is null decides the shader or render states chosen here, so switching clipping on or off takes a
// forced rebuild.
void MarkupPartFixedSizeSpherePrivate::updateZrfPart(const zrf::OpenGLCapabilities& capabilities, MarkupClippingData* clippingData)
{
    zrf::GeometryBuilderDrawableGeo builder;
    // The pixel radius is used directly as the radius in model units. The transform below shows
    // one unit as one pixel, so a radius of 5 gives a sphere 10 pixels across.
    zrf::GeometryUtils::createSphere(m_radiusInPixels, m_numberOfSubDivisions, m_numberOfSubDivisions, &builder);
    zrf::ref<zrf::DrawableGeo> sphere = builder.drawableGeo();

    zrf::ref<zrf::Effect> effect = new zrf::Effect;
    if (capabilities.supportsShaderBasedPipeline())
    {
        effect->setShaderProgram(
            MarkupShaderPrograms::program(clippingData ? MarkupShaderPrograms::SPHERE_CLIP : MarkupShaderPrograms::SPHERE_NO_CLIP, capabilities));
        if (clippingData) effect->setUniformsFromUniformSet(clippingData->sharedUniformSet());
        effect->setUniform(new zrf::UniformFloat("u_color", zrf::Color4f(m_color.r(), m_color.g(), m_color.b(), 1.0f)));
    }
    else if (capabilities.supportsFixedFunction())
    {
        effect->setRenderState(new zrf::RenderStateLighting_FF(true));
        effect->setRenderState(new zrf::RenderStateMaterial_FF(Convert::toZrfColor3f(m_color)));
        if (clippingData) effect->setRenderState(clippingData->sharedRenderStateClipPlanes_FF());
    }

    m_zrfPart = new zrf::Part;
    m_zrfPart->setName("Markup:FixedSizeSphere");
    m_zrfPart->setDrawable(0, sphere.p());
    m_zrfPart->setEffect(effect.p());
    // The framework priority is offset from the markup priority: the default 10 becomes 400010.
    m_zrfPart->setPriority(MarkupPartBuild::zrfPriority(m_priority));

    m_zrfTransform = new zrf::FixedSizeTransform;
    m_zrfTransform->setFixedPixelSizeInModelUnits(1.0);
    // The translation to the centre is the inner factor, so the part's transformation acts on the
    // centre as well: a scaling by 2 takes a centre at (1, 0, 0) to (2, 0, 0).
    m_zrfTransform->setLocalTransform(Convert::toZrfMat4d(m_transformation) *
                                      zrf::Matrix4<double>::fromTranslation(Convert::toZrfVec3d(m_centerPosition)));
    m_zrfPart->setTransform(m_zrfTransform.p());
    m_dirty = false;
}

MarkupPartFixedSizeSphere::MarkupPartFixedSizeSphere() : m_pimpl(new MarkupPartFixedSizeSpherePrivate)
{
}

MarkupPartFixedSizeSphere::MarkupPartFixedSizeSphere(const Vec3d& centerPosition, const Color3f& color, double radiusInPixels,
                                                     unsigned int numberOfSubDivisions)
    : m_pimpl(new MarkupPartFixedSizeSpherePrivate)
{
    // A value equal to its default is skipped by its setter, which does no harm: the default is
    // already stored and m_dirty starts out true.
    setCenterPosition(centerPosition);
    setColor(color);
    setRadiusInPixels(radiusInPixels);
    setNumberOfSubDivisions(numberOfSubDivisions);
}

MarkupPartFixedSizeSphere::~MarkupPartFixedSizeSphere() = default;

const Vec3d& MarkupPartFixedSizeSphere::centerPosition() const
{
    return m_pimpl->m_centerPosition;
}

void MarkupPartFixedSizeSphere::setCenterPosition(const Vec3d& centerPosition)
{
    // Returning early leaves the box correct even for the default centre, because the private
    // constructor has already added that point.
    if (centerPosition == m_pimpl->m_centerPosition) return;
    m_pimpl->m_centerPosition = centerPosition;
    // Without the reset the box would still enclose the old centre, as add() extends what is
    // there.
    m_pimpl->m_boundingBox.reset();
    m_pimpl->m_boundingBox.add(centerPosition);
    m_pimpl->m_dirty = true;
}

const Color3f& MarkupPartFixedSizeSphere::color() const
{
    return m_pimpl->m_color;
}

void MarkupPartFixedSizeSphere::setColor(const Color3f& color)
{
    if (color == m_pimpl->m_color) return;
    m_pimpl->m_color = color;
    m_pimpl->m_dirty = true;
}

double MarkupPartFixedSizeSphere::radiusInPixels() const
{
    return m_pimpl->m_radiusInPixels;
}

void MarkupPartFixedSizeSphere::setRadiusInPixels(double radiusInPixels)
{
    if (!MarkupPartBuild::doubleChanged(m_pimpl->m_radiusInPixels, radiusInPixels)) return;
    m_pimpl->m_radiusInPixels = radiusInPixels;
    m_pimpl->m_dirty = true;
}

unsigned int MarkupPartFixedSizeSphere::numberOfSubDivisions() const
{
    return m_pimpl->m_numberOfSubDivisions;
}

void MarkupPartFixedSizeSphere::setNumberOfSubDivisions(unsigned int numberOfSubDivisions)
{
    if (numberOfSubDivisions == m_pimpl->m_numberOfSubDivisions) return;
    m_pimpl->m_numberOfSubDivisions = numberOfSubDivisions;
    m_pimpl->m_dirty = true;
}

MarkupPart::PartType MarkupPartFixedSizeSphere::type() const
{
    return FIXED_SIZE_SPHERE;
}

BoundingBox MarkupPartFixedSizeSphere::boundingBox() const
{
    return m_pimpl->m_boundingBox;
}

int MarkupPartFixedSizeSphere::priority() const
{
    return m_pimpl->m_priority;
}

void MarkupPartFixedSizeSphere::setPriority(int priority)
{
    MarkupPartBuild::setPriority(*m_pimpl, priority);
}

const Mat4d& MarkupPartFixedSizeSphere::transformation() const
{
    return m_pimpl->m_transformation;
}

void MarkupPartFixedSizeSphere::setTransformation(const Mat4d& transformation)
{
    MarkupPartBuild::setTransformation(*m_pimpl, transformation);
}

bool MarkupPartFixedSizeSphere::internal_preRenderUpdatePart(bool forceUpdate, zrf::OpenGLContext* context, MarkupClippingData* clippingData)
{
    // The context is examined only when a rebuild is due. Without one the method returns false
    // before the pointer is dereferenced, and the former framework part stays in place.
    if (!MarkupPartBuild::rebuildDue(*m_pimpl, forceUpdate) || !ORV_MARKUP_CHECK(context, "context", nullptr)) return false;
    m_pimpl->updateZrfPart(*context->capabilities(), clippingData);
    return true;
}

zrf::Part* MarkupPartFixedSizeSphere::internal_zrfPart()
{
    return m_pimpl->m_zrfPart.p();
}

zrf::Transform* MarkupPartFixedSizeSphere::internal_zrfTransform()
{
    return m_pimpl->m_zrfTransform.p();
}

} // namespace vis
} // namespace orv
