/*
 * Connects the framework's function table to an application backend. initializeFunctions() lets
 * the backend set itself up, then turns the version, flags and texts it reports into framework
 * capabilities and info. The fixed-function adapter is created there too, so fixedFunctions()
 * returns null before the first successful initialisation.
 */
#include "OrvVisualization/OpenGLFunctionsAdapter.h"

#include "OrvVisualization/OpenGLBackendInfo.h"

#include "OrvCore/Convert.h"

#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLInfo.h"

namespace orv {
namespace vis {

OpenGLFunctionsAdapter::OpenGLFunctionsAdapter(OpenGLFunctionsBackend* backend) : m_backend(backend)
{
}

OpenGLFunctionsAdapter::~OpenGLFunctionsAdapter()
{
}

bool OpenGLFunctionsAdapter::initializeFunctions(zrf::OpenGLContext* /*currentContext*/, zrf::OpenGLCapabilities* capabilities,
                                                 zrf::OpenGLInfo* info)
{
    OpenGLBackendInfo backendInfo;
    // A refusal returns before anything is written, so capabilities, info and an adapter from an
    // earlier call stay as they were.
    if (!m_backend->initializeBackend(&backendInfo)) return false;

    OpenGLFixedFunctionsBackend* fixedBackend = m_backend->fixedFunctionsBackend();
    // Each successful call replaces the adapter, so a pointer obtained earlier from
    // fixedFunctions() is no longer valid.
    m_fixedFunctionsAdapter.reset(fixedBackend ? new OpenGLFixedFunctionsAdapter(fixedBackend) : nullptr);

    // A negative number would wrap to a huge unsigned version, so -1 becomes 0.
    const unsigned int major = backendInfo.majorVersion > 0 ? static_cast<unsigned int>(backendInfo.majorVersion) : 0u;
    const unsigned int minor = backendInfo.minorVersion > 0 ? static_cast<unsigned int>(backendInfo.minorVersion) : 0u;
    if (backendInfo.isOpenGLES)
        capabilities->configureOpenGLESSupport(major, minor);
    else
        capabilities->configureDesktopOpenGLSupport(major, minor, m_fixedFunctionsAdapter != nullptr);

    // The backend's bits are tested against the framework's enumerator values, so both must use
    // the same values; bits outside this list are ignored.
    const zrf::OpenGLCapabilities::Capability flags[] = {
        zrf::OpenGLCapabilities::FRAMEBUFFER_OBJECT, zrf::OpenGLCapabilities::TEXTURE_FLOAT,
        zrf::OpenGLCapabilities::TEXTURE_RG,         zrf::OpenGLCapabilities::TEXTURE_RECTANGLE,
        zrf::OpenGLCapabilities::GPU_SHADER4,        zrf::OpenGLCapabilities::FRAMEBUFFER_BLIT};
    for (zrf::OpenGLCapabilities::Capability flag : flags)
    {
        if (backendInfo.capabilityFlags & static_cast<int>(flag)) capabilities->addCapability(flag);
    }

    info->setOpenGLStrings(Convert::toZrfString(backendInfo.version), Convert::toZrfString(backendInfo.vendor),
                           Convert::toZrfString(backendInfo.renderer));
    info->setBackendDetails(Convert::toZrfString(backendInfo.backendDetails));
    return true;
}

zrf::OpenGLFixedFunctions* OpenGLFunctionsAdapter::fixedFunctions()
{
    return m_fixedFunctionsAdapter.get();
}

zrf::OpenGLAuxFunctions* OpenGLFunctionsAdapter::auxFunctions()
{
    return nullptr;
}

} // namespace vis
} // namespace orv
