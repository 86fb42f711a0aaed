// Out of memory in the computations a repaint or a later request relies on: with the n-th allocation made to
// fail, for a range of n on models large enough to take each road of the computation, every request fails
// cleanly, leaves what it would change as it was, and the same request succeeds afterwards. And the tests'
// allocation counter, which these rest on, sees every road the library takes memory by.

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQAABBBoxTree.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQKeptMemoryStore.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataStateIPArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Derived/XQArrayRoom.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsecSurfBuffer.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Fem/XQAABBFEMPartElementsTree.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQDataFEMSurfaceExtractor.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructGrid/Tests/XQStateLoadFailures.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFResultStepInfo.h"
#include "LibUnstructGrid/Xqf/XQFSetBlock.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace
{

// Runs a request again and again with its n-th allocation failing, n = first, first + stride, ... until a run
// makes fewer allocations: prepare() sets the scene before each run (outside the counting); attempt() makes the
// request and returns whether it succeeded, std::bad_alloc counting as failure; a failed run must leave
// unchanged() true, and a run that succeeds despite the failed allocation, done(). With then FailToo the memory
// stays out after the failure until the run ends. Returns the number of runs whose allocation failed.
int FailEachAllocation(int64_t first, int64_t stride, std::function<void()> const& prepare,
                       std::function<bool()> const& attempt, std::function<bool()> const& unchanged,
                       std::function<bool()> const& done,
                       XQHeapCounter::FailAt::Then then = XQHeapCounter::FailAt::Then::Succeed)
{
    int failedRuns = 0;
    for (int64_t n = first;; n += stride)
    {
        SCOPED_TRACE("allocation " + std::to_string(n));
        prepare();
        bool succeeded = false;
        bool failed = false;
        {
            XQHeapCounter::FailAt fail(n, then);
            try
            {
                succeeded = attempt();
            }
            catch (std::bad_alloc const&)
            {
                succeeded = false;
            }
            failed = fail.Failed();
        }
        if (!failed)
        {
            EXPECT_TRUE(succeeded);
            EXPECT_TRUE(done());
            break;
        }
        ++failedRuns;
        const bool sound = succeeded ? done() : unchanged();
        EXPECT_TRUE(sound) << (succeeded ? "succeeded, but not as without the failure" : "failed, not as before");
        if (!sound)
        {
            break;
        }
    }
    return failedRuns;
}

// The allocations one run of a request makes.
int64_t CountAllocations(std::function<void()> const& prepare, std::function<void()> const& attempt)
{
    prepare();
    XQHeapCounter::FailAt count(0);
    attempt();
    return count.Allocations();
}

// A stride that makes about `runs` failing runs out of `allocations`.
int64_t StrideFor(int64_t allocations, int64_t runs)
{
    return std::max<int64_t>(1, allocations / runs);
}

std::vector<int> NeighbourEntries(XQDataFEMElements const& block)
{
    XQIntArray const* neighbours = block.GetNeighbourArray();
    return neighbours ? std::vector<int>(neighbours->GetData(), neighbours->GetData() + neighbours->GetNumItems())
                      : std::vector<int>();
}

std::vector<int> SurfaceStarts(XQDataFEMElements const& block)
{
    std::vector<int> starts;
    for (int e = 0; e < block.GetNumElements(); ++e)
        starts.push_back(block.GetElementSurfaceStart(e));
    return starts;
}

// A block of the same elements in a scattered order over scattered node indices.
zrf::ref<XQDataFEMElements> Scattered(XQDataFEMElements const& block, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<int> order(static_cast<size_t>(block.GetNumElements()));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    XQIntArray const& connects = block.GetElementNodeArray();
    const int numNodes = *std::max_element(connects.GetData(), connects.GetData() + block.GetNumElementNodes(-1)) + 1;
    std::vector<int> node(static_cast<size_t>(numNodes));
    std::iota(node.begin(), node.end(), 0);
    std::shuffle(node.begin(), node.end(), random);
    zrf::ref<XQDataFEMElements> scattered = new XQDataFEMElements;
    scattered->Reserve(block.GetNumElements(), block.GetNumElementNodes(-1));
    std::vector<int> nodes;
    for (int e : order)
    {
        const int count = block.GetNumElementNodes(e);
        nodes.assign(block.GetElementNodes(e), block.GetElementNodes(e) + count);
        for (int& n : nodes)
            n = node[static_cast<size_t>(n)];
        scattered->AddElement(block.GetElementType(e), nodes.data(), count);
    }
    return scattered;
}

// Hexahedra with every third cell split into two pentahedra: a block whose face records keep their element.
zrf::ref<XQDataFEMElements> HexahedraAndPentahedra(int n)
{
    zrf::ref<XQDataFEMElements> hexahedra = FemTestModels::CreateHexahedronElements(n, n, n, false);
    zrf::ref<XQDataFEMElements> block = new XQDataFEMElements;
    for (int c = 0; c < hexahedra->GetNumElements(); ++c)
    {
        int const* h = hexahedra->GetElementNodes(c);
        if (c % 3 != 1)
        {
            block->AddElement(XQFEM_HEXAHEDRONS, h, 8);
            continue;
        }
        const int first[6] = {h[0], h[1], h[2], h[4], h[5], h[6]};
        const int second[6] = {h[0], h[2], h[3], h[4], h[6], h[7]};
        block->AddElement(XQFEM_PENTAHEDRONS, first, 6);
        block->AddElement(XQFEM_PENTAHEDRONS, second, 6);
    }
    return block;
}

// Shells with a beam after every fourth: no volume element, and a surface start kept for every element.
zrf::ref<XQDataFEMElements> ShellsAndBeams(int count)
{
    zrf::ref<XQDataFEMElements> block = new XQDataFEMElements;
    for (int i = 0; i < count; ++i)
    {
        const int quad[4] = {i, i + 1, i + 2, i + 3};
        block->AddElement(XQFEM_QUADS, quad, 4);
        if (i % 4 == 3)
            block->AddElement(XQFEM_BEAMS, quad, 2);
    }
    return block;
}

// Makes allocations of a neighbour computation fail, from the first-th on in steps of stride (0: the last one
// only), and checks that each failed computation leaves the block without neighbour information and that the
// next one gives the entries of a whole computation.
void expectNeighboursWholeOrNotComputed(XQDataFEMElements const& block, int runs, bool lastOnly,
                                        XQHeapCounter::FailAt::Then then = XQHeapCounter::FailAt::Then::Succeed)
{
    auto reset = [&] { block.DeleteNeighbourInformation(); };
    auto compute = [&] {
        block.ComputeNeighbourInformation();
        return true;
    };
    const int64_t allocations = CountAllocations(reset, compute);
    ASSERT_GT(allocations, 0);
    const std::vector<int> neighbours = NeighbourEntries(block);
    const std::vector<int> starts = SurfaceStarts(block);
    const bool noNeighbours = block.HasNoNeighbours();
    auto notComputed = [&] {
        return !block.IsNeighbourInformationComputed() && !block.HasNoNeighbours() && !block.GetNeighbourArray() &&
               block.GetElementSurfaceStart(0) == -1;
    };
    auto whole = [&] {
        return block.IsNeighbourInformationComputed() && block.HasNoNeighbours() == noNeighbours &&
               NeighbourEntries(block) == neighbours && SurfaceStarts(block) == starts;
    };
    const int64_t stride = lastOnly ? allocations : StrideFor(allocations, runs);
    // The last allocation is taken in each case: it is the region pass's where a scattered block has one.
    const int64_t first = 1 + (allocations - 1) % stride;
    EXPECT_GT(FailEachAllocation(first, stride, reset, compute, notComputed, whole, then), 0);
    EXPECT_TRUE(whole());
}

} // namespace

