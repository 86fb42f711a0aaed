// The load road hands data on instead of copying it: arrays allocated for overwriting, element blocks whose
// connectivity moves into the FEM elements, parts that take over the node block's arrays (whatever the order
// of the nodes in the block), and the sized table that merges cut points.

#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQHash.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataValueScan.h"
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The FEM elements of a block, released through their reference count.
using Elements = std::unique_ptr<XQDataFEMElements, void (*)(XQDataFEMElements*)>;

// Adds a reference that the deleter gives back, so the elements live as long as the handle. A null
// pointer yields an empty handle, which the tests can check like a bool.
Elements Own(XQDataFEMElements* elements)
{
    if (elements)
    {
        elements->addRef();
    }
    return Elements(elements, [](XQDataFEMElements* p) {
        if (p)
        {
            p->release();
        }
    });
}

// Copies the items so that gtest can compare and print them. A null array reads as empty, so two
// missing arrays compare equal.
std::vector<int> Items(XQIntArray const* array)
{
    return array ? std::vector<int>(array->GetData(), array->GetData() + array->GetNumItems()) : std::vector<int>();
}

// A grid of CELLS^3 unit hexahedra whose node block lists the grid's nodes in an order of its own, with
// unused nodes among them: its grid layers from scatteredFrom on in the benchmarks' scattered order, and an
// unused node after every unusedEvery-th node (0: none). Node user IDs count up from 1 in block order.
struct NumberedGrid
{
    // 48 cells a side give 49 nodes a side and 49 * 49 * 49 = 117649 nodes. The scalar test below
    // has indices such as 117648, the last node, written into its cases, so a change here must be
    // carried over there.
    static constexpr int CELLS = 48;
    static constexpr int SIDE = CELLS + 1;
    static constexpr int NUM_GRID_NODES = SIDE * SIDE * SIDE;

    std::vector<int> blockNodes; // grid node of each block entry, -1 for an unused one
    std::vector<int> blockIndex; // block entry of each grid node

    NumberedGrid(int scatteredFrom, int unusedEvery)
    {
        // Number of nodes left in grid order, in whole z layers of 2401 nodes. A start of 24 keeps
        // 57624 nodes in order; a start of SIDE keeps the lot and leaves nothing to scatter.
        int const ordered = std::min(scatteredFrom, SIDE) * SIDE * SIDE;
        std::vector<int> order(static_cast<size_t>(NUM_GRID_NODES));
        std::vector<int> const scattered = XqfTestFiles::ScatteredOrder(static_cast<size_t>(NUM_GRID_NODES - ordered), 1);
        for (int i = 0; i < NUM_GRID_NODES; ++i)
        {
            // The scattered indices count from 0 within the remaining layers, so they are shifted
            // past the ordered ones.
            order[static_cast<size_t>(i)] = i < ordered ? i : ordered + scattered[static_cast<size_t>(i - ordered)];
        }
        blockIndex.assign(static_cast<size_t>(NUM_GRID_NODES), -1);
        for (int i = 0; i < NUM_GRID_NODES; ++i)
        {
            // The size before the push is the entry this node is about to take, so it has to be
            // read first. It keeps the two tables inverse to each other: blockNodes[blockIndex[n]]
            // is n.
            blockIndex[static_cast<size_t>(order[static_cast<size_t>(i)])] = static_cast<int>(blockNodes.size());
            blockNodes.push_back(order[static_cast<size_t>(i)]);
            // With 7, an unused entry follows the nodes at i = 6, 13 and so on. Entry 7 is then
            // unused and the node at i = 7 lands in entry 8, so grid order and block entries drift
            // apart.
            if (unusedEvery > 0 && i % unusedEvery == unusedEvery - 1)
            {
                blockNodes.push_back(-1);
            }
        }
    }

    static XQVector Position(int gridNode)
    {
        // Inverse of the numbering in Corner, with x fastest: node 2451 gives x = 2451 % 49 = 1, y
        // = 50 % 49 = 1 and z = 2451 / 2401 = 1. Both must change together.
        return XQVector(gridNode % SIDE, (gridNode / SIDE) % SIDE, gridNode / (SIDE * SIDE));
    }

