// Cutting planes: defaults, setters and their refusals, per-frame matrices, queries outside a model, section
// completion over the container fixture A, sampling and section data over the first-picture block (plane
// y = 5 mapping s = x), source part indices and geometry filters over the test reader's three parts, and the
// plane animation (default distance, frame count, moved frames, the two refused cases).

#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/CuttingPlaneAnimation.h"
#include "OrvUnstructGrid/CuttingPlaneData.h"
#include "OrvUnstructGrid/CuttingPlaneData_p.h"
#include "OrvUnstructGrid/CuttingPlane_p.h"
#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataSourceReader.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/Element.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/HitItem.h"
#include "OrvUnstructGrid/Isosurface.h"
#include "OrvUnstructGrid/Isovolume.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "GridModelTestSupport.h"
#include "TestDataReader.h"
#include "CuttingPlaneDataArrays.h"
#include "CutTestSection.h"
#include "UgObjectTestSupport.h"
#include "XqfxSourceTestFiles.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/Constants.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Ray.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using orv::Color3f;
using orv::Mat4d;
using orv::PtrRef;
using orv::Str;
using orv::Vec3d;
using namespace orv::ug;

namespace {

const double CUT_TEST_UNDEFINED = std::numeric_limits<double>::max();
// Inverse-distance interpolation of s = x inside a section triangle of unit cells.
const double CUT_TEST_SAMPLE_TOLERANCE = 0.15;

int cutTestVersion(const CuttingPlane& plane)
{
    return plane.internal_private()->m_xqParameters->GetVersion();
}

} // namespace

TEST(CuttingPlane, NewPlaneHoldsTheDefaults)
{
    PtrRef<CuttingPlane> plane = new CuttingPlane;
    EXPECT_EQ(Vec3d(0, 0, 0), plane->point());
    EXPECT_EQ(Vec3d(0, 0, 1), plane->normal());
    EXPECT_DOUBLE_EQ(0.025, plane->vectorGridSpacing());
    EXPECT_EQ(CuttingPlane::RELATIVE, plane->vectorGridSpacingMode());
    EXPECT_EQ(CuttingPlane::SURFACE, plane->drawStyle());
    EXPECT_TRUE(plane->visible());
    EXPECT_FALSE(plane->highlight());
    EXPECT_TRUE(plane->planeSurfaceVisible());
    EXPECT_FALSE(plane->clipping());
    EXPECT_EQ(1.0f, plane->opacity());
    EXPECT_EQ(0.5f, plane->specularIntensity());
    EXPECT_EQ(Color3f(1, 1, 1), plane->surfaceColor());
    EXPECT_EQ(-1, plane->mapScalarResultId());
    EXPECT_EQ(-1, plane->mapVectorResultId());
    EXPECT_EQ(-1, plane->mapContourLinesResultId());
    EXPECT_FALSE(plane->useSourcePartColor());
    EXPECT_FALSE(plane->crinkleCutSurface());
    EXPECT_FALSE(plane->gridLinesVisible());
    EXPECT_FALSE(plane->projectVectorsOnPlane());
    EXPECT_FALSE(plane->computeFromVisibleParts());
    EXPECT_FALSE(plane->alsoComputeFromUndeformedModel());
    EXPECT_FALSE(plane->isPrecomputed());
    EXPECT_EQ(0u, plane->transformationMatrixFrameCount());

    const CuttingPlanePrivate& d = *plane->internal_private();
    EXPECT_EQ(-1, d.m_xqParameters->GetID());
    EXPECT_EQ(XQString(L"Cutting plane"), d.m_xqParameters->GetDescription());
    EXPECT_EQ(XQResultID(-1, -1), d.m_xqParameters->GetMapScalarID());
    EXPECT_TRUE(d.m_xqParameters->GetUsePerNodeScalarResult());
    EXPECT_FALSE(d.m_xqParameters->GetComputeGrid());
    EXPECT_FALSE(d.m_xqAttributes->showVectors);
    EXPECT_TRUE(d.m_xqAttributes->showGridVectors);
    EXPECT_TRUE(d.m_frameSet.isNull());
}

// Draw styles above OUTLINE are ignored; a stored style outside the enumeration (as a file may hold) reads
// SURFACE.
TEST(CuttingPlane, DrawStylesOutsideTheEnumerationAreIgnored)
{
    PtrRef<CuttingPlane> plane = new CuttingPlane;
    plane->setDrawStyle(CuttingPlane::OUTLINE);
    plane->setDrawStyle(static_cast<CuttingPlane::DrawStyle>(5));
    EXPECT_EQ(CuttingPlane::OUTLINE, plane->drawStyle());
    plane->setDrawStyle(CuttingPlane::LINES);
    EXPECT_EQ(CuttingPlane::LINES, plane->drawStyle());
    plane->internal_private()->m_xqAttributes->drawStyle = 9;
    EXPECT_EQ(CuttingPlane::SURFACE, plane->drawStyle());
}

TEST(CuttingPlane, PerFrameMatricesRoundTripAndAnIndexBeyondThemIsRefused)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    PtrRef<CuttingPlane> plane = new CuttingPlane;
    Mat4d moved;
    moved.setRowCol(1, 3, 2.5);
    Mat4d scaled;
    scaled.setRowCol(0, 0, 3.0);
    plane->setPerFrameTransformationMatrices({moved, scaled});
    ASSERT_EQ(2u, plane->transformationMatrixFrameCount());
    EXPECT_EQ(moved, plane->frameTransformationMatrix(0));
    EXPECT_EQ(scaled, plane->frameTransformationMatrix(1));

    // Equal matrices still make the plane be recomputed.
    const int version = cutTestVersion(*plane);
    plane->setPerFrameTransformationMatrices({moved, scaled});
    EXPECT_EQ(version + 1, cutTestVersion(*plane));

    Mat4d answer;
    EXPECT_EQ("ASSERT:  (frameIndex < static_cast<size_t>(m_pimpl->m_xqParameters->GetPerFrameTransformationMatrices()"
              ".GetNumItems())) 'Invalid index'",
              ugTestOnlyMessage([&] { answer = plane->frameTransformationMatrix(2); }));
    EXPECT_TRUE(answer.isZero());

    plane->setPerFrameTransformationMatrices({});
    EXPECT_EQ(0u, plane->transformationMatrixFrameCount());
}

