// A container case shown as it was saved: property sets written with a password into a full-element container,
// read back from it and applied to a fresh grid model, view, logo and 2D plot. One case is a hand-made collection
// of every class type with sets that cannot be applied; the other is what the property builder writes from a
// configured model and view, which must come back equal and draw the same picture.

#include "OrvExport/ExportXQFx.h"
#include "OrvExport/PropertyBuilderXQFx.h"

#include "ExportTestSupport.h"

#include "OrvUnstructGrid/ColorMapper.h"
#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/Isosurface.h"
#include "OrvUnstructGrid/Isovolume.h"
#include "OrvUnstructGrid/MirrorSettings.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/PartSettingsTexture.h"
#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/PropertyApplierPlot2d.h"
#include "OrvUnstructGrid/PropertyApplierXQFx.h"
#include "OrvUnstructGrid/PropertyBuilder.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/Tests/GridPixelTestSupport.h"
#include "OrvUnstructGrid/Tests/UgObjectTestSupport.h"
#include "OrvUnstructGrid/VectorSettings.h"

#include "OrvPlot2d/AxisSettings.h"
#include "OrvPlot2d/Curve.h"
#include "OrvPlot2d/OverlayPlot.h"
#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/Font.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/OverlayImage.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Image.h"
#include "OrvCore/Plane.h"
#include "OrvCore/Variant.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogEvent.h"
#include "LibCore/zrfLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using orv::Color3f;
using orv::Image;
using orv::ImageResources;
using orv::PropertySet;
using orv::PropertySetCollection;
using orv::PtrRef;
using orv::Str;
using orv::Variant;
using orv::Vec3d;
using orv::exp::ExportXQFx;
using orv::ug::PropertyApplierPlot2d;
using orv::ug::PropertyApplierXQFx;
using orv::ug::UnstructGridModel;
using orv::vis::OverlayItem;

namespace {

const char* const ROUND_TRIP_PASSWORD = "R0und-Trip-Case-5520";
const unsigned int ROUND_TRIP_PLOT_WIDTH = 170;
const unsigned int ROUND_TRIP_PLOT_HEIGHT = 160;

// A square picture of two colours in vertical stripes two pixels wide.
PtrRef<Image> roundTripStripes(const Color3f& first, const Color3f& second, unsigned int size = 8)
{
    std::vector<unsigned char> rgb;
    for (unsigned int y = 0; y < size; ++y)
    {
        for (unsigned int x = 0; x < size; ++x)
        {
            const Color3f& c = (x / 2) % 2 ? second : first;
            for (float channel : {c.r(), c.g(), c.b()}) rgb.push_back(static_cast<unsigned char>(channel * 255.0f + 0.5f));
        }
    }
    PtrRef<Image> image = new Image;
    image->setFromRgb(rgb.data(), size, size);
    return image;
}

// Size and pixel bytes of an image; empty for none.
std::vector<unsigned char> roundTripPixels(const Image* image)
{
    if (!image || !image->rawPointer()) return {};
    std::vector<unsigned char> pixels = {static_cast<unsigned char>(image->width()), static_cast<unsigned char>(image->height())};
    pixels.insert(pixels.end(), image->rawPointer(), image->rawPointer() + image->byteCount());
    return pixels;
}

// The warnings a step logs on the grid component's logger, each "warning: <message>"; other levels are named by
// their number so that they show up as a difference.
template <class Step>
std::vector<std::string> roundTripWarnings(Step step)
{
    zrf::LogCaptureScope capture(zrf::String("orv.comp.UnstructGrid"));
    step();
    std::vector<std::string> texts;
    for (const zrf::LogEvent& event : capture.capture()->events())
    {
        const std::string level =
            event.level() == zrf::Logger::LEVEL_WARNING ? std::string("warning") : "level " + std::to_string(event.level());
        texts.push_back(level + ": " + event.message().toStdString());
    }
    return texts;
}

// Two vectors or two numbers equal within a millionth of their size (at least of 1).
bool roundTripNear(const Variant& x, const Variant& y)
{
    if (x.type() == Variant::VEC3D)
    {
        return (x.getVec3d() - y.getVec3d()).length() <= 1e-6 * std::max(1.0, x.getVec3d().length());
    }
    return std::abs(x.getDouble() - y.getDouble()) <= 1e-6 * std::max(1.0, std::abs(x.getDouble()));
}

// Where two collections differ, set by set: a differing class type, or the keys whose values differ; empty when
// they are equal. With both image stores, an image name matches a name of an equal image.
std::string roundTripDifferences(const PropertySetCollection& expected, const PropertySetCollection& actual,
                                 const ImageResources* expectedImages = nullptr, const ImageResources* actualImages = nullptr)
{
    std::string text;
    if (expected.count() != actual.count())
    {
        text += "set count " + std::to_string(expected.count()) + " != " + std::to_string(actual.count()) + "\n";
    }
    for (size_t i = 0; i < expected.count() && i < actual.count(); ++i)
    {
        const PropertySet& a = *expected.propertySet(i);
        const PropertySet& b = *actual.propertySet(i);
        const std::string where = "set " + std::to_string(i) + " " + a.classType().toStdString();
        if (a.classType() != b.classType())
        {
            text += where + " != " + b.classType().toStdString() + "\n";
            continue;
        }
        std::vector<Str> keys = a.allKeys();
        for (const Str& key : b.allKeys()) keys.push_back(key);
        for (const Str& key : keys)
        {
            const Variant x = a.value(key);
            const Variant y = b.value(key);
            // Image names are made per image object: the images they name must be equal instead.
            const bool imageName = expectedImages && actualImages && key.toStdString().find("image_name") != std::string::npos &&
                                   x.type() == Variant::STRING && y.type() == Variant::STRING;
            // A camera goes through the view's matrices on its way back: its numbers match to rounding.
            const bool camera = a.classType() == Str("camera") && x.type() == y.type() &&
                                (x.type() == Variant::VEC3D || x.type() == Variant::DOUBLE);
            const bool equal = imageName ? roundTripPixels(expectedImages->imageResource(x.getString())) ==
                                                   roundTripPixels(actualImages->imageResource(y.getString())) &&
                                               expectedImages->imageResource(x.getString())
                               : camera ? roundTripNear(x, y)
                                        : x == y;
            if (!equal) text += where + ": " + key.toStdString() + "\n";
        }
    }
    return text;
}

class CaseApplierRoundTripTest : public ExportDrawingTest
{
};

} // namespace

