// The plane cut, the isosurface, the outer surface and the isovolume of fixtures of every element kind (first
// and second order, polyhedra, quad and triangle shells, beams, and an irregular tetrahedral mesh read back from
// a block file), in their own numbering and in a scattered one, pinned by a digest of their arrays in order:
// vertices (to 1e-5), triangles, lines, source elements and surfaces, mapped values. A change of the order of a
// single vertex or triangle, of a polygon's first corner or of a single value changes a digest. Where the
// outputs change on purpose, the new digests are printed by the failing test.
//
// What is pinned is checked by means of its own first: the outer surface against the faces whose node set no
// other face has; the solids over the cube [0, 4]^3 against the exact figures of a linear field there (the cut
// and the isosurface are the plane sections of the cube: their area, their vertices on the plane, the mapped
// values, one orientation; the isovolume encloses the volume of the field's slab of the cube), and those whose
// elements meet face to face against the cube's area with outward triangles; the shells against the plane and
// the range; the second-order kinds against their first-order counterparts, since a cut and an isosurface only
// follow the corners.

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQDataFEMSurfaceExtractor.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibUnstructGrid/Tests/XQElementKindModels.h"
#include "LibUnstructGrid/Tests/XQExtractionTestModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

// FNV-1a over 64-bit words, each taken as its 8 bytes from the lowest.
class Digest
{
public:
    void Add(int64_t value)
    {
        uint64_t const bits = static_cast<uint64_t>(value);
        for (int i = 0; i < 8; ++i)
        {
            m_hash ^= (bits >> (8 * i)) & 0xffu;
            m_hash *= 0x100000001b3ull;
        }
    }
    // A floating value to 1e-5, so that the digest does not hang on the last bits the optimiser may change.
    void AddReal(double value) { Add(std::llround(value * 1e5)); }
    uint64_t Value() const { return m_hash; }

private:
    uint64_t m_hash = 0xcbf29ce484222325ull;
};

template <class T>
void AddArray(Digest* digest, zrf::ref<zrf::Array<T>> const& array)
{
    if (array.isNull())
    {
        digest->Add(-1);
        return;
    }
    digest->Add(static_cast<int64_t>(array->size()));
    for (size_t i = 0; i < array->size(); ++i)
        digest->Add(static_cast<int64_t>((*array)[i]));
}

// A missing result (nothing was cut) has a digest of its own.
uint64_t ResultDigest(XQFeatureExtractionResult const* result)
{
    Digest digest;
    if (!result)
    {
        digest.Add(-2);
        return digest.Value();
    }
    XQFeatureExtractionResult const& r = *result;
    if (r.m_vertices.isNull())
        digest.Add(-1);
    else
    {
        digest.Add(static_cast<int64_t>(r.m_vertices->size()));
        for (size_t i = 0; i < r.m_vertices->size(); ++i)
        {
            zrf::Vec3f const& v = (*r.m_vertices)[i];
            digest.AddReal(v.x());
            digest.AddReal(v.y());
            digest.AddReal(v.z());
        }
    }
    AddArray(&digest, r.m_triangles);
    AddArray(&digest, r.m_lines);
    AddArray(&digest, r.m_triangleSourceElements);
    AddArray(&digest, r.m_lineSourceElements);
    XQRealArray const* values = r.m_mapScalarResult ? r.m_mapScalarResult->GetResults() : nullptr;
    digest.Add(values ? values->GetNumItems() : -1);
    for (int i = 0; values && i < values->GetNumItems(); ++i)
        digest.AddReal((*values)[i]);
    return digest.Value();
}

// A permutation of 0 .. count-1 from a fixed seed, the same in every build (a plain generator and shuffle).
std::vector<int> Permutation(int count, uint64_t seed)
{
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    uint64_t state = seed;
    for (size_t i = order.size(); i > 1; --i)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        std::swap(order[i - 1], order[static_cast<size_t>((state >> 33) % i)]);
    }
    return order;
}

enum class Solid
{
    NO,
    CUBE,
    CONFORMING
};

struct Fixture
{
    std::string name;
    zrf::ref<XQDataFEMPart> part;
    // A solid that fills the cube [0, 4]^3 (CONFORMING: and whose elements meet face to face, so that its
    // outer surface is the cube's).
    Solid solid;
    // The first-order part whose corners a second-order part has, with the same node and element numbers.
    zrf::ref<XQDataFEMPart> firstOrder;
};

// The order in which Scattered(part, seed) takes the elements of a part of count elements: new element e is
// old element ScatteredElements(count, seed)[e].
std::vector<int> ScatteredElements(int count, uint64_t seed)
{
    return Permutation(count, seed + 1);
}

// The part with its nodes and its elements in a scattered order.
zrf::ref<XQDataFEMPart> Scattered(XQDataFEMPart const& part, uint64_t seed)
{
    XQVectorArray const& coordinates = *part.GetNodes()->GetNodeArray();
    XQDataFEMElements const& elements = *part.GetElements();
    std::vector<int> const nodeOrder = Permutation(coordinates.GetNumItems(), seed);
    std::vector<int> const elementOrder = ScatteredElements(elements.GetNumElements(), seed);
    std::vector<int> newNode(nodeOrder.size());
    std::vector<XQVector> positions;
    for (size_t p = 0; p < nodeOrder.size(); ++p)
    {
        newNode[static_cast<size_t>(nodeOrder[p])] = static_cast<int>(p);
        positions.push_back(coordinates[nodeOrder[p]]);
    }
    std::vector<XQFEMElementType> types;
    std::vector<std::vector<int>> connectivity;
    // A polyhedron's faces name its own nodes, so they go with it unchanged.
    std::vector<std::vector<std::vector<int>>> const faces = XQElementKindModels::PolyhedronFaces(part);
    std::vector<std::vector<std::vector<int>>> scatteredFaces;
    for (int old : elementOrder)
    {
        int const* nodes = elements.GetElementNodes(old);
        std::vector<int> corners(nodes, nodes + elements.GetNumElementNodes(old));
        for (int& node : corners)
            node = newNode[static_cast<size_t>(node)];
        connectivity.push_back(corners);
        types.push_back(elements.GetElementType(old));
        scatteredFaces.push_back(faces[static_cast<size_t>(old)]);
    }
    // One type for the whole block when the original has one, so that the scattered block takes the same
    // one-type roads.
    if (!elements.GetElementTypes())
        types.resize(1);
    return XQElementKindModels::MakePartWithPolyhedra(positions, types, connectivity, scatteredFaces);
}

