// Neighbour information, block-wide surface numbering and face-set creation of XQDataFEMElements.

#include "LibUnstructGrid/Fem/XQDataFEMElements.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfTimer.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Base/XQSort.h"
#include "LibUnstructGrid/Base/XQTypedArrayImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace
{

inline void SortPair(int& a, int& b)
{
    const int lo = a < b ? a : b;
    b = a < b ? b : a;
    a = lo;
}

// Sorts a face of more than four nodes and drops repeated ones; returns the number left.
int SortLongFace(int* nodes, int count)
{
    if (count <= 16)
        XQIntInsertionSort(nodes, count);
    else
        std::sort(nodes, nodes + count);
    return static_cast<int>(std::unique(nodes, nodes + count) - nodes);
}

// Sorts a face's node indices and drops repeated ones: the key under which a face is matched. Returns the
// key length.
inline int MakeFaceKey(int* nodes, int count)
{
    if (count == 3)
    {
        SortPair(nodes[0], nodes[1]);
        SortPair(nodes[1], nodes[2]);
        SortPair(nodes[0], nodes[1]);
        if (nodes[0] != nodes[1] && nodes[1] != nodes[2])
            return 3;
        return static_cast<int>(std::unique(nodes, nodes + 3) - nodes);
    }
    if (count == 4)
    {
        SortPair(nodes[0], nodes[1]);
        SortPair(nodes[2], nodes[3]);
        SortPair(nodes[0], nodes[2]);
        SortPair(nodes[1], nodes[3]);
        SortPair(nodes[1], nodes[2]);
        if (nodes[0] != nodes[1] && nodes[1] != nodes[2] && nodes[2] != nodes[3])
            return 4;
        return static_cast<int>(std::unique(nodes, nodes + 4) - nodes);
    }
    return SortLongFace(nodes, count);
}

// The matching of faces that share one node set. Every volume face becomes a record of a few 32-bit words: its
// key (corner count, number of distinct nodes and those nodes sorted, packed as tightly as the block allows), its
// block-wide surface index and, in mixed blocks, its element. The records are spread over partitions by a hash
// of the key, each partition small enough to stay in cache, and each partition is matched through a hash table
// of its own. Every pass reads the elements or the partitions in order, so the cost does not depend on how the
// file numbers its nodes and elements. A face whose key does not fit (very many corners, or a node outside the
// connectivity's range) is matched by sorting the few such faces.
//
// The pairing is the one of the definition: within one key, from the highest block-wide surface down, a face
// still unpaired pairs with the next lower unpaired face of another element.

// How keys are packed: the corner count and the number of distinct nodes in countBits bits each, then the
// nodes as offsets from lo in bits bits each, in keyWords words. A block of one table type keeps no element in
// its records: its element e numbers its surfaces from e times facesPerElement.
struct KeyLayout
{
    int lo = 0;
    int hi = 0;
    int bits = 1;
    int countBits = 1;
    int keyWords = 2;
    int facesPerElement = 0; // 0: the records keep the element

    bool Fits(int corners, int distinct) const
    {
        return corners < (1 << countBits) && 2 * countBits + int64_t(distinct) * bits <= 32 * int64_t(keyWords);
    }
};

// A hash of a face's corner count and sorted distinct nodes that spreads faces evenly over its high bits: the
// partition of the face.
inline uint64_t HashFace(int const* nodes, int distinct, int corners)
{
    uint64_t h = uint64_t(corners) * 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < distinct; ++i)
        h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ull + uint64_t(uint32_t(nodes[i]));
    h ^= h >> 32;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 29);
}

// One face's record: K key words, then the surface and, when KeepsElement, the element.
template <int K, bool KeepsElement>
struct PackedFace
{
    uint32_t key[K];
    uint32_t tail[KeepsElement ? 2 : 1];

    int Surface() const { return static_cast<int>(tail[0]); }
    int Element(int facesPerElement) const
    {
        return KeepsElement ? static_cast<int>(tail[KeepsElement ? 1 : 0]) : Surface() / facesPerElement;
    }

    bool SameKey(PackedFace const& other) const
    {
        for (int w = 0; w < K; ++w)
        {
            if (key[w] != other.key[w])
                return false;
        }
        return true;
    }

