#pragma once

namespace zrf {

// What the OpenGL implementation behind a context group can do.
class OpenGLCapabilities
{
public:
    enum Capability
    {
        FRAMEBUFFER_OBJECT = 1,
        TEXTURE_FLOAT = 2,
        TEXTURE_RG = 4,
        TEXTURE_RECTANGLE = 8,
        GPU_SHADER4 = 16,
        FRAMEBUFFER_BLIT = 32
    };

    OpenGLCapabilities();

    bool operator==(const OpenGLCapabilities& other) const;
    bool operator!=(const OpenGLCapabilities& other) const { return !(*this == other); }

    // True when any bit of the argument is set.
    bool hasCapability(Capability capability) const;
    void addCapability(Capability capability);
    void removeCapability(Capability capability);

    void configureDesktopOpenGLSupport(unsigned int major, unsigned int minor, bool supportsFixedFunction);
    void configureOpenGLESSupport(unsigned int major, unsigned int minor);

    unsigned int majorOpenGLVer() const { return m_majorVersion; }
    unsigned int minorOpenGLVer() const { return m_minorVersion; }
    bool supportsFixedFunction() const { return m_supportsFixedFunction; }
    bool isOpenGLES() const { return m_isOpenGLES; }
    bool isDesktopOpenGL() const { return !m_isOpenGLES; }
    bool supportsShaderBasedPipeline() const { return m_majorVersion > 1; }
    bool supportsDesktopOpenGLVer(unsigned int major, unsigned int minor) const;
    bool supportsOpenGLESVer(unsigned int major, unsigned int minor) const;

    // The line widths and point sizes (pixels) the context draws, as it reports them; a range whose largest
    // value is not above 0 leaves the values unknown, which is the default. Not part of the comparison.
    void setLineWidthRange(float smallest, float largest);
    void setPointSizeRange(float smallest, float largest);
    // The width or size held to the reported range (the smallest for NaN); unchanged while the range is unknown.
    float boundedLineWidth(float width) const;
    float boundedPointSize(float size) const;

private:
    bool versionAtLeast(unsigned int major, unsigned int minor) const;

    unsigned int m_capabilityFlags;
    unsigned int m_majorVersion;
    unsigned int m_minorVersion;
    bool m_supportsFixedFunction;
    bool m_isOpenGLES;
    float m_lineWidthRange[2] = {0.0f, 0.0f};
    float m_pointSizeRange[2] = {0.0f, 0.0f};
};

} // namespace zrf