// n x n x n cells of [0, 4]^3, each made by split(cell, its 8 corners) into elements.
zrf::ref<XQDataFEMPart> Cells(int n, void (*split)(int, int const*, std::vector<XQFEMElementType>*,
                                                    std::vector<std::vector<int>>*))
{
    std::vector<XQFEMElementType> types;
    std::vector<std::vector<int>> connectivity;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
            {
                auto g = [&](int di, int dj, int dk) { return FemTestModels::GridNode(n, n, i + di, j + dj, k + dk); };
                int const h[8] = {g(0, 0, 0), g(1, 0, 0), g(1, 1, 0), g(0, 1, 0),
                                  g(0, 0, 1), g(1, 0, 1), g(1, 1, 1), g(0, 1, 1)};
                split(i + n * (j + n * k), h, &types, &connectivity);
            }
    return XQExtractionTestModels::MakePart(XQExtractionTestModels::GridPoints(n, n, n, 4.0 / n), types,
                                            connectivity);
}

void Add(XQFEMElementType type, std::vector<int> nodes, std::vector<XQFEMElementType>* types,
         std::vector<std::vector<int>>* connectivity)
{
    types->push_back(type);
    connectivity->push_back(std::move(nodes));
}

void TwoPentahedra(int, int const* h, std::vector<XQFEMElementType>* t, std::vector<std::vector<int>>* c)
{
    Add(XQFEM_PENTAHEDRONS, {h[0], h[1], h[2], h[4], h[5], h[6]}, t, c);
    Add(XQFEM_PENTAHEDRONS, {h[0], h[2], h[3], h[4], h[6], h[7]}, t, c);
}

// Three pyramids on the faces away from corner 6, their apex.
void ThreePyramids(int, int const* h, std::vector<XQFEMElementType>* t, std::vector<std::vector<int>>* c)
{
    Add(XQFEM_PYRAMIDS, {h[0], h[1], h[2], h[3], h[6]}, t, c);
    Add(XQFEM_PYRAMIDS, {h[0], h[4], h[5], h[1], h[6]}, t, c);
    Add(XQFEM_PYRAMIDS, {h[0], h[3], h[7], h[4], h[6]}, t, c);
}

// Every kind in turn: hexahedron, two pentahedra, three pyramids, six tetrahedra around the diagonal 0-6.
void Mixed(int cell, int const* h, std::vector<XQFEMElementType>* t, std::vector<std::vector<int>>* c)
{
    switch (cell % 4)
    {
    case 0:
        Add(XQFEM_HEXAHEDRONS, std::vector<int>(h, h + 8), t, c);
        break;
    case 1:
        TwoPentahedra(cell, h, t, c);
        break;
    case 2:
        ThreePyramids(cell, h, t, c);
        break;
    default:
        int const around[7] = {1, 2, 3, 7, 4, 5, 1};
        for (int r = 0; r < 6; ++r)
            Add(XQFEM_TETRAHEDRONS, {h[0], h[around[r]], h[around[r + 1]], h[6]}, t, c);
        break;
    }
}

// The point of the wavy sheet over (x, y).
XQVector OnSheet(XQVector const& p)
{
    return XQVector(p.x, p.y, 2.0 + 0.5 * std::sin(p.x) * std::cos(0.7 * p.y));
}

// Columns of cells along z, hexahedra and cells of two pentahedra by turns in x and y, in a block of
// COLUMN_CELLS^3 cells: the elements meet face to face.
int const COLUMN_CELLS = 6;
void Columns(int cell, int const* h, std::vector<XQFEMElementType>* t, std::vector<std::vector<int>>* c)
{
    if ((cell % COLUMN_CELLS + cell / COLUMN_CELLS % COLUMN_CELLS) % 2 == 0)
        Add(XQFEM_HEXAHEDRONS, std::vector<int>(h, h + 8), t, c);
    else
        TwoPentahedra(cell, h, t, c);
}

// A wavy sheet of n x n quadrilateral shells over [0, 4]^2, or with triangles of each quad split along
// alternating diagonals.
zrf::ref<XQDataFEMPart> Shells(int n, bool triangles = false)
{
    std::vector<XQVector> points;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            points.push_back(OnSheet(XQVector(4.0 * i / n, 4.0 * j / n, 0.0)));
    std::vector<std::vector<int>> connectivity;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
        {
            int const a = i + (n + 1) * j;
            if (!triangles)
                connectivity.push_back({a, a + 1, a + n + 2, a + n + 1});
            else if ((i + j) % 2 == 0)
            {
                connectivity.push_back({a, a + 1, a + n + 2});
                connectivity.push_back({a, a + n + 2, a + n + 1});
            }
            else
            {
                connectivity.push_back({a, a + 1, a + n + 1});
                connectivity.push_back({a + 1, a + n + 2, a + n + 1});
            }
        }
    return XQExtractionTestModels::MakePart(points, {triangles ? XQFEM_TRIANGLES : XQFEM_QUADS}, connectivity);
}

// The grid lines of n x n x n cells of [0, 4]^3 as beams: two-node beams along x and z, three-node beams
// (end, middle, end) along y.
zrf::ref<XQDataFEMPart> Beams(int n)
{
    std::vector<XQVector> points = XQExtractionTestModels::GridPoints(n, n, n, 4.0 / n);
    std::vector<XQFEMElementType> types;
    std::vector<std::vector<int>> connectivity;
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
            {
                int const a = FemTestModels::GridNode(n, n, i, j, k);
                if (i < n)
                    Add(XQFEM_BEAMS, {a, FemTestModels::GridNode(n, n, i + 1, j, k)}, &types, &connectivity);
                if (j < n)
                {
                    int const b = FemTestModels::GridNode(n, n, i, j + 1, k);
                    points.push_back((points[static_cast<size_t>(a)] + points[static_cast<size_t>(b)]) * 0.5);
                    Add(XQFEM_BEAMS_3, {a, static_cast<int>(points.size()) - 1, b}, &types, &connectivity);
                }
                if (k < n)
                    Add(XQFEM_BEAMS, {a, FemTestModels::GridNode(n, n, i, j, k + 1)}, &types, &connectivity);
            }
    return XQExtractionTestModels::MakePart(points, types, connectivity);
}

double Field(XQVector const& p)
{
    return std::sin(1.3 * p.x) * std::cos(0.9 * p.y) + 0.4 * p.z;
}

struct Outputs
{
    uint64_t cut = 0;
    uint64_t iso = 0;
    uint64_t surface = 0;
    uint64_t isoVolume = 0;
};

XQVector const PLANE_POS(2.1, 1.9, 2.0);
XQVector const PLANE_NORMAL(1, 2, 3);

// The cut of the plane through PLANE_POS with PLANE_NORMAL, mapping the values f.
std::unique_ptr<XQFeatureExtractionResult> Cut(XQDataFEMPart const& part, XQRealArray const& f)
{
    XQCutPlaneParameters plane;
    plane.SetPos(PLANE_POS);
    plane.SetNormal(PLANE_NORMAL);
    return std::unique_ptr<XQFeatureExtractionResult>(
        part.ComputeCutPlane(plane, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, *part.GetNodes(), nullptr, &f,
                             nullptr, XQFEM_RESMAPPING_NODES, nullptr));
}

