#pragma once

// FEM parts of the element kinds the block generators of FemTestModels do not make: second-order elements
// made from first-order parts, polyhedra (also of two cells each), beams, and an irregular tetrahedral mesh
// numbered as a mesher numbers it and read back from a block file of the project's writer.

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibUnstructGrid/Tests/XQExtractionTestModels.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace XQElementKindModels
{

/// The second-order counterpart of a part of triangles, quads, tetrahedra, hexahedra, pentahedra and
/// pyramids (one type or mixed): the corner nodes keep their indices, and one node per element edge, shared
/// by the elements of that edge, follows them in the order the edges are first met, at place(edge midpoint)
/// (the midpoint itself when place is empty). With quads9 the quads become nine-node quads whose centre node,
/// at place(mean of the corners), follows the mid-side nodes of its element. Null for a part with another
/// element type.
inline zrf::ref<XQDataFEMPart> SecondOrder(XQDataFEMPart const& part, bool quads9 = false,
                                    std::function<XQVector(XQVector const&)> const& place = {});

/// Every element of a part of first-order volume elements as a polyhedron over the same nodes, with the
/// corner faces of its type in the type's order. Null for a part with another element type.
inline zrf::ref<XQDataFEMPart> Polyhedra(XQDataFEMPart const& part);

/// The cube [0, n h]^3 of n^3 cells (n even) as polyhedra of two cells each, paired along x: 12 nodes and 10
/// quadrilateral faces, the two quads of each long side kept apart although they lie in one plane, so that a
/// cut polygon has a vertex in the middle of a side where it crosses the edge between them.
inline zrf::ref<XQDataFEMPart> PairedCells(int n, double h);

/// A part of the given elements (types: one for all, or one per element) in which every polyhedron has
/// the faces given for it (local node numbers, outward by the right-hand rule); faces[e] is empty for the
/// other elements.
inline zrf::ref<XQDataFEMPart> MakePartWithPolyhedra(std::vector<XQVector> const& coordinates,
                                              std::vector<XQFEMElementType> const& types,
                                              std::vector<std::vector<int>> const& connectivity,
                                              std::vector<std::vector<std::vector<int>>> const& faces);

/// The local faces of every polyhedron of a part (empty for the other elements), for rebuilding it.
inline std::vector<std::vector<std::vector<int>>> PolyhedronFaces(XQDataFEMPart const& part);

/// A tetrahedral mesh in memory: node positions and the four corners of every tetrahedron.
struct TetMesh
{
    std::vector<XQVector> m_nodes;
    std::vector<std::vector<int>> m_tetrahedra;
};

/// An irregular mesh of the cube [0, size]^3: the five-tetrahedron block of cells^3 cells with its inner
/// nodes moved at random by up to a tenth of a cell, then the given number of conforming bisections, each of
/// the longest edge of a tetrahedron picked at random (every tetrahedron on that edge split at its midpoint).
/// Numbered as a mesher numbers: the block's nodes in a scattered order, then every new node as it is made;
/// the tetrahedra in the order they are made, the first half of a split one keeping its place.
inline TetMesh IrregularTetrahedra(int cells, double size, int bisections, uint64_t seed);

/// Writes the mesh as a binary block file of the project's writer (node block 1 with user IDs 1..n, element
/// block 1 of tetrahedra referring to them, geometry step 1 of state 1) and reads the part back through the
/// block-file reader. Null when writing or reading fails.
inline zrf::ref<XQDataFEMPart> WriteAndReadBack(TetMesh const& mesh, std::string const& stem);

// ---- Definitions ----

namespace Detail
{

using Edge = std::pair<int, int>;

// The mid-side nodes of every second-order type as the corners of their edges, in node order after the
// corners: the node layout of the element-type table, written out here on its own so that the parts do not
// take it from the code they test.
struct Promotion
{
    XQFEMElementType from;
    XQFEMElementType to;
    std::vector<Edge> midSides;
};

inline std::vector<Promotion> const& Promotions()
{
    static std::vector<Promotion> const promotions = {
        {XQFEM_TRIANGLES, XQFEM_TRIANGLES_6, {{0, 1}, {1, 2}, {2, 0}}},
        {XQFEM_QUADS, XQFEM_QUADS_8, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
        {XQFEM_TETRAHEDRONS, XQFEM_TETRAHEDRONS_10, {{0, 1}, {1, 2}, {0, 2}, {0, 3}, {1, 3}, {2, 3}}},
        {XQFEM_HEXAHEDRONS,
         XQFEM_HEXAHEDRONS_20,
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}},
        {XQFEM_PENTAHEDRONS,
         XQFEM_PENTAHEDRONS_15,
         {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}}},
        {XQFEM_PYRAMIDS, XQFEM_PYRAMIDS_13, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}}},
    };
    return promotions;
}