    // Grid node of corner c of hexahedron e (x fastest).
    static int Corner(int e, int c)
    {
        // Corners 0 to 3 run around the lower face as (0,0), (1,0), (1,1), (0,1), and 4 to 7
        // repeat that one layer up. Corner 6 of hexahedron 0 is (1,1,1), node 1 + 49 * (1 + 49) =
        // 2451.
        int const x = e % CELLS + ((c == 1 || c == 2 || c == 5 || c == 6) ? 1 : 0);
        int const y = (e / CELLS) % CELLS + ((c == 2 || c == 3 || c == 6 || c == 7) ? 1 : 0);
        int const z = e / (CELLS * CELLS) + (c >= 4 ? 1 : 0);
        return x + SIDE * (y + SIDE * z);
    }

    // Writes the blocks, with values (one per block entry) the per-node scalar of state 1 when given.
    bool Write(std::string const& path, std::vector<float> const* values = nullptr) const
    {
        return XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [this, values](XQFParser& parser) {
            int const numEntries = static_cast<int>(blockNodes.size());
            auto* nodes = new XQFNodeBlock(&parser, 1);
            nodes->Allocate(numEntries, true);
            for (int p = 0; p < numEntries; ++p)
            {
                int const gridNode = blockNodes[static_cast<size_t>(p)];
                // Unused entries get a position outside the grid, so one that slips into a part
                // cannot match an expected coordinate. They still use up a user ID, which keeps
                // the ID equal to the entry plus 1.
                nodes->AddNode(gridNode >= 0 ? Position(gridNode) : XQVector(-1, -1, -1), p + 1);
            }
            int const numElements = CELLS * CELLS * CELLS;
            std::vector<int> connectivity;
            for (int e = 0; e < numElements; ++e)
            {
                for (int c = 0; c < 8; ++c)
                {
                    // The connectivity is written as node user IDs, hence the 1 added to the
                    // zero-based block entry.
                    connectivity.push_back(blockIndex[static_cast<size_t>(Corner(e, c))] + 1);
                }
            }
            auto* elements = new XQFElementBlock(&parser, 1);
            elements->SetNodeBlockID(1);
            elements->SetElementNodeIDMapping(zrf::TS_TRUE);
            bool ok = elements->AddElements(XQFEM_HEXAHEDRONS, connectivity.data(), numElements, nullptr, -1, -1);
            // The call stands left of the &&, so the blocks are handed over even when adding the
            // elements failed, and the failure still reaches the result.
            ok = XqfTestFiles::AddModelBlocks(parser, nodes, elements) && ok;
            // The values must cover the unused entries too, since numEntries counts them.
            return ok && (!values || XqfTestFiles::AddNodeScalarOfState1(parser, values->data(), numEntries, 1, L"s"));
        });
    }
};

} // namespace

TEST(XQTypedArrayOverwriteTest, AllocForOverwriteSizesWithoutConstructingTrivialItems)
{
    XQVectorArray vectors;
    vectors.AllocForOverwrite(3);
    EXPECT_EQ(3, vectors.GetNumItems());
    EXPECT_EQ(3, vectors.GetNumAllocated());
    // The items are written before any is read, because the call leaves their contents open.
    for (int i = 0; i < 3; ++i)
    {
        vectors[i] = XQVector(i, 2 * i, 3 * i);
    }
    EXPECT_EQ(XQVector(2, 4, 6), vectors[2]);
    // The same size keeps the buffer; a foreign buffer is never written into.
    XQVector const* before = vectors.GetData();
    // Callers may rely on the address staying the same when the size does not change.
    vectors.AllocForOverwrite(3);
    EXPECT_EQ(before, vectors.GetData());
    XQVector foreign[3] = {XQVector(1, 1, 1), XQVector(1, 1, 1), XQVector(1, 1, 1)};
    vectors.SetSharedDataPtr(foreign, 3);
    // The size matches here as well, but the buffer belongs to someone else. The array must get
    // its own and drop the shared state, or later writes would land in the caller's memory.
    vectors.AllocForOverwrite(3);
    EXPECT_NE(foreign, vectors.GetData());
    EXPECT_FALSE(vectors.IsSharedData());
    // Size 0 gives the buffer up altogether, so the data pointer is null afterwards.
    vectors.AllocForOverwrite(0);
    EXPECT_EQ(nullptr, vectors.GetData());
    EXPECT_EQ(0, vectors.GetNumItems());
    // Items of other types are constructed as ever.
    XQStringArray strings;
    strings.AllocForOverwrite(2);
    EXPECT_TRUE(strings[1].IsEmpty());
}

