/*
 * Exercises the display part: its matrices, bounding boxes, displaced nodes, results, highlights,
 * polygon and edge numbering, point search, and the element flags a frame generator computes for
 * it. Most tests build a FrameSetWithFrame, store a part in slot 0 of its frame, change a switch
 * or matrix in Attributes(0) and check that the answers of the part follow. The part itself holds
 * no such switch, so a test must set it on the attributes of the slot where the part is stored.
 * Expected numbers come from the small mixed part of the support header, or from a single
 * hexahedron for the point search.
 */
#include "LibUnstructDisplay/Tests/XQOPartTestSupport.h"

#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQPartItem.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataPartVisibilityResult.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataVisibilityResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"

#include <gtest/gtest.h>

using partTestSupport::FrameSetWithFrame;
using partTestSupport::MakeNodes;

namespace {

XQMatrix4 PartTestTranslation(double x, double y, double z)
{
    XQMatrix4 m;
    m.LoadIdentity();
    m.Translate(x, y, z);
    return m;
}

XQMatrix4 PartTestScale(double x, double y, double z)
{
    XQMatrix4 m;
    m.LoadIdentity();
    m.Scale(x, y, z);
    return m;
}

// Displaced nodes (each node moved by (0, 0, 10)) made with the given scale factor.
zrf::ref<XQPartDisplacements> PartTestDisplacements(double scaleFactor, const std::vector<XQVector>& nodes)
{
    std::vector<XQVector> moved;
    for (const XQVector& p : nodes) {
        moved.push_back(p + XQVector(0, 0, 10));
    }
    zrf::ref<XQDataPartDisplacements> data = new XQDataPartDisplacements;
    data->SetNodes(MakeNodes(moved).p());
    // The factor is only recorded beside the nodes, which already contain it. A shift of 10 stored
    // with factor 10 therefore stands for a true displacement of 1.
    data->SetCurrentScaleFactor(scaleFactor);
    zrf::ref<XQPartDisplacements> displacements = new XQPartDisplacements;
    displacements->SetDataPart(data.p());
    return displacements;
}

// The values are in node order or element order, depending on the mapping. The ID matters as much
// as the values, since range queries and filter settings find the result by comparing it.
zrf::ref<XQPartScalarResult> PartTestScalar(const XQResultID& id, XQFEMResultMappingType mapping,
                                            std::initializer_list<double> values)
{
    zrf::ref<XQDataPartScalarResult> data = new XQDataPartScalarResult;
    XQRealArray array;
    for (double v : values) {
        array.AddGrow(v);
    }
    data->CopyResults(array);
    data->SetResultMapping(mapping);
    zrf::ref<XQPartScalarResult> result = new XQPartScalarResult;
    result->SetID(id);
    result->SetDataScalarPart(data.p());
    return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Data and geometry queries

TEST(XQPartData, IdentityWithoutDataPart)
{
    XQPart a;
    XQPart b;
    // Without a data part both IDs fall back to -1 and the element count to 0, and two such parts
    // compare as having the same origin.
    EXPECT_EQ(a.GetDataPartID(), -1);
    EXPECT_EQ(a.GetDataGeometryID(), -1);
    EXPECT_EQ(a.GetNumElements(), 0);
    EXPECT_TRUE(a.ComparePartOrigin(b));
    zrf::ref<XQDataFEMPart> dataPart = new XQDataFEMPart;
    dataPart->SetID(4);
    // Only b has a data part now, which is enough to make the origins differ.
    b.SetDataPart(dataPart.p());
    EXPECT_FALSE(a.ComparePartOrigin(b));
}

TEST(XQPartData, CurrentTransformationFollowsTheSwitchAndComposes)
{
    FrameSetWithFrame f;
    XQPart* part = f.AddMixedPart();
    // A scale and a translation do not commute: scaling by 2 after moving by 5 would move by 10.
    // The comparison with attribute * own below therefore also fixes the order of the product.
    const XQMatrix4 own = PartTestScale(2, 2, 2);
    part->SetPartTransformationMatrix(&own);
    XQMatrix4 out;
    EXPECT_FALSE(part->GetCurrentTransformationMatrix(&out)); // switch off

    // With the switch on and no matrix in the attributes, the part's own matrix comes back alone.
    f.Attributes(0).GetPartAttributes().SetTransformations(true);
    ASSERT_TRUE(part->GetCurrentTransformationMatrix(&out));
    EXPECT_EQ(out, own);
    const XQMatrix4 attribute = PartTestTranslation(5, 0, 0);
    f.Attributes(0).SetTransformationMatrix(&attribute);
    ASSERT_TRUE(part->GetCurrentTransformationMatrix(&out));
    EXPECT_EQ(out, attribute * own);

    // The switch stays on here. With both matrices gone the call returns false instead of handing
    // out an identity matrix, so callers must check the result before they use the output.
    part->SetPartTransformationMatrix(nullptr);
    f.Attributes(0).SetTransformationMatrix(nullptr);
    EXPECT_FALSE(part->GetCurrentTransformationMatrix(&out));
}

TEST(XQPartData, UpdateTransformationWithoutSourcesRemovesTheOwnMatrix)
{
    FrameSetWithFrame f;
    XQPart* part = f.AddMixedPart();
    const XQMatrix4 own = PartTestScale(2, 2, 2);
    part->SetPartTransformationMatrix(&own);
    zrf::ref<XQDataState> state = new XQDataState;
    // Neither the empty state nor the data part offers a matrix, so the update removes the one set
    // by hand above. A matrix set on the part does not survive an update that finds no source for
    // it.
    part->UpdateCurrentTransformationMatrix(state.p());
    EXPECT_EQ(part->GetPartTransformationMatrix(), nullptr);

    const XQMatrix4 data = PartTestTranslation(1, 2, 3);
    // The data part is now a source, and the update gives the part a matrix equal to it.
    part->GetDataPart()->SetTransformationMatrix(data);
    part->UpdateCurrentTransformationMatrix(state.p());
    ASSERT_NE(part->GetPartTransformationMatrix(), nullptr);
    EXPECT_EQ(*part->GetPartTransformationMatrix(), data);
}

TEST(XQPartData, BoundingBoxes)
{
    FrameSetWithFrame f;
    XQPart* part = f.AddMixedPart();
    XQBox box;
    ASSERT_TRUE(part->GetBoundingBox(&box, false, true));
    // The maximum combines several nodes: x = 2 comes from node 4 and y = 1 from nodes 2 and 3.
    EXPECT_EQ(box.GetMax(), XQVector(2, 1, 0));

    // A clean box is returned untouched.
    const XQBox marker(0, 0, 0, 9, 9, 9);
    // The marker reaches (9, 9, 9) while the nodes end at (2, 1, 0), so reading the marker back
    // proves that nothing was recomputed.
    XQBox clean = marker;
    clean.SetStale(false);
    part->SetBoundingBox(clean);
    // Passing false leaves a box that is not stale alone and still reports success. AddMixedPart
    // passes true when it fills the box for the first time.
    EXPECT_TRUE(part->ComputeBoundingBox(false));
    ASSERT_TRUE(part->GetLocalBoundingBox(&box, true));
    EXPECT_EQ(box, marker);

    // Render data without primitives: no box even with nodes.
    part->SetVizDataIFS(new XQVizDataIFS);
    EXPECT_FALSE(part->GetBoundingBox(&box, false, false));
    EXPECT_FALSE(part->GetLocalBoundingBox(&box, false));

    // Without vertex data the cached box is emptied.
    part->SetVizDataVertices(nullptr);
    EXPECT_FALSE(part->ComputeBoundingBox(false));
    // Complete render data is restored first, so that the vertex data removed on the next line is
    // the only thing missing.
    partTestSupport::SetMixedRenderData(part, partTestSupport::MixedNodePositions());
    part->SetVizDataVertices(nullptr);
    // Success here does not mean a usable box: the call returns true and the box is invalid, so
    // the caller has to test IsValid too.
    ASSERT_TRUE(part->GetLocalBoundingBox(&box, true));
    EXPECT_FALSE(box.IsValid());
}

TEST(XQPartData, CurrentNodeUndoesTheScaleFactor)
{
    struct Case
    {
        double scale;
        double z; // z of node 1 without asDrawn
    };
    // Node 1 starts at z = 0 and is stored displaced at z = 10. Factor 10 gives 10 / 10 = 1 and
    // factor 1 gives 10. Factor 0 cannot be divided by, so the stored 10 is kept.
    for (const Case& c : {Case{10.0, 1.0}, Case{1.0, 10.0}, Case{0.0, 10.0}}) {
        FrameSetWithFrame f;
        XQPart* part = f.AddMixedPart();
        part->SetDisplacements(PartTestDisplacements(c.scale, partTestSupport::MixedNodePositions()).p());
        EXPECT_EQ(part->GetCurrentNode(1, false), XQVector(1, 0, 0)) << "switch off";
        f.Attributes(0).GetPartAttributes().SetDisplacements(true);
        EXPECT_EQ(part->GetCurrentNode(1, false), XQVector(1, 0, c.z)) << c.scale;
        // The drawn position is the stored one, so the factor plays no part and z is 10 in all
        // three cases.
        EXPECT_EQ(part->GetCurrentNode(1, true), XQVector(1, 0, 10)) << c.scale;
    }
}

TEST(XQPartData, DisplacementRangeDividesByAValidScaleFactorOnly)
{
    // Zero and the largest double are not usable as divisors, so the range keeps the measured
    // length of 10. Only the factor 2 is applied, giving 10 / 2 = 5.
    for (double scale : {0.0, 1.7976931348623157e308, 2.0}) {
        FrameSetWithFrame f;
        XQPart* part = f.AddMixedPart();
        part->SetDisplacements(PartTestDisplacements(scale, partTestSupport::MixedNodePositions()).p());
        XQRealMinMax range;
        ASSERT_TRUE(part->GetDisplacementMinMax(&range));
        EXPECT_DOUBLE_EQ(range.GetMax(), scale == 2.0 ? 5.0 : 10.0) << scale;
    }
}

TEST(XQPartData, FringesTypeThreeDependsOnItemColours)
{
    FrameSetWithFrame f;
    XQPart* part = f.AddMixedPart();
    // This setting is resolved for the part at hand: scalar fringes as long as it has no item
    // colours, item colours once it has them.
    f.Attributes(0).GetScalarAttributes().SetFringesType(XQ_FRINGES_ITEM_COLORS_IF_ANY);
    EXPECT_EQ(part->GetFringesDisplayType(), XQ_FRINGES_SCALAR);
    part->SetItemColors(new XQPartItemColors);
    EXPECT_EQ(part->GetFringesDisplayType(), XQ_FRINGES_ITEM_COLORS);
    // Item colours are not values mapped to nodes or elements, so the mapping is reported as
    // unknown.
    EXPECT_EQ(part->GetFringesResultMapping(), XQFEM_RESMAPPING_UNKNOWN);
}

TEST(XQPartData, ItemScalarValueOfAnUndefinedNode)
{
    FrameSetWithFrame f;
    XQPart* part = f.AddMixedPart();
    part->SetScalarResult(PartTestScalar(XQResultID(1, -1), XQFEM_RESMAPPING_NODES, {1, 1.7976931348623157e308, 3, 4, 5}).p());
    double value = 0;
    bool undefined = false;
    // Node 1 holds the largest double, which counts as undefined. The call returns false but still
    // writes that raw number to value, so the return value has to be checked before the number is
    // used.
    EXPECT_FALSE(part->GetItemScalarValue(XQ_ITEM_NODE, XQPartItem(XQPartInstanceID(), 1), &value, &undefined));
    EXPECT_EQ(value, 1.7976931348623157e308);
    EXPECT_TRUE(part->GetItemScalarValue(XQ_ITEM_NODE, XQPartItem(XQPartInstanceID(), 2), &value, &undefined));
    EXPECT_EQ(value, 3.0);
    // Index 2 would be a valid node, but a part as a whole has no single scalar value, so the item
    // type alone makes the query fail.
    EXPECT_FALSE(part->GetItemScalarValue(XQ_ITEM_PART, XQPartItem(XQPartInstanceID(), 2), &value, &undefined));
}

TEST(XQPartData, DeletingElementNodeHighlightsNeedsBothIndices)
{
    FrameSetWithFrame f;
    XQPart* part = f.AddMixedPart();
    XQIntArray items;
    XQIntArray subs;
    // All three highlights name element 1 and differ only in the sub index. A deletion that
    // compared the element index alone would remove all of them.
    for (int s : {2, 3, 1}) {
        items.AddGrow(1);
        subs.AddGrow(s);
    }
    EXPECT_EQ(part->AddHighlightItems(XQ_ITEM_ELEMENT_NODE, items, subs), 3);
    XQIntArray one;
    one.AddGrow(1);
    XQIntArray sub;
    sub.AddGrow(3);
    // Only the pair (1, 3) is removed. The remaining sub indices close the gap and keep their
    // order, so 2, 3, 1 becomes 2, 1.
    EXPECT_TRUE(part->DeleteHighlightItems(XQ_ITEM_ELEMENT_NODE, one, sub));
    const XQIntArray* left = part->GetHighlightItems()->GetItemsSubIndex(XQ_ITEM_ELEMENT_NODE);
    ASSERT_EQ(left->GetNumItems(), 2);
    EXPECT_EQ((*left)[0], 2);
    EXPECT_EQ((*left)[1], 1);
    // Nothing of this type was highlighted, so there is nothing to delete and the call returns
    // false.
    EXPECT_FALSE(part->DeleteHighlightItems(XQ_ITEM_PART, one, sub));
}

TEST(XQPartData, SettingTheHeldObjectKeepsReferenceCounts)
{
    XQPart part;
    zrf::ref<XQPartScalarResult> scalar = new XQPartScalarResult;
    zrf::ref<XQPartVectorResult> vector = new XQPartVectorResult;
    part.SetScalarResult(scalar.p());
    part.AddVectorResult(vector.p());
    // One reference belongs to the local variable and one to the part.
    EXPECT_EQ(scalar->refCount(), 2);
    EXPECT_EQ(vector->refCount(), 2);
    // Setting the object that is already held must leave the count at 2. An extra reference would
    // keep the result alive for good, and a lost one would free it while it is still in use.
    part.SetScalarResult(scalar.p());
    part.SetVectorResult(0, vector.p());
    EXPECT_EQ(scalar->refCount(), 2);
    EXPECT_EQ(vector->refCount(), 2);
    // Shrinking the list lets go of the dropped results, so only the local reference to the vector
    // result remains.
    part.SetNumVectorResults(0);
    EXPECT_EQ(vector->refCount(), 1);
}

// ---------------------------------------------------------------------------------------------------------
// Polygon, element and node queries on two triangles, a line and a point

class XQPartQueries : public ::testing::Test
{
protected:
    // The frame in m_set holds the part, and m_part is only a plain pointer to it. Each test gets
    // a new fixture, so changes made by one test do not reach the next.
    void SetUp() override { m_part = m_set.AddMixedPart(); }

    FrameSetWithFrame m_set;
    XQPart* m_part = nullptr;
};

TEST_F(XQPartQueries, CountsAndPolygonSources)
{
    EXPECT_EQ(m_part->GetNumPolygons(), 4);
    // One connect for each polygon corner: 3 + 3 + 2 + 1 = 9.
    EXPECT_EQ(m_part->GetNumConnects(), 9);
    const int vertices[] = {3, 3, 2, 1};
    // Polygons are numbered through the triangles first, then the lines, then the points. Each
    // element gives exactly one polygon here, so polygon and element numbers agree.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m_part->GetNumPolygonVertices(i), vertices[i]);
        EXPECT_EQ(m_part->GetElementFromPolygon(i), i);
    }
    // An index before the first or after the last polygon gives -1, and an empty connect list
    // further down.
    EXPECT_EQ(m_part->GetElementFromPolygon(-1), -1);
    EXPECT_EQ(m_part->GetElementFromPolygon(4), -1);
    EXPECT_EQ(m_part->GetPolygonConnects(3).GetNumItems(), 1);
    EXPECT_EQ(m_part->GetPolygonConnects(4).GetNumItems(), 0);
    XQIntArray connects;
    m_part->GetConnectsOrigIndices(&connects);
    // These are node indices, not vertex indices. The line stores the vertices 0 and 1 of its own
    // array and the point stores vertex 0, and the source node arrays turn them into 1, 4 and 4.
    const int expected[] = {0, 1, 2, 0, 2, 3, 1, 4, 4};
    ASSERT_EQ(connects.GetNumItems(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(connects[i], expected[i]);
    }
    EXPECT_EQ(m_part->GetSourceSubIndex(0), 0);
    // Surface indices are stored for triangles only, so a line has none and gives -1.
    EXPECT_EQ(m_part->GetSourceSubIndex(2), -1);
    EXPECT_EQ(m_part->GetElementNodeFromPolygonNode(1, 2), 3 + 2); // element 1 starts at 3, node 3 is its third
    XQIntArray polygons;
    EXPECT_EQ(m_part->GetPolygonsFromElement(2, &polygons), 1);
    EXPECT_EQ(polygons[0], 2);
}

TEST_F(XQPartQueries, OneEdgeIndexPerIndexEntry)
{
    // Each start is the sum of the vertex counts before it: 0, 0 + 3, 3 + 3, 6 + 2.
    const int starts[] = {0, 3, 6, 8};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m_part->GetPolygonStartEdgeIndex(i), starts[i]);
    }
    // The starts read backwards: the entries 0 to 8 lead to their polygon, and 9 is one past the
    // end and gives -1.
    const int polygons[] = {0, 0, 0, 1, 1, 1, 2, 2, 3, -1};
    for (int e = 0; e < 10; ++e) {
        EXPECT_EQ(m_part->GetPolygonFromEdgeIndex(e), polygons[e]) << e;
    }
    int n0 = -1;
    int n1 = -1;
    // Triangle 1 starts at entry 3, so entry 5 is its third edge, the one that closes the loop
    // from the last corner, node 3, to the first, node 0.
    m_part->GetNodesFromEdgeIndex(5, &n0, &n1);
    EXPECT_EQ(n0, 3);
    EXPECT_EQ(n1, 0);
    // A line has two index entries but only one segment. Both entries give the same node pair in
    // the same order, so entry 7 is not the reversed edge.
    for (int e : {6, 7}) {
        m_part->GetNodesFromEdgeIndex(e, &n0, &n1);
        EXPECT_EQ(n0, 1);
        EXPECT_EQ(n1, 4);
    }
    // The -7 is not a possible node index, so finding it again shows that an index past the end
    // leaves the output untouched.
    n0 = n1 = -7;
    m_part->GetNodesFromEdgeIndex(9, &n0, &n1);
    EXPECT_EQ(n0, -7);

