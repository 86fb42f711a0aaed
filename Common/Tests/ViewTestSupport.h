#pragma once

// A view manager with view 1 attached to an offscreen test viewer, for the view tests: the components are
// started with the throwing assertion action, the view renders through renderToImage and its pixels are read
// back (row 0 at the bottom). The cases come from CaseTestModel.h; its plate (part 3) lies at x 20 to 21,
// y 0 to 1 in z = 0.

#include "CaseTestModel.h"

#include "cmxCase.h"
#include "cmxView.h"
#include "cmxViewManager.h"

#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Vec3d.h"

#include <array>
#include <memory>

namespace orv {
namespace vis {
class OpenGLContextGroup;
namespace test {
class TestViewer;
}
} // namespace vis
} // namespace orv

namespace cmxtest {

constexpr int VIEW_TEST_SIZE = 200;

// The context group of every test viewer of the process.
orv::vis::OpenGLContextGroup* testContextGroup();
// Attaches the view to the viewer with a square viewport of the size; false when the viewer's context could
// not be made.
bool attachToTestViewer(cmx::View* view, orv::vis::test::TestViewer* viewer, int size);
// The view rendered at its viewport size; empty when rendering failed.
orv::PtrRef<orv::Image> renderTestView(cmx::View* view);

using ViewRgb = std::array<int, 3>;

class ViewScene
{
public:
    ViewScene();
    ~ViewScene();
    // Whether the viewer's context was made.
    bool valid() const;
    cmx::ViewManager* manager();
    cmx::View* view();
    // The view rendered at its viewport size.
    orv::PtrRef<orv::Image> render();
    // The window position (origin bottom left) where a model point shows.
    bool windowPosition(const orv::Vec3d& point, int* x, int* y);

private:
    std::unique_ptr<orv::vis::test::TestViewer> m_viewer;
    orv::PtrRef<cmx::ViewManager> m_manager;
    cmx::View* m_view;
};

// A scene whose view shows a test case of the options, assigned with camera reset and a full update.
struct CaseViewScene
{
    explicit CaseViewScene(const CaseTestOptions& options = CaseTestOptions());
    // Whether the viewer's context was made and the case was built.
    bool valid() const;
    cmx::View* view();

    ViewScene scene;
    orv::PtrRef<cmx::Case> caseObj;
};

// The unit direction the view's camera looks along; the eye position goes to eye when not null.
orv::Vec3d viewDirection(cmx::View* view, orv::Vec3d* eye = nullptr);

// Red, green, blue from 0 to 255 of a pixel (row 0 at the bottom).
ViewRgb viewPixel(const orv::Image& image, int x, int y);
// Whether two colours differ by at most the tolerance in every channel.
bool viewRgbNear(const ViewRgb& a, const ViewRgb& b, int tolerance);

} // namespace cmxtest
