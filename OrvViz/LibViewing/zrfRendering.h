#pragma once

#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfCollection.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector4.h"
#include "LibRender/zrfCameraDependentObject.h"
#include "LibRender/zrfOverlayItem.h"
#include "LibRender/zrfViewport.h"
#include "LibViewing/zrfPerformanceInfo.h"
#include "LibViewing/zrfRenderEngine.h"

#include <map>
#include <utility>
#include <vector>

namespace zrf {

class Camera;
class CullSettings;
class Effect;
class FramebufferObject;
class HitItemCollection;
class Logger;
class OpenGLContext;
class PartRenderHintCollection;
class RayIntersectSpec;
class RenderQueue;
class RenderQueueSorter;
class Rendering;
class Scene;
class UniformSet;

// Called by a rendering between sorting its queue and drawing it.
class RenderingCallback : public Object
{
public:
    virtual void invokeCallback(OpenGLContext* oglContext, Rendering* rendering) = 0;
};

// A uniform set that a rendering brings up to date with its camera and merges into its global uniforms.
class CameraDependentUniformSet : public Object
{
public:
    virtual void updateFromCamera(const Camera& camera) = 0;
    // May be null.
    virtual UniformSet* uniformSet() = 0;
};

// An overlay item in a rendering's list, and the rectangle the layout gave it (window pixels, y up).
struct OverlayItemLayout
{
    ref<OverlayItem> overlayItem;
    OverlayItem::LayoutCorner corner;
    OverlayItem::LayoutDirection direction;
    Vector2<int> position;
    Vector2<unsigned int> size;
};

bool sortByPriority(const std::pair<int, OverlayItemLayout>& a, const std::pair<int, OverlayItemLayout>& b);

// One render pass: the visible parts of a scene through a camera into the window, the current or a
// target framebuffer, then the overlay items laid out in the viewport's corners.
class Rendering : public Object
{
public:
    explicit Rendering(const String& renderingName = String());
    ~Rendering() override;

    void setRenderingName(const String& name) { m_renderingName = name; }
    const String& renderingName() const { return m_renderingName; }

    // Always empties the visible-parts collection, even for the scene already set.
    void setScene(Scene* scene);
    Scene* scene();
    const Scene* scene() const;
    void setCamera(Camera* camera);
    Camera* camera();
    const Camera* camera() const;
    RenderEngine* renderEngine() { return &m_renderEngine; }
    const RenderEngine* renderEngine() const { return &m_renderEngine; }

    // When set, drawing goes to this framebuffer; an incomplete one makes a pass draw nothing.
    void setTargetFramebuffer(FramebufferObject* framebuffer);
    FramebufferObject* targetFramebuffer();
    // Without a target: keep whatever framebuffer is bound instead of the window's.
    void setUseCurrentFramebuffer(bool use) { m_useCurrentFramebuffer = use; }
    bool useCurrentFramebuffer() const { return m_useCurrentFramebuffer; }

    // May be null: the queue is then drawn in build order.
    void setRenderQueueSorter(RenderQueueSorter* sorter);
    RenderQueueSorter* renderQueueSorter();
    void setEnableMask(unsigned int mask) { m_enableMask = mask; }
    unsigned int enableMask() const { return m_enableMask; }
    void setClearMode(Viewport::ClearMode mode) { m_clearMode = mode; }
    Viewport::ClearMode clearMode() const { return m_clearMode; }
    // When set, every part is drawn with this effect.
    void setEffectOverride(Effect* effect);
    Effect* effectOverride();
    void setRenderingCallbackPreRenderParts(RenderingCallback* callback);

    const PerformanceInfo& performanceInfo() const { return m_performanceInfo; }
    void enablePerformanceTiming(bool enable) { m_enablePerformanceTiming = enable; }
    bool isPerformanceTimingEnabled() const { return m_enablePerformanceTiming; }
    CullSettings* cullSettings();
    const CullSettings* cullSettings() const;
    void setMaxNumPartsToDraw(size_t count) { m_maxNumPartsToDraw = count; }
    void clearMaxNumPartsToDraw();

