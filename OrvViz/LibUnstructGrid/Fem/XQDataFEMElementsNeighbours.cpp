// Neighbour information, block-wide surface numbering and face-set creation of XQDataFEMElements.

#include "LibUnstructGrid/Fem/XQDataFEMElements.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfTimer.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Base/XQSort.h"
#include "LibUnstructGrid/Derived/XQArrayRoom.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// key (its distinct nodes sorted, packed as tightly as the block allows), its block-wide surface index and, in
// mixed blocks, its element. The records are spread over partitions by their smallest node, each partition a
// range of node indices whose faces stay in cache together, and each partition is matched by sorting its faces
// by a hash of their keys. Every pass reads the elements or the partitions in order, so the cost does not depend
// on how the file numbers its nodes and elements; where the numbering is orderly, the neighbour entries a
// partition writes lie close together as well. A face whose key does not fit (very many corners, or a node
// outside the connectivity's range) is matched by sorting the few such faces.
//
// The pairing is the one of the definition: within one key, from the highest block-wide surface down, a face
// still unpaired pairs with the next lower unpaired face of another element.

// How keys are packed, in 64-bit lanes: the distinct nodes after the smallest as offsets from lo, in slots of
// slotWidth bits (at least 21, so that three fill a lane; none crosses from one lane to the next), then a head: the
// corner count in cornerBits bits (none where every face of the block has the same count) and the smallest node's
// place within its partition's range of 2^shift nodes. The head follows the last slot a key may use, in that lane
// when it fits. The offset of a node other than the smallest is never 0, so the empty slots of a face with fewer
// distinct nodes tell their number. keyWords 32-bit words hold it all. A block of one table type keeps no element
// in its records: its element e numbers its surfaces from e times facesPerElement.
struct KeyLayout
{
    static constexpr int NARROW_SLOT = 21;

    int lo = 0;
    int hi = 0;
    int bits = 1; // of the largest offset
    int shift = 0;
    int cornerBits = 0;
    int slotWidth = NARROW_SLOT;
    int slotsPerLane = 64 / NARROW_SLOT;
    int headLane = 0;
    int headShift = 0;
    int maxNodes = 1; // distinct nodes a key holds at most
    int keyWords = 2;
    int facesPerElement = 0; // 0: the records keep the element
    size_t numPartitions = 1;

    // Places the slots and the head for faces of up to maxFaceNodes nodes (fewer where they would take more
    // than six words).
    void PlaceFields(int maxFaceNodes)
    {
        slotWidth = std::max(bits, NARROW_SLOT);
        slotsPerLane = 64 / slotWidth;
        const int headBits = cornerBits + shift;
        for (maxNodes = std::max(maxFaceNodes, 1);; --maxNodes)
        {
            const int slots = maxNodes - 1;
            headLane = slots / slotsPerLane;
            headShift = (slots % slotsPerLane) * slotWidth;
            if (headShift + headBits > 64)
            {
                ++headLane;
                headShift = 0;
            }
            const int words = 2 * headLane + (headShift + headBits <= 32 ? 1 : 2);
            if (words <= 6 || maxNodes == 1)
            {
                keyWords = words <= 2 ? 2 : words <= 4 ? words : 6;
                return;
            }
        }
    }

    bool Fits(int const* nodes, int distinct, int corners) const
    {
        return distinct <= maxNodes && (cornerBits == 0 || corners < (1 << cornerBits)) && nodes[0] >= lo &&
               nodes[distinct - 1] <= hi;
    }
    // The partition of a face with this smallest node (within [lo, hi]).
    size_t Partition(int smallest) const { return static_cast<size_t>(Offset(smallest) >> shift); }
    // A key's head, for a face with this smallest node and corner count.
    uint64_t Head(int smallest, int corners) const
    {
        const uint64_t place = (uint32_t(smallest) - uint32_t(lo)) & ((uint64_t(1) << shift) - 1);
        return (place << cornerBits) | (cornerBits > 0 ? uint64_t(uint32_t(corners)) : 0);
    }
    uint64_t Offset(int node) const { return uint32_t(node) - uint32_t(lo); }
};

