// The first picture from a block file: a model written by the block writer (binary and text), loaded
// through the block-file reader into the results database, generated into frames and drawn by a rendering
// into 256 x 256, looking down -z with an orthographic camera fitted to the model. The file is described in
// Support/XQOFirstPictureFixture.h.

#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfTextureImage.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfViewport.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOZrfFrameSetModel.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfOffscreenCapture.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "LibViewing/zrfTransparentWeightedAverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zrf;

namespace first_picture {

using Reader = XqfResultTestFiles::Reader;

// The clear colour 0.5 in 8 bits: 0.5 * 255 = 127.5, so the window holds 127 or 128 a channel and
// the usual tolerance of 3 takes either. It has to stay in step with the clear colours in
// FitCamera() and Draw() and with the 128 in Ink().
const ImageCompare::Rgba GREY{128, 128, 128, 255};

// Ink is whatever differs from the grey background by more than 20 in at least one channel. The
// grey 150 that the tests expect for the undefined cell still counts, since 150 - 128 = 22. The
// coordinates are not checked against the image here; HasInk() does that for model points.
bool Ink(const TestImage& image, int x, int y)
{
    // The pointer leads to the four bytes of one RGBA pixel; alpha is left out of the comparison.
    const uint8_t* p = image.pixel(x, y);
    return std::abs(p[0] - 128) > 20 || std::abs(p[1] - 128) > 20 || std::abs(p[2] - 128) > 20;
}

} // namespace first_picture

// Shared ground of the picture tests: Generate() builds database, frame set, legend, render model
// and camera in that order, Draw() gives the image of one frame, and Pixel() tells where a model
// point lies in it. The camera is fitted once per Generate(), so between two draws a shift of the
// model shows as a shift in pixels.
class FirstPictureGL : public GLTestFixture
{
protected:
    FirstPictureGL()
    {
        // The size must equal the camera's viewport in FitCamera() and the sizes handed to the
        // off-screen capture and the composer, because Pixel() indexes the read-back image
        // directly with window coordinates. GoogleTest runs the constructor before SetUp(), so the
        // size is known when the fixture is set up.
        m_width = 256;
        m_height = 256;
    }

    // The frames' OpenGL resources go first, while the base fixture still has its context.
    void TearDown() override
    {
        TearDownModel();
        GLTestFixture::TearDown();
    }

    // Also called in the middle of a test, before a second Generate(). With a null frame set the
    // loop ends at once, so the call from TearDown() after a test that never got as far as a frame
    // set does nothing more than set null references to null.
    void TearDownModel()
    {
        // The null test stands in the loop condition ahead of GetNumFrames(), which would
        // otherwise be called through a null reference.
        for (int f = 0; m_frameSet.notNull() && f < m_frameSet->GetNumFrames(); ++f) {
            if (m_frameSet->GetFrame(f)) {
                // The resources are released explicitly, with the context passed in, before the
                // references to the frames are dropped; afterwards the render models could no
                // longer be reached from here.
                m_frameSet->GetFrame(f)->GetZrfModel()->deleteOrReleaseOpenGLResources(context());
            }
        }
        // Dropped in the reverse order of their making: the render model was built on the frame
        // set and the frame set was given the database.
        m_model = nullptr;
        m_frameSet = nullptr;
        m_database = nullptr;
    }

