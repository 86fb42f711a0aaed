/*
 * Keeps a list of reference-counted states that is searched linearly, by kind or by object. States
 * enter through setRenderState, whose replace-or-append loop keeps one per kind, and the lookups
 * by type rely on that when they stop at the first match.
 */
#include "LibRender/zrfRenderStateSet.h"

#include "LibCore/zrfAssert.h"

namespace zrf {

RenderStateSet::RenderStateSet() = default;
RenderStateSet::~RenderStateSet() = default;

RenderState* RenderStateSet::renderState(unsigned int index)
{
    ZRF_ASSERT_RETURN_VALUE(index < count(), nullptr);
    return m_renderStates[index].p();
}

const RenderState* RenderStateSet::renderState(unsigned int index) const
{
    ZRF_ASSERT_RETURN_VALUE(index < count(), nullptr);
    return m_renderStates[index].p();
}

RenderState* RenderStateSet::renderStateOfType(RenderState::Type type)
{
    for (const ref<RenderState>& rs : m_renderStates)
        if (rs->type() == type) return rs.p();
    return nullptr;
}

const RenderState* RenderStateSet::renderStateOfType(RenderState::Type type) const
{
    for (const ref<RenderState>& rs : m_renderStates)
        if (rs->type() == type) return rs.p();
    return nullptr;
}

void RenderStateSet::setRenderState(RenderState* renderState)
{
    ZRF_ASSERT_RETURN(renderState);
    // Held from the start: a state handed over fresh from new is released, not lost, when the list cannot grow.
    const ref<RenderState> held(renderState);
    for (ref<RenderState>& rs : m_renderStates)
    {
        if (rs->type() == renderState->type())
        {
            // Overwriting the slot keeps its index: setting a new DEPTH state in { BLENDING, DEPTH
            // } leaves DEPTH at index 1 and the count at 2.
            rs = renderState;
            return;
        }
    }
    m_renderStates.push_back(renderState);
}

void RenderStateSet::removeRenderState(const RenderState* renderState)
{
    for (auto it = m_renderStates.begin(); it != m_renderStates.end(); ++it)
    {
        if (it->p() == renderState)
        {
            m_renderStates.erase(it);
            // Erasing invalidates the iterator, so the loop has to end here.
            return;
        }
    }
}

} // namespace zrf
