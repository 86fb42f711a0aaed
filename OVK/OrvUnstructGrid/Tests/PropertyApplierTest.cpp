// The case appliers: which handler takes each set of a case, on which target and in which order, the
// warnings of sets that cannot be applied, the logo, the animation defaults and the 2D plots.

#include "GridModelTestSupport.h"
#include "UgObjectTestSupport.h"
#include "UgTestSupport.h"

#include "OrvUnstructGrid/ContourLines.h"
#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/Isovolume.h"
#include "OrvUnstructGrid/MirrorSettings.h"
#include "OrvUnstructGrid/ModeShapeAnimation.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/OverlayColorLegendPropertyHandler.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/PartSettingsTexture.h"
#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/ParticleTraceGroup_p.h"
#include "OrvUnstructGrid/PropertyApplierPlot2d.h"
#include "OrvUnstructGrid/PropertyApplierXQFx.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/ScalarSettings_p.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvUnstructGrid/VectorSettings.h"

#include "OrvPlot2d/AxisSettings.h"
#include "OrvPlot2d/Curve.h"
#include "OrvPlot2d/OverlayPlot.h"
#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/Font.h"
#include "OrvVisualization/OverlayImage.h"
#include "OrvVisualization/View.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/Plane.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/Variant.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfFixedAtlasFont.h"
#include "LibRender/zrfOverlayColorLegendContinuousDomain.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace orv;
using namespace orv::ug;

namespace {


// A collection of the sets, in order.
PtrRef<PropertySetCollection> applierTestCollection(const std::vector<PtrRef<PropertySet>>& sets)
{
    // The sets go in by position, and several tests depend on it: which viewer or overlay_image
    // set counts as the first, which halo colour wins, and the order of a plot's curves all follow
    // from the vector's order.
    PtrRef<PropertySetCollection> collection = new PropertySetCollection;
    for (const PtrRef<PropertySet>& set : sets) collection->addPropertySet(set.get());
    return collection;
}

// A 2 x 2 image of one colour.
PtrRef<Image> applierTestImage(unsigned char red)
{
    // Four pixels of three bytes make the 12 values of the array. The tests tell images apart by
    // pointer, not by pixels, so the colour matters little beyond keeping the images distinct.
    PtrRef<Image> image = new Image;
    const unsigned char rgb[12] = {red, 0, 0, red, 0, 0, red, 0, 0, red, 0, 0};
    image->setFromRgb(rgb, 2, 2);
    return image;
}

// A grid model over the first-picture block file.
struct ApplierTestModel
{
    // The component is already running here: the member initializer of instance runs before this
    // body, and the source is opened in the body. The opened source may be null, which the tests
    // that depend on it check first with an ASSERT.
    ApplierTestModel()
    {
        source = gridmodeltest::openFirstPictureSource();
        model = new UnstructGridModel;
        model->setDataSource(source.get());
    }

    // Runs one case over the model and returns the messages logged meanwhile, in order. Collection
    // and applier are new on each call but the model is the same, so what one call changes is
    // still there for the next. Without images, texture and logo names have no resources to be
    // looked up in.
    std::vector<std::string> apply(const std::vector<PtrRef<PropertySet>>& sets, ImageResources* images = nullptr)
    {
        PtrRef<PropertySetCollection> collection = applierTestCollection(sets);
        return ugTestMessages([&] { PropertyApplierXQFx(collection.get(), images).applyToModel(model.get()); });
    }

    // The order of these members matters: instance is initialized first and, as members are
    // destroyed in reverse, released last, so the component outlives the source and the model.
    PtrRef<Instance> instance = ugTestStartComponent();
    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
};

} // namespace

// One call applies settings for three results plus the selection, which stands in the middle of
// the collection. Settings before and after the selection must both arrive, and each must reach
// the result named by its own context_result_id, not the selected one.
TEST(PropertyApplierTest, ResultSelectionAppliesWhereverItStandsAndSettingsReachTheirResults)
{
    ApplierTestModel t;
    ASSERT_TRUE(t.source.notNull());
    const std::vector<std::string> messages = t.apply({
        ugTestSet("scalar_settings", {{"context_result_id", Variant(first_picture::ELEMENT_SCALAR)},
                                           {"node_average", Variant(true)}}),
        ugTestSet("vector_settings", {{"context_result_id", Variant(first_picture::VECTOR)},
                                           {"scale_mode", Variant(Str("absolute"))},
                                           {"scale_factor", Variant(2.5)}}),
        ugTestSet("result_selection", {{"fringes_result_id", Variant(first_picture::ELEMENT_SCALAR)}}),
        ugTestSet("scalar_settings", {{"context_result_id", Variant(first_picture::NODE_SCALAR)},
                                           {"node_average", Variant(true)}}),
        // Sets of the view and sets of no handler are not the model's business.
        ugTestSet("camera", {{"projection_type", Variant(Str("ortho"))}}),
        ugTestSet("no_such_class", {{"visible", Variant(false)}}),
    });
    // The streamed front() is evaluated only when the assertion fails, which is when the list has
    // an element. On an empty list the expression is never reached, so the same pattern can be
    // used throughout the tests.
    EXPECT_TRUE(messages.empty()) << messages.front();
    // The selection names the element scalar, while the last scalar_settings set names the node
    // scalar. Settings for a result therefore must not change which result is shown as fringes.
    EXPECT_EQ(first_picture::ELEMENT_SCALAR, t.model->modelSpec().fringesResultId());
    EXPECT_TRUE(t.model->scalarSettings(first_picture::ELEMENT_SCALAR)->nodeAveragedValues());
    EXPECT_TRUE(t.model->scalarSettings(first_picture::NODE_SCALAR)->nodeAveragedValues());
    EXPECT_DOUBLE_EQ(2.5, t.model->vectorSettings(first_picture::VECTOR)->scaleFactor());
}

