/*
 * Checks how the render engine walks a queue: how many items it draws, which drawing path it
 * takes, and which OpenGL state it sets, skips or restores. The fixture supplies a context, a
 * camera and helpers that wrap drawables in parts and queue them. Some tests queue a probe that
 * records calls instead of drawing; others draw real quads and read pixels back. Programs are
 * linked and buffers uploaded before rendering, except where the missing link is the point. The
 * last test needs no context and covers the averaging of frame times.
 */
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfRenderStateCullFace.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateSet.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfUniformSet.h"
#include "LibViewing/zrfPerformanceInfo.h"
#include "LibViewing/zrfRenderEngine.h"
#include "LibViewing/zrfRenderQueue.h"
#include "LibViewing/zrfTransform.h"
#include "zrfViewingTestScenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zrf;

namespace {

// Records which drawing path the engine chose and the view matrix it was given.
class EngineProbeDrawable : public Drawable
{
public:
    // The three drawing entry points differ only in the label they record, so paths tells
    // afterwards which one the engine called.
    void render(OpenGLContext*, ShaderProgram*, const MatrixState& state) override { record("shader", state); }
    void renderFixedFunction(OpenGLContext*, const MatrixState& state) override { record("fixed", state); }
    void renderImmediateMode(OpenGLContext*, const MatrixState& state) override { record("immediate", state); }
    void createUploadBufferObjectsGPU(OpenGLContext*) override {}
    void releaseBufferObjectsGPU() override {}
    // Fixed figures that the engine's vertex and triangle counters can be compared with: one drawn
    // probe has to add 4 and 2.
    uint64_t vertexCount() const override { return 4; }
    uint64_t triangleCount() const override { return 2; }
    uint64_t faceCount() const override { return 1; }
    BoundingBox boundingBox() const override { return BoundingBox(Vec3d(0, 0, 0), Vec3d(1, 1, 1)); }
    bool rayIntersectCreateDetail(const Ray&, Vector3<double>*, ref<HitDetail>*) const override { return false; }

    // Filled in step with viewMatrices: entry i of both belongs to the i-th draw call, across
    // items and across frames.
    std::vector<std::string> paths;
    std::vector<Matrix4<float>> viewMatrices;

private:
    void record(const char* path, const MatrixState& state)
    {
        paths.push_back(path);
        viewMatrices.push_back(state.viewMatrix());
    }
};

} // namespace

class RenderEngineGL : public GLTestFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the camera takes its size from m_width and
        // m_height.
        GLTestFixture::SetUp();
        m_camera = makeLookAtCamera(m_width, m_height, Vector3<double>(0, 0, 5), Vector3<double>(0, 0, 0));
        // The view is 2 units high around the origin, so y runs from -1 to 1. The pixel checks
        // below rely on this: one unit covers 64 pixels.
        m_camera->setProjectionAsOrtho(2.0, 0.1, 100.0);
    }

    ref<Effect> colorEffect(ShaderProgram* program, const Color4f* color)
    {
        ref<Effect> effect = new Effect;
        effect->setShaderProgram(program);
        // Without a colour the effect has no u_color of its own, and drawing falls back on the
        // colour the program was made with.
        if (color) effect->setUniform(new UniformFloat("u_color", *color));
        return effect;
    }

    ref<Camera> m_camera;
    // Keeps a reference to each queued part for as long as the fixture exists, since the queue is
    // handed plain pointers and the local ref in queuePart ends with the call.
    std::vector<ref<Part>> m_parts;

    void queuePart(RenderQueue* queue, Drawable* drawable, Effect* effect, Transform* transform = nullptr)
    {
        ref<Part> part = makeViewingTestPart(drawable, effect);
        part->setTransform(transform);
        m_parts.push_back(part);
        queue->add(part.p(), drawable, effect, -1.0f, -1.0f);
    }

    // Uploaded quads over the left and the right half of the view, in that order.
    ref<RenderQueue> queueLeftAndRightHalves(Effect* left, Effect* right)
    {
        ref<RenderQueue> queue = new RenderQueue;
        queuePart(queue.p(), makeViewingTestQuad(-1, -1, 0, 1, 0).p(), left);
        queuePart(queue.p(), makeViewingTestQuad(0, -1, 1, 1, 0).p(), right);
        // Uploading needs the context and is done here, ahead of the render call.
        for (size_t i = 0; i < queue->count(); ++i) queue->item(i)->drawable()->createUploadBufferObjectsGPU(context());
        return queue;
    }
};

