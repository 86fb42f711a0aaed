/*
 * Checks a two-pass Gaussian blur in two ways: through its uniforms, shader text, viewports and
 * texture bindings without the GL fixture, and by rendering small images and comparing the pixels
 * read back. The vertical pass reads the source texture into an intermediate one, and the
 * horizontal pass reads that and writes the result over the source. Helpers dig the effect, a
 * uniform or the fragment source out of a pass, and one computes the reference level of a pixel.
 * The GL tests share a fixture method that constructs, resizes, renders and reads back in that
 * order, for both 2D and rectangle textures.
 */
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfTextureImage.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfShader.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfUniformSet.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfGaussianBlur.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace zrf;

namespace {

// Relies on the pass drawing part 0 of the first model in its scene. A first model of another type
// gives null instead of a bad cast.
Effect* blurTestQuadEffect(Rendering* rendering)
{
    auto* model = dynamic_cast<ModelBasicList*>(rendering->scene()->model(0));
    return model ? model->part(0)->effect() : nullptr;
}

// Null covers both a missing effect or uniform set and a name that is not set, so a test for
// absence should also look up a uniform that must exist.
const Uniform* blurTestUniform(Rendering* rendering, const char* name)
{
    Effect* effect = blurTestQuadEffect(rendering);
    return effect && effect->uniformSet() ? effect->uniformSet()->uniformByName(name) : nullptr;
}

// Returns the first fragment shader's source, or an empty string if the program has none. The
// effect is dereferenced unchecked, so the rendering must have one.
std::string blurTestFragmentSource(Rendering* rendering)
{
    ShaderProgram* program = blurTestQuadEffect(rendering)->shaderProgram();
    for (unsigned int i = 0; i < program->shaderCount(); ++i)
    {
        if (program->shader(i)->shaderType() == Shader::FRAGMENT_SHADER) return program->shader(i)->source().toStdString();
    }
    return std::string();
}

// Describes an OpenGL 4.5 desktop by hand, so that a blur can be constructed without asking a real
// context.
OpenGLCapabilities blurTestCapabilities()
{
    OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(4, 5, true);
    return caps;
}

// Normalised Gaussian weight sum of the taps of a one-dimensional pass that fall on white texels.
double blurTestExpectedLevel(int x, int kernelSize, double sigma, const std::function<bool(int)>& white)
{
    // Integer division drops the odd tap of an even kernel: 7 gives 3 taps per side, 4 gives 1.
    const int half = (kernelSize - 1) / 2;
    double sum = 0.0;
    double weights = 0.0;
    for (int i = -half; i <= half; ++i)
    {
        // With sigma 2 the weights at distances 0 to 3 are 1, 0.882, 0.607 and 0.325, so a kernel
        // of 7 sums to about 4.627.
        const double w = std::exp(-(i * i) / (2.0 * sigma * sigma));
        weights += w;
        if (white(x + i)) sum += w;
    }
    // Dividing by the sum of all weights makes an entirely white neighbourhood exactly 1. For
    // white below 16, x = 16 has three white taps: 1.814 / 4.627 = 0.392, a pixel value of about
    // 100.
    return sum / weights;
}

} // namespace

