#pragma once

#include "LibCore/zrfObject.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "zrfTestImage.h"
#include "zrfTestOpenGLContext.h"

#include <gtest/gtest.h>

namespace zrf {

class OpenGLFunctions;
class ShaderProgram;

// Test fixture with a current offscreen context in an initialised context group.
// Set m_width, m_height, m_coreProfile or m_functions before SetUp to change the defaults.
class GLTestFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The group's first context, current.
    TestOpenGLContext* context() { return m_context.p(); }
    OpenGLContextGroup* group() { return m_group.p(); }

    // Binds the window framebuffer, sets the viewport and clears colour and depth.
    void clearWindow(float r, float g, float b, float a = 1.0f);
    // Reads the window framebuffer back as RGBA.
    TestImage readBack();
    // Reads the bottom-left width x height pixels of the bound framebuffer as RGBA.
    TestImage readBound(int width, int height);
    // Makes the group report a desktop 1.1 context with the fixed-function pipeline only.
    void overrideLegacyCapabilities();
    // Shuts the current context down as the group's last, so that the group deletes every OpenGL object
    // through it, then makes a new context that shares nothing with it current and initialises the group
    // in it, as when the only viewer moves to another window. False when the new context failed.
    bool replaceContextAfterGroupCleanup();
    // GL_NO_ERROR, or the first error code of the context's queue (the queue is drained).
    unsigned int drainGLErrors();
    // An unlinked program of one vertex and one fragment shader.
    static ref<ShaderProgram> makeProgram(const char* vs, const char* fs, const char* name = "test");

    int m_width = 128;
    int m_height = 128;
    bool m_coreProfile = false;
    // A table to install in the group (owned by the group afterwards); null uses the built-in one.
    OpenGLFunctions* m_functions = nullptr;

    ref<OpenGLContextGroup> m_group;
    ref<TestOpenGLContext> m_context;
};

} // namespace zrf