// The isosurface of the per-node values f at the level, mapping f itself.
std::unique_ptr<XQFeatureExtractionResult> Iso(XQDataFEMPart const& part, XQRealArray const& f, double level)
{
    XQIsoSurfaceParameters iso;
    iso.SetIsoScalarID(XQResultID(1, -1));
    iso.SetMapScalarID(XQResultID(1, -1));
    iso.SetIsoScalarValue(level);
    return std::unique_ptr<XQFeatureExtractionResult>(
        part.ComputeIsoSurface(iso, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES,
                               *part.GetNodes(), &f, nullptr, nullptr, nullptr, XQFEM_RESMAPPING_NODES, nullptr));
}

// The isovolume of the per-node values f between min and max, mapping f. Its hull is the faces without a
// neighbour, so the neighbours are found first, as the frames do before any extraction.
std::unique_ptr<XQFeatureExtractionResult> RangeIsoVolume(XQDataFEMPart const& part, XQRealArray const& f,
                                                          double min, double max)
{
    part.GetElements()->ComputeNeighbourInformation();
    XQIsoVolumeParameters range;
    range.SetIsoScalarID(XQResultID(1, -1));
    range.SetMapScalarID(XQResultID(1, -1));
    range.SetMinIsoScalarValue(min);
    range.SetMaxIsoScalarValue(max);
    return std::unique_ptr<XQFeatureExtractionResult>(
        part.ComputeIsoVolume(range, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES,
                              *part.GetNodes(), &f, nullptr, &f, nullptr));
}

Outputs Extract(XQDataFEMPart const& part)
{
    Outputs out;
    XQRealArray const f = XQExtractionTestModels::NodeField(part, Field);
    out.cut = ResultDigest(Cut(part, f).get());
    out.iso = ResultDigest(Iso(part, f, 0.9).get());
    out.isoVolume = ResultDigest(RangeIsoVolume(part, f, 0.5, 1.3).get());

    XQDataFEMElements const& elements = *part.GetElements();
    elements.ComputeNeighbourInformation();
    XQDataFEMSurfaceExtractor extractor(elements);
    zrf::ref<zrf::Array<unsigned int>> sourceElements = new zrf::Array<unsigned int>;
    zrf::ref<zrf::Array<unsigned int>> sourceSurfaces = new zrf::Array<unsigned int>;
    zrf::ref<zrf::Array<unsigned char>> localSurfaces = new zrf::Array<unsigned char>;
    zrf::ref<zrf::Array<unsigned int>> triangles =
        extractor.generateTriangles(sourceElements.p(), sourceSurfaces.p(), localSurfaces.p());
    Digest digest;
    AddArray(&digest, triangles);
    AddArray(&digest, sourceElements);
    AddArray(&digest, sourceSurfaces);
    AddArray(&digest, localSurfaces);
    out.surface = digest.Value();
    return out;
}

// The faces whose node set (with their corner count) no other face of the block has, as (element, local
// surface), and the triangles they make (a face of c corners makes c - 2).
std::pair<std::set<std::pair<int, int>>, size_t> UnsharedFaces(XQDataFEMElements const& elements)
{
    struct Face
    {
        std::vector<int> key;
        int element;
        int surface;
        size_t triangles;
        bool operator<(Face const& other) const { return key < other.key; }
    };
    std::vector<Face> faces;
    for (int e = 0; e < elements.GetNumElements(); ++e)
    {
        const bool volume = XQFEMGetElementDescription(elements.GetElementType(e)).m_volume != 0;
        for (int s = 0; s < elements.GetNumElementSurfaces(e); ++s)
        {
            XQIntArray nodes;
            elements.GetElementSurface(e, static_cast<unsigned char>(s), &nodes);
            Face face{std::vector<int>(nodes.GetData(), nodes.GetData() + nodes.GetNumItems()), e, s, 0};
            // A face makes a triangle per polygon entry of its type; a polyhedron face, a fan over its corners.
            XQFEMElementDescription const& description = XQFEMGetElementDescription(elements.GetElementType(e));
            for (int p = 0; p < description.m_numPolygons; ++p)
                face.triangles += description.m_polygons[p].m_face == s ? 1 : 0;
            if (elements.GetElementType(e) == XQFEM_POLYHEDRONS)
                face.triangles = face.key.size() - 2;
            std::sort(face.key.begin(), face.key.end());
            // A shell is never paired: a key of its own.
            face.key.push_back(volume ? -1 : -2 - e);
            faces.push_back(std::move(face));
        }
    }
    std::sort(faces.begin(), faces.end());
    std::pair<std::set<std::pair<int, int>>, size_t> unshared;
    for (size_t i = 0; i < faces.size(); ++i)
    {
        if ((i > 0 && faces[i - 1].key == faces[i].key) || (i + 1 < faces.size() && faces[i + 1].key == faces[i].key))
            continue;
        unshared.first.emplace(faces[i].element, faces[i].surface);
        unshared.second += faces[i].triangles;
    }
    return unshared;
}

// The faces the outer surface draws, as (element, local surface), and its triangle count.
std::pair<std::set<std::pair<int, int>>, size_t> DrawnFaces(XQDataFEMElements const& elements)
{
    elements.ComputeNeighbourInformation();
    XQDataFEMSurfaceExtractor extractor(elements);
    zrf::ref<zrf::Array<unsigned int>> sourceElements = new zrf::Array<unsigned int>;
    zrf::ref<zrf::Array<unsigned char>> localSurfaces = new zrf::Array<unsigned char>;
    extractor.generateTriangles(sourceElements.p(), nullptr, localSurfaces.p());
    std::pair<std::set<std::pair<int, int>>, size_t> drawn;
    for (size_t t = 0; t < sourceElements->size(); ++t)
        drawn.first.emplace(static_cast<int>((*sourceElements)[t]), (*localSurfaces)[t]);
    drawn.second = sourceElements->size();
    return drawn;
}

// An irregular tetrahedral mesh of the cube, numbered as a mesher numbers it, written to a block file and
// read back.
zrf::ref<XQDataFEMPart> IrregularTetrahedra()
{
    return XQElementKindModels::WriteAndReadBack(XQElementKindModels::IrregularTetrahedra(6, 4.0, 400, 5),
                                                 "digest-irregular-tetrahedra");
}

// The seed with which Fixtures scatters its fixture i.
uint64_t ScatterSeed(size_t i)
{
    return 17 + i;
}

