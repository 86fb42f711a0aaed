/*
 * Implements the function table on top of GLEW. initializeFunctions does the work for the current
 * context: it probes the version, starts GLEW, records the capabilities, creates the
 * fixed-function and auxiliary tables and resolves the entry points, after which a slot method
 * only forwards to its pointer. It has to succeed before a slot is called, and can be run again
 * for another context. Errors during set-up are read straight from the library, as the table is
 * not ready yet.
 */
#include "LibRender/zrfOpenGLFunctions_glew.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfOpenGLAuxFunctions_glew.h"
#include "LibRender/zrfOpenGLBackend_glew.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFixedFunctions_glew.h"
#include "LibRender/zrfOpenGLInfo.h"

#include <cstring>

namespace zrf {

OpenGLFunctions_glew::OpenGLFunctions_glew()
    : m_glewContextStruct(false),
      m_fixedFunctions(nullptr),
      m_auxFunctions(nullptr),
      m_useExtForFramebufferBind(false),
      m_logger(LogManager::instance()->logger("orv.zrf.OpenGL"))
{
}

OpenGLFunctions_glew::~OpenGLFunctions_glew()
{
    deleteAndGroundMembers();
    m_logger = nullptr;
}

bool OpenGLFunctions_glew::initializeFunctions(OpenGLContext* currentContext, OpenGLCapabilities* capabilities, OpenGLInfo* info)
{
    ZRF_ASSERT_RETURN_VALUE(currentContext && capabilities && info, false);
    // A repeated call starts from nothing, so pointers obtained earlier from fixedFunctions() or
    // auxFunctions() are dead from here on.
    deleteAndGroundMembers();

    const char* version = glew_backend::glString(glew_backend::VERSION_STRING);
    // glGetString gives null without a current context. A real version such as "4.6.0" has a dot,
    // so text without one is refused as well.
    if (!version || !std::strchr(version, '.'))
    {
        m_logger->error("Error initializing OpenGL functions, probe for OpenGL version failed. No valid OpenGL context is current",
                        ZRF_CODE_LOCATION);
        return false;
    }
    const String versionString = String::fromUtf8(version);

    // Errors left by earlier calls are logged before GLEW starts, so that they are not taken for
    // its own.
    checkInitErrors();
    if (!initializeGLEW()) return false;
    checkInitErrors();

    configureCapablititesFromGLEW(capabilities);
    // Depends on the capabilities set just above. In a core profile m_fixedFunctions stays null,
    // and callers of fixedFunctions() have to test for that.
    if (capabilities->supportsFixedFunction()) m_fixedFunctions = new OpenGLFixedFunctions_glew;
    m_auxFunctions = new OpenGLAuxFunctions_glew;

    // Must precede resolve, which takes the flag decided here.
    configureWorkarounds();
    glew_backend::resolve(&m_entryPoints, m_useExtForFramebufferBind);

    const char* vendor = glew_backend::glString(glew_backend::VENDOR_STRING);
    const char* renderer = glew_backend::glString(glew_backend::RENDERER_STRING);
    info->setOpenGLStrings(versionString, String::fromUtf8(vendor ? vendor : ""), String::fromUtf8(renderer ? renderer : ""));
    info->setBackendDetails("GLEW");

    checkInitErrors();
    return true;
}

OpenGLFixedFunctions* OpenGLFunctions_glew::fixedFunctions()
{
    return m_fixedFunctions;
}

OpenGLAuxFunctions* OpenGLFunctions_glew::auxFunctions()
{
    return m_auxFunctions;
}

bool OpenGLFunctions_glew::needsExtForFramebufferBind(const String& vendor, const String& renderer, bool hasExtFramebufferObject)
{
    // Both texts are compared in upper case, so vendor "Intel" with renderer "Intel HD Graphics"
    // matches; the extension must be present as well.
    return vendor.toUpper().find("INTEL") != String::npos && renderer.toUpper().find("HD GRAPHICS") != String::npos &&
           hasExtFramebufferObject;
}

bool OpenGLFunctions_glew::initializeGLEW()
{
    const unsigned int result = glew_backend::contextInit();
    if (result != 0)
    {
        m_logger->error(String("Error initializing GLEW, glewContextInit() returned %1").arg(static_cast<int>(result)), ZRF_CODE_LOCATION);
        m_glewContextStruct = false;
        return false;
    }
    m_glewContextStruct = true;
    return true;
}

bool OpenGLFunctions_glew::initializeWGLEW()
{
    ZRF_FAIL_MSG("Not implemented");
    return true;
}

void OpenGLFunctions_glew::configureCapablititesFromGLEW(OpenGLCapabilities* capabilities) const
{
    configureCapabilities(glew_backend::detect(), capabilities);
}

void OpenGLFunctions_glew::configureCapabilities(const glew_backend::Detection& d, OpenGLCapabilities* capabilities)
{
    const bool atLeast30 = d.majorVersion >= 3;
    // The minor version counts only within major version 3: 4.0 and 3.1 pass, 3.0 does not and
    // needs the extension flag.
    const bool atLeast31 = d.majorVersion > 3 || (d.majorVersion == 3 && d.minorVersion >= 1);

    // A core-profile context has no fixed-function pipeline.
    capabilities->configureDesktopOpenGLSupport(d.majorVersion, d.minorVersion, !d.coreProfile);

    // From the tested version on the feature is taken as present, so the extension flag matters
    // just for older contexts: 2.1 with arbTextureFloat gets TEXTURE_FLOAT, 2.1 without it does
    // not.
    if (atLeast30 || d.arbFramebufferObject) capabilities->addCapability(OpenGLCapabilities::FRAMEBUFFER_OBJECT);
    if (atLeast30 || d.arbTextureFloat) capabilities->addCapability(OpenGLCapabilities::TEXTURE_FLOAT);
    if (atLeast30 || d.arbTextureRg) capabilities->addCapability(OpenGLCapabilities::TEXTURE_RG);
    if (atLeast31 || d.arbTextureRectangle) capabilities->addCapability(OpenGLCapabilities::TEXTURE_RECTANGLE);
    if (atLeast30 || d.extGpuShader4) capabilities->addCapability(OpenGLCapabilities::GPU_SHADER4);
    if (atLeast30 || d.extFramebufferBlit) capabilities->addCapability(OpenGLCapabilities::FRAMEBUFFER_BLIT);
    capabilities->setLineWidthRange(d.lineWidthRange[0], d.lineWidthRange[1]);
    capabilities->setPointSizeRange(d.pointSizeRange[0], d.pointSizeRange[1]);
}

void OpenGLFunctions_glew::configureWorkarounds()
{
    // Reset first, because the table may be set up again for a context that does not need the
    // workaround.
    m_useExtForFramebufferBind = false;
    const char* vendor = glew_backend::glString(glew_backend::VENDOR_STRING);
    const char* renderer = glew_backend::glString(glew_backend::RENDERER_STRING);
    const bool hasExtFbo = glew_backend::detect().extFramebufferObject;
    if (needsExtForFramebufferBind(String::fromUtf8(vendor ? vendor : ""), String::fromUtf8(renderer ? renderer : ""), hasExtFbo))
    {
        m_useExtForFramebufferBind = true;
        m_logger->info("Enabling workaround: useExtForFramebufferBind", ZRF_CODE_LOCATION);
    }
}

void OpenGLFunctions_glew::deleteAndGroundMembers()
{
    m_glewContextStruct = false;
    delete m_fixedFunctions;
    m_fixedFunctions = nullptr;
    delete m_auxFunctions;
    m_auxFunctions = nullptr;
}

void OpenGLFunctions_glew::checkInitErrors()
{
    int errorCount = 0;
    for (unsigned int err = glew_backend::libraryGetError(); err != 0; err = glew_backend::libraryGetError())
    {
        m_logger->error(String("OGL(") + OpenGLError::mapOpenGLErrorToString(err) + "): ", ZRF_CODE_LOCATION);
        if (++errorCount >= OpenGLError::MAX_ERRORS_PER_CHECK)
        {
            m_logger->error("Too many OpenGL errors, aborting error detection!");
            return;
        }
    }
}

// For glIsEnabled this gives a method that returns m_entryPoints.p_glIsEnabled(cap). Returning a
// void call from a void method is valid C++, so one macro serves slots with and without a result.
#define ZRF_GLEW_FORWARD_SLOT(ret, name, params, args) \
    ret OpenGLFunctions_glew::name params { return m_entryPoints.p_##name args; }
ZRF_OGL_FUNCTION_SLOTS(ZRF_GLEW_FORWARD_SLOT)
#undef ZRF_GLEW_FORWARD_SLOT

} // namespace zrf
