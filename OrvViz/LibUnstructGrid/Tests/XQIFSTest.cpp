/*
 * Small face sets are built from literal corner lists, changed or converted by one operation, and
 * read back as plain vectors, so that each result can be compared whole. Polygons, source indices
 * and sub-indices are read separately because an operation that moves polygons has to move all
 * three together. Sets from the two Make helpers are held by pointer and carry one reference,
 * which the test gives back with release(); sets declared as local variables are not released. The
 * converter tests at the end turn such sets into index arrays of triangles, lines and points, with
 * the source of each primitive beside them.
 */
#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQIFSConverter.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Fem/XQPolygon.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{
using Corners = std::vector<int>;

// A face set grown polygon by polygon; source index of polygon i is 10 + i unless given.
XQIFS* MakeIFS(std::vector<Corners> const& polygons, bool withSources = true)
{
    // The reference taken here belongs to the caller, who must give it back with release() once
    // done with the set.
    XQIFS* ifs = new XQIFS;
    ifs->addRef();
    // The source array goes in while the set is still empty, so that it has an entry for each
    // polygon from the first add on.
    if (withSources)
        ifs->SetSourceIndices(new XQIntArray);
    for (size_t i = 0; i < polygons.size(); ++i)
        ifs->AddGrowPolygon(polygons[i].data(), static_cast<unsigned char>(polygons[i].size()),
                            withSources ? 10 + static_cast<int>(i) : -1);
    return ifs;
}

// Face set filled the way element blocks fill it: reserved room, source and sub-indices.
XQIFS* MakeElementIFS(std::vector<Corners> const& polygons, std::vector<int> const& sources,
                      std::vector<unsigned char> const& subs)
{
    // Allocate takes the room for corners as one total, so the polygon sizes are summed first:
    // {1,2,3,4}, {4,3,2,1} and {1,2,5} need 4 + 4 + 3 = 11.
    int connects = 0;
    for (Corners const& p : polygons)
        connects += static_cast<int>(p.size());
    XQIFS* ifs = new XQIFS;
    ifs->addRef();
    ifs->Allocate(static_cast<int>(polygons.size()), connects, true, 4, true, false, false);
    // Local corner numbers passed beside the nodes; with this identity list the corners are stored
    // as given. It has eight entries, so a polygon passed to this helper may have at most eight
    // corners.
    unsigned char const local[] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (size_t i = 0; i < polygons.size(); ++i)
        EXPECT_TRUE(ifs->AddElementPolygon(polygons[i].data(), local, static_cast<unsigned char>(polygons[i].size()),
                                           sources[i], subs[i]));
    ifs->Prepare();
    return ifs;
}

// Reads each polygon through GetConnects(i) and GetNumPolygonVertices(i) rather than through the
// start array, so it also works for a uniform set, whose start array is null.
std::vector<Corners> PolygonsOf(XQIFS const& ifs)
{
    std::vector<Corners> polygons;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
    {
        int const* c = ifs.GetConnects(i);
        polygons.emplace_back(c, c + ifs.GetNumPolygonVertices(i));
    }
    return polygons;
}

// A polygon added without a source reads as -1 here, so the result has as many entries as the set
// has polygons.
std::vector<int> SourcesOf(XQIFS const& ifs)
{
    std::vector<int> sources;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
        sources.push_back(ifs.GetSourceIndex(i));
    return sources;
}

// The sub-indices are widened to int, so that a failed comparison prints numbers and not
// characters. 255 is what a polygon without a face index gives.
std::vector<int> SubsOf(XQIFS const& ifs)
{
    std::vector<int> subs;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
        subs.push_back(ifs.GetSourceSubIndex(i));
    return subs;
}

// A null array reads as an empty vector, so a generator that returned nothing shows up as a failed
// comparison instead of a crash.
std::vector<unsigned int> Values(zrf::Array<unsigned int> const* array)
{
    return array ? std::vector<unsigned int>(array->ptr(), array->ptr() + array->size()) : std::vector<unsigned int>();
}
} // namespace

