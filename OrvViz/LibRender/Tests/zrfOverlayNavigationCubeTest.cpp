/*
 * Checks the navigation cube in two stages. The first fixture needs no drawing: it turns window
 * positions into cube pieces or buttons, and those into a new view direction and up vector. The
 * second draws the cube with the shader and the fixed-function pipeline and reads pixels back. In
 * both, the cube holds the camera of the main view, so look() changes what the cube shows, which
 * buttons exist and which up vector comes out. windowOf() finds the pixel of a cube point for the
 * current camera, so it has to be called after look().
 */
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOverlayNavigationCube.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibCore/zrfTextureImage.h"
#include "Support/zrfGLTestFixture.h"
#include "Support/zrfImageCompare.h"
#include "Support/zrfTestCameras.h"
#include "zrfLegendTestFont.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zrf;

namespace {

using NavCube = OverlayNavigationCube;

// A cube over a 120 x 120 item at the origin, its view camera at eye looking at the origin.
class NavigationCube : public ::testing::Test
{
protected:
    // Moves the main view's camera, which the cube was built with; the cube itself is told
    // nothing.
    void look(const Vec3d& eye, const Vec3d& up = Vec3d(0, 1, 0))
    {
        m_camera->setFromLookAt(eye, Vec3d(0, 0, 0), up);
    }
    // Window position of a point of the cube's own space.
    Vec2i windowOf(const Vec3d& cubePoint, const Vec2i& position = Vec2i(0, 0), const Vec2ui& size = Vec2ui(120, 120))
    {
        // Uses the camera the cube sets up for its own drawing and picking, so the tests need no
        // fixed pixel numbers for its pieces. Cutting to int gives the pixel that holds the point.
        ref<Camera> local = new Camera;
        m_cube->configureLocalCamera(local.p(), position, size);
        Vec3d window;
        EXPECT_TRUE(local->project(cubePoint, &window));
        return Vec2i(static_cast<int>(window.x()), static_cast<int>(window.y()));
    }

    // The eye on +Z looks along (0, 0, -1) with Y up, so the +Z face is in front. The camera and
    // font have to stay above the cube, which takes both when it is initialised.
    ref<Camera> m_camera = makeLookAtCamera(400, 300, Vec3d(0, 0, 10), Vec3d(0, 0, 0));
    ref<LegendTestFont> m_font = new LegendTestFont;
    ref<NavCube> m_cube = new NavCube(m_camera.p(), m_font.p());
    const Vec2i m_pos = Vec2i(0, 0);
    const Vec2ui m_size = Vec2ui(120, 120);
};

bool isUnitAxis(const Vec3d& v)
{
    // The component of length 1 has a tolerance, but the other two must be exactly 0: (0, -1, 0)
    // passes and (0, 1, 1e-15) does not. A snapped vector meets this, one that was merely rotated
    // might not.
    int ones = 0, zeros = 0;
    for (size_t i = 0; i < 3; ++i)
    {
        if (std::fabs(std::fabs(v[i]) - 1.0) < 1e-12) ++ones;
        else if (v[i] == 0.0) ++zeros;
    }
    return ones == 1 && zeros == 2;
}

} // namespace

TEST_F(NavigationCube, ItemTableAndCorners)
{
    EXPECT_EQ(20, m_cube->priority());
    EXPECT_EQ(Vec2ui(120, 120), m_cube->sizeHint());
    EXPECT_EQ(NavCube::NCI_FACE_X_POS, m_cube->navCubeItem(NavCube::NCF_X_POS, NavCube::NCFI_CENTER));
    // A corner belongs to three faces and an edge to two, so a place on a face is mapped to a
    // piece they share. That is what lets one hit highlight on several faces.
    EXPECT_EQ(NavCube::NCI_CORNER_XP_YP_ZP, m_cube->navCubeItem(NavCube::NCF_Z_POS, NavCube::NCFI_CORNER_3));
    EXPECT_EQ(NavCube::NCI_CORNER_XN_YN_ZN, m_cube->navCubeItem(NavCube::NCF_Z_NEG, NavCube::NCFI_CORNER_4));
    EXPECT_EQ(NavCube::NCI_EDGE_XN_YP, m_cube->navCubeItem(NavCube::NCF_Y_POS, NavCube::NCFI_EDGE_23));
    EXPECT_EQ(NavCube::NCI_NONE, m_cube->navCubeItem(NavCube::NCF_Z_NEG, NavCube::NCFI_NONE));
    // There are six faces, 0 to 5; a value outside them must give no item rather than read past
    // the table.
    EXPECT_EQ(NavCube::NCI_NONE, m_cube->navCubeItem(static_cast<NavCube::NavCubeFace>(6), NavCube::NCFI_CENTER));

    Vec3f corners[8];
    NavCube::navCubeCornerPoints(corners);
    // The cube is centred on the origin with a half side of 0.325. Corner 0 has all coordinates
    // negative and corner 6 all positive.
    EXPECT_EQ(Vec3f(-0.325f, -0.325f, -0.325f), corners[0]);
    EXPECT_EQ(Vec3f(0.325f, 0.325f, 0.325f), corners[6]);
}

