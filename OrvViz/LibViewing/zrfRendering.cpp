/*
 * Draws one scene through one camera: it finds the visible parts, binds the target, clears the
 * viewport, fills and sorts a render queue, hands it to the render engine and draws the overlay
 * items on top. The order is fixed, as each step reads what the one before it left in the visible
 * parts list, the queue or the OpenGL state. Overlay layout is computed afresh from the current
 * viewport for drawing, picking and rectangle queries, so these agree as long as viewport and
 * items stay the same. Ray picking goes through the scene's models and needs no OpenGL context.
 */
#include "LibViewing/zrfRendering.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfTimer.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniformSet.h"
#include "LibViewing/zrfCullSettings.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfHitItemCollection.h"
#include "LibViewing/zrfModel.h"
#include "LibViewing/zrfPartRenderHintCollection.h"
#include "LibViewing/zrfRayIntersectSpec.h"
#include "LibViewing/zrfRenderQueue.h"
#include "LibViewing/zrfRenderQueueBuilder.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfScene.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace zrf {

namespace {
const unsigned int kRenderingScissorTest = 0x0C11; // GL_SCISSOR_TEST
const unsigned int kRenderingScissorBox = 0x0C10;  // GL_SCISSOR_BOX

// Gives debugString() a readable mode; a value outside the enumerators yields an empty string.
const char* renderingClearModeName(Viewport::ClearMode mode)
{
    switch (mode)
    {
        case Viewport::DO_NOT_CLEAR: return "DO_NOT_CLEAR";
        case Viewport::CLEAR_COLOR: return "CLEAR_COLOR";
        case Viewport::CLEAR_DEPTH: return "CLEAR_DEPTH";
        case Viewport::CLEAR_STENCIL: return "CLEAR_STENCIL";
        case Viewport::CLEAR_COLOR_DEPTH: return "CLEAR_COLOR_DEPTH";
        case Viewport::CLEAR_COLOR_STENCIL: return "CLEAR_COLOR_STENCIL";
        case Viewport::CLEAR_DEPTH_STENCIL: return "CLEAR_DEPTH_STENCIL";
        case Viewport::CLEAR_COLOR_DEPTH_STENCIL: return "CLEAR_COLOR_DEPTH_STENCIL";
    }
    return "";
}
} // namespace

// Compares the priority alone, so that a stable sort leaves items of equal priority in layout
// order.
bool sortByPriority(const std::pair<int, OverlayItemLayout>& a, const std::pair<int, OverlayItemLayout>& b)
{
    return a.first < b.first;
}

// A new rendering has its own camera but no scene, and draws to the default window framebuffer.
// The part limit starts at the largest size_t, which works as no limit.
Rendering::Rendering(const String& renderingName)
    : m_renderingName(renderingName),
      m_camera(new Camera),
      m_useCurrentFramebuffer(false),
      m_overlayItemMargin(3),
      m_visibleParts(new PartRenderHintCollection),
      m_renderQueue(new RenderQueue),
      m_renderQueueSorter(new RenderQueueSorterBasic(RenderQueueSorterBasic::MINIMAL)),
      m_enableMask(0xFFFFFFFFu),
      m_clearMode(Viewport::CLEAR_COLOR_DEPTH),
      m_cullSettings(new CullSettings),
      m_maxNumPartsToDraw(std::numeric_limits<size_t>::max()),
      m_enablePerformanceTiming(true),
      m_logger(LogManager::instance()->logger("orv.zrf"))
{
}

Rendering::~Rendering() = default;

void Rendering::setScene(Scene* scene)
{
    m_scene = scene;
    // The list was filled from the former scene, so its entries must not outlive the change.
    m_visibleParts->removeAll();
}

Scene* Rendering::scene()
{
    return m_scene.p();
}

const Scene* Rendering::scene() const
{
    return m_scene.p();
}

void Rendering::setCamera(Camera* camera)
{
    m_camera = camera;
}

Camera* Rendering::camera()
{
    return m_camera.p();
}

const Camera* Rendering::camera() const
{
    return m_camera.p();
}

void Rendering::setTargetFramebuffer(FramebufferObject* framebuffer)
{
    // Null is valid: render() then uses the default window framebuffer, or the bound one if
    // m_useCurrentFramebuffer is set.
    m_targetFramebuffer = framebuffer;
}

