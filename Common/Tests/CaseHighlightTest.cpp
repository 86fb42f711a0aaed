// The selection highlight of a case, read back from its selection markup model: node, element and
// element-node markers with their labels, picks on a cutting plane, the rotation-point marker, picks of
// another state and picks that the data no longer holds.

#include "cmxCase.h"

#include "CaseTestModel.h"
#include "CommonTestSupport.h"
#include "MarkupTestSupport.h"

#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/Element.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PartSettings.h"

#include "OrvCore/Constants.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Ray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using cmx::Case;
using cmx::SelectionManager;
using cmxtest::CaseTestOptions;
using orv::PtrRef;
using orv::Vec3d;
using orv::ug::HitItem;

namespace {

// A point marker alternates white with the point blue. An element highlight draws white faces with
// points in the element blue, and that blue also replaces the point blue when an element pick on a
// cutting plane is drawn as a point.
const orv::Color3f highlightWhite(1.0f, 1.0f, 1.0f);
const orv::Color3f highlightPointBlue(0.6f, 0.6f, 0.8f);
const orv::Color3f highlightElementBlue(0.8f, 0.8f, 0.9f);

// Each test calls build() first, because pick() and hit() both work on testCase. A hit belongs to
// the state shown when it was made, so a test that changes the frame before calling hit() gets a
// hit in the new state, while a hit made earlier refers to the old one.
class CaseHighlightTest : public ::testing::Test
{
protected:
    void SetUp() override { cmxtest::startComponents(); }
    // The pick mode is static and outlives the fixture. Without this reset, the mode of one test
    // would still be set when the next one starts.
    void TearDown() override { SelectionManager::setPickObjectType(SelectionManager::PARTS); }

    // Builds the case, stores the hit in the given pick mode and rebuilds the highlight.
    cmxtest::MarkupParts pick(SelectionManager::PickObjectType type, const HitItem& hit)
    {
        // The mode and the hit must both be in place before the update, since the same hit gives a
        // different highlight in each mode. The markup is read back only after the update has
        // rebuilt it.
        SelectionManager::setPickObjectType(type);
        testCase->selectionManager()->setHitItem(hit);
        testCase->updateSelectionHighlight();
        return cmxtest::markupParts(*testCase->selectionMarkupModel());
    }

    void build(const CaseTestOptions& options = CaseTestOptions())
    {
        testCase = cmxtest::buildTestCase(options);
        // A fatal gtest assertion needs a function that returns void, so the case is handed over
        // through the member and not as a return value.
        ASSERT_TRUE(testCase.notNull());
    }

    // The element, node and local node indices count from 0, while labels without ids count from
    // 1: node index 12 is shown as "Node #13".
    HitItem hit(int partId, size_t elementIndex, size_t nodeIndex, size_t localNodeIndex = 0)
    {
        return cmxtest::caseTestHit(*testCase->model(), partId, elementIndex, nodeIndex, localNodeIndex);
    }

    // A second build() replaces the case, so model pointers and hits taken from the earlier one
    // must not be used with the new one.
    PtrRef<Case> testCase;
};

// The single label of a point marker, with the marker's four points checked at its position: the point-marker
// colours, or the element colours for an element highlight drawn as a point.
std::wstring highlightPointLabel(const cmxtest::MarkupParts& parts, const Vec3d& position,
                                 const orv::Color3f& secondColor = highlightPointBlue)
{
    // The expected colours alternate by index: points 0 and 2 have the second colour, points 1 and
    // 3 are white. All four lie at the same position.
    EXPECT_EQ(4u, parts.points.size());
    for (size_t i = 0; i < parts.points.size(); ++i)
    {
        EXPECT_TRUE(cmxtest::sameColor(i % 2 == 0 ? secondColor : highlightWhite, parts.points[i]->color()));
        EXPECT_TRUE(cmxtest::nearPoint(position, parts.points[i]->vertices().at(0), 1e-6));
    }
    EXPECT_EQ(1u, parts.labels.size());
    // The check above does not end the function, so this return keeps the label access below
    // within range. The empty text then fails the caller's comparison as well.
    if (parts.labels.size() != 1) return std::wstring();
    EXPECT_TRUE(cmxtest::nearPoint(position, parts.labels[0]->position(0), 1e-6));
    return parts.labelTexts()[0];
}

Vec3d highlightMean(const std::vector<Vec3d>& points)
{
    // The sum relies on a default Vec3d being zero, and the division needs at least one point.
    Vec3d sum;
    for (const Vec3d& p : points) sum = sum + p;
    return sum / static_cast<double>(points.size());
}

} // namespace