// The quotient by a divisor below 2^31 of numbers below 2^31, by a multiplication.
class Divider
{
public:
    explicit Divider(uint32_t divisor)
    {
        while ((uint64_t(1) << m_shift) < divisor)
            ++m_shift;
        m_shift += 31;
        m_factor = ((uint64_t(1) << m_shift) + divisor - 1) / divisor;
    }
    uint32_t operator()(uint32_t n) const { return static_cast<uint32_t>((uint64_t(n) * m_factor) >> m_shift); }

private:
    uint64_t m_factor = 1;
    int m_shift = 0;
};

// One face's record: K key words, then the surface and, when KeepsElement, the element.
template <int K, bool KeepsElement>
struct PackedFace
{
    uint32_t key[K];
    uint32_t tail[KeepsElement ? 2 : 1];

    int Surface() const { return static_cast<int>(tail[0]); }
    int Element(Divider const& perElement) const
    {
        return static_cast<int>(KeepsElement ? tail[KeepsElement ? 1 : 0] : perElement(tail[0]));
    }

    bool SameKey(PackedFace const& other) const
    {
        bool same = true;
        for (int w = 0; w < K; ++w)
            same &= key[w] == other.key[w];
        return same;
    }

    // A hash of the packed key for the slot in a partition's table (its high bits) and a check value (its low
    // bits): any function of the key keeps equal faces together.
    uint64_t Hash() const
    {
        static constexpr uint64_t FACTORS[6] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                                0xD6E8FEB86659FD93ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull};
        uint64_t h = 0;
        for (int w = 0; w < K; ++w)
            h += (key[w] + uint64_t(w + 1)) * FACTORS[w];
        return h ^ (h >> 29);
    }

    void SetTail(int surface, int element)
    {
        tail[0] = uint32_t(surface);
        if (KeepsElement)
            tail[KeepsElement ? 1 : 0] = uint32_t(element);
    }

    // Packs a face's sorted distinct nodes (which must fit the layout), its surface and element.
    void Pack(int const* nodes, int distinct, int corners, int surface, int element, KeyLayout const& layout)
    {
        uint64_t lanes[3] = {0, 0, 0};
        for (int i = 1; i < distinct; ++i)
        {
            const int slot = i - 1;
            lanes[slot / layout.slotsPerLane] |= layout.Offset(nodes[i])
                                                  << ((slot % layout.slotsPerLane) * layout.slotWidth);
        }
        lanes[layout.headLane] |= layout.Head(nodes[0], corners) << layout.headShift;
        Store(lanes);
        SetTail(surface, element);
    }

    // Pack() for a face of D distinct nodes (at most four) in a key of at most four words.
    template <int D>
    void PackSmall(int const* nodes, int corners, int surface, int element, KeyLayout const& layout)
    {
        static_assert(K <= 4 && D <= 4, "the key fits two lanes and its slots the first");
        if (layout.slotWidth != KeyLayout::NARROW_SLOT)
            return Pack(nodes, D, corners, surface, element, layout);
        uint64_t lanes[2] = {0, 0};
        for (int i = 1; i < D; ++i)
            lanes[0] |= layout.Offset(nodes[i]) << ((i - 1) * KeyLayout::NARROW_SLOT);
        const uint64_t head = layout.Head(nodes[0], corners) << layout.headShift;
        lanes[0] |= layout.headLane == 0 ? head : 0;
        lanes[1] |= layout.headLane == 1 ? head : 0;
        Store(lanes);
        SetTail(surface, element);
    }