TEST_F(NavigationCube, CornerClickKeepsUp)
{
    // The corner piece of (1, 1, 1) on the front face.
    const Vec2i p = windowOf(Vec3d(0.3, 0.3, 0.325));
    Vec3d dir, up;
    ASSERT_TRUE(m_cube->processSelection(p.x(), p.y(), m_pos, m_size, &dir, &up));
    // The view direction runs from the clicked piece to the cube's centre, hence the minus signs
    // for the corner at (1, 1, 1).
    expectVecNear(Vec3d(-1, -1, -1), dir);
    expectVecNear(Vec3d(0, 1, 0), up);

    // The face in front gives the same view back.
    const Vec2i c = windowOf(Vec3d(0, 0, 0.325));
    ASSERT_TRUE(m_cube->processSelection(c.x(), c.y(), m_pos, m_size, &dir, &up));
    expectVecNear(Vec3d(0, 0, -1), dir);
    expectVecNear(Vec3d(0, 1, 0), up);

    // A miss leaves both vectors undefined.
    EXPECT_FALSE(m_cube->processSelection(60, 3, m_pos, m_size, &dir, &up));
    EXPECT_TRUE(dir.isUndefined());
    EXPECT_TRUE(up.isUndefined());
}

TEST_F(NavigationCube, TopFaceTipsUpOver)
{
    Vec3d dir, up;
    m_cube->viewConfigurationFromNavCubeItem(NavCube::NCI_FACE_Y_POS, &dir, &up);
    expectVecNear(Vec3d(0, -1, 0), dir);
    // Looking straight down, the old up (0, 1, 0) would lie along the view. It tips over to the
    // old view direction, -Z, so what was at the back is now at the top.
    expectVecNear(Vec3d(0, 0, -1), up);

    m_cube->setHome(Vec3d(1, 0, 0), Vec3d(0, 0, 1));
    m_cube->viewConfigurationFromNavCubeItem(NavCube::NCI_HOME, &dir, &up);
    // Home is given back just as it was set, without snapping or a new up vector.
    expectVecNear(Vec3d(1, 0, 0), dir);
    expectVecNear(Vec3d(0, 0, 1), up);

    m_cube->viewConfigurationFromNavCubeItem(NavCube::NCI_ROTATE_CW, &dir, &up);
    // The camera has not moved, as these calls only compute. Rotation therefore starts from the
    // camera's view along -Z and not from home; it keeps the direction and turns up by a quarter,
    // clockwise to -X and the other way to +X.
    expectVecNear(Vec3d(0, 0, -1), dir);
    expectVecNear(Vec3d(-1, 0, 0), up);
    m_cube->viewConfigurationFromNavCubeItem(NavCube::NCI_ROTATE_CCW, &dir, &up);
    expectVecNear(Vec3d(1, 0, 0), up);
    m_cube->viewConfigurationFromNavCubeItem(NavCube::NCI_ARROW_LEFT, &dir, &up);
    // The left arrow shows the cube's left side, at -X, so the view runs along +X and up is kept.
    expectVecNear(Vec3d(1, 0, 0), dir);
    expectVecNear(Vec3d(0, 1, 0), up);
    m_cube->viewConfigurationFromNavCubeItem(NavCube::NCI_ARROW_TOP, &dir, &up);
    expectVecNear(Vec3d(0, -1, 0), dir);
    expectVecNear(Vec3d(0, 0, -1), up);
}

