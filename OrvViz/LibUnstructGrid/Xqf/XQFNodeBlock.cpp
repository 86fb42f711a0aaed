/*
 * Keeps the node coordinates of a model, with optional IDs in a parallel array, and moves them
 * between file and memory. ParseBlock notes the count and the ID flag and passes over the values;
 * ReadBlock goes back to the block start and loads them by those two facts. Look-ups by ID go
 * through a sorted index that is built on demand and dropped when the arrays are set, extended or
 * freed. Blocks can also be filled in memory, and WriteBlock works from the arrays, not from the
 * parsed facts.
 */
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"

#include "LibUnstructGrid/Base/XQSortedIntArray.h"
#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFNarrowFloat.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"

#include <cstring>
#include <vector>

XQFNodeBlock::XQFNodeBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_withID(false)
    , m_parsedNumNodes(0)
    , m_countBacked(zrf::TS_UNDEFINED)
{
    SetType(XQF_NODES);
}

XQFNodeBlock::~XQFNodeBlock() = default;

XQString XQFNodeBlock::GetBlockInfo()
{
    XQString info = XQFBlock::GetBlockInfo();
    info += XQString::MakeFormWide(L"\nNum nodes: %d\nWith ID: %d", GetSize(), WithID() ? 1 : 0);
    return info;
}

bool XQFNodeBlock::ParseBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !SetBlockStart())
    {
        return false;
    }
    if (!parser->IsAsciiFile())
    {
        XQFNodeHeader header;
        parser->SetBytesRead(0);
        if (!parser->ReadOneInt(&header.m_headerSize) || !parser->ReadOneInt(&header.m_dataSize))
        {
            return false;
        }
        if (!ValidateHeaderSize(header.m_headerSize, 16))
        {
            return false;
        }
        if (!parser->ReadOneInt(&header.m_withID) || !parser->ReadOneInt(&header.m_numNodes) ||
            !SkipRestOfHeader(header.m_headerSize))
        {
            return false;
        }
        m_withID = header.m_withID == 1;
        if (header.m_numNodes < 0)
        {
            return Error("Illegal number of nodes.", ZRF_CODE_LOCATION);
        }
        if (!SkipDataSection(header.m_dataSize))
        {
            return false;
        }
        // In a raw file the section size bounds the count: 100 nodes need 1600 bytes with IDs and
        // 1200 without. The product is formed in 64 bits because a large count times 16 does not
        // fit an int. The stored size of a compressed section does not tell its inflated size, so
        // there the question stays open for GetBackedNumNodes.
        if (!parser->IsCompressedFile() &&
            static_cast<int64_t>(header.m_numNodes) * (m_withID ? 16 : 12) > header.m_dataSize)
        {
            return Error("The node count exceeds the data section.", ZRF_CODE_LOCATION);
        }
        m_parsedNumNodes = header.m_numNodes;
        m_countBacked = zrf::TS_UNDEFINED;
        SetParsed(true);
        return true;
    }

    m_parsedNumNodes = 0;
    XQString line;
    XQFBlockLine got = XQFBlockLine::Line;
    while ((got = XQFNextBlockLine(*parser, &line)) == XQFBlockLine::Line)
    {
        wchar_t const* text = ~line;
        // One flag serves the whole block, so the last option line decides how ReadBlock reads the
        // values.
        if (text[0] == L'%')
        {
            if (XQFFirstWordIs(text, "%NO_ID"))
            {
                m_withID = false;
            }
            else if (XQFFirstWordIs(text, "%WITH_ID"))
            {
                m_withID = true;
            }
            else
            {
                return Error("Unknown Identifier found in block.", ZRF_CODE_LOCATION);
            }
            continue;
        }
        // Fast parsing counts the lines without looking at their words, which leaves a malformed
        // line to ReadBlock.
        if (!parser->IsFastParsing())
        {
            int const words = XQFCountWords(text);
            if (m_withID && words != 4)
            {
                return Error("Error in node values. \nEach line must contain 4 values when using %WITH_ID", ZRF_CODE_LOCATION);
            }
            if (!m_withID && words != 3)
            {
                return Error("Error in node values. \nEach line must contain 3 values when using %NO_ID (default)",
                             ZRF_CODE_LOCATION);
            }
        }
        // Tested before the increment, which would overflow the int at this count.
        if (m_parsedNumNodes == 2147483647)
        {
            return Error("Too many nodes.", ZRF_CODE_LOCATION);
        }
        ++m_parsedNumNodes;
    }
    if (got == XQFBlockLine::Failed)
    {
        return false;
    }
    SetParsed(true);
    return true;
}

