/*
 * Builds two multi-pass highlight effects out of off-screen renderings and full-screen quads. Each
 * constructor wires its whole chain once, with textures of 1 x 1, so resize() has to run before
 * the result is usable. Afterwards the passes communicate only through shared textures and, in the
 * stencil variant, a shared depth-stencil buffer, which is why the order in which
 * addRenderingsToSequence() adds them matters. In each frame prepareForRedraw() copies the main
 * camera's state to the private highlight camera, so that the highlighted geometry lines up with
 * the view beneath it.
 */
#include "LibViewing/zrfPartHighlighter.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfColor4f.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateLine.h"
#include "LibRender/zrfRenderStatePolygonMode.h"
#include "LibRender/zrfRenderStateStencil.h"
#include "LibRender/zrfRenderbufferObject.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfGaussianBlur.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "LibViewing/zrfScreenEffectUtils.h"
#include "LibViewing/zrfSingleQuadRenderingGenerator.h"

namespace zrf {

namespace {

// Both mask colours have alpha 1 while the mask is cleared to alpha 0, so covered and empty pixels
// differ in alpha as well as in colour.
const Color4f kHighlightMaskSolidColor(1.0f, 0.0f, 1.0f, 1.0f);
const Color4f kHighlightMaskLineColor(0.0f, 1.0f, 1.0f, 1.0f);
const unsigned int kHighlightBlurKernelSize = 7;
const double kHighlightBlurSigma = 2.0;

// Follows the main camera's projection (perspective or orthographic) and view matrix.
void highlighterFollowCamera(const Camera* mainCamera, Camera* highlightCamera)
{
    // Without a main camera the highlight camera keeps its last projection and view matrix. The
    // viewport is not copied here; resize() sets it, because the off-screen target starts at (0,
    // 0) wherever the view lies in the window.
    if (!mainCamera || !highlightCamera) return;
    if (mainCamera->projection() == Camera::ORTHO)
        highlightCamera->setProjectionAsOrtho(mainCamera->frontPlaneFrustumHeight(), mainCamera->nearPlane(), mainCamera->farPlane());
    else
        highlightCamera->setProjectionAsPerspective(mainCamera->fieldOfViewYDeg(), mainCamera->nearPlane(), mainCamera->farPlane());
    highlightCamera->setViewMatrix(mainCamera->viewMatrix());
}

ref<Sampler> highlighterSampler(Sampler::Filter filter)
{
    return ScreenEffectUtils::createClampedSampler(filter, filter);
}

} // namespace

//--------------------------------------------------------------------------------------------------
// PartHighlighter
//--------------------------------------------------------------------------------------------------

PartHighlighter::PartHighlighter(Camera* camera, bool lineFlag, const OpenGLCapabilities& capabilities)
    : m_mainCamera(camera),
      m_highlightColor(1.0f, 1.0f, 1.0f),
      m_capabilities(capabilities)
{
    m_highlightModel = new ModelBasicList;

    // The draw renderings write this texture, and both the blur and the mix quad are built on it.
    // Resizing has to go through this same object, or those passes would lose their common source.
    m_maskTexture = new Texture(Texture::TEXTURE_2D, Texture::RGBA);
    m_maskTexture->setSize(1, 1);
    m_framebuffer = new FramebufferObject;
    // Only a colour texture is attached. OpenGL lets the depth test pass when there is no depth
    // buffer, so parts hidden behind each other, or behind the rest of the view, still reach the
    // mask.
    m_framebuffer->attachColorTexture2d(0, m_maskTexture.p());

    const float grey = 128.0f / 255.0f;
    m_highlightCamera = new Camera;
    m_highlightCamera->viewport()->setClearColor(Color4f(grey, grey, grey, 0.0f));

    m_drawRendering = new Rendering("PartHighlighter : Main 'solid' rendering (m_drawRendering)");
    m_drawRendering->setTargetFramebuffer(m_framebuffer.p());
    // The line rendering below uses the same camera, so one viewport and one camera update serve
    // both and their pixels coincide.
    m_drawRendering->setCamera(m_highlightCamera.p());
    ref<Scene> scene = new Scene;
    scene->addModel(m_highlightModel.p());
    m_drawRendering->setScene(scene.p());

    if (lineFlag)
    {
        m_lineModel = new ModelBasicList;
        m_drawRenderingLines = new Rendering("PartHighlighter : Main 'solid' rendering (lines) (m_drawRenderingLines)");
        m_drawRenderingLines->setTargetFramebuffer(m_framebuffer.p());
        m_drawRenderingLines->setCamera(m_highlightCamera.p());
        ref<Scene> lineScene = new Scene;
        lineScene->addModel(m_lineModel.p());
        m_drawRenderingLines->setScene(lineScene.p());
        // The lines go into the mask that the solid rendering has just filled; clearing here would
        // erase it.
        m_drawRenderingLines->setClearMode(Viewport::DO_NOT_CLEAR);
    }

    m_blur = new GaussianBlur(m_maskTexture.p(), kHighlightBlurKernelSize, kHighlightBlurSigma, m_capabilities);

    ref<Sampler> sampler = highlighterSampler(Sampler::LINEAR);
    ref<RenderStateBlending> blending = new RenderStateBlending;
    blending->configureTransparencyBlending();
    // The uniform object is kept as a member and handed to the quad, so setHighlightColor() can
    // change the colour without rebuilding the rendering.
    m_highlightColorUniform = new UniformFloat("u_highlightColor", m_highlightColor);

    SingleQuadRenderingGenerator generator(m_capabilities, "MixRendering");
    generator.addTexture(m_maskTexture.p(), sampler.p(), "u_texture2D");
    generator.addFragmentShaderCode(ShaderSourceProvider::instance()->getSourceFromRepository(ShaderSourceRepository::fs_HighlightMix, m_capabilities));
    generator.setRenderState(blending.p());
    generator.setUniform(m_highlightColorUniform.p());
    m_mixRendering = generator.generate();
    // The quad is drawn over the finished view, so a clear would wipe the picture it is meant to
    // decorate.
    m_mixRendering->setClearMode(Viewport::DO_NOT_CLEAR);
    m_mixRendering->setRenderingName("PartHighlighter : Mix Rendering (m_mixRendering)");
}

PartHighlighter::~PartHighlighter() = default;

ShaderProgram* PartHighlighter::gocDrawHighlightGeoShader(bool clipping, bool modeShape)
{
    // Clipping counts 1 and mode shape 2, which gives each combination its own slot from 0 to 3:
    // mode shape without clipping is 2, both together are 3. A further variant needs a larger
    // array as well.
    const int slot = (clipping ? 1 : 0) + (modeShape ? 2 : 0);
    if (m_maskShaders[slot].notNull()) return m_maskShaders[slot].p();

    // Generated on first use and kept for the life of the highlighter, so parts of the same
    // variant share one program.
    m_maskShaders[slot] = ScreenEffectUtils::generateUnlitColorProgram("DrawHighlightGeo", clipping, modeShape, m_capabilities);
    return m_maskShaders[slot].p();
}

// Makes one copy of the part for the solid mask and, with the line flag, a second one for the
// lines. Each call adds new copies, so adding the same part twice draws it twice. Mask, priority
// and box are taken over as they are now; later changes to them on the original do not reach the
// copies.
void PartHighlighter::addPart(Part* part)
{
    ZRF_ASSERT_RETURN(part);
    Effect* source = part->effect();
    bool clipping = false;
    bool modeShape = false;
    // The variant is derived from the part's own effect, because the mask has to clip and deform
    // in the same way as the visible part.
    ScreenEffectUtils::unlitColorVariant(source, &clipping, &modeShape);
    ShaderProgram* program = gocDrawHighlightGeoShader(clipping, modeShape);

    // Returns a new effect on each call. The solid and line copies need separate ones, since the
    // line states set below would otherwise change the solid copy too.
    auto makeEffect = [&](const Color4f& color) {
        return ScreenEffectUtils::createUnlitColorEffect(source, program, color, clipping, modeShape);
    };

    ref<Part> copy = part->shallowCopy();
    // Replaces the level-0 effect of the copy only; the original part holds its own reference.
    copy->setEffect(makeEffect(kHighlightMaskSolidColor).p());
    m_highlightModel->addPart(copy.p());

    if (m_lineModel.notNull())
    {
        ref<Effect> lineEffect = makeEffect(kHighlightMaskLineColor);
        // Line mode draws the triangle edges instead of filled faces. Together with the width of
        // 3, a part thinner than a pixel still leaves fragments in the mask, and larger parts grow
        // slightly beyond their silhouette.
        lineEffect->setRenderState(new RenderStatePolygonMode(RenderStatePolygonMode::LINE));
        lineEffect->setRenderState(new RenderStateLine(3.0f));
        ref<Part> lineCopy = part->shallowCopy();
        lineCopy->setEffect(lineEffect.p());
        m_lineModel->addPart(lineCopy.p());
    }
}

void PartHighlighter::removeAllParts()
{
    // The cached mask programs stay, so the next selection does not generate them again.
    m_highlightModel->removeAllParts();
    if (m_lineModel.notNull()) m_lineModel->removeAllParts();
}

void PartHighlighter::updateBoundingBoxesRecursive()
{
    // The copies carry their own cached boxes, so refreshing the originals has no effect on them;
    // call this again when shared transforms or drawables have changed.
    m_highlightModel->updateBoundingBoxesRecursive();
    if (m_lineModel.notNull()) m_lineModel->updateBoundingBoxesRecursive();
}

void PartHighlighter::setHighlightColor(const Color3f& color)
{
    m_highlightColor = color;
    // The member only serves the getter; what the quad draws with is this shared uniform.
    m_highlightColorUniform->set(color);
}

// The order follows the data: the mask is filled, the lines are added to it, the blur works on the
// complete mask, and the mix quad comes last. The view's own renderings must already be in the
// sequence, otherwise they would draw over the halo.
void PartHighlighter::addRenderingsToSequence(RenderSequence* renderSequence)
{
    ZRF_ASSERT_RETURN(renderSequence);
    renderSequence->addRendering(m_drawRendering.p());
    if (m_drawRenderingLines.notNull()) renderSequence->addRendering(m_drawRenderingLines.p());
    if (m_blur.notNull()) m_blur->addRenderingsToSequence(renderSequence);
    renderSequence->addRendering(m_mixRendering.p());
}

void PartHighlighter::removeRenderingsFromSequence(RenderSequence* renderSequence)
{
    ZRF_ASSERT_RETURN(renderSequence);
    renderSequence->removeRendering(m_drawRendering.p());
    if (m_drawRenderingLines.notNull()) renderSequence->removeRendering(m_drawRenderingLines.p());
    renderSequence->removeRendering(m_mixRendering.p());
    // Removes the renderings of the current blur, so the sequence has to be emptied of them before
    // setGaussianBlur() replaces it.
    if (m_blur.notNull()) m_blur->removeRenderingsFromSequence(renderSequence);
}

void PartHighlighter::resize(int x, int y, unsigned int width, unsigned int height)
{
    // The mask takes its new size first, because the blur gets no size passed in and derives its
    // own from the texture.
    m_framebuffer->resizeAttachedBuffers(width, height);
    m_highlightCamera->setViewport(0, 0, width, height);
    // Only the final quad is placed at (x, y) in the window; the mask passes stay at the origin of
    // their texture. For a view at (200, 0) the mask still begins at (0, 0).
    m_mixRendering->camera()->setViewport(x, y, width, height);
    if (m_blur.notNull()) m_blur->resizeFromTextureSize();
}

void PartHighlighter::prepareForRedraw()
{
    highlighterFollowCamera(m_mainCamera.p(), m_highlightCamera.p());
}

void PartHighlighter::setGaussianBlur(GaussianBlur* blur)
{
    ZRF_ASSERT_RETURN(blur);
    // Only the reference changes. A sequence that already holds the old blur's renderings keeps
    // them, and the new blur has not been through resize() yet.
    m_blur = blur;
}

//--------------------------------------------------------------------------------------------------
// PartHighlighterStencil
//--------------------------------------------------------------------------------------------------

PartHighlighterStencil::PartHighlighterStencil(Model* model, Camera* camera, const OpenGLCapabilities& capabilities)
    : m_model(model),
      m_mainCamera(camera),
      m_highlightColor(1.0f, 1.0f, 1.0f),
      m_capabilities(capabilities)
{
    // One depth-stencil buffer for both passes: the spread pass tests the marks of the draw pass.
    ref<RenderbufferObject> depthStencil = new RenderbufferObject(RenderbufferObject::DEPTH24_STENCIL8, 1, 1, 1);
    // Rectangle textures are addressed in texels rather than from 0 to 1, which suits passes that
    // look pixels up by window position.
    ref<Texture> selectionTexture = new Texture(Texture::TEXTURE_RECTANGLE, Texture::RGBA);
    selectionTexture->setSize(1, 1);
    m_drawFramebuffer = new FramebufferObject;
    m_drawFramebuffer->attachDepthStencilRenderbuffer(depthStencil.p());
    m_drawFramebuffer->attachColorTexture2d(0, selectionTexture.p());

    m_highlightCamera = new Camera;
    m_highlightCamera->viewport()->setClearColor(Color4f(0.0f, 0.0f, 0.0f, 0.0f));

    m_drawRendering = new Rendering;
    m_drawRendering->setTargetFramebuffer(m_drawFramebuffer.p());
    // The stencil must be cleared along with colour and depth, or marks from the previous frame
    // would keep the outline out of places the parts have left.
    m_drawRendering->setClearMode(Viewport::CLEAR_COLOR_DEPTH_STENCIL);
    m_drawRendering->setCamera(m_highlightCamera.p());
    ref<Scene> scene = new Scene;
    // A null model gives an empty scene, so the chain still runs but there is nothing to outline.
    if (m_model.notNull()) scene->addModel(m_model.p());
    m_drawRendering->setScene(scene.p());

    ShaderProgramGenerator generator("DrawSelected", ShaderSourceProvider::instance(), m_capabilities);
    generator.addVertexCode(ShaderSourceRepository::vs_Standard);
    generator.addFragmentCode(ShaderSourceRepository::fs_HighlightStencilDraw);
    ref<ShaderProgram> drawProgram = generator.generate();

    // Every pixel a part fragment touches gets stencil 1, whether its depth test passes or not.
    ref<RenderStateStencil> marking = new RenderStateStencil;
    marking->enableStencilTest(true);
    marking->setFunction(RenderStateStencil::ALWAYS, 1, 0xFFFFFFFFu);
    // The three actions are for a failed stencil test, a failed depth test and a pass. The
    // function is ALWAYS, so the first never applies and both others write the reference value 1.
    marking->setOperation(RenderStateStencil::KEEP, RenderStateStencil::REPLACE, RenderStateStencil::REPLACE);

    ref<Effect> overrideEffect = new Effect;
    overrideEffect->setShaderProgram(drawProgram.p());
    overrideEffect->setUniform(new UniformFloat("u_color", Color4f(m_highlightColor, 1.0f)));
    overrideEffect->setRenderState(new RenderStateDepth(true, RenderStateDepth::LEQUAL, true));
    overrideEffect->setRenderState(marking.p());
    // The override is set on the rendering, so the model's parts and their own effects need no
    // copies or changes, unlike in PartHighlighter.
    m_drawRendering->setEffectOverride(overrideEffect.p());

    // The spread pass needs a colour target of its own, because reading the selection texture
    // while drawing into it is undefined in OpenGL.
    ref<Texture> outlineTexture = new Texture(Texture::TEXTURE_RECTANGLE, Texture::RGBA);
    outlineTexture->setSize(1, 1);
    m_spreadFramebuffer = new FramebufferObject;
    m_spreadFramebuffer->attachDepthStencilRenderbuffer(depthStencil.p());
    m_spreadFramebuffer->attachColorTexture2d(0, outlineTexture.p());

    ref<RenderStateStencil> spread = new RenderStateStencil;
    spread->enableStencilTest(true);
    // Lets the quad write only where no part was drawn: a pixel inside a part holds 1 and is
    // rejected, its neighbour just outside holds 0 and can take the spread colour. This keeps the
    // outline off the parts themselves.
    spread->setFunction(RenderStateStencil::EQUAL, 0, 0xFFFFFFFFu);
    spread->setOperation(RenderStateStencil::KEEP, RenderStateStencil::KEEP, RenderStateStencil::KEEP);

    SingleQuadRenderingGenerator spreadGenerator(m_capabilities, "BlurRendering");
    spreadGenerator.addFragmentShaderCode(
        ShaderSourceProvider::instance()->getSourceFromRepository(ShaderSourceRepository::fs_HighlightStencilBlur_v33, m_capabilities));
    spreadGenerator.addTexture(selectionTexture.p(), highlighterSampler(Sampler::NEAREST).p(), "u_texture2DRect");
    spreadGenerator.setRenderState(spread.p());
    // The shared buffer still holds the depths of the parts, so the quad must neither be tested
    // against them nor overwrite them.
    spreadGenerator.setRenderState(new RenderStateDepth(false, RenderStateDepth::LESS, false));
    m_spreadRendering = spreadGenerator.generate();
    m_spreadRendering->setTargetFramebuffer(m_spreadFramebuffer.p());
    // Clears colour only. Clearing the stencil here would erase the marks this pass is about to
    // test, and the parts would be covered as well.
    m_spreadRendering->setClearMode(Viewport::CLEAR_COLOR);
    m_spreadRendering->camera()->viewport()->setClearColor(Color4f(0.0f, 0.0f, 0.0f, 0.0f));

    SingleQuadRenderingGenerator mixGenerator(m_capabilities, "MixRendering");
    mixGenerator.addTexture(outlineTexture.p(), highlighterSampler(Sampler::NEAREST).p(), "u_texture2DRect");
    mixGenerator.addFragmentShaderCode(
        ShaderSourceProvider::instance()->getSourceFromRepository(ShaderSourceRepository::fs_HighlightStencilMix_v33, m_capabilities));
    m_mixRendering = mixGenerator.generate();
    m_mixRendering->setClearMode(Viewport::DO_NOT_CLEAR);
}

PartHighlighterStencil::~PartHighlighterStencil() = default;

void PartHighlighterStencil::setHighlightColor(const Color3f& color)
{
    m_highlightColor = color;
    // The new colour must already be stored, since applyHighlightColor() reads the member.
    applyHighlightColor();
}

void PartHighlighterStencil::applyHighlightColor()
{
    if (m_drawRendering.isNull() || !m_drawRendering->effectOverride()) return;
    m_drawRendering->effectOverride()->setUniform(new UniformFloat("u_color", Color4f(m_highlightColor, 1.0f)));
}

void PartHighlighterStencil::addRenderingsToSequence(RenderSequence* renderSequence)
{
    ZRF_ASSERT_RETURN(renderSequence);
    // The draw pass has to come first, as it produces both the colours and the stencil marks that
    // the spread pass reads; the mix quad then reads the result of the spread.
    if (m_drawRendering.notNull()) renderSequence->addRendering(m_drawRendering.p());
    if (m_spreadRendering.notNull()) renderSequence->addRendering(m_spreadRendering.p());
    if (m_mixRendering.notNull()) renderSequence->addRendering(m_mixRendering.p());
}

void PartHighlighterStencil::removeRenderingsFromSequence(RenderSequence* renderSequence)
{
    ZRF_ASSERT_RETURN(renderSequence);
    if (m_drawRendering.notNull()) renderSequence->removeRendering(m_drawRendering.p());
    if (m_spreadRendering.notNull()) renderSequence->removeRendering(m_spreadRendering.p());
    if (m_mixRendering.notNull()) renderSequence->removeRendering(m_mixRendering.p());
}

void PartHighlighterStencil::resize(unsigned int width, unsigned int height)
{
    // Both framebuffers share one depth-stencil buffer, so they must always be given the same
    // size.
    m_drawFramebuffer->resizeAttachedBuffers(width, height);
    m_spreadFramebuffer->resizeAttachedBuffers(width, height);
    // This is the highlight camera, whose viewport prepareForRedraw() leaves untouched.
    m_drawRendering->camera()->setViewport(0, 0, width, height);
    m_spreadRendering->camera()->setViewport(0, 0, width, height);
    m_mixRendering->camera()->setViewport(0, 0, width, height);
}

void PartHighlighterStencil::prepareForRedraw()
{
    // Must run after the main camera has moved and before the frame is drawn, or the outline lags
    // behind the parts.
    highlighterFollowCamera(m_mainCamera.p(), m_highlightCamera.p());
}

} // namespace zrf