FramebufferObject* Rendering::targetFramebuffer()
{
    return m_targetFramebuffer.p();
}

void Rendering::setRenderQueueSorter(RenderQueueSorter* sorter)
{
    // With a null sorter, render() skips sorting and draws the queue in the order it was built.
    m_renderQueueSorter = sorter;
}

RenderQueueSorter* Rendering::renderQueueSorter()
{
    return m_renderQueueSorter.p();
}

void Rendering::setEffectOverride(Effect* effect)
{
    m_effectOverride = effect;
}

Effect* Rendering::effectOverride()
{
    return m_effectOverride.p();
}

void Rendering::setRenderingCallbackPreRenderParts(RenderingCallback* callback)
{
    m_renderingCallbackPreRenderParts = callback;
}

CullSettings* Rendering::cullSettings()
{
    return m_cullSettings.p();
}

const CullSettings* Rendering::cullSettings() const
{
    return m_cullSettings.p();
}

void Rendering::clearMaxNumPartsToDraw()
{
    m_maxNumPartsToDraw = std::numeric_limits<size_t>::max();
}

void Rendering::addCameraDependentObject(CameraDependentObject* cameraDependentObject)
{
    ZRF_ASSERT_RETURN(cameraDependentObject);
    // Duplicates are not looked for; an object added twice is updated twice per frame.
    m_cameraDependentObjects.push_back(cameraDependentObject);
}

void Rendering::removeCameraDependentObject(const CameraDependentObject* cameraDependentObject)
{
    ZRF_ASSERT_RETURN(cameraDependentObject);
    m_cameraDependentObjects.erase(cameraDependentObject);
}

void Rendering::removeAllCameraDependentObjects()
{
    m_cameraDependentObjects.clear();
}

void Rendering::addGlobalCameraDependentUniformSet(CameraDependentUniformSet* cameraDependentUniformSet)
{
    ZRF_ASSERT_RETURN(cameraDependentUniformSet);
    m_globalUniformSets.push_back(cameraDependentUniformSet);
}

void Rendering::removeAllGlobalUniformSets()
{
    m_globalUniformSets.clear();
}

void Rendering::updateCameraDependentObjects()
{
    ZRF_ASSERT_RETURN(m_camera.notNull());
    for (ref<CameraDependentObject>& object : m_cameraDependentObjects) object->updateFromCamera(*m_camera);
}

void Rendering::updateAndCombineGlobalUniformSets()
{
    ZRF_ASSERT_RETURN(m_camera.notNull());
    // Cleared first, so that a set combined for an earlier frame is not passed to the engine once
    // all global sets are gone.
    m_combinedGlobalUniformSet = nullptr;
    if (m_globalUniformSets.empty()) return;

    m_combinedGlobalUniformSet = new UniformSet;
    for (ref<CameraDependentUniformSet>& set : m_globalUniformSets)
    {
        // Each set is brought up to date with the camera before its uniforms are taken over, in
        // the order the sets were added.
        set->updateFromCamera(*m_camera);
        UniformSet* uniforms = set->uniformSet();
        if (uniforms) m_combinedGlobalUniformSet->setUniformsFromUniformSet(uniforms);
    }
}

