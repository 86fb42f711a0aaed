// libFuzzer target of the property handlers' apply road: the input is read as a case's "XQFxProperties.xml"
// the way the container access reads it (the parse-work bound, the "XQFxProperties" root, its
// "PropertySetCollection" element and the framework's property XML serializer), converted into an SDK
// property-set collection, and every set of class type "scalar_settings", "vector_settings",
// "part_settings" or "cutting_plane" is handed to its handler's apply on a grid model over the
// first-picture block file (its scalar, vector and part settings) and on two cutting planes, one of them
// precomputed. The result, set and state selections apply to the model's specification, the three colour
// mappers and the colour legend to the node scalar's settings, and the overlay plot and plot curve sets are
// read key by key. The contexts are decoded, but the targets are the fixture's whatever they say, so every
// set reaches a target. The view-side and derived-object sets go to fresh targets: the camera of a view (with
// the box (0, 0, 0)-(3, 4, 0) and without a box), a view clipping plane, a background, an overlay image with
// an image and one without, an isosurface, an isovolume, a trace group and the mirror settings of a new model;
// a "viewer" set is read through every getter of its handler. Then the whole collection goes through the case
// appliers as a container case's does: onto a new model over the first-picture file, onto a view, into the
// logo image, through the animation getters, and into every 2D plot over the plot data of a container.
// The component core starts with the throwing failed-assert action: any assertion reached is a finding.
//
// Seeds: with ORV_PROPERTY_FUZZ_WRITE_SEEDS set to a folder, the initialisation writes there the sets that
// the handlers' buildProperties make from the fixture's settings and specification (default and changed),
// with a plot and a curve set, and the view-side and derived-object sets built from changed targets, and exits.

#include "OrvUnstructGrid/ColorMapper.h"
#include "OrvUnstructGrid/ColorMapperContinuousPropertyHandler.h"
#include "OrvUnstructGrid/ColorMapperFilledContoursPropertyHandler.h"
#include "OrvUnstructGrid/ColorMapperFilledContoursUniformPropertyHandler.h"
#include "OrvUnstructGrid/BackgroundPropertyHandler.h"
#include "OrvUnstructGrid/CameraPropertyHandler.h"
#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/CuttingPlaneAnimation.h"
#include "OrvUnstructGrid/CuttingPlanePropertyHandler.h"
#include "OrvUnstructGrid/CuttingPlane_p.h"
#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/PropertyApplierPlot2d.h"
#include "OrvUnstructGrid/PropertyApplierXQFx.h"
#include "OrvUnstructGrid/Isosurface.h"
#include "OrvUnstructGrid/IsosurfacePropertyHandler.h"
#include "OrvUnstructGrid/Isovolume.h"
#include "OrvUnstructGrid/IsovolumePropertyHandler.h"
#include "OrvUnstructGrid/MirrorSettings.h"
#include "OrvUnstructGrid/MirrorSettingsPropertyHandler.h"
#include "OrvUnstructGrid/ModeShapeAnimation.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/OverlayColorLegendPropertyHandler.h"
#include "OrvUnstructGrid/OverlayImagePropertyHandler.h"
#include "OrvUnstructGrid/OverlayPlotCurvePropertyHandler.h"
#include "OrvUnstructGrid/OverlayPlotPropertyHandler.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/PartSettingsPropertyHandler.h"
#include "OrvUnstructGrid/PartSettingsTexture.h"
#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/ParticleTraceGroupPropertyHandler.h"
#include "OrvUnstructGrid/ResultSelectionPropertyHandler.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/ScalarSettingsPropertyHandler.h"
#include "OrvUnstructGrid/SetPropertyHandler.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/StateSelectionPropertyHandler.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvUnstructGrid/VectorSettings.h"
#include "OrvUnstructGrid/VectorSettingsPropertyHandler.h"
#include "OrvUnstructGrid/ViewClippingPlanePropertyHandler.h"
#include "OrvUnstructGrid/ViewerPropertyHandler.h"
#include "OrvUnstructGrid/Tests/ViewerPropertyHandlerReads.h"

