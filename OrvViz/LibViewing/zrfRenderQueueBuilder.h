#pragma once

#include "LibCore/zrfRef.h"

namespace zrf {

class Camera;
class Effect;
class OpenGLContext;
class PartRenderHintCollection;
class RenderQueue;

// Turns the visible parts of a frame into render items, linking programs and uploading buffers and
// textures on first use. Lives for one populateRenderQueue().
class RenderQueueBuilder
{
public:
    // All three must not be null.
    RenderQueueBuilder(PartRenderHintCollection* srcPartCollection, OpenGLContext* oglContext, const Camera* camera);
    ~RenderQueueBuilder();

    // When not null, every item uses this effect instead of the part's.
    void setFixedEffect(Effect* effect);
    void setRequireDistance(bool require) { m_requireDistance = require; }
    void setRequirePixelArea(bool require) { m_requirePixelArea = require; }

    // Empties the queue and fills it in hint order; parts whose program fails to link are left out.
    void populateRenderQueue(RenderQueue* renderQueue);

private:
    ref<PartRenderHintCollection> m_srcPartCollection;
    ref<OpenGLContext> m_oglContext;
    cref<Camera> m_camera;
    ref<Effect> m_fixedEffect;
    bool m_requireDistance;
    bool m_requirePixelArea;
};

} // namespace zrf
