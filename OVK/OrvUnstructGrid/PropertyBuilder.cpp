/*
 * Saves the state of a view and a model as property sets, written through the same handler classes
 * PropertyApplierXQFx uses to read them back. Nearly every piece of state becomes a new set
 * appended to the collection; the viewer set is the exception, being reused when one exists.
 * Result settings are written only for results the model or its derived objects refer to, and part
 * settings only for parts the directory lists, in both cases only where settings already exist.
 * The model and the view are only read. Nothing is cleared first, so saving twice into one
 * collection appends the sets twice.
 */
#include "OrvUnstructGrid/PropertyBuilder.h"
#include "OrvUnstructGrid/PropertyBuilder_p.h"

#include "OrvUnstructGrid/BackgroundPropertyHandler.h"
#include "OrvUnstructGrid/CameraPropertyHandler.h"
#include "OrvUnstructGrid/ColorMapper.h"
#include "OrvUnstructGrid/ColorMapperContinuousPropertyHandler.h"
#include "OrvUnstructGrid/ColorMapperFilledContoursPropertyHandler.h"
#include "OrvUnstructGrid/ColorMapperFilledContoursUniformPropertyHandler.h"
#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/CuttingPlanePropertyHandler.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/Isosurface.h"
#include "OrvUnstructGrid/IsosurfacePropertyHandler.h"
#include "OrvUnstructGrid/Isovolume.h"
#include "OrvUnstructGrid/IsovolumePropertyHandler.h"
#include "OrvUnstructGrid/MirrorSettings.h"
#include "OrvUnstructGrid/MirrorSettingsPropertyHandler.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/OverlayColorLegendPropertyHandler.h"
#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/ParticleTraceGroupPropertyHandler.h"
#include "OrvUnstructGrid/PartInfo.h"
#include "OrvUnstructGrid/PartSettingsPropertyHandler.h"
#include "OrvUnstructGrid/ResultSelectionPropertyHandler.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/ScalarSettingsPropertyHandler.h"
#include "OrvUnstructGrid/SetPropertyHandler.h"
#include "OrvUnstructGrid/StateSelectionPropertyHandler.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvUnstructGrid/VectorSettingsPropertyHandler.h"
#include "OrvUnstructGrid/ViewClippingPlanePropertyHandler.h"
#include "OrvUnstructGrid/ViewerPropertyHandler.h"

#include "OrvCore/PropertySet.h"
#include "OrvCore/Str.h"
#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/View.h"

#include "LibCore/zrfAssert.h"

#include <set>
#include <vector>

