/*
 * Draws a transparent model over an opaque one by peeling layers from the front and the back at
 * once, in a fixed number of passes. The constructor builds the whole chain of renderings: the
 * opaque scene, an initial depth range, the peeling passes and a final quad that joins front and
 * back colours. Passes alternate between two sets of textures, reading one while writing the
 * other. The owner adds the chain to a sequence, passes on size changes through resize(), calls
 * prepareForRedraw() before drawing and updateFromModels() after the models change.
 */
#include "LibViewing/zrfDepthPeeler.h"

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

DepthPeeler::DepthPeeler(Model* opaqueModel, Model* transparentModel, Camera* camera, unsigned int numPasses,
                         const OpenGLCapabilities& capabilities)
    : m_transparentModel(transparentModel),
      m_opaqueModel(opaqueModel),
      m_initCopies(TransparentPassCopyCache::DEPTH_PEELING_INIT_EFFECT),
      m_camera(camera),
      m_peelCamera(new Camera),
      m_numPasses(numPasses),
      m_capabilities(capabilities),
      m_shaderFactory(TransparentCachingShaderFactory::DEPTH_PEELING, ShaderSourceProvider::instance(), capabilities)
{
    // Both sources must be loaded before setupRenderings(), which hands them to the quad
    // generators.
    m_blendFragmentSource = ShaderSourceProvider::instance()->getSourceFromRepository(ShaderSourceRepository::fs_DepthPeeling_Blend_v33, m_capabilities);
    m_finalFragmentSource = ShaderSourceProvider::instance()->getSourceFromRepository(ShaderSourceRepository::fs_DepthPeeling_Final_v33, m_capabilities);
    setupRenderings(numPasses);
}

DepthPeeler::~DepthPeeler() = default;

