#pragma once

// A viewer for tests of what asks a view to redraw: it only counts redraw requests (each notification of a
// view that shows a model asks for one). Its context, with the given capabilities, is never current, so
// nothing is drawn. Header only, so that the tests of the libraries above this one can use it too.

#include "OrvVisualization/Viewer.h"

#include "LibCore/zrfRef.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"

namespace orv {
namespace vis {
namespace test {

class NeverCurrentContext : public zrf::OpenGLContext
{
public:
    explicit NeverCurrentContext(zrf::OpenGLContextGroup* group) : zrf::OpenGLContext(group) {}
    bool makeCurrent() override { return false; }
    bool isCurrent() const override { return false; }
};

class CountingViewer : public Viewer
{
public:
    explicit CountingViewer(unsigned int major = 3, unsigned int minor = 3, bool fixedFunction = true)
        : m_group(new zrf::OpenGLContextGroup)
    {
        zrf::OpenGLCapabilities capabilities;
        capabilities.configureDesktopOpenGLSupport(major, minor, fixedFunction);
        m_group->setOverriddenCapabilities(capabilities);
        m_context = new NeverCurrentContext(m_group.p());
    }
    ~CountingViewer() override { m_group->contextAboutToBeShutdown(m_context.p()); }

    void internal_requestRedraw() override { ++redraws; }
    void internal_requestImmediateRedraw() override {}
    bool internal_makeOpenGLContextCurrent() override { return false; }
    zrf::OpenGLContext* internal_zrfOpenGLContext() override { return m_context.p(); }

    int redraws = 0;

private:
    zrf::ref<zrf::OpenGLContextGroup> m_group;
    zrf::ref<NeverCurrentContext> m_context;
};

} // namespace test
} // namespace vis
} // namespace orv
