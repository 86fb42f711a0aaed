// Isosurfaces and isovolumes: defaults, refused setters that change nothing, the texture image both ways,
// queries outside a model, section completion over the container fixture A, the texture a container stores
// with an isovolume, data and sampling over the first-picture block (s = x), and an update drawing iso
// objects whose mapped scalar nothing else shows.

#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/IsoData_p.h"
#include "OrvUnstructGrid/Isosurface.h"
#include "OrvUnstructGrid/IsosurfaceData.h"
#include "OrvUnstructGrid/Isosurface_p.h"
#include "OrvUnstructGrid/Isovolume.h"
#include "OrvUnstructGrid/IsovolumeData.h"
#include "OrvUnstructGrid/Isovolume_p.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "GridModelTestSupport.h"
#include "UgObjectTestSupport.h"
#include "XqfxSourceTestFiles.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/Image.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOIsoVolumeDisplay.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructXQFx/Tests/XQFxPrecomputedFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibViewing/zrfModelBasicList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

using orv::Color3f;
using orv::PtrRef;
using orv::Str;
using orv::Vec3d;
using namespace orv::ug;

namespace {

// What the sampling methods return when they have no value to give. It is a marker and not a
// measured number, so the tests compare it exactly, without a tolerance.
const double ISO_TEST_UNDEFINED = std::numeric_limits<double>::max();
// Passed as the triangle index when the caller knows only a point. Index 0 already names the first
// triangle, so the marker is the largest size_t, which no real triangle list reaches.
const size_t ISO_TEST_ANY_TRIANGLE = std::numeric_limits<size_t>::max();

} // namespace

// Checks the defaults on two levels: through the public getters, and in the parameter objects
// behind them, where the id, the description and the per-node flag are read. A changed default has
// to be changed here too.
TEST(Isosurface, NewObjectsHoldTheDefaults)
{
    PtrRef<Isosurface> surface = new Isosurface;
    EXPECT_EQ(0.0, surface->isoValue());
    EXPECT_EQ(-1, surface->isoScalarResultId());
    EXPECT_EQ(-1, surface->mapScalarResultId());
    EXPECT_EQ(-1, surface->mapVectorResultId());
    EXPECT_EQ(-1, surface->mapContourLinesResultId());
    EXPECT_TRUE(surface->visible());
    EXPECT_TRUE(surface->surfaceGeometryVisible());
    EXPECT_FALSE(surface->highlight());
    EXPECT_EQ(Color3f(1, 1, 1), surface->surfaceColor());
    EXPECT_EQ(Isosurface::SURFACE, surface->drawStyle());
    EXPECT_EQ(1.0f, surface->opacity());
    EXPECT_EQ(0.5f, surface->specularIntensity());
    EXPECT_FALSE(surface->computeFromVisibleParts());
    EXPECT_FALSE(surface->isPrecomputed());
    const XQIsoSurfaceParameters& surfaceParams = *surface->internal_private()->m_xqParameters;
    EXPECT_EQ(-1, surfaceParams.GetID());
    EXPECT_EQ(XQString(L"Iso surface"), surfaceParams.GetDescription());
    EXPECT_TRUE(surfaceParams.GetUsePerNodeScalarResultForMap());
    // An object in no model has no frame set. The data and sampling methods assert on this same
    // pointer, so a new object has to start with it null.
    EXPECT_TRUE(surface->internal_private()->m_frameSet.isNull());

    PtrRef<Isovolume> volume = new Isovolume;
    EXPECT_EQ(0.0, volume->minimumIsoValue());
    EXPECT_EQ(0.0, volume->maximumIsoValue());
    EXPECT_EQ(-1, volume->isoScalarResultId());
    EXPECT_EQ(-1, volume->mapScalarResultId());
    EXPECT_EQ(-1, volume->mapVectorResultId());
    EXPECT_TRUE(volume->visible());
    EXPECT_TRUE(volume->volumeGeometryVisible());
    EXPECT_FALSE(volume->highlight());
    EXPECT_EQ(Color3f(1, 1, 1), volume->volumeColor());
    EXPECT_EQ(Isovolume::SURFACE, volume->drawStyle());
    EXPECT_EQ(1.0f, volume->opacity());
    EXPECT_EQ(0.5f, volume->specularIntensity());
    EXPECT_EQ(nullptr, volume->textureImage());
    EXPECT_FALSE(volume->textureEnvironmentMapping());
    EXPECT_FALSE(volume->isPrecomputed());
    EXPECT_EQ(XQString(L"Iso volume"), volume->internal_private()->m_xqParameters->GetDescription());
}