// For every cube item seen from several views, the new up is a unit axis off the view direction.
TEST_F(NavigationCube, UpNeverAlongTheViewDirection)
{
    // The views cover looking straight at faces, from above and below, at an angle, and with an up
    // vector that is halfway between two axes and has to be snapped.
    const struct { Vec3d eye, up; } views[] = {
        {Vec3d(0, 0, 10), Vec3d(0, 1, 0)},  {Vec3d(0, 10, 0), Vec3d(0, 0, -1)}, {Vec3d(0, -10, 0), Vec3d(1, 0, 0)},
        {Vec3d(10, 0, 0), Vec3d(0, 0, 1)},  {Vec3d(3, 4, 5), Vec3d(0, 1, 0)},   {Vec3d(-2, 7, 1), Vec3d(0, 0, 1)},
        {Vec3d(0, 0, -10), Vec3d(1, 1, 0)},
    };
    for (const auto& view : views)
    {
        look(view.eye, view.up);
        // Relies on the enum running without gaps from the first corner to the last face, with the
        // buttons outside that stretch.
        for (int item = NavCube::NCI_CORNER_XN_YN_ZN; item <= NavCube::NCI_FACE_Z_NEG; ++item)
        {
            Vec3d dir, up;
            m_cube->viewConfigurationFromNavCubeItem(static_cast<NavCube::NavCubeItem>(item), &dir, &up);
            EXPECT_TRUE(isUnitAxis(up)) << "item " << item;
            EXPECT_FALSE(NavCube::vectorsParallelFuzzy(up, dir)) << "item " << item << " eye " << view.eye.x() << " " << view.eye.y();
        }
    }

    // Replacement rules when the snapped up would lie along the view.
    look(Vec3d(0, 10, 0), Vec3d(0, 0, -1));
    // The camera's up, -Z, lies along the new direction and cannot be used. The largest part of
    // the second vector replaces it, with its sign: 0.8 in Y gives +Y, and -0.8 in X below gives
    // -X.
    expectVecNear(Vec3d(0, 1, 0), m_cube->computeNewUpVector(Vec3d(0, 0, 1), Vec3d(0.6, 0.8, 0)));
    expectVecNear(Vec3d(-1, 0, 0), m_cube->computeNewUpVector(Vec3d(0, 0, 1), Vec3d(-0.8, 0.6, 0)));
}

TEST_F(NavigationCube, AxisHelpers)
{
    const Vec3d z = Vec3d::Z_AXIS;
    expectVecNear(Vec3d(0, -1, 0), NavCube::snapToAxis(Vec3d(0.2, -0.9, 0.1), nullptr));
    // On a tie the first axis wins, so equal X and Y give X.
    expectVecNear(Vec3d(1, 0, 0), NavCube::snapToAxis(Vec3d(0.5, 0.5, 0), nullptr));
    // The axis passed in is preferred when it is nearly as large as the largest one: -0.495
    // against 0.5 still gives -Z, while -0.48 gives X.
    expectVecNear(Vec3d(0, 0, -1), NavCube::snapToAxis(Vec3d(0.5, 0, -0.495), &z));
    expectVecNear(Vec3d(1, 0, 0), NavCube::snapToAxis(Vec3d(0.5, 0, -0.48), &z));
    EXPECT_EQ(2u, NavCube::findClosestAxis(Vec3d(1, 1, -2)));
    EXPECT_EQ(0u, NavCube::findClosestAxis(Vec3d(-1, 1, 1)));
    // Neither length nor sign matters, so a nearly opposite vector counts as parallel. Zero
    // vectors have no direction and are parallel to nothing.
    EXPECT_TRUE(NavCube::vectorsParallelFuzzy(Vec3d(0, 0, 2), Vec3d(0, 0.01, -1)));
    EXPECT_FALSE(NavCube::vectorsParallelFuzzy(Vec3d(0, 0, 0), Vec3d(0, 0, 0)));
}