std::vector<Fixture> Fixtures()
{
    zrf::ref<XQDataFEMPart> const tetrahedra = FemTestModels::CreateTetrahedronBlockPart(6, 6, 6, 1, 4.0 / 6);
    zrf::ref<XQDataFEMPart> const hexahedra = FemTestModels::CreateHexahedronBlockPart(6, 6, 6, 1, 4.0 / 6);
    zrf::ref<XQDataFEMPart> const pentahedra = Cells(5, TwoPentahedra);
    zrf::ref<XQDataFEMPart> const pyramids = Cells(5, ThreePyramids);
    zrf::ref<XQDataFEMPart> const triangles = Shells(10, true);
    zrf::ref<XQDataFEMPart> const quads = Shells(10);
    using XQElementKindModels::SecondOrder;
    // The one-type blocks have over 4096 nodes, so that scattered they take the roads for nodes in no spatial
    // order.
    std::vector<Fixture> fixtures = {
        {"hexahedra", FemTestModels::CreateHexahedronBlockPart(16, 16, 16, 1, 0.25), Solid::CONFORMING, nullptr},
        {"tetrahedra", FemTestModels::CreateTetrahedronBlockPart(16, 16, 16, 1, 0.25), Solid::CONFORMING, nullptr},
        {"pentahedra", Cells(7, TwoPentahedra), Solid::CONFORMING, nullptr},
        {"pyramids", Cells(6, ThreePyramids), Solid::CUBE, nullptr},
        {"mixed", Cells(8, Mixed), Solid::CUBE, nullptr},
        {"shells", Shells(12), Solid::NO, nullptr},
        {"tetrahedra10", SecondOrder(*tetrahedra), Solid::CONFORMING, tetrahedra},
        {"hexahedra20", SecondOrder(*hexahedra), Solid::CONFORMING, hexahedra},
        {"pentahedra15", SecondOrder(*pentahedra), Solid::CONFORMING, pentahedra},
        {"pyramids13", SecondOrder(*pyramids), Solid::CUBE, pyramids},
        {"triangles6", SecondOrder(*triangles, false, OnSheet), Solid::NO, triangles},
        {"quads8", SecondOrder(*quads, false, OnSheet), Solid::NO, quads},
        {"quads9", SecondOrder(*quads, true, OnSheet), Solid::NO, quads},
        {"polyhedra", XQElementKindModels::Polyhedra(*Cells(COLUMN_CELLS, Columns)), Solid::CONFORMING, nullptr},
        {"triangle shells", Shells(12, true), Solid::NO, nullptr},
        {"beams", Beams(4), Solid::NO, nullptr},
        {"irregular tetrahedra", IrregularTetrahedra(), Solid::CONFORMING, nullptr},
        {"paired polyhedra", XQElementKindModels::PairedCells(6, 4.0 / 6), Solid::CONFORMING, nullptr},
    };
    const size_t inOrder = fixtures.size();
    for (size_t i = 0; i < inOrder; ++i)
        fixtures.push_back({fixtures[i].name + " scattered", Scattered(*fixtures[i].part, ScatterSeed(i)),
                            fixtures[i].solid, nullptr});
    return fixtures;
}

} // namespace