    // The closest edge of the line is one of its own two edges.
    int node = -1;
    int edge = -1;
    m_part->FindClosestNodeAndEdge(2, XQVector(1.9, 0.1, 0), &node, &edge);
    EXPECT_EQ(node, 4);
    // Entries 6 and 7 describe the same segment, so either is a right answer, and the test checks
    // only that the edge belongs to polygon 2.
    EXPECT_EQ(m_part->GetPolygonFromEdgeIndex(edge), 2);
    // The point lies next to node 3 at (0, 1, 0), about 0.1 from both edges that meet there,
    // entries 4 and 5.
    m_part->FindClosestNodeAndEdge(1, XQVector(0.1, 0.9, 0), &node, &edge);
    EXPECT_EQ(node, 3);
    EXPECT_EQ(edge, 4); // from corner 1 (node 2) to corner 2 (node 3)
}

TEST_F(XQPartQueries, NormalsCentroidsAndIDs)
{
    EXPECT_EQ(m_part->GetPolygonNormal(0), XQVector(0, 0, 1));
    // A line spans no area, so its normal is the zero vector and must not be treated as a unit
    // vector.
    EXPECT_EQ(m_part->GetPolygonNormal(2), XQVector(0, 0, 0));
    // Halfway between node 1 at x = 1 and node 4 at x = 2.
    EXPECT_EQ(m_part->GetPolygonCentroid(2, true), XQVector(1.5, 0, 0));
    // The elements were made without IDs. With true the ID is made up as index + 1, so 7 gives 8
    // even though the part has only four elements; with false it is -1.
    EXPECT_EQ(m_part->GetElementID(7, true), 8);
    EXPECT_EQ(m_part->GetElementID(7, false), -1);
    EXPECT_EQ(m_part->GetNodeID(3, true), 4);
    EXPECT_EQ(m_part->GetElementFromID(10), -1);
}