// A plain generator with a fixed sequence in every build.
class Random
{
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t Next()
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return m_state >> 33;
    }
    // Uniform in [-1, 1].
    double Signed() { return static_cast<double>(Next() % 2000001) / 1000000.0 - 1.0; }

private:
    uint64_t m_state;
};

inline std::vector<XQVector> Coordinates(XQDataFEMPart const& part)
{
    XQVectorArray const& array = *part.GetNodes()->GetNodeArray();
    return std::vector<XQVector>(array.GetData(), array.GetData() + array.GetNumItems());
}

} // namespace Detail

inline zrf::ref<XQDataFEMPart> SecondOrder(XQDataFEMPart const& part, bool quads9,
                                    std::function<XQVector(XQVector const&)> const& place)
{
    auto const at = [&place](XQVector const& p) { return place ? place(p) : p; };
    std::vector<XQVector> positions = Detail::Coordinates(part);
    XQDataFEMElements const& elements = *part.GetElements();
    std::map<Detail::Edge, int> midSideNodes;
    std::vector<XQFEMElementType> types;
    std::vector<std::vector<int>> connectivity;
    for (int e = 0; e < elements.GetNumElements(); ++e)
    {
        XQFEMElementType const type = elements.GetElementType(e);
        auto const promotion = std::find_if(Detail::Promotions().begin(), Detail::Promotions().end(),
                                            [type](Detail::Promotion const& p) { return p.from == type; });
        if (promotion == Detail::Promotions().end())
            return zrf::ref<XQDataFEMPart>();
        int const* corners = elements.GetElementNodes(e);
        std::vector<int> nodes(corners, corners + elements.GetNumElementNodes(e));
        for (Detail::Edge const& local : promotion->midSides)
        {
            int const a = corners[local.first];
            int const b = corners[local.second];
            Detail::Edge const key(std::min(a, b), std::max(a, b));
            auto const found = midSideNodes.find(key);
            if (found != midSideNodes.end())
            {
                nodes.push_back(found->second);
                continue;
            }
            int const made = static_cast<int>(positions.size());
            positions.push_back(at((positions[a] + positions[b]) * 0.5));
            midSideNodes.emplace(key, made);
            nodes.push_back(made);
        }
        XQFEMElementType to = promotion->to;
        if (quads9 && type == XQFEM_QUADS)
        {
            to = XQFEM_QUADS_9;
            nodes.push_back(static_cast<int>(positions.size()));
            positions.push_back(
                at((positions[corners[0]] + positions[corners[1]] + positions[corners[2]] + positions[corners[3]]) *
                   0.25));
        }
        types.push_back(to);
        connectivity.push_back(std::move(nodes));
    }
    return XQExtractionTestModels::MakePart(positions, types, connectivity);
}

inline zrf::ref<XQDataFEMPart> MakePartWithPolyhedra(std::vector<XQVector> const& coordinates,
                                              std::vector<XQFEMElementType> const& types,
                                              std::vector<std::vector<int>> const& connectivity,
                                              std::vector<std::vector<std::vector<int>>> const& faces)
{
    zrf::ref<XQDataFEMPart> made = XQExtractionTestModels::MakePart(coordinates, types, connectivity);
    XQDataFEMElements* elements = made->GetElements();
    std::vector<unsigned char> faceCounts;
    std::vector<unsigned char> localNodes;
    std::vector<unsigned char> cornerCounts;
    std::vector<int> records;
    for (int e = 0; e < elements->GetNumElements(); ++e)
    {
        if (elements->GetElementType(e) != XQFEM_POLYHEDRONS)
            continue;
        records.push_back(e);
        faceCounts.push_back(static_cast<unsigned char>(faces[static_cast<size_t>(e)].size()));
        for (std::vector<int> const& face : faces[static_cast<size_t>(e)])
        {
            cornerCounts.push_back(static_cast<unsigned char>(face.size()));
            localNodes.insert(localNodes.end(), face.begin(), face.end());
        }
    }
    if (records.empty())
        return made;
    elements->SetNumPolyhedrons(static_cast<int>(records.size()));
    elements->SetPolyhedronFaceCounts(faceCounts);
    for (size_t r = 0; r < records.size(); ++r)
        elements->SetElementPolyhedronIndex(records[r], static_cast<int>(r));
    elements->SetPolyhedronFaceLocalNodes(localNodes);
    elements->SetPolyhedronFaceNodeCounts(cornerCounts);
    return elements->ComputeDerivedPolyhedronData() ? made : zrf::ref<XQDataFEMPart>();
}