// A face that occurs more than once, whatever its starting corner or direction, lies between
// elements, and all its copies are removed, not all but one.
TEST(XQIFS, RemoveInteriorPolygons)
{
    // The first two polygons are one quad seen from its two sides. Both go, and the triangle moves
    // from position 2 to 0 together with its source 2 and sub-index 4.
    XQIFS* ifs = MakeElementIFS({{1, 2, 3, 4}, {4, 3, 2, 1}, {1, 2, 5}}, {0, 1, 2}, {3, 0, 4});
    EXPECT_TRUE(ifs->RemoveInteriorPolygons());
    EXPECT_EQ(PolygonsOf(*ifs), (std::vector<Corners>{{1, 2, 5}}));
    EXPECT_EQ(SourcesOf(*ifs), (std::vector<int>{2}));
    EXPECT_EQ(SubsOf(*ifs), (std::vector<int>{4})) << "the face index must stay with its polygon";
    ifs->release();

    // Here both polygons are interior and nothing would be left. The call then returns false and
    // keeps the two polygons, so false does not mean that no duplicates were found.
    ifs = MakeElementIFS({{1, 2, 3, 4}, {4, 3, 2, 1}}, {0, 1}, {0, 1});
    EXPECT_FALSE(ifs->RemoveInteriorPolygons());
    EXPECT_EQ(ifs->GetNumPolygons(), 2);
    ifs->release();

    // Three copies of a face, shifted starting corners, among other faces: all copies go.
    ifs = MakeElementIFS({{7, 8, 9}, {1, 2, 3}, {8, 9, 7}, {4, 5, 6}, {9, 7, 8}, {3, 6, 9}},
                         {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5});
    EXPECT_TRUE(ifs->RemoveInteriorPolygons());
    EXPECT_EQ(PolygonsOf(*ifs), (std::vector<Corners>{{1, 2, 3}, {4, 5, 6}, {3, 6, 9}}));
    // Each source equals the old position of its polygon, so {1, 3, 5} shows that the survivors
    // kept their order as the gaps were closed.
    EXPECT_EQ(SourcesOf(*ifs), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(SubsOf(*ifs), (std::vector<int>{1, 3, 5}));
    ifs->release();

    // Corner indices whose sum overflows 32 bits still hash into a valid bucket.
    ifs = MakeIFS({{INT_MAX, INT_MAX - 1, 5}, {INT_MAX - 1, 5, INT_MAX}, {1, 2, 3}});
    // The first two polygons each sum to 2147483647 + 2147483646 + 5 = 4294967298, past the
    // unsigned range too. With 7 buckets the result must lie in 0..6; a negative remainder would
    // point before the first bucket.
    for (int i = 0; i < 3; ++i)
    {
        int const bucket = ifs->HashPolygon(i, 7);
        EXPECT_GE(bucket, 0);
        EXPECT_LT(bucket, 7);
    }
    // The first two polygons are the same triangle started at different corners, so they must be
    // matched in spite of the overflow and both go.
    EXPECT_TRUE(ifs->RemoveInteriorPolygons());
    EXPECT_EQ(PolygonsOf(*ifs), (std::vector<Corners>{{1, 2, 3}}));
    ifs->release();
}

TEST(XQIFS, PolygonTypeAndCounts)
{
    XQIFS* ifs = MakeIFS({{0, 1, 2}, {2, 1, 3}});
    ASSERT_NE(ifs->GetPolygonStart(), nullptr);
    EXPECT_TRUE(ifs->ComputePolygonType());
    EXPECT_EQ(ifs->GetPolygonType(), XQ_POLYGON_TRIANGLES);

    // The quad carries no source, so -1 is stored for it and the sources stay in step with the
    // polygons. The type turns from triangles to mixed with the add itself, without another
    // ComputePolygonType.
    XQPolygon quad;
    quad.Set(3, 4, 5, 6);
    EXPECT_TRUE(ifs->AddPolygon(quad));
    EXPECT_EQ(ifs->GetPolygonType(), XQ_POLYGON_MIXED);
    EXPECT_EQ(ifs->GetNumPolygons(), 3);
    EXPECT_EQ(SourcesOf(*ifs), (std::vector<int>{10, 11, -1}));

    XQIntArray counts;
    ifs->GetPolygonCounts(&counts);
    // Entry n holds the number of polygons with n corners. The largest polygon has four, so there
    // are five entries: two triangles at 3 and one quad at 4.
    EXPECT_EQ(std::vector<int>(counts.GetData(), counts.GetData() + counts.GetNumItems()), (std::vector<int>{0, 0, 0, 2, 1}));

    XQIFS empty;
    // The array still holds the five entries from above; they are replaced, and a set without
    // polygons leaves a single entry.
    empty.GetPolygonCounts(&counts);
    EXPECT_EQ(counts.GetNumItems(), 1);
    EXPECT_TRUE(empty.ComputePolygonType());
    ifs->release();
}

// Adds that do not grow must check the polygon slots and the corner room before they write, and
// report what does not fit by returning false.
TEST(XQIFS, CapacityBoundAddsRefuseWhatDoesNotFit)
{
    XQIFS ifs;
    ifs.Allocate(2, 6, true, 0, true, false, false);
    int const triangle[] = {0, 1, 2};
    int const quad[] = {3, 4, 5, 6};
    EXPECT_TRUE(ifs.AddPolygon(triangle, 3, 0));
    EXPECT_FALSE(ifs.AddPolygon(quad, 4, 1)) << "only 3 corners left";
    // The refused quad took neither a slot nor corners, so this triangle still fits and fills the
    // room exactly: 3 + 3 = 6.
    EXPECT_TRUE(ifs.AddPolygon(triangle, 3, 1));
    EXPECT_FALSE(ifs.AddPolygon(triangle, 3, 2)) << "no polygon slot left";
    EXPECT_EQ(ifs.GetNumPolygons(), 2);
    EXPECT_EQ(ifs.GetNumConnects(), 6);

    // Element polygons stop at the first refusal.
    int const hexNodes[] = {0, 1, 2, 3, 4, 5, 6, 7};
    // A hexahedron has six faces and needs more than three polygons, while 100 corners are plenty,
    // so the slots run out first. The three polygons added before the refusal stay: after false
    // the set may hold part of an element.
    XQIFS small;
    small.Allocate(3, 100, true, 0, true, false, false);
    EXPECT_FALSE(XQCreateIFSFromElement(XQFEM_HEXAHEDRONS, hexNodes, &small, 0, -1, false));
    EXPECT_EQ(small.GetNumPolygons(), 3);
}

// Equal neighbouring corners are merged before the polygon is stored, and the number of corners
// left decides whether it is stored at all.
TEST(XQIFS, FilterCollapsedPolygonsOnAdd)
{
    XQIFS ifs;
    ifs.Allocate(4, 16, true, 0, false, false, false);
    int const line[] = {7, 7, 8, 8};
    int const point[] = {5, 5, 5};
    // {7, 7, 8, 8} shrinks to the two corners {7, 8}. Such a line is refused when the second flag
    // is false and stored when it is true.
    EXPECT_FALSE(ifs.AddPolygonFilterCollapsed(true, false, line, 4, 0));
    EXPECT_TRUE(ifs.AddPolygonFilterCollapsed(true, true, line, 4, 1));
    // {5, 5, 5} shrinks to a single corner, which is refused even where lines are accepted.
    EXPECT_FALSE(ifs.AddPolygonFilterCollapsed(true, true, point, 3, 2));
    EXPECT_FALSE(ifs.AddPolygonFilterCollapsed(false, true, point, 3, 2));
    // The last corner also counts as a neighbour of the first, so {1, 2, 3, 1} is stored as the
    // triangle {1, 2, 3}.
    int const closed[] = {1, 2, 3, 1};
    EXPECT_TRUE(ifs.AddPolygonFilterCollapsed(true, false, closed, 4, 3));
    EXPECT_EQ(PolygonsOf(ifs), (std::vector<Corners>{{7, 8}, {1, 2, 3}}));
    // The refused adds, with sources 0 and 2, left no entry behind.
    EXPECT_EQ(SourcesOf(ifs), (std::vector<int>{1, 3}));
}

// The same merging of equal corners, done in place on a filled set: polygons shrink or vanish, and
// the corners behind them move up.
TEST(XQIFS, CleanCollapsedPolygons)
{
    // The quad loses its doubled corner and becomes a triangle; {4, 4, 4} and {9} have one
    // distinct corner each and go. Of 4 + 3 + 1 = 8 corners 3 remain, and the type is triangles
    // afterwards.
    XQIFS* ifs = MakeElementIFS({{1, 2, 2, 3}, {4, 4, 4}, {9}}, {0, 1, 2}, {5, 6, 7});
    EXPECT_TRUE(ifs->CleanCollapsedPolygons(true));
    EXPECT_EQ(PolygonsOf(*ifs), (std::vector<Corners>{{1, 2, 3}}));
    EXPECT_EQ(SourcesOf(*ifs), (std::vector<int>{0}));
    EXPECT_EQ(SubsOf(*ifs), (std::vector<int>{5}));
    EXPECT_EQ(ifs->GetPolygonType(), XQ_POLYGON_TRIANGLES);
    EXPECT_EQ(ifs->GetNumConnects(), 3);
    ifs->release();

    // {1, 1, 2, 2} becomes a line and is kept with the argument true. Its two lost corners move
    // the start of the next polygon from 4 to 2.
    ifs = MakeIFS({{1, 1, 2, 2}, {3, 4, 5}});
    EXPECT_TRUE(ifs->CleanCollapsedPolygons(true));
    EXPECT_EQ(PolygonsOf(*ifs), (std::vector<Corners>{{1, 2}, {3, 4, 5}}));
    EXPECT_EQ(ifs->GetPolygonStart(1), 2);
    ifs->release();
}

TEST(XQIFS, DeletePolygonsKeepsEveryArrayInStep)
{
    XQIFS* ifs = MakeElementIFS({{0, 1, 2}, {3, 4, 5, 6}, {7, 8}, {9, 10, 11}}, {20, 21, 22, 23}, {0, 1, 2, 3});
    // Polygons 1 and 2 go with their 4 + 2 = 6 corners, so the corners of the last polygon move
    // from position 9 to position 3.
    EXPECT_TRUE(ifs->DeletePolygons(1, 2));
    EXPECT_EQ(PolygonsOf(*ifs), (std::vector<Corners>{{0, 1, 2}, {9, 10, 11}}));
    EXPECT_EQ(SourcesOf(*ifs), (std::vector<int>{20, 23}));
    EXPECT_EQ(SubsOf(*ifs), (std::vector<int>{0, 3}));
    // Indices count in the set as it is now: after this call the former polygon 3 is polygon 0.
    EXPECT_TRUE(ifs->DeletePolygon(0));
    EXPECT_EQ(PolygonsOf(*ifs), (std::vector<Corners>{{9, 10, 11}}));
    EXPECT_EQ(SubsOf(*ifs), (std::vector<int>{3}));
    ifs->release();
}

// A replacement may have more or fewer corners than the polygon it replaces, so the corners behind
// it have to be moved before or after the write.
TEST(XQIFS, GetAndSetPolygon)
{
    XQIFS* ifs = MakeIFS({{0, 1, 2}, {3, 4, 5}, {6, 7, 8}});
    XQPolygon polygon;
    ifs->GetPolygon(1, &polygon);
    EXPECT_EQ(polygon.GetNumNodes(), 3);
    EXPECT_EQ(polygon.GetSourceIndex(), 11);

    // Four corners replace three, so polygon 2 has to move back by one, from position 6 to 7,
    // before the new corners are written, or its first corner would be lost.
    polygon.Set(30, 31, 32, 33);
    polygon.SetSourceIndex(99);
    EXPECT_TRUE(ifs->SetPolygon(1, polygon));
    EXPECT_EQ(PolygonsOf(*ifs), (std::vector<Corners>{{0, 1, 2}, {30, 31, 32, 33}, {6, 7, 8}}));
    EXPECT_EQ(SourcesOf(*ifs), (std::vector<int>{10, 99, 12}));
    EXPECT_EQ(ifs->GetPolygonType(), XQ_POLYGON_MIXED);

    // The other direction: two corners replace three, and both later polygons move forward by one.
    polygon.Set(40, 41);
    EXPECT_TRUE(ifs->SetPolygon(0, polygon));
    EXPECT_EQ(PolygonsOf(*ifs), (std::vector<Corners>{{40, 41}, {30, 31, 32, 33}, {6, 7, 8}}));
    ifs->release();
}

// Merging appends the other set's polygons with an offset added to their corners, as needed when
// its nodes were appended to this set's nodes.
TEST(XQIFS, MergeAppendsWithNodeOffset)
{
    XQIFS* own = MakeElementIFS({{0, 1, 2}, {1, 2, 3}, {2, 3, 4}}, {0, 1, 2}, {0, 1, 2});
    XQIFS* other = MakeIFS({{0, 1, 2, 3}, {4, 5}});
    // Only the own set has sub-indices, so the two appended polygons get 255 to keep that array as
    // long as the polygon count. Corner 4 of the other set becomes 104, and the type changes from
    // triangles to mixed.
    EXPECT_TRUE(own->Merge(*other, 100));
    EXPECT_EQ(PolygonsOf(*own), (std::vector<Corners>{{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {100, 101, 102, 103}, {104, 105}}));
    EXPECT_EQ(SourcesOf(*own), (std::vector<int>{0, 1, 2, 10, 11}));
    EXPECT_EQ(SubsOf(*own), (std::vector<int>{0, 1, 2, 255, 255}));
    EXPECT_EQ(own->GetPolygonType(), XQ_POLYGON_MIXED);

    XQIFS target;
    XQIntArray offsets;
    offsets.AddGrow(0);
    offsets.AddGrow(50);
    XQIFSConstPtrArray sets = {other, nullptr};
    // Two sets need two node offsets; with none given the merge is refused, and so is a merge of
    // no sets at all.
    EXPECT_FALSE(target.MergeMultiple(sets, XQIntArray()));
    EXPECT_FALSE(target.MergeMultiple(XQIFSConstPtrArray(), XQIntArray()));
    // A null set is skipped but keeps its place in the offsets: the other set is second and so
    // gets 50, not 0.
    sets = {nullptr, other};
    EXPECT_TRUE(target.MergeMultiple(sets, offsets));
    EXPECT_EQ(PolygonsOf(target), (std::vector<Corners>{{50, 51, 52, 53}, {54, 55}}));

    // The set is source and target at once. Only the two polygons there at the start may be
    // copied, and growing may move the storage being read. The copy of {4, 5} comes last, as {14,
    // 15}.
    EXPECT_TRUE(other->Merge(*other, 10));
    EXPECT_EQ(other->GetNumPolygons(), 4);
    EXPECT_EQ(PolygonsOf(*other)[3], (Corners{14, 15}));
    own->release();
    other->release();
}

TEST(XQIFS, ReorderPolygons)
{
    XQIFS* ifs = MakeElementIFS({{0, 1, 2, 3}, {4, 5, 6}, {7, 8, 9, 10}, {11, 12}}, {0, 1, 2, 3}, {6, 7, 8, 9});
    EXPECT_EQ(ifs->GetPolygonType(), XQ_POLYGON_MIXED);
    // Orders by number of corners, lines first. The two quads, old polygons 0 and 2, keep their
    // order, which gives the old positions {3, 1, 0, 2}.
    EXPECT_TRUE(ifs->ReorderPolygonsByType());
    EXPECT_EQ(PolygonsOf(*ifs), (std::vector<Corners>{{11, 12}, {4, 5, 6}, {0, 1, 2, 3}, {7, 8, 9, 10}}));
    EXPECT_EQ(SourcesOf(*ifs), (std::vector<int>{3, 1, 0, 2}));
    EXPECT_EQ(SubsOf(*ifs), (std::vector<int>{9, 7, 6, 8}));

    // An order must name as many polygons as the set has; one entry for four polygons is refused.
    XQIntArray order;
    order.AddGrow(0);
    EXPECT_FALSE(ifs->ReorderPolygons(order));
    int const bad[] = {0, 1, 2, 9};
    // Emptied first, since AddGrow appends and the old entry would make five. The four entries
    // then have the right length, and only the 9, outside 0..3, causes the refusal.
    order.Free();
    order.AddGrow(bad, 4);
    EXPECT_FALSE(ifs->ReorderPolygons(order));
    ifs->release();
}

TEST(XQIFS, UniformFaceSetWithoutStartArray)
{
    XQIFS ifs;
    ifs.Allocate(2, 6, false, 0, false, true, false);
    // Without a start array the type alone tells where a polygon begins, at 3 * i for triangles,
    // so it is set before the first polygon is added.
    ifs.SetPolygonType(XQ_POLYGON_TRIANGLES);
    int const corners[] = {0, 1, 2, 2, 1, 3};
    EXPECT_TRUE(ifs.AddPolygon(corners, 3, -1));
    EXPECT_TRUE(ifs.AddPolygon(corners + 3, 3, -1));
    EXPECT_EQ(ifs.GetPolygonStart(), nullptr);
    EXPECT_EQ(ifs.GetPolygonStart(1), 3);
    EXPECT_EQ(PolygonsOf(ifs), (std::vector<Corners>{{0, 1, 2}, {2, 1, 3}}));

    // A quad breaks the uniform layout: positions no longer follow from the type. It starts at 6,
    // the triangles before it must still read as before, and the type becomes mixed.
    int const quad[] = {4, 5, 6, 7};
    EXPECT_TRUE(ifs.AddGrowPolygon(quad, 4, -1));
    EXPECT_EQ(PolygonsOf(ifs), (std::vector<Corners>{{0, 1, 2}, {2, 1, 3}, {4, 5, 6, 7}}));
    EXPECT_EQ(ifs.GetPolygonType(), XQ_POLYGON_MIXED);

    // A mixed type without a start array gives no way to compute where a polygon begins. Failed
    // assertions are set to continue, so that the call returns and its fallback of 0 can be
    // checked.
    XQIFS broken;
    broken.SetNumPolygons(1);
    broken.SetPolygonType(XQ_POLYGON_MIXED);
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    EXPECT_EQ(broken.GetPolygonStart(0), 0) << "Unhandled polygon type";
}

TEST(XQIFS, RemoveUnusedNodes)
{
    XQNodes* nodes = new XQNodes(true, false);
    nodes->addRef();
    // Node i lies at x = i and has ID 100 + i, so that either value tells which old node ended up
    // in a slot.
    for (int i = 0; i < 6; ++i)
        nodes->AddGrow(XQVector(i, 0, 0), 100 + i);
    XQIFS* ifs = MakeIFS({{5, 1, 3}, {3, 1}});
    // The same node set is passed as source and target, so it is compacted in place. Nodes 1, 3
    // and 5 become 0, 1 and 2 in ascending order, not in order of use, hence {5, 1, 3} turns into
    // {2, 0, 1}.
    EXPECT_TRUE(ifs->RemoveUnusedNodes(*nodes, nodes));
    EXPECT_EQ(PolygonsOf(*ifs), (std::vector<Corners>{{2, 0, 1}, {1, 0}}));
    ASSERT_EQ(nodes->GetNumNodes(), 3);
    EXPECT_EQ(nodes->GetNodeCoordinates(2), XQVector(5, 0, 0));
    EXPECT_EQ(nodes->GetID(1), 103);

    XQBox box;
    EXPECT_TRUE(ifs->ComputeBoundingBox(nodes, &box));
    EXPECT_EQ(box.GetMin(), XQVector(1, 0, 0));
    EXPECT_EQ(box.GetMax(), XQVector(5, 0, 0));

    // Only three nodes are left by now. The bad corner must be found before any corner is
    // renumbered, since the polygon has to be unchanged after the refusal.
    XQIFS* bad = MakeIFS({{0, 7, 1}});
    EXPECT_FALSE(bad->RemoveUnusedNodes(*nodes, nodes)) << "corner 7 names no node";
    EXPECT_EQ(PolygonsOf(*bad), (std::vector<Corners>{{0, 7, 1}}));
    bad->release();
    ifs->release();
    nodes->release();
}

// An element becomes its faces, or its line segments. The fifth argument chooses one face or, with
// -1, all of them; the last one chooses between corners only and all nodes.
TEST(XQIFS, ElementPolygons)
{
    // The middle node of the beam is the second, 41. First order leaves it out and gives {40, 42};
    // otherwise there are two segments that meet in it. A beam has no faces, so the sub-index is
    // 255.
    int const beam3[] = {40, 41, 42};
    XQIFS ifs;
    ifs.Allocate(10, 100, true, 0, true, false, false);
    EXPECT_TRUE(XQCreateIFSFromElement(XQFEM_BEAMS_3, beam3, &ifs, 5, -1, true));
    EXPECT_EQ(PolygonsOf(ifs), (std::vector<Corners>{{40, 42}}));
    EXPECT_EQ(SubsOf(ifs), (std::vector<int>{255}));

    // Allocate also empties the set: the segment added above is not in the next result.
    ifs.Allocate(10, 100, true, 0, true, false, false);
    EXPECT_TRUE(XQCreateIFSFromElement(XQFEM_BEAMS_3, beam3, &ifs, 5, -1, false));
    EXPECT_EQ(PolygonsOf(ifs), (std::vector<Corners>{{40, 41}, {41, 42}}));
    EXPECT_EQ(SubsOf(ifs), (std::vector<int>{255, 255}));
    EXPECT_EQ(SourcesOf(ifs), (std::vector<int>{5, 5}));

    int const hex[] = {10, 11, 12, 13, 14, 15, 16, 17};
    ifs.Allocate(20, 100, true, 0, true, false, false);
    // Face 4 at first order is one quad. Face 1 without it is split into two triangles round
    // corner 14, and both keep sub-index 1, so one face may own several polygons.
    EXPECT_TRUE(XQCreateIFSFromElement(XQFEM_HEXAHEDRONS, hex, &ifs, 3, 4, true));
    EXPECT_TRUE(XQCreateIFSFromElement(XQFEM_HEXAHEDRONS, hex, &ifs, 3, 1, false));
    // Types without a fixed set of faces add nothing and still return true; false is left for
    // polygons that did not fit.
    EXPECT_TRUE(XQCreateIFSFromElement(XQFEM_UNKNOWN, hex, &ifs, 3, -1, false));
    EXPECT_TRUE(XQCreateIFSFromElement(XQFEM_POLYHEDRONS, hex, &ifs, 3, -1, true));
    EXPECT_EQ(PolygonsOf(ifs), (std::vector<Corners>{{12, 13, 17, 16}, {14, 15, 16}, {14, 16, 17}}));
    EXPECT_EQ(SubsOf(ifs), (std::vector<int>{4, 1, 1}));

    // Sizing from the polygon information matches what is added.
    for (int type = 0; type < XQFEM_NUM_ELEMENT_TYPES; ++type)
    {
        // Both orders are needed because their counts differ: the three-node beam gives 1 polygon
        // with 2 corners at first order, and 2 polygons with 4 corners otherwise.
        for (bool firstOrder : {false, true})
        {
            int polygons = 0, connects = 0;
            XQFEMGetPolygonInfoFromElement(static_cast<XQFEMElementType>(type), -1, &polygons, &connects, firstOrder);
            // Twenty node numbers for whichever type is tried; a type with more nodes would need a
            // longer list.
            int const nodes[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
            XQIFS exact;
            // The room is exactly the predicted one: a prediction that is too small makes the add
            // fail, and one that is too large shows in the counts below.
            exact.Allocate(polygons, connects, true, 0, true, false, false);
            EXPECT_TRUE(XQCreateIFSFromElement(static_cast<XQFEMElementType>(type), nodes, &exact, 0, -1, firstOrder));
            EXPECT_EQ(exact.GetNumPolygons(), polygons) << "type " << type;
            EXPECT_EQ(exact.GetNumConnects(), connects) << "type " << type;
        }
    }
}

TEST(XQIFSConverter, TrianglesFanRoundTheFirstCorner)
{
    // Without source indices each triangle gets the position of its polygon as source: 0 for both
    // halves of the quad and 1 for the triangle.
    XQIFS* ifs = MakeIFS({{10, 11, 12, 13}, {20, 21, 22}}, false);
    XQIFSConverter converter(*ifs);
    zrf::ref<zrf::Array<unsigned int>> sources = new zrf::Array<unsigned int>;
    zrf::ref<zrf::Array<unsigned int>> positions = new zrf::Array<unsigned int>;
    zrf::ref<zrf::Array<unsigned int>> triangles = converter.generateTriangles(sources.p(), positions.p());
    EXPECT_EQ(Values(triangles.p()), (std::vector<unsigned int>{10, 11, 12, 10, 12, 13, 20, 21, 22}));
    EXPECT_EQ(Values(sources.p()), (std::vector<unsigned int>{0, 0, 1}));
    // The positions index the set's corner array, not the nodes: the second polygon starts at 4,
    // after the quad's four corners. The shared corners 0 and 2 appear twice.
    EXPECT_EQ(Values(positions.p()), (std::vector<unsigned int>{0, 1, 2, 0, 2, 3, 4, 5, 6}));
    // With no two-corner polygon the result is a null reference, not an empty array, so callers
    // have to test it before use.
    EXPECT_TRUE(converter.generateLines(nullptr).isNull());
    ifs->release();

    // A polygon of n corners gives n - 2 triangles, here three, and each repeats the polygon's
    // source 10. The sources of the earlier call are replaced, and the positions are optional.
    XQIFS* pentagon = MakeIFS({{1, 2, 3, 4, 5}});
    zrf::ref<zrf::Array<unsigned int>> fan = XQIFSConverter(*pentagon).generateTriangles(sources.p(), nullptr);
    EXPECT_EQ(Values(fan.p()), (std::vector<unsigned int>{1, 2, 3, 1, 3, 4, 1, 4, 5}));
    EXPECT_EQ(Values(sources.p()), (std::vector<unsigned int>{10, 10, 10}));
    pentagon->release();
}

TEST(XQIFSConverter, LinesAndPoints)
{
    // Each generator takes only the polygons of its own size and passes over the others. The
    // sources still count all polygons, so {6, 7} has source 12 and {8} has 13.
    XQIFS* ifs = MakeIFS({{1, 2}, {3, 4, 5}, {6, 7}, {8}});
    XQIFSConverter converter(*ifs);
    zrf::ref<zrf::Array<unsigned int>> sources = new zrf::Array<unsigned int>;
    zrf::ref<zrf::Array<unsigned int>> lines = converter.generateLines(sources.p());
    EXPECT_EQ(Values(lines.p()), (std::vector<unsigned int>{1, 2, 6, 7}));
    EXPECT_EQ(Values(sources.p()), (std::vector<unsigned int>{10, 12}));
    zrf::ref<zrf::Array<unsigned int>> points = converter.generatePoints(sources.p());
    EXPECT_EQ(Values(points.p()), (std::vector<unsigned int>{8}));
    EXPECT_EQ(Values(sources.p()), (std::vector<unsigned int>{13}));
    ifs->release();

    XQIFS* onlyLines = MakeIFS({{1, 2}, {3, 4}}, false);
    XQIFSConverter lineConverter(*onlyLines);
    // A marker value: a call that finds no triangles returns null and must neither clear nor fill
    // the caller's array.
    sources->assign(std::vector<unsigned int>{42});
    EXPECT_TRUE(lineConverter.generateTriangles(sources.p(), nullptr).isNull());
    EXPECT_EQ(Values(sources.p()), (std::vector<unsigned int>{42})) << "untouched without triangles";
    lines = lineConverter.generateLines(sources.p());
    EXPECT_EQ(Values(lines.p()), (std::vector<unsigned int>{1, 2, 3, 4}));
    // Lines of a set without sources get -1, which is 4294967295 as unsigned int, whereas
    // generateTriangles falls back to the polygon's position.
    EXPECT_EQ(Values(sources.p()), (std::vector<unsigned int>{4294967295u, 4294967295u}));
    onlyLines->release();
}