bool XQFNodeBlock::ReadBlock()
{
    if (IsRead())
    {
        return true;
    }
    XQFParser* parser = GetParser();
    if (!parser || !GotoBlockStart())
    {
        return false;
    }
    if (!SkipHeader())
    {
        return Error("Error skipping header", ZRF_CODE_LOCATION);
    }
    // A block without nodes opens no data section and still counts as loaded.
    if (m_parsedNumNodes > 0)
    {
        // The section holds the nodes (each with its ID) and nothing more.
        if (!parser->StartReadDataBlock(GetDataSectionSize(), nullptr,
                                        static_cast<int64_t>(m_parsedNumNodes) * (m_withID ? 16 : 12)))
        {
            ZRF_LOG_ERROR(GetLogger(), zrf::String("Error reading start of data block"));
            return false;
        }
        bool const ok = ReadData(&m_nodes, m_parsedNumNodes, m_withID ? &m_ids : nullptr);
        // The section is closed whether or not the values came through; after that a failure frees
        // both arrays, so that no partly filled block stays behind.
        parser->FinishReadDataBlock();
        m_countBacked = ok ? zrf::TS_TRUE : zrf::TS_FALSE;
        if (!ok)
        {
            m_nodes.Free();
            m_ids.Free();
            return Error("Error reading node values", ZRF_CODE_LOCATION);
        }
        // The ID index is built on the first look-up by ID: loading a part does not need it.
    }
    SetRead(true);
    return true;
}

// A compressed block is the one case that needs a read: if its header claims 1000 nodes and the
// section holds 500, ReadBlock fails and the answer is -1. The outcome is kept in m_countBacked,
// so a later call does not inflate the section again.
int XQFNodeBlock::GetBackedNumNodes()
{
    XQFParser* parser = GetParser();
    if (!IsParsed())
    {
        return m_nodes.GetNumItems();
    }
    if (m_parsedNumNodes == 0 || !parser || parser->IsAsciiFile() || !parser->IsCompressedFile())
    {
        return m_parsedNumNodes;
    }
    if (m_countBacked == zrf::TS_UNDEFINED)
    {
        // Only the inflated section tells whether the header's count is there; its stream is inflated no
        // further than that count needs.
        bool const wasRead = IsRead();
        bool const read = ReadBlock();
        // Frees just what this call loaded; a block that was in memory before keeps its arrays, to
        // which callers may hold pointers from GetNodes.
        if (!wasRead && read)
        {
            FreeBlock();
        }
        m_countBacked = read ? zrf::TS_TRUE : zrf::TS_FALSE;
    }
    return m_countBacked == zrf::TS_TRUE ? m_parsedNumNodes : -1;
}

// The index gives a sorted view while m_ids keeps its own order, because ids[i] belongs to
// nodes[i]. Sorting must come before the first IndexBinSearch.
void XQFNodeBlock::BuildIndex()
{
    m_index = std::make_unique<XQSortedIntArray>(&m_ids);
    m_index->IndexSort();
}

