#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"

namespace zrf {

class OglRc;
class OpenGLContext;

// Renderbuffer described in client memory (format, size, samples); the OpenGL object is made by create().
class RenderbufferObject : public Object
{
public:
    enum InternalFormat : int
    {
        RGBA = 0,
        RGBA4 = 1,
        RGBA8 = 2,
        DEPTH16 = 3,
        DEPTH24 = 4,
        DEPTH32 = 5,
        DEPTH32F = 6,
        DEPTH24_STENCIL8 = 7
    };

    RenderbufferObject(InternalFormat internalFormat, unsigned int width, unsigned int height, unsigned int numSamples);
    ~RenderbufferObject() override;

    unsigned int renderbufferOglId() const;
    unsigned int versionTick() const { return m_versionTick; }
    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }
    unsigned int numSamples() const { return m_numSamples; }
    InternalFormat internalFormat() const { return m_internalFormat; }

    // Drops the OpenGL renderbuffer and raises the tick, also for the same size.
    void setSize(unsigned int width, unsigned int height);
    // Makes the OpenGL renderbuffer and its storage (left bound); false (deleted) on an OpenGL error.
    bool create(OpenGLContext* oglContext);
    void deleteRenderbuffer(OpenGLContext* oglContext);

    unsigned int intenalFormatOpenGL() const;

private:
    InternalFormat m_internalFormat;
    unsigned int m_width;
    unsigned int m_height;
    unsigned int m_numSamples;
    unsigned int m_versionTick;
    ref<OglRc> m_oglRcBuffer;
};

} // namespace zrf
