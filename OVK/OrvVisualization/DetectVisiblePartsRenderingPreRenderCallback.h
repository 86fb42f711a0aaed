#pragma once

#include "LibCore/zrfRef.h"
#include "LibViewing/zrfRendering.h"

namespace zrf {
class FramebufferObject;
class OpenGLCapabilities;
class OpenGLContext;
class RenderbufferObject;
} // namespace zrf

namespace orv {
namespace vis {

// Gives the view's detect-visible overlay-parts rendering a framebuffer of its own whose depth is
// the window's depth after the main scene: the parts are then drawn into it, where their
// visibility is tested, instead of into the window.
class DetectVisiblePartsRenderingPreRenderCallback : public zrf::RenderingCallback
{
public:
    DetectVisiblePartsRenderingPreRenderCallback();
    ~DetectVisiblePartsRenderingPreRenderCallback() override;

    // With framebuffer objects and framebuffer blit: a new 1 x 1 framebuffer (colour and
    // depth-stencil renderbuffers) becomes the rendering's target; the viewport resizes it.
    // Otherwise the rendering keeps drawing into the window.
    void setupTargetFramebufferInRendering(const zrf::OpenGLCapabilities& capabilities, zrf::Rendering* rendering);

    // Clears the framebuffer and copies the window's depth into it, when the rendering has parts.
    void invokeCallback(zrf::OpenGLContext* oglContext, zrf::Rendering* rendering) override;

    // Null until a framebuffer was set up.
    zrf::FramebufferObject* framebuffer();
    const zrf::RenderbufferObject* colorRenderbuffer() const;
    const zrf::RenderbufferObject* depthRenderbuffer() const;

private:
    zrf::ref<zrf::FramebufferObject> m_framebuffer;
    zrf::ref<zrf::RenderbufferObject> m_colorRenderbuffer;
    zrf::ref<zrf::RenderbufferObject> m_depthRenderbuffer;
};

} // namespace vis
} // namespace orv