TEST_F(CaseHighlightTest, NodeLabelsNameThePositionShownAndTheFringesValue)
{
    build();
    // The expected values of the node scalar in the first state all fit node index / 24: node 12
    // gives 0.5 here, and node 22 gives 0.916667 in the element-node test.
    EXPECT_EQ(std::wstring(L"Node #13 (1, 2, 3)\nScalar: 0.5"),
              highlightPointLabel(pick(SelectionManager::NODES, hit(cmxtest::CASE_BAR, 0, 12)), Vec3d(1, 2, 3)));

    // Per element node: the mean over the elements using the node; per element: the node average.
    testCase->model()->modelSpec().setFringesResultId(cmxtest::CASE_ELEMENT_NODE_SCALAR);
    // A new fringes id is followed by a full update, so that the shown results are built for the
    // scalar the label will look up. AMissingFringesResultDropsOnlyTheScalarLine leaves this step
    // out on purpose.
    testCase->model()->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
    EXPECT_EQ(std::wstring(L"Node #13 (1, 2, 3)\nScalar: 120.5 (interpolated)"),
              highlightPointLabel(pick(SelectionManager::NODES, hit(cmxtest::CASE_BAR, 0, 12)), Vec3d(1, 2, 3)));
    testCase->model()->modelSpec().setFringesResultId(cmxtest::CASE_ELEMENT_SCALAR);
    testCase->model()->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
    // 12.5 lies midway between 12 and 13, which fits a per-element value of 10 + element index
    // averaged over elements 2 and 3. Element 4 has 14 on the same scale.
    EXPECT_EQ(std::wstring(L"Node #13 (1, 2, 3)\nScalar: 12.5 (interpolated)"),
              highlightPointLabel(pick(SelectionManager::NODES, hit(cmxtest::CASE_BAR, 0, 12)), Vec3d(1, 2, 3)));

    // With ids, displaced by (0.5, 0, 0) in state 2 and moved by (0, 0, 10): the id and the shown position.
    CaseTestOptions options;
    options.withIds = true;
    options.transformation = true;
    options.displacementResultId = cmxtest::CASE_DISPLACEMENT;
    build(options);
    // The frame changes before hit() is called, so the pick belongs to the second state. The label
    // then shows 1.5, the first state's 0.5 plus 1, and the position is (1 + 0.5, 2, 3 + 10).
    testCase->model()->setCurrentFrameIndex(1);
    EXPECT_EQ(std::wstring(L"Node 112 (1.5, 2, 13)\nScalar: 1.5"),
              highlightPointLabel(pick(SelectionManager::NODES, hit(cmxtest::CASE_BAR, 0, 12)), Vec3d(1.5, 2, 13)));
    EXPECT_EQ(std::vector<int>{1}, static_cast<cmxtest::CaseTestGridModel*>(testCase->model())->actions);
}

