/*
 * Renders a RenderSequence through OffscreenCapture on a recorded OpenGL context and checks the
 * captured pixels, the GL calls made and the state given back afterwards. A capture runs in a
 * fixed order: create the framebuffer, attach the renderings, render the sequence, read the pixels
 * into a TextureImage, then detach. Attaching changes the target framebuffer and the camera
 * viewport of renderings that draw to the window, so many tests check that both return to their
 * former values. The helper scenes use one world unit per pixel, which lets expected pixel
 * positions be worked out by hand.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfTextureImage.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/Tests/Support/zrfRecordingGLTestFixture.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfRenderbufferObject.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfOffscreenCapture.h"
#include "LibViewing/zrfPartHighlighter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "LibViewing/zrfTransparentWeightedAverage.h"
#include "Tests/Support/OpenGLErrorCheck.h"
#include "zrfViewingTestScenes.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace zrf;

namespace {

// Records the clear colours besides the call names.
class CaptureTestFunctions : public RecordingOpenGLFunctions
{
public:
    void glClearColor(float red, float green, float blue, float alpha) override
    {
        // Entries pile up in call order for the whole test, so a test that looks at the first
        // colour has to empty the vector beforehand.
        clearColors.push_back({ red, green, blue, alpha });
        // The base class still gets the call; without this forward it would be missing from the
        // recorded calls.
        RecordingOpenGLFunctions::glClearColor(red, green, blue, alpha);
    }
    std::vector<std::array<float, 4>> clearColors;
};

// Orthographic camera with one unit per pixel, centred on the origin.
ref<Camera> makeCaptureTestCamera(unsigned int width, unsigned int height, const Color4f& clearColor)
{
    ref<Camera> camera = makeLookAtCamera(width, height, Vector3<double>(0, 0, 5), Vector3<double>(0, 0, 0));
    // The view is as many units high as the viewport has pixels. At 64 x 48 it spans x -32..32 and
    // y -24..24, so world (x, y) falls at pixel (x + 32, y + 24). With the eye at z = 5 and these
    // planes, z from 4.9 down to -95 is drawn.
    camera->setProjectionAsOrtho(static_cast<double>(height), 0.1, 100.0);
    camera->viewport()->setClearColor(clearColor);
    return camera;
}

ref<Rendering> makeCaptureTestRendering(Camera* camera, Model* model, const char* name)
{
    ref<Scene> scene = new Scene;
    // A null model leaves the scene empty, so rendering it yields just the clear colour of the
    // viewport.
    if (model) scene->addModel(model);
    ref<Rendering> rendering = new Rendering(name);
    rendering->setScene(scene.p());
    rendering->setCamera(camera);
    return rendering;
}

ref<ModelBasicList> makeCaptureTestModel(const OpenGLCapabilities& caps, ref<DrawableGeo> geo, const Color4f& color)
{
    ref<Effect> effect = new Effect;
    effect->setShaderProgram(makeViewingTestColorProgram(caps, color).p());
    ref<ModelBasicList> model = new ModelBasicList;
    model->addPart(makeViewingTestPart(geo.p(), effect.p(), "captured").p());
    // The box has to be computed after the part is added, or it would not include the part.
    model->updateBoundingBoxesRecursive();
    return model;
}

// A diamond with corners on the axes at the given distance from the origin.
ref<DrawableGeo> makeCaptureTestDiamond(float radius)
{
    // The quad is taken for its primitives; its four positions are replaced by the corners in the
    // same kind of ring, counter-clockwise from the bottom one.
    ref<DrawableGeo> geo = makeViewingTestQuad(0, 0, 1, 1, 0);
    ref<Array<Vector3<float>>> vertices = new Array<Vector3<float>>(4);
    (*vertices)[0] = Vector3<float>(0, -radius, 0);
    (*vertices)[1] = Vector3<float>(radius, 0, 0);
    (*vertices)[2] = Vector3<float>(0, radius, 0);
    (*vertices)[3] = Vector3<float>(-radius, 0, 0);
    geo->setVertexArray(vertices.p());
    // The geometry still has the box of the unit quad until this call.
    geo->recomputeBoundingBox();
    return geo;
}

::testing::AssertionResult capturedPixelIs(const TextureImage& image, unsigned int x, unsigned int y, const Color4ub& expected, int tolerance)
{
    // Returns an AssertionResult so that a failing EXPECT_TRUE prints the pixel that was found.
    // The caller must make sure the image is large enough for x and y.
    const Color4ub p = image.pixel(x, y);
    const int actual[4] = { p.r(), p.g(), p.b(), p.a() };
    const int wanted[4] = { expected.r(), expected.g(), expected.b(), expected.a() };
    for (int c = 0; c < 4; ++c)
    {
        // The tolerance holds for each channel by itself and is inclusive: with tolerance 1 a
        // wanted 51 accepts 50 to 52. The first channel outside it ends the check, but the message
        // shows the four values.
        if (std::abs(actual[c] - wanted[c]) > tolerance)
        {
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                                 << ", " << actual[3] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// The process's address space now (its mappings, a sanitizer's reservations included).
uint64_t captureTestAddressSpace()
{
    // The first number in statm is the total size of the address space in pages. If the file
    // cannot be read, pages stays 0 and so does the result.
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    // Pages are turned into bytes with the system's page size; 25600 pages of 4096 bytes give 100
    // MiB.
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

// Gives each test a 64 x 48 window and the recording functions above, so that blits can be counted
// and clear colours read. The capture helper runs one whole capture, from creating the framebuffer
// to detaching.
class OffscreenCaptureGL : public SizedViewingGLTest<RecordingGLTestFixture<CaptureTestFunctions>, 64, 48>
{
protected:
    // One frame of the sequence into a capture of the given size; the image stays empty on failure.
    ref<TextureImage> capture(RenderSequence* sequence, unsigned int width, unsigned int height, unsigned int samples)
    {
        ref<TextureImage> image = new TextureImage;
        OffscreenCapture offscreen(context(), width, height, samples);
        // EXPECT is used here because ASSERT macros need a function returning void. The run
        // therefore goes on after a failure, and callers assert the image size before they read
        // pixels.
        EXPECT_TRUE(offscreen.createFrameBuffer());
        EXPECT_TRUE(offscreen.attachRenderings(sequence));
        // Attaching just redirects the renderings; the picture is drawn by this call, so it has to
        // come between attaching and reading.
        sequence->render(context());
        EXPECT_TRUE(offscreen.captureFrameBuffer(image.p()));
        // Detached before returning, so that the caller finds the viewports and targets as they
        // were and can use the sequence for the window or another capture.
        offscreen.detachRenderings();
        return image;
    }
};

TEST_F(OffscreenCaptureGL, OnePixelIsOpaqueWhateverTheClearAlpha)
{
    // The clear alpha is 0, yet the captured alpha must be 255. The colours follow from the
    // floats: 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153.
    ref<Camera> camera = makeCaptureTestCamera(64, 48, Color4f(0.2f, 0.4f, 0.6f, 0.0f));
    ref<RenderSequence> sequence = new RenderSequence;
    sequence->addRendering(makeCaptureTestRendering(camera.p(), nullptr, "view").p());
    // Both 0 and 1 sample stand for a plain framebuffer, which can be read directly and so needs
    // no resolving blit.
    for (unsigned int samples : { 0u, 1u })
    {
        // Cleared in each round so that the blit count below belongs to this capture alone.
        m_recording->clearCalls();
        const ref<TextureImage> image = capture(sequence.p(), 1, 1, samples);
        ASSERT_EQ(1u, image->width());
        ASSERT_EQ(1u, image->height());
        EXPECT_TRUE(capturedPixelIs(*image, 0, 0, Color4ub(51, 102, 153, 255), 1));
        EXPECT_EQ(0, m_recording->callCount("glBlitFramebuffer"));
    }
    // The camera was rendered at 1 x 1 twice, so a width of 64 shows that detaching restored it
    // after both rounds.
    EXPECT_EQ(64u, camera->viewport()->width()) << "the window viewport is given back";
}

TEST_F(OffscreenCaptureGL, RowsStartAtTheBottomAndMultisamplingResolvesByBlit)
{
    // Red over the bottom half of a 64 x 48 view on green; a diamond gives slanted edges.
    ref<Camera> camera = makeCaptureTestCamera(64, 48, Color4f(0, 1, 0, 1));
    // With y from -24 to 0 the quad fills rows 0 to 23, and row 24 is the first green one.
    ref<ModelBasicList> bottom = makeCaptureTestModel(*group()->capabilities(), makeViewingTestQuad(-32, -24, 32, 0, 0), Color4f(1, 0, 0, 1));
    ref<ModelBasicList> diamond = makeCaptureTestModel(*group()->capabilities(), makeCaptureTestDiamond(12.0f), Color4f(0, 0, 1, 1));
    ref<RenderSequence> sequence = new RenderSequence;
    sequence->addRendering(makeCaptureTestRendering(camera.p(), bottom.p(), "bottom").p());
    ref<Rendering> top = makeCaptureTestRendering(camera.p(), diamond.p(), "diamond");
    // The second rendering must keep what the first one drew; a clear here would wipe out the red
    // half.
    top->setClearMode(Viewport::DO_NOT_CLEAR);
    sequence->addRendering(top.p());

    m_recording->clearCalls();
    const ref<TextureImage> single = capture(sequence.p(), 64, 48, 1);
    EXPECT_EQ(0, m_recording->callCount("glBlitFramebuffer"));
    ASSERT_EQ(64u, single->width());
    ASSERT_EQ(48u, single->height());
    EXPECT_TRUE(capturedPixelIs(*single, 0, 0, Color4ub(255, 0, 0, 255), 0)) << "the first row is the bottom row";
    // Rows 23 and 24 lie on either side of the red edge at y = 0, so a picture shifted by a single
    // row or turned upside down fails here. Column 3 is far from the diamond, which spans columns
    // 20 to 43.
    EXPECT_TRUE(capturedPixelIs(*single, 3, 23, Color4ub(255, 0, 0, 255), 0));
    EXPECT_TRUE(capturedPixelIs(*single, 3, 24, Color4ub(0, 255, 0, 255), 0));
    EXPECT_TRUE(capturedPixelIs(*single, 63, 47, Color4ub(0, 255, 0, 255), 0));
    // The centre of this pixel is world (0.5, 0.5), well within the diamond of radius 12.
    EXPECT_TRUE(capturedPixelIs(*single, 32, 24, Color4ub(0, 0, 255, 255), 0));

    m_recording->clearCalls();
    const ref<TextureImage> multi = capture(sequence.p(), 64, 48, 4);
    // A multisampled framebuffer cannot be read with glReadPixels, so its samples are first
    // resolved by one blit into a plain one.
    EXPECT_EQ(1, m_recording->callCount("glBlitFramebuffer"));
    ASSERT_EQ(64u, multi->width());
    int compared = 0;
    int blended = 0;
    // The outermost pixels are left out so that the 3 x 3 neighbourhood below stays inside the
    // image. That leaves 62 * 46 = 2852 pixels to look at.
    for (unsigned int y = 1; y + 1 < 48; ++y)
    {
        for (unsigned int x = 1; x + 1 < 64; ++x)
        {
            // A pixel counts as interior when its eight neighbours in the single-sampled image
            // have its colour. There the multisampled image must agree; next to an edge the two
            // may differ.
            bool interior = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (single->pixel(x + dx, y + dy) != single->pixel(x, y)) interior = false;
            if (interior)
            {
                ++compared;
                EXPECT_TRUE(capturedPixelIs(*multi, x, y, single->pixel(x, y), 1));
            }
            const Color4ub p = multi->pixel(x, y);
            // Four samples average to steps of a quarter, about 64, 128 or 191, which lie between
            // these limits, while full colours lie outside them. Red and blue are enough, since
            // the slanted edges have blue on one side.
            if ((p.r() > 20 && p.r() < 235) || (p.b() > 20 && p.b() < 235)) ++blended;
        }
    }
    // These lower bounds keep the test from passing with hardly a pixel compared or blended.
    EXPECT_GT(compared, 2000);
    EXPECT_GT(blended, 10) << "edge pixels hold resolved sample averages";
    bottom->deleteOrReleaseOpenGLResources(context());
    diamond->deleteOrReleaseOpenGLResources(context());
}

TEST_F(OffscreenCaptureGL, DetachGivesEachRenderingItsOwnViewport)
{
    ref<Camera> redCamera = makeCaptureTestCamera(32, 24, Color4f(1, 0, 0, 1));
    ref<Camera> blueCamera = makeCaptureTestCamera(32, 24, Color4f(0, 0, 1, 1));
    // Red has the lower left quarter of the 64 x 48 window and blue the upper right one, so a
    // mix-up of the two viewports would show.
    blueCamera->setViewport(32, 24, 32, 24);
    ref<Rendering> red = makeCaptureTestRendering(redCamera.p(), nullptr, "red");
    ref<Rendering> blue = makeCaptureTestRendering(blueCamera.p(), nullptr, "blue");
    // A rendering into a framebuffer of its own is left alone.
    ref<Rendering> own = makeCaptureTestRendering(makeCaptureTestCamera(8, 8, Color4f(1, 1, 1, 1)).p(), nullptr, "own");
    // The odd origin marks this viewport, so that a change to it would be noticed.
    own->camera()->setViewport(1, 2, 8, 8);
    ref<Texture> ownTexture = new Texture(Texture::TEXTURE_2D, Texture::RGBA);
    ownTexture->setSize(8, 8);
    ref<FramebufferObject> ownFramebuffer = new FramebufferObject;
    ownFramebuffer->attachColorTexture2d(0, ownTexture.p());
    own->setTargetFramebuffer(ownFramebuffer.p());
    ref<RenderSequence> sequence = new RenderSequence;
    sequence->addRendering(red.p());
    // Placed between the other two, so that attaching has to pass over it and still go on to blue.
    sequence->addRendering(own.p());
    sequence->addRendering(blue.p());

    {
        // The size 40 x 30 differs from that of each camera, which tells a redirected viewport
        // from an untouched one.
        OffscreenCapture offscreen(context(), 40, 30, 1);
        ASSERT_TRUE(offscreen.createFrameBuffer());
        ASSERT_TRUE(offscreen.attachRenderings(sequence.p()));
        for (Rendering* r : { red.p(), blue.p() })
        {
            EXPECT_EQ(offscreen.framebuffer(), r->targetFramebuffer());
            EXPECT_EQ(0, r->camera()->viewport()->x());
            EXPECT_EQ(40u, r->camera()->viewport()->width());
            EXPECT_EQ(30u, r->camera()->viewport()->height());
        }
        EXPECT_EQ(ownFramebuffer.p(), own->targetFramebuffer());
        EXPECT_EQ(1, own->camera()->viewport()->x());
        sequence->render(context());
        ref<TextureImage> image = new TextureImage;
        ASSERT_TRUE(offscreen.captureFrameBuffer(image.p()));
        // During the capture red and blue share the same rectangle at the origin, so the later
        // clear, blue, covers the earlier red.
        EXPECT_TRUE(capturedPixelIs(*image, 5, 5, Color4ub(0, 0, 255, 255), 0)) << "the last rendering cleared the whole capture";

        offscreen.detachRenderings();
        // A second detach must change nothing, neither the targets nor the viewports checked
        // below.
        offscreen.detachRenderings();
        // The framebuffer is gone once detached, so the pixels have to be read before that; a
        // later read returns false.
        EXPECT_EQ(nullptr, offscreen.framebuffer());
        EXPECT_FALSE(offscreen.captureFrameBuffer(image.p()));
    }
    // A null target framebuffer means the rendering draws to the window again.
    EXPECT_EQ(nullptr, red->targetFramebuffer());
    EXPECT_EQ(nullptr, blue->targetFramebuffer());
    EXPECT_EQ(ownFramebuffer.p(), own->targetFramebuffer());
    EXPECT_EQ(0, redCamera->viewport()->x());
    EXPECT_EQ(32u, redCamera->viewport()->width());
    EXPECT_EQ(32, blueCamera->viewport()->x());
    EXPECT_EQ(24, blueCamera->viewport()->y());
    EXPECT_EQ(24u, blueCamera->viewport()->height());
    EXPECT_EQ(1, own->camera()->viewport()->x());

    // Both draw to the window again, each into its own rectangle.
    sequence->removeRendering(own.p());
    clearWindow(0.5f, 0.5f, 0.5f);
    sequence->render(context());
    const TestImage window = readBack();
    EXPECT_TRUE(ImageCompare::pixelNear(window, 10, 10, { 255, 0, 0, 255 }, 0));
    EXPECT_TRUE(ImageCompare::pixelNear(window, 50, 40, { 0, 0, 255, 255 }, 0));
    // This pixel is in neither quarter, so it keeps the grey of the window: 0.5 * 255 = 127.5,
    // which may round either way. It also shows that a rendering clears just its own viewport.
    EXPECT_TRUE(ImageCompare::pixelNear(window, 50, 10, { 128, 128, 128, 255 }, 1));
    ownFramebuffer->deleteOrReleaseOpenGLResources(context());
}

TEST_F(OffscreenCaptureGL, SecondAttachGivesBackTheFirstRedirection)
{
    ref<Camera> shared = makeCaptureTestCamera(32, 24, Color4f(1, 0, 0, 1));
    // The origin (4, 6) is not zero, so that a viewport restored in size but not in position is
    // caught.
    shared->setViewport(4, 6, 32, 24);
    ref<Rendering> first = makeCaptureTestRendering(shared.p(), nullptr, "first");
    // Two renderings on one camera make the order of saving matter: were the viewport saved again
    // after the first redirection, 20 x 10 would be taken for the window's and be given back
    // later.
    ref<Rendering> second = makeCaptureTestRendering(shared.p(), nullptr, "second on the same camera");
    second->setClearMode(Viewport::DO_NOT_CLEAR);
    ref<RenderSequence> sequence = new RenderSequence;
    sequence->addRendering(first.p());
    sequence->addRendering(second.p());
    ref<Camera> otherCamera = makeCaptureTestCamera(16, 16, Color4f(0, 1, 0, 1));
    ref<Rendering> other = makeCaptureTestRendering(otherCamera.p(), nullptr, "other");
    ref<RenderSequence> otherSequence = new RenderSequence;
    otherSequence->addRendering(other.p());

    LogCaptureScope log;
    {
        OffscreenCapture offscreen(context(), 20, 10, 1);
        ASSERT_TRUE(offscreen.createFrameBuffer());
        ASSERT_TRUE(offscreen.attachRenderings(sequence.p()));
        // Again with the same sequence: the earlier viewport is still the window's.
        ASSERT_TRUE(offscreen.attachRenderings(sequence.p()));
        EXPECT_EQ(20u, shared->viewport()->width());
        // Then with another sequence: the first one is given back at once.
        ASSERT_TRUE(offscreen.attachRenderings(otherSequence.p()));
        EXPECT_EQ(nullptr, first->targetFramebuffer());
        EXPECT_EQ(nullptr, second->targetFramebuffer());
        EXPECT_EQ(4, shared->viewport()->x());
        EXPECT_EQ(32u, shared->viewport()->width());
        // The same framebuffer now serves the other sequence, so switching needs no new
        // createFrameBuffer.
        EXPECT_EQ(offscreen.framebuffer(), other->targetFramebuffer());
        ASSERT_TRUE(offscreen.attachRenderings(sequence.p()));
        EXPECT_EQ(nullptr, other->targetFramebuffer());
        EXPECT_EQ(16u, otherCamera->viewport()->width());
        offscreen.detachRenderings();
    }
    EXPECT_EQ(nullptr, first->targetFramebuffer());
    EXPECT_EQ(nullptr, second->targetFramebuffer());
    EXPECT_EQ(4, shared->viewport()->x());
    EXPECT_EQ(6, shared->viewport()->y());
    EXPECT_EQ(32u, shared->viewport()->width());

    clearWindow(0, 0, 0);
    sequence->render(context());
    otherSequence->render(context());
    const TestImage window = readBack();
    // The red viewport covers x 4..35 and y 6..29, and the green one, drawn later, x 0..15 and y
    // 0..15. Pixel (30, 20) is in red alone, (2, 2) in green alone and (50, 40) in neither.
    EXPECT_TRUE(ImageCompare::pixelNear(window, 30, 20, { 255, 0, 0, 255 }, 0));
    EXPECT_TRUE(ImageCompare::pixelNear(window, 2, 2, { 0, 255, 0, 255 }, 0));
    EXPECT_TRUE(ImageCompare::pixelNear(window, 50, 40, { 0, 0, 0, 255 }, 0));
    for (const String& line : log.lines()) EXPECT_EQ(std::string::npos, line.toStdString().find("error")) << line.toStdString();
}

TEST_F(OffscreenCaptureGL, NothingToRedirectOrNoFramebufferStopsTheCapture)
{
    ref<Rendering> own = makeCaptureTestRendering(makeCaptureTestCamera(8, 8, Color4f(1, 1, 1, 1)).p(), nullptr, "own");
    // It has no attachments, which is enough here because nothing is rendered; its presence alone
    // marks the rendering as not to be redirected.
    ref<FramebufferObject> ownFramebuffer = new FramebufferObject;
    own->setTargetFramebuffer(ownFramebuffer.p());
    ref<RenderSequence> sequence = new RenderSequence;
    ref<RenderSequence> empty = new RenderSequence;
    sequence->addRendering(own.p());

    OffscreenCapture offscreen(context(), 16, 16, 1);
    ref<TextureImage> image = new TextureImage;
    EXPECT_FALSE(offscreen.attachRenderings(sequence.p())) << "no framebuffer yet";
    EXPECT_FALSE(offscreen.captureFrameBuffer(image.p()));
    ASSERT_TRUE(offscreen.createFrameBuffer());
    // Even with a framebuffer, attaching returns false when there is nothing to redirect, be it an
    // empty sequence or one whose renderings have their own targets.
    EXPECT_FALSE(offscreen.attachRenderings(empty.p()));
    EXPECT_FALSE(offscreen.attachRenderings(sequence.p())) << "every rendering has a framebuffer of its own";
    EXPECT_EQ(ownFramebuffer.p(), own->targetFramebuffer());
    // The refused attach must not have touched the viewport, which would be 16 wide otherwise.
    EXPECT_EQ(8u, own->camera()->viewport()->width());
}

TEST_F(OffscreenCaptureGL, IncompleteFramebufferIsLoggedAndRefused)
{
    LogCaptureScope log;
    // The refused sample count's GL_INVALID_OPERATION is the path under test.
    orv::test::ExpectOpenGLErrors expected;
    // A sample count of 100000 is far beyond what drivers offer, so the buffers get no storage and
    // the framebuffer cannot be complete.
    OffscreenCapture offscreen(context(), 16, 16, 100000);
    EXPECT_FALSE(offscreen.createFrameBuffer());
    EXPECT_EQ(nullptr, offscreen.framebuffer());
    // The log must name a framebuffer status; which one is left open by matching the common
    // prefix.
    bool reported = false;
    for (const String& line : log.lines())
        if (line.toStdString().find("GL_FRAMEBUFFER_") != std::string::npos) reported = true;
    EXPECT_TRUE(reported);
}

// A capture whose buffers fit in the memory left, but not with what it takes beside them (the resolve, the
// read-back, the driver's drawing), is refused before the driver has its framebuffer: a driver out of memory in a
// draw call ends the program. With the memory back it is made.
TEST_F(OffscreenCaptureGL, CaptureWhoseMemoryCannotAllBeHadIsRefusedBeforeTheDriverHasIt)
{
    LogCaptureScope log;
    OffscreenCapture offscreen(context(), 2048, 2048, 4);
    // Colour and depth of 4 bytes each at 4 samples: 128 MiB; the capture in all takes 176 MiB.
    const uint64_t buffers = uint64_t(128) << 20;
    rlimit saved{};
    // The old limit has to be known before it is changed, because it is put back below; hence the
    // ASSERT.
    ASSERT_EQ(0, getrlimit(RLIMIT_AS, &saved));
    // Leaves 128 + 24 = 152 MiB beyond what is mapped now: enough for the buffers but not for the
    // 176 MiB of the whole capture, so a check that counts the buffers alone fails this test. Just
    // the soft limit is lowered, which lets an ordinary process raise it again.
    const rlimit limited = {captureTestAddressSpace() + buffers + (uint64_t(24) << 20), saved.rlim_max};
    ASSERT_EQ(0, setrlimit(RLIMIT_AS, &limited));
    // The result is kept and the limit lifted before it is checked, because a failing check
    // allocates memory for its message and an early return would leave the limit on the tests that
    // follow.
    const bool made = offscreen.createFrameBuffer();
    setrlimit(RLIMIT_AS, &saved);

    EXPECT_FALSE(made);
    EXPECT_EQ(nullptr, offscreen.framebuffer());
    // The refusal tells what the machine could give: the address space left, no more than the limit.
    bool reported = false;
    for (const String& line : log.lines())
    {
        const std::string text = line.toStdString();
        const size_t at = text.find("Not enough memory for a capture of 2048 x 2048 pixels at 4 samples");
        const size_t figure = text.find(" bytes available)");
        if (at == std::string::npos || figure == std::string::npos) continue;
        // The figure stands between the last comma before it and the closing words. For a line
        // ending in ", 1234 bytes available)" start is at the comma, start + 2 at the 1, and the
        // length comes to 4.
        const size_t start = text.rfind(", ", figure);
        ASSERT_NE(std::string::npos, start) << text;
        EXPECT_LE(std::stoull(text.substr(start + 2, figure - start - 2)), limited.rlim_cur) << text;
        reported = true;
    }
    EXPECT_TRUE(reported);
    // The same object succeeds once the limit is lifted, so a refusal does not spoil it for a
    // later try.
    EXPECT_TRUE(offscreen.createFrameBuffer());
    EXPECT_NE(nullptr, offscreen.framebuffer());
}

TEST_F(OffscreenCaptureGL, PreviewStretchesTheImageOverAYellowRectangle)
{
    TextureImage image;
    image.allocate(2, 2);
    // Row 0 is the bottom row: red and green below, blue and white above.
    image.setPixel(0, 0, Color4ub(255, 0, 0, 255));
    image.setPixel(1, 0, Color4ub(0, 255, 0, 255));
    image.setPixel(0, 1, Color4ub(0, 0, 255, 255));
    image.setPixel(1, 1, Color4ub(255, 255, 255, 255));
    clearWindow(0, 0, 0);
    // Emptied so that the first entry is a colour the preview itself clears with, not one recorded
    // earlier.
    m_recording->clearColors.clear();
    // Each of the 2 x 2 pixels is stretched over 16 x 16 window pixels. The probes below lie one
    // pixel in from the corners of the rectangle, where the colours must be unmixed.
    OffscreenCapture::renderPreview(context(), 16, 8, 32, 32, image);
    const TestImage window = readBack();
    ASSERT_FALSE(m_recording->clearColors.empty());
    // The image hides the yellow completely, so it is read from the recorded clears. The extra
    // parentheses keep the macro from splitting at the commas within the braces.
    EXPECT_EQ((std::array<float, 4>{ 1.0f, 1.0f, 0.0f, 1.0f }), m_recording->clearColors.front());
    EXPECT_TRUE(ImageCompare::pixelNear(window, 17, 9, { 255, 0, 0, 255 }, 0));
    EXPECT_TRUE(ImageCompare::pixelNear(window, 46, 9, { 0, 255, 0, 255 }, 0));
    EXPECT_TRUE(ImageCompare::pixelNear(window, 17, 38, { 0, 0, 255, 255 }, 0));
    EXPECT_TRUE(ImageCompare::pixelNear(window, 46, 38, { 255, 255, 255, 255 }, 0));
    const ImageCompare::Box covered = ImageCompare::differingBox(window, { 0, 0, 0, 255 }, 0);
    // The bounds are inclusive: 16 + 32 - 1 = 47 and 8 + 32 - 1 = 39. A pixel drawn outside the
    // rectangle would widen the box.
    EXPECT_EQ(16, covered.minX);
    EXPECT_EQ(8, covered.minY);
    EXPECT_EQ(47, covered.maxX);
    EXPECT_EQ(39, covered.maxY);
}

TEST_F(OffscreenCaptureGL, ComposedViewWithoutHighlighterCapturesItsWindowPicture)
{
    const OpenGLCapabilities& caps = *group()->capabilities();
    ref<Camera> camera = makeCaptureTestCamera(64, 48, Color4f(0.2f, 0.2f, 0.2f, 1.0f));
    // The green quad covers pixels x 12..39 and y 8..35 at z = -1. The red one, at z = 1, is
    // nearer to the eye and covers x 28..55 and y 4..27, so they overlap around (32, 18).
    ref<ModelBasicList> opaque = makeCaptureTestModel(caps, makeViewingTestQuad(-20, -16, 8, 12, -1), Color4f(0, 1, 0, 1));
    ref<ModelBasicList> transparent = new ModelBasicList;
    ref<Effect> effect = new Effect;
    effect->setShaderProgram(makeViewingTestColorProgram(caps, Color4f(1, 0, 0, 0.5f), false, "NormalTrianglesUnlit").p());
    effect->setUniform(new UniformFloat("u_color", Color4f(1, 0, 0, 0.5f)));
    ref<DrawableGeo> redGeo = makeViewingTestQuad(-4, -20, 24, 4, 1);
    redGeo->computeNormals();
    transparent->addPart(makeViewingTestPart(redGeo.p(), effect.p(), "red").p());
    transparent->updateBoundingBoxesRecursive();

    ref<RenderSequence> sequence = new RenderSequence;
    sequence->addRendering(makeCaptureTestRendering(camera.p(), opaque.p(), "view").p());
    ref<TransparentWeightedAverage> composer = new TransparentWeightedAverage(opaque.p(), transparent.p(), camera.p(), 0, caps);
    composer->resize(0, 0, 64, 48);
    // Added after the view, since the transparent part is blended over the opaque picture.
    composer->addRenderingsToSequence(sequence.p());
    composer->prepareForRedraw();
    ref<PartHighlighter> highlighter = new PartHighlighter(camera.p(), false, caps);
    highlighter->resize(0, 0, 64, 48);
    highlighter->addPart(opaque->part(0));
    highlighter->updateBoundingBoxesRecursive();
    highlighter->prepareForRedraw();

    auto renderWindow = [&]() {
        // White is not a colour of the scene, so a region left undrawn would stand out in the
        // comparison.
        clearWindow(1, 1, 1);
        sequence->render(context());
        return readBack();
    };
    const TestImage plain = renderWindow();
    highlighter->addRenderingsToSequence(sequence.p());
    const TestImage highlighted = renderWindow();
    // Without a visible halo, a capture equal to the plain picture would prove nothing about
    // leaving the highlighter out.
    EXPECT_FALSE(ImageCompare::imagesNear(highlighted, plain, 8, 0)) << "the window shows the halo";

    // The capture: the highlighter taken out, then put back.
    highlighter->removeRenderingsFromSequence(sequence.p());
    const ref<TextureImage> captured = capture(sequence.p(), 64, 48, 1);
    highlighter->addRenderingsToSequence(sequence.p());
    ASSERT_EQ(64u, captured->width());
    TestImage capturedAsTest(64, 48);
    // Copies 64 * 48 * 4 = 12288 bytes, so the capture must have the full size and four bytes per
    // pixel.
    std::copy(captured->ptr(), captured->ptr() + 64 * 48 * 4, capturedAsTest.data());
    EXPECT_TRUE(ImageCompare::imagesNear(capturedAsTest, plain, 2, 0));
    // Red with alpha 0.5 over green gives half of each: 0.5 * 255 is about 128 in both channels.
    EXPECT_TRUE(ImageCompare::pixelNear(capturedAsTest, 32, 18, { 128, 128, 0, 255 }, 2)) << "red over green";
    // Tolerance 0: after the capture and with the highlighter back, the window must repeat the
    // earlier picture exactly.
    EXPECT_TRUE(ImageCompare::imagesNear(renderWindow(), highlighted, 0, 0)) << "the window rendering is left as it was";

    composer->removeRenderingsFromSequence(sequence.p());
    sequence->deleteOrReleaseOpenGLResources(context());
}
