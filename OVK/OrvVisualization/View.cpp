/*
 * Public face of a view: it checks arguments and keeps the model lists, and passes rendering,
 * capture and viewport work to ViewPrivate, which holds the state. Changes to the models are told
 * both to the private renderings and to the model itself, which keeps its own record of the views
 * it is in. Settings are mostly stored at once and, where rendering depends on them, flagged for
 * the next frame. A viewer has to be attached before anything can be drawn, and detached again
 * before the view is deleted.
 */
#include "OrvVisualization/View.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/Constants.h"
#include "OrvCore/Convert.h"
#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/Overlay_p.h"
#include "OrvVisualization/PerformanceInfo.h"
#include "OrvVisualization/TransparencyMode.h"
#include "OrvVisualization/View_p.h"
#include "OrvVisualization/Viewer.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibViewing/zrfPartHighlighter.h"
#include "LibViewing/zrfPerformanceInfo.h"
#include "LibViewing/zrfRenderSequence.h"

namespace orv {
namespace vis {

// ViewPrivate receives this view while m_pimpl is still unset, so its constructor must not call
// back into View methods that go through m_pimpl.
View::View() : m_pimpl(new ViewPrivate(this))
{
}

View::~View()
{
    ZRF_ASSERT_MSG(m_pimpl->attachedViewer() == NULL, "A View that still has an attached Viewer cannot be deleted");

    // Models are counted and may outlive the view, so each one has to drop its pointer to this
    // view before the lists are cleared.
    for (zrf::ref<Model>& model : m_pimpl->m_models)
    {
        if (model.notNull()) model->internal_removeView(this);
    }
    m_pimpl->m_models.clear();
    m_pimpl->m_secondPassModels.clear();
    // Runs after the lists are emptied, so the renderings are updated against a view without
    // models. m_pimpl is still alive here, as members are destroyed after this body.
    m_pimpl->updateRenderingsOnModelsAddedOrRemoved();
}

// Going on after a null model would list it, and every later step would call it. A model of other
// capabilities, or one listed already, is still added when the assertion action lets execution go on.
bool View::checkModelToAdd(Model* model) const
{
    if (!model)
    {
        ZRF_ASSERT_MSG(model, "Model pointer cannot be NULL");
        return false;
    }
    ZRF_ASSERT_MSG(m_pimpl->canModelBeAddedToView(model),
                   "Model cannot be added to the view. Its contents were produced for a view with different capabilities.\n\n"
                   "You should add the model to the view before adding contents to the model.");
    ZRF_ASSERT_MSG(modelIndex(model) == UNDEFINED_SIZE_T, "Model already added to the view.");
    return true;
}

void View::addModel(Model* model)
{
    if (!checkModelToAdd(model)) return;

    // The model is listed before it is told about the view, so anything it does in
    // internal_addView() already finds it in the view.
    m_pimpl->m_models.push_back(model);
    m_pimpl->updateRenderingsOnModelsAddedOrRemoved();
    model->internal_addView(this);
}

void View::addSecondPassModel(Model* model)
{
    if (!checkModelToAdd(model)) return;

    m_pimpl->m_models.push_back(model);
    // A second-pass model sits in both lists. The main list stays complete, so counting, lookup,
    // bounding box and removal need not look at the second one.
    m_pimpl->m_secondPassModels.push_back(model);
    m_pimpl->updateRenderingsOnModelsAddedOrRemoved();
    model->internal_addView(this);
}

void View::removeModel(Model* model)
{
    // A model that is not listed gets no internal_removeView() call, though the renderings are
    // updated either way.
    if (m_pimpl->m_models.contains(model))
    {
        // Held until the lists have let go of it, so that the model outlives the calls on it.
        zrf::ref<Model> keep = model;
        model->internal_removeView(this);
        m_pimpl->m_models.erase(model);
        m_pimpl->m_secondPassModels.erase(model);
    }
    m_pimpl->updateRenderingsOnModelsAddedOrRemoved();
}

void View::removeAllModels()
{
    for (zrf::ref<Model>& model : m_pimpl->m_models)
    {
        if (model.notNull()) model->internal_removeView(this);
    }
    // Cleared once the loop is done, because the loop walks this same list by reference.
    m_pimpl->m_models.clear();
    m_pimpl->m_secondPassModels.clear();
    m_pimpl->updateRenderingsOnModelsAddedOrRemoved();
}

size_t View::modelCount() const
{
    return m_pimpl->m_models.size();
}

Model* View::model(size_t index)
{
    ZRF_ASSERT_RETURN_VALUE(index < m_pimpl->m_models.size(), nullptr);
    return m_pimpl->m_models[index].p();
}

const Model* View::model(size_t index) const
{
    // Model indices start at 0: with three models, 2 is the last valid one and 3 fails the
    // assertion, giving null if execution goes on.
    ZRF_ASSERT_RETURN_VALUE(index < m_pimpl->m_models.size(), nullptr);
    return m_pimpl->m_models[index].p();
}

size_t View::modelIndex(const Model* model) const
{
    return m_pimpl->m_models.indexOf(model);
}

Camera* View::camera()
{
    // The check lives in the const overload. Casting the const away is allowed because this
    // overload is called on a non-const view; overlay() and clipping() work the same way.
    return const_cast<Camera*>(static_cast<const View*>(this)->camera());
}

const Camera* View::camera() const
{
    // When the assertion action lets execution go on, the caller receives a null pointer.
    if (m_pimpl->m_camera.isNull()) zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "m_pimpl->m_camera", nullptr);
    return m_pimpl->m_camera.get();
}

Overlay* View::overlay()
{
    return const_cast<Overlay*>(static_cast<const View*>(this)->overlay());
}

const Overlay* View::overlay() const
{
    if (m_pimpl->m_overlay.isNull()) zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "m_overlay", nullptr);
    return m_pimpl->m_overlay.get();
}

