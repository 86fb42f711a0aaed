#pragma once

#include "LibCore/zrfRef.h"

#include <vector>

namespace zrf {

class FramebufferObject;
class OpenGLContext;
class RenderSequence;
class RenderbufferObject;
class Rendering;
class TextureImage;

// Renders a view into a framebuffer of any size, multisampled when asked, and reads it back as an RGBA
// image. One capture: make the context current, construct, createFrameBuffer(), attachRenderings(),
// render the sequence once, captureFrameBuffer(), detachRenderings(). The context must be current for
// every call that touches OpenGL, the destructor included.
class OffscreenCapture
{
public:
    // width, height > 0; a sample count of 0 or 1 means no multisampling.
    OffscreenCapture(OpenGLContext* context, unsigned int width, unsigned int height, unsigned int sampleCount);
    ~OffscreenCapture();
    OffscreenCapture(const OffscreenCapture&) = delete;
    OffscreenCapture& operator=(const OffscreenCapture&) = delete;

    // Creates the renderbuffers and the framebuffer (left bound); false when framebuffers are unsupported,
    // when the memory the whole capture takes (its buffers, the resolve, the read-back and the driver's drawing)
    // cannot be had now, or when the framebuffer is incomplete (logged as an error).
    bool createFrameBuffer();
    // Redirects the sequence's window renderings into the capture framebuffer with the viewport
    // (0, 0, width, height). A second call first gives back what the first redirected. False without a
    // framebuffer or when no rendering was redirected.
    bool attachRenderings(RenderSequence* renderSequence);
    // Reads the pixels into the image (made width x height), bottom row first, with alpha 255; false without a
    // framebuffer, or without memory for the image (logged at error level; the image as it was).
    bool captureFrameBuffer(TextureImage* image);
    // Gives every redirected rendering its window target and its own earlier viewport back, deletes the
    // framebuffer and binds the window's framebuffer. A second call is harmless.
    void detachRenderings();
    void deleteFrameBuffer();

    // Draws the image stretched over (x, y, width, height) of the bound framebuffer, cleared to yellow first.
    static void renderPreview(OpenGLContext* context, int x, int y, unsigned int width, unsigned int height, const TextureImage& image);

    FramebufferObject* framebuffer() { return m_framebuffer.p(); }

private:
    struct SavedViewport
    {
        int x;
        int y;
        unsigned int width;
        unsigned int height;
    };

    // Gives the redirected renderings back (latest first, so shared cameras end at their first state).
    void restoreAttachedRenderings();

    ref<OpenGLContext> m_oglContext;
    unsigned int m_width;
    unsigned int m_height;
    ref<FramebufferObject> m_framebuffer;
    ref<RenderbufferObject> m_colorRenderbuffer;
    ref<RenderbufferObject> m_depthRenderbuffer;
    // Viewport of each attached rendering's camera before attaching, parallel to the attached list.
    std::vector<SavedViewport> m_savedViewports;
    ref<RenderSequence> m_attachedRenderings;
    unsigned int m_sampleCount;
};

} // namespace zrf
