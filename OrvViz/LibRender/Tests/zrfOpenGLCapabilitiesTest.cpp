/*
 * Checks version and capability bookkeeping, the naming of error codes and two static decisions of
 * the GLEW backend, all without creating an OpenGL context. The tests work on plain value objects
 * and literals, so the results depend on no driver. Detection records are filled in by hand and
 * turned into capabilities by configureCapabilities, which lets one machine play a 4.1, a 2.1 and
 * a core-profile context.
 */
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions_glew.h"

#include <gtest/gtest.h>

using zrf::OpenGLCapabilities;

TEST(OpenGLCapabilities, DefaultIsDesktop10WithoutAnything)
{
    const OpenGLCapabilities caps;
    EXPECT_EQ(1u, caps.majorOpenGLVer());
    EXPECT_EQ(0u, caps.minorOpenGLVer());
    EXPECT_FALSE(caps.supportsShaderBasedPipeline());
    EXPECT_TRUE(caps.isDesktopOpenGL());
    EXPECT_FALSE(caps.supportsFixedFunction());
    // Doubling from 1 to 32 visits the six single-bit values 1, 2, 4, 8, 16 and 32; a capability
    // with a higher bit would not be covered.
    for (int bit = 1; bit <= 32; bit <<= 1) EXPECT_FALSE(caps.hasCapability(static_cast<OpenGLCapabilities::Capability>(bit)));
}

TEST(OpenGLCapabilities, VersionQueriesOnDesktopAndES)
{
    OpenGLCapabilities desktop;
    desktop.configureDesktopOpenGLSupport(3, 3, true);
    // The major number decides first: 2.9 is covered by 3.3 although its minor is larger, while
    // 3.4 and 4.0 are newer and fail.
    EXPECT_TRUE(desktop.supportsDesktopOpenGLVer(3, 2));
    EXPECT_TRUE(desktop.supportsDesktopOpenGLVer(2, 9));
    EXPECT_FALSE(desktop.supportsDesktopOpenGLVer(3, 4));
    EXPECT_FALSE(desktop.supportsDesktopOpenGLVer(4, 0));
    EXPECT_FALSE(desktop.supportsOpenGLESVer(2, 0));

    // Starting from a copy of the desktop object shows that switching to ES replaces the earlier
    // state: fixed function was on and goes off, and even desktop 1.0 is refused.
    OpenGLCapabilities es = desktop;
    es.configureOpenGLESSupport(3, 0);
    EXPECT_FALSE(es.supportsFixedFunction());
    EXPECT_FALSE(es.supportsDesktopOpenGLVer(1, 0));
    EXPECT_TRUE(es.supportsOpenGLESVer(3, 0));
    EXPECT_TRUE(es.supportsShaderBasedPipeline());

    // The default object is desktop 1.0 and the other is ES 1.0, so equal version numbers alone do
    // not make two objects equal.
    OpenGLCapabilities a, b;
    b.configureOpenGLESSupport(1, 0);
    EXPECT_NE(a, b);
}

TEST(OpenGLCapabilities, CombinedBitsMatchAnyAndRemoveClears)
{
    OpenGLCapabilities caps;
    caps.addCapability(OpenGLCapabilities::TEXTURE_RG);
    // hasCapability is true as soon as one of the bits is set, so a caller that needs both must
    // ask for each. Removing the pair clears the bit that is set and accepts the one that is not.
    const auto combined = static_cast<OpenGLCapabilities::Capability>(OpenGLCapabilities::TEXTURE_RG | OpenGLCapabilities::GPU_SHADER4);
    EXPECT_TRUE(caps.hasCapability(combined));
    EXPECT_FALSE(caps.hasCapability(OpenGLCapabilities::GPU_SHADER4));
    caps.removeCapability(combined);
    EXPECT_FALSE(caps.hasCapability(OpenGLCapabilities::TEXTURE_RG));
}

