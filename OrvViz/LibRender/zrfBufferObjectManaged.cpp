/*
 * Creates an OpenGL buffer, fills it once and tracks its name and size until release. A name of 0
 * means that no buffer is held. The owner must call deleteBuffer, or forgetBuffer when the context
 * is gone, before the last reference drops.
 */
#include "LibRender/zrfBufferObjectManaged.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

namespace {
const unsigned int kBufferArrayTarget = 0x8892;        // GL_ARRAY_BUFFER
const unsigned int kBufferElementArrayTarget = 0x8893; // GL_ELEMENT_ARRAY_BUFFER
const unsigned int kBufferStaticDraw = 0x88E4;         // GL_STATIC_DRAW
} // namespace

BufferObjectManaged::BufferObjectManaged(unsigned int target, unsigned int bufferId, size_t byteCount)
    : m_target(target), m_bufferId(bufferId), m_byteCount(byteCount)
{
}

BufferObjectManaged::~BufferObjectManaged()
{
    // The destructor has no context to delete with, so the name must already have been released.
    ZRF_ASSERT(m_bufferId == 0);
}

// Null data is accepted by glBufferData and reserves storage with undefined contents. The target's
// binding is 0 afterwards, whatever was bound before.
ref<BufferObjectManaged> BufferObjectManaged::create(OpenGLContext* oglContext, unsigned int target, size_t sizeInBytes, const void* data)
{
    OpenGLFunctions* gl = oglContext->functions();
    unsigned int bufferId = 0;
    gl->glGenBuffers(1, &bufferId);
    if (bufferId == 0) return ref<BufferObjectManaged>();

    gl->glBindBuffer(target, bufferId);
    gl->glBufferData(target, static_cast<std::ptrdiff_t>(sizeInBytes), data, kBufferStaticDraw);
    gl->glBindBuffer(target, 0);

    if (gl->glGetError() != 0)
    {
        // A failed upload still holds a generated name, which would leak without this call.
        gl->glDeleteBuffers(1, &bufferId);
        return ref<BufferObjectManaged>();
    }
    return ref<BufferObjectManaged>(new BufferObjectManaged(target, bufferId, sizeInBytes));
}

bool BufferObjectManaged::bindBuffer(OpenGLContext* oglContext) const
{
    if (m_bufferId == 0) return false;
    oglContext->functions()->glBindBuffer(m_target, m_bufferId);
    return true;
}

void BufferObjectManaged::unbindBuffer(OpenGLContext* oglContext) const
{
    oglContext->functions()->glBindBuffer(m_target, 0);
}

void BufferObjectManaged::unbindAllBuffers(OpenGLContext* oglContext)
{
    OpenGLFunctions* gl = oglContext->functions();
    gl->glBindBuffer(kBufferArrayTarget, 0);
    gl->glBindBuffer(kBufferElementArrayTarget, 0);
}

// A second call is harmless: the name is 0 by then and no OpenGL call is made.
void BufferObjectManaged::deleteBuffer(OpenGLContext* oglContext)
{
    if (m_bufferId != 0)
    {
        oglContext->functions()->glDeleteBuffers(1, &m_bufferId);
        m_bufferId = 0;
    }
    m_byteCount = 0;
}

void BufferObjectManaged::forgetBuffer()
{
    m_bufferId = 0;
    m_byteCount = 0;
}

bool BufferObjectManaged::supportedOpenGL(OpenGLContext* oglContext)
{
    return oglContext->capabilities()->supportsShaderBasedPipeline();
}

} // namespace zrf
