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

// The five kinds of handle.
class OglRcShader : public OglRc
{
public:
    static ref<OglRcShader> create(OpenGLContext* oglContext, unsigned int shaderType);
    void deleteResource(OpenGLContext* oglContext) override;
};

class OglRcProgram : public OglRc
{
public:
    static ref<OglRcProgram> create(OpenGLContext* oglContext);
    void deleteResource(OpenGLContext* oglContext) override;
};

class OglRcTexture : public OglRc
{
public:
    static ref<OglRcTexture> create(OpenGLContext* oglContext);
    void deleteResource(OpenGLContext* oglContext) override;
};

class OglRcRenderbuffer : public OglRc
{
public:
    static ref<OglRcRenderbuffer> create(OpenGLContext* oglContext);
    void deleteResource(OpenGLContext* oglContext) override;
};

class OglRcFramebuffer : public OglRc
{
public:
    static ref<OglRcFramebuffer> create(OpenGLContext* oglContext);
    void deleteResource(OpenGLContext* oglContext) override;
};

} // namespace zrf