// Covers the setters that take a value as it comes, as opposed to those that check it and refuse.
TEST(Isosurface, SettersStoreTheirValuesAndTheRangeIsKeptAsGiven)
{
    PtrRef<Isovolume> volume = new Isovolume;
    // The maximum goes in first, so that the minimum of 2 arrives when the maximum is already 1.
    // The result is the reversed range 2 to 1, and a setter that swapped or clamped the ends would
    // show in one of the two getters.
    volume->setMaximumIsoValue(1.0);
    volume->setMinimumIsoValue(2.0);
    EXPECT_EQ(2.0, volume->minimumIsoValue());
    EXPECT_EQ(1.0, volume->maximumIsoValue());

    PtrRef<Isosurface> surface = new Isosurface;
    // The version is read before the setters run, so the later check counts only their changes and
    // does not depend on how many the constructor made.
    const int version = surface->internal_private()->m_xqParameters->GetVersion();
    surface->setIsoValue(2.5);
    surface->setMapScalarResultId(4);
    EXPECT_EQ(2.5, surface->isoValue());
    // Outside a model the section stays open.
    EXPECT_EQ(XQResultID(4, -1), surface->internal_private()->m_xqParameters->GetMapScalarID());
    // Two setters ran since the version was read, the iso value and the map scalar, and each
    // raises it by one. The getters called in between leave it alone.
    EXPECT_EQ(version + 2, surface->internal_private()->m_xqParameters->GetVersion());
    surface->setDrawStyle(Isosurface::OUTLINE);
    // The cast value 5 is not taken over. OUTLINE is set first because SURFACE is the default: a
    // fallback to the default would then show as clearly as a stored 5.
    surface->setDrawStyle(static_cast<Isosurface::DrawStyle>(5));
    EXPECT_EQ(Isosurface::OUTLINE, surface->drawStyle());
    surface->setSurfaceColor(Color3f(1, 0, 0));
    EXPECT_EQ(Color3f(1, 0, 0), surface->surfaceColor());
    // Opacity is stored without a range check, so 7 comes back as 7. Colour and specular intensity
    // differ here: they refuse values outside 0 to 1.
    surface->setOpacity(7.0f);
    EXPECT_EQ(7.0f, surface->opacity());
}

