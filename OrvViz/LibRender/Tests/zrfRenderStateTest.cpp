/*
 * Checks that render states turn into the right OpenGL calls and the right pixels. Tests of the
 * second kind draw simple shapes and read the window or a framebuffer object back, while tests of
 * the first kind clear a recording function table, apply a state and count what arrived in it. The
 * tracker tests go further and check that a change from one state set to another sends only the
 * differences. States applied directly, without the tracker, stay in force in the context until
 * another state replaces them, so many tests put the default back before the next step.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateColorMask.h"
#include "LibRender/zrfRenderStateCullFace.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateLine.h"
#include "LibRender/zrfRenderStatePoint.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibRender/zrfRenderStateSet.h"
#include "LibRender/zrfRenderStateStencil.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfRenderStateTracker.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfRenderbufferObject.h"
#include "LibRender/zrfShader.h"
#include "LibRender/zrfShaderProgram.h"
#include "Support/zrfRecordingGLTestFixture.h"
#include "Support/zrfImageCompare.h"
#include "Support/zrfRecordingOpenGLFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace zrf;

namespace {

// Values as OpenGL defines them. Clip planes and lights are numbered in sequence, so plane i is
// kClipPlane0 + i.
const unsigned int kBlend = 0x0BE2;
const unsigned int kNormalize = 0x0BA1;
const unsigned int kClipPlane0 = 0x3000;
const unsigned int kTriangles = 0x0004;
const unsigned int kLines = 0x0001;
const unsigned int kLight0 = 0x4000;
const unsigned int kPosition = 0x1203;

// Recording table that also keeps the capabilities switched on and off and int uniform arrays.
class StateRecording : public FixedRecordingOpenGLFunctions
{
public:
    void glEnable(unsigned int cap) override
    {
        // The capability is noted before the call is passed on, so the real OpenGL state still
        // changes and drawing works as usual.
        m_enabled.push_back(cap);
        RecordingOpenGLFunctions::glEnable(cap);
    }
    void glDisable(unsigned int cap) override
    {
        m_disabled.push_back(cap);
        RecordingOpenGLFunctions::glDisable(cap);
    }
    void glUniform1iv(int location, int count, const int* value) override
    {
        // The values are copied, as the caller's array need not outlive the call.
        m_intArrays.emplace_back(value, value + count);
        RecordingOpenGLFunctions::glUniform1iv(location, count, value);
    }
    int enabledCount(unsigned int cap) const { return static_cast<int>(std::count(m_enabled.begin(), m_enabled.end(), cap)); }
    int disabledCount(unsigned int cap) const { return static_cast<int>(std::count(m_disabled.begin(), m_disabled.end(), cap)); }
    // The fixed-function table is absent in a core profile context and then counts as no calls.
    size_t totalCalls() const { return calls().size() + (m_fixed ? m_fixed->m_calls.size() : 0); }
    // Empties the call lists of both tables together with the capability and uniform lists, so
    // that counts taken afterwards belong to the next step alone. Call it directly before the step
    // under test.
    void clearAll()
    {
        clearCalls();
        m_enabled.clear();
        m_disabled.clear();
        m_intArrays.clear();
        if (m_fixed) m_fixed->m_calls.clear();
    }
    // Kept in call order with repeats, so that switching the same capability on twice counts as
    // two.
    std::vector<unsigned int> m_enabled;
    std::vector<unsigned int> m_disabled;
    std::vector<std::vector<int>> m_intArrays;
};

// Compares whole messages, so a change in the wording of a logged text makes the count drop to
// zero.
int countMessage(const std::vector<String>& messages, const char* text)
{
    return static_cast<int>(std::count(messages.begin(), messages.end(), String(text)));
}

} // namespace

// Gives the drawing tests a recording context, a state tracker and a slot for a framebuffer
// object. Its helpers draw in immediate mode and therefore need a context with the fixed-function
// pipeline.
class RenderStateGL : public RecordingGLTestFixture<StateRecording>
{
protected:
    void TearDown() override
    {
        // The framebuffer object needs the live context to release its OpenGL resources, so this
        // comes before the base class tears the context down.
        if (m_fbo.notNull()) m_fbo->deleteOrReleaseOpenGLResources(context());
        m_fbo = nullptr;
        GLTestFixture::TearDown();
    }
    OpenGLFixedFunctions* ff() { return context()->functions()->fixedFunctions(); }
    // A flat quad over the given NDC rectangle at depth z in the current colour.
    void quad(float x0, float y0, float x1, float y1, float z, bool clockwise = false)
    {
        OpenGLFixedFunctions* glff = ff();
        glff->glBegin(kTriangles);
        if (!clockwise)
        {
            // Counterclockwise as seen by the viewer when x0 < x1 and y0 < y1. The two triangles
            // share the diagonal from (x0, y0) to (x1, y1).
            glff->glVertex3f(x0, y0, z), glff->glVertex3f(x1, y0, z), glff->glVertex3f(x1, y1, z);
            glff->glVertex3f(x0, y0, z), glff->glVertex3f(x1, y1, z), glff->glVertex3f(x0, y1, z);
        }
        else
        {
            // Swapping the last two corners of each triangle reverses the winding but covers the
            // same area.
            glff->glVertex3f(x0, y0, z), glff->glVertex3f(x1, y1, z), glff->glVertex3f(x1, y0, z);
            glff->glVertex3f(x0, y0, z), glff->glVertex3f(x0, y1, z), glff->glVertex3f(x1, y1, z);
        }
        glff->glEnd();
    }
    // Brings the context to known defaults. Tests that draw call it first, since the pixels depend
    // on states they don't set themselves.
    void resetStates()
    {
        m_tracker.resetAndApplyDefaultRenderStates(context());
        // Lighting is on by default; flat colours are wanted here.
        RenderStateLighting_FF(false).applyOpenGL(context());
    }
    RenderStateTracker m_tracker;
    // A member and not a local variable, so that TearDown() releases it even when a failed
    // assertion leaves the test early.
    ref<FramebufferObject> m_fbo;
};

TEST(RenderStateSet, ReplaceKeepsPositionAndRemoveMatchesIdentity)
{
    ref<RenderStateSet> set = new RenderStateSet;
    ref<RenderStateBlending> blending = new RenderStateBlending;
    ref<RenderStateDepth> depth = new RenderStateDepth(true, RenderStateDepth::LESS, true);
    set->setRenderState(blending.p());
    set->setRenderState(depth.p());
    ref<RenderStateBlending> other = new RenderStateBlending;
    // The set holds one state per type: the second blending state takes over index 0 and the depth
    // state stays at index 1, so the count remains 2.
    set->setRenderState(other.p());
    EXPECT_EQ(2u, set->count());
    EXPECT_EQ(other.p(), set->renderState(0));
    EXPECT_EQ(other.p(), set->renderStateOfType(RenderState::BLENDING));
    EXPECT_EQ(nullptr, set->renderStateOfType(RenderState::STENCIL));
    // The replaced object is no longer in the set. Removal compares objects and not types, so the
    // other blending state stays.
    set->removeRenderState(blending.p());
    EXPECT_EQ(2u, set->count());
    set->removeRenderState(other.p());
    EXPECT_EQ(1u, set->count());
    EXPECT_EQ(depth.p(), set->renderState(0));
}

TEST(RenderState, EnumerationMappings)
{
    // The cast pins the number behind the enumerator. Value 2 means equal for depth but
    // less-or-equal for stencil in the next line, so the two enumerations can't share one mapping.
    EXPECT_EQ(0x0202u, RenderStateDepth(true, static_cast<RenderStateDepth::Function>(2), true).depthFuncOpenGL()); // GL_EQUAL
    EXPECT_EQ(0x0203u, RenderStateStencil::functionOpenGL(static_cast<RenderStateStencil::Function>(2)));           // GL_LEQUAL
    EXPECT_EQ(0x8507u, RenderStateStencil::operationOpenGL(RenderStateStencil::INCR_WRAP));
    EXPECT_EQ(0x0308u, RenderStateBlending::blendFuncOpenGL(RenderStateBlending::SRC_ALPHA_SATURATE));
    EXPECT_EQ(0x8008u, RenderStateBlending::blendEquationOpenGL(RenderStateBlending::MAX));

    RenderStateBlending blending;
    blending.setEquation(RenderStateBlending::MAX);
    blending.configureTransparencyBlending();
    RenderStateLineStipple_FF stipple(true);
    // The default pattern alternates set and clear bits, and factor 1 uses each bit for a single
    // pixel.
    EXPECT_EQ(0xAAAA, stipple.pattern());
    EXPECT_EQ(1, stipple.factor());
    RenderStateMaterial_FF ruby(RenderStateMaterial_FF::RUBY);
    EXPECT_FLOAT_EQ(0.55f, ruby.frontAlpha());
    // The shininess is 0.6 of OpenGL's upper limit: 0.6 * 128 = 76.8.
    EXPECT_FLOAT_EQ(76.8f, ruby.frontShininess());
}

TEST_F(RenderStateGL, TransparencyBlendingMixesRedOverBlue)
{
    resetStates();
    clearWindow(0, 0, 1, 1);
    ref<RenderStateSet> set = new RenderStateSet;
    ref<RenderStateBlending> blending = new RenderStateBlending;
    blending->configureTransparencyBlending();
    set->setRenderState(blending.p());
    // A null previous set means there is nothing to compare with, so the blending state is applied
    // in any case.
    m_tracker.applyRenderStates(context(), set.p(), nullptr);
    ff()->glColor4f(1, 0, 0, 0.5f);
    quad(-1, -1, 1, 1, 0);
    // Red at alpha 0.5 over blue gives 0.5 * 255 = 127.5 in both channels.
    EXPECT_TRUE(ImageCompare::pixelNear(readBack(), 64, 64, { 128, 0, 128, -1 }, 3));
}

TEST_F(RenderStateGL, DepthEqualDrawsOnlyAtEqualDepth)
{
    resetStates();
    clearWindow(0, 0, 0, 1);
    ff()->glColor4f(1, 0, 0, 1);
    // Fills the depth buffer with one known value for the equal test to compare against.
    quad(-1, -1, 1, 1, 0.0f);
    RenderStateDepth equal(true, static_cast<RenderStateDepth::Function>(2), true);
    equal.applyOpenGL(context());
    ff()->glColor4f(0, 1, 0, 1);
    quad(-1, -1, 0, 1, 0.0f); // same depth: drawn
    // With the default depth range z = 0.5 becomes 0.75 in the depth buffer, while the first quad
    // left 0.5 there.
    quad(0, -1, 1, 1, 0.5f);  // other depth: not drawn
    const TestImage image = readBack();
    // The window is sampled at the middle of its left and right halves, columns 32 and 96 of 128.
    EXPECT_TRUE(ImageCompare::pixelNear(image, 32, 64, { 0, 255, 0, -1 }, 2));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 96, 64, { 255, 0, 0, -1 }, 2));
}

TEST_F(RenderStateGL, StencilMarkedRegionConfinesLaterDraw)
{
    const int size = 32;
    ref<Texture> color = new Texture(Texture::TEXTURE_2D, Texture::RGBA);
    color->setSize(size, size);
    ref<RenderbufferObject> depthStencil = new RenderbufferObject(RenderbufferObject::DEPTH24_STENCIL8, size, size, 0);
    m_fbo = new FramebufferObject;
    m_fbo->attachColorTexture2d(0, color.p());
    m_fbo->attachDepthStencilRenderbuffer(depthStencil.p());
    m_fbo->applyOpenGL(context());
    String reason;
    // Drawing into an incomplete framebuffer only raises errors, so the test stops here and prints
    // the reason.
    ASSERT_TRUE(m_fbo->isFramebufferComplete(context(), &reason)) << reason.toStdString();
    // The reset comes before the clear because glClear obeys the colour, depth and stencil write
    // masks.
    resetStates();
    OpenGLFunctions* gl = context()->functions();
    // Binding a framebuffer object doesn't change the viewport, which would still have the size of
    // the window.
    gl->glViewport(0, 0, size, size);
    gl->glClearColor(0, 0, 0, 1);
    gl->glClearStencil(0);
    gl->glClear(0x00004000 | 0x00000100 | 0x00000400);

    // Mark the left half without writing colour.
    RenderStateStencil mark;
    mark.enableStencilTest(true);
    mark.setFunction(RenderStateStencil::ALWAYS, 1, 0xFF);
    // The last operation applies where the fragment passes both tests; it writes the reference
    // value 1 into the stencil buffer.
    mark.setOperation(RenderStateStencil::KEEP, RenderStateStencil::KEEP, RenderStateStencil::REPLACE);
    mark.applyOpenGL(context());
    RenderStateColorMask(false).applyOpenGL(context());
    // With the depth test off a fragment counts as passing it, so the stencil value is replaced.
    // It also lets the later quad at the same depth draw, which LESS would reject.
    RenderStateDepth(false, RenderStateDepth::LESS, true).applyOpenGL(context());
    // The quad ends at x = 0, so columns 0 to 15 of the 32 are marked.
    quad(-1, -1, 0, 1, 0);

    RenderStateStencil confine;
    confine.enableStencilTest(true);
    // Fragments survive only where the stencil value is 1; the right half still holds the 0 from
    // the clear.
    confine.setFunction(RenderStateStencil::EQUAL, 1, 0xFF);
    confine.applyOpenGL(context());
    // Colour writing was off for the marking and must be on again before the visible quad.
    RenderStateColorMask(true).applyOpenGL(context());
    ff()->glColor4f(1, 0, 0, 1);
    quad(-1, -1, 1, 1, 0);

    TestImage image = readBound(size, size);
    EXPECT_TRUE(ImageCompare::pixelNear(image, 8, 16, { 255, 0, 0, -1 }, 2));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 24, 16, { 0, 0, 0, -1 }, 2));
    // The stencil test goes back to its default before the window is used again, or it would go on
    // filtering draws there.
    RenderStateStencil().applyOpenGL(context());
    FramebufferObject::useDefaultWindowFramebuffer(context());
}

// A stored line width or point size beyond what the context draws (the largest unsigned value a file may hold)
// is drawn at the context's largest, as it reports it; one within the range is drawn as it is, and the states
// keep the stored value. With the range unknown the value goes through unchanged.
TEST_F(RenderStateGL, LineWidthAndPointSizeAreHeldToTheContextsRange)
{
    const OpenGLCapabilities* caps = context()->capabilities();
    // A float can't hold this value exactly and rounds it to 4294967296, which is still far above
    // any drawable width.
    const float huge = 4294967295.0f;
    const float widest = caps->boundedLineWidth(huge);
    const float largest = caps->boundedPointSize(huge);
    ASSERT_GE(widest, 1.0f);
    // These bounds show that the context reports a real limit. Without one the huge value would
    // come back unchanged and the rows below would prove nothing.
    ASSERT_LT(widest, huge);
    ASSERT_GE(largest, 1.0f);
    ASSERT_LT(largest, huge);

    OpenGLFunctions* gl = context()->functions();
    const unsigned int kLineWidth = 0x0B21;
    const unsigned int kPointSize = 0x0B11;
    struct Row
    {
        float asked;
        float drawnLine;
        float drawnPoint;
    };
    // NaN has no place in a range, so it is expected to be drawn like 0, at whatever the context's
    // bounds make of 0.
    const Row rows[] = {{huge, widest, largest}, {1.0f, 1.0f, 1.0f}, {std::nanf(""), caps->boundedLineWidth(0.0f), caps->boundedPointSize(0.0f)}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.asked);
        RenderStateLine line(row.asked);
        line.applyOpenGL(context());
        RenderStatePoint point(RenderStatePoint::FIXED_SIZE);
        point.setSize(row.asked);
        point.applyOpenGL(context());
        // Starts at -1, which no width or size can be, so a query that writes nothing shows up as
        // a mismatch.
        int drawn[2] = {-1, -1};
        gl->glGetIntegerv(kLineWidth, &drawn[0]);
        gl->glGetIntegerv(kPointSize, &drawn[1]);
        EXPECT_EQ(static_cast<int>(row.drawnLine), drawn[0]);
        EXPECT_EQ(static_cast<int>(row.drawnPoint), drawn[1]);
        // OpenGL rejects a width or size of zero or less with an error, so the bounds used for the
        // NaN row must be positive.
        EXPECT_FALSE(OpenGLError::hasOpenGLError(context()));
    }
    EXPECT_EQ(huge, RenderStateLine(huge).width());

    // Default-constructed capabilities were not read from a context and so know no range.
    OpenGLCapabilities unknown;
    EXPECT_EQ(huge, unknown.boundedLineWidth(huge));
    EXPECT_EQ(huge, unknown.boundedPointSize(huge));
}

TEST_F(RenderStateGL, PolygonOffsetLetsCoplanarLinesWin)
{
    resetStates();
    clearWindow(0, 0, 0, 1);
    RenderStatePolygonOffset offset;
    offset.configurePolygonPositiveOffset();
    offset.applyOpenGL(context());
    ff()->glColor4f(0, 0, 1, 1);
    // The quad and the line share z = 0.3. The offset pushes only the filled quad back in depth,
    // which leaves the line in front.
    quad(-1, -1, 1, 1, 0.3f);
    // The default state switches the offset off again, so the line keeps its own depth.
    RenderStatePolygonOffset().applyOpenGL(context());
    ff()->glColor4f(1, 0, 0, 1);
    // Row 64 has its centre at 64.5 of 128 pixels, and 64.5 / 64 - 1 = 0.5 / 64. Aiming at the
    // centre keeps the line from falling into a neighbouring row.
    const float y = 0.5f / 64.0f; // centre of pixel row 64
    ff()->glBegin(kLines);
    ff()->glVertex3f(-1, y, 0.3f);
    ff()->glVertex3f(1, y, 0.3f);
    ff()->glEnd();
    const TestImage image = readBack();
    EXPECT_TRUE(ImageCompare::pixelNear(image, 64, 64, { 255, 0, 0, -1 }, 2));
    // Row 20 is far from the line and shows that the quad was drawn at all.
    EXPECT_TRUE(ImageCompare::pixelNear(image, 64, 20, { 0, 0, 255, -1 }, 2));
}

TEST_F(RenderStateGL, CullingBothFacesAndFalseColorMaskDrawNothing)
{
    resetStates();
    clearWindow(0, 0, 0, 1);
    // The cast pins value 2 as the mode that culls both faces.
    RenderStateCullFace cull(true, static_cast<RenderStateCullFace::Mode>(2));
    cull.applyOpenGL(context());
    ff()->glColor4f(1, 1, 1, 1);
    // The left quad is counterclockwise and the right one clockwise, so a mode that culls a single
    // face would leave one half white.
    quad(-1, -1, 0, 1, 0, false);
    quad(0, -1, 1, 1, 0, true);
    // Culling must be off before the colour mask is tried, or the next quad would vanish because
    // of it and the mask would go untested.
    RenderStateCullFace(false, RenderStateCullFace::BACK).applyOpenGL(context());

    RenderStateColorMask mask(true);
    mask.enableWriteAllComponents(false);
    mask.applyOpenGL(context());
    // This quad is nearer than the earlier ones, so the depth test can't be what keeps it from
    // showing.
    quad(-1, -1, 1, 1, -0.5f);
    RenderStateColorMask(true).applyOpenGL(context());
    // The whole window is compared with the clear colour, not just sample points, so a stray pixel
    // anywhere fails the test.
    EXPECT_TRUE(ImageCompare::differingBox(readBack(), { 0, 0, 0, 255 }, 2).isEmpty());
}

TEST_F(RenderStateGL, FixedFunctionLitSphereIsBrighterOnLightSide)
{
    resetStates();
    clearWindow(0, 0, 0, 1);
    RenderStateLighting_FF(true).applyOpenGL(context());
    RenderStateMaterial_FF(Color3f(0.8f, 0.8f, 0.8f)).applyOpenGL(context());
    RenderStateNormalize_FF(true).applyOpenGL(context());
    context()->functions()->glEnable(kLight0);
    // The fourth component is 0, which makes this a direction and not a point: the light comes
    // from the right and slightly from the viewer's side.
    const float lightFromRight[4] = { 1, 0, 0.3f, 0 };
    ff()->glLightfv(kLight0, kPosition, lightFromRight);

    // A tessellated sphere of radius 0.8 with its normals.
    const int slices = 24;
    const int stacks = 12;
    const float pi = 3.14159265f;
    ff()->glBegin(kTriangles);
    auto vertex = [this](float theta, float phi) {
        const float n[3] = { std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi) };
        ff()->glNormal3fv(n);
        // Without a projection smaller z is nearer, while a normal facing the viewer has positive
        // z. The position's z is negated so that the visible half of the sphere carries the
        // normals facing the viewer.
        ff()->glVertex3f(0.8f * n[0], 0.8f * n[1], -0.8f * n[2]);
    };
    for (int i = 0; i < stacks; ++i)
    {
        const float t0 = pi * i / stacks;
        const float t1 = pi * (i + 1) / stacks;
        for (int j = 0; j < slices; ++j)
        {
            const float p0 = 2 * pi * j / slices;
            const float p1 = 2 * pi * (j + 1) / slices;
            // Two triangles per patch. At the poles two corners coincide and one of the triangles
            // has no area, which draws nothing.
            vertex(t0, p0), vertex(t1, p0), vertex(t1, p1);
            vertex(t0, p0), vertex(t1, p1), vertex(t0, p1);
        }
    }
    ff()->glEnd();
    // The light was switched on directly and not through a state, so it is switched off the same
    // way.
    context()->functions()->glDisable(kLight0);
    const TestImage image = readBack();
    // The radius is 0.8 * 64 = 51.2 pixels around column 64. Columns 100 and 28 lie 36 pixels to
    // either side, so they compare mirrored points on the sphere.
    const int right = image.pixel(100, 64)[0];
    const int left = image.pixel(28, 64)[0];
    EXPECT_GT(right, left + 40) << "right " << right << " left " << left;
    EXPECT_GT(left, 0); // the ambient term lights the dark side a little
}

TEST_F(RenderStateGL, FixedFunctionTexturedQuadShowsImage)
{
    resetStates();
    clearWindow(0, 0, 0, 1);
    ref<TextureImage> image = new TextureImage;
    image->allocate(2, 2);
    image->setPixel(0, 0, Color4ub(255, 0, 0, 255));
    image->setPixel(1, 0, Color4ub(0, 255, 0, 255));
    image->setPixel(0, 1, Color4ub(0, 0, 255, 255));
    image->setPixel(1, 1, Color4ub(255, 255, 0, 255));
    ref<Texture2D_FF> texture = new Texture2D_FF(image.p(), Texture2D_FF::MIPMAP_NEVER);
    // Nearest filtering keeps the four texels as flat areas; linear filtering would mix the
    // colours between their centres.
    texture->setMinFilter(Texture2D_FF::NEAREST);
    texture->setMagFilter(Texture2D_FF::NEAREST);
    ref<RenderStateTextureMapping_FF> mapping = new RenderStateTextureMapping_FF(texture.p());
    // The texture must be set up before the mapping is applied, because a mapping without an
    // OpenGL texture switches texturing off.
    mapping->setupTexture(context());
    ASSERT_NE(0u, texture->textureOglId());
    mapping->applyOpenGL(context());
    // The texture colour is multiplied by the current colour by default, so white leaves it as it
    // is.
    ff()->glColor4f(1, 1, 1, 1);
    const float uv[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    const float xy[4][2] = { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } };
    const int order[6] = { 0, 1, 2, 0, 2, 3 };
    ff()->glBegin(kTriangles);
    for (int k : order)
    {
        ff()->glTexCoord2fv(uv[k]);
        ff()->glVertex3f(xy[k][0], xy[k][1], 0);
    }
    ff()->glEnd();
    // A null texture switches texturing off again while the texture object still exists.
    RenderStateTextureMapping_FF(nullptr).applyOpenGL(context());
    const TestImage result = readBack();
    // Each texel covers 64 x 64 pixels of the window, so its centre is at 32 or 96. Image row 0
    // appears at the bottom.
    EXPECT_TRUE(ImageCompare::pixelNear(result, 32, 32, { 255, 0, 0, -1 }, 2));
    EXPECT_TRUE(ImageCompare::pixelNear(result, 96, 32, { 0, 255, 0, -1 }, 2));
    EXPECT_TRUE(ImageCompare::pixelNear(result, 32, 96, { 0, 0, 255, -1 }, 2));
    EXPECT_TRUE(ImageCompare::pixelNear(result, 96, 96, { 255, 255, 0, -1 }, 2));
    texture->deleteTexture(context());
}

TEST_F(RenderStateGL, TextureBindingsDrawCheckerboardTexelForTexel)
{
    resetStates();
    clearWindow(0, 0, 0, 1);
    ref<TextureImage> image = new TextureImage;
    image->allocate(4, 4);
    // Texels with an even x + y are white, so the lower left one is white and its direct
    // neighbours are black.
    for (unsigned int y = 0; y < 4; ++y)
        for (unsigned int x = 0; x < 4; ++x)
            image->setPixel(x, y, (x + y) % 2 == 0 ? Color4ub(255, 255, 255, 255) : Color4ub(0, 0, 0, 255));
    ref<Texture> texture = new Texture(image.p());
    ref<Sampler> sampler = new Sampler;
    sampler->setMinFilter(Sampler::NEAREST);
    sampler->setMagFilter(Sampler::NEAREST);
    sampler->setWrapMode(Sampler::CLAMP_TO_EDGE);
    ref<RenderStateTextureBindings> bindings = new RenderStateTextureBindings(texture.p(), sampler.p(), "u_texture");
    // The sampler name must match the uniform in the fragment shader below, since the texture unit
    // is passed to the program through it.
    bindings->setupTextures(context());
    ASSERT_NE(0u, texture->textureOglId());

    ref<ShaderProgram> program = makeProgram("#version 120\nattribute vec4 zrfa_vertex;\nvarying vec2 v_uv;\n"
                                             "void main() { v_uv = zrfa_vertex.xy * 0.5 + 0.5; gl_Position = zrfa_vertex; }\n",
                                             "#version 120\nuniform sampler2D u_texture;\nvarying vec2 v_uv;\n"
                                             "void main() { gl_FragColor = texture2D(u_texture, v_uv); }\n",
                                             "checker");
    ASSERT_TRUE(program->linkProgram(context()));
    ASSERT_TRUE(program->useProgram(context()));
    ref<RenderStateSet> set = new RenderStateSet;
    set->setRenderState(bindings.p());
    m_tracker.applyRenderStates(context(), set.p(), nullptr);
    // Uniforms go to the program in use, so this has to come after useProgram().
    bindings->applySamplerTextureUnitUniforms(context(), program.p());

    OpenGLFunctions* gl = context()->functions();
    const float tri[] = { -1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0 };
    // With no buffer bound the pointer below is read as client memory, so tri must stay alive
    // until the draw. A core profile context doesn't allow this.
    gl->glBindBuffer(0x8892, 0);
    gl->glVertexAttribPointer(0, 3, 0x1406, 0, 0, tri);
    gl->glEnableVertexAttribArray(0);
    gl->glDrawArrays(kTriangles, 0, 6);
    gl->glDisableVertexAttribArray(0);
    gl->glUseProgram(0);

    const TestImage result = readBack();
    for (int ty = 0; ty < 4; ++ty)
    {
        for (int tx = 0; tx < 4; ++tx)
        {
            const int v = (tx + ty) % 2 == 0 ? 255 : 0;
            // One texel is 32 pixels wide with its centre at 16. Texel (1, 0) is sampled at (48,
            // 16) and is black, because 1 + 0 is odd.
            EXPECT_TRUE(ImageCompare::pixelNear(result, tx * 32 + 16, ty * 32 + 16, { v, v, v, -1 }, 2)) << tx << "," << ty;
        }
    }

    // One sampler name on two bindings becomes one int array of units [0, 1].
    ref<RenderStateTextureBindings> two = new RenderStateTextureBindings;
    two->addBinding(texture.p(), sampler.p(), "u_textures");
    two->addBinding(texture.p(), sampler.p(), "u_textures");
    ref<ShaderProgram> arrayProgram =
        makeProgram("#version 120\nattribute vec4 zrfa_vertex;\nvoid main() { gl_Position = zrfa_vertex; }\n",
                    "#version 120\nuniform sampler2D u_textures[2];\n"
                    "void main() { gl_FragColor = texture2D(u_textures[0], vec2(0.5)) + texture2D(u_textures[1], vec2(0.5)); }\n",
                    "array");
    ASSERT_TRUE(arrayProgram->linkProgram(context()));
    ASSERT_TRUE(arrayProgram->useProgram(context()));
    // Cleared after the program is linked and in use, so the single array counted below can only
    // come from the uniform update.
    m_recording->clearAll();
    two->applySamplerTextureUnitUniforms(context(), arrayProgram.p());
    ASSERT_EQ(1u, m_recording->m_intArrays.size());
    EXPECT_EQ(std::vector<int>({ 0, 1 }), m_recording->m_intArrays[0]);
    // OpenGL puts off deleting a program that is in use, so it is released first.
    gl->glUseProgram(0);
    program->deleteProgram(context());
    arrayProgram->deleteProgram(context());
    texture->deleteTexture(context());
}

TEST_F(RenderStateGL, UnsupportedSettingsOnLegacyContextAreLogged)
{
    // From here on the states see the capabilities of a legacy context, whatever the real one can
    // do.
    overrideLegacyCapabilities();
    LogCaptureScope capture("orv.zrf");
    RenderStateBlending blending;
    blending.enableBlending(true);
    // Colour and alpha get different factors, so the pair can't be expressed with one plain blend
    // function.
    blending.setFunctionSeparate(RenderStateBlending::SRC_ALPHA, RenderStateBlending::ONE_MINUS_SRC_ALPHA, RenderStateBlending::ONE,
                                 RenderStateBlending::ZERO);
    m_recording->clearAll();
    blending.applyOpenGL(context());
    EXPECT_EQ(1, m_recording->enabledCount(kBlend));
    // Blending is switched on even so, but neither form of the function is sent and the factors in
    // the context stay as they were.
    EXPECT_EQ(0, m_recording->callCount("glBlendFunc") + m_recording->callCount("glBlendFuncSeparate"));
    EXPECT_EQ(1, countMessage(capture.messages(), "Context does not support separate blend functions."));

    RenderStatePoint point(RenderStatePoint::PROGRAM_SIZE);
    m_recording->clearAll();
    point.applyOpenGL(context());
    // Here too the unsupported request is logged, and no fixed size is sent in its place.
    EXPECT_EQ(0, m_recording->callCount("glPointSize"));
    EXPECT_EQ(1, countMessage(capture.messages(), "Context does not support program point size."));
}

TEST_F(RenderStateGL, FixedFunctionCallsByState)
{
    RenderStateClipPlanes_FF planes;
    // One plane more than the six that OpenGL guarantees; the seventh is expected to be left out.
    for (int i = 0; i < 7; ++i) planes.addPlane(Plane(1, 0, 0, i));
    m_recording->clearAll();
    planes.applyOpenGL(context());
    for (unsigned int i = 0; i < 6; ++i) EXPECT_EQ(1, m_recording->enabledCount(kClipPlane0 + i)) << i;
    EXPECT_EQ(0, m_recording->enabledCount(kClipPlane0 + 6));
    EXPECT_EQ(6, m_recording->ffCount("glClipPlane"));

    RenderStateClipPlanes_FF two;
    two.addPlane(Plane(0, 1, 0, 0));
    two.addPlane(Plane(0, 0, 1, 0));
    m_recording->clearAll();
    two.applyOpenGL(context());
    EXPECT_EQ(2u, m_recording->m_enabled.size());
    // The four planes left of the six are switched off explicitly, so planes of an earlier state
    // don't linger.
    EXPECT_EQ(4u, m_recording->m_disabled.size());

    m_recording->clearAll();
    RenderStateNormalize_FF(false).applyOpenGL(context());
    EXPECT_EQ(1, m_recording->enabledCount(kNormalize));

    m_recording->clearAll();
    RenderStateLighting_FF(false).applyOpenGL(context());
    // With lighting off the light model has no effect, so its parameters are not sent.
    EXPECT_EQ(0, m_recording->ffCount("glLightModeli") + m_recording->ffCount("glLightModelfv"));
    // A state without planes switches off the two left on above.
    RenderStateClipPlanes_FF().applyOpenGL(context());
    EXPECT_FALSE(OpenGLError::hasOpenGLError(context()));
}

TEST_F(RenderStateGL, TrackerAppliesOnlyDifferences)
{
    LogCaptureScope capture("orv.zrf");
    m_recording->clearAll();
    m_tracker.resetAndApplyDefaultRenderStates(context());
    EXPECT_FALSE(OpenGLError::hasOpenGLError(context()));
    // The streamed text is evaluated only when the check fails, so front() isn't called on an
    // empty list.
    EXPECT_TRUE(capture.messages().empty()) << capture.messages().front().toStdString();
    // Fixed-function defaults reach the fixed-function table on this context.
    EXPECT_EQ(1, m_recording->ffCount("glShadeModel"));
    EXPECT_EQ(1, m_recording->ffCount("glLightModelfv"));
    EXPECT_EQ(1, m_recording->enabledCount(kNormalize));
    EXPECT_EQ(1, m_recording->callCount("glColorMask"));
    EXPECT_EQ(1, m_recording->callCount("glBlendFunc"));

    // The same object goes into both sets, which lets the tracker see that depth doesn't change
    // between them.
    ref<RenderStateDepth> sharedDepth = new RenderStateDepth(true, RenderStateDepth::LEQUAL, true);
    ref<RenderStateBlending> blending = new RenderStateBlending;
    blending->configureTransparencyBlending();
    ref<RenderStateSet> a = new RenderStateSet;
    a->setRenderState(blending.p());
    a->setRenderState(sharedDepth.p());
    ref<RenderStateSet> b = new RenderStateSet;
    b->setRenderState(sharedDepth.p());
    b->setRenderState(new RenderStateLine(2.0f));

    m_tracker.applyRenderStates(context(), a.p(), nullptr);
    m_recording->clearAll();
    // With the same set as new and previous there is no difference, so no call is sent to either
    // table.
    m_tracker.applyRenderStates(context(), a.p(), a.p());
    EXPECT_EQ(0u, m_recording->totalCalls());

    // From a to b: default blending first, the shared depth state not again.
    m_recording->clearAll();
    // Blending is in a but not in b, so its default is applied; depth is the same object and is
    // skipped; the line state is new and is applied.
    m_tracker.applyRenderStates(context(), b.p(), a.p());
    const std::vector<std::string>& calls = m_recording->calls();
    const auto blendFunc = std::find(calls.begin(), calls.end(), "glBlendFunc");
    const auto lineWidth = std::find(calls.begin(), calls.end(), "glLineWidth");
    ASSERT_NE(calls.end(), blendFunc);
    ASSERT_NE(calls.end(), lineWidth);
    // Both iterators point into the same call list, so comparing them compares the order of the
    // calls.
    EXPECT_LT(blendFunc, lineWidth);
    EXPECT_EQ(1, m_recording->disabledCount(kBlend));
    EXPECT_EQ(0, m_recording->callCount("glDepthFunc"));

    // A null previous set re-applies nothing that b lacks.
    m_tracker.applyRenderStates(context(), a.p(), b.p());
    m_recording->clearAll();
    // Without a previous set the tracker applies all of b, the shared depth state included. It
    // can't tell that blending was on before, so no default is sent for it.
    m_tracker.applyRenderStates(context(), b.p(), nullptr);
    EXPECT_EQ(0, m_recording->callCount("glBlendFunc"));
    EXPECT_EQ(0, m_recording->disabledCount(kBlend));
    EXPECT_EQ(1, m_recording->callCount("glLineWidth"));
    EXPECT_EQ(1, m_recording->callCount("glDepthFunc"));
    EXPECT_FALSE(OpenGLError::hasOpenGLError(context()));
}

class RenderStateCoreGL : public RenderStateGL
{
protected:
    // Set in the constructor because GoogleTest runs it before SetUp(), so the flag is already in
    // place when the set-up starts.
    RenderStateCoreGL() { m_coreProfile = true; }
};

TEST_F(RenderStateCoreGL, TrackerResetAppliesShaderPipelineDefaultsOnly)
{
    ASSERT_FALSE(context()->capabilities()->supportsFixedFunction());
    LogCaptureScope capture("orv.zrf");
    m_recording->clearAll();
    m_tracker.resetAndApplyDefaultRenderStates(context());
    EXPECT_FALSE(OpenGLError::hasOpenGLError(context()));
    EXPECT_TRUE(capture.messages().empty()) << capture.messages().front().toStdString();
    // A core profile has no fixed-function table, so the fixed-function defaults must be skipped
    // and not sent through a null pointer.
    EXPECT_EQ(nullptr, m_recording->m_fixed.get());
    EXPECT_EQ(0, m_recording->enabledCount(kNormalize));
    EXPECT_EQ(1, m_recording->callCount("glColorMask"));
    EXPECT_EQ(1, m_recording->callCount("glPolygonMode"));
    // The stencil default may arrive as an operation or as a switched-off test; the sum accepts
    // either one but not both.
    EXPECT_EQ(1, m_recording->callCount("glStencilOp") + m_recording->disabledCount(0x0B90));
}

TEST_F(RenderStateGL, StateEdgeCasesByCalls)
{
    // A disabled depth test leaves the write mask alone.
    m_recording->clearAll();
    // The write flag is false here, so a state that passed it on regardless of the test would show
    // up as a glDepthMask call.
    RenderStateDepth(false, RenderStateDepth::LESS, false).applyOpenGL(context());
    EXPECT_EQ(0, m_recording->callCount("glDepthMask"));
    EXPECT_EQ(1, m_recording->disabledCount(0x0B71));

    // Point-only offset still sets the offset and switches fill offset off.
    RenderStatePolygonOffset pointOffset;
    pointOffset.enablePointMode(true);
    m_recording->clearAll();
    pointOffset.applyOpenGL(context());
    EXPECT_EQ(1, m_recording->callCount("glPolygonOffset"));
    EXPECT_EQ(1, m_recording->disabledCount(0x8037));
    EXPECT_EQ(1, m_recording->enabledCount(0x2A01));
    // Switches the point offset off again for the steps that follow.
    RenderStatePolygonOffset().applyOpenGL(context());

    // Material: separate back alpha keeps the front colours for the back face.
    RenderStateMaterial_FF material;
    material.setFrontAndBackAlpha(1.0f, 0.5f);
    m_recording->clearAll();
    material.applyOpenGL(context());
    EXPECT_EQ(6, m_recording->ffCount("glMaterialfv"));
    // One alpha for both faces again, so the back face needs no values of its own and the calls
    // drop from 6 to 4.
    material.setAlpha(0.7f);
    m_recording->clearAll();
    material.applyOpenGL(context());
    EXPECT_EQ(4, m_recording->ffCount("glMaterialfv"));
    EXPECT_EQ(1, m_recording->ffCount("glColor4fv"));

    // Texture mapping without an OpenGL texture disables texturing and both generators.
    ref<TextureImage> image = new TextureImage;
    image->allocate(2, 2);
    // The texture is not set up, so it has an image but no OpenGL texture yet.
    RenderStateTextureMapping_FF mapping(new Texture2D_FF(image.p(), Texture2D_FF::MIPMAP_NEVER));
    m_recording->clearAll();
    mapping.applyOpenGL(context());
    EXPECT_EQ(1, m_recording->disabledCount(0x0DE1));
    EXPECT_EQ(1, m_recording->disabledCount(0x0C60));
    EXPECT_EQ(1, m_recording->disabledCount(0x0C61));
    EXPECT_FALSE(OpenGLError::hasOpenGLError(context()));
}

TEST_F(RenderStateGL, ExplicitMipmapGenerationNeedsFramebufferObjects)
{
    ref<TextureImage> image = new TextureImage;
    image->allocate(4, 4);
    ref<Texture> texture = new Texture(image.p());
    ASSERT_TRUE(texture->setupTexture(context()));
    texture->enableMipmapGeneration(true); // drops the texture
    ASSERT_TRUE(texture->setupTexture(context()));
    // Mipmap generation is still enabled but the mipmap is gone, so the next setup has a reason to
    // generate one.
    texture->removeMipmap();
    ref<RenderStateTextureBindings> bindings = new RenderStateTextureBindings(texture.p(), new Sampler, "u_texture");

    // The real capabilities are copied and one is removed, so the missing framebuffer objects are
    // the only difference the setup sees.
    OpenGLCapabilities caps = *context()->capabilities();
    caps.removeCapability(OpenGLCapabilities::FRAMEBUFFER_OBJECT);
    group()->setOverriddenCapabilities(caps);
    LogCaptureScope capture("orv.zrf");
    // The setup must notice that it can't generate the mipmap, log it once and leave the texture
    // without one.
    bindings->setupTextures(context());
    EXPECT_FALSE(texture->hasMipmap());
    EXPECT_EQ(1, countMessage(capture.messages(), "Context does not support explicit mipmap generation."));
    texture->deleteTexture(context());
}