// Follows one blur from construction through resize, a sigma change and insertion into a sequence.
// The uniform pointers are fetched before the resize and read after it, so the blur has to update
// those uniforms in place.
TEST(GaussianBlur, DefinesUniformsAndResize)
{
    const OpenGLCapabilities caps = blurTestCapabilities();
    ref<Texture> texture = new Texture(Texture::TEXTURE_2D, Texture::RGBA);
    texture->setSize(300, 200);
    ref<GaussianBlur> blur = new GaussianBlur(texture.p(), 9, 1.5, caps);
    EXPECT_EQ(9u, blur->kernelSize());
    EXPECT_DOUBLE_EQ(1.5, blur->sigma());
    EXPECT_EQ(String("VertBlurRendering"), blur->verticalBlurRendering()->renderingName());
    EXPECT_EQ(String("HorBlurRendering"), blur->horizontalBlurRendering()->renderingName());
    EXPECT_EQ(Texture::TEXTURE_2D, blur->intermediateTexture()->textureType());
    // Construction does not adopt the 300 x 200 source size; the intermediate texture stays one
    // texel wide until resizeFromTextureSize is called.
    EXPECT_EQ(1u, blur->intermediateTexture()->width());

    const std::string vertSource = blurTestFragmentSource(blur->verticalBlurRendering());
    // The defines, the pass direction, then the snippet.
    const size_t kernelDefine = vertSource.find("#define KERNEL_SIZE 9.0\n");
    // A define affects just the text below it, so both must come before the shader code that tests
    // them.
    const size_t directionDefine = vertSource.find("#define VERTICAL_BLUR\n");
    ASSERT_NE(std::string::npos, kernelDefine);
    ASSERT_NE(std::string::npos, directionDefine);
    EXPECT_LT(kernelDefine, directionDefine);
    EXPECT_LT(directionDefine, vertSource.find("uniform float u_sigma;"));
    // The absence counts for something because the asserts above have already shown that the
    // source is not empty.
    EXPECT_EQ(std::string::npos, vertSource.find("#define USE_TEXTURE_RECT"));
    EXPECT_NE(std::string::npos, blurTestFragmentSource(blur->horizontalBlurRendering()).find("#define HORIZONTAL_BLUR\n"));

    const Uniform* vertSize = blurTestUniform(blur->verticalBlurRendering(), "u_blurSize");
    const Uniform* horSize = blurTestUniform(blur->horizontalBlurRendering(), "u_blurSize");
    ASSERT_TRUE(vertSize && horSize);
    // The passes need separate size uniforms since they step along different axes: after the
    // resize one holds 1/200 and the other 1/300.
    EXPECT_NE(vertSize, horSize);
    EXPECT_FLOAT_EQ(1.0f, vertSize->floatPtr()[0]);

    blur->resizeFromTextureSize();
    EXPECT_EQ(300u, blur->intermediateTexture()->width());
    EXPECT_EQ(200u, blur->intermediateTexture()->height());
    EXPECT_FLOAT_EQ(1.0f / 200.0f, vertSize->floatPtr()[0]);
    EXPECT_FLOAT_EQ(1.0f / 300.0f, horSize->floatPtr()[0]);
    // Both passes must cover the whole texture, so each camera's viewport has to follow the resize
    // too.
    for (Rendering* r : { blur->verticalBlurRendering(), blur->horizontalBlurRendering() })
    {
        EXPECT_EQ(300u, r->camera()->viewport()->width());
        EXPECT_EQ(200u, r->camera()->viewport()->height());
        EXPECT_EQ(0, r->camera()->viewport()->x());
    }
    // Yields the texture only when it is the sole binding and is tied to u_blurSampler. Any other
    // state gives null, which fails the comparisons below.
    auto boundTexture = [](Rendering* r) {
        auto* bindings = dynamic_cast<RenderStateTextureBindings*>(blurTestQuadEffect(r)->renderStateOfType(RenderState::TEXTURE_BINDINGS));
        return bindings && bindings->bindingCount() == 1 && bindings->samplerUniformName(0) == String("u_blurSampler") ? bindings->texture(0)
                                                                                                                       : nullptr;
    };
    // These inputs fix the pass order: the horizontal pass samples what the vertical one has just
    // written.
    EXPECT_EQ(texture.p(), boundTexture(blur->verticalBlurRendering()));
    EXPECT_EQ(blur->intermediateTexture(), boundTexture(blur->horizontalBlurRendering()));

    // Sigma is held by the blur and by a uniform in each pass, and one call must change all three.
    blur->setSigma(2.5);
    EXPECT_DOUBLE_EQ(2.5, blur->sigma());
    EXPECT_FLOAT_EQ(2.5f, blurTestUniform(blur->verticalBlurRendering(), "u_sigma")->floatPtr()[0]);
    EXPECT_FLOAT_EQ(2.5f, blurTestUniform(blur->horizontalBlurRendering(), "u_sigma")->floatPtr()[0]);

    ref<RenderSequence> sequence = new RenderSequence;
    // An unrelated rendering placed first shows that the passes are appended behind existing
    // entries, vertical before horizontal, and that removal takes out just those two.
    ref<Rendering> owner = new Rendering("owner");
    sequence->addRendering(owner.p());
    blur->addRenderingsToSequence(sequence.p());
    ASSERT_EQ(3u, sequence->renderingCount());
    EXPECT_EQ(blur->verticalBlurRendering(), sequence->rendering(1));
    EXPECT_EQ(blur->horizontalBlurRendering(), sequence->rendering(2));
    blur->removeRenderingsFromSequence(sequence.p());
    EXPECT_EQ(1u, sequence->renderingCount());
}