TEST_F(CaseHighlightTest, ElementNodeMarkerLiesAQuarterTowardsTheCentre)
{
    build();
    // Element 4 of the bar uses nodes 16 to 23; its local node 2 is node 22.
    const std::vector<unsigned int> barElement4{16, 20, 22, 18, 17, 21, 23, 19};
    std::vector<Vec3d> corners;
    for (unsigned int n : barElement4) corners.push_back(cmxtest::caseBarNode(n));
    std::vector<Vec3d> face;
    // The surface lists local node numbers, so each one goes through corners to reach a position
    // of this element.
    for (unsigned int local : orv::ug::Element::elementSurface(orv::ug::Element::HEXAHEDRONS, 0)) face.push_back(corners[local]);
    const Vec3d node22 = cmxtest::caseBarNode(22);

    struct MarkerCase
    {
        const char* name;
        int partId;
        size_t element;
        size_t node;
        size_t localNode;
        size_t localSurface;
        Vec3d position;
        Vec3d centre;
        const wchar_t* label;
    };
    // The centre depends on what was hit: the mean of the face for a surface hit, and the mean of
    // the element's nodes when no surface is given. The beam's marker thus lies at (11.75, 0, 0).
    // The beam_3 centre has y = 1/3, so it is not simply the middle between its ends. For the
    // point element, centre and position coincide and the marker does not move.
    const std::vector<MarkerCase> cases = {
        {"surface hit", cmxtest::CASE_BAR, 4, 22, 2, 0, node22, highlightMean(face), L"Element #5.3\nScalar: 0.916667"},
        {"volume hit without surface", cmxtest::CASE_BAR, 4, 22, 2, orv::UNDEFINED_SIZE_T, node22, highlightMean(corners),
         L"Element #5.3\nScalar: 0.916667"},
        {"beam", cmxtest::CASE_LINES, 0, 1, 1, orv::UNDEFINED_SIZE_T, Vec3d(12, 0, 0), Vec3d(11, 0, 0), L"Element #1.2\nScalar: 0.0416667"},
        {"beam_3", cmxtest::CASE_LINES, 1, 0, 0, orv::UNDEFINED_SIZE_T, Vec3d(10, 0, 0), Vec3d(11, 1.0 / 3.0, 0),
         L"Element #2.1\nScalar: 0"},
        {"point", cmxtest::CASE_LINES, 2, 3, 0, orv::UNDEFINED_SIZE_T, Vec3d(10, 2, 0), Vec3d(10, 2, 0), L"Element #3.1\nScalar: 0.125"},
    };
    for (const MarkerCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        HitItem h = hit(c.partId, c.element, c.node, c.localNode);
        // This index decides between face centre and element centre, so each row sets it
        // explicitly, also to undefined.
        h.setElementLocalSurfaceIndex(c.localSurface);
        const Vec3d marker = c.position + (c.centre - c.position) * 0.25;
        EXPECT_EQ(std::wstring(c.label), highlightPointLabel(pick(SelectionManager::ELEMENT_NODES, h), marker));
    }

    // The value at the element node, or the node average of a per-element result.
    const struct
    {
        int resultId;
        const wchar_t* label;
    } scalarCases[] = {{cmxtest::CASE_ELEMENT_NODE_SCALAR, L"Element #5.3\nScalar: 134"},
                       {cmxtest::CASE_ELEMENT_SCALAR, L"Element #5.3\nScalar: 14 (interpolated)"}};
    for (const auto& c : scalarCases)
    {
        testCase->model()->modelSpec().setFringesResultId(c.resultId);
        testCase->model()->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
        HitItem h = hit(cmxtest::CASE_BAR, 4, 22, 2);
        h.setElementLocalSurfaceIndex(0);
        const Vec3d marker = node22 + (highlightMean(face) - node22) * 0.25;
        EXPECT_EQ(std::wstring(c.label), highlightPointLabel(pick(SelectionManager::ELEMENT_NODES, h), marker));
    }
}