void Rendering::render(OpenGLContext* oglContext)
{
    // Without a camera and viewport nothing is drawn, and the performance info keeps its former
    // values.
    ZRF_ASSERT_RETURN(m_camera.notNull() && m_camera->viewport());
    ZRF_LOG_DEBUG(m_logger, String("Entering Rendering::render(), renderingName='%1'").arg(m_renderingName));
    ZRF_CHECK_OGL(oglContext);

    m_performanceInfo.clear();
    std::unique_ptr<Timer> timer;
    // The timer stays null when timing is off, which is why each reading below is guarded. The
    // counts are filled in either case.
    if (m_enablePerformanceTiming) timer.reset(new Timer);

    // Transforms are updated with this camera before the search for visible parts, which works on
    // the same scene.
    if (m_scene.notNull()) m_scene->updateTransformTree(m_camera.p());

    // The list is reused from frame to frame; without a scene it stays at zero and the frame shows
    // only the cleared viewport and the overlay.
    m_visibleParts->setCountZero();
    if (m_scene.notNull()) m_scene->findVisibleParts(m_visibleParts.p(), *m_camera, *m_cullSettings, m_enableMask);

    if (timer) m_performanceInfo.computeVisiblePartsTime = timer->lapTime();
    m_performanceInfo.visiblePartsCount = m_visibleParts->count();

    // The target is chosen in this order: the set framebuffer, then the one already bound if
    // m_useCurrentFramebuffer is on, else the window's default.
    if (m_targetFramebuffer.notNull())
    {
        m_targetFramebuffer->applyOpenGL(oglContext);
        String failReason;
        if (!m_targetFramebuffer->isFramebufferComplete(oglContext, &failReason))
        {
            ZRF_LOG_ERROR(m_logger, String("Rendering::render: Framebuffer error: %1").arg(failReason));
            // An incomplete framebuffer cannot be drawn to, so the frame ends here: no clear, no
            // parts, no overlay. Only the visible parts time and count have been filled in.
            return;
        }
    }
    else if (!m_useCurrentFramebuffer)
    {
        if (FramebufferObject::supportedOpenGL(oglContext)) FramebufferObject::useDefaultWindowFramebuffer(oglContext);
    }

    // Clearing acts on the bound framebuffer, so this must come after the target has been bound.
    m_camera->viewport()->applyOpenGL(oglContext, m_clearMode);
    m_camera->applyOpenGL(oglContext);

    // Both updates read the camera and have to be done before the engine draws, since it receives
    // the combined uniform set.
    updateCameraDependentObjects();
    updateAndCombineGlobalUniformSets();

    // The queue lives on from frame to frame and is refilled in place.
    RenderQueue& renderQueue = *m_renderQueue;
    {
        RenderQueueBuilder builder(m_visibleParts.p(), oglContext, m_camera.p());
        builder.setFixedEffect(m_effectOverride.p());
        if (m_renderQueueSorter.notNull())
        {
            // The sorter states which measures it orders by, so the builder is asked for distances
            // and pixel areas only when they are needed.
            builder.setRequireDistance(m_renderQueueSorter->requireDistance());
            builder.setRequirePixelArea(m_renderQueueSorter->requirePixelArea());
        }
        builder.populateRenderQueue(&renderQueue);
    }
    if (timer) m_performanceInfo.buildRenderQueueTime = timer->lapTime();

    if (m_renderQueueSorter.notNull())
    {
        m_renderQueueSorter->sort(&renderQueue);
        if (timer) m_performanceInfo.sortRenderQueueTime = timer->lapTime();
    }

    // Runs with the target bound, the viewport cleared and the queue sorted, just before the first
    // part is drawn.
    if (m_renderingCallbackPreRenderParts.notNull()) m_renderingCallbackPreRenderParts->invokeCallback(oglContext, this);

    // The limit cuts the end of the sorted queue, so the sorter decides which parts are dropped:
    // with 1000 items and a limit of 200, the first 200 are drawn. The default limit lets the
    // whole queue through.
    m_renderEngine.render(oglContext, &renderQueue, std::min(renderQueue.count(), m_maxNumPartsToDraw), *m_camera,
                          m_combinedGlobalUniformSet.p());
    if (timer) m_performanceInfo.renderEngineTime = timer->lapTime();

    // Overlay items take the software path when the engine is forced into immediate mode or the
    // context has no shader support.
    const bool software = m_renderEngine.isForcedImmediateModeEnabled() || !ShaderProgram::supportedOpenGL(oglContext);
    renderOverlayItems(oglContext, software);

    m_performanceInfo.renderedPartsCount = m_renderEngine.renderedPartCount();
    m_performanceInfo.vertexCount = m_renderEngine.renderedVertexCount();
    m_performanceInfo.triangleCount = m_renderEngine.renderedTriangleCount();
    m_performanceInfo.openGLPrimitiveCount = m_renderEngine.renderedOpenGLPrimitiveCount();
    m_performanceInfo.applyRenderStateCount = m_renderEngine.applyRenderStateCount();
    m_performanceInfo.shaderProgramChangesCount = m_renderEngine.shaderProgramChangesCount();
    // Taken after the overlay has been drawn, so the total also covers time that none of the
    // separate steps above report.
    if (timer) m_performanceInfo.totalDrawTime = timer->time();

    ZRF_CHECK_OGL(oglContext);
    ZRF_LOG_DEBUG(m_logger, String("Exiting Rendering::render(), renderingName='%1'").arg(m_renderingName));
}