    void addCameraDependentObject(CameraDependentObject* cameraDependentObject);
    void removeCameraDependentObject(const CameraDependentObject* cameraDependentObject);
    void removeAllCameraDependentObjects();
    void addGlobalCameraDependentUniformSet(CameraDependentUniformSet* cameraDependentUniformSet);
    void removeAllGlobalUniformSets();
    void updateCameraDependentObjects();
    // Rebuilds the combined global uniform set from the camera-dependent sets (null when there are none).
    void updateAndCombineGlobalUniformSets();

    // One complete pass.
    void render(OpenGLContext* oglContext);

    // Null without scene or camera or when no ray can be made.
    ref<RayIntersectSpec> rayIntersectSpecFromWindowCoordinates(int x, int y) const;
    // Hits of all models, sorted nearest first when a collection is given.
    bool rayIntersect(RayIntersectSpec& rayIntersectSpec, HitItemCollection* hitItems);
    // The scene's box; invalid without a scene.
    BoundingBox boundingBox() const;
    String debugString() const;

    // Overlay items, laid out per frame in the corners of the camera's viewport.
    void addOverlayItem(OverlayItem* overlayItem, OverlayItem::LayoutCorner corner, OverlayItem::LayoutDirection direction);
    size_t overlayItemCount() const { return m_overlayItems.size(); }
    OverlayItem* overlayItem(size_t index, OverlayItem::LayoutCorner* corner, OverlayItem::LayoutDirection* direction);
    const OverlayItem* overlayItem(size_t index, OverlayItem::LayoutCorner* corner, OverlayItem::LayoutDirection* direction) const;
    // Removes the first entry holding the item and, in every case, its override size.
    void removeOverlayItem(const OverlayItem* overlayItem);
    void removeAllOverlayItems();
    // Replaces the size hint in corner layouts (not for absolute positions); the item need not be added.
    void setOverlayItemOverrideSize(OverlayItem* overlayItem, Vector2<unsigned int> size);
    void clearOverlayItemOverrideSize(OverlayItem* overlayItem);
    // The first item in layout order whose pick accepts the point; not a new reference.
    OverlayItem* overlayItemFromWindowCoordinates(int x, int y);
    // (x, y, width, height) of the item's first layout result; (0, 0, 0, 0) when it has none.
    Vector4<int> overlayItemRect(OverlayItem* overlayItem);

private:
    void calculateOverlayItemLayout(std::vector<OverlayItemLayout>* layouts);
    void calculateOverlayItemLayout(std::vector<OverlayItemLayout>* layouts, OverlayItem::LayoutCorner corner,
                                    OverlayItem::LayoutDirection direction);
    void renderOverlayItems(OpenGLContext* oglContext, bool software);

    String m_renderingName;
    ref<Scene> m_scene;
    ref<Camera> m_camera;
    ref<FramebufferObject> m_targetFramebuffer;
    bool m_useCurrentFramebuffer;
    ref<RenderingCallback> m_renderingCallbackPreRenderParts;
    std::vector<OverlayItemLayout> m_overlayItems;
    const int m_overlayItemMargin;
    std::map<const OverlayItem*, Vector2<unsigned int>> m_overlayItemOverrideSizes;
    ref<PartRenderHintCollection> m_visibleParts;
    // The render queue, refilled by every render (its items are reused).
    ref<RenderQueue> m_renderQueue;
    ref<RenderQueueSorter> m_renderQueueSorter;
    RenderEngine m_renderEngine;
    unsigned int m_enableMask;
    Viewport::ClearMode m_clearMode;
    ref<Effect> m_effectOverride;
    Collection<CameraDependentObject> m_cameraDependentObjects;
    Collection<CameraDependentUniformSet> m_globalUniformSets;
    ref<UniformSet> m_combinedGlobalUniformSet;
    ref<CullSettings> m_cullSettings;
    size_t m_maxNumPartsToDraw;
    PerformanceInfo m_performanceInfo;
    bool m_enablePerformanceTiming;
    ref<Logger> m_logger;
};

} // namespace zrf
