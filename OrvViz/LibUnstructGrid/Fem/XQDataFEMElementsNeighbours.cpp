// Neighbour information, block-wide surface numbering and face-set creation of XQDataFEMElements.

#include "LibUnstructGrid/Fem/XQDataFEMElements.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfTimer.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Base/XQTypedArrayImpl.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace
{

// Sorts a face's node indices and drops repeated ones: the key under which a face is matched. Returns the
// key length.
inline void SortPair(int& a, int& b)
{
    const int lo = a < b ? a : b;
    b = a < b ? b : a;
    a = lo;
}

int MakeFaceKey(int* nodes, int count)
{
    if (count == 3)
    {
        SortPair(nodes[0], nodes[1]);
        SortPair(nodes[1], nodes[2]);
        SortPair(nodes[0], nodes[1]);
    }
    else if (count == 4)
    {
        SortPair(nodes[0], nodes[1]);
        SortPair(nodes[2], nodes[3]);
        SortPair(nodes[0], nodes[2]);
        SortPair(nodes[1], nodes[3]);
        SortPair(nodes[1], nodes[2]);
    }
    else if (count <= 16)
    {
        for (int i = 1; i < count; ++i)
        {
            const int v = nodes[i];
            int j = i - 1;
            while (j >= 0 && nodes[j] > v)
            {
                nodes[j + 1] = nodes[j];
                --j;
            }
            nodes[j + 1] = v;
        }
    }
    else
        std::sort(nodes, nodes + count);
    return static_cast<int>(std::unique(nodes, nodes + count) - nodes);
}

// A flat buffer of n ints for a caller that writes every item before reading it; large ones ask for huge pages,
// so that filling them takes few page faults.
struct FlatInts
{
    explicit FlatInts(size_t n) : m_items(XQDetail::allocateForOverwrite<int>(static_cast<int>(n))) {}
    int& operator[](size_t i) { return m_items[i]; }
    int const& operator[](size_t i) const { return m_items[i]; }
    int* data() { return m_items.get(); }
    int const* data() const { return m_items.get(); }

private:
    std::unique_ptr<int[]> m_items;
};

// The volume faces grouped by their smallest node: two faces with one node set have the same smallest node,
// so a face is compared only with the faces of its bucket. Nodes usually number the mesh with some locality,
// so neighbouring elements fill neighbouring buckets. Two flat arrays sized once: the bucket starts and the
// surfaces listed bucket after bucket, each bucket from the highest surface down. When the node indices are
// spread far wider than the faces, the bucket is a hash of the smallest node instead; equal node sets still
// share one.
class FaceBuckets
{
public:
    // forEachFace(visit) calls visit(s, smallestNode) for every face to match, in increasing s: at most numFaces
    // faces, whose smallest nodes lie in lo to hi.
    template <class ForEachFace>
    FaceBuckets(int lo, int hi, int numFaces, ForEachFace&& forEachFace)
        : m_lo(lo), m_numBuckets(NumBuckets(lo, hi, numFaces, &m_shift)), m_starts(m_numBuckets + 1),
          m_surfaces(static_cast<size_t>(numFaces))
    {
        std::fill(m_starts.data(), m_starts.data() + m_numBuckets + 1, 0);
        forEachFace([&](int, int node) { ++m_starts[Bucket(node)]; });
        // Each bucket's end, then filled from the end down, which leaves each entry at its bucket's start.
        for (size_t b = 1; b <= m_numBuckets; ++b)
            m_starts[b] += m_starts[b - 1];
        forEachFace([&](int s, int node) { m_surfaces[static_cast<size_t>(--m_starts[Bucket(node)])] = s; });
    }

    size_t NumBuckets() const { return m_numBuckets; }
    int const* Begin(size_t b) const { return m_surfaces.data() + m_starts[b]; }
    int const* End(size_t b) const { return m_surfaces.data() + m_starts[b + 1]; }

private:
    static size_t NumBuckets(int lo, int hi, int numFaces, int* shift)
    {
        const int64_t range = int64_t(hi) - int64_t(lo) + 1;
        *shift = 0;
        if (range <= 2 * int64_t(numFaces) + 1024 && range < std::numeric_limits<int>::max())
            return static_cast<size_t>(range);
        int bits = 4;
        while (bits < 30 && (size_t(1) << bits) < size_t(numFaces))
            ++bits;
        *shift = 32 - bits;
        return size_t(1) << bits;
    }

    size_t Bucket(int node) const
    {
        // A node outside the range (read past a short element) goes to the last bucket: any function of the
        // smallest node keeps equal node sets together.
        if (m_shift == 0)
            return std::min(static_cast<size_t>(int64_t(node) - int64_t(m_lo)), m_numBuckets - 1);
        return static_cast<uint32_t>(static_cast<uint32_t>(node) * 2654435769u) >> m_shift;
    }

    int m_lo = 0;
    int m_shift = 0;
    size_t m_numBuckets = 0;
    FlatInts m_starts;
    FlatInts m_surfaces;
};

// Above this many faces a bucket is sorted before its faces are matched.
constexpr size_t LARGE_BUCKET = 64;

// One face of a bucket while the bucket is matched: its surface, element, corner count, and its key (the
// sorted distinct nodes) where it lies in the bucket's key store.
struct BucketFace
{
    int surface;
    int element;
    int corners;
    int length;
    int offset;
};

zrf::Logger* NeighboursLogger()
{
    return ZRF_LOGGER(zrf::String("orv.zrf.unstruct"));
}

} // namespace