    // Loads the fixture, generates states 1 and 2 with the node scalar as fringes, the displacement and the
    // vector, and shows the fringes unlit in 5 levels over [0, 10] with the shell hidden.
    void Generate(XqfTestFiles::Format format = XqfTestFiles::BINARY)
    {
        // The fixture file is asked for by format, so the binary and the text form run through the
        // same steps below and differ only in what the reader parses.
        const std::string& path = first_picture::ModelFile(format);
        m_database = new XQDatabase(new first_picture::Reader());
        m_database->SetFilename(XQString(path.c_str()));
        // A fatal failure only leaves the function it happens in, which is why the tests wrap
        // Generate() in ASSERT_NO_FATAL_FAILURE; without that they would go on with a null model
        // and camera.
        ASSERT_TRUE(m_database->Open(nullptr, nullptr)) << path;
        m_frameSet = new XQFrameSet;
        // Taken from the context group on each call and before anything is generated, so a test
        // that overrides the capabilities has to do so before it calls Generate().
        m_frameSet->ConfigureRenderingCapabilities(*group()->capabilities());
        m_frameSet->SetDatabase(m_database.p());
        XQFrameGenerator* generator = m_frameSet->GetGenerator();
        XQIntArray states;
        // One frame is made per state, in this order: frame 0 shows state 1 and frame 1 shows
        // state 2. Draw() takes the frame index, not the state ID.
        states.AddGrow(1);
        states.AddGrow(2);
        generator->SetStateIDs(states);
        XQIntArray models;
        m_database->GetMetaData()->GetAllFEMModelIDs(&models);
        generator->SetFEMModelIDs(models);
        // The three results are chosen before GenerateDisplayModel(), which builds the frames from
        // the generator's settings. A later change of result needs another generation, as the
        // element scalar in the first test shows.
        generator->SetFringeResultID(XQResultID(first_picture::NODE_SCALAR, -1));
        generator->m_displacementResultID = first_picture::DISPLACEMENT;
        generator->SetVectorResultID(XQResultID(first_picture::VECTOR, -1));
        ASSERT_TRUE(generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
        ASSERT_EQ(2, m_frameSet->GetNumFrames());
        // Brings the part attributes in line with the generated parts. The part count, the part
        // IDs and the attribute calls below rely on it.
        m_frameSet->UpdatePartAttributes();
        ASSERT_EQ(2, m_frameSet->GetNumParts());
        XQIntArray partIDs;
        XQIntArray femModelIDs;
        ASSERT_TRUE(m_frameSet->GetPartIDs(0, -1, &partIDs, &femModelIDs));
        // The order of the parts in the frame set is not taken for granted. If the first ID is the
        // shell's, m_shell is 0 and m_block is 1, otherwise the other way round; 1 - m_shell works
        // only because there are exactly two parts, as asserted above.
        m_shell = partIDs[0] == first_picture::SHELL_PART ? 0 : 1;
        m_block = 1 - m_shell;
        // The last two arguments are the first and last part index, here both parts. Without
        // lighting a fringe pixel has the legend's own colour and can be compared with
        // ValueColor() directly.
        m_frameSet->SetPartAttributeBool(XQ_PA_LIGHTING, false, 0, 1);
        m_frameSet->SetPartAttributeBool(XQ_PA_VISIBLE, false, m_shell, m_shell);
        // ShowLevels() ends in UpdateVizModel(), which also takes the two attributes set above
        // into the frames, so they have to be set before it.
        ASSERT_NO_FATAL_FAILURE(ShowLevels(first_picture::NODE_SCALAR));
        m_model = new XQZrfFrameSetModel(m_frameSet.p());
        // Last, since the fit needs the bounding box of m_model.
        FitCamera();
    }

    // The legend of a scalar in levels mode, 5 levels over [0, 10], and the model updated to it.
    void ShowLevels(int scalarID)
    {
        // The legend belongs to one result ID, so after a change of fringe result it has to be
        // looked up again; ValueColor() would otherwise give colours of the former result.
        m_legend = m_frameSet->GetLegendHandler()->Find(XQ_LEGEND_TYPE_RESULT, XQResultID(scalarID, -1));
        ASSERT_NE(nullptr, m_legend);
        m_legend->SetMode(XQ_LEGEND_LEVELS);
        // Five levels over [0, 10] are 2 wide each: level k covers 2k to 2k + 2 with its middle at
        // 2k + 1, for example 4 to 6 with middle 5 for level 2. ExpectLevelColors() and the blend
        // test count on this.
        m_legend->SetNumLevels(5, true);
        m_legend->SetRange(XQRealRange(0, 10), true);
        // The legend is generated after its settings are complete and before the model is updated,
        // so the drawn fringes and the colours read back through ValueColor() come from the same
        // levels.
        m_legend->Generate();
        ASSERT_TRUE(m_frameSet->GetGenerator()->UpdateVizModel(-1, nullptr, false));
    }

    // Looking down -z at the undeformed model, orthographic, fitted to its box.
    void FitCamera()
    {
        // Frame 0 is state 1, which leaves the nodes where they are. The boxes are brought up to
        // date for that frame before the fit reads them.
        m_model->setFrameIndex(0);
        m_model->updateBoundingBoxesRecursive();
        m_camera = new Camera;
        // With a viewport at 0, 0 and the size of the render target, projected window coordinates
        // are pixel coordinates of the image.
        m_camera->setViewport(0, 0, 256, 256);
        // The height 1.0 is only a start: the fit below works out the height that holds the model,
        // and the projection is then set again with that height and the same near and far planes.
        m_camera->setProjectionAsOrtho(1.0, 0.1, 1000.0);
        // The fit has to leave room beside the block, as the tests look at points left of it, down
        // to x = -0.75, and HasInk() reports a point that falls outside the image as a failure.
        m_camera->fitViewOrtho(m_model->boundingBox(), 50.0, Vector3<double>(0, 0, -1), Vector3<double>(0, 1, 0), 0.75);
        m_camera->setProjectionAsOrtho(m_camera->frontPlaneFrustumHeight(), 0.1, 1000.0);
        // The same grey as in Draw(), so the background is one colour whether the rendering or the
        // test clears it.
        m_camera->viewport()->setClearColor(Color4f(0.5f, 0.5f, 0.5f, 1));
    }

    // A new scene and rendering for each call, around the one render model and the one camera.
    // Since m_model is shared, the frame index set here holds for renderings made earlier too: a
    // rendering has to be drawn before the next is made for another frame.
    ref<Rendering> MakeRendering(int frameIndex)
    {
        // The index comes first, because the boxes are then worked out for the frame that will be
        // drawn; a displaced frame has another box than frame 0.
        m_model->setFrameIndex(frameIndex);
        m_model->updateBoundingBoxesRecursive();
        ref<Scene> scene = new Scene;
        scene->addModel(m_model.p());
        ref<Rendering> rendering = new Rendering("first picture");
        rendering->setScene(scene.p());
        rendering->setCamera(m_camera.p());
        rendering->setRenderQueueSorter(new RenderQueueSorterBasic(RenderQueueSorterBasic::STANDARD));
        return rendering;
    }

    // Draws one frame into the test window and reads it back. Clearing and applying the expected
    // OpenGL state first keeps what an earlier draw left behind out of the image.
    TestImage Draw(int frameIndex)
    {
        ref<Rendering> rendering = MakeRendering(frameIndex);
        clearWindow(0.5f, 0.5f, 0.5f);
        RenderSequence::preRenderApplyExpectedOpenGLState(context());
        rendering->render(context());
        return readBack();
    }

    // The window pixel of a model point, through the camera's projection.
    Vector2<int> Pixel(double x, double y, double z = 2.0) const
    {
        // In an orthographic view straight down -z the depth of a point does not change its pixel,
        // so the default z serves for the whole x, y range.
        Vector3<double> window;
        // EXPECT and not ASSERT, because ASSERT leaves with a plain return and the function has a
        // value to give back.
        EXPECT_TRUE(m_camera->project(Vector3<double>(x, y, z), &window));
        // Rounded down and not cut towards zero: a window x of -0.4 becomes -1, which HasInk()
        // sees as outside, where a bare cast would give pixel 0.
        return Vector2<int>(static_cast<int>(std::floor(window.x())), static_cast<int>(std::floor(window.y())));
    }

    ::testing::AssertionResult Shows(const TestImage& image, double x, double y, const ImageCompare::Rgba& color, int tolerance = 3) const
    {
        // The result is returned and not reported here, so a caller can add its own text; the
        // model point is added because the pixel alone says little in a failure message.
        const Vector2<int> p = Pixel(x, y);
        return ImageCompare::pixelNear(image, p.x(), p.y(), color, tolerance) << " at model (" << x << ", " << y << ")";
    }

    // Asks whether the picture has something other than background at a model point.
    bool HasInk(const TestImage& image, double x, double y) const
    {
        const Vector2<int> p = Pixel(x, y);
        if (p.x() < 0 || p.y() < 0 || p.x() >= image.width() || p.y() >= image.height()) {
            // Returning false alone would let an EXPECT_FALSE(HasInk(...)) pass for a point that
            // is not in the picture at all, so the miss is recorded as a failure of its own.
            ADD_FAILURE() << "model (" << x << ", " << y << ") outside the image";
            return false;
        }
        return first_picture::Ink(image, p.x(), p.y());
    }

    // The expected colour comes from the legend itself and not from a table in the test. It needs
    // ShowLevels() to have set m_legend, and alpha is taken as opaque.
    ImageCompare::Rgba ValueColor(double value) const
    {
        XQByteColor c;
        m_legend->GetInterpolatedColor(value, &c);
        return ImageCompare::Rgba{c.r, c.g, c.b, 255};
    }

    // The level middles of s = x on the top face, away from the undefined cell, moved by a shift along x
    // (0.5 reaches the element centres beside them).
    void ExpectLevelColors(const TestImage& image, double shift = 0.0) const
    {
        for (int level = 0; level < 5; ++level) {
            // The samples lie at x = 1, 3, 5, 7 and 9. The shift moves only the place looked at,
            // not the value expected: with 0.5 the first sample is taken at 1.5 and must still
            // have the colour of 1, either because 1.5 lies in the same level or because the block
            // itself has moved by 0.5.
            const double x = 2.0 * level + 1.0;
            EXPECT_TRUE(Shows(image, x + shift, 2.5, ValueColor(x))) << "level " << level;
        }
    }

    ref<XQDatabase> m_database;
    ref<XQFrameSet> m_frameSet;
    ref<XQZrfFrameSetModel> m_model;
    ref<Camera> m_camera;
    // Not a counted reference like the members above: the legend comes from the frame set's legend
    // handler, and ShowLevels() looks it up anew after each Generate().
    XQColorLegend* m_legend = nullptr;
    // Part indices in the frame set, not part IDs. Generate() works both out, so the values given
    // here hold only until then.
    int m_block = 0;
    int m_shell = 1;
};

TEST_F(FirstPictureGL, FringeLevelsUndefinedCellAndElementValues)
{
    // First with the node scalar, whose value varies across an element, so that level borders may
    // run anywhere in the mesh.
    ASSERT_NO_FATAL_FAILURE(Generate());
    const TestImage image = Draw(0);
    ExpectLevelColors(image);
    // The cell without a value is looked at in its centre and has to show the grey for undefined
    // values and no legend colour. This grey is 22 away from the background, so a hole in the
    // picture would not pass for it.
    EXPECT_TRUE(Shows(image, first_picture::UNDEFINED_COLUMN + 0.5, first_picture::UNDEFINED_ROW + 0.5, ImageCompare::Rgba{150, 150, 150, 255}));
    // Outside the block the background stays.
    EXPECT_FALSE(HasInk(image, -0.3, 5.0));

    // The frames are generated again for the new result, while m_model and the camera stay; the
    // pixels of the model points are therefore the same as in the first image.
    m_frameSet->GetGenerator()->SetFringeResultID(XQResultID(first_picture::ELEMENT_SCALAR, -1));
    ASSERT_TRUE(m_frameSet->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    // The legend of the element scalar is another one and starts without the levels set for the
    // node scalar.
    ASSERT_NO_FATAL_FAILURE(ShowLevels(first_picture::ELEMENT_SCALAR));
    const TestImage elements = Draw(0);
    // Every third row, in all columns. Each element carries one value, so its centre tells its
    // colour: for column 4 and row 3 the sample is at (4.5, 3.5) and the colour that of
    // ElementValue(4, 3).
    for (int row = 0; row < first_picture::CELLS; row += 3) {
        for (int column = 0; column < first_picture::CELLS; ++column) {
            EXPECT_TRUE(Shows(elements, column + 0.5, row + 0.5, ValueColor(first_picture::ElementValue(column, row))));
        }
    }
}

TEST_F(FirstPictureGL, MeshLinesAfterQuickUpdate)
{
    ASSERT_NO_FATAL_FAILURE(Generate());
    // Drawn before the mesh is switched on, to show further down that the black comes from the
    // mesh lines.
    const TestImage plain = Draw(0);
    m_frameSet->SetPartAttributeBool(XQ_PA_MESH, true, m_block, m_block);
    // Only the quick update for render parts, without UpdateVizModel(): it alone has to bring the
    // changed attribute into the picture.
    m_frameSet->QuickUpdate(XQ_QUT_RENDER_PARTS);
    const TestImage meshed = Draw(0);
    // Element edges across x are black (within a pixel); centres keep their fringe colours. (Edges along x
    // lie under the vector arrows.)
    for (const auto& edge : {std::pair<double, double>(3.0, 2.5), std::pair<double, double>(8.0, 7.5)}) {
        const Vector2<int> p = Pixel(edge.first, edge.second);
        bool black = false;
        // The line may fall on either side of the exact border when it is turned into pixels, so
        // the 3 x 3 pixels around the point are searched and one black pixel is enough.
        for (int dy = -1; dy <= 1 && !black; ++dy) {
            for (int dx = -1; dx <= 1 && !black; ++dx) {
                black = ImageCompare::pixelNear(meshed, p.x() + dx, p.y() + dy, ImageCompare::Rgba{0, 0, 0, 255}, 10);
            }
        }
        EXPECT_TRUE(black) << edge.first << ", " << edge.second;
        const Vector2<int> q = Pixel(edge.first, edge.second);
        // The counterpart without mesh lines: had the fringe been black here anyway, the search
        // above would prove nothing.
        EXPECT_FALSE(ImageCompare::pixelNear(plain, q.x(), q.y(), ImageCompare::Rgba{0, 0, 0, 255}, 10));
    }
    // The unshifted samples at x = 1, 3, 5, 7 and 9 lie on element borders and would now meet the
    // mesh lines. Moved by 0.5 they are in the element centres and still in the same level, such
    // as 1.5 within 0 to 2.
    ExpectLevelColors(meshed, 0.5);
}

TEST_F(FirstPictureGL, DeformedShapeShiftsTheInkAndSwitchesBack)
{
    ASSERT_NO_FATAL_FAILURE(Generate());
    // Only the block is deformed. UpdateVizModel() is needed for the attribute to reach the
    // vertices of the frames.
    m_frameSet->SetPartAttributeBool(XQ_PA_DISPLACEMENTS, true, m_block, m_block);
    ASSERT_TRUE(m_frameSet->GetGenerator()->UpdateVizModel(-1, nullptr, false));
    // The vectors (1, 0, 0) point right from every node, so the left edge tells where the block is.
    const TestImage still = Draw(0);
    // State 1 has no shift, so with deformation switched on the left edge is still at x = 0 and
    // the point at 0.25 is covered.
    EXPECT_TRUE(HasInk(still, 0.25, 5.0));
    ExpectLevelColors(still);
    // State 2 moves every node by (0.5, 0, 0): the colours travel with it.
    const TestImage moved = Draw(1);
    // The left edge is now at x = 0.5: the point at 0.25 has become background and the one at 0.75
    // is covered. Together they pin the edge down to between the two.
    EXPECT_FALSE(HasInk(moved, 0.25, 5.0));
    EXPECT_TRUE(HasInk(moved, 0.75, 5.0));
    ExpectLevelColors(moved, 0.5);

    m_frameSet->SetPartAttributeBool(XQ_PA_DISPLACEMENTS, false, m_block, m_block);
    // Updates frame 1 alone, where the other calls pass -1; it is the frame drawn next, and it has
    // to lose its displacement again.
    ASSERT_TRUE(m_frameSet->GetGenerator()->UpdateVizModel(1, nullptr, false));
    const TestImage back = Draw(1);
    EXPECT_TRUE(HasInk(back, 0.25, 5.0));
    ExpectLevelColors(back);
}

TEST_F(FirstPictureGL, SameFringesFromTextFileOptimisedPartsAndOffscreenCapture)
{
    ASSERT_NO_FATAL_FAILURE(Generate());
    // The picture from the binary file, drawn plainly into the window, is the measure for the
    // three variants that follow.
    const TestImage reference = Draw(0);
    {
        // The off-screen capture gives the window image.
        ref<RenderSequence> sequence = new RenderSequence;
        sequence->addRendering(MakeRendering(0).p());
        ref<TextureImage> captured = new TextureImage;
        // The same size as the window, so the images can be compared pixel by pixel without
        // scaling.
        OffscreenCapture offscreen(context(), 256, 256, 0);
        ASSERT_TRUE(offscreen.createFrameBuffer());
        // The frame buffer exists before the renderings are attached, and the sequence is rendered
        // only after that; rendered earlier, it would draw into the window and leave the capture
        // empty.
        ASSERT_TRUE(offscreen.attachRenderings(sequence.p()));
        sequence->render(context());
        ASSERT_TRUE(offscreen.captureFrameBuffer(captured.p()));
        // The renderings are detached once the image is taken and before the capture object goes
        // out of scope.
        offscreen.detachRenderings();
        ASSERT_EQ(256u, captured->width());
        ASSERT_EQ(256u, captured->height());
        // imagesNear() compares test images, so the capture is copied over. Rows are taken as they
        // come, without a flip, so an image captured upside down would fail the comparison.
        TestImage image(256, 256);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const Color4ub c = captured->pixel(static_cast<unsigned int>(x), static_cast<unsigned int>(y));
                uint8_t* p = image.pixel(x, y);
                p[0] = c.r();
                p[1] = c.g();
                p[2] = c.b();
                p[3] = c.a();
            }
        }
        EXPECT_TRUE(ImageCompare::imagesNear(image, reference, 3, 0));
    }

