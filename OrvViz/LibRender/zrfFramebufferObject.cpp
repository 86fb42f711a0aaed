/*
 * Keeps a set of colour and depth attachments and brings an OpenGL framebuffer into line with
 * them. The attach methods only store references and reset version ticks; applyOpenGL() does the
 * GL work, creating the framebuffer and whatever attached objects have no GL name yet, then
 * attaching those whose tick differs from the recorded one. It therefore has to run before the
 * bind methods and isFramebufferComplete(), and again after attachments change. The deleting
 * methods drop the GL objects but keep the references, so a later applyOpenGL() can build the
 * framebuffer again.
 */
#include "LibRender/zrfFramebufferObject.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOglRc.h"
#include "LibRender/zrfOglRcFramebuffer.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfRenderbufferObject.h"

#include <algorithm>

namespace zrf {

namespace fbogl {
const unsigned int FRAMEBUFFER = 0x8D40;
const unsigned int READ_FRAMEBUFFER = 0x8CA8;
const unsigned int DRAW_FRAMEBUFFER = 0x8CA9;
const unsigned int RENDERBUFFER = 0x8D41;
const unsigned int COLOR_ATTACHMENT0 = 0x8CE0;
const unsigned int DEPTH_ATTACHMENT = 0x8D00;
const unsigned int DEPTH_STENCIL_ATTACHMENT = 0x821A;
const unsigned int TEXTURE_2D = 0x0DE1;
const unsigned int TEXTURE_RECTANGLE = 0x84F5;
const unsigned int TEXTURE_2D_MULTISAMPLE = 0x9100;
const unsigned int TEXTURE_CUBE_MAP_POSITIVE_X = 0x8515;
const unsigned int NONE = 0;
const unsigned int BACK = 0x0405;
const unsigned int FRAMEBUFFER_COMPLETE = 0x8CD5;

struct StatusText
{
    unsigned int status;
    const char* text;
};
const StatusText STATUS_TEXTS[] = {
    { 0x8219, "GL_FRAMEBUFFER_UNDEFINED is returned if target is the default framebuffer, but the default framebuffer does not exist." },
    { 0x8CD6, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT is returned if any of the framebuffer attachment points are framebuffer incomplete." },
    { 0x8CD7, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT is returned if the framebuffer does not have at least one image attached to it." },
    { 0x8CD9, "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS. Not all attached images has same width and height." },
    { 0x8CDB, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER is returned if the value of GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE is GL_NONE for any "
              "color attachment point(s) named by GL_DRAWBUFFERi." },
    { 0x8CDC, "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER is returned if GL_READ_BUFFER is not GL_NONE and the value of "
              "GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE is GL_NONE for the color attachment point named by GL_READ_BUFFER." },
    { 0x8CDD, "GL_FRAMEBUFFER_UNSUPPORTED is returned if the combination of internal formats of the attached images violates an "
              "implementation-dependent set of restrictions." },
    { 0x8D56, "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE is returned if the value of GL_RENDERBUFFER_SAMPLES is not the same for all attached "
              "renderbuffers; if the value of GL_TEXTURE_SAMPLES is the not same for all attached textures; or, if the attached images are a "
              "mix of renderbuffers and textures, the value of GL_RENDERBUFFER_SAMPLES does not match the value of GL_TEXTURE_SAMPLES." },
    { 0x8DA8, "GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS is returned if any framebuffer attachment is layered, and any populated attachment "
              "is not layered, or if all populated color attachments are not from textures of the same target." },
};
} // namespace fbogl

FramebufferObject::FramebufferObject() : m_depthAttachmentVersionTick(0), m_framebufferContextSerial(0) {}

FramebufferObject::~FramebufferObject()
{
    // No context is at hand here to delete the framebuffer through, so its GL object has to be
    // dealt with before, for example by deleteFramebuffer().
    ZRF_ASSERT(OglRc::isSafeToRelease(m_oglRcBuffer.p()));
}

unsigned int FramebufferObject::framebufferOglId() const
{
    return OglRc::safeOglId(m_oglRcBuffer.p());
}

unsigned int FramebufferObject::recordedColorTick(size_t index) const
{
    // A slot with no recorded tick reads as 0, the same value that the attach methods store for an
    // attachment not yet made in GL.
    return index < m_colorAttachmentVersionTicks.size() ? m_colorAttachmentVersionTicks[index] : 0;
}

void FramebufferObject::attachColorTexture2d(unsigned int index, Texture* texture)
{
    // A colour slot holds either a texture or a renderbuffer. Both would go to the same GL
    // attachment point and share one recorded tick.
    ZRF_ASSERT(m_colorRenderBuffers.size() <= index || m_colorRenderBuffers[index].isNull());
    if (m_colorTextures.size() <= index) m_colorTextures.resize(index + 1);
    m_colorTextures[index] = texture;
    // Ticks belong to the attached object, so a new texture may have the same tick as the one it
    // replaces, say 5. Without this reset applyOpenGL() would take it for the old one and skip it.
    setColorBufferVersionTick(index, 0);
}

void FramebufferObject::attachColorTexture2dCubeMap(unsigned int index, Texture::CubeMapFace face, Texture* texture)
{
    attachColorTexture2d(index, texture);
    // applyOpenGL() looks the slot up in this map and, when it finds a face, attaches that face in
    // place of a 2D target.
    m_colorTexturesCubeMapFaces[index] = face;
}

void FramebufferObject::attachColorRenderbuffer(unsigned int index, RenderbufferObject* renderbuffer)
{
    ZRF_ASSERT(m_colorTextures.size() <= index || m_colorTextures[index].isNull());
    if (m_colorRenderBuffers.size() <= index) m_colorRenderBuffers.resize(index + 1);
    m_colorRenderBuffers[index] = renderbuffer;
    setColorBufferVersionTick(index, 0);
}

// Each depth attach method calls this first, so at most one of the four references is set at a
// time. That is why a single depth tick is enough for all of them.
void FramebufferObject::clearDepthAttachments()
{
    m_depthRenderBuffer = nullptr;
    m_depthTexture2d = nullptr;
    m_depthStencilRenderBuffer = nullptr;
    m_depthStencilTexture2d = nullptr;
    m_depthAttachmentVersionTick = 0;
}

void FramebufferObject::attachDepthRenderbuffer(RenderbufferObject* renderbuffer)
{
    clearDepthAttachments();
    m_depthRenderBuffer = renderbuffer;
}

void FramebufferObject::attachDepthTexture2d(Texture* texture)
{
    clearDepthAttachments();
    m_depthTexture2d = texture;
}

void FramebufferObject::attachDepthStencilRenderbuffer(RenderbufferObject* renderbuffer)
{
    clearDepthAttachments();
    m_depthStencilRenderBuffer = renderbuffer;
}

void FramebufferObject::attachDepthStencilTexture2d(Texture* texture)
{
    clearDepthAttachments();
    m_depthStencilTexture2d = texture;
}

// Gives colour and depth attachments the same size. No context is passed in, so the framebuffer
// itself is brought up to date by the next applyOpenGL().
void FramebufferObject::resizeAttachedBuffers(unsigned int width, unsigned int height)
{
    for (const ref<RenderbufferObject>& rb : m_colorRenderBuffers)
        if (rb.notNull()) rb->setSize(width, height);
    for (const ref<Texture>& tex : m_colorTextures)
        if (tex.notNull()) tex->setSize(width, height);
    if (m_depthRenderBuffer.notNull()) m_depthRenderBuffer->setSize(width, height);
    if (m_depthTexture2d.notNull()) m_depthTexture2d->setSize(width, height);
    if (m_depthStencilTexture2d.notNull()) m_depthStencilTexture2d->setSize(width, height);
    if (m_depthStencilRenderBuffer.notNull()) m_depthStencilRenderBuffer->setSize(width, height);
}

void FramebufferObject::setColorBufferVersionTick(unsigned int index, unsigned int tick)
{
    // New slots in between are filled with 0: setting index 2 on an empty list gives 0, 0 and then
    // the tick.
    if (m_colorAttachmentVersionTicks.size() <= index) m_colorAttachmentVersionTicks.resize(index + 1, 0);
    m_colorAttachmentVersionTicks[index] = tick;
}

bool FramebufferObject::supportedOpenGL(OpenGLContext* oglContext)
{
    return oglContext && oglContext->capabilities()->hasCapability(OpenGLCapabilities::FRAMEBUFFER_OBJECT);
}

// Leaves this framebuffer bound on return. When an attachment can't be created the method returns
// early, without recording a tick for it, so the next call tries that attachment again.
void FramebufferObject::applyOpenGL(OpenGLContext* oglContext)
{
    ZRF_ASSERT(FramebufferObject::supportedOpenGL(oglContext));
    OpenGLFunctions* gl = oglContext->functions();
    const OpenGLCapabilities* caps = oglContext->capabilities();
    bool changed = false;

    // A framebuffer belongs to the context it was made in. Deleted with the context group's resources,
    // or made in another context (whose names mean nothing here, so nothing is deleted through this
    // one), it is made anew here and every attachment is attached again.
    if (m_oglRcBuffer.notNull() && (m_oglRcBuffer->oglId() == 0 || m_framebufferContextSerial != oglContext->serial()))
    {
        // The handle is told to forget its GL name before it is dropped, since a name from another
        // context could belong to a different framebuffer in this one.
        m_oglRcBuffer->forgetResource();
        m_oglRcBuffer = nullptr;
    }
    if (m_oglRcBuffer.isNull())
    {
        m_oglRcBuffer = oglContext->resourceManager()->createOglRcFramebuffer(oglContext).p();
        m_framebufferContextSerial = oglContext->serial();
        // A new framebuffer has no attachments, so ticks recorded for the old one must not let any
        // attachment be skipped below.
        std::fill(m_colorAttachmentVersionTicks.begin(), m_colorAttachmentVersionTicks.end(), 0u);
        m_depthAttachmentVersionTick = 0;
        changed = true;
    }
    ZRF_ASSERT_RETURN(OglRc::safeOglId(m_oglRcBuffer.p()) != 0);
    gl->glBindFramebuffer(fbogl::FRAMEBUFFER, framebufferOglId());

    for (size_t i = 0; i < m_colorRenderBuffers.size(); ++i)
    {
        RenderbufferObject* rb = m_colorRenderBuffers[i].p();
        // An attachment is skipped only if its tick is the recorded one and it still has a GL
        // name. One whose GL object was deleted is created and attached again even with an
        // unchanged tick.
        if (!rb || (rb->versionTick() == recordedColorTick(i) && rb->renderbufferOglId() != 0)) continue;
        if (rb->renderbufferOglId() == 0 && !rb->create(oglContext)) return;
        gl->glFramebufferRenderbuffer(fbogl::FRAMEBUFFER, fbogl::COLOR_ATTACHMENT0 + static_cast<unsigned int>(i), fbogl::RENDERBUFFER,
                                      rb->renderbufferOglId());
        // The tick is read after create(), so a change made while creating does not cause another
        // attach at the next call.
        setColorBufferVersionTick(static_cast<unsigned int>(i), rb->versionTick());
        changed = true;
    }

    for (size_t i = 0; i < m_colorTextures.size(); ++i)
    {
        Texture* tex = m_colorTextures[i].p();
        if (!tex || (tex->versionTick() == recordedColorTick(i) && tex->textureOglId() != 0)) continue;
        if (tex->textureOglId() == 0 && !tex->setupTexture(oglContext)) return;
        // Level 0 is the only level attached below, so drawing would not update any smaller
        // levels.
        tex->removeMipmap();
        unsigned int target = fbogl::TEXTURE_2D;
        const auto face = m_colorTexturesCubeMapFaces.find(static_cast<unsigned int>(i));
        if (face != m_colorTexturesCubeMapFaces.end())
            target = fbogl::TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<unsigned int>(face->second);
        else if (tex->textureType() == Texture::TEXTURE_RECTANGLE)
            target = fbogl::TEXTURE_RECTANGLE;
        else if (tex->textureType() == Texture::TEXTURE_2D_MULTISAMPLE)
            target = fbogl::TEXTURE_2D_MULTISAMPLE;
        gl->glFramebufferTexture2D(fbogl::FRAMEBUFFER, fbogl::COLOR_ATTACHMENT0 + static_cast<unsigned int>(i), target, tex->textureOglId(), 0);
        setColorBufferVersionTick(static_cast<unsigned int>(i), tex->versionTick());
        changed = true;
    }

    // The list of draw buffers is stored in the framebuffer object, so it is set again only after
    // a colour attachment or the framebuffer itself has changed. OpenGL ES before 3.0 has no
    // glDrawBuffers in its core.
    if (changed && (caps->isDesktopOpenGL() || caps->supportsOpenGLESVer(3, 0)))
    {
        const size_t n = std::max(m_colorTextures.size(), m_colorRenderBuffers.size());
        if (n > 0)
        {
            // Entry i may name only colour attachment i or none, so unused slots keep their place.
            // With slots 0 and 2 in use the list is attachment 0, NONE, attachment 2.
            std::vector<unsigned int> drawBuffers(n, fbogl::NONE);
            for (size_t i = 0; i < n; ++i)
            {
                const bool used = (i < m_colorRenderBuffers.size() && m_colorRenderBuffers[i].notNull()) ||
                                  (i < m_colorTextures.size() && m_colorTextures[i].notNull());
                if (used) drawBuffers[i] = fbogl::COLOR_ATTACHMENT0 + static_cast<unsigned int>(i);
            }
            gl->glDrawBuffers(static_cast<int>(n), drawBuffers.data());
        }
        else
        {
            // With no colour slots at all, as for a depth-only framebuffer, colour output is
            // turned off. glDrawBuffer exists in desktop OpenGL only, hence the check.
            gl->glDrawBuffers(0, nullptr);
            if (caps->isDesktopOpenGL()) gl->glDrawBuffer(fbogl::NONE);
        }
    }

    ZRF_ASSERT(!(m_depthTexture2d.notNull() && m_depthRenderBuffer.notNull()));
    // The depth helpers return true when there is nothing to do as well as after attaching, and
    // false only when the GL object could not be created, which ends applyOpenGL().
    auto attachRenderbuffer = [&](RenderbufferObject* rb, unsigned int attachment) {
        if (!rb || (rb->versionTick() == m_depthAttachmentVersionTick && rb->renderbufferOglId() != 0)) return true;
        if (rb->renderbufferOglId() == 0 && !rb->create(oglContext)) return false;
        gl->glFramebufferRenderbuffer(fbogl::FRAMEBUFFER, attachment, fbogl::RENDERBUFFER, rb->renderbufferOglId());
        m_depthAttachmentVersionTick = rb->versionTick();
        return true;
    };
    auto attachTexture = [&](Texture* tex, unsigned int attachment) {
        if (!tex || (tex->versionTick() == m_depthAttachmentVersionTick && tex->textureOglId() != 0)) return true;
        if (tex->textureOglId() == 0 && !tex->setupTexture(oglContext)) return false;
        if (tex->textureType() != Texture::TEXTURE_2D && tex->textureType() != Texture::TEXTURE_RECTANGLE)
        {
            ZRF_FAIL_MSG("Not implemented");
            return true;
        }
        const unsigned int target = tex->textureType() == Texture::TEXTURE_RECTANGLE ? fbogl::TEXTURE_RECTANGLE : fbogl::TEXTURE_2D;
        gl->glFramebufferTexture2D(fbogl::FRAMEBUFFER, attachment, target, tex->textureOglId(), 0);
        m_depthAttachmentVersionTick = tex->versionTick();
        return true;
    };
    // At most one of these four calls finds an object, because the attach methods clear the other
    // references. The combined depth and stencil objects go to their own attachment point, which
    // fills both the depth and the stencil slot.
    if (!attachRenderbuffer(m_depthRenderBuffer.p(), fbogl::DEPTH_ATTACHMENT)) return;
    if (!attachTexture(m_depthTexture2d.p(), fbogl::DEPTH_ATTACHMENT)) return;
    if (!attachRenderbuffer(m_depthStencilRenderBuffer.p(), fbogl::DEPTH_STENCIL_ATTACHMENT)) return;
    if (!attachTexture(m_depthStencilTexture2d.p(), fbogl::DEPTH_STENCIL_ATTACHMENT)) return;

    ZRF_CHECK_OGL(oglContext);
}

// Binds for reading and drawing at once. It neither creates the framebuffer nor updates its
// attachments, so applyOpenGL() has to come first.
void FramebufferObject::bind(OpenGLContext* oglContext) const
{
    ZRF_ASSERT_RETURN(oglContext);
    oglContext->functions()->glBindFramebuffer(fbogl::FRAMEBUFFER, framebufferOglId());
    ZRF_CHECK_OGL(oglContext);
}

// Changes the read binding alone, so together with bindDraw() a copy can go from one framebuffer
// to another.
void FramebufferObject::bindRead(OpenGLContext* oglContext) const
{
    ZRF_ASSERT_RETURN(oglContext);
    oglContext->functions()->glBindFramebuffer(fbogl::READ_FRAMEBUFFER, framebufferOglId());
    ZRF_CHECK_OGL(oglContext);
}

void FramebufferObject::bindDraw(OpenGLContext* oglContext) const
{
    ZRF_ASSERT_RETURN(oglContext);
    oglContext->functions()->glBindFramebuffer(fbogl::DRAW_FRAMEBUFFER, framebufferOglId());
    ZRF_CHECK_OGL(oglContext);
}

void FramebufferObject::useDefaultWindowFramebuffer(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN(oglContext);
    OpenGLFunctions* gl = oglContext->functions();
    // The window's framebuffer need not be name 0, because some windowing toolkits draw into a
    // framebuffer object of their own.
    const unsigned int name = oglContext->defaultFramebufferObject();
    gl->glBindFramebuffer(fbogl::FRAMEBUFFER, name);
    // BACK is a valid draw buffer only for the real default framebuffer, name 0. For a framebuffer
    // object it would raise a GL error.
    if (name == 0 && oglContext->capabilities()->isDesktopOpenGL()) gl->glDrawBuffer(fbogl::BACK);
    ZRF_CHECK_OGL(oglContext);
}

// Leaves this framebuffer bound, whatever the result. The reason is written only when the status
// is in the table; otherwise failReason keeps its old content, so callers should not rely on it
// being filled.
bool FramebufferObject::isFramebufferComplete(OpenGLContext* oglContext, String* failReason) const
{
    ZRF_ASSERT_RETURN_VALUE(OglRc::safeOglId(m_oglRcBuffer.p()) != 0, false);
    ZRF_ASSERT_RETURN_VALUE(failReason, false);
    OpenGLFunctions* gl = oglContext->functions();
    gl->glBindFramebuffer(fbogl::FRAMEBUFFER, framebufferOglId());
    const unsigned int status = gl->glCheckFramebufferStatus(fbogl::FRAMEBUFFER);
    if (status == fbogl::FRAMEBUFFER_COMPLETE) return true;
    for (const fbogl::StatusText& entry : fbogl::STATUS_TEXTS)
    {
        if (entry.status == status)
        {
            *failReason = entry.text;
            break;
        }
    }
    return false;
}

// Framebuffers are not shared between contexts, so the context passed in has to be the one this
// framebuffer was made in. Does nothing when there is no framebuffer, so a second call does no
// harm.
void FramebufferObject::deleteFramebuffer(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN(oglContext);
    if (m_oglRcBuffer.isNull()) return;
    m_oglRcBuffer->deleteResource(oglContext);
    ZRF_CHECK_OGL(oglContext);
    ZRF_ASSERT(OglRc::isSafeToRelease(m_oglRcBuffer.p()));
    m_oglRcBuffer = nullptr;
    // The attachments stay referenced. With their ticks at 0 they count as not yet attached for
    // the framebuffer that applyOpenGL() makes next.
    std::fill(m_colorAttachmentVersionTicks.begin(), m_colorAttachmentVersionTicks.end(), 0u);
    m_depthAttachmentVersionTick = 0;
}

// The framebuffer goes first, then the objects it refers to. Those are deleted even if another
// framebuffer object uses them too, so shared attachments lose their GL objects there as well.
void FramebufferObject::deleteOrReleaseOpenGLResources(OpenGLContext* oglContext)
{
    deleteFramebuffer(oglContext);
    for (const ref<RenderbufferObject>& rb : m_colorRenderBuffers)
        if (rb.notNull()) rb->deleteRenderbuffer(oglContext);
    for (const ref<Texture>& tex : m_colorTextures)
        if (tex.notNull()) tex->deleteTexture(oglContext);
    if (m_depthRenderBuffer.notNull()) m_depthRenderBuffer->deleteRenderbuffer(oglContext);
    if (m_depthTexture2d.notNull()) m_depthTexture2d->deleteTexture(oglContext);
    if (m_depthStencilTexture2d.notNull()) m_depthStencilTexture2d->deleteTexture(oglContext);
    if (m_depthStencilRenderBuffer.notNull()) m_depthStencilRenderBuffer->deleteRenderbuffer(oglContext);
}

} // namespace zrf
