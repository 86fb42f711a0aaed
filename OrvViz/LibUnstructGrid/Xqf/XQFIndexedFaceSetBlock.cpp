#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"

#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFPartTextOptions.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"

#include <climits>
#include <cstring>
#include <vector>

namespace
{

constexpr int IFS_MIN_HEADER_SIZE = 116;

inline int LoadInt(unsigned char const* p, bool swap)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return static_cast<int>(swap ? __builtin_bswap32(v) : v);
}

void AppendIFSInt(std::vector<wchar_t>& line, int value)
{
    wchar_t digits[16];
    int n = 0;
    unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    do
    {
        digits[n++] = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0)
    {
        line.push_back(L'-');
    }
    while (n > 0)
    {
        line.push_back(digits[--n]);
    }
    line.push_back(L' ');
}

} // namespace

XQFIndexedFaceSetBlock::XQFIndexedFaceSetBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_partID(-1)
    , m_nodeBlockID(0)
    , m_withID(false)
    , m_parsedNumPolygons(0)
    , m_parsedNumCorners(0)
    , m_nodeMapping(zrf::TS_FALSE)
{
    SetType(XQF_INDEXEDFACESET);
}

XQFIndexedFaceSetBlock::~XQFIndexedFaceSetBlock() = default;

XQString XQFIndexedFaceSetBlock::GetBlockInfo()
{
    XQString info = XQFBlock::GetBlockInfo();
    info += XQString::MakeFormWide(L"\nName: %ls\nPart ID: %d", ~m_name, m_partID);
    return info;
}

void XQFIndexedFaceSetBlock::SetColor(XQRGBColor const& color)
{
    if (!m_color)
    {
        m_color = std::make_unique<XQRGBColor>();
    }
    *m_color = color;
}

XQString XQFIndexedFaceSetBlock::GetName() const
{
    return m_name.IsEmpty() ? m_description : m_name;
}

bool XQFIndexedFaceSetBlock::ParseBlock()
{
    XQFParser* parser = GetParser();
    m_nodeMapping = zrf::TS_UNDEFINED;
    if (!parser || !SetBlockStart())
    {
        return false;
    }
    if (!(parser->IsAsciiFile() ? ParseText() : ParseBinary()))
    {
        return false;
    }
    if (m_nodeBlockID < 0)
    {
        return Error("No valid node block is referenced in the header of *INDEXEDFACESET.", ZRF_CODE_LOCATION);
    }
    SetParsed(true);
    return true;
}

bool XQFIndexedFaceSetBlock::ParseBinary()
{
    XQFParser* parser = GetParser();
    XQFIndexedFaceSetHeader header;
    if (!XQFReadHeader(*this, header, IFS_MIN_HEADER_SIZE))
    {
        return false;
    }
    m_description = header.m_name.m_text;
    m_nodeBlockID = header.m_nodeBlockID;
    if (header.m_color[0] >= 0.0f)
    {
        SetColor(XQRGBColor(header.m_color[0], header.m_color[1], header.m_color[2]));
    }
    m_withID = header.m_withID == 1;
    m_partID = header.m_partID;
    m_nodeMapping = header.m_nodeMapping == 0 ? zrf::TS_FALSE : (header.m_nodeMapping == 1 ? zrf::TS_TRUE : zrf::TS_UNDEFINED);
    // Every polygon holds at least one corner; corners and IDs are 4 bytes each.
    int64_t const bytes = 4 * (static_cast<int64_t>(header.m_numCorners) + (m_withID ? header.m_numPolygons : 0));
    if (!SkipDataSection(header.m_dataSize))
    {
        return false;
    }
    if (header.m_numPolygons < 0 || header.m_numCorners < header.m_numPolygons ||
        (!parser->IsCompressedFile() && bytes > header.m_dataSize))
    {
        return Error("Illegal polygon or corner count.", ZRF_CODE_LOCATION);
    }
    m_parsedNumPolygons = header.m_numPolygons;
    m_parsedNumCorners = header.m_numCorners;
    return true;
}

