/*
 * Manages an OpenGL renderbuffer whose format, size and sample count are kept in the object.
 * create() gets a buffer from the context's resource manager and allocates storage from those
 * values; setSize() only changes them and drops the handle, so create() must run again before
 * there is storage. The version tick starts at 1 and rises with these changes, so a user that
 * remembers an older tick can tell that the buffer is different.
 */
#include "LibRender/zrfRenderbufferObject.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOglRc.h"
#include "LibRender/zrfOglRcRenderbuffer.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"

namespace zrf {

namespace rbogl {
const unsigned int RENDERBUFFER = 0x8D41;
// Indexed by RenderbufferObject::InternalFormat, so the order must match that enum: DEPTH16 is 3
// and gives 0x81A5, GL_DEPTH_COMPONENT16.
const unsigned int FORMATS[8] = { 0x1908, 0x8056, 0x8058, 0x81A5, 0x81A6, 0x81A7, 0x8CAC, 0x88F0 };
} // namespace rbogl

RenderbufferObject::RenderbufferObject(InternalFormat internalFormat, unsigned int width, unsigned int height, unsigned int numSamples)
    : m_internalFormat(internalFormat), m_width(width), m_height(height), m_numSamples(numSamples), m_versionTick(1)
{
}

RenderbufferObject::~RenderbufferObject()
{
    // No context is available here to delete an OpenGL object, so deleteRenderbuffer() should have
    // run before. The same holds for setSize().
    ZRF_ASSERT(OglRc::isSafeToRelease(m_oglRcBuffer.p()));
}

unsigned int RenderbufferObject::renderbufferOglId() const
{
    return OglRc::safeOglId(m_oglRcBuffer.p());
}

void RenderbufferObject::setSize(unsigned int width, unsigned int height)
{
    ZRF_ASSERT(OglRc::isSafeToRelease(m_oglRcBuffer.p()));
    m_oglRcBuffer = nullptr;
    m_width = width;
    m_height = height;
    ++m_versionTick;
}

bool RenderbufferObject::create(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN_VALUE(oglContext, false);
    OpenGLFunctions* gl = oglContext->functions();
    // Removes older errors, so the test after the allocation does not blame this call for them.
    OpenGLError::clearOpenGLError(oglContext);
    m_oglRcBuffer = oglContext->resourceManager()->createOglRcRenderbuffer(oglContext).p();
    gl->glBindRenderbuffer(rbogl::RENDERBUFFER, renderbufferOglId());
    const unsigned int format = intenalFormatOpenGL();
    const int w = static_cast<int>(m_width);
    const int h = static_cast<int>(m_height);
    // Sample counts 0 and 1 both mean ordinary storage; 4, for example, takes the multisample
    // call.
    if (m_numSamples <= 1)
        gl->glRenderbufferStorage(rbogl::RENDERBUFFER, format, w, h);
    else
        gl->glRenderbufferStorageMultisample(rbogl::RENDERBUFFER, static_cast<int>(m_numSamples), format, w, h);
    if (OpenGLError::testAndReportOpenGLError(oglContext, "Allocate renderbuffer storage", ZRF_CODE_LOCATION))
    {
        deleteRenderbuffer(oglContext);
        return false;
    }
    ++m_versionTick;
    return true;
}

void RenderbufferObject::deleteRenderbuffer(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN(oglContext);
    if (m_oglRcBuffer.notNull())
    {
        m_oglRcBuffer->deleteResource(oglContext);
        ZRF_CHECK_OGL(oglContext);
        ZRF_ASSERT(OglRc::isSafeToRelease(m_oglRcBuffer.p()));
        m_oglRcBuffer = nullptr;
    }
    // Raised even when there was no buffer to delete.
    ++m_versionTick;
}

unsigned int RenderbufferObject::intenalFormatOpenGL() const
{
    const int value = static_cast<int>(m_internalFormat);
    if (value >= 0 && value <= 7) return rbogl::FORMATS[value];
    ZRF_FAIL_MSG("Illegal renderbuffer internal format format");
    return rbogl::FORMATS[0];
}

} // namespace zrf
