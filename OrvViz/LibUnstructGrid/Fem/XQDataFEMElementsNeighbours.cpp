// Neighbour information, block-wide surface numbering and face-set creation of XQDataFEMElements.

#include "LibUnstructGrid/Fem/XQDataFEMElements.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfTimer.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Fem/XQIFS.h"

#include <algorithm>
#include <cstdint>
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

uint32_t HashFaceKey(int const* key, int length, int corners)
{
    uint64_t h = 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(corners + 1);
    for (int i = 0; i < length; ++i)
    {
        h = (h ^ static_cast<uint32_t>(key[i])) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

// Open-addressing table (linear probing, backward-shift deletion) of the surfaces still waiting for their
// partner. Each slot holds the face hash and the block-wide surface index (-1: empty). The table grows
// when half full, so its size follows the number of surfaces waiting, not the block's surface count.
class PendingSurfaceTable
{
public:
    explicit PendingSurfaceTable(size_t expected)
    {
        int bits = 10;
        while (bits < 30 && (size_t(1) << bits) < expected * 2)
            ++bits;
        Resize(bits);
    }

    // Removes and returns the first waiting surface with the hash for which matches(surface) holds, or
    // inserts `surface` and returns -1.
    template <class Matches>
    int TakeMatchOrInsert(uint32_t hash, int surface, Matches&& matches)
    {
        size_t i = Home(hash);
        while (m_slots[i].surface >= 0)
        {
            if (m_slots[i].hash == hash && matches(m_slots[i].surface))
            {
                const int found = m_slots[i].surface;
                Remove(i);
                return found;
            }
            i = (i + 1) & m_mask;
        }
        if (2 * (m_live + 1) > m_slots.size())
        {
            Grow();
            i = Home(hash);
            while (m_slots[i].surface >= 0)
                i = (i + 1) & m_mask;
        }
        m_slots[i] = Slot{hash, surface};
        ++m_live;
        return -1;
    }

private:
    struct Slot
    {
        uint32_t hash;
        int32_t surface;
    };

    size_t Home(uint32_t hash) const { return static_cast<uint32_t>(hash * 2654435769u) >> m_shift; }

    void Resize(int bits)
    {
        m_slots.assign(size_t(1) << bits, Slot{0, -1});
        m_mask = m_slots.size() - 1;
        m_shift = 32 - bits;
    }

    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        Resize(32 - m_shift + 1);
        for (Slot const& slot : old)
        {
            if (slot.surface < 0)
                continue;
            size_t i = Home(slot.hash);
            while (m_slots[i].surface >= 0)
                i = (i + 1) & m_mask;
            m_slots[i] = slot;
        }
    }

    void Remove(size_t i)
    {
        size_t j = i;
        for (;;)
        {
            j = (j + 1) & m_mask;
            if (m_slots[j].surface < 0)
                break;
            const size_t k = Home(m_slots[j].hash);
            // The entry at j may fill the hole at i unless its home lies cyclically within (i, j].
            const bool homeBetween = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (homeBetween)
                continue;
            m_slots[i] = m_slots[j];
            i = j;
        }
        m_slots[i].surface = -1;
        --m_live;
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    int m_shift = 32;
    size_t m_live = 0;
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

    m_neighbours = new XQIntArray;
    m_surfaceStarts = new XQIntArray;
    m_surfaceStarts->Alloc(n, -1, true);
    int numSurfaces = 0;
    int numVolumeSurfaces = 0;
    for (int e = 0; e < n; ++e)
    {
        const XQFEMElementType type = GetElementType(e);
        const int count = GetNumElementSurfaces(e, type);
        (*m_surfaceStarts)[e] = count > 0 ? numSurfaces : -1;
        numSurfaces += count;
        if (Desc(type).m_volume)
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
        const int count = GetNumElementSurfaces(e, GetElementType(e));
        if (count > 0)
            std::fill(neighbours + starts[e], neighbours + starts[e] + count, -(e + 2));
    }

    // Surfaces are visited from the last to the first, so that among more than two surfaces with one node
    // set each pairs with the next lower unpaired one, as a chain that lists the latest surface first would.
    PendingSurfaceTable pending(1024);
    int face[MAX_FACE_NODES];
    int other[MAX_FACE_NODES];
    for (int e = n - 1; e >= 0; --e)
    {
        const XQFEMElementType type = GetElementType(e);
        if (!Desc(type).m_volume)
            continue;
        const int count = GetNumElementSurfaces(e, type);
        for (int k = count - 1; k >= 0; --k)
        {
            const int s = starts[e] + k;
            const int corners = GetFaceNodes(e, type, k, false, face);
            if (corners == 0)
                continue;
            const int length = MakeFaceKey(face, corners);
            const uint32_t hash = HashFaceKey(face, length, corners);
            const int partner = pending.TakeMatchOrInsert(hash, s, [&](int t) {
                const int a = -neighbours[t] - 2;
                if (a == e)
                    return false;
                const int otherCorners = GetFaceNodes(a, GetElementType(a), t - starts[a], false, other);
                if (otherCorners != corners || MakeFaceKey(other, otherCorners) != length)
                    return false;
                for (int i = 0; i < length; ++i)
                {
                    if (face[i] != other[i])
                        return false;
                }
                return true;
            });
            if (partner >= 0)
            {
                neighbours[s] = -neighbours[partner] - 2;
                neighbours[partner] = e;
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
