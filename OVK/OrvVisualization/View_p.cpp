/*
 * Holds the state behind a view and draws its frames. Changes to models, background or viewer
 * refill the renderings, then either recompose the render sequence at once or set flags that a
 * later frame resolves before it draws. A frame runs in a strict order: clipping state, model
 * updates, near and far planes, transparency, sequence, clip planes, rendering. The renderings
 * built in the constructor share the view camera; the gradient background and the 2D pixel models
 * have cameras of their own. The capabilities recorded at the first attachment are what later
 * viewers are compared with.
 */
#include "OrvVisualization/View_p.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Convert.h"
#include "OrvCore/Plane.h"
#include "OrvVisualization/CamDepClippingUpdateHelper.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/DetectVisiblePartsRenderingPreRenderCallback.h"
#include "OrvVisualization/Model.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/Overlay_p.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/Viewer.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfColor3.h"
#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfPlane.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfClipPlaneSet.h"
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfShaderSourceRepository.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfViewport.h"
#include "LibViewing/zrfDropShadow.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPartHighlighter.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRenderSequenceComposer.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "LibViewing/zrfSingleQuadRenderingGenerator.h"
#include "LibRender/zrfCameraLimits.h"

#include <cmath>

namespace orv {
namespace vis {

namespace {

// A rendering of the view: its own scene, the view camera and the clear mode.
zrf::ref<zrf::Rendering> makeViewRendering(const char* name, zrf::Camera* camera, zrf::Viewport::ClearMode clearMode)
{
    // The caller passes the same camera for each of these renderings, so they share its viewport
    // and clear colour: setting either through one rendering changes it for the others. The clear
    // mode is set on the rendering and stays separate.
    zrf::ref<zrf::Rendering> rendering = new zrf::Rendering(zrf::String());
    rendering->setRenderingName(name);
    rendering->setScene(new zrf::Scene);
    rendering->setCamera(camera);
    rendering->setClearMode(clearMode);
    return rendering;
}

} // namespace

ViewPrivate::ViewPrivate(View* ownerView)
    : m_ownerView(ownerView),
      m_needsTransparencyUpdate(true),
      m_needsRenderSequenceUpdate(true),
      m_viewClippingState(VIEW_CLIPPING_UNKNOWN),
      m_myViewer(nullptr),
      m_viewerCapabilitiesRecorded(false),
      m_additionalHighlightOfSlenderParts(true),
      m_transparencyMode(TransparencyMode::createSimple()),
      m_haloColor(1.0f, 1.0f, 1.0f),
      m_timeUpdateModels(0.0),
      m_timeUpdateItems(0.0),
      m_timeRenderSequence(0.0),
      m_timeTotal(0.0),
      m_renderSequenceUpdateCount(0),
      m_offscreenRendering(false)
{
    // The camera comes first because zrfCamera() reads it through m_camera, and the renderings,
    // the overlay and the initial background below are built on it.
    m_camera = new Camera(ownerView);
    m_renderSequence = new zrf::RenderSequence;
    zrf::Camera* camera = zrfCamera();

    m_mainRendering = makeViewRendering("m_mainRendering", camera, zrf::Viewport::CLEAR_COLOR_DEPTH);
    m_mainRendering->setRenderQueueSorter(new zrf::RenderQueueSorterBasic(zrf::RenderQueueSorterBasic::SHADER_PROGRAM_ONLY));
    m_mainRendering->renderEngine()->enableItemCountUpdate(true);

    // Clearing depth but not colour lets these models cover the main picture without being hidden
    // by it. The overlay parts below use the same mode.
    m_secondPassModelsRendering = makeViewRendering("m_secondPassModelsRendering", camera, zrf::Viewport::CLEAR_DEPTH);
    m_secondPassModelsRendering->setRenderQueueSorter(new zrf::RenderQueueSorterBasic(zrf::RenderQueueSorterBasic::SHADER_PROGRAM_ONLY));

    // Kept in a member because attachToViewer needs it again to set up its framebuffer, once the
    // capabilities of a context are known.
    m_detectVisiblePartsCallback = new DetectVisiblePartsRenderingPreRenderCallback;
    m_modelOverlayDetectVisiblePartsRendering =
        makeViewRendering("m_modelOverlayDetectVisiblePartsRendering", camera, zrf::Viewport::DO_NOT_CLEAR);
    m_modelOverlayDetectVisiblePartsRendering->setRenderingCallbackPreRenderParts(m_detectVisiblePartsCallback.p());

    m_modelOverlayPartsRendering = makeViewRendering("m_modelOverlayPartsRendering", camera, zrf::Viewport::CLEAR_DEPTH);

    m_overlay = new Overlay;
    m_overlay->internal_private()->init(&m_models, camera);
    m_clipping = new Clipping;

    // The background starts as the colour the viewport already clears with, so that m_background
    // agrees with what is drawn until setBackground is called.
    const zrf::Color4f clearColor = m_mainRendering->camera()->viewport()->clearColor();
    m_background.setSingleColor(Color3f(clearColor.r(), clearColor.g(), clearColor.b()));

    m_camDepClippingUpdateHelper = new CamDepClippingUpdateHelper(this);

    // These calls use the renderings, the overlay and the helper, so they stand last. With no
    // viewer attached no highlighter is made yet; attachToViewer runs the set-up again.
    composeRenderSequence();
    propagateViewCapablitiesToModels();
    setupPartHighlightingIfSupported();
}

ViewPrivate::~ViewPrivate()
{
    // The helper is handed to the drop shadow's renderings, so it may be held longer than this
    // object lives. The null pointer tells it that the view is gone.
    m_camDepClippingUpdateHelper->m_viewPrivate = nullptr;
    // The camera may be held elsewhere (an animation): it must not reach the view any more.
    m_camera->internal_clearView();
}

zrf::OpenGLCapabilities ViewPrivate::viewerContextCapabilities(Viewer* viewer)
{
    // Without a viewer, context or capabilities a default constructed object is returned, so
    // callers need no null check of their own.
    zrf::OpenGLCapabilities capabilities;
    zrf::OpenGLContext* oglContext = viewer ? viewer->internal_zrfOpenGLContext() : nullptr;
    const zrf::OpenGLCapabilities* contextCapabilities = oglContext ? oglContext->capabilities() : nullptr;
    if (contextCapabilities) capabilities = *contextCapabilities;
    return capabilities;
}

zrf::Camera* ViewPrivate::zrfCamera() const
{
    return m_camera->internal_zrfCamera();
}

//--------------------------------------------------------------------------------------------------
// Models, viewer and capabilities
//--------------------------------------------------------------------------------------------------
bool ViewPrivate::canModelBeAddedToView(Model* model) const
{
    // Two questions in turn: can the model work with these capabilities, and do the other views
    // showing it have equal ones. Without a viewer the first is asked with default capabilities
    // and the second is skipped.
    if (!model) return false;
    zrf::OpenGLCapabilities capabilities;
    if (m_myViewer) capabilities = viewerContextCapabilities(m_myViewer);
    if (!model->internal_canAddToViewWithCapabilities(capabilities)) return false;
    if (!m_myViewer) return true;
    return capabilitiesCompatibleWithObservingViewers(model, capabilities);
}

bool ViewPrivate::capabilitiesCompatibleWithObservingViewers(const Model* model, const zrf::OpenGLCapabilities& capabilities) const
{
    for (size_t i = 0; i < model->internal_observingViewCount(); ++i)
    {
        View* observingView = model->internal_observingView(i);
        ZRF_ASSERT(observingView);
        if (!observingView) continue;
        Viewer* viewer = observingView->attachedViewer();
        // Equality is required, not just sufficient capabilities: a model shown on one context is
        // refused for another that differs, even if that one offers more. Views without a viewer
        // do not count.
        if (viewer && viewerContextCapabilities(viewer) != capabilities) return false;
    }
    return true;
}

bool ViewPrivate::canViewBeAttachedToViewer_checkView(Viewer* viewer) const
{
    // Once capabilities are recorded, a further viewer must match them exactly; before that any
    // viewer passes.
    if (m_viewerCapabilitiesRecorded) return viewerContextCapabilities(viewer) == m_viewerCapabilities;
    ZRF_ASSERT(m_myViewer == NULL);
    return true;
}

bool ViewPrivate::canViewBeAttachedToViewer_checkModels(Viewer* viewer) const
{
    // These are the two checks of canModelBeAddedToView, made for a viewer that is not attached
    // yet. Its capabilities are therefore passed in and m_myViewer is not consulted. One refusing
    // model is enough to refuse the viewer.
    const zrf::OpenGLCapabilities capabilities = viewerContextCapabilities(viewer);
    for (const zrf::ref<Model>& model : m_models)
    {
        if (model.isNull()) continue;
        if (!model->internal_canAddToViewWithCapabilities(capabilities)) return false;
        if (!capabilitiesCompatibleWithObservingViewers(model.p(), capabilities)) return false;
    }
    return true;
}

void ViewPrivate::attachToViewer(Viewer* viewer)
{
    // Nothing is checked here; the two canViewBeAttachedToViewer tests are left to the caller. The
    // pointer and the capabilities are set first because the highlighter set-up below reads both.
    m_myViewer = viewer;
    if (!m_viewerCapabilitiesRecorded)
    {
        m_viewerCapabilities = viewerContextCapabilities(viewer);
        m_viewerCapabilitiesRecorded = true;
    }
    setupPartHighlightingIfSupported();
    propagateViewCapablitiesToModels();
    m_detectVisiblePartsCallback->setupTargetFramebufferInRendering(m_viewerCapabilities, m_modelOverlayDetectVisiblePartsRendering.p());
    // The choice of composer depends on the context and, for the weighted average, on its sample
    // count. It is left to a frame, where the context is known to be current.
    m_needsTransparencyUpdate = true;
}

Viewer* ViewPrivate::attachedViewer() const
{
    return m_myViewer;
}

void ViewPrivate::propagateViewCapablitiesToModels()
{
    zrf::OpenGLCapabilities capabilities;
    // Without a viewer the models are told of desktop OpenGL 1.0 only and the flag stays false.
    // With one, the flag says whether framebuffer objects are available.
    capabilities.configureDesktopOpenGLSupport(1, 0, true);
    bool flag = false;
    if (m_myViewer)
    {
        capabilities = viewerContextCapabilities(m_myViewer);
        flag = capabilities.hasCapability(zrf::OpenGLCapabilities::FRAMEBUFFER_OBJECT);
    }
    for (zrf::ref<Model>& model : m_models)
    {
        if (model.notNull()) model->internal_setViewCapabilities(capabilities, flag);
    }
}

void ViewPrivate::setViewport(int x, int y, unsigned int width, unsigned int height)
{
    // Renderings that share the view camera set the same values more than once, which does no
    // harm. The overlay parts rendering is in each composed sequence, so the view camera is
    // reached even when a composer has taken the main rendering's place.
    for (unsigned int i = 0; i < m_renderSequence->renderingCount(); ++i)
    {
        zrf::Camera* camera = m_renderSequence->rendering(i)->camera();
        if (camera) camera->setViewport(x, y, width, height);
    }

    // These are told the size directly, whether or not they are in the sequence: a composer
    // without transparent parts, for one, is left out of it.
    if (m_partHighlighter.notNull()) m_partHighlighter->resize(x, y, width, height);
    if (m_transparencyComposer.notNull()) m_transparencyComposer->resize(x, y, width, height);
    if (m_dropShadow.notNull()) m_dropShadow->resize(width, height);
    // Done after the loop, so that the legends are laid out with the view camera already at its
    // new size.
    if (m_overlay->automaticLayoutOfModelItems()) m_overlay->internal_private()->resizeColorLegends();

    zrf::FramebufferObject* detectVisibleFramebuffer = m_modelOverlayDetectVisiblePartsRendering->targetFramebuffer();
    // The target can be null, for instance before attachToViewer has had it set up.
    if (detectVisibleFramebuffer) detectVisibleFramebuffer->resizeAttachedBuffers(width, height);

    for (zrf::ref<zrf::Rendering>& rendering : m_cameraOverrideRenderings)
    {
        // A rendering made since the sequence was last composed is not in it yet.
        rendering->camera()->setViewport(x, y, width, height);
        // The pixel exact projection follows from the size of the viewport, so it is set again
        // after the viewport.
        rendering->camera()->setProjectionAsPixelExact2D();
    }
}

//--------------------------------------------------------------------------------------------------
// Scenes and render sequence
//--------------------------------------------------------------------------------------------------
void ViewPrivate::updateRenderingsOnModelsAddedOrRemoved()
{
    // The scenes are emptied and filled again from m_models, so a removed model or one that
    // changed its pass or projection needs no special case. Transparency, sequence and clipping
    // are only marked here and brought up to date by the next frame.
    m_mainRendering->scene()->removeAllModels();
    m_secondPassModelsRendering->scene()->removeAllModels();
    m_modelOverlayPartsRendering->scene()->removeAllModels();
    m_modelOverlayDetectVisiblePartsRendering->scene()->removeAllModels();
    // The sequence may still hold the old renderings; m_needsRenderSequenceUpdate, set below, has
    // them dropped when it is next composed.
    m_cameraOverrideRenderings.clear();

    const zrf::Viewport* viewViewport = zrfCamera()->viewport();
    for (zrf::ref<Model>& model : m_models)
    {
        if (model.isNull()) continue;
        // A second pass model contributes only its main framework model. Its overlay and
        // visibility models are not used, and the test for 2D projection is never reached.
        if (m_secondPassModels.contains(model.p()))
        {
            zrf::Model* zrfModel = model->internal_zrfModel();
            if (zrfModel) m_secondPassModelsRendering->scene()->addModel(zrfModel);
            continue;
        }

        zrf::Model* zrfModel = model->internal_zrfModel();
        zrf::Model* overlayPartsModel = model->internal_zrfModelForOverlayParts();
        zrf::Model* detectVisibleModel = model->internal_zrfModelForOverlayDetectVisibleParts();
        if (model->use2dPixelProjection())
        {
            // A model in 2D pixels gets its own scene and camera, because the shared camera
            // carries the view's projection. The rendering clears depth only and so lies over the
            // picture drawn before it. The model's visibility model is not used here.
            zrf::ref<zrf::Scene> scene = new zrf::Scene;
            if (overlayPartsModel) scene->addModel(overlayPartsModel);
            if (zrfModel) scene->addModel(zrfModel);

            zrf::ref<zrf::Camera> camera = new zrf::Camera;
            camera->setViewport(viewViewport->x(), viewViewport->y(), viewViewport->width(), viewViewport->height());
            camera->setProjectionAsPixelExact2D();

            zrf::ref<zrf::Rendering> rendering = new zrf::Rendering(zrf::String());
            rendering->setRenderingName("cameraOverrideRendering");
            rendering->setScene(scene.p());
            rendering->setCamera(camera.p());
            rendering->setClearMode(zrf::Viewport::CLEAR_DEPTH);
            m_cameraOverrideRenderings.push_back(rendering.p());
        }
        else
        {
            // Any other model is spread over up to three scenes, and each of its framework models
            // may be null.
            if (overlayPartsModel) m_modelOverlayPartsRendering->scene()->addModel(overlayPartsModel);
            if (detectVisibleModel) m_modelOverlayDetectVisiblePartsRendering->scene()->addModel(detectVisibleModel);
            if (zrfModel) m_mainRendering->scene()->addModel(zrfModel);
        }
    }

    propagateViewCapablitiesToModels();
    m_overlay->internal_private()->updateZrfOverlayItems();
    updatePartHighlighting();

    m_needsTransparencyUpdate = true;
    m_needsRenderSequenceUpdate = true;
    // UNKNOWN equals neither state that can be evaluated, so the next frame configures clipping
    // again in the models, including those just added.
    m_viewClippingState = VIEW_CLIPPING_UNKNOWN;
}

void ViewPrivate::composeRenderSequence()
{
    // The composer gives back the renderings it redirected only in this call; emptying the
    // sequence alone would leave them redirected. It therefore stands before removeAllRenderings.
    if (m_transparencyComposer.notNull()) m_transparencyComposer->removeRenderingsFromSequence(m_renderSequence.p());
    m_renderSequence->removeAllRenderings();

    if (m_backgroundRendering.notNull()) m_renderSequence->addRendering(m_backgroundRendering.p());

    bool composerActive = false;
    // A composer without transparent parts is passed over and the main rendering draws the scene
    // itself: 10 opaque parts leave composerActive false, and a single transparent one switches it
    // to true.
    if (m_transparencyComposer.notNull() && m_transparentPartsModel.notNull() && m_transparentPartsModel->partCount() > 0)
    {
        m_transparencyComposer->addRenderingsToSequence(m_renderSequence.p());
        composerActive = true;
    }
    else
    {
        // A composer may have pointed the background at a framebuffer of its own; null sends it
        // back to the default target.
        if (m_backgroundRendering.notNull()) m_backgroundRendering->setTargetFramebuffer(nullptr);
        ZRF_ASSERT(m_mainRendering.notNull());
        m_renderSequence->addRendering(m_mainRendering.p());
    }

    if (m_dropShadow.notNull())
    {
        // This is set again on each composition, since the answer changes when the first
        // transparent part arrives or the last one leaves.
        m_dropShadow->enableDepthRendering(composerActive);
        m_dropShadow->setCameraDependentObjectInRenderings(m_camDepClippingUpdateHelper.p());
        m_dropShadow->addRenderingsToSequence(m_renderSequence.p());
    }
    if (m_partHighlighter.notNull()) m_partHighlighter->addRenderingsToSequence(m_renderSequence.p());

    // The layers above the scene start here, and the order of the calls is the order of drawing.
    // The second pass is added only if it has models, while the two overlay renderings are added
    // even when empty. The view's overlay comes last and so covers the rest.
    m_renderSequence->addRendering(m_modelOverlayDetectVisiblePartsRendering.p());
    if (!m_secondPassModels.empty()) m_renderSequence->addRendering(m_secondPassModelsRendering.p());
    m_renderSequence->addRendering(m_modelOverlayPartsRendering.p());
    for (zrf::ref<zrf::Rendering>& rendering : m_cameraOverrideRenderings) m_renderSequence->addRendering(rendering.p());
    m_renderSequence->addRendering(m_overlay->internal_private()->rendering());
}

void ViewPrivate::setBackground(const Background& background)
{
    m_background = background;

    // The gradient needs shaders, so without a viewer or on a context without them the view uses
    // the single top colour.
    const bool shaderPipeline = m_myViewer && viewerContextCapabilities(m_myViewer).supportsShaderBasedPipeline();
    const Color3f top = background.topColor();
    const Color3f bottom = background.bottomColor();
    if (!(top == bottom) && shaderPipeline)
    {
        zrf::SingleQuadRenderingGenerator generator(m_viewerCapabilities, zrf::String());
        // With the depth test disabled OpenGL neither rejects the quad nor writes its depth, so
        // the scene is drawn over it at whatever distance it lies.
        generator.setRenderState(new zrf::RenderStateDepth(false, zrf::RenderStateDepth::LESS, true));
        generator.setUniform(new zrf::UniformFloat("u_topColor", zrf::Color4f(top.r(), top.g(), top.b(), 1.0f)));
        generator.setUniform(new zrf::UniformFloat("u_bottomColor", zrf::Color4f(bottom.r(), bottom.g(), bottom.b(), 1.0f)));
        generator.addFragmentShaderCode(zrf::ShaderSourceProvider::instance()->getSourceFromRepository(
            zrf::ShaderSourceRepository::fs_GradientTopBottom, m_viewerCapabilities));
        m_backgroundRendering = generator.generate();

        // The generated rendering has no camera: it gets one over the main rendering's viewport.
        const zrf::Viewport* mainViewport = m_mainRendering->camera()->viewport();
        zrf::ref<zrf::Camera> backgroundCamera = new zrf::Camera;
        backgroundCamera->setViewport(mainViewport->x(), mainViewport->y(), mainViewport->width(), mainViewport->height());
        backgroundCamera->viewport()->setClearColor(zrf::Color4f(zrf::Color3::RED));
        m_backgroundRendering->setCamera(backgroundCamera.p());
        m_backgroundRendering->setRenderingName("Background Rendering");
        m_backgroundRendering->setClearMode(zrf::Viewport::CLEAR_COLOR_DEPTH);
        // The clearing moves to the background rendering, which is drawn first. If the main
        // rendering cleared as well, it would wipe out the gradient.
        m_mainRendering->setClearMode(zrf::Viewport::DO_NOT_CLEAR);
    }
    else
    {
        // This is the viewport of the shared view camera. The branch also undoes an earlier
        // gradient: its rendering goes and the main rendering takes the clearing back.
        m_mainRendering->camera()->viewport()->setClearColor(zrf::Color4f(top.r(), top.g(), top.b(), 1.0f));
        m_backgroundRendering = nullptr;
        m_mainRendering->setClearMode(zrf::Viewport::CLEAR_COLOR_DEPTH);
    }

    composeRenderSequence();
}

//--------------------------------------------------------------------------------------------------
// One frame
//--------------------------------------------------------------------------------------------------
void ViewPrivate::renderView()
{
    // Without a viewer, or if the context cannot be made current, the frame is dropped silently.
    // The first error check picks up what earlier OpenGL calls left behind, so that errors found
    // by the second belong to this frame.
    if (!m_myViewer || !m_myViewer->internal_makeOpenGLContextCurrent()) return;
    zrf::OpenGLContext* oglContext = m_myViewer->internal_zrfOpenGLContext();
    ZRF_CHECK_OGL(oglContext);
    renderViewContents();
    ZRF_CHECK_OGL(oglContext);
}

void ViewPrivate::renderViewContents()
{
    zrf::OpenGLContext* oglContext = m_myViewer ? m_myViewer->internal_zrfOpenGLContext() : nullptr;
    // Drawing without a current, valid context would call OpenGL through nothing.
    ZRF_ASSERT_RETURN(oglContext);
    ZRF_ASSERT_RETURN(oglContext->isCurrent());
    ZRF_ASSERT_RETURN(oglContext->isContextValid());

    m_frameTimer.restart();

    // Clipping comes first, since a model that changes when clipping is switched on or off needs
    // the sequence filled again, and the flag is read further down in this same frame.
    if (evaluateAndConfigureViewRelatedClippingInAllModels()) m_needsRenderSequenceUpdate = true;
    // Updates can change the bounding boxes of the models, so they run before the near and far
    // planes are fitted to them.
    preRenderUpdateOfModels();
    m_timeUpdateModels = m_frameTimer.lapTime();

    setupCameraAutoClip();

    // While a frame is being captured both rebuilds are put off. Their flags stay set, so the
    // first frame after the capture catches up.
    if (m_needsTransparencyUpdate && !m_capturingFrame)
    {
        updateTransparencyComposer();
        m_needsTransparencyUpdate = false;
    }
    if (m_needsRenderSequenceUpdate && !m_capturingFrame)
    {
        ++m_renderSequenceUpdateCount;
        // The part lists are filled before the sequence is composed, because composeRenderSequence
        // counts the transparent parts to choose between the composer and the main rendering.
        if (m_partHighlighter.notNull()) updatePartHighlighting();
        if (m_transparencyComposer.notNull()) updatePartTransparency();
        if (m_dropShadow.notNull()) updateDropShadowModel();
        composeRenderSequence();
        m_needsRenderSequenceUpdate = false;
    }

    if (m_partHighlighter.notNull()) m_partHighlighter->prepareForRedraw();
    if (m_transparencyComposer.notNull()) m_transparencyComposer->prepareForRedraw();
    if (m_dropShadow.notNull()) m_dropShadow->prepareForRedraw();

    if (m_overlay->internal_private()->debugInfoEnabled()) updateDebugInfo();

    // The planes have to be in the models before the camera transformation is applied to them, and
    // both have to be done before anything is drawn.
    applyViewClippingPlanesToAllModels();
    applyCameraTransformationToClippingPlanesInAllModels(*zrfCamera());
    // This lap starts after the model updates, so it also contains the plane fitting, the rebuilds
    // and the debug text. With laps of 2, 1 and 12 ms the total comes to about 15 ms.
    m_timeUpdateItems = m_frameTimer.lapTime();

    m_renderSequence->render(oglContext);

    m_timeRenderSequence = m_frameTimer.lapTime();
    m_timeTotal = m_frameTimer.time();
}

bool ViewPrivate::preRenderUpdateOfModels()
{
    bool anyChanged = false;
    for (zrf::ref<Model>& model : m_models)
    {
        // The loop does not stop at the first change, because each model needs its update for this
        // frame.
        if (model.notNull() && model->internal_preRenderUpdateModel(*m_ownerView, m_myViewer ? m_myViewer->internal_zrfOpenGLContext() : nullptr))
        {
            anyChanged = true;
        }
    }
    if (anyChanged)
    {
        m_overlay->internal_private()->updateZrfOverlayItems();
        // renderViewContents reads the flag later in the same frame, so changed parts are sorted
        // before they are drawn unless a capture is running.
        m_needsRenderSequenceUpdate = true;
    }
    return anyChanged;
}

void ViewPrivate::setupCameraAutoClip()
{
    const int mode = m_camera->internal_autoClipMode();
    // Mode 0 leaves the planes of the camera alone.
    if (m_mainRendering.isNull() || mode == 0) return;

    zrf::BoundingBox box;
    for (zrf::ref<Model>& model : m_models)
    {
        if (model.notNull() && !model->use2dPixelProjection()) box.add(Convert::toZrfBoundingBox(model->boundingBox()));
    }
    if (!box.isValid()) return;

    const double nearDistance = m_camera->internal_autoClipNearDistance();
    zrf::Camera* camera = zrfCamera();
    // Skips the fit when nothing it depends on has changed. The stored projection is the one the
    // last fit produced, so the comparison also fails when the projection was set elsewhere since,
    // and the planes are fitted again.
    if (m_autoClipFitted && m_autoClipFittedMode == mode && m_autoClipFittedDistance == nearDistance &&
        m_autoClipFittedBox.min() == box.min() && m_autoClipFittedBox.max() == box.max() &&
        m_autoClipFittedViewMatrix == camera->viewMatrix() && m_autoClipFittedProjectionMatrix == camera->projectionMatrix())
    {
        return;
    }

    camera->setClipPlanesFromBoundingBox(box, nearDistance);
    // A fixed near distance at or beyond the far plane in force (a box the planes could not be fitted to)
    // keeps the planes as they are.
    if (mode == 2 && zrf::CameraLimits::isUsablePerspectivePlanes(nearDistance, camera->farPlane()))
    {
        const double farPlane = camera->farPlane();
        if (camera->projection() == zrf::Camera::PERSPECTIVE)
            camera->setProjectionAsPerspective(camera->fieldOfViewYDeg(), nearDistance, farPlane);
        else
            camera->setProjectionAsOrtho(camera->frontPlaneFrustumHeight(), nearDistance, farPlane);
    }

    // Recorded after the near plane may have been replaced, so that the stored matrix is the final
    // one. Recorded earlier, it would differ in the next frame and force a new fit each time.
    m_autoClipFitted = true;
    m_autoClipFittedMode = mode;
    m_autoClipFittedDistance = nearDistance;
    m_autoClipFittedBox = box;
    m_autoClipFittedViewMatrix = camera->viewMatrix();
    m_autoClipFittedProjectionMatrix = camera->projectionMatrix();
}

bool ViewPrivate::evaluateAndConfigureViewRelatedClippingInAllModels()
{
    // A drop shadow counts as clipping even when there are no planes, since it can bring a
    // clipping plane of its own.
    const ViewClippingState state =
        (m_clipping->planeCount() > 0 || m_dropShadow.notNull()) ? VIEW_CLIPPING_ACTIVE : VIEW_CLIPPING_NONE;
    // Only a change of state reaches the models: a second plane keeps ACTIVE and returns false,
    // while removing the last one without a shadow gives NONE and configures them again.
    if (state == m_viewClippingState) return false;
    m_viewClippingState = state;

    zrf::OpenGLContext* oglContext = m_myViewer ? m_myViewer->internal_zrfOpenGLContext() : nullptr;
    bool anyChanged = false;
    for (zrf::ref<Model>& model : m_models)
    {
        if (model.isNull())
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "model", nullptr);
            continue;
        }
        if (model->internal_detectAndConfigureViewClippingInModel(*m_ownerView, oglContext)) anyChanged = true;
    }
    return anyChanged;
}

