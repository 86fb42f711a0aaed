/*
 * Forwards the public calls of the grid model to the private object in m_pimpl, which holds the
 * data source, the settings, the derived objects and the frame set. Little is decided here: a null
 * trace group is turned away, and the observing views are told of a new frame index, a new
 * particle-trace time, a clearing or a change of view clipping. The private object is changed
 * first and the views are notified afterwards, so a redraw finds the new state. Adding derived
 * objects or setting a set's colour notifies no view from here; the next update of the
 * visualization shows them.
 */
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/UnstructGridModel_p.h"

#include "OrvCore/Color3f.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructDisplay/XQOZrfFrameSetModel.h"

namespace orv {
namespace ug {

UnstructGridModel::UnstructGridModel() : m_pimpl(new UnstructGridModelPrivate)
{
}

// Defined here, where UnstructGridModel_p.h makes the private class complete. The header only
// forward-declares that class, which is not enough for the holder to delete it.
UnstructGridModel::~UnstructGridModel()
{
}

BoundingBox UnstructGridModel::boundingBox()
{
    return m_pimpl->boundingBox();
}

Str UnstructGridModel::modelInfo() const
{
    // The name belongs to the public model, so it is read here and handed over for the first line
    // of the text.
    return m_pimpl->modelInfo(name());
}

zrf::Model* UnstructGridModel::internal_zrfModel()
{
    return m_pimpl->zrfModel();
}

std::vector<vis::OverlayItem*> UnstructGridModel::internal_overlayItems()
{
    return m_pimpl->overlayColorLegends();
}

void UnstructGridModel::internal_setViewCapabilities(const zrf::OpenGLCapabilities& capabilities, bool viewHasFramebufferObjects)
{
    m_pimpl->setViewCapabilities(capabilities, viewHasFramebufferObjects);
}

bool UnstructGridModel::internal_canAddToViewWithCapabilities(const zrf::OpenGLCapabilities& /*capabilities*/) const
{
    return true;
}

// The flags are gathered over the observing views and not taken from the given view alone, because
// the views share one frame set. If one view clips and another does not, clipping is switched on
// in the frame set for both.
bool UnstructGridModel::internal_detectAndConfigureViewClippingInModel(const vis::View& view, zrf::OpenGLContext* /*oglContext*/)
{
    bool clipping = false;
    bool dropShadow = false;
    hasAnyObservingViewsWithClipping(&clipping, &dropShadow);
    // False from the frame set ends the call before any notification, so asking again with the
    // same flags does not set off a round of redraws.
    if (!m_pimpl->xqFrameSet()->SetViewClippingActive(clipping, dropShadow)) return false;
    // The asking view is left out of the notification because it learns of the change from the
    // return value.
    notifyObservingViews(MODEL_CHANGED, &view);
    return true;
}

void UnstructGridModel::internal_applyViewClippingPlanesBeforeRendering(const zrf::ClipPlaneSet* clipPlanes, const zrf::Plane* shadowPlane)
{
    m_pimpl->xqFrameSet()->ApplyViewClippingPlanes(clipPlanes, shadowPlane);
}

void UnstructGridModel::internal_applyCameraTransformationToClippingPlanes(const zrf::Camera& camera)
{
    m_pimpl->xqFrameSet()->ApplyCameraTransformationToClippingPlanes(camera);
}

BoundingBox UnstructGridModel::frameBoundingBox(size_t frameIndex)
{
    return m_pimpl->frameBoundingBox(frameIndex);
}

BoundingBox UnstructGridModel::partBoundingBox(size_t frameIndex, size_t geometryIndex, int partId)
{
    return m_pimpl->partBoundingBox(frameIndex, geometryIndex, partId);
}

void UnstructGridModel::setDataSource(DataSource* dataSource)
{
    m_pimpl->setDataSource(dataSource, this);
}

DataSource* UnstructGridModel::dataSource()
{
    return m_pimpl->dataSource();
}

const DataSource* UnstructGridModel::dataSource() const
{
    return m_pimpl->dataSource();
}

ModelSpec& UnstructGridModel::modelSpec()
{
    return m_pimpl->modelSpec();
}

const ModelSpec& UnstructGridModel::modelSpec() const
{
    return m_pimpl->modelSpec();
}

ModelSettings& UnstructGridModel::modelSettings()
{
    return m_pimpl->modelSettings();
}

const ModelSettings& UnstructGridModel::modelSettings() const
{
    return m_pimpl->modelSettings();
}

PartSettings* UnstructGridModel::partSettings(size_t geometryIndex, int partId)
{
    return m_pimpl->partSettings(geometryIndex, partId);
}

const PartSettings* UnstructGridModel::existingPartSettings(size_t geometryIndex, int partId) const
{
    return m_pimpl->existingPartSettings(geometryIndex, partId);
}

ScalarSettings* UnstructGridModel::scalarSettings(int resultId)
{
    return m_pimpl->scalarSettings(resultId);
}

const ScalarSettings* UnstructGridModel::existingScalarSettings(int resultId) const
{
    return m_pimpl->existingScalarSettings(resultId);
}

VectorSettings* UnstructGridModel::vectorSettings(int resultId)
{
    return m_pimpl->vectorSettings(resultId);
}

const VectorSettings* UnstructGridModel::existingVectorSettings(int resultId) const
{
    return m_pimpl->existingVectorSettings(resultId);
}

DisplacementSettings* UnstructGridModel::displacementSettings(int resultId)
{
    return m_pimpl->displacementSettings(resultId);
}

const DisplacementSettings* UnstructGridModel::existingDisplacementSettings(int resultId) const
{
    return m_pimpl->existingDisplacementSettings(resultId);
}

MirrorSettings& UnstructGridModel::mirrorSettings()
{
    return m_pimpl->mirrorSettings();
}

const MirrorSettings& UnstructGridModel::mirrorSettings() const
{
    return m_pimpl->mirrorSettings();
}

size_t UnstructGridModel::cuttingPlaneCount() const
{
    return m_pimpl->cuttingPlaneCount();
}

// The private class checks the index and answers null for one at or beyond the count, without a
// failed assertion. The isosurface and isovolume accessors behave the same way.
CuttingPlane* UnstructGridModel::cuttingPlane(size_t index)
{
    return m_pimpl->cuttingPlane(index);
}

const CuttingPlane* UnstructGridModel::cuttingPlane(size_t index) const
{
    return m_pimpl->cuttingPlane(index);
}

// Whether the plane was taken is not reported back. The private method refuses a null plane, one
// already bound to a frame set, and one for which the model's work account has no room;
// cuttingPlaneCount() then stays as it was. Isosurfaces, isovolumes and trace groups are refused
// on the same grounds.
void UnstructGridModel::addCuttingPlane(CuttingPlane* cuttingPlane)
{
    m_pimpl->addCuttingPlane(cuttingPlane);
}

void UnstructGridModel::removeCuttingPlane(const CuttingPlane* cuttingPlane)
{
    m_pimpl->removeCuttingPlane(cuttingPlane);
}

void UnstructGridModel::removeAllCuttingPlanes()
{
    m_pimpl->removeAllCuttingPlanes();
}

size_t UnstructGridModel::isosurfaceCount() const
{
    return m_pimpl->isosurfaceCount();
}

Isosurface* UnstructGridModel::isosurface(size_t index)
{
    return m_pimpl->isosurface(index);
}

const Isosurface* UnstructGridModel::isosurface(size_t index) const
{
    return m_pimpl->isosurface(index);
}

void UnstructGridModel::addIsosurface(Isosurface* isosurface)
{
    m_pimpl->addIsosurface(isosurface);
}

void UnstructGridModel::removeIsosurface(const Isosurface* isosurface)
{
    m_pimpl->removeIsosurface(isosurface);
}

void UnstructGridModel::removeAllIsosurfaces()
{
    m_pimpl->removeAllIsosurfaces();
}

size_t UnstructGridModel::isovolumeCount() const
{
    return m_pimpl->isovolumeCount();
}

Isovolume* UnstructGridModel::isovolume(size_t index)
{
    return m_pimpl->isovolume(index);
}

const Isovolume* UnstructGridModel::isovolume(size_t index) const
{
    return m_pimpl->isovolume(index);
}

void UnstructGridModel::addIsovolume(Isovolume* isovolume)
{
    m_pimpl->addIsovolume(isovolume);
}

void UnstructGridModel::removeIsovolume(const Isovolume* isovolume)
{
    m_pimpl->removeIsovolume(isovolume);
}

void UnstructGridModel::removeAllIsovolumes()
{
    m_pimpl->removeAllIsovolumes();
}

size_t UnstructGridModel::particleTraceGroupCount() const
{
    return m_pimpl->particleTraceGroupCount();
}

// Unlike the accessors of the other three lists, this one fails an assertion before it answers
// null: with two groups, index 1 is answered and index 2 asserts.
ParticleTraceGroup* UnstructGridModel::particleTraceGroup(size_t index)
{
    return m_pimpl->particleTraceGroup(index);
}

const ParticleTraceGroup* UnstructGridModel::particleTraceGroup(size_t index) const
{
    return m_pimpl->particleTraceGroup(index);
}

void UnstructGridModel::addParticleTraceGroup(ParticleTraceGroup* group)
{
    // The private method makes the same check. Made here as well, it lets the failed assertion
    // carry the place of the public call.
    if (!group)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "group", "Cannot add NULL groups");
        return;
    }
    m_pimpl->addParticleTraceGroup(group);
}