// A refused setter logs its assertion and changes nothing; on a precomputed plane a negative result id is
// still accepted.
TEST(CuttingPlane, RefusedSettersLogTheirAssertionAndChangeNothing)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    PtrRef<CuttingPlane> plane = new CuttingPlane;
    plane->setMapScalarResultId(2);
    plane->internal_private()->m_xqParameters->SetPrecomputed(true);

    const std::vector<UgRefusedSetterCase> cases = {
        {"point", [&] { plane->setPoint(Vec3d(1, 1, 1)); }, [&] { return plane->point() == Vec3d(0, 0, 0); },
         "ASSERT:  (!isPrecomputed()) 'Cannot set the position of a precomputed cutting plane.'"},
        {"normal", [&] { plane->setNormal(Vec3d(1, 0, 0)); }, [&] { return plane->normal() == Vec3d(0, 0, 1); },
         "ASSERT:  (!isPrecomputed()) 'Cannot set the normal of a precomputed cutting plane.'"},
        {"spacing", [&] { plane->setVectorGridSpacing(CuttingPlane::ABSOLUTE, 2.0); },
         [&] { return plane->vectorGridSpacing() == 0.025 && plane->vectorGridSpacingMode() == CuttingPlane::RELATIVE; },
         "ASSERT:  (!isPrecomputed()) 'Cannot set the grid spacing of a precomputed cutting plane.'"},
        {"map scalar", [&] { plane->setMapScalarResultId(3); }, [&] { return plane->mapScalarResultId() == 2; },
         "ASSERT:  (!isPrecomputed() || (resultId < 0)) 'Cannot set the map scalar of a precomputed cutting plane.'"},
        {"map vector", [&] { plane->setMapVectorResultId(3); },
         [&] { return plane->mapVectorResultId() == -1 && !plane->internal_private()->m_xqParameters->GetComputeGrid(); },
         "ASSERT:  (!isPrecomputed() || (resultId < 0)) 'Cannot set the map vector of a precomputed cutting plane.'"},
        {"contour lines", [&] { plane->setMapContourLinesResultId(3); }, [&] { return plane->mapContourLinesResultId() == -1; },
         "ASSERT:  (!isPrecomputed() || (resultId < 0)) 'Cannot set the map contour lines of a precomputed cutting plane.'"},
        {"colour", [&] { plane->setSurfaceColor(ugTestRawColor(1.5f, 0, 0)); }, [&] { return plane->surfaceColor() == Color3f(1, 1, 1); },
         "ASSERT:  (color.isValid()) 'Invalid color specified. All components must be in the 0.0 to 1.0 range.'"},
        {"specular", [&] { plane->setSpecularIntensity(std::nanf("")); }, [&] { return plane->specularIntensity() == 0.5f; },
         "ASSERT:  ((intensity >= 0.0) && (intensity <= 1.0)) 'Invalid specular intensity specified. Must be in the 0.0 to 1.0 range.'"},
        {"specular above", [&] { plane->setSpecularIntensity(1.5f); }, [&] { return plane->specularIntensity() == 0.5f; },
         "ASSERT:  ((intensity >= 0.0) && (intensity <= 1.0)) 'Invalid specular intensity specified. Must be in the 0.0 to 1.0 range.'"},
    };
    ugTestExpectRefusals(cases, [&] { return std::vector<int>{cutTestVersion(*plane)}; });

    // Negative ids are accepted on a precomputed plane; the per-frame matrices too.
    EXPECT_TRUE(ugTestMessages([&] { plane->setMapScalarResultId(-1); }).empty());
    EXPECT_EQ(-1, plane->mapScalarResultId());
    EXPECT_TRUE(ugTestMessages([&] { plane->setPerFrameTransformationMatrices({Mat4d()}); }).empty());
    EXPECT_EQ(1u, plane->transformationMatrixFrameCount());
}

TEST(CuttingPlane, QueriesOutsideAModelAndNullOutputsAreRefused)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    PtrRef<CuttingPlane> plane = new CuttingPlane;
    plane->setMapScalarResultId(1);
    const std::string notInModel =
        "ASSERT:  (m_pimpl->m_frameSet.notNull()) 'Cannot get data from a cutting plane that is not in use by a UnstructGridModel'";

    double value = 0.0;
    EXPECT_EQ(notInModel, ugTestOnlyMessage([&] { value = plane->sampleScalarValue(1, Vec3d(), orv::UNDEFINED_SIZE_T); }));
    EXPECT_EQ(CUT_TEST_UNDEFINED, value);
    Vec3d vector;
    EXPECT_EQ(notInModel, ugTestOnlyMessage([&] { vector = plane->sampleVector(1, Vec3d(), 0); }));
    EXPECT_EQ(orv::UNDEFINED_VECTOR, vector);
    CuttingPlaneData data;
    EXPECT_EQ(notInModel, ugTestOnlyMessage([&] { plane->data(1, &data); }));
    EXPECT_EQ(notInModel, ugTestOnlyMessage([&] { plane->partData(1, 0, 1, &data); }));
    EXPECT_TRUE(data.internal_private()->m_vertices.empty());

    // Each accessor names its parameter; allLines has always named it "triangles".
    const std::vector<std::pair<std::string, std::function<void()>>> nullOutputs = {
        {"triangles", [&] { data.allTriangles(nullptr); }},
        {"vertices", [&] { data.allVertices(nullptr); }},
        {"scalarResult", [&] { data.allScalarResults(nullptr); }},
        {"vectorResult", [&] { data.allVectorResults(nullptr); }},
        {"elementIndices", [&] { data.allTrianglesSourceElementIndices(nullptr); }},
        {"partIndices", [&] { data.allTrianglesSourcePartIndices(nullptr); }},
        {"triangles", [&] { data.allLines(nullptr); }},
        {"elementIndices", [&] { data.allLinesSourceElementIndices(nullptr); }},
        {"partIndices", [&] { data.allLinesSourcePartIndices(nullptr); }},
    };
    for (const auto& entry : nullOutputs)
    {
        EXPECT_EQ("ASSERT:  (" + entry.first + ") 'Parameter cannot be NULL'", ugTestOnlyMessage(entry.second));
    }
    std::vector<Vec3d> vertices{Vec3d(1, 2, 3)};
    EXPECT_EQ("ASSERT:  (triangles && vertices) 'Parameters cannot be NULL'",
              ugTestOnlyMessage([&] { data.allOriginalTriangles(nullptr, &vertices); }));
    EXPECT_EQ(1u, vertices.size());
}

