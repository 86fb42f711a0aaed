#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQFloatRect.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Derived/XQPartitionerPlanes.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace
{

// A frustum looking down -z from (5.3, 5.1, 20.45), near 1, far 15, near rectangle +-0.25: it cuts into the
// top half of a 10 x 10 x 10 block of unit hexahedra. The offsets keep every node off the planes.
const XQVector XQ_EXTRACT_EYE(5.3, 5.1, 20.45);
const double XQ_EXTRACT_FAR = 15.0;
const double XQ_EXTRACT_SLOPE = 0.25;

XQPartitionerPlanes MakeExtractFrustum(unsigned char mask)
{
    XQMatrix4 view;
    view.Translate(-XQ_EXTRACT_EYE.x, -XQ_EXTRACT_EYE.y, -XQ_EXTRACT_EYE.z);
    XQPartitionerPlanes frustum;
    EXPECT_TRUE(frustum.SetupFromViewSpec(XQFloatRect(-0.25f, -0.25f, 0.25f, 0.25f), 1.0f,
                                          static_cast<float>(XQ_EXTRACT_FAR), view));
    for (int i = 0; i < frustum.GetNumPlanes(); ++i)
        frustum.GetPlane(i)->SetPositionMask(mask);
    return frustum;
}

// The frustum as half-spaces f(p) >= 0 in world coordinates, written out independently of the partitioner.
double ExtractHalfSpace(int k, XQVector const& p)
{
    const XQVector q = p - XQ_EXTRACT_EYE;
    switch (k)
    {
    case 0: return -q.z - 1.0;
    case 1: return q.z + XQ_EXTRACT_FAR;
    case 2: return -XQ_EXTRACT_SLOPE * q.z - q.x;
    case 3: return -XQ_EXTRACT_SLOPE * q.z + q.x;
    case 4: return -XQ_EXTRACT_SLOPE * q.z - q.y;
    default: return -XQ_EXTRACT_SLOPE * q.z + q.y;
    }
}

bool ExtractPointInside(XQVector const& p)
{
    for (int k = 0; k < 6; ++k)
    {
        if (!(ExtractHalfSpace(k, p) > 0.0))
            return false;
    }
    return true;
}

// Whether the segment meets the closed frustum (clipping against the six half-spaces).
bool ExtractSegmentMeetsFrustum(XQVector const& a, XQVector const& b)
{
    double low = 0.0;
    double high = 1.0;
    for (int k = 0; k < 6; ++k)
    {
        const double fa = ExtractHalfSpace(k, a);
        const double fb = ExtractHalfSpace(k, b);
        if (fa < 0.0 && fb < 0.0)
            return false;
        if (fa < 0.0)
            low = std::max(low, fa / (fa - fb));
        else if (fb < 0.0)
            high = std::min(high, fa / (fa - fb));
    }
    return low <= high;
}

std::vector<int> ExtractedElements(XQDataSet const& set, int partID)
{
    std::vector<int> elements;
    for (int i = 0; i < set.GetNumItems(); ++i)
    {
        if (set.Get(i).GetPartID() == partID)
            elements.push_back(set.Get(i).GetElementIndex());
    }
    return elements;
}

zrf::ref<XQNodes> MakeExtractNodes(std::vector<XQVector> const& points)
{
    zrf::ref<XQNodes> nodes = new XQNodes;
    for (XQVector const& p : points)
        nodes->AddGrow(p);
    return nodes;
}

} // namespace