void UnstructGridModel::removeParticleTraceGroup(const ParticleTraceGroup* group)
{
    m_pimpl->removeParticleTraceGroup(group);
}

void UnstructGridModel::removeAllParticleTraceGroups()
{
    m_pimpl->removeAllParticleTraceGroups();
}

bool UnstructGridModel::particleTraceTimeRange(size_t frameIndex, double* minimumTime, double* maximumTime) const
{
    return m_pimpl->particleTraceTimeRange(frameIndex, minimumTime, maximumTime);
}

void UnstructGridModel::setParticleTraceTime(double time)
{
    m_pimpl->setParticleTraceTime(time);
    // The null second argument leaves no view out, in contrast to the clipping call above, which
    // passes the asking view.
    notifyObservingViews(MODEL_CHANGED, nullptr);
}

double UnstructGridModel::particleTraceTime() const
{
    return m_pimpl->particleTraceTime();
}

void UnstructGridModel::clearVisualization()
{
    m_pimpl->clearVisualization();
    notifyObservingViews(MODEL_CHANGED, nullptr);
}

size_t UnstructGridModel::frameCount() const
{
    return m_pimpl->frameCount();
}

size_t UnstructGridModel::currentFrameIndex() const
{
    return m_pimpl->currentFrameIndex();
}