void XQDataFEMElements::DeleteNeighbourInformation() const
{
    delete m_neighbours;
    m_neighbours = nullptr;
    delete m_surfaceStarts;
    m_surfaceStarts = nullptr;
    m_noNeighbours = false;
}

void XQDataFEMElements::BuildNoNeighbourSurfaceStarts() const
{
    const int n = GetNumElements();
    bool oneSurfaceEach = true;
    if (!m_types && m_singleType != XQFEM_POLYHEDRONS)
        oneSurfaceEach = n == 0 || Desc(m_singleType).m_numFaces == 1;
    else
    {
        for (int e = 0; e < n && oneSurfaceEach; ++e)
            oneSurfaceEach = GetNumElementSurfaces(e, GetElementType(e)) == 1;
    }
    if (oneSurfaceEach)
        return;
    // Kept so that GetElementSurfaceStart answers in constant time for mixed blocks.
    m_surfaceStarts = new XQIntArray;
    m_surfaceStarts->Alloc(n, -1, true);
    int running = 0;
    for (int e = 0; e < n; ++e)
    {
        (*m_surfaceStarts)[e] = running;
        running += GetNumElementSurfaces(e, GetElementType(e));
    }
}

void XQDataFEMElements::ComputeNeighbourInformation() const
{
    zrf::Timer timer;
    if (IsNeighbourInformationComputed())
        return;

    const int n = GetNumElements();
    bool hasVolume = false;
    if (m_types)
    {
        for (int e = 0; e < n && !hasVolume; ++e)
            hasVolume = Desc(m_types[e]).m_volume != 0;
    }
    else
        hasVolume = Desc(m_singleType).m_volume != 0;
    if (!hasVolume)
    {
        m_noNeighbours = true;
        BuildNoNeighbourSurfaceStarts();
        return;
    }

    // The full face nodes of a surface, read straight from the connectivity and the type's face table; the
    // faces of polyhedra from their records.
    XQFEMElementDescription const* descriptions[XQFEM_NUM_ELEMENT_TYPES];
    for (int t = 0; t < XQFEM_NUM_ELEMENT_TYPES; ++t)
        descriptions[t] = &Desc(static_cast<XQFEMElementType>(t));
    auto description = [&](XQFEMElementType type) {
        return descriptions[XQFEMIsValidElementType(type) ? type : XQFEM_NULL];
    };
    auto numFaces = [&](int e, XQFEMElementType type) {
        return type == XQFEM_POLYHEDRONS ? GetNumElementSurfaces(e, type) : int(description(type)->m_numFaces);
    };
    auto faceNodes = [&](int e, XQFEMElementType type, int k, int* out) {
        if (type == XQFEM_POLYHEDRONS)
            return GetFaceNodes(e, type, k, false, out);
        XQFEMElementFace const& face = description(type)->m_faces[k];
        int const* nodes = GetElementNodes(e);
        for (int i = 0; i < face.m_numNodes; ++i)
            out[i] = nodes[face.m_nodes[i]];
        return static_cast<int>(face.m_numNodes);
    };

    m_neighbours = new XQIntArray;
    m_surfaceStarts = new XQIntArray;
    m_surfaceStarts->Alloc(n, -1, true);
    int numSurfaces = 0;
    int numVolumeSurfaces = 0;
    for (int e = 0; e < n; ++e)
    {
        const XQFEMElementType type = GetElementType(e);
        const int count = numFaces(e, type);
        (*m_surfaceStarts)[e] = count > 0 ? numSurfaces : -1;
        numSurfaces += count;
        if (description(type)->m_volume)
            numVolumeSurfaces += count;
    }
    if (numSurfaces < 1)
        return;

    m_neighbours->Alloc(numSurfaces, -1, true);
    int* neighbours = m_neighbours->GetData();
    int const* starts = m_surfaceStarts->GetData();
    // While unpaired, a surface's entry is -(e + 2), naming its element.
    for (int e = 0; e < n; ++e)
    {
        const int count = numFaces(e, GetElementType(e));
        if (count > 0)
            std::fill(neighbours + starts[e], neighbours + starts[e] + count, -(e + 2));
    }

    // Calls visit(s, smallest node) for every surface of a volume element in increasing s; the surfaces of
    // other elements and faces without nodes are left out of the matching.
    int face[MAX_FACE_NODES];
    auto forEachVolumeFace = [&](auto&& visit) {
        for (int e = 0; e < n; ++e)
        {
            const XQFEMElementType type = GetElementType(e);
            if (!description(type)->m_volume)
                continue;
            const int count = numFaces(e, type);
            for (int k = 0; k < count; ++k)
            {
                const int corners = faceNodes(e, type, k, face);
                if (corners == 0)
                    continue;
                int m = face[0];
                for (int i = 1; i < corners; ++i)
                    m = std::min(m, face[i]);
                visit(starts[e] + k, m);
            }
        }
    };
    // The bucket range from the whole connectivity, which holds every face's smallest node.
    int lo = 0;
    int hi = 0;
    const int numConnects = GetNumElementNodes(-1);
    if (numConnects > 0)
    {
        int const* connects = m_connects.GetData();
        lo = hi = connects[0];
        for (int i = 1; i < numConnects; ++i)
        {
            lo = std::min(lo, connects[i]);
            hi = std::max(hi, connects[i]);
        }
    }
    const FaceBuckets buckets(lo, hi, numVolumeSurfaces, forEachVolumeFace);

    // Within a bucket, from the highest surface down, a surface still unpaired pairs with the next lower
    // unpaired one of another element with the same corner count and node set: among more than two surfaces
    // with one node set, each pairs with the next one down.
    std::vector<BucketFace> bucketFaces;
    std::vector<int> keys;
    for (size_t b = 0; b < buckets.NumBuckets(); ++b)
    {
        int const* first = buckets.Begin(b);
        int const* last = buckets.End(b);
        if (last - first < 2)
            continue;
        bucketFaces.clear();
        keys.clear();
        for (int const* p = first; p != last; ++p)
        {
            const int s = *p;
            const int e = -neighbours[s] - 2;
            const int corners = faceNodes(e, GetElementType(e), s - starts[e], face);
            const int length = MakeFaceKey(face, corners);
            bucketFaces.push_back(BucketFace{s, e, corners, length, static_cast<int>(keys.size())});
            keys.insert(keys.end(), face, face + length);
        }
        const size_t count = bucketFaces.size();
        auto key = [&](BucketFace const& f) { return keys.begin() + f.offset; };
        // A bucket of very many faces (a node that very many elements share, as a damaged file may have) is
        // sorted by face first, keeping the order among equal faces, so that a face meets only its equals.
        const bool sorted = count > LARGE_BUCKET;
        if (sorted)
        {
            std::stable_sort(bucketFaces.begin(), bucketFaces.end(), [&](BucketFace const& x, BucketFace const& y) {
                if (x.corners != y.corners)
                    return x.corners < y.corners;
                if (x.length != y.length)
                    return x.length < y.length;
                return std::lexicographical_compare(key(x), key(x) + x.length, key(y), key(y) + y.length);
            });
        }
        for (size_t i = 0; i < count; ++i)
        {
            BucketFace const& a = bucketFaces[i];
            if (neighbours[a.surface] >= 0)
                continue;
            for (size_t j = i + 1; j < count; ++j)
            {
                BucketFace const& c = bucketFaces[j];
                if (c.length != a.length || c.corners != a.corners || !std::equal(key(a), key(a) + a.length, key(c)))
                {
                    if (sorted)
                        break;
                    continue;
                }
                if (c.element == a.element || neighbours[c.surface] >= 0)
                    continue;
                neighbours[a.surface] = c.element;
                neighbours[c.surface] = a.element;
                break;
            }
        }
    }
    for (int s = 0; s < numSurfaces; ++s)
    {
        if (neighbours[s] < 0)
            neighbours[s] = -1;
    }
    ZRF_LOG_DEBUG(NeighboursLogger(), zrf::String("ComputeNeighbourInformation(): time used: %2").arg(timer.time()));
}

