/*
 * Draws transparent geometry without sorting it, by repeating clear, peel and blend steps on two
 * sets of render targets that take turns. The opaque scene goes first into a colour and a depth
 * texture. Each peel then stores one layer's colour and depth, the depth becoming the lower bound
 * for the next peel, and a quad adds that layer to the accumulation texture; a last quad joins the
 * sum with the opaque image. Everything is built once at construction; later, model changes need
 * updateFromModels, size changes need resize, and each frame needs prepareForRedraw before
 * drawing.
 */
#include "LibViewing/zrfDepthPeelerFront.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfTexture.h"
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

// The fragment sources are fetched before setupRenderings runs, because it builds the blend and
// final quads from them. The pass count is fixed from here on, since the list of renderings is
// laid out only once.
DepthPeelerFront::DepthPeelerFront(Model* opaqueModel, Model* transparentModel, Camera* camera, unsigned int numPasses,
                                   const OpenGLCapabilities& capabilities)
    : m_transparentModel(transparentModel),
      m_opaqueModel(opaqueModel),
      m_camera(camera),
      m_peelCamera(new Camera),
      m_numPasses(numPasses),
      m_capabilities(capabilities),
      m_shaderFactory(TransparentCachingShaderFactory::DEPTH_PEELING_FRONT, ShaderSourceProvider::instance(), capabilities)
{
    m_blendFragmentSource =
        ShaderSourceProvider::instance()->getSourceFromRepository(ShaderSourceRepository::fs_DepthPeelingFront_Blend_v33, m_capabilities);
    m_finalFragmentSource =
        ShaderSourceProvider::instance()->getSourceFromRepository(ShaderSourceRepository::fs_DepthPeelingFront_Final_v33, m_capabilities);
    setupRenderings(numPasses);
}

DepthPeelerFront::~DepthPeelerFront() = default;

