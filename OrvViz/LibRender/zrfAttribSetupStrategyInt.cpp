/*
 * Points an integer shader attribute at vertex data through glVertexAttribIPointer, which keeps
 * the values as integers with no conversion to float. Both setup methods first ask
 * supportsIntAttributes and leave the attribute untouched when it refuses.
 */
#include "LibRender/zrfAttribSetupStrategyInt.h"

#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFunctions.h"

#include <cstdint>

namespace zrf {

namespace {
// The group and its logger may both be absent; the check still returns false then, without a
// message.
bool supportsIntAttributes(OpenGLContext* oglContext)
{
    if (oglContext->capabilities()->supportsDesktopOpenGLVer(3, 0)) return true;
    Logger* logger = oglContext->group() ? oglContext->group()->logger() : nullptr;
    if (logger && logger->level() >= Logger::LEVEL_ERROR) logger->error("glVertexAttribIPointer not supported", ZRF_CODE_LOCATION);
    return false;
}
} // namespace

// Needs the source buffer bound to GL_ARRAY_BUFFER, since the offset is relative to it.
void AttribSetupStrategyInt::setupFromBufferObject(OpenGLContext* oglContext, unsigned int index, unsigned int componentCount, unsigned int type, size_t stride, size_t offset)
{
    if (!supportsIntAttributes(oglContext)) return;
    oglContext->functions()->glVertexAttribIPointer(index, static_cast<int>(componentCount), type, static_cast<int>(stride), reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
}

void AttribSetupStrategyInt::setupFromClientMemory(OpenGLContext* oglContext, unsigned int index, unsigned int componentCount, unsigned int type, const void* data)
{
    if (!supportsIntAttributes(oglContext)) return;
    oglContext->functions()->glVertexAttribIPointer(index, static_cast<int>(componentCount), type, 0, data);
}
} // namespace zrf