bool XQFIndexedFaceSetBlock::ParseText()
{
    XQFParser* parser = GetParser();
    XQFPartTextOptions options;
    options.m_name = &m_name;
    options.m_description = &m_description;
    options.m_nodeBlockID = &m_nodeBlockID;
    options.m_partID = &m_partID;
    options.m_withID = &m_withID;
    options.m_nodeMapping = &m_nodeMapping;
    options.m_setColor = [this](XQRGBColor const& color) { SetColor(color); };
    options.m_missingNodeIDMessage = "No node block ID specified in %NODES. Missing #ID.";
    options.m_unknownOptionMessage = "Illegal token found";
    options.m_noDataMessage = "No data in indexed face set block.";
    XQString line;
    bool endOfFile = false;
    if (!options.Read(*this, *parser, &line, &endOfFile))
    {
        return false;
    }
    int64_t polygons = 0;
    int64_t corners = 0;
    while (!endOfFile)
    {
        wchar_t const* text = ~line;
        if (text[0] == L'*')
        {
            parser->SetPendingLine();
            break;
        }
        if (text[0] == L'%')
        {
            return Error("A directive (%XX) was found in the data section.", ZRF_CODE_LOCATION);
        }
        int const words = XQFCountWords(text) - (m_withID ? 1 : 0);
        if (words < 1)
        {
            return Error("A polygon line holds no corners.", ZRF_CODE_LOCATION);
        }
        ++polygons;
        corners += words;
        if (corners > INT_MAX)
        {
            return Error("Too many polygon corners.", ZRF_CODE_LOCATION);
        }
        if (!parser->ReadLine(&line))
        {
            return false;
        }
        endOfFile = (~line)[0] == L'\0';
    }
    m_parsedNumPolygons = static_cast<int>(polygons);
    m_parsedNumCorners = static_cast<int>(corners);
    return true;
}

bool XQFIndexedFaceSetBlock::ReadBlock()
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
    bool ok = parser->IsAsciiFile() ? ReadText() : ReadBinary();
    if (ok)
    {
        XQFBlock const* nodes = parser->GetBlock(XQF_NODES, m_nodeBlockID);
        if (!nodes)
        {
            ok = Error(zrf::String("IFS block #") + zrf::String(GetID()) + zrf::String(" refers to node block #") +
                           zrf::String(m_nodeBlockID) + zrf::String(". The node block is not found."),
                       ZRF_CODE_LOCATION);
        }
        else if (!CornersAreUserIDs() && m_corners.GetNumItems() > 0 &&
                 !OneBasedToZeroBased(m_corners.GetData(), m_corners.GetNumItems()))
        {
            ZRF_LOG_ERROR(GetLogger(), zrf::String("Inconsistent data. Illegal one based indices"));
            ok = false;
        }
    }
    if (!ok)
    {
        FreeBlock();
        return false;
    }
    SetRead(true);
    return true;
}

bool XQFIndexedFaceSetBlock::ReadText()
{
    XQFParser* parser = GetParser();
    if (!CheckItemCount(m_parsedNumCorners, 1, "Illegal polygon or corner count."))
    {
        return false;
    }
    m_corners.Alloc(m_parsedNumCorners, -1, false);
    m_starts.Alloc(m_parsedNumPolygons, -1, false);
    if (m_withID)
    {
        m_ids.Alloc(m_parsedNumPolygons, -1, false);
    }
    XQString line;
    for (;;)
    {
        if (!parser->ReadLine(&line))
        {
            return false;
        }
        wchar_t const* text = ~line;
        if (text[0] == L'\0')
        {
            break;
        }
        if (text[0] == L'*')
        {
            parser->SetPendingLine();
            break;
        }
        if (text[0] == L'%')
        {
            continue;
        }
        if (m_starts.GetNumItems() >= m_starts.GetNumAllocated())
        {
            return Error("Internal error. Wrong number of polygons.", ZRF_CODE_LOCATION);
        }
        int const start = m_corners.GetNumItems();
        wchar_t const* begin = nullptr;
        wchar_t const* end = nullptr;
        bool first = true;
        while (XQFNextWord(text, &begin, &end))
        {
            int const value = XQFWordToInt(begin, end, 0);
            if (first && m_withID)
            {
                m_ids.Add(value);
            }
            else
            {
                if (m_corners.GetNumItems() >= m_corners.GetNumAllocated())
                {
                    return Error("Internal error. Wrong number of connectivities.", ZRF_CODE_LOCATION);
                }
                m_corners.Add(value);
            }
            first = false;
        }
        if (m_corners.GetNumItems() == start)
        {
            return Error("A polygon line holds no corners.", ZRF_CODE_LOCATION);
        }
        int& last = m_corners[m_corners.GetNumItems() - 1];
        last = last == INT_MIN ? INT_MAX : -last;
        m_starts.Add(start);
    }
    if (m_starts.GetNumItems() != m_parsedNumPolygons)
    {
        return Error("Internal error. Wrong number of polygons.", ZRF_CODE_LOCATION);
    }
    if (m_corners.GetNumItems() != m_parsedNumCorners)
    {
        return Error("Internal error. Wrong number of connectivities.", ZRF_CODE_LOCATION);
    }
    return true;
}