// Table test over the set types that are bound to a result. Two failures are kept apart: a context
// that cannot be read, and a readable context whose id matches no result of the model. Both end in
// a logged message, and the rest of the collection is still worked through.
TEST(PropertyApplierTest, ResultBoundSetsWarnWhenTheirResultCannotBeFound)
{
    struct Row
    {
        // The texts are compared as whole strings, so spacing and wording must match the logged
        // message exactly, down to the double space in the continuous mapper's text. Changing a
        // message in a handler means changing it here too.
        const char* classType;
        const char* decodeFailure;
        const char* missingResult;
    };
    const Row rows[] = {
        {"vector_settings", "Saw property set for vector settings, but unable to decode context.",
         "Encountered property set with vector settings for a non-existing vector result (resultId=77)"},
        {"color_mapper_filled_contours_uniform",
         "Saw property set for color mapper (filled contours uniform), but unable to decode context.",
         "Encountered property set with color mapper (filled contours uniform) for a non-existing scalar result "
         "(resultId=77)"},
        {"color_mapper_filled_contours",
         "Saw property set for color mapper (filled contours), but unable to decode context.",
         "Encountered property set with color mapper (filled contours) for a non-existing scalar result (resultId=77)"},
        {"color_mapper_continuous", "Saw property set for color mapper (continuous), but unable to decode context.",
         "Encountered property set with color mapper  (continuous) for a non-existing scalar result (resultId=77)"},
        {"overlay_color_legend", "Saw property set for overlay color legend, but unable to decode context.",
         "Encountered property set with overlay color legend for a non-existing scalar result (resultId=77)"},
        {"scalar_settings", "Saw property set for scalar settings, but unable to decode context.",
         "Encountered property set with scalar settings for a non-existing scalar result (resultId=77)"},
    };
    ApplierTestModel t;
    for (const Row& row : rows)
    {
        // Names the row in a failure message, since the assertions below are the same lines for
        // all the rows.
        SCOPED_TRACE(row.classType);
        // A context of another type counts as absent.
        EXPECT_EQ((std::vector<std::string>{row.decodeFailure, row.decodeFailure}),
                  t.apply({ugTestSet(row.classType, {}),
                           ugTestSet(row.classType, {{"context_result_id", Variant(1.0)}})}));
        // The id 77 is of the right type but belongs to no result of the file, so decoding
        // succeeds and the lookup fails. The message carries the id, which is why 77 also stands
        // in the table's texts.
        EXPECT_EQ((std::vector<std::string>{row.missingResult}),
                  t.apply({ugTestSet(row.classType, {{"context_result_id", Variant(77)}})}));
    }
}

// A part_settings set is addressed by two values, geometry index and part id. The test goes
// through the failures in the order they are met: context incomplete, geometry index out of range,
// part not in the geometry. Then it applies a set that passes all three.
TEST(PropertyApplierTest, PartSettingsNeedAnExistingGeometryAndPart)
{
    ApplierTestModel t;
    // The count is taken from the source instead of being written down, so the out-of-range case
    // below stays exactly one past the last geometry if the file changes.
    const size_t geometries = t.source->geometryCountPerState();
    ASSERT_GT(geometries, 0u);
    // Puts the two context values first and appends the caller's own, so a call with an empty list
    // gives a set that addresses a part but changes nothing.
    auto partSet = [](unsigned int geometryIndex, int partId, const UgTestValues& more) {
        UgTestValues values = {{"context_geometry_index", Variant(geometryIndex)}, {"context_part_id", Variant(partId)}};
        values.insert(values.end(), more.begin(), more.end());
        return ugTestSet("part_settings", values);
    };
    // The part id alone is not enough: with the geometry index absent the context counts as
    // unreadable, and no default index of 0 is assumed.
    EXPECT_EQ((std::vector<std::string>{"Saw property set for part settings, but unable to decode context."}),
              t.apply({ugTestSet("part_settings", {{"context_part_id", Variant(1)}})}));
    // Indexes run from 0, so the count itself is the first illegal one. With a single geometry,
    // for example, index 1 is refused and the message ends in "Num geos: 1".
    EXPECT_EQ((std::vector<std::string>{"Illegal geometry index for part settings: (geometryIndex=" +
                                        std::to_string(geometries) + ", partId=1). Num geos: " +
                                        std::to_string(geometries)}),
              t.apply({partSet(static_cast<unsigned int>(geometries), 1, {})}));
    // Geometry 0 exists, so the index check passes and the part lookup is what fails. The message
    // therefore speaks of a missing part and no longer of the geometry count.
    EXPECT_EQ((std::vector<std::string>{
                  "Encountered property set with part settings for a non-existing part (geometryIndex=0, partId=99)"}),
              t.apply({partSet(0, 99, {})}));

    // The set holds just the name "Wood"; the applier finds the image through these resources.
    // They are handed over separately from the collection, so a texture test has to pass both.
    PtrRef<ImageResources> images = new ImageResources;
    PtrRef<Image> texture = applierTestImage(200);
    images->addImageResource(Str("Wood"), texture.get());
    EXPECT_TRUE(t.apply({partSet(0, first_picture::BLOCK_PART,
                                 {{"color", Variant(Color3f(0.25f, 0.5f, 0.75f))},
                                  {"texture_image_name", Variant(Str("Wood"))}})},
                        images.get())
                    .empty());
    // The earlier refused sets went to the same model, so this also shows that they do not stand
    // in the way of a later valid one.
    const PartSettings* part = t.model->partSettings(0, first_picture::BLOCK_PART);
    EXPECT_EQ(Color3f(0.25f, 0.5f, 0.75f), part->color());
    // Comparing pointers shows that the part uses the very image registered under the name and not
    // a copy. The cast takes the const off the pointer to reach the texture settings.
    EXPECT_EQ(texture.get(), const_cast<PartSettings*>(part)->textureSettings()->image());

    // Without a data source there is no geometry to take the set.
    PtrRef<UnstructGridModel> bare = new UnstructGridModel;
    // The same part is valid in the model above. Here the geometry count is 0, so even index 0 is
    // out of range, and the index check answers before a part is looked for.
    PtrRef<PropertySetCollection> collection = applierTestCollection({partSet(0, first_picture::BLOCK_PART, {})});
    EXPECT_EQ((std::vector<std::string>{
                  "Illegal geometry index for part settings: (geometryIndex=0, partId=1). Num geos: 0"}),
              ugTestMessages([&] { PropertyApplierXQFx(collection.get(), nullptr).applyToModel(bare.get()); }));
}