#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Font.h"
#include "OrvVisualization/OverlayImage.h"
#include "OrvVisualization/View.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Plane.h"
#include "OrvCore/PropertyConvert.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibIo/zrfPropertyXmlSerializer.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxXmlBounds.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

// The targets, made once: a model over the fixture with its settings, and a cutting plane.
struct PropertyFuzzTargets
{
    PtrRef<orv::Instance> instance;
    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
    PtrRef<CuttingPlane> plane;
    // A plane as a file's stored planes are: its position, normal, grid and mapped results are fixed.
    PtrRef<CuttingPlane> precomputedPlane;
    PtrRef<orv::ImageResources> images;
    // The case appliers' targets: a container with plot data and a font for the plots.
    PtrRef<DataSourceXQFx> container;
    PtrRef<orv::vis::Font> font;
};

PropertyFuzzTargets& PropertyFuzzTheTargets()
{
    static PropertyFuzzTargets targets;
    return targets;
}

bool PropertyFuzzMakeTargets()
{
    PropertyFuzzTargets& targets = PropertyFuzzTheTargets();
    orv::InitializationOptions options;
    options.setFailedAssertAction(orv::InitializationOptions::THROW_EXCEPTION);
    targets.instance = orv::CoreComponent::initialize(options);
    if (targets.instance.isNull() || !UnstructGridComponent::initialize(targets.instance.get())) return false;
    targets.source = new DataSourceXQF(1);
    if (!targets.source->open(Str(first_picture::ModelFile(XqfTestFiles::BINARY)), nullptr)) return false;
    targets.model = new UnstructGridModel;
    targets.model->setDataSource(targets.source.get());
    targets.plane = new CuttingPlane;
    targets.precomputedPlane = new CuttingPlane;
    targets.precomputedPlane->internal_private()->m_xqParameters->SetPrecomputed(true);
    targets.images = new orv::ImageResources;
    PtrRef<orv::Image> image = new orv::Image;
    const unsigned char rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    image->setFromRgb(rgb, 2, 2);
    targets.images->addImageResource(Str("texture"), image.get());
    // The reader's fixture A holds two plots of three and two variables.
    const std::string containerPath = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                      "/property-fuzz-plots-" + std::to_string(getpid()) + ".xqfx";
    if (!xqfxfixture::SaveFixture(xqfxfixture::WriteFixtureA(xqfxfixture::FixtureOptions()), containerPath)) return false;
    targets.container = new DataSourceXQFx(2);
    const bool containerOpen = targets.container->open(Str(containerPath), nullptr);
    std::remove(containerPath.c_str());
    if (!containerOpen) return false;
    targets.font = orv::vis::Font::createNormalFont();
    return targets.model->scalarSettings(first_picture::NODE_SCALAR) &&
           targets.model->vectorSettings(first_picture::VECTOR) &&
           targets.model->partSettings(0, first_picture::BLOCK_PART);
}

// The collection a case's properties entry holds, read as the container access reads it.
PtrRef<orv::PropertySetCollection> PropertyFuzzRead(const uint8_t* data, size_t size)
{
    PtrRef<orv::PropertySetCollection> collection = new orv::PropertySetCollection;
    if (size == 0 || !XQFxXmlBounds::IsWithinParseWork(reinterpret_cast<const char*>(data), size)) return collection;
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::Array<unsigned char> bytes;
    bytes.setSharedPtr(const_cast<unsigned char*>(data), size);
    if (!document->setFromRawData(bytes)) return collection;
    const zrf::XmlElement* root = document->getRootElement("XQFxProperties");
    const zrf::XmlElement* element = root ? root->firstChildElement("PropertySetCollection") : nullptr;
    if (!element) return collection;
    zrf::ref<zrf::PropertySetCollection> sets = new zrf::PropertySetCollection;
    zrf::PropertyXmlSerializer::toPropertySetCollection(*element, sets.p());
    for (size_t i = 0; i < sets->count(); ++i)
    {
        PtrRef<orv::PropertySet> set = orv::PropertyConvert::toPropertySet(*sets->propertySet(i));
        collection->addPropertySet(set.get());
    }
    return collection;
}

