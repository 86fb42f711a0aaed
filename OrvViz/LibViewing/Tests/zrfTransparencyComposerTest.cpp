/*
 * Tests the three order-independent transparency composers, weighted average, dual depth peeling
 * and front depth peeling, against one small scene of two overlapping half-transparent quads over
 * an opaque one. The plain tests need no OpenGL context: they build a composer from configured
 * capabilities and inspect its renderings, its copied parts and what it does to a render sequence.
 * The fixture tests draw real frames through renderFrame, which puts the composer into a sequence,
 * renders, reads back and takes it out again, then compare chosen pixels with blend results worked
 * out by hand. OitScene supplies the models, the camera and a factory for the composers, so a test
 * can loop over the kinds with the same expectations.
 */
#include "LibCore/Tests/Support/zrfAllocationHook.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfTextureImage.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfUniformSet.h"
#include "LibViewing/zrfDepthPeeler.h"
#include "LibViewing/zrfDepthPeelerFront.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "LibViewing/zrfTransparentWeightedAverage.h"
#include "zrfViewingTestScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace zrf;

namespace {

enum ComposerKind
{
    WEIGHTED_AVERAGE_COMPOSER,
    DUAL_PEELING_COMPOSER,
    FRONT_PEELING_COMPOSER
};

const char* composerKindName(ComposerKind kind)
{
    switch (kind)
    {
        case WEIGHTED_AVERAGE_COMPOSER: return "weighted average";
        case DUAL_PEELING_COMPOSER: return "dual peeling";
        case FRONT_PEELING_COMPOSER: return "front peeling";
    }
    return "";
}

// Builds a square from (lo, lo) to (hi, hi) at depth z. The colour goes both into the shader
// program and into a u_color uniform; the uniform is the one the tests later look up in the
// composers' copies. Parts with the default program name come out of a composer with the program
// TranspColorUnlit, while the textured test passes another name, adds texture bindings and expects
// TranspTextureUnlit.
ref<Part> makeOitQuad(const OpenGLCapabilities& caps, float lo, float hi, float z, const Color4f& color, const char* name,
                      const char* programName = "NormalTrianglesUnlit")
{
    ref<DrawableGeo> geo = makeViewingTestQuad(lo, lo, hi, hi, z);
    geo->computeNormals();
    ref<Effect> effect = new Effect;
    effect->setShaderProgram(makeViewingTestColorProgram(caps, color, false, programName).p());
    effect->setUniform(new UniformFloat("u_color", color));
    return makeViewingTestPart(geo.p(), effect.p(), name);
}

// Orthographic view of 16 pixels per unit over a 64 x 64 window: opaque green over all but the top
// rows, a transparent red quad (near) over pixels 8..40 and a transparent blue one (farther) over
// 24..56, both with alpha 0.5 and drawn unlit.
struct OitScene
{
    ref<ModelBasicList> opaque = new ModelBasicList;
    ref<ModelBasicList> transparent = new ModelBasicList;
    ref<Camera> camera;
    ref<Part> red;
    ref<Part> blue;
    // A copy of the capabilities, initialised before the constructor body, which already needs it
    // to build the programs.
    const OpenGLCapabilities caps;

    // With blueFirst the transparent parts are added as blue, red instead of red, blue. Nothing
    // else differs, so two scenes built either way must give the same picture from a peeler. By
    // default red is part 0 and blue part 1, an order that several tests index by.
    explicit OitScene(const OpenGLCapabilities& capabilities, bool blueFirst = false) : caps(capabilities)
    {
        // The eye is at z = 5 looking towards the origin, so a larger z is nearer: red at 0.5 lies
        // before blue at 0, and green at -1 is behind both.
        camera = makeLookAtCamera(64, 64, Vector3<double>(0, 0, 5), Vector3<double>(0, 0, 0));
        // A view height of 4 over 64 pixels puts a coordinate v at pixel (v + 2) * 16. Red from
        // -1.5 to 0.5 thus spans 8 to 40, and blue from -0.5 to 1.5 spans 24 to 56. Changing the
        // height or the window size moves every pixel the tests sample.
        camera->setProjectionAsOrtho(4.0, 0.1, 100.0);
        // The background reads back as 0.2 * 255 = 51 per channel.
        camera->viewport()->setClearColor(Color4f(0.2f, 0.2f, 0.2f, 1.0f));
        // The top edge at 1.75 falls on row 60, so rows 60 to 63 keep the clear colour. Pixel (32,
        // 62) is sampled there as background.
        ref<DrawableGeo> greenGeo = makeViewingTestQuad(-2.0f, -2.0f, 2.0f, 1.75f, -1.0f);
        ref<Effect> greenEffect = new Effect;
        greenEffect->setShaderProgram(makeViewingTestColorProgram(caps, Color4f(0, 1, 0, 1)).p());
        opaque->addPart(makeViewingTestPart(greenGeo.p(), greenEffect.p(), "green").p());
        opaque->updateBoundingBoxesRecursive();
        red = makeOitQuad(caps, -1.5f, 0.5f, 0.5f, Color4f(1, 0, 0, 0.5f), "red");
        blue = makeOitQuad(caps, -0.5f, 1.5f, 0.0f, Color4f(0, 0, 1, 0.5f), "blue");
        if (blueFirst) transparent->addPart(blue.p());
        transparent->addPart(red.p());
        if (!blueFirst) transparent->addPart(blue.p());
        transparent->updateBoundingBoxesRecursive();
    }

