#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"
#include "LibRender/zrfRenderState.h"

#include <vector>

namespace zrf {

// Render states of an effect in insertion order, at most one of each kind.
class RenderStateSet : public Object
{
public:
    RenderStateSet();
    ~RenderStateSet() override;

    unsigned int count() const { return static_cast<unsigned int>(m_renderStates.size()); }
    RenderState* renderState(unsigned int index);
    const RenderState* renderState(unsigned int index) const;
    // The first state of the kind, or null.
    RenderState* renderStateOfType(RenderState::Type type);
    const RenderState* renderStateOfType(RenderState::Type type) const;
    // Replaces the state of the same kind in place, or appends.
    void setRenderState(RenderState* renderState);
    // Removes this very object (first match); unknown objects are ignored.
    void removeRenderState(const RenderState* renderState);

private:
    std::vector<ref<RenderState>> m_renderStates;
};

} // namespace zrf