TEST(XQHeapCounter, SeesEveryRoadAndFailsIt)
{
    // Each road the library takes memory by, with a block of known size: the counter's peak covers it, and the
    // first allocation of the road fails when the counter is told to fail it.
    constexpr int LARGE = 1 << 20;
    struct Road
    {
        char const* name;
        int64_t bytes;
        std::function<void()> take;
    };
    struct alignas(64) Line
    {
        char bytes[64];
    };
    const std::vector<Road> roads = {
        {"heap", 4000, [] { XQIntArray small; small.Alloc(1000, -1, true); }},
        // 8 MB of doubles: a huge page buffer (an aligned block from the heap under the address sanitizer).
        {"huge page buffer", int64_t(8) * LARGE, [] { XQRealArray large; large.Alloc(LARGE, -1, true); }},
        {"aligned new", 64 * 1000, [] { std::unique_ptr<Line[]> lines(new Line[1000]); }},
        {"working memory", int64_t(4) * LARGE, [] { XQWorkBuffer<int> work; work.reserve(LARGE); }},
    };
    for (Road const& road : roads)
    {
        SCOPED_TRACE(road.name);
        {
            XQHeapCounter::Scope scope;
            road.take();
            EXPECT_GE(scope.PeakBytes(), road.bytes);
        }
        XQHeapCounter::FailAt fail(1);
        EXPECT_THROW(road.take(), std::bad_alloc);
        EXPECT_TRUE(fail.Failed());
    }
}

