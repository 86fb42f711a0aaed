#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfTexture.h"

#include <map>
#include <vector>

namespace zrf {

class OglRc;
class OpenGLContext;
class RenderbufferObject;

// Off-screen render target: numbered colour attachments and one depth or depth-stencil attachment.
// The OpenGL framebuffer is made at the first applyOpenGL(), and again when applied in another context
// or after the context group deleted its resources; each application re-attaches only the attachments
// whose version tick changed since they were last attached, or whose OpenGL object is gone.
class FramebufferObject : public Object
{
public:
    FramebufferObject();
    ~FramebufferObject() override;

    void attachColorTexture2d(unsigned int index, Texture* texture);
    void attachColorTexture2dCubeMap(unsigned int index, Texture::CubeMapFace face, Texture* texture);
    void attachColorRenderbuffer(unsigned int index, RenderbufferObject* renderbuffer);
    // Each sets its depth field and clears the other three.
    void attachDepthRenderbuffer(RenderbufferObject* renderbuffer);
    void attachDepthTexture2d(Texture* texture);
    void attachDepthStencilRenderbuffer(RenderbufferObject* renderbuffer);
    void attachDepthStencilTexture2d(Texture* texture);

    // Resizes every attachment; the next application re-creates and re-attaches them.
    void resizeAttachedBuffers(unsigned int width, unsigned int height);
    void setColorBufferVersionTick(unsigned int index, unsigned int tick);

    // Binds the framebuffer for drawing and reading with all attachments up to date.
    void applyOpenGL(OpenGLContext* oglContext);
    // Bind the existing framebuffer (made by applyOpenGL) for drawing and reading, reading only or
    // drawing only, without attaching anything.
    void bind(OpenGLContext* oglContext) const;
    void bindRead(OpenGLContext* oglContext) const;
    void bindDraw(OpenGLContext* oglContext) const;
    // Binds the context's default framebuffer.
    static void useDefaultWindowFramebuffer(OpenGLContext* oglContext);
    // Binds and checks; on a known incomplete status assigns its text to *failReason.
    bool isFramebufferComplete(OpenGLContext* oglContext, String* failReason) const;
    void deleteFramebuffer(OpenGLContext* oglContext);
    // Deletes the framebuffer and the OpenGL objects of all attachments.
    void deleteOrReleaseOpenGLResources(OpenGLContext* oglContext);
    static bool supportedOpenGL(OpenGLContext* oglContext);

    unsigned int framebufferOglId() const;

private:
    std::vector<ref<RenderbufferObject>> m_colorRenderBuffers;
    std::vector<ref<Texture>> m_colorTextures;
    std::map<unsigned int, Texture::CubeMapFace> m_colorTexturesCubeMapFaces;
    ref<RenderbufferObject> m_depthRenderBuffer;
    ref<Texture> m_depthTexture2d;
    ref<RenderbufferObject> m_depthStencilRenderBuffer;
    ref<Texture> m_depthStencilTexture2d;
    std::vector<unsigned int> m_colorAttachmentVersionTicks;
    unsigned int m_depthAttachmentVersionTick;
    ref<OglRc> m_oglRcBuffer;
    // OpenGLContext::serial() of the context the framebuffer was made in.
    unsigned long long m_framebufferContextSerial;

    void clearDepthAttachments();
    unsigned int recordedColorTick(size_t index) const;
};

} // namespace zrf