    // A hash of the packed key, for the slot in a partition's table: any function of the key keeps equal faces
    // together.
    uint64_t Hash() const
    {
        uint64_t h = key[0] * 0x9E3779B97F4A7C15ull;
        for (int w = 1; w < K; ++w)
            h = (h ^ (h >> 29)) + key[w] * 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 32);
    }

    // Packs a face's distinct sorted nodes, its surface and element; false when the face does not fit.
    bool Pack(int const* nodes, int distinct, int corners, int surface, int element, KeyLayout const& layout)
    {
        if (!layout.Fits(corners, distinct) || nodes[0] < layout.lo || nodes[distinct - 1] > layout.hi)
            return false;
        // The bits go out lowest first through a 64-bit accumulator, a whole word at a time.
        uint64_t pending = uint64_t(corners) | (uint64_t(distinct) << layout.countBits);
        int pendingBits = 2 * layout.countBits;
        int word = 0;
        for (int i = 0; i < distinct; ++i)
        {
            pending |= uint64_t(int64_t(nodes[i]) - int64_t(layout.lo)) << pendingBits;
            pendingBits += layout.bits;
            if (pendingBits >= 32)
            {
                key[word++] = static_cast<uint32_t>(pending);
                pending >>= 32;
                pendingBits -= 32;
            }
        }
        while (word < K)
        {
            key[word++] = static_cast<uint32_t>(pending);
            pending >>= 32;
        }
        tail[0] = uint32_t(surface);
        if (KeepsElement)
            tail[KeepsElement ? 1 : 0] = uint32_t(element);
        return true;
    }
};

// The faces that do not fit a packed key: their sorted distinct nodes in one store, matched by sorting.
class LongFaces
{
public:
    void Add(int surface, int element, int corners, int const* nodes, int distinct)
    {
        m_faces.push_back(Face{surface, element, corners, distinct, m_nodes.size()});
        m_nodes.insert(m_nodes.end(), nodes, nodes + distinct);
    }

    void Match(int* neighbours)
    {
        auto key = [&](Face const& f) { return m_nodes.begin() + static_cast<std::ptrdiff_t>(f.offset); };
        auto sameKey = [&](Face const& x, Face const& y) {
            return x.corners == y.corners && x.length == y.length && std::equal(key(x), key(x) + x.length, key(y));
        };
        // Equal keys together, each key's faces from the highest surface down.
        std::sort(m_faces.begin(), m_faces.end(), [&](Face const& x, Face const& y) {
            if (x.corners != y.corners)
                return x.corners < y.corners;
            if (x.length != y.length)
                return x.length < y.length;
            const auto mismatch = std::mismatch(key(x), key(x) + x.length, key(y));
            if (mismatch.first != key(x) + x.length)
                return *mismatch.first < *mismatch.second;
            return x.surface > y.surface;
        });
        std::vector<unsigned char> paired(m_faces.size(), 0);
        for (size_t begin = 0; begin < m_faces.size();)
        {
            size_t end = begin + 1;
            while (end < m_faces.size() && sameKey(m_faces[begin], m_faces[end]))
                ++end;
            for (size_t i = begin; i < end; ++i)
            {
                for (size_t j = i + 1; j < end && !paired[i]; ++j)
                {
                    if (paired[j] || m_faces[j].element == m_faces[i].element)
                        continue;
                    neighbours[m_faces[i].surface] = m_faces[j].element;
                    neighbours[m_faces[j].surface] = m_faces[i].element;
                    paired[i] = paired[j] = 1;
                }
            }
            begin = end;
        }
    }

private:
    struct Face
    {
        int surface;
        int element;
        int corners;
        int length; // distinct nodes
        size_t offset; // of its nodes in m_nodes
    };
    // The faces as added, and their sorted distinct nodes one face after another.
    std::vector<Face> m_faces;
    std::vector<int> m_nodes;
};

// The faces spread over partitions, each partition a region of one flat buffer. A face is staged in a small
// buffer of its partition first and written out with the partition's next ones, so that the large buffer is
// written in runs of whole cache lines rather than one scattered face at a time. A partition receiving more
// faces than its region holds keeps counting them, and the caller starts over with regions of the counted sizes.
template <class Face>
class FacePartitions
{
public:
    static constexpr size_t STAGED = 16;

    FacePartitions(std::vector<size_t> const& capacities)
        : m_begins(capacities.size() + 1, 0), m_sizes(capacities.size(), 0), m_numStaged(capacities.size(), 0),
          m_staged(capacities.size() * STAGED)
    {
        for (size_t p = 0; p < capacities.size(); ++p)
            m_begins[p + 1] = m_begins[p] + capacities[p];
        const size_t total = m_begins.back();
        if (total > size_t(std::numeric_limits<int>::max()))
            m_faces.reset(new Face[total]);
        else if (total > 0)
            m_faces.reset(XQDetail::allocateForOverwrite<Face>(static_cast<int>(total)));
    }

