/*
 * Keeps what a part needs to be drawn and picked, and answers ray hits against its level-0
 * drawable. The world box is a cache: the setters for drawable and transform leave it alone, so
 * updateBoundingBox() has to run after such a change and before rayIntersect(), which rejects most
 * kinds of drawables by that box first. Drawables, effects and the transform are held by reference
 * and may be shared between parts, as shallowCopy() does.
 */
#include "LibViewing/zrfPart.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfRay.h"
#include "LibRender/zrfDrawable.h"
#include "LibRender/zrfDrawableVectors.h"
#include "LibRender/zrfDrawableVectorsSimple.h"
#include "LibRender/zrfHitDetail.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfHitItem.h"
#include "LibViewing/zrfTransform.h"

namespace zrf {

Part::Part() : m_id(-1), m_enableMask(0xFFFFFFFFu), m_priority(0), m_visualHintFlags(0)
{
}

// Delegates to the default constructor so that the mask, priority and hint flags get their
// defaults in one place.
Part::Part(long id, const String& name) : Part()
{
    m_id = id;
    m_name = name;
}

Part::~Part() = default;

void Part::setDrawable(Drawable* drawable)
{
    m_drawables[0] = drawable;
}

void Part::setDrawable(unsigned int lodLevel, Drawable* drawable)
{
    // Levels 0 and 1 are valid; a level of 2 would index past the end of the array.
    ZRF_ASSERT_RETURN(lodLevel < MAX_NUM_LOD_LEVELS);
    m_drawables[lodLevel] = drawable;
}

Drawable* Part::drawable()
{
    return m_drawables[0].p();
}

const Drawable* Part::drawable() const
{
    return m_drawables[0].p();
}

Drawable* Part::drawable(unsigned int lodLevel)
{
    ZRF_ASSERT_RETURN_VALUE(lodLevel < MAX_NUM_LOD_LEVELS, nullptr);
    return m_drawables[lodLevel].p();
}

const Drawable* Part::drawable(unsigned int lodLevel) const
{
    ZRF_ASSERT_RETURN_VALUE(lodLevel < MAX_NUM_LOD_LEVELS, nullptr);
    return m_drawables[lodLevel].p();
}

void Part::setEffect(Effect* effect)
{
    m_effects[0] = effect;
}

void Part::setEffect(unsigned int lodLevel, Effect* effect)
{
    ZRF_ASSERT_RETURN(lodLevel < MAX_NUM_LOD_LEVELS);
    m_effects[lodLevel] = effect;
}

Effect* Part::effect()
{
    return m_effects[0].p();
}

const Effect* Part::effect() const
{
    return m_effects[0].p();
}

Effect* Part::effect(unsigned int lodLevel)
{
    ZRF_ASSERT_RETURN_VALUE(lodLevel < MAX_NUM_LOD_LEVELS, nullptr);
    return m_effects[lodLevel].p();
}

const Effect* Part::effect(unsigned int lodLevel) const
{
    ZRF_ASSERT_RETURN_VALUE(lodLevel < MAX_NUM_LOD_LEVELS, nullptr);
    return m_effects[lodLevel].p();
}

void Part::setTransform(Transform* transform)
{
    // The cached box still reflects the previous transform until updateBoundingBox() is called.
    m_transform = transform;
}

Transform* Part::transform()
{
    return m_transform.p();
}

const Transform* Part::transform() const
{
    return m_transform.p();
}

void Part::updateBoundingBox()
{
    // A part without a level-0 drawable gets a reset box rather than keeping the box of an earlier
    // drawable.
    if (m_drawables[0].isNull())
    {
        m_boundingBox.reset();
        return;
    }
    // Starting again from the drawable's own box keeps repeated calls from applying the world
    // matrix twice.
    m_boundingBox = m_drawables[0]->boundingBox();
    if (m_transform.notNull()) m_boundingBox.transform(m_transform->worldTransform());
}

void Part::setVisualHintFlag(unsigned int bits, bool on)
{
    // Several bits may be given at once and the others keep their state: with flags 5, switching
    // bits 4 off leaves 1.
    if (on)
        m_visualHintFlags |= bits;
    else
        m_visualHintFlags &= ~bits;
}

void Part::setSourceInfo(Object* sourceInfo)
{
    m_sourceInfo = sourceInfo;
}

Object* Part::sourceInfo()
{
    return m_sourceInfo.p();
}

const Object* Part::sourceInfo() const
{
    return m_sourceInfo.p();
}

ref<Part> Part::shallowCopy() const
{
    // The copy has its own reference slots, so giving it another effect or drawable leaves this
    // part unchanged, while edits inside a shared drawable or transform show in both.
    ref<Part> copy = new Part(m_id, m_name);
    copy->m_enableMask = m_enableMask;
    copy->m_priority = m_priority;
    copy->m_transform = m_transform;
    // The box is copied as cached, not recomputed, so a stale box stays stale in the copy.
    copy->m_boundingBox = m_boundingBox;
    copy->m_visualHintFlags = m_visualHintFlags;
    copy->m_sourceInfo = m_sourceInfo;
    for (unsigned int level = 0; level < MAX_NUM_LOD_LEVELS; ++level)
    {
        copy->m_drawables[level] = m_drawables[level];
        copy->m_effects[level] = m_effects[level];
    }
    return copy;
}

void Part::deleteOrReleaseOpenGLResources(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN(oglContext);
    // Shared effects and drawables are released for the other parts that use them too, shallow
    // copies included.
    for (unsigned int level = 0; level < MAX_NUM_LOD_LEVELS; ++level)
    {
        if (m_effects[level].notNull()) m_effects[level]->deleteOrReleaseOpenGLResources(oglContext);
        if (m_drawables[level].notNull()) m_drawables[level]->releaseBufferObjectsGPU();
    }
}

ref<HitItem> Part::rayIntersect(const Ray& ray) const
{
    const Drawable* drawable = m_drawables[0].p();
    if (!drawable) return nullptr;

    // Coarse test against the cached world box, widened for point and line picking. Vector glyphs (both
    // kinds) take part only when they say so, and skip the box test: their box holds the start points only,
    // not the arrows.
    if (const auto* vectors = dynamic_cast<const DrawableVectors*>(drawable))
    {
        if (!vectors->intersectable()) return nullptr;
    }
    else if (const auto* simpleVectors = dynamic_cast<const DrawableVectorsSimple*>(drawable))
    {
        if (!simpleVectors->intersectable()) return nullptr;
    }
    else if (ray.pointLineData())
    {
        if (!ray.boxIntersect(ray.expandBoundingBoxForPointLinePicking(m_boundingBox), nullptr)) return nullptr;
    }
    else if (!ray.boxIntersect(m_boundingBox, nullptr))
    {
        return nullptr;
    }

    // The caller's ray stays in world space; it is needed again below for the distance.
    Ray localRay(ray);
    if (m_transform.notNull())
    {
        Matrix4<double> inverse = m_transform->worldTransform();
        // A singular world matrix collapses the part: nothing can be hit.
        if (!inverse.invert()) return nullptr;
        // Moving the ray into the drawable's coordinates spares transforming its geometry.
        localRay.transform(inverse);
    }

    Vector3<double> point;
    ref<HitDetail> detail;
    if (!drawable->rayIntersectCreateDetail(localRay, &point, &detail)) return nullptr;

    // The hit point comes back in local coordinates and must return to world space before the
    // distance is taken. With a translation of (10, 0, 0) and a world ray from the origin along
    // +x, the local ray starts at (-10, 0, 0); a local hit at (-1, 0, 0) becomes (9, 0, 0), at
    // distance 9.
    if (m_transform.notNull()) point = point.getTransformedPoint(m_transform->worldTransform());

    ref<HitItem> hit = new HitItem(point.distance(ray.origin()), point);
    hit->setPart(this);
    hit->setDetail(detail.p());
    return hit;
}

} // namespace zrf