// These sets carry no context: each one adds an object of its own to the model, or, for mirroring,
// fills the settings the model already has. Counts and values are checked after a single
// application.
TEST(PropertyApplierTest, DerivedObjectsAndMirroringJoinTheModel)
{
    ApplierTestModel t;
    PtrRef<ImageResources> images = new ImageResources;
    PtrRef<Image> texture = applierTestImage(90);
    images->addImageResource(Str("Stripes"), texture.get());
    const std::vector<std::string> messages = t.apply(
        {ugTestSet("cutting_plane", {{"point", Variant(Vec3d(1.0, 2.0, 0.5))}}),
         ugTestSet("cutting_plane", {{"point", Variant(Vec3d(1.0, 2.0, 0.5))}}),
         ugTestSet("isosurface", {}),
         ugTestSet("isovolume", {{"texture_image_name", Variant(Str("Stripes"))}}),
         ugTestSet("particle_trace_group", {}),
         ugTestSet("mirror_settings", {{"num_mirror_passes", Variant(1)},
                                            {"plane_first_a", Variant(1.0)},
                                            {"plane_first_b", Variant(0.0)},
                                            {"plane_first_c", Variant(0.0)},
                                            {"plane_first_d", Variant(0.0)}})},
        images.get());
    EXPECT_TRUE(messages.empty()) << messages.front();
    // The two cutting plane sets are equal in all values and still give two planes. Sets are not
    // merged or compared, so the count follows the number of sets.
    ASSERT_EQ(2u, t.model->cuttingPlaneCount());
    EXPECT_EQ(Vec3d(1.0, 2.0, 0.5), t.model->cuttingPlane(0)->point());
    EXPECT_EQ(Vec3d(1.0, 2.0, 0.5), t.model->cuttingPlane(1)->point());
    EXPECT_EQ(1u, t.model->isosurfaceCount());
    ASSERT_EQ(1u, t.model->isovolumeCount());
    // An isovolume's texture name is resolved through the image resources just as a part's is, and
    // again the registered image itself must arrive.
    EXPECT_EQ(texture.get(), t.model->isovolume(0)->textureImage());
    EXPECT_EQ(1u, t.model->particleTraceGroupCount());
    // One pass with the plane a=1, b=c=d=0, that is x = 0, is enough to turn mirroring on. All
    // four coefficients of the first plane are given in the set.
    EXPECT_TRUE(t.model->mirrorSettings().isMirrorEnabled());
}

// Same applier class, other target: applyToView takes the view's sets out of the collection and
// leaves the model's alone. The part_settings set at the end names part 99, which applyToModel
// would warn about, so the exact message list also proves that it was passed over.
TEST(PropertyApplierTest, ViewSetsSetCameraPlanesBackgroundAndHaloColour)
{
    ApplierTestModel t;
    // The helper gives the view that the sets are applied to, over the test's model.
    gridmodeltest::GridModelTestView v(t.model.get());
    PtrRef<PropertySetCollection> collection = applierTestCollection({
        ugTestSet("camera", {{"eye", Variant(Vec3d(0.0, 0.0, 50.0))},
                                  {"vrp", Variant(Vec3d(0.0, 0.0, 0.0))},
                                  {"vup", Variant(Vec3d(0.0, 1.0, 0.0))},
                                  {"projection_type", Variant(Str("ortho"))}}),
        ugTestSet("view_clipping_plane", {{"point", Variant(Vec3d(0.0, 0.0, 0.0))},
                                               {"normal", Variant(Vec3d(1.0, 0.0, 0.0))}}),
        ugTestSet("view_clipping_plane", {{"point", Variant(Vec3d(1.0, 0.0, 0.0))},
                                               {"normal", Variant(Vec3d(0.0, 1.0, 0.0))}}),
        // Sets that give no plane add none.
        ugTestSet("view_clipping_plane", {{"point", Variant(Vec3d(1.0, 0.0, 0.0))},
                                               {"normal", Variant(Vec3d(0.0, 0.0, 0.0))}}),
        ugTestSet("view_clipping_plane", {{"point", Variant(Vec3d(1.0, 0.0, 0.0))}}),
        ugTestSet("background", {{"top_background_color", Variant(Color3f(1.0f, 0.0f, 0.0f))},
                                      {"bottom_background_color", Variant(Color3f(0.0f, 0.0f, 1.0f))}}),
        ugTestSet("viewer", {{"halo_color", Variant(Color3f(0.0f, 1.0f, 0.0f))}}),
        ugTestSet("viewer", {{"halo_color", Variant(Color3f(1.0f, 0.5f, 0.0f))}}),
        ugTestSet("viewer", {{"halo_color", Variant(ugTestRawColor(2.0f, 0.0f, 0.0f))}}),
        // The model's sets are not the view's business.
        ugTestSet("part_settings", {{"context_geometry_index", Variant(0u)}, {"context_part_id", Variant(99)}}),
    });
    // This plane is on the view before the case is applied, to show that the applier adds to the
    // clipping planes and does not clear them first.
    v.view->clipping()->addPlane(Plane(0.0, 0.0, 1.0, 0.0));
    // The zero normal and the third halo colour are refused.
    EXPECT_EQ((std::vector<std::string>{"Invalid value for normal.", "Invalid value for halo_color."}),
              ugTestMessages([&] { PropertyApplierXQFx(collection.get(), nullptr).applyToView(v.view.get()); }));
    EXPECT_EQ(vis::Camera::ORTHO, v.view->camera()->projection());
    // One plane was there and two of the four sets give a valid one, so 1 + 2 = 3. The set with
    // the zero normal is refused with a warning, while the set without a normal is skipped
    // silently; that is why one message about normals is expected and not two.
    EXPECT_EQ(3u, v.view->clipping()->planeCount());
    EXPECT_EQ(Color3f(1.0f, 0.0f, 0.0f), v.view->background().topColor());
    EXPECT_EQ(Color3f(0.0f, 0.0f, 1.0f), v.view->background().bottomColor());
    // Viewer sets are applied in order and the last valid colour wins: green, then orange, then a
    // red component of 2.0 that is refused. The refusal must leave the orange in place and not
    // fall back to green or to a default.
    EXPECT_EQ(Color3f(1.0f, 0.5f, 0.0f), v.view->haloColor());
}

