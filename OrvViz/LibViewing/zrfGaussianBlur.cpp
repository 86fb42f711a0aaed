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
    createRenderings();
}

GaussianBlur::~GaussianBlur() = default;

void GaussianBlur::setSigma(double sigma)
{
    ZRF_ASSERT_RETURN(sigma > 0);
    ZRF_ASSERT_RETURN(m_uniformSigma.notNull());
    m_sigma = sigma;
    m_uniformSigma->set(static_cast<float>(sigma));
}

void GaussianBlur::addRenderingsToSequence(RenderSequence* renderSequence)
{
    ZRF_ASSERT_RETURN(renderSequence);
    ZRF_ASSERT_RETURN(m_vertBlurRendering.notNull());
    ZRF_ASSERT_RETURN(m_horBlurRendering.notNull());
    renderSequence->addRendering(m_vertBlurRendering.p());
    renderSequence->addRendering(m_horBlurRendering.p());
}

void GaussianBlur::removeRenderingsFromSequence(RenderSequence* renderSequence)
{
    ZRF_ASSERT_RETURN(renderSequence);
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
    if (m_uniformVertBlurSize.notNull() && m_uniformHorBlurSize.notNull())
    {
        m_uniformVertBlurSize->set(1.0f / static_cast<float>(height));
        m_uniformHorBlurSize->set(1.0f / static_cast<float>(width));
    }
}

void GaussianBlur::createRenderings()
{
    ZRF_ASSERT_RETURN(m_textureToBlur.notNull());

    const bool rectangle = m_textureToBlur->textureType() == Texture::TEXTURE_RECTANGLE;
    m_intermediateTexture = new Texture(rectangle ? Texture::TEXTURE_RECTANGLE : Texture::TEXTURE_2D, Texture::RGBA);
    m_intermediateTexture->setSize(1, 1);

    String defines = String("#define KERNEL_SIZE %1.0\n").arg(m_kernelSize, 0, L' ');
    if (rectangle) defines += "#define USE_TEXTURE_RECT\n";
    const String blurSource = ShaderSourceProvider::instance()->getSourceFromRepository(ShaderSourceRepository::fs_GaussianBlur, m_capabilities);

    m_uniformSigma = new UniformFloat("u_sigma", static_cast<float>(m_sigma));

    ref<Sampler> sampler = ScreenEffectUtils::createClampedSampler(Sampler::NEAREST, Sampler::NEAREST);

    // Vertical pass: texture to blur -> intermediate texture.
    {
        ref<FramebufferObject> framebuffer = new FramebufferObject;
        framebuffer->attachColorTexture2d(0, m_intermediateTexture.p());
        SingleQuadRenderingGenerator generator(m_capabilities, "VertBlurRendering");
        generator.addTexture(m_textureToBlur.p(), sampler.p(), "u_blurSampler");
        generator.addFragmentShaderCode(defines);
        generator.addFragmentShaderCode("#define VERTICAL_BLUR\n");
        generator.addFragmentShaderCode(blurSource);
        generator.setUniform(m_uniformSigma.p());
        if (!rectangle)
        {
            m_uniformVertBlurSize = new UniformFloat("u_blurSize", 1.0f);
            generator.setUniform(m_uniformVertBlurSize.p());
        }
        m_vertBlurRendering = generator.generate();
        m_vertBlurRendering->setTargetFramebuffer(framebuffer.p());
    }

    // Horizontal pass: intermediate texture -> texture to blur.
    {
        ref<FramebufferObject> framebuffer = new FramebufferObject;
        framebuffer->attachColorTexture2d(0, m_textureToBlur.p());
        SingleQuadRenderingGenerator generator(m_capabilities, "HorBlurRendering");
        generator.addTexture(m_intermediateTexture.p(), sampler.p(), "u_blurSampler");
        generator.addFragmentShaderCode(defines);
        generator.addFragmentShaderCode("#define HORIZONTAL_BLUR\n");
        generator.addFragmentShaderCode(blurSource);
        generator.setUniform(m_uniformSigma.p());
        if (!rectangle)
        {
            m_uniformHorBlurSize = new UniformFloat("u_blurSize", 1.0f);
            generator.setUniform(m_uniformHorBlurSize.p());
        }
        m_horBlurRendering = generator.generate();
        m_horBlurRendering->setTargetFramebuffer(framebuffer.p());
    }
}

} // namespace zrf