TEST(XQFElementBlockTest, TakeFEMElementsMovesTheConnectivityAndFreesTheBlock)
{
    std::string const path = XqfTestFiles::TempPath("xqf-take");
    ASSERT_TRUE(XqfTestFiles::WriteHexGrid(path, 2, XqfTestFiles::BINARY));
    XQFParser parser(XQString(path.c_str()));
    ASSERT_TRUE(parser.ParseFile());
    auto* block = static_cast<XQFElementBlock*>(parser.GetBlock(XQF_ELEMENTS, 1));
    ASSERT_NE(nullptr, block);
    ASSERT_TRUE(block->ReadBlock());
    // This copy is the reference for the comparisons below. It has to be made before the take,
    // which leaves the block with no connectivity to copy.
    Elements copied = Own(block->GetFEMElements());
    // The address is noted before the take, because afterwards the block's array is empty. Finding
    // the same address in the taken elements proves that the buffer moved and was not copied.
    int const* held = block->GetElementGroup(0)->GetNodes().GetData();
    Elements taken = Own(block->TakeFEMElements());
    ASSERT_TRUE(copied && taken);
    EXPECT_EQ(held, taken->GetElementNodeArray().GetData());
    // The block must report itself as unread once its data is gone; otherwise a later ReadBlock
    // could take the emptied arrays for loaded ones.
    EXPECT_FALSE(block->IsRead());
    EXPECT_EQ(0, block->GetElementGroup(0)->GetNodes().GetNumItems());
    EXPECT_EQ(8, taken->GetNumElements());
    EXPECT_EQ(Items(&copied->GetElementNodeArray()), Items(&taken->GetElementNodeArray()));
    EXPECT_EQ(Items(&copied->GetElementStartArray()), Items(&taken->GetElementStartArray()));
    EXPECT_EQ(Items(copied->GetElementIDArray()), Items(taken->GetElementIDArray()));
    for (int e = 0; e < 8; ++e)
    {
        EXPECT_EQ(XQFEM_HEXAHEDRONS, taken->GetElementType(e));
    }
    // The block reads its data again when asked.
    ASSERT_TRUE(block->ReadBlock());
    // Reading again must bring back the same connectivity, so the file may not be deleted before
    // this point.
    Elements again = Own(block->GetFEMElements());
    ASSERT_TRUE(again);
    EXPECT_EQ(Items(&copied->GetElementNodeArray()), Items(&again->GetElementNodeArray()));
    std::remove(path.c_str());
}

