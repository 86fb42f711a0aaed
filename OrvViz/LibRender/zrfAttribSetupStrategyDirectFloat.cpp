/*
 * Points a float shader attribute at vertex data whose integer components are converted by value,
 * 255 becoming 255.0. The caller binds the buffer first for the offset variant; the client-memory
 * variant assumes tightly packed elements that outlive the draw call.
 */
#include "LibRender/zrfAttribSetupStrategyDirectFloat.h"

#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"

#include <cstdint>

namespace zrf {

void AttribSetupStrategyDirectFloat::setupFromBufferObject(OpenGLContext* oglContext, unsigned int index, unsigned int componentCount, unsigned int type, size_t stride, size_t offset)
{
    oglContext->functions()->glVertexAttribPointer(index, static_cast<int>(componentCount), type, 0, static_cast<int>(stride), reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
}

void AttribSetupStrategyDirectFloat::setupFromClientMemory(OpenGLContext* oglContext, unsigned int index, unsigned int componentCount, unsigned int type, const void* data)
{
    oglContext->functions()->glVertexAttribPointer(index, static_cast<int>(componentCount), type, 0, 0, data);
}
} // namespace zrf
