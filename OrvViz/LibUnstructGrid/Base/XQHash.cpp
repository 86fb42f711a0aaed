/*
 * Builds the chains of the hash and the element storage behind them. Init or InitSized drops the
 * former contents, sets up the chain heads and reserves element blocks; Insert then fills the
 * blocks slot by slot and links each element into its chain. Elements stay at their address until
 * Clean, so next pointers remain valid while blocks are added, though a sized table may relink
 * them during an Insert.
 */
#include "LibUnstructGrid/Base/XQHash.h"

#include "LibUnstructGrid/Base/XQIntArray.h"

#include "LibCore/zrfAssert.h"

#include <memory>

namespace
{

constexpr int HASH_BLOCK_SIZE = 10000;

} // namespace

XQHash::XQHash()
    : m_buckets(nullptr)
    , m_numSlots(0)
    , m_shift(-1)
    , m_blocks()
    , m_blockSize(HASH_BLOCK_SIZE)
    , m_numElements(0)
    , m_numBuckets(0)
    , m_numExpected(0)
    , m_currentBlock(0)
    , m_currentSlot(0)
{
}

XQHash::~XQHash()
{
    Clean();
}

void XQHash::Clean()
{
    for (Block const& block : m_blocks)
    {
        delete[] block.elements;
    }
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    delete[] m_buckets;
    m_buckets = nullptr;
    m_numSlots = 0;
    m_shift = -1;
    m_numElements = 0;
    m_numBuckets = 0;
    m_numExpected = 0;
    m_currentBlock = 0;
    m_currentSlot = 0;
}

void XQHash::Init(int expected, int buckets)
{
    // Also puts m_shift back to -1, which makes Slot use the bucket number itself as the head
    // index.
    Clean();
    m_numBuckets = buckets > 0 ? buckets : 0;
    m_numExpected = expected;
    if (m_numBuckets > 0)
    {
        m_buckets = new XQHashElement*[m_numBuckets]();
        m_numSlots = m_numBuckets;
    }
    Reserve(expected);
}

void XQHash::InitSized(int expected, int buckets)
{
    Clean();
    m_numBuckets = buckets > 0 ? buckets : 0;
    m_numExpected = expected;
    if (m_numBuckets == 0)
    {
        return;
    }
    // Two heads per expected value at least, and at most about one per bucket.
    int bits = 4;
    // For 1000 expected values and 1000000 buckets, bits goes from 4 to 11, the first power of two
    // not below 2000, giving 2048 heads. The limit of 30 keeps 1 << bits within int.
    while (bits < 30 && (int64_t(1) << bits) < 2 * static_cast<int64_t>(expected) &&
           (int64_t(1) << bits) < m_numBuckets)
    {
        ++bits;
    }
    m_numSlots = 1 << bits;
    m_shift = 32 - bits;
    m_buckets = new XQHashElement*[m_numSlots]();
    Reserve(expected);
}

void XQHash::Reserve(int expected)
{
    if (expected > 0)
    {
        // 25000 expected values give 24999 / 10000 + 1 = 3 blocks, the last of 24999 % 10000 + 1 =
        // 5000 elements; 20000 give two full blocks and no empty third.
        int const numBlocks = (expected - 1) / m_blockSize + 1;
        m_blocks.reserve(static_cast<size_t>(numBlocks));
        for (int b = 0; b < numBlocks; ++b)
        {
            AddBlock(b + 1 < numBlocks ? m_blockSize : (expected - 1) % m_blockSize + 1);
        }
    }
}

void XQHash::Insert(int bucket, int value)
{
    ZRF_ASSERT_RETURN(bucket >= 0 && bucket < m_numBuckets);
    // The last pre-allocated block may be shorter than a full block; once it is full, further values go
    // into new full-size blocks.
    if (m_currentBlock < static_cast<int>(m_blocks.size()) && m_currentSlot >= m_blocks[m_currentBlock].size)
    {
        ++m_currentBlock;
        m_currentSlot = 0;
    }
    if (m_currentBlock == static_cast<int>(m_blocks.size()))
    {
        AddBlock(m_blockSize);
    }
    XQHashElement& element = m_blocks[m_currentBlock].elements[m_currentSlot++];
    element.value = value;
    element.bucket = bucket;
    XQHashElement*& head = m_buckets[Slot(bucket)];
    element.next = head;
    head = &element;
    ++m_numElements;
    // Doubles once chains hold more than two values on average: 2048 heads grow at the 4097th
    // value. A table with one head per bucket has m_shift -1 and never grows.
    if (m_shift > 2 && m_numSlots < m_numBuckets && m_numElements > 2 * m_numSlots)
    {
        GrowTable();
    }
}

void XQHash::GrowTable()
{
    delete[] m_buckets;
    m_buckets = nullptr;
    --m_shift;
    m_numSlots *= 2;
    m_buckets = new XQHashElement*[m_numSlots]();
    // Elements in insertion order: each goes to the head of its chain, so chains stay newest first.
    int left = m_numElements;
    for (Block const& block : m_blocks)
    {
        // The count in left ends the walk at the last inserted value; unfilled elements carry
        // bucket 0 by default and would be linked in as values. Following the blocks, not the
        // chains, allows next to be overwritten on the way.
        for (int i = 0; i < block.size && left > 0; ++i, --left)
        {
            XQHashElement& element = block.elements[i];
            XQHashElement*& head = m_buckets[Slot(element.bucket)];
            element.next = head;
            head = &element;
        }
    }
}

bool XQHash::GetBucketValues(int bucket, XQIntArray* values) const
{
    if (!values)
    {
        return false;
    }
    values->SetNumItems(0);
    for (XQHashElement const* e = GetBucket(bucket); e; e = e->next)
    {
        values->AddGrow(e->value);
    }
    return true;
}

int XQHash::GetBlockSize(int block) const
{
    return block >= 0 && block < static_cast<int>(m_blocks.size()) ? m_blocks[block].size : 0;
}

void XQHash::AddBlock(int size)
{
    // Held by the unique_ptr until push_back has succeeded, so the array is freed if the vector
    // throws.
    std::unique_ptr<XQHashElement[]> elements(new XQHashElement[size]);
    m_blocks.push_back(Block{elements.get(), size});
    elements.release();
}
