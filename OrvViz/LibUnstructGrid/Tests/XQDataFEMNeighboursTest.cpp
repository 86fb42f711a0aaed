#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMSurfaceExtractor.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <random>
#include <set>
#include <vector>

namespace
{

// Checks that every paired surface is paired mutually with a surface of the same node set and returns the
// number of unpaired surfaces.
int CheckPairsAndCountOuter(XQDataFEMElements const& elements)
{
    int outer = 0;
    for (int e = 0; e < elements.GetNumElements(); ++e)
    {
        for (int s = 0; s < elements.GetNumElementSurfaces(e); ++s)
        {
            int neighbour = -2;
            int neighbourSurface = -2;
            EXPECT_TRUE(elements.GetNeighbour(e, s, &neighbour, &neighbourSurface));
            if (neighbour < 0)
            {
                EXPECT_EQ(neighbourSurface, -1);
                ++outer;
                continue;
            }
            EXPECT_NE(neighbour, e);
            int back = -1;
            elements.GetNeighbour(neighbour, neighbourSurface, &back, nullptr);
            EXPECT_EQ(back, e);
            XQIntArray a;
            XQIntArray b;
            elements.GetElementSurface(e, static_cast<unsigned char>(s), &a);
            elements.GetElementSurface(neighbour, static_cast<unsigned char>(neighbourSurface), &b);
            EXPECT_EQ(std::set<int>(a.GetData(), a.GetData() + a.GetNumItems()),
                      std::set<int>(b.GetData(), b.GetData() + b.GetNumItems()));
        }
    }
    return outer;
}


// The neighbour of every block surface by the definition, comparing every pair of surfaces: from the highest
// surface down, a volume-element surface still unpaired pairs with the next lower unpaired surface of another
// volume element that has the same corner count and the same node set.
std::vector<int> BruteForceNeighbours(XQDataFEMElements const& elements)
{
    struct Face
    {
        int element = -1; // -1: never paired
        int corners = 0;
        std::set<int> nodes;
    };
    std::vector<Face> faces;
    for (int e = 0; e < elements.GetNumElements(); ++e)
    {
        const bool volume = XQFEMGetElementDescription(elements.GetElementType(e)).m_volume != 0;
        for (int s = 0; s < elements.GetNumElementSurfaces(e); ++s)
        {
            Face face;
            XQIntArray nodes;
            if (volume && elements.GetElementSurface(e, static_cast<unsigned char>(s), &nodes))
            {
                face.element = e;
                face.corners = nodes.GetNumItems();
                face.nodes.insert(nodes.GetData(), nodes.GetData() + nodes.GetNumItems());
            }
            faces.push_back(face);
        }
    }
    std::vector<int> neighbours(faces.size(), -1);
    std::vector<bool> paired(faces.size(), false);
    for (size_t a = faces.size(); a-- > 0;)
    {
        if (faces[a].element < 0 || paired[a])
            continue;
        for (size_t b = a; b-- > 0;)
        {
            if (faces[b].element < 0 || paired[b] || faces[b].element == faces[a].element ||
                faces[b].corners != faces[a].corners || faces[b].nodes != faces[a].nodes)
                continue;
            neighbours[a] = faces[b].element;
            neighbours[b] = faces[a].element;
            paired[a] = paired[b] = true;
            break;
        }
    }
    return neighbours;
}

// Local face nodes of the two polyhedron shapes of the random blocks: a cube of 8 nodes and a pyramid of 5.
std::vector<std::vector<int>> PolyhedronFaces(int numNodes)
{
    if (numNodes == 8)
        return {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {0, 4, 7, 3}};
    return {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
}

std::vector<std::vector<int>> LocalFaces(XQFEMElementType type, int numNodes)
{
    if (type == XQFEM_POLYHEDRONS)
        return PolyhedronFaces(numNodes);
    XQFEMElementDescription const& desc = XQFEMGetElementDescription(type);
    std::vector<std::vector<int>> faces;
    for (int k = 0; k < desc.m_numFaces; ++k)
        faces.emplace_back(desc.m_faces[k].m_nodes, desc.m_faces[k].m_nodes + desc.m_faces[k].m_numNodes);
    return faces;
}

// A random block of the given types whose elements mostly take one face's node set from an earlier element
// (in a shuffled order), so that many surfaces pair, several elements share one face, and an element may
// meet itself. With repeats, node indices are drawn with repetition, so faces with repeated nodes occur.
// The node indices are multiplied by spread.
zrf::ref<XQDataFEMElements> RandomBlock(std::vector<XQFEMElementType> const& types, unsigned seed, bool repeats,
                                        int spread)
{
    std::mt19937 random(seed);
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    struct Placed
    {
        std::vector<int> nodes;
        std::vector<std::vector<int>> faces;
    };
    std::vector<Placed> placed;
    std::vector<int> polyhedronSizes;
    const int numElements = 40;
    for (int i = 0; i < numElements; ++i)
    {
        const XQFEMElementType type = types[random() % types.size()];
        const int numNodes = type == XQFEM_POLYHEDRONS ? (random() % 2 ? 8 : 5)
                                                       : XQFEMGetElementDescription(type).m_numNodes;
        const int pool = numNodes + 3;
        std::vector<int> nodes(static_cast<size_t>(pool));
        for (int k = 0; k < pool; ++k)
            nodes[static_cast<size_t>(k)] = repeats ? static_cast<int>(random() % pool) : k;
        std::shuffle(nodes.begin(), nodes.end(), random);
        nodes.resize(static_cast<size_t>(numNodes));
        std::vector<std::vector<int>> faces = LocalFaces(type, numNodes);
        if (!placed.empty() && !faces.empty() && random() % 5 != 0)
        {
            Placed const& other = placed[random() % placed.size()];
            std::vector<int> const& face = faces[random() % faces.size()];
            for (int attempt = 0; attempt < 8 && !other.faces.empty(); ++attempt)
            {
                std::vector<int> const& otherFace = other.faces[random() % other.faces.size()];
                if (otherFace.size() != face.size())
                    continue;
                std::vector<int> shared;
                for (int local : otherFace)
                    shared.push_back(other.nodes[static_cast<size_t>(local)]);
                std::shuffle(shared.begin(), shared.end(), random);
                for (size_t k = 0; k < face.size(); ++k)
                    nodes[static_cast<size_t>(face[k])] = shared[k];
                break;
            }
        }
        if (type == XQFEM_POLYHEDRONS)
            polyhedronSizes.push_back(numNodes);
        placed.push_back(Placed{nodes, faces});
        std::vector<int> stored(nodes);
        for (int& node : stored)
            node *= spread;
        EXPECT_TRUE(elements->AddElement(type, stored.data(), numNodes, -1, -1));
    }
    if (!polyhedronSizes.empty())
    {
        const int count = static_cast<int>(polyhedronSizes.size());
        elements->SetNumPolyhedrons(count);
        std::vector<unsigned char> faceCounts;
        std::vector<unsigned char> local;
        std::vector<unsigned char> corners;
        for (int size : polyhedronSizes)
        {
            std::vector<std::vector<int>> faces = PolyhedronFaces(size);
            faceCounts.push_back(static_cast<unsigned char>(faces.size()));
            for (std::vector<int> const& face : faces)
            {
                corners.push_back(static_cast<unsigned char>(face.size()));
                local.insert(local.end(), face.begin(), face.end());
            }
        }
        elements->SetPolyhedronFaceCounts(faceCounts);
        int record = 0;
        for (int e = 0; e < elements->GetNumElements(); ++e)
        {
            if (elements->GetElementType(e) == XQFEM_POLYHEDRONS)
                elements->SetElementPolyhedronIndex(e, record++);
        }
        elements->SetPolyhedronFaceLocalNodes(local);
        elements->SetPolyhedronFaceNodeCounts(corners);
        EXPECT_TRUE(elements->ComputeDerivedPolyhedronData());
    }
    return elements;
}


// The indices 0 .. count-1 in a shuffled order.
std::vector<int> ShuffledIndices(int count, unsigned seed)
{
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    return order;
}

// A copy of a block without polyhedra whose element q is the block's element elementOrder[q], with every node
// index v replaced by newNode[v].
zrf::ref<XQDataFEMElements> Renumbered(XQDataFEMElements const& block, std::vector<int> const& elementOrder,
                                       std::vector<int> const& newNode)
{
    zrf::ref<XQDataFEMElements> copy = new XQDataFEMElements;
    for (int old : elementOrder)
    {
        std::vector<int> nodes(block.GetElementNodes(old), block.GetElementNodes(old) + block.GetNumElementNodes(old));
        for (int& node : nodes)
            node = newNode[static_cast<size_t>(node)];
        EXPECT_TRUE(copy->AddElement(block.GetElementType(old), nodes.data(), static_cast<int>(nodes.size())));
    }
    return copy;
}

// nx x ny x nz cells over the grid nodes of CreateHexahedronElements: a cell where wedge(cell index) holds is
// split into two pentahedra along the diagonal plane through its corners 0, 2, 4, 6, any other cell is a
// hexahedron. The faces the two kinds share match; a pentahedron's triangle against a hexahedron's quadrilateral
// does not.
zrf::ref<XQDataFEMElements> HexahedraAndPentahedra(int nx, int ny, int nz, bool (*wedge)(int))
{
    zrf::ref<XQDataFEMElements> hexahedra = FemTestModels::CreateHexahedronElements(nx, ny, nz, false);
    zrf::ref<XQDataFEMElements> block = new XQDataFEMElements;
    for (int c = 0; c < hexahedra->GetNumElements(); ++c)
    {
        int const* h = hexahedra->GetElementNodes(c);
        if (!wedge(c))
        {
            EXPECT_TRUE(block->AddElement(XQFEM_HEXAHEDRONS, h, 8));
            continue;
        }
        const int first[6] = {h[0], h[1], h[2], h[4], h[5], h[6]};
        const int second[6] = {h[0], h[2], h[3], h[4], h[6], h[7]};
        EXPECT_TRUE(block->AddElement(XQFEM_PENTAHEDRONS, first, 6));
        EXPECT_TRUE(block->AddElement(XQFEM_PENTAHEDRONS, second, 6));
    }
    return block;
}

int HighestNode(XQDataFEMElements const& block)
{
    XQIntArray const& connects = block.GetElementNodeArray();
    return *std::max_element(connects.GetData(), connects.GetData() + block.GetNumElementNodes(-1));
}

// The outer triangles of block as (element, local surface, three nodes), mapped through elementOf and nodeOf
// and sorted. With throughFilter the extractor is given a filter every element passes, which takes its
// element-by-element road rather than the one that passes over inner elements.
std::vector<std::tuple<int, int, int, int, int>> OuterTriangles(XQDataFEMElements const& block,
                                                                std::vector<int> const& elementOf,
                                                                std::vector<int> const& nodeOf,
                                                                bool throughFilter = false)
{
    block.ComputeNeighbourInformation();
    XQDataFEMSurfaceExtractor extractor(block);
    std::vector<unsigned char> flags(static_cast<size_t>(block.GetNumElements()), 1);
    if (throughFilter)
        extractor.setElementFlagsFilter(flags.data(), 1, 1);
    zrf::ref<zrf::Array<unsigned int>> sourceElements = new zrf::Array<unsigned int>;
    zrf::ref<zrf::Array<unsigned char>> localSurfaces = new zrf::Array<unsigned char>;
    zrf::ref<zrf::Array<unsigned int>> corners = extractor.generateTriangles(sourceElements.p(), nullptr,
                                                                             localSurfaces.p());
    std::vector<std::tuple<int, int, int, int, int>> triangles;
    for (size_t t = 0; t < sourceElements->size(); ++t)
    {
        auto node = [&](size_t i) { return nodeOf[(*corners)[3 * t + i]]; };
        triangles.emplace_back(elementOf[(*sourceElements)[t]], (*localSurfaces)[t], node(0), node(1), node(2));
    }
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

// The surfaces of the block whose node set (with its corner count) no other surface has, as (element, local
// surface), counted without the neighbour pass: the outer surface by its definition.
std::set<std::pair<int, int>> UnsharedSurfaces(XQDataFEMElements const& block)
{
    std::map<std::vector<int>, std::vector<std::pair<int, int>>> faces;
    for (int e = 0; e < block.GetNumElements(); ++e)
    {
        for (int s = 0; s < block.GetNumElementSurfaces(e); ++s)
        {
            XQIntArray nodes;
            block.GetElementSurface(e, static_cast<unsigned char>(s), &nodes);
            std::vector<int> key(nodes.GetData(), nodes.GetData() + nodes.GetNumItems());
            std::sort(key.begin(), key.end());
            faces[key].emplace_back(e, s);
        }
    }
    std::set<std::pair<int, int>> unshared;
    for (auto const& face : faces)
    {
        if (face.second.size() == 1)
            unshared.insert(face.second.front());
    }
    return unshared;
}

// Renumbers the block's elements and nodes at random: success when the neighbours and the outer surface are the
// block's own, mapped through the renumbering, more surfaces than elements have a neighbour, and the outer
// surface is what an independent count gives: outerTriangles triangles when that is given (a block too large to
// count its faces one by one), else whole the surfaces whose node set no other surface has and no others.
// (Every face is shared by at most two elements, so the pairing does not depend on the order.)
testing::AssertionResult NeighboursFollowARenumbering(XQDataFEMElements const& block, int outerTriangles = -1)
{
    const int numElements = block.GetNumElements();
    const std::vector<int> elementOrder = ShuffledIndices(numElements, 2);
    const std::vector<int> newNode = ShuffledIndices(HighestNode(block) + 1, 1);
    zrf::ref<XQDataFEMElements> renumbered = Renumbered(block, elementOrder, newNode);
    block.ComputeNeighbourInformation();
    renumbered->ComputeNeighbourInformation();

    std::vector<int> newElement(static_cast<size_t>(numElements));
    for (int q = 0; q < numElements; ++q)
        newElement[static_cast<size_t>(elementOrder[static_cast<size_t>(q)])] = q;
    int paired = 0;
    for (int q = 0; q < numElements; ++q)
    {
        const int old = elementOrder[static_cast<size_t>(q)];
        if (renumbered->GetNumElementSurfaces(q) != block.GetNumElementSurfaces(old))
            return testing::AssertionFailure() << "element " << q << " has " << renumbered->GetNumElementSurfaces(q)
                                               << " surfaces, expected " << block.GetNumElementSurfaces(old);
        for (int k = 0; k < block.GetNumElementSurfaces(old); ++k)
        {
            int expected = -1;
            int expectedSurface = -1;
            block.GetNeighbour(old, k, &expected, &expectedSurface);
            int neighbour = -2;
            int neighbourSurface = -2;
            renumbered->GetNeighbour(q, k, &neighbour, &neighbourSurface);
            const int expectedNeighbour = expected < 0 ? -1 : newElement[static_cast<size_t>(expected)];
            if (neighbour != expectedNeighbour || neighbourSurface != expectedSurface)
                return testing::AssertionFailure() << "element " << q << ", surface " << k << ": neighbour "
                                                   << neighbour << " (surface " << neighbourSurface << "), expected "
                                                   << expectedNeighbour << " (surface " << expectedSurface << ")";
            paired += expected >= 0;
        }
    }
    if (paired <= numElements)
        return testing::AssertionFailure() << paired << " paired surfaces for " << numElements << " elements";

    std::vector<int> sameElement(static_cast<size_t>(numElements));
    std::iota(sameElement.begin(), sameElement.end(), 0);
    std::vector<int> oldNode(newNode.size());
    for (size_t v = 0; v < newNode.size(); ++v)
        oldNode[static_cast<size_t>(newNode[v])] = static_cast<int>(v);
    std::vector<int> sameNode(newNode.size());
    std::iota(sameNode.begin(), sameNode.end(), 0);
    const auto expectedSurface = OuterTriangles(block, sameElement, sameNode);
    if (expectedSurface.empty())
        return testing::AssertionFailure() << "the block has no outer surface";
    const auto surface = OuterTriangles(*renumbered, elementOrder, oldNode);
    if (surface != expectedSurface)
        return testing::AssertionFailure() << "outer surface of " << surface.size() << " triangles differs from the "
                                           << expectedSurface.size() << " of the block";
    if (outerTriangles >= 0)
    {
        if (static_cast<int>(surface.size()) != outerTriangles)
            return testing::AssertionFailure() << "outer surface of " << surface.size() << " triangles, expected "
                                               << outerTriangles;
        return testing::AssertionSuccess();
    }
    const std::set<std::pair<int, int>> unshared = UnsharedSurfaces(block);
    std::set<std::pair<int, int>> drawn;
    size_t corners = 0;
    for (auto const& triangle : surface)
        drawn.emplace(std::get<0>(triangle), std::get<1>(triangle));
    for (auto const& face : unshared)
    {
        XQIntArray nodes;
        block.GetElementSurface(face.first, static_cast<unsigned char>(face.second), &nodes);
        corners += static_cast<size_t>(nodes.GetNumItems()) - 2;
    }
    if (drawn != unshared)
        return testing::AssertionFailure() << "outer surface draws " << drawn.size() << " surfaces, "
                                           << unshared.size() << " have a node set no other surface has";
    if (surface.size() != corners)
        return testing::AssertionFailure() << "outer surface of " << surface.size() << " triangles, its surfaces make "
                                           << corners;
    return testing::AssertionSuccess();
}

} // namespace

TEST(XQDataFEMNeighbours, TwoHexahedraShareOneFace)
{
    zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(2, 1, 1);
    int neighbour = 0;
    EXPECT_FALSE(elements->GetNeighbour(0, 3, &neighbour, nullptr));
    EXPECT_EQ(neighbour, -1);
    EXPECT_EQ(elements->GetElementSurfaceStart(1), -1);

    elements->ComputeNeighbourInformation();
    ASSERT_TRUE(elements->IsNeighbourInformationComputed());
    // Face 3 (nodes 1, 2, 6, 5) of element 0 is face 5 (nodes 0, 4, 7, 3) of element 1.
    int neighbourSurface = -1;
    EXPECT_TRUE(elements->GetNeighbour(0, 3, &neighbour, &neighbourSurface));
    EXPECT_EQ(neighbour, 1);
    EXPECT_EQ(neighbourSurface, 5);
    EXPECT_TRUE(elements->GetNeighbour(1, 5, &neighbour, &neighbourSurface));
    EXPECT_EQ(neighbour, 0);
    EXPECT_EQ(neighbourSurface, 3);
    EXPECT_EQ(CheckPairsAndCountOuter(*elements), 10);
    EXPECT_EQ(elements->GetElementSurfaceStart(1), 6);
    EXPECT_FALSE(elements->IsSurfaceVisible(0, 3, nullptr, 0, 0));
    EXPECT_TRUE(elements->IsSurfaceVisible(0, 2, nullptr, 0, 0));
    const unsigned char flags[2] = {1, 0};
    EXPECT_TRUE(elements->IsSurfaceVisible(0, 3, flags, 1, 1)); // the neighbour is filtered away
    EXPECT_FALSE(elements->IsSurfaceVisible(1, 5, flags, 1, 1)); // the neighbour passes the filter

    int e = -1;
    unsigned char surface = 0;
    elements->GetElementAndSurfaceFromElementSurfaceIndex(8, &e, &surface);
    EXPECT_EQ(e, 1);
    EXPECT_EQ(surface, 2);
    elements->GetElementAndSurfaceFromElementSurfaceIndex(12, &e, &surface);
    EXPECT_EQ(e, -1);
    EXPECT_EQ(surface, 255);

    // Adding an element deletes the information.
    const int hex[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    elements->AddElement(XQFEM_HEXAHEDRONS, hex, 8, -1, -1);
    EXPECT_FALSE(elements->IsNeighbourInformationComputed());
}

TEST(XQDataFEMNeighbours, HexahedronBlockOuterQuads)
{
    zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(2, 2, 2);
    elements->ComputeNeighbourInformation();
    EXPECT_EQ(CheckPairsAndCountOuter(*elements), 24);
    // Element 0 (cell 0, 0, 0) touches cell (1, 0, 0) through face 3, (0, 1, 0) through face 4 and
    // (0, 0, 1) through face 1.
    int neighbour = -1;
    elements->GetNeighbour(0, 3, &neighbour, nullptr);
    EXPECT_EQ(neighbour, 1);
    elements->GetNeighbour(0, 4, &neighbour, nullptr);
    EXPECT_EQ(neighbour, 2);
    elements->GetNeighbour(0, 1, &neighbour, nullptr);
    EXPECT_EQ(neighbour, 4);
    elements->GetNeighbour(0, 0, &neighbour, nullptr);
    EXPECT_EQ(neighbour, -1);

    XQIFS ifs;
    ASSERT_TRUE(elements->CreateIFS(&ifs, nullptr, 0, 0, true, true));
    EXPECT_EQ(ifs.GetNumPolygons(), 24);
    EXPECT_EQ(ifs.GetNumConnects(), 96);
    for (int p = 0; p < ifs.GetNumPolygons(); ++p)
    {
        int other = 0;
        elements->GetNeighbour(ifs.GetSourceIndex(p), ifs.GetSourceSubIndex(p), &other, nullptr);
        EXPECT_EQ(other, -1);
    }
}

TEST(XQDataFEMNeighbours, TetrahedronBlockIsConforming)
{
    zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateTetrahedronElements(3, 2, 2);
    elements->ComputeNeighbourInformation();
    // Every cell face on the block boundary is split into two triangles.
    const int boundaryTriangles = 2 * 2 * (3 * 2 + 3 * 2 + 2 * 2);
    EXPECT_EQ(CheckPairsAndCountOuter(*elements), boundaryTriangles);
}

TEST(XQDataFEMNeighbours, ShellsOnly)
{
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    const int quad[4] = {0, 1, 2, 3};
    for (int i = 0; i < 3; ++i)
        elements->AddElement(XQFEM_SHELL, quad, 4, -1, -1);
    elements->ComputeNeighbourInformation();
    EXPECT_TRUE(elements->IsNeighbourInformationComputed());
    EXPECT_TRUE(elements->HasNoNeighbours());
    int neighbour = 5;
    EXPECT_TRUE(elements->GetNeighbour(1, 0, &neighbour, nullptr));
    EXPECT_EQ(neighbour, -1);
    EXPECT_TRUE(elements->IsSurfaceVisible(1, 0, nullptr, 0, 0));
    EXPECT_EQ(elements->GetElementSurfaceStart(2), 2);
    int e = -1;
    unsigned char surface = 0;
    elements->GetElementAndSurfaceFromElementSurfaceIndex(2, &e, &surface);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(surface, 0);
}

TEST(XQDataFEMNeighbours, BeamsAndShellsCountSurfacesBefore)
{
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    const int beam[2] = {0, 1};
    const int tri[3] = {0, 1, 2};
    elements->AddElement(XQFEM_BEAMS, beam, 2, -1, -1);
    elements->AddElement(XQFEM_TRIANGLES, tri, 3, -1, -1);
    elements->AddElement(XQFEM_BEAMS, beam, 2, -1, -1);
    elements->AddElement(XQFEM_TRIANGLES, tri, 3, -1, -1);
    elements->ComputeNeighbourInformation();
    EXPECT_TRUE(elements->HasNoNeighbours());
    EXPECT_EQ(elements->GetElementSurfaceStart(0), 0);
    EXPECT_EQ(elements->GetElementSurfaceStart(1), 0);
    EXPECT_EQ(elements->GetElementSurfaceStart(3), 1);
    int e = -1;
    unsigned char surface = 0;
    elements->GetElementAndSurfaceFromElementSurfaceIndex(1, &e, &surface);
    EXPECT_EQ(e, 3);
    elements->GetElementAndSurfaceFromElementSurfaceIndex(2, &e, &surface);
    EXPECT_EQ(e, -1);
    EXPECT_EQ(surface, 255);

    zrf::ref<XQDataFEMElements> beams = new XQDataFEMElements;
    beams->AddElement(XQFEM_BEAMS, beam, 2, -1, -1);
    beams->AddElement(XQFEM_BEAMS, beam, 2, -1, -1);
    for (int index = 0; index < 3; ++index)
    {
        beams->GetElementAndSurfaceFromElementSurfaceIndex(index, &e, &surface);
        EXPECT_EQ(e, -1);
        EXPECT_EQ(surface, 255);
    }
}

TEST(XQDataFEMNeighbours, ShellsBesideSolidsAreNeverPaired)
{
    zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(1, 1, 1);
    const int bottom[4] = {0, 2, 3, 1}; // lies on the hexahedron's face 0
    elements->AddElement(XQFEM_SHELL, bottom, 4, -1, -1);
    elements->ComputeNeighbourInformation();
    int neighbour = 0;
    elements->GetNeighbour(0, 0, &neighbour, nullptr);
    EXPECT_EQ(neighbour, -1);
    elements->GetNeighbour(1, 0, &neighbour, nullptr);
    EXPECT_EQ(neighbour, -1);
    EXPECT_EQ(elements->GetElementSurfaceStart(1), 6);
}

TEST(XQDataFEMNeighbours, NonManifoldTrianglePairsOnce)
{
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    const int tets[3][4] = {{0, 1, 2, 3}, {0, 2, 1, 4}, {0, 1, 2, 5}};
    for (auto const& tet : tets)
        elements->AddElement(XQFEM_TETRAHEDRONS, tet, 4, -1, -1);
    elements->ComputeNeighbourInformation();
    // The shared triangle is face 0 of every tetrahedron; the highest surface pairs with the next lower.
    int n0 = 0;
    int n1 = 0;
    int n2 = 0;
    elements->GetNeighbour(0, 0, &n0, nullptr);
    elements->GetNeighbour(1, 0, &n1, nullptr);
    elements->GetNeighbour(2, 0, &n2, nullptr);
    EXPECT_EQ(n2, 1);
    EXPECT_EQ(n1, 2);
    EXPECT_EQ(n0, -1);
}

TEST(XQDataFEMNeighbours, HashSurfaceSumsFaceNodes)
{
    zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(2, 1, 1);
    // The bucket is the sum of the face's node indices modulo the bucket count.
    XQIntArray face;
    ASSERT_TRUE(elements->GetElementSurface(0, 3, &face));
    int sum = 0;
    for (int i = 0; i < face.GetNumItems(); ++i)
        sum += face[i];
    EXPECT_EQ(elements->HashSurface(0, 3, 5), sum % 5);
    EXPECT_EQ(elements->HashSurface(0, 255, 5), 0);
    EXPECT_EQ(elements->HashSurface(0, 3, 5), elements->HashSurface(1, 5, 5));
}

TEST(XQDataFEMNeighbours, CreateIFSRemovesInnerSurfaces)
{
    zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(2, 1, 1);
    XQIFS quads;
    ASSERT_TRUE(elements->CreateIFS(&quads, nullptr, 0, 0, true, true));
    EXPECT_EQ(quads.GetNumPolygons(), 10);
    ASSERT_EQ(quads.GetNumSourceFlags(), 2);
    EXPECT_EQ(quads.GetSourceFlags()[0] & 1, 0);
    EXPECT_EQ(quads.GetSourceFlags()[1] & 1, 0);

    XQIFS triangles;
    ASSERT_TRUE(elements->CreateIFS(&triangles, nullptr, 0, 0, true, false));
    EXPECT_EQ(triangles.GetNumPolygons(), 20);
    XQIFS all;
    ASSERT_TRUE(elements->CreateIFS(&all, nullptr, 0, 0, false, false));
    EXPECT_EQ(all.GetNumPolygons(), 24);

    const unsigned char flags[2] = {2, 0};
    XQIFS filtered;
    ASSERT_TRUE(elements->CreateIFS(&filtered, flags, 2, 2, true, true));
    EXPECT_EQ(filtered.GetNumPolygons(), 6);
    EXPECT_EQ(filtered.GetSourceFlags()[0], 2);
    EXPECT_EQ(filtered.GetSourceFlags()[1] & 1, 1);
    for (int p = 0; p < filtered.GetNumPolygons(); ++p)
        EXPECT_EQ(filtered.GetSourceIndex(p), 0);
}

TEST(XQDataFEMNeighbours, CreateIFSAddsLinesAndPoints)
{
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    const int beam3[3] = {0, 1, 2};
    const int point[1] = {4};
    elements->AddElement(XQFEM_BEAMS_3, beam3, 3, -1, -1);
    elements->AddElement(XQFEM_POINT, point, 1, -1, -1);
    XQIFS ifs;
    ASSERT_TRUE(elements->CreateIFS(&ifs, nullptr, 0, 0, true, false));
    ASSERT_EQ(ifs.GetNumPolygons(), 3);
    EXPECT_EQ(ifs.GetNumPolygonVertices(0), 2);
    EXPECT_EQ(ifs.GetNumPolygonVertices(2), 1);
    EXPECT_EQ(ifs.GetSourceSubIndex(0), 255);
    EXPECT_EQ(ifs.GetSourceIndex(2), 1);
    XQIFS firstOrder;
    ASSERT_TRUE(elements->CreateIFS(&firstOrder, nullptr, 0, 0, true, true));
    ASSERT_EQ(firstOrder.GetNumPolygons(), 2);
    EXPECT_EQ(firstOrder.GetConnects(0)[1], 2);
}

TEST(XQDataFEMNeighbours, SurfaceIndexInverseOnMixedBlocks)
{
    // Volume elements, shells and beams in runs of varying length, with and without volume elements.
    const int hex[8] = {0, 1, 3, 2, 4, 5, 7, 6};
    const int tet[4] = {0, 1, 2, 4};
    const int quad[4] = {0, 1, 3, 2};
    const int beam[2] = {0, 1};
    for (bool withVolumes : {true, false})
    {
        zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
        unsigned int pattern = 12345u;
        for (int i = 0; i < 200; ++i)
        {
            pattern = pattern * 1103515245u + 12345u;
            switch ((pattern >> 16) % 4)
            {
            case 0:
                if (withVolumes)
                    elements->AddElement(XQFEM_HEXAHEDRONS, hex, 8, -1, -1);
                else
                    elements->AddElement(XQFEM_TRIANGLES, tet, 3, -1, -1);
                break;
            case 1:
                if (withVolumes)
                    elements->AddElement(XQFEM_TETRAHEDRONS, tet, 4, -1, -1);
                break;
            case 2:
                elements->AddElement(XQFEM_QUADS, quad, 4, -1, -1);
                break;
            default:
                for (int k = 0; k < static_cast<int>((pattern >> 20) % 5); ++k)
                    elements->AddElement(XQFEM_BEAMS, beam, 2, -1, -1);
                break;
            }
        }
        elements->AddElement(XQFEM_BEAMS, beam, 2, -1, -1);
        elements->ComputeNeighbourInformation();
        int index = 0;
        for (int e = 0; e < elements->GetNumElements(); ++e)
        {
            const int count = elements->GetNumElementSurfaces(e);
            if (count > 0)
            {
                EXPECT_EQ(elements->GetElementSurfaceStart(e), index);
            }
            for (int s = 0; s < count; ++s, ++index)
            {
                int found = -1;
                unsigned char surface = 0;
                elements->GetElementAndSurfaceFromElementSurfaceIndex(index, &found, &surface);
                EXPECT_EQ(found, e) << "index " << index;
                EXPECT_EQ(surface, s) << "index " << index;
            }
        }
        EXPECT_EQ(index, elements->GetNumElementSurfaces(-1));
        int found = 0;
        unsigned char surface = 0;
        elements->GetElementAndSurfaceFromElementSurfaceIndex(index, &found, &surface);
        EXPECT_EQ(found, -1);
    }
}

TEST(XQDataFEMNeighbours, MatchesBruteForceOnRandomBlocks)
{
    // Every volume type alone, then all types mixed with shells, beams and points; with distinct nodes per
    // element and with repeated ones (faces with repeated nodes, collapsed elements); node indices close
    // together and spread over the whole index range.
    const std::vector<XQFEMElementType> volumeTypes = {
        XQFEM_TETRAHEDRONS, XQFEM_TETRAHEDRONS_10, XQFEM_HEXAHEDRONS, XQFEM_HEXAHEDRONS_20, XQFEM_PENTAHEDRONS,
        XQFEM_PENTAHEDRONS_15, XQFEM_BRICK, XQFEM_THICKSHELL, XQFEM_PYRAMIDS, XQFEM_PYRAMIDS_13,
        XQFEM_POLYHEDRONS};
    std::vector<std::vector<XQFEMElementType>> blocks;
    for (XQFEMElementType type : volumeTypes)
    {
        if (XQFEMGetElementDescription(type).m_volume || type == XQFEM_POLYHEDRONS)
            blocks.push_back({type});
    }
    std::vector<XQFEMElementType> mixed = volumeTypes;
    mixed.insert(mixed.end(), {XQFEM_SHELL, XQFEM_QUADS, XQFEM_TRIANGLES, XQFEM_BEAMS, XQFEM_POINT});
    blocks.push_back(mixed);
    for (std::vector<XQFEMElementType> const& types : blocks)
    {
        for (unsigned seed = 1; seed <= 6; ++seed)
        {
            const bool repeats = seed % 2 == 0;
            const int spread = seed > 4 ? 40000001 : 1;
            zrf::ref<XQDataFEMElements> elements = RandomBlock(types, seed, repeats, spread);
            elements->ComputeNeighbourInformation();
            const std::vector<int> expected = BruteForceNeighbours(*elements);
            XQIntArray const* neighbours = elements->GetNeighbourArray();
            ASSERT_NE(neighbours, nullptr);
            ASSERT_EQ(neighbours->GetNumItems(), static_cast<int>(expected.size()));
            int paired = 0;
            for (size_t s = 0; s < expected.size(); ++s)
            {
                EXPECT_EQ((*neighbours)[static_cast<int>(s)], expected[s])
                    << "type " << types.front() << (types.size() > 1 ? " mixed" : "") << ", seed " << seed
                    << ", surface " << s;
                paired += expected[s] >= 0;
            }
            EXPECT_GT(paired, 0) << "type " << types.front() << ", seed " << seed;
        }
    }
}

TEST(XQDataFEMNeighbours, MatchesBruteForceWhenOneNodeIsSharedByEveryElement)
{
    // A fan of tetrahedra around node 0, each listed three times: hundreds of faces have node 0 as their
    // smallest node, and every face shared in the fan is there six times, so the order among equal faces
    // decides who pairs with whom.
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    for (int i = 0; i < 60; ++i)
    {
        int const nodes[4] = {0, i + 1, i + 2, i + 3};
        for (int copy = 0; copy < 3; ++copy)
            ASSERT_TRUE(elements->AddElement(XQFEM_TETRAHEDRONS, nodes, 4, -1, -1));
    }
    elements->ComputeNeighbourInformation();
    const std::vector<int> expected = BruteForceNeighbours(*elements);
    XQIntArray const* neighbours = elements->GetNeighbourArray();
    ASSERT_NE(neighbours, nullptr);
    ASSERT_EQ(neighbours->GetNumItems(), static_cast<int>(expected.size()));
    for (size_t s = 0; s < expected.size(); ++s)
        EXPECT_EQ((*neighbours)[static_cast<int>(s)], expected[s]) << "surface " << s;
}

TEST(XQDataFEMNeighbours, FollowARenumberingOfNodesAndElements)
{
    // Conforming blocks of each kind, and a mixed one, in a shuffled element order over shuffled node indices.
    // The outer surface is also held against a count that does not run the code under test: a fault that does
    // not depend on the numbering (a surface of every element left out) shows there.
    struct Case
    {
        std::string name;
        zrf::ref<XQDataFEMElements> block;
        // The outer triangles, where the block is too large to count its faces one by one (-1: counted).
        int outerTriangles = -1;
    };
    const std::vector<Case> cases = {
        {"hexahedra", FemTestModels::CreateHexahedronElements(5, 4, 3, false)},
        {"tetrahedra", FemTestModels::CreateTetrahedronElements(4, 3, 3, false)},
        {"pentahedra", HexahedraAndPentahedra(4, 3, 3, [](int) { return true; })},
        {"mixed", HexahedraAndPentahedra(5, 4, 3, [](int c) { return c % 3 == 1; })},
        // Over four million surfaces: in a scattered order, the faces matched together belong to elements all
        // over the neighbour array, whose entries are then gathered by region and written once all are matched.
        // Its outer surface: the 6 x 62 x 62 squares of the box, two triangles each.
        {"many tetrahedra", FemTestModels::CreateTetrahedronElements(62, 62, 62, false), 12 * 62 * 62},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(NeighboursFollowARenumbering(*c.block, c.outerTriangles));
    }
}

TEST(XQDataFEMNeighbours, LargeBlocksInOrderAndScattered)
{
    // Blocks of tens of thousands of faces, whose faces are matched in several parts, in their own order and
    // with nodes and elements renumbered at random: every surface is paired with the one of the same node set
    // facing it, and the outer surfaces are those whose node set no other surface has.
    const std::vector<std::pair<std::string, zrf::ref<XQDataFEMElements>>> cases = {
        {"hexahedra", FemTestModels::CreateHexahedronElements(24, 24, 24, false)},
        {"tetrahedra", FemTestModels::CreateTetrahedronElements(14, 14, 14, false)},
        {"mixed", HexahedraAndPentahedra(20, 20, 20, [](int c) { return c % 3 == 1; })},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.first);
        XQDataFEMElements const& block = *c.second;
        ASSERT_GT(block.GetNumElementSurfaces(-1), 50000);
        std::map<std::pair<int, std::set<int>>, int> faces;
        for (int e = 0; e < block.GetNumElements(); ++e)
        {
            for (int s = 0; s < block.GetNumElementSurfaces(e); ++s)
            {
                XQIntArray nodes;
                block.GetElementSurface(e, static_cast<unsigned char>(s), &nodes);
                ++faces[{nodes.GetNumItems(), std::set<int>(nodes.GetData(), nodes.GetData() + nodes.GetNumItems())}];
            }
        }
        const int unshared = static_cast<int>(
            std::count_if(faces.begin(), faces.end(), [](auto const& face) { return face.second == 1; }));

        const std::vector<int> elementOrder = ShuffledIndices(block.GetNumElements(), 5);
        const std::vector<int> newNode = ShuffledIndices(HighestNode(block) + 1, 6);
        zrf::ref<XQDataFEMElements> renumbered = Renumbered(block, elementOrder, newNode);
        block.ComputeNeighbourInformation();
        renumbered->ComputeNeighbourInformation();
        EXPECT_EQ(CheckPairsAndCountOuter(block), unshared);
        EXPECT_EQ(CheckPairsAndCountOuter(*renumbered), unshared);
        EXPECT_LT(unshared, block.GetNumElementSurfaces(-1) / 3);

        // The outer surface, taken a chunk of elements at a time, is the block's own in either numbering and
        // the one the element-by-element road gives.
        std::vector<int> sameElement(static_cast<size_t>(block.GetNumElements()));
        std::iota(sameElement.begin(), sameElement.end(), 0);
        std::vector<int> sameNode(newNode.size());
        std::iota(sameNode.begin(), sameNode.end(), 0);
        std::vector<int> oldNode(newNode.size());
        for (size_t v = 0; v < newNode.size(); ++v)
            oldNode[static_cast<size_t>(newNode[v])] = static_cast<int>(v);
        const auto expectedSurface = OuterTriangles(block, sameElement, sameNode, true);
        EXPECT_GE(static_cast<int>(expectedSurface.size()), unshared);
        EXPECT_EQ(OuterTriangles(block, sameElement, sameNode), expectedSurface);
        EXPECT_EQ(OuterTriangles(*renumbered, elementOrder, oldNode), expectedSurface);
    }
}

TEST(XQDataFEMNeighbours, FollowARenumberingOfNodesOnRandomBlocks)
{
    // Blocks of every volume kind, polyhedra and faces with repeated nodes among them, several faces sharing one
    // node set: with the node indices renumbered (and spread over the index range), every surface keeps its
    // neighbour.
    const std::vector<std::vector<XQFEMElementType>> blocks = {
        {XQFEM_TETRAHEDRONS}, {XQFEM_TETRAHEDRONS_10}, {XQFEM_HEXAHEDRONS}, {XQFEM_HEXAHEDRONS_20},
        {XQFEM_PENTAHEDRONS_15}, {XQFEM_PYRAMIDS_13}, {XQFEM_POLYHEDRONS},
        {XQFEM_TETRAHEDRONS, XQFEM_HEXAHEDRONS, XQFEM_PENTAHEDRONS, XQFEM_PYRAMIDS, XQFEM_POLYHEDRONS, XQFEM_SHELL}};
    for (std::vector<XQFEMElementType> const& types : blocks)
    {
        for (unsigned seed = 11; seed <= 14; ++seed)
        {
            SCOPED_TRACE("type " + std::to_string(types.front()) + ", seed " + std::to_string(seed));
            zrf::ref<XQDataFEMElements> block = RandomBlock(types, seed, seed % 2 == 0, 1);
            block->ComputeNeighbourInformation();
            const std::vector<int> expected(block->GetNeighbourArray()->GetData(),
                                            block->GetNeighbourArray()->GetData() +
                                                block->GetNeighbourArray()->GetNumItems());

            const int spread = seed > 12 ? 50000017 : 1;
            const std::vector<int> newNode = ShuffledIndices(HighestNode(*block) + 1, seed);
            XQIntArray& connects = block->GetElementNodeArray();
            for (int i = 0; i < block->GetNumElementNodes(-1); ++i)
                connects[i] = newNode[static_cast<size_t>(connects[i])] * spread;
            block->DeleteNeighbourInformation();
            block->ComputeNeighbourInformation();
            XQIntArray const* neighbours = block->GetNeighbourArray();
            ASSERT_EQ(neighbours->GetNumItems(), static_cast<int>(expected.size()));
            EXPECT_EQ(std::vector<int>(neighbours->GetData(), neighbours->GetData() + neighbours->GetNumItems()),
                      expected);
            EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](int n) { return n >= 0; }), 0);
        }
    }
}

TEST(XQDataFEMNeighbours, ManyCopiesOfOneElement)
{
    // 20,000 copies of one tetrahedron: each of its four node sets is shared by 20,000 surfaces, far more than
    // an even spread of the faces puts together. From the highest surface down, each copy pairs with the one
    // listed before it.
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    const int tet[4] = {3, 1, 4, 2};
    const int copies = 20000;
    for (int e = 0; e < copies; ++e)
        ASSERT_TRUE(elements->AddElement(XQFEM_TETRAHEDRONS, tet, 4));
    elements->ComputeNeighbourInformation();
    XQIntArray const* neighbours = elements->GetNeighbourArray();
    ASSERT_NE(neighbours, nullptr);
    ASSERT_EQ(neighbours->GetNumItems(), 4 * copies);
    int wrong = 0;
    for (int s = 0; s < 4 * copies; ++s)
        wrong += (*neighbours)[s] != ((s / 4) ^ 1);
    EXPECT_EQ(wrong, 0);
}