TEST(XQHeapCounter, CountsACutAlikeAfterWarmOrColdStores)
{
    // A cut of 343,000 hexahedra leaves something in every store kept for reuse: huge page buffers, spare
    // working blocks and a merge table. The counter empties them all first, so that a cut after another makes
    // every allocation a cut from cold makes, each one a point where memory can run out.
    constexpr int N = 70;
    zrf::ref<XQDataFEMPart> part = FemTestModels::CreateHexahedronBlockPart(N, N, N);
    part->GetElements()->ComputeNeighbourInformation();
    XQNodes const& nodes = *part->GetNodes();
    XQRealArray perNode;
    perNode.Alloc(nodes.GetNumNodes(), -1, true);
    for (int i = 0; i < nodes.GetNumNodes(); ++i)
        perNode[i] = (*nodes.GetNodeArray())[i].x;
    XQCutPlaneParameters plane;
    plane.SetPos(XQVector(0.0, 0.0, N / 2 + 0.25));
    plane.SetNormal(XQVector(0.1, 0.2, 1.0));
    auto cut = [&] {
        std::unique_ptr<XQFeatureExtractionResult> result(
            part->ComputeCutPlane(plane, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_UNKNOWN, nodes, nullptr, &perNode,
                                  nullptr, XQFEM_RESMAPPING_UNKNOWN, nullptr));
        ASSERT_TRUE(result);
    };

    cut();
    ASSERT_GT(XQDetail::keptHugePageBufferBytes(), 0u);
    ASSERT_GT(XQWorkMemoryDetail::SparePool::OfThread().KeptBytes(), 0u);
    ASSERT_GT(XQNodeVertexTable::SpareBytesOfThread(), 0u);
    const int64_t afterWarm = CountAllocations([] {}, cut);

    XQReturnFreedMemory();
    ASSERT_EQ(XQKeptMemoryBytes(), 0u);
    const int64_t afterCold = CountAllocations([] {}, cut);
    EXPECT_GT(afterCold, 0);
    EXPECT_EQ(afterWarm, afterCold);
}

TEST(XQOutOfMemory, NeighboursAreComputedWholeOrNotAtAll)
{
    // Blocks that take each road of the computation: no volume element (with a surface start per element),
    // one element type whose faces are packed alone, mixed types whose records keep the element, and a
    // neighbour array large enough for a huge page buffer.
    struct Case
    {
        std::string name;
        zrf::ref<XQDataFEMElements> block;
        int runs; // failing runs to spread over the allocations
    };
    const std::vector<Case> cases = {
        {"shells and beams", ShellsAndBeams(400), 50},
        {"hexahedra", FemTestModels::CreateHexahedronElements(10, 10, 10, false), 50},
        {"hexahedra and pentahedra", HexahedraAndPentahedra(10), 50},
        {"neighbour array on huge pages", FemTestModels::CreateHexahedronElements(48, 48, 48, false), 5},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectNeighboursWholeOrNotComputed(*c.block, c.runs, false);
        SCOPED_TRACE("memory staying out");
        expectNeighboursWholeOrNotComputed(*c.block, c.runs, false, XQHeapCounter::FailAt::Then::FailToo);
    }
}

TEST(XQOutOfMemory, NeighboursWrittenByRegionAreWholeOrNotAtAll)
{
    // Over four million surfaces in a scattered numbering: the entries are gathered by region of the neighbour
    // array and written once every partition is matched; memory runs out in that last pass.
    expectNeighboursWholeOrNotComputed(*Scattered(*FemTestModels::CreateTetrahedronElements(62, 62, 62, false), 3), 1, true);
}

// The element each probe point lies in by the tree (-1: none): points over and around the part's box.
std::vector<int> ElementsFound(XQAABBFEMPartElementsTree const* tree)
{
    std::vector<int> found;
    if (!tree)
        return found;
    for (double x = -0.3; x < 3.5; x += 0.37)
        for (double y = -0.2; y < 3.5; y += 0.41)
            for (double z = 0.05; z < 3.5; z += 0.53)
            {
                int element = -1;
                tree->FindElement(XQVector(x, y, z), &element, 1e-9);
                found.push_back(element);
            }
    return found;
}

// The answers of a tree built whole over the part as it is now.
std::vector<int> ElementsFoundAfresh(XQDataFEMPart const& part)
{
    XQAABBFEMPartElementsTree tree;
    tree.SetFEMPart(&part);
    tree.SetUseGroupNodes(true);
    tree.BuildTree();
    return ElementsFound(&tree);
}

