/*
 * Sets up a window filled by one SXViewports over its own context group. The constructor leaves it
 * hidden and without a layout; configureAndShow picks one and may be called repeatedly on the same
 * scene.
 */
#include "ViewportsTestSupport.h"

#include "SXApplication.h"
#include "SXViewports.h"
#include "ViewerTestSupport.h"

#include "OrvVisualization/VisualizationComponent.h"

#include <QHBoxLayout>
#include <QTest>

namespace viewports_test {

ViewportsScene::ViewportsScene(int width, int height) : m_viewports(nullptr)
{
    viewer_test::ensureViewerApplication();
    m_group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&m_backend);
    m_window.reset(new QWidget);
    m_window->resize(width, height);
    QHBoxLayout* layout = new QHBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The window owns the viewports as its child, so m_viewports is a plain pointer that dies with
    // m_window.
    m_viewports = new SXViewports(m_window.get(), m_group.get(), SXApplication::instance()->viewManager(), true);
    layout->addWidget(m_viewports);
}

ViewportsScene::~ViewportsScene()
{
    // The widgets and their GL resources go before the group.
    m_window.reset();
    m_group = nullptr;
}

bool ViewportsScene::valid() const
{
    return m_group.notNull();
}

orv::vis::OpenGLContextGroup* ViewportsScene::group()
{
    return m_group.get();
}

QWidget& ViewportsScene::window()
{
    return *m_window;
}

SXViewports& ViewportsScene::viewports()
{
    return *m_viewports;
}

// The number is cast without a range check, so callers must pass a valid SXViewportConfig value.
// False means the window wasn't exposed in time.
bool ViewportsScene::configureAndShow(int config)
{
    m_viewports->configure(static_cast<SXViewportConfig>(config));
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window.get());
}

} // namespace viewports_test