bool XQDataFEMElements::GetNeighbour(int e, int surface, int* neighbour, int* neighbourSurface) const
{
    *neighbour = -1;
    if (neighbourSurface)
        *neighbourSurface = -1;
    if (m_noNeighbours)
        return true;
    if (!m_neighbours || !m_surfaceStarts)
        return false;
    const int start = (*m_surfaceStarts)[e];
    if (start < 0 || surface < 0 || surface >= GetNumElementSurfaces(e))
        return true;
    const int other = (*m_neighbours)[start + surface];
    *neighbour = other;
    if (other < 0 || !neighbourSurface)
        return true;
    const int otherStart = (*m_surfaceStarts)[other];
    const int otherCount = GetNumElementSurfaces(other);
    for (int k = 0; k < otherCount; ++k)
    {
        if ((*m_neighbours)[otherStart + k] == e)
        {
            *neighbourSurface = k;
            return true;
        }
    }
    ZRF_FAIL_MSG("Unexpected loop termination");
    return true;
}

bool XQDataFEMElements::IsSurfaceVisible(int e, int surface, unsigned char const* flags, unsigned char mask,
                                         unsigned char value) const
{
    if (m_noNeighbours)
        return true;
    ZRF_ASSERT_RETURN_VALUE(m_neighbours && m_surfaceStarts, true);
    const int start = (*m_surfaceStarts)[e];
    if (start < 0)
        return true;
    const int other = (*m_neighbours)[start + surface];
    if (other < 0)
        return true;
    if (flags)
        return (flags[other] & mask) != value;
    return false;
}