TEST(XQExtractionDigest, CutIsosurfaceOuterSurfaceAndIsovolumeArePinnedInOrder)
{
    struct Pinned
    {
        char const* name;
        uint64_t cut;
        uint64_t iso;
        uint64_t surface;
        uint64_t isoVolume;
    };
    const Pinned pinned[] = {
        {"hexahedra", 0xa7c2a8a180ecf9c4ull, 0xd66b2abca586cedfull, 0x2d21eb4f4d6c0a31ull, 0xa199b1c1fcc0b32full},
        {"tetrahedra", 0x434de4ee3b27a818ull, 0x5581da9431e3a255ull, 0xa9bad4207ed9d4d7ull, 0xec7ee43372323a50ull},
        {"pentahedra", 0xa4571e0d18abd0abull, 0xa597d98196b76fffull, 0x5c62e8685115e996ull, 0x969f60fa5e543d83ull},
        {"pyramids", 0x06a4b8ade0321523ull, 0x2e44a006de59e888ull, 0xbfd81e22ab1c79bbull, 0x9e5340ccf9f6c91dull},
        {"mixed", 0x7d2a3a734a41079bull, 0xd90e608cce72f403ull, 0x82977543e8dd3194ull, 0x174c5e9726bed9ceull},
        {"shells", 0x2c2a92c50a2c9dceull, 0x8ed5541cc8793210ull, 0x4507db67459d305full, 0x0255b05ab1683c8bull},
        {"tetrahedra10", 0x48769280a9eb23b5ull, 0x084c0fcc45176588ull, 0xb9a5e0b04b080bb3ull, 0x0d418fada6b4fec5ull},
        {"hexahedra20", 0xc7fcef9291f7e916ull, 0xdbf8a3d14ae79bdfull, 0x1bfae58e784b2865ull, 0x771c4d26f56beaccull},
        {"pentahedra15", 0x2d82257064d922d0ull, 0x1171a3c4153daaeeull, 0x88f7369d56b634e3ull, 0xd03c1859208565cfull},
        {"pyramids13", 0x2ca5f9283b9bd4adull, 0x2233e10be6f811b2ull, 0x907f35dd4fe4b2ddull, 0xa55b261326c69ddeull},
        {"triangles6", 0xe7504a221639a181ull, 0x4baee5238f7334acull, 0x112e9a598d5c7815ull, 0x0de2db8328843c29ull},
        {"quads8", 0xb1edc756bf736560ull, 0x2eb7ee74c9af77dcull, 0xa770619507b2c247ull, 0xfa3579ea00faeb2eull},
        {"quads9", 0xb1edc756bf736560ull, 0x2eb7ee74c9af77dcull, 0x1c7d8337f83ddb57ull, 0xfa3579ea00faeb2eull},
        {"polyhedra", 0x6d9e88d2823ea737ull, 0x51d7bb11e1380467ull, 0xe7726d67cbb6adcdull, 0x1ac6b40be1939118ull},
        {"triangle shells", 0xc477923c57139853ull, 0xcacc0dd94d27c994ull, 0x234e1cb2bb43ae6full, 0x8582908ee21954d1ull},
        {"beams", 0xfc1a35225397861cull, 0xfc1a35225397861cull, 0x0c8210784d8af5a5ull, 0xfc1a35225397861cull},
        {"irregular tetrahedra", 0xf454e807bfbae6faull, 0xe9d4c08f2b4c62bbull, 0x48eaa6b13009cab3ull, 0x934469230bfdedf5ull},
        {"paired polyhedra", 0x257ea56b729f7afdull, 0x761c9b330f7c1713ull, 0x6542a175925bc299ull, 0xfe9fbf2b732d4abcull},
        {"hexahedra scattered", 0x224cd8a5c4fe2c54ull, 0xa0907d73d1fc813aull, 0x448b7319543186a5ull, 0x32a8a4300f133c14ull},
        {"tetrahedra scattered", 0xf91dd6d8d4e4287dull, 0x0151c4071369ef22ull, 0xc520842d39007594ull, 0x54003df9ebb9de5dull},
        {"pentahedra scattered", 0x7d611c2e1b4653feull, 0xd714f49afe537de6ull, 0xfd923c763935f3f1ull, 0x4df6285b190043d3ull},
        {"pyramids scattered", 0xac722330e50f8a7cull, 0x05474d8a3cd370dcull, 0x83787531cb69611full, 0x6320fc72c44e44fbull},
        {"mixed scattered", 0x1fe84255519db1e5ull, 0x3528fbc5794a9fd8ull, 0xa8ee9d51f03dcb82ull, 0x8b257e3ffc8863bfull},
        {"shells scattered", 0x770be7165819a894ull, 0xfcdbf856d82746c6ull, 0x6ead8817be395e05ull, 0x14a6e747669143edull},
        {"tetrahedra10 scattered", 0xabd73a7cb593ed23ull, 0x2f5b5c1963bfc316ull, 0xa80f4034012aeb4dull, 0x019af6f97ad64802ull},
        {"hexahedra20 scattered", 0x60e54fbb51c5c901ull, 0x6da6c0da68f23cafull, 0xcbf5bd349660a8a5ull, 0x4541513253d3b41full},
        {"pentahedra15 scattered", 0xa74c3da2b1a53ccbull, 0x9c34cd8f439898b4ull, 0xff535773619937deull, 0x93088f4e39c6234dull},
        {"pyramids13 scattered", 0xeac9e582ea8fdba1ull, 0x42e3ef897c993bf1ull, 0xd4087e5fe72fc727ull, 0xc0b21768bf65e11eull},
        {"triangles6 scattered", 0xddc823b7b11b2c77ull, 0xe01f4905ae1e67bbull, 0xde9c1b23ba22a10bull, 0xf5de4786327caf59ull},
        {"quads8 scattered", 0xc920ff46c4c581c3ull, 0x2691c8b173db32caull, 0x20ee4f164c7e0f40ull, 0xd08e1b96d652bbffull},
        {"quads9 scattered", 0xafd0fbb400fafd65ull, 0x80400c43004a1632ull, 0xb5184012948e06cdull, 0x99044f65b59a7334ull},
        {"polyhedra scattered", 0xe438dd4d7c65ae23ull, 0x66aa9679d469c51dull, 0x8f6188dfae8b8271ull, 0x7eaec0600d14e362ull},
        {"triangle shells scattered", 0x9a2c63510dd6bd63ull, 0xb73be3e1119af6a2ull, 0xf5effcb8660325cfull, 0xd004f3a0b0cd9940ull},
        {"beams scattered", 0xfc1a35225397861cull, 0xfc1a35225397861cull, 0x0c8210784d8af5a5ull, 0xfc1a35225397861cull},
        {"irregular tetrahedra scattered", 0x6b512f622014198eull, 0xe74a2c46c96e6a31ull, 0x0dd74eb764d38572ull, 0x531d2a5c11c25d50ull},
        {"paired polyhedra scattered", 0xdb41fa7d079ee4d4ull, 0xfcf25ca9add93820ull, 0xf82daa46cf605195ull, 0xcafc18bd4f630977ull},
    };
    size_t const numPinned = sizeof(pinned) / sizeof(pinned[0]);
    std::vector<Fixture> const fixtures = Fixtures();
    std::string table;
    bool same = fixtures.size() == numPinned;
    EXPECT_EQ(fixtures.size(), numPinned);
    for (size_t i = 0; i < fixtures.size(); ++i)
    {
        SCOPED_TRACE(fixtures[i].name);
        ASSERT_TRUE(fixtures[i].part.notNull());
        Outputs const out = Extract(*fixtures[i].part);
        char line[240];
        std::snprintf(line, sizeof(line),
                      "        {\"%s\", 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64
                      "ull},\n",
                      fixtures[i].name.c_str(), out.cut, out.iso, out.surface, out.isoVolume);
        table += line;
        if (i >= numPinned)
            continue;
        EXPECT_EQ(fixtures[i].name, pinned[i].name);
        EXPECT_EQ(out.cut, pinned[i].cut) << "cut";
        EXPECT_EQ(out.iso, pinned[i].iso) << "isosurface";
        EXPECT_EQ(out.surface, pinned[i].surface) << "outer surface";
        EXPECT_EQ(out.isoVolume, pinned[i].isoVolume) << "isovolume";
        same = same && fixtures[i].name == pinned[i].name && out.cut == pinned[i].cut && out.iso == pinned[i].iso &&
               out.surface == pinned[i].surface && out.isoVolume == pinned[i].isoVolume;
    }
    if (!same)
        std::printf("Digests of this build:\n%s", table.c_str());
}

TEST(XQExtractionDigest, OuterSurfaceIsTheFacesNoOtherFaceShares)
{
    // Counted without the neighbour pass or the extractor: every face whose node set no other face has is
    // drawn, whole, and no other.
    for (Fixture const& fixture : Fixtures())
    {
        SCOPED_TRACE(fixture.name);
        ASSERT_TRUE(fixture.part.notNull());
        XQDataFEMElements const& elements = *fixture.part->GetElements();
        auto const expected = UnsharedFaces(elements);
        auto const drawn = DrawnFaces(elements);
        // Beams have no faces; every other fixture has an outer surface.
        EXPECT_EQ(fixture.name.compare(0, 5, "beams") != 0, !expected.first.empty());
        EXPECT_EQ(drawn.first.size(), expected.first.size());
        EXPECT_TRUE(drawn.first == expected.first);
        EXPECT_EQ(drawn.second, expected.second);
    }
}