    // The number means different things by kind: a sample count for the weighted average, where
    // the tests use 0 for plain textures and 4 for multisampled ones, and a number of peeling
    // passes for the two peelers. The composer fills its models of copies while it is constructed,
    // so they can be inspected without a call to updateFromModels.
    ref<RenderSequenceComposer> makeComposer(ComposerKind kind, unsigned int passesOrSamples) const
    {
        switch (kind)
        {
            case WEIGHTED_AVERAGE_COMPOSER: return new TransparentWeightedAverage(opaque.p(), transparent.p(), camera.p(), passesOrSamples, caps);
            case DUAL_PEELING_COMPOSER: return new DepthPeeler(opaque.p(), transparent.p(), camera.p(), passesOrSamples, caps);
            case FRONT_PEELING_COMPOSER: return new DepthPeelerFront(opaque.p(), transparent.p(), camera.p(), passesOrSamples, caps);
        }
        return nullptr;
    }

    // The view's own window rendering of the opaque model.
    ref<Rendering> makeViewRendering() const
    {
        ref<Scene> scene = new Scene;
        scene->addModel(opaque.p());
        ref<Rendering> rendering = new Rendering("view");
        rendering->setScene(scene.p());
        rendering->setCamera(camera.p());
        return rendering;
    }
};

// The rendering accessors are reached through the concrete classes, hence the casts. A composer of
// another type, or a null one, gives 0, which makes the count assertions fail before a rendering
// is indexed.
size_t composerRenderingCount(RenderSequenceComposer* composer)
{
    if (auto* wa = dynamic_cast<TransparentWeightedAverage*>(composer)) return wa->renderingCount();
    if (auto* dp = dynamic_cast<DepthPeeler*>(composer)) return dp->renderingCount();
    if (auto* fp = dynamic_cast<DepthPeelerFront*>(composer)) return fp->renderingCount();
    return 0;
}

// Returns null for a composer that is none of the three types. Callers dereference the result
// directly, so the index must lie below composerRenderingCount.
Rendering* composerRendering(RenderSequenceComposer* composer, size_t index)
{
    if (auto* wa = dynamic_cast<TransparentWeightedAverage*>(composer)) return wa->rendering(index);
    if (auto* dp = dynamic_cast<DepthPeeler*>(composer)) return dp->rendering(index);
    if (auto* fp = dynamic_cast<DepthPeelerFront*>(composer)) return fp->rendering(index);
    return nullptr;
}

std::string composerTestText(const String& s)
{
    // The temporary made by toAscii lives until the end of the full expression, so its characters
    // are copied into the std::string before they go away.
    return std::string(s.toAscii().ptr());
}

// Both variables are per thread, so allocations made meanwhile by other threads, such as those of
// a driver, do not enter the count.
thread_local bool composerCounting = false;
thread_local size_t composerAllocations = 0;

// The callback given to installAllocationHook. It runs inside the allocation itself and so must
// not allocate; it counts only while composerAllocationsOf has switched counting on for this
// thread.
void composerCountAllocation(const volatile void*, size_t)
{
    if (composerCounting) ++composerAllocations;
}

// The blocks the call allocates on this thread.
size_t composerAllocationsOf(const std::function<void()>& call)
{
    // The counter starts from zero for each call. The std::function was built by the caller before
    // this point, so an allocation for the wrapper itself is not counted.
    composerAllocations = 0;
    composerCounting = true;
    call();
    composerCounting = false;
    return composerAllocations;
}

// Exact result of the overlap, back to front: blue at alpha 0.5 over green (0, 1, 0) gives (0,
// 0.5, 0.5), and red over that gives (0.5, 0.25, 0.25), which is 128, 64, 64.
const ImageCompare::Rgba kOitOverlapOver = { 128, 64, 64, 255 };
// Weighted average of the same overlap: the mean colour C is (0.5, 0, 0.5) and the transmittance T
// is 0.5 * 0.5 = 0.25. C * 0.75 plus green * 0.25 gives (0.375, 0.25, 0.375), which is 96, 64, 96.
// It differs from the exact result because the average does not know which layer is in front.
const ImageCompare::Rgba kOitOverlapAverage = { 96, 64, 96, 255 };
const ImageCompare::Rgba kOitGreen = { 0, 255, 0, 255 };

} // namespace

// Fixes the number, the order and the names of the renderings. Other tests here rely on that
// layout, for instance on index 3 being the final rendering of the weighted average.
TEST(TransparencyComposer, RenderingCountsAndNames)
{
    OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(4, 5, true);
    OitScene scene(caps);

    ref<RenderSequenceComposer> wa = scene.makeComposer(WEIGHTED_AVERAGE_COMPOSER, 0);
    const char* waNames[] = { "Transparent WA - Solid rendering", "Transparent WA - Clear rendering", "Transparent WA - Transparent rendering",
                              "Transparent WA - Final Texture To Screen rendering" };
    // An ASSERT rather than an EXPECT, since the loop below indexes up to this count.
    ASSERT_EQ(4u, composerRenderingCount(wa.p()));
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(String(waNames[i]), composerRendering(wa.p(), i)->renderingName());

    for (unsigned int n : { 0u, 1u, 4u })
    {
        ref<RenderSequenceComposer> dp = scene.makeComposer(DUAL_PEELING_COMPOSER, n);
        // Four renderings per pass and five fixed ones: 5, 9 and 21 for 0, 1 and 4 passes. The
        // final rendering is the last one, at index 4n + 4.
        ASSERT_EQ(4 * n + 5, composerRenderingCount(dp.p())) << n;
        EXPECT_EQ(String("DepthPeeler - Final Texture to Screen rendering"), composerRendering(dp.p(), 4 * n + 4)->renderingName());
        EXPECT_EQ(String(), composerRendering(dp.p(), 0)->renderingName());
        // Without a pass there are only five renderings and index 7 does not exist. With one pass
        // it is the rendering just before the final one at index 8.
        if (n > 0)
        {
            EXPECT_EQ(String("SingleQuadRendering"), composerRendering(dp.p(), 7)->renderingName());
        }
    }

    for (unsigned int n : { 0u, 2u })
    {
        ref<RenderSequenceComposer> fp = scene.makeComposer(FRONT_PEELING_COMPOSER, n);
        // Three renderings per pass and three fixed ones: 3 without a pass, 9 with two.
        ASSERT_EQ(3 * n + 3, composerRenderingCount(fp.p())) << n;
    }
    ref<RenderSequenceComposer> fp = scene.makeComposer(FRONT_PEELING_COMPOSER, 2);
    // The order for two passes: two renderings to start, then clear, peel and quad for each pass,
    // then the final one. The bracketed index alternates between the passes and starts with 1,
    // because the passes take turns with two sets.
    const char* fpNames[] = { "DepthPeelerFront - solidRendering",
                              "DepthPeelerFront - initClearRendering",
                              "clearRendering[1] - initClearRendering",
                              "peelRendering[1] - initClearRendering",
                              "SingleQuadRendering",
                              "clearRendering[0] - initClearRendering",
                              "peelRendering[0] - initClearRendering",
                              "SingleQuadRendering",
                              "DepthPeelerFront - Final Texture to Screen rendering" };
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(String(fpNames[i]), composerRendering(fp.p(), i)->renderingName()) << i;
}

