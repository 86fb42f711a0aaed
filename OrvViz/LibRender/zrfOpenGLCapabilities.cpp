/*
 * Records what a context can do as a bit set, a version with its API family, and two drawing
 * ranges. The configure methods replace version, family and fixed-function support together but
 * leave the capability bits and ranges alone, so these are set separately. Version queries check
 * the family first and then share one comparison.
 */
#include "LibRender/zrfOpenGLCapabilities.h"

namespace zrf {

OpenGLCapabilities::OpenGLCapabilities()
    : m_capabilityFlags(0), m_majorVersion(1), m_minorVersion(0), m_supportsFixedFunction(false), m_isOpenGLES(false)
{
}

bool OpenGLCapabilities::operator==(const OpenGLCapabilities& other) const
{
    return m_capabilityFlags == other.m_capabilityFlags && m_majorVersion == other.m_majorVersion &&
           m_minorVersion == other.m_minorVersion && m_supportsFixedFunction == other.m_supportsFixedFunction &&
           m_isOpenGLES == other.m_isOpenGLES;
}

bool OpenGLCapabilities::hasCapability(Capability capability) const
{
    // With flags 5 (1 + 4), TEXTURE_RG (4) is found and TEXTURE_FLOAT (2) is not.
    return (m_capabilityFlags & static_cast<unsigned int>(capability)) != 0;
}

void OpenGLCapabilities::addCapability(Capability capability)
{
    m_capabilityFlags |= static_cast<unsigned int>(capability);
}

void OpenGLCapabilities::removeCapability(Capability capability)
{
    // Clears this bit only: 5 without TEXTURE_RG leaves 1.
    m_capabilityFlags &= ~static_cast<unsigned int>(capability);
}

void OpenGLCapabilities::configureDesktopOpenGLSupport(unsigned int major, unsigned int minor, bool supportsFixedFunction)
{
    m_majorVersion = major;
    m_minorVersion = minor;
    m_supportsFixedFunction = supportsFixedFunction;
    m_isOpenGLES = false;
}

void OpenGLCapabilities::configureOpenGLESSupport(unsigned int major, unsigned int minor)
{
    m_majorVersion = major;
    m_minorVersion = minor;
    // Fixed function is reported as absent for each OpenGL ES version.
    m_supportsFixedFunction = false;
    m_isOpenGLES = true;
}

namespace {

float boundedToRange(float value, const float range[2])
{
    // Written as a negation so that a NaN upper limit also counts as unknown.
    if (!(range[1] > 0.0f)) return value;
    // NaN fails the comparison and so takes the lower limit. For the range 1 to 10, 0.5 gives 1,
    // 12 gives 10 and 4 stays 4.
    if (!(value >= range[0])) return range[0];
    return value > range[1] ? range[1] : value;
}

} // namespace

void OpenGLCapabilities::setLineWidthRange(float smallest, float largest)
{
    m_lineWidthRange[0] = smallest;
    m_lineWidthRange[1] = largest;
}

void OpenGLCapabilities::setPointSizeRange(float smallest, float largest)
{
    m_pointSizeRange[0] = smallest;
    m_pointSizeRange[1] = largest;
}

float OpenGLCapabilities::boundedLineWidth(float width) const
{
    return boundedToRange(width, m_lineWidthRange);
}

float OpenGLCapabilities::boundedPointSize(float size) const
{
    return boundedToRange(size, m_pointSizeRange);
}

bool OpenGLCapabilities::versionAtLeast(unsigned int major, unsigned int minor) const
{
    // The minor number counts only when the majors are equal: 4.0 satisfies 3.3, while 3.2 does
    // not.
    return m_majorVersion > major || (m_majorVersion == major && m_minorVersion >= minor);
}

bool OpenGLCapabilities::supportsDesktopOpenGLVer(unsigned int major, unsigned int minor) const
{
    // An OpenGL ES 3.0 context thus fails a query for desktop 2.0.
    return !m_isOpenGLES && versionAtLeast(major, minor);
}

bool OpenGLCapabilities::supportsOpenGLESVer(unsigned int major, unsigned int minor) const
{
    return m_isOpenGLES && versionAtLeast(major, minor);
}

} // namespace zrf