// Builds textures, framebuffers and renderings, then lists the renderings in drawing order. The
// list has 4 entries before the passes, 4 per pass and 1 at the end, so 3 passes give 4 + 12 + 1 =
// 17. Passes with the same parity reuse the same rendering objects, so entries repeat from the
// third pass on.
void DepthPeeler::setupRenderings(unsigned int numPasses)
{
    ref<Scene> solidScene = new Scene;
    solidScene->addModel(m_opaqueModel.p());

    // Nearest filtering returns a stored texel unchanged; linear filtering could mix the depths of
    // neighbouring pixels.
    m_sampler = ScreenEffectUtils::createClampedSampler(Sampler::NEAREST, Sampler::NEAREST);

    ref<Texture> backTempTextures[2];
    for (int k = 0; k < 2; ++k)
    {
        // A float format is needed because this texture is cleared to -1, which an unsigned
        // normalized format would clamp to 0.
        m_depthBlenderTextures[k] = new Texture(Texture::TEXTURE_RECTANGLE, Texture::RGBA32F);
        m_frontBlenderTextures[k] = new Texture(Texture::TEXTURE_RECTANGLE, Texture::RGBA);
        backTempTextures[k] = new Texture(Texture::TEXTURE_RECTANGLE, Texture::RGBA);
    }
    // A single back texture serves the whole chain, unlike the paired ones, because back layers
    // are blended into it and never need the previous state as a separate input.
    ref<Texture> backBlenderTexture = new Texture(Texture::TEXTURE_RECTANGLE, Texture::RGBA);
    m_solidDepthTexture = new Texture(Texture::TEXTURE_RECTANGLE, Texture::DEPTH24);

    m_solidFramebuffer = new FramebufferObject;
    m_solidFramebuffer->attachDepthTexture2d(m_solidDepthTexture.p());
    // The opaque image goes straight into the back texture, so peeled back layers are later
    // blended over it. The depth texture attached above is read again by the peeling passes.
    m_solidFramebuffer->attachColorTexture2d(0, backBlenderTexture.p());

    m_initBlending = new RenderStateBlending;
    m_initBlending->enableBlending(true);
    // MAX keeps the larger value per channel whatever the drawing order. If fragments write a
    // negated depth beside the depth, (-0.3, 0.3) and (-0.7, 0.7) combine to (-0.3, 0.7), the
    // nearest and the farthest in one target.
    m_initBlending->setEquation(RenderStateBlending::MAX);
    // Depth testing is off so that each fragment takes part in the MAX blending, not just the
    // nearest one.
    m_initDepth = new RenderStateDepth(false, RenderStateDepth::LESS, true);
    m_passBlending = new RenderStateBlending;
    m_passBlending->enableBlending(true);
    m_passBlending->setEquation(RenderStateBlending::MAX);
    for (unsigned int k = 0; k < 2; ++k)
    {
        m_passBindings[k] = new RenderStateTextureBindings;
        // Index 1 - k is the set written by the step before. Binding set k instead would sample a
        // texture that the same draw is writing to.
        m_passBindings[k]->addBinding(m_depthBlenderTextures[1 - k].p(), m_sampler.p(), "DepthBlenderTex");
        m_passBindings[k]->addBinding(m_frontBlenderTextures[1 - k].p(), m_sampler.p(), "FrontBlenderTex");
        m_passBindings[k]->addBinding(m_solidDepthTexture.p(), m_sampler.p(), "SolidDepthTex");
    }
    m_passDepth = new RenderStateDepth(false, RenderStateDepth::LESS, true);

    ref<Rendering> depthClearRenderings[2];
    ref<Rendering> colorClearRenderings[2];
    ref<Rendering> peelRenderings[2];
    ref<Rendering> backBlendRenderings[2];
    // Collected once and used for both texture sets, so odd and even passes draw the same parts.
    const std::vector<TransparentPassUtils::SourcePart> sources =
        TransparentPassUtils::collectSourceParts(m_transparentModel.p(), TransparentPassUtils::FRONT_COLOR_BY_NAME_OR_FIRST_VEC4, "DepthPeeler");
    for (unsigned int k = 0; k < 2; ++k)
    {
        // Depth and colour are cleared through separate framebuffers because a clear rendering
        // takes one colour for its attachments, while the depth texture needs -1 and the colour
        // textures need 0. The peel framebuffer then combines all three as attachments 0 to 2.
        m_depthClearFramebuffers[k] = new FramebufferObject;
        m_depthClearFramebuffers[k]->attachColorTexture2d(0, m_depthBlenderTextures[k].p());
        m_colorClearFramebuffers[k] = new FramebufferObject;
        m_colorClearFramebuffers[k]->attachColorTexture2d(0, m_frontBlenderTextures[k].p());
        m_colorClearFramebuffers[k]->attachColorTexture2d(1, backTempTextures[k].p());
        m_peelFramebuffers[k] = new FramebufferObject;
        m_peelFramebuffers[k]->attachColorTexture2d(0, m_depthBlenderTextures[k].p());
        m_peelFramebuffers[k]->attachColorTexture2d(1, m_frontBlenderTextures[k].p());
        m_peelFramebuffers[k]->attachColorTexture2d(2, backTempTextures[k].p());
        m_backBlendFramebuffers[k] = new FramebufferObject;
        m_backBlendFramebuffers[k]->attachColorTexture2d(0, backBlenderTexture.p());

        depthClearRenderings[k] =
            TransparentPassUtils::createClearRendering(String(), m_depthClearFramebuffers[k].p(), Color4f(-1, -1, 0, 0), Viewport::CLEAR_COLOR);
        colorClearRenderings[k] =
            TransparentPassUtils::createClearRendering(String(), m_colorClearFramebuffers[k].p(), Color4f(0, 0, 0, 0), Viewport::CLEAR_COLOR);

        m_transparentPassModels[k] = new ModelBasicList;
        ref<Scene> peelScene = new Scene;
        peelScene->addModel(m_transparentPassModels[k].p());
        // Must not clear: the two clear renderings have already run, and a clear here would give
        // all three attachments the same value.
        peelRenderings[k] =
            TransparentPassUtils::createSceneRendering(String(), m_peelFramebuffers[k].p(), peelScene.p(), m_peelCamera.p(), Viewport::DO_NOT_CLEAR);
        setupTransparentPassModels(k, sources);

        SingleQuadRenderingGenerator blendGenerator(m_capabilities, String());
        blendGenerator.addTexture(backTempTextures[k].p(), m_sampler.p(), "TempTex");
        blendGenerator.addFragmentShaderCode(m_blendFragmentSource);
        ref<RenderStateBlending> blending = new RenderStateBlending;
        blending->enableBlending(true);
        blending->setEquation(RenderStateBlending::FUNC_ADD);
        // Ordinary "over" blending: a back layer of value 1.0 and alpha 0.25 over a stored 0.4
        // gives 0.25 * 1.0 + 0.75 * 0.4 = 0.55. It relies on back layers arriving from the
        // farthest inwards.
        blending->setFunction(RenderStateBlending::SRC_ALPHA, RenderStateBlending::ONE_MINUS_SRC_ALPHA);
        blendGenerator.setRenderState(blending.p());
        blendGenerator.setRenderState(new RenderStateDepth(false, RenderStateDepth::LESS, true));
        backBlendRenderings[k] = blendGenerator.generate();
        backBlendRenderings[k]->setTargetFramebuffer(m_backBlendFramebuffers[k].p());
        // Clearing here would wipe out the opaque image and the back layers gathered so far.
        backBlendRenderings[k]->setClearMode(Viewport::DO_NOT_CLEAR);
    }

    m_initFramebuffer = new FramebufferObject;
    // The initial range goes into depth texture 0 because pass 1 has k = 1 and therefore reads
    // index 0.
    m_initFramebuffer->attachColorTexture2d(0, m_depthBlenderTextures[0].p());

    m_renderings.clear();

    ref<Rendering> solidRendering =
        TransparentPassUtils::createSceneRendering(String(), m_solidFramebuffer.p(), solidScene.p(), m_peelCamera.p(), Viewport::CLEAR_COLOR_DEPTH);
    m_renderings.push_back(solidRendering.p());
    // Front texture 0 must be empty before pass 1 samples it, and depth texture 0 must hold -1
    // before the init rendering applies MAX to it.
    m_renderings.push_back(colorClearRenderings[0].p());
    m_renderings.push_back(depthClearRenderings[0].p());

    m_initBlendModel = new ModelBasicList;
    setupInitBlendModel();
    ref<Scene> initScene = new Scene;
    initScene->addModel(m_initBlendModel.p());
    ref<Rendering> initRendering =
        TransparentPassUtils::createSceneRendering(String(), m_initFramebuffer.p(), initScene.p(), m_peelCamera.p(), Viewport::DO_NOT_CLEAR);
    m_renderings.push_back(initRendering.p());

    for (unsigned int p = 1; p <= numPasses; ++p)
    {
        // Pass 1 writes set 1 and reads set 0, pass 2 writes set 0 and reads set 1, and so on. The
        // clears remove what was left from two passes earlier, and the back blend follows its peel
        // directly, before that temporary texture is cleared again.
        const unsigned int k = p % 2;
        m_renderings.push_back(colorClearRenderings[k].p());
        m_renderings.push_back(depthClearRenderings[k].p());
        m_renderings.push_back(peelRenderings[k].p());
        m_renderings.push_back(backBlendRenderings[k].p());
    }

    SingleQuadRenderingGenerator finalGenerator(m_capabilities, String());
    // This index is the set written last: 3 passes end in set 1, 4 passes in set 0. With 0 passes
    // it is set 0, whose front texture has been cleared, so no front colour is added.
    finalGenerator.addTexture(m_frontBlenderTextures[numPasses % 2].p(), m_sampler.p(), "FrontBlenderTex");
    finalGenerator.addTexture(backBlenderTexture.p(), m_sampler.p(), "BackBlenderTex");
    finalGenerator.addFragmentShaderCode(m_finalFragmentSource);
    m_finalRendering = finalGenerator.generate();
    m_finalRendering->setRenderingName("DepthPeeler - Final Texture to Screen rendering");
    m_renderings.push_back(m_finalRendering.p());
}