TEST(XQOutOfMemory, SearchTreeIsBuiltAsideAndSwappedInWhole)
{
    // Every allocation of a build fails in turn, with the tree cold (never built before the counted run) or to
    // be replaced: the part keeps the tree it had while that one matches its nodes and elements, else none;
    // the half-built tree is released (the sanitizer sees a leak or a double release), also with the memory
    // staying out while it is; and the next build answers as a build that never failed.
    zrf::ref<XQDataFEMPart> part = FemTestModels::CreateTetrahedronBlockPart(3, 3, 3);
    XQVectorArray& coordinates = *part->GetNodes()->GetNodeArray();
    const std::vector<XQVector> unmoved(coordinates.GetData(), coordinates.GetData() + coordinates.GetNumItems());
    auto placeNodes = [&](XQVector const& offset) {
        for (int i = 0; i < coordinates.GetNumItems(); ++i)
            coordinates[i] = unmoved[static_cast<size_t>(i)] + offset;
        part->IncreaseNodeVersion();
    };
    const XQVector moved(0.45, -0.3, 0.2);
    const std::vector<int> atRest = ElementsFoundAfresh(*part);
    placeNodes(moved);
    const std::vector<int> whenMoved = ElementsFoundAfresh(*part);
    placeNodes(XQVector(0.0, 0.0, 0.0));
    ASSERT_NE(atRest, whenMoved);
    ASSERT_GT(std::count_if(atRest.begin(), atRest.end(), [](int e) { return e >= 0; }), 300);

    struct Case
    {
        char const* name;
        bool built;      // a tree over the part as it stands is there before the run
        bool nodesMoved; // the nodes move before the run (the tree, when built, then matches them no longer)
        bool force;
    };
    const Case cases[] = {
        {"first build", false, false, false},
        {"forced rebuild of a matching tree", true, false, true},
        {"rebuild after the nodes moved", true, true, false},
    };
    using Then = XQHeapCounter::FailAt::Then;
    for (Case const& c : cases)
    {
        for (Then then : {Then::Succeed, Then::FailToo})
        {
            SCOPED_TRACE(std::string(c.name) + (then == Then::FailToo ? ", memory staying out" : ""));
            XQAABBFEMPartElementsTree const* before = nullptr;
            auto prepare = [&] {
                placeNodes(XQVector(0.0, 0.0, 0.0));
                part->DeleteSearchTree();
                if (c.built)
                    part->CreateSearchTree(false);
                if (c.nodesMoved)
                    placeNodes(moved);
                before = part->GetSearchTree();
            };
            auto build = [&] { return part->CreateSearchTree(c.force); };
            const std::vector<int>& expected = c.nodesMoved ? whenMoved : atRest;
            auto done = [&] { return ElementsFound(part->GetSearchTree()) == expected; };
            auto keptOrNone = [&] {
                XQAABBFEMPartElementsTree const* tree = part->GetSearchTree();
                const bool sound = c.built && !c.nodesMoved ? tree == before && ElementsFound(tree) == atRest
                                                            : tree == nullptr;
                // The part stays usable: the next build, with the memory back, answers as one that never failed.
                return sound && part->CreateSearchTree(false) && done();
            };
            const int64_t allocations = CountAllocations(prepare, [&] { build(); });
            ASSERT_GT(allocations, 135);
            EXPECT_EQ(FailEachAllocation(1, 1, prepare, build, keptOrNone, done, then), allocations);
        }
    }
}

// A tree of n items made as a chain of internal nodes leaning left: a leaf group of items 0 and 1 at its foot,
// and item i the right child of the node i - 1 levels above it.
class LeftLeaningTree : public XQAABBTree
{
public:
    explicit LeftLeaningTree(int n) : m_n(n) {}
    ~LeftLeaningTree() override = default;

    void CreateLeaves() override { AllocLeaves(m_n); }
    // Frees the tree and makes the chain.
    void MakeChain()
    {
        CreateLeaves();
        XQAABBTreeNode* node = CreateGroupNode(0, 1);
        for (int i = 2; i < m_n; ++i)
        {
            auto* internal = new XQAABBTreeNodeInternal();
            internal->SetLeft(node);
            internal->SetRight(m_leaves[i]);
            node = internal;
        }
        m_root = node;
    }

private:
    int m_n;
};

