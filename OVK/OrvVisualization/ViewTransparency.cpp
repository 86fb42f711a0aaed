// The view's transparency composer, part highlighter and drop shadow: when each is made, which
// parts each receives and the settings the view gives them.

#include "OrvVisualization/View_p.h"

#include "OrvCore/Convert.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Viewer.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfViewport.h"
#include "LibViewing/zrfDepthPeeler.h"
#include "LibViewing/zrfDepthPeelerFront.h"
#include "LibViewing/zrfDropShadow.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfPartHighlighter.h"
#include "LibViewing/zrfRenderSequenceComposer.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "LibViewing/zrfTransform.h"
#include "LibViewing/zrfTransparentWeightedAverage.h"

namespace orv {
namespace vis {

namespace {

// These three are enumerants of the OpenGL API, passed on by numSamplesInUse. Their values are
// fixed by OpenGL and must stay as they are.
const unsigned int VIEW_TRANSPARENCY_GL_MULTISAMPLE = 0x809D;
const unsigned int VIEW_TRANSPARENCY_GL_SAMPLE_BUFFERS = 0x80A8;
const unsigned int VIEW_TRANSPARENCY_GL_SAMPLES = 0x80A9;

// Visual hint bits of a framework part read by the view.
const unsigned int VIEW_HINT_TRANSPARENT = 1;
// The hints are separate bits tested with &, so a part can carry both (1 | 2 = 3) and then goes to
// the transparent model and to the highlighter.
const unsigned int VIEW_HINT_HIGHLIGHT = 2;

void viewTransparencyWarning(const char* message)
{
    zrf::Logger* logger = ZRF_LOGGER(zrf::String("orv.comp.Visualization"));
    ZRF_LOG_WARNING(logger, zrf::String(message));
}

// The parts of the scene in scene order.
zrf::Collection<zrf::Part> viewTransparencySceneParts(zrf::Rendering* rendering)
{
    // A missing rendering or scene gives an empty collection, so the callers clear their models
    // and add nothing.
    zrf::Collection<zrf::Part> parts;
    zrf::Scene* scene = rendering ? rendering->scene() : nullptr;
    if (scene) scene->allParts(&parts);
    return parts;
}

} // namespace

//--------------------------------------------------------------------------------------------------
// Capabilities
//--------------------------------------------------------------------------------------------------
unsigned int ViewPrivate::numSamplesInUse() const
{
    // The result is 0 without a viewer or context, 1 when drawing is not multisampled or cannot be
    // queried, and otherwise the sample count of the framebuffer bound at the time. The queries go
    // to OpenGL, so the context must be current; renderViewContents checks that before it reaches
    // updateTransparencyComposer.
    ZRF_ASSERT_RETURN_VALUE(m_myViewer, 0);
    zrf::OpenGLContext* oglContext = m_myViewer->internal_zrfOpenGLContext();
    if (!oglContext) return 0;

    const zrf::OpenGLCapabilities* capabilities = oglContext->capabilities();
    if (!capabilities || !capabilities->supportsDesktopOpenGLVer(2, 0)) return 1;

    zrf::OpenGLFunctions* gl = oglContext->functions();
    if (!gl) return 1;
    const bool multisampleEnabled = gl->glIsEnabled(VIEW_TRANSPARENCY_GL_MULTISAMPLE) != 0;
    // Both are preset to 1 because a failed glGetIntegerv leaves its target untouched.
    int sampleBuffers = 1;
    int samples = 1;
    gl->glGetIntegerv(VIEW_TRANSPARENCY_GL_SAMPLE_BUFFERS, &sampleBuffers);
    gl->glGetIntegerv(VIEW_TRANSPARENCY_GL_SAMPLES, &samples);
    // The test against 2 comes before the cast, so a count of 0 or less becomes 1 and not a huge
    // unsigned number. With multisampling enabled and 4 samples the result is 4.
    if (multisampleEnabled && sampleBuffers > 0) return samples < 2 ? 1u : static_cast<unsigned int>(samples);
    return 1;
}

// Depth peeling needs the four capabilities and desktop OpenGL 3.1 together. Without a viewer this
// and the weighted average test are false, so AUTO then ends in the simple mode.
bool ViewPrivate::canAttachedViewerSupportDepthPeeling() const
{
    if (!m_myViewer) return false;
    const zrf::OpenGLCapabilities capabilities = viewerContextCapabilities(m_myViewer);
    return capabilities.hasCapability(zrf::OpenGLCapabilities::FRAMEBUFFER_OBJECT) &&
           capabilities.hasCapability(zrf::OpenGLCapabilities::TEXTURE_RECTANGLE) &&
           capabilities.hasCapability(zrf::OpenGLCapabilities::TEXTURE_RG) &&
           capabilities.hasCapability(zrf::OpenGLCapabilities::TEXTURE_FLOAT) && capabilities.supportsDesktopOpenGLVer(3, 1);
}

bool ViewPrivate::canAttachedViewerSupportWeightedAverage() const
{
    if (!m_myViewer) return false;
    const zrf::OpenGLCapabilities capabilities = viewerContextCapabilities(m_myViewer);
    if (!capabilities.hasCapability(zrf::OpenGLCapabilities::FRAMEBUFFER_OBJECT) ||
        !capabilities.hasCapability(zrf::OpenGLCapabilities::TEXTURE_FLOAT))
    {
        return false;
    }
    // The version matters only for a multisampled target: one sample passes here on any version, 4
    // samples pass from desktop OpenGL 3.2 on.
    return numSamplesInUse() <= 1 || capabilities.supportsDesktopOpenGLVer(3, 2);
}

bool ViewPrivate::canAttachedViewerSupportHighlighting() const
{
    return m_myViewer && viewerContextCapabilities(m_myViewer).hasCapability(zrf::OpenGLCapabilities::FRAMEBUFFER_OBJECT);
}

bool ViewPrivate::canAttachedViewerSupportDropShadow() const
{
    // The shadow has the same requirement as the highlighter, framebuffer objects, so a change to
    // that test affects both.
    return canAttachedViewerSupportHighlighting();
}

//--------------------------------------------------------------------------------------------------
// Transparency composer
//--------------------------------------------------------------------------------------------------
void ViewPrivate::updateTransparencyComposer()
{
    // Settles the mode first, then replaces the composer and its two models. renderViewContents
    // calls this when m_needsTransparencyUpdate is set and no frame is being captured. Each way
    // out ends in composeRenderSequence, because the sequence must match the composer that is in
    // place afterwards.
    TransparencyMode::Mode mode = m_transparencyMode.mode();
    unsigned int sampleCount = 0;
    if (mode != TransparencyMode::AUTO)
    {
        // Only the weighted average composer uses the sample count; the two peelers get the number
        // of passes instead.
        sampleCount = m_myViewer ? numSamplesInUse() : 0;
    }
    else
    {
        // The passes of an automatic mode are its stored count.
        if (canAttachedViewerSupportDepthPeeling())
            mode = TransparencyMode::DEPTH_PEELING_FRONT;
        else if (canAttachedViewerSupportWeightedAverage())
            mode = TransparencyMode::WEIGHTED_AVERAGE;
        else
            mode = TransparencyMode::SIMPLE;
        if (mode == TransparencyMode::WEIGHTED_AVERAGE) sampleCount = numSamplesInUse();
    }

    zrf::Camera* camera = zrfCamera();
    const unsigned int passes = m_transparencyMode.depthPeelingNumberOfPasses();
    switch (mode)
    {
        case TransparencyMode::DEPTH_PEELING:
        case TransparencyMode::DEPTH_PEELING_FRONT:
            // This can fail only for a mode that was set explicitly, since AUTO has picked its
            // mode with the same test. On failure the present composer and models are kept and the
            // sequence is composed again with them.
            if (!canAttachedViewerSupportDepthPeeling())
            {
                viewTransparencyWarning(mode == TransparencyMode::DEPTH_PEELING ? "Depth peeling not supported." : "Depth peeling front not supported.");
                composeRenderSequence();
                return;
            }
            break;
        case TransparencyMode::WEIGHTED_AVERAGE:
            if (!canAttachedViewerSupportWeightedAverage())
            {
                viewTransparencyWarning("Transparent weighted average not supported.");
                composeRenderSequence();
                return;
            }
            break;
        default:
            // Transparent parts are drawn by the main rendering with the rest. The composer gives back
            // the renderings it redirected before it goes.
            if (m_transparencyComposer.notNull()) m_transparencyComposer->removeRenderingsFromSequence(m_renderSequence.p());
            // With both models null, updatePartTransparency returns at once, and
            // composeRenderSequence adds the main rendering itself.
            m_opaquePartsModel = nullptr;
            m_transparentPartsModel = nullptr;
            m_transparencyComposer = nullptr;
            composeRenderSequence();
            return;
    }

    // The composer made below works on exactly these two objects. Later calls of
    // updatePartTransparency therefore refill them in place and do not replace them.
    m_opaquePartsModel = new zrf::ModelBasicList;
    m_transparentPartsModel = new zrf::ModelBasicList;
    // The old composer's renderings leave the sequence before it goes.
    if (m_transparencyComposer.notNull()) m_transparencyComposer->removeRenderingsFromSequence(m_renderSequence.p());
    // Cleared before the parts are sorted, so that updatePartTransparency does not update a
    // composer that is being replaced. The new one is then constructed from filled models.
    m_transparencyComposer = nullptr;
    updatePartTransparency();

    if (mode == TransparencyMode::DEPTH_PEELING)
    {
        m_transparencyComposer =
            new zrf::DepthPeeler(m_opaquePartsModel.p(), m_transparentPartsModel.p(), camera, passes, m_viewerCapabilities);
    }
    else if (mode == TransparencyMode::DEPTH_PEELING_FRONT)
    {
        m_transparencyComposer =
            new zrf::DepthPeelerFront(m_opaquePartsModel.p(), m_transparentPartsModel.p(), camera, passes, m_viewerCapabilities);
    }
    else
    {
        m_transparencyComposer = new zrf::TransparentWeightedAverage(m_opaquePartsModel.p(), m_transparentPartsModel.p(), camera,
                                                                     sampleCount, m_viewerCapabilities);
    }

    const zrf::Viewport* viewport = camera->viewport();
    // setViewport passes on later changes only, so a new composer has to be given the current size
    // here.
    m_transparencyComposer->resize(viewport->x(), viewport->y(), viewport->width(), viewport->height());
    composeRenderSequence();
}

void ViewPrivate::updatePartTransparency()
{
    // The models exist only while a composer mode is in force; in the simple mode there is nothing
    // to sort.
    if (m_opaquePartsModel.isNull() || m_transparentPartsModel.isNull()) return;

    m_opaquePartsModel->removeAllParts();
    m_transparentPartsModel->removeAllParts();
    // The trees are emptied as well as the part lists. With old transforms still hanging in them,
    // the climb below would end at a tree root and skip those transforms, even for parts that have
    // changed model.
    if (m_opaquePartsModel->transformTree()) m_opaquePartsModel->transformTree()->removeAllChildren();
    if (m_transparentPartsModel->transformTree()) m_transparentPartsModel->transformTree()->removeAllChildren();

    zrf::Collection<zrf::Part> parts = viewTransparencySceneParts(m_mainRendering.p());
    for (zrf::ref<zrf::Part>& part : parts)
    {
        ZRF_ASSERT(part.notNull());
        if (part.isNull()) continue;
        // A part goes into exactly one of the two models, decided by its hint at this moment; a
        // hint changed later counts from the next call on.
        zrf::ModelBasicList* target =
            (part->visualHintFlags() & VIEW_HINT_TRANSPARENT) ? m_transparentPartsModel.p() : m_opaquePartsModel.p();
        target->addPart(part.p());
        if (!part->transform()) continue;

        // The composer's scenes update the part's transform through the model's tree. A transform
        // has one parent, so the top of the part's transform chain is hung in, not the part's own
        // transform: that would take it out of its model's tree and lose the transforms above it.
        zrf::Transform* top = part->transform();
        while (top->getParent()) top = top->getParent();
        // The climb ends at one of the two roots when an earlier part of this loop has already
        // hung in the same chain. If two parts share the top transform T, the first adds T, and
        // the second climbs through T to the root and is skipped. This covers both models, since T
        // can hang in only one tree.
        if (top == m_opaquePartsModel->transformTree() || top == m_transparentPartsModel->transformTree()) continue;
        if (!target->transformTree()) target->setTransformTree(new zrf::Transform);
        target->transformTree()->addChild(top);
    }

    m_opaquePartsModel->updateBoundingBoxesRecursive();
    m_transparentPartsModel->updateBoundingBoxesRecursive();
    // This is null while updateTransparencyComposer builds a new composer, which is given the
    // filled models through its constructor instead.
    if (m_transparencyComposer.notNull()) m_transparencyComposer->updateFromModels();
}

//--------------------------------------------------------------------------------------------------
// Part highlighter
//--------------------------------------------------------------------------------------------------
void ViewPrivate::setupPartHighlightingIfSupported()
{
    // The highlighter is made anew on each call, since the camera, the slender part option and the
    // capabilities are handed over through its constructor. When the ViewPrivate constructor calls
    // this there is no viewer yet, so the second branch runs.
    if (canAttachedViewerSupportHighlighting())
    {
        // The old highlighter's renderings leave the sequence before it goes.
        if (m_partHighlighter.notNull()) m_partHighlighter->removeRenderingsFromSequence(m_renderSequence.p());
        zrf::Camera* camera = zrfCamera();
        m_partHighlighter = new zrf::PartHighlighter(camera, m_additionalHighlightOfSlenderParts, m_viewerCapabilities);
        const zrf::Viewport* viewport = camera->viewport();
        m_partHighlighter->resize(viewport->x(), viewport->y(), viewport->width(), viewport->height());
        m_partHighlighter->setHighlightColor(Convert::toZrfColor3f(m_haloColor));
    }
    else
    {
        if (m_partHighlighter.notNull()) m_partHighlighter->removeRenderingsFromSequence(m_renderSequence.p());
        m_partHighlighter = nullptr;
    }

    // A new highlighter has no parts, so it is filled before the sequence is composed with it.
    // After the second branch it is null and this call does nothing.
    updatePartHighlighting();
    composeRenderSequence();
    propagateViewCapablitiesToModels();
}

void ViewPrivate::setAdditionalHighlightOfSlenderParts(bool enable)
{
    m_additionalHighlightOfSlenderParts = enable;
    // The view hands the option over only when a highlighter is constructed, so a change means
    // making a new one.
    setupPartHighlightingIfSupported();
}

bool ViewPrivate::additionalHighlightOfSlenderParts() const
{
    return m_additionalHighlightOfSlenderParts;
}

void ViewPrivate::updatePartHighlighting()
{
    if (m_partHighlighter.isNull()) return;

    // Emptied first, so that a part whose hint was cleared or that left the scene drops out, and
    // none is added twice.
    m_partHighlighter->removeAllParts();
    zrf::Collection<zrf::Part> parts = viewTransparencySceneParts(m_mainRendering.p());
    for (zrf::ref<zrf::Part>& part : parts)
    {
        if (part.notNull() && (part->visualHintFlags() & VIEW_HINT_HIGHLIGHT)) m_partHighlighter->addPart(part.p());
    }
    m_partHighlighter->updateBoundingBoxesRecursive();
}

//--------------------------------------------------------------------------------------------------
// Drop shadow
//--------------------------------------------------------------------------------------------------
bool ViewPrivate::enableDropShadow(bool enable)
{
    // Switching off returns true even when there is no shadow. Switching on returns false and
    // leaves the present state alone if the context lacks support; otherwise it replaces a shadow
    // that is already there.
    if (!enable)
    {
        // The renderings are taken out while the shadow object still exists. Clipping follows in
        // the next frame, when evaluateAndConfigureViewRelatedClippingInAllModels finds the member
        // null.
        if (m_dropShadow.notNull()) m_dropShadow->removeRenderingsFromSequence(m_renderSequence.p());
        m_dropShadowModel = nullptr;
        m_dropShadow = nullptr;
        composeRenderSequence();
        return true;
    }

    if (!canAttachedViewerSupportDropShadow()) return false;

    zrf::DropShadow::Options options;
    options.shadowStyle = 0;
    options.scaleFactor = 0.5f;
    options.useBlur = true;
    options.blurKernelSize = 12;
    options.blurSigma = 5.0;

    if (m_dropShadow.notNull()) m_dropShadow->removeRenderingsFromSequence(m_renderSequence.p());
    zrf::Camera* camera = zrfCamera();
    m_dropShadowModel = new zrf::ModelBasicList;
    m_dropShadow = new zrf::DropShadow(m_dropShadowModel.p(), camera, options, m_viewerCapabilities);
    m_dropShadow->resize(camera->viewport()->width(), camera->viewport()->height());
    // Both members are set by now, so this call fills the model and lets the shadow take it in
    // before its renderings join the sequence.
    updateDropShadowModel();
    composeRenderSequence();
    return true;
}

void ViewPrivate::updateDropShadowModel()
{
    if (m_dropShadowModel.isNull()) return;

    m_dropShadowModel->removeAllParts();
    zrf::Collection<zrf::Part> parts = viewTransparencySceneParts(m_mainRendering.p());
    for (zrf::ref<zrf::Part>& part : parts)
    {
        zrf::Part* p = part.p();
        ZRF_ASSERT(p);
        if (!p) continue;
        // Only parts drawn from a DrawableGeo enter the shadow model. The cast of a null pointer
        // gives null, so a part without a drawable is left out too.
        if (dynamic_cast<zrf::DrawableGeo*>(p->drawable())) m_dropShadowModel->addPart(p);
    }
    if (m_dropShadow.notNull()) m_dropShadow->updateFromInputModel();
}

} // namespace vis
} // namespace orv