int XQDataFEMElements::GetElementSurfaceStart(int e) const
{
    if (m_surfaceStarts)
        return (*m_surfaceStarts)[e];
    if (m_noNeighbours)
        return e;
    return -1;
}

void XQDataFEMElements::GetElementAndSurfaceFromElementSurfaceIndex(int index, int* e, unsigned char* surface) const
{
    *e = -1;
    *surface = XQFEM_NO_FACE;
    const int n = GetNumElements();
    if (index < 0 || n == 0)
        return;
    if (!m_types && m_singleType != XQFEM_POLYHEDRONS)
    {
        const int k = Desc(m_singleType).m_numFaces;
        if (k > 0 && index / k < n)
        {
            *e = index / k;
            *surface = static_cast<unsigned char>(index % k);
        }
        return;
    }
    if (m_surfaceStarts)
    {
        // Binary search for the last element with a start at or below index, passing over elements
        // without surfaces (start -1).
        int const* starts = m_surfaceStarts->GetData();
        int lo = 0;
        int hi = n - 1;
        int best = -1;
        while (lo <= hi)
        {
            const int mid = lo + (hi - lo) / 2;
            int m = mid;
            while (m >= lo && starts[m] < 0)
                --m;
            if (m < lo)
            {
                lo = mid + 1;
                continue;
            }
            if (starts[m] <= index)
            {
                best = m;
                lo = mid + 1;
            }
            else
                hi = m - 1;
        }
        if (best >= 0 && index < starts[best] + GetNumElementSurfaces(best))
        {
            *e = best;
            *surface = static_cast<unsigned char>(index - starts[best]);
        }
        return;
    }
    if (m_noNeighbours)
    {
        // No start array: every element has exactly one surface.
        if (index < n)
        {
            *e = index;
            *surface = 0;
        }
        return;
    }
    int running = 0;
    for (int k = 0; k < n; ++k)
    {
        const int count = GetNumElementSurfaces(k);
        if (index < running + count)
        {
            *e = k;
            *surface = static_cast<unsigned char>(index - running);
            return;
        }
        running += count;
    }
}

int XQDataFEMElements::HashSurface(int e, unsigned char surface, int numBuckets) const
{
    if (surface == XQFEM_NO_FACE || numBuckets <= 0)
        return 0;
    int face[MAX_FACE_NODES];
    const int count = GetFaceNodes(e, GetElementType(e), surface, false, face);
    int64_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += face[i];
    const int64_t bucket = sum % numBuckets;
    return static_cast<int>(bucket < 0 ? bucket + numBuckets : bucket);
}

