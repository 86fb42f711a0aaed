/*
 * Ties one forwarding context to a viewer and its context group, and passes redraw and
 * make-current requests on to the toolkit's hooks. The constructor makes the context,
 * initialisation hands it to the group, and shutdown reports it to the group and drops it. A
 * failed check goes to the framework's assert handler and the method then returns early, so
 * callers must look at the result.
 */
#include "OrvVisualization/ViewerUIFramework.h"

#include "OrvVisualization/OpenGLContextGroup_p.h"
#include "OrvVisualization/OpenGLInfo.h"
#include "OrvVisualization/ViewerUIFramework_p.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfOpenGLContextGroup.h"

// Reports text (the condition as written in the messages) and returns value when cond fails.
#define ORV_VIS_VIEWER_CHECK(cond, text, ...) \
    do { \
        if (!(cond)) { \
            ::zrf::Assert::handleFailedAssert(__FILE__, __LINE__, text, nullptr); \
            return __VA_ARGS__; \
        } \
    } while (false)

namespace orv {
namespace vis {

namespace {
// Shared by the methods that test the same condition; the text names the full expression even
// where the code compares a local copy.
const char* const VIEWER_GROUP_CONDITION = "m_pimpl->m_orvOpenGLContextGroup";
const char* const VIEWER_SAME_GROUP_CONDITION =
    "myOwnerZrfContextGroup == m_pimpl->m_orvOpenGLContextGroup->internal_zrfOpenGLContextGroup()";
} // namespace

ViewerUIFramework::ViewerUIFramework(OpenGLContextGroup* contextGroup) : m_pimpl(new ViewerUIFrameworkPrivate)
{
    m_pimpl->m_orvOpenGLContextGroup = contextGroup;
    ORV_VIS_VIEWER_CHECK(m_pimpl->m_orvOpenGLContextGroup.notNull(), VIEWER_GROUP_CONDITION);
    // The toolkit class is not constructed yet, so its hooks cannot be reached through this
    // pointer until construction has finished.
    m_pimpl->m_forwardingZrfOGLContext = new ForwardingOpenGLContext(contextGroup->internal_zrfOpenGLContextGroup(), this);
}

// Does not call shutdown: the toolkit class, and its hooks with it, is already gone here.
ViewerUIFramework::~ViewerUIFramework()
{
}

bool ViewerUIFramework::initializeComponentInternalOpenGL()
{
    ORV_VIS_VIEWER_CHECK(m_pimpl->m_orvOpenGLContextGroup.notNull(), VIEWER_GROUP_CONDITION, false);
    zrf::OpenGLContextGroup* groupOfViewer = m_pimpl->m_orvOpenGLContextGroup->internal_zrfOpenGLContextGroup();
    // Null after a shutdown, so a viewer can be initialised again with a new context.
    if (m_pimpl->m_forwardingZrfOGLContext.isNull())
    {
        m_pimpl->m_forwardingZrfOGLContext = new ForwardingOpenGLContext(groupOfViewer, this);
    }

    zrf::OpenGLContextGroup* myOwnerZrfContextGroup = m_pimpl->m_forwardingZrfOGLContext->group();
    ORV_VIS_VIEWER_CHECK(myOwnerZrfContextGroup, "myOwnerZrfContextGroup", false);
    ORV_VIS_VIEWER_CHECK(myOwnerZrfContextGroup == groupOfViewer, VIEWER_SAME_GROUP_CONDITION, false);
    return myOwnerZrfContextGroup->initializeContextGroup(m_pimpl->m_forwardingZrfOGLContext.p());
}

void ViewerUIFramework::shutdownComponentInternalOpenGL()
{
    // A repeated shutdown ends here.
    if (m_pimpl->m_forwardingZrfOGLContext.isNull()) return;

    // The framework wants the caller to hold a reference besides the group's.
    zrf::ref<ForwardingOpenGLContext> context = m_pimpl->m_forwardingZrfOGLContext;
    zrf::OpenGLContextGroup* myOwnerZrfContextGroup = context->group();
    if (myOwnerZrfContextGroup)
    {
        // A mismatch is only reported; shutdown goes on with the group the context itself names.
        // The null test must come first, as the comparison dereferences the viewer's group.
        if (m_pimpl->m_orvOpenGLContextGroup.isNull() ||
            myOwnerZrfContextGroup != m_pimpl->m_orvOpenGLContextGroup->internal_zrfOpenGLContextGroup())
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, VIEWER_SAME_GROUP_CONDITION, nullptr);
        }
        myOwnerZrfContextGroup->contextAboutToBeShutdown(context.p());
    }
    // The local reference keeps the context alive until the method returns.
    m_pimpl->m_forwardingZrfOGLContext = nullptr;
}

OpenGLInfo ViewerUIFramework::openGLInfo() const
{
    // After a shutdown there is no context, so this reports a failed check and returns a default
    // info.
    const ForwardingOpenGLContext* myContext = m_pimpl->m_forwardingZrfOGLContext.p();
    ORV_VIS_VIEWER_CHECK(myContext, "myContext", OpenGLInfo());
    const zrf::OpenGLContextGroup* myOwnerContextGroup = myContext->group();
    ORV_VIS_VIEWER_CHECK(myOwnerContextGroup, "myOwnerContextGroup", OpenGLInfo());
    return OpenGLContextGroupPrivate::toOpenGLInfo(*myOwnerContextGroup);
}

void ViewerUIFramework::internal_requestRedraw()
{
    doRequestRedraw();
}

void ViewerUIFramework::internal_requestImmediateRedraw()
{
    doRequestImmediateRedraw();
}

bool ViewerUIFramework::internal_makeOpenGLContextCurrent()
{
    return doMakeCurrent();
}

zrf::OpenGLContext* ViewerUIFramework::internal_zrfOpenGLContext()
{
    ORV_VIS_VIEWER_CHECK(m_pimpl->m_forwardingZrfOGLContext.notNull(), "m_pimpl->m_forwardingZrfOGLContext", nullptr);
    return m_pimpl->m_forwardingZrfOGLContext.p();
}

} // namespace vis
} // namespace orv