// Over the container fixture A (scalar 5 stored in sections 0 and 1): a map scalar set before the plane joins
// the model keeps its open section, and takes the first listed section when it joins.
TEST(CuttingPlaneModel, MapScalarTakesTheFirstListedSectionWhenThePlaneJoinsAModel)
{
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    Error error;
    PtrRef<DataSourceXQFx> source =
        ugTestOpenContainerCase(xqfxfixture::WriteFixtureA(xqfxfixture::FixtureOptions()), "cut-sections-a", &error);
    ASSERT_TRUE(source.notNull()) << error.errorCode();
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.get());

    PtrRef<CuttingPlane> plane = new CuttingPlane;
    plane->setMapScalarResultId(5);
    plane->setMapContourLinesResultId(5);
    EXPECT_EQ(XQResultID(5, -1), plane->internal_private()->m_xqParameters->GetMapScalarID());
    model->addCuttingPlane(plane.get());
    EXPECT_EQ(XQResultID(5, 0), plane->internal_private()->m_xqParameters->GetMapScalarID());
    // The contour-lines result is not completed by the plane.
    EXPECT_EQ(XQResultID(5, -1), plane->internal_private()->m_xqParameters->GetContourLinesID());
    // Setting it again in the model completes it at once.
    plane->setMapScalarResultId(5);
    EXPECT_EQ(XQResultID(5, 0), plane->internal_private()->m_xqParameters->GetMapScalarID());
}

namespace {

// The first-picture block (x, y in [0, 10], z in [0, 2]; s = x per node) and shell (z = 3), states 1 and 2,
// with the plane y = 5 mapping s.
class CuttingPlaneModelTest : public testing::Test
{
protected:
    CuttingPlaneModelTest()
        : instance(ugTestStartComponent()), source(gridmodeltest::openFirstPictureSource()), model(new UnstructGridModel),
          plane(new CuttingPlane)
    {
        model->setDataSource(source.get());
        model->modelSpec().setStateIds({1, 2});
        model->modelSpec().setFringesResultId(first_picture::NODE_SCALAR);
        plane->setPoint(Vec3d(0, 5, 0));
        plane->setNormal(Vec3d(0, 1, 0));
        plane->setMapScalarResultId(first_picture::NODE_SCALAR);
    }

    bool update()
    {
        Error error;
        return model->updateVisualization(UnstructGridModel::FULL, nullptr, &error);
    }

    XQFrameSet* frameSet() const { return model->internal_xqFrameSet(); }

    PtrRef<orv::Instance> instance;
    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
    PtrRef<CuttingPlane> plane;
};

} // namespace


namespace {

// The section of state 1 as the model computed it.
CuttingPlaneDataArrays cutTestSection(CuttingPlane& plane)
{
    CuttingPlaneData data;
    plane.data(1, &data);
    return CuttingPlaneDataArrays(data);
}

// Whether a ray along -y through (3.3, y, 1) hits the model's cutting plane.
bool cutTestRayHitsPlane(const UnstructGridModel& model)
{
    orv::Ray ray;
    ray.setOrigin(Vec3d(3.3, 9.5, 1));
    ray.setDirection(Vec3d(0, -1, 0));
    HitItemCollection hits;
    if (!model.rayIntersectAllHits(ray, &hits)) return false;
    for (size_t i = 0; i < hits.count(); ++i)
    {
        if (hits.item(i).itemType() == HitItem::CUTTING_PLANE) return true;
    }
    return false;
}

// Whether the shown frame draws mapped vectors at the plane's regular grid points.
bool cutTestGridVectorsDrawn(const XQFrameSet* frames)
{
    const XQFrame* frame = frames ? frames->GetFrame(0) : nullptr;
    XQDisplayCutPlane* display = frame ? frame->GetCutPlane(0) : nullptr;
    return display && display->GetGrid() && display->GetGridVectorPart();
}

} // namespace

