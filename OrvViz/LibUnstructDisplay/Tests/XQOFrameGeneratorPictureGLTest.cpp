// The main road drawn: a results database through the frame generator, render data and render parts to
// the frame-set model, drawn by a rendering into 256 x 256 and read back. The in-memory test database holds
// two hexahedron parts (2 x 1 x 1 cells at the origin, one cell at x = 5) with per-element scalar 1 (value
// (state - 100) * 10 + element index). The view looks down -z over x in [-1, 7].

#include "LibCore/zrfColor4f.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructDisplay/XQOZrfFrameSetModel.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace zrf;

namespace {

// Used both to request the fringes and to find their legend, so the two cannot drift apart.
const XQResultID PICTURE_SCALAR(1, -1);

// Maps x in [-1, 7] to columns at 32 pixels per unit, cutting off the fraction: 0.5 gives 48 and
// 5.5 gives 208. x = 7 gives 256, one past the last column.
int PicturePixelX(double x)
{
    return static_cast<int>((x + 1.0) / 8.0 * 256.0);
}

// The view is centred on 0.5, so 0.5 gives row 128, and larger values give higher rows. The side
// view shares this centre and scale, so z goes through the same function.
int PicturePixelY(double y)
{
    return static_cast<int>((y - 0.5 + 4.0) / 8.0 * 256.0);
}

} // namespace

// Generate builds database, frame set, legend and model once; Draw and DrawSide then render any
// frame of it. A test that changes part attributes must call UpdateVizModel before drawing again,
// since drawing alone does not rebuild the render parts.
class GeneratorPictureGL : public GLTestFixture
{
protected:
    GeneratorPictureGL()
    {
        // The pixel helpers and cameras assume 256 x 256. The size is set in the constructor
        // because that runs before SetUp of the base fixture.
        m_width = 256;
        m_height = 256;
    }

    void TearDown() override
    {
        // OpenGL resources have to go while the context still exists, hence before the base
        // TearDown. The null check covers a test that ends before Generate made a frame set.
        for (int f = 0; m_frameSet.notNull() && f < m_frameSet->GetNumFrames(); ++f) {
            if (m_frameSet->GetFrame(f)) {
                m_frameSet->GetFrame(f)->GetZrfModel()->deleteOrReleaseOpenGLResources(context());
            }
        }
        // Released from user to used: the model refers to the frame set, and the frame set to the
        // database.
        m_model = nullptr;
        m_frameSet = nullptr;
        m_database = nullptr;
        GLTestFixture::TearDown();
    }