TEST_F(CaseHighlightTest, ElementLabelsAndShapes)
{
    build();
    const struct
    {
        int resultId;
        const wchar_t* label;
    } cases[] = {
        {cmxtest::CASE_NODE_SCALAR, L"Element #5\nScalar: 0.8125 (interpolated)"},
        {cmxtest::CASE_ELEMENT_SCALAR, L"Element #5\nScalar: 14"},
        {cmxtest::CASE_ELEMENT_NODE_SCALAR, L"Element #5\nScalar: 135.5 (interpolated)"},
        {-1, L"Element #5"},
    };
    // Element 4 uses nodes 16 to 23, so the node scalar averages to 19.5 / 24 = 0.8125, and its
    // element-node values 132 to 139 average to 135.5. Only the per-element result is shown
    // without "(interpolated)", and with the id -1 the scalar line is absent.
    for (const auto& c : cases)
    {
        testCase->model()->modelSpec().setFringesResultId(c.resultId);
        testCase->model()->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
        const cmxtest::MarkupParts parts = pick(SelectionManager::ELEMENTS, hit(cmxtest::CASE_BAR, 4, 22));
        EXPECT_EQ(std::vector<std::wstring>{c.label}, parts.labelTexts());
        EXPECT_EQ(6u, parts.triangles.size());
        // 48 fits two points at each of the 4 corners of the 6 faces, with corners shared by
        // several faces counted once per face.
        EXPECT_EQ(48u, parts.points.size());
        EXPECT_TRUE(cmxtest::sameColor(highlightWhite, parts.triangles.at(0)->color()));
        EXPECT_TRUE(cmxtest::sameColor(highlightElementBlue, parts.points.at(0)->color()));
    }

    // Element ids name the element; the transformed coordinates are drawn.
    CaseTestOptions options;
    options.withIds = true;
    options.transformation = true;
    build(options);
    const cmxtest::MarkupParts plate = pick(SelectionManager::ELEMENTS, hit(cmxtest::CASE_PLATE, 0, 0));
    // The plate's value fits nodes 0 to 3: their mean 1.5 / 24 is 0.0625.
    EXPECT_EQ(std::vector<std::wstring>{L"Element 500\nScalar: 0.0625 (interpolated)"}, plate.labelTexts());
    // This check is fatal because the next line indexes the first triangle part directly.
    ASSERT_EQ(1u, plate.triangles.size());
    EXPECT_EQ(Vec3d(20, 0, 10), plate.triangles[0]->vertices().at(0));
    EXPECT_EQ(4u, plate.lines.size());
}

TEST_F(CaseHighlightTest, PicksOnACuttingPlane)
{
    for (int vectorId : {-1, cmxtest::CASE_VECTOR})
    {
        SCOPED_TRACE(vectorId);
        CaseTestOptions options;
        options.cuttingPlane = true;
        options.cuttingPlaneVectorId = vectorId;
        build(options);
        orv::Ray ray;
        // The ray starts 0.2 above the plane and runs down onto it at z = 3.5. The item type is
        // checked below, since a hit on a part would test a different highlight.
        ray.setOrigin(Vec3d(0.5, 2.5, 3.7));
        ray.setDirection(Vec3d(0, 0, -1));
        HitItem planeHit;
        ASSERT_TRUE(testCase->model()->rayIntersect(ray, &planeHit));
        ASSERT_EQ(HitItem::CUTTING_PLANE, planeHit.itemType());

        const cmxtest::MarkupParts parts = pick(SelectionManager::ELEMENTS, planeHit);
        const std::wstring label = highlightPointLabel(parts, planeHit.intersectionPoint(), highlightElementBlue);
        // find() returning 0 means that the label starts with the coordinates. The lines after
        // them are left open here, apart from the vector checked below.
        EXPECT_EQ(0u, label.find(L"Coord: (0.5, 2.5, 3.5)")) << std::string(label.begin(), label.end());
        // Comparing two truth values covers both rounds of the loop: the vector line must be there
        // when a vector result is set and must be missing otherwise.
        EXPECT_EQ(vectorId != -1, label.find(L"\nVector: (1, 0, 0)") != std::wstring::npos);
        // The line above would also pass without a vector result if some other vector were shown.
        // This one rules out a vector line with any value.
        EXPECT_EQ(vectorId != -1, label.find(L"\nVector: (") != std::wstring::npos);

        // In parts mode the plane itself is highlighted; nothing is drawn.
        pick(SelectionManager::PARTS, planeHit);
        EXPECT_TRUE(testCase->model()->cuttingPlane(0)->highlight());
        EXPECT_EQ(0u, testCase->selectionMarkupModel()->partCount());
    }
}