void ViewPrivate::applyViewClippingPlanesToAllModels()
{
    const size_t planeCount = m_clipping->planeCount();
    // With neither planes nor a shadow the models get null for both arguments, so that planes
    // passed in earlier frames are not left standing.
    if (planeCount == 0 && m_dropShadow.isNull())
    {
        for (zrf::ref<Model>& model : m_models)
        {
            if (model.notNull()) model->internal_applyViewClippingPlanesBeforeRendering(nullptr, nullptr);
        }
        return;
    }

    // The set is replaced only when the clipping differs from it, so between changes the models
    // receive the same object in each frame. A change makes a new set and leaves the old one
    // unedited, as a model may still hold it.
    if (!appliedClipPlaneSetMatchesClipping())
    {
        zrf::ref<zrf::ClipPlaneSet> planeSet = new zrf::ClipPlaneSet;
        for (size_t i = 0; i < planeCount; ++i)
        {
            const Plane& plane = m_clipping->plane(i);
            planeSet->addPlane(zrf::Plane(plane.A(), plane.B(), plane.C(), plane.D()));
        }
        // The rule is copied only when there are planes. appliedClipPlaneSetMatchesClipping makes
        // the same exception; if the two disagreed, an empty set could be found different and made
        // again in each frame.
        if (planeCount > 0) planeSet->setMustBeBehindAllPlanesToClip(m_clipping->mustBeBehindAllPlanesToClip());
        m_appliedClipPlaneSet = planeSet;
    }

    const zrf::Plane* shadowPlane = nullptr;
    if (m_dropShadow.notNull())
    {
        const zrf::Plane plane = m_dropShadow->currentShadowClippingPlane();
        if (plane.isValid())
        {
            // The plane object is made once and then overwritten, so its address stays the same
            // while its values follow the shadow. Without a valid shadow plane the models get null
            // for it.
            if (m_appliedShadowPlane.isNull())
                m_appliedShadowPlane = new zrf::Plane(plane);
            else
                *m_appliedShadowPlane = plane;
            shadowPlane = m_appliedShadowPlane.p();
        }
    }

    for (zrf::ref<Model>& model : m_models)
    {
        // With a shadow but no planes the set passed here is empty, not null.
        if (model.notNull()) model->internal_applyViewClippingPlanesBeforeRendering(m_appliedClipPlaneSet.p(), shadowPlane);
    }
}

