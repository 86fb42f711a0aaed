// The three attribute setup strategies.
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfAttribSetupStrategyDirectFloat.h"
#include "LibRender/zrfAttribSetupStrategyInt.h"
#include "LibRender/zrfAttribSetupStrategyNormFloat.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFunctions.h"

#include <cstdint>

namespace zrf {

namespace {
// Turns a byte offset into the pointer argument glVertexAttribPointer takes; with a buffer bound
// to GL_ARRAY_BUFFER, OpenGL reads that argument as an offset, so the result is never dereferenced
// here.
const void* offsetPointer(size_t offset)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
}

// Gate for the integer strategy: passes on desktop OpenGL 3.0 or later, otherwise logs an error
// and returns false. A context without a group, or a group without a logger, fails silently.
bool supportsIntAttributes(OpenGLContext* oglContext)
{
    if (oglContext->capabilities()->supportsDesktopOpenGLVer(3, 0)) return true;
    Logger* logger = oglContext->group() ? oglContext->group()->logger() : nullptr;
    if (logger && logger->level() >= Logger::LEVEL_ERROR) logger->error("glVertexAttribIPointer not supported", ZRF_CODE_LOCATION);
    return false;
}
} // namespace

// The 1 passed as the normalised flag makes OpenGL scale integer components into a unit range, so
// an unsigned byte of 255 reaches the shader as 1.0. The source buffer has to be bound to
// GL_ARRAY_BUFFER beforehand.
void AttribSetupStrategyNormFloat::setupFromBufferObject(OpenGLContext* oglContext, unsigned int index, unsigned int componentCount, unsigned int type, size_t stride, size_t offset)
{
    oglContext->functions()->glVertexAttribPointer(index, static_cast<int>(componentCount), type, 1, static_cast<int>(stride), offsetPointer(offset));
}

// Stride 0 means tightly packed elements. OpenGL reads the memory at draw time, so data must stay
// valid until then, with no buffer bound to GL_ARRAY_BUFFER.
void AttribSetupStrategyNormFloat::setupFromClientMemory(OpenGLContext* oglContext, unsigned int index, unsigned int componentCount, unsigned int type, const void* data)
{
    oglContext->functions()->glVertexAttribPointer(index, static_cast<int>(componentCount), type, 1, 0, data);
}

// With the normalised flag at 0, integers are converted by value: an unsigned byte of 255 becomes
// 255.0.
void AttribSetupStrategyDirectFloat::setupFromBufferObject(OpenGLContext* oglContext, unsigned int index, unsigned int componentCount, unsigned int type, size_t stride, size_t offset)
{
    oglContext->functions()->glVertexAttribPointer(index, static_cast<int>(componentCount), type, 0, static_cast<int>(stride), offsetPointer(offset));
}

void AttribSetupStrategyDirectFloat::setupFromClientMemory(OpenGLContext* oglContext, unsigned int index, unsigned int componentCount, unsigned int type, const void* data)
{
    oglContext->functions()->glVertexAttribPointer(index, static_cast<int>(componentCount), type, 0, 0, data);
}

// On an unsupported context this returns before any pointer call, so the attribute keeps its
// earlier setup.
void AttribSetupStrategyInt::setupFromBufferObject(OpenGLContext* oglContext, unsigned int index, unsigned int componentCount, unsigned int type, size_t stride, size_t offset)
{
    if (!supportsIntAttributes(oglContext)) return;
    oglContext->functions()->glVertexAttribIPointer(index, static_cast<int>(componentCount), type, static_cast<int>(stride), offsetPointer(offset));
}

void AttribSetupStrategyInt::setupFromClientMemory(OpenGLContext* oglContext, unsigned int index, unsigned int componentCount, unsigned int type, const void* data)
{
    if (!supportsIntAttributes(oglContext)) return;
    oglContext->functions()->glVertexAttribIPointer(index, static_cast<int>(componentCount), type, 0, data);
}

} // namespace zrf
