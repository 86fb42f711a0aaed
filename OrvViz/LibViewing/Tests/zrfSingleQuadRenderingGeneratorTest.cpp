/*
 * GoogleTest cases for a generator that collects textures, shader code, render states and uniforms
 * and turns them into a Rendering which draws one quad over its viewport. The first case needs no
 * GL context: it looks inside the generated objects to check names, defaults, replacement of
 * duplicates and what two results share. The second draws a two-texel texture and checks the
 * covered pixels exactly. Both use the same fragment shader and sampler helper.
 */
#include "LibCore/zrfColor4ub.h"
#include "LibCore/zrfTextureImage.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfUniformSet.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "LibViewing/zrfSingleQuadRenderingGenerator.h"
#include "zrfViewingTestScenes.h"

#include <gtest/gtest.h>

using namespace zrf;

namespace {

// Only fragment code is supplied by the tests, so v_texCoord has to be written by the generator's
// own vertex stage. For drawing, the name given to addTexture must be u_quadTex, or the texture
// never reaches this sampler.
const char* const kQuadTestTextureFragment =
    "uniform sampler2D u_quadTex;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = texture2D(u_quadTex, v_texCoord);\n"
    "}\n";

// Gives null unless the first model is a ModelBasicList with exactly one part, so callers assert
// on the result before using it. The scene must have a model, and the pointer is good only while
// the rendering lives.
Effect* quadEffect(Rendering* rendering)
{
    auto* model = dynamic_cast<ModelBasicList*>(rendering->scene()->model(0));
    return model && model->partCount() == 1 ? model->part(0)->effect() : nullptr;
}

// Nearest filtering keeps texels from blending, and clamping keeps the far edge from leaking in at
// the border, so a drawn pixel has exactly one texel's colour.
ref<Sampler> nearestClampSampler()
{
    ref<Sampler> sampler = new Sampler;
    sampler->setWrapMode(Sampler::CLAMP_TO_EDGE);
    sampler->setMinFilter(Sampler::NEAREST);
    sampler->setMagFilter(Sampler::NEAREST);
    return sampler;
}

} // namespace

TEST(SingleQuadRenderingGenerator, NamesBindingsStatesAndUniforms)
{
    OpenGLCapabilities caps;
    {
        SingleQuadRenderingGenerator gen(caps, String());
        gen.addFragmentShaderCode(kQuadTestTextureFragment);
        ref<Rendering> rendering = gen.generate();
        // With no name given, a default is used, and the program name is the rendering name with
        // ShaderProg added.
        EXPECT_EQ(String("SingleQuadRendering"), rendering->renderingName());
        Effect* effect = quadEffect(rendering.p());
        ASSERT_NE(nullptr, effect);
        EXPECT_EQ(String("SingleQuadRenderingShaderProg"), effect->shaderProgram()->programName());
        // No texture was added, so no binding state is created at all, rather than an empty one.
        EXPECT_EQ(nullptr, effect->renderStateOfType(RenderState::TEXTURE_BINDINGS));
        auto* depth = dynamic_cast<RenderStateDepth*>(effect->renderStateOfType(RenderState::DEPTH));
        ASSERT_NE(nullptr, depth);
        // The default tests depth but does not write it, so the quad leaves the depth buffer as it
        // was for later drawing.
        EXPECT_TRUE(depth->isDepthTestEnabled());
        EXPECT_EQ(RenderStateDepth::LESS, depth->function());
        EXPECT_FALSE(depth->isDepthWriteEnabled());
        EXPECT_EQ(Viewport::CLEAR_COLOR_DEPTH, rendering->clearMode());
        EXPECT_EQ(nullptr, rendering->targetFramebuffer());
    }

    SingleQuadRenderingGenerator gen(caps, "VertBlurRendering");
    ref<Texture> tex0 = new Texture(Texture::TEXTURE_2D, Texture::RGBA);
    ref<Texture> tex1 = new Texture(Texture::TEXTURE_RECTANGLE, Texture::RGBA32F);
    ref<Sampler> sampler = nearestClampSampler();
    gen.addTexture(tex0.p(), sampler.p(), "ColorTex0");
    gen.addTexture(tex1.p(), sampler.p(), "ColorTex1");
    gen.addFragmentShaderCode(kQuadTestTextureFragment);
    // Differs from the default in all three values and is checked by pointer, so it must replace
    // the default state and not be merged with it.
    ref<RenderStateDepth> ownDepth = new RenderStateDepth(false, RenderStateDepth::ALWAYS, true);
    gen.setRenderState(ownDepth.p());
    ref<RenderStateBlending> blending = new RenderStateBlending;
    gen.setRenderState(blending.p());
    ref<UniformFloat> first = new UniformFloat("u_sigma", 1.0f);
    // Same name as the first uniform but another object: the later one replaces the earlier, which
    // leaves a count of 1 instead of 2.
    ref<UniformFloat> second = new UniformFloat("u_sigma", 2.0f);
    gen.setUniform(first.p());
    gen.setUniform(second.p());

    ref<Rendering> a = gen.generate();
    ref<Rendering> b = gen.generate();
    EXPECT_EQ(String("VertBlurRendering"), a->renderingName());
    Effect* effect = quadEffect(a.p());
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(String("VertBlurRenderingShaderProg"), effect->shaderProgram()->programName());
    auto* bindings = dynamic_cast<RenderStateTextureBindings*>(effect->renderStateOfType(RenderState::TEXTURE_BINDINGS));
    ASSERT_NE(nullptr, bindings);
    // Textures take their units in the order they were added. The count is asserted first because
    // the lookups below index up to 1.
    ASSERT_EQ(2, bindings->bindingCount());
    EXPECT_EQ(tex0.p(), bindings->texture(0));
    EXPECT_EQ(String("ColorTex0"), bindings->samplerUniformName(0));
    EXPECT_EQ(tex1.p(), bindings->texture(1));
    EXPECT_EQ(String("ColorTex1"), bindings->samplerUniformName(1));
    EXPECT_EQ(sampler.p(), bindings->sampler(1));
    EXPECT_EQ(ownDepth.p(), effect->renderStateOfType(RenderState::DEPTH));
    EXPECT_EQ(blending.p(), effect->renderStateOfType(RenderState::BLENDING));
    ASSERT_NE(nullptr, effect->uniformSet());
    ASSERT_EQ(1u, effect->uniformSet()->count());
    EXPECT_EQ(second.p(), effect->uniformSet()->uniformByName("u_sigma"));

    // Each call builds its own objects and shares what was collected.
    Effect* other = quadEffect(b.p());
    ASSERT_NE(nullptr, other);
    EXPECT_NE(effect, other);
    EXPECT_NE(effect->shaderProgram(), other->shaderProgram());
    // Effects and programs are separate, but states and uniforms are the same objects in both
    // results, so changing the blending state of one rendering changes the other too.
    EXPECT_EQ(blending.p(), other->renderStateOfType(RenderState::BLENDING));
    EXPECT_EQ(second.p(), other->uniformSet()->uniformByName("u_sigma"));
}