// A refused setter logs its assertion and changes nothing; on a precomputed object a negative result id is
// still accepted.
TEST(Isosurface, RefusedSettersLogTheirAssertionAndChangeNothing)
{
    // With CONTINUE a failed assertion logs and returns to the caller, so the test can go on to
    // read what the refused setter left behind.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    PtrRef<Isosurface> surface = new Isosurface;
    PtrRef<Isovolume> volume = new Isovolume;
    // The map scalars have to be set before the objects become precomputed, since afterwards an id
    // of 0 or more is refused. The value 2 differs from the default -1, so the refusal case can
    // tell a kept value from a reset one.
    surface->setMapScalarResultId(2);
    volume->setMapScalarResultId(2);
    // The flag is set on the parameter objects directly. From here on isPrecomputed() is true,
    // which is the condition most of the messages below quote.
    surface->internal_private()->m_xqParameters->SetPrecomputed(true);
    volume->internal_private()->m_xqParameters->SetPrecomputed(true);

    // Each case holds a name, the refused call, a check that the old value is still there, and the
    // exact log text. The lambdas capture the local objects by reference, so the list must not
    // outlive them. The colour and specular cases are refused for their values and not for the
    // precomputed flag. NaN fails both range comparisons, so it is refused like 1.5. The text
    // quotes the asserted condition itself, so rewording a condition in a setter breaks the match.
    const std::vector<UgRefusedSetterCase> cases = {
        {"iso value", [&] { surface->setIsoValue(3.0); }, [&] { return surface->isoValue() == 0.0; },
         "ASSERT:  (!isPrecomputed()) 'Cannot set the iso value of a precomputed isosurface.'"},
        {"iso scalar", [&] { surface->setIsoScalarResultId(3); }, [&] { return surface->isoScalarResultId() == -1; },
         "ASSERT:  (!isPrecomputed() || (resultId < 0)) 'Cannot set the iso scalar result of a precomputed isosurface.'"},
        {"map scalar", [&] { surface->setMapScalarResultId(3); }, [&] { return surface->mapScalarResultId() == 2; },
         "ASSERT:  (!isPrecomputed() || (resultId < 0)) 'Cannot set the map scalar of a precomputed isosurface.'"},
        {"map vector", [&] { surface->setMapVectorResultId(3); }, [&] { return surface->mapVectorResultId() == -1; },
         "ASSERT:  (!isPrecomputed() || (resultId < 0)) 'Cannot set the map vector of a precomputed isosurface.'"},
        {"contour lines", [&] { surface->setMapContourLinesResultId(3); }, [&] { return surface->mapContourLinesResultId() == -1; },
         "ASSERT:  (!isPrecomputed() || (resultId < 0)) 'Cannot set the map contour lines of a precomputed isosurface.'"},
        {"colour", [&] { surface->setSurfaceColor(ugTestRawColor(1.5f, 0, 0)); }, [&] { return surface->surfaceColor() == Color3f(1, 1, 1); },
         "ASSERT:  (color.isValid()) 'Invalid color specified. All components must be in the 0.0 to 1.0 range.'"},
        {"specular", [&] { surface->setSpecularIntensity(std::nanf("")); }, [&] { return surface->specularIntensity() == 0.5f; },
         "ASSERT:  ((intensity >= 0.0) && (intensity <= 1.0)) 'Invalid specular intensity specified. Must be in the 0.0 to 1.0 range.'"},
        {"minimum", [&] { volume->setMinimumIsoValue(1.0); }, [&] { return volume->minimumIsoValue() == 0.0; },
         "ASSERT:  (!isPrecomputed()) 'Cannot set the minimum iso value of a precomputed isovolume.'"},
        {"maximum", [&] { volume->setMaximumIsoValue(1.0); }, [&] { return volume->maximumIsoValue() == 0.0; },
         "ASSERT:  (!isPrecomputed()) 'Cannot set the maximum iso value of a precomputed isovolume.'"},
        {"volume map vector", [&] { volume->setMapVectorResultId(1); }, [&] { return volume->mapVectorResultId() == -1; },
         "ASSERT:  (!isPrecomputed() || (resultId < 0)) 'Cannot set the map vector of a precomputed isovolume.'"},
        {"volume colour", [&] { volume->setVolumeColor(ugTestRawColor(0, -0.5f, 0)); }, [&] { return volume->volumeColor() == Color3f(1, 1, 1); },
         "ASSERT:  (color.isValid()) 'Invalid color specified. All components must be in the 0.0 to 1.0 range.'"},
        {"volume specular", [&] { volume->setSpecularIntensity(1.5f); }, [&] { return volume->specularIntensity() == 0.5f; },
         "ASSERT:  ((intensity >= 0.0) && (intensity <= 1.0)) 'Invalid specular intensity specified. Must be in the 0.0 to 1.0 range.'"},
    };
    // Supplies the version counters of both objects next to the values. A setter that put the old
    // value back but still raised the version would count as a change.
    ugTestExpectRefusals(cases, [&] {
        return std::vector<int>{surface->internal_private()->m_xqParameters->GetVersion(),
                                volume->internal_private()->m_xqParameters->GetVersion()};
    });

    // A negative id is accepted on a precomputed object.
    EXPECT_EQ(std::string(), ugTestOnlyMessage([&] { surface->setMapScalarResultId(-1); }));
    // The id was 2 until now, so reading -1 shows that the call took effect and was not just
    // silently dropped.
    EXPECT_EQ(-1, surface->mapScalarResultId());
    EXPECT_EQ(std::string(), ugTestOnlyMessage([&] { volume->setMapScalarResultId(-1); }));
    EXPECT_EQ(-1, volume->mapScalarResultId());
}