TEST(XQDataXQFInterfaceTest, PartUsingEveryNodeTakesTheNodeBlockArraysOthersStillReadThem)
{
    // Node block 1 (IDs 11..14): element block 1 uses every node, block 2 three of them, block 3 every node
    // again, out of order.
    std::string const path = XQFTestSupport::TextFile("*XQF-1\n"
                                                      "*NODES 1\n%WITH_ID\n11 0 0 0\n12 1 0 0\n13 0 1 0\n14 0 0 1\n\n"
                                                      "*ELEMENTS 1\n%NODES #1\n%NO_ID\n%TETRAHEDRONS\n11 12 13 14\n\n"
                                                      "*ELEMENTS 2\n%NODES #1\n%NO_ID\n%TRIANGLES\n14 12 13\n\n"
                                                      "*ELEMENTS 3\n%NODES #1\n%NO_ID\n%TETRAHEDRONS\n14 13 12 11\n\n"
                                                      "*LUMARQGEOMETRY 1\n%STEP 1\n%ELEMENTS\n1 2 3\n\n",
                                                      "reader-shared-nodes");
    XQDataXQFInterface reader;
    XQError error;
    ASSERT_TRUE(reader.Open(XQFTestSupport::FileList(path), nullptr, &error));
    XQFEMGeometrySpec spec;
    spec.m_stateID = 1;
    spec.m_geometryID = 1;
    // The second pass loads from the same reader after the first has handed the node arrays to a
    // part. It shows that taking them leaves the reader able to deliver the same geometry again.
    for (int load = 0; load < 2; ++load)
    {
        zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry());
        ASSERT_TRUE(reader.GetGeometry(spec, geometry.p(), nullptr, &error)) << load;
        ASSERT_EQ(3, geometry->GetNumParts());
        XQNodes const* all = geometry->GetPart(0)->GetNodes();
        XQNodes const* some = geometry->GetPart(1)->GetNodes();
        XQNodes const* again = geometry->GetPart(2)->GetNodes();
        ASSERT_EQ(4, all->GetNumNodes());
        ASSERT_EQ(3, some->GetNumNodes());
        ASSERT_EQ(4, again->GetNumNodes());
        EXPECT_EQ(std::vector<int>({11, 12, 13, 14}), Items(all->GetIDArray()));
        // The source index is the node's entry in the node block. Element block 1 uses the four
        // entries in order, so it is simply 0 to 3.
        EXPECT_EQ(std::vector<int>({0, 1, 2, 3}), Items(all->GetSourceIndexArray()));
        // Element block 2 names 14, 12, 13, but its part keeps nodes in block order: 12, 13, 14
        // from entries 1, 2, 3. ID 11 is not used and is left out.
        EXPECT_EQ(std::vector<int>({12, 13, 14}), Items(some->GetIDArray()));
        EXPECT_EQ(std::vector<int>({1, 2, 3}), Items(some->GetSourceIndexArray()));
        EXPECT_EQ(XQVector(0, 0, 1), all->GetNodeCoordinates(3));
        EXPECT_EQ(XQVector(1, 0, 0), some->GetNodeCoordinates(0));
        EXPECT_EQ(XQVector(0, 1, 0), again->GetNodeCoordinates(2));
        EXPECT_EQ(std::vector<int>({0, 1, 2, 3}), Items(&geometry->GetPart(0)->GetElements()->GetElementNodeArray()));
        // Connectivity counts in the part's own nodes. With 12, 13, 14 at 0, 1, 2, the triangle 14
        // 12 13 becomes 2, 0, 1.
        EXPECT_EQ(std::vector<int>({2, 0, 1}), Items(&geometry->GetPart(1)->GetElements()->GetElementNodeArray()));
        // Part 3 uses the nodes backwards, yet the node order stays that of the block; just the
        // connectivity is reversed.
        EXPECT_EQ(std::vector<int>({3, 2, 1, 0}), Items(&geometry->GetPart(2)->GetElements()->GetElementNodeArray()));
    }
    std::remove(path.c_str());
}