inline std::vector<std::vector<std::vector<int>>> PolyhedronFaces(XQDataFEMPart const& part)
{
    XQDataFEMElements const& elements = *part.GetElements();
    std::vector<std::vector<std::vector<int>>> faces(static_cast<size_t>(elements.GetNumElements()));
    for (int e = 0; e < elements.GetNumElements(); ++e)
    {
        if (elements.GetElementType(e) != XQFEM_POLYHEDRONS)
            continue;
        for (int f = 0; f < elements.GetNumElementSurfaces(e); ++f)
        {
            unsigned char count = 0;
            unsigned char const* local = elements.GetPolyhedronFaceLocalNodes(e, static_cast<unsigned char>(f), &count);
            faces[static_cast<size_t>(e)].emplace_back(local, local + count);
        }
    }
    return faces;
}

inline zrf::ref<XQDataFEMPart> Polyhedra(XQDataFEMPart const& part)
{
    XQDataFEMElements const& elements = *part.GetElements();
    std::vector<std::vector<int>> connectivity;
    std::vector<std::vector<std::vector<int>>> faces;
    for (int e = 0; e < elements.GetNumElements(); ++e)
    {
        XQFEMElementType const type = elements.GetElementType(e);
        XQFEMElementDescription const& description = XQFEMGetElementDescription(type);
        if (!description.m_volume || type == XQFEM_POLYHEDRONS ||
            description.m_numNodes != description.m_numCornerNodes)
            return zrf::ref<XQDataFEMPart>();
        int const* nodes = elements.GetElementNodes(e);
        connectivity.emplace_back(nodes, nodes + elements.GetNumElementNodes(e));
        std::vector<std::vector<int>> local;
        for (int f = 0; f < description.m_numFaces; ++f)
        {
            XQFEMElementFace const& face = description.m_faces[f];
            local.emplace_back(face.m_nodes, face.m_nodes + face.m_numNodes);
        }
        faces.push_back(std::move(local));
    }
    return MakePartWithPolyhedra(Detail::Coordinates(part), {XQFEM_POLYHEDRONS}, connectivity, faces);
}

inline zrf::ref<XQDataFEMPart> PairedCells(int n, double h)
{
    // The six nodes of a layer around the pair, (dx, dy) from its first corner, counter-clockwise seen from
    // above; the top layer follows.
    int const ring[6][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}};
    std::vector<std::vector<int>> const faces = {{0, 5, 4, 1}, {1, 4, 3, 2}, {6, 7, 10, 11}, {7, 8, 9, 10},
                                                 {0, 1, 7, 6}, {1, 2, 8, 7}, {5, 11, 10, 4}, {4, 10, 9, 3},
                                                 {0, 6, 11, 5}, {2, 3, 9, 8}};
    std::vector<std::vector<int>> connectivity;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i + 1 < n; i += 2)
            {
                std::vector<int> nodes;
                for (int dk = 0; dk < 2; ++dk)
                    for (auto const& r : ring)
                        nodes.push_back(FemTestModels::GridNode(n, n, i + r[0], j + r[1], k + dk));
                connectivity.push_back(std::move(nodes));
            }
    return MakePartWithPolyhedra(XQExtractionTestModels::GridPoints(n, n, n, h), {XQFEM_POLYHEDRONS}, connectivity,
                                 std::vector<std::vector<std::vector<int>>>(connectivity.size(), faces));
}

