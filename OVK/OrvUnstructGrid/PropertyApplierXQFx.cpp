/*
 * Restores a saved case by walking its property sets in collection order and giving each one to
 * the handler that recognises it. The model and the view are filled by two separate passes over
 * the same collection, and each pass ignores the sets it has no branch for. A set bound to a
 * result or a part is first resolved, through its stored context, to a settings object of the
 * model, and is skipped with a warning when that fails. Derived objects are made here and offered
 * to the model, which may refuse them; refusals are counted and reported after the pass. The
 * viewer defaults need no pass, because each getter looks up the first set of its class type when
 * called.
 */
#include "OrvUnstructGrid/PropertyApplierXQFx.h"

#include "OrvUnstructGrid/BackgroundPropertyHandler.h"
#include "OrvUnstructGrid/CameraPropertyHandler.h"
#include "OrvUnstructGrid/ColorMapperContinuousPropertyHandler.h"
#include "OrvUnstructGrid/ColorMapperFilledContoursPropertyHandler.h"
#include "OrvUnstructGrid/ColorMapperFilledContoursUniformPropertyHandler.h"
#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/CuttingPlanePropertyHandler.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/PartInfo.h"
#include "OrvUnstructGrid/Isosurface.h"
#include "OrvUnstructGrid/IsosurfacePropertyHandler.h"
#include "OrvUnstructGrid/Isovolume.h"
#include "OrvUnstructGrid/IsovolumePropertyHandler.h"
#include "OrvUnstructGrid/MirrorSettingsPropertyHandler.h"
#include "OrvUnstructGrid/OverlayColorLegendPropertyHandler.h"
#include "OrvUnstructGrid/OverlayImagePropertyHandler.h"
#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/ParticleTraceGroupPropertyHandler.h"
#include "OrvUnstructGrid/PartSettingsPropertyHandler.h"
#include "OrvUnstructGrid/PropertyApplierLog_p.h"
#include "OrvUnstructGrid/ResultSelectionPropertyHandler.h"
#include "OrvUnstructGrid/ScalarSettingsPropertyHandler.h"
#include "OrvUnstructGrid/SetPropertyHandler.h"
#include "OrvUnstructGrid/StateSelectionPropertyHandler.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvUnstructGrid/UnstructGridModel_p.h"
#include "OrvUnstructGrid/VectorSettingsPropertyHandler.h"
#include "OrvUnstructGrid/ViewClippingPlanePropertyHandler.h"
#include "OrvUnstructGrid/ViewerPropertyHandler.h"

#include "OrvVisualization/Background.h"
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/View.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/Plane.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"

#include <limits>

// Code location of the applier's warnings.
#define ORV_UG_PROPERTY_APPLIER_LOCATION \
    ::zrf::CodeLocation("OrvUnstructGrid/PropertyApplierXQFx", __PRETTY_FUNCTION__, __FUNCTION__, __LINE__)

namespace orv {
namespace ug {

namespace {

// The objects of one kind the sets ask for, and those of them the model refused.
struct PropertyApplierDerivedCount
{
    // Plural noun placed after a number in the refusal message, as in "asks for 3 isosurfaces".
    const char* name;
    // Counts every object offered, taken or not, so refused never exceeds asked and the difference
    // is the number the model took.
    size_t asked = 0;
    size_t refused = 0;

    // Counts one object asked for; added tells whether the model took it, and is returned.
    bool counted(bool added)
    {
        // Three planes offered with the last one refused leave asked at 3 and refused at 1.
        // Handing the answer back lets the call stand as the condition for filling the object.
        ++asked;
        if (!added) ++refused;
        return added;
    }
};

} // namespace

// Holds what the applier was given, plus the lookups and the resolving of contexts that the public
// methods share. Its methods are const, because applying a case changes the model or the view but
// not the applier.
class PropertyApplierXQFxPrivate
{
public:
    // Both pointers may be null and are stored unchecked; the null cases are dealt with where the
    // pointers are used.
    PropertyApplierXQFxPrivate(PropertySetCollection* propertySetCollection, ImageResources* imageResources)
        : m_propertySetCollection(propertySetCollection),
          m_imageResources(imageResources),
          m_logger(ZRF_LOGGER("orv.comp.UnstructGrid"))
    {
    }