TEST_F(XQPartQueries, NodeFromIDFallsBackToUndisplacedNodes)
{
    m_part->SetNodes(MakeNodes(partTestSupport::MixedNodePositions(), true).p()); // IDs 100 to 104
    zrf::ref<XQNodes> displaced = new XQNodes(true);
    for (int i = 0; i < 4; ++i) {
        displaced->AddGrow(XQVector(i, 0, 1), 100 + i);
    }
    // The undisplaced nodes call this node 104. The different ID makes it possible to tell which
    // of the two node sets answered a query.
    displaced->AddGrow(XQVector(4, 0, 1), 999);
    zrf::ref<XQDataPartDisplacements> data = new XQDataPartDisplacements;
    data->SetNodes(displaced.p());
    zrf::ref<XQPartDisplacements> displacements = new XQPartDisplacements;
    displacements->SetDataPart(data.p());
    m_part->SetDisplacements(displacements.p());
    m_set.Attributes(0).GetPartAttributes().SetDisplacements(true);
    // ID 999 exists only in the displaced nodes, which are searched because the displacement
    // switch is on.
    EXPECT_EQ(m_part->GetNodeFromID(999), 4);
    // ID 104 is missing there and is found in the undisplaced nodes instead. Both sets use the
    // same node order, so the index is 4 again.
    EXPECT_EQ(m_part->GetNodeFromID(104), 4);
    EXPECT_EQ(m_part->GetNodeFromID(5), -1);
    EXPECT_EQ(m_part->GetNodeID(2, false), 102);
}