// The logo is not applied to a target but asked for: the caller passes an overlay image to fill
// and two places for corner and direction, and the return value says whether the case has an
// overlay_image set at all.
TEST(PropertyApplierTest, LogoComesFromTheFirstOverlayImageSet)
{
    PtrRef<Instance> instance = ugTestStartComponent();
    PtrRef<ImageResources> images = new ImageResources;
    PtrRef<Image> logo = applierTestImage(255);
    images->addImageResource(Str("Logo"), logo.get());
    // A second image to start from, so that an image left alone can be told from one replaced by
    // the logo.
    PtrRef<Image> kept = applierTestImage(10);

    // Without an overlay-image set nothing is touched.
    PtrRef<vis::OverlayImage> image = new vis::OverlayImage(kept.get());
    // Corner and direction start on values that differ from the presets expected further down,
    // TOP_RIGHT and VERTICAL. Otherwise a call that writes nothing would look the same as one that
    // writes the presets.
    vis::OverlayItem::LayoutCorner corner = vis::OverlayItem::CENTER;
    vis::OverlayItem::LayoutDirection direction = vis::OverlayItem::HORIZONTAL;
    PtrRef<PropertySetCollection> none = applierTestCollection({ugTestSet("viewer", {})});
    // The collection is not empty but holds a set of another class, so the false comes from the
    // search by class. With false, the image and both out-parameters must keep what the caller put
    // in.
    EXPECT_FALSE(PropertyApplierXQFx(none.get(), images.get()).logoOverlayImage(image.get(), &corner, &direction));
    EXPECT_EQ(kept.get(), image->image());
    EXPECT_EQ(vis::OverlayItem::CENTER, corner);
    EXPECT_EQ(vis::OverlayItem::HORIZONTAL, direction);

    // A set without corner and direction gives the presets back; null out-parameters are allowed.
    PtrRef<PropertySetCollection> withLogo = applierTestCollection({
        ugTestSet("overlay_image", {{"image_name", Variant(Str("Logo"))}}),
        ugTestSet("overlay_image", {{"layout_corner", Variant(Str("center"))}}),
    });
    PropertyApplierXQFx applier(withLogo.get(), images.get());
    EXPECT_TRUE(applier.logoOverlayImage(image.get(), &corner, &direction));
    EXPECT_EQ(logo.get(), image->image());
    // The second overlay_image set asks for the centre. Getting TOP_RIGHT, the preset for a
    // missing corner, shows that values are not gathered from later sets when the first lacks
    // them.
    EXPECT_EQ(vis::OverlayItem::TOP_RIGHT, corner);
    EXPECT_EQ(vis::OverlayItem::VERTICAL, direction);
    EXPECT_TRUE(applier.logoOverlayImage(image.get(), nullptr, nullptr));

    // This set places the logo but names no image. The result is still true, because the answer
    // depends on the set being there, not on an image being found.
    PtrRef<PropertySetCollection> placed = applierTestCollection({ugTestSet(
        "overlay_image", {{"layout_corner", Variant(Str("bottom_left"))}, {"layout_direction", Variant(Str("horizontal"))}})});
    EXPECT_TRUE(PropertyApplierXQFx(placed.get(), images.get()).logoOverlayImage(image.get(), &corner, &direction));
    EXPECT_EQ(vis::OverlayItem::BOTTOM_LEFT, corner);
    EXPECT_EQ(vis::OverlayItem::HORIZONTAL, direction);
}

// The applier answers these questions on demand from the collection, without a model or a view.
// The test compares all nine answers at once for three cases: no viewer set, an empty one, and two
// filled ones.
TEST(PropertyApplierTest, AnimationDefaultsReadOnlyTheFirstViewerSet)
{
    PtrRef<Instance> instance = ugTestStartComponent();
    // The largest double stands for "not given" in the two floating-point answers, frames per
    // second and plane distance. Callers have to test for it before they calculate with the value.
    const double undefined = std::numeric_limits<double>::max();
    struct Answers
    {
        // The members are filled by position in the lambda and in the expected values below, so a
        // change of their order has to be made in all these places. Neighbouring ints would be
        // swapped without an error from the compiler.
        double fps;
        int firstDelay, lastDelay, traceSteps;
        bool start;
        int planeIndex, planeFrames;
        double planeDistance;
        std::string title;
        bool operator==(const Answers& o) const
        {
            // Exact comparison of doubles is fine here: the values are passed through, not
            // calculated, and 12.5 and 0.5 have exact binary forms.
            return fps == o.fps && firstDelay == o.firstDelay && lastDelay == o.lastDelay && traceSteps == o.traceSteps &&
                   start == o.start && planeIndex == o.planeIndex && planeFrames == o.planeFrames &&
                   planeDistance == o.planeDistance && title == o.title;
        }
    };
    // Builds the collection and an applier for it and reads every answer once. The image resources
    // are null, as none of these answers needs an image.
    auto answers = [](const std::vector<PtrRef<PropertySet>>& sets) {
        PtrRef<PropertySetCollection> collection = applierTestCollection(sets);
        const PropertyApplierXQFx applier(collection.get(), nullptr);
        return Answers{applier.defaultFramesPerSecond(), applier.firstFrameDelay(), applier.lastFrameDelay(),
                       applier.numberOfParticleTraceAnimationSteps(), applier.hasStartAnimation(),
                       applier.animatedCuttingPlaneIndex(), applier.animatedCuttingPlaneFrameCount(),
                       applier.animatedCuttingPlaneDistancePerFrame(), applier.viewTitle().toStdString()};
    };
    // The outer parentheses around the braced value keep the preprocessor from taking its commas
    // as separators of macro arguments. They are needed here and around the braced vectors in the
    // other tests.
    EXPECT_TRUE((Answers{undefined, -1, -1, -1, false, -1, -1, undefined, ""}) == answers({}));
    // An empty viewer set is not the same as none: both frame delays and the plane's frame count
    // become 0 instead of -1. The trace steps and the plane index stay at -1, and the two doubles
    // stay undefined.
    EXPECT_TRUE((Answers{undefined, 0, 0, -1, false, -1, 0, undefined, ""}) == answers({ugTestSet("viewer", {})}));
    const Answers first = answers({
        ugTestSet("camera", {}),
        ugTestSet("viewer", {{"animation_fps", Variant(12.5)},
                                  {"animation_first_frame_delay", Variant(250)},
                                  {"animation_last_frame_delay", Variant(500)},
                                  {"num_particle_trace_steps", Variant(40)},
                                  {"start_animation", Variant(true)},
                                  {"cutting_plane_index_to_animate", Variant(2)},
                                  {"cutting_plane_anim_num_frames", Variant(30)},
                                  {"cutting_plane_anim_per_frame_distance", Variant(0.5)},
                                  {"view_title", Variant(Str("Top"))}}),
        ugTestSet("viewer", {{"animation_fps", Variant(99.0)}, {"view_title", Variant(Str("Second"))}}),
    });
    // The camera set in front does not count, since the first set of the viewer class is what is
    // looked for. The second viewer set, with 99 frames per second and another title, has no
    // influence.
    EXPECT_TRUE((Answers{12.5, 250, 500, 40, true, 2, 30, 0.5, "Top"}) == first);
}

