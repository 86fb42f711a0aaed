/*
 * Starts the components for plot tests and draws overlay items into an image that can be examined.
 * PlotTestWindow owns a viewer and a view with a plain background; addOverlayItem wraps a
 * framework item so that the view's overlay accepts it, and render draws and reads back.
 * plotPixelIs then compares single pixels of the result.
 */
#include "Plot2dTestSupport.h"

#include "OrvPlot2d/Plot2dComponent.h"

#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/OverlayItem.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "Support/TestViewer.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"

#include "LibRender/zrfOverlayItem.h"

#include <cstdlib>

namespace orv {
namespace plt {
namespace test {

const std::array<int, 4> PLOT_TEST_SCENE_COLOR = {128, 128, 128, 255};

PtrRef<Instance> startPlotTestComponents(bool startPlotComponent)
{
    InitializationOptions options;
    // Tests provoke failed assertions on purpose and look at what follows, so execution must go
    // on.
    options.setFailedAssertAction(InitializationOptions::CONTINUE);
    // The core comes first because it creates the instance that the other components are started
    // with.
    PtrRef<Instance> instance = CoreComponent::initialize(options);
    vis::VisualizationComponent::initialize(instance.get());
    if (startPlotComponent) Plot2dComponent::initialize(instance.get());
    return instance;
}

namespace {

// A framework overlay item under test, shown by a view as the component's own items are.
class PlotTestOverlayItem : public vis::OverlayItem
{
public:
    explicit PlotTestOverlayItem(zrf::OverlayItem* item) : m_item(item) {}

    // The size is the item's own hint, and the setters ignore their arguments, so the overlay
    // cannot resize the item under test.
    unsigned int width() const override { return m_item.p()->sizeHint().x(); }
    unsigned int height() const override { return m_item.p()->sizeHint().y(); }
    void setSize(unsigned int, unsigned int) override {}
    int priority() const override { return 0; }
    void setPriority(int) override {}
    zrf::OverlayItem* internal_zrfOverlayItem() override { return m_item.p(); }

private:
    // The counted reference keeps the item alive for as long as the wrapper exists.
    zrf::ref<zrf::OverlayItem> m_item;
};

} // namespace

PlotTestWindow::PlotTestWindow(int width, int height, bool fixedFunctionOnly)
{
    m_group = fixedFunctionOnly ? vis::VisualizationComponent::internal_createOpenGLContextGroupLimitedToFixedFunction()
                                : vis::VisualizationComponent::createOpenGLContextGroup();
    m_viewer.reset(new vis::test::TestViewer(m_group.get(), width, height));
    // The context is made current only if the native window is valid; render() skips drawing when
    // either step failed.
    m_valid = m_viewer->isNativeValid() && m_viewer->makeCurrentAndInitialize();

    // Plots are drawn as a view draws them: over its scene (here empty, of one colour), in its overlay.
    m_view = new vis::View;
    m_view->attachToViewer(m_viewer.get());
    m_view->camera()->setViewport(0, 0, static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    const auto& c = PLOT_TEST_SCENE_COLOR;
    m_view->setBackground(vis::Background::createSingleColor(Color3f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f)));
}

PlotTestWindow::~PlotTestWindow()
{
    // The view and its items go before the viewer shuts its OpenGL down.
    if (m_view.notNull()) m_view->detachFromViewer();
    m_view = nullptr;
    m_viewer.reset();
}

void PlotTestWindow::addOverlayItem(zrf::OverlayItem* item, zrf::OverlayItem::LayoutCorner corner)
{
    PtrRef<vis::OverlayItem> wrapped = new PlotTestOverlayItem(item);
    // The corner is converted by number, so both enumerations must keep the same values in the
    // same order.
    m_view->overlay()->addItem(wrapped.get(), static_cast<vis::OverlayItem::LayoutCorner>(corner), vis::OverlayItem::HORIZONTAL);
}

zrf::TestImage PlotTestWindow::render()
{
    if (m_valid) m_view->renderViewInAttachedViewer();
    return m_viewer->readBack();
}

zrf::OpenGLContext* PlotTestWindow::context()
{
    return m_viewer->internal_zrfOpenGLContext();
}

bool plotPixelIs(const zrf::TestImage& image, int x, int y, const std::array<int, 3>& rgb, int tolerance)
{
    // A position outside the image counts as a mismatch, so a wrong coordinate fails the test
    // instead of reading past the pixels.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return false;
    const uint8_t* p = image.pixel(x, y);
    // Compares red, green and blue separately and ignores alpha: with tolerance 3, 150 matches 153
    // but 149 does not.
    for (int i = 0; i < 3; ++i)
        if (std::abs(static_cast<int>(p[i]) - rgb[i]) > tolerance) return false;
    return true;
}

} // namespace test
} // namespace plt
} // namespace orv
