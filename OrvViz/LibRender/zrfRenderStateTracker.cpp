/*
 * Moves an OpenGL context from one set of states to the next with few calls. Two arrays indexed by
 * kind hold the memory between calls: a usage mark and the state object last applied.
 * applyRenderStates marks the kinds of the new set, returns the leftover kinds of the previous set
 * to their defaults, then applies the new states that differ. The tracking describes one context,
 * so resetAndApplyDefaultRenderStates should run first to bring that context to the defaults.
 */
#include "LibRender/zrfRenderStateTracker.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateColorMask.h"
#include "LibRender/zrfRenderStateCullFace.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateFrontFace.h"
#include "LibRender/zrfRenderStateLine.h"
#include "LibRender/zrfRenderStateMultisample.h"
#include "LibRender/zrfRenderStatePoint.h"
#include "LibRender/zrfRenderStatePolygonMode.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibRender/zrfRenderStateSet.h"
#include "LibRender/zrfRenderStateStencil.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfRenderState_FF.h"

namespace zrf {

namespace rstracker {
// Usage marks per kind.
const int USAGE_DEFAULT = 0;
// The kind was put in force by a set. When the next switch finds this mark still in place, the new
// set lacks the kind.
const int USAGE_FROM_SET = 1;
// Temporary mark that lives within one applyRenderStates call and is turned back into
// USAGE_FROM_SET by its last loop.
const int USAGE_IN_NEW_SET = 2;
} // namespace rstracker

RenderStateTracker::RenderStateTracker()
{
    clearTracking();
    setupDefaultRenderStates();
}

RenderStateTracker::~RenderStateTracker() = default;

// Forgets without touching the context. With the last applied pointers null, the next state of
// each kind is applied whatever the context holds.
void RenderStateTracker::clearTracking()
{
    for (int i = 0; i < RenderState::COUNT; ++i)
    {
        m_renderStateUsage[i] = rstracker::USAGE_DEFAULT;
        m_lastAppliedRenderStates[i] = nullptr;
    }
}

// Each slot must hold a state of the kind that indexes it. A new kind in RenderState needs an
// entry here, because applyRenderStates uses the default without a null check.
void RenderStateTracker::setupDefaultRenderStates()
{
    m_defaultRenderStates[RenderState::BLENDING] = new RenderStateBlending;
    m_defaultRenderStates[RenderState::COLOR_MASK] = new RenderStateColorMask(true);
    m_defaultRenderStates[RenderState::CULL_FACE] = new RenderStateCullFace(false, RenderStateCullFace::BACK);
    m_defaultRenderStates[RenderState::DEPTH] = new RenderStateDepth(true, RenderStateDepth::LESS, true);
    m_defaultRenderStates[RenderState::FRONT_FACE] = new RenderStateFrontFace(RenderStateFrontFace::CCW);
    m_defaultRenderStates[RenderState::LINE] = new RenderStateLine(1.0f);
    m_defaultRenderStates[RenderState::POINT] = new RenderStatePoint(RenderStatePoint::FIXED_SIZE);
    m_defaultRenderStates[RenderState::POLYGON_MODE] = new RenderStatePolygonMode(RenderStatePolygonMode::FILL);
    m_defaultRenderStates[RenderState::POLYGON_OFFSET] = new RenderStatePolygonOffset;
    m_defaultRenderStates[RenderState::STENCIL] = new RenderStateStencil;
    m_defaultRenderStates[RenderState::TEXTURE_BINDINGS] = new RenderStateTextureBindings;
    m_defaultRenderStates[RenderState::MULTISAMPLE] = new RenderStateMultisample(true);
    m_defaultRenderStates[RenderState::LIGHTING_FF] = new RenderStateLighting_FF(true);
    m_defaultRenderStates[RenderState::MATERIAL_FF] = new RenderStateMaterial_FF;
    m_defaultRenderStates[RenderState::NORMALIZE_FF] = new RenderStateNormalize_FF(false);
    // With a null texture this state switches 2D texturing off when applied.
    m_defaultRenderStates[RenderState::TEXTURE_MAPPING_FF] = new RenderStateTextureMapping_FF(nullptr);
    m_defaultRenderStates[RenderState::CLIP_PLANES_FF] = new RenderStateClipPlanes_FF;
    m_defaultRenderStates[RenderState::SHADE_MODEL_FF] = new RenderStateShadeModel_FF(RenderStateShadeModel_FF::SMOOTH);
    m_defaultRenderStates[RenderState::LINE_STIPPLE_FF] = new RenderStateLineStipple_FF(false);
}

void RenderStateTracker::resetAndApplyDefaultRenderStates(OpenGLContext* oglContext)
{
    clearTracking();
    const bool fixedFunction = oglContext->capabilities()->supportsFixedFunction();
    for (int i = 0; i < RenderState::COUNT; ++i)
    {
        const RenderState* rs = m_defaultRenderStates[i].p();
        ZRF_ASSERT(rs);
        if (!rs) continue;
        // Fixed-function states need the fixed-function table, which their applyOpenGL asserts, so
        // they are skipped where the context has no such support.
        if (fixedFunction || !rs->isFixedFunction()) rs->applyOpenGL(oglContext);
    }
}

void RenderStateTracker::applyRenderStates(OpenGLContext* oglContext, const RenderStateSet* newRenderStates,
                                           const RenderStateSet* previousRenderStates)
{
    // Without a previous set there is nothing to undo, so no default is applied here. The context
    // is taken to be at its defaults already.
    if (!previousRenderStates)
    {
        clearTracking();
        if (!newRenderStates) return;
    }

    if (newRenderStates)
    {
        const unsigned int count = newRenderStates->count();
        for (unsigned int i = 0; i < count; ++i)
        {
            const RenderState* rs = newRenderStates->renderState(i);
            // Marking has to come before the fallback loop. Going from { DEPTH, BLENDING } to {
            // DEPTH }, DEPTH rises from 1 to 2 and is passed over below, while BLENDING stays at 1
            // and gets its default.
            if (rs) m_renderStateUsage[rs->type()] = rstracker::USAGE_IN_NEW_SET;
        }
    }

    if (previousRenderStates)
    {
        const unsigned int count = previousRenderStates->count();
        for (unsigned int i = 0; i < count; ++i)
        {
            const RenderState* rs = previousRenderStates->renderState(i);
            if (!rs) continue;
            const int kind = rs->type();
            if (m_renderStateUsage[kind] != rstracker::USAGE_FROM_SET) continue;
            const RenderState* def = m_defaultRenderStates[kind].p();
            def->applyOpenGL(oglContext);
            // Recording the default as last applied makes a later set's state of this kind differ
            // from it, so that state is applied again.
            m_lastAppliedRenderStates[kind] = def;
            m_renderStateUsage[kind] = rstracker::USAGE_DEFAULT;
        }
    }

    if (newRenderStates)
    {
        const unsigned int count = newRenderStates->count();
        for (unsigned int i = 0; i < count; ++i)
        {
            const RenderState* newState = newRenderStates->renderState(i);
            ZRF_ASSERT(newState);
            if (!newState) continue;
            const int kind = newState->type();
            // Compares object addresses, not contents. A state shared by two consecutive sets
            // costs no OpenGL call, and changing its fields while it stays in force does not send
            // them.
            if (m_lastAppliedRenderStates[kind] != newState)
            {
                newState->applyOpenGL(oglContext);
                m_lastAppliedRenderStates[kind] = newState;
            }
            // Set even when the apply was skipped, so that the mark 2 does not survive into the
            // next switch, where it would hide the kind from the fallback loop.
            m_renderStateUsage[kind] = rstracker::USAGE_FROM_SET;
        }
    }
}

} // namespace zrf