// Creates one clear, one peel and one blend rendering per set and reuses them for all passes: with
// 4 passes each of the six stands twice in m_renderings.
void DepthPeelerFront::setupRenderings(unsigned int numPasses)
{
    ref<Scene> solidScene = new Scene;
    solidScene->addModel(m_opaqueModel.p());

    // Nearest filtering keeps stored depths exact; linear filtering would mix neighbouring depths
    // and spoil the comparison with the previous layer.
    m_sampler = ScreenEffectUtils::createClampedSampler(Sampler::NEAREST, Sampler::NEAREST);

    // 32-bit float depths compare bit-exactly with the depth an earlier pass stored.
    m_solidDepthTexture = new Texture(Texture::TEXTURE_RECTANGLE, Texture::DEPTH32F);
    ref<Texture> backgroundAndOpaqueTexture = new Texture(Texture::TEXTURE_2D, Texture::RGBA);
    ref<Texture> colorTexture = new Texture(Texture::TEXTURE_2D, Texture::RGBA);
    ref<Texture> tempTextures[2];
    for (int k = 0; k < 2; ++k)
    {
        m_depthTextures[k] = new Texture(Texture::TEXTURE_RECTANGLE, Texture::DEPTH32F);
        tempTextures[k] = new Texture(Texture::TEXTURE_2D, Texture::RGBA);
    }

    m_solidFramebuffer = new FramebufferObject;
    m_solidFramebuffer->attachDepthTexture2d(m_solidDepthTexture.p());
    m_solidFramebuffer->attachColorTexture2d(0, backgroundAndOpaqueTexture.p());
    m_accumulationFramebuffer = new FramebufferObject;

    for (unsigned int k = 0; k < 2; ++k)
    {
        m_passBindings[k] = new RenderStateTextureBindings;
        m_passBindings[k]->addBinding(m_solidDepthTexture.p(), m_sampler.p(), "SolidDepthTex");
        // Each set reads the depth the other set wrote. Reading its own depth texture while
        // rendering into it would be a feedback loop with undefined results in OpenGL.
        m_passBindings[k]->addBinding(m_depthTextures[1 - k].p(), m_sampler.p(), "DepthTex");
    }
    // LESS with depth writes leaves the nearest surviving fragment. With layers at 0.2, 0.5 and
    // 0.8 and an opaque surface at 0.7, the first pass keeps 0.2, the second 0.5, and the third
    // finds nothing in front of 0.7.
    m_passDepth = new RenderStateDepth(true, RenderStateDepth::LESS, true);

    const std::vector<TransparentPassUtils::SourcePart> sources =
        TransparentPassUtils::collectSourceParts(m_transparentModel.p(), TransparentPassUtils::FRONT_COLOR_BY_NAME, "DepthPeelerFront");

    ref<Rendering> clearRenderings[2];
    ref<Rendering> peelRenderings[2];
    ref<Rendering> blendRenderings[2];
    for (unsigned int k = 0; k < 2; ++k)
    {
        m_peelFramebuffers[k] = new FramebufferObject;
        m_peelFramebuffers[k]->attachDepthTexture2d(m_depthTextures[k].p());
        m_peelFramebuffers[k]->attachColorTexture2d(0, tempTextures[k].p());

        // Cleared to zero alpha, because under the blending below a zero source adds no colour and
        // leaves the destination alpha as it was.
        clearRenderings[k] = TransparentPassUtils::createClearRendering(String("clearRendering[%1] - initClearRendering").arg(k),
                                                                        m_peelFramebuffers[k].p(), Color4f(0, 0, 0, 0), Viewport::CLEAR_COLOR_DEPTH);

        m_transparentPassModels[k] = new ModelBasicList;
        ref<Scene> peelScene = new Scene;
        peelScene->addModel(m_transparentPassModels[k].p());
        peelRenderings[k] = TransparentPassUtils::createSceneRendering(String("peelRendering[%1] - initClearRendering").arg(k),
                                                                       m_peelFramebuffers[k].p(), peelScene.p(), m_peelCamera.p(),
                                                                       Viewport::DO_NOT_CLEAR);
        // The copies take the shared bindings and depth state, so those and the pass model must
        // exist before this call.
        setupTransparentPassModels(k, sources);

        SingleQuadRenderingGenerator blendGenerator(m_capabilities, String());
        blendGenerator.addTexture(tempTextures[k].p(), m_sampler.p(), "TempTex");
        blendGenerator.addFragmentShaderCode(m_blendFragmentSource);
        // The destination alpha starts at 1 and is multiplied by one minus each layer's alpha: two
        // layers of alpha 0.5 take it to 0.5 and then 0.25, and are weighted by 1 and 0.5.
        ref<RenderStateBlending> blending = new RenderStateBlending;
        blending->enableBlending(true);
        blending->setEquation(RenderStateBlending::FUNC_ADD);
        // Under-blending: the layer is weighted by the transmittance left in the destination alpha.
        blending->setFunctionSeparate(RenderStateBlending::DST_ALPHA, RenderStateBlending::ONE, RenderStateBlending::ZERO,
                                      RenderStateBlending::ONE_MINUS_SRC_ALPHA);
        blendGenerator.setRenderState(blending.p());
        // With the depth test off OpenGL writes no depth either, so the quad leaves intact the
        // depth texture attached to the accumulation framebuffer, which set 1 reads in the next
        // pass.
        blendGenerator.setRenderState(new RenderStateDepth(false, RenderStateDepth::LESS, true));
        blendRenderings[k] = blendGenerator.generate();
        blendRenderings[k]->setTargetFramebuffer(m_accumulationFramebuffer.p());
        blendRenderings[k]->setClearMode(Viewport::DO_NOT_CLEAR);
    }

    // Shared with peel framebuffer 0, so that clearing the accumulation framebuffer also prepares
    // the depth read by the first pass.
    m_accumulationFramebuffer->attachDepthTexture2d(m_depthTextures[0].p());
    m_accumulationFramebuffer->attachColorTexture2d(0, colorTexture.p());

    m_renderings.clear();

    ref<Rendering> solidRendering = TransparentPassUtils::createSceneRendering("DepthPeelerFront - solidRendering", m_solidFramebuffer.p(),
                                                                             solidScene.p(), m_peelCamera.p(), Viewport::CLEAR_COLOR_DEPTH);
    m_renderings.push_back(solidRendering.p());

    ref<Rendering> initClearRendering = TransparentPassUtils::createClearRendering(
        "DepthPeelerFront - initClearRendering", m_accumulationFramebuffer.p(), Color4f(0, 0, 0, 1), Viewport::CLEAR_COLOR_DEPTH);
    // Depth 0 is the near plane, so the first peel has no earlier layer to skip.
    initClearRendering->camera()->viewport()->setClearDepthValue(0.0);
    m_renderings.push_back(initClearRendering.p());

    // Starts with set 1, the one that reads m_depthTextures[0], just cleared to 0. Three passes
    // use the sets 1, 0, 1; set 0 clears that texture only after pass 1 has finished reading it.
    for (unsigned int p = 1; p <= numPasses; ++p)
    {
        const unsigned int k = p % 2;
        m_renderings.push_back(clearRenderings[k].p());
        m_renderings.push_back(peelRenderings[k].p());
        m_renderings.push_back(blendRenderings[k].p());
    }

    SingleQuadRenderingGenerator finalGenerator(m_capabilities, String());
    finalGenerator.addTexture(colorTexture.p(), m_sampler.p(), "ColorTex");
    finalGenerator.addTexture(backgroundAndOpaqueTexture.p(), m_sampler.p(), "BackgroundAndOpaqueTex");
    finalGenerator.addFragmentShaderCode(m_finalFragmentSource);
    // Kept as a member because resize gives this rendering the view's own viewport position,
    // unlike the rest.
    m_finalRendering = finalGenerator.generate();
    m_finalRendering->setRenderingName("DepthPeelerFront - Final Texture to Screen rendering");
    m_renderings.push_back(m_finalRendering.p());
}