TEST_F(XQPartQueries, ScalarFilteringAndItsInversion)
{
    const XQResultID id(3, -1);
    m_part->SetScalarResult(PartTestScalar(id, XQFEM_RESMAPPING_ELEMENT, {1, 5, 1.7976931348623157e308, 10}).p());
    zrf::ref<XQScalarSettings> settings = new XQScalarSettings;
    settings->SetResultID(id);
    settings->SetVisibleRange(0, 6);
    // The part reaches its filter settings through the frame set, and they apply because they
    // carry the same result ID as its scalar result.
    ASSERT_TRUE(m_set.frameSet->AddScalarSettings(settings.p()));
    XQIntArray passing;
    // Elements 0 and 1 have the values 1 and 5, inside 0 to 6, while element 3 with 10 is outside.
    ASSERT_TRUE(m_part->GetVisibleElementsBasedOnFiltering(&passing));
    ASSERT_EQ(passing.GetNumItems(), 3); // the undefined element passes
    EXPECT_EQ(passing[2], 2);

    // Inversion gives exactly the elements that failed before. The undefined element 2 passed, so
    // now it is left out and only element 3 remains.
    settings->SetInvertedFiltering(true);
    ASSERT_TRUE(m_part->GetVisibleElementsBasedOnFiltering(&passing));
    ASSERT_EQ(passing.GetNumItems(), 1);
    EXPECT_EQ(passing[0], 3);

    // An undefined value now counts as failing. Before inversion only 0 and 1 would pass, so the
    // inverted list is 2 and 3.
    settings->SetFilterPartsWithNoResult(true);
    ASSERT_TRUE(m_part->GetVisibleElementsBasedOnFiltering(&passing));
    ASSERT_EQ(passing.GetNumItems(), 2);
    EXPECT_EQ(passing[0], 2);

    // Node values: an element passes when one of its nodes is inside.
    m_part->SetScalarResult(PartTestScalar(id, XQFEM_RESMAPPING_NODES, {100, 100, 100, 1, 100}).p());
    settings->SetInvertedFiltering(false);
    // Node 3 with value 1 is the only one inside 0 to 6, and of the four elements only triangle 1
    // (0, 2, 3) uses it.
    ASSERT_TRUE(m_part->GetVisibleElementsBasedOnFiltering(&passing));
    ASSERT_EQ(passing.GetNumItems(), 1);
    EXPECT_EQ(passing[0], 1);
}

