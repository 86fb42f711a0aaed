/*
 * Fills a caller's property sets and images with the content of a model or view and with single
 * viewer defaults. Model and view go to the grid component's PropertyBuilder, while the animation
 * values and the title are written through setViewerKeys into the first viewer set. Results are in
 * the caller's collections when a call returns; ExportXQFx::addProperties copies the sets, so
 * build first and hand over afterwards.
 */
#include "OrvExport/PropertyBuilderXQFx.h"

#include "OrvUnstructGrid/PropertyBuilder.h"
#include "OrvUnstructGrid/PropertyBuilder_p.h"
#include "OrvUnstructGrid/ViewerPropertyHandler.h"

#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace exp {

// Holds references to the two collections and no values of its own, so builders over the same
// collections add to the same content.
class PropertyBuilderXQFxPrivate
{
public:
    PropertyBuilderXQFxPrivate(PropertySetCollection* properties, ImageResources* images) : m_properties(properties), m_images(images) {}

    // Runs the step on a handler over the collection's first viewer set.
    template <class Step>
    void setViewerKeys(Step step)
    {
        ZRF_ASSERT_RETURN(m_properties.notNull());
        // The set is looked up again on each call, so repeated calls change whichever viewer set
        // is first at that time.
        ug::ViewerPropertyHandler handler(ug::PropertyBuilderPrivate::firstViewerSet(m_properties.get()));
        // The step runs before this method returns, which is why the lambdas below may capture
        // their arguments by reference.
        step(handler);
    }

    PtrRef<PropertySetCollection> m_properties;
    PtrRef<ImageResources> m_images;
};

PropertyBuilderXQFx::PropertyBuilderXQFx(PropertySetCollection* properties, ImageResources* images)
    : m_pimpl(new PropertyBuilderXQFxPrivate(properties, images))
{
}

PropertyBuilderXQFx::~PropertyBuilderXQFx() = default;

void PropertyBuilderXQFx::addFromModel(const ug::UnstructGridModel& model)
{
    // The temporary builder works directly on the shared collections, so nothing has to be copied
    // back.
    ug::PropertyBuilder(m_pimpl->m_properties.get(), m_pimpl->m_images.get()).addFromModel(model);
}

void PropertyBuilderXQFx::addFromView(const vis::View& view)
{
    ug::PropertyBuilder(m_pimpl->m_properties.get(), m_pimpl->m_images.get()).addFromView(view);
}

void PropertyBuilderXQFx::addDefaultFramesPerSecond(double framesPerSecond)
{
    m_pimpl->setViewerKeys([&](ug::ViewerPropertyHandler& handler) { handler.setDefaultFramesPerSecond(framesPerSecond); });
}

void PropertyBuilderXQFx::addStartAnimation(bool start)
{
    // This key is the one the written case carries; ExportXQFx::setStartAnimation changes only the
    // writer's settings.
    m_pimpl->setViewerKeys([&](ug::ViewerPropertyHandler& handler) { handler.setStartAnimation(start); });
}

void PropertyBuilderXQFx::addNumberOfParticleTraceAnimationSteps(int steps)
{
    m_pimpl->setViewerKeys([&](ug::ViewerPropertyHandler& handler) { handler.setNumberOfParticleTraceAnimationSteps(steps); });
}

void PropertyBuilderXQFx::addAnimatedCuttingPlane(int cuttingPlaneIndex, int numberOfFrames, double distancePerFrame)
{
    m_pimpl->setViewerKeys([&](ug::ViewerPropertyHandler& handler) {
        // All three values are set in one step, so they land in the same viewer set and describe
        // one animation together.
        handler.setAnimatedCuttingPlaneIndex(cuttingPlaneIndex);
        handler.setAnimatedCuttingPlaneNumberOfFrames(numberOfFrames);
        handler.setAnimatedCuttingPlaneDistancePerFrame(distancePerFrame);
    });
}

void PropertyBuilderXQFx::addAnimationFirstFrameDelay(int milliseconds)
{
    m_pimpl->setViewerKeys([&](ug::ViewerPropertyHandler& handler) { handler.setFirstFrameDelay(milliseconds); });
}

void PropertyBuilderXQFx::addAnimationLastFrameDelay(int milliseconds)
{
    m_pimpl->setViewerKeys([&](ug::ViewerPropertyHandler& handler) { handler.setLastFrameDelay(milliseconds); });
}

void PropertyBuilderXQFx::addViewTitle(const Str& title)
{
    m_pimpl->setViewerKeys([&](ug::ViewerPropertyHandler& handler) { handler.setViewTitle(title); });
}

} // namespace exp
} // namespace orv