TEST(XQOutOfMemory, DestroyingATreeTakesNoMemory)
{
    // Trees of each shape: leaf groups under a balanced spine, a chain of internal nodes leaning right (pairs
    // of items whose places double along an axis: each split parts the nearest pair from the rest), one
    // leaning left (made by hand: a build makes none so deep), a single leaf, and none. Released with no
    // memory to be had, each takes no allocation and throws nothing. Released by making it again, each is
    // the same tree again.
    std::vector<XQBox> right;
    for (int i = 0; i < 80; ++i)
    {
        const double c = std::ldexp(1.0, i / 2);
        right.emplace_back(XQVector(-c - 0.5, 0.0, 0.0), XQVector(-c, 1.0, 1.0));
    }
    zrf::ref<XQDataFEMPart> part = FemTestModels::CreateTetrahedronBlockPart(6, 6, 6);
    auto built = [](std::unique_ptr<XQAABBTree> tree) {
        auto make = [](XQAABBTree* t) { t->BuildTree(); };
        return std::make_pair(std::move(tree), std::function<void(XQAABBTree*)>(make));
    };
    struct Case
    {
        char const* name;
        std::function<std::pair<std::unique_ptr<XQAABBTree>, std::function<void(XQAABBTree*)>>()> tree;
        int minHeight; // the deepest leaf at least this far below the root
    };
    const Case cases[] = {
        {"element tree with leaf groups",
         [&] {
             auto tree = std::make_unique<XQAABBFEMPartElementsTree>();
             tree->SetFEMPart(part.p());
             return built(std::move(tree));
         },
         4},
        {"chain leaning left",
         [] {
             return std::make_pair(std::unique_ptr<XQAABBTree>(new LeftLeaningTree(20000)),
                                   std::function<void(XQAABBTree*)>(
                                       [](XQAABBTree* t) { static_cast<LeftLeaningTree*>(t)->MakeChain(); }));
         },
         19999},
        {"chain leaning right", [&] { return built(std::make_unique<XQAABBBoxTree>(right.data(), 80)); }, 30},
        {"one leaf", [&] { return built(std::make_unique<XQAABBBoxTree>(right.data(), 1)); }, 1},
        {"empty", [&] { return built(std::make_unique<XQAABBBoxTree>(right.data(), 0)); }, -1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto [tree, make] = c.tree();
        auto shape = [&tree = tree] {
            int minDepth = INT_MAX;
            int maxDepth = -1;
            if (tree->GetRoot())
                tree->GetTreeHeight(tree->GetRoot(), 1, &minDepth, &maxDepth);
            return std::make_pair(maxDepth, tree->GetTreeSize());
        };
        make(tree.get());
        const auto first = shape();
        EXPECT_GE(first.first, c.minHeight);
        make(tree.get());
        EXPECT_EQ(shape(), first);

        XQHeapCounter::FailAt none(1, XQHeapCounter::FailAt::Then::FailToo);
        EXPECT_NO_THROW(tree.reset());
        EXPECT_EQ(none.Allocations(), 0);
        EXPECT_FALSE(none.Failed());
    }
}

TEST(XQOutOfMemory, StateLookupsAnswerWhileTheirIndexCannotGrow)
{
    // The state list's index of IDs is built at the first lookup (cold) and grows with the list. Where its memory
    // runs out, a lookup still answers as a scan does, and every later one too, with the memory back or not.
    constexpr int COUNT = 120;
    auto idOf = [](int i) { return i % 7 == 3 ? 1000 + i / 2 : 1000 + i; };
    std::vector<int> expected;
    for (int id = 990; id < 1000 + COUNT + 10; ++id)
    {
        int first = -1;
        for (int i = 0; i < COUNT && first < 0; ++i)
            first = idOf(i) == id ? i : -1;
        expected.push_back(first);
    }
    zrf::ref<XQDatabase> database;
    auto prepare = [&] {
        database = new XQDatabase(nullptr);
        for (int i = 0; i < COUNT; ++i)
        {
            auto* state = new XQDataState;
            state->SetID(idOf(i));
            database->GetStates().Add(state);
        }
    };
    // Room for the answers made beforehand: the lookups are all that takes memory in a run.
    std::vector<int> found(expected.size());
    auto lookUp = [&] {
        for (size_t k = 0; k < found.size(); ++k)
            found[k] = database->GetStates().FindID(990 + int(k));
        return found == expected;
    };
    auto answers = [&] { return lookUp(); };
    auto neverFails = [] { return false; };
    using Then = XQHeapCounter::FailAt::Then;
    for (Then then : {Then::Succeed, Then::FailToo})
    {
        SCOPED_TRACE(then == Then::FailToo ? "memory staying out" : "memory back");
        const int64_t allocations = CountAllocations(prepare, [&] { lookUp(); });
        ASSERT_GT(allocations, 10);
        // Every run's lookups answer whatever fails, and so do the next ones.
        EXPECT_EQ(FailEachAllocation(1, 1, prepare, lookUp, neverFails, answers, then), allocations);
    }
}

TEST(XQOutOfMemory, OuterSurfaceLeavesNothingHalfMade)
{
    // The outer surface of a block whose neighbours are not yet computed, on the road that passes over inner
    // elements a chunk at a time and on the element-by-element road (an element filter), and as a face set.
    zrf::ref<XQDataFEMElements> block = FemTestModels::CreateHexahedronElements(20, 20, 20, false);
    const std::vector<unsigned char> flags(static_cast<size_t>(block->GetNumElements()), 1);
    const std::vector<int> neighbours = [&] {
        block->ComputeNeighbourInformation();
        return NeighbourEntries(*block);
    }();
    // Neighbour information either absent or whole.
    auto neighboursSound = [&] {
        return !block->IsNeighbourInformationComputed() ? !block->GetNeighbourArray()
                                                        : NeighbourEntries(*block) == neighbours;
    };
    for (bool filtered : {false, true})
    {
        SCOPED_TRACE(filtered ? "element by element" : "chunked");
        XQDataFEMSurfaceExtractor extractor(*block);
        if (filtered)
            extractor.setElementFlagsFilter(flags.data(), 1, 1);
        zrf::ref<zrf::Array<unsigned int>> expectedSources = new zrf::Array<unsigned int>;
        const std::vector<unsigned int> expected = [&] {
            zrf::ref<zrf::Array<unsigned int>> triangles = extractor.generateTriangles(expectedSources.p(), nullptr, nullptr);
            return std::vector<unsigned int>(triangles->ptr(), triangles->ptr() + triangles->size());
        }();
        ASSERT_EQ(expected.size(), size_t(3 * 2 * 6 * 20 * 20));

        // The caller's array holds something of its own before each run: after a failed run it is that, or
        // empty, never part of the new entries.
        const std::vector<unsigned int> own = {7, 7, 7};
        zrf::ref<zrf::Array<unsigned int>> sources = new zrf::Array<unsigned int>;
        zrf::ref<zrf::Array<unsigned int>> triangles;
        auto prepare = [&] {
            block->DeleteNeighbourInformation();
            sources->assign(own);
            triangles = nullptr;
        };
        auto extract = [&] {
            triangles = extractor.generateTriangles(sources.p(), nullptr, nullptr);
            return true;
        };
        auto unchanged = [&] {
            const std::vector<unsigned int> left(sources->ptr(), sources->ptr() + sources->size());
            return neighboursSound() && (left == own || left.empty());
        };
        auto done = [&] {
            return triangles.notNull() &&
                   std::vector<unsigned int>(triangles->ptr(), triangles->ptr() + triangles->size()) == expected &&
                   sources->size() == expectedSources->size() && neighboursSound();
        };
        const int64_t allocations = CountAllocations(prepare, [&] { extract(); });
        EXPECT_GT(FailEachAllocation(1, StrideFor(allocations, 40), prepare, extract, unchanged, done), 0);
    }

    SCOPED_TRACE("face set");
    zrf::ref<XQIFS> ifs = new XQIFS;
    ASSERT_TRUE(block->CreateIFS(ifs.p(), nullptr, 0, 0, true, true));
    const int polygons = ifs->GetNumPolygons();
    ASSERT_EQ(polygons, 6 * 20 * 20);
    zrf::LogCaptureScope quiet(zrf::String(), 0);
    bool created = false;
    auto prepare = [&] {
        block->DeleteNeighbourInformation();
        ifs = new XQIFS;
    };
    auto create = [&] { return created = block->CreateIFS(ifs.p(), nullptr, 0, 0, true, true); };
    auto freed = [&] { return !created && ifs->GetNumPolygons() == 0 && neighboursSound(); };
    auto done = [&] { return ifs->GetNumPolygons() == polygons && neighboursSound(); };
    const int64_t allocations = CountAllocations(prepare, [&] { create(); });
    EXPECT_GT(FailEachAllocation(1, StrideFor(allocations, 40), prepare, create, freed, done), 0);
}

TEST(XQOutOfMemory, CutAndIsosurfaceFailWithoutLeavingAResult)
{
    // A block of 27,000 hexahedra: the cut runs in batches, its vertex and connectivity estimates take huge
    // pages, and the mapped values of every mapping go through the result's assembly. A run that fails
    // returns no result and frees what it made (the sanitizer sees a leak or a double release); the next run
    // gives the same surface.
    constexpr int N = 30;
    zrf::ref<XQDataFEMPart> part = FemTestModels::CreateHexahedronBlockPart(N, N, N);
    XQNodes const& nodes = *part->GetNodes();
    XQDataFEMElements const& elements = *part->GetElements();
    elements.ComputeNeighbourInformation();
    XQRealArray perNode;
    perNode.Alloc(nodes.GetNumNodes(), -1, true);
    for (int i = 0; i < nodes.GetNumNodes(); ++i)
        perNode[i] = (*nodes.GetNodeArray())[i].z + 0.3 * (*nodes.GetNodeArray())[i].x;
    XQRealArray perElement;
    perElement.Alloc(elements.GetNumElements(), -1, true);
    for (int e = 0; e < elements.GetNumElements(); ++e)
        perElement[e] = e / (N * N);
    XQRealArray perElementNode;
    perElementNode.Alloc(elements.GetNumElementNodes(-1), -1, true);
    for (int i = 0; i < perElementNode.GetNumItems(); ++i)
        perElementNode[i] = i % 17;

    XQCutPlaneParameters plane;
    plane.SetPos(XQVector(0.0, 0.0, N / 2 + 0.25));
    plane.SetNormal(XQVector(0.1, 0.2, 1.0));
    XQIsoSurfaceParameters level;
    level.SetIsoScalarID(XQResultID(1, -1));
    level.SetMapScalarID(XQResultID(2, -1));
    level.SetIsoScalarValue(N / 2 + 0.25);
    const XQFEMResultMappingType unknown = XQFEM_RESMAPPING_UNKNOWN;
    struct Case
    {
        char const* name;
        std::function<XQFeatureExtractionResult*()> compute;
    };
    const std::vector<Case> cases = {
        {"cut, per node values and contour",
         [&] {
             return part->ComputeCutPlane(plane, XQFEM_RESMAPPING_NODES, unknown, nodes, nullptr, &perNode, nullptr,
                                          XQFEM_RESMAPPING_ELEMENT_NODES, &perElementNode);
         }},
        {"cut, per element node values",
         [&] {
             return part->ComputeCutPlane(plane, XQFEM_RESMAPPING_ELEMENT_NODES, unknown, nodes, nullptr,
                                          &perElementNode, nullptr, unknown, nullptr);
         }},
        {"isosurface, per element values",
         [&] {
             return part->ComputeIsoSurface(level, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_ELEMENT, unknown, nodes,
                                            &perNode, nullptr, &perElement, nullptr, unknown, nullptr);
         }},
        {"isosurface of a per element scalar",
         [&] {
             level.SetIsoScalarValue(N / 2 - 0.5);
             return part->ComputeIsoSurface(level, XQFEM_RESMAPPING_ELEMENT, XQFEM_RESMAPPING_ELEMENT, unknown,
                                            nodes, &perElement, nullptr, &perElement, nullptr, unknown, nullptr);
         }},
    };
    auto triangles = [](XQFeatureExtractionResult const* r) {
        return r && r->m_triangles.notNull()
                   ? std::vector<unsigned int>(r->m_triangles->ptr(), r->m_triangles->ptr() + r->m_triangles->size())
                   : std::vector<unsigned int>();
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<XQFeatureExtractionResult> reference(c.compute());
        ASSERT_TRUE(reference);
        ASSERT_GT(triangles(reference.get()).size(), size_t(3 * N * N / 2));
        ASSERT_NE(reference->m_mapScalarResult, nullptr);
        std::unique_ptr<XQFeatureExtractionResult> result;
        auto prepare = [&] { result.reset(); };
        auto compute = [&] {
            result.reset(c.compute());
            return result != nullptr;
        };
        auto none = [&] { return !result; };
        auto same = [&] {
            return result && triangles(result.get()) == triangles(reference.get()) && result->m_mapScalarResult &&
                   result->m_mapScalarResult->GetNumResults() == reference->m_mapScalarResult->GetNumResults();
        };
        const int64_t allocations = CountAllocations(prepare, [&] { compute(); });
        EXPECT_GT(FailEachAllocation(1, StrideFor(allocations, 40), prepare, compute, none, same), 0);
        // Every one of the last allocations: the result's assembly and its node averages.
        EXPECT_GT(FailEachAllocation(std::max<int64_t>(1, allocations - 24), 1, prepare, compute, none, same), 0);
    }
}

TEST(XQOutOfMemory, StateLoadLeavesTheStatesAsTheyWere)
{
    // The project's result model, every listed result of its first state: a first load that runs out of
    // memory leaves no state behind; a forced reload of the loaded state leaves the results it held.
    std::string const path = XqfTestFiles::TempPath("oom-state");
    ASSERT_TRUE(XqfResultTestFiles::WriteResultModel(path, XqfTestFiles::BINARY));
    zrf::ref<XQDatabase> database(new XQDatabase(new XQDataXQFInterface()));
    database->SetFilename(XQString(path.c_str()));
    ASSERT_TRUE(database->Open(nullptr, nullptr));
    XQDatabaseMetaData const& meta = *database->GetMetaData();
    XQResultIDArray scalars;
    XQResultIDArray vectors;
    XQIntArray displacements;
    for (int i = 0; i < meta.m_scalarInfos.GetSize(); ++i)
        scalars.AddGrow(XQResultID(meta.m_scalarInfos[i]->m_id, -1));
    for (int i = 0; i < meta.m_vectorInfos.GetSize(); ++i)
        vectors.AddGrow(XQResultID(meta.m_vectorInfos[i]->m_id, -1));
    for (int i = 0; i < meta.m_displacementInfos.GetSize(); ++i)
        displacements.AddGrow(meta.m_displacementInfos[i]->m_id);
    ASSERT_GT(scalars.GetNumItems(), 0);
    XQStateSpec request;
    request.m_pScalarResultIDs = &scalars;
    request.m_pVectorResultIDs = &vectors;
    request.m_pDisplacementResultIDs = &displacements;
    ASSERT_GT(meta.m_stateInfos.GetSize(), 0);
    const int stateID = meta.m_stateInfos[0]->m_id;

    // What the states hold: per state its models, per model its geometry and results, as pointers.
    auto held = [&] {
        std::vector<void const*> objects;
        for (int s = 0; s < database->GetNumStates(); ++s)
        {
            XQDataState* state = database->GetState(s);
            objects.push_back(state);
            for (int m = 0; state && m < state->GetNumFEMModels(); ++m)
            {
                XQDataFEMModel* model = state->GetFEMModel(m);
                objects.push_back(model);
                objects.push_back(model ? model->GetGeometry() : nullptr);
                for (int k = 0; model && k < model->GetNumScalars(); ++k)
                    objects.push_back(model->GetScalar(k));
                for (int k = 0; model && k < model->GetNumVectors(); ++k)
                    objects.push_back(model->GetVector(k));
                for (int k = 0; model && k < model->GetNumDisplacements(); ++k)
                    objects.push_back(model->GetDisplacements(k));
            }
        }
        return objects;
    };
    auto numScalars = [&] {
        XQDataFEMModel const* model = database->GetNumStates() > 0 && database->GetState(0)->GetNumFEMModels() > 0
                                          ? database->GetState(0)->GetFEMModel(0)
                                          : nullptr;
        return model ? model->GetNumScalars() : -1;
    };
    zrf::LogCaptureScope quiet(zrf::String(), 0);
    XQError error;
    auto load = [&](bool force) { return database->AddState(stateID, request, force, nullptr, &error); };

    // First loads: a run that fails leaves no state.
    auto removeStates = [&] { database->GetStates().RemoveAll(); };
    const int64_t allocations = CountAllocations(removeStates, [&] { load(false); });
    const int loadedScalars = numScalars();
    ASSERT_GT(loadedScalars, 0);
    EXPECT_GT(FailEachAllocation(1, StrideFor(allocations, 40), removeStates, [&] { return load(false); },
                                 [&] { return database->GetNumStates() == 0; },
                                 [&] { return numScalars() == loadedScalars; }),
              0);

    // Forced reloads of the state: a run that fails leaves the very objects it held.
    std::vector<void const*> before;
    auto loaded = [&] {
        if (database->GetNumStates() == 0)
        {
            ASSERT_TRUE(load(false));
        }
        before = held();
        error = XQError();
    };
    EXPECT_GT(FailEachAllocation(1, StrideFor(allocations, 40), loaded, [&] { return load(true); },
                                 [&] { return held() == before && error.GetError() == XQError::XQ_ERR_READ; },
                                 [&] { return numScalars() == loadedScalars; }),
              0);
    database->Close();
}

namespace
{

// A block file whose state needs huge page buffers: 90,000 nodes in two layers under 44,551 hexahedra (node
// coordinates and a vector per node take 24 bytes a node), a node scalar and a node vector of state 1, and an
// element set.
std::string WriteLargeResultModel(std::string const& path)
{
    constexpr int nx = 299;
    constexpr int ny = 149;
    constexpr int numNodes = (nx + 1) * (ny + 1) * 2;
    const bool written = XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [](XQFParser& parser) {
        bool ok = XqfTestFiles::AddHexGridBlocks(parser, nx, ny, 1, true, 1, L"Slab");
        std::vector<float> scalars(numNodes);
        for (int i = 0; i < numNodes; ++i)
            scalars[static_cast<size_t>(i)] = static_cast<float>(i % 97);
        ok = XqfTestFiles::AddNodeScalarOfState1(parser, scalars.data(), numNodes, 1, L"State 1") && ok;

        auto* values = new XQFResultBlock(&parser, 2);
        values->SetDimension(3);
        values->SetMappingType(XQF_RESULT_PER_NODE);
        values->SetMapToBlockID(1);
        values->Allocate(numNodes, false, false);
        for (int i = 0; i < numNodes; ++i)
            values->AddResult(XQVector(i % 7, i % 11, 1.0), -1);
        ok = XqfTestFiles::AddAndWrite(parser, values) && ok;
        auto* vector = new XQFLumarqVectorBlock(&parser, 1);
        vector->SetName(XQString(L"Velocity"));
        auto* step = new XQFResultStepInfo;
        step->m_stepNumber = 1;
        step->m_stateNumber = 1;
        step->m_name = XQString(L"State 1");
        step->m_time = 1.0f;
        step->m_resultBlockIDs.AddGrow(2);
        vector->AddStep(step);
        ok = XqfTestFiles::AddAndWrite(parser, vector) && ok;

        auto* set = new XQFSetBlock(&parser, 1);
        set->SetSetID(1);
        set->SetName(XQString(L"Corner"));
        const int positions[3] = {0, 1, 2};
        ok = set->AddItems(positions, 3, 1) && ok;
        return XqfTestFiles::AddAndWrite(parser, set) && ok;
    });
    return written ? path : std::string();
}

} // namespace

