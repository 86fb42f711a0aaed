/*
 * Supplies the scaffolding for the grid pixel tests: a fixture that starts the components, data
 * sources to open, a scene that draws, and functions that measure pictures. A test takes an OpenGL
 * context group from the fixture and opens a source, from which the scene builds a viewer, a view
 * with a fixed camera and a model. Changes to the model reach the picture only through update(),
 * so the usual order is isValid(), settings, update(), render(). World points are then turned into
 * pixels with pixelOf() and compared by the free functions, which treat a pixel as ink when it
 * differs from the background colour.
 */
#include "GridPixelTestSupport.h"

#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/Image.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Str.h"
#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/Tests/Support/TestViewer.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "LibRender/zrfFramebufferObject.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructXQFx/Tests/XQFxFirstPictureContainer.h"

#include "Support/zrfImageCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace gridpixeltest {

const char* const GRID_PIXEL_CONTAINER_PASSWORD = "Pixels of the first picture";

namespace {

// The container's path, written on first use and removed at exit; empty when writing failed.
const std::string& gridPixelContainerFile()
{
    // The lambda runs once per process, so a failed write is remembered too: later callers get the
    // same empty path and no second attempt is made.
    static const std::string path = [] {
        const std::string target = XqfTestFiles::TempPath("GridPixelFirstPicture", ".xqfx");
        return first_picture::WriteContainer(first_picture::ModelFile(XqfTestFiles::BINARY), target, GRID_PIXEL_CONTAINER_PASSWORD)
                   ? target
                   : std::string();
    }();
    return path;
}

} // namespace

void GridPixelTest::SetUp()
{
    orv::InitializationOptions options;
    options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
    m_instance = orv::CoreComponent::initialize(options);
    ASSERT_TRUE(orv::vis::VisualizationComponent::initialize(m_instance.get()));
    ASSERT_TRUE(orv::ug::UnstructGridComponent::initialize(m_instance.get()));
    // The public group first: it may be made once per process; the limited one is the component's own.
    m_shaderGroup = orv::vis::VisualizationComponent::createOpenGLContextGroup();
    m_fixedFunctionGroup = orv::vis::VisualizationComponent::internal_createOpenGLContextGroupLimitedToFixedFunction();
}

// The pointer is borrowed: the fixture keeps the group, so a scene built on it has to end before
// the fixture does.
orv::vis::OpenGLContextGroup* GridPixelTest::group(GridPixelRoad road)
{
    return road == GridPixelRoad::SHADERS ? m_shaderGroup.get() : m_fixedFunctionGroup.get();
}

orv::PtrRef<orv::ug::DataSource> openGridPixelBlockFile()
{
    orv::PtrRef<orv::ug::DataSourceXQF> source = new orv::ug::DataSourceXQF(1);
    if (!source->open(orv::Str(first_picture::ModelFile(XqfTestFiles::BINARY)), nullptr)) return nullptr;
    // Rewraps the same object as a reference to the base type; a source that failed to open has
    // already been turned into null above.
    return orv::PtrRef<orv::ug::DataSource>(source.get());
}

orv::PtrRef<orv::ug::DataSource> openGridPixelContainer()
{
    const std::string& path = gridPixelContainerFile();
    if (path.empty()) return nullptr;
    orv::PtrRef<orv::ug::DataSourceXQFx> source = new orv::ug::DataSourceXQFx(2);
    // The password has to be in place before open(), and must be the one the container was written
    // with.
    source->setPassword(orv::Str(GRID_PIXEL_CONTAINER_PASSWORD));
    if (!source->open(orv::Str(path), nullptr)) return nullptr;
    return orv::PtrRef<orv::ug::DataSource>(source.get());
}