TEST_F(XQPartQueries, ScalarRangeOverVisiblePolygons)
{
    const XQResultID id(3, -1);
    // There is one value more than there are elements. No polygon shows the fifth, 100, which is
    // what separates the two ranges below.
    m_part->SetScalarResult(PartTestScalar(id, XQFEM_RESMAPPING_ELEMENT, {1, 5, 7, 10, 100}).p());
    XQRealMinMax range;
    ASSERT_TRUE(m_part->GetScalarMinMax(id, &range, false, false));
    EXPECT_EQ(range.GetMax(), 100.0);
    // Restricted to the elements behind visible polygons, the range ends at 10, the value of
    // element 3.
    ASSERT_TRUE(m_part->GetScalarMinMax(id, &range, true, false));
    EXPECT_EQ(range.GetMax(), 10.0);
    EXPECT_FALSE(m_part->GetScalarMinMax(XQResultID(4, -1), &range, false, false));
}

namespace {

// One hexahedron over the unit cube.
XQPart* PartTestAddHexPart(FrameSetWithFrame* f)
{
    // The part gets nodes and elements but no render data, so the point search has to work from
    // the element geometry alone.
    auto* part = new XQPart;
    part->SetID(XQPartInstanceID(-1, 0, 0, 7));
    // The order is the usual one for a hexahedron: the four corners at z = 0 in a loop, then the
    // four at z = 1, each above its counterpart.
    zrf::ref<XQNodes> nodes = MakeNodes({XQVector(0, 0, 0), XQVector(1, 0, 0), XQVector(1, 1, 0), XQVector(0, 1, 0),
                                         XQVector(0, 0, 1), XQVector(1, 0, 1), XQVector(1, 1, 1), XQVector(0, 1, 1)});
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements(true, false, false, 0);
    const int hex[] = {0, 1, 2, 3, 4, 5, 6, 7};
    elements->AddElement(XQFEM_HEXAHEDRONS, hex, 8);
    zrf::ref<XQDataFEMPart> dataPart = new XQDataFEMPart;
    dataPart->SetID(7);
    dataPart->SetNodes(nodes.p());
    dataPart->SetElements(elements.p());
    part->SetNodes(nodes.p());
    part->SetDataPart(dataPart.p());
    // Slot 0 has to exist already. Unlike AddMixedPart this function does not enlarge the frame,
    // so callers set the number of parts first.
    f->Frame()->SetPart(0, part);
    return part;
}

} // namespace

