/*
 * Captures renderings into an offscreen framebuffer and copies the pixels into an image.
 * createFrameBuffer() has to succeed first; attachRenderings() then redirects the renderings and
 * remembers their viewports, they are drawn, and captureFrameBuffer() reads the result.
 * detachRenderings() puts targets and viewports back and deletes the framebuffer, and the
 * destructor calls it too. A null m_framebuffer is the shared sign that there is nothing to attach
 * to or read from. The OpenGL work needs the context to be current. renderPreview() is independent
 * of this sequence and draws an image as a quad.
 */
#include "LibViewing/zrfOffscreenCapture.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfMemoryAvailable.h"
#include "LibCore/zrfOutOfMemoryLog.h"
#include "LibCore/zrfTextureImage.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderbufferObject.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfTexture.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfModel.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "LibViewing/zrfScreenEffectUtils.h"
#include "LibViewing/zrfSingleQuadRenderingGenerator.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zrf {

namespace capturegl {
// These carry the numeric values of the OpenGL constants of the same names.
const unsigned int PACK_ALIGNMENT = 0x0D05;
const unsigned int RGBA = 0x1908;
const unsigned int UNSIGNED_BYTE = 0x1401;
const unsigned int COLOR_BUFFER_BIT = 0x00004000;
const unsigned int NEAREST = 0x2600;
} // namespace capturegl

namespace {

// The bytes a capture of width x height pixels takes in all, beside what the view already holds: its colour and
// depth buffers at every sample, the buffer a multisampled one resolves into, the picture read back, and as much
// again as that picture for what the driver takes while it draws (its bins, its compiled shaders). False when the
// count does not fit in 64 bits.
bool captureBytes(unsigned int width, unsigned int height, unsigned int sampleCount, uint64_t* bytes)
{
    uint64_t picture = 0;
    // The product of two 32-bit sizes fits in 64 bits, so only the multiplication by the 4 bytes
    // of a pixel can overflow.
    if (__builtin_mul_overflow(uint64_t(width) * height, 4u, &picture)) return false;
    // A sample count of 0 is counted as a single sample.
    const uint64_t samples = std::max(1u, sampleCount);
    // Counted in whole pictures: colour and depth per sample, a resolve buffer when multisampled,
    // then the image and the driver's share. 1920 x 1080 is 8294400 bytes a picture; one sample
    // takes 4 pictures, 33177600 bytes, and four samples take 8 + 1 + 2 = 11, 91238400 bytes.
    const uint64_t pictures = 2 * samples + (samples > 1 ? 1 : 0) + 2;
    return !__builtin_mul_overflow(picture, pictures, bytes);
}

} // namespace

OffscreenCapture::OffscreenCapture(OpenGLContext* context, unsigned int width, unsigned int height, unsigned int sampleCount)
    : m_oglContext(context),
      m_width(width),
      m_height(height),
      m_sampleCount(sampleCount)
{
    // No OpenGL object is made here; that waits for createFrameBuffer(), which can report failure.
    ZRF_ASSERT(m_oglContext.notNull());
    ZRF_ASSERT(m_width > 0);
    ZRF_ASSERT(m_height > 0);
}

OffscreenCapture::~OffscreenCapture()
{
    // The context should be current when the object is destroyed, since the OpenGL objects are
    // deleted only then. Targets and viewports are restored either way.
    detachRenderings();
}

