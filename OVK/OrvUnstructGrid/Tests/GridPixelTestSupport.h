#pragma once

// Pixel tests of the grid model: the first-picture block file (Tests/Support/XQOFirstPictureFixture.h of
// the display library) or the protected container exported from it, opened as a data source, shown by a
// grid model in a view on an offscreen test viewer, brought up to date through updateVisualization and
// rendered through the view's renderToImage. The camera looks down -z orthographically over x, y in
// [-1.4, 11.4] (20 pixels per model unit in the 256 x 256 picture, the picture's centre over (5, 5)), so
// the block's top face (z = 2) fills x, y in [28, 228) of the picture. The background is white.
//
// Use: derive the test fixture from GridPixelTest (it starts the components and makes the context groups,
// once per test process), build a GridPixelScene over a road and a source, change the model's specification
// or settings, update(), render(), then read colours at model points.

#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Instance.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/View.h"

#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"

#include "Support/zrfTestImage.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace orv {
namespace vis {
namespace test {
class TestViewer;
}
} // namespace vis
} // namespace orv

namespace gridpixeltest {

// The picture's width and height.
constexpr int GRID_PIXEL_SIZE = 256;
// Model units shown over the picture's height (and width).
constexpr double GRID_PIXEL_ORTHO_HEIGHT = 12.8;
// The password of the protected container.
extern const char* const GRID_PIXEL_CONTAINER_PASSWORD;

// Red, green, blue from 0 to 255.
using GridPixelRgb = std::array<int, 3>;
// The view's background.
constexpr GridPixelRgb GRID_PIXEL_BACKGROUND = {255, 255, 255};
// The colour-mapper's undefined colour as drawn.
constexpr GridPixelRgb GRID_PIXEL_UNDEFINED = {150, 150, 150};

// How the view draws: the viewer's context with its shader pipeline, or the same context limited to the
// fixed-function capabilities of desktop OpenGL 1.1.
enum class GridPixelRoad
{
    SHADERS,
    FIXED_FUNCTION
};

// A window position, origin at the bottom left.
struct GridPixelPosition
{
    int x = -1;
    int y = -1;
};

// Starts the core (a failed assertion continues), visualization and grid components and makes one context
// group per road. Every test runs in a process of its own (OrvCoreTestMain.cpp).
class GridPixelTest : public ::testing::Test
{
protected:
    void SetUp() override;

    orv::vis::OpenGLContextGroup* group(GridPixelRoad road);

private:
    orv::PtrRef<orv::Instance> m_instance;
    orv::PtrRef<orv::vis::OpenGLContextGroup> m_shaderGroup;
    orv::PtrRef<orv::vis::OpenGLContextGroup> m_fixedFunctionGroup;
};

// The first-picture block file as a block-file data source; null when it does not open.
orv::PtrRef<orv::ug::DataSource> openGridPixelBlockFile();
// The container exported from the block file (full element model, states 1 and 2, with fringes of the node
// scalar, the vector and the displacement), protected by GRID_PIXEL_CONTAINER_PASSWORD and written on first
// use; opened as a container data source with the password. Null when writing or opening failed.
orv::PtrRef<orv::ug::DataSource> openGridPixelContainer();

// A grid model over a data source in a view attached to a 256 x 256 test viewer of a context group. The
// model's specification shows states 1 and 2 with fringes of the node scalar and the displacement; every
// part is drawn unlit so that colours come out exactly.
class GridPixelScene
{
public:
    GridPixelScene(orv::vis::OpenGLContextGroup* group, orv::ug::DataSource* source);
    ~GridPixelScene();
    GridPixelScene(const GridPixelScene&) = delete;
    GridPixelScene& operator=(const GridPixelScene&) = delete;

    // Whether the viewer, the view and the model were made.
    bool isValid() const;

    orv::ug::UnstructGridModel& model() { return *m_model; }
    orv::vis::View& view() { return *m_view; }
    orv::ug::PartSettings& block();
    orv::ug::PartSettings& shell();

    // The model's overlay items (its colour legends, laid out at the bottom left over the block's left
    // columns) are left out of the picture unless shown; off after construction. Takes effect at the next
    // render.
    void showColorLegends(bool show);

    // updateVisualization on the public road; true on success.
    bool update(orv::ug::UnstructGridModel::UpdateAction action = orv::ug::UnstructGridModel::FULL);
    // The view rendered into a 256 x 256 picture, row 0 at the bottom; empty (0 x 0) on failure. Through
    // renderToImage when the viewer's context has framebuffer objects; otherwise (the fixed-function
    // capabilities of OpenGL 1.1, where renderToImage refuses) one frame in the viewer, read back.
    zrf::TestImage render();
    // One frame drawn in the viewer's window, and the window read back (row 0 at the bottom), apart: for a test
    // that looks at what one frame did.
    void drawInViewer();
    zrf::TestImage readViewer();

    // The window position of a model point projected through the view's camera.
    GridPixelPosition pixelOf(const orv::Vec3d& point) const;

private:
    std::unique_ptr<orv::vis::test::TestViewer> m_viewer;
    orv::PtrRef<orv::vis::View> m_view;
    orv::PtrRef<orv::ug::DataSource> m_source;
    orv::PtrRef<orv::ug::UnstructGridModel> m_model;
};

// The colour of a pixel; the background colour outside the picture.
GridPixelRgb gridPixelColor(const zrf::TestImage& image, GridPixelPosition position);
// Each channel within the tolerance; the message names the position and both colours.
::testing::AssertionResult gridPixelNear(const zrf::TestImage& image, GridPixelPosition position, const GridPixelRgb& expected,
                                         int tolerance = 3);
// Ink: a pixel that differs from the background by more than the tolerance in some channel.
bool gridPixelHasInk(const zrf::TestImage& image, GridPixelPosition position, int tolerance = 8);
// The number of ink pixels in the window rectangle [x0, x1) x [y0, y1) (clipped to the picture).
int gridPixelInkCount(const zrf::TestImage& image, int x0, int y0, int x1, int y1, int tolerance = 8);
// The number of pixels of two pictures of the same size that differ by more than the tolerance in some
// channel; every pixel when the sizes differ.
int gridPixelDifferingCount(const zrf::TestImage& a, const zrf::TestImage& b, int tolerance);
// The picture written as a PNG into the test's output folder (for a failing test's report); its path.
std::string gridPixelWritePng(const zrf::TestImage& image, const std::string& name);

} // namespace gridpixeltest
