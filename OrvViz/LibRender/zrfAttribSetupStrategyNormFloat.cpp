/*
 * Points a float shader attribute at vertex data whose integer components are scaled into a unit
 * range, an unsigned byte of 255 becoming 1.0. The buffer variant needs its buffer bound first;
 * the client-memory variant assumes tightly packed elements.
 */
#include "LibRender/zrfAttribSetupStrategyNormFloat.h"

#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"

#include <cstdint>

namespace zrf {

void AttribSetupStrategyNormFloat::setupFromBufferObject(OpenGLContext* oglContext, unsigned int index, unsigned int componentCount, unsigned int type, size_t stride, size_t offset)
{
    oglContext->functions()->glVertexAttribPointer(index, static_cast<int>(componentCount), type, 1, static_cast<int>(stride), reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
}

void AttribSetupStrategyNormFloat::setupFromClientMemory(OpenGLContext* oglContext, unsigned int index, unsigned int componentCount, unsigned int type, const void* data)
{
    oglContext->functions()->glVertexAttribPointer(index, static_cast<int>(componentCount), type, 1, 0, data);
}
} // namespace zrf