namespace orv {
namespace ug {

namespace {

// A new set of the handler's class type, filled through a handler made on it (with the extra constructor
// arguments after the set) and appended to the collection, which then holds the only reference.
template <class Handler, class Fill, class... HandlerArgs>
void propertyBuilderAppendSet(PropertySetCollection* collection, Fill fill, HandlerArgs... handlerArgs)
{
    // The class type comes from the handler itself, so the type written is the one that handler
    // declares for its sets.
    PtrRef<PropertySet> set = new PropertySet(Handler::propertySetClassType());
    {
        // The inner block ends the handler's life before the set is handed over, so no handler
        // outlives the filling.
        Handler handler(set.get(), handlerArgs...);
        fill(handler);
    }
    collection->addPropertySet(set.get());
}

// The same for a set bound to one result by its context.
template <class Handler, class Settings>
void propertyBuilderAppendResultSet(PropertySetCollection* collection, int resultId, const Settings& settings)
{
    propertyBuilderAppendSet<Handler>(collection, [&](Handler& handler) {
        // The context stores which result the set belongs to. The applier decodes it before
        // anything else and skips a set whose context it cannot read.
        handler.encodeContext(resultId);
        handler.buildProperties(settings);
    });
}

// Every id of the list that is not -1, into the set.
void propertyBuilderCollectIds(std::set<int>* ids, const std::vector<int>& list)
{
    for (int id : list)
    {
        // -1 marks "no result", and the std::set drops repeats: the list 3, -1, 3, 1 adds just 1
        // and 3.
        if (id != -1) ids->insert(id);
    }
}

// The result ids the model refers to, ascending, each once and -1 left out: the model's own, then those each
// cutting plane, isosurface, isovolume and particle-trace group refers to (the id list of each kind's reader).
template <class PlaneIds, class SurfaceIds, class VolumeIds, class TraceIds>
std::vector<int> propertyBuilderReferencedIds(const UnstructGridModel& model, const std::vector<int>& modelIds,
                                              const PlaneIds& planeIds, const SurfaceIds& surfaceIds,
                                              const VolumeIds& volumeIds, const TraceIds& traceIds)
{
    // An ordered set gives each id once and in ascending order, so the saved order does not depend
    // on which object named a result first. Model ids 5 and -1, a plane with 2 and an isosurface
    // with 5 and 2 give 2, 5.
    std::set<int> ids;
    propertyBuilderCollectIds(&ids, modelIds);
    for (size_t i = 0; i < model.cuttingPlaneCount(); ++i) propertyBuilderCollectIds(&ids, planeIds(*model.cuttingPlane(i)));
    for (size_t i = 0; i < model.isosurfaceCount(); ++i) propertyBuilderCollectIds(&ids, surfaceIds(*model.isosurface(i)));
    for (size_t i = 0; i < model.isovolumeCount(); ++i) propertyBuilderCollectIds(&ids, volumeIds(*model.isovolume(i)));
    for (size_t i = 0; i < model.particleTraceGroupCount(); ++i)
    {
        // A null group adds no ids; addFromModel() leaves such a group out as well.
        if (const ParticleTraceGroup* group = model.particleTraceGroup(i)) propertyBuilderCollectIds(&ids, traceIds(*group));
    }
    return std::vector<int>(ids.begin(), ids.end());
}

} // namespace

PropertyBuilderPrivate::PropertyBuilderPrivate(PropertySetCollection* propertySetCollection, ImageResources* imageResources)
    : m_propertySetCollection(propertySetCollection), m_imageResources(imageResources)
{
}

// Scalars are referred to in two roles: the result that defines an isosurface or isovolume, and
// the result mapped as colours on an object. Both are collected, since the settings of either
// would otherwise be missing from the saved case.
std::vector<int> PropertyBuilderPrivate::getAllReferencedScalarIds(const UnstructGridModel& model)
{
    // One generic lambda serves isosurfaces and isovolumes, which share these two getters. An
    // object with iso result 4 and no mapped result, -1, contributes only 4.
    const auto isoIds = [](const auto& iso) { return std::vector<int>{iso.isoScalarResultId(), iso.mapScalarResultId()}; };
    return propertyBuilderReferencedIds(
        model, model.modelSpec().allFringesResultIds(),
        [](const CuttingPlane& plane) { return std::vector<int>{plane.mapScalarResultId()}; }, isoIds, isoIds,
        [](const ParticleTraceGroup& group) { return std::vector<int>{group.mapScalarResultId()}; });
}

// Planes, isosurfaces and isovolumes name the vector result mapped on them; a particle-trace group
// names its vector result through a getter of its own, hence the separate lambda.
std::vector<int> PropertyBuilderPrivate::getAllReferencedVectorIds(const UnstructGridModel& model)
{
    const auto mapIds = [](const auto& object) { return std::vector<int>{object.mapVectorResultId()}; };
    return propertyBuilderReferencedIds(
        model, model.modelSpec().vectorResultIds(), mapIds, mapIds, mapIds,
        [](const ParticleTraceGroup& group) { return std::vector<int>{group.vectorResultId()}; });
}

// Finds the first viewer set or appends an empty one, so the collection has at least one
// afterwards. The returned pointer is not owned by the caller: the collection's reference keeps
// the set alive once the local one is gone.
PropertySet* PropertyBuilderPrivate::firstViewerSet(PropertySetCollection* collection)
{
    const Str classType = ViewerPropertyHandler::propertySetClassType();
    if (PropertySet* set = collection->propertySetOfType(classType, 0)) return set;
    PtrRef<PropertySet> set = new PropertySet(classType);
    collection->addPropertySet(set.get());
    return set.get();
}

PropertyBuilder::PropertyBuilder(PropertySetCollection* propertySetCollection, ImageResources* imageResources)
    : m_pimpl(new PropertyBuilderPrivate(propertySetCollection, imageResources))
{
    // Only reports a null collection here; the add methods check it again before they use it.
    ZRF_ASSERT(propertySetCollection);
}

PropertyBuilder::~PropertyBuilder() = default;

bool PropertyBuilder::addFromView(const vis::View& view)
{
    PropertySetCollection* collection = m_pimpl->m_propertySetCollection.get();
    ZRF_ASSERT_RETURN_VALUE(collection, true);

    // A view without a camera gets no camera set, and applying the case then leaves the target's
    // camera alone.
    if (const vis::Camera* camera = view.camera())
    {
        propertyBuilderAppendSet<CameraPropertyHandler>(collection,
                                                        [&](CameraPropertyHandler& handler) { handler.buildProperties(*camera); });
    }
    if (const vis::Clipping* clipping = view.clipping())
    {
        // One set for each plane, in order. The applier turns each set that gives a plane back
        // into one added plane, so no list has to be stored in a single set.
        for (size_t i = 0; i < clipping->planeCount(); ++i)
        {
            propertyBuilderAppendSet<ViewClippingPlanePropertyHandler>(
                collection, [&](ViewClippingPlanePropertyHandler& handler) { handler.buildProperties(clipping->plane(i)); });
        }
    }
    propertyBuilderAppendSet<BackgroundPropertyHandler>(
        collection, [&](BackgroundPropertyHandler& handler) { handler.buildProperties(view.background()); });

    // Goes into the existing first viewer set instead of a new one, because the applier's
    // animation getters read only the first. If the halo colour opened a second set, its other
    // values would never be seen by them.
    ViewerPropertyHandler(PropertyBuilderPrivate::firstViewerSet(collection)).setHaloColor(view.haloColor());
    return true;
}

// Writes the model specification first, then mirroring, result settings, part settings and derived
// objects. The applier walks the collection in the same order, so settings are restored before the
// planes, surfaces, volumes and traces are added.
bool PropertyBuilder::addFromModel(const UnstructGridModel& model)
{
    PropertySetCollection* collection = m_pimpl->m_propertySetCollection.get();
    ZRF_ASSERT_RETURN_VALUE(collection, true);
    // May be null; the part and isovolume branches below deal with that differently.
    ImageResources* images = m_pimpl->m_imageResources.get();

    const ModelSpec& spec = model.modelSpec();
    // The one model specification is spread over three sets of different class types, and the
    // applier brings all three back together in the model's specification.
    propertyBuilderAppendSet<ResultSelectionPropertyHandler>(
        collection, [&](ResultSelectionPropertyHandler& handler) { handler.buildProperties(spec); });
    propertyBuilderAppendSet<SetPropertyHandler>(collection, [&](SetPropertyHandler& handler) { handler.buildProperties(spec); });
    propertyBuilderAppendSet<StateSelectionPropertyHandler>(
        collection, [&](StateSelectionPropertyHandler& handler) { handler.buildProperties(spec); });

    // Written only while mirroring is on, so a disabled mirror leaves no trace in the case, its
    // other settings included.
    if (model.mirrorSettings().isMirrorEnabled())
    {
        propertyBuilderAppendSet<MirrorSettingsPropertyHandler>(
            collection, [&](MirrorSettingsPropertyHandler& handler) { handler.buildProperties(model.mirrorSettings()); });
    }

    // Walks the ids in use rather than all settings of the model, so settings of a result nothing
    // refers to are not saved.
    for (int resultId : PropertyBuilderPrivate::getAllReferencedScalarIds(model))
    {
        const ScalarSettings* settings = model.existingScalarSettings(resultId);
        // A referenced result without settings of its own gets no sets at all, neither mapper nor
        // legend.
        if (!settings) continue;
        propertyBuilderAppendResultSet<ScalarSettingsPropertyHandler>(collection, resultId, *settings);
        const ColorMapper* mapper = settings->colorMapper();
        // A missing mapper is treated as uniform filled contours, so these settings still get a
        // mapper set. Each of the three types writes one set of its own class type, and the
        // applier picks the matching handler from that.
        switch (mapper ? mapper->type() : ColorMapper::FILLED_CONTOURS_UNIFORM)
        {
        case ColorMapper::FILLED_CONTOURS_UNIFORM:
            propertyBuilderAppendResultSet<ColorMapperFilledContoursUniformPropertyHandler>(collection, resultId, *settings);
            break;
        case ColorMapper::FILLED_CONTOURS:
            propertyBuilderAppendResultSet<ColorMapperFilledContoursPropertyHandler>(collection, resultId, *settings);
            break;
        case ColorMapper::CONTINUOUS:
            propertyBuilderAppendResultSet<ColorMapperContinuousPropertyHandler>(collection, resultId, *settings);
            break;
        }
        // Written for each saved scalar result, whatever its mapper type.
        propertyBuilderAppendResultSet<OverlayColorLegendPropertyHandler>(collection, resultId, *settings);
    }

    for (int resultId : PropertyBuilderPrivate::getAllReferencedVectorIds(model))
    {
        // Ids without vector settings are skipped; the others need one set each, as vectors have
        // no mapper or legend set.
        if (const VectorSettings* settings = model.existingVectorSettings(resultId))
        {
            propertyBuilderAppendResultSet<VectorSettingsPropertyHandler>(collection, resultId, *settings);
        }
    }

    const DataSource* source = model.dataSource();
    const DataSourceDirectory* directory = source ? source->directory() : nullptr;
    // Part ids are taken from the directory, the same list the applier checks against when
    // reading. Without a data source or a directory, no part settings are saved.
    if (directory)
    {
        // The part-settings handler needs an image store; without the caller's, textures go to one that
        // is dropped afterwards.
        PtrRef<ImageResources> partImages = images ? images : new ImageResources;
        for (size_t geometryIndex = 0; geometryIndex < directory->geometryCountPerState(); ++geometryIndex)
        {
            for (int partId : directory->partIds(geometryIndex))
            {
                const PartSettings* settings = model.existingPartSettings(geometryIndex, partId);
                // Only parts that already have settings are written, so a case can hold fewer part
                // sets than the model has parts.
                if (!settings) continue;
                propertyBuilderAppendSet<PartSettingsPropertyHandler>(
                    collection,
                    [&](PartSettingsPropertyHandler& handler) {
                        // The pair of geometry index and part id identifies the part on reading,
                        // because part ids are listed separately for each geometry.
                        handler.encodeContext(geometryIndex, partId);
                        handler.buildProperties(*settings);
                    },
                    partImages.get());
            }
        }
    }

    // Derived objects need no context: each set stands for one new object, and the applier adds
    // them in the order written here.
    for (size_t i = 0; i < model.cuttingPlaneCount(); ++i)
    {
        propertyBuilderAppendSet<CuttingPlanePropertyHandler>(
            collection, [&](CuttingPlanePropertyHandler& handler) { handler.buildProperties(*model.cuttingPlane(i)); });
    }
    for (size_t i = 0; i < model.isosurfaceCount(); ++i)
    {
        propertyBuilderAppendSet<IsosurfacePropertyHandler>(
            collection, [&](IsosurfacePropertyHandler& handler) { handler.buildProperties(*model.isosurface(i)); });
    }
    for (size_t i = 0; i < model.isovolumeCount(); ++i)
    {
        // The caller's image resources are passed even when null; no temporary store is made as
        // for the parts.
        propertyBuilderAppendSet<IsovolumePropertyHandler>(
            collection, [&](IsovolumePropertyHandler& handler) { handler.buildProperties(*model.isovolume(i)); }, images);
    }
    for (size_t i = 0; i < model.particleTraceGroupCount(); ++i)
    {
        const ParticleTraceGroup* ptGroup = model.particleTraceGroup(i);
        ZRF_ASSERT(ptGroup);
        // A null group costs only its own set; the groups after it are still saved.
        if (!ptGroup) continue;
        propertyBuilderAppendSet<ParticleTraceGroupPropertyHandler>(
            collection, [&](ParticleTraceGroupPropertyHandler& handler) { handler.buildProperties(*ptGroup); });
    }
    return true;
}

} // namespace ug
} // namespace orv
