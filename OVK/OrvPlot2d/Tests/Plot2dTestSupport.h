#pragma once

// Drawing framework overlay items (plot items) through a view in a test viewer, and reading the pixels
// back.

#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"
#include "LibRender/zrfOverlayItem.h"

#include "Support/zrfTestImage.h"

#include <array>
#include <memory>

namespace zrf {
class OpenGLContext;
} // namespace zrf

namespace orv {
class Instance;

namespace vis {
class OpenGLContextGroup;
class View;
namespace test {
class TestViewer;
}
} // namespace vis

namespace plt {
namespace test {

// The core, visualization and (when asked) plot components started with failed assertions that
// continue.
PtrRef<Instance> startPlotTestComponents(bool startPlotComponent = true);

// The scene colour behind the overlay, 0 to 255.
extern const std::array<int, 4> PLOT_TEST_SCENE_COLOR;

// A test viewer of the given size and a view over its whole window, with a background of the scene
// colour, whose overlay shows the items added to it.
class PlotTestWindow
{
public:
    // fixedFunctionOnly: the viewer's group is limited to the fixed-function pipeline, so that the
    // view draws its overlay items with renderSoftware. The process's first window must use
    // the normal group.
    PlotTestWindow(int width, int height, bool fixedFunctionOnly = false);
    ~PlotTestWindow();

    // Whether the viewer's context was made and initialised.
    bool isValid() const { return m_valid; }
    void addOverlayItem(zrf::OverlayItem* item, zrf::OverlayItem::LayoutCorner corner = zrf::OverlayItem::BOTTOM_LEFT);
    // Draws one frame and reads it back (row 0 at the bottom).
    zrf::TestImage render();
    zrf::OpenGLContext* context();
    vis::test::TestViewer* viewer() { return m_viewer.get(); }

private:
    PtrRef<vis::OpenGLContextGroup> m_group;
    std::unique_ptr<vis::test::TestViewer> m_viewer;
    PtrRef<vis::View> m_view;
    bool m_valid = false;
};

// Whether a pixel's RGB lies within the tolerance of the colour.
bool plotPixelIs(const zrf::TestImage& image, int x, int y, const std::array<int, 3>& rgb, int tolerance = 2);

} // namespace test
} // namespace plt
} // namespace orv