// A set bound to a scalar result: its context decoded, its keys applied to the node scalar's settings.
template <class Handler>
void PropertyFuzzApplyToScalar(orv::PropertySet* set, UnstructGridModel& model)
{
    Handler handler(set);
    int resultId = -1;
    handler.decodeContext(&resultId);
    handler.applyToScalarSettings(model.scalarSettings(first_picture::NODE_SCALAR));
}

// A set read value by value: every key of the handler's table up to lastKey.
template <class Handler>
void PropertyFuzzReadKeys(orv::PropertySet* set, typename Handler::PropertyKey lastKey)
{
    Handler handler(set);
    for (int key = 0; key <= static_cast<int>(lastKey); ++key)
        handler.propertyValue(static_cast<typename Handler::PropertyKey>(key));
}

// The view-side and derived-object sets, each applied to fresh targets.
void PropertyFuzzApplyViewSide(orv::PropertySet* set, orv::ImageResources* images)
{
    if (CameraPropertyHandler::isValidPropertySet(*set))
    {
        const orv::BoundingBox box(orv::Vec3d(0, 0, 0), orv::Vec3d(3, 4, 0));
        PtrRef<orv::vis::View> view = new orv::vis::View;
        CameraPropertyHandler(set).applyToCamera(view->camera(), &box);
        PtrRef<orv::vis::View> unboxed = new orv::vis::View;
        CameraPropertyHandler(set).applyToCamera(unboxed->camera(), nullptr);
    }
    else if (ViewClippingPlanePropertyHandler::isValidPropertySet(*set))
    {
        orv::Plane plane;
        ViewClippingPlanePropertyHandler(set).applyToClippingPlane(&plane);
    }
    else if (BackgroundPropertyHandler::isValidPropertySet(*set))
    {
        orv::vis::Background background;
        BackgroundPropertyHandler(set).applyToBackground(&background);
    }
    else if (OverlayImagePropertyHandler::isValidPropertySet(*set))
    {
        PtrRef<orv::vis::OverlayImage> withImage = new orv::vis::OverlayImage(images->imageResource(Str("texture")));
        orv::vis::OverlayItem::LayoutCorner corner = orv::vis::OverlayItem::BOTTOM_LEFT;
        orv::vis::OverlayItem::LayoutDirection direction = orv::vis::OverlayItem::HORIZONTAL;
        OverlayImagePropertyHandler(set, images).applyToOverlayImage(withImage.get(), &corner, &direction);
        PtrRef<orv::vis::OverlayImage> withoutImage = new orv::vis::OverlayImage;
        OverlayImagePropertyHandler(set, nullptr).applyToOverlayImage(withoutImage.get(), nullptr, nullptr);
    }
    else if (ViewerPropertyHandler::isValidPropertySet(*set))
    {
        ugTestReadEveryViewerValue(ViewerPropertyHandler(set));
    }
    else if (IsosurfacePropertyHandler::isValidPropertySet(*set))
    {
        PtrRef<Isosurface> isosurface = new Isosurface;
        IsosurfacePropertyHandler(set).applyToIsosurface(isosurface.get());
    }
    else if (IsovolumePropertyHandler::isValidPropertySet(*set))
    {
        PtrRef<Isovolume> isovolume = new Isovolume;
        IsovolumePropertyHandler(set, images).applyToIsovolume(isovolume.get());
        PtrRef<Isovolume> withoutImages = new Isovolume;
        IsovolumePropertyHandler(set, nullptr).applyToIsovolume(withoutImages.get());
    }
    else if (ParticleTraceGroupPropertyHandler::isValidPropertySet(*set))
    {
        PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
        ParticleTraceGroupPropertyHandler(set).applyToParticleTraceGroup(group.get());
    }
    else if (MirrorSettingsPropertyHandler::isValidPropertySet(*set))
    {
        PtrRef<UnstructGridModel> model = new UnstructGridModel;
        MirrorSettingsPropertyHandler(set).applyToMirrorSettings(&model->mirrorSettings());
    }
}

