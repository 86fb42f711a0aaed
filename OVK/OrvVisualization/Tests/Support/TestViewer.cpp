/*
 * Runs a component viewer on a native test context: the current-context and framebuffer hooks
 * forward to m_native, while redraw requests are only counted. A list of live viewers lets a new
 * one share OpenGL objects with an earlier one of the same group and profile. Construction does
 * not initialise the component's OpenGL side; makeCurrentAndInitialize() does that.
 */
#include "TestViewer.h"

#include "LibRender/zrfOpenGLContextGroup.h"

#include "Support/zrfTestOpenGLContext.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <vector>

namespace orv {
namespace vis {
namespace test {

namespace {
// The live viewers, to share each new context with another of its group.
std::vector<TestViewer*>& liveTestViewers()
{
    // Holds plain pointers without a lock, so viewers must not be created or destroyed on several
    // threads at once.
    static std::vector<TestViewer*> viewers;
    return viewers;
}
} // namespace

TestViewer::TestViewer(OpenGLContextGroup* contextGroup, int width, int height, bool coreProfile, TestViewer* shareWith)
    : ViewerUIFramework(contextGroup), m_nativeHostGroup(new zrf::OpenGLContextGroup), m_contextGroup(contextGroup), m_coreProfile(coreProfile)
{
    // The contexts of one group share their objects: a program or buffer made in one is used in all.
    if (!shareWith)
    {
        const std::vector<TestViewer*>& live = liveTestViewers();
        // Takes the earliest created match and passes over viewers whose native context is not
        // valid. A shareWith given by the caller skips this search and its checks.
        const auto sameGroup = std::find_if(live.begin(), live.end(), [&](TestViewer* viewer) {
            return viewer->m_contextGroup == contextGroup && viewer->m_coreProfile == coreProfile && viewer->isNativeValid();
        });
        if (sameGroup != live.end()) shareWith = *sameGroup;
    }
    m_native = new zrf::TestOpenGLContext(m_nativeHostGroup.p(), width, height, coreProfile, shareWith ? shareWith->m_native.p() : nullptr);
    // Joins the list only once m_native is set, because the search calls isNativeValid() on
    // entries.
    liveTestViewers().push_back(this);
}

TestViewer::~TestViewer()
{
    std::vector<TestViewer*>& live = liveTestViewers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // Releasing OpenGL objects needs their context current, so the shutdown is skipped when that
    // fails.
    if (m_native->makeCurrent()) shutdownComponentInternalOpenGL();
    // The local reference keeps the context alive through the group's shutdown call after the
    // member is cleared. From then on the forwarding methods must not be called, as they use
    // m_native unchecked.
    zrf::ref<zrf::TestOpenGLContext> native = m_native;
    m_native = nullptr;
    m_nativeHostGroup->contextAboutToBeShutdown(native.p());
    // The native context and its Qt context go with the last reference.
}

bool TestViewer::isNativeValid() const
{
    return m_native->isNativeValid();
}

QOpenGLContext* TestViewer::nativeContext()
{
    return m_native->nativeContext();
}

int TestViewer::width() const
{
    return m_native->width();
}

int TestViewer::height() const
{
    return m_native->height();
}

bool TestViewer::makeCurrentAndInitialize()
{
    return m_native->makeCurrent() && initializeComponentInternalOpenGL();
}

// Returns the image as constructed when the context cannot be made current. OpenGL reads from the
// bottom row up, so the data starts with the lowest row.
zrf::TestImage TestViewer::readBack()
{
    zrf::TestImage image(m_native->width(), m_native->height());
    if (!m_native->makeCurrent()) return image;
    QOpenGLFunctions* gl = m_native->nativeContext()->functions();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_native->defaultFramebufferObject());
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->glReadPixels(0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    return image;
}

void TestViewer::doRequestRedraw()
{
    ++redrawRequests;
}

void TestViewer::doRequestImmediateRedraw()
{
    ++immediateRedrawRequests;
}

bool TestViewer::doMakeCurrent()
{
    return m_native->makeCurrent();
}

bool TestViewer::doIsCurrent()
{
    return m_native->isCurrent();
}

unsigned int TestViewer::doGetDefaultFramebufferObject()
{
    return m_native->defaultFramebufferObject();
}

} // namespace test
} // namespace vis
} // namespace orv
