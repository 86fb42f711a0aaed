#pragma once

#include "OrvCore/BoundingBox.h"
#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Str.h"

#include <vector>

namespace zrf {
class Camera;
class ClipPlaneSet;
class Model;
class OpenGLCapabilities;
class OpenGLContext;
class Plane;
} // namespace zrf

namespace orv {
namespace vis {

class ModelPrivate;
class OverlayItem;
class View;

// Base of everything a view shows as 3D content. A model may be shown in several views at once:
// it keeps plain pointers to the views that show it (its observing views, kept in step by the
// views themselves) and tells them when its contents change. The hooks below are driven by the
// views; the base supplies the defaults.
class Model : public RefCountedObject
{
public:
    enum NotifyAction : int
    {
        // The only value sent; views ignore any other.
        MODEL_CHANGED = 1
    };

    // No name, no observing views, 2D pixel projection off.
    Model();
    ~Model() override;

    // The box of the model's contents.
    virtual BoundingBox boundingBox() = 0;
    // "Model: " followed by the name.
    virtual Str modelInfo() const;

    // The framework model drawn in the view's main rendering.
    virtual zrf::Model* internal_zrfModel() = 0;
    // The framework model drawn over the scene; null (the default) when there is none.
    virtual zrf::Model* internal_zrfModelForOverlayParts();
    // The framework model whose parts are tested for visibility before they are drawn over the
    // scene; null by default.
    virtual zrf::Model* internal_zrfModelForOverlayDetectVisibleParts();
    // The model's own overlay items (not owned by the caller); empty by default.
    virtual std::vector<OverlayItem*> internal_overlayItems();
    // Tells the model the OpenGL capabilities of the view's context, with a flag the view
    // derives from them. Does nothing by default.
    virtual void internal_setViewCapabilities(const zrf::OpenGLCapabilities& capabilities, bool flag);
    // Whether the model may be shown in a view with these capabilities; true by default.
    virtual bool internal_canAddToViewWithCapabilities(const zrf::OpenGLCapabilities& capabilities) const;
    // Prepares the model's parts for the view clipping of its observing views. Returns true when
    // this changed the model; the model has then notified the other observing views.
    virtual bool internal_detectAndConfigureViewClippingInModel(const View& view, zrf::OpenGLContext* oglContext) = 0;
    // Hands the model the view's clip planes (may be null) and the drop shadow's plane (may be null).
    virtual void internal_applyViewClippingPlanesBeforeRendering(const zrf::ClipPlaneSet* clipPlanes, const zrf::Plane* shadowPlane) = 0;
    // Brings the model's clipping planes up to date with a camera.
    virtual void internal_applyCameraTransformationToClippingPlanes(const zrf::Camera& camera) = 0;
    // Called before every frame of a view. Returns true when this changed the model; the model
    // has then notified the other observing views. False by default.
    virtual bool internal_preRenderUpdateModel(const View& view, zrf::OpenGLContext* oglContext);

    // A name change notifies nobody.
    Str name() const;
    void setName(const Str& name);

    // Whether the model is drawn with a pixel-exact 2D projection instead of the view's camera.
    bool use2dPixelProjection() const;
    // Stores the flag, then tells every observing view that the model changed and asks it to
    // redraw, also when the value was already set.
    void setUse2dPixelProjection(bool use);

    // Tells every observing view except the excepted one (null: none excepted) of the change and
    // asks it to redraw, in the order the views added the model.
    void notifyObservingViews(NotifyAction action, const View* excepted);
    // Whether any observing view has clipping planes (first output) or a drop shadow (second
    // output). Either output may be null; the result is the or of both.
    bool hasAnyObservingViewsWithClipping(bool* anyViewHasClippingPlanes, bool* anyViewHasDropShadow) const;

    // Called by views only. Adding does not test for duplicates; removing takes the first entry
    // of the view and ignores a view that is not listed.
    void internal_addView(View* view);
    void internal_removeView(View* view);
    // The observing views, in the order they added the model.
    size_t internal_observingViewCount() const;
    View* internal_observingView(size_t index) const;

private:
    internal::PimplPointerHolder<ModelPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