TEST(OpenGLError, ErrorNames)
{
    EXPECT_EQ(zrf::String("GL_NO_ERROR"), zrf::OpenGLError::mapOpenGLErrorToString(0));
    EXPECT_EQ(zrf::String("GL_INVALID_ENUM"), zrf::OpenGLError::mapOpenGLErrorToString(0x0500));
    EXPECT_EQ(zrf::String("GL_OUT_OF_MEMORY"), zrf::OpenGLError::mapOpenGLErrorToString(0x0505));
    // Codes without a name come back as hexadecimal text padded to four digits, which keeps them
    // searchable in a log.
    EXPECT_EQ(zrf::String("0x0506"), zrf::OpenGLError::mapOpenGLErrorToString(0x0506));
    EXPECT_EQ(zrf::String("0x8031"), zrf::OpenGLError::mapOpenGLErrorToString(0x8031));
}

TEST(OpenGLFunctionsGlew, FramebufferBindWorkaroundRule)
{
    struct Case
    {
        const char* vendor;
        const char* renderer;
        bool extFbo;
        bool expected;
    };
    // Each of the middle rows changes one input of the first and loses the workaround. The last
    // row shows that a vendor starting with Intel and a renderer containing Intel(R) are not
    // enough.
    const Case cases[] = {
        { "Intel", "Intel(R) HD Graphics 620", true, true },
        { "Intel", "Intel(R) UHD Graphics 620", true, true },
        { "Mesa", "Intel(R) HD Graphics 620", true, false },
        { "Intel", "Intel(R) HD Graphics 620", false, false },
        { "Intel Open Source Technology Center", "Mesa DRI Intel(R) Iris", true, false },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, zrf::OpenGLFunctions_glew::needsExtForFramebufferBind(c.vendor, c.renderer, c.extFbo))
            << c.vendor << " / " << c.renderer;
    }
}

TEST(OpenGLFunctionsGlew, CapabilitiesFromDetection)
{
    zrf::glew_backend::Detection d41;
    d41.majorVersion = 4;
    d41.minorVersion = 1;
    OpenGLCapabilities caps41;
    zrf::OpenGLFunctions_glew::configureCapabilities(d41, &caps41);
    EXPECT_TRUE(caps41.supportsDesktopOpenGLVer(4, 1));
    EXPECT_TRUE(caps41.supportsFixedFunction());
    // The test sets no extension flag, so version 4.1 alone has to bring all six capabilities.
    for (int bit = 1; bit <= 32; bit <<= 1) EXPECT_TRUE(caps41.hasCapability(static_cast<OpenGLCapabilities::Capability>(bit)));

    zrf::glew_backend::Detection d21;
    d21.majorVersion = 2;
    d21.minorVersion = 1;
    d21.arbFramebufferObject = true;
    d21.arbTextureRectangle = true;
    OpenGLCapabilities caps21;
    zrf::OpenGLFunctions_glew::configureCapabilities(d21, &caps21);
    EXPECT_EQ(2u, caps21.majorOpenGLVer());
    EXPECT_EQ(1u, caps21.minorOpenGLVer());
    EXPECT_TRUE(caps21.hasCapability(OpenGLCapabilities::FRAMEBUFFER_OBJECT));
    EXPECT_TRUE(caps21.hasCapability(OpenGLCapabilities::TEXTURE_RECTANGLE));
    // At 2.1 the version does not imply these four, and no extension flag was set for them, unlike
    // the two checked above.
    for (auto bit : { OpenGLCapabilities::TEXTURE_FLOAT, OpenGLCapabilities::TEXTURE_RG, OpenGLCapabilities::GPU_SHADER4,
                      OpenGLCapabilities::FRAMEBUFFER_BLIT })
        EXPECT_FALSE(caps21.hasCapability(bit));

    // A core-profile context has no fixed-function pipeline.
    zrf::glew_backend::Detection core = d41;
    core.coreProfile = true;
    OpenGLCapabilities coreCaps;
    zrf::OpenGLFunctions_glew::configureCapabilities(core, &coreCaps);
    EXPECT_FALSE(coreCaps.supportsFixedFunction());
}