TEST(XQDataXQFInterfaceTest, PartOfNodesInAnyOrderHoldsTheGridItsFileDescribes)
{
    struct Case
    {
        char const* name;
        int scatteredFrom;
        int unusedEvery;
    };
    // A start of SIDE scatters nothing, 0 scatters the whole grid, and SIDE / 2 = 24 scatters from
    // layer 24 up. The unused entries make the used ones a proper subset of the block, so part
    // indices and block entries differ.
    Case const cases[] = {{"in order", NumberedGrid::SIDE, 0},
                          {"scattered", 0, 0},
                          {"half scattered, unused nodes between", NumberedGrid::SIDE / 2, 7},
                          {"scattered, unused nodes between", 0, 5}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NumberedGrid const grid(c.scatteredFrom, c.unusedEvery);
        std::string const path = XqfTestFiles::TempPath("reader-numbered-grid");
        ASSERT_TRUE(grid.Write(path));
        XQDataXQFInterface reader;
        XQError error;
        zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry());
        ASSERT_TRUE(XqfResultTestFiles::LoadGeometryOfState1(reader, path, geometry.p(), &error));
        ASSERT_EQ(1, geometry->GetNumParts());
        XQDataFEMPart const* part = geometry->GetPart(0);
        XQNodes const* nodes = part->GetNodes();
        // The part holds the nodes in use, in block order, each with its block entry and user ID.
        ASSERT_EQ(NumberedGrid::NUM_GRID_NODES, nodes->GetNumNodes());
        std::vector<int> const sources = Items(nodes->GetSourceIndexArray());
        std::vector<int> const ids = Items(nodes->GetIDArray());
        ASSERT_EQ(sources.size(), static_cast<size_t>(NumberedGrid::NUM_GRID_NODES));
        ASSERT_EQ(ids.size(), sources.size());
        // Failures are summed up and checked once, so a broken numbering gives one report and not
        // one for each of 117649 nodes.
        int mismatches = 0;
        for (size_t i = 0; i < sources.size(); ++i)
        {
            int const entry = sources[i];
            // The range is tested before the table is indexed, so a wild source index counts as a
            // mismatch and does not read out of bounds.
            bool const inUse = entry >= 0 && static_cast<size_t>(entry) < grid.blockNodes.size() &&
                               grid.blockNodes[static_cast<size_t>(entry)] >= 0;
            // Entries must strictly increase, which rules out both a wrong order and a node listed
            // twice. The ID is the entry plus 1, as Write numbered it.
            mismatches += !inUse || (i > 0 && entry <= sources[i - 1]) || ids[i] != entry + 1 ||
                          !(nodes->GetNodeCoordinates(static_cast<int>(i)) ==
                            NumberedGrid::Position(grid.blockNodes[static_cast<size_t>(inUse ? entry : 0)]));
        }
        EXPECT_EQ(0, mismatches) << "part nodes not the used block entries in order";
        // Every corner of every hexahedron sits where the grid puts it.
        XQDataFEMElements const* elements = part->GetElements();
        ASSERT_NE(nullptr, elements);
        int const numElements = NumberedGrid::CELLS * NumberedGrid::CELLS * NumberedGrid::CELLS;
        ASSERT_EQ(numElements, elements->GetNumElements());
        int const* connectivity = elements->GetElementNodeArray().GetData();
        mismatches = 0;
        for (int e = 0; e < numElements; ++e)
        {
            for (int k = 0; k < 8; ++k)
            {
                // Eight indices per element can be assumed because the file holds hexahedra alone.
                // The elements are expected in file order, so e is also the grid's cell number.
                int const node = connectivity[8 * e + k];
                // Compares positions and not indices, so the check holds however the part numbers
                // its nodes. The index is checked first, since the coordinate lookup needs a valid
                // one.
                mismatches += node < 0 || node >= nodes->GetNumNodes() ||
                              !(nodes->GetNodeCoordinates(node) == NumberedGrid::Position(NumberedGrid::Corner(e, k)));
            }
        }
        EXPECT_EQ(0, mismatches) << "corners away from their grid nodes";
        std::remove(path.c_str());
    }
}