// Each early return leaves m_view and m_model null, which isValid() reports, so a test has to ask
// isValid() before it touches the parts.
GridPixelScene::GridPixelScene(orv::vis::OpenGLContextGroup* group, orv::ug::DataSource* source) : m_source(source)
{
    if (!group || !source) return;
    m_viewer.reset(new orv::vis::test::TestViewer(group, GRID_PIXEL_SIZE, GRID_PIXEL_SIZE));
    if (!m_viewer->isNativeValid() || !m_viewer->makeCurrentAndInitialize()) return;

    m_view = new orv::vis::View;
    m_view->setBackground(orv::vis::Background::createSingleColor(
        orv::Color3f(GRID_PIXEL_BACKGROUND[0] / 255.0f, GRID_PIXEL_BACKGROUND[1] / 255.0f, GRID_PIXEL_BACKGROUND[2] / 255.0f)));
    m_view->attachToViewer(m_viewer.get());
    m_view->overlay()->setDisableModelItems(true);
    orv::vis::Camera* camera = m_view->camera();
    camera->setViewport(0, 0, GRID_PIXEL_SIZE, GRID_PIXEL_SIZE);
    // Keeps the clip range at the 1 to 100 set next. The eye is at z = 50, so the block's top face
    // at z = 2 lies 48 away and the shell at z = 3 lies 47 away, both well inside.
    camera->disableAutoClip();
    camera->setProjectionAsOrtho(GRID_PIXEL_ORTHO_HEIGHT, 1.0, 100.0);
    camera->setFromLookAt(orv::Vec3d(5, 5, 50), orv::Vec3d(5, 5, 0), orv::Vec3d(0, 1, 0));

    // The model joins the view (and takes the viewer's capabilities) before it builds anything.
    m_model = new orv::ug::UnstructGridModel;
    m_model->setDataSource(source);
    m_view->addModel(m_model.get());
    orv::ug::ModelSpec& spec = m_model->modelSpec();
    spec.setStateIds({1, 2});
    spec.setFringesResultId(first_picture::NODE_SCALAR);
    spec.setDisplacementResultId(first_picture::DISPLACEMENT);
    for (int partId : {first_picture::BLOCK_PART, first_picture::SHELL_PART})
    {
        // Lighting would shade the colours; without it a test can compare pixels with the exact
        // part or level colour.
        if (orv::ug::PartSettings* settings = m_model->partSettings(0, partId)) settings->setLighting(false);
    }
}

GridPixelScene::~GridPixelScene()
{
    // The view and the model let go of their OpenGL objects while the viewer's context still lives.
    if (m_view.notNull()) m_view->detachFromViewer();
    m_view = nullptr;
    m_model = nullptr;
    m_source = nullptr;
    m_viewer.reset();
}

// Includes the settings of both parts because block() and shell() dereference them without a check
// of their own.
bool GridPixelScene::isValid() const
{
    return m_viewer && m_view.notNull() && m_model.notNull() && m_model->partSettings(0, first_picture::BLOCK_PART) &&
           m_model->partSettings(0, first_picture::SHELL_PART);
}

orv::ug::PartSettings& GridPixelScene::block()
{
    return *m_model->partSettings(0, first_picture::BLOCK_PART);
}

orv::ug::PartSettings& GridPixelScene::shell()
{
    return *m_model->partSettings(0, first_picture::SHELL_PART);
}

bool GridPixelScene::update(orv::ug::UnstructGridModel::UpdateAction action)
{
    return m_model.notNull() && m_model->updateVisualization(action, nullptr, nullptr);
}

void GridPixelScene::showColorLegends(bool show)
{
    if (m_view.notNull()) m_view->overlay()->setDisableModelItems(!show);
    if (m_model.notNull()) m_view->internal_handleNotificationFromModel(orv::vis::Model::MODEL_CHANGED);
}

// Draws off screen where framebuffer objects are supported, otherwise in the viewer itself,
// reading the pixels back afterwards. Failure gives an empty picture of width 0, which is why
// tests check the width before they look at pixels.
zrf::TestImage GridPixelScene::render()
{
    if (m_view.isNull()) return zrf::TestImage();
    if (!zrf::FramebufferObject::supportedOpenGL(m_viewer->internal_zrfOpenGLContext()))
    {
        drawInViewer();
        return readViewer();
    }
    orv::PtrRef<orv::Image> image = new orv::Image;
    // The size is checked as well as the result, since the copy below assumes exactly
    // GRID_PIXEL_SIZE squared pixels of 4 bytes.
    if (!m_view->renderToImage(GRID_PIXEL_SIZE, GRID_PIXEL_SIZE, image.get()) || image->width() != GRID_PIXEL_SIZE ||
        image->height() != GRID_PIXEL_SIZE)
    {
        return zrf::TestImage();
    }
    zrf::TestImage picture(GRID_PIXEL_SIZE, GRID_PIXEL_SIZE);
    image->getAsRgba(picture.data(), static_cast<size_t>(GRID_PIXEL_SIZE) * GRID_PIXEL_SIZE * 4);
    return picture;
}

void GridPixelScene::drawInViewer()
{
    if (m_view.notNull()) m_view->renderViewInAttachedViewer();
}

