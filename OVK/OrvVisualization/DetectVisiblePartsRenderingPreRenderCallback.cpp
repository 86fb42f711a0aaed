/*
 * Gives a rendering a framebuffer of its own and, before it draws, fills that framebuffer's depth
 * from the default framebuffer, so that the depths already there are in place.
 * setupTargetFramebufferInRendering() has to come first: while no framebuffer has been made,
 * invokeCallback() returns without a GL call. The renderbuffers and the framebuffer are shared
 * between the two through members, and the accessors return null until they exist.
 */
#include "OrvVisualization/DetectVisiblePartsRenderingPreRenderCallback.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfRenderbufferObject.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfScene.h"

namespace orv {
namespace vis {

namespace {

const unsigned int DETECT_VISIBLE_GL_READ_FRAMEBUFFER = 0x8CA8;
const unsigned int DETECT_VISIBLE_GL_COLOR_BUFFER_BIT = 0x4000;
const unsigned int DETECT_VISIBLE_GL_DEPTH_BUFFER_BIT = 0x0100;
const unsigned int DETECT_VISIBLE_GL_NEAREST = 0x2600;

// Stops at the first part found; null models are skipped.
bool detectVisibleSceneHasParts(zrf::Scene* scene)
{
    for (unsigned int i = 0; i < scene->modelCount(); ++i)
    {
        zrf::Model* model = scene->model(i);
        if (!model) continue;
        // A list model tells its count; other models list their parts.
        if (const zrf::ModelBasicList* list = dynamic_cast<const zrf::ModelBasicList*>(model))
        {
            if (list->partCount() > 0) return true;
            continue;
        }
        zrf::Collection<zrf::Part> parts;
        model->allParts(&parts);
        if (!parts.empty()) return true;
    }
    return false;
}

} // namespace

DetectVisiblePartsRenderingPreRenderCallback::DetectVisiblePartsRenderingPreRenderCallback()
{
}

DetectVisiblePartsRenderingPreRenderCallback::~DetectVisiblePartsRenderingPreRenderCallback()
{
}

void DetectVisiblePartsRenderingPreRenderCallback::setupTargetFramebufferInRendering(const zrf::OpenGLCapabilities& capabilities,
                                                                                   zrf::Rendering* rendering)
{
    ZRF_ASSERT_RETURN(rendering);
    // Without framebuffer objects or blitting the rendering keeps the target it had, and no
    // buffers are made.
    if (!capabilities.hasCapability(zrf::OpenGLCapabilities::FRAMEBUFFER_OBJECT) ||
        !capabilities.hasCapability(zrf::OpenGLCapabilities::FRAMEBUFFER_BLIT))
    {
        return;
    }

    // OpenGL ES takes only sized formats for renderbuffers, hence RGBA8 there.
    const zrf::RenderbufferObject::InternalFormat colorFormat =
        capabilities.isDesktopOpenGL() ? zrf::RenderbufferObject::RGBA : zrf::RenderbufferObject::RGBA8;
    m_colorRenderbuffer = new zrf::RenderbufferObject(colorFormat, 1, 1, 1);
    // A depth blit requires the same depth format on both sides, so this one has to agree with the
    // default framebuffer's.
    m_depthRenderbuffer = new zrf::RenderbufferObject(zrf::RenderbufferObject::DEPTH24_STENCIL8, 1, 1, 1);

    m_framebuffer = new zrf::FramebufferObject;
    m_framebuffer->attachColorRenderbuffer(0, m_colorRenderbuffer.p());
    m_framebuffer->attachDepthRenderbuffer(m_depthRenderbuffer.p());
    rendering->setTargetFramebuffer(m_framebuffer.p());
}

void DetectVisiblePartsRenderingPreRenderCallback::invokeCallback(zrf::OpenGLContext* oglContext, zrf::Rendering* rendering)
{
    ZRF_ASSERT_RETURN(oglContext && rendering);
    // With no parts to draw, the clear and the blit are spared.
    if (m_framebuffer.isNull() || !rendering->scene() || !detectVisibleSceneHasParts(rendering->scene())) return;

    zrf::OpenGLFunctions* gl = oglContext->functions();
    gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Clear and blit both write to the draw framebuffer bound on entry, since only the read
    // binding is changed below. The clear must come first, or it would wipe the copied depth.
    gl->glClear(DETECT_VISIBLE_GL_COLOR_BUFFER_BIT | DETECT_VISIBLE_GL_DEPTH_BUFFER_BIT);

    const zrf::Viewport* viewport = rendering->camera()->viewport();
    const int width = static_cast<int>(viewport->width());
    const int height = static_cast<int>(viewport->height());
    gl->glBindFramebuffer(DETECT_VISIBLE_GL_READ_FRAMEBUFFER, oglContext->defaultFramebufferObject());
    // Source and destination are the same rectangle from (0, 0), so depths are copied pixel for
    // pixel; OpenGL accepts no filter but nearest for depth.
    gl->glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, DETECT_VISIBLE_GL_DEPTH_BUFFER_BIT, DETECT_VISIBLE_GL_NEAREST);

    zrf::FramebufferObject* target = rendering->targetFramebuffer();
    // The read binding still points at the default framebuffer here, so the target is bound again
    // before the rendering goes on.
    if (target) target->bind(oglContext);
    ZRF_CHECK_OGL(oglContext);
}

zrf::FramebufferObject* DetectVisiblePartsRenderingPreRenderCallback::framebuffer()
{
    return m_framebuffer.p();
}

const zrf::RenderbufferObject* DetectVisiblePartsRenderingPreRenderCallback::colorRenderbuffer() const
{
    return m_colorRenderbuffer.p();
}

const zrf::RenderbufferObject* DetectVisiblePartsRenderingPreRenderCallback::depthRenderbuffer() const
{
    return m_depthRenderbuffer.p();
}

} // namespace vis
} // namespace orv
