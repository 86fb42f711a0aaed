#pragma once

#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfObject.h"

namespace zrf {

// Sampling parameters applied to a texture when it is bound; holds no OpenGL object.
class Sampler : public Object
{
public:
    enum WrapMode : int
    {
        REPEAT = 0,
        CLAMP_TO_EDGE = 1,
        CLAMP_TO_BORDER = 2,
        MIRRORED_REPEAT = 3
    };

    enum Filter : int
    {
        NEAREST = 0,
        LINEAR = 1,
        NEAREST_MIPMAP_NEAREST = 2,
        LINEAR_MIPMAP_NEAREST = 3,
        NEAREST_MIPMAP_LINEAR = 4,
        LINEAR_MIPMAP_LINEAR = 5
    };

    Sampler();
    ~Sampler() override;

    void setWrapMode(WrapMode wrapMode);
    void setWrapModeS(WrapMode wrapMode) { m_wrapModeS = wrapMode; }
    void setWrapModeT(WrapMode wrapMode) { m_wrapModeT = wrapMode; }
    void setMinFilter(Filter minFilter) { m_minFilter = minFilter; }
    // NEAREST or LINEAR only.
    void setMagFilter(Filter magFilter);
    void setBorderColor(const Color4f& color) { m_borderColor = color; }

    WrapMode wrapModeS() const { return m_wrapModeS; }
    WrapMode wrapModeT() const { return m_wrapModeT; }
    Filter minFilter() const { return m_minFilter; }
    Filter magFilter() const { return m_magFilter; }
    const Color4f& borderColor() const { return m_borderColor; }

    // OpenGL values: unknown wrap modes give GL_CLAMP_TO_EDGE, unknown minification filters GL_NEAREST.
    static unsigned int wrapModeOpenGL(WrapMode wrapMode);
    static unsigned int minFilterOpenGL(Filter filter);
    static unsigned int magFilterOpenGL(Filter filter);

private:
    WrapMode m_wrapModeS;
    WrapMode m_wrapModeT;
    Filter m_minFilter;
    Filter m_magFilter;
    Color4f m_borderColor;
};

} // namespace zrf