TEST(XQDataXQFInterfaceTest, ExtremesOfLoadedScalarsAreThoseAScanFinds)
{
    // Values over more than one read chunk, all defined in the float form's sense: the extremes and the first
    // index of each (of equal values, of zeros of either sign) must be what a scan of the loaded values finds.
    float const negativeNaN = -std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        char const* name;
        std::function<float(int)> valueOf;
    };
    // In the first case i * 7 % 1000 passes through 0 to 999 every 1000 entries, so the minimum
    // -100 comes first at 0 and the maximum 149.75 at 857. In the second, the minimum is the very
    // last entry, and floats near 1e9 lie 64 apart, so several late entries round to the same
    // maximum and the first of them counts.
    Case const cases[] = {
        {"extremes recurring in every chunk", [](int i) { return 0.25f * static_cast<float>(i * 7 % 1000) - 100.0f; }},
        {"extremes at the end", [](int i) { return static_cast<float>(i % 3000) + (i > 117000 ? 1e9f : 0.0f) - (i == 117648 ? 2e9f : 0.0f); }},
        {"zeros of both signs", [](int i) { return i % 2 == 0 ? -0.0f : 0.0f; }},
        {"negative NaNs among the values", [negativeNaN](int i) { return i % 3 == 0 ? negativeNaN : static_cast<float>(i % 977); }},
        {"only negative NaNs", [negativeNaN](int) { return negativeNaN; }},
        {"a NaN first", [negativeNaN](int i) { return i == 0 ? negativeNaN : -static_cast<float>(i % 501); }}};
    // One grid serves all cases, since just the values differ. It has no unused entries, so entry
    // i of the values is result i of the part.
    NumberedGrid const grid(NumberedGrid::SIDE, 0);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<float> values(grid.blockNodes.size());
        for (size_t i = 0; i < values.size(); ++i)
        {
            values[i] = c.valueOf(static_cast<int>(i));
        }
        std::string const path = XqfTestFiles::TempPath("reader-scalar-extremes");
        ASSERT_TRUE(grid.Write(path, &values));
        XQDataXQFInterface reader;
        XQError error;
        zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry());
        ASSERT_TRUE(XqfResultTestFiles::LoadGeometryOfState1(reader, path, geometry.p(), &error));
        zrf::ref<XQDataScalarResult> result(new XQDataScalarResult());
        ASSERT_TRUE(XqfResultTestFiles::LoadScalarOfState1(reader, geometry.p(), 1, result.p(), &error));
        XQDataPartScalarResult const* part = result->GetPart(0);
        ASSERT_TRUE(part);
        ASSERT_EQ(static_cast<int>(values.size()), part->GetNumResults());
        XQRealMinMax scanned;
        // The expected extremes come from scanning the values as loaded, so rounding or NaN
        // handling on the way in cannot cause a difference by itself.
        XQDataScanMinMax(part->GetResults()->GetData(), part->GetNumResults(), &scanned);
        XQRealMinMax const& loaded = part->GetMinMax();
        EXPECT_EQ(scanned.GetMinIndex(), loaded.GetMinIndex());
        EXPECT_EQ(scanned.GetMaxIndex(), loaded.GetMaxIndex());
        // A NaN never equals a NaN, so in the case with nothing but NaNs this passes just when
        // neither side reports one as its minimum.
        EXPECT_EQ(scanned.GetMin(), loaded.GetMin());
        EXPECT_EQ(scanned.GetMax(), loaded.GetMax());
        // Needed besides the comparison above, because -0.0 and 0.0 compare equal. The sign shows
        // which of the two zeros was picked.
        EXPECT_EQ(std::signbit(scanned.GetMin()), std::signbit(loaded.GetMin()));
        EXPECT_EQ(std::signbit(scanned.GetMax()), std::signbit(loaded.GetMax()));
        std::remove(path.c_str());
    }
}

TEST(XQHashTest, SizedTableKeepsBucketsApartAndGrows)
{
    XQHash hash;
    hash.InitSized(4, 1000000);
    EXPECT_EQ(1000000, hash.GetNumBuckets());
    // Many values in few buckets that share chains: each bucket lists only its own, newest first, also
    // after the table has grown.
    for (int v = 0; v < 3000; ++v)
    {
        // Spreads 3000 values over 100 buckets numbered 0, 9973, 19946 up to 987327, within the
        // table's 1000000. That is far more than the 4 given to InitSized, so the table has to
        // grow on the way.
        hash.Insert((v % 100) * 9973, v);
    }
    EXPECT_EQ(3000, hash.GetNumElements());
    for (int b = 0; b < 100; ++b)
    {
        std::vector<int> values;
        for (XQHashElement const* e = hash.GetBucket(b * 9973); e; e = XQHash::GetNext(e))
        {
            values.push_back(e->value);
        }
        ASSERT_EQ(30u, values.size()) << b;
        for (size_t k = 0; k < values.size(); ++k)
        {
            // Bucket b * 9973 received b, b + 100, up to b + 2900, thirty values. Newest first
            // puts b + 2900 at k = 0 and b at k = 29.
            EXPECT_EQ(b + 100 * static_cast<int>(29 - k), values[k]);
        }
    }
    // Bucket 1 is valid but got no value. The two below lie just outside 0 to 999999 and must give
    // null as well, not another bucket's chain.
    EXPECT_EQ(nullptr, hash.GetBucket(1));
    EXPECT_EQ(nullptr, hash.GetBucket(-1));
    EXPECT_EQ(nullptr, hash.GetBucket(1000000));
    XQIntArray values;
    ASSERT_TRUE(hash.GetBucketValues(9973, &values));
    EXPECT_EQ(30, values.GetNumItems());
    // Bucket 9973 is the one for b = 1, so its newest value is 1 + 2900 = 2901: the array has the
    // same order as the chain.
    EXPECT_EQ(2901, values[0]);
}