    // The sets of the collection, in order (none without a collection).
    size_t setCount() const { return m_propertySetCollection.notNull() ? m_propertySetCollection->count() : 0; }
    // No check of its own: index must be below setCount(). That bound also covers a null
    // collection, whose count of 0 keeps the loops from ever getting here.
    PropertySet* set(size_t index) const { return m_propertySetCollection->propertySet(index); }

    // The first set of classType, or null.
    PropertySet* firstSetOfType(const Str& classType) const
    {
        // The null test has to come first, since the count is asked of the collection itself.
        // Index 0 is then requested only when at least one set of the type exists.
        if (m_propertySetCollection.isNull() || m_propertySetCollection->countOfType(classType) == 0) return nullptr;
        return m_propertySetCollection->propertySetOfType(classType, 0);
    }

    // A warning at location; the message is made only when the logger lets warnings through.
    template <class Message>
    void warn(const zrf::CodeLocation& location, Message message) const
    {
        // Message is a callable that returns the text, so the callers' arg() chains are not run
        // for a level that is switched off.
        propertyApplierLog(m_logger.p(), zrf::Logger::LEVEL_WARNING, location, message);
    }

    // An error at location; the message is made only when the logger lets errors through.
    template <class Message>
    void error(const zrf::CodeLocation& location, Message message) const
    {
        propertyApplierLog(m_logger.p(), zrf::Logger::LEVEL_ERROR, location, message);
    }

    // A set bound to one result: its context decoded, the result's settings looked up, the set applied.
    // settingsOf answers the model's settings of a result id, or null.
    template <class Handler, class SettingsOf, class Apply>
    void applyResultSet(PropertySet* set, const zrf::CodeLocation& location, const char* decodeFailure,
                        const char* missingResult, SettingsOf settingsOf, Apply apply) const
    {
        // Handler is named by the caller, while the two callables are deduced. This lets one body
        // serve every result-bound class type, whatever settings type it fills.
        Handler handler(set);
        int resultId = 0;
        // The id is read only after a successful decode; the initial 0 never reaches settingsOf.
        if (!handler.decodeContext(&resultId))
        {
            warn(location, [&] { return zrf::String(decodeFailure); });
            return;
        }
        // auto* takes the pointer type settingsOf returns, so scalar and vector settings both pass
        // through here.
        auto* settings = settingsOf(resultId);
        if (!settings)
        {
            // missingResult must contain %1, which receives the id; decodeFailure is shown as it
            // stands because no id is known at that point.
            warn(location, [&] { return zrf::String(missingResult).arg(resultId); });
            return;
        }
        // Reached only with a decoded context and non-null settings, so the apply callables need
        // no checks.
        apply(handler, settings);
    }

    // Resolves the stored pair of geometry index and part id in three steps: decode, compare the
    // index with the geometry count, look the part up in the directory. The model is asked for
    // settings last, once the part is known to exist. Each failure logs one warning and leaves the
    // model's part settings as they were.
    void applyPartSettings(UnstructGridModel* model, PropertySet* set, const zrf::CodeLocation& location) const
    {
        // The part handler needs image resources to look texture names up in; without any, it finds none.
        PartSettingsPropertyHandler handler(set, m_imageResources.notNull() ? m_imageResources.get() : m_noImages.get());
        size_t geometryIndex = 0;
        int partId = 0;
        if (!handler.decodeContext(&geometryIndex, &partId))
        {
            warn(location, [] { return zrf::String("Saw property set for part settings, but unable to decode context."); });
            return;
        }
        // A model without a data source has no geometry to take part settings.
        const DataSource* source = model->dataSource();
        // Without a source the count is 0, so every index is rejected by the next test and the
        // warning reports 0 geometries.
        const size_t geometryCount = source ? source->geometryCountPerState() : 0;
        // Valid indices run from 0 to geometryCount - 1: with 2 geometries, 0 and 1 pass and 2 is
        // reported. The index is unsigned, so there is no negative case to test.
        if (geometryIndex >= geometryCount)
        {
            warn(location, [&] {
                return zrf::String("Illegal geometry index for part settings: (geometryIndex=%1, partId=%2). Num geos: %3")
                    .arg(static_cast<unsigned long>(geometryIndex))
                    .arg(partId)
                    .arg(static_cast<unsigned long>(geometryCount));
            });
            return;
        }
        // The model makes settings for any part id; a set naming a part the file does not list has no part to
        // go to.
        const DataSourceDirectory* directory = source ? source->directory() : nullptr;
        // The index was checked above, so hasPart is asked only about a geometry within the count.
        // A source without a directory lists no part, and the set is skipped.
        const bool listed = directory && directory->hasPart(geometryIndex, partId);
        PartSettings* settings = listed ? model->partSettings(geometryIndex, partId) : nullptr;
        // One warning covers both ways to end up without settings: the part is not listed, or the
        // model returned null for it.
        if (!settings)
        {
            warn(location, [&] {
                return zrf::String(
                           "Encountered property set with part settings for a non-existing part (geometryIndex=%1, partId=%2)")
                    .arg(static_cast<unsigned long>(geometryIndex))
                    .arg(partId);
            });
            return;
        }
        handler.applyToPartSettings(settings);
    }