TEST_F(RenderEngineGL, EmptyQueueAndPartLimit)
{
    RenderEngine engine;
    ref<RenderQueue> queue = new RenderQueue;
    // An empty queue and a null last argument are both accepted, and the counters stay at 0.
    engine.render(context(), queue.p(), 100, *m_camera, nullptr);
    EXPECT_EQ(0u, engine.renderedPartCount());
    EXPECT_EQ(0u, engine.applyRenderStateCount());
    EXPECT_EQ(0u, engine.shaderProgramChangesCount());

    ref<EngineProbeDrawable> probe = new EngineProbeDrawable;
    // This effect has no shader program, which is what sends the probe down the fixed-function
    // path below.
    ref<Effect> fixed = new Effect;
    queuePart(queue.p(), probe.p(), fixed.p());
    queuePart(queue.p(), probe.p(), fixed.p());
    // The third argument caps the number of items: 0 draws nothing although two are queued, and 1
    // draws just the first.
    engine.render(context(), queue.p(), 0, *m_camera, nullptr);
    EXPECT_EQ(0u, engine.renderedPartCount());
    EXPECT_TRUE(probe->paths.empty());

    // Counting of vertices, triangles and primitives is switched on before the frame whose
    // counters are read.
    engine.enableItemCountUpdate(true);
    engine.render(context(), queue.p(), 1, *m_camera, nullptr);
    EXPECT_EQ(1u, engine.renderedPartCount());
    EXPECT_EQ(4u, engine.renderedVertexCount());
    EXPECT_EQ(2u, engine.renderedTriangleCount());
    EXPECT_EQ(1u, engine.renderedOpenGLPrimitiveCount());
    EXPECT_EQ((std::vector<std::string>{ "fixed" }), probe->paths);

    // Forced immediate mode overrides the path chosen from the effect. The limit of 5 is above the
    // two queued items, which is allowed.
    engine.enableForcedImmediateMode(true);
    engine.disableRenderDrawables(false);
    engine.render(context(), queue.p(), 5, *m_camera, nullptr);
    EXPECT_EQ("immediate", probe->paths.back());
    engine.enableForcedImmediateMode(false);
    engine.disableRenderDrawables(true);
    engine.render(context(), queue.p(), 5, *m_camera, nullptr);
    // The previous frame drew items, so a count of 0 also shows that the counters start afresh
    // with each render call.
    EXPECT_EQ(0u, engine.renderedPartCount());
}

TEST_F(RenderEngineGL, SkipsUnchangedEffectsYetAppliesEachEffectsUniforms)
{
    ref<ShaderProgram> program = makeViewingTestColorProgram(*group()->capabilities(), Color4f(1, 1, 1, 1));
    ASSERT_TRUE(program->linkProgram(context()));
    // One set object is shared by the effects below. The engine can then tell that nothing changed
    // between two items and skip applying the states again.
    ref<RenderStateSet> states = new RenderStateSet;
    states->setRenderState(new RenderStateDepth(false, RenderStateDepth::LESS, true));
    const Color4f red(1, 0, 0, 1);
    const Color4f green(0, 1, 0, 1);

    RenderEngine engine;
    {
        // One effect for two items: states and program once.
        ref<Effect> effect = colorEffect(program.p(), &red);
        effect->setRenderStateSet(states.p());
        ref<RenderQueue> queue = queueLeftAndRightHalves(effect.p(), effect.p());
        engine.render(context(), queue.p(), 10, *m_camera, nullptr);
        EXPECT_EQ(2u, engine.renderedPartCount());
        // Two parts are drawn but states and program are set once, because the second item brings
        // the same effect.
        EXPECT_EQ(1u, engine.applyRenderStateCount());
        EXPECT_EQ(1u, engine.shaderProgramChangesCount());
    }
    {
        // Two effects sharing states and program: neither counter moves for the second, yet its colour shows.
        ref<Effect> left = colorEffect(program.p(), &red);
        left->setRenderStateSet(states.p());
        ref<Effect> right = colorEffect(program.p(), &green);
        right->setRenderStateSet(states.p());
        ref<RenderQueue> queue = queueLeftAndRightHalves(left.p(), right.p());
        // Cleared to blue, so a half that was not drawn could not pass for red or green.
        clearWindow(0, 0, 1);
        engine.render(context(), queue.p(), 10, *m_camera, nullptr);
        // Still 1 with the same engine as before: the count restarts per render call, and the
        // first item applies its states again even though the last frame ended with them.
        EXPECT_EQ(1u, engine.applyRenderStateCount());
        EXPECT_EQ(1u, engine.shaderProgramChangesCount());
        const TestImage image = readBack();
        // Pixel 32 of 128 lies at about x = -0.5, in the left quad, and pixel 96 at about 0.5, in
        // the right one. Had the engine skipped the uniforms along with the program, the right
        // half would be red too.
        EXPECT_TRUE(ImageCompare::pixelNear(image, 32, 64, { 255, 0, 0, -1 }, 2));
        EXPECT_TRUE(ImageCompare::pixelNear(image, 96, 64, { 0, 255, 0, -1 }, 2));
    }
    // The program is deleted by hand while the fixture's context still exists.
    program->deleteProgram(context());
}