namespace
{

// A field that is linear in space: the cut and the isosurface of its node values are exact, and so are the
// values mapped onto them.
double Linear(XQVector const& p)
{
    return 0.3 * p.x - 0.5 * p.y + 0.7 * p.z + 0.1;
}

XQVector const LINEAR_GRADIENT(0.3, -0.5, 0.7);
double const ISO_LEVEL = 1.2;

// The area of the section of the cube [0, 4]^3 by the plane normal . p = offset: the points where the plane
// crosses the cube's edges, ordered around their centre.
double CubeSectionArea(XQVector const& normal, double offset)
{
    std::vector<XQVector> points;
    for (int axis = 0; axis < 3; ++axis)
        for (int corner = 0; corner < 4; ++corner)
        {
            double from[3] = {0, 0, 0};
            from[(axis + 1) % 3] = 4.0 * (corner & 1);
            from[(axis + 2) % 3] = 4.0 * (corner >> 1);
            double to[3] = {from[0], from[1], from[2]};
            to[axis] = 4.0;
            XQVector const a(from[0], from[1], from[2]);
            XQVector const b(to[0], to[1], to[2]);
            double const da = normal * a - offset;
            double const db = normal * b - offset;
            if ((da < 0) != (db < 0))
                points.push_back(a + (b - a) * (da / (da - db)));
        }
    XQVector centre(0, 0, 0);
    for (XQVector const& p : points)
        centre = centre + p * (1.0 / points.size());
    XQVector const u = (points[0] - centre) * (1.0 / (points[0] - centre).Length());
    XQVector const v = normal.Cross(u) * (1.0 / normal.Length());
    std::sort(points.begin(), points.end(), [&](XQVector const& p, XQVector const& q) {
        return std::atan2((p - centre) * v, (p - centre) * u) < std::atan2((q - centre) * v, (q - centre) * u);
    });
    double area = 0.0;
    for (size_t i = 0; i < points.size(); ++i)
        area += 0.5 * ((points[i] - centre).Cross(points[(i + 1) % points.size()] - centre)).Length();
    return area;
}

XQVector At(XQFeatureExtractionResult const& r, unsigned int vertex)
{
    zrf::Vec3f const& v = (*r.m_vertices)[vertex];
    return XQVector(v.x(), v.y(), v.z());
}

// A cut or isosurface of a solid in the cube: triangles only, of the exact section's area, every vertex on the
// plane normal . p = offset, every mapped value the linear field's there (the level itself for an
// isosurface), every triangle turned the same way along the normal.
void ExpectSection(XQFeatureExtractionResult const* r, XQVector const& normal, double offset, bool isosurface)
{
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->m_vertices.notNull() && r->m_triangles.notNull() && r->m_mapScalarResult);
    EXPECT_TRUE(r->m_lines.isNull());
    XQRealArray const& values = *r->m_mapScalarResult->GetResults();
    ASSERT_EQ(static_cast<int>(r->m_vertices->size()), values.GetNumItems());
    double const length = normal.Length();
    int offPlane = 0;
    int wrongValues = 0;
    for (unsigned int i = 0; i < r->m_vertices->size(); ++i)
    {
        XQVector const p = At(*r, i);
        offPlane += std::fabs(normal * p - offset) / length > 1e-5 ? 1 : 0;
        double const expected = isosurface ? ISO_LEVEL : Linear(p);
        wrongValues += std::fabs(values[static_cast<int>(i)] - expected) > (isosurface ? 1e-12 : 1e-5) ? 1 : 0;
    }
    EXPECT_EQ(0, offPlane);
    EXPECT_EQ(0, wrongValues);
    double area = 0.0;
    int along = 0;
    int against = 0;
    for (size_t t = 0; t + 2 < r->m_triangles->size(); t += 3)
    {
        XQVector const a = At(*r, (*r->m_triangles)[t]);
        XQVector const n = (At(*r, (*r->m_triangles)[t + 1]) - a).Cross(At(*r, (*r->m_triangles)[t + 2]) - a);
        area += 0.5 * n.Length();
        if (n.Length() > 1e-8)
            (n * normal > 0 ? along : against) += 1;
    }
    EXPECT_NEAR(CubeSectionArea(normal, offset), area, 1e-4);
    EXPECT_TRUE(along == 0 || against == 0) << along << " triangles along the normal, " << against << " against it";
}

// The outer surface of a solid in the cube: the cube's area, every triangle facing out.
void ExpectCubeSurface(XQDataFEMPart const& part)
{
    part.GetElements()->ComputeNeighbourInformation();
    XQDataFEMSurfaceExtractor extractor(*part.GetElements());
    zrf::ref<zrf::Array<unsigned int>> const triangles = extractor.generateTriangles(nullptr, nullptr, nullptr);
    ASSERT_TRUE(triangles.notNull());
    XQVectorArray const& nodes = *part.GetNodes()->GetNodeArray();
    XQVector const centre(2, 2, 2);
    double area = 0.0;
    int inward = 0;
    for (size_t t = 0; t + 2 < triangles->size(); t += 3)
    {
        XQVector const a = nodes[static_cast<int>((*triangles)[t])];
        XQVector const b = nodes[static_cast<int>((*triangles)[t + 1])];
        XQVector const c = nodes[static_cast<int>((*triangles)[t + 2])];
        XQVector const n = (b - a).Cross(c - a);
        area += 0.5 * n.Length();
        inward += n * ((a + b + c) * (1.0 / 3) - centre) > 0 ? 0 : 1;
    }
    EXPECT_NEAR(96.0, area, 1e-9);
    EXPECT_EQ(0, inward);
}

double const RANGE_MIN = 0.6;
double const RANGE_MAX = 1.9;

// The volume of the part of the cube where LINEAR_GRADIENT . p <= t: with the axes on which the gradient falls
// mirrored, the corners' cubed reaches with alternating signs.
double CubeVolumeBelow(double t)
{
    double g[3] = {LINEAR_GRADIENT.x, LINEAR_GRADIENT.y, LINEAR_GRADIENT.z};
    for (double& component : g)
        if (component < 0)
        {
            t -= 4.0 * component;
            component = -component;
        }
    double sum = 0.0;
    for (int corner = 0; corner < 8; ++corner)
    {
        double reach = t;
        double sign = 1.0;
        for (int i = 0; i < 3; ++i)
            if ((corner >> i) & 1)
            {
                reach -= 4.0 * g[i];
                sign = -sign;
            }
        if (reach > 0)
            sum += sign * reach * reach * reach;
    }
    return sum / (6.0 * g[0] * g[1] * g[2]);
}

// The part of a convex polygon where h <= 0.
std::vector<XQVector> ClipPolygon(std::vector<XQVector> const& polygon, std::function<double(XQVector const&)> const& h)
{
    std::vector<XQVector> kept;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        XQVector const& a = polygon[i];
        XQVector const& b = polygon[(i + 1) % polygon.size()];
        double const ha = h(a);
        double const hb = h(b);
        if (ha <= 0)
            kept.push_back(a);
        if ((ha < 0 && hb > 0) || (ha > 0 && hb < 0))
            kept.push_back(a + (b - a) * (ha / (ha - hb)));
    }
    return kept;
}

// The area of the cube's faces where the linear field lies in the range.
double CubeFacesAreaInRange()
{
    double area = 0.0;
    for (int axis = 0; axis < 3; ++axis)
        for (double side : {0.0, 4.0})
        {
            std::vector<XQVector> square;
            for (int k = 0; k < 4; ++k)
            {
                double p[3];
                p[axis] = side;
                p[(axis + 1) % 3] = (k == 1 || k == 2) ? 4.0 : 0.0;
                p[(axis + 2) % 3] = k >= 2 ? 4.0 : 0.0;
                square.emplace_back(p[0], p[1], p[2]);
            }
            std::vector<XQVector> const inside = ClipPolygon(
                ClipPolygon(square, [](XQVector const& p) { return RANGE_MIN - Linear(p); }),
                [](XQVector const& p) { return Linear(p) - RANGE_MAX; });
            for (size_t i = 1; i + 1 < inside.size(); ++i)
                area += 0.5 * (inside[i] - inside[0]).Cross(inside[i + 1] - inside[0]).Length();
        }
    return area;
}