// Follows the texture both ways: an image set through the public class has to reach the
// attributes, and one placed in the attributes has to come out through the public getter.
TEST(Isosurface, TextureImageIsHandedToTheAttributesAndComesBackFromThem)
{
    PtrRef<Isovolume> volume = new Isovolume;
    PtrRef<orv::Image> image = new orv::Image;
    const unsigned char rgb[] = {255, 0, 0, 0, 255, 0};
    // Two pixels in one row, red then green, six bytes in all. Width and height differ so that
    // mixing them up would be seen in the size checks below.
    image->setFromRgb(rgb, 2, 1);
    volume->setTextureImage(image.get());
    // The getter hands back the very object that was set, not a copy of it.
    EXPECT_EQ(image.get(), volume->textureImage());
    const XQRGBImage* shown = volume->internal_private()->m_xqAttributes->GetTextureImage();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(2, shown->GetSize().width);
    EXPECT_EQ(1, shown->GetSize().height);

    // Null has to clear both sides, the public image and the one in the attributes. If only one
    // were cleared, the getter and the drawn object would disagree.
    volume->setTextureImage(nullptr);
    EXPECT_EQ(nullptr, volume->textureImage());
    EXPECT_EQ(nullptr, volume->internal_private()->m_xqAttributes->GetTextureImage());

    // An image the attributes hold (as the reader gives a stored isovolume) comes back as one new image.
    zrf::ref<XQRGBImage> stored = new XQRGBImage;
    // The same six bytes, now as one column of two pixels. The size is the reverse of the first
    // image, so the copy cannot be mistaken for that earlier one.
    stored->SetRGBData(rgb, 1, 2);
    volume->internal_private()->m_xqAttributes->SetTextureImage(stored.p());
    const orv::Image* copy = volume->textureImage();
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(1u, copy->width());
    EXPECT_EQ(2u, copy->height());
    EXPECT_EQ(copy, volume->textureImage());
}

// Two kinds of refusal: queries on objects that no model uses, and null output pointers given to
// the data containers.
TEST(Isosurface, QueriesOutsideAModelAndNullOutputsAreRefused)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    PtrRef<Isosurface> surface = new Isosurface;
    PtrRef<Isovolume> volume = new Isovolume;
    const std::string surfaceMessage =
        "ASSERT:  (m_pimpl->m_frameSet.notNull()) 'Cannot get data from an isosurface that is not in use by a UnstructGridModel'";
    const std::string volumeMessage =
        "ASSERT:  (m_pimpl->m_frameSet.notNull()) 'Cannot get data from an isovolume that is not in use by a UnstructGridModel'";

    // Starts at 0 so that the marker compared below can only have come from the refused call.
    double value = 0.0;
    EXPECT_EQ(surfaceMessage, ugTestOnlyMessage([&] { value = surface->sampleScalarValue(1, Vec3d(), ISO_TEST_ANY_TRIANGLE); }));
    EXPECT_EQ(ISO_TEST_UNDEFINED, value);
    Vec3d vector;
    EXPECT_EQ(volumeMessage, ugTestOnlyMessage([&] { vector = volume->sampleVector(1, Vec3d(), 0); }));
    EXPECT_EQ(orv::UNDEFINED_VECTOR, vector);
    // data() returns nothing, so its refusal shows only in the log and in the container, which is
    // checked to have no vertices afterwards.
    IsosurfaceData surfaceData;
    EXPECT_EQ(surfaceMessage, ugTestOnlyMessage([&] { surface->data(1, &surfaceData); }));
    IsovolumeData volumeData;
    EXPECT_EQ(volumeMessage, ugTestOnlyMessage([&] { volume->data(1, &volumeData); }));
    EXPECT_TRUE(volumeData.internal_private()->vertices.empty());

    // Both containers are still empty here, so the null pointer is refused even when there is
    // nothing to copy. The four getters are divided between the two container classes.
    EXPECT_EQ("ASSERT:  (triangles) 'Parameter cannot be NULL'", ugTestOnlyMessage([&] { surfaceData.allTriangles(nullptr); }));
    EXPECT_EQ("ASSERT:  (vertices) 'Parameter cannot be NULL'", ugTestOnlyMessage([&] { volumeData.allVertices(nullptr); }));
    EXPECT_EQ("ASSERT:  (scalarResult) 'Parameter cannot be NULL'", ugTestOnlyMessage([&] { surfaceData.allScalarResults(nullptr); }));
    EXPECT_EQ("ASSERT:  (vectorResult) 'Parameter cannot be NULL'", ugTestOnlyMessage([&] { volumeData.allVectorResults(nullptr); }));
}