namespace {

// Fixture A of the container reader (plots "Plot A": Time 0 1 2, Force 0 10 20, Energy 5 4 3; "Plot B": X 0 1,
// Y 1 0) as the first case of a container data source.
struct PlotApplierTestSource
{
    // Writes the fixture container and opens its first case. The font is made here as well, after
    // the component has been started by the member initializer of instance, and is handed to each
    // plot that is created.
    PlotApplierTestSource()
    {
        xqfxfixture::FixtureOptions options;
        source = ugTestOpenContainerCase(xqfxfixture::WriteFixtureA(options), "applier-plots", nullptr);
        font = vis::Font::createNormalFont();
    }

    // Creates one plot from the sets. The index is the position among the plot sets, not the id
    // they carry: the tests ask for index 0 and get the plot with id 3 or 1. The caller's messages
    // are replaced, not appended to, so one vector can serve several calls.
    PtrRef<plt::OverlayPlot> plot(const std::vector<PtrRef<PropertySet>>& sets, size_t index,
                                  std::vector<std::string>* messages = nullptr)
    {
        PtrRef<PropertySetCollection> collection = applierTestCollection(sets);
        PropertyApplierPlot2d applier(collection.get(), source.get());
        PtrRef<plt::OverlayPlot> made;
        // The messages are captured even when the caller does not ask for them; they are then
        // dropped.
        const std::vector<std::string> logged = ugTestMessages([&] { made = applier.createOverlayPlot(index, font.get()); });
        if (messages) *messages = logged;
        return made;
    }

    // The instance stands first so that it is started before the source is opened and released
    // after the source and the font.
    PtrRef<Instance> instance = ugTestStartComponent();
    PtrRef<DataSourceXQFx> source;
    PtrRef<vis::Font> font;
};

// The plot id ties a curve to its plot. It is the only link between the two sets, so a curve with
// another id is left out of the plot.
PtrRef<PropertySet> plotTestCurve(int plotId, const UgTestValues& more)
{
    UgTestValues values = {{"context_overlay_plot_id", Variant(plotId)}};
    values.insert(values.end(), more.begin(), more.end());
    return ugTestSet("overlay_plot_curve", values);
}

// The three indexes a curve needs: which plot of the container, and which of its variables give x
// and y. For example, (0, 0, 2) draws Energy over Time of "Plot A".
UgTestValues plotTestIndexes(unsigned int data, unsigned int x, unsigned int y)
{
    return {{"plot_data_index", Variant(data)}, {"plot_data_variable_index_x", Variant(x)},
            {"plot_data_variable_index_y", Variant(y)}};
}

} // namespace

// Goes from no plot set, through one without an id, to a complete plot. The first two still return
// a plot object along with a logged message, so a caller gets an empty plot and not null.
TEST(PropertyApplierTest, PlotsAreBuiltFromTheirSetsAndTheContainersPlotData)
{
    PlotApplierTestSource t;
    ASSERT_TRUE(t.source.notNull());
    std::vector<std::string> messages;

    // No plot set: an empty plot and the error.
    PtrRef<PropertySetCollection> empty = applierTestCollection({});
    // The count comes from the plot sets of the collection. The container has two plots in its
    // data, and they do not count until a set asks for them.
    EXPECT_EQ(0u, PropertyApplierPlot2d(empty.get(), t.source.get()).plotCount());
    PtrRef<plt::OverlayPlot> plot = t.plot({}, 0, &messages);
    ASSERT_TRUE(plot.notNull());
    EXPECT_EQ(0u, plot->curveCount());
    EXPECT_EQ((std::vector<std::string>{"Plot index 0 not found in properties"}), messages);

    // No id: an empty plot.
    plot = t.plot({ugTestSet("overlay_plot", {{"width", Variant(500u)}})}, 0, &messages);
    // Without an id no curve could be matched to the plot, so the missing id is reported.
    EXPECT_EQ((std::vector<std::string>{"Unknown value for OverlayPlotPropertyHandler::CONTEXT_OVERLAY_PLOT_ID."}),
              messages);

    // Two curves of plot 3 in collection order, one of plot 4 left out, a width without height ignored.
    UgTestValues curveA = plotTestIndexes(0, 0, 1);
    // The first curve gets a title and a colour of its own; the second has neither, so that the
    // default title can be checked next to it.
    curveA.push_back({"plot_title", Variant(Str("Force"))});
    curveA.push_back({"color", Variant(Color3f(1.0f, 0.0f, 0.0f))});
    plot = t.plot({ugTestSet("overlay_plot", {{"context_overlay_plot_id", Variant(3)},
                                                   {"width", Variant(500u)},
                                                   {"draw_background", Variant(false)}}),
                   plotTestCurve(3, curveA), plotTestCurve(4, plotTestIndexes(1, 0, 1)),
                   plotTestCurve(3, plotTestIndexes(0, 0, 2))},
                  0, &messages);
    EXPECT_TRUE(messages.empty()) << messages.front();
    // The set gives a width of 500 but no height. Width and height are taken as a pair, so both
    // keep the default 350 x 250.
    EXPECT_EQ(350u, plot->width());
    EXPECT_EQ(250u, plot->height());
    EXPECT_FALSE(plot->drawBackground());
    // The set turns the background off and says nothing of the border, which stays on. The two
    // switches must not be read from one another.
    EXPECT_TRUE(plot->drawBorder());
    // Three curve sets were given and one of them belongs to plot 4, so two remain. It stands
    // between the others, which shows that it is skipped and does not end the search.
    ASSERT_EQ(2u, plot->curveCount());
    EXPECT_EQ(Str("Force"), plot->curve(0)->title());
    EXPECT_EQ(Color3f(1.0f, 0.0f, 0.0f), plot->curve(0)->color());
    // The expected values are read from the source by the same indexes, data 0 and variable 1, so
    // the curve must hold Force: 0, 10, 20.
    EXPECT_EQ(t.source->plotDataVariableValues(0, 1), plot->curve(0)->yValues());
    EXPECT_EQ(Str("Curve"), plot->curve(1)->title());
    // Written out as numbers here, so that the check does not rest on the source's own reading:
    // variable 2 of "Plot A" is Energy.
    EXPECT_EQ((std::vector<double>{5.0, 4.0, 3.0}), plot->curve(1)->yValues());
    // No axis range was given in the set, so the axes find their range from the curves.
    EXPECT_TRUE(plot->axisSettings()->useAutoRange());
}

