#pragma once

#include <cstdint>
#include <vector>

class XQIntArray;

/// One entry of a bucket chain of XQHash.
struct XQHashElement
{
    /// Value 0, bucket 0, no successor.
    XQHashElement() : value(0), bucket(0), next(nullptr) {}

    /// The stored value.
    int value;
    /// The bucket the value was inserted into.
    int bucket;
    /// The next element of the same chain (inserted earlier); null at the end. Chains of a table set up
    /// with InitSized may hold other buckets' values too: walk them with XQHash::GetNext.
    XQHashElement* next;
};

/// Chained integer hash whose bucket index the caller computes: values that may match each other are put
/// into the same bucket and compared bucket by bucket. Elements come from blocks of 10000 in insertion
/// order; a bucket's chain lists its values from the most recently inserted to the first.
///
/// Init keeps one chain head per bucket. InitSized keeps a table sized by the expected number of values
/// instead (grown as values come), for a large bucket range of which few buckets are used: its chains are
/// shared by several buckets, and GetBucket / GetNext skip the values of other buckets.
class XQHash
{
public:
    /// No buckets, no blocks.
    XQHash();
    /// Frees every block and the bucket heads.
    ~XQHash();
    XQHash(XQHash const&) = delete;
    XQHash& operator=(XQHash const&) = delete;

    /// Frees everything and sets the counts to 0.
    void Clean();
    /// Forgets all values, allocates buckets empty chains (none for buckets <= 0) and pre-allocates room
    /// for expected values (none for expected <= 0). More values than expected may still be inserted.
    void Init(int expected, int buckets);
    /// Like Init, with a table of chain heads sized by the expected number of values rather than one head
    /// per bucket: only the table is cleared, whatever the bucket range.
    void InitSized(int expected, int buckets);
    /// Puts value at the head of the bucket's chain. A bucket outside 0..buckets-1 is an assertion failure
    /// and the value is dropped.
    void Insert(int bucket, int value);
    /// Empties values and appends the bucket's values in chain order; false for a null array.
    bool GetBucketValues(int bucket, XQIntArray* values) const;

    /// First (most recent) element of a bucket, or null for an empty or invalid bucket.
    XQHashElement const* GetBucket(int bucket) const
    {
        return bucket >= 0 && bucket < m_numBuckets ? Match(m_buckets[Slot(bucket)], bucket) : nullptr;
    }
    /// The element of the same bucket inserted before this one, or null.
    static XQHashElement const* GetNext(XQHashElement const* element) { return Match(element->next, element->bucket); }
    /// Number of buckets given to Init.
    int GetNumBuckets() const { return m_numBuckets; }
    /// Number of values inserted since Init.
    int GetNumElements() const { return m_numElements; }
    /// Number of values announced to Init.
    int GetNumExpected() const { return m_numExpected; }
    /// Number of element blocks allocated.
    int GetNumBlocks() const { return static_cast<int>(m_blocks.size()); }
    /// Number of elements of a block, or 0 for an invalid block.
    int GetBlockSize(int block) const;

private:
    struct Block
    {
        XQHashElement* elements;
        int size;
    };

    // Appends a zero-filled block of size elements.
    void AddBlock(int size);
    // Pre-allocates room for expected values.
    void Reserve(int expected);
    // Chain head index of a bucket. A sized table takes the low bits, so that buckets near each other (the
    // nodes a surface passes in turn) keep their heads near each other.
    int Slot(int bucket) const { return m_shift < 0 ? bucket : bucket & (m_numSlots - 1); }
    // The element itself or the first later one in its chain that belongs to the bucket.
    static XQHashElement const* Match(XQHashElement const* element, int bucket)
    {
        while (element && element->bucket != bucket)
        {
            element = element->next;
        }
        return element;
    }
    // Sized table: doubles the heads and relinks every value, keeping chain order.
    void GrowTable();

    // Chain heads: one per bucket, or m_numSlots of a sized table.
    XQHashElement** m_buckets;
    int m_numSlots;
    // Sized table: 32 - log2(m_numSlots); -1 for one head per bucket.
    int m_shift;
    std::vector<Block> m_blocks;
    int m_blockSize;
    int m_numElements;
    int m_numBuckets;
    int m_numExpected;
    // Block and slot that receive the next value.
    int m_currentBlock;
    int m_currentSlot;
};