Clipping* View::clipping()
{
    return const_cast<Clipping*>(static_cast<const View*>(this)->clipping());
}

const Clipping* View::clipping() const
{
    if (m_pimpl->m_clipping.isNull()) zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "m_clipping", nullptr);
    return m_pimpl->m_clipping.get();
}

BoundingBox View::boundingBox() const
{
    BoundingBox box;
    for (const zrf::ref<Model>& model : m_pimpl->m_models)
    {
        // Null entries are skipped, and a model left out here still counts in modelCount().
        if (model.notNull() && !model->use2dPixelProjection()) box.add(model->boundingBox());
    }
    return box;
}

void View::setBackground(const Background& background)
{
    m_pimpl->setBackground(background);
}

Background View::background() const
{
    return m_pimpl->m_background;
}

void View::setHaloColor(const Color3f& color)
{
    m_pimpl->m_haloColor = color;
    // The highlighter may not exist yet, so the colour is also kept in m_haloColor, which is what
    // haloColor() reads.
    if (m_pimpl->m_partHighlighter.notNull()) m_pimpl->m_partHighlighter->setHighlightColor(Convert::toZrfColor3f(color));
}

Color3f View::haloColor() const
{
    return m_pimpl->m_haloColor;
}

void View::setTransparencyMode(const TransparencyMode& mode)
{
    m_pimpl->m_transparencyMode = mode;
    // The mode is just stored and flagged, so it can be set before a viewer is attached. Setting
    // an equal mode raises the flag as well.
    m_pimpl->m_needsTransparencyUpdate = true;
}

TransparencyMode View::transparencyMode() const
{
    return m_pimpl->m_transparencyMode;
}

bool View::enableDropShadow(bool enable)
{
    return m_pimpl->enableDropShadow(enable);
}

bool View::isDropShadowEnabled() const
{
    // The shadow object itself is the state; there is no separate flag to keep in step with it.
    return m_pimpl->m_dropShadow.notNull();
}

void View::attachToViewer(Viewer* viewer)
{
    if (!viewer)
    {
        // Going on would record the capabilities of no viewer for the view's life.
        ZRF_ASSERT_MSG(viewer, "Viewer pointer cannot be NULL");
        return;
    }
    // Two separate checks: this one compares the viewer with what the view recorded at an earlier
    // attachment, the next one with what the models were built for. A view without such a record
    // can still fail the second because of its models.
    ZRF_ASSERT_MSG(m_pimpl->canViewBeAttachedToViewer_checkView(viewer),
                   "View cannot be attached to the specified viewer. The view has previously been attached to a viewer with "
                   "different capabilities.");
    ZRF_ASSERT_MSG(m_pimpl->canViewBeAttachedToViewer_checkModels(viewer),
                   "View cannot be attached to the specified viewer. The view contents (models) are not compatible with the "
                   "viewer's capabilities.");
    m_pimpl->attachToViewer(viewer);
}

void View::detachFromViewer()
{
    // Clears the pointer that the destructor asserts on. The viewer is not notified from here.
    m_pimpl->m_myViewer = nullptr;
}

Viewer* View::attachedViewer()
{
    return m_pimpl->m_myViewer;
}

const Viewer* View::attachedViewer() const
{
    return m_pimpl->m_myViewer;
}

void View::requestRedraw()
{
    if (m_pimpl->m_myViewer) m_pimpl->m_myViewer->internal_requestRedraw();
}

void View::requestImmediateRedraw()
{
    if (m_pimpl->m_myViewer) m_pimpl->m_myViewer->internal_requestImmediateRedraw();
}

void View::renderViewInAttachedViewer()
{
    m_pimpl->renderView();
}