// The isovolume of the linear field in a solid of the cube: every vertex in the range with its own value, the
// enclosed volume that of the range's slab of the cube (the triangles facing out, inner faces drawn twice
// cancelling) and, where the elements meet face to face, the area of its two sections and the faces between.
void ExpectIsoVolume(XQFeatureExtractionResult const* r, bool conforming)
{
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->m_vertices.notNull() && r->m_triangles.notNull() && r->m_mapScalarResult);
    EXPECT_TRUE(r->m_lines.isNull());
    XQRealArray const& values = *r->m_mapScalarResult->GetResults();
    ASSERT_EQ(static_cast<int>(r->m_vertices->size()), values.GetNumItems());
    int wrong = 0;
    for (unsigned int i = 0; i < r->m_vertices->size(); ++i)
    {
        double const expected = Linear(At(*r, i));
        wrong += expected < RANGE_MIN - 1e-5 || expected > RANGE_MAX + 1e-5 ||
                         std::fabs(values[static_cast<int>(i)] - expected) > 1e-5
                     ? 1
                     : 0;
    }
    EXPECT_EQ(0, wrong);
    XQVector const centre(2, 2, 2);
    double volume = 0.0;
    double area = 0.0;
    for (size_t t = 0; t + 2 < r->m_triangles->size(); t += 3)
    {
        XQVector const a = At(*r, (*r->m_triangles)[t]) - centre;
        XQVector const b = At(*r, (*r->m_triangles)[t + 1]) - centre;
        XQVector const c = At(*r, (*r->m_triangles)[t + 2]) - centre;
        volume += a * b.Cross(c) / 6.0;
        area += 0.5 * (b - a).Cross(c - a).Length();
    }
    double const offset = Linear(XQVector(0, 0, 0));
    EXPECT_NEAR(CubeVolumeBelow(RANGE_MAX - offset) - CubeVolumeBelow(RANGE_MIN - offset), volume, 1e-4);
    if (conforming)
        EXPECT_NEAR(CubeSectionArea(LINEAR_GRADIENT, RANGE_MIN - offset) +
                        CubeSectionArea(LINEAR_GRADIENT, RANGE_MAX - offset) + CubeFacesAreaInRange(),
                    area, 1e-4);
}

} // namespace

TEST(XQExtractionDigest, SolidsGiveTheExactSectionsAndSurfaceOfTheCube)
{
    double const cutOffset = PLANE_NORMAL * PLANE_POS;
    for (Fixture const& fixture : Fixtures())
    {
        if (fixture.solid == Solid::NO)
            continue;
        SCOPED_TRACE(fixture.name);
        ASSERT_TRUE(fixture.part.notNull());
        XQDataFEMPart const& part = *fixture.part;
        XQRealArray const f = XQExtractionTestModels::NodeField(part, Linear);
        {
            SCOPED_TRACE("cut");
            ExpectSection(Cut(part, f).get(), PLANE_NORMAL, cutOffset, false);
        }
        {
            SCOPED_TRACE("isosurface");
            ExpectSection(Iso(part, f, ISO_LEVEL).get(), LINEAR_GRADIENT, ISO_LEVEL - Linear(XQVector(0, 0, 0)), true);
        }
        {
            SCOPED_TRACE("isovolume");
            ExpectIsoVolume(RangeIsoVolume(part, f, RANGE_MIN, RANGE_MAX).get(), fixture.solid == Solid::CONFORMING);
        }
        // Where elements do not meet face to face, the unmatched inner faces are drawn too.
        if (fixture.solid == Solid::CONFORMING)
            ExpectCubeSurface(part);
    }
}

TEST(XQExtractionDigest, ShellsAreCutIntoLinesAndBeamsNotAtAll)
{
    double const cutOffset = PLANE_NORMAL * PLANE_POS;
    for (Fixture const& fixture : Fixtures())
    {
        if (fixture.solid != Solid::NO)
            continue;
        SCOPED_TRACE(fixture.name);
        ASSERT_TRUE(fixture.part.notNull());
        XQDataFEMPart const& part = *fixture.part;
        XQRealArray const f = XQExtractionTestModels::NodeField(part, Linear);
        std::unique_ptr<XQFeatureExtractionResult> const results[2] = {Cut(part, f), Iso(part, f, 1.8)};
        std::unique_ptr<XQFeatureExtractionResult> const range = RangeIsoVolume(part, f, RANGE_MIN, RANGE_MAX);
        if (fixture.name.compare(0, 5, "beams") == 0)
        {
            // A beam crosses a plane at one point at most: no polygon of two corners; and it has no faces.
            EXPECT_FALSE(results[0]);
            EXPECT_FALSE(results[1]);
            EXPECT_FALSE(range);
            continue;
        }
        {
            // The shells clipped to the range: triangles whose vertices lie in it, with their own values.
            SCOPED_TRACE("isovolume");
            ASSERT_TRUE(range);
            ASSERT_TRUE(range->m_vertices.notNull() && range->m_triangles.notNull() && range->m_mapScalarResult);
            XQRealArray const& values = *range->m_mapScalarResult->GetResults();
            ASSERT_EQ(static_cast<int>(range->m_vertices->size()), values.GetNumItems());
            int wrong = 0;
            for (unsigned int i = 0; i < range->m_vertices->size(); ++i)
            {
                double const expected = Linear(At(*range, i));
                wrong += expected < RANGE_MIN - 1e-5 || expected > RANGE_MAX + 1e-5 ||
                                 std::fabs(values[static_cast<int>(i)] - expected) > 1e-5
                             ? 1
                             : 0;
            }
            EXPECT_EQ(0, wrong);
        }
        for (int k = 0; k < 2; ++k)
        {
            SCOPED_TRACE(k == 0 ? "cut" : "isosurface");
            XQFeatureExtractionResult const* r = results[k].get();
            ASSERT_TRUE(r);
            ASSERT_TRUE(r->m_vertices.notNull() && r->m_lines.notNull() && r->m_mapScalarResult);
            EXPECT_TRUE(r->m_triangles.isNull());
            XQRealArray const& values = *r->m_mapScalarResult->GetResults();
            int wrong = 0;
            int segments = 0;
            for (size_t l = 0; l + 1 < r->m_lines->size(); l += 2)
                for (int end = 0; end < 2; ++end)
                {
                    unsigned int const vertex = (*r->m_lines)[l + static_cast<size_t>(end)];
                    XQVector const p = At(*r, vertex);
                    double const side =
                        k == 0 ? (PLANE_NORMAL * p - cutOffset) / PLANE_NORMAL.Length() : Linear(p) - 1.8;
                    double const value = values[static_cast<int>(vertex)];
                    wrong += std::fabs(side) > 1e-5 || std::fabs(value - (k == 0 ? Linear(p) : 1.8)) > 1e-5 ? 1 : 0;
                    segments += end;
                }
            EXPECT_EQ(0, wrong);
            EXPECT_GT(segments, 10);
        }
    }
}