// Refills the init model with copies that use the init effect and the MAX blending state.
// passBindings stays unset, since this step comes before any peeling result exists.
void DepthPeeler::setupInitBlendModel()
{
    using namespace TransparentPassUtils;
    PassStates states;
    states.blending = m_initBlending.p();
    states.depth = m_initDepth.p();
    // Also parts left out of the peeling passes: they only widen the initial depth range.
    m_initCopies.fill(m_initBlendModel.p(), collectAllPartsWithEffect(m_transparentModel.p()), &m_shaderFactory, states);
}

// Refills the model for one texture set; index must be 0 or 1. Each set keeps its own copies
// because their texture bindings differ, while blending and depth states are shared.
void DepthPeeler::setupTransparentPassModels(unsigned int index, const std::vector<TransparentPassUtils::SourcePart>& sources)
{
    ZRF_ASSERT_RETURN(index < 2);
    TransparentPassUtils::PassStates states;
    states.blending = m_passBlending.p();
    states.passBindings = m_passBindings[index].p();
    states.depth = m_passDepth.p();
    m_passCopies[index].fill(m_transparentPassModels[index].p(), sources, &m_shaderFactory, states);
}

// The two m_nullTargetBuffer lists go along by pointer, and removal ends with a restore step, so
// pair each call with removeRenderingsFromSequence().
void DepthPeeler::addRenderingsToSequence(RenderSequence* renderSequence)
{
    TransparentPassUtils::addComposerRenderings(renderSequence, m_solidFramebuffer.p(), m_renderings, &m_nullTargetBufferRenderings,
                                                &m_nullTargetBufferViewportPositions);
}