void PropertyFuzzApply(orv::PropertySet* set)
{
    PropertyFuzzTargets& targets = PropertyFuzzTheTargets();
    UnstructGridModel& model = *targets.model;
    if (ScalarSettingsPropertyHandler::isValidPropertySet(*set))
    {
        ScalarSettingsPropertyHandler handler(set);
        int resultId = -1;
        handler.decodeContext(&resultId);
        handler.applyToScalarSettings(model.scalarSettings(first_picture::NODE_SCALAR));
    }
    else if (VectorSettingsPropertyHandler::isValidPropertySet(*set))
    {
        VectorSettingsPropertyHandler handler(set);
        int resultId = -1;
        handler.decodeContext(&resultId);
        handler.applyToVectorSettings(model.vectorSettings(first_picture::VECTOR));
    }
    else if (PartSettingsPropertyHandler::isValidPropertySet(*set))
    {
        PartSettingsPropertyHandler handler(set, targets.images.get());
        size_t geometryIndex = 0;
        int partId = -1;
        handler.decodeContext(&geometryIndex, &partId);
        handler.applyToPartSettings(model.partSettings(0, first_picture::BLOCK_PART));
    }
    else if (CuttingPlanePropertyHandler::isValidPropertySet(*set))
    {
        CuttingPlanePropertyHandler handler(set);
        handler.applyToCuttingPlane(targets.plane.get());
        handler.applyToCuttingPlane(targets.precomputedPlane.get());
    }
    else if (ResultSelectionPropertyHandler::isValidPropertySet(*set))
    {
        ResultSelectionPropertyHandler(set).applyToModelSpec(&model.modelSpec());
    }
    else if (SetPropertyHandler::isValidPropertySet(*set))
    {
        SetPropertyHandler(set).applyToModelSpec(&model.modelSpec());
    }
    else if (StateSelectionPropertyHandler::isValidPropertySet(*set))
    {
        StateSelectionPropertyHandler(set).applyToModelSpec(&model.modelSpec());
    }
    else if (ColorMapperFilledContoursUniformPropertyHandler::isValidPropertySet(*set))
    {
        PropertyFuzzApplyToScalar<ColorMapperFilledContoursUniformPropertyHandler>(set, model);
    }
    else if (ColorMapperFilledContoursPropertyHandler::isValidPropertySet(*set))
    {
        PropertyFuzzApplyToScalar<ColorMapperFilledContoursPropertyHandler>(set, model);
    }
    else if (ColorMapperContinuousPropertyHandler::isValidPropertySet(*set))
    {
        PropertyFuzzApplyToScalar<ColorMapperContinuousPropertyHandler>(set, model);
    }
    else if (OverlayColorLegendPropertyHandler::isValidPropertySet(*set))
    {
        PropertyFuzzApplyToScalar<OverlayColorLegendPropertyHandler>(set, model);
    }
    else if (OverlayPlotPropertyHandler::isValidPropertySet(*set))
    {
        PropertyFuzzReadKeys<OverlayPlotPropertyHandler>(set, OverlayPlotPropertyHandler::AXIS_GRID_LINES_COLOR);
    }
    else if (OverlayPlotCurvePropertyHandler::isValidPropertySet(*set))
    {
        PropertyFuzzReadKeys<OverlayPlotCurvePropertyHandler>(set, OverlayPlotCurvePropertyHandler::COLOR);
    }
    else
    {
        PropertyFuzzApplyViewSide(set, targets.images.get());
    }
}

