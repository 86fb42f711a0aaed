#include "Plot2dTestSupport.h"

#include "OrvPlot2d/Plot2dComponent.h"

#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "Support/TestViewer.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"

#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfMatrix4.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfViewport.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <cstdlib>

namespace orv {
namespace plt {
namespace test {

const std::array<int, 4> PLOT_TEST_SCENE_COLOR = {128, 128, 128, 255};

PtrRef<Instance> startPlotTestComponents(bool startPlotComponent)
{
    InitializationOptions options;
    options.setFailedAssertAction(InitializationOptions::CONTINUE);
    PtrRef<Instance> instance = CoreComponent::initialize(options);
    vis::VisualizationComponent::initialize(instance.get());
    if (startPlotComponent) Plot2dComponent::initialize(instance.get());
    return instance;
}

PlotTestWindow::PlotTestWindow(int width, int height, bool fixedFunctionOnly)
{
    m_group = fixedFunctionOnly ? vis::VisualizationComponent::internal_createOpenGLContextGroupLimitedToFixedFunction()
                                : vis::VisualizationComponent::createOpenGLContextGroup();
    m_viewer.reset(new vis::test::TestViewer(m_group.get(), width, height));
    m_valid = m_viewer->isNativeValid() && m_viewer->makeCurrentAndInitialize();

    zrf::ref<zrf::Camera> camera = new zrf::Camera;
    camera->setViewport(0, 0, static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    camera->setProjectionAsPixelExact2D();
    camera->setViewMatrix(zrf::Mat4d::IDENTITY);
    const auto& c = PLOT_TEST_SCENE_COLOR;
    camera->viewport()->setClearColor(zrf::Color4f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f));

    m_rendering = new zrf::Rendering("PlotTestWindow");
    m_rendering->setCamera(camera.p());
    m_rendering->setScene(new zrf::Scene);
    m_rendering->setClearMode(zrf::Viewport::CLEAR_COLOR_DEPTH);
}

PlotTestWindow::~PlotTestWindow()
{
    // The items and the rendering go before the viewer shuts its OpenGL down.
    m_rendering = nullptr;
    m_viewer.reset();
}

void PlotTestWindow::addOverlayItem(zrf::OverlayItem* item, zrf::OverlayItem::LayoutCorner corner)
{
    m_rendering->addOverlayItem(item, corner, zrf::OverlayItem::HORIZONTAL);
}

zrf::TestImage PlotTestWindow::render()
{
    if (m_valid && m_viewer->internal_makeOpenGLContextCurrent()) m_rendering->render(m_viewer->internal_zrfOpenGLContext());
    return m_viewer->readBack();
}

zrf::OpenGLContext* PlotTestWindow::context()
{
    return m_viewer->internal_zrfOpenGLContext();
}

bool plotPixelIs(const zrf::TestImage& image, int x, int y, const std::array<int, 3>& rgb, int tolerance)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return false;
    const uint8_t* p = image.pixel(x, y);
    for (int i = 0; i < 3; ++i)
        if (std::abs(static_cast<int>(p[i]) - rgb[i]) > tolerance) return false;
    return true;
}

} // namespace test
} // namespace plt
} // namespace orv
