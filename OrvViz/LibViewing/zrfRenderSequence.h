#pragma once

#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfCollection.h"
#include "LibCore/zrfObject.h"
#include "LibViewing/zrfPerformanceInfo.h"

namespace zrf {

class OpenGLContext;
class Rendering;

// The renderings that draw one frame of a view, run in order from a known OpenGL state. Only the
// first rendering of a frame may evict orphaned OpenGL resources.
class RenderSequence : public Object
{
public:
    RenderSequence();
    ~RenderSequence() override;

    unsigned int renderingCount() const { return static_cast<unsigned int>(m_renderings.size()); }
    Rendering* rendering(unsigned int index);
    const Rendering* rendering(unsigned int index) const;
    // Null when empty.
    Rendering* firstRendering();
    const Rendering* firstRendering() const;

    void addRendering(Rendering* rendering);
    // Inserts before the first occurrence of `before`; appends when it is absent (or null).
    void insertRendering(const Rendering* before, Rendering* rendering);
    // Removes the first occurrence.
    void removeRendering(const Rendering* rendering);
    void removeAllRenderings();

    BoundingBox boundingBox() const;
    // Summed over the renderings of the last frame.
    const PerformanceInfo& performanceInfo() const { return m_performanceInfo; }

    void render(OpenGLContext* oglContext);
    void deleteOrReleaseOpenGLResources(OpenGLContext* oglContext);

    // Puts OpenGL into the state every rendering expects at the start of a frame.
    static void preRenderApplyExpectedOpenGLState(OpenGLContext* oglContext);

private:
    Collection<Rendering> m_renderings;
    PerformanceInfo m_performanceInfo;
};

} // namespace zrf