    // Optimised render parts.
    m_frameSet->SetOptimizeZrfParts(true);
    m_frameSet->SetOptimizeZrfPartsBatchSize(4096);
    // The two settings take effect when the render parts are built again. Merging parts may change
    // how they are drawn but not the picture.
    m_frameSet->QuickUpdate(XQ_QUT_RENDER_PARTS);
    EXPECT_TRUE(ImageCompare::imagesNear(Draw(0), reference, 3, 0));

    // The text form of the same file.
    TearDownModel();
    // Frame set and camera are made anew, so the comparison also covers the model's box: a text
    // file read with other extents would be fitted differently and shift the whole image.
    ASSERT_NO_FATAL_FAILURE(Generate(XqfTestFiles::TEXT));
    EXPECT_TRUE(ImageCompare::imagesNear(Draw(0), reference, 3, 0));
}

TEST_F(FirstPictureGL, FixedFunctionFactoriesGiveTheSameFringes)
{
    ASSERT_NO_FATAL_FAILURE(Generate());
    // Drawn with the capabilities the context really has, before they are overridden.
    const TestImage reference = Draw(0);
    // What was built under the full capabilities is released before the override; the second
    // Generate() then starts from nothing and builds all of it for the fixed-function path.
    TearDownModel();
    overrideLegacyCapabilities();
    ASSERT_NO_FATAL_FAILURE(Generate());
    const TestImage image = Draw(0);
    // The fringes match at every cell centre; the arrows (lit differently) and the edges of the undefined
    // area (blended per vertex without shaders) are left out.
    for (int row = 0; row < first_picture::CELLS; ++row) {
        for (int column = 0; column < first_picture::CELLS; ++column) {
            // Leaves out the undefined cell and the eight around it, a 3 x 3 block. The undefined
            // cell itself is looked at after the loop.
            if (std::abs(column - first_picture::UNDEFINED_COLUMN) <= 1 && std::abs(row - first_picture::UNDEFINED_ROW) <= 1) {
                continue;
            }
            // The camera is the one of the second Generate(), yet the pixel is used in both
            // images. That holds because both cameras were fitted to the same model.
            const Vector2<int> p = Pixel(column + 0.5, row + 0.5);
            // The expected colour is what the first picture shows at the pixel, not the legend's,
            // so cells need no special case where something else covers the fringe.
            const uint8_t* r = reference.pixel(p.x(), p.y());
            EXPECT_TRUE(ImageCompare::pixelNear(image, p.x(), p.y(), ImageCompare::Rgba{r[0], r[1], r[2], r[3]}, 3));
        }
    }
    ExpectLevelColors(image);
    EXPECT_TRUE(Shows(image, first_picture::UNDEFINED_COLUMN + 0.5, first_picture::UNDEFINED_ROW + 0.5, ImageCompare::Rgba{150, 150, 150, 255}));
}