ref<RayIntersectSpec> Rendering::rayIntersectSpecFromWindowCoordinates(int x, int y) const
{
    // Null is the answer when there is no scene, no camera, or no ray for the given point; callers
    // must check for it.
    if (m_scene.isNull() || m_camera.isNull()) return nullptr;
    ref<Ray> ray = m_camera->rayFromWindowCoordinates(x, y);
    if (ray.isNull()) return nullptr;
    return new RayIntersectSpec(ray.p(), this);
}

bool Rendering::rayIntersect(RayIntersectSpec& rayIntersectSpec, HitItemCollection* hitItems)
{
    if (m_scene.isNull()) return false;
    bool anyHit = false;
    for (unsigned int i = 0; i < m_scene->modelCount(); ++i)
    {
        Model* model = m_scene->model(i);
        ZRF_ASSERT(model);
        if (!model) continue;
        // Every model is tested even after a hit, so that hitItems gathers the hits of the whole
        // scene before they are sorted together.
        if (model->rayIntersect(rayIntersectSpec, hitItems)) anyHit = true;
    }
    if (hitItems) hitItems->sort();
    return anyHit;
}

BoundingBox Rendering::boundingBox() const
{
    return m_scene.notNull() ? m_scene->boundingBox() : BoundingBox();
}

String Rendering::debugString() const
{
    String str = String("Rendering: ") + m_renderingName;
    str += String("\n Clearmode:                       ") + String(renderingClearModeName(m_clearMode));
    str += String("\n enableMask:                      ") + String(m_enableMask);
    str += String("\n m_maxNumPartsToDraw:             ") + String(static_cast<unsigned long>(m_maxNumPartsToDraw));
    str += String("\n m_viewFrustumCulling:            ") + String(m_cullSettings->isViewFrustumCullingEnabled() ? 1 : 0);
    str += String("\n m_pixelSizeCulling:              ") + String(m_cullSettings->isPixelSizeCullingEnabled() ? 1 : 0);
    str += String("\n m_pixelSizeCullingAreaThreshold: ") + String(m_cullSettings->pixelSizeCullingAreaThreshold());
    return str;
}

void Rendering::addOverlayItem(OverlayItem* overlayItem, OverlayItem::LayoutCorner corner, OverlayItem::LayoutDirection direction)
{
    ZRF_ASSERT_RETURN(overlayItem);
    OverlayItemLayout entry;
    entry.overlayItem = overlayItem;
    entry.corner = corner;
    entry.direction = direction;
    // Position and size stay zero in the stored entry; the layout functions fill them in on
    // copies.
    entry.position = Vector2<int>(0, 0);
    entry.size = Vector2<unsigned int>(0, 0);
    m_overlayItems.push_back(entry);
}

OverlayItem* Rendering::overlayItem(size_t index, OverlayItem::LayoutCorner* corner, OverlayItem::LayoutDirection* direction)
{
    ZRF_ASSERT_RETURN_VALUE(index < overlayItemCount(), nullptr);
    const OverlayItemLayout& entry = m_overlayItems[index];
    if (corner) *corner = entry.corner;
    if (direction) *direction = entry.direction;
    return entry.overlayItem.p();
}

const OverlayItem* Rendering::overlayItem(size_t index, OverlayItem::LayoutCorner* corner, OverlayItem::LayoutDirection* direction) const
{
    return const_cast<Rendering*>(this)->overlayItem(index, corner, direction);
}

void Rendering::removeOverlayItem(const OverlayItem* overlayItem)
{
    for (auto it = m_overlayItems.begin(); it != m_overlayItems.end(); ++it)
    {
        // Only the first entry of the item is removed. The loop must stop here because erase
        // invalidates the iterator.
        if (it->overlayItem.p() == overlayItem)
        {
            m_overlayItems.erase(it);
            break;
        }
    }
    // The sizes are keyed by the item's address, so the entry has to go with the item: a later
    // item at the same address would otherwise inherit it.
    m_overlayItemOverrideSizes.erase(overlayItem);
}

