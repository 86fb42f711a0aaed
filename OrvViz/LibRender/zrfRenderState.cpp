/*
 * Holds the shared base of the render states: the checked kind, the default for isFixedFunction
 * and the error logging.
 */
#include "LibRender/zrfRenderState.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"

namespace zrf {

RenderState::RenderState(Type type) : m_type(type)
{
    // COUNT is the number of kinds, not a kind itself.
    ZRF_ASSERT(type < COUNT);
}

RenderState::~RenderState() = default;

bool RenderState::isFixedFunction() const
{
    return false;
}

void RenderState::logContextError(OpenGLContext* oglContext, const char* message, const CodeLocation& location)
{
    // With a null context or a context without a group there is no logger, and the message is
    // dropped.
    Logger* logger = oglContext && oglContext->group() ? oglContext->group()->logger() : nullptr;
    if (logger && logger->level() >= Logger::LEVEL_ERROR) logger->error(message, location);
}

} // namespace zrf