// The setters that reach the computation, seen in what the next update computes: the normal is kept as given
// and its length does not move the plane, a new normal turns the section, the surface flag reaches every
// frame (hidden, a ray across the plane passes; shown, it hits), the map vector gives vectors on the plane's
// grid and none takes them away, and the map scalar gives the section its values.
TEST_F(CuttingPlaneModelTest, SettersReachTheComputedSection)
{
    ASSERT_TRUE(source.notNull());
    plane->setPoint(Vec3d(4, 5, 1));
    plane->setNormal(Vec3d(0, 2, 0));
    model->addCuttingPlane(plane.get());
    ASSERT_TRUE(update());
    EXPECT_EQ(Vec3d(0, 2, 0), plane->normal());
    // The section lies at x (acrossX) or y = at; mapped, its block vertices hold s = x.
    const auto expectSection = [&](bool acrossX, double at, bool mapped) {
        const CuttingPlaneDataArrays section = cutTestSection(*plane);
        ASSERT_FALSE(section.triangles.empty());
        size_t valued = 0;
        for (size_t v = 0; v < section.vertices.size(); ++v)
        {
            const Vec3d& vertex = section.vertices[v];
            ASSERT_NEAR(at, acrossX ? vertex.x() : vertex.y(), 1e-5) << v;
            // The shell above the block has no s.
            if (v < section.scalars.size() && vertex.z() <= 2.0 + 1e-5 && section.scalars[v] < 1e30)
            {
                if (mapped) EXPECT_NEAR(vertex.x(), section.scalars[v], 1e-4) << v;
                ++valued;
            }
        }
        if (mapped)
            EXPECT_GT(valued, section.vertices.size() / 2);
        else
            EXPECT_EQ(0u, valued);
    };
    expectSection(false, 5.0, true);

    // The surface flag reaches every frame through the quick update of the planes (the shown frame and the
    // other one, where the plane was computed before).
    frameSet()->UpdateCutIsoParticle(-1);
    const auto quickUpdate = [&] {
        Error error;
        return model->updateVisualization(UnstructGridModel::QUICK_CUTTING_PLANES, nullptr, &error);
    };
    const auto hitsInFrames = [&] {
        std::vector<bool> hits;
        for (size_t frame : {1u, 0u})
        {
            model->setCurrentFrameIndex(frame);
            hits.push_back(cutTestRayHitsPlane(*model));
        }
        return hits;
    };
    EXPECT_EQ((std::vector<bool>{true, true}), hitsInFrames());
    plane->setPlaneSurfaceVisible(false);
    ASSERT_TRUE(quickUpdate());
    EXPECT_EQ((std::vector<bool>{false, false}), hitsInFrames());
    plane->setPlaneSurfaceVisible(true);
    ASSERT_TRUE(quickUpdate());
    EXPECT_EQ((std::vector<bool>{true, true}), hitsInFrames());

    const Vec3d point(3.3, 5, 1);
    EXPECT_FALSE(cutTestGridVectorsDrawn(frameSet()));
    plane->setMapVectorResultId(first_picture::VECTOR);
    ASSERT_TRUE(update());
    EXPECT_TRUE(cutTestGridVectorsDrawn(frameSet()));
    EXPECT_NEAR(1.0, plane->sampleVector(1, point, orv::UNDEFINED_SIZE_T).x(), 1e-6);
    plane->setMapVectorResultId(-1);
    ASSERT_TRUE(update());
    EXPECT_FALSE(cutTestGridVectorsDrawn(frameSet()));
    EXPECT_EQ(orv::UNDEFINED_VECTOR, plane->sampleVector(1, point, orv::UNDEFINED_SIZE_T));

    plane->setMapScalarResultId(-1);
    ASSERT_TRUE(update());
    expectSection(false, 5.0, false);
    plane->setMapScalarResultId(first_picture::NODE_SCALAR);
    ASSERT_TRUE(update());
    expectSection(false, 5.0, true);

    // (1, 0, 0) through (4, 5, 1): the section lies at x = 4, where s = 4.
    plane->setNormal(Vec3d(1, 0, 0));
    ASSERT_TRUE(update());
    expectSection(true, 4.0, true);
}

