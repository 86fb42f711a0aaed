/*
 * Guards the lifetime of OpenGL names: a handle may be destroyed only after its name was deleted
 * or forgotten.
 */
#include "LibRender/zrfOglRc.h"

#include "LibCore/zrfAssert.h"

namespace zrf {

OglRc::~OglRc()
{
    ZRF_ASSERT(m_openGLObjId == 0);
}

unsigned int OglRc::safeOglId(const OglRc* oglRc)
{
    return oglRc ? oglRc->oglId() : 0;
}

bool OglRc::isSafeToRelease(const OglRc* oglRc)
{
    // A null handle, a shared one or one with name 0 passes.
    return !(oglRc && oglRc->refCount() == 1 && oglRc->oglId() != 0);
}

} // namespace zrf