TEST_F(NavigationCube, ButtonsOnlyInFaceAlignedViews)
{
    // Left arrow at (-0.8, 0), rotate-CW at (0.81, 0.57), home at (-0.85, 0.9) in item coordinates.
    const Vec2i left(12, 60), rotateCw(109, 94), home(9, 114);
    EXPECT_TRUE(m_cube->isFaceAlignedViewPoint());
    EXPECT_EQ(NavCube::NCI_ARROW_LEFT, m_cube->pick2dItem(left.x(), left.y(), m_pos, m_size));
    EXPECT_EQ(NavCube::NCI_ROTATE_CW, m_cube->pick2dItem(rotateCw.x(), rotateCw.y(), m_pos, m_size));
    EXPECT_EQ(NavCube::NCI_HOME, m_cube->pick2dItem(home.x(), home.y(), m_pos, m_size));

    // |direction . z| exactly 0.999 is below the widened single-precision threshold.
    const double off = std::sqrt(1.0 - 0.999 * 0.999);
    look(Vec3d(10 * off, 0, 10 * 0.999));
    EXPECT_FALSE(m_cube->isFaceAlignedViewPoint());
    EXPECT_EQ(NavCube::NCI_NONE, m_cube->pick2dItem(left.x(), left.y(), m_pos, m_size));
    EXPECT_EQ(NavCube::NCI_NONE, m_cube->pick2dItem(rotateCw.x(), rotateCw.y(), m_pos, m_size));
    // Home does not depend on the view, so it can still be picked when the arrows and rotation
    // buttons are gone.
    EXPECT_EQ(NavCube::NCI_HOME, m_cube->pick2dItem(home.x(), home.y(), m_pos, m_size));
    const double near = std::sqrt(1.0 - 0.99902 * 0.99902);
    look(Vec3d(10 * near, 0, 10 * 0.99902));
    EXPECT_TRUE(m_cube->isFaceAlignedViewPoint());

    // In a tall item the left arrow lies over the cube; the button wins.
    look(Vec3d(0, 0, 10));
    const Vec2ui tall(60, 200);
    // The arrow's x is 30 - 0.8 * 30 = 6 in an item 60 wide.
    const Vec2i overCube(6, 100);
    // Proves that the cube does lie under this pixel; without it the check of the button's
    // priority could pass for nothing.
    ASSERT_NE(static_cast<size_t>(-1), m_cube->pickItem(overCube.x(), overCube.y(), m_pos, tall));
    Vec3d dir, up;
    ASSERT_TRUE(m_cube->processSelection(overCube.x(), overCube.y(), m_pos, tall, &dir, &up));
    expectVecNear(Vec3d(1, 0, 0), dir);
    expectVecNear(Vec3d(0, 1, 0), up);
}

TEST_F(NavigationCube, Highlight)
{
    const Vec2i corner = windowOf(Vec3d(0.3, 0.3, 0.325));
    // The result says whether the highlighted item changed, which tells a caller whether a redraw
    // is needed.
    EXPECT_TRUE(m_cube->updateHighlight(corner.x(), corner.y(), m_pos, m_size));
    EXPECT_EQ(NavCube::NCI_CORNER_XP_YP_ZP, m_cube->highlightItem());
    EXPECT_FALSE(m_cube->updateHighlight(corner.x() - 1, corner.y(), m_pos, m_size)) << "same piece";
    EXPECT_TRUE(m_cube->pick(corner.x(), corner.y(), m_pos, m_size, OverlayItem::TOP_RIGHT));

    EXPECT_TRUE(m_cube->updateHighlight(9, 114, m_pos, m_size));
    EXPECT_EQ(NavCube::NCI_HOME, m_cube->highlightItem());
    EXPECT_FALSE(m_cube->pick(9, 114, m_pos, m_size, OverlayItem::TOP_RIGHT)) << "buttons are not cube pieces";

    // Just outside the 120-pixel item the highlight is cleared, which is a change; a further move
    // outside is none.
    EXPECT_TRUE(m_cube->updateHighlight(121, 50, m_pos, m_size));
    EXPECT_EQ(NavCube::NCI_NONE, m_cube->highlightItem());
    EXPECT_FALSE(m_cube->updateHighlight(200, 50, m_pos, m_size));
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

namespace {

struct CubeRgb
{
    // int rather than uint8_t, so that a failed check prints numbers and not characters.
    int r, g, b;
};

CubeRgb cubePixel(const TestImage& image, const Vec2i& p)
{
    const uint8_t* px = image.pixel(p.x(), p.y());
    return {px[0], px[1], px[2]};
}

std::ostream& operator<<(std::ostream& os, const CubeRgb& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

bool isGrey(const CubeRgb& c, int minLevel)
{
    // Only neighbouring channels are compared, so red and blue may differ by up to 46. The level
    // is tested on red alone, as the others are close to it.
    return std::abs(c.r - c.g) < 24 && std::abs(c.g - c.b) < 24 && c.r >= minLevel;
}

// Pixels whose colour is close to the given pure colour (channels 255 high, 0 low).
int countCubeColor(const TestImage& image, bool r, bool g, bool b)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const uint8_t* p = image.pixel(x, y);
            // A wanted channel must be above 120 and an unwanted one below 80. Values in between
            // match neither, so blended border pixels such as (200, 200, 100) do not count as
            // yellow.
            const bool match = ((p[0] > 120) == r) && ((p[1] > 120) == g) && ((p[2] > 120) == b) && (r ? true : p[0] < 80) &&
                               (g ? true : p[1] < 80) && (b ? true : p[2] < 80);
            if (match) ++count;
        }
    return count;
}

} // namespace