// Rectangle samplers take coordinates in texels, so neighbouring taps are 1 apart at any size and
// no 1/size uniform is needed.
TEST(GaussianBlur, RectangleTexturesStepByPixelsWithoutSizeUniforms)
{
    ref<Texture> texture = new Texture(Texture::TEXTURE_RECTANGLE, Texture::RGBA);
    texture->setSize(300, 200);
    ref<GaussianBlur> blur = new GaussianBlur(texture.p(), 5, 2.0, blurTestCapabilities());
    EXPECT_EQ(Texture::TEXTURE_RECTANGLE, blur->intermediateTexture()->textureType());
    EXPECT_NE(std::string::npos, blurTestFragmentSource(blur->verticalBlurRendering()).find("#define KERNEL_SIZE 5.0\n#define USE_TEXTURE_RECT\n"));
    EXPECT_NE(std::string::npos, blurTestFragmentSource(blur->horizontalBlurRendering()).find("#define USE_TEXTURE_RECT\n"));
    blur->resizeFromTextureSize();
    EXPECT_EQ(300u, blur->intermediateTexture()->width());
    for (Rendering* r : { blur->verticalBlurRendering(), blur->horizontalBlurRendering() })
    {
        EXPECT_EQ(nullptr, blurTestUniform(r, "u_blurSize"));
        // Finding u_sigma shows that the lookup itself works, so the null for u_blurSize really
        // means the uniform is not set.
        EXPECT_NE(nullptr, blurTestUniform(r, "u_sigma"));
    }
}

TEST(GaussianBlur, ConstructorRejectsSmallKernelsAndNonPositiveSigma)
{
    // Lets execution go on past a failed assertion, so that its message can be captured and
    // counted; the scope limits this setting to the test.
    Assert::ScopedFailedAction action(Assert::CONTINUE);
    ref<Texture> texture = new Texture(Texture::TEXTURE_2D, Texture::RGBA);
    struct Case
    {
        unsigned int kernelSize;
        double sigma;
        // Text that must appear in exactly one captured message. It mirrors the asserted
        // expression, so rewording that expression means changing it here too.
        const char* failedCondition;
    };
    for (const Case& c : { Case{ 2, 1.0, "m_kernelSize >= 3" }, Case{ 5, 0.0, "sigma > 0" } })
    {
        // A new capture per case keeps the messages of one case out of the count for the next.
        LogCaptureScope capture;
        ref<GaussianBlur> blur = new GaussianBlur(texture.p(), c.kernelSize, c.sigma, blurTestCapabilities());
        int failures = 0;
        for (const String& message : capture.messages())
        {
            if (message.toStdString().find(c.failedCondition) != std::string::npos) ++failures;
        }
        EXPECT_EQ(1, failures) << c.failedCondition;
    }
    LogCaptureScope capture;
    // Kernel size 3 is the smallest accepted value, and it must log nothing at all.
    ref<GaussianBlur> valid = new GaussianBlur(texture.p(), 3, 0.5, blurTestCapabilities());
    EXPECT_TRUE(capture.messages().empty());
}

// Supplies the GL context for the pixel tests, along with a way to draw test patterns and one to
// blur them.
class GaussianBlurGL : public GLTestFixture
{
protected:
    // Blurs a width x height image in place in a texture of the given type and reads the texture back.
    TestImage blurImage(Texture::TextureType type, const TextureImage& image, unsigned int kernelSize, double sigma)
    {
        // The texture takes its image through a reference-counted pointer, so the caller's const
        // image is copied into an object of that kind.
        ref<TextureImage> source = new TextureImage(image);
        ref<Texture> texture = new Texture(type, Texture::RGBA);
        texture->setFromImage(source.p());
        ref<GaussianBlur> blur = new GaussianBlur(texture.p(), kernelSize, sigma, *group()->capabilities());
        // Must come before rendering, because it gives the intermediate texture, the viewports and
        // the step uniforms their real size.
        blur->resizeFromTextureSize();
        ref<RenderSequence> sequence = new RenderSequence;
        blur->addRenderingsToSequence(sequence.p());
        sequence->render(context());
        // The horizontal pass is the last to draw, so its target holds the finished blur.
        FramebufferObject* target = blur->horizontalBlurRendering()->targetFramebuffer();
        target->bind(context());
        TestImage result = readBound(static_cast<int>(image.width()), static_cast<int>(image.height()));
        // The pixels are already in result here. Releasing the framebuffers any earlier would
        // leave nothing to read.
        sequence->deleteOrReleaseOpenGLResources(context());
        target->deleteOrReleaseOpenGLResources(context());
        blur->verticalBlurRendering()->targetFramebuffer()->deleteOrReleaseOpenGLResources(context());
        return result;
    }

    // Black texels are opaque as well, so alpha is 255 throughout and any change to it after a
    // blur is an error.
    static TextureImage patternImage(unsigned int width, unsigned int height, const std::function<bool(int, int)>& white)
    {
        TextureImage image;
        image.allocate(width, height);
        for (unsigned int y = 0; y < height; ++y)
            for (unsigned int x = 0; x < width; ++x)
                image.setPixel(x, y, white(static_cast<int>(x), static_cast<int>(y)) ? Color4ub(255, 255, 255, 255) : Color4ub(0, 0, 0, 255));
        return image;
    }
};

