/*
 * Draws the vertices with glDrawArrays, which needs no index array; an empty set returns before
 * any OpenGL call.
 */
#include "LibRender/zrfPrimitiveSetDirect.h"

#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

void PrimitiveSetDirect::render(OpenGLContext* oglContext) const
{
    if (m_indexCount == 0) return;
    oglContext->functions()->glDrawArrays(primitiveTypeOpenGL(), static_cast<int>(m_startIndex), static_cast<int>(m_indexCount));
    ZRF_CHECK_OGL(oglContext);
}

} // namespace zrf
