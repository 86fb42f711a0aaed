/*
 * Builds and sizes two full-texture passes that blur a texture in place. The constructor creates
 * both renderings, each with a framebuffer of its own, and the intermediate texture that links
 * them, because a pass cannot reliably read the texture it is writing. Both passes share one sigma
 * uniform, while each has its own texel step. The intermediate texture starts at 1 x 1, so
 * resizeFromTextureSize() has to run before the first blur as well as after each size change.
 */
#include "LibViewing/zrfGaussianBlur.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScreenEffectUtils.h"
#include "LibViewing/zrfSingleQuadRenderingGenerator.h"

namespace zrf {

GaussianBlur::GaussianBlur(Texture* textureToBlur, unsigned int kernelSize, double sigma, const OpenGLCapabilities& capabilities)
    : m_textureToBlur(textureToBlur),
      m_kernelSize(kernelSize),
      m_sigma(sigma),
      m_capabilities(capabilities)
{
    ZRF_ASSERT(m_textureToBlur.notNull());
    ZRF_ASSERT(m_kernelSize >= 3);
    ZRF_ASSERT(sigma > 0);
    // Runs last, as it reads the texture, kernel size, sigma and capabilities set above.
    createRenderings();
}

GaussianBlur::~GaussianBlur() = default;

void GaussianBlur::setSigma(double sigma)
{
    ZRF_ASSERT_RETURN(sigma > 0);
    ZRF_ASSERT_RETURN(m_uniformSigma.notNull());
    m_sigma = sigma;
    // Both passes hold this one uniform object, so a single set() reaches them without rebuilding
    // a shader.
    m_uniformSigma->set(static_cast<float>(sigma));
}

void GaussianBlur::addRenderingsToSequence(RenderSequence* renderSequence)
{
    ZRF_ASSERT_RETURN(renderSequence);
    ZRF_ASSERT_RETURN(m_vertBlurRendering.notNull());
    ZRF_ASSERT_RETURN(m_horBlurRendering.notNull());
    // The order matters: the horizontal pass reads what the vertical pass has just written to the
    // intermediate texture.
    renderSequence->addRendering(m_vertBlurRendering.p());
    renderSequence->addRendering(m_horBlurRendering.p());
}

void GaussianBlur::removeRenderingsFromSequence(RenderSequence* renderSequence)
{
    ZRF_ASSERT_RETURN(renderSequence);
    // Unlike adding, removing accepts missing renderings and skips them.
    if (m_vertBlurRendering.notNull()) renderSequence->removeRendering(m_vertBlurRendering.p());
    if (m_horBlurRendering.notNull()) renderSequence->removeRendering(m_horBlurRendering.p());
}

void GaussianBlur::resizeFromTextureSize()
{
    ZRF_ASSERT_RETURN(m_textureToBlur.notNull());
    const unsigned int width = m_textureToBlur->width();
    const unsigned int height = m_textureToBlur->height();
    if (m_intermediateTexture.notNull()) m_intermediateTexture->setSize(width, height);
    if (m_vertBlurRendering.notNull()) m_vertBlurRendering->camera()->viewport()->set(0, 0, width, height);
    if (m_horBlurRendering.notNull()) m_horBlurRendering->camera()->viewport()->set(0, 0, width, height);
    // Both are null for rectangle textures, whose passes are built without a step uniform.
    if (m_uniformVertBlurSize.notNull() && m_uniformHorBlurSize.notNull())
    {
        // One texel in normalized coordinates along the pass's direction: a 512 x 256 texture
        // gives 1/256 vertically and 1/512 horizontally.
        m_uniformVertBlurSize->set(1.0f / static_cast<float>(height));
        m_uniformHorBlurSize->set(1.0f / static_cast<float>(width));
    }
}

void GaussianBlur::createRenderings()
{
    ZRF_ASSERT_RETURN(m_textureToBlur.notNull());

    const bool rectangle = m_textureToBlur->textureType() == Texture::TEXTURE_RECTANGLE;
    // Same texture type as the source, since both passes are compiled with the same
    // USE_TEXTURE_RECT setting.
    m_intermediateTexture = new Texture(rectangle ? Texture::TEXTURE_RECTANGLE : Texture::TEXTURE_2D, Texture::RGBA);
    m_intermediateTexture->setSize(1, 1);

    // The kernel size is compiled into the shader as a floating-point literal, 9 becoming "9.0";
    // this is why it cannot change after construction.
    String defines = String("#define KERNEL_SIZE %1.0\n").arg(m_kernelSize, 0, L' ');
    if (rectangle) defines += "#define USE_TEXTURE_RECT\n";
    const String blurSource = ShaderSourceProvider::instance()->getSourceFromRepository(ShaderSourceRepository::fs_GaussianBlur, m_capabilities);

    // Has to exist before makePass runs, which adds it to both passes.
    m_uniformSigma = new UniformFloat("u_sigma", static_cast<float>(m_sigma));

    ref<Sampler> sampler = ScreenEffectUtils::createClampedSampler(Sampler::NEAREST, Sampler::NEAREST);

    // One pass of the blur from source into target; blurSize receives the pass's "u_blurSize" for 2D textures.
    auto makePass = [&](const char* name, Texture* source, Texture* target, const char* directionDefine, ref<UniformFloat>* blurSize) {
        ref<FramebufferObject> framebuffer = new FramebufferObject;
        framebuffer->attachColorTexture2d(0, target);
        SingleQuadRenderingGenerator generator(m_capabilities, name);
        generator.addTexture(source, sampler.p(), "u_blurSampler");
        // The defines go in ahead of the blur source, since the preprocessor only applies them to
        // the text that follows.
        generator.addFragmentShaderCode(defines);
        generator.addFragmentShaderCode(directionDefine);
        generator.addFragmentShaderCode(blurSource);
        generator.setUniform(m_uniformSigma.p());
        if (!rectangle)
        {
            *blurSize = new UniformFloat("u_blurSize", 1.0f);
            generator.setUniform(blurSize->p());
        }
        ref<Rendering> rendering = generator.generate();
        // Sends the pass's output to the target texture attached above.
        rendering->setTargetFramebuffer(framebuffer.p());
        return rendering;
    };

    // Vertical pass: texture to blur -> intermediate texture; horizontal pass: back into the texture to blur.
    m_vertBlurRendering = makePass("VertBlurRendering", m_textureToBlur.p(), m_intermediateTexture.p(), "#define VERTICAL_BLUR\n", &m_uniformVertBlurSize);
    // Source and target are swapped against the first pass, so the finished blur ends up in the
    // texture the owner passed in.
    m_horBlurRendering = makePass("HorBlurRendering", m_intermediateTexture.p(), m_textureToBlur.p(), "#define HORIZONTAL_BLUR\n", &m_uniformHorBlurSize);
}

} // namespace zrf