// Over the container fixture A (scalar 5 stored in sections 0 and 1): result ids take the first listed
// section once the object is in the model; the contour-lines result keeps its open section.
TEST(IsosurfaceModel, ResultIdsTakeTheFirstListedSectionExceptContourLines)
{
    // Declared first, so its reference is released last, after those of the source and the model
    // that are used while it is running.
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    Error error;
    PtrRef<DataSourceXQFx> source =
        ugTestOpenContainerCase(xqfxfixture::WriteFixtureA(xqfxfixture::FixtureOptions()), "iso-sections-a", &error);
    ASSERT_TRUE(source.notNull()) << error.errorCode();
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.get());

    PtrRef<Isosurface> surface = new Isosurface;
    // Set before the object joins a model: there is no data source to look up sections in, so the
    // section stays -1 until addIsosurface() completes it.
    surface->setMapScalarResultId(5);
    EXPECT_EQ(XQResultID(5, -1), surface->internal_private()->m_xqParameters->GetMapScalarID());
    model->addIsosurface(surface.get());
    EXPECT_EQ(XQResultID(5, 0), surface->internal_private()->m_xqParameters->GetMapScalarID());
    // Both ids are set with the surface already in the model, where a setter completes the section
    // at once. The iso scalar goes from (5, -1) to (5, 0), while the contour-lines id keeps -1.
    surface->setMapContourLinesResultId(5);
    surface->setIsoScalarResultId(5);
    EXPECT_EQ(XQResultID(5, -1), surface->internal_private()->m_xqParameters->GetContourLinesID());
    EXPECT_EQ(XQResultID(5, 0), surface->internal_private()->m_xqParameters->GetIsoScalarID());

    PtrRef<Isovolume> volume = new Isovolume;
    // The volume joins the model before it has any result id, the reverse of the surface above, so
    // its section has to be completed by the setter and not by the adding.
    model->addIsovolume(volume.get());
    volume->setMapScalarResultId(5);
    EXPECT_EQ(XQResultID(5, 0), volume->internal_private()->m_xqParameters->GetMapScalarID());
    // Vector 1 lists no section.
    volume->setMapVectorResultId(1);
    // With no section to take, the id stays open and is not given a made-up 0.
    EXPECT_EQ(XQResultID(1, -1), volume->internal_private()->m_xqParameters->GetMapVectorID());
}

// The texture a container stores with an isovolume (fixture P, isovolume 30: the 2 x 2 "wood" image whose
// pixel (x, y) is (50 x + 10, 50 y + 10, 10)) comes back as an image of the public API.
TEST(IsosurfaceModel, ContainerTextureOfAStoredIsovolumeComesBackAsAnImage)
{
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    Error error;
    PtrRef<DataSourceXQFx> source =
        ugTestOpenContainerCase(xqfxfixture::WritePrecomputedFixtureP(xqfxfixture::PrecomputedFixtureOptions()), "iso-texture-p", &error);
    ASSERT_TRUE(source.notNull()) << error.errorCode();
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.get());
    // The test adds no isovolume itself. The ones counted here came into the model with
    // setDataSource(), from what the container stores.
    ASSERT_GT(model->isovolumeCount(), 0u);

    Isovolume* stored = model->isovolume(0);
    ASSERT_NE(nullptr, stored);
    EXPECT_TRUE(stored->isPrecomputed());
    EXPECT_TRUE(stored->textureEnvironmentMapping());
    const orv::Image* image = stored->textureImage();
    ASSERT_NE(nullptr, image);
    ASSERT_EQ(2u, image->width());
    ASSERT_EQ(2u, image->height());
    // 2 x 2 pixels of three bytes each make 12 bytes.
    unsigned char rgb[12] = {};
    image->getAsRgb(rgb, sizeof(rgb));
    // The pixels are compared as a set, so the check does not depend on whether rows run from the
    // top or from the bottom.
    std::set<std::vector<int>> pixels;
    // Pixel p starts at byte 3p, so p = 2 reads bytes 6, 7 and 8.
    for (int p = 0; p < 4; ++p) pixels.insert({rgb[3 * p], rgb[3 * p + 1], rgb[3 * p + 2]});
    // From the fixture's formula, pixel (1, 0) is (60, 10, 10) and pixel (0, 1) is (10, 60, 10).
    // All four colours differ, so a repeated pixel would leave the set too small.
    EXPECT_EQ((std::set<std::vector<int>>{{10, 10, 10}, {60, 10, 10}, {10, 60, 10}, {60, 60, 10}}), pixels);
    EXPECT_EQ(image, stored->textureImage());
}