TEST_F(FirstPictureGL, ModeShapesMoveTheInkOnTheShaderAndTheCpuPath)
{
    // The mode shape is made from state 2, whose displacement is (0.5, 0, 0): at factor +1 the
    // block's left edge is at x = 0.5, at factor -1 it is at x = -0.5.
    ASSERT_NO_FATAL_FAILURE(Generate());
    XQFrameGenerator* generator = m_frameSet->GetGenerator();
    m_frameSet->SetPartAttributeBool(XQ_PA_DISPLACEMENTS, true, m_block, m_block);
    XQIntArray one;
    // A single state replaces the two that Generate() set, and the frames now stand for steps of
    // the animation instead of states.
    one.AddGrow(2);
    generator->SetStateIDs(one);
    generator->SetNumModeShapeFrames(12);
    // Auto-scaled arrows follow the frame set's box, which the CPU path widens by the displaced frames; a
    // fixed scale keeps the two paths' images comparable.
    XQVectorSettings* vectors = m_frameSet->GetVectorSettings(XQResultID(first_picture::VECTOR, -1));
    ASSERT_NE(nullptr, vectors);
    vectors->EnableAutoScale(false);
    // Index 0 holds the images of the shader path and index 1 those of the CPU path, for the
    // comparison after the loop.
    TestImage lifted[2];
    TestImage lowered[2];
    for (int path = 0; path < 2; ++path) {
        const bool shader = path == 0;
        m_frameSet->SetUseShaderBasedModeShapeAnimation(shader);
        // Switching the path changes none of the generator's own settings, so the animation is
        // marked for recomputation before the frames are generated again.
        generator->SetModeShapeAnimationParamsDirty();
        ASSERT_TRUE(generator->GenerateDisplayModel(-1, nullptr, true, false, nullptr));
        ASSERT_EQ(12, m_frameSet->GetNumFrames());
        int up = -1;
        int down = -1;
        for (int f = 0; f < 12; ++f) {
            const float factor = m_frameSet->GetFrame(f)->GetModeShapeInterpolationFactor();
            // Finds the frames at full deflection by their factor and not by a fixed index, so the
            // test does not depend on how the twelve steps are spread. The start value -1 stays
            // when there is none, which the assertions below catch; with several matches the last
            // one is taken.
            up = std::fabs(factor - 1.0f) < 1e-4f ? f : up;
            down = std::fabs(factor + 1.0f) < 1e-4f ? f : down;
        }
        ASSERT_GE(up, 0);
        ASSERT_GE(down, 0);
        if (shader) {
            // Makes sure the shader path is really in use. Had the frame set fallen back to the
            // CPU, the test would compare that path with itself and pass.
            ASSERT_TRUE(m_frameSet->GetShaderBasedModeShapeAnimationActive());
            // All frames draw the vertices of frame 0; only the factor uniform differs.
            for (int f = 1; f < 12; ++f) {
                EXPECT_EQ(m_frameSet->GetFrame(0)->GetPart(m_block)->GetVizDataVertices(),
                          m_frameSet->GetFrame(f)->GetPart(m_block)->GetVizDataVertices()) << f;
            }
        }
        lifted[path] = Draw(up);
        EXPECT_FALSE(HasInk(lifted[path], 0.25, 5.0)) << shader;
        EXPECT_TRUE(HasInk(lifted[path], 0.75, 5.0)) << shader;
        if (shader) {
            // Read after the draw, because the uniform belongs to the frame set and holds the
            // factor of the frame drawn last.
            EXPECT_FLOAT_EQ(1.0f, m_frameSet->GetModeShapeUniform()->floatPtr()[0]);
        }
        lowered[path] = Draw(down);
        if (shader) {
            EXPECT_FLOAT_EQ(-1.0f, m_frameSet->GetModeShapeUniform()->floatPtr()[0]);
        }
        // With the left edge at x = -0.5 the point at -0.25 is covered and the one at -0.75 is
        // not.
        EXPECT_TRUE(HasInk(lowered[path], -0.25, 5.0)) << shader;
        EXPECT_FALSE(HasInk(lowered[path], -0.75, 5.0)) << shader;
    }
    // The two paths compute the positions in different places, so small differences are expected;
    // the last argument is 256 here, while the comparisons of unchanged geometry pass 0.
    EXPECT_TRUE(ImageCompare::imagesNear(lifted[1], lifted[0], 3, 256));
    EXPECT_TRUE(ImageCompare::imagesNear(lowered[1], lowered[0], 3, 256));
}