// Covers curve sets that are incomplete or do not fit the data. A missing index ends the building
// of curves for the plot, whereas lists of unequal length are cut and the work goes on. The axis
// range shows which of the two happened.
TEST(PropertyApplierTest, PlotCurvesStopAtMissingIndexesAndCutUnequalLists)
{
    PlotApplierTestSource t;
    std::vector<std::string> messages;
    // One plot set serves all three cases. It gives a range for x alone, and it turns the border
    // off to show that the plot's own switches are applied even when its curves fail.
    const PtrRef<PropertySet> plotSet = ugTestSet(
        "overlay_plot", {{"context_overlay_plot_id", Variant(1)}, {"x_axis_range_min", Variant(-1.0)},
                         {"x_axis_range_max", Variant(4.0)}, {"draw_border", Variant(false)}});

    // The incomplete curve comes first and a valid one follows. The expected count of 0 shows that
    // the valid one is not reached.
    PtrRef<plt::OverlayPlot> plot = t.plot({plotSet, plotTestCurve(1, {}), plotTestCurve(1, plotTestIndexes(0, 0, 1))}, 0,
                                           &messages);
    EXPECT_EQ((std::vector<std::string>{"XQFX_PLOT_DATA_INDEX not found in curve properties"}), messages);
    EXPECT_EQ(0u, plot->curveCount());
    EXPECT_TRUE(plot->drawBackground());
    EXPECT_FALSE(plot->drawBorder());
    // The loop stopped before the range rule ran.
    EXPECT_TRUE(plot->axisSettings()->useAutoRange());

    // With the data index present, the check gets one step further and misses the variable
    // indexes. Data index 0 is a valid value and must not be taken for a missing one.
    plot = t.plot({plotSet, plotTestCurve(1, {{"plot_data_index", Variant(0u)}})}, 0, &messages);
    EXPECT_EQ((std::vector<std::string>{"XQFX_PLOT_VARIABLE_INDEX_X/Y not found in curve properties"}), messages);

    // Variable 7 of plot A holds nothing: the curve keeps as many points as its shorter list.
    plot = t.plot({plotSet, plotTestCurve(1, plotTestIndexes(0, 0, 7))}, 0, &messages);
    // The message counts the curve by its position, 0, and names the plot by its id, 1, although
    // the plot was asked for by index 0.
    EXPECT_EQ((std::vector<std::string>{
                  "Curve 0 of plot 1: x and y values differ in number; the longer list is cut"}),
              messages);
    // Time has 3 values and variable 7 has 0, so the shorter length is 0 and the x list is emptied
    // too. The curve is still added, without points, and building does not stop as it does for a
    // missing index.
    ASSERT_EQ(1u, plot->curveCount());
    EXPECT_TRUE(plot->curve(0)->xValues().empty());
    // Now that the curve loop has run to its end, the range from the set is taken. Minimum and
    // maximum of x are enough to switch off the automatic range; none was given for y.
    EXPECT_FALSE(plot->axisSettings()->useAutoRange());
    EXPECT_DOUBLE_EQ(-1.0, plot->axisSettings()->xAxisRangeMinimum());
    EXPECT_DOUBLE_EQ(4.0, plot->axisSettings()->xAxisRangeMaximum());
}

// With a container source that stores traces, the group made from the set is connected to the
// stored group. The set's values must be on the group at that point and still hold afterwards, so
// both the connection and the values are checked.
TEST(PropertyApplierTest, TraceGroupSetIsAppliedBeforeItJoinsAContainersStoredTraces)
{
    PtrRef<Instance> instance = ugTestStartComponent();
    xqfxfixture::FixtureOptions options;
    PtrRef<DataSourceXQFx> source = ugTestOpenContainerCase(xqfxfixture::WriteFixtureA(options), "applier-traces", nullptr);
    ASSERT_TRUE(source.notNull());
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.get());
    // The key is spelled cometh_length in the property set, while the group's getter is
    // cometLength(). Both values are chosen to be recognisable on the finished group.
    PtrRef<PropertySetCollection> collection = applierTestCollection(
        {ugTestSet("particle_trace_group", {{"visible", Variant(false)}, {"cometh_length", Variant(0.25)}})});
    PropertyApplierXQFx(collection.get(), nullptr).applyToModel(model.get());
    // One set and one stored trace group give one group in the model, not two: they are joined,
    // not listed side by side.
    ASSERT_EQ(1u, model->particleTraceGroupCount());
    const ParticleTraceGroup* group = model->particleTraceGroup(0);
    EXPECT_TRUE(group->isPrecomputed());
    // The id is that of the fixture's stored group, which shows that the join reached the file's
    // traces. The cast is needed to get at the group's internals from a const pointer.
    EXPECT_EQ(xqfxfixture::A_TRACE_GROUP_ID, const_cast<ParticleTraceGroup*>(group)->internal_private()->xqGroup()->GetID());
    EXPECT_FALSE(group->visible());
    EXPECT_DOUBLE_EQ(0.25, group->cometLength());
}