void Rendering::removeAllOverlayItems()
{
    m_overlayItems.clear();
    m_overlayItemOverrideSizes.clear();
}

void Rendering::setOverlayItemOverrideSize(OverlayItem* overlayItem, Vector2<unsigned int> size)
{
    ZRF_ASSERT_RETURN(overlayItem);
    // Replaces an earlier override. It is used for items laid out in rows and columns; items with
    // an absolute position keep their size hint.
    m_overlayItemOverrideSizes[overlayItem] = size;
}

void Rendering::clearOverlayItemOverrideSize(OverlayItem* overlayItem)
{
    ZRF_ASSERT_RETURN(overlayItem);
    m_overlayItemOverrideSizes.erase(overlayItem);
}

OverlayItem* Rendering::overlayItemFromWindowCoordinates(int x, int y)
{
    std::vector<OverlayItemLayout> layouts;
    calculateOverlayItemLayout(&layouts);
    for (OverlayItemLayout& layout : layouts)
    {
        // The first item that accepts the point wins, in layout order: corner by corner, the row
        // before the column, absolute positions last.
        if (layout.overlayItem->pick(x, y, layout.position, layout.size, layout.corner)) return layout.overlayItem.p();
    }
    return nullptr;
}

Vector4<int> Rendering::overlayItemRect(OverlayItem* overlayItem)
{
    std::vector<OverlayItemLayout> layouts;
    calculateOverlayItemLayout(&layouts);
    for (const OverlayItemLayout& layout : layouts)
    {
        if (layout.overlayItem.p() == overlayItem)
        {
            return Vector4<int>(layout.position.x(), layout.position.y(), static_cast<int>(layout.size.x()), static_cast<int>(layout.size.y()));
        }
    }
    // An item that is hidden or was not added has no layout and gets an all-zero rectangle.
    return Vector4<int>(0, 0, 0, 0);
}

namespace {

// A laid-out position as the layouts keep it: within half the int range, so that the drawing may take
// viewport coordinates from it and add them to it (the largest viewport a GL draws is far smaller). A position
// beyond it lies far outside any view.
int overlayLayoutInt(int64_t value)
{
    // Limits the value to plus or minus 1073741824, so 5000000000 comes back as 1073741824 and the
    // cast to int loses nothing.
    constexpr int64_t reach = int64_t(1) << 30;
    return static_cast<int>(std::max<int64_t>(-reach, std::min<int64_t>(reach, value)));
}

} // namespace

// Appends the layouts of all visible items without clearing the list, so callers pass an empty
// one. Hidden items take no space.
void Rendering::calculateOverlayItemLayout(std::vector<OverlayItemLayout>* layouts)
{
    static const OverlayItem::LayoutCorner corners[] = { OverlayItem::TOP_LEFT, OverlayItem::TOP_RIGHT, OverlayItem::BOTTOM_LEFT,
                                                         OverlayItem::BOTTOM_RIGHT, OverlayItem::CENTER };
    for (OverlayItem::LayoutCorner corner : corners)
    {
        // The row must come before the column, because the column finds its start by looking at
        // the row's entries in the same list.
        calculateOverlayItemLayout(layouts, corner, OverlayItem::HORIZONTAL);
        calculateOverlayItemLayout(layouts, corner, OverlayItem::VERTICAL);
    }

    const Viewport* vp = m_camera->viewport();
    const int vx = vp->x();
    const int vy = vp->y();
    const int w = static_cast<int>(vp->width());
    const int h = static_cast<int>(vp->height());
    // Absolute items are placed after all rows and columns, so they do not push any of these
    // aside.
    for (const OverlayItemLayout& item : m_overlayItems)
    {
        const OverlayItemLayout& entry = item;
        if (entry.direction != OverlayItem::ABSOLUTE_POSITION) continue;
        ZRF_ASSERT(item.overlayItem.notNull());
        if (entry.overlayItem.isNull() || !entry.overlayItem->visible()) continue;

        const Vector2<int> offset = entry.overlayItem->absolutePosition();
        Vector2<int> position(vx, vy);
        // At the four corners the offset points inward from the corner; at the centre it is added
        // as it is. y grows upward. For a viewport at 0, 0 of 800 x 600, TOP_RIGHT with offset
        // 120, 40 gives 800 - 120 = 680 and 600 - 40 = 560. The item's size is not taken into
        // account.
        switch (entry.corner)
        {
            case OverlayItem::TOP_LEFT: position = Vector2<int>(vx + offset.x(), vy + h - offset.y()); break;
            case OverlayItem::TOP_RIGHT: position = Vector2<int>(vx + w - offset.x(), vy + h - offset.y()); break;
            case OverlayItem::BOTTOM_LEFT: position = Vector2<int>(vx + offset.x(), vy + offset.y()); break;
            case OverlayItem::BOTTOM_RIGHT: position = Vector2<int>(vx + w - offset.x(), vy + offset.y()); break;
            case OverlayItem::CENTER: position = Vector2<int>(vx + w / 2 + offset.x(), vy + h / 2 + offset.y()); break;
        }

        OverlayItemLayout result = entry;
        result.position = position;
        result.size = entry.overlayItem->sizeHint();
        layouts->push_back(result);
    }
}