    // The place of partition p's next face, kept by Commit(p).
    Face* Next(size_t p) { return m_staged.data() + p * STAGED + m_numStaged[p]; }

    void Commit(size_t p)
    {
        if (++m_numStaged[p] == STAGED)
            Write(p);
    }

    // Writes out the faces still staged; false when a partition overflowed its region.
    bool Finish()
    {
        for (size_t p = 0; p < m_sizes.size(); ++p)
            Write(p);
        return !m_overflow;
    }

    size_t Size(size_t p) const { return m_sizes[p]; }
    Face const* Begin(size_t p) const { return m_faces.get() + m_begins[p]; }

private:
    void Write(size_t p)
    {
        const size_t count = m_numStaged[p];
        m_numStaged[p] = 0;
        if (m_sizes[p] + count <= m_begins[p + 1] - m_begins[p])
            std::copy(m_staged.data() + p * STAGED, m_staged.data() + p * STAGED + count,
                      m_faces.get() + m_begins[p] + m_sizes[p]);
        else
            m_overflow = true;
        m_sizes[p] += count;
    }

    std::vector<size_t> m_begins;
    std::vector<size_t> m_sizes;
    std::vector<size_t> m_numStaged;
    std::vector<Face> m_staged;
    std::unique_ptr<Face[]> m_faces;
    bool m_overflow = false;
};