bool XQFNodeBlock::WriteBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !WriteHeader())
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    int const numNodes = m_nodes.GetNumItems();
    bool const withIDs = m_ids.GetNumItems() > 0;
    if (withIDs && m_ids.GetNumItems() != numNodes)
    {
        return Error("Num IDs differs from num. nodes", ZRF_CODE_LOCATION);
    }
    XQVector const* nodes = m_nodes.GetData();
    int const* ids = m_ids.GetData();
    if (parser->IsAsciiFile())
    {
        if (withIDs && !parser->WriteLine(XQString(L"%WITH_ID")))
        {
            return false;
        }
        for (int i = 0; i < numNodes; ++i)
        {
            bool const ok = withIDs ? parser->WriteLineForm(L"%d %g %g %g", ids[i], nodes[i].x, nodes[i].y, nodes[i].z)
                                    : parser->WriteLineForm(L"%g %g %g", nodes[i].x, nodes[i].y, nodes[i].z);
            if (!ok)
            {
                return false;
            }
        }
        return WriteEOB();
    }

    int const recordBytes = withIDs ? 16 : 12;
    // The limit is tested in 64 bits before the product goes into the int field of the header.
    if (static_cast<int64_t>(numNodes) * recordBytes > XQF_MAX_SECTION_SIZE)
    {
        return Error("Too many nodes for one block.", ZRF_CODE_LOCATION);
    }
    XQFNodeHeader header;
    header.m_dataSize = numNodes * recordBytes;
    header.m_withID = withIDs ? 1 : 0;
    header.m_numNodes = numNodes;
    // The data section is staged before the header is written, because the header needs the stored
    // size, which FinishWriteDataBlock reports. The header words then go out first and
    // WriteDataBlock puts the section behind them.
    if (!parser->StartWriteDataBlock(header.m_dataSize))
    {
        return false;
    }
    // Records go out in chunks through one staging buffer of 32-bit words: one bulk write per chunk.
    constexpr int CHUNK = 4096;
    int const wordsPerNode = recordBytes / 4;
    std::vector<int> words(static_cast<size_t>(CHUNK) * wordsPerNode);
    bool ok = true;
    for (int start = 0; ok && start < numNodes; start += CHUNK)
    {
        // The last chunk takes the remainder: 10000 nodes go out as 4096, 4096 and 1808.
        int const count = numNodes - start < CHUNK ? numNodes - start : CHUNK;
        int* out = words.data();
        for (int k = 0; k < count; ++k)
        {
            if (withIDs)
            {
                *out++ = ids[start + k];
            }
            XQVector const& p = nodes[start + k];
            float const xyz[3] = {XQFNarrowToFloat(p.x), XQFNarrowToFloat(p.y), XQFNarrowToFloat(p.z)};
            // The floats are copied as bit patterns, so IDs and coordinates can share one int
            // buffer without an aliasing cast.
            std::memcpy(out, xyz, sizeof(xyz));
            out += 3;
        }
        ok = parser->WriteInts(words.data(), count * wordsPerNode);
    }
    int dataSize = 0;
    if (!parser->FinishWriteDataBlock(&dataSize))
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Error writing data block to file"));
        return false;
    }
    if (!ok)
    {
        parser->WriteDataBlock();
        return false;
    }
    header.m_dataSize = dataSize;
    if (!parser->Write(header.m_headerSize) || !parser->Write(header.m_dataSize) || !parser->Write(header.m_withID) ||
        !parser->Write(header.m_numNodes))
    {
        return false;
    }
    if (!parser->WriteDataBlock())
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    return WriteEOB();
}

int XQFNodeBlock::GetSize()
{
    return m_nodes.GetNumItems();
}

void XQFNodeBlock::FreeBlock()
{
    m_nodes.Free();
    m_ids.Free();
    m_index.reset();
    SetRead(false);
}

bool XQFNodeBlock::WithID() const
{
    if (IsParsed() && !IsRead())
    {
        return m_withID;
    }
    // Room alone counts too: in a block built in memory, Allocate(n, true) makes the answer true
    // before the first AddNode.
    return m_ids.GetNumItems() > 0 || m_ids.GetNumAllocated() > 0;
}

int XQFNodeBlock::GetNodeIndex(int id)
{
    if (WithID())
    {
        if (m_ids.GetNumItems() == 0)
        {
            return -1;
        }
        if (!m_index)
        {
            // IDs set in memory get their index on first use.
            BuildIndex();
        }
        // For the IDs 30, 10, 20 a look-up of 10 gives node 1.
        return m_index->IndexBinSearch(id);
    }
    return id < GetSize() ? id : -1;
}

void XQFNodeBlock::Allocate(int n, bool withIDs)
{
    if (n < 1)
    {
        return;
    }
    m_nodes.Alloc(n, -1, false);
    if (withIDs)
    {
        m_ids.Alloc(n, -1, false);
    }
    m_index.reset();
}

// Both capacities are tested before anything is appended, so a refused node leaves the two arrays
// as they were. A negative ID appends the node alone; a block that mixes both kinds ends up with
// arrays of different length, which WriteBlock refuses.
bool XQFNodeBlock::AddNode(XQVector const& position, int id)
{
    if (m_nodes.GetNumItems() >= m_nodes.GetNumAllocated())
    {
        return false;
    }
    if (id >= 0)
    {
        if (m_ids.GetNumItems() >= m_ids.GetNumAllocated())
        {
            return false;
        }
        m_ids.Add(id);
    }
    m_nodes.Add(position);
    m_index.reset();
    return true;
}

void XQFNodeBlock::SetNodes(float const* xyz, int n, int const* ids)
{
    if (!xyz || n < 1)
    {
        return;
    }
    m_nodes.CopyData(xyz, n, 0);
    if (ids)
    {
        m_ids.CopyData(ids, n, 0);
    }
    m_index.reset();
}

bool XQFNodeBlock::SetNodes(XQVectorArray const& nodes, XQIntArray const* ids)
{
    m_nodes = nodes;
    if (ids)
    {
        m_ids = *ids;
    }
    else
    {
        // IDs left from earlier nodes would otherwise be taken for those of the new ones.
        m_ids.Free();
    }
    m_index.reset();
    return true;
}