class SingleQuadRenderingGL : public SizedViewingGLTest<GLTestFixture, 64, 64>
{
};

TEST_F(SingleQuadRenderingGL, TwoTexelTextureFillsTheViewportExactly)
{
    ref<TextureImage> image = new TextureImage;
    // One row of two texels is enough: the colour change marks the horizontal middle of the quad
    // to the pixel.
    image->allocate(2, 1);
    image->setPixel(0, 0, Color4ub(255, 0, 0, 255));
    image->setPixel(1, 0, Color4ub(0, 0, 255, 255));
    ref<Texture> texture = new Texture(image.p());

    SingleQuadRenderingGenerator gen(*group()->capabilities(), String());
    // The temporary sampler reference ends with this statement, so the generator has to hold the
    // sampler itself until generate is called.
    gen.addTexture(texture.p(), nearestClampSampler().p(), "u_quadTex");
    gen.addFragmentShaderCode(kQuadTestTextureFragment);
    ref<Rendering> rendering = gen.generate();
    // A camera whose matrices look elsewhere: the quad ignores them.
    rendering->camera()->setFromLookAt(Vector3<double>(100, 0, 0), Vector3<double>(200, 0, 0), Vector3<double>(0, 1, 0));
    rendering->camera()->setViewport(10, 12, 40, 20);
    // Keeps the black window as it is, so the pixels that differ come from the quad alone.
    rendering->setClearMode(Viewport::DO_NOT_CLEAR);
    ref<RenderSequence> sequence = new RenderSequence;
    sequence->addRendering(rendering.p());

    clearWindow(0, 0, 0);
    sequence->render(context());
    const TestImage img = readBack();
    const ImageCompare::Box drawn = ImageCompare::differingBox(img, { 0, 0, 0, 255 }, 0);
    // The viewport covers x from 10 to 10 + 40 - 1 = 49 and y from 12 to 12 + 20 - 1 = 31. The
    // pixel count of 800 also rules out holes inside that box.
    EXPECT_EQ(10, drawn.minX);
    EXPECT_EQ(12, drawn.minY);
    EXPECT_EQ(49, drawn.maxX);
    EXPECT_EQ(31, drawn.maxY);
    EXPECT_EQ(40 * 20, drawn.pixelCount);
    EXPECT_TRUE(ImageCompare::pixelNear(img, 10, 12, { 255, 0, 0, 255 }, 0));
    // Each texel is 20 pixels wide. The centre of pixel 29 maps to 19.5 / 40 = 0.4875, still in
    // the red texel, and that of pixel 30 to 20.5 / 40 = 0.5125, already in the blue one.
    EXPECT_TRUE(ImageCompare::pixelNear(img, 29, 31, { 255, 0, 0, 255 }, 0));
    EXPECT_TRUE(ImageCompare::pixelNear(img, 30, 12, { 0, 0, 255, 255 }, 0));
    EXPECT_TRUE(ImageCompare::pixelNear(img, 49, 31, { 0, 0, 255, 255 }, 0));
    sequence->deleteOrReleaseOpenGLResources(context());
}
