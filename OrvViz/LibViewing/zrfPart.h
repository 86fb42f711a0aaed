#pragma once

#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfString.h"

#include <cstdint>

namespace zrf {

class Drawable;
class Effect;
class HitItem;
class OpenGLContext;
class Ray;
class Transform;

// The unit the pipeline culls, queues, sorts, draws and picks: a drawable and an effect per level of
// detail, an optional transform node, a cached world-space box, a priority and an enable mask.
// The pipeline works on level 0 only; level 1 is stored and copied.
class Part : public Object
{
public:
    static const unsigned int MAX_NUM_LOD_LEVELS = 2;

    Part();
    Part(long id, const String& name);
    ~Part() override;

    void setName(const String& name) { m_name = name; }
    const String& name() const { return m_name; }
    void setId(long id) { m_id = id; }
    long id() const { return m_id; }
    // ANDed with the model's and the rendering's masks; zero hides the part. Default all bits.
    void setEnableMask(unsigned int mask) { m_enableMask = mask; }
    unsigned int enableMask() const { return m_enableMask; }
    // First sort key; lower draws first. Default 0.
    void setPriority(int priority) { m_priority = priority; }
    int priority() const { return m_priority; }

    void setDrawable(Drawable* drawable);
    void setDrawable(unsigned int lodLevel, Drawable* drawable);
    Drawable* drawable();
    const Drawable* drawable() const;
    Drawable* drawable(unsigned int lodLevel);
    const Drawable* drawable(unsigned int lodLevel) const;

    void setEffect(Effect* effect);
    void setEffect(unsigned int lodLevel, Effect* effect);
    Effect* effect();
    const Effect* effect() const;
    Effect* effect(unsigned int lodLevel);
    const Effect* effect(unsigned int lodLevel) const;

    // Null means the drawable is in world coordinates.
    void setTransform(Transform* transform);
    Transform* transform();
    const Transform* transform() const;

    // Recomputes the world box from the level-0 drawable and the transform's current world matrix.
    void updateBoundingBox();
    const BoundingBox& boundingBox() const { return m_boundingBox; }

    void setVisualHintFlags(unsigned int flags) { m_visualHintFlags = flags; }
    void setVisualHintFlag(unsigned int bits, bool on);
    unsigned int visualHintFlags() const { return m_visualHintFlags; }

    // Opaque back-reference for the creator of the part.
    void setSourceInfo(Object* sourceInfo);
    Object* sourceInfo();
    const Object* sourceInfo() const;

    // A new part sharing drawables, effects, transform and source info.
    virtual ref<Part> shallowCopy() const;

    // Releases the OpenGL objects of both levels' effects and drawables; the references stay.
    void deleteOrReleaseOpenGLResources(OpenGLContext* oglContext);

    // Hit of a world-space ray with the level-0 drawable, or null.
    ref<HitItem> rayIntersect(const Ray& ray) const;

private:
    String m_name;
    long m_id;
    unsigned int m_enableMask;
    int m_priority;
    ref<Transform> m_transform;
    ref<Drawable> m_drawables[MAX_NUM_LOD_LEVELS];
    ref<Effect> m_effects[MAX_NUM_LOD_LEVELS];
    BoundingBox m_boundingBox;
    unsigned int m_visualHintFlags;
    ref<Object> m_sourceInfo;
};

} // namespace zrf