TEST_F(CaseHighlightTest, RotationPointMarkerBesideTheSelection)
{
    build();
    // Edges mode: no item marker, but the rotation point is marked (without label).
    pick(SelectionManager::EDGES, hit(cmxtest::CASE_BAR, 4, 22));
    testCase->setHighlightedRotationPoint(Vec3d(1, 1, 1));
    // The markup is read without another updateSelectionHighlight(), so setting the rotation point
    // has to redraw the markup by itself. Removing it below is checked the same way.
    cmxtest::MarkupParts parts = cmxtest::markupParts(*testCase->selectionMarkupModel());
    EXPECT_EQ(4u, parts.points.size());
    EXPECT_TRUE(parts.labels.empty());
    EXPECT_TRUE(parts.triangles.empty());

    // An element highlight stays when the rotation point goes.
    pick(SelectionManager::ELEMENTS, hit(cmxtest::CASE_BAR, 4, 22));
    // The 52 points are the 48 of the element highlight and the 4 of the rotation-point marker.
    EXPECT_EQ(52u, cmxtest::markupParts(*testCase->selectionMarkupModel()).points.size());
    testCase->removeHighlightedRotationPoint();
    parts = cmxtest::markupParts(*testCase->selectionMarkupModel());
    EXPECT_EQ(48u, parts.points.size());
    EXPECT_EQ(6u, parts.triangles.size());
    EXPECT_EQ(1u, parts.labels.size());
}

TEST_F(CaseHighlightTest, PicksTheShownDataDoesNotHoldDrawNoMarker)
{
    build();
    cmxtest::CaseTestGridModel* model = static_cast<cmxtest::CaseTestGridModel*>(testCase->model());
    // The rotation point is set before the picks so that its four points must survive each refused
    // one. An empty markup model would not show whether the rest was redrawn.
    testCase->setHighlightedRotationPoint(Vec3d(1, 1, 1));
    testCase->selectionManager()->setPartIds({cmx::Part(0, cmxtest::CASE_BAR)});

    struct RefusedCase
    {
        const char* name;
        SelectionManager::PickObjectType type;
        HitItem hit;
        size_t frame;
        const char* message;
    };
    // Each of these two starts as a valid hit and has one id changed, so only the part lookup or
    // the state lookup can refuse it.
    HitItem missingPart = hit(cmxtest::CASE_BAR, 0, 0);
    missingPart.setItemId(42);
    HitItem missingState = hit(cmxtest::CASE_BAR, 0, 0);
    missingState.setStateId(9);
    // The expected messages are the texts of the failed conditions, so rewording such a condition
    // in the highlight code means changing its row here. Only the first row moves to another frame
    // after its hit is stored; the others fail in the state they were made for.
    const std::vector<RefusedCase> cases = {
        {"element node of the earlier state", SelectionManager::ELEMENT_NODES, hit(cmxtest::CASE_BAR, 4, 22, 2), 1,
         "hitStateIndex == currentStateIndex"},
        {"element beyond the block", SelectionManager::ELEMENTS, hit(cmxtest::CASE_BAR, 99, 0), 0, "elementIndex < elements->elementCount()"},
        {"element node beyond the block", SelectionManager::ELEMENT_NODES, hit(cmxtest::CASE_BAR, 99, 0), 0,
         "elementIndex < elements->elementCount()"},
        {"node beyond the block", SelectionManager::NODES, hit(cmxtest::CASE_BAR, 0, 999), 0, "nodeIndex < nodes->nodeCount()"},
        {"part missing", SelectionManager::NODES, missingPart, 0, "data->part"},
        {"state missing", SelectionManager::ELEMENTS, missingState, 0, "hitStateIndex != orv::UNDEFINED_SIZE_T"},
    };
    for (const RefusedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An earlier row may have left the model on frame 1, so each row goes back to frame 0
        // before its hit is stored. The row's own frame is set only afterwards, which is what
        // makes the first row's hit belong to an earlier state.
        model->setCurrentFrameIndex(0);
        SelectionManager::setPickObjectType(c.type);
        testCase->selectionManager()->setHitItem(c.hit);
        model->setCurrentFrameIndex(c.frame);
        // The flag is raised by hand so that the check below can see it being cleared. The record
        // of actions is emptied last, so that it holds only what the highlight update adds.
        model->partSettings(0, cmxtest::CASE_BAR)->setHighlight(true);
        model->actions.clear();
        EXPECT_EQ(std::vector<std::string>{c.message}, cmxtest::viewerMessages([&] { testCase->updateSelectionHighlight(); }));
        // Only the rotation-point marker; the flags were cleared and the model updated.
        const cmxtest::MarkupParts parts = cmxtest::markupParts(*testCase->selectionMarkupModel());
        EXPECT_EQ(4u, parts.points.size());
        EXPECT_TRUE(parts.labels.empty());
        EXPECT_FALSE(model->partSettings(0, cmxtest::CASE_BAR)->highlight());
        EXPECT_EQ(std::vector<int>{1}, model->actions);
    }
}

