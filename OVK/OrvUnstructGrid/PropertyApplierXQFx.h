#pragma once

#include "OrvVisualization/OverlayItem.h"

#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class ImageResources;
class PropertySetCollection;
class Str;

namespace vis {
class OverlayImage;
class View;
} // namespace vis

namespace ug {

class PropertyApplierXQFxPrivate;
class UnstructGridModel;

// Shows a container case as it was saved: hands each property set of the case to the handler of its
// class type, on the model's settings, its derived objects, or the view, and answers the animation
// defaults from the case's first "viewer" set. Sets that cannot be applied are skipped with a warning on
// "orv.comp.UnstructGrid"; the applier changes no set.
class PropertyApplierXQFx
{
public:
    // Either may be null: no collection applies nothing, no image resources finds no image.
    PropertyApplierXQFx(PropertySetCollection* propertySetCollection, ImageResources* imageResources);
    ~PropertyApplierXQFx();
    PropertyApplierXQFx(const PropertyApplierXQFx&) = delete;
    PropertyApplierXQFx& operator=(const PropertyApplierXQFx&) = delete;

    // Model specification, mirroring, result and part settings, and new cutting planes, isosurfaces,
    // isovolumes and particle-trace groups, in collection order; a "result_selection" set always applies.
    // model: not null (asserted); with "part_settings" sets, its data source gives the geometry count.
    void applyToModel(UnstructGridModel* model);
    // Camera (with the view's box at the time of the call; a stored camera with a value a camera cannot hold
    // leaves the camera as it was), view clipping planes added for the sets that give one, background and
    // halo colour. view: not null (asserted).
    void applyToView(vis::View* view);
    // Configures image from the first "overlay_image" set and stores its corner and direction (each changed
    // only when the set names one) through the non-null out-parameters; false, with nothing touched, without
    // such a set. image: not null (asserted).
    bool logoOverlayImage(vis::OverlayImage* image, vis::OverlayItem::LayoutCorner* corner,
                          vis::OverlayItem::LayoutDirection* direction) const;

    // Animation defaults from the first "viewer" set. Without such a set: the largest double for the frame
    // rate and the distance, -1 for the delays, steps, index and frame count, false and "".
    double defaultFramesPerSecond() const;
    int firstFrameDelay() const;
    int lastFrameDelay() const;
    int numberOfParticleTraceAnimationSteps() const;
    bool hasStartAnimation() const;
    int animatedCuttingPlaneIndex() const;
    int animatedCuttingPlaneFrameCount() const;
    double animatedCuttingPlaneDistancePerFrame() const;
    Str viewTitle() const;

private:
    internal::PimplPointerHolder<PropertyApplierXQFxPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
