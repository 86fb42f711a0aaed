/*
 * Gives each OpenGL test an offscreen context in a context group of its own, and takes both down
 * again in the order OpenGL needs. The settings are read when the context is made, so a test
 * changes them before SetUp. Shutting down always happens with the context current, because the
 * group frees its objects through it. The drawing and reading helpers work on that same context,
 * through the group's function table.
 */
#include "zrfGLTestFixture.h"

#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfShader.h"
#include "LibRender/zrfShaderProgram.h"

namespace zrf {

namespace {
const unsigned int kFixtureFramebuffer = 0x8D40; // GL_FRAMEBUFFER
const unsigned int kFixtureRgba = 0x1908;        // GL_RGBA
const unsigned int kFixtureUnsignedByte = 0x1401; // GL_UNSIGNED_BYTE
const unsigned int kFixturePackAlignment = 0x0D05; // GL_PACK_ALIGNMENT
} // namespace

void GLTestFixture::SetUp()
{
    m_group = new OpenGLContextGroup;
    if (m_functions) m_group->setFunctions(m_functions);
    // The group owns the table from here on, so the fixture drops its pointer and cannot install
    // the same table in a second group.
    m_functions = nullptr;
    m_context = new TestOpenGLContext(m_group.p(), m_width, m_height, m_coreProfile);
    // A failed assertion leaves SetUp at once and the test body is skipped, but TearDown still
    // runs and has to cope with a half-built fixture.
    ASSERT_TRUE(m_context->isNativeValid()) << "no OpenGL context: is an X server (Xvfb) running?";
    ASSERT_TRUE(m_group->initializeContextGroup(m_context.p()));
}

void GLTestFixture::TearDown()
{
    if (m_context.notNull())
    {
        // A context that no longer belongs to a group is only released, not shut down a second
        // time.
        if (m_context->group())
        {
            m_context->makeCurrent();
            m_group->contextAboutToBeShutdown(m_context.p());
        }
        m_context = nullptr;
    }
    m_group = nullptr;
}

bool GLTestFixture::replaceContextAfterGroupCleanup()
{
    m_context->makeCurrent();
    m_group->contextAboutToBeShutdown(m_context.p());
    // Nothing of the old context may be left in the group, as the new one shares no objects with
    // it and old names would mean nothing there. On this early return the old context stays in
    // place.
    if (m_group->isContextGroupInitialized() || m_group->resourceManager()->hasAnyOpenGLResources()) return false;
    m_context->doneCurrent();
    m_context = new TestOpenGLContext(m_group.p(), m_width, m_height, m_coreProfile);
    // The order matters: the group is initialised through the context that is current.
    return m_context->isNativeValid() && m_context->makeCurrent() && m_group->initializeContextGroup(m_context.p());
}

unsigned int GLTestFixture::drainGLErrors()
{
    unsigned int first = 0;
    // The bound keeps a table that reports errors without end from hanging the test. A queue of
    // 1282, 1280, 0 returns 1282, the first, and is empty afterwards.
    for (int i = 0; i < 32; ++i)
    {
        const unsigned int error = m_context->functions()->glGetError();
        if (error == 0) break;
        if (first == 0) first = error;
    }
    return first;
}

void GLTestFixture::clearWindow(float r, float g, float b, float a)
{
    OpenGLFunctions* gl = m_context->functions();
    // The viewport and clear values set here stay in force for the test's drawing. Scissor test
    // and write masks are not reset, so they still limit the clear.
    gl->glBindFramebuffer(kFixtureFramebuffer, m_context->defaultFramebufferObject());
    gl->glViewport(0, 0, m_width, m_height);
    gl->glClearColor(r, g, b, a);
    gl->glClearDepth(1.0);
    gl->glClear(0x00004000 | 0x00000100); // colour and depth
}

TestImage GLTestFixture::readBack()
{
    m_context->functions()->glBindFramebuffer(kFixtureFramebuffer, m_context->defaultFramebufferObject());
    return readBound(m_width, m_height);
}

TestImage GLTestFixture::readBound(int width, int height)
{
    TestImage image(width, height);
    OpenGLFunctions* gl = m_context->functions();
    // Rows must lie without gaps, as TestImage holds them. Under an alignment of 8 left by a test,
    // a 3-pixel row of 12 bytes would be padded to 16 and overrun the image.
    gl->glPixelStorei(kFixturePackAlignment, 1);
    gl->glReadPixels(0, 0, width, height, kFixtureRgba, kFixtureUnsignedByte, image.data());
    return image;
}

void GLTestFixture::overrideLegacyCapabilities()
{
    OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(1, 1, true);
    m_group->setOverriddenCapabilities(caps);
}

ref<ShaderProgram> GLTestFixture::makeProgram(const char* vs, const char* fs, const char* name)
{
    ref<ShaderProgram> program = new ShaderProgram(name);
    program->addShader(new Shader(Shader::VERTEX_SHADER, "vs", vs));
    program->addShader(new Shader(Shader::FRAGMENT_SHADER, "fs", fs));
    return program;
}

} // namespace zrf
