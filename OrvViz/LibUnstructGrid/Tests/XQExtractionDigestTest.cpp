// The plane cut, the isosurface and the outer surface of fixtures of every element kind, in their own numbering
// and in a scattered one, pinned by a digest of their arrays in order: vertices (to 1e-5), triangles, lines,
// source elements and surfaces, mapped values. A change of the order of a single vertex or triangle, of a
// polygon's first corner or of a single value changes a digest. Where the outputs change on purpose, the new
// digests are printed by the failing test. The outer surface is also checked against a count of its own: the
// faces whose node set no other face has.

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQDataFEMSurfaceExtractor.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibUnstructGrid/Tests/XQExtractionTestModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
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

uint64_t ResultDigest(XQFeatureExtractionResult const& r)
{
    Digest digest;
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

struct Fixture
{
    std::string name;
    zrf::ref<XQDataFEMPart> part;
};

// The part with its nodes and its elements in a scattered order.
zrf::ref<XQDataFEMPart> Scattered(XQDataFEMPart const& part, uint64_t seed)
{
    XQVectorArray const& coordinates = *part.GetNodes()->GetNodeArray();
    XQDataFEMElements const& elements = *part.GetElements();
    std::vector<int> const nodeOrder = Permutation(coordinates.GetNumItems(), seed);
    std::vector<int> const elementOrder = Permutation(elements.GetNumElements(), seed + 1);
    std::vector<int> newNode(nodeOrder.size());
    std::vector<XQVector> positions;
    for (size_t p = 0; p < nodeOrder.size(); ++p)
    {
        newNode[static_cast<size_t>(nodeOrder[p])] = static_cast<int>(p);
        positions.push_back(coordinates[nodeOrder[p]]);
    }
    std::vector<XQFEMElementType> types;
    std::vector<std::vector<int>> connectivity;
    for (int old : elementOrder)
    {
        int const* nodes = elements.GetElementNodes(old);
        std::vector<int> corners(nodes, nodes + elements.GetNumElementNodes(old));
        for (int& node : corners)
            node = newNode[static_cast<size_t>(node)];
        connectivity.push_back(corners);
        types.push_back(elements.GetElementType(old));
    }
    // One type for the whole block when the original has one, so that the scattered block takes the same
    // one-type roads.
    if (!elements.GetElementTypes())
        types.resize(1);
    return XQExtractionTestModels::MakePart(positions, types, connectivity);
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

// A wavy sheet of n x n quadrilateral shells over [0, 4]^2.
zrf::ref<XQDataFEMPart> Shells(int n)
{
    std::vector<XQVector> points;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
        {
            double const x = 4.0 * i / n;
            double const y = 4.0 * j / n;
            points.emplace_back(x, y, 2.0 + 0.5 * std::sin(x) * std::cos(0.7 * y));
        }
    std::vector<std::vector<int>> connectivity;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
        {
            int const a = i + (n + 1) * j;
            connectivity.push_back({a, a + 1, a + n + 2, a + n + 1});
        }
    return XQExtractionTestModels::MakePart(points, {XQFEM_QUADS}, connectivity);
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
};

Outputs Extract(XQDataFEMPart const& part, std::string* failure)
{
    Outputs out;
    XQRealArray const f = XQExtractionTestModels::NodeField(part, Field);
    XQCutPlaneParameters plane;
    plane.SetPos(XQVector(2.1, 1.9, 2.0));
    plane.SetNormal(XQVector(1, 2, 3));
    std::unique_ptr<XQFeatureExtractionResult> cut(
        part.ComputeCutPlane(plane, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, *part.GetNodes(), nullptr, &f,
                             nullptr, XQFEM_RESMAPPING_NODES, nullptr));
    XQIsoSurfaceParameters iso;
    iso.SetIsoScalarID(XQResultID(1, -1));
    iso.SetMapScalarID(XQResultID(1, -1));
    iso.SetIsoScalarValue(0.9);
    std::unique_ptr<XQFeatureExtractionResult> level(
        part.ComputeIsoSurface(iso, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES,
                               *part.GetNodes(), &f, nullptr, nullptr, nullptr, XQFEM_RESMAPPING_NODES, nullptr));
    if (!cut || !level)
    {
        *failure = "no cut or no isosurface";
        return out;
    }
    out.cut = ResultDigest(*cut);
    out.iso = ResultDigest(*level);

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
            Face face{std::vector<int>(nodes.GetData(), nodes.GetData() + nodes.GetNumItems()), e, s};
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
        unshared.second += faces[i].key.size() - 3;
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

std::vector<Fixture> Fixtures()
{
    // The one-type blocks have over 4096 nodes, so that scattered they take the roads for nodes in no spatial
    // order.
    std::vector<Fixture> fixtures = {
        {"hexahedra", FemTestModels::CreateHexahedronBlockPart(16, 16, 16, 1, 0.25)},
        {"tetrahedra", FemTestModels::CreateTetrahedronBlockPart(16, 16, 16, 1, 0.25)},
        {"pentahedra", Cells(7, TwoPentahedra)},
        {"pyramids", Cells(6, ThreePyramids)},
        {"mixed", Cells(8, Mixed)},
        {"shells", Shells(12)},
    };
    const size_t inOrder = fixtures.size();
    for (size_t i = 0; i < inOrder; ++i)
        fixtures.push_back({fixtures[i].name + " scattered", Scattered(*fixtures[i].part, 17 + i)});
    return fixtures;
}

} // namespace

TEST(XQExtractionDigest, CutIsosurfaceAndOuterSurfaceArePinnedInOrder)
{
    struct Pinned
    {
        char const* name;
        uint64_t cut;
        uint64_t iso;
        uint64_t surface;
    };
    const Pinned pinned[] = {
        {"hexahedra", 0xa7c2a8a180ecf9c4ull, 0xd66b2abca586cedfull, 0x2d21eb4f4d6c0a31ull},
        {"tetrahedra", 0x434de4ee3b27a818ull, 0x5581da9431e3a255ull, 0xa9bad4207ed9d4d7ull},
        {"pentahedra", 0xa4571e0d18abd0abull, 0xa597d98196b76fffull, 0x5c62e8685115e996ull},
        {"pyramids", 0x06a4b8ade0321523ull, 0x2e44a006de59e888ull, 0xbfd81e22ab1c79bbull},
        {"mixed", 0x7d2a3a734a41079bull, 0xd90e608cce72f403ull, 0x82977543e8dd3194ull},
        {"shells", 0x2c2a92c50a2c9dceull, 0x8ed5541cc8793210ull, 0x4507db67459d305full},
        {"hexahedra scattered", 0x224cd8a5c4fe2c54ull, 0xa0907d73d1fc813aull, 0x448b7319543186a5ull},
        {"tetrahedra scattered", 0xf91dd6d8d4e4287dull, 0x0151c4071369ef22ull, 0xc520842d39007594ull},
        {"pentahedra scattered", 0x7d611c2e1b4653feull, 0xd714f49afe537de6ull, 0xfd923c763935f3f1ull},
        {"pyramids scattered", 0xac722330e50f8a7cull, 0x05474d8a3cd370dcull, 0x83787531cb69611full},
        {"mixed scattered", 0x1fe84255519db1e5ull, 0x3528fbc5794a9fd8ull, 0xa8ee9d51f03dcb82ull},
        {"shells scattered", 0x770be7165819a894ull, 0xfcdbf856d82746c6ull, 0x6ead8817be395e05ull},
    };
    std::vector<Fixture> const fixtures = Fixtures();
    ASSERT_EQ(fixtures.size(), sizeof(pinned) / sizeof(pinned[0]));
    std::string table;
    bool same = true;
    for (size_t i = 0; i < fixtures.size(); ++i)
    {
        SCOPED_TRACE(fixtures[i].name);
        ASSERT_EQ(fixtures[i].name, pinned[i].name);
        std::string failure;
        Outputs const out = Extract(*fixtures[i].part, &failure);
        ASSERT_TRUE(failure.empty()) << failure;
        EXPECT_EQ(out.cut, pinned[i].cut) << "cut";
        EXPECT_EQ(out.iso, pinned[i].iso) << "isosurface";
        EXPECT_EQ(out.surface, pinned[i].surface) << "outer surface";
        same = same && out.cut == pinned[i].cut && out.iso == pinned[i].iso && out.surface == pinned[i].surface;
        char line[160];
        std::snprintf(line, sizeof(line), "        {\"%s\", 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull},\n",
                      fixtures[i].name.c_str(), out.cut, out.iso, out.surface);
        table += line;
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
        XQDataFEMElements const& elements = *fixture.part->GetElements();
        auto const expected = UnsharedFaces(elements);
        auto const drawn = DrawnFaces(elements);
        EXPECT_GT(expected.first.size(), 0u);
        EXPECT_EQ(drawn.first.size(), expected.first.size());
        EXPECT_TRUE(drawn.first == expected.first);
        EXPECT_EQ(drawn.second, expected.second);
    }
}
