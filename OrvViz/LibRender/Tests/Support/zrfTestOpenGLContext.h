#pragma once

#include "LibRender/zrfOpenGLContext.h"

#include "Tests/Support/OpenGLErrorCheck.h"

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace zrf {

// An offscreen Qt OpenGL context whose "window" is a colour+depth framebuffer object of a given size.
// An OpenGL error left in it fails the running test (read at the end of each test and when it goes).
class TestOpenGLContext : public OpenGLContext, private orv::test::OpenGLErrorSource
{
public:
    // shareWith: an existing test context whose objects this one shares (may be null).
    TestOpenGLContext(OpenGLContextGroup* group, int width, int height, bool coreProfile = false, TestOpenGLContext* shareWith = nullptr);
    ~TestOpenGLContext() override;

    bool makeCurrent() override;
    bool isCurrent() const override;
    unsigned int defaultFramebufferObject() const override;

    // True when the native context was created and made current at least once.
    bool isNativeValid() const { return m_valid; }
    void doneCurrent();
    int width() const { return m_width; }
    int height() const { return m_height; }
    QOpenGLContext* nativeContext() { return m_context.get(); }

private:
    void checkOpenGLErrors() override;

    int m_width;
    int m_height;
    bool m_valid;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
};

} // namespace zrf
