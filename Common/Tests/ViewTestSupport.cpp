/*
 * Sets up a manager, one view and an OpenGL viewer for tests, optionally assigns a case to the
 * view, and turns renders into pixels that can be compared. Scenes share one context group through
 * testContextGroup(). Constructing a scene does not report failure, so valid() has to be checked
 * before rendering or projecting.
 */
#include "ViewTestSupport.h"

#include "CommonTestSupport.h"

#include "OrvVisualization/Camera.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"
#include "OrvVisualization/Tests/Support/TestViewer.h"

#include <cmath>
#include <cstdlib>

namespace cmxtest {

orv::vis::OpenGLContextGroup* testContextGroup()
{
    // The static reference keeps the group alive between calls, and a null result from creation is
    // tried again on the next call.
    static orv::PtrRef<orv::vis::OpenGLContextGroup> group;
    if (group.isNull()) group = orv::vis::VisualizationComponent::createOpenGLContextGroup();
    return group.get();
}

bool attachToTestViewer(cmx::View* view, orv::vis::test::TestViewer* viewer, int size)
{
    // Returning early leaves the view unattached, which ViewScene::valid() later detects through
    // attachedViewer().
    if (!viewer->isNativeValid() || !viewer->makeCurrentAndInitialize()) return false;
    view->view()->attachToViewer(viewer);
    view->view()->camera()->setViewport(0, 0, size, size);
    return true;
}

orv::PtrRef<orv::Image> renderTestView(cmx::View* view)
{
    orv::PtrRef<orv::Image> image = new orv::Image;
    if (!view->view()->renderToImage(image.get())) image->clear();
    return image;
}

ViewScene::ViewScene() : m_view(nullptr)
{
    startComponents();
    m_viewer.reset(new orv::vis::test::TestViewer(testContextGroup(), VIEW_TEST_SIZE, VIEW_TEST_SIZE));
    m_manager = new cmx::ViewManager;
    m_view = m_manager->createView(1);
    attachToTestViewer(m_view, m_viewer.get(), VIEW_TEST_SIZE);
}

ViewScene::~ViewScene()
{
    // Detach while m_viewer still exists; it is destroyed only after this body finishes.
    if (m_view) m_view->view()->detachFromViewer();
    // Views and their manager reference each other until the manager lets its views go.
    m_manager->clear();
    m_view = nullptr;
    m_manager = nullptr;
}

bool ViewScene::valid() const
{
    return m_viewer && m_viewer->isNativeValid() && m_view && m_view->view()->attachedViewer();
}

cmx::ViewManager* ViewScene::manager()
{
    return m_manager.get();
}

cmx::View* ViewScene::view()
{
    return m_view;
}

orv::PtrRef<orv::Image> ViewScene::render()
{
    return renderTestView(m_view);
}

bool ViewScene::windowPosition(const orv::Vec3d& point, int* x, int* y)
{
    orv::Vec3d window;
    // On failure x and y keep their previous values.
    if (!m_view->view()->camera()->project(point, &window)) return false;
    *x = static_cast<int>(std::lround(window.x()));
    *y = static_cast<int>(std::lround(window.y()));
    return true;
}

CaseViewScene::CaseViewScene(const CaseTestOptions& options) : caseObj(buildTestCase(options))
{
    if (scene.valid() && caseObj.notNull()) scene.view()->assignCase(caseObj.get(), true, true, nullptr);
}

bool CaseViewScene::valid() const
{
    return scene.valid() && caseObj.notNull();
}

cmx::View* CaseViewScene::view()
{
    return scene.view();
}

orv::Vec3d viewDirection(cmx::View* view, orv::Vec3d* eye)
{
    orv::Vec3d eyePosition, vrp, up;
    view->view()->camera()->toLookAt(&eyePosition, &vrp, &up);
    // Points from the eye towards the reference point, and is scaled to unit length below.
    orv::Vec3d direction = vrp - eyePosition;
    direction.normalize();
    if (eye) *eye = eyePosition;
    return direction;
}

ViewRgb viewPixel(const orv::Image& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= static_cast<int>(image.width()) || y >= static_cast<int>(image.height())) return {-1, -1, -1};
    // Rows are contiguous with four bytes per pixel: at width 100, x 3, y 2 the offset is (200 +
    // 3) * 4 = 812.
    const unsigned char* pixel = image.rawPointer() + (static_cast<size_t>(y) * image.width() + static_cast<size_t>(x)) * 4;
    return {pixel[0], pixel[1], pixel[2]};
}

bool viewRgbNear(const ViewRgb& a, const ViewRgb& b, int tolerance)
{
    for (size_t i = 0; i < 3; ++i)
    {
        // The limit is inclusive for each channel: with tolerance 5, 10 matches 15 but not 16.
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    }
    return true;
}

} // namespace cmxtest