private:
    void Store(uint64_t const* lanes)
    {
        for (int w = 0; w < K; ++w)
            key[w] = static_cast<uint32_t>(lanes[w / 2] >> (32 * (w % 2)));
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

    // Writes the neighbour of each of these faces (-1 where none).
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
        for (Face const& face : m_faces)
            neighbours[face.surface] = -1;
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

// The faces spread over partitions. A partition's records fill blocks of BLOCK records taken from one store in
// turn, so that the store is written in runs and no partition needs to know its size beforehand; the store holds
// every face with one partly filled block per partition to spare. Each block records its partition, and once the
// faces are in, one pass over the blocks in order lists every partition's blocks: following a chain of blocks
// would wait on a cache miss a block where the numbering is scattered. Records are gathered STAGE at a time per
// partition in a small staging area and moved to the store whole lines at once, past the caches: where the
// numbering is scattered, consecutive faces go to partitions all over the store.
template <class Face>
class FacePartitions
{
public:
    static constexpr uint32_t BLOCK = 256;
    static constexpr uint32_t STAGE = 16;
    static_assert(BLOCK % STAGE == 0 && STAGE * sizeof(Face) % 64 == 0, "a stage fills whole lines of a block");

    FacePartitions(size_t numFaces, size_t numPartitions)
        : m_open(numPartitions, Open{nullptr, nullptr, 0}), m_stage(numPartitions * STAGE)
    {
        const size_t numBlocks = (numFaces + BLOCK - 1) / BLOCK + numPartitions;
        m_owner.resize(numBlocks);
        m_storeBytes = numBlocks * BLOCK * sizeof(Face);
        m_store = static_cast<Face*>(XQWorkMemoryDetail::AllocateBlock(m_storeBytes));
    }
    ~FacePartitions() { XQWorkMemoryDetail::FreeBlock(m_store, m_storeBytes); }
    FacePartitions(FacePartitions const&) = delete;
    FacePartitions& operator=(FacePartitions const&) = delete;

    // A place for partition p's next record, to be written whole. Finish() moves the last records to the store.
    Face* Add(size_t p)
    {
        Open& open = m_open[p];
        Face* stage = m_stage.data() + p * STAGE;
        if (open.staged == STAGE)
        {
            Stream(stage, open.next);
            open.next += STAGE;
            open.staged = 0;
        }
        if (open.staged == 0 && open.next == open.end)
        {
            const uint32_t block = m_numBlocks++;
            m_owner[block] = uint32_t(p);
            open.next = m_store + size_t(block) * BLOCK;
            open.end = open.next + BLOCK;
        }
        return stage + open.staged++;
    }
    // Moves the records still staged to the store; the records are read only after this.
    void Finish()
    {
        for (size_t p = 0; p < m_open.size(); ++p)
        {
            Open& open = m_open[p];
            std::copy(m_stage.data() + p * STAGE, m_stage.data() + p * STAGE + open.staged, open.next);
            open.next += open.staged;
            open.staged = 0;
        }
#if defined(__SSE2__)
        _mm_sfence();
#endif
        // Each partition's blocks, the last one first: counted per partition, then placed from the last block
        // down.
        m_listStarts.assign(m_open.size() + 1, 0);
        for (uint32_t block = 0; block < m_numBlocks; ++block)
            ++m_listStarts[m_owner[block] + 1];
        for (size_t p = 0; p < m_open.size(); ++p)
            m_listStarts[p + 1] += m_listStarts[p];
        std::vector<uint32_t> place(m_listStarts.begin(), m_listStarts.end() - 1);
        m_lists.resize(m_numBlocks);
        for (uint32_t block = m_numBlocks; block-- > 0;)
            m_lists[place[m_owner[block]]++] = block;
    }

    size_t NumPartitions() const { return m_open.size(); }
    // Partition p's blocks, the last one first (their number in *count). Valid after Finish().
    uint32_t const* Blocks(size_t p, size_t* count) const
    {
        *count = m_listStarts[p + 1] - m_listStarts[p];
        return m_lists.data() + m_listStarts[p];
    }
    // The number of records in partition p's last block (BLOCK where it has none). Valid after Finish().
    uint32_t LastBlockSize(size_t p) const
    {
        Open const& open = m_open[p];
        return BLOCK - uint32_t(open.end - open.next);
    }
    Face const& Record(uint32_t index) const { return m_store[index]; }
    // Asks for the lines of a block ahead of its reading: a partition's blocks lie anywhere in the store where
    // the numbering is scattered.
    void PrefetchBlock(uint32_t block) const
    {
        char const* first = reinterpret_cast<char const*>(m_store + size_t(block) * BLOCK);
        for (size_t offset = BLOCK * sizeof(Face); offset > 0; offset -= 64)
            XQPrefetch(first + offset - 64);
    }

private:
    struct Open
    {
        Face* next; // where the staged records go
        Face* end; // of the partition's last block (null before its first)
        uint32_t staged;
    };

    // Copies a full stage to its place in a block.
    static void Stream(Face const* stage, Face* to)
    {
#if defined(__SSE2__)
        constexpr size_t VECTORS = STAGE * sizeof(Face) / sizeof(__m128i);
        __m128i const* from = reinterpret_cast<__m128i const*>(stage);
        __m128i* place = reinterpret_cast<__m128i*>(to);
        for (size_t v = 0; v < VECTORS; ++v)
            _mm_stream_si128(place + v, _mm_loadu_si128(from + v));
#else
        std::copy(stage, stage + STAGE, to);
#endif
    }

    std::vector<Open> m_open;
    std::vector<Face> m_stage; // per partition: STAGE records
    std::vector<uint32_t> m_owner; // per block: its partition
    std::vector<uint32_t> m_listStarts; // per partition: where its blocks begin in m_lists (and the end)
    std::vector<uint32_t> m_lists; // the blocks of each partition in turn, the last one first
    Face* m_store = nullptr;
    size_t m_storeBytes = 0;
    uint32_t m_numBlocks = 0;
};

// Neighbour entries whose writes wait until every partition is matched, gathered by the region of the neighbour
// array they fall in and then written region by region. Where the numbering is scattered, the faces of one
// partition belong to elements anywhere in the block, and writing each entry as it is matched waits on a line,
// and its page's translation, anywhere in the array; a region's writes all fall in one cache-sized stretch.
class DeferredEntries
{
public:
    // A region: 2^16 entries, 256 KB.
    static constexpr int REGION_BITS = 16;

    // Room for numFaces entries of an array of numSurfaces entries.
    DeferredEntries(size_t numFaces, size_t numSurfaces) : m_entries(numFaces, (numSurfaces >> REGION_BITS) + 1) {}

    void Add(int surface, int neighbour) { *m_entries.Add(size_t(surface) >> REGION_BITS) = Entry{surface, neighbour}; }

    // Writes the entries gathered.
    void WriteTo(int* neighbours)
    {
        m_entries.Finish();
        for (size_t region = 0; region < m_entries.NumPartitions(); ++region)
        {
            size_t numBlocks = 0;
            uint32_t const* blocks = m_entries.Blocks(region, &numBlocks);
            for (size_t b = 0; b < numBlocks; ++b)
            {
                if (b + 1 < numBlocks)
                    m_entries.PrefetchBlock(blocks[b + 1]);
                const uint32_t first = blocks[b] * Entries::BLOCK;
                const uint32_t size = b == 0 ? m_entries.LastBlockSize(region) : Entries::BLOCK;
                for (uint32_t i = 0; i < size; ++i)
                {
                    Entry const& entry = m_entries.Record(first + i);
                    neighbours[entry.surface] = entry.neighbour;
                }
            }
        }
    }

private:
    struct Entry
    {
        int surface;
        int neighbour;
    };
    using Entries = FacePartitions<Entry>;
    Entries m_entries;
};

// Matches a group of faces by the rule itself: faces given by their store indices from the highest surface down,
// any number of keys among them. Each key keeps the faces still unpaired, first met first; they belong to one
// element, since two of different elements would have paired. A face of another element pairs with the first of
// them, any other face joins them.
template <class Face>
class GroupMatcher
{
public:
    GroupMatcher(FacePartitions<Face> const& partitions, Divider const& perElement, int* neighbours)
        : m_partitions(partitions), m_perElement(perElement), m_neighbours(neighbours)
    {
    }

    // items: the faces' store indices in their low 32 bits.
    void Match(uint64_t const* items, size_t count)
    {
        m_keys.clear();
        m_next.assign(count, NONE);
        for (size_t i = 0; i < count; ++i)
        {
            Face const& face = Record(items[i]);
            Key* key = nullptr;
            for (Key& candidate : m_keys)
            {
                if (Record(items[candidate.any]).SameKey(face))
                {
                    key = &candidate;
                    break;
                }
            }
            if (!key)
            {
                m_keys.push_back(Key{uint32_t(i), uint32_t(i), uint32_t(i)});
                continue;
            }
            if (key->first == NONE)
            {
                key->first = key->last = uint32_t(i);
                continue;
            }
            Face const& waiting = Record(items[key->first]);
            const int element = face.Element(m_perElement);
            const int waitingElement = waiting.Element(m_perElement);
            if (waitingElement == element)
            {
                m_next[key->last] = uint32_t(i);
                key->last = uint32_t(i);
                continue;
            }
            m_neighbours[face.Surface()] = waitingElement;
            m_neighbours[waiting.Surface()] = element;
            key->first = m_next[key->first];
        }
        for (Key const& key : m_keys)
        {
            for (uint32_t i = key.first; i != NONE; i = m_next[i])
                m_neighbours[Record(items[i]).Surface()] = -1;
        }
    }

private:
    static constexpr uint32_t NONE = ~uint32_t(0);
    struct Key
    {
        uint32_t any;   // a face of the key
        uint32_t first; // the first face waiting, NONE when none
        uint32_t last;  // the last face waiting
    };

    Face const& Record(uint64_t item) const { return m_partitions.Record(static_cast<uint32_t>(item)); }

    FacePartitions<Face> const& m_partitions;
    Divider const& m_perElement;
    int* m_neighbours;
    std::vector<Key> m_keys;
    std::vector<uint32_t> m_next; // per face of the group: the next face waiting with it
};

// Matches the faces with packed keys of K words. forEachFace(visit) calls visit(s, e, corners, nodes, distinct)
// for every face to match, in increasing s, with the face's distinct nodes sorted. Writes the neighbour of every
// face visited (-1 where none) to neighbours, an array of numSurfaces entries.
template <int K, bool KeepsElement, class ForEachFace>
void MatchFaces(KeyLayout const& layout, size_t numFaces, ForEachFace&& forEachFace, int* neighbours,
                size_t numSurfaces)
{
    using Face = PackedFace<K, KeepsElement>;
    FacePartitions<Face> partitions(numFaces, layout.numPartitions);
    LongFaces longFaces;
    forEachFace([&](int s, int e, int corners, int const* nodes, int distinct) {
        if (!layout.Fits(nodes, distinct, corners))
        {
            longFaces.Add(s, e, corners, nodes, distinct);
            return;
        }
        Face* face = partitions.Add(layout.Partition(nodes[0]));
        if constexpr (K <= 4)
        {
            if (distinct == 3)
                return face->template PackSmall<3>(nodes, corners, s, e, layout);
            if (distinct == 4)
                return face->template PackSmall<4>(nodes, corners, s, e, layout);
        }
        face->Pack(nodes, distinct, corners, s, e, layout);
    });
    partitions.Finish();

    // A partition's faces are sorted by a hash of their keys, so that the faces of one key come together, each
    // key's faces from the highest surface down (the sort keeps the order of equal hashes, and the partition is
    // read from its last record back). Sorting moves 8-byte items (the hash above the record's store index) in
    // two counting passes of HASH_BITS / 2 bits. A group of equal hashes is nearly always the two faces of one
    // key or a single face, settled at once; any other group goes through the rule itself. Every branch of the
    // scan follows the mesh's shape rather than its numbering, so the loads of one group overlap those of the
    // next however the faces are numbered.
    using Partitions = FacePartitions<Face>;
    constexpr uint32_t BLOCK = Partitions::BLOCK;
    constexpr int HASH_BITS = 22;
    constexpr int DIGIT_BITS = HASH_BITS / 2;
    constexpr size_t DIGITS = size_t(1) << DIGIT_BITS;
    const Divider perElement(uint32_t(std::max(layout.facesPerElement, 1)));
    std::vector<uint64_t> items;
    std::vector<uint64_t> sorted;
    std::vector<uint32_t> low(DIGITS);
    std::vector<uint32_t> high(DIGITS);
    GroupMatcher<Face> group(partitions, perElement, neighbours);
    // A partition whose surfaces span more than DIRECT_SPAN entries (16 MB) has its entries written once every
    // partition is matched (see DeferredEntries); the others, those of a numbering that follows the mesh or of a
    // block small enough for the entries fetched ahead to keep up, are written as they are matched.
    constexpr int DIRECT_SPAN = 1 << 22;
    std::unique_ptr<DeferredEntries> deferred;
    for (size_t p = 0; p < layout.numPartitions; ++p)
    {
        size_t numBlocks = 0;
        uint32_t const* blocks = partitions.Blocks(p, &numBlocks); // the last one first
        if (numBlocks == 0)
            continue;
        const uint32_t lastSize = partitions.LastBlockSize(p);
        const size_t count = numBlocks * BLOCK - (BLOCK - lastSize);
        items.resize(count);
        sorted.resize(count);
        std::fill(low.begin(), low.end(), 0);
        std::fill(high.begin(), high.end(), 0);
        size_t place = 0;
        for (size_t b = 0; b < numBlocks; ++b)
        {
            const uint32_t first = blocks[b] * BLOCK;
            // The next block is fetched while this one is read.
            if (b + 1 < numBlocks)
                partitions.PrefetchBlock(blocks[b + 1]);
            for (uint32_t i = b == 0 ? lastSize : BLOCK; i-- > 0;)
            {
                const uint64_t hash = partitions.Record(first + i).Hash() >> (64 - HASH_BITS);
                ++low[hash & (DIGITS - 1)];
                ++high[hash >> DIGIT_BITS];
                items[place++] = (hash << 32) | (first + i);
            }
        }
        uint32_t lowSum = 0;
        uint32_t highSum = 0;
        for (size_t d = 0; d < DIGITS; ++d)
        {
            const uint32_t lowCount = low[d];
            low[d] = lowSum;
            lowSum += lowCount;
            const uint32_t highCount = high[d];
            high[d] = highSum;
            highSum += highCount;
        }
        for (uint64_t item : items)
            sorted[low[(item >> 32) & (DIGITS - 1)]++] = item;
        for (uint64_t item : sorted)
            items[high[item >> (32 + DIGIT_BITS)]++] = item;

        // The faces came in increasing surface: the partition's first record holds its lowest, its last record
        // its highest.
        const int lowSurface = partitions.Record(blocks[numBlocks - 1] * BLOCK).Surface();
        const int highSurface = partitions.Record(blocks[0] * BLOCK + lastSize - 1).Surface();
        const bool direct = highSurface - lowSurface < DIRECT_SPAN;
        if (!direct && !deferred)
            deferred = std::make_unique<DeferredEntries>(numFaces, numSurfaces);
        auto write = [&](int surface, int neighbour) {
            if (direct)
                neighbours[surface] = neighbour;
            else
                deferred->Add(surface, neighbour);
        };

        // The records of the faces a little further on are fetched ahead, and where the entries are written
        // as they are matched, those entries too, at half the distance.
        constexpr size_t AHEAD = 64;
        auto record = [&](size_t i) -> Face const& { return partitions.Record(static_cast<uint32_t>(items[i])); };
        for (size_t i = 0; i < std::min(count, 2 * AHEAD); ++i)
            XQPrefetch(&record(i));
        for (size_t i = 0; direct && i < std::min(count, AHEAD); ++i)
            XQPrefetch(neighbours + record(i).Surface());
        for (size_t i = 0; i < count;)
        {
            const uint64_t hash = items[i] >> 32;
            size_t end = i + 1;
            while (end < count && items[end] >> 32 == hash)
                ++end;
            for (size_t ahead = i + AHEAD; ahead < std::min(count, end + AHEAD); ++ahead)
            {
                if (ahead + AHEAD < count)
                    XQPrefetch(&record(ahead + AHEAD));
                if (direct)
                    XQPrefetch(neighbours + record(ahead).Surface());
            }
            Face const& a = record(i);
            if (end - i == 1)
                write(a.Surface(), -1);
            else if (end - i == 2)
            {
                Face const& b = record(i + 1);
                const int elementA = a.Element(perElement);
                const int elementB = b.Element(perElement);
                const bool pair = a.SameKey(b) && elementA != elementB;
                write(a.Surface(), pair ? elementB : -1);
                write(b.Surface(), pair ? elementA : -1);
            }
            else
                group.Match(items.data() + i, end - i);
            i = end;
        }
    }
    if (deferred)
        deferred->WriteTo(neighbours);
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
    {
        m_noNeighbours = true;
        return;
    }
    // Kept so that GetElementSurfaceStart answers in constant time for mixed blocks. Built whole before the
    // block counts as computed: a block left without it when memory runs out is not computed at all.
    auto starts = std::make_unique<XQIntArray>();
    starts->Alloc(n, -1, true);
    int running = 0;
    for (int e = 0; e < n; ++e)
    {
        (*starts)[e] = running;
        running += GetNumElementSurfaces(e, GetElementType(e));
    }
    m_surfaceStarts = starts.release();
    m_noNeighbours = true;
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
        BuildNoNeighbourSurfaceStarts();
        return;
    }

    // The full face nodes of a surface, read straight from the connectivity and the type's face table; the
    // faces of polyhedra from their records.
    XQFEMElementDescription const* descriptions[XQFEM_NUM_ELEMENT_TYPES];
    for (int t = 0; t < XQFEM_NUM_ELEMENT_TYPES; ++t)
        descriptions[t] = &Desc(static_cast<XQFEMElementType>(t));
    auto validType = [](XQFEMElementType type) { return XQFEMIsValidElementType(type) ? type : XQFEM_NULL; };
    auto description = [&](XQFEMElementType type) { return descriptions[validType(type)]; };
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

    // Per type: its largest face (polyhedron faces count as hexagons there: a larger one is matched all the
    // same, by the slower path) and the corner count all its faces share (0: they differ).
    int typeFaceNodes[XQFEM_NUM_ELEMENT_TYPES];
    int typeCorners[XQFEM_NUM_ELEMENT_TYPES];
    for (int t = 0; t < XQFEM_NUM_ELEMENT_TYPES; ++t)
    {
        typeFaceNodes[t] = t == XQFEM_POLYHEDRONS ? 6 : 0;
        typeCorners[t] = t == XQFEM_POLYHEDRONS || descriptions[t]->m_numFaces == 0 ? 0
                                                                                    : descriptions[t]->m_faces[0].m_numNodes;
        for (int k = 0; k < descriptions[t]->m_numFaces; ++k)
        {
            const int corners = descriptions[t]->m_faces[k].m_numNodes;
            typeFaceNodes[t] = std::max(typeFaceNodes[t], corners);
            typeCorners[t] = corners == typeCorners[t] ? corners : 0;
        }
    }

    // Looked up before the work, so that nothing after it takes memory unless the time is logged.
    zrf::Logger* logger = NeighboursLogger();
    // Both arrays are built aside and taken on only once whole: where memory runs out on the way (the
    // exception goes to the caller), the block stays without neighbour information rather than holding entries
    // never written behind a flag that says they are.
    auto neighbourArray = std::make_unique<XQIntArray>();
    auto startArray = std::make_unique<XQIntArray>();
    auto takeArrays = [&] {
        m_neighbours = neighbourArray.release();
        m_surfaceStarts = startArray.release();
    };
    startArray->Alloc(n, -1, true);
    int* starts = startArray->GetData();
    int numSurfaces = 0;
    int numVolumeSurfaces = 0;
    int maxFaceNodes = 0;
    // The corner count every volume face of the block has (0: they differ), and whether every surface of the
    // block is a face to match.
    int blockCorners = -1;
    bool allMatched = true;
    const bool oneTableType = !m_types && m_singleType != XQFEM_POLYHEDRONS;
    if (oneTableType)
    {
        const XQFEMElementType type = validType(m_singleType);
        const int count = descriptions[type]->m_numFaces;
        for (int e = 0; e < n; ++e)
            starts[e] = count > 0 ? e * count : -1;
        numSurfaces = numVolumeSurfaces = n * count;
        maxFaceNodes = typeFaceNodes[type];
        blockCorners = typeCorners[type];
    }
    else
    {
        for (int e = 0; e < n; ++e)
        {
            const XQFEMElementType type = GetElementType(e);
            const int count = numFaces(e, type);
            starts[e] = count > 0 ? numSurfaces : -1;
            numSurfaces += count;
            if (!description(type)->m_volume || type == XQFEM_POLYHEDRONS)
                allMatched = allMatched && count == 0;
            if (description(type)->m_volume)
            {
                numVolumeSurfaces += count;
                maxFaceNodes = std::max(maxFaceNodes, typeFaceNodes[validType(type)]);
                if (count > 0)
                    blockCorners = blockCorners < 0 || blockCorners == typeCorners[validType(type)]
                                       ? typeCorners[validType(type)]
                                       : 0;
            }
        }
    }
    if (numSurfaces < 1)
    {
        takeArrays();
        return;
    }

    // Every face matched gets its entry from the matching; the others have no neighbour.
    neighbourArray->Alloc(numSurfaces, -1, true);
    int* neighbours = neighbourArray->GetData();
    if (!allMatched)
        std::fill(neighbours, neighbours + numSurfaces, -1);

    // Node offsets take as many bits as the connectivity's range needs. The partitions split that range so that
    // each holds about PARTITION_FACES faces, with at most MAX_PARTITIONS of them. The keys take as many words as
    // the largest face of the block needs (up to six; a larger face is matched by sorting).
    constexpr size_t PARTITION_FACES = 16384;
    constexpr size_t MAX_PARTITIONS = 1024;
    KeyLayout layout;
    const int numConnects = GetNumElementNodes(-1);
    if (numConnects > 0)
    {
        int const* connects = m_connects.GetData();
        int lo = connects[0];
        int hi = connects[0];
        for (int i = 1; i < numConnects; ++i)
        {
            lo = std::min(lo, connects[i]);
            hi = std::max(hi, connects[i]);
        }
        layout.lo = lo;
        layout.hi = hi;
    }
    const uint64_t span = uint64_t(int64_t(layout.hi) - int64_t(layout.lo));
    while (layout.bits < 32 && (span >> layout.bits) != 0)
        ++layout.bits;
    size_t partitions = 1;
    while (partitions < MAX_PARTITIONS && partitions * PARTITION_FACES < size_t(numVolumeSurfaces))
        partitions *= 2;
    while ((span >> layout.shift) >= partitions)
        ++layout.shift;
    layout.numPartitions = static_cast<size_t>(span >> layout.shift) + 1;
    if (blockCorners <= 0)
    {
        while ((1 << layout.cornerBits) <= maxFaceNodes)
            ++layout.cornerBits;
    }
    layout.PlaceFields(maxFaceNodes);
    if (oneTableType)
        layout.facesPerElement = description(m_singleType)->m_numFaces;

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
    // The same for a block of one table type whose faces all have Corners corners.
    auto forEachFaceOfOneType = [&](auto corners, auto&& visit) {
        constexpr int CORNERS = decltype(corners)::value;
        XQFEMElementDescription const& type = *description(m_singleType);
        std::vector<std::array<unsigned char, CORNERS>> local(type.m_numFaces);
        for (int k = 0; k < type.m_numFaces; ++k)
            std::copy(type.m_faces[k].m_nodes, type.m_faces[k].m_nodes + CORNERS, local[size_t(k)].begin());
        int const* connects = m_connects.GetData();
        int const* elementStarts = m_starts.GetData();
        int s = 0;
        for (int e = 0; e < n; ++e)
        {
            int const* nodes = connects + elementStarts[e];
            for (std::array<unsigned char, CORNERS> const& localFace : local)
            {
                int nodesOfFace[4]; // room for the four a key may be packed from
                for (int i = 0; i < CORNERS; ++i)
                    nodesOfFace[i] = nodes[localFace[size_t(i)]];
                visit(s++, e, CORNERS, nodesOfFace, MakeFaceKey(nodesOfFace, CORNERS));
            }
        }
    };
    auto match = [&](auto keyWords, auto&& forEachFace) {
        constexpr int K = decltype(keyWords)::value;
        if (layout.facesPerElement > 0)
            MatchFaces<K, false>(layout, size_t(numVolumeSurfaces), forEachFace, neighbours, size_t(numSurfaces));
        else
            MatchFaces<K, true>(layout, size_t(numVolumeSurfaces), forEachFace, neighbours, size_t(numSurfaces));
    };
    auto matchFaces = [&](auto&& forEachFace) {
        if (layout.keyWords == 2)
            match(std::integral_constant<int, 2>(), forEachFace);
        else if (layout.keyWords == 3)
            match(std::integral_constant<int, 3>(), forEachFace);
        else if (layout.keyWords == 4)
            match(std::integral_constant<int, 4>(), forEachFace);
        else
            match(std::integral_constant<int, 6>(), forEachFace);
    };
    if (oneTableType && blockCorners == 3)
        matchFaces([&](auto&& visit) { forEachFaceOfOneType(std::integral_constant<int, 3>(), visit); });
    else if (oneTableType && blockCorners == 4)
        matchFaces([&](auto&& visit) { forEachFaceOfOneType(std::integral_constant<int, 4>(), visit); });
    else
        matchFaces(forEachVolumeFace);
    // Taken on before the time is logged, which may take memory: the arrays are whole by now.
    takeArrays();
    ZRF_LOG_DEBUG(logger, zrf::String("ComputeNeighbourInformation(): time used: %2").arg(timer.time()));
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
    // Out of memory fails as a polygon that cannot be added does: the face set freed, false.
    try
    {
        return FillIFS(ifs, flags, mask, value, removeInnerSurfaces, firstOrder);
    }
    catch (std::bad_alloc const&)
    {
        ifs->Free();
        ZRF_LOG_ERROR(NeighboursLogger(), zrf::String("CreateIFS(): out of memory for the surface polygons of %1 elements")
                                              .arg(GetNumElements()));
        return false;
    }
}

bool XQDataFEMElements::FillIFS(XQIFS* ifs, unsigned char const* flags, unsigned char mask, unsigned char value,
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
