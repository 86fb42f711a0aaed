#include "LibViewing/zrfTransparentWeightedAverage.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfRenderbufferObject.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfUniformInt.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "LibViewing/zrfSingleQuadRenderingGenerator.h"
#include "LibViewing/zrfTransparentPassUtils.h"

namespace zrf {

TransparentWeightedAverage::TransparentWeightedAverage(Model* opaqueModel, Model* transparentModel, Camera* camera,
                                                       unsigned int multisampleCount, const OpenGLCapabilities& capabilities)
    : m_multisampleCount(multisampleCount),
      m_transparentModel(transparentModel),
      m_opaqueModel(opaqueModel),
      m_camera(camera),
      m_internalCamera(new Camera),
      m_capabilities(capabilities),
      m_shaderFactory(TransparentCachingShaderFactory::WEIGHTED_AVERAGE, ShaderSourceProvider::instance(), capabilities)
{
    const ShaderSourceRepository::ShaderIdent finalIdent = m_multisampleCount < 2
                                                               ? ShaderSourceRepository::fs_TransparentWeightedAverage_Final_v33
                                                               : ShaderSourceRepository::fs_TransparentWeightedAverage_Final_Multisample_v33;
    m_finalFragmentSource = ShaderSourceProvider::instance()->getSourceFromRepository(finalIdent, m_capabilities);
    setupRenderings();
}

TransparentWeightedAverage::~TransparentWeightedAverage() = default;

void TransparentWeightedAverage::setupRenderings()
{
    const bool multisample = m_multisampleCount > 1;
    const Texture::TextureType textureType = multisample ? Texture::TEXTURE_2D_MULTISAMPLE : Texture::TEXTURE_2D;
    auto makeTexture = [&](Texture::InternalFormat format) {
        ref<Texture> texture = new Texture(textureType, format);
        if (multisample) texture->setNumSamples(m_multisampleCount);
        texture->setSize(1, 1);
        return texture;
    };

    m_transparentFramebuffer = new FramebufferObject;
    ref<RenderbufferObject> depthBuffer = new RenderbufferObject(RenderbufferObject::DEPTH24, 1, 1, m_multisampleCount);
    m_transparentFramebuffer->attachDepthRenderbuffer(depthBuffer.p());
    ref<Texture> sumTexture = makeTexture(Texture::RGBA32F);
    ref<Texture> countTexture = makeTexture(Texture::RGBA32F);
    m_transparentFramebuffer->attachColorTexture2d(0, sumTexture.p());
    m_transparentFramebuffer->attachColorTexture2d(1, countTexture.p());

    ref<Texture> solidTexture = makeTexture(Texture::RGBA);
    m_solidFramebuffer = new FramebufferObject;
    m_solidFramebuffer->attachDepthRenderbuffer(depthBuffer.p());
    m_solidFramebuffer->attachColorTexture2d(0, solidTexture.p());

    m_renderings.clear();

    ref<Scene> solidScene = new Scene;
    solidScene->addModel(m_opaqueModel.p());
    ref<Rendering> solidRendering = new Rendering("Transparent WA - Solid rendering");
    solidRendering->setTargetFramebuffer(m_solidFramebuffer.p());
    solidRendering->setScene(solidScene.p());
    solidRendering->setCamera(m_internalCamera.p());
    m_renderings.push_back(solidRendering.p());

    m_clearFramebuffer = new FramebufferObject;
    m_clearFramebuffer->attachColorTexture2d(0, sumTexture.p());
    m_clearFramebuffer->attachColorTexture2d(1, countTexture.p());
    ref<Rendering> clearRendering = new Rendering("Transparent WA - Clear rendering");
    clearRendering->setTargetFramebuffer(m_clearFramebuffer.p());
    ref<Camera> clearCamera = new Camera;
    clearCamera->viewport()->setClearColor(Color4f(0, 0, 0, 0));
    clearRendering->setCamera(clearCamera.p());
    clearRendering->setClearMode(Viewport::CLEAR_COLOR);
    m_renderings.push_back(clearRendering.p());

    m_transparentPassModel = new ModelBasicList;
    setupTransparentPassModel();
    ref<Scene> transparentScene = new Scene;
    transparentScene->addModel(m_transparentPassModel.p());
    ref<Rendering> transparentRendering = new Rendering("Transparent WA - Transparent rendering");
    transparentRendering->setTargetFramebuffer(m_transparentFramebuffer.p());
    transparentRendering->setScene(transparentScene.p());
    transparentRendering->setCamera(m_internalCamera.p());
    transparentRendering->setClearMode(Viewport::DO_NOT_CLEAR);
    m_renderings.push_back(transparentRendering.p());

    SingleQuadRenderingGenerator quadGenerator(m_capabilities, String());
    ref<Sampler> sampler = new Sampler;
    sampler->setWrapMode(Sampler::CLAMP_TO_EDGE);
    sampler->setMinFilter(Sampler::NEAREST);
    sampler->setMagFilter(Sampler::NEAREST);
    quadGenerator.addTexture(sumTexture.p(), sampler.p(), "ColorTex0");
    quadGenerator.addTexture(countTexture.p(), sampler.p(), "ColorTex1");
    quadGenerator.addTexture(solidTexture.p(), sampler.p(), "ColorTex2");
    quadGenerator.addFragmentShaderCode(m_finalFragmentSource);
    if (multisample) quadGenerator.setUniform(new UniformInt("u_numSamples", static_cast<int>(m_multisampleCount)));
    m_finalRendering = quadGenerator.generate();
    m_finalRendering->setRenderingName("Transparent WA - Final Texture To Screen rendering");
    m_renderings.push_back(m_finalRendering.p());
}

void TransparentWeightedAverage::setupTransparentPassModel()
{
    using namespace TransparentPassUtils;
    const std::vector<SourcePart> sources = collectSourceParts(m_transparentModel.p(), FRONT_COLOR_BY_NAME, "TransparentWeightedAverage");

    ref<RenderStateBlending> blending = new RenderStateBlending;
    blending->enableBlending(true);
    blending->setFunction(RenderStateBlending::ONE, RenderStateBlending::ONE);
    blending->setEquation(RenderStateBlending::FUNC_ADD);
    ref<RenderStateDepth> depth = new RenderStateDepth(true, RenderStateDepth::LESS, false);

    m_transparentPassModel->removeAllParts();
    for (const SourcePart& source : sources)
    {
        ref<Part> copy = source.part->shallowCopy();
        ref<Effect> effect = new Effect;
        if (source.group == TEXTURED_PROGRAM)
        {
            ref<RenderStateTextureBindings> bindings = new RenderStateTextureBindings;
            for (int i = 0; i < source.textureBindings->bindingCount(); ++i)
            {
                bindings->addBinding(source.textureBindings->texture(i), source.textureBindings->sampler(i),
                                     source.textureBindings->samplerUniformName(i).toAscii().ptr());
            }
            effect->setShaderProgram(mappedProgram(&m_shaderFactory, source.programName, source.options));
            effect->setRenderState(bindings.p());
            effect->setRenderState(blending.p());
            effect->setRenderState(depth.p());
            effect->setUniform(copyFloatUniform("u_alpha", source.alpha).p());
            if (source.color) effect->setUniform(copyVec4Uniform("u_color", source.color).p());
        }
        else
        {
            effect->setRenderState(blending.p());
            effect->setRenderState(depth.p());
            effect->setUniform(copyVec4Uniform("u_color", source.color).p());
            if (source.group == TWO_SIDED_PROGRAM) effect->setUniform(copyVec4Uniform("u_backColor", source.backColor).p());
            effect->setShaderProgram(mappedProgram(&m_shaderFactory, source.programName, source.options));
        }
        addSharedReferences(source, effect.p());
        copy->setEffect(effect.p());
        m_transparentPassModel->addPart(copy.p());
    }
    m_transparentPassModel->updateBoundingBoxesRecursive();
}

void TransparentWeightedAverage::addRenderingsToSequence(RenderSequence* renderSequence)
{
    ZRF_ASSERT_RETURN(renderSequence);
    const size_t redirected = TransparentPassUtils::redirectWindowRenderings(renderSequence, m_solidFramebuffer.p(), &m_nullTargetBufferRenderings,
                                                                             &m_nullTargetBufferViewportPositions);
    if (!m_renderings.empty())
    {
        m_renderings[0]->setClearMode(redirected == 0 ? Viewport::CLEAR_COLOR_DEPTH : Viewport::DO_NOT_CLEAR);
    }
    for (size_t i = 0; i < m_renderings.size(); ++i) renderSequence->addRendering(m_renderings[i].p());
}

void TransparentWeightedAverage::removeRenderingsFromSequence(RenderSequence* renderSequence)
{
    ZRF_ASSERT_RETURN(renderSequence);
    for (size_t i = 0; i < m_renderings.size(); ++i) renderSequence->removeRendering(m_renderings[i].p());
    restoreRenderTargetsAndViewportPositions();
}

void TransparentWeightedAverage::setRenderQueueSorter(RenderQueueSorter* sorter)
{
    for (size_t i = 0; i < m_renderings.size(); ++i) m_renderings[i]->setRenderQueueSorter(sorter);
}

void TransparentWeightedAverage::resize(int x, int y, unsigned int width, unsigned int height)
{
    m_transparentFramebuffer->resizeAttachedBuffers(width, height);
    m_solidFramebuffer->resizeAttachedBuffers(width, height);
    for (size_t i = 0; i < m_renderings.size(); ++i)
    {
        Viewport* vp = m_renderings[i]->camera()->viewport();
        if (m_renderings[i].p() == m_finalRendering.p())
            vp->set(x, y, width, height);
        else
            vp->set(0, 0, width, height);
    }
}

void TransparentWeightedAverage::prepareForRedraw()
{
    TransparentPassUtils::followViewCamera(m_camera.p(), m_internalCamera.p());
}

void TransparentWeightedAverage::updateFromModels()
{
    setupTransparentPassModel();
}

} // namespace zrf