// Only the bindings differ between the sets; the depth state and the shader factory are common to
// both.
void DepthPeelerFront::setupTransparentPassModels(unsigned int index, const std::vector<TransparentPassUtils::SourcePart>& sources)
{
    ZRF_ASSERT_RETURN(index < 2);
    TransparentPassUtils::PassStates states;
    states.passBindings = m_passBindings[index].p();
    states.depth = m_passDepth.p();
    m_passCopies[index].fill(m_transparentPassModels[index].p(), sources, &m_shaderFactory, states);
}

// Records the redirected renderings and their viewport positions in the two lists, which have to
// be empty on entry so that an earlier record is not mixed with a new one.
void DepthPeelerFront::addRenderingsToSequence(RenderSequence* renderSequence)
{
    ZRF_ASSERT_RETURN(renderSequence);
    ZRF_ASSERT_RETURN(m_nullTargetBufferRenderings.size() == 0);
    TransparentPassUtils::addComposerRenderings(renderSequence, m_solidFramebuffer.p(), m_renderings, &m_nullTargetBufferRenderings,
                                                &m_nullTargetBufferViewportPositions);
}

void DepthPeelerFront::removeRenderingsFromSequence(RenderSequence* renderSequence)
{
    ZRF_ASSERT_RETURN(renderSequence);
    TransparentPassUtils::removeComposerRenderings(renderSequence, m_renderings);
    restoreRenderTargetsAndViewportPositions();
}

void DepthPeelerFront::setRenderQueueSorter(RenderQueueSorter* sorter)
{
    TransparentPassUtils::setComposerRenderQueueSorter(m_renderings, sorter);
}

// The depth textures are rectangle textures, addressed in texels and not from 0 to 1, so all
// targets need the same size for a pixel to have the same coordinates in each.
void DepthPeelerFront::resize(int x, int y, unsigned int width, unsigned int height)
{
    m_solidFramebuffer->resizeAttachedBuffers(width, height);
    m_accumulationFramebuffer->resizeAttachedBuffers(width, height);
    m_peelFramebuffers[0]->resizeAttachedBuffers(width, height);
    m_peelFramebuffers[1]->resizeAttachedBuffers(width, height);
    TransparentPassUtils::resizeComposerViewports(m_renderings, m_finalRendering.p(), x, y, width, height);
}

// The solid and peel scenes are drawn with m_peelCamera, whose viewport starts at (0, 0) in the
// framebuffers, so it has to be brought in line with the view camera before each frame.
void DepthPeelerFront::prepareForRedraw()
{
    TransparentPassUtils::followViewCamera(m_camera.p(), m_peelCamera.p());
}

void DepthPeelerFront::updateFromModels()
{
    const std::vector<TransparentPassUtils::SourcePart> sources =
        TransparentPassUtils::collectSourceParts(m_transparentModel.p(), TransparentPassUtils::FRONT_COLOR_BY_NAME, "DepthPeelerFront");
    setupTransparentPassModels(0, sources);
    setupTransparentPassModels(1, sources);
}

} // namespace zrf