// Checks what a composer changes in renderings it does not own: it redirects the window rendering
// of a sequence into a framebuffer, leaves one that has its own target alone, and puts everything
// back when it is removed.
TEST(TransparencyComposer, ResizeAddAndRemoveRestoreTheWindowRenderings)
{
    OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(4, 5, true);
    OitScene scene(caps);
    for (ComposerKind kind : { WEIGHTED_AVERAGE_COMPOSER, DUAL_PEELING_COMPOSER, FRONT_PEELING_COMPOSER })
    {
        SCOPED_TRACE(composerKindName(kind));
        ref<RenderSequenceComposer> composer = scene.makeComposer(kind, 2);
        composer->resize(10, 20, 300, 200);
        const size_t count = composerRenderingCount(composer.p());
        for (size_t i = 0; i < count; ++i)
        {
            const Viewport* vp = composerRendering(composer.p(), i)->camera()->viewport();
            // The last rendering alone draws to the window and takes the window offset (10, 20).
            // The others draw into buffers of the same size, which start at (0, 0).
            const bool last = i + 1 == count;
            EXPECT_EQ(last ? 10 : 0, vp->x()) << i;
            EXPECT_EQ(last ? 20 : 0, vp->y()) << i;
            EXPECT_EQ(300u, vp->width());
            EXPECT_EQ(200u, vp->height());
        }

        ref<Rendering> view = scene.makeViewRendering();
        ref<Camera> viewCamera = new Camera;
        // A non-zero origin and a size unlike the composer's 300 x 200 make it visible which
        // viewport values are changed by the redirection and which are kept.
        viewCamera->setViewport(3, 4, 64, 48);
        view->setCamera(viewCamera.p());
        ref<Rendering> offscreen = new Rendering("offscreen");
        ref<FramebufferObject> fbo = new FramebufferObject;
        // A rendering that already has a framebuffer is not a window rendering, so the composer
        // must keep its hands off it.
        offscreen->setTargetFramebuffer(fbo.p());
        ref<RenderSequence> sequence = new RenderSequence;
        sequence->addRendering(view.p());
        sequence->addRendering(offscreen.p());

        composer->addRenderingsToSequence(sequence.p());
        EXPECT_EQ(2 + count, sequence->renderingCount());
        // The view now has a target, and its viewport origin moved from (3, 4) to 0, since a
        // window offset has no meaning inside a buffer. Its height of 48 stays as it was.
        EXPECT_NE(nullptr, view->targetFramebuffer());
        EXPECT_EQ(0, viewCamera->viewport()->x());
        EXPECT_EQ(48u, viewCamera->viewport()->height());
        EXPECT_EQ(fbo.p(), offscreen->targetFramebuffer());
        // With a view redirected, clearing is left to that view; clearing again in the first
        // composer rendering would wipe what the view has drawn. The case at the end of the loop,
        // with no view to redirect, expects the opposite.
        EXPECT_EQ(Viewport::DO_NOT_CLEAR, composerRendering(composer.p(), 0)->clearMode());
        EXPECT_EQ(nullptr, sequence->rendering(sequence->renderingCount() - 1)->targetFramebuffer());

        composer->removeRenderingsFromSequence(sequence.p());
        EXPECT_EQ(2u, sequence->renderingCount());
        // Removal must restore both the null target and the original viewport origin; otherwise
        // the view would go on drawing into a buffer once the composer is gone.
        EXPECT_EQ(nullptr, view->targetFramebuffer());
        EXPECT_EQ(3, viewCamera->viewport()->x());
        EXPECT_EQ(4, viewCamera->viewport()->y());

        // Nothing to redirect: the solid rendering clears for itself.
        sequence->removeRendering(view.p());
        composer->addRenderingsToSequence(sequence.p());
        EXPECT_EQ(Viewport::CLEAR_COLOR_DEPTH, composerRendering(composer.p(), 0)->clearMode());
        composer->removeRenderingsFromSequence(sequence.p());
    }
}