// A navigation cube filling a 120 x 120 window on black.
class NavigationCubeGL : public GLTestFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // The size has to be set before the base class sets up, so that the window has it from the
        // start.
        m_width = 120;
        m_height = 120;
        GLTestFixture::SetUp();
    }
    void look(const Vec3d& eye) { m_camera->setFromLookAt(eye, Vec3d(0, 0, 0), Vec3d(0, 1, 0)); }
    TestImage draw(bool software)
    {
        // Each picture starts from a cleared window and the same state, so two draws in one test
        // can be compared.
        clearWindow(0, 0, 0);
        applyFrameStartState();
        if (software) m_cube->renderSoftware(context(), Vec2i(0, 0), Vec2ui(120, 120), OverlayItem::TOP_RIGHT);
        else m_cube->render(context(), Vec2i(0, 0), Vec2ui(120, 120), OverlayItem::TOP_RIGHT);
        return readBack();
    }
    // What a render sequence sets up before its renderings: depth test on and, with the fixed-function
    // pipeline, a white headlight at (0.5, 5, 7) in eye space.
    void applyFrameStartState()
    {
        RenderStateDepth(true, RenderStateDepth::LESS, true).applyOpenGL(context());
        OpenGLFixedFunctions* ff = context()->functions()->fixedFunctions();
        // Without fixed functions in the context there is no light to set; the depth state above
        // is enough for the shaders.
        if (!ff) return;
        const unsigned int modelView = 0x1700, light0 = 0x4000, position = 0x1203, ambient = 0x1200, diffuse = 0x1201, specular = 0x1202;
        ff->glMatrixMode(modelView);
        // OpenGL transforms a light position by the model-view matrix in force at the call. With
        // the identity it is taken as eye space, and the light stays with the viewer.
        ff->glLoadIdentity();
        const float lightPosition[4] = {0.5f, 5.0f, 7.0f, 1.0f};
        const float black[4] = {0, 0, 0, 1};
        const float white[4] = {1, 1, 1, 1};
        ff->glLightfv(light0, position, lightPosition);
        ff->glLightfv(light0, ambient, black);
        ff->glLightfv(light0, diffuse, white);
        ff->glLightfv(light0, specular, white);
        context()->functions()->glEnable(light0);
    }
    Vec2i windowOf(const Vec3d& cubePoint)
    {
        ref<Camera> local = new Camera;
        m_cube->configureLocalCamera(local.p(), Vec2i(0, 0), Vec2ui(120, 120));
        Vec3d window;
        EXPECT_TRUE(local->project(cubePoint, &window));
        return Vec2i(static_cast<int>(window.x()), static_cast<int>(window.y()));
    }

    // These are created with the fixture object, before SetUp() runs, so building the cube must
    // not need OpenGL.
    ref<Camera> m_camera = makeLookAtCamera(400, 300, Vec3d(0, 0, 10), Vec3d(0, 0, 0));
    ref<LegendTestFont> m_font = new LegendTestFont;
    ref<NavCube> m_cube = new NavCube(m_camera.p(), m_font.p());
};

// false draws with render() and true with renderSoftware(); the names keep the two runs apart in
// the test report.
INSTANTIATE_TEST_SUITE_P(Pipelines, NavigationCubeGL, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "FixedFunction" : "Shader"; });