TEST_F(CaseHighlightTest, AMissingFringesResultDropsOnlyTheScalarLine)
{
    build();
    // The shown state's results do not hold the fringes scalar the model now names.
    testCase->model()->modelSpec().setFringesResultId(77);
    std::vector<std::wstring> labels;
    // The comparison is with the whole list, so the pick must report this one message and no
    // other. The labels are carried out of the lambda to be checked after it.
    EXPECT_EQ(std::vector<std::string>{"results->scalarIndex(fringesResultId) != orv::UNDEFINED_SIZE_T"},
              cmxtest::viewerMessages([&] { labels = pick(SelectionManager::ELEMENTS, hit(cmxtest::CASE_BAR, 4, 22)).labelTexts(); }));
    EXPECT_EQ(std::vector<std::wstring>{L"Element #5"}, labels);
    // The element's six faces are still drawn, so the missing value costs the label one line and
    // leaves the shape alone.
    EXPECT_EQ(6u, cmxtest::markupParts(*testCase->selectionMarkupModel()).triangles.size());

    EXPECT_EQ(std::wstring(L"Node #13 (1, 2, 3)"),
              highlightPointLabel(pick(SelectionManager::NODES, hit(cmxtest::CASE_BAR, 0, 12)), Vec3d(1, 2, 3)));
}

TEST_F(CaseHighlightTest, APolyhedronIsHighlightedByItsOwnNodes)
{
    CaseTestOptions options;
    options.polyhedron = true;
    options.fringesResultId = cmxtest::CASE_ELEMENT_NODE_SCALAR;
    build(options);

    // The mean over the element's own eight element-node values; no face list is asked for.
    const cmxtest::MarkupParts parts = pick(SelectionManager::ELEMENTS, hit(cmxtest::CASE_CELL, 0, 0));
    // The eight values 100 to 107 average to 103.5. The label sits at the centre of the cell,
    // halfway between x = 30 and x = 31.
    EXPECT_EQ(std::vector<std::wstring>{L"Element #1\nScalar: 103.5 (interpolated)"}, parts.labelTexts());
    EXPECT_TRUE(cmxtest::nearPoint(Vec3d(30.5, 0.5, 0.5), parts.labels.at(0)->position(0)));
    EXPECT_TRUE(parts.triangles.empty());
    EXPECT_TRUE(parts.lines.empty());
    // Two points for each of the eight nodes: without faces, each node is marked once, unlike the
    // hexahedron's 48 points.
    EXPECT_EQ(16u, parts.points.size());

    // An element node on one of its faces: the marker a quarter of the way to that face's centre.
    HitItem corner = hit(cmxtest::CASE_CELL, 0, 6, 6);
    // Surface 1 is the face at z = 1, so the marker stays in that plane: (31, 1, 1) moves a
    // quarter of (-0.5, -0.5, 0) to (30.875, 0.875, 1).
    corner.setElementLocalSurfaceIndex(1);
    const Vec3d node(31, 1, 1);
    const Vec3d topCentre(30.5, 0.5, 1);
    EXPECT_EQ(std::wstring(L"Element #1.7\nScalar: 106"),
              highlightPointLabel(pick(SelectionManager::ELEMENT_NODES, corner), node + (topCentre - node) * 0.25));
}