// Appends the set of one handler's buildProperties to a collection.
template <class Handler, class Target>
void PropertyFuzzBuild(const Target& target, orv::PropertySetCollection* collection)
{
    PtrRef<orv::PropertySet> set = new orv::PropertySet(Handler::propertySetClassType());
    Handler handler(set.get());
    handler.buildProperties(target);
    collection->addPropertySet(set.get());
}

void PropertyFuzzWriteSeed(const std::string& folder, const std::string& name,
                           const orv::PropertySetCollection& collection)
{
    zrf::ref<zrf::PropertySetCollection> sets = orv::PropertyConvert::toZrfPropertySetCollection(collection);
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::XmlElement* root = document->createRootElement("XQFxProperties", -1, zrf::String(XQFX_NAMESPACE_URI));
    zrf::PropertyXmlSerializer::toXml(*sets, root);
    zrf::Array<unsigned char> bytes;
    document->getAsRawData(&bytes);
    const std::string path = folder + "/" + name + ".xml";
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        if (bytes.size() > 0) std::fwrite(bytes.ptr(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// The three mapper kinds built from scalar: uniform, filled contours of given levels and continuous, with
// custom colours when changed.
void PropertyFuzzAddMapperSeeds(ScalarSettings& scalar, bool changed, orv::PropertySetCollection* collection)
{
    ColorMapper& mapper = *scalar.colorMapper();
    const orv::Color3f red(1.0f, 0.0f, 0.0f);
    const orv::Color3f blue(0.0f, 0.0f, 1.0f);
    mapper.setTypeFilledContoursUniform(changed ? 2 : 10);
    if (changed) mapper.setCustomFilledContoursColors({red, blue});
    PropertyFuzzBuild<ColorMapperFilledContoursUniformPropertyHandler>(scalar, collection);
    mapper.setTypeFilledContours({0.0, 1.0, 5.0});
    if (changed) mapper.setCustomFilledContoursColors({blue, red});
    PropertyFuzzBuild<ColorMapperFilledContoursPropertyHandler>(scalar, collection);
    mapper.setTypeContinuous();
    if (changed) mapper.setCustomContinuousColorsAtValues({0.0, 10.0}, {red, blue});
    PropertyFuzzBuild<ColorMapperContinuousPropertyHandler>(scalar, collection);
}

// A plot and one of its curves, written key by key (the plot handlers have no build).
void PropertyFuzzAddPlotSeeds(orv::PropertySetCollection* collection)
{
    PtrRef<orv::PropertySet> plot = new orv::PropertySet(OverlayPlotPropertyHandler::propertySetClassType());
    OverlayPlotPropertyHandler plotHandler(plot.get());
    plotHandler.setPropertyValue(OverlayPlotPropertyHandler::HEIGHT, orv::Variant(200u));
    plotHandler.setPropertyValue(OverlayPlotPropertyHandler::WIDTH, orv::Variant(300u));
    plotHandler.setPropertyValue(OverlayPlotPropertyHandler::TITLE, orv::Variant("Plot"));
    collection->addPropertySet(plot.get());
    PtrRef<orv::PropertySet> curve = new orv::PropertySet(OverlayPlotCurvePropertyHandler::propertySetClassType());
    OverlayPlotCurvePropertyHandler curveHandler(curve.get());
    curveHandler.setPropertyValue(OverlayPlotCurvePropertyHandler::TITLE, orv::Variant("Curve"));
    collection->addPropertySet(curve.get());
}

// The view-side and derived-object sets built from changed targets: a look-at camera with an orthographic
// projection, a clipping plane, a gradient background, a scaled logo, viewer defaults, an isosurface, a textured
// isovolume, a trace group with seed points and mirroring about a first plane with a master plane.
void PropertyFuzzWriteViewSideSeed(const std::string& folder, orv::ImageResources* images)
{
    PtrRef<orv::PropertySetCollection> collection = new orv::PropertySetCollection;
    PtrRef<orv::vis::View> view = new orv::vis::View;
    orv::vis::Camera& camera = *view->camera();
    camera.setFromLookAt(orv::Vec3d(5, 5, 5), orv::Vec3d(0, 0, 0), orv::Vec3d(0, 0, 1));
    camera.setProjectionAsOrtho(4.0, camera.nearPlane(), camera.farPlane());
    PropertyFuzzBuild<CameraPropertyHandler>(camera, collection.get());
    orv::Plane plane;
    plane.setFromPointAndNormal(orv::Vec3d(1, 2, 3), orv::Vec3d(0, 0, 1));
    PropertyFuzzBuild<ViewClippingPlanePropertyHandler>(plane, collection.get());
    PropertyFuzzBuild<BackgroundPropertyHandler>(
        orv::vis::Background::createTopAndBottomColor(orv::Color3f(0.0f, 0.0f, 1.0f), orv::Color3f(1.0f, 1.0f, 1.0f)),
        collection.get());
    {
        PtrRef<orv::vis::OverlayImage> logo = new orv::vis::OverlayImage(images->imageResource(Str("texture")));
        logo->setBlendingMode(orv::vis::OverlayImage::GLOBAL_ALPHA);
        logo->setGlobalAlpha(0.5f);
        PtrRef<orv::PropertySet> set = new orv::PropertySet(OverlayImagePropertyHandler::propertySetClassType());
        OverlayImagePropertyHandler(set.get(), images)
            .buildProperties(*logo, orv::vis::OverlayItem::TOP_RIGHT, orv::vis::OverlayItem::VERTICAL);
        collection->addPropertySet(set.get());
    }
    {
        PtrRef<orv::PropertySet> set = new orv::PropertySet(ViewerPropertyHandler::propertySetClassType());
        ViewerPropertyHandler viewer(set.get());
        viewer.setDefaultFramesPerSecond(12.5);
        viewer.setFirstFrameDelay(250);
        viewer.setHaloColor(orv::Color3f(1.0f, 0.5f, 0.0f));
        viewer.setAnimatedCuttingPlaneIndex(0);
        viewer.setViewTitle(Str("Title"));
        collection->addPropertySet(set.get());
    }
    PtrRef<Isosurface> isosurface = new Isosurface;
    isosurface->setIsoValue(2.5);
    isosurface->setDrawStyle(Isosurface::SURFACE_OUTLINE_MESH);
    PropertyFuzzBuild<IsosurfacePropertyHandler>(*isosurface, collection.get());
    {
        PtrRef<Isovolume> isovolume = new Isovolume;
        isovolume->setMinimumIsoValue(1.0);
        isovolume->setTextureImage(images->imageResource(Str("texture")));
        PtrRef<orv::PropertySet> set = new orv::PropertySet(IsovolumePropertyHandler::propertySetClassType());
        IsovolumePropertyHandler(set.get(), images).buildProperties(*isovolume);
        collection->addPropertySet(set.get());
    }
    PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    group->setSeedPoints({orv::Vec3d(1, 1, 1), orv::Vec3d(2, 0, 1)});
    group->setVisualizationStyle(ParticleTraceGroup::RIBBONS);
    group->set3DPrimitiveRadius(ParticleTraceGroup::ABSOLUTE, 0.25);
    PropertyFuzzBuild<ParticleTraceGroupPropertyHandler>(*group, collection.get());
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    MirrorSettings& mirror = model->mirrorSettings();
    mirror.enableMirroring(true);
    mirror.setNumberOfMirrorPasses(2);
    mirror.setMasterPlane(orv::Plane(0, 1, 0, -1));
    PropertyFuzzBuild<MirrorSettingsPropertyHandler>(mirror, collection.get());
    PropertyFuzzWriteSeed(folder, "built-view-side", *collection);
}

// Two seeds: the sets built from the fixture's settings as they start, and from changed ones (filtering,
// clamping, a fixed range, a texture, an absolute grid and other styles).
void PropertyFuzzWriteSeeds(const std::string& folder)
{
    PropertyFuzzTargets& targets = PropertyFuzzTheTargets();
    UnstructGridModel& model = *targets.model;
    for (int variant = 0; variant < 2; ++variant)
    {
        ScalarSettings& scalar = *model.scalarSettings(first_picture::NODE_SCALAR);
        VectorSettings& vector = *model.vectorSettings(first_picture::VECTOR);
        PartSettings& part = *model.partSettings(0, first_picture::BLOCK_PART);
        CuttingPlane& plane = *targets.plane;
        if (variant == 1)
        {
            scalar.setFringesElementFilteringVisibleRange(0.5, 7.5);
            scalar.setAutoRangeMode(ScalarSettings::VISIBLE_ITEMS);
            scalar.setNodeAveragedValues(true);
            vector.setScaleFactor(VectorSettings::ABSOLUTE, 2.5);
            vector.setClampingRange(0.1, 3.0);
            vector.setLengthFilteringRange(0.0, 4.0);
            vector.setDrawMode(VectorSettings::SIMPLE);
            vector.setSimpleVectorLineWidth(3);
            part.setDrawStyle(PartSettings::HIDDEN_LINE_REMOVED);
            part.setColor(orv::Color3f(0.25f, 0.5f, 0.75f));
            part.setOpacity(0.5f);
            part.textureSettings()->setImage(targets.images->imageResource(Str("texture")));
            plane.setPoint(orv::Vec3d(5.0, 5.0, 1.0));
            plane.setNormal(orv::Vec3d(0.0, 1.0, 0.0));
            plane.setMapScalarResultId(first_picture::NODE_SCALAR);
            plane.setVectorGridSpacing(CuttingPlane::ABSOLUTE, 0.5);
            plane.setDrawStyle(CuttingPlane::OUTLINE);
            ModelSpec& spec = model.modelSpec();
            spec.setStateIds({1, 2});
            spec.setFringesResultId(first_picture::NODE_SCALAR);
            spec.setVectorResultIds({first_picture::VECTOR});
            spec.setDisplacementResultId(first_picture::DISPLACEMENT);
            scalar.setLegendVisibilityMode(ScalarSettings::ALWAYS);
            scalar.addColorMarker(ScalarSettings::ABOVE, orv::Color3f(1.0f, 0.0f, 0.0f), Str("hot"));
            scalar.setCustomLegendTitle(Str("Temperature"));
            scalar.setNumericScaling(273.15, 0.5);
        }
        PtrRef<orv::PropertySetCollection> collection = new orv::PropertySetCollection;
        PropertyFuzzBuild<ScalarSettingsPropertyHandler>(scalar, collection.get());
        PropertyFuzzBuild<VectorSettingsPropertyHandler>(vector, collection.get());
        {
            PtrRef<orv::PropertySet> set = new orv::PropertySet(PartSettingsPropertyHandler::propertySetClassType());
            PartSettingsPropertyHandler handler(set.get(), targets.images.get());
            handler.buildProperties(part);
            handler.encodeContext(0, first_picture::BLOCK_PART);
            collection->addPropertySet(set.get());
        }
        PropertyFuzzBuild<CuttingPlanePropertyHandler>(plane, collection.get());
        PropertyFuzzBuild<ResultSelectionPropertyHandler>(model.modelSpec(), collection.get());
        PropertyFuzzBuild<SetPropertyHandler>(model.modelSpec(), collection.get());
        PropertyFuzzBuild<StateSelectionPropertyHandler>(model.modelSpec(), collection.get());
        PropertyFuzzAddMapperSeeds(scalar, variant == 1, collection.get());
        PropertyFuzzBuild<OverlayColorLegendPropertyHandler>(scalar, collection.get());
        PropertyFuzzAddPlotSeeds(collection.get());
        PropertyFuzzWriteSeed(folder, variant == 0 ? "built-defaults" : "built-changed", *collection);
    }
    PropertyFuzzWriteViewSideSeed(folder, targets.images.get());
}

// The work the applied sets size later, as a case's first picture and its Play make it: the model's full
// update (mode-shape frames, mirror copies, contour levels), its bounding box with the mirror copies, and the
// stored cutting-plane animation. A model spec without states shows the fixture's first state; mode
// shapes need a single state.
void PropertyFuzzUpdateModel(UnstructGridModel* model, PropertyApplierXQFx& applier)
{
    ModelSpec& spec = model->modelSpec();
    const std::vector<int> stateIds = spec.stateIds();
    if (stateIds.empty()) spec.setStateIds({model->dataSource()->directory()->stateInfos().front().id()});
    else if (spec.modeShapeAnimation().frameCount() > 0 && stateIds.size() > 1) spec.setStateIds({stateIds.front()});
    Error error;
    if (!model->updateVisualization(UnstructGridModel::FULL, nullptr, &error)) return;
    model->boundingBox();
    const int planeIndex = applier.animatedCuttingPlaneIndex();
    const int frameCount = applier.animatedCuttingPlaneFrameCount();
    if (planeIndex < 0 || static_cast<size_t>(planeIndex) >= model->cuttingPlaneCount() || frameCount < 1) return;
    CuttingPlaneAnimation animation(model, static_cast<size_t>(planeIndex));
    animation.setFrameCount(static_cast<size_t>(frameCount));
    animation.generateAnimation();
    model->setCurrentFrameIndex(model->frameCount() - 1);
    model->updateVisualization(UnstructGridModel::QUICK_CUTTING_PLANES, nullptr, &error);
}

// The whole collection through the case appliers, as a container case is shown: a new model over the fixture,
// the view, the logo, the animation defaults and every plot.
void PropertyFuzzApplyCase(orv::PropertySetCollection* collection)
{
    PropertyFuzzTargets& targets = PropertyFuzzTheTargets();
    PropertyApplierXQFx applier(collection, targets.images.get());
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(targets.source.get());
    applier.applyToModel(model.get());
    // A view of its own, so that clipping planes of earlier inputs do not pile up.
    PtrRef<orv::vis::View> view = new orv::vis::View;
    view->addModel(model.get());
    applier.applyToView(view.get());
    PropertyApplierXQFx(collection, nullptr).applyToView(view.get());
    PtrRef<orv::vis::OverlayImage> logo = new orv::vis::OverlayImage;
    orv::vis::OverlayItem::LayoutCorner corner = orv::vis::OverlayItem::TOP_RIGHT;
    orv::vis::OverlayItem::LayoutDirection direction = orv::vis::OverlayItem::VERTICAL;
    applier.logoOverlayImage(logo.get(), &corner, &direction);
    applier.defaultFramesPerSecond();
    applier.firstFrameDelay();
    applier.lastFrameDelay();
    applier.numberOfParticleTraceAnimationSteps();
    applier.hasStartAnimation();
    applier.animatedCuttingPlaneIndex();
    applier.animatedCuttingPlaneFrameCount();
    applier.animatedCuttingPlaneDistancePerFrame();
    applier.viewTitle();
    PropertyApplierPlot2d plots(collection, targets.container.get());
    for (size_t i = 0; i < plots.plotCount(); ++i) plots.createOverlayPlot(i, targets.font.get());
    PropertyFuzzUpdateModel(model.get(), applier);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!PropertyFuzzMakeTargets())
    {
        std::fprintf(stderr, "PropertySetApplyFuzz: the first-picture model could not be made\n");
        std::abort();
    }
    // The handlers warn by design on bad sets; only crashes, hangs, assertions and memory use count.
    zrf::LogManager::instance()->setLevelRecursive("", 0);
    if (const char* folder = std::getenv("ORV_PROPERTY_FUZZ_WRITE_SEEDS"))
    {
        PropertyFuzzWriteSeeds(folder);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    PtrRef<orv::PropertySetCollection> collection = PropertyFuzzRead(data, size);
    for (size_t i = 0; i < collection->count(); ++i)
        PropertyFuzzApply(collection->propertySet(i));
    PropertyFuzzApplyCase(collection.get());
    return 0;
}