    // Returns void because the ASSERT macros leave the function with a plain return.
    void Generate()
    {
        m_database = new XQDatabase(new XQTestDataInterface);
        ASSERT_TRUE(m_database->Open(nullptr, nullptr));
        m_frameSet = new XQFrameSet;
        // The capabilities are read here, so a test that overrides them has to do so before
        // calling Generate.
        m_frameSet->ConfigureRenderingCapabilities(*group()->capabilities());
        m_frameSet->SetDatabase(m_database.p());
        XQFrameGenerator* generator = m_frameSet->GetGenerator();
        XQIntArray states;
        states.AddGrow(100);
        states.AddGrow(101);
        generator->SetStateIDs(states);
        generator->SetFEMModelID(0);
        generator->SetFringeResultID(PICTURE_SCALAR);
        generator->m_displacementResultID = 4;
        ASSERT_TRUE(generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
        m_frameSet->UpdatePartAttributes();
        // Without lighting a face shows the plain legend colour, which the tests compare within 3
        // steps. Displacements are off so that the blocks start at their rest positions.
        m_frameSet->SetPartAttributeBool(XQ_PA_LIGHTING, false, 0, m_frameSet->GetNumParts() - 1);
        m_frameSet->SetPartAttributeBool(XQ_PA_DISPLACEMENTS, false, 0, m_frameSet->GetNumParts() - 1);
        // The legend exists only after the first GenerateDisplayModel, so it can't be set up any
        // earlier.
        m_legend = m_frameSet->GetLegendHandler()->Find(XQ_LEGEND_TYPE_RESULT, PICTURE_SCALAR);
        ASSERT_NE(nullptr, m_legend);
        m_legend->SetMode(XQ_LEGEND_LEVELS);
        m_legend->SetNumLevels(5, true);
        // The fixed range covers the values of both states, 0 to 1 and 10 to 11, so one value has
        // the same colour in every frame.
        m_legend->SetRange(XQRealRange(0, 20), true);
        m_legend->Generate();
        // The render parts were built before the legend and attributes changed, so they are
        // updated again. Passing false keeps the state data, which later updates in the tests
        // need.
        ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
        m_model = new XQZrfFrameSetModel(m_frameSet.p());
    }

    TestImage Draw(int frameIndex)
    {
        m_model->setFrameIndex(frameIndex);
        // The boxes depend on the frame shown, so they are brought up to date after each change of
        // index.
        m_model->updateBoundingBoxesRecursive();
        ref<Scene> scene = new Scene;
        scene->addModel(m_model.p());
        ref<Camera> camera = makeLookAtCamera(256, 256, Vector3<double>(3, 0.5, 10), Vector3<double>(3, 0.5, 0));
        // A height of 8 on a square viewport around (3, 0.5) gives x in [-1, 7] and y in [-3.5,
        // 4.5], which the pixel helpers rely on.
        camera->setProjectionAsOrtho(8.0, 0.1, 100.0);
        camera->viewport()->setClearColor(Color4f(0.5f, 0.5f, 0.5f, 1));
        ref<Rendering> rendering = new Rendering("picture");
        rendering->setScene(scene.p());
        rendering->setCamera(camera.p());
        rendering->setRenderQueueSorter(new RenderQueueSorterBasic(RenderQueueSorterBasic::STANDARD));
        // Same grey as the camera's clear colour; 0.5 reads back as about 128, the value the
        // background checks expect.
        clearWindow(0.5f, 0.5f, 0.5f);
        // The rendering is drawn directly and not through a RenderSequence, so the OpenGL state it
        // expects is set by hand.
        RenderSequence::preRenderApplyExpectedOpenGLState(context());
        rendering->render(context());
        return readBack();
    }

    // Seen from -y with z up, over z in [-3.5, 4.5].
    TestImage DrawSide(int frameIndex)
    {
        m_model->setFrameIndex(frameIndex);
        m_model->updateBoundingBoxesRecursive();
        ref<Scene> scene = new Scene;
        scene->addModel(m_model.p());
        ref<Camera> camera = new Camera;
        camera->setViewport(0, 0, 256, 256);
        // Looking along +y with z up puts +x to the right, so PicturePixelX holds for this view
        // too.
        camera->setFromLookAt(Vector3<double>(3, -10, 0.5), Vector3<double>(3, 0, 0.5), Vector3<double>(0, 0, 1));
        camera->setProjectionAsOrtho(8.0, 0.1, 100.0);
        camera->viewport()->setClearColor(Color4f(0.5f, 0.5f, 0.5f, 1));
        ref<Rendering> rendering = new Rendering("side");
        rendering->setScene(scene.p());
        rendering->setCamera(camera.p());
        rendering->setRenderQueueSorter(new RenderQueueSorterBasic(RenderQueueSorterBasic::STANDARD));
        clearWindow(0.5f, 0.5f, 0.5f);
        RenderSequence::preRenderApplyExpectedOpenGLState(context());
        rendering->render(context());
        return readBack();
    }

    // Whether the side view has ink at model (x, z).
    static bool SideInk(const TestImage& image, double x, double z)
    {
        const uint8_t* p = image.pixel(PicturePixelX(x), PicturePixelY(z));
        // One channel more than 20 away from the grey background is enough, so any clearly
        // different colour counts as ink.
        return std::abs(p[0] - 128) > 20 || std::abs(p[1] - 128) > 20 || std::abs(p[2] - 128) > 20;
    }

    // Asks the same legend the fringes are drawn with, so the expected colour follows its
    // settings. It needs a completed Generate, which sets m_legend.
    ImageCompare::Rgba ValueColor(double value) const
    {
        XQByteColor c;
        m_legend->GetInterpolatedColor(value, &c);
        return ImageCompare::Rgba{c.r, c.g, c.b, 255};
    }

    ref<XQDatabase> m_database;
    ref<XQFrameSet> m_frameSet;
    ref<XQZrfFrameSetModel> m_model;
    // Obtained from the frame set's legend handler and not held by a reference, so use it only
    // while m_frameSet is alive.
    XQColorLegend* m_legend = nullptr;
};

TEST_F(GeneratorPictureGL, ElementFringesOfEachStateThroughTheFrameSetModel)
{
    Generate();
    ASSERT_EQ(2, m_frameSet->GetNumFrames());
    // State 100: elements 0 and 1 of part 1 hold 0 and 1, part 2's element 0 holds 0.
    TestImage first = Draw(0);
    // Samples column 48 of row 128, the middle of the first cell; the second cell's middle is at
    // column 80.
    EXPECT_TRUE(ImageCompare::pixelNear(first, PicturePixelX(0.5), PicturePixelY(0.5), ValueColor(0.0), 3));
    EXPECT_TRUE(ImageCompare::pixelNear(first, PicturePixelX(1.5), PicturePixelY(0.5), ValueColor(1.0), 3));
    EXPECT_TRUE(ImageCompare::pixelNear(first, PicturePixelX(5.5), PicturePixelY(0.5), ValueColor(0.0), 3));
    // Between the parts the background stays.
    EXPECT_TRUE(ImageCompare::pixelNear(first, PicturePixelX(3.5), PicturePixelY(0.5), ImageCompare::Rgba{128, 128, 128, 255}, 3));
    // State 101 adds 10 to every value.
    TestImage second = Draw(1);
    // (101 - 100) * 10 + 0 gives 10 for the first element and 11 for the second.
    EXPECT_TRUE(ImageCompare::pixelNear(second, PicturePixelX(0.5), PicturePixelY(0.5), ValueColor(10.0), 3));
    EXPECT_TRUE(ImageCompare::pixelNear(second, PicturePixelX(1.5), PicturePixelY(0.5), ValueColor(11.0), 3));
    // Beyond the frames nothing is drawn.
    TestImage none = Draw(2);
    EXPECT_TRUE(ImageCompare::pixelNear(none, PicturePixelX(0.5), PicturePixelY(0.5), ImageCompare::Rgba{128, 128, 128, 255}, 3));
}

TEST_F(GeneratorPictureGL, DeformedShapeAndModeShapesShiftTheInk)
{
    Generate();
    XQFrameGenerator* generator = m_frameSet->GetGenerator();
    const int last = m_frameSet->GetNumParts() - 1;
    // The displacement (0, 0, 0.5) lifts the block from z in [0, 1] to [0.5, 1.5].
    TestImage undeformed = DrawSide(0);
    // At rest the block covers rows 112 to 144; z = 0.25 falls on row 120 inside it and z = 1.25
    // on row 152 above it.
    EXPECT_TRUE(SideInk(undeformed, 0.5, 0.25));
    EXPECT_FALSE(SideInk(undeformed, 0.5, 1.25));
    m_frameSet->SetPartAttributeBool(XQ_PA_DISPLACEMENTS, true, 0, last);
    ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
    TestImage deformed = DrawSide(0);
    // Lifted by 0.5 the block covers rows 128 to 160, so the two samples change roles.
    EXPECT_FALSE(SideInk(deformed, 0.5, 0.25));
    EXPECT_TRUE(SideInk(deformed, 0.5, 1.25));
    m_frameSet->SetPartAttributeBool(XQ_PA_DISPLACEMENTS, false, 0, last);
    ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
    EXPECT_TRUE(SideInk(DrawSide(0), 0.5, 0.25));

    // Twelve mode-shape frames of state 101: factors 1 and -1 move the block up and down by 0.5, on the
    // shader path (shared vertices, only the factor uniform changes) and on the CPU path.
    m_frameSet->SetPartAttributeBool(XQ_PA_DISPLACEMENTS, true, 0, last);
    XQIntArray one;
    one.AddGrow(101);
    generator->SetStateIDs(one);
    generator->SetNumModeShapeFrames(12);
    for (bool shader : {true, false}) {
        m_frameSet->SetUseShaderBasedModeShapeAnimation(shader);
        // The second pass keeps the count of 12, which alone would not mark anything dirty, so the
        // flag is set by hand to have the frames rebuilt for the other path.
        generator->SetModeShapeAnimationParamsDirty();
        ASSERT_TRUE(generator->GenerateDisplayModel(-1, nullptr, true, false, nullptr));
        ASSERT_EQ(12, m_frameSet->GetNumFrames());
        int up = -1;
        int down = -1;
        for (int f = 0; f < 12; ++f) {
            const float factor = m_frameSet->GetFrame(f)->GetModeShapeInterpolationFactor();
            // Looks for the frames at the two extremes, with a tolerance because the factors are
            // computed floats. An index stays -1 if no frame matches, which the ASSERTs below
            // catch before it is used.
            up = std::fabs(factor - 1.0f) < 1e-4f ? f : up;
            down = std::fabs(factor + 1.0f) < 1e-4f ? f : down;
        }
        ASSERT_GE(up, 0);
        ASSERT_GE(down, 0);
        // Asking for the shader path does not mean it is active, so sharing of vertices is checked
        // only when the frame set says so; the ink checks run either way.
        if (shader && m_frameSet->GetShaderBasedModeShapeAnimationActive()) {
            EXPECT_EQ(m_frameSet->GetFrame(0)->GetPart(0)->GetVizDataVertices(),
                      m_frameSet->GetFrame(up)->GetPart(0)->GetVizDataVertices());
        }
        TestImage lifted = DrawSide(up);
        EXPECT_TRUE(SideInk(lifted, 0.5, 1.25)) << shader;
        EXPECT_FALSE(SideInk(lifted, 0.5, 0.25)) << shader;
        TestImage lowered = DrawSide(down);
        // Lowered by 0.5 the block spans z from -0.5 to 0.5, so -0.25 hits it and 0.75 lies above
        // it.
        EXPECT_TRUE(SideInk(lowered, 0.5, -0.25)) << shader;
        EXPECT_FALSE(SideInk(lowered, 0.5, 0.75)) << shader;
    }
}

TEST_F(GeneratorPictureGL, FixedFunctionFactoriesGiveTheSameFringes)
{
    // Has to come before Generate, which hands the capabilities to the frame set.
    overrideLegacyCapabilities();
    Generate();
    TestImage image = Draw(0);
    EXPECT_TRUE(ImageCompare::pixelNear(image, PicturePixelX(0.5), PicturePixelY(0.5), ValueColor(0.0), 3));
    EXPECT_TRUE(ImageCompare::pixelNear(image, PicturePixelX(1.5), PicturePixelY(0.5), ValueColor(1.0), 3));
}

TEST_F(GeneratorPictureGL, OutlineStyleInksOnlyFeatureEdges)
{
    Generate();
    m_frameSet->SetPartAttributeDrawStyle(XQ_PA_DRAW_STYLE, XQ_DRAWSTYLE_OUTLINE, 0, m_frameSet->GetNumParts() - 1);
    ASSERT_TRUE(m_frameSet->GetGenerator()->UpdateVizModel(-1, nullptr, false));
    TestImage image = Draw(0);
    const ImageCompare::Rgba grey{128, 128, 128, 255};
    // Face centres and the inner cell boundary at x = 1 stay empty; the block's outer edges have ink.
    EXPECT_TRUE(ImageCompare::pixelNear(image, PicturePixelX(0.5), PicturePixelY(0.5), grey, 3));
    // x = 1 is the border between two cells in one flat face, so it is a mesh line but not a
    // feature edge.
    EXPECT_TRUE(ImageCompare::pixelNear(image, PicturePixelX(1.0), PicturePixelY(0.5), grey, 3));
    bool edgeInk = false;
    // The edge at x = 0 maps to column 32, but a thin line may land a pixel to either side, so
    // columns 31 to 33 are tried until one has ink.
    for (int dx = -1; dx <= 1 && !edgeInk; ++dx) {
        edgeInk = !ImageCompare::pixelNear(image, PicturePixelX(0.0) + dx, PicturePixelY(0.5), grey, 3);
    }
    EXPECT_TRUE(edgeInk);
}