TEST(XQDataFEMExtractSet, FrustumOverAHexahedronBlock)
{
    zrf::ref<XQDataFEMPart> part = FemTestModels::CreateHexahedronBlockPart(10, 10, 10, 4);
    XQDataFEMElements const* elements = part->GetElements();
    XQVector const* positions = part->GetNodes()->GetNodePtr();
    const int hexEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                 {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    std::vector<int> inside;   // every node strictly inside
    std::vector<int> touching; // some edge meets the frustum
    for (int e = 0; e < elements->GetNumElements(); ++e)
    {
        int const* nodes = elements->GetElementNodes(e);
        bool all = true;
        for (int k = 0; k < 8; ++k)
            all = all && ExtractPointInside(positions[nodes[k]]);
        bool edge = false;
        for (auto const& ends : hexEdges)
            edge = edge || ExtractSegmentMeetsFrustum(positions[nodes[ends[0]]], positions[nodes[ends[1]]]);
        if (all)
            inside.push_back(e);
        if (edge)
            touching.push_back(e);
    }
    ASSERT_FALSE(inside.empty());
    ASSERT_GT(touching.size(), inside.size());

    struct Case
    {
        unsigned char mask;
        std::vector<int> const* expected;
    };
    for (Case c : {Case{1, &inside}, Case{3, &touching}})
    {
        const XQPartitionerPlanes frustum = MakeExtractFrustum(c.mask);
        zrf::ref<XQDataSet> set = new XQDataSet;
        EXPECT_TRUE(part->ExtractSet(&frustum, set.p(), nullptr, 0, 0, nullptr));
        EXPECT_EQ(ExtractedElements(*set, 4), *c.expected) << int(c.mask);
    }

    // The element filter: only elements whose flag byte passes are tested.
    std::vector<unsigned char> flags(static_cast<size_t>(elements->GetNumElements()), 0);
    for (size_t i = 0; i < flags.size(); i += 2)
        flags[i] = 1;
    std::vector<int> evenInside;
    std::copy_if(inside.begin(), inside.end(), std::back_inserter(evenInside), [](int e) { return e % 2 == 0; });
    const XQPartitionerPlanes frustum = MakeExtractFrustum(1);
    zrf::ref<XQDataSet> filtered = new XQDataSet;
    EXPECT_TRUE(part->ExtractSet(&frustum, filtered.p(), flags.data(), 1, 1, nullptr));
    EXPECT_EQ(ExtractedElements(*filtered, 4), evenInside);

    // Other node positions (moved out of the frustum) replace the part's own.
    zrf::ref<XQNodes> moved = FemTestModels::CreateGridNodes(10, 10, 10, 1.0, XQVector(100, 0, 0));
    zrf::ref<XQDataSet> none = new XQDataSet;
    EXPECT_TRUE(part->ExtractSet(&frustum, none.p(), nullptr, 0, 0, moved.p()));
    EXPECT_EQ(none->GetNumItems(), 0);
}

TEST(XQDataFEMExtractSet, PartsWithoutElementsOrOutsideAddNothing)
{
    const XQPartitionerPlanes frustum = MakeExtractFrustum(3);

    // The planes miss the node box.
    zrf::ref<XQDataFEMPart> away = new XQDataFEMPart;
    away->SetNodes(FemTestModels::CreateGridNodes(2, 2, 2, 1.0, XQVector(-50, 0, 0)).p());
    away->SetElements(FemTestModels::CreateHexahedronElements(2, 2, 2).p());
    zrf::ref<XQDataSet> set = new XQDataSet;
    EXPECT_TRUE(away->ExtractSet(&frustum, set.p(), nullptr, 0, 0, nullptr));
    EXPECT_EQ(set->GetNumItems(), 0);

    // A face-set-only part: nodes and a face set, no element block.
    zrf::ref<XQDataFEMPart> surface = new XQDataFEMPart;
    surface->SetNodes(FemTestModels::CreateGridNodes(10, 10, 0).p());
    surface->SetIFS(zrf::ref<XQIFS>(new XQIFS).p());
    EXPECT_TRUE(surface->ExtractSet(&frustum, set.p(), nullptr, 0, 0, nullptr));
    EXPECT_EQ(set->GetNumItems(), 0);

    // No nodes at all.
    zrf::ref<XQDataFEMPart> empty = new XQDataFEMPart;
    empty->SetElements(FemTestModels::CreateHexahedronElements(1, 1, 1).p());
    EXPECT_TRUE(empty->ExtractSet(&frustum, set.p(), nullptr, 0, 0, nullptr));
    EXPECT_EQ(set->GetNumItems(), 0);
}

TEST(XQDataFEMExtractSet, BeamsAndShellsAreTestedAsPolygonsAndPartsInSlotOrder)
{
    // Inside the frustum at z = 8 the cross-section is about 6.2 wide around (5.3, 5.1).
    zrf::ref<XQNodes> nodes = MakeExtractNodes({
        XQVector(5.3, 5.1, 8), XQVector(15, 5.1, 8),                                                 // beam out
        XQVector(-50, -50, 8), XQVector(50, -50, 8), XQVector(50, 50, 8), XQVector(-50, 50, 8),      // covering
        XQVector(5, 5, 8), XQVector(5.5, 5, 8), XQVector(5.5, 5.5, 8), XQVector(5, 5.5, 8),          // small
        XQVector(20, 5, 8), XQVector(30, 5, 8),                                                      // away
    });
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements(true, false, false, 0);
    const int beamOut[2] = {0, 1};
    const int covering[4] = {2, 3, 4, 5};
    const int small[4] = {6, 7, 8, 9};
    const int away[2] = {10, 11};
    elements->AddElement(XQFEM_BEAMS, beamOut, 2);
    elements->AddElement(XQFEM_SHELL, covering, 4);
    elements->AddElement(XQFEM_SHELL, small, 4);
    elements->AddElement(XQFEM_BEAMS, away, 2);
    zrf::ref<XQDataFEMPart> lines = new XQDataFEMPart;
    lines->SetID(3);
    lines->SetNodes(nodes.p());
    lines->SetElements(elements.p());

    zrf::ref<XQDataFEMPart> block = FemTestModels::CreateHexahedronBlockPart(10, 10, 10, 7);
    zrf::ref<XQDataFEMGeometry> geometry = new XQDataFEMGeometry;
    geometry->SetID(5);
    ASSERT_EQ(geometry->AddPart(block.p()), 0);
    geometry->SetNumParts(2); // an empty slot between the parts
    ASSERT_EQ(geometry->AddPart(lines.p()), 2);

    const XQPartitionerPlanes frustum = MakeExtractFrustum(3);
    zrf::ref<XQDataSet> set = new XQDataSet;
    ASSERT_TRUE(geometry->ExtractSet(&frustum, set.p()));
    ASSERT_GT(set->GetNumItems(), 2);
    // Slot order: every item of part 7 comes before those of part 3; all carry the geometry ID.
    const int first3 = set->GetNumItems() - 2;
    for (int i = 0; i < set->GetNumItems(); ++i)
    {
        EXPECT_EQ(set->Get(i).GetGeometryID(), 5);
        EXPECT_EQ(set->Get(i).GetPartID(), i < first3 ? 7 : 3) << i;
    }
    // The covering shell has its corners around the frustum but no edge inside: not selected.
    EXPECT_EQ(ExtractedElements(*set, 3), (std::vector<int>{0, 2}));

    zrf::ref<XQDataSet> alone = new XQDataSet;
    EXPECT_TRUE(block->ExtractSet(&frustum, alone.p(), nullptr, 0, 0, nullptr));
    EXPECT_EQ(alone->GetNumItems(), first3);
}

namespace
{

// A partitioner other than the plane partitioner: selects polygons that use one node.
class ExtractNodePartitioner : public XQPartitioner
{
public:
    explicit ExtractNodePartitioner(int node) : m_node(node) {}
    XQPartitioner* Clone() const override { return new ExtractNodePartitioner(m_node); }
    void Transform(XQMatrix4 const&) override {}
    bool Evaluate(XQVector const&) const override { return false; }
    bool Evaluate(XQVectorArray const&) const override { return false; }
    bool Evaluate(XQVectorArray const&, int const*, int) const override { return false; }
    bool EvaluatePolygon(XQVectorArray const&, int const* indices, int count) const override
    {
        ++m_polygons;
        return std::find(indices, indices + count, m_node) != indices + count;
    }
    mutable int m_polygons = 0;

private:
    int m_node;
};

} // namespace

TEST(XQDataFEMExtractSet, OtherPartitionersTestTheFaces)
{
    zrf::ref<XQDataFEMPart> part = FemTestModels::CreateHexahedronBlockPart(2, 2, 2, 1);
    // The centre node is used by all eight hexahedra; a corner node by one.
    struct Case
    {
        int node;
        std::vector<int> expected;
    };
    for (Case const& c : {Case{FemTestModels::GridNode(2, 2, 1, 1, 1), {0, 1, 2, 3, 4, 5, 6, 7}},
                          Case{FemTestModels::GridNode(2, 2, 2, 2, 2), {7}}})
    {
        ExtractNodePartitioner partitioner(c.node);
        zrf::ref<XQDataSet> set = new XQDataSet;
        EXPECT_TRUE(part->ExtractSet(&partitioner, set.p(), nullptr, 0, 0, nullptr));
        EXPECT_EQ(ExtractedElements(*set, 1), c.expected) << c.node;
        EXPECT_GE(partitioner.m_polygons, 8) << c.node; // at least one face per element
    }
}