// Sampling at (3.3, 5, 1) gives s = 3.3, found through the pick's triangle or by searching every triangle;
// a state the model does not show and a plane without a map vector give the undefined value. The pieces
// interpolate their corner values by inverse distance, so between corners at x = 3 and 4 the value is near
// 3.3 (3.196), and exact at a corner.
// A cutting plane, an isosurface or an isovolume is computed again only when what it is computed over changed: a
// full update that changes nothing (a click on the case) and another frame shown and left keep every frame's
// computation; each state is computed once, and displacements shown (the block's parts then show their displaced
// nodes) compute the shown frame's object again, once.
TEST_F(CuttingPlaneModelTest, DerivedObjectsAreComputedAgainOnlyWhenWhatTheyAreComputedOverChanged)
{
    ASSERT_TRUE(source.notNull());
    struct Kind
    {
        const char* name;
        const char* computed;
        void (*add)(UnstructGridModel* model, CuttingPlane* plane);
    };
    const Kind kinds[] = {
        {"cutting plane", "Cut plane (1) computed",
         [](UnstructGridModel* model, CuttingPlane* plane) { model->addCuttingPlane(plane); }},
        {"isosurface", "Iso surface (1) computed",
         [](UnstructGridModel* model, CuttingPlane*) {
             PtrRef<Isosurface> surface = new Isosurface;
             surface->setIsoScalarResultId(first_picture::NODE_SCALAR);
             surface->setIsoValue(3.5);
             model->addIsosurface(surface.get());
         }},
        {"isovolume", "Iso volume (1) computed",
         [](UnstructGridModel* model, CuttingPlane*) {
             PtrRef<Isovolume> volume = new Isovolume;
             volume->setIsoScalarResultId(first_picture::NODE_SCALAR);
             volume->setMinimumIsoValue(3.5);
             volume->setMaximumIsoValue(5.5);
             model->addIsovolume(volume.get());
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        PtrRef<UnstructGridModel> model = new UnstructGridModel;
        model->setDataSource(source.get());
        model->modelSpec().setStateIds({1, 2});
        model->modelSpec().setFringesResultId(first_picture::NODE_SCALAR);
        const auto update = [&model] {
            Error error;
            return model->updateVisualization(UnstructGridModel::FULL, nullptr, &error);
        };
        zrf::LogCaptureScope capture("", zrf::Logger::LEVEL_INFO);
        const auto computations = [&capture, &kind] {
            int count = 0;
            for (const zrf::String& message : capture.messages())
            {
                count += message.find(zrf::String(kind.computed)) != zrf::String::npos ? 1 : 0;
            }
            return count;
        };
        kind.add(model.get(), plane.get());
        ASSERT_TRUE(update());
        const int first = computations();
        ASSERT_GE(first, 1);
        ASSERT_TRUE(update());
        EXPECT_EQ(first, computations()) << "a full update that changed nothing";
        model->setCurrentFrameIndex(1);
        const int both = computations();
        EXPECT_LE(both, first + 1) << "the second state computed once";
        model->setCurrentFrameIndex(0);
        ASSERT_TRUE(update());
        model->setCurrentFrameIndex(1);
        model->setCurrentFrameIndex(0);
        EXPECT_EQ(both, computations()) << "frames shown and left, and a full update";
        if (kind.add == kinds[0].add) {
            const CuttingPlaneDataArrays before = cutTestSection(*plane);
            ASSERT_FALSE(before.vertices.empty());
        }

        ASSERT_NE(nullptr, model->partSettings(0, first_picture::BLOCK_PART));
        model->partSettings(0, first_picture::BLOCK_PART)->setDisplacementVisible(true);
        model->modelSpec().setDisplacementResultId(first_picture::DISPLACEMENT);
        ASSERT_TRUE(update());
        EXPECT_GT(computations(), both) << "displacements shown";
        const int displaced = computations();
        ASSERT_TRUE(update());
        EXPECT_EQ(displaced, computations());
    }
}

TEST_F(CuttingPlaneModelTest, SamplingReadsTheMappedScalarOfTheSection)
{
    ASSERT_TRUE(source.notNull());
    model->addCuttingPlane(plane.get());
    ASSERT_TRUE(update());

    // The update computed the plane in the frame it shows; showing the other frame computes it there.
    frameSet()->UpdateCutIsoParticle(-1);
    const Vec3d point(3.3, 5, 1);
    EXPECT_NEAR(3.3, plane->sampleScalarValue(1, point, orv::UNDEFINED_SIZE_T), CUT_TEST_SAMPLE_TOLERANCE);
    EXPECT_NEAR(3.3, plane->sampleScalarValue(2, point, orv::UNDEFINED_SIZE_T), CUT_TEST_SAMPLE_TOLERANCE);
    EXPECT_NEAR(3.0, plane->sampleScalarValue(1, Vec3d(3, 5, 1), orv::UNDEFINED_SIZE_T), 1e-9);

    // The hit of a ray crossing the plane there names its triangle.
    orv::Ray ray;
    ray.setOrigin(Vec3d(3.3, 7, 1));
    ray.setDirection(Vec3d(0, -1, 0));
    HitItemCollection hits;
    ASSERT_TRUE(model->rayIntersectAllHits(ray, &hits));
    size_t triangle = orv::UNDEFINED_SIZE_T;
    for (size_t i = 0; i < hits.count(); ++i)
    {
        if (hits.item(i).itemType() == HitItem::CUTTING_PLANE) triangle = hits.item(i).triangleIndex();
    }
    ASSERT_NE(orv::UNDEFINED_SIZE_T, triangle);
    EXPECT_NEAR(3.3, plane->sampleScalarValue(1, point, triangle), CUT_TEST_SAMPLE_TOLERANCE);
    EXPECT_EQ(plane->sampleScalarValue(1, point, orv::UNDEFINED_SIZE_T), plane->sampleScalarValue(1, point, triangle));

    // The same triangle, located in the section data, holds the point.
    CuttingPlaneData data;
    plane->data(1, &data);
    const CuttingPlaneDataArrays arrays(data);
    ASSERT_LT(3 * triangle + 2, arrays.triangles.size());
    double minX = 1e9, maxX = -1e9;
    for (int c = 0; c < 3; ++c)
    {
        const Vec3d corner = arrays.vertices[arrays.triangles[3 * triangle + c]];
        minX = std::min(minX, corner.x());
        maxX = std::max(maxX, corner.x());
    }
    EXPECT_LE(minX, 3.3 + 1e-6);
    EXPECT_GE(maxX, 3.3 - 1e-6);

    EXPECT_EQ(CUT_TEST_UNDEFINED, plane->sampleScalarValue(7, point, orv::UNDEFINED_SIZE_T));
    EXPECT_EQ(CUT_TEST_UNDEFINED, plane->sampleScalarValue(1, Vec3d(3.3, 4, 1), orv::UNDEFINED_SIZE_T));
    // A triangle index beyond every piece finds nothing.
    EXPECT_EQ(CUT_TEST_UNDEFINED, plane->sampleScalarValue(1, point, arrays.triangles.size()));
    EXPECT_EQ(orv::UNDEFINED_VECTOR, plane->sampleVector(1, point, orv::UNDEFINED_SIZE_T));

    // With the vector (1, 0, 0) mapped, the vector is sampled too.
    plane->setMapVectorResultId(first_picture::VECTOR);
    ASSERT_TRUE(update());
    const Vec3d vector = plane->sampleVector(1, point, orv::UNDEFINED_SIZE_T);
    EXPECT_NEAR(1.0, vector.x(), 1e-6);
    EXPECT_NEAR(0.0, vector.y(), 1e-6);
    EXPECT_NEAR(0.0, vector.z(), 1e-6);
}

// The section of the block (triangles) and of the shell (lines only): consistent indices, values per vertex of
// the per-node scalar, the unsplit triangles over the block's vertices only, and a second state appended
// behind the first.
TEST_F(CuttingPlaneModelTest, SectionDataOfTwoStatesAccumulates)
{
    ASSERT_TRUE(source.notNull());
    model->addCuttingPlane(plane.get());
    ASSERT_TRUE(update());

    CuttingPlaneData data;
    // Showing each frame computes the plane there.
    frameSet()->UpdateCutIsoParticle(-1);
    plane->data(1, &data);
    const CuttingPlaneDataArrays first(data);
    ASSERT_FALSE(first.triangles.empty());
    ASSERT_FALSE(first.lines.empty());
    EXPECT_EQ(0u, first.triangles.size() % 3);
    EXPECT_EQ(0u, first.lines.size() % 2);
    for (unsigned int index : first.triangles) ASSERT_LT(index, first.vertices.size());
    for (unsigned int index : first.lines) ASSERT_LT(index, first.vertices.size());
    for (const Vec3d& vertex : first.vertices) EXPECT_NEAR(5.0, vertex.y(), 1e-5);
    // s = x per node on the block: one value per vertex, equal to its x on the block's piece (the undefined
    // top nodes of cell (6, 6) aside); the shell has no s, so its piece's vertices get the undefined value.
    const size_t shellVertices = static_cast<size_t>(
        std::count_if(first.vertices.begin(), first.vertices.end(), [](const Vec3d& v) { return v.z() > 2.0 + 1e-5; }));
    ASSERT_GT(shellVertices, 0u);
    ASSERT_EQ(first.vertices.size(), first.scalars.size());
    size_t undefined = 0;
    for (size_t v = 0; v < first.scalars.size(); ++v)
    {
        if (first.vertices[v].z() > 2.0 + 1e-5) EXPECT_EQ(CUT_TEST_UNDEFINED, first.scalars[v]);
        else if (first.scalars[v] < 1e30) EXPECT_NEAR(first.vertices[v].x(), first.scalars[v], 1e-4);
        else ++undefined;
    }
    EXPECT_EQ(2u, undefined);
    // Block triangles come from piece 0, shell lines from piece 1; every triangle and line names an element
    // of its part.
    EXPECT_EQ(first.triangles.size() / 3, first.triangleParts.size());
    EXPECT_EQ(first.triangles.size() / 3, first.triangleElements.size());
    EXPECT_EQ(first.lines.size() / 2, first.lineParts.size());
    EXPECT_EQ(first.lines.size() / 2, first.lineElements.size());
    for (size_t part : first.triangleParts) EXPECT_EQ(0u, part);
    for (size_t part : first.lineParts) EXPECT_EQ(1u, part);
    for (size_t element : first.triangleElements) EXPECT_LT(element, 200u);
    for (size_t element : first.lineElements) EXPECT_LT(element, 100u);
    for (unsigned int index : first.lines) EXPECT_NEAR(3.0, first.vertices[index].z(), 1e-5);
    // The lines-only piece adds no unsplit triangles or vertices: they are the block's alone.
    EXPECT_EQ(first.triangles.size(), first.unsplitTriangles.size());
    ASSERT_FALSE(first.unsplitVertices.empty());
    for (const Vec3d& vertex : first.unsplitVertices) EXPECT_LE(vertex.z(), 2.0 + 1e-5);
    for (unsigned int index : first.unsplitTriangles) ASSERT_LT(index, first.unsplitVertices.size());
    // Each triangle has the same corners split or unsplit.
    for (size_t k = 0; k < first.triangles.size(); ++k)
    {
        const Vec3d& split = first.vertices[first.triangles[k]];
        const Vec3d& unsplit = first.unsplitVertices[first.unsplitTriangles[k]];
        ASSERT_NEAR(0.0, (split - unsplit).length(), 1e-6);
    }

    // State 2 (displaced by 0.5 along x) appended behind state 1.
    plane->data(2, &data);
    const CuttingPlaneDataArrays both(data);
    ASSERT_EQ(2 * first.triangles.size(), both.triangles.size());
    ASSERT_EQ(2 * first.vertices.size(), both.vertices.size());
    unsigned int lowest = std::numeric_limits<unsigned int>::max();
    for (size_t k = first.triangles.size(); k < both.triangles.size(); ++k) lowest = std::min(lowest, both.triangles[k]);
    EXPECT_EQ(first.vertices.size(), lowest);
    for (size_t k = first.lines.size(); k < both.lines.size(); ++k) EXPECT_GE(both.lines[k], first.vertices.size());
    for (size_t k = first.unsplitTriangles.size(); k < both.unsplitTriangles.size(); ++k)
    {
        EXPECT_GE(both.unsplitTriangles[k], first.unsplitVertices.size());
    }
    EXPECT_EQ(2 * first.scalars.size(), both.scalars.size());

    // A state the model does not show adds nothing; a null output is refused.
    plane->data(7, &data);
    EXPECT_EQ(both.vertices.size(), data.internal_private()->m_vertices.size());
    EXPECT_EQ("ASSERT:  (data) 'Parameter cannot be NULL'", ugTestOnlyMessage([&] { plane->data(1, nullptr); }));
}

// With a part id the source part index arrays stay empty while triangles and lines are filled.
TEST_F(CuttingPlaneModelTest, PartDataWithAPartIdLeavesThePartIndicesEmpty)
{
    ASSERT_TRUE(source.notNull());
    model->addCuttingPlane(plane.get());
    ASSERT_TRUE(update());

    CuttingPlaneData block;
    plane->partData(1, orv::UNDEFINED_SIZE_T, first_picture::BLOCK_PART, &block);
    const CuttingPlaneDataArrays blockArrays(block);
    EXPECT_FALSE(blockArrays.triangles.empty());
    EXPECT_TRUE(blockArrays.lines.empty());
    EXPECT_TRUE(blockArrays.triangleParts.empty());
    EXPECT_TRUE(blockArrays.lineParts.empty());
    EXPECT_EQ(blockArrays.triangles.size() / 3, blockArrays.triangleElements.size());

    CuttingPlaneData shell;
    plane->partData(1, 0, first_picture::SHELL_PART, &shell);
    const CuttingPlaneDataArrays shellArrays(shell);
    EXPECT_TRUE(shellArrays.triangles.empty());
    EXPECT_FALSE(shellArrays.lines.empty());
    EXPECT_TRUE(shellArrays.lineParts.empty());
    EXPECT_TRUE(shellArrays.triangleParts.empty());
    EXPECT_EQ(shellArrays.lines.size() / 2, shellArrays.lineElements.size());

    // Geometry 1 does not exist; part 3 is not cut.
    CuttingPlaneData none;
    plane->partData(1, 1, -1, &none);
    plane->partData(1, orv::UNDEFINED_SIZE_T, 3, &none);
    EXPECT_TRUE(none.internal_private()->m_vertices.empty());
}

namespace {

// The test reader's parts, in frame order: bar (part 1, geometry 0, z in [0, 1]), cube (part 2, geometry 0,
// z in [5, 6]) and the moving cube (part 5, geometry 1, z in [0, 1]).
class CuttingPlaneReaderTest : public testing::Test
{
protected:
    CuttingPlaneReaderTest()
        : instance(ugTestStartComponent()), reader(new TestDataReader), source(new DataSourceReader(3, reader.get())),
          model(new UnstructGridModel)
    {
    }

    PtrRef<orv::Instance> instance;
    PtrRef<TestDataReader> reader;
    PtrRef<DataSourceReader> source;
    PtrRef<UnstructGridModel> model;
};

} // namespace

// The plane z = 0.5 cuts the first and third parts of the frame: their pieces are 0 and 1. The geometry
// filter keeps the third part's piece, with its piece index.
TEST_F(CuttingPlaneReaderTest, SourcePartIndicesCountThePiecesNotTheParts)
{
    Error error;
    ASSERT_TRUE(source->open(Str("model.test"), &error));
    model->setDataSource(source.get());
    model->modelSpec().setStateIds({1});
    model->modelSpec().setFringesResultId(1);
    PtrRef<CuttingPlane> plane = new CuttingPlane;
    plane->setPoint(Vec3d(0, 0, 0.5));
    plane->setMapScalarResultId(1);
    model->addCuttingPlane(plane.get());
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));

    CuttingPlaneData data;
    plane->data(1, &data);
    const CuttingPlaneDataArrays arrays(data);
    ASSERT_FALSE(arrays.triangleParts.empty());
    std::vector<size_t> pieces = arrays.triangleParts;
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
    EXPECT_EQ((std::vector<size_t>{0, 1}), pieces);
    // The moving cube of state 1 spans x in [1, 2], y in [3, 4].
    for (size_t t = 0; t < arrays.triangleParts.size(); ++t)
    {
        const Vec3d& corner = arrays.vertices[arrays.triangles[3 * t]];
        EXPECT_EQ(corner.y() > 2.0 ? 1u : 0u, arrays.triangleParts[t]);
    }

    CuttingPlaneData moving;
    plane->partData(1, 1, -1, &moving);
    const CuttingPlaneDataArrays movingArrays(moving);
    ASSERT_FALSE(movingArrays.triangles.empty());
    for (size_t part : movingArrays.triangleParts) EXPECT_EQ(1u, part);
    for (const Vec3d& vertex : movingArrays.vertices) EXPECT_GE(vertex.y(), 3.0 - 1e-6);
    // Per-node values of scalar 1 on geometry 1: 1000 + 100 + 10 + 0.5 i.
    ASSERT_FALSE(movingArrays.scalars.empty());
    for (double value : movingArrays.scalars) EXPECT_TRUE(value >= 1110.0 && value <= 1114.0) << value;
}