// The peeling programs read textures of their own, so a part's textures must move to later units.
// The test checks the order of the copied bindings, the sampler names and that u_alpha comes
// along.
TEST(TransparencyComposer, TexturedPartsGetTheirTexturesAfterThePeelingBindings)
{
    OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(4, 5, true);
    OitScene scene(caps);
    ref<TextureImage> image = new TextureImage;
    image->allocate(1, 1);
    ref<Texture> texture = new Texture(image.p());
    // Both textures use the same 1 x 1 image; the test tells them apart by address alone.
    ref<Texture> second = new Texture(image.p());
    ref<Sampler> sampler = new Sampler;
    ref<RenderStateTextureBindings> bindings = new RenderStateTextureBindings(texture.p(), sampler.p(), "u_texture2D");
    bindings->addBinding(second.p(), sampler.p(), "u_second");
    ref<Part> textured = makeOitQuad(caps, -1, 1, 0.25f, Color4f(1, 1, 1, 1), "textured", "TexturedTrianglesUnlit");
    textured->effect()->setRenderState(bindings.p());
    textured->effect()->setUniform(new UniformFloat("u_alpha", 0.25f));
    scene.transparent->removeAllParts();
    scene.transparent->addPart(textured.p());

    struct Case
    {
        ComposerKind kind;
        // The first unit left for the part's own textures: units 0 to 2 are taken in dual peeling,
        // 0 and 1 in front peeling and none in the weighted average.
        int firstUnit;
    };
    for (const Case& c : { Case{ DUAL_PEELING_COMPOSER, 3 }, Case{ FRONT_PEELING_COMPOSER, 2 }, Case{ WEIGHTED_AVERAGE_COMPOSER, 0 } })
    {
        SCOPED_TRACE(composerKindName(c.kind));
        ref<RenderSequenceComposer> composer = scene.makeComposer(c.kind, 2);
        // The peelers keep two models of copies and the second is examined here; the weighted
        // average has just one.
        ModelBasicList* passModel = nullptr;
        if (auto* dp = dynamic_cast<DepthPeeler*>(composer.p())) passModel = dp->transparentPassModel(1);
        if (auto* fp = dynamic_cast<DepthPeelerFront*>(composer.p())) passModel = fp->transparentPassModel(1);
        if (auto* wa = dynamic_cast<TransparentWeightedAverage*>(composer.p())) passModel = wa->transparentPassModel();
        ASSERT_NE(nullptr, passModel);
        ASSERT_EQ(1u, passModel->partCount());
        Effect* effect = passModel->part(0)->effect();
        // The copy must have an effect of its own, because its program and bindings differ from
        // those of the source part, which is still to be drawn by others as it is.
        EXPECT_NE(textured->effect(), effect);
        EXPECT_EQ(String("TranspTextureUnlit"), effect->shaderProgram()->programName());
        auto* copied = dynamic_cast<RenderStateTextureBindings*>(effect->renderStateOfType(RenderState::TEXTURE_BINDINGS));
        ASSERT_NE(nullptr, copied);
        // Two textures on top of the reserved units: 5 bindings for dual peeling, 4 for front
        // peeling, 2 for the weighted average. The peeling textures thus come first and the part's
        // own keep their relative order.
        ASSERT_EQ(c.firstUnit + 2, copied->bindingCount());
        EXPECT_EQ(texture.p(), copied->texture(c.firstUnit));
        EXPECT_EQ(String("u_texture2D"), copied->samplerUniformName(c.firstUnit));
        EXPECT_EQ(second.p(), copied->texture(c.firstUnit + 1));
        EXPECT_EQ(String("u_second"), copied->samplerUniformName(c.firstUnit + 1));
        EXPECT_FLOAT_EQ(0.25f, effect->uniformSet()->uniformByName("u_alpha")->floatPtr()[0]);
    }
}

// Pins down what a copy shares with its source and what it does not: the drawable and a polygon
// offset state are the same objects, while uniforms are duplicated and so keep their old value
// until updateFromModels is called.
TEST(TransparencyComposer, CopiesTakeValuesAtRebuildAndShareReferencedStates)
{
    OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(4, 5, true);
    OitScene scene(caps);
    ref<RenderStatePolygonOffset> offset = new RenderStatePolygonOffset;
    scene.red->effect()->setRenderState(offset.p());
    for (ComposerKind kind : { WEIGHTED_AVERAGE_COMPOSER, DUAL_PEELING_COMPOSER, FRONT_PEELING_COMPOSER })
    {
        SCOPED_TRACE(composerKindName(kind));
        auto* redColor = dynamic_cast<UniformFloat*>(scene.red->effect()->uniformSet()->uniformByName("u_color"));
        ASSERT_NE(nullptr, redColor);
        // The scene is shared by the three rounds, and each ends with red turned to yellow. The
        // colour is therefore reset before the next composer is built and takes its copies.
        redColor->set(Color4f(1, 0, 0, 0.5f));
        ref<RenderSequenceComposer> composer = scene.makeComposer(kind, 2);
        // Looks the model up anew at each use and can be called before and after an update,
        // whatever the type of the composer.
        auto passModel = [&]() -> ModelBasicList* {
            if (auto* dp = dynamic_cast<DepthPeeler*>(composer.p())) return dp->transparentPassModel(0);
            if (auto* fp = dynamic_cast<DepthPeelerFront*>(composer.p())) return fp->transparentPassModel(0);
            return dynamic_cast<TransparentWeightedAverage*>(composer.p())->transparentPassModel();
        };
        ASSERT_EQ(2u, passModel()->partCount());
        Part* copy = passModel()->part(0);
        EXPECT_EQ(scene.red->drawable(), copy->drawable());
        EXPECT_EQ(String("TranspColorUnlit"), copy->effect()->shaderProgram()->programName());
        EXPECT_EQ(offset.p(), copy->effect()->renderStateOfType(RenderState::POLYGON_OFFSET));
        const Uniform* copiedColor = copy->effect()->uniformSet()->uniformByName("u_color");
        EXPECT_NE(redColor, copiedColor);

        // Only the green component changes, from 0 to 1, so index 1 of the copied uniform tells
        // the old value from the new one.
        redColor->set(Color4f(1, 1, 0, 0.5f));
        EXPECT_FLOAT_EQ(0.0f, copiedColor->floatPtr()[1]) << "copied at the last rebuild";
        composer->updateFromModels();
        // The uniform is fetched again through the model: the update may have replaced the copy,
        // so the earlier copiedColor pointer must not be used after it.
        EXPECT_FLOAT_EQ(1.0f, passModel()->part(0)->effect()->uniformSet()->uniformByName("u_color")->floatPtr()[1]);
        // Both sets of a peeler share one program per variant.
        if (auto* dp = dynamic_cast<DepthPeeler*>(composer.p()))
        {
            EXPECT_EQ(dp->transparentPassModel(0)->part(0)->effect()->shaderProgram(), dp->transparentPassModel(1)->part(1)->effect()->shaderProgram());
        }
    }
}