TEST_F(RenderEngineGL, FailingProgramDrawsFixedFunction)
{
    // Never linked: useProgram fails, the item still draws, through the fixed-function pipeline.
    ref<ShaderProgram> unlinked = makeViewingTestColorProgram(*group()->capabilities(), Color4f(1, 0, 0, 1));
    ref<Effect> effect = colorEffect(unlinked.p(), nullptr);
    // With lighting off, fixed-function drawing takes the current colour instead of computing one
    // from lights and material.
    effect->setRenderState(new RenderStateLighting_FF(false));
    ref<RenderQueue> queue = new RenderQueue;
    ref<DrawableGeo> quad = makeViewingTestQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0);
    quad->createUploadBufferObjectsGPU(context());
    queuePart(queue.p(), quad.p(), effect.p());
    clearWindow(0, 0, 0);
    // Fixed-function drawing uses OpenGL's own matrices and viewport instead of shader uniforms,
    // so the camera is loaded into them first.
    m_camera->applyOpenGL(context());
    RenderEngine engine;
    engine.render(context(), queue.p(), 10, *m_camera, nullptr);
    // The attempt to use the program counts as a change even though it failed.
    EXPECT_EQ(1u, engine.shaderProgramChangesCount());
    EXPECT_EQ(1u, engine.renderedPartCount());
    // The fixed-function pipeline fills the quad with its current colour.
    const ImageCompare::Box box = ImageCompare::differingBox(readBack(), { 0, 0, 0, 255 }, 20);
    // The quad is 1 unit wide in a view of 2 units over 128 pixels: 64 pixels a side, starting at
    // (-0.5 + 1) * 64 = 32.
    EXPECT_EQ(64 * 64, box.pixelCount);
    EXPECT_EQ(32, box.minX);
}

TEST_F(RenderEngineGL, EyeLiftScalesEyeCoordinatesForItsPartOnly)
{
    ref<EngineProbeDrawable> probe = new EngineProbeDrawable;
    ref<Effect> effect = new Effect;
    ref<Transform> lifted = new Transform;
    lifted->setEyeLiftFactor(2.0);
    ref<Transform> plain = new Transform;
    ref<RenderQueue> queue = new RenderQueue;
    // The lifted part goes first, so that a scale left behind would show up in the plain part's
    // matrix.
    queuePart(queue.p(), probe.p(), effect.p(), lifted.p());
    queuePart(queue.p(), probe.p(), effect.p(), plain.p());
    RenderEngine engine;
    engine.render(context(), queue.p(), 10, *m_camera, nullptr);
    ASSERT_EQ(2u, probe->viewMatrices.size());
    const Matrix4<double>& view = m_camera->viewMatrix();
    for (int row = 0; row < 4; ++row)
    {
        for (int col = 0; col < 4; ++col)
        {
            // A lift factor of 2 gives a scale of 0.99 on the x, y and z rows, while the w row
            // stays as it is. Eye coordinates shrink towards the eye: the world origin, at eye z =
            // -5, moves to -4.95. In a perspective view such a scaling about the eye changes depth
            // but not the place on screen.
            const double scale = row < 3 ? 0.99 : 1.0;
            EXPECT_NEAR(view(row, col) * scale, probe->viewMatrices[0](row, col), 1e-5) << row << "," << col;
            EXPECT_NEAR(view(row, col), probe->viewMatrices[1](row, col), 1e-6) << row << "," << col;
        }
    }
}