TEST_P(NavigationCubeGL, FrontFaceAndFlatButtons)
{
    const TestImage image = draw(GetParam());
    const CubeRgb centre = cubePixel(image, Vec2i(60, 60));
    // The +Z face is blue, and facing the viewer it must be nearly pure.
    EXPECT_TRUE(centre.b > 180 && centre.r < 70 && centre.g < 70) << centre;
    const CubeRgb home = cubePixel(image, Vec2i(10, 108));
    EXPECT_TRUE(isGrey(home, 200)) << home;
    const CubeRgb arrow = cubePixel(image, Vec2i(60, 15));
    EXPECT_TRUE(isGrey(arrow, 200)) << arrow;

    // Turned a little: no longer face-aligned, only the home button is left.
    look(Vec3d(1, 0.5, 10));
    const TestImage turned = draw(GetParam());
    EXPECT_TRUE(isGrey(cubePixel(turned, Vec2i(10, 108)), 200));
    const CubeRgb noArrow = cubePixel(turned, Vec2i(60, 15));
    EXPECT_TRUE(noArrow.r < 10 && noArrow.g < 10 && noArrow.b < 10) << noArrow;
}

TEST_P(NavigationCubeGL, HighlightedCornerOnAllThreeFaces)
{
    look(Vec3d(10, 10, 10));
    // 0.06 in from the border is 0.265, well within the corner piece on each of the three faces.
    const double a = 0.325, in = 0.06;
    const Vec2i onX = windowOf(Vec3d(a, a - in, a - in));
    const Vec2i onY = windowOf(Vec3d(a - in, a, a - in));
    const Vec2i onZ = windowOf(Vec3d(a - in, a - in, a));
    // Halfway along the border between the X and Z faces: the edge piece beside the corner, which
    // must keep its colour.
    const Vec2i edgeOnX = windowOf(Vec3d(a, 0, a - in));

    const TestImage plain = draw(GetParam());
    const CubeRgb x0 = cubePixel(plain, onX);
    EXPECT_TRUE(x0.r > x0.g + 60 && x0.r > x0.b + 60) << x0;

    // The mouse over the corner's piece on the front face highlights all three pieces.
    ASSERT_TRUE(m_cube->updateHighlight(onZ.x(), onZ.y(), Vec2i(0, 0), Vec2ui(120, 120)));
    ASSERT_EQ(NavCube::NCI_CORNER_XP_YP_ZP, m_cube->highlightItem());
    const TestImage lit = draw(GetParam());
    // The level is only 40 because the three faces are lit differently; what counts is that the
    // red, green or blue tint is gone.
    for (const Vec2i& p : {onX, onY, onZ}) EXPECT_TRUE(isGrey(cubePixel(lit, p), 40)) << cubePixel(lit, p) << " at " << p.x() << ", " << p.y();
    const CubeRgb edge = cubePixel(lit, edgeOnX);
    EXPECT_TRUE(edge.r > edge.g + 60 && edge.r > edge.b + 60) << edge;
}

TEST_P(NavigationCubeGL, FaceTextureShowsAndDarkensWhenHighlighted)
{
    ref<TextureImage> image = new TextureImage;
    image->allocate(2, 2);
    // Both rows are the same, left yellow and right magenta, so the test sees a left-right swap
    // but makes no claim about up and down.
    for (unsigned int y = 0; y < 2; ++y)
    {
        image->setPixel(0, y, Color4ub(255, 255, 0, 255));
        image->setPixel(1, y, Color4ub(255, 0, 255, 255));
    }
    m_cube->setFaceTexture(NavCube::NCF_Z_POS, image.p());

    // Near the middle of the face, so that both points lie in its centre piece and darken
    // together.
    const Vec2i left = windowOf(Vec3d(-0.12, 0, 0.325));
    const Vec2i right = windowOf(Vec3d(0.12, 0, 0.325));
    const TestImage plain = draw(GetParam());
    const CubeRgb yellow = cubePixel(plain, left);
    const CubeRgb magenta = cubePixel(plain, right);
    EXPECT_TRUE(yellow.r > 150 && yellow.g > 150 && yellow.b < 90) << yellow;
    EXPECT_TRUE(magenta.r > 150 && magenta.b > 150 && magenta.g < 90) << magenta;

    ASSERT_TRUE(m_cube->updateHighlight(60, 60, Vec2i(0, 0), Vec2ui(120, 120)));
    ASSERT_EQ(NavCube::NCI_FACE_Z_POS, m_cube->highlightItem());
    const TestImage lit = draw(GetParam());
    const CubeRgb darker = cubePixel(lit, left);
    EXPECT_GT(yellow.r - darker.r, 40) << yellow << " " << darker;
    EXPECT_GT(yellow.g - darker.g, 40) << yellow << " " << darker;

    // Removing the image brings the face colour back.
    m_cube->setFaceTexture(NavCube::NCF_Z_POS, nullptr);
    // A position outside the item takes the highlight off; otherwise the centre piece would not
    // show its plain face colour.
    m_cube->updateHighlight(500, 500, Vec2i(0, 0), Vec2ui(120, 120));
    const CubeRgb blue = cubePixel(draw(GetParam()), left);
    EXPECT_TRUE(blue.b > 180 && blue.r < 70) << blue;
}