// A stored contour-level count is taken as stored, however large: how many levels a model can draw is decided by
// the model's work budget where their segments are made. A count the model cannot hold is refused there with an
// error naming it, and the full update still builds what the file backs. Only a negative count is refused where
// it is read, with a warning naming its key; the setting keeps what it had.
TEST(PropertyApplierTest, ContourLevelCountsAreBoundedByTheModelNotWhereTheyAreRead)
{
    PtrRef<Instance> instance = ugTestStartComponent();
    PtrRef<DataSourceXQF> source = gridmodeltest::openFirstPictureSource();
    ASSERT_TRUE(source.notNull());
    struct Row
    {
        // Two separate questions are asked of a stored count: whether the setting accepts it when
        // the set is read, and whether the model then refuses it during the update. A count that
        // was not taken cannot be refused later under its own number.
        int stored;
        bool taken;
        bool refusedByTheModel;
    };
    // The rows are a negative count, a count far beyond a normal drawing, and the largest 32-bit
    // int. The last two behave alike: taken as they stand, then refused by the model.
    const Row rows[] = {{-1, false, false}, {65536, true, true}, {2147483647, true, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.stored);
        // A new model for each row, so that the count read as before is the model's own default
        // and not what the previous row left behind. The source is shared.
        PtrRef<UnstructGridModel> model = new UnstructGridModel;
        model->setDataSource(source.get());
        model->modelSpec().setStateId(1);
        const size_t before = model->scalarSettings(first_picture::NODE_SCALAR)->contourLines()->levelCount();
        // The selection is needed beside the settings: it makes the node scalar the result whose
        // contour lines are shown, so that the update has contour levels to work on.
        PtrRef<PropertySetCollection> collection = applierTestCollection(
            {ugTestSet("result_selection", {{"contour_lines_result_id", Variant(first_picture::NODE_SCALAR)}}),
             ugTestSet("scalar_settings", {{"context_result_id", Variant(first_picture::NODE_SCALAR)},
                                           {"num_contour_levels", Variant(row.stored)}})});
        const std::vector<std::string> messages =
            ugTestMessages([&] { PropertyApplierXQFx(collection.get(), nullptr).applyToModel(model.get()); });
        const size_t taken = model->scalarSettings(first_picture::NODE_SCALAR)->contourLines()->levelCount();
        // For -1 the expected value is the count from before, and the conditional keeps the
        // negative number from being converted to size_t. For 65536 the setting must read 65536.
        EXPECT_EQ(row.taken ? static_cast<size_t>(row.stored) : before, taken);
        // Checks both directions: the warning must be there for the negative count and must be
        // absent for the others. Looking it up in the list leaves room for other messages.
        EXPECT_EQ(!row.taken, std::find(messages.begin(), messages.end(), "Invalid value for num_contour_levels.") !=
                                  messages.end());

        // Capturing starts after the case has been applied, so the log checked below holds what
        // the update says and not the warnings from reading the sets.
        zrf::LogCaptureScope capture;
        Error error;
        // The update must succeed in all the rows, even where the contour lines are refused: the
        // refusal is a logged error and not a failed update. The frame and its valid bounding box
        // show that the rest was built.
        ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));
        EXPECT_EQ(1u, model->frameCount());
        EXPECT_TRUE(model->boundingBox().isValid());
        // The refusal has to name the stored number itself, so a count that was silently lowered
        // on the way would not match.
        const std::string refusal = "The contour lines ask for " + std::to_string(row.stored) + " levels";
        EXPECT_EQ(row.refusedByTheModel, ugErrorLogged(capture, refusal.c_str()));
    }
}

namespace {

// 2,048 lines of 4,095 characters, 8 Mi characters in all; line i is of the i-th letter, counted round from a.
std::wstring applierLongText()
{
    std::wstring text;
    // 2,048 lines of 4,095 characters and 2,047 line breaks come to 8,388,607, one less than is
    // reserved here, so the text is built without growing the buffer on the way.
    text.reserve(2048u * 4096u);
    for (int i = 0; i < 2048; ++i)
    {
        // The break goes between lines and not after the last one, so the text has exactly 2,048
        // lines and no empty one at the end.
        if (i > 0) text += L'\n';
        text.append(4095, static_cast<wchar_t>(L'a' + i % 26));
    }
    return text;
}

// What a plot or a legend is handed of that text: its first lines (256 of a title, 1 of a marker's label), each of
// 1,024 characters and marked as cut.
std::wstring applierShownLongText(int lines)
{
    // Must follow the same letters as the long text, line by line, or the comparison fails. For
    // 256 lines the size is 256 x 1,025 + 255 = 262,655 characters; for one line it is 1,025, the
    // mark included.
    std::wstring shown;
    for (int i = 0; i < lines; ++i)
    {
        if (i > 0) shown += L'\n';
        shown.append(1024, static_cast<wchar_t>(L'a' + i % 26));
        // The mark, one ellipsis character, comes on top of the 1,024 characters and stands at the
        // end of each shortened line. Nothing further marks the lines that were left out.
        shown += L'\u2026';
    }
    return shown;
}

// One road of a text from a case's property sets to what shows it.
struct ApplierTextRoad
{
    // The name goes into the trace of a failure, so that it is clear which of the roads broke.
    const char* name;
    // Applies a set holding the text where the road starts; gives what the plot or the legend is handed, and
    // what an export of the case writes.
    std::function<void(const Str& text, Str* shown, Str* exported)> deliver;
    // The lines of a long text that are handed on: a title's lines, or the one row of a marker's label.
    int shownLines = 256;
};

} // namespace

