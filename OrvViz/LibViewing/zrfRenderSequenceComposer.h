#pragma once

#include "LibCore/zrfCollection.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfVector2.h"

#include <vector>

namespace zrf {

class RenderQueueSorter;
class RenderSequence;
class Rendering;

// Base of the composers that take over a render sequence. It remembers the renderings without a
// target framebuffer that a subclass redirected, with their viewport positions, so that they can
// be given back; destruction gives them back too.
class RenderSequenceComposer : public Object
{
public:
    ~RenderSequenceComposer() override;

    virtual void addRenderingsToSequence(RenderSequence* renderSequence) = 0;
    virtual void removeRenderingsFromSequence(RenderSequence* renderSequence) = 0;
    virtual void setRenderQueueSorter(RenderQueueSorter* sorter) = 0;
    virtual void resize(int x, int y, unsigned int width, unsigned int height);
    virtual void prepareForRedraw();
    virtual void updateFromModels();

    // Gives every redirected rendering its null target and viewport position back (the size stays)
    // and empties both lists.
    void restoreRenderTargetsAndViewportPositions();

protected:
    RenderSequenceComposer();

    // Parallel lists: entry i of one belongs to entry i of the other.
    std::vector<Vector2<int>> m_nullTargetBufferViewportPositions;
    Collection<Rendering> m_nullTargetBufferRenderings;
};

} // namespace zrf
