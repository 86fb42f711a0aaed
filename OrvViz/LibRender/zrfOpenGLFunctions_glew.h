#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfOpenGLBackend_glew.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

class Logger;
class OpenGLFixedFunctions_glew;
class OpenGLAuxFunctions_glew;

// The built-in function table: entry points resolved through GLEW.
class OpenGLFunctions_glew : public OpenGLFunctions
{
public:
    OpenGLFunctions_glew();
    ~OpenGLFunctions_glew() override;
    OpenGLFunctions_glew(const OpenGLFunctions_glew&) = delete;
    OpenGLFunctions_glew& operator=(const OpenGLFunctions_glew&) = delete;

    bool initializeFunctions(OpenGLContext* currentContext, OpenGLCapabilities* capabilities, OpenGLInfo* info) override;
    OpenGLFixedFunctions* fixedFunctions() override;
    OpenGLAuxFunctions* auxFunctions() override;

    bool useExtForFramebufferBind() const { return m_useExtForFramebufferBind; }
    // The framebuffer-bind workaround rule on the driver's vendor and renderer strings.
    static bool needsExtForFramebufferBind(const String& vendor, const String& renderer, bool hasExtFramebufferObject);
    // Version, fixed-function support and capability bits from what GLEW reported.
    static void configureCapabilities(const glew_backend::Detection& detection, OpenGLCapabilities* capabilities);

    ZRF_OGL_FUNCTION_SLOTS(ZRF_OGL_DECLARE_OVERRIDE_SLOT)

private:
    bool initializeGLEW();
    bool initializeWGLEW();
    void configureCapablititesFromGLEW(OpenGLCapabilities* capabilities) const;
    void configureWorkarounds();
    void deleteAndGroundMembers();
    void checkInitErrors();

    // GLEW 2 keeps its flags process-wide: this marks a successful glewContextInit().
    bool m_glewContextStruct;
    OpenGLFixedFunctions_glew* m_fixedFunctions;
    OpenGLAuxFunctions_glew* m_auxFunctions;
    bool m_useExtForFramebufferBind;
    ref<Logger> m_logger;
    OpenGLEntryPoints m_entryPoints;
};

} // namespace zrf