// Every class type, in a container of the first-picture model: the sets come back as written, the model, view,
// logo, animation defaults and plot take them, and the three sets that cannot be applied give their warnings.
TEST_F(CaseApplierRoundTripTest, HandMadeCaseAppliesFromAProtectedContainer)
{
    // The container holds the results the model shows: the element scalar and the vector as well.
    ExportTestModel written;
    ASSERT_TRUE(written.valid);
    written.model->modelSpec().setContourLinesResultId(first_picture::ELEMENT_SCALAR);
    written.model->modelSpec().setVectorResultIds({first_picture::VECTOR});
    ASSERT_TRUE(written.model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    const size_t geometries = written.source->geometryCountPerState();
    ASSERT_GT(geometries, 0u);

    PtrRef<Image> wood = roundTripStripes(Color3f(0.6f, 0.4f, 0.2f), Color3f(0.3f, 0.2f, 0.1f));
    PtrRef<Image> stripes = roundTripStripes(Color3f(0.0f, 0.0f, 1.0f), Color3f(1.0f, 1.0f, 0.0f));
    PtrRef<Image> logo = roundTripStripes(Color3f(1.0f, 0.0f, 0.0f), Color3f(1.0f, 1.0f, 1.0f));
    PtrRef<ImageResources> images = new ImageResources;
    images->addImageResource(Str("Wood"), wood.get());
    images->addImageResource(Str("Stripes"), stripes.get());
    images->addImageResource(Str("Logo"), logo.get());

    auto partSet = [](unsigned int geometryIndex, int partId, const UgTestValues& more) {
        UgTestValues values = {{"context_geometry_index", Variant(geometryIndex)}, {"context_part_id", Variant(partId)}};
        values.insert(values.end(), more.begin(), more.end());
        return ugTestSet("part_settings", values);
    };
    const UgTestValues nodeScalar = {{"context_result_id", Variant(first_picture::NODE_SCALAR)}};
    const UgTestValues elementScalar = {{"context_result_id", Variant(first_picture::ELEMENT_SCALAR)}};
    const std::vector<PtrRef<PropertySet>> sets = {
        // Settings of a result before the selection that shows it.
        ugTestSet("scalar_settings", {{"context_result_id", Variant(first_picture::NODE_SCALAR)}, {"node_average", Variant(false)}}),
        ugTestSet("color_mapper_filled_contours_uniform", {{"context_result_id", Variant(first_picture::NODE_SCALAR)},
                                                             {"num_colors", Variant(5)}}),
        ugTestSet("color_mapper_filled_contours", elementScalar),
        ugTestSet("color_mapper_continuous", elementScalar),
        ugTestSet("overlay_color_legend", nodeScalar),
        ugTestSet("result_selection", {{"fringes_result_id", Variant(first_picture::NODE_SCALAR)}}),
        ugTestSet("state_selection", {{"state_ids", Variant(std::vector<Variant>{Variant(2)})}}),
        ugTestSet("set_selection", {}),
        ugTestSet("vector_settings", {{"context_result_id", Variant(first_picture::VECTOR)}}),
        ugTestSet("vector_settings", {{"context_result_id", Variant(77)}}),
        partSet(0, first_picture::BLOCK_PART, {{"color", Variant(Color3f(0.25f, 0.5f, 0.75f))},
                                               {"texture_image_name", Variant(Str("Wood"))}}),
        partSet(static_cast<unsigned int>(geometries), first_picture::BLOCK_PART, {}),
        partSet(0, 99, {}),
        ugTestSet("cutting_plane", {{"point", Variant(Vec3d(1.0, 2.0, 0.5))}}),
        ugTestSet("cutting_plane", {{"point", Variant(Vec3d(1.0, 2.0, 0.5))}}),
        ugTestSet("isosurface", {{"iso_scalar_result_id", Variant(first_picture::NODE_SCALAR)}, {"iso_value", Variant(5.0)}}),
        ugTestSet("isovolume", {{"texture_image_name", Variant(Str("Stripes"))}}),
        ugTestSet("particle_trace_group", {{"visible", Variant(false)}, {"cometh_length", Variant(0.25)}}),
        ugTestSet("mirror_settings", {{"num_mirror_passes", Variant(1)},
                                         {"plane_first_a", Variant(1.0)},
                                         {"plane_first_b", Variant(0.0)},
                                         {"plane_first_c", Variant(0.0)},
                                         {"plane_first_d", Variant(0.0)}}),
        ugTestSet("camera", {{"eye", Variant(Vec3d(5.0, 5.0, 40.0))},
                                {"vrp", Variant(Vec3d(5.0, 5.0, 0.0))},
                                {"vup", Variant(Vec3d(0.0, 1.0, 0.0))},
                                {"projection_type", Variant(Str("ortho"))}}),
        ugTestSet("view_clipping_plane", {{"point", Variant(Vec3d(9.0, 0.0, 0.0))}, {"normal", Variant(Vec3d(-1.0, 0.0, 0.0))}}),
        ugTestSet("background", {{"top_background_color", Variant(Color3f(1.0f, 1.0f, 0.0f))},
                                    {"bottom_background_color", Variant(Color3f(0.0f, 0.5f, 0.0f))}}),
        ugTestSet("overlay_image", {{"image_name", Variant(Str("Logo"))}, {"layout_corner", Variant(Str("bottom_left"))}}),
        ugTestSet("viewer", {{"halo_color", Variant(Color3f(0.0f, 1.0f, 1.0f))},
                                {"animation_fps", Variant(12.5)},
                                {"animation_first_frame_delay", Variant(250)},
                                {"cutting_plane_index_to_animate", Variant(1)},
                                {"view_title", Variant(Str("Hand made"))}}),
        ugTestSet("overlay_plot", {{"context_overlay_plot_id", Variant(4)},
                                      {"plot_title", Variant(Str("Forces"))},
                                      {"y_axis_range_min", Variant(-5.0)},
                                      {"y_axis_range_max", Variant(25.0)}}),
        ugTestSet("overlay_plot_curve", {{"context_overlay_plot_id", Variant(4)},
                                            {"plot_title", Variant(Str("Force"))},
                                            {"color", Variant(Color3f(0.0f, 0.0f, 1.0f))},
                                            {"plot_data_index", Variant(0u)},
                                            {"plot_data_variable_index_x", Variant(0u)},
                                            {"plot_data_variable_index_y", Variant(1u)}}),
        // Of no row: ignored without a message.
        ugTestSet("no_such_class_type", {{"visible", Variant(true)}}),
    };
    PtrRef<PropertySetCollection> collection = new PropertySetCollection;
    for (const PtrRef<PropertySet>& set : sets) collection->addPropertySet(set.get());

    const std::string path = exportTestPath("applier-hand-made");
    const std::vector<double> time = {0.0, 0.5, 1.0, 1.5};
    const std::vector<double> force = {0.0, 8.0, 20.0, 12.0};
    {
        ExportXQFx exporter(ExportXQFx::FULL_ELEMENT_MODEL, written.model.get());
        exporter.addProperties(*collection);
        exporter.addResources(*images);
        exporter.setPassword(Str(ROUND_TRIP_PASSWORD));
        EXPECT_EQ(0u, exporter.addPlotData(Str("Forces"), {Str("Time"), Str("Force")}, {time, force}));
        ASSERT_TRUE(exporter.saveCase(Str(path)));
    }

    ExportTestCase opened(path, ROUND_TRIP_PASSWORD);
    ASSERT_TRUE(opened.opened);
    EXPECT_FALSE(opened.source->isDisplayModelOnly());
    EXPECT_EQ("", roundTripDifferences(*collection, *opened.properties));
    ASSERT_NE(nullptr, opened.images->imageResource(Str("Wood")));
    ASSERT_NE(nullptr, opened.images->imageResource(Str("Stripes")));

    // The model.
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(opened.source.get());
    PropertyApplierXQFx applier(opened.properties.get(), opened.images.get());
    const std::vector<std::string> expectedWarnings = {
        "warning: Encountered property set with vector settings for a non-existing vector result (resultId=77)",
        "warning: Illegal geometry index for part settings: (geometryIndex=" + std::to_string(geometries) +
            ", partId=1). Num geos: " + std::to_string(geometries),
        "warning: Encountered property set with part settings for a non-existing part (geometryIndex=0, partId=99)",
    };
    EXPECT_EQ(expectedWarnings, roundTripWarnings([&] { applier.applyToModel(model.get()); }));

    EXPECT_EQ(first_picture::NODE_SCALAR, model->modelSpec().fringesResultId());
    EXPECT_EQ(std::vector<int>{2}, model->modelSpec().stateIds());
    const orv::ug::ScalarSettings* scalar = model->existingScalarSettings(first_picture::NODE_SCALAR);
    ASSERT_NE(nullptr, scalar);
    EXPECT_FALSE(scalar->nodeAveragedValues());
    EXPECT_EQ(orv::ug::ColorMapper::FILLED_CONTOURS_UNIFORM, scalar->colorMapper()->type());
    EXPECT_EQ(5u, scalar->colorMapper()->numberOfFilledContoursColors());
    EXPECT_NE(nullptr, model->existingVectorSettings(first_picture::VECTOR));

    orv::ug::PartSettings* block = model->partSettings(0, first_picture::BLOCK_PART);
    EXPECT_EQ(Color3f(0.25f, 0.5f, 0.75f), block->color());
    EXPECT_EQ(opened.images->imageResource(Str("Wood")), block->textureSettings()->image());
    EXPECT_EQ(roundTripPixels(wood.get()), roundTripPixels(block->textureSettings()->image()));

    ASSERT_EQ(2u, model->cuttingPlaneCount());
    EXPECT_EQ(Vec3d(1.0, 2.0, 0.5), model->cuttingPlane(1)->point());
    ASSERT_EQ(1u, model->isosurfaceCount());
    EXPECT_EQ(5.0, model->isosurface(0)->isoValue());
    ASSERT_EQ(1u, model->isovolumeCount());
    EXPECT_EQ(opened.images->imageResource(Str("Stripes")), model->isovolume(0)->textureImage());
    EXPECT_EQ(roundTripPixels(stripes.get()), roundTripPixels(model->isovolume(0)->textureImage()));
    ASSERT_EQ(1u, model->particleTraceGroupCount());
    EXPECT_FALSE(model->particleTraceGroup(0)->visible());
    EXPECT_DOUBLE_EQ(0.25, model->particleTraceGroup(0)->cometLength());
    EXPECT_TRUE(model->mirrorSettings().isMirrorEnabled());
    EXPECT_EQ(orv::Plane(1.0, 0.0, 0.0, 0.0), model->mirrorSettings().firstPlane());

    // The view: a plane joins the one present; the model's sets are not its business.
    PtrRef<orv::vis::View> view = new orv::vis::View;
    view->clipping()->addPlane(orv::Plane(0.0, 0.0, 1.0, 0.0));
    EXPECT_TRUE(roundTripWarnings([&] { applier.applyToView(view.get()); }).empty());
    Vec3d eye, vrp, up;
    view->camera()->toLookAt(&eye, &vrp, &up);
    EXPECT_EQ(Vec3d(5.0, 5.0, 40.0), eye);
    EXPECT_EQ(orv::vis::Camera::ORTHO, view->camera()->projection());
    EXPECT_EQ(2u, view->clipping()->planeCount());
    EXPECT_EQ(Color3f(1.0f, 1.0f, 0.0f), view->background().topColor());
    EXPECT_EQ(Color3f(0.0f, 0.5f, 0.0f), view->background().bottomColor());
    EXPECT_EQ(Color3f(0.0f, 1.0f, 1.0f), view->haloColor());

    // The logo: the named image, its corner from the set, the preset direction.
    PtrRef<orv::vis::OverlayImage> logoItem = new orv::vis::OverlayImage;
    OverlayItem::LayoutCorner corner = OverlayItem::CENTER;
    OverlayItem::LayoutDirection direction = OverlayItem::HORIZONTAL;
    ASSERT_TRUE(applier.logoOverlayImage(logoItem.get(), &corner, &direction));
    EXPECT_EQ(roundTripPixels(logo.get()), roundTripPixels(logoItem->image()));
    EXPECT_EQ(OverlayItem::BOTTOM_LEFT, corner);
    EXPECT_EQ(OverlayItem::VERTICAL, direction);

    // The animation defaults of the viewer set, the fallbacks of a present set for the keys it lacks.
    EXPECT_EQ(12.5, applier.defaultFramesPerSecond());
    EXPECT_EQ(250, applier.firstFrameDelay());
    EXPECT_EQ(0, applier.lastFrameDelay());
    EXPECT_EQ(1, applier.animatedCuttingPlaneIndex());
    EXPECT_EQ(0, applier.animatedCuttingPlaneFrameCount());
    EXPECT_EQ(Str("Hand made"), applier.viewTitle());

    // The plot, its curve's values from the container's plot data.
    PropertyApplierPlot2d plots(opened.properties.get(), opened.source.get());
    ASSERT_EQ(1u, plots.plotCount());
    PtrRef<orv::vis::Font> font = orv::vis::Font::createNormalFont();
    PtrRef<orv::plt::OverlayPlot> plot;
    EXPECT_TRUE(roundTripWarnings([&] { plot = plots.createOverlayPlot(0, font.get()); }).empty());
    ASSERT_TRUE(plot.notNull());
    EXPECT_EQ(Str("Forces"), plot->title());
    ASSERT_EQ(1u, plot->curveCount());
    EXPECT_EQ(Str("Force"), plot->curve(0)->title());
    EXPECT_EQ(Color3f(0.0f, 0.0f, 1.0f), plot->curve(0)->color());
    EXPECT_EQ(time, plot->curve(0)->xValues());
    EXPECT_EQ(force, plot->curve(0)->yValues());
    EXPECT_EQ(opened.source->plotDataVariableValues(0, 1), plot->curve(0)->yValues());
    EXPECT_FALSE(plot->axisSettings()->useAutoRange());
}

// A model over the first-picture block file and its view, configured with every kind of setting, written by the
// property builder into a protected full-element container with a logo and a 2D plot, and applied to a fresh scene
// over the container: the builder then writes the same sets from both, the logo, plot and animation defaults come
// back, and both views draw the same picture.
TEST_F(CaseApplierRoundTripTest, ConfiguredModelAndViewComeBackEqualAndDrawTheSamePicture)
{
    namespace fp = first_picture;
    PtrRef<orv::ug::DataSource> blockFile = gridpixeltest::openGridPixelBlockFile();
    ASSERT_TRUE(blockFile.notNull());
    std::unique_ptr<gridpixeltest::GridPixelScene> originalScene(new gridpixeltest::GridPixelScene(m_group.get(), blockFile.get()));
    gridpixeltest::GridPixelScene& original = *originalScene;
    ASSERT_TRUE(original.isValid());
    UnstructGridModel& model = original.model();

    orv::ug::ScalarSettings* scalar = model.scalarSettings(fp::NODE_SCALAR);
    ASSERT_NE(nullptr, scalar);
    scalar->colorMapper()->setTypeFilledContoursUniform(6);
    scalar->setLegendTextColor(Color3f(0.5f, 0.0f, 0.0f));
    original.showColorLegends(true);
    PtrRef<Image> wood = roundTripStripes(Color3f(0.6f, 0.4f, 0.2f), Color3f(0.3f, 0.2f, 0.1f));
    original.shell().setColor(Color3f(0.2f, 0.7f, 0.3f));
    original.shell().textureSettings()->setImage(wood.get());
    model.modelSpec().setVectorResultIds({fp::VECTOR});
    ASSERT_NE(nullptr, model.vectorSettings(fp::VECTOR));

    model.vectorSettings(fp::VECTOR)->setSingleVectorColor(Color3f(0.0f, 0.0f, 0.0f));
    model.vectorSettings(fp::VECTOR)->setDrawSkipBy(2);

    PtrRef<orv::ug::CuttingPlane> plane = new orv::ug::CuttingPlane;
    plane->setPoint(Vec3d(7.0, 8.0, 1.0));
    plane->setNormal(Vec3d(0.0, 1.0, 0.0));
    plane->setMapScalarResultId(fp::ELEMENT_SCALAR);
    model.addCuttingPlane(plane.get());
    PtrRef<orv::ug::Isosurface> isosurface = new orv::ug::Isosurface;
    isosurface->setIsoScalarResultId(fp::NODE_SCALAR);
    isosurface->setIsoValue(3.5);
    isosurface->setSurfaceColor(Color3f(1.0f, 0.0f, 1.0f));
    model.addIsosurface(isosurface.get());
    PtrRef<Image> stripes = roundTripStripes(Color3f(0.0f, 0.0f, 1.0f), Color3f(1.0f, 1.0f, 0.0f));
    PtrRef<orv::ug::Isovolume> isovolume = new orv::ug::Isovolume;
    isovolume->setIsoScalarResultId(fp::NODE_SCALAR);
    isovolume->setMinimumIsoValue(1.0);
    isovolume->setMaximumIsoValue(2.5);
    isovolume->setMapScalarResultId(fp::NODE_SCALAR);
    isovolume->setTextureImage(stripes.get());
    model.addIsovolume(isovolume.get());
    PtrRef<orv::ug::ParticleTraceGroup> traces = new orv::ug::ParticleTraceGroup;
    traces->setVectorResultId(fp::VECTOR);
    traces->setSeedPoints({Vec3d(1.0, 1.0, 1.0), Vec3d(2.0, 8.0, 1.0)});
    traces->setColor(Color3f(1.0f, 0.5f, 0.0f));
    model.addParticleTraceGroup(traces.get());
    model.mirrorSettings().setFirstPlane(orv::Plane(0.0, 0.0, 1.0, 0.0));
    model.mirrorSettings().setNumberOfMirrorPasses(1);
    model.mirrorSettings().enableMirroring(true);

    orv::vis::View& view = original.view();
    view.clipping()->addPlane(orv::Plane(-1.0, 0.0, 0.0, 9.5));
    view.setBackground(orv::vis::Background::createTopAndBottomColor(Color3f(0.9f, 0.9f, 1.0f), Color3f(0.6f, 0.6f, 0.8f)));
    view.setHaloColor(Color3f(1.0f, 0.0f, 0.5f));
    // From below and beyond the view plane's cut at x = 9.5: the shell lies behind the block, and the derived
    // objects show through the block's open side.
    view.camera()->setFromLookAt(Vec3d(29.5, -9.25, -5.1), Vec3d(9.5, 2.75, -3.1), Vec3d(0.0, 0.0, 1.0));
    PtrRef<Image> logo = roundTripStripes(Color3f(1.0f, 0.0f, 0.0f), Color3f(1.0f, 1.0f, 1.0f), 24);
    PtrRef<orv::vis::OverlayImage> logoItem = new orv::vis::OverlayImage(logo.get());
    view.overlay()->addItem(logoItem.get(), OverlayItem::TOP_RIGHT, OverlayItem::VERTICAL);
    PtrRef<orv::vis::Font> font = orv::vis::Font::createNormalFont();
    const std::vector<double> time = {0.0, 1.0, 2.0, 3.0};
    const std::vector<double> force = {0.0, 4.0, 3.0, 9.0};
    PtrRef<orv::plt::OverlayPlot> plot = new orv::plt::OverlayPlot(font.get());
    // Large enough for its title, axes with their numbers, and the curve.
    plot->setSize(ROUND_TRIP_PLOT_WIDTH, ROUND_TRIP_PLOT_HEIGHT);
    plot->setTitle(Str("Forces"));
    plot->addCurve(Str("Force"), time, force)->setColor(Color3f(0.0f, 0.0f, 1.0f));
    view.overlay()->addItem(plot.get(), OverlayItem::BOTTOM_RIGHT, OverlayItem::VERTICAL);
    ASSERT_TRUE(original.update());

    // What the property builder writes of the configured model and view, to compare the applied ones with.
    auto built = [](const UnstructGridModel& m, const orv::vis::View& v, ImageResources* textures) {
        PtrRef<PropertySetCollection> collection = new PropertySetCollection;
        orv::ug::PropertyBuilder rebuilt(collection.get(), textures);
        rebuilt.addFromModel(m);
        rebuilt.addFromView(v);
        return collection;
    };
    PtrRef<ImageResources> originalTextures = new ImageResources;
    PtrRef<PropertySetCollection> originalSets = built(model, view, originalTextures.get());

    // Written: the builder's sets with the viewer defaults, the plot's sets, the plot data and the logo.
    PtrRef<PropertySetCollection> sets = new PropertySetCollection;
    PtrRef<ImageResources> images = new ImageResources;
    orv::exp::PropertyBuilderXQFx builder(sets.get(), images.get());
    builder.addFromModel(model);
    builder.addFromView(view);
    builder.addDefaultFramesPerSecond(8.0);
    builder.addViewTitle(Str("Round trip"));
    sets->addPropertySet(ugTestSet("overlay_plot", {{"context_overlay_plot_id", Variant(1)},
                                                       {"plot_title", Variant(Str("Forces"))},
                                                       {"width", Variant(ROUND_TRIP_PLOT_WIDTH)},
                                                       {"height", Variant(ROUND_TRIP_PLOT_HEIGHT)}})
                             .get());
    sets->addPropertySet(ugTestSet("overlay_plot_curve", {{"context_overlay_plot_id", Variant(1)},
                                                             {"plot_title", Variant(Str("Force"))},
                                                             {"color", Variant(Color3f(0.0f, 0.0f, 1.0f))},
                                                             {"plot_data_index", Variant(0u)},
                                                             {"plot_data_variable_index_x", Variant(0u)},
                                                             {"plot_data_variable_index_y", Variant(1u)}})
                             .get());
    const std::string path = exportTestPath("applier-round-trip");
    {
        ExportXQFx exporter(ExportXQFx::FULL_ELEMENT_MODEL, &model);
        exporter.addProperties(*sets);
        exporter.addResources(*images);
        exporter.setPassword(Str(ROUND_TRIP_PASSWORD));
        exporter.addPlotData(Str("Forces"), {Str("Time"), Str("Force")}, {time, force});
        exporter.setCustomLogo(logo.get(), ExportXQFx::TOP_RIGHT);
        ASSERT_TRUE(exporter.saveCase(Str(path)));
    }

    const zrf::TestImage originalPicture = original.render();
    ASSERT_EQ(gridpixeltest::GRID_PIXEL_SIZE, static_cast<int>(originalPicture.width()));
    // The isosurface shows through the block's open side.
    int magenta = 0;
    for (int y = 0; y < gridpixeltest::GRID_PIXEL_SIZE; ++y)
    {
        for (int x = 0; x < gridpixeltest::GRID_PIXEL_SIZE; ++x)
        {
            const uint8_t* p = originalPicture.pixel(x, y);
            magenta += p[0] > 150 && p[1] < 90 && p[2] > 150 ? 1 : 0;
        }
    }
    EXPECT_GT(magenta, 100);
    const gridpixeltest::GridPixelPosition onBlock = original.pixelOf(Vec3d(2.5, 5.0, 2.0));
    EXPECT_FALSE(gridpixeltest::gridPixelNear(originalPicture, onBlock, gridpixeltest::gridPixelColor(originalPicture, {128, 5})));
    // Overlay texts and plots of a second viewer alive beside the first come out blank yet: the original goes
    // before the fresh scene is made.
    originalScene.reset();

    ExportTestCase opened(path, ROUND_TRIP_PASSWORD);
    ASSERT_TRUE(opened.opened);
    EXPECT_FALSE(opened.source->isDisplayModelOnly());
    gridpixeltest::GridPixelScene fresh(m_group.get(), opened.source.get());
    ASSERT_TRUE(fresh.isValid());
    fresh.showColorLegends(true);
    fresh.view().camera()->setFromLookAt(Vec3d(30.0, -20.0, 10.0), Vec3d(0.0, 0.0, 0.0), Vec3d(0.0, 0.0, 1.0));
    ASSERT_TRUE(fresh.update());
    const zrf::TestImage unapplied = fresh.render();

    PropertyApplierXQFx applier(opened.properties.get(), opened.images.get());
    std::vector<std::string> warnings = roundTripWarnings([&] { applier.applyToModel(&fresh.model()); });
    ASSERT_TRUE(fresh.update());
    // The camera takes the view's box, so the view is set after the model is up to date.
    const std::vector<std::string> viewWarnings = roundTripWarnings([&] { applier.applyToView(&fresh.view()); });
    warnings.insert(warnings.end(), viewWarnings.begin(), viewWarnings.end());
    EXPECT_EQ(std::vector<std::string>(), warnings);

    PtrRef<orv::vis::OverlayImage> freshLogo = new orv::vis::OverlayImage;
    OverlayItem::LayoutCorner corner = OverlayItem::CENTER;
    OverlayItem::LayoutDirection direction = OverlayItem::HORIZONTAL;
    ASSERT_TRUE(applier.logoOverlayImage(freshLogo.get(), &corner, &direction));
    EXPECT_EQ(OverlayItem::TOP_RIGHT, corner);
    EXPECT_EQ(OverlayItem::VERTICAL, direction);
    EXPECT_EQ(roundTripPixels(logo.get()), roundTripPixels(freshLogo->image()));
    fresh.view().overlay()->addItem(freshLogo.get(), corner, direction);

    PropertyApplierPlot2d plots(opened.properties.get(), opened.source.get());
    ASSERT_EQ(1u, plots.plotCount());
    PtrRef<orv::plt::OverlayPlot> freshPlot = plots.createOverlayPlot(0, font.get());
    EXPECT_EQ(plot->width(), freshPlot->width());
    EXPECT_EQ(plot->height(), freshPlot->height());
    EXPECT_EQ(plot->title(), freshPlot->title());
    ASSERT_EQ(1u, freshPlot->curveCount());
    EXPECT_EQ(plot->curve(0)->title(), freshPlot->curve(0)->title());
    EXPECT_EQ(plot->curve(0)->color(), freshPlot->curve(0)->color());
    EXPECT_EQ(time, freshPlot->curve(0)->xValues());
    EXPECT_EQ(force, freshPlot->curve(0)->yValues());
    fresh.view().overlay()->addItem(freshPlot.get(), OverlayItem::BOTTOM_RIGHT, OverlayItem::VERTICAL);

    EXPECT_EQ(8.0, applier.defaultFramesPerSecond());
    EXPECT_EQ(Str("Round trip"), applier.viewTitle());

    // Every setting the builder writes reads back equal, textures included.
    PtrRef<ImageResources> freshTextures = new ImageResources;
    PtrRef<PropertySetCollection> freshSets = built(fresh.model(), fresh.view(), freshTextures.get());
    EXPECT_EQ("", roundTripDifferences(*originalSets, *freshSets, originalTextures.get(), freshTextures.get()));
    EXPECT_EQ(2u, freshTextures->allImageResources().size());
    const orv::ug::PartSettings* shell = fresh.model().existingPartSettings(0, fp::SHELL_PART);
    ASSERT_NE(nullptr, shell);
    EXPECT_EQ(roundTripPixels(wood.get()), roundTripPixels(const_cast<orv::ug::PartSettings*>(shell)->textureSettings()->image()));
    ASSERT_EQ(1u, fresh.model().isovolumeCount());
    EXPECT_EQ(roundTripPixels(stripes.get()), roundTripPixels(fresh.model().isovolume(0)->textureImage()));
    ASSERT_EQ(1u, fresh.model().particleTraceGroupCount());
    EXPECT_EQ(traces->seedPoints(), fresh.model().particleTraceGroup(0)->seedPoints());

    // The same picture, plot and logo included; the fresh scene drew another before the case was applied.
    ASSERT_TRUE(fresh.update());
    const zrf::TestImage picture = fresh.render();
    const int differing = gridpixeltest::gridPixelDifferingCount(originalPicture, picture, 4);
    EXPECT_LT(differing, 60) << gridpixeltest::gridPixelWritePng(originalPicture, "applier-round-trip-original") << " "
                             << gridpixeltest::gridPixelWritePng(picture, "applier-round-trip-applied");
}

// A model whose shell is hidden and whose cutting plane cuts the block and the shell (drawing the shell's
// section as a grey line), saved with what the property builder writes. The displayed model alone, of visible
// parts only (as uploaded), leaves the shell and its part settings out and keeps the computed section; the full
// element model of all parts keeps the hidden shell with its settings, and the section is computed again.
// Either way reading and applying the case logs nothing at warning level or above, and the section looks as
// it did.
TEST_F(CaseApplierRoundTripTest, HiddenPartLeavesNoSettingsBehindAndTheSectionLooksTheSame)
{
    namespace fp = first_picture;
    struct Form
    {
        const char* name;
        ExportXQFx::ExportType type;
        bool visiblePartsOnly;
        size_t partSettings;
    };
    for (const Form& form : {Form{"display model of visible parts", ExportXQFx::DISPLAY_MODEL_ONLY, true, 1},
                             Form{"full element model of all parts", ExportXQFx::FULL_ELEMENT_MODEL, false, 2}})
    {
        SCOPED_TRACE(form.name);
        PtrRef<orv::ug::DataSource> blockFile = gridpixeltest::openGridPixelBlockFile();
        ASSERT_TRUE(blockFile.notNull());
        std::unique_ptr<gridpixeltest::GridPixelScene> originalScene(new gridpixeltest::GridPixelScene(m_group.get(), blockFile.get()));
        ASSERT_TRUE(originalScene->isValid());
        originalScene->shell().setVisible(false);
        PtrRef<orv::ug::CuttingPlane> plane = new orv::ug::CuttingPlane;
        plane->setPoint(Vec3d(5.0, 5.0, 1.0));
        plane->setNormal(Vec3d(0.0, 1.0, 0.0));
        plane->setMapScalarResultId(fp::NODE_SCALAR);
        originalScene->model().addCuttingPlane(plane.get());
        ASSERT_TRUE(originalScene->update());
        const zrf::TestImage originalPicture = originalScene->render();

        PtrRef<PropertySetCollection> sets = new PropertySetCollection;
        PtrRef<ImageResources> images = new ImageResources;
        orv::exp::PropertyBuilderXQFx builder(sets.get(), images.get());
        builder.addFromModel(originalScene->model());
        builder.addFromView(originalScene->view());
        ASSERT_EQ(2u, sets->countOfType("part_settings"));
        const std::string path = exportTestPath("applier-hidden-part");
        {
            ExportXQFx exporter(form.type, &originalScene->model());
            exporter.setVisiblePartsOnly(form.visiblePartsOnly);
            exporter.addProperties(*sets);
            exporter.addResources(*images);
            ASSERT_TRUE(exporter.saveCase(Str(path)));
        }
        originalScene.reset();

        zrf::LogCaptureScope capture;
        ExportTestCase opened(path);
        ASSERT_TRUE(opened.opened);
        ASSERT_EQ(form.partSettings, opened.properties->countOfType("part_settings"));
        EXPECT_EQ(fp::BLOCK_PART, opened.set("part_settings")->value("context_part_id").getInt());
        gridpixeltest::GridPixelScene fresh(m_group.get(), opened.source.get());
        ASSERT_NE(nullptr, fresh.model().partSettings(0, fp::BLOCK_PART));
        PropertyApplierXQFx applier(opened.properties.get(), opened.images.get());
        applier.applyToModel(&fresh.model());
        ASSERT_TRUE(fresh.update());
        applier.applyToView(&fresh.view());
        const zrf::TestImage picture = fresh.render();
        std::string logged;
        for (const zrf::LogEvent& event : capture.capture()->events())
        {
            if (event.level() <= zrf::Logger::LEVEL_WARNING) logged += event.message().toStdString() + "\n";
        }
        EXPECT_EQ("", logged);

        EXPECT_EQ(0, gridpixeltest::gridPixelDifferingCount(originalPicture, picture, 4))
            << gridpixeltest::gridPixelWritePng(originalPicture, "applier-hidden-part-original") << " "
            << gridpixeltest::gridPixelWritePng(picture, "applier-hidden-part-applied");
    }
}