bool XQFIndexedFaceSetBlock::ReadBinary()
{
    XQFParser* parser = GetParser();
    if (!SkipHeader())
    {
        return false;
    }
    if (!parser->StartReadDataBlock(GetDataSectionSize(), nullptr))
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Error reading start of data block"));
        return false;
    }
    int64_t const needed = 4 * (static_cast<int64_t>(m_parsedNumCorners) + (m_withID ? m_parsedNumPolygons : 0));
    bool ok = needed <= parser->GetRemainingReadBytes();
    if (!ok)
    {
        Error("Illegal polygon or corner count.", ZRF_CODE_LOCATION);
    }
    else
    {
        m_corners.Alloc(m_parsedNumCorners, -1, false);
        m_starts.Alloc(m_parsedNumPolygons, -1, false);
        if (m_withID)
        {
            m_ids.Alloc(m_parsedNumPolygons, -1, false);
        }
        bool const swap = parser->IsSwapped();
        // The words are taken from the section in chunks; a polygon may span two chunks.
        constexpr int64_t CHUNK = int64_t(1) << 20;
        unsigned char const* p = nullptr;
        unsigned char const* end = nullptr;
        auto next = [&](int* value) {
            if (p == end)
            {
                int64_t bytes = parser->GetRemainingReadBytes() & ~int64_t(3);
                bytes = bytes < CHUNK ? bytes : CHUNK;
                p = bytes > 0 ? parser->ReadView(bytes) : nullptr;
                if (!p)
                {
                    return false;
                }
                end = p + bytes;
            }
            *value = LoadInt(p, swap);
            p += 4;
            return true;
        };
        int* corners = m_corners.GetData();
        int const capacity = m_corners.GetNumAllocated();
        int count = 0;
        for (int polygon = 0; ok && polygon < m_parsedNumPolygons; ++polygon)
        {
            int value = 0;
            if (m_withID)
            {
                if (!next(&value))
                {
                    ok = false;
                    break;
                }
                m_ids.Add(value);
            }
            m_starts.Add(count);
            // Corners run while the values are positive; the first value of 0 or below is the last
            // corner, negated.
            for (;;)
            {
                if (!next(&value))
                {
                    ok = false;
                    break;
                }
                if (count >= capacity)
                {
                    ok = Error("Internal error. Wrong number of connectivities.", ZRF_CODE_LOCATION);
                    break;
                }
                if (value > 0)
                {
                    corners[count++] = value;
                    continue;
                }
                corners[count++] = value == INT_MIN ? INT_MAX : -value;
                break;
            }
        }
        m_corners.SetNumItems(count);
        if (ok && count != m_parsedNumCorners)
        {
            ok = Error("Internal error. Wrong number of connectivities.", ZRF_CODE_LOCATION);
        }
    }
    parser->FinishReadDataBlock();
    return ok;
}

