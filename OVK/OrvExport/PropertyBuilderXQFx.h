#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class ImageResources;
class PropertySetCollection;
class Str;

namespace ug {
class UnstructGridModel;
}
namespace vis {
class View;
}

namespace exp {

class PropertyBuilderXQFxPrivate;

// Fills the property sets and images an exporter is then given (ExportXQFx::addProperties and addResources),
// so that the exported case opens the way the model and the view look now, with the viewer defaults of the
// case. Every viewer default goes into the collection's first "viewer" set, made by the first operation that
// needs one.
class PropertyBuilderXQFx
{
public:
    // Both targets are referenced for the builder's lifetime; the builder owns neither.
    PropertyBuilderXQFx(PropertySetCollection* properties, ImageResources* images);
    ~PropertyBuilderXQFx();
    PropertyBuilderXQFx(const PropertyBuilderXQFx&) = delete;
    PropertyBuilderXQFx& operator=(const PropertyBuilderXQFx&) = delete;

    // The sets describing the model (selections, settings, mappers, legends, mirror and derived objects) and
    // the images they need.
    void addFromModel(const ug::UnstructGridModel& model);
    // The camera, the view clipping planes, the background and the halo colour.
    void addFromView(const vis::View& view);

    void addDefaultFramesPerSecond(double framesPerSecond);
    void addStartAnimation(bool start);
    void addNumberOfParticleTraceAnimationSteps(int steps);
    void addAnimatedCuttingPlane(int cuttingPlaneIndex, int numberOfFrames, double distancePerFrame);
    void addAnimationFirstFrameDelay(int milliseconds);
    void addAnimationLastFrameDelay(int milliseconds);
    void addViewTitle(const Str& title);

private:
    internal::PimplPointerHolder<PropertyBuilderXQFxPrivate> m_pimpl;
};

} // namespace exp
} // namespace orv