// The group deletes every OpenGL object when its last context shuts down; the cube's programs and face
// texture are made again in the context that draws it next.
TEST_P(NavigationCubeGL, DrawsTheSamePictureInTheNextContextAfterTheGroupCleanup)
{
    look(Vec3d(10, 6, 10));
    ref<TextureImage> image = new TextureImage;
    image->allocate(2, 2);
    image->fill(Color4ub(255, 255, 0, 255));
    m_cube->setFaceTexture(NavCube::NCF_Z_POS, image.p());
    const TestImage before = draw(GetParam());
    // Also empties the error queue, so that the second check counts only errors from the new
    // context.
    EXPECT_EQ(0u, drainGLErrors());

    ASSERT_TRUE(replaceContextAfterGroupCleanup());
    const TestImage after = draw(GetParam());
    EXPECT_EQ(0u, drainGLErrors());
    // No difference is allowed at all: the cube object is the same, and only its OpenGL objects
    // were made anew.
    EXPECT_TRUE(ImageCompare::imagesNear(before, after, 0, 0));
}

TEST_P(NavigationCubeGL, AxisArrowsAreDrawn)
{
    look(Vec3d(10, 10, 10));
    // Mixed colours with two high channels, which the single-colour faces cannot be mistaken for.
    m_cube->setAxisArrowColors(Color3f(1, 1, 0), Color3f(0, 1, 1), Color3f(1, 0, 1));
    const TestImage image = draw(GetParam());
    EXPECT_GE(countCubeColor(image, true, true, false), 3) << "x";
    EXPECT_GE(countCubeColor(image, false, true, true), 3) << "y";
    EXPECT_GE(countCubeColor(image, true, false, true), 3) << "z";
}

// A plain TEST_F has no parameter, so GetParam() may not be called here; the test names both
// pipelines itself.
TEST_F(NavigationCubeGL, PipelinesShowTheSameFaceColors)
{
    look(Vec3d(10, 10, 10));
    const double a = 0.325;
    const Vec2i centres[3] = {windowOf(Vec3d(a, 0, 0)), windowOf(Vec3d(0, a, 0)), windowOf(Vec3d(0, 0, a))};
    const TestImage shader = draw(false);
    const TestImage fixedFunction = draw(true);
    for (const Vec2i& p : centres)
    {
        const CubeRgb s = cubePixel(shader, p);
        const CubeRgb f = cubePixel(fixedFunction, p);
        // The two pipelines light the faces in their own way, so a channel may differ by 60. A
        // wrong face or a missing colour differs by more.
        EXPECT_TRUE(std::abs(s.r - f.r) <= 60 && std::abs(s.g - f.g) <= 60 && std::abs(s.b - f.b) <= 60) << s << " vs " << f;
    }
}

TEST_F(NavigationCubeGL, EmptySizeDrawsNothing)
{
    clearWindow(0, 0, 0);
    // A width of 0 gives no usable aspect ratio, so render() has to return before it sets up a
    // camera or touches the window.
    m_cube->render(context(), Vec2i(0, 0), Vec2ui(0, 120), OverlayItem::TOP_RIGHT);
    const TestImage image = readBack();
    EXPECT_TRUE(ImageCompare::differingBox(image, {0, 0, 0, 255}, 4).isEmpty());
}