// Titles of plots, axes and curves and the descriptions of legend markers come from a case's properties and may be
// of any length. Each is cut once where the applier or the settings take it, so that the plot and the legend hold
// (and measure and draw on every frame) a text of the bound at most, and of a marker's label the row drawn beside
// its box; the property sets and the settings keep the whole text, and an export writes that back unchanged.
TEST(PropertyApplierTest, TextsFromPropertiesReachPlotsAndLegendsCutAndAreExportedWhole)
{
    // Must come before the legend's source is opened, since it is this object that starts the
    // component for both. It also has to live on while the roads run, as their functions refer to
    // it.
    PlotApplierTestSource plots;
    ASSERT_TRUE(plots.source.notNull());
    // A grid model over the first-picture file, in the component the plots' source started.
    PtrRef<DataSourceXQF> legendSource = gridmodeltest::openFirstPictureSource();
    ASSERT_TRUE(legendSource.notNull());
    // One model serves both deliveries of the marker road, so markers stay on its settings from
    // one delivery to the next unless they are cleared.
    PtrRef<UnstructGridModel> legendModel = new UnstructGridModel;
    legendModel->setDataSource(legendSource.get());

    // A plot whose set holds the text under the keyword, with one curve whose set holds it under curveKeyword.
    const auto plotRoad = [&plots](const char* keyword, const char* curveKeyword,
                                   const std::function<Str(plt::OverlayPlot&)>& handed) {
        // Returns the function that runs the road later. The plot source is captured by reference,
        // and the keywords and the getter are copied, because the arguments of the outer call are
        // gone by the time the road is run.
        return [&plots, keyword, curveKeyword, handed](const Str& text, Str* shown, Str* exported) {
            PtrRef<PropertySet> plotSet = ugTestSet("overlay_plot", {{"context_overlay_plot_id", Variant(1)}});
            UgTestValues curveValues = plotTestIndexes(0, 0, 1);
            PtrRef<PropertySet> curveSet = plotTestCurve(1, curveValues);
            // A curve keyword sends the text into the curve's set, otherwise it goes into the
            // plot's. The keyword that is null on a road is therefore never turned into a string.
            PropertySet* holder = curveKeyword ? curveSet.get() : plotSet.get();
            // The text is put in before the plot is created, as the applier reads the sets at
            // creation.
            holder->setValue(Str(curveKeyword ? curveKeyword : keyword), Variant(text));
            PtrRef<plt::OverlayPlot> plot = plots.plot({plotSet, curveSet}, 0);
            // A failed ASSERT leaves just this function, and that is why the results go out
            // through pointers: an ASSERT needs a function returning void. The outputs then keep
            // their earlier values, and the comparisons in the loop report the road as failed.
            ASSERT_TRUE(plot.notNull());
            ASSERT_EQ(1u, plot->curveCount());
            *shown = handed(*plot);
            // Plot sets have no build half: an export writes the case's sets as they stand.
            *exported = holder->value(Str(curveKeyword ? curveKeyword : keyword)).getString();
        };
    };
    // A plot and a curve use the same keyword, plot_title, in their different sets. The curve road
    // passes it as the curve keyword and gives null for the other. The four plot roads keep the
    // default of 256 lines, and the marker road ends with its own value of 1.
    const ApplierTextRoad roads[] = {
        {"plot title", plotRoad("plot_title", nullptr, [](plt::OverlayPlot& p) { return p.title(); })},
        {"x axis title",
         plotRoad("x_axis_title", nullptr, [](plt::OverlayPlot& p) { return p.axisSettings()->xAxisTitle(); })},
        {"y axis title",
         plotRoad("y_axis_title", nullptr, [](plt::OverlayPlot& p) { return p.axisSettings()->yAxisTitle(); })},
        {"curve title", plotRoad(nullptr, "plot_title", [](plt::OverlayPlot& p) { return p.curve(0)->title(); })},
        {"marker description",
         [&legendModel](const Str& text, Str* shown, Str* exported) {
             ScalarSettings* settings = legendModel->scalarSettings(first_picture::NODE_SCALAR);
             ASSERT_NE(nullptr, settings);
             // The road runs twice on the same settings, first with the short text and then with
             // the long one. Clearing first makes sure that the one marker counted below belongs
             // to the current text.
             settings->clearColorMarkers();
             // Position, colour and description are parallel arrays, one entry per marker, so one
             // entry in each describes a single marker.
             PtrRef<PropertySetCollection> collection = applierTestCollection({ugTestSet(
                 "overlay_color_legend", {{"context_result_id", Variant(first_picture::NODE_SCALAR)},
                                          {"marker_position", Variant(std::vector<Variant>{Variant(Str("above"))})},
                                          {"marker_colors", Variant(std::vector<Variant>{Variant(Color3f(1, 0, 0))})},
                                          {"marker_descriptions", Variant(std::vector<Variant>{Variant(text)})}})});
             const std::vector<std::string> messages = ugTestMessages(
                 [&] { PropertyApplierXQFx(collection.get(), nullptr).applyToModel(legendModel.get()); });
             EXPECT_TRUE(messages.empty()) << messages.front();
             ASSERT_EQ(1u, settings->colorMarkerCount());
             // What the drawn legend is handed when it is configured.
             zrf::ref<zrf::OverlayColorLegendContinuousDomain> drawn =
                 new zrf::OverlayColorLegendContinuousDomain(new zrf::FixedAtlasFont(zrf::FixedAtlasFont::STANDARD));
             // This is the step that hands the label over to the drawn legend, so the label can be
             // read from it only afterwards. The ASSERT that follows protects the calls to
             // front().
             settings->internal_private()->legend()->configureOverlayColorLegend(drawn.p());
             ASSERT_FALSE(drawn->customMarkerLabels().empty());
             *shown = Str(drawn->customMarkerLabels().front().toStdWString());
             // The settings' legend keeps no more of the text than the drawn legend is handed.
             const zrf::String& kept = settings->internal_private()->legend()->CustomMarkerShownText(0);
             // Compared inside EXPECT_TRUE, with the size as the only addition, so that a failure
             // does not print the text itself.
             EXPECT_TRUE(kept == drawn->customMarkerLabels().front()) << kept.size() << " characters kept";
             // The export builds the legend's set from the settings.
             PtrRef<PropertySet> built = ugTestSet("overlay_color_legend", {});
             // The set starts empty, so a description found in it can only have come from the
             // settings. This checks that the settings still hold the whole text, though their
             // legend keeps the cut one.
             OverlayColorLegendPropertyHandler(built.get()).buildProperties(*settings);
             const std::vector<Variant> descriptions = built->value(Str("marker_descriptions")).getArray();
             ASSERT_EQ(1u, descriptions.size());
             *exported = descriptions.front().getString();
         },
         1},
    };

    // The texts are made once and compared as they stand: each copy of the long one is 32 MiB.
    const Str longText(applierLongText());
    const Str shownLongTitle(applierShownLongText(256));
    const Str shownLongLabel(applierShownLongText(1));
    // Each road delivers a short and then a long text. The same two variables receive both, so a
    // long delivery that broke off early would leave "Short" in them and fail the comparisons
    // below.
    for (const ApplierTextRoad& road : roads)
    {
        SCOPED_TRACE(road.name);
        // A reference to one of the two texts made above, chosen by the road's line count, so that
        // nothing long is copied in the loop. It knows the counts 1 and 256; a road with another
        // count would need its own expected text.
        const Str& shownLongText = road.shownLines == 1 ? shownLongLabel : shownLongTitle;
        Str shown;
        Str exported;
        road.deliver(Str(L"Short"), &shown, &exported);
        // A text within the bound must pass unchanged both ways, in particular without the mark of
        // a cut.
        EXPECT_TRUE(shown == Str(L"Short") && exported == Str(L"Short"));
        road.deliver(longText, &shown, &exported);
        // The sizes are compared separately, as a failure then prints two numbers. The contents
        // are compared inside EXPECT_TRUE, which keeps millions of characters out of the test's
        // output.
        EXPECT_EQ(shownLongText.size(), shown.size());
        EXPECT_TRUE(shown == shownLongText);
        // The export is measured against the whole text and not against the shown one: cutting
        // happens on the way to the display and must not reach back to what is stored.
        EXPECT_EQ(longText.size(), exported.size());
        EXPECT_TRUE(exported == longText);
    }
}