bool ViewPrivate::appliedClipPlaneSetMatchesClipping() const
{
    const size_t planeCount = m_clipping->planeCount();
    if (m_appliedClipPlaneSet.isNull() || m_appliedClipPlaneSet->planeCount() != planeCount) return false;
    const bool mustBeBehindAll = planeCount > 0 && m_clipping->mustBeBehindAllPlanesToClip();
    if (m_appliedClipPlaneSet->mustBeBehindAllPlanesToClip() != mustBeBehindAll) return false;
    // A coefficient that is not a number equals itself here, so that such a plane is not made again every frame.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (size_t i = 0; i < planeCount; ++i)
    {
        const Plane& plane = m_clipping->plane(i);
        const zrf::Plane& applied = m_appliedClipPlaneSet->plane(i);
        // Coefficients are compared exactly, so even the smallest move of a plane reaches the
        // models. The order counts too: swapping two different planes makes a new set.
        if (!same(applied.A(), plane.A()) || !same(applied.B(), plane.B()) || !same(applied.C(), plane.C()) ||
            !same(applied.D(), plane.D()))
        {
            return false;
        }
    }
    return true;
}

void ViewPrivate::applyCameraTransformationToClippingPlanesInAllModels(const zrf::Camera& camera)
{
    // Done in each frame, since the camera can move while the plane set stays the same object.
    for (zrf::ref<Model>& model : m_models)
    {
        if (model.notNull()) model->internal_applyCameraTransformationToClippingPlanes(camera);
    }
}

} // namespace vis
} // namespace orv