// The window size matches the camera of OitScene and the resize in renderFrame, so pixel
// coordinates computed from the scene can be read directly from the image.
class TransparencyComposerGL : public SizedViewingGLTest<GLTestFixture, 64, 64>
{
protected:
    // One frame of the view (its window rendering redirected) through the composer.
    TestImage renderFrame(const OitScene& scene, RenderSequenceComposer* composer, RenderQueueSorter* sorter = nullptr)
    {
        ref<RenderSequence> sequence = new RenderSequence;
        ref<Rendering> view = scene.makeViewRendering();
        // The view must be in the sequence before the composer is added, as the composer redirects
        // the window renderings it finds there.
        sequence->addRendering(view.p());
        composer->resize(0, 0, 64, 64);
        composer->addRenderingsToSequence(sequence.p());
        // A null sorter leaves whichever sorter the composer already has, including one set for an
        // earlier frame.
        if (sorter) composer->setRenderQueueSorter(sorter);
        composer->prepareForRedraw();
        // White differs from the scene's 51, 51, 51 background, so a pixel that the final
        // rendering fails to write shows up as a mismatch.
        clearWindow(1, 1, 1);
        sequence->render(context());
        // The image is read before the composer is removed. The resources are released after that,
        // when the sequence holds the view rendering alone again, and the same composer can be
        // rendered in a further frame.
        TestImage image = readBack();
        composer->removeRenderingsFromSequence(sequence.p());
        sequence->deleteOrReleaseOpenGLResources(context());
        return image;
    }
};

TEST_F(TransparencyComposerGL, WeightedAverageOverlapAndSolidPixels)
{
    OitScene scene(*group()->capabilities());
    ref<RenderSequenceComposer> composer = scene.makeComposer(WEIGHTED_AVERAGE_COMPOSER, 0);
    const TestImage image = renderFrame(scene, composer.p());
    // The samples cover each case: (32, 32) lies in both quads, (14, 14) in red only, (50, 50) in
    // blue only, (4, 4) in neither but on green, and (32, 62) above the green quad. Where a single
    // layer covers the pixel, the average equals the exact blend, for example half red and half
    // green, 128, 128, 0.
    EXPECT_TRUE(ImageCompare::pixelNear(image, 32, 32, kOitOverlapAverage, 2)) << "C(1 - T) + B T";
    EXPECT_TRUE(ImageCompare::pixelNear(image, 14, 14, { 128, 128, 0, 255 }, 2)) << "red over green";
    EXPECT_TRUE(ImageCompare::pixelNear(image, 50, 50, { 0, 128, 128, 255 }, 2)) << "blue over green";
    EXPECT_TRUE(ImageCompare::pixelNear(image, 4, 4, kOitGreen, 0)) << "no transparent fragment";
    EXPECT_TRUE(ImageCompare::pixelNear(image, 32, 62, { 51, 51, 51, 255 }, 1)) << "background";

    // Multisampled buffers give the same result.
    ref<RenderSequenceComposer> multisample = scene.makeComposer(WEIGHTED_AVERAGE_COMPOSER, 4);
    // Index 3 is the last of the four renderings, the one that brings the result to the screen.
    // Its quad must know the sample count, as a multisampled texture is read sample by sample.
    Rendering* finalRendering = composerRendering(multisample.p(), 3);
    Effect* finalEffect = dynamic_cast<ModelBasicList*>(finalRendering->scene()->model(0))->part(0)->effect();
    ASSERT_NE(nullptr, finalEffect->uniformSet());
    const Uniform* numSamples = finalEffect->uniformSet()->uniformByName("u_numSamples");
    ASSERT_NE(nullptr, numSamples);
    EXPECT_EQ(4, numSamples->intPtr()[0]);
    auto* finalBindings = dynamic_cast<RenderStateTextureBindings*>(finalEffect->renderStateOfType(RenderState::TEXTURE_BINDINGS));
    ASSERT_NE(nullptr, finalBindings);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Texture::TEXTURE_2D_MULTISAMPLE, finalBindings->texture(i)->textureType());
        EXPECT_EQ(4u, finalBindings->texture(i)->numSamples());
    }
    const TestImage msImage = renderFrame(scene, multisample.p());
    EXPECT_TRUE(ImageCompare::pixelNear(msImage, 32, 32, kOitOverlapAverage, 3));
    EXPECT_TRUE(ImageCompare::pixelNear(msImage, 4, 4, kOitGreen, 1));
    EXPECT_TRUE(ImageCompare::imagesNear(msImage, image, 3, 0));
}