void DepthPeeler::removeRenderingsFromSequence(RenderSequence* renderSequence)
{
    // A null sequence returns before the restore below, leaving the composer's state as it was.
    ZRF_ASSERT_RETURN(renderSequence);
    TransparentPassUtils::removeComposerRenderings(renderSequence, m_renderings);
    restoreRenderTargetsAndViewportPositions();
}

void DepthPeeler::setRenderQueueSorter(RenderQueueSorter* sorter)
{
    TransparentPassUtils::setComposerRenderQueueSorter(m_renderings, sorter);
}

// Goes through every framebuffer so that all attachments keep one common size. Textures attached
// to several framebuffers, such as the back texture, are reached more than once. The position x, y
// concerns only the viewports, where the final rendering is passed separately from the chain.
void DepthPeeler::resize(int x, int y, unsigned int width, unsigned int height)
{
    m_solidFramebuffer->resizeAttachedBuffers(width, height);
    m_initFramebuffer->resizeAttachedBuffers(width, height);
    for (int k = 0; k < 2; ++k)
    {
        m_depthClearFramebuffers[k]->resizeAttachedBuffers(width, height);
        m_colorClearFramebuffers[k]->resizeAttachedBuffers(width, height);
        m_peelFramebuffers[k]->resizeAttachedBuffers(width, height);
        m_backBlendFramebuffers[k]->resizeAttachedBuffers(width, height);
    }
    TransparentPassUtils::resizeComposerViewports(m_renderings, m_finalRendering.p(), x, y, width, height);
}

// The opaque, init and peel scenes all draw with m_peelCamera, which keeps their depths
// comparable. Without this call before a redraw they would not follow changes to the view camera.
void DepthPeeler::prepareForRedraw()
{
    TransparentPassUtils::followViewCamera(m_camera.p(), m_peelCamera.p());
}

// Refills the existing model objects in place, so scenes, textures and renderings already in a
// sequence stay valid. The opaque model needs no step here because its scene refers to it
// directly.
void DepthPeeler::updateFromModels()
{
    const std::vector<TransparentPassUtils::SourcePart> sources =
        TransparentPassUtils::collectSourceParts(m_transparentModel.p(), TransparentPassUtils::FRONT_COLOR_BY_NAME_OR_FIRST_VEC4, "DepthPeeler");
    setupTransparentPassModels(0, sources);
    setupTransparentPassModels(1, sources);
    setupInitBlendModel();
}

} // namespace zrf