TEST(XQExtractionDigest, SecondOrderKindsAreCutAndLevelledThroughTheirCorners)
{
    // The mid-side nodes follow the corners, which keep their numbers: the cut and the isosurface, made from
    // the corner edges, are those of the first-order counterpart to the last bit.
    int compared = 0;
    for (Fixture const& fixture : Fixtures())
    {
        if (fixture.firstOrder.isNull())
            continue;
        SCOPED_TRACE(fixture.name);
        ASSERT_TRUE(fixture.part.notNull());
        Outputs const second = Extract(*fixture.part);
        Outputs const first = Extract(*fixture.firstOrder);
        EXPECT_EQ(first.cut, second.cut);
        EXPECT_EQ(first.iso, second.iso);
        EXPECT_NE(first.surface, second.surface);
        ++compared;
    }
    EXPECT_EQ(7, compared);
}

TEST(XQExtractionDigest, IrregularTetrahedraFillTheCubeAndReadBackAsMade)
{
    XQElementKindModels::TetMesh const mesh = XQElementKindModels::IrregularTetrahedra(6, 4.0, 400, 5);
    zrf::ref<XQDataFEMPart> const part = XQElementKindModels::WriteAndReadBack(mesh, "digest-irregular-check");
    ASSERT_TRUE(part.notNull());
    ASSERT_EQ(static_cast<int>(mesh.m_nodes.size()), part->GetNumNodes());
    ASSERT_EQ(static_cast<int>(mesh.m_tetrahedra.size()), part->GetNumElements());
    XQVectorArray const& nodes = *part->GetNodes()->GetNodeArray();
    double volume = 0.0;
    int inverted = 0;
    std::vector<int> valence(mesh.m_nodes.size(), 0);
    for (int e = 0; e < part->GetNumElements(); ++e)
    {
        int const* c = part->GetElements()->GetElementNodes(e);
        for (int k = 0; k < 4; ++k)
        {
            ++valence[static_cast<size_t>(c[k])];
            // As written: the reader keeps the numbering of the file.
            ASSERT_EQ(mesh.m_tetrahedra[static_cast<size_t>(e)][static_cast<size_t>(k)], c[k]);
        }
        double const v = (nodes[c[1]] - nodes[c[0]]).Cross(nodes[c[2]] - nodes[c[0]]) * (nodes[c[3]] - nodes[c[0]]) / 6;
        volume += v;
        inverted += v > 0 ? 0 : 1;
    }
    EXPECT_EQ(0, inverted);
    EXPECT_NEAR(64.0, volume, 1e-9);
    // Irregular: the inner nodes of the five-tetrahedron block lie in 8 or 32 elements; here in many counts.
    std::set<int> innerValences;
    for (size_t i = 0; i < valence.size(); ++i)
    {
        XQVector const& p = nodes[static_cast<int>(i)];
        if (std::min({p.x, p.y, p.z}) > 0 && std::max({p.x, p.y, p.z}) < 4)
            innerValences.insert(valence[i]);
    }
    EXPECT_GT(innerValences.size(), 8u);
}

namespace
{

using Corners = std::map<int, std::set<std::vector<int64_t>>>;

// The vertices of the polygons and lines of a cut or an isosurface by the element they cut, numbered as in
// the part compared with (elementOf), as positions to 1e-5: unlike their order, they do not depend on the
// numbering of the nodes and elements.
Corners CornersByElement(XQFeatureExtractionResult const* r, std::vector<int> const& elementOf)
{
    Corners corners;
    if (!r || r->m_vertices.isNull())
        return corners;
    auto const add = [&](zrf::ref<zrf::Array<unsigned int>> const& indices,
                         zrf::ref<zrf::Array<unsigned int>> const& sources, size_t perElement) {
        if (indices.isNull() || sources.isNull())
            return;
        for (size_t i = 0; i < indices->size(); ++i)
        {
            zrf::Vec3f const& v = (*r->m_vertices)[(*indices)[i]];
            corners[elementOf[(*sources)[i / perElement]]].insert(
                {std::llround(v.x() * 1e5), std::llround(v.y() * 1e5), std::llround(v.z() * 1e5)});
        }
    };
    add(r->m_triangles, r->m_triangleSourceElements, 3);
    add(r->m_lines, r->m_lineSourceElements, 2);
    return corners;
}

} // namespace

TEST(XQExtractionDigest, SectionsKeepTheirCornersInAnyNumbering)
{
    // Plane sections only (planes, and levels of the linear field): the corners of each polygon are those of
    // the section of its element, whichever node comes first. The paired polyhedra put a vertex in the
    // middle of a polygon side wherever a plane crosses the edge between two quads of one side; with rounding
    // it lies a hair off the side, either way, and may lie on one ray from the scan's pivot with a corner.
    double const offsets[] = {-1.1, -0.45, 0.3, 0.9, 1.6};
    double const levels[] = {-1.43, -0.59, 0.04, 0.32, 1.2, 2.6};
    std::vector<Fixture> const fixtures = Fixtures();
    size_t const inOrder = fixtures.size() / 2;
    for (size_t i = 0; i < inOrder; ++i)
    {
        SCOPED_TRACE(fixtures[i].name);
        XQDataFEMPart const& part = *fixtures[i].part;
        XQDataFEMPart const& scattered = *fixtures[i + inOrder].part;
        std::vector<int> identity(static_cast<size_t>(part.GetNumElements()));
        std::iota(identity.begin(), identity.end(), 0);
        std::vector<int> const elementOf = ScatteredElements(part.GetNumElements(), ScatterSeed(i));
        XQRealArray const f = XQExtractionTestModels::NodeField(part, Linear);
        XQRealArray const g = XQExtractionTestModels::NodeField(scattered, Linear);
        // Every element cut in both numberings, with the same corners; the solids are cut at every offset
        // and level.
        auto const expectSame = [&](std::unique_ptr<XQFeatureExtractionResult> const& inOrderResult,
                                    std::unique_ptr<XQFeatureExtractionResult> const& scatteredResult) {
            Corners const expected = CornersByElement(inOrderResult.get(), identity);
            EXPECT_TRUE(expected == CornersByElement(scatteredResult.get(), elementOf));
            EXPECT_TRUE(fixtures[i].solid == Solid::NO || !expected.empty());
        };
        for (double offset : offsets)
        {
            XQCutPlaneParameters plane;
            plane.SetPos(PLANE_POS + PLANE_NORMAL * (offset / PLANE_NORMAL.Length()));
            plane.SetNormal(PLANE_NORMAL);
            auto const cut = [&plane](XQDataFEMPart const& p, XQRealArray const& values) {
                return std::unique_ptr<XQFeatureExtractionResult>(
                    p.ComputeCutPlane(plane, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, *p.GetNodes(), nullptr,
                                      &values, nullptr, XQFEM_RESMAPPING_NODES, nullptr));
            };
            SCOPED_TRACE("plane offset " + std::to_string(offset));
            expectSame(cut(part, f), cut(scattered, g));
        }
        for (double level : levels)
        {
            SCOPED_TRACE("level " + std::to_string(level));
            expectSame(Iso(part, f, level), Iso(scattered, g, level));
        }
    }
}