TEST_F(TransparencyComposerGL, PeelingGivesTheExactOverResultWhateverTheOrder)
{
    OitScene scene(*group()->capabilities());
    OitScene swapped(*group()->capabilities(), true);
    struct Case
    {
        ComposerKind kind;
        unsigned int passes;
    };
    // Two layers overlap at most, so two passes are enough for front peeling, which removes one
    // layer per pass. Four passes for dual peeling show that passes with nothing left to peel do
    // no harm.
    for (const Case& c : { Case{ DUAL_PEELING_COMPOSER, 4 }, Case{ FRONT_PEELING_COMPOSER, 2 } })
    {
        SCOPED_TRACE(composerKindName(c.kind));
        ref<RenderSequenceComposer> composer = scene.makeComposer(c.kind, c.passes);
        const TestImage image = renderFrame(scene, composer.p());
        EXPECT_TRUE(ImageCompare::pixelNear(image, 32, 32, kOitOverlapOver, 2)) << "blue over green, then red over that";
        EXPECT_TRUE(ImageCompare::pixelNear(image, 14, 14, { 128, 128, 0, 255 }, 2));
        EXPECT_TRUE(ImageCompare::pixelNear(image, 50, 50, { 0, 128, 128, 255 }, 2));
        EXPECT_TRUE(ImageCompare::pixelNear(image, 4, 4, kOitGreen, 0));
        EXPECT_TRUE(ImageCompare::pixelNear(image, 32, 62, { 51, 51, 51, 255 }, 1));

        // A second frame of the same composer, with another sorter, and the parts in the other order.
        ref<RenderQueueSorter> backToFront = new RenderQueueSorterBasic(RenderQueueSorterBasic::BACK_TO_FRONT);
        // Depth decides the layers, not the draw order, so neither another sorter nor swapped
        // parts may change a pixel: the tolerance is 0.
        EXPECT_TRUE(ImageCompare::imagesNear(renderFrame(scene, composer.p(), backToFront.p()), image, 0, 0));
        ref<RenderSequenceComposer> other = swapped.makeComposer(c.kind, c.passes);
        EXPECT_TRUE(ImageCompare::imagesNear(renderFrame(swapped, other.p()), image, 0, 0));

        // No pass: the opaque image alone.
        ref<RenderSequenceComposer> none = scene.makeComposer(c.kind, 0);
        // With zero passes the opaque image still has to reach the window, unchanged even where
        // the transparent quads would lie.
        const TestImage opaqueOnly = renderFrame(scene, none.p());
        EXPECT_TRUE(ImageCompare::pixelNear(opaqueOnly, 32, 32, kOitGreen, 0));
        EXPECT_TRUE(ImageCompare::pixelNear(opaqueOnly, 14, 14, kOitGreen, 0));
        EXPECT_TRUE(ImageCompare::pixelNear(opaqueOnly, 32, 62, { 51, 51, 51, 255 }, 1));
    }
}

TEST_F(TransparencyComposerGL, FrontPeelingDropsLayersBeyondItsPasses)
{
    OitScene scene(*group()->capabilities());
    // The white quad at z = -0.5 lies between blue and green and spans pixels 28 to 36, so pixel
    // (32, 32) now has three transparent layers.
    scene.transparent->addPart(makeOitQuad(scene.caps, -0.25f, 0.25f, -0.5f, Color4f(1, 1, 1, 0.5f), "white").p());
    ref<RenderSequenceComposer> two = scene.makeComposer(FRONT_PEELING_COMPOSER, 2);
    // Two passes take red and blue, the nearest layers, and the white one is lost. The pixel is
    // then the same as without the white quad.
    EXPECT_TRUE(ImageCompare::pixelNear(renderFrame(scene, two.p()), 32, 32, kOitOverlapOver, 2)) << "the farthest layer is missing";
    // With a third pass: green, white, blue, red back to front.
    ref<RenderSequenceComposer> three = scene.makeComposer(FRONT_PEELING_COMPOSER, 3);
    // White over green gives (0.5, 1, 0.5), blue over that (0.25, 0.5, 0.75), and red over that
    // (0.625, 0.25, 0.375), which is 159, 64, 96.
    EXPECT_TRUE(ImageCompare::pixelNear(renderFrame(scene, three.p()), 32, 32, { 159, 64, 96, 255 }, 2));
    // Dual peeling gets all three with two passes.
    ref<RenderSequenceComposer> dual = scene.makeComposer(DUAL_PEELING_COMPOSER, 2);
    EXPECT_TRUE(ImageCompare::pixelNear(renderFrame(scene, dual.p()), 32, 32, { 159, 64, 96, 255 }, 2));
}