namespace {

// The first-picture block (s = x per node, element scalar 2, vector (1, 0, 0)) shown by a model with fringes
// of s, states 1 and 2.
class IsoModelTest : public testing::Test
{
protected:
    // A constructor cannot hold a fatal googletest assertion, so a source that fails to open is
    // caught by the first line of each test instead. The initialisers run in the order in which
    // the members are declared, which puts the instance before the source and the model.
    IsoModelTest() : instance(ugTestStartComponent()), source(gridmodeltest::openFirstPictureSource()), model(new UnstructGridModel)
    {
        model->setDataSource(source.get());
        model->modelSpec().setStateIds({1, 2});
        model->modelSpec().setFringesResultId(first_picture::NODE_SCALAR);
    }

    // Has to be called after iso objects are added or changed and before their data is read. The
    // error object is dropped on return, so a failing test sees only false.
    bool update()
    {
        Error error;
        return model->updateVisualization(UnstructGridModel::FULL, nullptr, &error);
    }

    // Takes a position in the frame set, not a state id: the tests look at frame(0) next to data
    // for state 1.
    const XQFrame* frame(int index) const { return model->internal_xqFrameSet()->GetFrame(index); }

    // The order of these members matters. Members are destroyed in reverse, so the reference to
    // the model goes first, then the source, and the instance last.
    PtrRef<orv::Instance> instance;
    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
};

} // namespace

// The isosurface s = 5 lies on x = 5 and maps s there; sampling reads it back with and without a triangle.
TEST_F(IsoModelTest, IsosurfaceDataAndSamplingReadTheComputedSurface)
{
    ASSERT_TRUE(source.notNull());
    PtrRef<Isosurface> surface = new Isosurface;
    surface->setIsoScalarResultId(first_picture::NODE_SCALAR);
    surface->setIsoValue(5.0);
    surface->setMapScalarResultId(first_picture::NODE_SCALAR);
    surface->setMapVectorResultId(first_picture::VECTOR);
    model->addIsosurface(surface.get());
    ASSERT_TRUE(update());

    IsosurfaceData data;
    surface->data(1, &data);
    std::vector<unsigned int> triangles;
    std::vector<Vec3d> vertices;
    std::vector<double> scalars;
    std::vector<Vec3d> vectors;
    data.allTriangles(&triangles);
    data.allVertices(&vertices);
    data.allScalarResults(&scalars);
    data.allVectorResults(&vectors);
    // Stops the test on an empty result. The loops below would pass without checking anything, and
    // the triangle corners read further down would not exist.
    ASSERT_FALSE(triangles.empty());
    // Three indices make one triangle.
    EXPECT_EQ(0u, triangles.size() % 3);
    EXPECT_EQ(vertices.size(), scalars.size());
    EXPECT_EQ(vertices.size(), vectors.size());
    // Fatal on purpose, because these indices are used to look up vertices below.
    for (unsigned int index : triangles) ASSERT_LT(index, vertices.size());
    for (size_t v = 0; v < vertices.size(); ++v)
    {
        // Since s = x, both the position and the mapped scalar have to be 5 at every vertex of
        // this surface.
        EXPECT_NEAR(5.0, vertices[v].x(), 1e-5);
        EXPECT_NEAR(5.0, scalars[v], 1e-5);
    }

    // No triangle is named, so the method has to find the one that holds the point by itself.
    EXPECT_NEAR(5.0, surface->sampleScalarValue(1, Vec3d(5, 2.5, 1), ISO_TEST_ANY_TRIANGLE), 1e-6);
    const Vec3d corner0 = vertices[triangles[0]];
    const Vec3d corner1 = vertices[triangles[1]];
    const Vec3d corner2 = vertices[triangles[2]];
    // The mean of the three corners lies inside the first triangle, so triangle 0 is a correct
    // index to pass with this point.
    const Vec3d centre((corner0.x() + corner1.x() + corner2.x()) / 3, (corner0.y() + corner1.y() + corner2.y()) / 3,
                       (corner0.z() + corner1.z() + corner2.z()) / 3);
    EXPECT_NEAR(5.0, surface->sampleScalarValue(1, centre, 0), 1e-6);
    // The vector is (1, 0, 0) all over the block, so interpolating between the corners must give
    // it back unchanged.
    const Vec3d vector = surface->sampleVector(1, centre, 0);
    EXPECT_NEAR(1.0, vector.x(), 1e-6);
    EXPECT_NEAR(0.0, vector.y(), 1e-6);
    // A state the model does not show and a point off the surface have no value.
    EXPECT_EQ(ISO_TEST_UNDEFINED, surface->sampleScalarValue(7, Vec3d(5, 2.5, 1), ISO_TEST_ANY_TRIANGLE));
    // The point sampled with success above, moved from x = 5 to x = 3. It is two units off the
    // plane, so the search must not settle for the nearest triangle.
    EXPECT_EQ(ISO_TEST_UNDEFINED, surface->sampleScalarValue(1, Vec3d(3, 2.5, 1), ISO_TEST_ANY_TRIANGLE));

    // Without a map scalar the sample is the largest double.
    surface->setMapScalarResultId(-1);
    // The update makes the computed surface follow the removed map scalar. The point sampled next
    // gave 5 before, so only the missing scalar can account for the marker.
    ASSERT_TRUE(update());
    EXPECT_EQ(ISO_TEST_UNDEFINED, surface->sampleScalarValue(1, Vec3d(5, 2.5, 1), ISO_TEST_ANY_TRIANGLE));
}