zrf::TestImage GridPixelScene::readViewer()
{
    return m_viewer ? m_viewer->readBack() : zrf::TestImage();
}

GridPixelPosition GridPixelScene::pixelOf(const orv::Vec3d& point) const
{
    GridPixelPosition position;
    orv::Vec3d window;
    if (m_view.isNull() || !m_view->camera()->project(point, &window)) return position;
    // Floor rather than a plain cast, which rounds towards zero: -0.4 must become pixel -1,
    // outside the picture, and not pixel 0.
    position.x = static_cast<int>(std::floor(window.x()));
    position.y = static_cast<int>(std::floor(window.y()));
    return position;
}

GridPixelRgb gridPixelColor(const zrf::TestImage& image, GridPixelPosition position)
{
    // A position outside the picture reads as background, so gridPixelHasInk() finds no ink there.
    if (position.x < 0 || position.y < 0 || position.x >= image.width() || position.y >= image.height()) return GRID_PIXEL_BACKGROUND;
    const uint8_t* pixel = image.pixel(position.x, position.y);
    return {pixel[0], pixel[1], pixel[2]};
}

::testing::AssertionResult gridPixelNear(const zrf::TestImage& image, GridPixelPosition position, const GridPixelRgb& expected, int tolerance)
{
    const GridPixelRgb actual = gridPixelColor(image, position);
    // The bounds are tested here again because gridPixelColor() answers background outside the
    // picture, which would otherwise match an expected background colour.
    bool near = position.x >= 0 && position.y >= 0 && position.x < image.width() && position.y < image.height();
    for (int channel = 0; channel < 3; ++channel) near = near && std::abs(actual[channel] - expected[channel]) <= tolerance;
    std::ostringstream text;
    text << "pixel (" << position.x << ", " << position.y << ") of a " << image.width() << " x " << image.height() << " picture is ("
         << actual[0] << ", " << actual[1] << ", " << actual[2] << "), expected (" << expected[0] << ", " << expected[1] << ", "
         << expected[2] << ") within " << tolerance;
    return near ? ::testing::AssertionSuccess() << text.str() : ::testing::AssertionFailure() << text.str();
}

bool gridPixelHasInk(const zrf::TestImage& image, GridPixelPosition position, int tolerance)
{
    const GridPixelRgb color = gridPixelColor(image, position);
    for (int channel = 0; channel < 3; ++channel)
    {
        // One channel beyond the tolerance is enough; a difference equal to the tolerance still
        // counts as background.
        if (std::abs(color[channel] - GRID_PIXEL_BACKGROUND[channel]) > tolerance) return true;
    }
    return false;
}

// Counts over the half-open box [x0, x1) x [y0, y1), clamped to the picture. For a pixel at x =
// 28, bounds of 27 and 30 cover columns 27, 28 and 29; an empty or reversed box gives 0.
int gridPixelInkCount(const zrf::TestImage& image, int x0, int y0, int x1, int y1, int tolerance)
{
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
    {
        for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
        {
            if (gridPixelHasInk(image, GridPixelPosition{x, y}, tolerance)) ++count;
        }
    }
    return count;
}

int gridPixelDifferingCount(const zrf::TestImage& a, const zrf::TestImage& b, int tolerance)
{
    // Pictures of different size count as wholly different: an empty one against 256 x 256 gives
    // 65536, far above a test's limit. Two empty pictures give 0, so callers check the sizes
    // first.
    if (a.width() != b.width() || a.height() != b.height()) return std::max(a.width() * a.height(), b.width() * b.height());
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            const uint8_t* p = a.pixel(x, y);
            const uint8_t* q = b.pixel(x, y);
            for (int channel = 0; channel < 3; ++channel)
            {
                if (std::abs(p[channel] - q[channel]) > tolerance)
                {
                    ++count;
                    // Leaves the channel loop so that a pixel counts once however many channels
                    // differ. Alpha is not compared.
                    break;
                }
            }
        }
    }
    return count;
}

// Returns the path written, or an empty string on failure. Tests call it inside the message of an
// expectation, which is evaluated only when that expectation fails, so passing runs write no
// picture there.
std::string gridPixelWritePng(const zrf::TestImage& image, const std::string& name)
{
    const std::string path = zrf::ImageCompare::outputFolder() + "/" + name + ".png";
    return zrf::ImageCompare::writePng(image, path) ? path : std::string();
}

} // namespace gridpixeltest
