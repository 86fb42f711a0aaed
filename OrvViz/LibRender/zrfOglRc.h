#pragma once

#include "LibCore/zrfObject.h"

namespace zrf {

class OpenGLContext;

// Reference-counted handle of an OpenGL name, owned by the resource manager.
class OglRc : public Object
{
public:
    ~OglRc() override;

    unsigned int oglId() const { return m_openGLObjId; }
    static unsigned int safeOglId(const OglRc* oglRc);
    // False only when dropping the caller's single reference would destroy a handle whose object still exists.
    static bool isSafeToRelease(const OglRc* oglRc);

    // Deletes the OpenGL object (if any) and sets the name to 0.
    virtual void deleteResource(OpenGLContext* oglContext) = 0;

    // Forgets the name without an OpenGL call (the object is unreachable).
    void forgetResource() { m_openGLObjId = 0; }

protected:
    OglRc() : m_openGLObjId(0) {}
    unsigned int m_openGLObjId;
};

} // namespace zrf