// An isovolume 2 <= s <= 4.5 mapping s per node: its drawn pieces are split, and data gives one value per
// vertex; a second call appends behind the first.
TEST_F(IsoModelTest, IsovolumeDataOfSplitPiecesGivesOneValuePerVertexAndAccumulates)
{
    ASSERT_TRUE(source.notNull());
    PtrRef<Isovolume> volume = new Isovolume;
    volume->setIsoScalarResultId(first_picture::NODE_SCALAR);
    volume->setMinimumIsoValue(2.0);
    volume->setMaximumIsoValue(4.5);
    volume->setMapScalarResultId(first_picture::NODE_SCALAR);
    model->addIsovolume(volume.get());
    ASSERT_TRUE(update());

    // The display object is read first, to learn from the drawn pieces how many vertices and how
    // many values data() has to deal with.
    const XQDisplayIsoVolume* display = frame(0)->GetIsoVolume(0);
    ASSERT_NE(nullptr, display);
    size_t splitVertexCount = 0;
    size_t nodeValueCount = 0;
    for (int p = 0; p < display->GetNumFeatureExtractionResults(); ++p)
    {
        const XQFeatureExtractionResult* piece = display->GetFeatureExtractionResults(p);
        // Pieces without triangles are left out of both totals, as they have nothing to draw.
        if (!piece || piece->m_triangles.isNull()) continue;
        // The test means something only for pieces whose nodes were split, so an unsplit one ends
        // it here instead of letting it pass for the wrong reason.
        ASSERT_TRUE(piece->m_splittedNodes);
        ASSERT_NE(nullptr, piece->m_mapScalarResult);
        EXPECT_EQ(XQFEM_RESMAPPING_NODES, piece->m_mapScalarResult->GetResultMapping());
        // Counts the vertices as they are after the split, while the next line counts the stored
        // results, one for each node.
        splitVertexCount += piece->CurrentVertexArray()->size();
        nodeValueCount += static_cast<size_t>(piece->m_mapScalarResult->GetNumResults());
    }
    // The split changed the vertex count, so the values in their own order would not fit the vertices.
    ASSERT_NE(splitVertexCount, nodeValueCount);

    IsovolumeData data;
    volume->data(1, &data);
    const IsoDataArrays& first = *data.internal_private();
    ASSERT_FALSE(first.triangles.empty());
    // Every split vertex of every counted piece has to arrive in the container, once.
    EXPECT_EQ(splitVertexCount, first.vertices.size());
    EXPECT_EQ(first.vertices.size(), first.scalarResults.size());
    for (size_t v = 0; v < first.vertices.size(); ++v)
    {
        // Along this volume x runs from 2 to 4.5, so each value must match its own vertex. Values
        // handed out in the wrong order would show here, which the flat surface with its constant
        // 5 could not reveal.
        EXPECT_NEAR(first.vertices[v].x(), first.scalarResults[v], 1e-5);
    }

    // The count and the triangles are copied before the second call, because first refers to the
    // arrays inside data, and that call extends them.
    const size_t firstVertexCount = first.vertices.size();
    const std::vector<unsigned int> firstTriangles = first.triangles;
    volume->data(1, &data);
    const IsoDataArrays& both = *data.internal_private();
    // Fatal, because the loop below reads the second half of this array.
    ASSERT_EQ(2 * firstTriangles.size(), both.triangles.size());
    EXPECT_EQ(2 * firstVertexCount, both.vertices.size());
    EXPECT_EQ(both.vertices.size(), both.scalarResults.size());
    for (size_t t = 0; t < firstTriangles.size(); ++t)
    {
        // The appended indices have to be shifted by the vertices already there. If the first call
        // gave 100 vertices, an index 7 of the first half appears as 107 in the second. Without
        // the shift the second half would point at the first call's vertices.
        ASSERT_EQ(firstTriangles[t] + firstVertexCount, both.triangles[firstTriangles.size() + t]);
    }
}