bool XQFIndexedFaceSetBlock::CornersAreUserIDs() const
{
    if (m_nodeMapping == zrf::TS_TRUE)
    {
        return true;
    }
    if (m_nodeMapping == zrf::TS_FALSE)
    {
        return false;
    }
    XQFParser* parser = GetParser();
    auto const* nodes = parser ? static_cast<XQFNodeBlock const*>(parser->GetBlock(XQF_NODES, m_nodeBlockID)) : nullptr;
    return nodes && nodes->WithID();
}

void XQFIndexedFaceSetBlock::FreeBlock()
{
    m_corners.Free();
    m_starts.Free();
    m_ids.Free();
    SetRead(false);
}

void XQFIndexedFaceSetBlock::Allocate(int polygons, int corners, bool withIDs)
{
    m_starts.Alloc(polygons > 0 ? polygons : 0, -1, false);
    m_corners.Alloc(corners > 0 ? corners : 0, -1, false);
    if (withIDs)
    {
        m_ids.Alloc(polygons > 0 ? polygons : 0, -1, false);
    }
    else
    {
        m_ids.Free();
    }
}

bool XQFIndexedFaceSetBlock::AddPolygon(int const* corners, int n, int id)
{
    if (!corners || n < 1 || m_starts.GetNumItems() >= m_starts.GetNumAllocated() ||
        n > m_corners.GetNumAllocated() - m_corners.GetNumItems())
    {
        return false;
    }
    if (id < 0 ? m_ids.GetNumAllocated() > 0 : m_ids.GetNumAllocated() == 0)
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
    m_starts.Add(m_corners.GetNumItems());
    m_corners.Add(corners, n);
    return true;
}

void XQFIndexedFaceSetBlock::SetPolygons(int const* corners, int numCorners, int const* starts, int numPolygons)
{
    m_corners.Free();
    m_starts.Free();
    if (corners && numCorners > 0)
    {
        m_corners.CopyData(corners, numCorners, 0);
    }
    if (starts && numPolygons > 0)
    {
        m_starts.CopyData(starts, numPolygons, 0);
    }
    m_ids.Free();
}

bool XQFIndexedFaceSetBlock::ArraysConsistent() const
{
    int const polygons = m_starts.GetNumItems();
    int const corners = m_corners.GetNumItems();
    if (m_ids.GetNumItems() > 0 && m_ids.GetNumItems() != polygons)
    {
        return false;
    }
    for (int k = 0; k < polygons; ++k)
    {
        int const start = m_starts[k];
        int const next = k + 1 < polygons ? m_starts[k + 1] : corners;
        if (start < 0 || next <= start || next > corners)
        {
            return false;
        }
    }
    return polygons > 0 || corners == 0;
}

XQIFS* XQFIndexedFaceSetBlock::GetIFS()
{
    if (IsParsed() && !IsRead() && !ReadBlock())
    {
        return nullptr;
    }
    if (!ArraysConsistent())
    {
        return nullptr;
    }
    auto* ifs = new XQIFS();
    ifs->SetConnects(m_corners);
    auto* starts = new XQIntArray(m_starts);
    ifs->SetPolygonStart(starts);
    ifs->ComputeNumPolygonVertices();
    auto* sources = new XQIntArray();
    sources->AssignConsecutive(m_starts.GetNumItems(), 0);
    ifs->SetSourceIndices(sources);
    return ifs;
}

bool XQFIndexedFaceSetBlock::WriteBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !WriteHeader())
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    if (m_ids.GetNumItems() > 0 && m_ids.GetNumItems() != GetNumPolygons())
    {
        return Error("Num IDs differs from num. polygons", ZRF_CODE_LOCATION);
    }
    if (!ArraysConsistent())
    {
        return Error("The polygon starts do not match the corners.", ZRF_CODE_LOCATION);
    }
    bool const userIDs = CornersAreUserIDs();
    return parser->IsAsciiFile() ? WriteText(userIDs) : WriteBinary(userIDs);
}