// Matches the faces with packed keys of K words. forEachFace(visit) calls visit(s, e, corners, nodes, distinct)
// for every face to match, in increasing s, with the face's distinct nodes sorted; the same faces every call.
template <int K, bool KeepsElement, class ForEachFace>
void MatchFaces(KeyLayout const& layout, int numFaces, ForEachFace&& forEachFace, int* neighbours)
{
    using Face = PackedFace<K, KeepsElement>;
    // Up to 32768 faces per partition, so that a partition, its table and the faces staged for all partitions
    // stay in the processor's second-level cache; at most 1024 partitions.
    int partitionBits = 0;
    while (partitionBits < 10 && (size_t(32768) << partitionBits) < size_t(numFaces))
        ++partitionBits;
    const size_t numPartitions = size_t(1) << partitionBits;
    auto partition = [&](uint64_t hash) {
        return partitionBits == 0 ? size_t(0) : static_cast<size_t>(hash >> (64 - partitionBits));
    };
    // The hash spreads the faces evenly, so regions of the mean size with a margin of six standard deviations
    // nearly always hold them: the faces are generated once. Otherwise (many copies of one face) they are
    // generated again into regions of the sizes counted.
    const double mean = double(numFaces) / double(numPartitions);
    std::vector<size_t> capacities(numPartitions, numPartitions == 1 ? size_t(numFaces)
                                                                       : size_t(mean + 6.0 * std::sqrt(mean) + 64.0));
    std::unique_ptr<FacePartitions<Face>> partitions;
    LongFaces longFaces;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        partitions.reset();
        partitions.reset(new FacePartitions<Face>(capacities));
        longFaces = LongFaces();
        forEachFace([&](int s, int e, int corners, int const* nodes, int distinct) {
            const size_t p = partition(HashFace(nodes, distinct, corners));
            if (!partitions->Next(p)->Pack(nodes, distinct, corners, s, e, layout))
            {
                longFaces.Add(s, e, corners, nodes, distinct);
                return;
            }
            partitions->Commit(p);
        });
        if (partitions->Finish())
            break;
        for (size_t p = 0; p < numPartitions; ++p)
            capacities[p] = partitions->Size(p);
    }

    // Within a partition, a chained hash table whose chains list the faces from the highest surface down.
    std::vector<int> heads;
    std::vector<int> next;
    std::vector<unsigned char> paired;
    for (size_t p = 0; p < numPartitions; ++p)
    {
        Face const* first = partitions->Begin(p);
        const int count = static_cast<int>(partitions->Size(p));
        if (count < 2)
            continue;
        size_t tableSize = 16;
        while (tableSize < size_t(count))
            tableSize *= 2;
        heads.assign(tableSize, -1);
        next.resize(static_cast<size_t>(count));
        paired.assign(static_cast<size_t>(count), 0);
        for (int i = 0; i < count; ++i)
        {
            const size_t slot = static_cast<size_t>(first[i].Hash()) & (tableSize - 1);
            next[static_cast<size_t>(i)] = heads[slot];
            heads[slot] = i;
        }
        const int facesPerElement = layout.facesPerElement;
        for (int i = count - 1; i >= 0; --i)
        {
            // The neighbour entries written a little later, fetched ahead.
            if (i >= 16)
                __builtin_prefetch(neighbours + first[i - 16].Surface(), 1);
            if (paired[static_cast<size_t>(i)])
                continue;
            Face const& a = first[i];
            const int element = a.Element(facesPerElement);
            for (int j = next[static_cast<size_t>(i)]; j >= 0; j = next[static_cast<size_t>(j)])
            {
                Face const& b = first[j];
                if (paired[static_cast<size_t>(j)] || !a.SameKey(b) || b.Element(facesPerElement) == element)
                    continue;
                neighbours[a.Surface()] = b.Element(facesPerElement);
                neighbours[b.Surface()] = element;
                paired[static_cast<size_t>(i)] = paired[static_cast<size_t>(j)] = 1;
                break;
            }
        }
    }
    longFaces.Match(neighbours);
}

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
    // The largest face of a volume type in the block sizes the packed keys; polyhedron faces count as
    // hexagons there (a larger one is matched all the same, by the slower path).
    int typeFaceNodes[XQFEM_NUM_ELEMENT_TYPES];
    for (int t = 0; t < XQFEM_NUM_ELEMENT_TYPES; ++t)
    {
        typeFaceNodes[t] = t == XQFEM_POLYHEDRONS ? 6 : 0;
        for (int k = 0; k < descriptions[t]->m_numFaces; ++k)
            typeFaceNodes[t] = std::max(typeFaceNodes[t], int(descriptions[t]->m_faces[k].m_numNodes));
    }
    int numSurfaces = 0;
    int numVolumeSurfaces = 0;
    int maxFaceNodes = 0;
    for (int e = 0; e < n; ++e)
    {
        const XQFEMElementType type = GetElementType(e);
        const int count = numFaces(e, type);
        (*m_surfaceStarts)[e] = count > 0 ? numSurfaces : -1;
        numSurfaces += count;
        if (description(type)->m_volume)
        {
            numVolumeSurfaces += count;
            maxFaceNodes = std::max(maxFaceNodes, typeFaceNodes[XQFEMIsValidElementType(type) ? type : XQFEM_NULL]);
        }
    }
    if (numSurfaces < 1)
        return;

    m_neighbours->Alloc(numSurfaces, -1, true);
    int* neighbours = m_neighbours->GetData();
    int const* starts = m_surfaceStarts->GetData();
    std::fill(neighbours, neighbours + numSurfaces, -1);

    // Calls visit(s, e, corners, sorted distinct nodes, distinct count) for every surface of a volume element in
    // increasing s; the surfaces of other elements and faces without nodes are left out of the matching.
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
                visit(starts[e] + k, e, corners, face, MakeFaceKey(face, corners));
            }
        }
    };
    // Node offsets take as many bits as the connectivity's range needs, and keys as many words as the largest
    // face of the block needs (up to six; a larger face is matched by sorting).
    KeyLayout layout;
    const int numConnects = GetNumElementNodes(-1);
    if (numConnects > 0)
    {
        int const* connects = m_connects.GetData();
        layout.lo = layout.hi = connects[0];
        for (int i = 1; i < numConnects; ++i)
        {
            layout.lo = std::min(layout.lo, connects[i]);
            layout.hi = std::max(layout.hi, connects[i]);
        }
    }
    while (layout.bits < 32 && (uint64_t(int64_t(layout.hi) - int64_t(layout.lo)) >> layout.bits) != 0)
        ++layout.bits;
    while ((1 << layout.countBits) <= maxFaceNodes)
        ++layout.countBits;
    if (!m_types && m_singleType != XQFEM_POLYHEDRONS)
        layout.facesPerElement = description(m_singleType)->m_numFaces;
    const int64_t keyBits = 2 * layout.countBits + int64_t(maxFaceNodes) * layout.bits;
    layout.keyWords = keyBits <= 64 ? 2 : keyBits <= 96 ? 3 : keyBits <= 128 ? 4 : 6;
    auto match = [&](auto keyWords) {
        if (layout.facesPerElement > 0)
            MatchFaces<decltype(keyWords)::value, false>(layout, numVolumeSurfaces, forEachVolumeFace, neighbours);
        else
            MatchFaces<decltype(keyWords)::value, true>(layout, numVolumeSurfaces, forEachVolumeFace, neighbours);
    };
    if (layout.keyWords == 2)
        match(std::integral_constant<int, 2>());
    else if (layout.keyWords == 3)
        match(std::integral_constant<int, 3>());
    else if (layout.keyWords == 4)
        match(std::integral_constant<int, 4>());
    else
        match(std::integral_constant<int, 6>());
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