// A view updates its composer at every change of its render sequence (a pick, a step of Play, a click): the
// front peeler keeps the copy and pass effect of every transparent part whose inputs are unchanged, makes new
// ones for a part that changed and releases those of a part no longer drawn, and the picture stays the same.
TEST_F(TransparencyComposerGL, ComposersKeepTheCopiesOfUnchangedParts)
{
    ASSERT_TRUE(zrftest::installAllocationHook(&composerCountAllocation)) << "allocations are not counted";
    struct Case
    {
        ComposerKind kind;
        unsigned int passes;
        ImageCompare::Rgba overlap;
    };
    for (const Case& c : { Case{ WEIGHTED_AVERAGE_COMPOSER, 0, kOitOverlapAverage }, Case{ DUAL_PEELING_COMPOSER, 4, kOitOverlapOver },
                           Case{ FRONT_PEELING_COMPOSER, 2, kOitOverlapOver } })
    {
        SCOPED_TRACE(composerKindName(c.kind));
        // A new scene for each kind, because the changes below build on one another and are not
        // undone.
        OitScene scene(*group()->capabilities());
        // Many small transparent parts along the bottom, over the green, each with a program of its own.
        const size_t kSmallParts = 64;
        for (size_t i = 0; i < kSmallParts; ++i)
        {
            // The parts are 4 / 64 = 0.0625 units or one pixel apart and 0.05 units or 0.8 pixels
            // wide, enough to cover the pixel centre. Part 32 starts at x = 0 and covers pixel 32;
            // its height from -1.9 to -1.7 covers rows 2 to 4, below the red quad.
            const float x = -2.0f + 4.0f * static_cast<float>(i) / kSmallParts;
            ref<DrawableGeo> geo = makeViewingTestQuad(x, -1.9f, x + 0.05f, -1.7f, -0.5f);
            geo->computeNormals();
            ref<Effect> effect = new Effect;
            const Color4f color(1, 1, 1, 0.5f);
            effect->setShaderProgram(makeViewingTestColorProgram(scene.caps, color, false, "NormalTrianglesUnlit").p());
            effect->setUniform(new UniformFloat("u_color", color));
            scene.transparent->addPart(makeViewingTestPart(geo.p(), effect.p(), "small").p());
        }
        scene.transparent->updateBoundingBoxesRecursive();
        // 66 parts: red at index 0, blue at 1 and the 64 small ones after them.
        const size_t partCount = scene.transparent->partCount();

        ref<RenderSequenceComposer> composer = scene.makeComposer(c.kind, c.passes);
        // The models of copies the composer fills: its pass models, and for dual peeling the init model last.
        std::vector<ModelBasicList*> copyModels;
        if (auto* wa = dynamic_cast<TransparentWeightedAverage*>(composer.p())) copyModels = { wa->transparentPassModel() };
        if (auto* dp = dynamic_cast<DepthPeeler*>(composer.p()))
            copyModels = { dp->transparentPassModel(0), dp->transparentPassModel(1), dp->initBlendModel() };
        if (auto* fp = dynamic_cast<DepthPeelerFront*>(composer.p())) copyModels = { fp->transparentPassModel(0), fp->transparentPassModel(1) };
        ASSERT_FALSE(copyModels.empty());
        const bool hasInitModel = c.kind == DUAL_PEELING_COMPOSER;
        // Held, so that an address is not reused by a new copy or effect.
        using Copies = std::vector<std::pair<ref<Part>, ref<Effect>>>;
        auto copiesOf = [&](size_t model) {
            Copies copies;
            for (size_t i = 0; i < copyModels[model]->partCount(); ++i)
            {
                Part* copy = copyModels[model]->part(i);
                copies.emplace_back(copy, copy->effect());
            }
            return copies;
        };
        // The number of copies from index `from` on that are not the same copy with the same effect.
        auto changedFrom = [](const Copies& a, const Copies& b, size_t from) {
            size_t changed = 0;
            for (size_t i = from; i < a.size() && i < b.size(); ++i)
            {
                if (a[i].first.p() != b[i].first.p() || a[i].second.p() != b[i].second.p()) ++changed;
            }
            return changed;
        };
        auto allCopies = [&] {
            std::vector<Copies> all;
            for (size_t m = 0; m < copyModels.size(); ++m) all.push_back(copiesOf(m));
            return all;
        };

        const TestImage first = renderFrame(scene, composer.p());
        EXPECT_TRUE(ImageCompare::pixelNear(first, 32, 32, c.overlap, 2));
        // A white part at alpha 0.5 over green: (0.5, 1, 0.5), or 128, 255, 128.
        EXPECT_TRUE(ImageCompare::pixelNear(first, 32, 3, { 128, 255, 128, 255 }, 2)) << "a small part over the green";
        {
            // These lists hold references to the copies, so they live in a block of their own.
            // Were they still alive at the end of the test, the reference counts expected for the
            // blue copies would be too high.
            const std::vector<Copies> before = allCopies();
            for (const Copies& copies : before) ASSERT_EQ(partCount, copies.size());
            const size_t allocations = composerAllocationsOf([&] { composer->updateFromModels(); });
            // The limit is 66 / 8 = 8 in whole numbers, so at most 7 allocations pass. A single
            // allocation per part would already give 66.
            EXPECT_LT(allocations, partCount / 8) << "an update of " << partCount << " unchanged parts allocates per part";
            const std::vector<Copies> after = allCopies();
            for (size_t m = 0; m < copyModels.size(); ++m)
            {
                EXPECT_EQ(0u, changedFrom(before[m], after[m], 0)) << "model " << m << ": copies made anew for unchanged parts";
            }
        }
        EXPECT_TRUE(ImageCompare::imagesNear(renderFrame(scene, composer.p()), first, 0, 0));

        // Each change gives the red part new copies (the init copy reads no colour), the others keep theirs,
        // and the frame is that of a composer made for the changed scene.
        auto* redColor = dynamic_cast<UniformFloat*>(scene.red->effect()->uniformSet()->uniformByName("u_color"));
        ASSERT_NE(nullptr, redColor);
        struct Change
        {
            const char* what;
            std::function<void()> apply;
            // Whether the init copy of dual peeling depends on what changed. If not, that copy is
            // left unchecked for the red part, while the other parts are still compared.
            bool readByInit;
        };
        // The changes add up and their order matters: the colour comes first because redColor
        // belongs to the effect that the third change replaces. The last one narrows the red
        // quad's right edge from 0.5 to 0, from pixel 40 to 32.
        const Change changes[] = {
            { "colour", [&] { redColor->set(Color4f(1, 1, 0, 0.5f)); }, false },
            { "polygon offset", [&] { scene.red->effect()->setRenderState(new RenderStatePolygonOffset); }, true },
            { "effect",
              [&] {
                  ref<Effect> effect = new Effect;
                  effect->setShaderProgram(scene.red->effect()->shaderProgram());
                  effect->setUniform(new UniformFloat("u_color", Color4f(1, 0, 1, 0.5f)));
                  scene.red->setEffect(effect.p());
              },
              true },
            { "drawable",
              [&] {
                  ref<DrawableGeo> geo = makeViewingTestQuad(-1.5f, -1.5f, 0.0f, 0.5f, 0.5f);
                  geo->computeNormals();
                  scene.red->setDrawable(geo.p());
              },
              true },
        };
        for (const Change& change : changes)
        {
            SCOPED_TRACE(change.what);
            const std::vector<Copies> previous = allCopies();
            change.apply();
            composer->updateFromModels();
            const std::vector<Copies> now = allCopies();
            for (size_t m = 0; m < copyModels.size(); ++m)
            {
                ASSERT_EQ(partCount, now[m].size());
                const bool isInit = hasInitModel && m + 1 == copyModels.size();
                if (!isInit || change.readByInit)
                {
                    EXPECT_NE(previous[m][0].first.p(), now[m][0].first.p()) << "model " << m << ": the red part changed";
                    EXPECT_NE(previous[m][0].second.p(), now[m][0].second.p()) << "model " << m << ": the red part changed";
                }
                EXPECT_EQ(0u, changedFrom(previous[m], now[m], 1)) << "model " << m << ": copies made anew for the unchanged parts";
            }
            // A composer built from the changed scene has no earlier copies to reuse, so an exact
            // match shows that the kept ones are not out of date.
            ref<RenderSequenceComposer> fresh = scene.makeComposer(c.kind, c.passes);
            EXPECT_TRUE(ImageCompare::imagesNear(renderFrame(scene, composer.p()), renderFrame(scene, fresh.p()), 0, 0));
        }
        // The drawable's change shows: the red part no longer covers the overlap's right half.
        EXPECT_TRUE(ImageCompare::pixelNear(renderFrame(scene, composer.p()), 36, 32, { 0, 128, 128, 255 }, 2));

        // A removed part's copies and their effects are released.
        std::vector<std::pair<ref<Part>, ref<Effect>>> blueCopies;
        // Holds the blue copy of each model at index 1. The temporary lists from allCopies are
        // gone after the loop, so these are the test's only references.
        for (const Copies& copies : allCopies()) blueCopies.push_back(copies[1]);
        scene.transparent->removePart(scene.blue.p());
        composer->updateFromModels();
        for (size_t m = 0; m < copyModels.size(); ++m)
        {
            EXPECT_EQ(partCount - 1, copyModels[m]->partCount()) << "model " << m;
            EXPECT_EQ(1, blueCopies[m].first->refCount()) << "model " << m << ": only the test holds the copy";
            // The copy holds its effect, so it must be let go before the effect's count can drop
            // to 1. Since the entries of later models are still held here, the counts also show
            // that models do not share copies or effects.
            blueCopies[m].first = nullptr;
            EXPECT_EQ(1, blueCopies[m].second->refCount()) << "model " << m << ": only the test holds the effect";
        }
        EXPECT_TRUE(ImageCompare::pixelNear(renderFrame(scene, composer.p()), 50, 50, kOitGreen, 0)) << "blue is gone";
    }
}