    // Holds a reference, so the collection lives at least as long as the applier. May be null,
    // which setCount() and firstSetOfType() treat as an empty collection.
    PtrRef<PropertySetCollection> m_propertySetCollection;
    // Passed on as it is, null included, to the isovolume and overlay image handlers; only the
    // part handler gets the substitute below.
    PtrRef<ImageResources> m_imageResources;
    zrf::ref<zrf::Logger> m_logger;
    // Handed to the part handler when the applier holds no image resources.
    PtrRef<ImageResources> m_noImages = new ImageResources;
};

PropertyApplierXQFx::PropertyApplierXQFx(PropertySetCollection* propertySetCollection, ImageResources* imageResources)
    : m_pimpl(new PropertyApplierXQFxPrivate(propertySetCollection, imageResources))
{
}

// Defined here, where PropertyApplierXQFxPrivate is complete; the header only forward-declares it.
PropertyApplierXQFx::~PropertyApplierXQFx()
{
}

// Makes one pass that applies settings in place and adds derived objects, then reports the
// refusals. The derived objects are new on each call and nothing here removes those the model
// already holds, so a second call offers the same planes and surfaces again. Result and part sets
// resolve against what the model can answer at the time of the call.
void PropertyApplierXQFx::applyToModel(UnstructGridModel* model)
{
    ZRF_ASSERT_RETURN(model);
    // Taken once in the function body, because __FUNCTION__ inside a lambda would name the
    // lambda's call operator. All messages of this pass therefore carry the same function and
    // line.
    const zrf::CodeLocation location = ORV_UG_PROPERTY_APPLIER_LOCATION;
    const PropertyApplierXQFxPrivate& d = *m_pimpl;
    // Shared by the five class types that end up on scalar settings: the three colour mappers, the
    // colour legend and the scalar settings themselves. Sets with the same result id are each
    // applied to what the model answers for that id.
    auto scalarSettingsOf = [model](int resultId) { return model->scalarSettings(resultId); };
    // Generic in the handler, because the five handler classes are separate types that each offer
    // applyToScalarSettings.
    auto applyScalar = [](auto& handler, ScalarSettings* settings) { handler.applyToScalarSettings(settings); };
    // The derived objects draw from the model's work account: each refusal is counted here and named below.
    UnstructGridModelPrivate* derived = model->internal_private();
    // One counter for each kind, so that a message can name the kind and its own numbers instead
    // of a total.
    PropertyApplierDerivedCount planes{"cutting planes"};
    PropertyApplierDerivedCount isosurfaces{"isosurfaces"};
    PropertyApplierDerivedCount isovolumes{"isovolumes"};
    PropertyApplierDerivedCount groups{"particle-trace groups"};

    for (size_t i = 0; i < d.setCount(); ++i)
    {
        PropertySet* set = d.set(i);
        // A null entry is passed over without a warning.
        if (!set) continue;

        // An if of its own rather than a link of the chain below: a set that matches here is still
        // offered to the chain.
        if (ResultSelectionPropertyHandler::isValidPropertySet(*set))
            ResultSelectionPropertyHandler(set).applyToModelSpec(&model->modelSpec());

        // In this chain the first handler that recognises the set takes it, and the later ones are
        // not asked. A set that matches no branch passes silently, as it must, since the same
        // collection also carries the sets meant for applyToView().
        if (SetPropertyHandler::isValidPropertySet(*set))
        {
            SetPropertyHandler(set).applyToModelSpec(&model->modelSpec());
        }
        else if (StateSelectionPropertyHandler::isValidPropertySet(*set))
        {
            StateSelectionPropertyHandler(set).applyToModelSpec(&model->modelSpec());
        }
        else if (MirrorSettingsPropertyHandler::isValidPropertySet(*set))
        {
            MirrorSettingsPropertyHandler(set).applyToMirrorSettings(&model->mirrorSettings());
        }
        else if (VectorSettingsPropertyHandler::isValidPropertySet(*set))
        {
            // Vector settings have a single class type, so the lookup and the apply step are
            // written in place instead of being shared as for scalars.
            d.applyResultSet<VectorSettingsPropertyHandler>(
                set, location, "Saw property set for vector settings, but unable to decode context.",
                "Encountered property set with vector settings for a non-existing vector result (resultId=%1)",
                [model](int resultId) { return model->vectorSettings(resultId); },
                [](VectorSettingsPropertyHandler& handler, VectorSettings* settings) {
                    handler.applyToVectorSettings(settings);
                });
        }
        else if (ColorMapperFilledContoursUniformPropertyHandler::isValidPropertySet(*set))
        {
            // PropertyBuilder writes one colour mapper set for a result, after its scalar settings
            // set and before its legend set. This pass does not sort: sets for the same result are
            // applied in the order in which the collection holds them.
            d.applyResultSet<ColorMapperFilledContoursUniformPropertyHandler>(
                set, location,
                "Saw property set for color mapper (filled contours uniform), but unable to decode context.",
                "Encountered property set with color mapper (filled contours uniform) for a non-existing scalar "
                "result (resultId=%1)",
                scalarSettingsOf, applyScalar);
        }
        else if (ColorMapperFilledContoursPropertyHandler::isValidPropertySet(*set))
        {
            d.applyResultSet<ColorMapperFilledContoursPropertyHandler>(
                set, location, "Saw property set for color mapper (filled contours), but unable to decode context.",
                "Encountered property set with color mapper (filled contours) for a non-existing scalar result "
                "(resultId=%1)",
                scalarSettingsOf, applyScalar);
        }
        else if (ColorMapperContinuousPropertyHandler::isValidPropertySet(*set))
        {
            d.applyResultSet<ColorMapperContinuousPropertyHandler>(
                set, location, "Saw property set for color mapper (continuous), but unable to decode context.",
                "Encountered property set with color mapper  (continuous) for a non-existing scalar result "
                "(resultId=%1)",
                scalarSettingsOf, applyScalar);
        }
        else if (OverlayColorLegendPropertyHandler::isValidPropertySet(*set))
        {
            // The legend has no object of its own here; its set is applied to the scalar settings
            // of the result it names.
            d.applyResultSet<OverlayColorLegendPropertyHandler>(
                set, location, "Saw property set for overlay color legend, but unable to decode context.",
                "Encountered property set with overlay color legend for a non-existing scalar result (resultId=%1)",
                scalarSettingsOf, applyScalar);
        }
        else if (ScalarSettingsPropertyHandler::isValidPropertySet(*set))
        {
            d.applyResultSet<ScalarSettingsPropertyHandler>(
                set, location, "Saw property set for scalar settings, but unable to decode context.",
                "Encountered property set with scalar settings for a non-existing scalar result (resultId=%1)",
                scalarSettingsOf, applyScalar);
        }
        else if (PartSettingsPropertyHandler::isValidPropertySet(*set))
        {
            // Takes the whole model rather than a lookup callable, because the context must also
            // be checked against the data source and its directory.
            d.applyPartSettings(model, set, location);
        }
        else if (CuttingPlanePropertyHandler::isValidPropertySet(*set))
        {
            // The plane is offered first and filled only if taken, so no properties are read for a
            // refused plane, which is released at the end of the block. Filling it afterwards
            // works because the model keeps this very object. Isosurfaces and isovolumes follow
            // the same order.
            PtrRef<CuttingPlane> plane = new CuttingPlane;
            if (planes.counted(derived->addCuttingPlane(plane.get(), false)))
                CuttingPlanePropertyHandler(set).applyToCuttingPlane(plane.get());
        }
        else if (IsosurfacePropertyHandler::isValidPropertySet(*set))
        {
            PtrRef<Isosurface> isosurface = new Isosurface;
            if (isosurfaces.counted(derived->addIsosurface(isosurface.get(), false)))
                IsosurfacePropertyHandler(set).applyToIsosurface(isosurface.get());
        }
        else if (IsovolumePropertyHandler::isValidPropertySet(*set))
        {
            PtrRef<Isovolume> isovolume = new Isovolume;
            // The handler is given the caller's image resources, which may be null here, unlike in
            // applyPartSettings().
            if (isovolumes.counted(derived->addIsovolume(isovolume.get(), false)))
                IsovolumePropertyHandler(set, d.m_imageResources.get()).applyToIsovolume(isovolume.get());
        }
        else if (ParticleTraceGroupPropertyHandler::isValidPropertySet(*set))
        {
            // A group joins with its seeds and settings: a stored group of the container is matched then, and
            // its seeds are charged with it.
            PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
            ParticleTraceGroupPropertyHandler(set).applyToParticleTraceGroup(group.get());
            // The answer of counted() is not needed, since the group was filled before it was
            // offered and no step remains after a refusal.
            groups.counted(derived->addParticleTraceGroup(group.get(), false));
        }
    }
    // Each kind the account refused is named once, with the number the case asked for.
    for (const PropertyApplierDerivedCount* kind : {&planes, &isosurfaces, &isovolumes, &groups})
    {
        // Kinds with no refusals stay silent, including those the case never asked for.
        if (kind->refused == 0) continue;
        // Logged after the pass, when the totals are final: at most one error for each kind,
        // however many objects were refused.
        d.error(location, [&] {
            const XQFrameWork work = derived->derivedWork();
            // Before the model's parts are loaded only their number is known: elements are named when counted.
            const zrf::String model = work.elements > 0 ? zrf::String("%1 parts and %2 elements")
                                                              .arg(static_cast<long>(work.parts))
                                                              .arg(static_cast<long>(work.elements))
                                                        : zrf::String("%1 parts").arg(static_cast<long>(work.parts));
            // The arg() calls follow the place numbers, not the order of the sentence: %5, the
            // model, is read before %4, the units left. With 5 isosurfaces asked for and 2 refused
            // on a model of 3 parts whose elements are not counted, the text begins "The case asks
            // for 5 isosurfaces; 2 of them are left out: a model of 3 parts has no more work
            // units".
            return zrf::String("The case asks for %1 %2; %3 of them are left out: a model of %5 has no more work "
                               "units for its cutting planes, isosurfaces, isovolumes and particle traces (%4 units "
                               "are left).")
                .arg(static_cast<unsigned long>(kind->asked))
                .arg(zrf::String(kind->name))
                .arg(static_cast<unsigned long>(kind->refused))
                .arg(static_cast<long>(derived->derivedUnitsLeft() - derived->derivedUnits(0, nullptr)))
                .arg(model);
        });
    }
}

// Makes its own pass over the collection, looking only for the four class types that concern a
// view. Clipping planes add up, on top of any the view already has, while for the background the
// last set in the collection decides.
void PropertyApplierXQFx::applyToView(vis::View* view)
{
    ZRF_ASSERT_RETURN(view);
    const PropertyApplierXQFxPrivate& d = *m_pimpl;
    // The box of the view's models, taken once at the first camera set: no set changes it.
    BoundingBox box;
    // A separate flag, because an empty box is a possible answer for a view without models and so
    // cannot serve as the mark for "not taken yet".
    bool boxTaken = false;
    // One plane for every clipping set: the view keeps a copy of each plane it is given.
    Plane plane;
    for (size_t i = 0; i < d.setCount(); ++i)
    {
        PropertySet* set = d.set(i);
        if (!set) continue;
        if (CameraPropertyHandler::isValidPropertySet(*set))
        {
            // Taken only when a camera set turns up, so a case without one never asks the view for
            // its box.
            if (!boxTaken) box = view->boundingBox();
            boxTaken = true;
            CameraPropertyHandler(set).applyToCamera(view->camera(), &box);
        }
        else if (ViewClippingPlanePropertyHandler::isValidPropertySet(*set))
        {
            // A set that gives no plane adds none (and leaves the plane as it was): a default plane would clip the
            // view for nothing stored.
            if (ViewClippingPlanePropertyHandler(set).applyToClippingPlane(&plane)) view->clipping()->addPlane(plane);
        }
        else if (BackgroundPropertyHandler::isValidPropertySet(*set))
        {
            // Made anew for each set, so nothing carries over from the view's present background
            // or from an earlier set.
            vis::Background background;
            BackgroundPropertyHandler(set).applyToBackground(&background);
            view->setBackground(background);
        }
        else if (ViewerPropertyHandler::isValidPropertySet(*set))
        {
            // An invalid colour leaves the view's halo colour alone. Each viewer set is considered
            // here, so the last valid colour stays, whereas the animation getters read the first
            // viewer set only.
            const Color3f haloColor = ViewerPropertyHandler(set).haloColor();
            if (haloColor.isValid()) view->setHaloColor(haloColor);
        }
    }
}

bool PropertyApplierXQFx::logoOverlayImage(vis::OverlayImage* image, vis::OverlayItem::LayoutCorner* corner,
                                           vis::OverlayItem::LayoutDirection* direction) const
{
    ZRF_ASSERT_MSG(image, "image cannot be NULL");
    // Tested apart from the assertion, so that a null image also ends here when the assertion lets
    // execution go on.
    if (!image) return false;
    PropertySet* set = m_pimpl->firstSetOfType(OverlayImagePropertyHandler::propertySetClassType());
    if (!set) return false;
    // The handler writes into locals, so it always receives valid pointers even when the caller
    // passes null for corner or direction.
    vis::OverlayItem::LayoutCorner setCorner = vis::OverlayItem::TOP_RIGHT;
    vis::OverlayItem::LayoutDirection setDirection = vis::OverlayItem::VERTICAL;
    // The image resources may be null here and are passed on as they are.
    OverlayImagePropertyHandler(set, m_pimpl->m_imageResources.get()).applyToOverlayImage(image, &setCorner, &setDirection);
    if (corner) *corner = setCorner;
    if (direction) *direction = setDirection;
    return true;
}

namespace {

// A getter of the first "viewer" set: the handler's answer, or noSet without such a set.
template <class T, class Get>
T propertyApplierViewerValue(const PropertyApplierXQFxPrivate& d, T noSet, Get get)
{
    // Looked up again on each call, with nothing cached, so a getter reflects the collection as it
    // is at that moment. Further viewer sets are not consulted.
    PropertySet* set = d.firstSetOfType(ViewerPropertyHandler::propertySetClassType());
    if (!set) return noSet;
    const ViewerPropertyHandler handler(set);
    // noSet stands only for a missing set. When a set exists but lacks the property, the answer is
    // whatever the handler gives for that.
    return get(handler);
}

} // namespace

double PropertyApplierXQFx::defaultFramesPerSecond() const
{
    // The noSet argument also fixes T: this maximum is a double, so the handler's answer is
    // returned as a double.
    return propertyApplierViewerValue(*m_pimpl, std::numeric_limits<double>::max(),
                                      [](const ViewerPropertyHandler& h) { return h.defaultFramesPerSecond(); });
}

int PropertyApplierXQFx::firstFrameDelay() const
{
    // The literal -1 makes T an int, here and in the other getters for counts, delays and indices.
    return propertyApplierViewerValue(*m_pimpl, -1, [](const ViewerPropertyHandler& h) { return h.firstFrameDelay(); });
}

int PropertyApplierXQFx::lastFrameDelay() const
{
    return propertyApplierViewerValue(*m_pimpl, -1, [](const ViewerPropertyHandler& h) { return h.lastFrameDelay(); });
}

int PropertyApplierXQFx::numberOfParticleTraceAnimationSteps() const
{
    return propertyApplierViewerValue(
        *m_pimpl, -1, [](const ViewerPropertyHandler& h) { return h.numberOfParticleTraceAnimationSteps(); });
}

bool PropertyApplierXQFx::hasStartAnimation() const
{
    return propertyApplierViewerValue(*m_pimpl, false,
                                      [](const ViewerPropertyHandler& h) { return h.hasStartAnimation(); });
}

int PropertyApplierXQFx::animatedCuttingPlaneIndex() const
{
    return propertyApplierViewerValue(*m_pimpl, -1,
                                      [](const ViewerPropertyHandler& h) { return h.animatedCuttingPlaneIndex(); });
}

int PropertyApplierXQFx::animatedCuttingPlaneFrameCount() const
{
    return propertyApplierViewerValue(
        *m_pimpl, -1, [](const ViewerPropertyHandler& h) { return h.animatedCuttingPlaneNumberOfFrames(); });
}

double PropertyApplierXQFx::animatedCuttingPlaneDistancePerFrame() const
{
    return propertyApplierViewerValue(
        *m_pimpl, std::numeric_limits<double>::max(),
        [](const ViewerPropertyHandler& h) { return h.animatedCuttingPlaneDistancePerFrame(); });
}

Str PropertyApplierXQFx::viewTitle() const
{
    // Str() rather than "" so that T is deduced as Str, the type returned, and not as a character
    // pointer.
    return propertyApplierViewerValue(*m_pimpl, Str(), [](const ViewerPropertyHandler& h) { return h.viewTitle(); });
}

} // namespace ug
} // namespace orv