// ---- Animation ----

namespace {

// One hexahedron over [0, 1] x [0, 2] x [0, 2] (extent length 3) as geometry 0 of the test reader.
class CutTestBoxReader : public TestDataReader
{
public:
    CutTestBoxReader()
    {
        m_geometryCount = 1;
        m_transformation = false;
    }

    bool readGeometry(int stateId, size_t geometryIndex, DataGeometry* geometry, Error* error) override
    {
        PtrRef<DataNodes> nodes = new DataNodes(false);
        nodes->setNodes({Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(1, 2, 0), Vec3d(0, 2, 0), Vec3d(0, 0, 2), Vec3d(1, 0, 2),
                         Vec3d(1, 2, 2), Vec3d(0, 2, 2)});
        PtrRef<DataElements> elements = new DataElements(false, 0);
        elements->addElement(Element::HEXAHEDRONS, std::vector<unsigned int>{0, 1, 2, 3, 4, 5, 6, 7});
        PtrRef<DataPart> part = new DataPart(1);
        part->setNodes(nodes.get());
        part->setElements(elements.get());
        geometry->addPart(part.get());
        return true;
    }
};

} // namespace

TEST(CuttingPlaneAnimation, DefaultDistanceIsTheModelExtentOverThirtyFrames)
{
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    PtrRef<CutTestBoxReader> reader = new CutTestBoxReader;
    PtrRef<DataSourceReader> source = new DataSourceReader(3, reader.get());
    Error error;
    ASSERT_TRUE(source->open(Str("box.test"), &error));
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.get());
    model->modelSpec().setStateIds({1});
    PtrRef<CuttingPlane> plane = new CuttingPlane;
    model->addCuttingPlane(plane.get());
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));
    ASSERT_NEAR(3.0, model->boundingBox().extent().length(), 1e-9);

    CuttingPlaneAnimation animation(model.get(), 0);
    EXPECT_EQ(30u, animation.frameCount());
    EXPECT_NEAR(0.1, animation.perFrameDistance(), 1e-12);
    // A new frame count keeps the distance.
    animation.setFrameCount(10);
    EXPECT_EQ(10u, animation.frameCount());
    EXPECT_NEAR(0.1, animation.perFrameDistance(), 1e-12);
    animation.setPerFrameDistance(-2.5);
    EXPECT_EQ(-2.5, animation.perFrameDistance());

    // A frame count of 0 is refused and the count stays.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    EXPECT_EQ("ASSERT:  (frameCount > 0) 'Frame count cannot be 0'", ugTestOnlyMessage([&] { animation.setFrameCount(0); }));
    EXPECT_EQ(10u, animation.frameCount());
}