// An isosurface and an isovolume mapping the element scalar, which neither the fringes nor anything else
// shows, are computed and drawn, and the update reaches no assertion.
TEST_F(IsoModelTest, IsoObjectsMappingAScalarNothingElseShowsAreDrawnWithoutAssertion)
{
    ASSERT_TRUE(source.notNull());
    PtrRef<Isosurface> surface = new Isosurface;
    surface->setIsoScalarResultId(first_picture::NODE_SCALAR);
    surface->setIsoValue(5.0);
    // The iso scalar is the node scalar, which the fringes show too. The element scalar comes in
    // only as the mapped result of these two objects, so the update has to load it for their sake
    // alone.
    surface->setMapScalarResultId(first_picture::ELEMENT_SCALAR);
    model->addIsosurface(surface.get());
    PtrRef<Isovolume> volume = new Isovolume;
    volume->setIsoScalarResultId(first_picture::NODE_SCALAR);
    volume->setMinimumIsoValue(1.0);
    volume->setMaximumIsoValue(3.0);
    volume->setMapScalarResultId(first_picture::ELEMENT_SCALAR);
    model->addIsovolume(volume.get());

    // Capturing starts after the setup, so the messages checked are those of the update and not of
    // adding the objects.
    zrf::LogCaptureScope capture;
    ASSERT_TRUE(update());
    std::string assertions;
    for (const zrf::String& message : capture.messages())
    {
        // The assertions are gathered into one string, so a failure prints all of them and not
        // just the first.
        if (message.toStdString().find("ASSERT: ") != std::string::npos) assertions += message.toStdString() + "\n";
    }
    EXPECT_EQ(std::string(), assertions);

    // The display objects in the first frame, at index 0 because the model holds one surface and
    // one volume.
    XQDisplayIsoSurface* shownSurface = frame(0)->GetIsoSurface(0);
    XQDisplayIsoVolume* shownVolume = frame(0)->GetIsoVolume(0);
    ASSERT_NE(nullptr, shownSurface);
    ASSERT_NE(nullptr, shownVolume);
    // Extraction results show that the objects were computed. The main parts below show that
    // something was also made to draw.
    EXPECT_GT(shownSurface->GetNumFeatureExtractionResults(), 0);
    EXPECT_GT(shownVolume->GetNumFeatureExtractionResults(), 0);
    ASSERT_NE(nullptr, shownSurface->GetMainParts());
    ASSERT_NE(nullptr, shownVolume->GetMainParts());
    EXPECT_GT(shownSurface->GetMainParts()->partCount(), 0u);
    EXPECT_GT(shownVolume->GetMainParts()->partCount(), 0u);
    IsosurfaceData data;
    // Ends with the public way in: the mapped element scalar must be readable from the surface as
    // well as drawn.
    surface->data(1, &data);
    std::vector<double> values;
    data.allScalarResults(&values);
    EXPECT_FALSE(values.empty());
}