// Lays out one row or one column of one corner. px, py is a cursor that starts at the corner, one
// margin inside the viewport, and moves on by the item's size plus a margin after each visible
// item.
void Rendering::calculateOverlayItemLayout(std::vector<OverlayItemLayout>* layouts, OverlayItem::LayoutCorner corner,
                                           OverlayItem::LayoutDirection direction)
{
    const Viewport* vp = m_camera->viewport();
    // Positions are laid out in 64 bits and kept within the int range: an item may be sized from a file, up to
    // the largest unsigned int, and the sums of such sizes pass the range of an int.
    const int64_t vx = vp->x();
    const int64_t vy = vp->y();
    const int64_t w = vp->width();
    const int64_t h = vp->height();
    const int64_t m = m_overlayItemMargin;

    int64_t px = 0;
    int64_t py = 0;
    // For a viewport at 0, 0 of 800 x 600 and a margin of 3, TOP_LEFT starts at 3, 597 and
    // BOTTOM_RIGHT at 797, 3. CENTER starts at 400, 300 and uses no margin.
    switch (corner)
    {
        case OverlayItem::TOP_LEFT: px = vx + m; py = vy + h - m; break;
        case OverlayItem::TOP_RIGHT: px = vx + w - m; py = vy + h - m; break;
        case OverlayItem::BOTTOM_LEFT: px = vx + m; py = vy + m; break;
        case OverlayItem::BOTTOM_RIGHT: px = vx + w - m; py = vy + m; break;
        case OverlayItem::CENTER: px = vx + w / 2; py = vy + h / 2; break;
    }

    const bool bottom = (corner == OverlayItem::BOTTOM_LEFT || corner == OverlayItem::BOTTOM_RIGHT);
    const bool right = (corner == OverlayItem::TOP_RIGHT || corner == OverlayItem::BOTTOM_RIGHT);

    // A column starts next to the row already laid out in its corner instead of overlapping it.
    if (direction == OverlayItem::VERTICAL)
    {
        for (const OverlayItemLayout& done : *layouts)
        {
            // An item without area takes no room and cannot push the column away.
            if (done.size.x() == 0 || done.size.y() == 0) continue;
            const int64_t x0 = done.position.x();
            const int64_t y0 = done.position.y();
            const int64_t x1 = x0 + static_cast<int64_t>(done.size.x());
            const int64_t y1 = y0 + static_cast<int64_t>(done.size.y());
            // Edges count as inside, since the row's first item touches the start point. With the
            // start at 3, 597 and a first row item of 100 x 50 at 3, 547, its top edge is 597, so
            // py moves to 597 - 53 = 544, one margin below the row.
            if (x0 <= px && px <= x1 && y0 <= py && py <= y1)
            {
                const int64_t step = static_cast<int64_t>(done.size.y()) + m;
                // Columns grow upward from the bottom corners and downward from the top corners
                // and the centre.
                py += bottom ? step : -step;
            }
        }
    }

    bool first = true;
    for (const OverlayItemLayout& item : m_overlayItems)
    {
        const OverlayItemLayout& entry = item;
        if (entry.corner != corner || entry.direction != direction) continue;
        ZRF_ASSERT(item.overlayItem.notNull());
        if (entry.overlayItem.isNull() || !entry.overlayItem->visible()) continue;

        Vector2<unsigned int> size = entry.overlayItem->sizeHint();
        const auto overrideIt = m_overlayItemOverrideSizes.find(entry.overlayItem.p());
        // An override size replaces the size hint both for drawing and for the space the item
        // takes.
        if (overrideIt != m_overlayItemOverrideSizes.end()) size = overrideIt->second;
        const int64_t iw = size.x();
        const int64_t ih = size.y();

        // At the right corners px is the item's right edge: with px 797 and a width of 100, x is
        // 697.
        int64_t x = right ? px - iw : px;
        // In a centred column each item is centred on px; in a centred row only the first is, and
        // the others follow to its right.
        if (corner == OverlayItem::CENTER && (direction == OverlayItem::VERTICAL || first)) x -= iw / 2;
        int64_t y = py;
        // At the top corners py is the item's upper edge, at the bottom corners its lower edge, at
        // the centre its middle. The stored position is the lower left corner.
        if (corner == OverlayItem::TOP_LEFT || corner == OverlayItem::TOP_RIGHT)
            y = py - ih;
        else if (corner == OverlayItem::CENTER)
            y = py - ih / 2;

        OverlayItemLayout result = entry;
        result.position = Vector2<int>(overlayLayoutInt(x), overlayLayoutInt(y));
        result.size = size;
        layouts->push_back(result);

        if (direction == OverlayItem::HORIZONTAL)
        {
            // The first centred item reaches only half its width past px. Widths 100 and 40 from
            // px 400 with a margin of 3 give 350 to 450, then px 453 and 453 to 493.
            if (corner == OverlayItem::CENTER)
                px += first ? iw / 2 + m : m + iw;
            else
                px += right ? -(m + iw) : m + iw;
        }
        else
        {
            py += bottom ? m + ih : -(m + ih);
        }
        // Set only after a visible item was placed, so hidden items at the front of the list do
        // not use up the centred place.
        first = false;
    }
}