inline TetMesh IrregularTetrahedra(int cells, double size, int bisections, uint64_t seed)
{
    double const h = size / cells;
    zrf::ref<XQDataFEMPart> block = FemTestModels::CreateTetrahedronBlockPart(cells, cells, cells, 1, h);
    Detail::Random random(seed);
    std::vector<XQVector> grid = Detail::Coordinates(*block);
    for (XQVector& p : grid)
    {
        auto const inner = [size](double v) { return v > 1e-9 && v < size - 1e-9; };
        if (inner(p.x) && inner(p.y) && inner(p.z))
            p = p + XQVector(random.Signed(), random.Signed(), random.Signed()) * (0.1 * h);
    }
    // The block's nodes in a scattered order, as a mesher's first nodes come.
    std::vector<int> const order = XqfTestFiles::ScatteredOrder(grid.size(), seed);
    std::vector<int> renumbered(grid.size());
    TetMesh mesh;
    for (size_t p = 0; p < order.size(); ++p)
    {
        renumbered[static_cast<size_t>(order[p])] = static_cast<int>(p);
        mesh.m_nodes.push_back(grid[static_cast<size_t>(order[p])]);
    }
    XQDataFEMElements const& elements = *block->GetElements();
    for (int e = 0; e < elements.GetNumElements(); ++e)
    {
        int const* corners = elements.GetElementNodes(e);
        std::vector<int> tet(4);
        for (int k = 0; k < 4; ++k)
            tet[static_cast<size_t>(k)] = renumbered[static_cast<size_t>(corners[k])];
        mesh.m_tetrahedra.push_back(tet);
    }
    for (int b = 0; b < bisections; ++b)
    {
        std::vector<int> const& picked = mesh.m_tetrahedra[random.Next() % mesh.m_tetrahedra.size()];
        int a = -1;
        int c = -1;
        double longest = -1.0;
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
            {
                double const length = (mesh.m_nodes[static_cast<size_t>(picked[i])] -
                                       mesh.m_nodes[static_cast<size_t>(picked[j])])
                                          .LengthSquared();
                if (length > longest)
                {
                    longest = length;
                    a = picked[i];
                    c = picked[j];
                }
            }
        int const middle = static_cast<int>(mesh.m_nodes.size());
        mesh.m_nodes.push_back((mesh.m_nodes[static_cast<size_t>(a)] + mesh.m_nodes[static_cast<size_t>(c)]) * 0.5);
        // Every tetrahedron on the edge is split, so that the mesh stays conforming: one half keeps the
        // element's place with the middle for corner a, the other goes to the end with the middle for c.
        size_t const before = mesh.m_tetrahedra.size();
        for (size_t t = 0; t < before; ++t)
        {
            std::vector<int>& tet = mesh.m_tetrahedra[t];
            auto const ia = std::find(tet.begin(), tet.end(), a);
            auto const ic = std::find(tet.begin(), tet.end(), c);
            if (ia == tet.end() || ic == tet.end())
                continue;
            std::vector<int> other = tet;
            other[static_cast<size_t>(ic - tet.begin())] = middle;
            *ia = middle;
            mesh.m_tetrahedra.push_back(std::move(other));
        }
    }
    return mesh;
}

inline zrf::ref<XQDataFEMPart> WriteAndReadBack(TetMesh const& mesh, std::string const& stem)
{
    std::string const path = XqfTestFiles::TempPath(stem);
    bool const written = XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [&mesh](XQFParser& parser) {
        auto* nodes = new XQFNodeBlock(&parser, 1);
        nodes->Allocate(static_cast<int>(mesh.m_nodes.size()), true);
        for (size_t i = 0; i < mesh.m_nodes.size(); ++i)
            nodes->AddNode(mesh.m_nodes[i], static_cast<int>(i) + 1);
        std::vector<int> references;
        for (std::vector<int> const& tet : mesh.m_tetrahedra)
            for (int node : tet)
                references.push_back(node + 1);
        auto* elements = new XQFElementBlock(&parser, 1);
        elements->SetNodeBlockID(1);
        elements->SetElementNodeIDMapping(zrf::TS_TRUE);
        bool const added = elements->AddElements(XQFEM_TETRAHEDRONS, references.data(),
                                                 static_cast<int>(mesh.m_tetrahedra.size()), nullptr, -1, -1);
        return XqfTestFiles::AddModelBlocks(parser, nodes, elements) && added;
    });
    zrf::ref<XQDataFEMPart> part;
    if (written)
    {
        XQDataXQFInterface reader;
        XQError error;
        zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry());
        if (XqfResultTestFiles::LoadGeometryOfState1(reader, path, geometry.p(), &error) &&
            geometry->GetNumParts() == 1)
            part = geometry->GetPart(0);
    }
    std::remove(path.c_str());
    return part;
}

} // namespace XQElementKindModels
