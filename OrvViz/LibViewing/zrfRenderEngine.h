#pragma once

#include "LibCore/zrfRef.h"
#include "LibRender/zrfRenderStateTracker.h"

#include <cstddef>

namespace zrf {

class Camera;
class Logger;
class OpenGLContext;
class RenderQueue;
class UniformSet;

// Draws a sorted render queue, skipping every render-state, program and uniform call whose input
// has not changed since the previous item, and counts what it did.
class RenderEngine
{
public:
    RenderEngine();
    ~RenderEngine();

    RenderEngine(const RenderEngine&) = delete;
    RenderEngine& operator=(const RenderEngine&) = delete;

    // Draws at most maxNumParts items from the front of the queue. The global uniforms (may be null)
    // are applied before each effect's own, which win.
    void render(OpenGLContext* oglContext, RenderQueue* renderQueue, size_t maxNumParts, const Camera& camera,
                const UniformSet* globalUniformSet);

    // Counters of the last render().
    size_t renderedPartCount() const { return m_renderedPartCount; }
    size_t renderedVertexCount() const { return m_renderedVertexCount; }
    size_t renderedTriangleCount() const { return m_renderedTriangleCount; }
    size_t renderedOpenGLPrimitiveCount() const { return m_renderedOpenGLPrimitiveCount; }
    size_t applyRenderStateCount() const { return m_applyRenderStateCount; }
    size_t shaderProgramChangesCount() const { return m_shaderProgramChangesCount; }

    void enableForcedImmediateMode(bool enable) { m_forceImmediateMode = enable; }
    bool isForcedImmediateModeEnabled() const { return m_forceImmediateMode; }
    // Nothing is drawn; render states and programs are still applied.
    void disableRenderDrawables(bool disable) { m_disableRenderDrawables = disable; }
    bool isRenderDrawableDisabled() const { return m_disableRenderDrawables; }
    // Effects are ignored: every item draws through the fixed-function path (or immediate mode).
    void disableApplyEffects(bool disable) { m_disableApplyEffects = disable; }
    bool isApplyEffectsDisabled() const { return m_disableApplyEffects; }
    // Accumulates vertex, triangle and primitive counts (off by default).
    void enableItemCountUpdate(bool enable) { m_enableItemCountUpdate = enable; }
    bool isItemCountUpdateEnabled() const { return m_enableItemCountUpdate; }

private:
    RenderStateTracker m_renderStateTracker;
    size_t m_renderedPartCount;
    size_t m_renderedVertexCount;
    size_t m_renderedTriangleCount;
    size_t m_renderedOpenGLPrimitiveCount;
    size_t m_applyRenderStateCount;
    size_t m_shaderProgramChangesCount;
    bool m_disableRenderDrawables;
    bool m_disableApplyEffects;
    bool m_forceImmediateMode;
    bool m_enableItemCountUpdate;
    ref<Logger> m_logger;
};

} // namespace zrf
