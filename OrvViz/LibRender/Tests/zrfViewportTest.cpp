/*
 * Checks Viewport in two ways: its values, debug text and clear flags without a context, and its
 * clearing by reading pixels and state back from a real one. The clearing tests set a state first,
 * apply the viewport and then expect the scissor and write masks to be as before. They share one
 * context per test, so changed state is put back before the next clear.
 */
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfViewport.h"
#include "Support/zrfGLTestFixture.h"
#include "Support/zrfImageCompare.h"

#include <gtest/gtest.h>

using namespace zrf;

namespace {
const unsigned int kTestScissorTest = 0x0C11;   // GL_SCISSOR_TEST
const unsigned int kTestScissorBox = 0x0C10;    // GL_SCISSOR_BOX
const unsigned int kTestColorWriteMask = 0x0C23; // GL_COLOR_WRITEMASK
const unsigned int kTestDepthWriteMask = 0x0B72; // GL_DEPTH_WRITEMASK
} // namespace

// The aspect ratio falls back to 1 where the height is 0, both for a new viewport and for one set
// to 100 x 0, so nothing is divided by zero.
TEST(Viewport, DefaultsFlagsAndDebugString)
{
    ref<Viewport> vp = new Viewport;
    EXPECT_EQ(0, vp->x());
    EXPECT_EQ(0u, vp->height());
    EXPECT_DOUBLE_EQ(1.0, vp->aspectRatio());
    EXPECT_EQ(1.0, vp->clearDepthValue());
    EXPECT_EQ(String("Viewport: \n Pos:            x=0, y=0\n Size:           x=0, y=0\n ClearColor:     0.69, 0.77, 0.87, 1"
                     "\n m_clearDepth:   1\n m_clearStencil: 0"),
              vp->debugString());

    vp->set(0, 0, 800, 600);
    EXPECT_DOUBLE_EQ(4.0 / 3.0, vp->aspectRatio());
    vp->set(0, 0, 100, 0);
    EXPECT_DOUBLE_EQ(1.0, vp->aspectRatio());

    // Indexed by the number of the clear mode. Values are sums of the color bit 0x4000, the depth
    // bit 0x100 and the stencil bit 0x400; all three give 0x4500.
    const unsigned int expected[8] = {0, 0x4000, 0x100, 0x400, 0x4100, 0x4400, 0x500, 0x4500};
    for (int mode = 0; mode < 8; ++mode)
        EXPECT_EQ(expected[mode], Viewport::clearFlagsOpenGL(static_cast<Viewport::ClearMode>(mode))) << mode;
}

class ViewportGL : public GLTestFixture
{
protected:
    ViewportGL()
    {
        m_width = 256;
        m_height = 256;
    }
    void scissorState(bool* enabled, int box[4])
    {
        OpenGLFunctions* gl = context()->functions();
        *enabled = gl->glIsEnabled(kTestScissorTest) != 0;
        gl->glGetIntegerv(kTestScissorBox, box);
    }
};

// Runs with the scissor test off and on, since applying the viewport must bring back both the
// switch and the box.
TEST_F(ViewportGL, ClearTouchesOnlyItsRectangleAndRestoresScissor)
{
    OpenGLFunctions* gl = context()->functions();
    ref<Viewport> vp = new Viewport;
    vp->set(50, 50, 100, 100);
    vp->setClearColor(Color4f(1.0f, 0.0f, 0.0f, 1.0f));

    for (bool scissorOn : {false, true})
    {
        clearWindow(0.0f, 0.0f, 0.0f);
        // This box differs from the viewport's rectangle, so a box left behind by the clear would
        // show.
        gl->glScissor(10, 20, 30, 40);
        if (scissorOn) gl->glEnable(kTestScissorTest);

        vp->applyOpenGL(context(), Viewport::CLEAR_COLOR_DEPTH);

        // Starts as the opposite of the expected value, so the check cannot pass unless the state
        // was really read.
        bool enabled = !scissorOn;
        int box[4] = {0, 0, 0, 0};
        scissorState(&enabled, box);
        EXPECT_EQ(scissorOn, enabled);
        EXPECT_EQ(10, box[0]);
        EXPECT_EQ(20, box[1]);
        EXPECT_EQ(30, box[2]);
        EXPECT_EQ(40, box[3]);
        // glClear obeys the scissor test, so leaving it on would cut off the window clear of the
        // next test step.
        gl->glDisable(kTestScissorTest);

        const TestImage image = readBack();
        const ImageCompare::Box changed = ImageCompare::differingBox(image, {0, 0, 0, 255}, 2);
        // The rectangle starts at 50 and is 100 wide, so its last pixel is 50 + 100 - 1 = 149. The
        // pixel count below shows that it is filled without gaps.
        EXPECT_EQ(50, changed.minX);
        EXPECT_EQ(50, changed.minY);
        EXPECT_EQ(149, changed.maxX);
        EXPECT_EQ(149, changed.maxY);
        EXPECT_EQ(100 * 100, changed.pixelCount);
        EXPECT_TRUE(ImageCompare::pixelNear(image, 100, 100, {255, 0, 0, 255}, 1));
    }
}

TEST_F(ViewportGL, ClearLeavesWriteMasksOfOtherBuffersAndDoNotClearClearsNothing)
{
    OpenGLFunctions* gl = context()->functions();
    ref<Viewport> vp = new Viewport;
    vp->set(0, 0, 256, 256);

    // All color writes are off before a clear of depth alone, which must not switch them on.
    gl->glColorMask(0, 0, 0, 0);
    vp->applyOpenGL(context(), Viewport::CLEAR_DEPTH);
    int colorMask[4] = {1, 1, 1, 1};
    gl->glGetIntegerv(kTestColorWriteMask, colorMask);
    EXPECT_EQ(0, colorMask[0] + colorMask[1] + colorMask[2] + colorMask[3]);
    // Restored because the color clears further down would otherwise write nothing.
    gl->glColorMask(1, 1, 1, 1);

    gl->glDepthMask(0);
    vp->applyOpenGL(context(), Viewport::CLEAR_COLOR);
    int depthMask = 1;
    gl->glGetIntegerv(kTestDepthWriteMask, &depthMask);
    EXPECT_EQ(0, depthMask);
    gl->glDepthMask(1);

    clearWindow(0.0f, 0.0f, 0.0f);
    vp->applyOpenGL(context(), Viewport::DO_NOT_CLEAR);
    // With a tolerance of 0, a single changed pixel would make the box non-empty.
    EXPECT_TRUE(ImageCompare::differingBox(readBack(), {0, 0, 0, 255}, 0).isEmpty());
}