// The image is constant along one axis, so the pass along that axis changes nothing and the
// one-dimensional reference level holds for the full blur.
TEST_F(GaussianBlurGL, HalfPlaneEdgeBecomesARampInBothDirections)
{
    const int kSize = 32;
    const int kEdge = 16;
    for (Texture::TextureType type : { Texture::TEXTURE_2D, Texture::TEXTURE_RECTANGLE })
    {
        for (bool vertical : { false, true })
        {
            SCOPED_TRACE(std::string(type == Texture::TEXTURE_2D ? "2D" : "rectangle") + (vertical ? ", rows" : ", columns"));
            const TestImage out =
                blurImage(type, patternImage(kSize, kSize, [&](int x, int y) { return (vertical ? y : x) < kEdge; }), 7, 2.0);
            const int row = 9;
            // One above the largest pixel value, so the first comparison passes even for 255.
            int previous = 256;
            for (int i = 0; i < kSize; ++i)
            {
                const int x = vertical ? row : i;
                const int y = vertical ? i : row;
                const int value = out.pixel(x, y)[0];
                // Taps beyond the image take the border texel: at i = 0 the tap at -3 reads texel
                // 0, which is white.
                const double level = blurTestExpectedLevel(i, 7, 2.0, [&](int k) { return std::max(0, std::min(kSize - 1, k)) < kEdge; });
                EXPECT_NEAR(level * 255.0, value, 2.0) << i;
                EXPECT_EQ(value, out.pixel(x, y)[1]);
                EXPECT_EQ(255, out.pixel(x, y)[3]);
                // With 3 taps per side, pixel 12 reaches up to 15 and is still all white, while
                // pixel 19 reaches down to 16 and is all black. Pixels 13 to 18 mix both and must
                // fall strictly.
                if (i <= kEdge - 4)
                {
                    EXPECT_EQ(255, value) << i;
                }
                if (i >= kEdge + 3)
                {
                    EXPECT_EQ(0, value) << i;
                }
                if (i >= kEdge - 3 && i <= kEdge + 2)
                {
                    EXPECT_LT(value, previous) << "strictly falling across the edge at " << i;
                }
                EXPECT_LE(value, previous);
                previous = value;
            }
        }
    }
}

// Equal weights turn the column into a flat box whose width shows the number of taps. An even
// kernel of 4 must behave like 3.
TEST_F(GaussianBlurGL, KernelSizeSetsTheTapsPerSide)
{
    // A single white column and a sigma so large that every tap weighs the same.
    const int kColumn = 10;
    struct Case
    {
        unsigned int kernelSize;
        int tapsPerSide;
    };
    for (Texture::TextureType type : { Texture::TEXTURE_2D, Texture::TEXTURE_RECTANGLE })
    {
        for (const Case& c : { Case{ 3, 1 }, Case{ 4, 1 }, Case{ 5, 2 } })
        {
            SCOPED_TRACE(testing::Message() << "kernel " << c.kernelSize << (type == Texture::TEXTURE_2D ? " 2D" : " rectangle"));
            const TestImage out = blurImage(type, patternImage(24, 4, [&](int x, int) { return x == kColumn; }), c.kernelSize, 1000.0);
            // One tap per side shares the white among 3 pixels, 255 / 3 = 85; two taps share it
            // among 5, 255 / 5 = 51.
            const int expected = static_cast<int>(std::lround(255.0 / (2 * c.tapsPerSide + 1)));
            for (int x = 0; x < 24; ++x)
            {
                const bool reached = std::abs(x - kColumn) <= c.tapsPerSide;
                EXPECT_NEAR(reached ? expected : 0, out.pixel(x, 2)[0], 1) << x;
            }
        }
    }
}

// Holds only if the weights are normalised and taps past the border repeat the edge colour. Four
// different channel values would also expose swapped channels or an untreated alpha.
TEST_F(GaussianBlurGL, UniformImageStaysUnchanged)
{
    TextureImage image;
    image.allocate(20, 12);
    image.fill(Color4ub(51, 102, 153, 204));
    for (Texture::TextureType type : { Texture::TEXTURE_2D, Texture::TEXTURE_RECTANGLE })
    {
        const TestImage out = blurImage(type, image, 7, 2.0);
        for (int y = 0; y < 12; y += 3)
            for (int x = 0; x < 20; ++x) EXPECT_TRUE(ImageCompare::pixelNear(out, x, y, { 51, 102, 153, 204 }, 1)) << x << "," << y;
    }
}