bool OffscreenCapture::createFrameBuffer()
{
    ZRF_ASSERT_RETURN_VALUE(m_oglContext.notNull(), false);
    ZRF_ASSERT_RETURN_VALUE(m_oglContext->isCurrent(), false);
    if (!FramebufferObject::supportedOpenGL(m_oglContext.p())) return false;

    // A framebuffer of an earlier call is given up: its renderings back, its OpenGL objects deleted.
    restoreAttachedRenderings();
    deleteFrameBuffer();

    // The framebuffer is made only when all the capture takes can be had, so that the driver never runs out of
    // memory drawing into it or reading it back. The driver's allocations inside a draw call are nobody's to
    // check, and a driver that runs out of memory there ends the program.
    uint64_t bytes = 0;
    // The largest value stands for no known limit, and the message below words it that way.
    uint64_t available = UINT64_MAX;
    // When the byte count overflows, the memory check is not asked at all and the capture is
    // refused.
    if (!captureBytes(m_width, m_height, m_sampleCount, &bytes) || !MemoryAvailable::canHave(bytes, &available))
    {
        // Local copies let the lambda capture plain values instead of reaching through this
        // object.
        const unsigned int width = m_width, height = m_height, samples = std::max(1u, m_sampleCount);
        OutOfMemoryLog::Error(m_oglContext->group()->logger(), String(), [=] {
            return String("Not enough memory for a capture of %1 x %2 pixels at %3 samples (%4 bytes in all, %5 available)")
                .arg(width)
                .arg(height)
                .arg(samples)
                .arg(static_cast<unsigned long>(bytes))
                .arg(available == UINT64_MAX ? String("no limit found") : String("%1 bytes").arg(static_cast<unsigned long>(available)));
        });
        return false;
    }

    const bool openGLES = m_oglContext->capabilities()->isOpenGLES();
    // OpenGL ES accepts only sized formats for renderbuffer storage, hence RGBA8 there in place of
    // plain RGBA.
    m_colorRenderbuffer = new RenderbufferObject(openGLES ? RenderbufferObject::RGBA8 : RenderbufferObject::RGBA, m_width, m_height, m_sampleCount);
    // Colour and depth must have the same size and sample count, or the framebuffer would not be
    // complete.
    m_depthRenderbuffer = new RenderbufferObject(openGLES ? RenderbufferObject::DEPTH24_STENCIL8 : RenderbufferObject::DEPTH24, m_width, m_height,
                                                 m_sampleCount);
    m_framebuffer = new FramebufferObject;
    m_framebuffer->attachDepthRenderbuffer(m_depthRenderbuffer.p());
    m_framebuffer->attachColorRenderbuffer(0, m_colorRenderbuffer.p());
    m_framebuffer->applyOpenGL(m_oglContext.p());

    String failReason;
    if (m_framebuffer->isFramebufferComplete(m_oglContext.p(), &failReason)) return true;

    ZRF_ASSERT(m_oglContext->group()->logger());
    Logger* logger = m_oglContext->group()->logger();
    if (logger && logger->level() >= Logger::LEVEL_ERROR) logger->error(failReason, ZRF_CODE_LOCATION);
    // Leaves m_framebuffer null, so that attachRenderings() and captureFrameBuffer() refuse to
    // work after this failure.
    deleteFrameBuffer();
    return false;
}

bool OffscreenCapture::attachRenderings(RenderSequence* renderSequence)
{
    ZRF_ASSERT_RETURN_VALUE(renderSequence, false);
    // Renderings of an earlier call would otherwise keep pointing at this framebuffer after it is deleted.
    restoreAttachedRenderings();

    if (m_framebuffer.isNull()) return false;
    if (!renderSequence->firstRendering()) return false;

    ref<RenderSequence> attached = new RenderSequence;
    std::vector<SavedViewport> saved;
    for (unsigned int i = 0; i < renderSequence->renderingCount(); ++i)
    {
        Rendering* rendering = renderSequence->rendering(i);
        ZRF_ASSERT(rendering);
        // Renderings that already have a target keep it and are left out of the capture. This is
        // also why restoring can simply set the target back to null.
        if (!rendering || rendering->targetFramebuffer()) continue;
        Camera* camera = rendering->camera();
        ZRF_ASSERT(camera);
        if (!camera) continue;
        const Viewport* vp = camera->viewport();
        // Saved before the camera is changed, and in step with the renderings added below, so that
        // index i means the same rendering in both lists. A camera shared by two renderings is
        // saved twice, the second time with the capture size.
        saved.push_back({ vp->x(), vp->y(), vp->width(), vp->height() });
        rendering->setTargetFramebuffer(m_framebuffer.p());
        camera->setViewport(0, 0, m_width, m_height);
        attached->addRendering(rendering);
    }
    // Nothing has been changed at this point, so there is nothing to undo.
    if (attached->renderingCount() == 0) return false;

    // The members are filled only once something is attached, so a failed call leaves no state for
    // restoreAttachedRenderings() to act on.
    m_attachedRenderings = attached;
    m_savedViewports.swap(saved);
    return true;
}