TEST(XQPartPoint, FindElementFromPointInPartCoordinates)
{
    FrameSetWithFrame f;
    f.Frame()->SetNumParts(1);
    XQPart* part = PartTestAddHexPart(&f);
    int element = -1;
    int face = -1;
    double distance = 0;
    ASSERT_TRUE(part->FindElementFromPoint(XQVector(0.5, 0.5, 0.5), &element, &face, 1e-6, &distance, false));
    EXPECT_EQ(element, 0);

    f.Attributes(0).GetPartAttributes().SetTransformations(true);
    const XQMatrix4 moved = PartTestTranslation(10, 0, 0);
    // The query point is given in the drawn position and taken back to part coordinates. With a
    // move of 10, x = 0.5 becomes -9.5 and misses the cube, while 10.5 becomes 0.5 and hits it.
    f.Attributes(0).SetTransformationMatrix(&moved);
    EXPECT_FALSE(part->FindElementFromPoint(XQVector(0.5, 0.5, 0.5), &element, &face, 1e-6, &distance, false));
    // Reset so that the 0 checked below must come from the next call and not from the first one.
    element = -1;
    ASSERT_TRUE(part->FindElementFromPoint(XQVector(10.5, 0.5, 0.5), &element, &face, 1e-6, &distance, false));
    EXPECT_EQ(element, 0);

    // A part collapsed along z contains no point.
    const XQMatrix4 flat = PartTestScale(1, 1, 0);
    // A scale of 0 has no inverse, so no point can be taken back to part coordinates. The search
    // must fail, even for a point inside the flattened cube.
    f.Attributes(0).SetTransformationMatrix(&flat);
    EXPECT_FALSE(part->FindElementFromPoint(XQVector(0.5, 0.5, 0), &element, &face, 1e-6, &distance, false));
}