// The animation of the plane y = 5 with a normal of length 2 (normalised when moving): frame i shows the
// section moved by i distances, also after the frames' next update from the unmoved plane; one frame leaves
// just the first.
TEST_F(CuttingPlaneModelTest, AnimationMovesThePlaneByOneDistancePerFrame)
{
    ASSERT_TRUE(source.notNull());
    plane->setNormal(Vec3d(0, 2, 0));
    model->addCuttingPlane(plane.get());
    ASSERT_TRUE(update());
    const XQFrame* first = frameSet()->GetFrame(0);
    ASSERT_NEAR(5.0, cutTestSectionY(first, 0), 1e-5);

    {
        CuttingPlaneAnimation animation(model.get(), 0);
        animation.setPerFrameDistance(0.5);
        animation.setFrameCount(6);
        animation.generateAnimation();
    }
    ASSERT_EQ(6u, model->frameCount());
    EXPECT_EQ(first, frameSet()->GetFrame(0));
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const XQFrame* frame = frameSet()->GetFrame(i);
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(1, frame->GetDataStateID());
        EXPECT_NEAR(5.0 + 0.5 * i, cutTestSectionY(frame, 0), 1e-5);
        EXPECT_NEAR(5.0 + 0.5 * i, frame->GetCutPlane(0)->GetComputedParameters().GetPos().y, 1e-12);
    }
    // Showing a frame updates its derived objects from the manager's unmoved plane: the moved one stays.
    frameSet()->UpdateCutIsoParticle(-1);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(5.0 + 0.5 * i, cutTestSectionY(frameSet()->GetFrame(i), 0), 1e-5) << i;
    // A frame whose section was not computed (its cut ran out of memory) computes it at its own place when shown.
    frameSet()->GetFrame(3)->DeleteAllCutPlanes();
    frameSet()->UpdateCutIsoParticle(3);
    EXPECT_NEAR(5.0 + 0.5 * 3, cutTestSectionY(frameSet()->GetFrame(3), 0), 1e-5);
    // The moved section samples s = x where it lies.
    EXPECT_NEAR(3.3, plane->sampleScalarValue(1, Vec3d(3.3, 5, 1), orv::UNDEFINED_SIZE_T), CUT_TEST_SAMPLE_TOLERANCE);

    // Fewer frames while frame 5 is shown: frame 0 is shown, not one that is gone.
    model->setCurrentFrameIndex(5);
    ASSERT_EQ(5u, model->currentFrameIndex());
    CuttingPlaneAnimation single(model.get(), 0);
    single.setFrameCount(1);
    single.generateAnimation();
    EXPECT_EQ(1u, model->frameCount());
    EXPECT_EQ(first, frameSet()->GetFrame(0));
    EXPECT_EQ(0u, model->currentFrameIndex());
}

