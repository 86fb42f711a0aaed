/*
 * Reads the items block in two stages. ParseBlock takes the five record counts from the header,
 * checks them against the size of the data section and skips that section; ReadBlock later goes
 * back for the records, using the stored counts. The getters return null until ReadBlock has
 * succeeded, and FreeBlock returns the block to the parsed state, from which it can be read again.
 */
#include "LibUnstructGrid/XqfReader/XQFItemsBlock.h"

#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <climits>
#include <cstdint>

namespace
{

constexpr char const* ITEMS_ASCII_MESSAGE = "ASCII version of Items Block is not implemented yet.";

// Record sizes of the five kinds, in file order.
constexpr int ITEM_RECORD_SIZES[5] = {44, 8, 44, 12, 12};

// Sums count times record size over the five kinds, in 64 bits because the counts come from the
// file. Counts of 1, 2, 0, 0 and 1 give 44 + 16 + 12 = 72 bytes.
int64_t ItemsMinimumBytes(int const* counts)
{
    int64_t bytes = 0;
    for (int k = 0; k < 5; ++k)
    {
        bytes += int64_t{counts[k]} * ITEM_RECORD_SIZES[k];
    }
    return bytes;
}

// Reads count records of one kind, each of exactly its record size.
template <class Record>
bool ReadItemRecords(XQFParser& parser, std::vector<Record>& records, int count, char const* sizeMessage)
{
    int const recordSize = XQFRecordSize<Record>();
    records.assign(static_cast<size_t>(count), Record());
    for (Record& record : records)
    {
        int size = 0;
        if (!XQFOlderSettings::ReadRecordSize(parser, &size))
        {
            return false;
        }
        // Each record is preceded by its own size. A different size means the records that follow
        // would be read from the wrong position, so reading stops here.
        if (size != recordSize)
        {
            return XQFOlderSettings::Fail(sizeMessage);
        }
        if (!XQFOlderSettings::ReadRecordFields(parser, record, recordSize, size))
        {
            return false;
        }
    }
    return true;
}

template <class Record>
Record const* ItemAt(std::vector<Record> const& records, bool read, int count, int i)
{
    return read && i >= 0 && i < count && static_cast<size_t>(i) < records.size() ? &records[static_cast<size_t>(i)]
                                                                                   : nullptr;
}

} // namespace

XQFItemsBlock::XQFItemsBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_numCutPlanes(0)
    , m_numIsoSurfaces(0)
    , m_numParticleTraces(0)
    , m_numTraces(0)
    , m_numNodePlots(0)
{
    SetType(XQF_ITEMS);
}

XQFItemsBlock::~XQFItemsBlock() = default;

bool XQFItemsBlock::ParseBlock()
{
    XQFItemsHeader header;
    int counts[5] = {0, 0, 0, 0, 0};
    if (!XQFOlderSettings::ParseHeader(*this, ITEMS_ASCII_MESSAGE, header.m_headerSize, counts, 5, &header.m_dataSize))
    {
        return false;
    }
    // ReadItemRecords casts the counts to size_t, where a negative one would turn into an enormous
    // allocation.
    for (int count : counts)
    {
        if (count < 0)
        {
            return XQFOlderSettings::Fail("Illegal number of records.");
        }
    }
    // A compressed section holds more bytes than it stores; its records are checked when it is read.
    int64_t const available = GetParser()->IsCompressedFile() ? INT64_MAX : header.m_dataSize;
    if (!XQFOlderSettings::CheckRecordBytes(*this, ItemsMinimumBytes(counts), available) ||
        !SkipDataSection(header.m_dataSize))
    {
        return false;
    }
    // The members are set after the checks have passed, so a failed parse leaves the earlier
    // counts in place.
    m_numCutPlanes = counts[0];
    m_numIsoSurfaces = counts[1];
    m_numParticleTraces = counts[2];
    m_numTraces = counts[3];
    m_numNodePlots = counts[4];
    SetParsed(true);
    return true;
}

bool XQFItemsBlock::ReadBlock()
{
    if (IsRead())
    {
        return true;
    }
    int bytes = 0;
    // Every record has exactly the size of its kind: the section holds them and nothing more.
    int const counts[5] = {m_numCutPlanes, m_numIsoSurfaces, m_numParticleTraces, m_numTraces, m_numNodePlots};
    if (!XQFOlderSettings::StartRecords(*this, ITEMS_ASCII_MESSAGE, &bytes, ItemsMinimumBytes(counts)))
    {
        return false;
    }
    XQFParser& parser = *GetParser();
    // The kinds lie one after the other in the file, so the order of these calls must match it.
    // The first failure stops the chain. The byte check comes first, before the vectors are sized
    // from the counts.
    bool const ok = XQFOlderSettings::CheckRecordBytes(*this, ItemsMinimumBytes(counts), bytes) &&
                    ReadItemRecords(parser, m_cutPlanes, m_numCutPlanes, "Wrong size of Cutplane struct.") &&
                    ReadItemRecords(parser, m_isoSurfaces, m_numIsoSurfaces, "Wrong size of Iso Surface struct.") &&
                    ReadItemRecords(parser, m_particleTraces, m_numParticleTraces,
                                    "Wrong size of Particle Traces struct.") &&
                    ReadItemRecords(parser, m_traces, m_numTraces, "Wrong size of Trace struct.") &&
                    ReadItemRecords(parser, m_nodePlots, m_numNodePlots, "Wrong size of Node Plot struct.");
    // Runs whether or not the records were good, so that a started read is also ended after a
    // failure.
    parser.FinishReadDataBlock();
    if (!ok)
    {
        // Drops the kinds that were read before the failure, so no partly filled block remains.
        FreeBlock();
        return false;
    }
    SetRead(true);
    return true;
}

bool XQFItemsBlock::WriteBlock()
{
    return XQFOlderSettings::Fail("XQFItemsBlock::WriteBlock, not implemented yet.");
}

int XQFItemsBlock::GetSize()
{
    // The counts come from the file: their sum is taken in 64 bits and stops at the largest int.
    int64_t const total =
        int64_t{m_numCutPlanes} + m_numIsoSurfaces + m_numParticleTraces + m_numTraces + m_numNodePlots;
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

void XQFItemsBlock::FreeBlock()
{
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<XQFItemCutplane>().swap(m_cutPlanes);
    std::vector<XQFItemIsoSurface>().swap(m_isoSurfaces);
    std::vector<XQFItemParticeTrace>().swap(m_particleTraces);
    std::vector<XQFItemTrace>().swap(m_traces);
    std::vector<XQFItemNodePlot>().swap(m_nodePlots);
    SetRead(false);
}

XQFItemCutplane const* XQFItemsBlock::GetCutPlane(int i) const
{
    return ItemAt(m_cutPlanes, IsRead(), m_numCutPlanes, i);
}

XQFItemIsoSurface const* XQFItemsBlock::GetIsoSurface(int i) const
{
    return ItemAt(m_isoSurfaces, IsRead(), m_numIsoSurfaces, i);
}

XQFItemParticeTrace const* XQFItemsBlock::GetParticleTrace(int i) const
{
    return ItemAt(m_particleTraces, IsRead(), m_numParticleTraces, i);
}

XQFItemTrace const* XQFItemsBlock::GetTrace(int i) const
{
    return ItemAt(m_traces, IsRead(), m_numTraces, i);
}

XQFItemNodePlot const* XQFItemsBlock::GetNodePlot(int i) const
{
    return ItemAt(m_nodePlots, IsRead(), m_numNodePlots, i);
}
