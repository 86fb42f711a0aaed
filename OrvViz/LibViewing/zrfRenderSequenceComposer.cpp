/*
 * Gives redirected renderings their null target framebuffer and saved viewport position back, on
 * request or at destruction. The lists are emptied afterwards, so a repeated call changes nothing.
 * The redraw, resize and model hooks do nothing here and are there for subclasses to override.
 */
#include "LibViewing/zrfRenderSequenceComposer.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfViewport.h"
#include "LibViewing/zrfRendering.h"

namespace zrf {

RenderSequenceComposer::RenderSequenceComposer() = default;

RenderSequenceComposer::~RenderSequenceComposer()
{
    restoreRenderTargetsAndViewportPositions();
}

void RenderSequenceComposer::resize(int /*x*/, int /*y*/, unsigned int /*width*/, unsigned int /*height*/)
{
}

void RenderSequenceComposer::prepareForRedraw()
{
}

void RenderSequenceComposer::updateFromModels()
{
}

void RenderSequenceComposer::restoreRenderTargetsAndViewportPositions()
{
    ZRF_ASSERT(m_nullTargetBufferViewportPositions.size() == m_nullTargetBufferRenderings.size());
    // Only complete pairs are restored if the lists differ in length.
    const size_t n = std::min(m_nullTargetBufferViewportPositions.size(), m_nullTargetBufferRenderings.size());
    for (size_t i = 0; i < n; ++i)
    {
        Rendering* rendering = m_nullTargetBufferRenderings[i].p();
        ZRF_ASSERT(rendering);
        if (!rendering) continue;
        // The target is reset even when the rendering has no camera or viewport to move back.
        rendering->setTargetFramebuffer(nullptr);
        Camera* camera = rendering->camera();
        if (camera && camera->viewport())
        {
            Viewport* vp = camera->viewport();
            vp->set(m_nullTargetBufferViewportPositions[i].x(), m_nullTargetBufferViewportPositions[i].y(), vp->width(), vp->height());
        }
    }
    m_nullTargetBufferViewportPositions.clear();
    m_nullTargetBufferRenderings.clear();
}

} // namespace zrf
