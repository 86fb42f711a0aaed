/*
 * Builds, in the constructor, a fixed chain of renderings whose stages are linked by shared
 * textures and one shared depth buffer. The solid stage fills colour and depth, the transparent
 * stage adds its fragments into two cleared float textures while testing against that depth, and
 * the final quad reads the three textures. The order in m_renderings is the drawing order, so each
 * stage finds the results of the ones before it. Later calls change sizes, the camera and the
 * copies in the pass model, while the renderings themselves stay the same objects.
 */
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
#include "LibViewing/zrfScreenEffectUtils.h"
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
    // This split has to agree with the texture type chosen in setupRenderings. Counts 0 and 1 give
    // the plain shader with TEXTURE_2D; a count of 4 gives the multisample shader, four-sample
    // textures and "u_numSamples" set to 4.
    const ShaderSourceRepository::ShaderIdent finalIdent = m_multisampleCount < 2
                                                               ? ShaderSourceRepository::fs_TransparentWeightedAverage_Final_v33
                                                               : ShaderSourceRepository::fs_TransparentWeightedAverage_Final_Multisample_v33;
    m_finalFragmentSource = ShaderSourceProvider::instance()->getSourceFromRepository(finalIdent, m_capabilities);
    // Comes last because it reads the final fragment source, the shader factory and the internal
    // camera.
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
        // A 1x1 start size makes the attachments exist before the view's size is known; resize()
        // gives them their real one.
        texture->setSize(1, 1);
        return texture;
    };

    m_transparentFramebuffer = new FramebufferObject;
    // One depth buffer serves both the solid and the transparent framebuffer. That is how depth
    // written by opaque geometry reaches the transparent pass and hides fragments behind it
    // without a copy.
    ref<RenderbufferObject> depthBuffer = new RenderbufferObject(RenderbufferObject::DEPTH24, 1, 1, m_multisampleCount);
    m_transparentFramebuffer->attachDepthRenderbuffer(depthBuffer.p());
    // Float formats let the sums grow past 1. Three layers that each add 1 to a channel give 3,
    // where a normalized format would stop at 1.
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
    // Stays first in the list, because addComposerRenderings takes the clear away from the first
    // rendering when window renderings were redirected; their image would otherwise be erased.
    ref<Rendering> solidRendering = TransparentPassUtils::createSceneRendering("Transparent WA - Solid rendering", m_solidFramebuffer.p(),
                                                                             solidScene.p(), m_internalCamera.p(), Viewport::CLEAR_COLOR_DEPTH);
    m_renderings.push_back(solidRendering.p());

    // Holds the same two accumulation textures but no depth attachment, so clearing the sums
    // leaves the solid pass's depth intact.
    m_clearFramebuffer = new FramebufferObject;
    m_clearFramebuffer->attachColorTexture2d(0, sumTexture.p());
    m_clearFramebuffer->attachColorTexture2d(1, countTexture.p());
    ref<Rendering> clearRendering = TransparentPassUtils::createClearRendering("Transparent WA - Clear rendering", m_clearFramebuffer.p(),
                                                                             Color4f(0, 0, 0, 0), Viewport::CLEAR_COLOR);
    m_renderings.push_back(clearRendering.p());

    m_passBlending = new RenderStateBlending;
    m_passBlending->enableBlending(true);
    // Source plus destination gives the same sum in any drawing order: 0.25 and then 0.5 added to
    // a cleared 0 make 0.75, as do 0.5 and then 0.25. This is why the parts need no sorting.
    m_passBlending->setFunction(RenderStateBlending::ONE, RenderStateBlending::ONE);
    m_passBlending->setEquation(RenderStateBlending::FUNC_ADD);
    // Testing without writing drops fragments behind opaque geometry, yet keeps one transparent
    // layer from hiding another, so overlapping layers are all summed.
    m_passDepth = new RenderStateDepth(true, RenderStateDepth::LESS, false);
    m_transparentPassModel = new ModelBasicList;
    // Needs the blending state, the depth state and the pass model created just above.
    setupTransparentPassModel();
    ref<Scene> transparentScene = new Scene;
    transparentScene->addModel(m_transparentPassModel.p());
    // Must not clear: the sums were zeroed by the clear rendering, and the depth comes from the
    // solid one.
    ref<Rendering> transparentRendering = TransparentPassUtils::createSceneRendering(
        "Transparent WA - Transparent rendering", m_transparentFramebuffer.p(), transparentScene.p(), m_internalCamera.p(), Viewport::DO_NOT_CLEAR);
    m_renderings.push_back(transparentRendering.p());

    SingleQuadRenderingGenerator quadGenerator(m_capabilities, String());
    ref<Sampler> sampler = ScreenEffectUtils::createClampedSampler(Sampler::NEAREST, Sampler::NEAREST);
    quadGenerator.addTexture(sumTexture.p(), sampler.p(), "ColorTex0");
    quadGenerator.addTexture(countTexture.p(), sampler.p(), "ColorTex1");
    quadGenerator.addTexture(solidTexture.p(), sampler.p(), "ColorTex2");
    quadGenerator.addFragmentShaderCode(m_finalFragmentSource);
    if (multisample) quadGenerator.setUniform(new UniformInt("u_numSamples", static_cast<int>(m_multisampleCount)));
    // Kept apart from the list as well, so that resize() can tell which rendering gets the view's
    // x and y offset.
    m_finalRendering = quadGenerator.generate();
    m_finalRendering->setRenderingName("Transparent WA - Final Texture To Screen rendering");
    m_renderings.push_back(m_finalRendering.p());
}