TEST_F(FirstPictureGL, TransparentShellBlendsOverTheBlock)
{
    ASSERT_NO_FATAL_FAILURE(Generate());
    // White lies above every fringe colour or equals it, so blending can only raise a channel. The
    // composer check at the end uses that.
    const XQByteColor white(255, 255, 255);
    // Undoes the hiding in Generate(); the shell lies over the block as seen by the camera.
    m_frameSet->SetPartAttributeBool(XQ_PA_VISIBLE, true, m_shell, m_shell);
    m_frameSet->SetPartAttributeColor(XQ_PA_COLOR, white, m_shell, m_shell);
    // The shell has no values of the fringe result: without fringes it shows its colour.
    m_frameSet->SetPartAttributeBool(XQ_PA_FRINGES, false, m_shell, m_shell);
    m_frameSet->SetPartAttributeBool(XQ_PA_TRANSPARENT, true, m_shell, m_shell);
    m_frameSet->SetPartAttributeInt(XQ_PA_ALPHA, 127, m_shell, m_shell);
    ASSERT_TRUE(m_frameSet->GetGenerator()->UpdateVizModel(-1, nullptr, false));
    // Alpha as a fraction, about 0.498, so shell and block take nearly equal shares.
    const double a = 127.0 / 255.0;
    // The usual blend of white over a colour. A channel of 100 below gives 0.498 * 255 + 0.502 *
    // 100 = 127 + 50.2, rounded to 177.
    auto blend = [a](const ImageCompare::Rgba& below) {
        auto mix = [a](int c) { return static_cast<int>(std::lround(a * 255.0 + (1.0 - a) * c)); };
        return ImageCompare::Rgba{mix(below[0]), mix(below[1]), mix(below[2]), 255};
    };
    auto expectBlend = [&](const TestImage& image, const char* how) {
        for (int level = 0; level < 5; ++level) {
            // Samples at 1.5, 3.5 and so on to 9.5 are element centres and lie inside their level,
            // so ValueColor(x) gives the level's colour.
            const double x = 2.0 * level + 1.5;
            // Colour channels only: the window's alpha takes the blend too.
            const Vector2<int> p = Pixel(x, 2.5);
            const ImageCompare::Rgba expected = blend(ValueColor(x));
            for (size_t c = 0; c < 3; ++c) {
                // The tolerance is 6 where plain fringes have 3, as the blend adds its own
                // rounding to that of both colours.
                EXPECT_NEAR(expected[c], image.pixel(p.x(), p.y())[c], 6) << how << " level " << level << " channel " << c;
            }
        }
        // Beside the model the background stays.
        EXPECT_TRUE(Shows(image, -0.3, 5.0, first_picture::GREY)) << how;
    };
    expectBlend(Draw(0), "blended");

    // Under the weighted-average composer both colours still mix; the opaque rest is unchanged.
    ref<ModelBasicList> opaqueParts = new ModelBasicList;
    ref<ModelBasicList> transparentParts = new ModelBasicList;
    m_model->setFrameIndex(0);
    // The parts are taken from the frame's own model and sorted into two lists, since the composer
    // wants opaque and transparent ones apart.
    ModelBasicList* frameModel = m_frameSet->GetFrame(0)->GetZrfModel();
    size_t transparentCount = 0;
    for (size_t i = 0; i < frameModel->partCount(); ++i) {
        Part* part = frameModel->part(i);
        // The render priority tells the two kinds apart: 500000 up to but not including 600000
        // counts as transparent, anything else as opaque.
        const bool transparent = part->priority() >= 500000 && part->priority() < 600000;
        (transparent ? transparentParts : opaqueParts)->addPart(part);
        transparentCount += transparent ? 1 : 0;
    }
    // Without a transparent part the composer would have nothing to mix, and the checks below
    // would fail for a reason that is hard to read.
    ASSERT_GT(transparentCount, 0u);
    // The new lists have no boxes of their own until they are worked out from their parts.
    opaqueParts->updateBoundingBoxesRecursive();
    transparentParts->updateBoundingBoxesRecursive();
    ref<RenderSequence> sequence = new RenderSequence;
    // Uses the same camera as Draw(), so Pixel() holds for this image too.
    ref<TransparentWeightedAverage> composer =
        new TransparentWeightedAverage(opaqueParts.p(), transparentParts.p(), m_camera.p(), 0, *group()->capabilities());
    // Size, renderings and redraw preparation come in this order before the sequence is rendered;
    // the size is that of the window that is read back.
    composer->resize(0, 0, 256, 256);
    composer->addRenderingsToSequence(sequence.p());
    composer->prepareForRedraw();
    clearWindow(0.5f, 0.5f, 0.5f);
    sequence->render(context());
    const TestImage averaged = readBack();
    // Taken out again after the image has been read, so the sequence no longer holds the
    // composer's renderings when both go out of scope.
    composer->removeRenderingsFromSequence(sequence.p());
    for (int level = 0; level < 5; ++level) {
        const double x = 2.0 * level + 1.5;
        const Vector2<int> p = Pixel(x, 2.5);
        const uint8_t* mixed = averaged.pixel(p.x(), p.y());
        const ImageCompare::Rgba below = ValueColor(x);
        // Every channel lies strictly between the shell's white and the fringe below where they differ.
        for (int c = 0; c < 3; ++c) {
            const int under = below[static_cast<size_t>(c)];
            // Channels from 200 up are skipped, for there is no room to tell mixed from unmixed:
            // at 199 the result must still lie between 219 and 235, at 215 no value would do. The
            // exact mix is not asserted, only that both colours have a share in it.
            if (under < 200) {
                EXPECT_GT(mixed[c], under + 20) << "level " << level << " channel " << c;
                EXPECT_LT(mixed[c], 235) << "level " << level << " channel " << c;
            }
        }
    }
    EXPECT_TRUE(Shows(averaged, -0.3, 5.0, first_picture::GREY));
}