bool OffscreenCapture::captureFrameBuffer(TextureImage* image)
{
    ZRF_ASSERT_RETURN_VALUE(image, false);
    ZRF_ASSERT_RETURN_VALUE(m_oglContext.notNull(), false);
    ZRF_ASSERT_RETURN_VALUE(m_oglContext->isCurrent(), false);
    if (m_framebuffer.isNull() || m_width == 0 || m_height == 0) return false;
    // The pixels are read straight into the image, which takes them first: without memory for them (logged by
    // the image) there is no capture, and nothing is read.
    if (!image->allocate(m_width, m_height)) return false;

    OpenGLContext* ctx = m_oglContext.p();
    OpenGLFunctions* gl = ctx->functions();
    m_framebuffer->bind(ctx);
    // 4 is the OpenGL default for this setting.
    int previousPackAlignment = 4;
    gl->glGetIntegerv(capturegl::PACK_ALIGNMENT, &previousPackAlignment);
    // Rows are written without padding. An alignment of 8 left by other code would stretch a row
    // of 3 pixels from 12 to 16 bytes and no longer match the image's layout.
    gl->glPixelStorei(capturegl::PACK_ALIGNMENT, 1);
    ZRF_CHECK_OGL(ctx);

    unsigned char* pixels = image->ptr();
    const int w = static_cast<int>(m_width);
    const int h = static_cast<int>(m_height);
    // A framebuffer with fewer than two samples can be read directly. glReadPixels does not work
    // on a multisampled one, so that is first resolved into a single-sample buffer.
    if (m_sampleCount < 2)
    {
        gl->glReadPixels(0, 0, w, h, capturegl::RGBA, capturegl::UNSIGNED_BYTE, pixels);
    }
    else
    {
        ref<RenderbufferObject> resolveBuffer = new RenderbufferObject(RenderbufferObject::RGBA, m_width, m_height, 1);
        ref<FramebufferObject> resolveFramebuffer = new FramebufferObject;
        resolveFramebuffer->attachColorRenderbuffer(0, resolveBuffer.p());
        resolveFramebuffer->applyOpenGL(ctx);
        // The blit takes its source from the read binding and its destination from the draw
        // binding, so the two framebuffers are bound separately.
        m_framebuffer->bindRead(ctx);
        resolveFramebuffer->bindDraw(ctx);
        // Source and destination rectangles are identical because a multisample resolve may not
        // scale.
        gl->glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, capturegl::COLOR_BUFFER_BIT, capturegl::NEAREST);
        OpenGLError::testAndReportOpenGLError(ctx, "OffscreenCapture::captureFrameBuffer(): resolve blit", ZRF_CODE_LOCATION);
        // Reading must now come from the resolved buffer, while the read binding still names the
        // multisampled one.
        resolveFramebuffer->bind(ctx);
        gl->glReadPixels(0, 0, w, h, capturegl::RGBA, capturegl::UNSIGNED_BYTE, pixels);
        // The temporary OpenGL objects are released explicitly while the context is known to be
        // current.
        resolveFramebuffer->deleteOrReleaseOpenGLResources(ctx);
        // Leaves the capture framebuffer bound, just as the single-sample branch does.
        m_framebuffer->bind(ctx);
    }

    OpenGLError::testAndReportOpenGLError(ctx, "OffscreenCapture::captureFrameBuffer(): read pixels", ZRF_CODE_LOCATION);
    // Pack alignment is context state that other readbacks depend on, so the earlier value
    // returns.
    gl->glPixelStorei(capturegl::PACK_ALIGNMENT, previousPackAlignment);
    ZRF_CHECK_OGL(ctx);

    // Blending and clearing can leave any alpha in the buffer; the picture is made fully opaque.
    image->fillAlpha(255);
    return true;
}

