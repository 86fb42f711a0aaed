/*
 * Checks how the display objects of cutting planes, isosurfaces, isovolumes and cut surfaces turn
 * extraction results into render parts, without drawing anything. Typically a test registers a
 * plane, legend or settings with the frame set, gives a display its parameters and a small
 * hand-built square, calls UpdateZrfParts and inspects the names, effects, transforms and clipping
 * state of the parts. Legends and settings are found through the result ID, so the IDs in
 * parameters and frame set have to agree. Changed parameters, attributes or results show only
 * after the next UpdateZrfParts or QuickUpdate, and a rebuild may replace the parts, so pointers
 * are fetched again.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfDrawableVectors.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfUniform.h"
#include "LibRender/zrfUniformSet.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOCutSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOIsoVolumeDisplay.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructDisplay/XQOZrfPartSourceInfo.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/XQExtractionTestModels.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Shared by the legend, the settings and the parameters of a test; the match of these IDs connects
// a display with its colours and arrow settings.
const XQResultID DD_SCALAR(1, -1);
const XQResultID DD_VECTOR(2, -1);

// Describes a context without creating one. Version 3.3 puts the frame set on the shader path,
// version 1.1 on the fixed-function path.
zrf::OpenGLCapabilities DerivedDisplayCaps(bool shaders)
{
    zrf::OpenGLCapabilities caps;
    if (shaders) {
        caps.configureDesktopOpenGLSupport(3, 3, true);
    } else {
        caps.configureDesktopOpenGLSupport(1, 1, true);
    }
    return caps;
}

// A square x0..x1 by z0..z1 in the plane y, two triangles and one line, optional per-node scalars.
XQFeatureExtractionResult* DdSquare(double y, double x0, double x1, double z0, double z1,
                                      const std::vector<double>& scalars = {}, int partIndex = 0)
{
    // The result is allocated here and returned raw; the tests hand it to a display and do not
    // delete it, though they keep the pointer to look up its parts.
    auto* r = new XQFeatureExtractionResult;
    const float fy = static_cast<float>(y);
    // The corners run (x0, z0), (x1, z0), (x1, z1), (x0, z1). Per-node scalars follow this order,
    // so {0, 10, 10, 0} rises along x.
    zrf::ref<zrf::Array<zrf::Vec3f>> vertices = new zrf::Array<zrf::Vec3f>(std::vector<zrf::Vec3f>{
        {static_cast<float>(x0), fy, static_cast<float>(z0)}, {static_cast<float>(x1), fy, static_cast<float>(z0)},
        {static_cast<float>(x1), fy, static_cast<float>(z1)}, {static_cast<float>(x0), fy, static_cast<float>(z1)}});
    r->SetVertexArray(vertices.p());
    // The diagonal from corner 0 to corner 2 splits the square. The first triangle holds the
    // corner (x1, z0), the second the corner (x0, z1), which decides where per-element values
    // apply.
    r->m_triangles = new zrf::Array<unsigned int>(std::vector<unsigned int>{0, 1, 2, 0, 2, 3});
    r->m_triangleSourceElements = new zrf::Array<unsigned int>(std::vector<unsigned int>{0, 0});
    r->m_lines = new zrf::Array<unsigned int>(std::vector<unsigned int>{0, 1});
    r->m_partIndex = partIndex;
    if (!scalars.empty()) {
        // The number of values selects the mapping: four are taken as one per corner, another
        // count as one per triangle. So {1.0, 2.0} gives the first triangle 1 and the second 2. An
        // empty list leaves the square without mapped scalars.
        r->m_mapScalarResult = XQExtractionTestModels::ScalarResult(scalars.size() == 4 ? XQFEM_RESMAPPING_NODES : XQFEM_RESMAPPING_ELEMENT, scalars);
    }
    return r;
}

// DdSquare with a contour scalar rising along x (0 at x0, 10 at x1).
XQFeatureExtractionResult* DdContourSquare(const std::vector<double>& scalars = {})
{
    // The optional argument sets the mapped scalar, which is separate from the contour scalar
    // below, so a test can give the two different values.
    XQFeatureExtractionResult* square = DdSquare(5, 0, 10, 0, 10, scalars);
    square->m_contourLinesScalarResult = XQExtractionTestModels::ScalarResult(XQFEM_RESMAPPING_NODES, {0.0, 10.0, 10.0, 0.0});
    return square;
}

void DdAddVectors(XQFeatureExtractionResult* r, const XQVector& v)
{
    r->m_mapVectorResult = new XQDataPartVectorResult;
    auto* vectors = new XQVectorArray;
    // One vector per vertex, matching the node mapping set below. The vertex array must therefore
    // exist before this function is called.
    for (size_t i = 0; i < r->m_vertices->size(); ++i) {
        vectors->AddGrow(v);
    }
    r->m_mapVectorResult->SetVectors(vectors);
    r->m_mapVectorResult->SetResultMapping(XQFEM_RESMAPPING_NODES);
}

const XQZrfPartSourceInfo* DdSourceInfo(const zrf::Part* part)
{
    // Null when the part carries no source info or one of another type; the callers dereference it
    // directly and so expect a part built by a display.
    return dynamic_cast<const XQZrfPartSourceInfo*>(part->sourceInfo());
}

std::vector<int> DdEnableArray(zrf::UniformSet* set)
{
    // A missing set, a missing uniform and a uniform without integers all give an empty vector. A
    // comparison with the expected twelve entries then fails with a readable message in place of a
    // crash.
    const zrf::Uniform* uniform = set ? set->uniformByName("u_clipPlaneEnabled") : nullptr;
    if (!uniform || !uniform->intPtr()) {
        return {};
    }
    return std::vector<int>(uniform->intPtr(), uniform->intPtr() + uniform->valueCount());
}

std::vector<zrf::String> DdPartNames(zrf::ModelBasicList* list)
{
    // Keeps the order of the list, so comparing names checks the order of the parts as well.
    std::vector<zrf::String> names;
    for (size_t i = 0; i < list->partCount(); ++i) {
        names.push_back(list->part(i)->name());
    }
    return names;
}

bool DdHasRenderState(const zrf::Part* part, zrf::RenderState::Type type)
{
    // A part without an effect counts as not having the state.
    return part->effect() && part->effect()->renderStateOfType(type);
}

// Gives each test a fresh frame set on the shader path, plus helpers that register legends,
// settings and planes with it. A test that needs the fixed-function path reconfigures the same
// frame set.
class DerivedDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frameSet = new XQFrameSet;
        m_frameSet->ConfigureRenderingCapabilities(DerivedDisplayCaps(true));
    }

    // A generated result legend over [0, 10] in five levels.
    XQColorLegend* AddLegend(const XQResultID& id)
    {
        // The local reference ends on return, but the handler holds the legend, so the returned
        // pointer stays usable for later changes while the frame set keeps it. With five levels
        // over 0..10, each level is 2 wide.
        zrf::ref<XQColorLegend> legend = new XQColorLegend;
        legend->SetType(XQ_LEGEND_TYPE_RESULT);
        legend->SetTypeID(id);
        legend->SetMode(XQ_LEGEND_LEVELS);
        legend->SetRange(XQRealRange(0.0, 10.0), false);
        legend->SetNumLevels(5, true);
        legend->Generate();
        m_frameSet->GetLegendHandler()->AddLegend(legend.p());
        return legend.p();
    }

    XQVectorSettings* AddVectorSettings(const XQResultID& id)
    {
        zrf::ref<XQVectorSettings> settings = new XQVectorSettings;
        settings->SetResultID(id);
        m_frameSet->AddVectorSettings(settings.p());
        // Returns what the frame set finds under the ID and not the local object, so later changes
        // reach the settings that the displays use.
        return m_frameSet->GetVectorSettings(id);
    }

    // Adds a plane to the manager; its index.
    int AddPlane(int id, bool clipping, const XQVector& pos, const XQVector& normal)
    {
        // The index is the position in the manager, which differs from the id and also from the
        // index among the clip planes, where non-clipping planes do not count.
        XQCutPlaneManager* manager = m_frameSet->GetCutPlaneManager();
        const int index = manager->Add(id, false);
        manager->SetPos(index, pos);
        manager->SetNormal(index, normal);
        manager->GetAttributes(index)->clipping = clipping;
        return index;
    }

    // A display of the manager's plane at the index holding one square.
    std::unique_ptr<XQDisplayCutPlane> PlaneDisplay(int index, XQFeatureExtractionResult* result)
    {
        // The display receives the parameters as they are at this moment, so tests edit the
        // manager's parameters before calling this. A null result leaves the display without
        // geometry.
        auto display = std::make_unique<XQDisplayCutPlane>();
        display->SetComputedParameters(*m_frameSet->GetCutPlaneManager()->GetParameters(index));
        if (result) {
            display->AddFeatureExtractionResults(result);
        }
        return display;
    }

    zrf::ref<XQFrameSet> m_frameSet;
};

} // namespace

// ---- Synchronisation with the managers ----

TEST(DerivedDisplaySync, DisplaysMoveByIDAndOnlyNewOnesAreCreated)
{
    XQCutPlaneParametersPtrArray planes;
    std::vector<std::unique_ptr<XQCutPlaneParameters>> owned;
    // Replaces the parameter list by one with the given IDs. The pointer array is emptied before
    // the objects it points to are destroyed, and owned keeps the new ones alive while planes
    // refers to them.
    auto params = [&](std::vector<int> ids) {
        planes.RemoveAll();
        owned.clear();
        for (int id : ids) {
            owned.push_back(std::make_unique<XQCutPlaneParameters>());
            owned.back()->SetID(id);
            planes.Add(owned.back().get());
        }
    };
    XQDisplayCutPlanePtrArray displays;
    params({3, 5});
    displays.SyncWithParameterArray(planes);
    // A newly created display has no ID until it is given parameters. Without this loop the next
    // synchronisation could not match the displays to 3 and 5.
    for (int i = 0; i < 2; ++i) {
        displays[i]->SetComputedParameters(*planes[i]);
    }
    XQDisplayCutPlane* three = displays[0];
    XQDisplayCutPlane* five = displays[1];

    // The earlier parameter objects are gone after this call, so the displays must be recognised
    // by the ID they kept and not by a parameter address.
    params({5, 3});
    displays.SyncWithParameterArray(planes);
    ASSERT_EQ(2, displays.GetSize());
    // Comparing addresses shows that the displays were moved and not rebuilt, which would lose
    // their results and parts.
    EXPECT_EQ(five, displays[0]);
    EXPECT_EQ(three, displays[1]);
    // The second argument is where the search begins: ID 3 sits at index 1, so a search from 0
    // finds it and one from 2 finds nothing.
    EXPECT_EQ(1, displays.Find(3, 0));
    EXPECT_EQ(-1, displays.Find(3, 2));

    params({3, 5, 7});
    displays.SyncWithParameterArray(planes);
    // Only the display for 7 is new and needs its parameters; those for 3 and 5 carry theirs from
    // before.
    displays[2]->SetComputedParameters(*planes[2]);
    XQDisplayCutPlane* seven = displays[2];
    // Drops an entry from the middle, so the display of 7 must move from index 2 to 1. The pointer
    // five is not used from here on, as its display has left the array.
    params({3, 7});
    displays.SyncWithParameterArray(planes);
    ASSERT_EQ(2, displays.GetSize());
    EXPECT_EQ(three, displays[0]);
    EXPECT_EQ(seven, displays[1]);

    // Cut surfaces: displays [7, 9] against parameters [4, 7] give a new 4 and the moved 7.
    XQCutSurfaceParametersPtrArray surfaces;
    XQCutSurfaceParameters p4, p7, p9;
    p4.SetID(4);
    p7.SetID(7);
    p9.SetID(9);
    XQDisplayCutSurfacePtrArray cutSurfaces;
    surfaces.Add(&p7);
    surfaces.Add(&p9);
    cutSurfaces.SyncWithParameterArray(surfaces);
    cutSurfaces[0]->SetComputedParameters(p7);
    cutSurfaces[1]->SetComputedParameters(p9);
    XQDisplayCutSurface* moved = cutSurfaces[0];
    surfaces.RemoveAll();
    surfaces.Add(&p4);
    surfaces.Add(&p7);
    cutSurfaces.SyncWithParameterArray(surfaces);
    ASSERT_EQ(2, cutSurfaces.GetSize());
    // The -1 marks a display that was just created and has not been given parameters. Had the
    // display of 9 been reused for 4, its old ID would show here.
    EXPECT_EQ(-1, cutSurfaces[0]->GetID());
    EXPECT_EQ(moved, cutSurfaces[1]);
}

// ---- Cutting-plane render parts ----

TEST_F(DerivedDisplay, CutPlaneVisibilityStylesAndNames)
{
    AddVectorSettings(DD_VECTOR);
    const int index = AddPlane(12, false, XQVector(0, 5, 0), XQVector(0, 1, 0));
    // Edited in place, and before PlaneDisplay passes the parameters on; a later change would not
    // reach the display.
    XQCutPlaneParameters* params = m_frameSet->GetCutPlaneManager()->GetParameters(index);
    params->SetMapVectorID(DD_VECTOR);
    XQFeatureExtractionResult* square = DdSquare(5, 0, 10, 0, 10);
    DdAddVectors(square, XQVector(0, 0, 1));
    auto display = PlaneDisplay(index, square);
    XQCutPlaneAttributes attributes;
    attributes.showVectors = true;

    attributes.visible = false;
    attributes.drawStyle = XQ_CPDS_LINE;
    // Hidden planes produce no parts, yet the draw style of the update is still recorded, as the
    // check on GetLastDrawStyle shows.
    display->UpdateZrfParts(m_frameSet.p(), attributes, 0);
    EXPECT_EQ(0u, display->GetMainParts()->partCount() + display->GetLineOverlayParts()->partCount());
    EXPECT_EQ(XQ_CPDS_LINE, display->GetLastDrawStyle());

    attributes.visible = true;
    attributes.drawStyle = XQ_CPDS_SURFACE_MESH;
    display->UpdateZrfParts(m_frameSet.p(), attributes, 0);
    // The main list holds the surface, then its lines, then the vectors. The mesh is kept apart in
    // the overlay list.
    EXPECT_EQ((std::vector<zrf::String>{"Cutplane ID: 12, FER: 0 : Surface", "Cutplane ID: 12, FER: 0 : Surface Lines",
                                        "Cutplane Vector ID: 12, FER: 0 : Surface"}),
              DdPartNames(display->GetMainParts()));
    EXPECT_EQ(std::vector<zrf::String>{"CutPlane Mesh ID: 12"}, DdPartNames(display->GetLineOverlayParts()));
    const zrf::Part* mesh = display->GetLineOverlayParts()->part(0);
    const auto* depth = dynamic_cast<const zrf::RenderStateDepth*>(mesh->effect()->renderStateOfType(zrf::RenderState::DEPTH));
    ASSERT_NE(nullptr, depth);
    // The mesh lines lie in the same plane as the surface, so they have equal depth in places. A
    // strict comparison would reject them there.
    EXPECT_EQ(zrf::RenderStateDepth::LEQUAL, depth->function());
    // Type and ID lead from a part back to the plane it was built from.
    EXPECT_EQ(XQ_ENTITY_CUTTING_PLANE, DdSourceInfo(display->GetSurfacePart(square))->entityType());
    EXPECT_EQ(12, DdSourceInfo(display->GetSurfacePart(square))->entityId());

    attributes.drawStyle = XQ_CPDS_SURFACE_OUTLINE_MESH;
    display->UpdateZrfParts(m_frameSet.p(), attributes, 0);
    EXPECT_EQ(std::vector<zrf::String>{"CutPlane Outline Mesh ID: 12"}, DdPartNames(display->GetLineOverlayParts()));

    // Style 7 builds no surface, but the surface lines.
    attributes.drawStyle = 7;
    display->UpdateZrfParts(m_frameSet.p(), attributes, 0);
    EXPECT_EQ(nullptr, display->GetSurfacePart(square));
    EXPECT_NE(nullptr, display->GetLinePart(square));

    // Without the plane surface only the independent parts would remain: none here.
    attributes.drawStyle = XQ_CPDS_SURFACE_MESH;
    attributes.planeSurfaceVisible = false;
    // showVectors is still set from the start of the test, so this also shows that the per-result
    // vectors disappear together with the plane surface.
    display->UpdateZrfParts(m_frameSet.p(), attributes, 0);
    EXPECT_EQ(0u, display->GetMainParts()->partCount() + display->GetLineOverlayParts()->partCount());
}

TEST_F(DerivedDisplay, CutPlaneContourLinesFollowTheContourScalarWithoutTheSurface)
{
    // Contour lines need the legend, the scalar settings and the plane's contour ID to name the
    // same result, so all three use DD_SCALAR.
    AddLegend(DD_SCALAR);
    zrf::ref<XQScalarSettings> scalarSettings = new XQScalarSettings;
    scalarSettings->SetResultID(DD_SCALAR);
    m_frameSet->AddScalarSettings(scalarSettings.p());
    const int index = AddPlane(1, false, XQVector(0, 5, 0), XQVector(0, 1, 0));
    m_frameSet->GetCutPlaneManager()->GetParameters(index)->SetContourLinesID(DD_SCALAR);
    // A constant mapped scalar and a contour scalar rising along x: only the latter has lines.
    XQFeatureExtractionResult* square = DdContourSquare({1, 1, 1, 1});
    auto display = PlaneDisplay(index, square);
    XQCutPlaneAttributes attributes;
    // With the surface off, the main list must be empty and a contour part can only come from the
    // path that is independent of the surface.
    attributes.planeSurfaceVisible = false;
    display->UpdateZrfParts(m_frameSet.p(), attributes, 0);
    EXPECT_EQ(0u, display->GetMainParts()->partCount());
    ASSERT_EQ(std::vector<zrf::String>{"CutPlane Contour Lines ID: 1, FER: 0"}, DdPartNames(display->GetLineOverlayParts()));
    const auto* lines = dynamic_cast<const zrf::DrawableGeo*>(display->GetLineOverlayParts()->part(0)->drawable());
    ASSERT_NE(nullptr, lines);
    ASSERT_NE(nullptr, lines->vertexArray());
    // The mapped scalar is 1 at each corner and crosses no level, so vertices here prove that the
    // lines were taken from the contour scalar.
    EXPECT_GT(lines->vertexArray()->size(), 0u);
    // The square's matrix is left at its default, and then no transform is attached.
    EXPECT_EQ(nullptr, display->GetLineOverlayParts()->part(0)->transform());
}

// The contour segments a cutting plane or an isosurface draws are charged on the frame set's one account: within
// what another holder's charge leaves they are drawn; with one unit less the level count is refused with an error,
// and the object draws no contour part and holds no charge. A display that goes takes its charge with it.
TEST_F(DerivedDisplay, ContourSegmentsOfPlanesAndIsosurfacesAreChargedOnTheAccount)
{
    AddLegend(DD_SCALAR);
    zrf::ref<XQScalarSettings> scalarSettings = new XQScalarSettings;
    scalarSettings->SetResultID(DD_SCALAR);
    m_frameSet->AddScalarSettings(scalarSettings.p());
    XQWorkBudget* budget = m_frameSet->GetWorkBudget();
    // The size of the whole account for an empty frame, from which the other holder's share is
    // worked out.
    const int64_t all = XQWorkBudget::ModelUnits(XQFrameWork());
    // Runs one kind of display through the limit. update rebuilds the display and returns its
    // number of contour parts. An ASSERT in this lambda leaves only the lambda, so the test goes
    // on with the next block.
    const auto check = [&](XQWorkBudget::Count kind, const std::function<size_t()>& update) {
        ASSERT_EQ(1u, update());
        const int64_t taken = budget->GetCharged(kind);
        ASSERT_GT(taken, 0);
        // The charge of this kind is the whole charge, so nothing left over from another display
        // can blur the arithmetic below.
        ASSERT_EQ(taken, budget->GetCharged());
        // Its address serves as the identity of a second holder; the value is not used.
        const int other = 0;
        for (const int64_t shortBy : {int64_t(0), int64_t(1)}) {
            SCOPED_TRACE(shortBy);
            // Leaves exactly taken - shortBy units. If taken were 4, the first pass leaves 4 and
            // the lines fit, while the second leaves 3 and they are refused. A new charge by the
            // same holder replaces its former one and is not added to it.
            budget->Charge(&other, XQWorkBudget::PLOTS_AND_CURVES, all - taken + shortBy);
            // Opened anew in each pass, so the error count covers this update only.
            zrf::LogCaptureScope capture;
            EXPECT_EQ(shortBy ? 0u : 1u, update());
            EXPECT_EQ(shortBy ? 0 : taken, budget->GetCharged(kind));
            int errors = 0;
            for (const zrf::String& line : capture.lines()) {
                errors += line.toStdString().find("The contour lines ask for") != std::string::npos ? 1 : 0;
            }
            // shortBy doubles as the expected count: no error when the lines fit, exactly one when
            // they are refused.
            EXPECT_EQ(shortBy, errors);
        }
        // Charging 0 gives the other holder's share back. Together with clearing the refusal this
        // restores the starting state, and the rebuild must then draw and charge the same amount
        // as at first.
        budget->Charge(&other, XQWorkBudget::PLOTS_AND_CURVES, 0);
        budget->ClearContourRefusal();
        ASSERT_EQ(1u, update());
        EXPECT_EQ(taken, budget->GetCharged());
    };

    {
        SCOPED_TRACE("cutting plane");
        const int index = AddPlane(1, false, XQVector(0, 5, 0), XQVector(0, 1, 0));
        m_frameSet->GetCutPlaneManager()->GetParameters(index)->SetContourLinesID(DD_SCALAR);
        std::unique_ptr<XQDisplayCutPlane> display = PlaneDisplay(index, DdContourSquare());
        XQCutPlaneAttributes attributes;
        // Leaves the contour lines as the only possible overlay part, so the part count tells
        // directly whether they were drawn.
        attributes.planeSurfaceVisible = false;
        check(XQWorkBudget::CUTTING_PLANE_CONTOUR_SEGMENTS, [&] {
            display->UpdateZrfParts(m_frameSet.p(), attributes, 0);
            return display->GetLineOverlayParts()->partCount();
        });
        // Destroying the display must return its units to the account, which the next block relies
        // on to start from zero.
        display.reset();
        EXPECT_EQ(0, budget->GetCharged());
    }
    {
        SCOPED_TRACE("isosurface");
        XQIsoSurfaceParameters params;
        params.SetID(3);
        params.SetContourLinesID(DD_SCALAR);
        auto display = std::make_unique<XQDisplayIsoSurface>();
        display->SetComputedParameters(params);
        display->AddFeatureExtractionResults(DdContourSquare());
        XQIsoSurfaceAttributes attributes;
        attributes.surfaceGeometryVisible = false;
        // An isosurface puts its contour part into the main list, unlike the cutting plane with
        // its overlay list, so the callback counts there.
        check(XQWorkBudget::ISOSURFACE_CONTOUR_SEGMENTS, [&] {
            display->UpdateZrfParts(m_frameSet.p(), attributes);
            return display->GetMainParts()->partCount();
        });
        display.reset();
        EXPECT_EQ(0, budget->GetCharged());
    }
}

TEST_F(DerivedDisplay, CutPlaneDrawStyleOverridesAndTransforms)
{
    const int index = AddPlane(1, false, XQVector(0, 5, 0), XQVector(0, 1, 0));
    XQFeatureExtractionResult* plain = DdSquare(5, 0, 10, 0, 10);
    XQFeatureExtractionResult* mirrored = DdSquare(5, 0, 10, 0, 10);
    // The override belongs to a different enumeration from the plane's own styles: its value 3
    // comes out as XQ_CPDS_OUTLINE below.
    mirrored->SetOverrideDrawStyle(static_cast<XQDrawStyle>(3));
    // A -1 in the first diagonal element mirrors x. The matrix is then no longer the identity, and
    // this is what gives the parts a transform.
    mirrored->m_transformationMatrix(0, 0) = -1.0;
    auto display = PlaneDisplay(index, plain);
    display->AddFeatureExtractionResults(mirrored);
    XQCutPlaneAttributes attributes;
    attributes.drawStyle = XQ_CPDS_SURFACE_MESH;
    display->UpdateZrfParts(m_frameSet.p(), attributes, 0);

    // The plain result follows the style of the attributes, while the override wins for the
    // mirrored one, both within one display.
    EXPECT_EQ(XQ_CPDS_SURFACE_MESH, display->FeatureExtractionDrawStyle(*plain));
    EXPECT_EQ(XQ_CPDS_OUTLINE, display->FeatureExtractionDrawStyle(*mirrored));
    EXPECT_EQ(nullptr, display->GetSurfacePart(plain)->transform());
    EXPECT_NE(nullptr, display->GetSurfacePart(mirrored)->transform());
    EXPECT_NE(nullptr, display->GetLinePart(mirrored)->transform());
    // The two results need different transforms, so their mesh lines cannot share one part. They
    // appear in the order in which the results were added.
    ASSERT_EQ(2u, display->GetLineOverlayParts()->partCount());
    EXPECT_EQ(nullptr, display->GetLineOverlayParts()->part(0)->transform());
    EXPECT_NE(nullptr, display->GetLineOverlayParts()->part(1)->transform());
    // The outline drawable of the override is lines only.
    const auto* outline = dynamic_cast<const zrf::DrawableGeo*>(display->GetSurfacePart(mirrored)->drawable());
    ASSERT_NE(nullptr, outline);
    // Without triangles the part named as surface draws the outline alone, though it is still
    // found through GetSurfacePart.
    EXPECT_EQ(0u, outline->triangleCount());
}

TEST_F(DerivedDisplay, CutPlaneEffectsPrioritiesAndHints)
{
    XQColorLegend* legend = AddLegend(DD_SCALAR);
    legend->SetUndefinedColor(XQByteColor(10, 20, 30), 255);
    const int index = AddPlane(1, false, XQVector(0, 5, 0), XQVector(0, 1, 0));
    m_frameSet->GetCutPlaneManager()->GetParameters(index)->SetMapScalarID(DD_SCALAR);
    // One result has mapped scalars and the other has none, so a single display has to build both
    // a fringe effect and a plain one.
    XQFeatureExtractionResult* mapped = DdSquare(5, 0, 10, 0, 10, {0, 10, 10, 0});
    XQFeatureExtractionResult* unmapped = DdSquare(5, 20, 30, 0, 10);
    auto display = PlaneDisplay(index, mapped);
    display->AddFeatureExtractionResults(unmapped);
    XQCutPlaneAttributes attributes;

    struct OpacityCase
    {
        float opacity;
        bool transparent;
    };
    // The limit is tested from both sides: 0.9985 still counts as transparent, while 0.999 itself
    // is already opaque. Transparent surfaces get priority 500000 and hint bit 1.
    for (const OpacityCase& c : {OpacityCase{0.9985f, true}, OpacityCase{0.999f, false}, OpacityCase{1.0f, false}}) {
        attributes.opacity = c.opacity;
        display->UpdateZrfParts(m_frameSet.p(), attributes, 0);
        // Fetched again in each pass, because the update before it builds the parts anew.
        zrf::Part* surface = display->GetSurfacePart(mapped);
        EXPECT_EQ(c.transparent ? 500000 : 0, surface->priority()) << c.opacity;
        EXPECT_EQ(c.transparent, (surface->visualHintFlags() & 1u) != 0) << c.opacity;
    }
    // Fringes on the mapped surface, the plain lines in the legend's undefined colour.
    zrf::Effect* fringes = display->GetSurfacePart(mapped)->effect();
    zrf::Effect* plain = display->GetSurfacePart(unmapped)->effect();
    EXPECT_NE(fringes, plain);
    // Fringes are looked up in a texture, so a texture binding tells the mapped effect from the
    // plain one.
    EXPECT_NE(nullptr, fringes->renderStateOfType(zrf::RenderState::TEXTURE_BINDINGS));
    EXPECT_EQ(nullptr, plain->renderStateOfType(zrf::RenderState::TEXTURE_BINDINGS));

    // Polygon offset: style 2, grid lines or a contour result add it; style 0 alone does not.
    struct OffsetCase
    {
        int style;
        bool gridLines;
        bool contours;
        bool offset;
    };
    // Each of the last three rows turns on one condition by itself, and the first row turns on
    // none, so a failing case names its cause.
    for (const OffsetCase& c : {OffsetCase{0, false, false, false}, OffsetCase{2, false, false, true},
                                OffsetCase{0, true, false, true}, OffsetCase{0, false, true, true}}) {
        // Works on a copy and sets it back, so the manager's plane keeps its own parameters.
        XQCutPlaneParameters p = display->GetComputedParameters();
        // The ID alone is enough for the offset: neither square carries a contour scalar, so no
        // lines are drawn in this case.
        p.SetContourLinesID(c.contours ? DD_SCALAR : XQResultID());
        display->SetComputedParameters(p);
        attributes.drawStyle = c.style;
        attributes.gridLinesVisible = c.gridLines;
        display->UpdateZrfParts(m_frameSet.p(), attributes, 0);
        EXPECT_EQ(c.offset, DdHasRenderState(display->GetSurfacePart(unmapped), zrf::RenderState::POLYGON_OFFSET))
            << c.style << c.gridLines << c.contours;
    }

    // Highlight marks the surfaces only.
    XQCutPlaneParameters withoutContours = display->GetComputedParameters();
    // The last case above left the contour ID set. It is cleared because the quick update at the
    // end of the test is expected to keep the parts only without contour lines.
    withoutContours.SetContourLinesID(XQResultID());
    display->SetComputedParameters(withoutContours);
    // Starts from default attributes again, since the loops above left an opacity, a style and
    // flags behind.
    attributes = XQCutPlaneAttributes();
    attributes.drawStyle = XQ_CPDS_SURFACE_MESH;
    attributes.highlight = true;
    display->UpdateZrfParts(m_frameSet.p(), attributes, 0);
    // Bit 2 is the highlight mark. The lines and the mesh are drawn over the same surface but must
    // not carry it.
    EXPECT_NE(0u, display->GetSurfacePart(unmapped)->visualHintFlags() & 2u);
    EXPECT_EQ(0u, display->GetLinePart(unmapped)->visualHintFlags() & 2u);
    EXPECT_EQ(0u, display->GetLineOverlayParts()->part(0)->visualHintFlags() & 2u);

    // After a legend change (no rebuild without contour lines) only the surface part of a result keeps
    // texture coordinates.
    zrf::Part* before = display->GetSurfacePart(mapped);
    // Refreshes the parts in place, and the equal pointer shows that nothing was rebuilt.
    display->QuickUpdate(XQ_QUT_CONTOUR_LINES, m_frameSet.p(), attributes, 0);
    EXPECT_EQ(before, display->GetSurfacePart(mapped));
    // Casts without a check, so it may be used only for parts whose drawable is a DrawableGeo.
    auto coords = [](zrf::Part* part) {
        return dynamic_cast<zrf::DrawableGeo*>(part->drawable())->textureCoordArray() != nullptr;
    };
    EXPECT_TRUE(coords(display->GetSurfacePart(mapped)));
    EXPECT_FALSE(coords(display->GetLinePart(mapped)));
}

TEST_F(DerivedDisplay, CutPlaneSourcePartColours)
{
    // The colours of the source parts are looked up through the part index of a result, so the
    // frame set needs an entry for both 0 and 1.
    m_frameSet->SetNumParts(2);
    m_frameSet->GetPartAttributes(0)->GetMaterial().SetColor(XQRGBColor(1, 0, 0));
    m_frameSet->GetPartAttributes(1)->GetMaterial().SetColor(XQRGBColor(0, 1, 0));
    const int index = AddPlane(1, false, XQVector(0, 5, 0), XQVector(0, 1, 0));
    XQFeatureExtractionResult* first = DdSquare(5, 0, 10, 0, 10, {}, 0);
    XQFeatureExtractionResult* second = DdSquare(5, 20, 30, 0, 10, {}, 1);
    XQFeatureExtractionResult* third = DdSquare(5, 40, 50, 0, 10, {}, 1);
    // Shares part index 1 with the second square, so a difference between those two can come only
    // from the override.
    third->SetOverrideSurfaceColor(XQByteColor(0, 0, 255));
    auto display = PlaneDisplay(index, first);
    display->AddFeatureExtractionResults(second);
    display->AddFeatureExtractionResults(third);
    XQCutPlaneAttributes attributes;
    display->UpdateZrfParts(m_frameSet.p(), attributes, 0);
    // Results with equal appearance share one effect object, so comparing effect pointers tells
    // whether they are coloured alike. The override splits the third square off.
    EXPECT_EQ(display->GetSurfacePart(first)->effect(), display->GetSurfacePart(second)->effect());
    EXPECT_NE(display->GetSurfacePart(first)->effect(), display->GetSurfacePart(third)->effect());
    attributes.useSourcePartColor = true;
    display->UpdateZrfParts(m_frameSet.p(), attributes, 0);
    // With source colours on, part 0 is red and part 1 is green, so the effect that was shared
    // before has to be split.
    EXPECT_NE(display->GetSurfacePart(first)->effect(), display->GetSurfacePart(second)->effect());
}

TEST_F(DerivedDisplay, CutPlaneClippingExemptsOwnPlaneOnBothPaths)
{
    // Planes a and c clip and b does not. Among the clip planes a is entry 0 and c is entry 1,
    // although c has index 2 in the manager.
    const int a = AddPlane(10, true, XQVector(0, 0, 0), XQVector(1, 0, 0));
    const int b = AddPlane(11, false, XQVector(0, 0, 0), XQVector(0, 1, 0));
    const int c = AddPlane(12, true, XQVector(0, 0, 0), XQVector(0, 0, 1));
    XQCutPlaneAttributes attributes;

    {
        // No active clipping: no uniform sets.
        zrf::ref<XQFrameSet> plainSet = new XQFrameSet;
        plainSet->ConfigureRenderingCapabilities(DerivedDisplayCaps(true));
        XQDisplayCutPlane display;
        display.AddFeatureExtractionResults(DdSquare(0, 0, 1, 0, 1));
        display.UpdateZrfParts(plainSet.p(), attributes, 0);
        EXPECT_EQ(nullptr, display.GetClippingUniforms());
        EXPECT_EQ(nullptr, display.GetGridVectorClippingUniforms());
        // -1 means that the display has no clip plane of its own.
        EXPECT_EQ(-1, display.GetOwnClipPlaneIndex());
    }
    ASSERT_TRUE(m_frameSet->IsAnyClippingActive());
    auto displayA = PlaneDisplay(a, DdSquare(0, 0, 1, 0, 1));
    auto displayB = PlaneDisplay(b, DdSquare(0, 0, 1, 0, 1));
    auto displayC = PlaneDisplay(c, DdSquare(0, 0, 1, 0, 1));
    for (auto* d : {displayA.get(), displayB.get(), displayC.get()}) {
        d->UpdateZrfParts(m_frameSet.p(), attributes, 0);
    }
    // The array has twelve entries with 1 for enabled. A section switches off only the entry of
    // its own plane; otherwise rounding could clip it away along the very plane it lies in.
    std::vector<int> expectA(12, 1);
    expectA[0] = 0;
    std::vector<int> expectC(12, 1);
    expectC[1] = 0;
    EXPECT_EQ(0, displayA->GetOwnClipPlaneIndex());
    EXPECT_EQ(expectA, DdEnableArray(displayA->GetClippingUniforms()));
    EXPECT_EQ(1, displayC->GetOwnClipPlaneIndex());
    EXPECT_EQ(expectC, DdEnableArray(displayC->GetClippingUniforms()));
    EXPECT_EQ(-1, displayB->GetOwnClipPlaneIndex());
    // Plane b clips nothing and needs no exemption, so its values equal those of the shared set.
    EXPECT_EQ(DdEnableArray(m_frameSet->GetSharedClippingUniformSet()), DdEnableArray(displayB->GetClippingUniforms()));
    EXPECT_EQ(m_frameSet->GetSharedClippingUniformSet()->count(), displayB->GetClippingUniforms()->count());
    // The own plane is recorded as the exemption of the section's parts.
    const zrf::Part* surfaceA = displayA->GetMainParts()->part(0);
    // The exemption is also noted in the source info, so it can be read from the part without its
    // uniforms.
    EXPECT_EQ(0, DdSourceInfo(surfaceA)->disableClippingAgainstPlaneIndex());
    EXPECT_EQ(-1, DdSourceInfo(displayB->GetMainParts()->part(0))->disableClippingAgainstPlaneIndex());

    // A clipping plane with grid vectors: no cutting plane clips its arrows.
    XQCutPlaneParameters withGrid = displayA->GetComputedParameters();
    // Set on a copy of the display's parameters, and followed by a grid, because the separate
    // uniforms for the arrows matter only when both are present.
    withGrid.SetMapVectorID(DD_VECTOR);
    displayA->SetComputedParameters(withGrid);
    displayA->SetGrid(new XQCutPlaneGrid(1, 1, false, true));
    displayA->UpdateZrfParts(m_frameSet.p(), attributes, 0);
    const std::vector<int> grid = DdEnableArray(displayA->GetGridVectorClippingUniforms());
    ASSERT_EQ(12u, grid.size());
    // Entries 0 and 1 are the planes a and c, and both are off for the arrows. Entry 2 belongs to
    // no cutting plane and stays on.
    EXPECT_EQ(0, grid[0]);
    EXPECT_EQ(0, grid[1]);
    EXPECT_EQ(1, grid[2]);

    // Fixed-function path: B carries the shared state, A a state with C only.
    m_frameSet->ConfigureRenderingCapabilities(DerivedDisplayCaps(false));
    displayA->SetGrid(nullptr);
    displayA->SetComputedParameters(*m_frameSet->GetCutPlaneManager()->GetParameters(a));
    displayA->UpdateZrfParts(m_frameSet.p(), attributes, 0);
    displayB->UpdateZrfParts(m_frameSet.p(), attributes, 0);
    const zrf::RenderState* stateB =
        displayB->GetMainParts()->part(0)->effect()->renderStateOfType(zrf::RenderState::CLIP_PLANES_FF);
    // Comparing addresses shows that b reuses the shared state and does not build a copy.
    EXPECT_EQ(m_frameSet->GetSharedRenderStateClipPlanes_FF(), stateB);
    const auto* stateA = dynamic_cast<const zrf::RenderStateClipPlanes_FF*>(
        displayA->GetMainParts()->part(0)->effect()->renderStateOfType(zrf::RenderState::CLIP_PLANES_FF));
    ASSERT_NE(nullptr, stateA);
    // This path has no enable flags; an exempted plane is simply left out of the state. Of a and
    // c, only c remains for display a.
    ASSERT_EQ(1u, stateA->planeCount());
    // Only the axis is compared, so the check does not depend on which way the stored normal
    // points.
    EXPECT_DOUBLE_EQ(1.0, std::fabs(stateA->plane(0).normal().z()));
}

// ---- Cutting-plane grid ----

TEST_F(DerivedDisplay, CutPlaneGridLattice)
{
    const XQBox box(XQVector(0, 0, -1), XQVector(10, 4, 1));
    XQCutPlaneParameters params;
    params.SetID(1);
    params.SetPos(XQVector(0, 0, 0));
    params.SetNormal(XQVector(0, 0, 1));
    XQDisplayCutPlane display;

    // A relative spacing is a fraction of the larger extent: 0.1 * 10 gives a step of 1.0. That
    // makes 10 / 1 + 1 = 11 columns and 4 / 1 + 1 = 5 rows.
    params.SetGridSpacing(0.1, true);
    ASSERT_TRUE(display.ComputeGrid(params, box));
    const XQCutPlaneGrid* grid = display.GetGrid();
    EXPECT_EQ(11, grid->m_numI);
    EXPECT_EQ(5, grid->m_numJ);
    EXPECT_DOUBLE_EQ(1.0, grid->m_points[1].x - grid->m_points[0].x);
    EXPECT_DOUBLE_EQ(1.0, grid->m_points[11].y - grid->m_points[0].y);

    const XQBox wide(XQVector(0, 0, -1), XQVector(10.5, 4, 1));
    // Here the spacing is a length. Ten whole steps of 1.0 fit into 10.5, and they are stretched
    // to 10.5 / 10 = 1.05 so that they fill the extent evenly.
    params.SetGridSpacing(1.0, false);
    ASSERT_TRUE(display.ComputeGrid(params, wide));
    EXPECT_EQ(11, display.GetGrid()->m_numI);
    EXPECT_DOUBLE_EQ(1.05, display.GetGrid()->m_points[1].x - display.GetGrid()->m_points[0].x);

    // An extent below one spacing: one column whose step is the spacing, every point finite.
    const XQBox thin(XQVector(0, 0, -1), XQVector(0.5, 4, 1));
    // No whole step fits into 0.5, so dividing the extent by the number of steps would divide by
    // zero. The spacing itself is used, and the single column lies half a step in, at 0.5.
    ASSERT_TRUE(display.ComputeGrid(params, thin));
    EXPECT_EQ(1, display.GetGrid()->m_numI);
    EXPECT_EQ(5, display.GetGrid()->m_numJ);
    EXPECT_DOUBLE_EQ(0.5, display.GetGrid()->m_points[0].x);
    EXPECT_TRUE(std::isfinite(display.GetGrid()->m_points[4].y));

    // A plane missing the box and a lattice over the bound keep the previous grid.
    const XQCutPlaneGrid* kept = display.GetGrid();
    XQCutPlaneParameters outside(params);
    // The box spans z from -1 to 1, so a plane at z = 5 has no section with it.
    outside.SetPos(XQVector(0, 0, 5));
    EXPECT_FALSE(display.ComputeGrid(outside, box));
    {
        zrf::LogCaptureScope capture("orv.zrf.unstruct");
        XQCutPlaneParameters dense(params);
        // A step of 0.0001 asks for about 100,000 by 40,000 points, some four billion. The lattice
        // is refused and the single message names the bound.
        dense.SetGridSpacing(1e-4, false);
        EXPECT_FALSE(display.ComputeGrid(dense, box));
        ASSERT_EQ(1u, capture.messages().size());
        EXPECT_NE(zrf::String::npos, capture.messages()[0].find(zrf::String("16777216")));
    }
    EXPECT_EQ(kept, display.GetGrid());

    // A normal along x uses the fixed rotation; the points lie in the plane.
    XQCutPlaneParameters alongX(params);
    alongX.SetPos(XQVector(3, 0, 0));
    alongX.SetNormal(XQVector(1, 0, 0));
    alongX.SetGridSpacing(0.25, true);
    ASSERT_TRUE(display.ComputeGrid(alongX, XQBox(XQVector(0, 0, 0), XQVector(10, 4, 2))));
    for (int k = 0; k < display.GetGrid()->m_points.GetNumItems(); ++k) {
        // Each point has to lie in x = 3, with a small tolerance for the rotation arithmetic.
        EXPECT_NEAR(3.0, display.GetGrid()->m_points[k].x, 1e-12);
    }
}

TEST_F(DerivedDisplay, CutPlaneGridSamplingVectorsAndLines)
{
    AddVectorSettings(DD_VECTOR);
    const int index = AddPlane(1, false, XQVector(0, 0, 0), XQVector(0, 0, 1));
    XQCutPlaneParameters* params = m_frameSet->GetCutPlaneManager()->GetParameters(index);
    params->SetMapVectorID(DD_VECTOR);
    // Set in the manager's parameters before PlaneDisplay and ComputeGrid use them, so both work
    // with a step of 1.0.
    params->SetGridSpacing(1.0, false);
    // Two overlapping squares in z = 0 (built in y and rotated by swapping): the first one decides.
    auto square = [](double x0, double x1, std::vector<double> values) {
        // DdSquare builds in a plane of constant y. Moving z into y and setting z to 0 lays the
        // square into the plane z = 0 and leaves its triangles as they are.
        XQFeatureExtractionResult* r = DdSquare(0, x0, x1, 0, 4, values);
        for (size_t v = 0; v < r->m_vertices->size(); ++v) {
            zrf::Vec3f& p = (*r->m_vertices)[v];
            p = zrf::Vec3f(p.x(), p.z(), 0.0f);
        }
        return r;
    };
    // The squares overlap for x between 4 and 6. They differ in scalar, in vector direction and in
    // vector length, so a sample reveals which square it came from.
    XQFeatureExtractionResult* first = square(0, 6, {1.0, 2.0});
    XQFeatureExtractionResult* second = square(4, 10, {7.0, 7.0});
    DdAddVectors(first, XQVector(1, 0, 0));
    DdAddVectors(second, XQVector(0, 3, 0));
    // The order of adding matters: where results overlap, the one added first supplies the sample.
    auto display = PlaneDisplay(index, first);
    display->AddFeatureExtractionResults(second);
    ASSERT_TRUE(display->ComputeGrid(*params, XQBox(XQVector(0, 0, -1), XQVector(10, 4, 1))));
    const XQCutPlaneGrid& grid = *display->GetGrid();
    ASSERT_EQ(11, grid.m_numI);
    // Point (4.5, 0.5): in the first square's lower triangle (per-element value 1) and in the second one.
    const int shared = 0 * 11 + 4;
    EXPECT_EQ(1, grid.m_pointFlags[shared]);
    EXPECT_DOUBLE_EQ(1.0, (*grid.m_scalars)[shared]);
    EXPECT_NEAR(1.0, (*grid.m_vectors)[shared].x, 1e-12);
    // Column 8 is x = 8.5, which only the second square covers.
    EXPECT_DOUBLE_EQ(7.0, (*grid.m_scalars)[8]);
    EXPECT_EQ(0, grid.m_pointFlags[10]); // 10.5 lies outside both

    XQRealMinMax range;
    EXPECT_TRUE(display->GetVectorMinMax(DD_VECTOR, &range));

    XQCutPlaneAttributes attributes;
    attributes.gridLinesVisible = true;
    display->UpdateZrfParts(m_frameSet.p(), attributes, 0);
    ASSERT_NE(nullptr, display->GetGridVectorPart());
    EXPECT_EQ(zrf::String("Cutplane RegGrid Vector ID: 1"), display->GetGridVectorPart()->name());
    EXPECT_EQ(zrf::String("CutPlane ID: 1 - Grid Lines"), display->GetLineOverlayParts()->part(0)->name());

    // Filtering drops the vectors outside the visible range.
    XQVectorSettings* settings = m_frameSet->GetVectorSettings(DD_VECTOR);
    // The vectors of the first square have length 1 and fall outside 2..5, while those of the
    // second have length 3 and stay.
    settings->SetVisibleRange(2.0, 5.0);
    settings->EnableFiltering(true);
    display->UpdateZrfParts(m_frameSet.p(), attributes, 0);
    ASSERT_NE(nullptr, display->GetGridVectorPart());
    const auto* arrows = dynamic_cast<const zrf::DrawableVectors*>(display->GetGridVectorPart()->drawable());
    ASSERT_NE(nullptr, arrows);
    // The columns 4.5 and 5.5 are inside the second square too, but they were sampled from the
    // first one and are dropped with it. The row at 4.5 lies outside both squares.
    EXPECT_EQ(4u * 4u, arrows->vectorCount()); // columns 6.5 .. 9.5, rows 0.5 .. 3.5 of the second square

    // One flagged point draws no grid line.
    XQDisplayCutPlane lonely;
    lonely.SetComputedParameters(*params);
    auto* single = new XQCutPlaneGrid(2, 2, false, false);
    // A grid line needs two neighbouring points that are both flagged, so a single flag in the 2
    // by 2 grid leaves nothing to draw.
    single->m_pointFlags[0] = 1;
    lonely.SetGrid(single);
    lonely.UpdateZrfParts(m_frameSet.p(), attributes, 0);
    EXPECT_EQ(0u, lonely.GetLineOverlayParts()->partCount());
}

// ---- Isosurfaces, isovolumes, cut surfaces ----

TEST_F(DerivedDisplay, IsoSurfacePartsEffectsAndQuickUpdates)
{
    AddLegend(DD_SCALAR);
    XQIsoSurfaceParameters params;
    params.SetID(3);
    params.SetMapScalarID(DD_SCALAR);
    XQDisplayIsoSurface display;
    display.SetComputedParameters(params);
    XQFeatureExtractionResult* square = DdSquare(5, 0, 10, 0, 10, {0, 10, 10, 0});
    display.AddFeatureExtractionResults(square);
    XQIsoSurfaceAttributes attributes;

    attributes.visible = false;
    attributes.drawStyle = XQ_CPDS_OUTLINE;
    display.UpdateZrfParts(m_frameSet.p(), attributes);
    EXPECT_EQ(0u, display.GetMainParts()->partCount());
    // A hidden isosurface has no parts and so no valid bounding box, but its draw style is
    // recorded all the same.
    EXPECT_FALSE(display.GetBoundingBox().IsValid());
    EXPECT_EQ(XQ_CPDS_OUTLINE, display.GetBuiltDrawStyle());

    attributes.visible = true;
    attributes.drawStyle = XQ_CPDS_SURFACE_MESH;
    display.UpdateZrfParts(m_frameSet.p(), attributes);
    EXPECT_EQ((std::vector<zrf::String>{"Iso ID: 3, FER: 0 : Surface", "Iso ID: 3, FER: 0 : Surface lines"}),
              DdPartNames(display.GetMainParts()));
    // The mesh is kept in a list of its own, apart from the surface and its lines.
    EXPECT_EQ(std::vector<zrf::String>{"Isosurface Mesh ID: 3"}, DdPartNames(display.GetMeshParts()));
    zrf::Part* surface = display.GetSurfacePart(square);
    EXPECT_TRUE(DdHasRenderState(surface, zrf::RenderState::POLYGON_OFFSET));
    EXPECT_TRUE(DdHasRenderState(surface, zrf::RenderState::TEXTURE_BINDINGS));
    EXPECT_EQ(XQ_ENTITY_ISOSURFACE, DdSourceInfo(surface)->entityType());
    EXPECT_EQ(3, DdSourceInfo(surface)->entityId());

    // The values lie on either side of the 0.999 limit. A quick update of the effects changes the
    // existing part, so the pointer taken before the loop is still the right one to check.
    for (float opacity : {0.5f, 0.9995f}) {
        attributes.opacity = opacity;
        display.QuickUpdate(XQ_QUT_EFFECTS, m_frameSet.p(), attributes);
        EXPECT_EQ(opacity < 0.999f ? 500000 : 0, surface->priority());
        EXPECT_EQ(opacity < 0.999f, (surface->visualHintFlags() & 1u) != 0);
    }

    // Task 5 without contour lines keeps the parts; with them everything is rebuilt.
    display.QuickUpdate(XQ_QUT_CONTOUR_LINES, m_frameSet.p(), attributes);
    EXPECT_EQ(surface, display.GetSurfacePart(square));
    // The parameters are set again after the change, as the display does not see edits to the
    // local object. With a contour ID the same quick update has to rebuild.
    params.SetContourLinesID(DD_SCALAR);
    display.SetComputedParameters(params);
    display.QuickUpdate(XQ_QUT_CONTOUR_LINES, m_frameSet.p(), attributes);
    EXPECT_NE(surface, display.GetSurfacePart(square));

    // Hidden geometry: no surface parts.
    attributes.surfaceGeometryVisible = false;
    // The object is still visible; only its surface geometry is switched off, and the part lookup
    // then gives null.
    display.UpdateZrfParts(m_frameSet.p(), attributes);
    EXPECT_EQ(nullptr, display.GetSurfacePart(square));
}

TEST_F(DerivedDisplay, IsoVolumeTextureImageCoordinates)
{
    zrf::ref<XQRGBImage> image = new XQRGBImage;
    image->Alloc(2, 2, true);
    XQIsoVolumeAttributes attributes;
    attributes.SetTextureImage(image.p());
    XQIsoVolumeParameters params;
    params.SetID(2);
    XQDisplayIsoVolume display;
    display.SetComputedParameters(params);
    XQFeatureExtractionResult* square = DdSquare(5, 0, 10, 0, 10);
    display.AddFeatureExtractionResults(square);
    // Fetches the part on each call, so it reports the current drawable after an update as well.
    auto coords = [&display, square]() {
        const auto* geo = dynamic_cast<const zrf::DrawableGeo*>(display.GetSurfacePart(square)->drawable());
        return geo->textureCoordArray() != nullptr;
    };

    display.UpdateZrfParts(m_frameSet.p(), attributes);
    EXPECT_EQ(zrf::String("Iso ID: 2, FER: 0 : Volume"), display.GetSurfacePart(square)->name());
    EXPECT_EQ(zrf::String("Iso ID: 2, FER: 0 : Volume lines"), display.GetLinePart(square)->name());
    EXPECT_TRUE(coords());
    EXPECT_TRUE(DdHasRenderState(display.GetSurfacePart(square), zrf::RenderState::TEXTURE_BINDINGS));
    // The default style draws no mesh over the volume, so the surface needs no offset.
    EXPECT_FALSE(DdHasRenderState(display.GetSurfacePart(square), zrf::RenderState::POLYGON_OFFSET));
    EXPECT_EQ(XQ_ENTITY_ISOVOLUME, DdSourceInfo(display.GetSurfacePart(square))->entityType());

    // A legend change gives the untinted volume its image coordinates back, and never rebuilds.
    zrf::Part* volume = display.GetSurfacePart(square);
    AddLegend(DD_SCALAR);
    // Names a scalar although the square has none, so the volume stays uncoloured by fringes and
    // its image has to remain in use after the legend change.
    params.SetMapScalarID(DD_SCALAR);
    display.SetComputedParameters(params);
    display.QuickUpdate(XQ_QUT_CONTOUR_LINES, m_frameSet.p(), attributes);
    EXPECT_EQ(volume, display.GetSurfacePart(square));
    EXPECT_TRUE(coords());

    attributes.drawStyle = XQ_CPDS_OUTLINE;
    display.UpdateZrfParts(m_frameSet.p(), attributes);
    // The outline has lines only, and image coordinates are of no use to them.
    EXPECT_FALSE(coords());
}

TEST_F(DerivedDisplay, IsoVolumeVectorsStayOutOfShaderClipping)
{
    AddVectorSettings(DD_VECTOR);
    // Turns clipping on without a cutting plane, so there is no own plane involved and the surface
    // must simply receive the uniforms.
    m_frameSet->SetViewClippingActive(true, false);
    ASSERT_TRUE(m_frameSet->IsAnyClippingActive());
    XQIsoVolumeParameters params;
    params.SetID(1);
    params.SetMapVectorID(DD_VECTOR);
    XQDisplayIsoVolume display;
    display.SetComputedParameters(params);
    XQFeatureExtractionResult* square = DdSquare(5, 0, 10, 0, 10);
    DdAddVectors(square, XQVector(0, 1, 0));
    display.AddFeatureExtractionResults(square);
    display.UpdateZrfParts(m_frameSet.p(), XQIsoVolumeAttributes());
    zrf::ModelBasicList* main = display.GetMainParts();
    // Surface, lines and vectors in this order, which makes index 2 the vector part examined
    // below.
    ASSERT_EQ(3u, main->partCount());
    EXPECT_EQ(zrf::String("Iso Vector ID: 1, FER: 0 : Volume"), main->part(2)->name());
    // Without a uniform set the shader clipping does not reach the arrows, while the surface of
    // the same volume has one.
    EXPECT_EQ(nullptr, main->part(2)->effect()->uniformSet());
    EXPECT_NE(nullptr, display.GetSurfacePart(square)->effect()->uniformSet());
}

TEST_F(DerivedDisplay, CutSurfacePartsByStyle)
{
    AddLegend(DD_SCALAR);
    zrf::ref<XQIFS> ifs = new XQIFS;
    const int quad[4] = {0, 1, 2, 3};
    // One polygon over the four nodes added below, in the same order.
    ifs->AddGrowPolygon(quad, 4, 0);
    zrf::ref<XQNodes> nodes = new XQNodes;
    nodes->AddGrow(XQVector(0, 0, 1));
    nodes->AddGrow(XQVector(1, 0, 1));
    nodes->AddGrow(XQVector(1, 1, 1));
    nodes->AddGrow(XQVector(0, 1, 1));
    XQCutSurfaceParameters params;
    params.SetID(4);
    params.SetIFS(ifs.p());
    params.SetNodes(nodes.p());
    XQDisplayCutSurface display;
    display.SetComputedParameters(params);
    XQCutSurfaceAttributes attributes;

    // A cut surface that is not shown must have none of its three parts, so each getter returns
    // null.
    attributes.show = false;
    display.UpdateZrfParts(m_frameSet.p(), attributes);
    EXPECT_EQ(nullptr, display.GetSurfacePart());
    EXPECT_EQ(nullptr, display.GetMeshPart());
    EXPECT_EQ(nullptr, display.GetVectorPart());

    attributes.show = true;
    attributes.drawStyle = XQ_CPDS_SURFACE_OUTLINE_MESH;
    attributes.opacity = 0.5f;
    params.SetMapScalarID(DD_SCALAR);
    display.SetComputedParameters(params);
    // The result belongs to the display and is filled by hand with one value per node. The pointer
    // is used again further down to change the matrix.
    XQFeatureExtractionResult* result = display.GetFeatureExtractionResults();
    result->m_mapScalarResult = XQExtractionTestModels::ScalarResult(XQFEM_RESMAPPING_NODES, {0.0, 2.0, 4.0, 6.0});
    display.UpdateZrfParts(m_frameSet.p(), attributes);
    zrf::Part* surface = display.GetSurfacePart();
    ASSERT_NE(nullptr, surface);
    EXPECT_EQ(zrf::String("Cut surface ID: 4 : Surface"), surface->name());
    EXPECT_TRUE(DdHasRenderState(surface, zrf::RenderState::TEXTURE_BINDINGS));
    // The outline mesh is drawn over the surface, so the surface is offset in depth to keep the
    // two from fighting.
    EXPECT_TRUE(DdHasRenderState(surface, zrf::RenderState::POLYGON_OFFSET));
    EXPECT_EQ(500000, surface->priority());
    EXPECT_NE(0u, surface->visualHintFlags() & 1u);
    EXPECT_EQ(XQ_ENTITY_CUT_SURFACE, DdSourceInfo(surface)->entityType());
    ASSERT_NE(nullptr, display.GetMeshPart());
    EXPECT_EQ(zrf::String("Cut surface Outline Mesh ID: 4"), display.GetMeshPart()->name());
    EXPECT_EQ(surface->transform(), display.GetMeshPart()->transform());

    // A result matrix other than the identity replaces the surface transform on surface and mesh.
    zrf::Transform* surfaceTransform = surface->transform();
    // Element (1, 3) is the y translation, so the matrix now shifts by 2 in y and is no longer the
    // identity.
    result->m_transformationMatrix(1, 3) = 2.0;
    display.UpdateZrfParts(m_frameSet.p(), attributes);
    EXPECT_NE(nullptr, display.GetSurfacePart()->transform());
    // Surface and mesh share one transform object; with different ones the mesh would separate
    // from the surface.
    EXPECT_EQ(display.GetSurfacePart()->transform(), display.GetMeshPart()->transform());
    EXPECT_NE(surfaceTransform, display.GetSurfacePart()->transform());

    // A texture image without sampled scalars: textured triangles with coordinates.
    zrf::ref<XQRGBImage> image = new XQRGBImage;
    image->Alloc(2, 2, true);
    attributes.SetTextureImage(image.p());
    // Clears the mapped scalar in the parameters. The sampled values are still in the result, but
    // without the ID the image is used for the texture.
    params.SetMapScalarID(XQResultID());
    display.SetComputedParameters(params);
    attributes.drawStyle = XQ_CPDS_SURFACE;
    display.UpdateZrfParts(m_frameSet.p(), attributes);
    const auto* geo = dynamic_cast<const zrf::DrawableGeo*>(display.GetSurfacePart()->drawable());
    EXPECT_NE(nullptr, geo->textureCoordArray());
    EXPECT_TRUE(DdHasRenderState(display.GetSurfacePart(), zrf::RenderState::TEXTURE_BINDINGS));
}
