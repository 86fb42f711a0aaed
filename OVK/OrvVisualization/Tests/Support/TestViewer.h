#pragma once

// A toolkit viewer for tests: its hooks make an offscreen Qt OpenGL context current and give that
// context's colour+depth target as the default framebuffer.

#include "OrvVisualization/ViewerUIFramework.h"

#include "LibCore/zrfRef.h"

#include "Support/zrfTestImage.h"

class QOpenGLContext;

namespace zrf {
class OpenGLContextGroup;
class TestOpenGLContext;
} // namespace zrf

namespace orv {
namespace vis {
namespace test {

class TestViewer : public ViewerUIFramework
{
public:
    // shareWith: a viewer whose context objects this one shares. When null, the viewer shares with a
    // live viewer of the same component group and profile, as the contexts of one group do in the
    // application.
    TestViewer(OpenGLContextGroup* contextGroup, int width, int height, bool coreProfile = false, TestViewer* shareWith = nullptr);
    // Shuts the viewer's OpenGL down with its context current, as a toolkit widget does, then
    // destroys the context.
    ~TestViewer() override;

    // Whether the native context and its target were made.
    bool isNativeValid() const;
    QOpenGLContext* nativeContext();
    int width() const;
    int height() const;
    // Makes the context current and initialises the component's OpenGL in it.
    bool makeCurrentAndInitialize();
    // Reads the viewer's target through its own context, row 0 at the bottom.
    zrf::TestImage readBack();

    int redrawRequests = 0;
    int immediateRedrawRequests = 0;

protected:
    void doRequestRedraw() override;
    void doRequestImmediateRedraw() override;
    bool doMakeCurrent() override;
    bool doIsCurrent() override;
    unsigned int doGetDefaultFramebufferObject() override;

private:
    // The native context lives in a framework group of its own, which is never initialised: only
    // the viewer's forwarding context is registered in the component's group.
    zrf::ref<zrf::OpenGLContextGroup> m_nativeHostGroup;
    zrf::ref<zrf::TestOpenGLContext> m_native;
    OpenGLContextGroup* m_contextGroup;
    bool m_coreProfile;
};

} // namespace test
} // namespace vis
} // namespace orv