void UnstructGridModel::setCurrentFrameIndex(size_t frameIndex)
{
    // Only an index the private object answers with true reaches the views; otherwise they are not
    // asked to redraw.
    if (m_pimpl->setCurrentFrameIndex(frameIndex)) notifyObservingViews(MODEL_CHANGED, nullptr);
}

int UnstructGridModel::currentStateId() const
{
    return m_pimpl->currentStateId();
}

void UnstructGridModel::scalarRange(int resultId, double* min, double* max) const
{
    m_pimpl->scalarRange(resultId, min, max);
}

void UnstructGridModel::vectorRange(int resultId, double* min, double* max) const
{
    m_pimpl->vectorRange(resultId, min, max);
}

bool UnstructGridModel::displacementRange(double* min, double* max) const
{
    return m_pimpl->displacementRange(min, max);
}

Color3f UnstructGridModel::elementSetColor(int setId) const
{
    return m_pimpl->elementSetColor(setId);
}

void UnstructGridModel::setElementSetColor(int setId, const Color3f& color)
{
    m_pimpl->setElementSetColor(setId, color);
}

void UnstructGridModel::internal_debug(int mode)
{
    m_pimpl->debug(mode);
}

XQFrameSet* UnstructGridModel::internal_xqFrameSet()
{
    return m_pimpl->xqFrameSet();
}

const XQFrameSet* UnstructGridModel::internal_xqFrameSet() const
{
    return m_pimpl->xqFrameSet();
}

UnstructGridModelPrivate* UnstructGridModel::internal_private()
{
    // The pointer is borrowed: m_pimpl keeps the object, so it must not be deleted by the caller
    // or used after this model is gone.
    return m_pimpl.get();
}

const UnstructGridModelPrivate* UnstructGridModel::internal_private() const
{
    return m_pimpl.get();
}

} // namespace ug
} // namespace orv