// ---------------------------------------------------------------------------------------------------------
// Element flags of the generator, computed on display parts

TEST(XQPartElementFlags, SetModesAndSetFiltering)
{
    struct Case
    {
        int mode;
        bool setFiltering;
        bool shown;
    };
    // No element belongs to the visible set, so mode 1 hides them all and mode 2 shows them all.
    // With set filtering off for the part, the mode has no effect and everything is shown.
    for (const Case& c : {Case{1, true, false}, Case{2, true, true}, Case{1, false, true}, Case{2, false, true}}) {
        FrameSetWithFrame f;
        XQPart* part = f.AddMixedPart();
        f.Attributes(0).SetFrameSetPartIdent(XQFrameSetPartIdent(0, 1));
        f.Attributes(0).GetPartAttributes().SetElementSetFiltering(c.setFiltering);
        XQFrameGenerator* generator = f.frameSet->GetGenerator();
        generator->m_visibleSetMode = c.mode;
        generator->AddVisibleSetID(42); // no element is in set 42
        // The generator writes one byte for each element into this buffer, so it must have room
        // for all four.
        unsigned char flags[4] = {};
        ASSERT_TRUE(generator->ComputeElementFlags(f.Frame(), part, flags));
        const unsigned char mask = generator->GetElementVisibleMask();
        const unsigned char criterion = generator->GetElementVisibleCriterion();
        for (unsigned char flag : flags) {
            // An element is visible when its masked flags equal the criterion. Testing the masked
            // bits for non-zero would not be the same check.
            EXPECT_EQ((flag & mask) == criterion, c.shown) << "mode " << c.mode << " filtering " << c.setFiltering;
        }
        zrf::ref<zrf::Array<unsigned char>> fromPart = part->GetElementFlags();
        ASSERT_TRUE(fromPart.notNull());
        EXPECT_EQ(fromPart->size(), 4u);
    }
}