void Rendering::renderOverlayItems(OpenGLContext* oglContext, bool software)
{
    std::vector<OverlayItemLayout> layouts;
    calculateOverlayItemLayout(&layouts);

    std::vector<std::pair<int, OverlayItemLayout>> sorted;
    sorted.reserve(layouts.size());
    for (OverlayItemLayout& layout : layouts) sorted.emplace_back(layout.overlayItem->priority(), layout);
    // Lower priorities are drawn first, so items of higher priority end up on top where they
    // overlap.
    std::stable_sort(sorted.begin(), sorted.end(), sortByPriority);

    OpenGLFunctions* gl = oglContext->functions();
    // The scissor state is saved here and put back at the end, so that the clipping for the
    // overlay does not leak into what is drawn next.
    const bool scissorWasEnabled = gl->glIsEnabled(kRenderingScissorTest) != 0;
    int scissorBox[4] = { 0, 0, -1, -1 };
    gl->glGetIntegerv(kRenderingScissorBox, scissorBox);

    const Viewport* vp = m_camera->viewport();
    // Clips every item to the viewport; an item larger than the viewport or placed partly outside
    // cannot draw over neighbouring views.
    gl->glScissor(vp->x(), vp->y(), static_cast<int>(vp->width()), static_cast<int>(vp->height()));
    gl->glEnable(kRenderingScissorTest);

    for (std::pair<int, OverlayItemLayout>& entry : sorted)
    {
        OverlayItemLayout& layout = entry.second;
        if (software)
            layout.overlayItem->renderSoftware(oglContext, layout.position, layout.size, layout.corner);
        else
            layout.overlayItem->render(oglContext, layout.position, layout.size, layout.corner);
    }

    // The test is only switched off if it was off before, while the box is restored in both cases.
    if (!scissorWasEnabled) gl->glDisable(kRenderingScissorTest);
    gl->glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
}

} // namespace zrf