TEST(XQOutOfMemory, LargeStateLoadLeavesTheDatabaseAsItWas)
{
    // Every allocation of a state load on a model whose arrays take huge page buffers, through the block-file
    // reader.
    const std::string path = WriteLargeResultModel(XqfTestFiles::TempPath("oom-large-state"));
    ASSERT_FALSE(path.empty());
    zrf::ref<XQDatabase> database(new XQDatabase(new XQDataXQFInterface()));
    database->SetFilename(XQString(path.c_str()));
    ASSERT_TRUE(database->Open(nullptr, nullptr));
    ASSERT_EQ(database->GetMetaData()->m_vectorInfos.GetSize(), 1);
    XQResultIDArray scalars;
    scalars.AddGrow(XQResultID(1, -1));
    XQResultIDArray vectors;
    vectors.AddGrow(XQResultID(database->GetMetaData()->m_vectorInfos[0]->m_id, -1));
    XQIntArray sets;
    sets.AddGrow(1);
    XQStateSpec request;
    request.m_pScalarResultIDs = &scalars;
    request.m_pVectorResultIDs = &vectors;
    request.m_pSetIDs = &sets;
    XQStateLoadFailures::ExpectEveryFailedLoadLeavesTheDatabase(*database, 1, request);
    database->Close();
    std::remove(path.c_str());
}
