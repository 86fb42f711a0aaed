// The property builder: the order of a model's sets (which results get a settings group, part settings only
// with a data source), the view's sets and its viewer set, and a model and view written, sent through the
// property XML and applied to a new model and view.

#include "OrvUnstructGrid/BackgroundPropertyHandler.h"
#include "OrvUnstructGrid/CameraPropertyHandler.h"
#include "OrvUnstructGrid/ColorMapper.h"
#include "OrvUnstructGrid/ColorMapperContinuousPropertyHandler.h"
#include "OrvUnstructGrid/ColorMapperFilledContoursPropertyHandler.h"
#include "OrvUnstructGrid/ColorMapperFilledContoursUniformPropertyHandler.h"
#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/MirrorSettings.h"
#include "OrvUnstructGrid/OverlayColorLegendPropertyHandler.h"
#include "OrvUnstructGrid/PropertyBuilder.h"
#include "OrvUnstructGrid/ResultSelectionPropertyHandler.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/ScalarSettingsPropertyHandler.h"
#include "OrvUnstructGrid/SetPropertyHandler.h"
#include "OrvUnstructGrid/StateSelectionPropertyHandler.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvUnstructGrid/ViewClippingPlanePropertyHandler.h"
#include "OrvUnstructGrid/ViewerPropertyHandler.h"

#include "GridModelTestSupport.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/Plane.h"
#include "OrvCore/PropertyConvert.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/View.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibIo/zrfPropertyXmlSerializer.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using orv::PropertySet;
using orv::PropertySetCollection;
using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

// A grid model over the first-picture block file (node scalar 1, element scalar 2, vector 1, parts 1 and 2).
struct BuilderTestModel
{
    // The model gets its data source only when the file opened, so a failed open leaves a model
    // without one. Tests that use this struct therefore assert that source is not null before they
    // touch the model.
    BuilderTestModel() : source(gridmodeltest::openFirstPictureSource()), model(new UnstructGridModel)
    {
        if (source.notNull()) model->setDataSource(source.get());
    }

    // Declared before the model, so it is initialised first and the constructor body can use both.
    // Members are destroyed in reverse order, so this reference outlasts the model's.
    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
};

// The class types of the collection's sets, in order, each followed by its context result id when it has one.
std::vector<std::string> builderTestTypes(const PropertySetCollection& collection)
{
    std::vector<std::string> types;
    for (size_t i = 0; i < collection.count(); ++i)
    {
        const PropertySet* set = collection.propertySet(i);
        std::string text = set->classType().toStdString();
        // The id is appended only when the value is an INT, so a set without that key gives its
        // bare type. A scalar settings set for result 1 becomes "scalar_settings 1", while a part
        // settings set, bound through context_part_id, stays "part_settings".
        const orv::Variant context = set->value("context_result_id");
        if (context.type() == orv::Variant::INT) text += " " + std::to_string(context.getInt());
        types.push_back(text);
    }
    return types;
}

// Runs the builder on a fresh collection, so the list holds only what this model wrote. The EXPECT
// inside does not stop the test: if addFromModel returns false, the list is still returned and the
// caller's comparison still runs.
std::vector<std::string> builderTestModelTypes(const UnstructGridModel& model)
{
    PtrRef<PropertySetCollection> collection = new PropertySetCollection;
    PtrRef<orv::ImageResources> images = new orv::ImageResources;
    EXPECT_TRUE(PropertyBuilder(collection.get(), images.get()).addFromModel(model));
    return builderTestTypes(*collection);
}

// These sets head the expected list of every model tested here, even one without a data source, so
// the expectations below give only what follows them.
const std::vector<std::string> BUILDER_TEST_SELECTIONS = {"result_selection", "set_selection", "state_selection"};