void TransparentWeightedAverage::setupTransparentPassModel()
{
    using namespace TransparentPassUtils;
    // With this lookup a part is matched by "u_color" alone, with no fallback to another
    // four-float uniform.
    const std::vector<SourcePart> sources = collectSourceParts(m_transparentModel.p(), FRONT_COLOR_BY_NAME, "TransparentWeightedAverage");
    // The pass bindings stay null, since the copies read no texture from an earlier stage.
    PassStates states;
    states.blending = m_passBlending.p();
    states.depth = m_passDepth.p();
    m_passCopies.fill(m_transparentPassModel.p(), sources, &m_shaderFactory, states);
}

void TransparentWeightedAverage::addRenderingsToSequence(RenderSequence* renderSequence)
{
    // The two lists record which renderings were redirected and where their viewports stood, for
    // use when the composer is removed again.
    TransparentPassUtils::addComposerRenderings(renderSequence, m_solidFramebuffer.p(), m_renderings, &m_nullTargetBufferRenderings,
                                                &m_nullTargetBufferViewportPositions);
}

void TransparentWeightedAverage::removeRenderingsFromSequence(RenderSequence* renderSequence)
{
    ZRF_ASSERT_RETURN(renderSequence);
    TransparentPassUtils::removeComposerRenderings(renderSequence, m_renderings);
    restoreRenderTargetsAndViewportPositions();
}

void TransparentWeightedAverage::setRenderQueueSorter(RenderQueueSorter* sorter)
{
    TransparentPassUtils::setComposerRenderQueueSorter(m_renderings, sorter);
}

void TransparentWeightedAverage::resize(int x, int y, unsigned int width, unsigned int height)
{
    // The clear framebuffer needs no call of its own, because its textures are the ones attached
    // here.
    m_transparentFramebuffer->resizeAttachedBuffers(width, height);
    m_solidFramebuffer->resizeAttachedBuffers(width, height);
    TransparentPassUtils::resizeComposerViewports(m_renderings, m_finalRendering.p(), x, y, width, height);
}

void TransparentWeightedAverage::prepareForRedraw()
{
    // The composer's scene renderings use the internal camera, so the view camera's settings must
    // be copied before a redraw or they would draw an old view.
    TransparentPassUtils::followViewCamera(m_camera.p(), m_internalCamera.p());
}

void TransparentWeightedAverage::updateFromModels()
{
    // Refills the same model object that the transparent scene already holds, so no rendering has
    // to be rebuilt.
    setupTransparentPassModel();
}

} // namespace zrf
