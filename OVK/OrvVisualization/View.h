#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvVisualization/Model.h"

#include <cstddef>

namespace orv {

class BoundingBox;
class Color3f;
class Image;
class Vec3d;

namespace vis {

class Background;
class Camera;
class Clipping;
class Overlay;
class TransparencyMode;
class Viewer;
class ViewPrivate;
struct PerformanceInfo;

// Turns a set of models into a picture. A view owns its camera, its overlay of 2D items, its
// clipping planes, a background and a transparency mode, and holds counted references to its
// models. It is shown by attaching it to a viewer, which supplies the OpenGL context; without one
// it collects models and settings but renders nothing. GUI thread only.
//
// Misuse (a null pointer, a model added twice, incompatible capabilities) is reported as a failed
// assertion; when the configured action lets execution go on, the operation goes on.
class View : public RefCountedObject
{
public:
    View();
    // A view still attached to a viewer is reported as a failed assertion. The view lets go of
    // all its models.
    ~View() override;

    // Appends the model (not null, not yet in the view, compatible with the capabilities of the
    // view's viewer and of the viewers of its other views). The next frame rebuilds.
    void addModel(Model* model);
    // The same; the model is drawn after the overlay parts' visibility test, over the scene.
    void addSecondPassModel(Model* model);
    // Removes the first occurrence of the model from both lists; a model that is not in the view
    // changes no list. The next frame rebuilds in both cases.
    void removeModel(Model* model);
    void removeAllModels();
    // All models, second-pass models included, in the order they were added.
    size_t modelCount() const;
    // The index must be below modelCount().
    Model* model(size_t index);
    const Model* model(size_t index) const;
    // The position of the model, or orv::UNDEFINED_SIZE_T.
    size_t modelIndex(const Model* model) const;

    Camera* camera();
    const Camera* camera() const;
    Overlay* overlay();
    const Overlay* overlay() const;
    Clipping* clipping();
    const Clipping* clipping() const;

    // The union of the boxes of the models that do not use the 2D pixel projection; invalid when
    // there are none.
    BoundingBox boundingBox() const;

    // A gradient (top and bottom colours differ) is drawn when the attached viewer's context has
    // the shader pipeline, otherwise the top colour clears the view. Default: one colour (0.69,
    // 0.77, 0.87).
    void setBackground(const Background& background);
    Background background() const;
    // The colour of highlight halos, white by default.
    void setHaloColor(const Color3f& color);
    Color3f haloColor() const;
    // Takes effect at the next frame. SIMPLE by default.
    void setTransparencyMode(const TransparencyMode& mode);
    TransparencyMode transparencyMode() const;
    // False when a shadow cannot be made (no viewer, or a context without framebuffer objects).
    bool enableDropShadow(bool enable);
    bool isDropShadowEnabled() const;

    // The first viewer fixes the capabilities the view works with for its life; a viewer whose
    // context reports other capabilities, or that the models cannot be shown in, is refused by a
    // failed assertion.
    void attachToViewer(Viewer* viewer);
    // Keeps the recorded capabilities.
    void detachFromViewer();
    Viewer* attachedViewer();
    const Viewer* attachedViewer() const;

    // Ask the attached viewer to redraw (later or at once); nothing without a viewer.
    void requestRedraw();
    void requestImmediateRedraw();
    // Renders one frame into the attached viewer; nothing without one or when its context cannot
    // be made current.
    void renderViewInAttachedViewer();

    // Renders the view into the image (width rounded to a multiple of 4) or at the viewport size.
    // False, with the reason logged, when no picture could be made.
    bool renderToImage(unsigned int width, unsigned int height, Image* image);
    bool renderToImage(Image* image);
    // Reads the viewport's pixels (RGB, rows from the bottom up) into the view's buffer; null when
    // that fails. Valid until the next read-back.
    const unsigned char* framebufferData();
    // The vertex nearest to the eye among those projecting into the window rectangle and not
    // clipped; false, leaving closest unchanged, when there is none.
    bool regionClosestVertex(int x, int y, unsigned int width, unsigned int height, Vec3d* closest);

    // Timings and counters of the last frame; needs an attached viewer. The two buffer-object
    // fields are left as they are when the viewer has no context or resource manager.
    void lastRenderingPerformanceInfo(PerformanceInfo* info) const;

    // Tells the model (not null) the OpenGL capabilities of the view's viewer.
    void setModelOpenGLCapabilitiesFromView(Model* model) const;

    // Called by models: MODEL_CHANGED makes the next frame rebuild; other values are ignored.
    void internal_handleNotificationFromModel(Model::NotifyAction action);
    // Called by the view's camera: sets the viewport of all the view's renderings.
    void internal_setViewport(int x, int y, unsigned int width, unsigned int height);
    ViewPrivate* internal_viewPrivate();
    const ViewPrivate* internal_viewPrivate() const;

private:
    // The checks of adding a model, each reported by its assertion; false only for a null model.
    bool checkModelToAdd(Model* model) const;

    internal::PimplPointerHolder<ViewPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