// The first list is taken by value, so the insertion works on a copy and the shared constant stays
// unchanged between tests.
std::vector<std::string> builderTestJoin(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

// Fringes of the node scalar with a continuous mapper, vectors [1], no mirroring, one cutting plane mapping the
// element scalar, whose mapper is uniform: selections, the node scalar's group, the element scalar's group, the
// vector settings, the part settings made, and the plane.
TEST(PropertyBuilderTest, ModelSetsStandInTheirOrder)
{
    BuilderTestModel grid;
    ASSERT_TRUE(grid.source.notNull());
    UnstructGridModel& model = *grid.model;
    model.modelSpec().setFringesResultId(first_picture::NODE_SCALAR);
    model.modelSpec().setVectorResultIds({first_picture::VECTOR});
    PtrRef<CuttingPlane> plane = new CuttingPlane;
    // This makes the element scalar a referenced result although the fringes show the node scalar.
    // Its group is expected after the fringes result's group, and still ahead of the plane's own
    // set at the end.
    plane->setMapScalarResultId(first_picture::ELEMENT_SCALAR);
    model.addCuttingPlane(plane.get());
    // The accessor makes the settings when they do not exist yet, so this assertion is also a
    // setup step. Without the call the result would be referenced but have no settings, and its
    // group would be missing from the list.
    ASSERT_NE(nullptr, model.scalarSettings(first_picture::NODE_SCALAR));
    // The two scalars get different mapper types so that each group shows its own mapper set:
    // continuous for result 1, filled contours uniform for result 2. A mix-up between the groups
    // would change the list.
    model.scalarSettings(first_picture::NODE_SCALAR)->colorMapper()->setTypeContinuous();
    ASSERT_NE(nullptr, model.scalarSettings(first_picture::ELEMENT_SCALAR));
    model.scalarSettings(first_picture::ELEMENT_SCALAR)->colorMapper()->setTypeFilledContoursUniform(5);
    ASSERT_NE(nullptr, model.vectorSettings(first_picture::VECTOR));
    // The shell part's settings are made before the block part's, the reverse of the order
    // expected below. That way the check tells directory order apart from the order of creation.
    ASSERT_NE(nullptr, model.partSettings(0, first_picture::SHELL_PART));
    ASSERT_NE(nullptr, model.partSettings(0, first_picture::BLOCK_PART));

    // Scalar and vector ids are counted separately, so the 1 in "scalar_settings 1" is the node
    // scalar and the 1 in "vector_settings 1" is the vector result. There is no mirror set,
    // because mirroring was not switched on.
    const std::vector<std::string> expected = builderTestJoin(
        BUILDER_TEST_SELECTIONS,
        {"scalar_settings 1", "color_mapper_continuous 1", "overlay_color_legend 1", "scalar_settings 2",
         "color_mapper_filled_contours_uniform 2", "overlay_color_legend 2", "vector_settings 1", "part_settings",
         "part_settings", "cutting_plane"});
    EXPECT_EQ(expected, builderTestModelTypes(model));

    // The part settings follow the directory's part order, each bound to its part.
    PtrRef<PropertySetCollection> collection = new PropertySetCollection;
    // The second run goes into its own collection because the text list above drops the part ids.
    // No image resources are passed here, and the part settings are expected all the same.
    PropertyBuilder(collection.get(), nullptr).addFromModel(model);
    ASSERT_EQ(2u, collection->countOfType("part_settings"));
    // The index counts only sets of the given type, in collection order, so 0 is the first part
    // settings set and not the first set of the collection.
    EXPECT_EQ(first_picture::BLOCK_PART, collection->propertySetOfType("part_settings", 0)->value("context_part_id").getInt());
    EXPECT_EQ(first_picture::SHELL_PART, collection->propertySetOfType("part_settings", 1)->value("context_part_id").getInt());
    EXPECT_EQ(0u, collection->propertySetOfType("part_settings", 0)->value("context_geometry_index").getUInt());
}

// Which results get a group: a result only drawn as contour lines gets none, a referenced result whose settings
// were never made gets none, and a result referenced twice gets one group.
TEST(PropertyBuilderTest, OnlyReferencedResultsWithSettingsGetAGroup)
{
    struct Case
    {
        const char* name;
        int fringes;
        int contourLines;
        // -1 means that the case has no cutting plane; the loop below then adds none.
        int planeMapScalar;
        // The results whose settings are made before the builder runs. Keeping this apart from the
        // references lets a case have a reference without settings, or settings without a
        // reference.
        std::vector<int> settingsMade;
        // The sets expected after the selections.
        std::vector<std::string> groups;
    };
    const int node = first_picture::NODE_SCALAR;
    const int element = first_picture::ELEMENT_SCALAR;
    // In the first case settings exist for 1 and 2, but 2 is drawn only as contour lines, so only
    // group 1 appears. In the second the fringes name result 2 while only 1 has settings, so
    // neither qualifies. In the third, fringes and plane both name 1, giving one group and then
    // the plane. The mapper sets are uniform because that is the type new settings have here.
    const std::vector<Case> cases = {
        {"contour lines only", node, element, -1, {node, element},
         {"scalar_settings 1", "color_mapper_filled_contours_uniform 1", "overlay_color_legend 1"}},
        {"no settings made", element, -1, -1, {node}, {}},
        {"fringes and plane", node, -1, node, {node},
         {"scalar_settings 1", "color_mapper_filled_contours_uniform 1", "overlay_color_legend 1", "cutting_plane"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new model for each case, since settings made in one would otherwise still be there in
        // the next and could add a group.
        BuilderTestModel grid;
        ASSERT_TRUE(grid.source.notNull());
        UnstructGridModel& model = *grid.model;
        model.modelSpec().setFringesResultId(c.fringes);
        model.modelSpec().setContourLinesResultId(c.contourLines);
        model.modelSpec().setVectorResultIds({});
        for (int id : c.settingsMade) ASSERT_NE(nullptr, model.scalarSettings(id));
        // Declared outside the block so that the test's reference to the plane lasts until the
        // builder has run.
        PtrRef<CuttingPlane> plane;
        if (c.planeMapScalar != -1)
        {
            plane = new CuttingPlane;
            plane->setMapScalarResultId(c.planeMapScalar);
            model.addCuttingPlane(plane.get());
        }
        EXPECT_EQ(builderTestJoin(BUILDER_TEST_SELECTIONS, c.groups), builderTestModelTypes(model));
    }
}

// Without a data source no part settings are written; mirroring that is on and the cutting planes still are.
TEST(PropertyBuilderTest, ModelWithoutDataSourceWritesNoPartSettings)
{
    // Built directly, because BuilderTestModel would give the model a data source.
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->mirrorSettings().enableMirroring(true);
    // The plane maps no scalar, so it adds its own set and no scalar group.
    PtrRef<CuttingPlane> plane = new CuttingPlane;
    model->addCuttingPlane(plane.get());
    EXPECT_EQ(builderTestJoin(BUILDER_TEST_SELECTIONS, {"mirror_settings", "cutting_plane"}), builderTestModelTypes(*model));
}

// The view: camera, one set per clipping plane in plane order, background, then the halo colour in the first
// viewer set (appended after the background when the collection has none, never a second one).
TEST(PropertyBuilderTest, ViewSetsAndTheViewerSet)
{
    PtrRef<orv::vis::View> view = new orv::vis::View;
    const orv::Color3f halo(1.0f, 0.5f, 0.0f);
    view->setHaloColor(halo);
    // The planes share a normal and differ only in their last coefficient, so the comparison by
    // index below fails if the builder changes their order.
    for (double d : {1.0, 2.0, 3.0}) view->clipping()->addPlane(orv::Plane(0.0, 0.0, 1.0, d));

    PtrRef<PropertySetCollection> fresh = new PropertySetCollection;
    EXPECT_TRUE(PropertyBuilder(fresh.get(), nullptr).addFromView(*view));
    const std::vector<std::string> expected = {"camera", "view_clipping_plane", "view_clipping_plane", "view_clipping_plane",
                                               "background", "viewer"};
    EXPECT_EQ(expected, builderTestTypes(*fresh));
    for (size_t i = 0; i < 3; ++i)
    {
        PtrRef<PropertySet> set = fresh->propertySetOfType("view_clipping_plane", i);
        // Each set is decoded into a fresh plane, so a match cannot be left over from the previous
        // pass.
        orv::Plane plane;
        ViewClippingPlanePropertyHandler(set.get()).applyToClippingPlane(&plane);
        EXPECT_EQ(view->clipping()->plane(i), plane) << i;
    }
    EXPECT_EQ(halo, ViewerPropertyHandler(fresh->propertySetOfType("viewer", 0)).haloColor());
    // A single key shows that the builder put only the halo colour into the viewer set it
    // appended.
    EXPECT_EQ(1u, fresh->propertySetOfType("viewer", 0)->allKeys().size());

    // The second part starts with two empty viewer sets already in the collection. The count must
    // stay at 2, which shows that an existing set is reused.
    PtrRef<PropertySetCollection> withViewers = new PropertySetCollection;
    for (int i = 0; i < 2; ++i)
    {
        PtrRef<PropertySet> viewer = new PropertySet("viewer");
        withViewers->addPropertySet(viewer.get());
    }
    PropertyBuilder(withViewers.get(), nullptr).addFromView(*view);
    EXPECT_EQ(2u, withViewers->countOfType("viewer"));
    EXPECT_EQ(halo, ViewerPropertyHandler(withViewers->propertySetOfType("viewer", 0)).haloColor());
    // The second viewer set was left alone: without a stored colour the handler returns one that
    // is not valid.
    EXPECT_FALSE(ViewerPropertyHandler(withViewers->propertySetOfType("viewer", 1)).haloColor().isValid());
}

// A model and a view written by the builder, saved and loaded as property XML and applied by the handlers to a
// new model and view: the model specification, the scalar settings, the camera and the background come back.
TEST(PropertyBuilderTest, WrittenStateComesBackThroughXml)
{
    BuilderTestModel grid;
    ASSERT_TRUE(grid.source.notNull());
    UnstructGridModel& model = *grid.model;
    model.modelSpec().setStateIds({2});
    model.modelSpec().setFringesResultId(first_picture::NODE_SCALAR);
    model.modelSpec().setVectorResultIds({first_picture::VECTOR});
    model.modelSpec().setDisplacementResultId(first_picture::DISPLACEMENT);
    model.modelSpec().setVisibleSetIds({3, 1});
    ScalarSettings* scalar = model.scalarSettings(first_picture::NODE_SCALAR);
    ASSERT_NE(nullptr, scalar);
    scalar->colorMapper()->setTypeFilledContoursUniform(7);
    scalar->colorMapper()->setColorScheme(ColorMapper::THERMAL_2);
    // No separate call switches the filtering on, yet the end of the test expects it to be enabled
    // after loading. Both limits are exact in binary, so they can be compared with plain equality.
    scalar->setFringesElementFilteringVisibleRange(0.5, 4.5);
    PtrRef<orv::vis::View> view = new orv::vis::View;
    view->camera()->setFromLookAt(orv::Vec3d(1, 2, 30), orv::Vec3d(1, 2, 0), orv::Vec3d(0, 1, 0));
    view->setBackground(orv::vis::Background::createTopAndBottomColor(orv::Color3f(0.25f, 0.5f, 1.0f), orv::Color3f(0, 0, 0.5f)));

    PtrRef<PropertySetCollection> written = new PropertySetCollection;
    // One builder fills one collection from both sources, so the model's sets come first and the
    // view's follow.
    PropertyBuilder builder(written.get(), nullptr);
    builder.addFromModel(model);
    builder.addFromView(*view);

    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::PropertyXmlSerializer::toXml(*orv::PropertyConvert::toZrfPropertySetCollection(*written),
                                      document->createRootElement("Properties"));
    // The document is turned into bytes and parsed into a second document, so the test covers the
    // written XML itself and not just the element tree in memory.
    zrf::Array<unsigned char> bytes;
    document->getAsRawData(&bytes);
    zrf::ref<zrf::XmlDocument> loadedDocument = zrf::XmlDocument::create();
    ASSERT_TRUE(loadedDocument->setFromRawData(bytes));
    zrf::PropertySetCollection loadedSets;
    const zrf::XmlElement* root = loadedDocument->getRootElement("Properties");
    ASSERT_NE(nullptr, root);
    // The serializer puts its own PropertySetCollection element below the root it was given, and
    // reading has to start from that child. The assertion guards the dereference on the next line.
    ASSERT_NE(nullptr, root->firstChildElement("PropertySetCollection"));
    zrf::PropertyXmlSerializer::toPropertySetCollection(*root->firstChildElement("PropertySetCollection"), &loadedSets);
    // Checked before anything is applied, so a set lost or added on the way is reported here and
    // not as a wrong value later.
    ASSERT_EQ(written->count(), loadedSets.count());

    BuilderTestModel other;
    ASSERT_TRUE(other.source.notNull());
    PtrRef<orv::vis::View> otherView = new orv::vis::View;
    for (size_t i = 0; i < loadedSets.count(); ++i)
    {
        PtrRef<PropertySet> set = orv::PropertyConvert::toPropertySet(*loadedSets.propertySet(i));
        ModelSpec* spec = &other.model->modelSpec();
        // Filled by decodeContext and used only when that returns true; the && in each condition
        // makes sure the type matches before the set is decoded.
        int resultId = -1;
        // A set has one class type, so at most one of these branches runs. Types without a branch,
        // such as "viewer", are passed over, which is why the halo colour is not among the values
        // compared below.
        const Str type = set->classType();
        if (type == "result_selection") ResultSelectionPropertyHandler(set.get()).applyToModelSpec(spec);
        if (type == "set_selection") SetPropertyHandler(set.get()).applyToModelSpec(spec);
        if (type == "state_selection") StateSelectionPropertyHandler(set.get()).applyToModelSpec(spec);
        if (type == "scalar_settings" && ScalarSettingsPropertyHandler(set.get()).decodeContext(&resultId))
        {
            // The new model has no settings for this result yet, so scalarSettings makes them on
            // the first use. The mapper and legend sets carry the same result id and so reach the
            // same settings object.
            ScalarSettingsPropertyHandler(set.get()).applyToScalarSettings(other.model->scalarSettings(resultId));
        }
        if (type == "color_mapper_filled_contours_uniform" &&
            ColorMapperFilledContoursUniformPropertyHandler(set.get()).decodeContext(&resultId))
        {
            ColorMapperFilledContoursUniformPropertyHandler(set.get()).applyToScalarSettings(other.model->scalarSettings(resultId));
        }
        if (type == "overlay_color_legend" && OverlayColorLegendPropertyHandler(set.get()).decodeContext(&resultId))
        {
            OverlayColorLegendPropertyHandler(set.get()).applyToScalarSettings(other.model->scalarSettings(resultId));
        }
        if (type == "camera") CameraPropertyHandler(set.get()).applyToCamera(otherView->camera(), nullptr);
        if (type == "background")
        {
            // The handler fills a local background, and the view changes only when that is handed
            // over with setBackground.
            orv::vis::Background background;
            BackgroundPropertyHandler(set.get()).applyToBackground(&background);
            otherView->setBackground(background);
        }
    }

    const ModelSpec& back = other.model->modelSpec();
    EXPECT_EQ(model.modelSpec().stateIds(), back.stateIds());
    EXPECT_EQ(model.modelSpec().fringesResultId(), back.fringesResultId());
    EXPECT_EQ(model.modelSpec().vectorResultIds(), back.vectorResultIds());
    EXPECT_EQ(model.modelSpec().displacementResultId(), back.displacementResultId());
    EXPECT_EQ(model.modelSpec().visibleSetIds(), back.visibleSetIds());
    // Uses existingScalarSettings because scalarSettings would make the missing settings and hide
    // the fact that nothing had been applied to the new model.
    const ScalarSettings* backScalar = other.model->existingScalarSettings(first_picture::NODE_SCALAR);
    ASSERT_NE(nullptr, backScalar);
    EXPECT_EQ(ColorMapper::FILLED_CONTOURS_UNIFORM, backScalar->colorMapper()->type());
    // The 7 given to setTypeFilledContoursUniform comes back as the number of contour colours.
    EXPECT_EQ(7u, backScalar->colorMapper()->numberOfFilledContoursColors());
    EXPECT_EQ(ColorMapper::THERMAL_2, backScalar->colorMapper()->colorScheme());
    EXPECT_TRUE(backScalar->isFringesElementFilteringEnabled());
    EXPECT_EQ(0.5, backScalar->fringesElementFilteringVisibleRangeMinimum());
    EXPECT_EQ(4.5, backScalar->fringesElementFilteringVisibleRangeMaximum());
    // The matrices are compared with exact equality, not a tolerance, so the text form of the
    // camera's numbers must carry them through the XML without loss.
    EXPECT_EQ(view->camera()->viewMatrix(), otherView->camera()->viewMatrix());
    EXPECT_EQ(view->background().topColor(), otherView->background().topColor());
    EXPECT_EQ(view->background().bottomColor(), otherView->background().bottomColor());
}
