#pragma once

#include "LibCore/zrfRef.h"
#include "LibRender/zrfRenderState.h"

namespace zrf {

class OpenGLContext;
class RenderStateSet;

// Switches between the render-state sets of consecutive effects, applying only what changes: kinds the
// new set lacks fall back to a default, and a state object already in force is not applied again.
class RenderStateTracker
{
public:
    RenderStateTracker();
    ~RenderStateTracker();
    RenderStateTracker(const RenderStateTracker&) = delete;
    RenderStateTracker& operator=(const RenderStateTracker&) = delete;

    // Forgets all tracking and puts every default (fixed-function ones only where supported) into the context.
    void resetAndApplyDefaultRenderStates(OpenGLContext* oglContext);
    // Switches from the previous set to the new one; either may be null.
    void applyRenderStates(OpenGLContext* oglContext, const RenderStateSet* newRenderStates, const RenderStateSet* previousRenderStates);

private:
    void setupDefaultRenderStates();
    void clearTracking();

    int m_renderStateUsage[RenderState::COUNT];
    const RenderState* m_lastAppliedRenderStates[RenderState::COUNT];
    ref<RenderState> m_defaultRenderStates[RenderState::COUNT];
};

} // namespace zrf