bool View::renderToImage(unsigned int width, unsigned int height, Image* image)
{
    // Zero sizes are refused before any OpenGL work. The overload without a size takes it from the
    // viewport, so its zero check is made later, in ViewPrivate.
    ZRF_ASSERT_RETURN_VALUE(width > 0 && height > 0, false);
    ZRF_ASSERT_RETURN_VALUE(image, false);
    return m_pimpl->renderViewToImage(width, height, image);
}

bool View::renderToImage(Image* image)
{
    ZRF_ASSERT_RETURN_VALUE(image, false);
    return m_pimpl->renderViewToImage(image);
}

const unsigned char* View::framebufferData()
{
    return m_pimpl->offscreenFramebuffer();
}

bool View::regionClosestVertex(int x, int y, unsigned int width, unsigned int height, Vec3d* closest)
{
    return m_pimpl->regionClosestVertex(x, y, width, height, closest);
}

void View::lastRenderingPerformanceInfo(PerformanceInfo* info) const
{
    ZRF_ASSERT_RETURN(info);
    ZRF_ASSERT_RETURN(m_pimpl->m_myViewer);

    // The figures are copied out one by one, so the caller's struct does not change when a later
    // frame updates this record.
    const zrf::PerformanceInfo& record = m_pimpl->m_renderSequence->performanceInfo();
    info->totalDrawTime = record.totalDrawTime;
    info->averageTotalDrawTime = record.averageTotalDrawTime();
    info->computeVisiblePartsTime = record.computeVisiblePartsTime;
    info->buildRenderQueueTime = record.buildRenderQueueTime;
    info->sortRenderQueueTime = record.sortRenderQueueTime;
    info->renderEngineTime = record.renderEngineTime;
    info->renderingCount = m_pimpl->m_renderSequence->renderingCount();
    info->visiblePartsCount = record.visiblePartsCount;
    info->renderedPartsCount = record.renderedPartsCount;
    info->vertexCount = record.vertexCount;
    info->triangleCount = record.triangleCount;
    info->openGLPrimitiveCount = record.openGLPrimitiveCount;
    info->applyRenderStateCount = record.applyRenderStateCount;
    info->shaderProgramChangeCount = record.shaderProgramChangesCount;

    zrf::OpenGLContext* oglContext = m_pimpl->m_myViewer->internal_zrfOpenGLContext();
    zrf::OpenGLResourceManager* resources = oglContext ? oglContext->resourceManager() : nullptr;
    if (resources)
    {
        info->bufferObjectCount = resources->bufferObjectCount();
        // Bytes to units of 1024 x 1024. The cast comes before the division to keep the fraction:
        // 1572864 bytes give 1.5, not 1.
        info->bufferObjectMemoryMB = static_cast<double>(resources->bufferObjectMemoryUsage()) / (1024.0 * 1024.0);
    }
}

void View::setModelOpenGLCapabilitiesFromView(Model* model) const
{
    if (!model)
    {
        ZRF_ASSERT_MSG(model, "Model pointer cannot be NULL");
        return;
    }
    ZRF_ASSERT_MSG(m_pimpl->canModelBeAddedToView(model),
                   "Cannot setup Model from the View OpenGL capabilities. Its contents were produced for a view with different "
                   "capabilities.\n\nYou should add the model to the view before adding contents to the model.");

    Viewer* viewer = m_pimpl->m_myViewer;
    // Without a viewer the model is given default-constructed capabilities and a false flag; with
    // one, the flag tells whether the context has framebuffer objects.
    zrf::OpenGLCapabilities capabilities;
    bool flag = false;
    if (viewer)
    {
        capabilities = ViewPrivate::viewerContextCapabilities(viewer);
        flag = capabilities.hasCapability(zrf::OpenGLCapabilities::FRAMEBUFFER_OBJECT);
    }
    model->internal_setViewCapabilities(capabilities, flag);
}

void View::internal_handleNotificationFromModel(Model::NotifyAction action)
{
    if (action != Model::MODEL_CHANGED) return;
    // Overlay items are refreshed at once, while the render sequence is only flagged, so several
    // model changes between two frames share one rebuild.
    m_pimpl->m_overlay->internal_private()->updateZrfOverlayItems();
    m_pimpl->m_needsRenderSequenceUpdate = true;
}

void View::internal_setViewport(int x, int y, unsigned int width, unsigned int height)
{
    // Passes the rectangle on unchanged; the size set here is the one that renderToImage() without
    // a size and framebufferData() later read back.
    m_pimpl->setViewport(x, y, width, height);
}

ViewPrivate* View::internal_viewPrivate()
{
    return m_pimpl.get();
}

const ViewPrivate* View::internal_viewPrivate() const
{
    return m_pimpl.get();
}

} // namespace vis
} // namespace orv