bool XQDataFEMElements::CreateIFSFromElement(int e, XQFEMElementType type, int const* elementNodes, XQIFS* ifs,
                                             int surface, bool firstOrder) const
{
    if (type != XQFEM_POLYHEDRONS)
        return XQCreateIFSFromElement(type, elementNodes, ifs, e, surface, firstOrder);
    if (surface < 0 || surface >= 255)
        return true;
    unsigned char corners = 0;
    unsigned char const* local = GetPolyhedronFaceLocalNodes(e, static_cast<unsigned char>(surface), &corners);
    for (int i = 1; i + 1 < corners; ++i)
    {
        const unsigned char triangle[3] = {local[0], local[i], local[i + 1]};
        if (!ifs->AddElementPolygon(elementNodes, triangle, 3, e, static_cast<unsigned char>(surface)))
            return false;
    }
    return true;
}

void XQDataFEMElements::GetPolygonInfoFromElement(int e, XQFEMElementType type, int surface, int* numPolygons,
                                                  int* numConnects, bool firstOrder) const
{
    if (type != XQFEM_POLYHEDRONS)
    {
        XQFEMGetPolygonInfoFromElement(type, surface, numPolygons, numConnects, firstOrder);
        return;
    }
    *numPolygons = 0;
    *numConnects = 0;
    if (surface < 0 || surface >= 255)
        return;
    unsigned char corners = 0;
    GetPolyhedronFaceLocalNodes(e, static_cast<unsigned char>(surface), &corners);
    if (corners >= 3)
    {
        *numPolygons = corners - 2;
        *numConnects = 3 * (corners - 2);
    }
}

bool XQDataFEMElements::CreateIFS(XQIFS* ifs, unsigned char const* flags, unsigned char mask, unsigned char value,
                                  bool removeInnerSurfaces, bool firstOrder) const
{
    ComputeNeighbourInformation();
    const int n = GetNumElements();
    auto passes = [&](int element) { return !flags || (flags[element] & mask) == value; };
    int const* neighbours = m_neighbours ? m_neighbours->GetData() : nullptr;
    int const* starts = m_surfaceStarts ? m_surfaceStarts->GetData() : nullptr;
    const bool removeInner = removeInnerSurfaces && !m_noNeighbours && neighbours;
    auto isInner = [&](int element, int surface) {
        if (!removeInner)
            return false;
        const int other = neighbours[starts[element] + surface];
        return other >= 0 && passes(other);
    };

    int totalPolygons = 0;
    int totalConnects = 0;
    for (int e = 0; e < n; ++e)
    {
        if (!passes(e))
            continue;
        const XQFEMElementType type = GetElementType(e);
        const int numSurfaces = GetNumElementSurfaces(e, type);
        int polygons = 0;
        int connects = 0;
        if (numSurfaces == 0)
        {
            XQFEMGetPolygonInfoFromElement(type, -1, &polygons, &connects, firstOrder);
            totalPolygons += polygons;
            totalConnects += connects;
            continue;
        }
        for (int s = 0; s < numSurfaces; ++s)
        {
            if (isInner(e, s))
                continue;
            GetPolygonInfoFromElement(e, type, s, &polygons, &connects, firstOrder);
            totalPolygons += polygons;
            totalConnects += connects;
        }
    }
    if (totalPolygons < 1 || totalConnects < 1)
        return true;

    ifs->Allocate(totalPolygons, totalConnects, true, n, true, false, false);
    unsigned char* sourceFlags = ifs->GetSourceFlags();
    for (int e = 0; e < n; ++e)
    {
        const unsigned char ownFlags = flags ? flags[e] : 0;
        if (!passes(e))
        {
            sourceFlags[e] = static_cast<unsigned char>(ownFlags | 1);
            continue;
        }
        const XQFEMElementType type = GetElementType(e);
        int const* elementNodes = GetElementNodes(e);
        const int numSurfaces = GetNumElementSurfaces(e, type);
        bool anyAdded = numSurfaces == 0;
        if (numSurfaces == 0)
        {
            if (!CreateIFSFromElement(e, type, elementNodes, ifs, -1, firstOrder))
            {
                ifs->Free();
                return false;
            }
        }
        for (int s = 0; s < numSurfaces; ++s)
        {
            if (isInner(e, s))
                continue;
            if (!CreateIFSFromElement(e, type, elementNodes, ifs, s, firstOrder))
            {
                ifs->Free();
                return false;
            }
            anyAdded = true;
        }
        sourceFlags[e] = static_cast<unsigned char>(anyAdded ? ownFlags : (ownFlags | 1));
    }
    return true;
}