bool XQFIndexedFaceSetBlock::WriteText(bool userIDs)
{
    XQFParser* parser = GetParser();
    bool const withIDs = m_ids.GetNumItems() > 0;
    if (!parser->WriteLineForm(L"%%NODES #%d", m_nodeBlockID) || !parser->WriteLineForm(L"%%NAME \"%ls\"", ~m_name))
    {
        return false;
    }
    if (!m_description.IsBlank() && !parser->WriteLineForm(L"%%DESCRIPTION \"%ls\"", ~m_description))
    {
        return false;
    }
    if (!parser->WriteLine(XQString(withIDs ? L"%WITH_ID" : L"%NO_ID")))
    {
        return false;
    }
    if (m_nodeMapping == zrf::TS_TRUE && !parser->WriteLine(XQString(L"%MAP_NODE_IDS")))
    {
        return false;
    }
    if (m_nodeMapping == zrf::TS_FALSE && !parser->WriteLine(XQString(L"%MAP_NODE_INDICES")))
    {
        return false;
    }
    if (m_partID >= 0 && !parser->WriteLineForm(L"%%PART_ID %d", m_partID))
    {
        return false;
    }
    int const offset = userIDs ? 0 : 1;
    int const polygons = GetNumPolygons();
    int const corners = m_corners.GetNumItems();
    std::vector<wchar_t> line;
    for (int k = 0; k < polygons; ++k)
    {
        line.clear();
        if (withIDs)
        {
            AppendIFSInt(line, m_ids[k]);
        }
        int const start = m_starts[k];
        int const next = k + 1 < polygons ? m_starts[k + 1] : corners;
        for (int c = start; c < next; ++c)
        {
            int const value = m_corners[c] + offset;
            AppendIFSInt(line, c + 1 < next ? value : -value);
        }
        line.push_back(L'\0');
        if (!parser->WriteLine(XQString(line.data())))
        {
            return false;
        }
    }
    return WriteEOB();
}

bool XQFIndexedFaceSetBlock::WriteBinary(bool userIDs)
{
    XQFParser* parser = GetParser();
    bool const withIDs = m_ids.GetNumItems() > 0;
    int const polygons = GetNumPolygons();
    int const corners = m_corners.GetNumItems();
    int64_t const dataSize = 4 * (static_cast<int64_t>(corners) + (withIDs ? polygons : 0));
    if (dataSize > XQF_MAX_SECTION_SIZE)
    {
        return Error("Too many polygons for one block.", ZRF_CODE_LOCATION);
    }
    if (!parser->StartWriteDataBlock(static_cast<int>(dataSize)))
    {
        return false;
    }
    int const offset = userIDs ? 0 : 1;
    std::vector<int> words;
    words.reserve(static_cast<size_t>(dataSize / 4));
    for (int k = 0; k < polygons; ++k)
    {
        if (withIDs)
        {
            words.push_back(m_ids[k]);
        }
        int const start = m_starts[k];
        int const next = k + 1 < polygons ? m_starts[k + 1] : corners;
        for (int c = start; c < next; ++c)
        {
            int const value = m_corners[c] + offset;
            words.push_back(c + 1 < next ? value : -value);
        }
    }
    bool const ok = parser->WriteInts(words.data(), static_cast<int>(words.size()));
    int storedSize = 0;
    if (!parser->FinishWriteDataBlock(&storedSize))
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Error writing data block to file"));
        return false;
    }
    if (!ok)
    {
        parser->WriteDataBlock();
        return false;
    }
    XQFIndexedFaceSetHeader header;
    header.m_dataSize = storedSize;
    header.m_nodeBlockID = m_nodeBlockID;
    header.m_name.m_text = m_name;
    header.m_withID = withIDs ? 1 : 0;
    header.m_numPolygons = polygons;
    header.m_numCorners = corners;
    header.m_partID = m_partID;
    header.m_nodeMapping = m_nodeMapping == zrf::TS_FALSE ? 0 : (m_nodeMapping == zrf::TS_TRUE ? 1 : 255);
    if (!XQFWriteRecord(*parser, header))
    {
        return false;
    }
    if (!parser->WriteDataBlock())
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    return WriteEOB();
}