// The composers find the colour by the name u_color and not by position. A part without it is
// skipped and reported, and a part without an effect is skipped without a message; in both cases
// the rest is drawn as usual.
TEST_F(TransparencyComposerGL, PartsLackingWhatTheirPathNeedsAreLeftOutWithOneWarning)
{
    OitScene scene(*group()->capabilities());
    // A first uniform that is not the colour must not colour the part.
    ref<UniformSet> blueUniforms = new UniformSet;
    // Placed ahead of u_color and white: if a composer took the first uniform, the blue quad would
    // show up white.
    blueUniforms->setUniform(new UniformFloat("u_tint", Color4f(1, 1, 1, 1)));
    blueUniforms->setUniform(scene.blue->effect()->uniformSet()->uniformByName("u_color"));
    scene.blue->effect()->setUniformSet(blueUniforms.p());
    // No colour at all: left out, with one warning per rebuild.
    ref<Part> broken = makeOitQuad(scene.caps, -1.75f, -1.25f, 0.75f, Color4f(1, 1, 0, 0.5f), "broken");
    ref<UniformSet> alphaOnly = new UniformSet;
    alphaOnly->setUniform(new UniformFloat("u_alpha", 0.5f));
    // Replaces the whole set, including the u_color that makeOitQuad had put in.
    broken->effect()->setUniformSet(alphaOnly.p());
    scene.transparent->addPart(broken.p());
    // No effect: left out silently.
    ref<Part> bare = makeViewingTestPart(makeViewingTestQuad(1.0f, 1.0f, 1.5f, 1.5f, 0.75f).p(), nullptr, "bare");
    // Set explicitly, so that the part has no effect whatever the helper makes of the null
    // argument.
    bare->setEffect(nullptr);
    scene.transparent->addPart(bare.p());

    struct Case
    {
        ComposerKind kind;
        unsigned int passes;
        ImageCompare::Rgba overlap;
    };
    for (const Case& c : { Case{ WEIGHTED_AVERAGE_COMPOSER, 0, kOitOverlapAverage }, Case{ DUAL_PEELING_COMPOSER, 4, kOitOverlapOver },
                           Case{ FRONT_PEELING_COMPOSER, 2, kOitOverlapOver } })
    {
        SCOPED_TRACE(composerKindName(c.kind));
        // Must exist before the composer, since the first of the expected warnings is logged while
        // the composer is constructed.
        LogCaptureScope capture;
        ref<RenderSequenceComposer> composer = scene.makeComposer(c.kind, c.passes);
        composer->updateFromModels();
        int warnings = 0;
        for (const String& message : capture.messages())
        {
            const std::string text = composerTestText(message);
            // Counts only messages that name both the part and the uniform it lacks, so unrelated
            // log output does not disturb the count.
            if (text.find("'broken'") != std::string::npos && text.find("u_color") != std::string::npos) ++warnings;
            EXPECT_EQ(std::string::npos, text.find("'bare'")) << text;
            EXPECT_EQ(std::string::npos, text.find("'blue'")) << text;
        }
        // One from the constructor and one from updateFromModels. The dual peeler fills three
        // models per rebuild and must still warn once, not once per model.
        EXPECT_EQ(2, warnings) << "one per rebuild";

        const TestImage image = renderFrame(scene, composer.p());
        EXPECT_TRUE(ImageCompare::pixelNear(image, 32, 32, c.overlap, 2));
        EXPECT_TRUE(ImageCompare::pixelNear(image, 50, 50, { 0, 128, 128, 255 }, 2)) << "blue keeps its own colour";
        // The broken quad spans pixels 4 to 12 and lies in front, so if drawn it would cover this
        // pixel.
        EXPECT_TRUE(ImageCompare::pixelNear(image, 4, 4, kOitGreen, 0)) << "the broken part is not drawn";
        EXPECT_TRUE(ImageCompare::pixelNear(image, 60, 20, kOitGreen, 0)) << "the bare part is not drawn";
    }
}