TEST(XQPartElementFlags, AVisibilityResultHidesElementsNotMarkedOne)
{
    FrameSetWithFrame f;
    XQPart* part = f.AddMixedPart();
    zrf::ref<XQDataFEMGeometry> geometry = new XQDataFEMGeometry;
    geometry->AddPart(part->GetDataPart());
    zrf::ref<XQDataFEMModel> model = new XQDataFEMModel;
    model->SetID(0);
    model->SetGeometry(geometry.p());
    zrf::ref<XQDataPartVisibilityResult> values = new XQDataPartVisibilityResult;
    // Only the value 1 means visible. The 2 is there to show that other non-zero values hide an
    // element just as 0 does.
    for (unsigned char v : {1, 0, 1, 2}) {
        values->GetVisibility()->AddGrow(v);
    }
    auto* visibility = new XQDataVisibilityResult;
    visibility->SetID(9);
    visibility->SetNumParts(1);
    visibility->SetPart(0, values.p());
    model->AddVisibilityResult(visibility);
    zrf::ref<XQDataState> state = new XQDataState;
    state->SetNumFEMModels(1);
    state->SetFEMModel(0, model.p());
    // The visibility result is reached through the data state of the frame and its model, so the
    // whole chain from state to part values must be in place before flags are computed.
    f.Frame()->SetDataState(state.p());

    XQFrameGenerator* generator = f.frameSet->GetGenerator();
    // This ID selects the result to apply and has to match the one given to the visibility result
    // above.
    generator->m_visibilityResultID = 9;
    unsigned char flags[4] = {};
    ASSERT_TRUE(generator->ComputeElementFlags(f.Frame(), part, flags));
    const unsigned char mask = generator->GetElementVisibleMask();
    const unsigned char criterion = generator->GetElementVisibleCriterion();
    const bool shown[4] = {true, false, true, false};
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ((flags[e] & mask) == criterion, shown[e]) << e;
    }
    EXPECT_TRUE(part->GetElementFlags().notNull());
}