void OffscreenCapture::restoreAttachedRenderings()
{
    // Makes repeated calls harmless, which matters because creating, attaching and detaching all
    // start by restoring.
    if (m_attachedRenderings.isNull()) return;
    const unsigned int count = m_attachedRenderings->renderingCount();
    ZRF_ASSERT(count == m_savedViewports.size());
    // Goes backwards so that a shared camera ends with its first saved viewport. If it was 800 x
    // 600 and the capture is 1600 x 1200, the saved entries are 800 x 600 and then 1600 x 1200;
    // going forwards would leave the capture size in place.
    for (unsigned int i = count; i-- > 0;)
    {
        Rendering* rendering = m_attachedRenderings->rendering(i);
        if (!rendering) continue;
        rendering->setTargetFramebuffer(nullptr);
        if (rendering->camera() && i < m_savedViewports.size())
        {
            const SavedViewport& vp = m_savedViewports[i];
            rendering->camera()->setViewport(vp.x, vp.y, vp.width, vp.height);
        }
    }
    m_attachedRenderings = nullptr;
    m_savedViewports.clear();
}

void OffscreenCapture::detachRenderings()
{
    // Comes before the context checks because it touches only renderings and cameras and needs no
    // OpenGL.
    restoreAttachedRenderings();
    if (m_oglContext.isNull()) return;
    ZRF_ASSERT_RETURN(m_oglContext->isCurrent());
    if (FramebufferObject::supportedOpenGL(m_oglContext.p()))
    {
        deleteFrameBuffer();
        // Later drawing then goes to the window again and not to the deleted framebuffer.
        FramebufferObject::useDefaultWindowFramebuffer(m_oglContext.p());
    }
}

void OffscreenCapture::deleteFrameBuffer()
{
    if (m_oglContext.isNull()) return;
    ZRF_ASSERT_RETURN(m_oglContext->isCurrent());
    if (!FramebufferObject::supportedOpenGL(m_oglContext.p())) return;
    if (m_colorRenderbuffer.notNull())
    {
        m_colorRenderbuffer->deleteRenderbuffer(m_oglContext.p());
        // Dropping the reference after deletion lets this method run again without deleting twice.
        m_colorRenderbuffer = nullptr;
    }
    if (m_depthRenderbuffer.notNull())
    {
        m_depthRenderbuffer->deleteRenderbuffer(m_oglContext.p());
        m_depthRenderbuffer = nullptr;
    }
    if (m_framebuffer.notNull())
    {
        m_framebuffer->deleteFramebuffer(m_oglContext.p());
        m_framebuffer = nullptr;
    }
}

void OffscreenCapture::renderPreview(OpenGLContext* context, int x, int y, unsigned int width, unsigned int height, const TextureImage& image)
{
    ZRF_ASSERT_RETURN(context);
    // The texture gets its own copy, so it does not hold on to the caller's image.
    ref<TextureImage> imageCopy = new TextureImage(image);
    ref<Texture> texture = new Texture(imageCopy.p());

    ref<Sampler> sampler = ScreenEffectUtils::createClampedSampler(Sampler::LINEAR, Sampler::NEAREST);

    SingleQuadRenderingGenerator generator(*context->capabilities(), String());
    generator.setRenderState(new RenderStateDepth(false, RenderStateDepth::LESS, true));
    generator.addTexture(texture.p(), sampler.p(), "u_texture2D");
    generator.addFragmentShaderCode(ShaderSourceProvider::instance()->getSourceFromRepository(ShaderSourceRepository::fs_Unlit, *context->capabilities()));
    generator.addFragmentShaderCode(ShaderSourceProvider::instance()->getSourceFromRepository(ShaderSourceRepository::src_Texture, *context->capabilities()));

    ref<Rendering> rendering = generator.generate();
    rendering->setRenderingName("PreviewRendering");
    rendering->setClearMode(Viewport::CLEAR_COLOR_DEPTH);
    // The quad goes into whatever framebuffer the caller has bound, within the viewport given
    // below.
    rendering->setUseCurrentFramebuffer(true);
    rendering->camera()->viewport()->setClearColor(Color4f(1.0f, 1.0f, 0.0f, 1.0f));
    rendering->camera()->setViewport(x, y, width, height);

    rendering->render(context);

    Scene* scene = rendering->scene();
    // The rendering exists only for this call, so the OpenGL resources of its parts are released
    // here while the context is at hand. A null scene ends the loop at once.
    for (unsigned int i = 0; scene && i < scene->modelCount(); ++i)
    {
        if (scene->model(i)) scene->model(i)->deleteOrReleaseOpenGLResources(context);
    }
}

} // namespace zrf