TEST_F(FirstPictureGL, OutlineStyleInksOnlyTheBlockFeatureEdges)
{
    ASSERT_NO_FATAL_FAILURE(Generate());
    m_frameSet->SetPartAttributeDrawStyle(XQ_PA_DRAW_STYLE, XQ_DRAWSTYLE_OUTLINE, m_block, m_block);
    // The draw style changes the geometry that is shown, so the visual model is updated before the
    // draw.
    ASSERT_TRUE(m_frameSet->GetGenerator()->UpdateVizModel(-1, nullptr, false));
    const TestImage image = Draw(0);
    // Cell centres and inner cell boundaries stay empty (away from the vector rows); the outer edges have ink.
    for (const double x : {1.5, 3.0, 5.5, 7.0}) {
        EXPECT_FALSE(HasInk(image, x, 2.5)) << x;
        EXPECT_FALSE(HasInk(image, x, 7.5)) << x;
    }
    // Two places on the left outer edge, in the middle of a row each.
    for (const auto& edge : {std::pair<double, double>(0.0, 2.5), std::pair<double, double>(0.0, 7.5)}) {
        const Vector2<int> p = Pixel(edge.first, edge.second);
        bool ink = false;
        // The edge runs along y, so it is enough to search one pixel to the left and right.
        for (int dx = -1; dx <= 1 && !ink; ++dx) {
            ink = first_picture::Ink(image, p.x() + dx, p.y());
        }
        EXPECT_TRUE(ink) << edge.first << ", " << edge.second;
    }
}