// A model that shows no frame (its state did not load) has no frame to move the plane in: the animation logs
// that at error level, where it once failed an assertion, and makes no frame.
TEST_F(CuttingPlaneModelTest, AnimationOfAModelWithoutFramesLogsAndMakesNone)
{
    ASSERT_TRUE(source.notNull());
    model->addCuttingPlane(plane.get());
    ASSERT_EQ(0u, model->frameCount());
    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    CuttingPlaneAnimation animation(model.get(), 0);
    std::string message;
    EXPECT_NO_THROW(message = ugTestOnlyMessage([&] { animation.generateAnimation(); }));
    EXPECT_EQ(0u, message.find("pBaseFrame")) << message;
    EXPECT_EQ(0u, model->frameCount());
}

// A plane missing at the index and a normal of no length log their error and change no frame.
TEST_F(CuttingPlaneModelTest, AnimationOfAMissingPlaneOrAZeroNormalChangesNoFrame)
{
    ASSERT_TRUE(source.notNull());
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    model->addCuttingPlane(plane.get());
    ASSERT_TRUE(update());
    frameSet()->UpdateCutIsoParticle(-1);
    const std::vector<const XQFrame*> frames = {frameSet()->GetFrame(0), frameSet()->GetFrame(1)};
    const auto unchanged = [&] {
        return frameSet()->GetNumFrames() == 2 && frameSet()->GetFrame(0) == frames[0] &&
               frameSet()->GetFrame(1) == frames[1] && std::abs(cutTestSectionY(frames[1], 0) - 5.0) < 1e-5;
    };

    {
        CuttingPlaneAnimation animation(model.get(), 0);
        plane->setNormal(Vec3d(0, 0, 0));
        EXPECT_EQ("Cannot animate a cutting plane whose normal has zero length",
                  ugTestOnlyMessage([&] { animation.generateAnimation(); }));
        EXPECT_TRUE(unchanged());
        plane->setNormal(Vec3d(0, 1, 0));
    }
    {
        CuttingPlaneAnimation animation(model.get(), 0);
        model->removeAllCuttingPlanes();
        const std::vector<std::string> messages = ugTestMessages([&] { animation.generateAnimation(); });
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(0u, messages[0].find("ASSERT:  (pBaseParams)")) << messages[0];
        EXPECT_EQ(2, frameSet()->GetNumFrames());
        EXPECT_EQ(frames[0], frameSet()->GetFrame(0));
        EXPECT_EQ(frames[1], frameSet()->GetFrame(1));
    }
    // An index beyond the model's planes is refused when the animation is made.
    const std::vector<std::string> messages = ugTestMessages([&] { CuttingPlaneAnimation animation(model.get(), 3); });
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ("ASSERT:  (cuttingPlaneIndex < model->cuttingPlaneCount()) 'Illegal cutting plane index'", messages[0]);
    EXPECT_EQ("ASSERT:  (model) 'The model parameter cannot be NULL'",
              ugTestOnlyMessage([&] { CuttingPlaneAnimation animation(nullptr, 0); }));
}