TEST_F(RenderEngineGL, ClosedSurfaceSeenFromOutsideDrawsNoBackFaces)
{
    // One quad over the middle of the view, said to be part of a closed surface, so that whether the engine culls
    // its back faces shows in the picture. The camera looks down -z from z = 5 with the near plane at 0.1.
    ref<ShaderProgram> program = makeViewingTestColorProgram(*group()->capabilities(), Color4f(1, 0, 0, 1));
    ASSERT_TRUE(program->linkProgram(context()));
    struct Case
    {
        const char* name;
        bool facingAway;        // wound clockwise as seen from the camera
        bool closed;
        bool mirrored;          // model matrix with x -> -x
        bool boxReachesEye;     // bounding box up to z = 4.95, before the near plane
        bool effectSetsCulling; // the effect holds culling off itself
        bool drawn;
    };
    // Back faces go only when the surface is closed, its box stays clear of the near plane, and
    // the effect has no culling state of its own. The near plane is at z = 5 - 0.1 = 4.9, so a box
    // up to 4.95 reaches past it; the eye may then see the inside of the surface, and back faces
    // must stay. Mirroring reverses the winding on screen, yet the results match the unmirrored
    // ones, so the engine has to take the sign of the model matrix into account.
    const Case cases[] = {
        { "back face of a closed surface", true, true, false, false, false, false },
        { "front face of a closed surface", false, true, false, false, false, true },
        { "back face of an open surface", true, false, false, false, false, true },
        { "back face, mirrored", true, true, true, false, false, false },
        { "front face, mirrored", false, true, true, false, false, true },
        { "box before the near plane", true, true, false, true, false, true },
        { "effect with its own culling state", true, true, false, false, true, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Vector3<float> a(-0.5f, -0.5f, 0), b(0.5f, -0.5f, 0), d(0.5f, 0.5f, 0), e(-0.5f, 0.5f, 0);
        // The same four corners in opposite order: a, b, d, e runs counterclockwise seen from the
        // camera, e, d, b, a clockwise.
        ref<DrawableGeo> quad = c.facingAway ? makeViewingTestQuadFromCorners(e, d, b, a) : makeViewingTestQuadFromCorners(a, b, d, e);
        quad->setClosedSurface(c.closed);
        if (c.boxReachesEye) quad->setBoundingBox(BoundingBox(Vec3d(-0.5, -0.5, 0), Vec3d(0.5, 0.5, 4.95)));
        quad->createUploadBufferObjectsGPU(context());
        ref<Effect> effect = colorEffect(program.p(), nullptr);
        if (c.effectSetsCulling) effect->setRenderState(new RenderStateCullFace(false, RenderStateCullFace::BACK));
        // Stays null unless the case is mirrored, and the part then has no transform.
        ref<Transform> mirror;
        if (c.mirrored)
        {
            mirror = new Transform;
            mirror->setLocalTransform(Matrix4<double>::fromScaling(Vector3<double>(-1, 1, 1)));
            mirror->updateWorldTransform(m_camera.p());
        }
        ref<RenderQueue> queue = new RenderQueue;
        queuePart(queue.p(), quad.p(), effect.p(), mirror.p());
        clearWindow(0, 0, 1);
        // A new engine per case, so that no remembered state carries over from the one before.
        RenderEngine engine;
        engine.render(context(), queue.p(), 10, *m_camera, nullptr);
        // Blue is the clear colour, so it means that the quad was culled. Red is the program's own
        // colour, as the effect sets none.
        const ImageCompare::Rgba expected = c.drawn ? ImageCompare::Rgba{ 255, 0, 0, -1 } : ImageCompare::Rgba{ 0, 0, 255, -1 };
        EXPECT_TRUE(ImageCompare::pixelNear(readBack(), 64, 64, expected, 2));
        // Whatever the engine culled, it leaves culling off behind it.
        EXPECT_FALSE(context()->functions()->glIsEnabled(0x0B44));
    }
    program->deleteProgram(context());
}

TEST(PerformanceInfo, HistoryAverages)
{
    PerformanceInfo info;
    // With no frames recorded the average is 0 and not the result of a division by zero.
    EXPECT_EQ(0.0, info.averageTotalDrawTime());
    PerformanceInfo frame;
    frame.totalDrawTime = 0.01;
    frame.renderedPartsCount = 3;
    info.update(frame);
    EXPECT_DOUBLE_EQ(0.01, info.averageTotalDrawTime());
    EXPECT_EQ(3u, info.renderedPartsCount);

    // Eleven frames: the first running total has been overwritten.
    PerformanceInfo ring;
    for (int i = 0; i < 11; ++i)
    {
        ring.resetCurrentTimers();
        PerformanceInfo one;
        // The first frame is made to stand out. If it still counted, the average would be (100 +
        // 10 * 1) / 11 = 10 instead of 1.
        one.totalDrawTime = (i == 0) ? 100.0 : 1.0;
        ring.update(one);
    }
    EXPECT_DOUBLE_EQ(1.0, ring.averageTotalDrawTime());
}
