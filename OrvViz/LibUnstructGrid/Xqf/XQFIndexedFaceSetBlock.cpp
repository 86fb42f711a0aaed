/*
 * Loads, holds and writes polygons as one flat corner array, the start index of each polygon and
 * optional polygon IDs. In the file a polygon's last corner is marked by a minus sign; in memory
 * the starts take over that role. Parsing finds the polygon and corner counts, reading allocates
 * by them and fails if the content disagrees, and a last step turns one-based node indices into
 * zero-based ones unless the corners are user IDs. Writing checks the arrays and then reverses
 * both conversions. A face set object can be built from the arrays, which loads a parsed block on
 * demand.
 */
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"

#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFPartTextOptions.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"
#include "LibUnstructGrid/Xqf/XQFWordDecode.h"

#include <climits>
#include <vector>
#include <memory>

namespace
{

// Count words of the binary header.
constexpr int NUM_POLYGONS = 0;
constexpr int NUM_CORNERS = 1;

constexpr int IFS_MIN_HEADER_SIZE = 116;

constexpr XQFPartTextOptions::Messages FACE_SET_TEXT_MESSAGES = {
    "No node block ID specified in %NODES. Missing #ID.", "Illegal token found", "No data in indexed face set block.",
    "No valid node block is referenced in the header of *INDEXEDFACESET."};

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
    // The color object is created on the first call, so a null pointer tells that no color was
    // set.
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

// The result holds pointers to this block's members and a callback that captures this, so it must
// not outlive the block. Parsing and writing both start from this one binding, which keeps the two
// on the same fields.
XQFPartTextOptions XQFIndexedFaceSetBlock::PartFields()
{
    XQFPartTextOptions fields(&m_name, &m_description, &m_nodeBlockID, &m_partID, &m_withID, &m_nodeMapping,
                              [this](XQRGBColor const& color) { SetColor(color); }, FACE_SET_TEXT_MESSAGES);
    fields.m_writeBlankName = true;
    fields.m_writeDescription = true;
    return fields;
}

bool XQFIndexedFaceSetBlock::ParseBlock()
{
    bool const ok = PartFields().Parse(*this, [this] { return ParseText(); }, [this] { return ParseBinary(); });
    // A failed repeat does not take back an earlier successful parse; the flag can only go from
    // false to true here.
    SetParsed(ok || IsParsed());
    return ok;
}

bool XQFIndexedFaceSetBlock::ParseBinary()
{
    XQFParser* parser = GetParser();
    XQFPartHeader header;
    if (!PartFields().ReadHeader(*this, header, IFS_MIN_HEADER_SIZE))
    {
        return false;
    }
    // Every polygon holds at least one corner; corners and IDs are 4 bytes each.
    int const polygons = header.m_counts[NUM_POLYGONS];
    int const corners = header.m_counts[NUM_CORNERS];
    // With 2 polygons, 7 corners and IDs this gives 4 * (7 + 2) = 36 bytes. The sum is formed in
    // 64 bits, as two large counts would overflow an int.
    int64_t const bytes = 4 * (static_cast<int64_t>(corners) + (m_withID ? polygons : 0));
    if (!SkipDataSection(header.m_dataSize))
    {
        return false;
    }
    // The byte bound is tested only for uncompressed files, since a compressed section may be
    // stored in fewer bytes than its words need. The counts reach the members only after this
    // test.
    if (polygons < 0 || corners < polygons || (!parser->IsCompressedFile() && bytes > header.m_dataSize))
    {
        return Error("Illegal polygon or corner count.", ZRF_CODE_LOCATION);
    }
    m_parsedNumPolygons = polygons;
    m_parsedNumCorners = corners;
    return true;
}

bool XQFIndexedFaceSetBlock::ParseText()
{
    XQFParser* parser = GetParser();
    XQFPartTextOptions const options = PartFields();
    XQString line;
    // Read handles the option lines and leaves the first polygon line in line, so the loop works
    // on that line before it fetches another.
    XQFBlockLine got = options.Read(*this, *parser, &line);
    int64_t polygons = 0;
    int64_t corners = 0;
    for (; got == XQFBlockLine::Line; got = XQFNextBlockLine(*parser, &line))
    {
        wchar_t const* text = ~line;
        if (text[0] == L'%')
        {
            return Error("A directive (%XX) was found in the data section.", ZRF_CODE_LOCATION);
        }
        // With IDs the first word is the polygon's ID and no corner: "17 4 5 -6" counts 3 corners,
        // and a line holding just "17" counts 0 and is refused.
        int const words = XQFCountWords(text) - (m_withID ? 1 : 0);
        if (words < 1)
        {
            return Error("A polygon line holds no corners.", ZRF_CODE_LOCATION);
        }
        ++polygons;
        corners += words;
        // The sum is kept in 64 bits and tested after each line, so it cannot wrap unnoticed. The
        // polygon count needs no test of its own: every line adds at least one corner, so it never
        // exceeds the corner count.
        if (corners > INT_MAX)
        {
            return Error("Too many polygon corners.", ZRF_CODE_LOCATION);
        }
    }
    if (got == XQFBlockLine::Failed)
    {
        return false;
    }
    m_parsedNumPolygons = static_cast<int>(polygons);
    m_parsedNumCorners = static_cast<int>(corners);
    return true;
}

bool XQFIndexedFaceSetBlock::ReadBlock()
{
    bool const ok = XQFReadBlockForms(
        *this, [this] { return ReadText() && CheckCorners(); }, [this] { return ReadBinary() && CheckCorners(); });
    SetRead(ok);
    return ok;
}

// Last step of both the text and the binary reader. Corners that are node indices are shifted in
// place, so 1 2 3 becomes 0 1 2, while user IDs stay as they are in the file. It must run once per
// load, because a second run would shift the indices again.
bool XQFIndexedFaceSetBlock::CheckCorners()
{
    XQFParser* parser = GetParser();
    if (!parser->GetBlock(XQF_NODES, m_nodeBlockID))
    {
        return Error(zrf::String("IFS block #") + zrf::String(GetID()) + zrf::String(" refers to node block #") +
                         zrf::String(m_nodeBlockID) + zrf::String(". The node block is not found."),
                     ZRF_CODE_LOCATION);
    }
    if (!CornersAreUserIDs() && m_corners.GetNumItems() > 0 &&
        !OneBasedToZeroBased(m_corners.GetData(), m_corners.GetNumItems()))
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Inconsistent data. Illegal one based indices"));
        return false;
    }
    return true;
}

bool XQFIndexedFaceSetBlock::ReadText()
{
    XQFParser* parser = GetParser();
    if (!CheckItemCount(m_parsedNumCorners, 1, "Illegal polygon or corner count."))
    {
        return false;
    }
    // The capacities are the counts found by ParseText, and the loop refuses to go past them. The
    // IDs need no check of their own: a line adds at most one, after the check on the starts has
    // admitted the line.
    m_corners.Alloc(m_parsedNumCorners, -1, false);
    m_starts.Alloc(m_parsedNumPolygons, -1, false);
    if (m_withID)
    {
        m_ids.Alloc(m_parsedNumPolygons, -1, false);
    }
    XQString line;
    XQFBlockLine got = XQFBlockLine::Line;
    while ((got = XQFNextBlockLine(*parser, &line)) == XQFBlockLine::Line)
    {
        wchar_t const* text = ~line;
        // ParseText has evaluated the option lines and rejects a directive after the first
        // polygon, so these lines hold no polygon data.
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
        // The minus sign that ends a polygon in the file is removed: 4 5 -6 is stored as 4 5 6.
        // INT_MIN has no positive counterpart and negating it would overflow, so INT_MAX takes its
        // place.
        last = last == INT_MIN ? INT_MAX : -last;
        m_starts.Add(start);
    }
    if (got == XQFBlockLine::Failed)
    {
        return false;
    }
    // The loop has caught any surplus of lines or corners; these two comparisons catch a shortage.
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
    // The section holds the corners and the polygon IDs, and nothing more.
    int64_t const needed = 4 * (static_cast<int64_t>(m_parsedNumCorners) + (m_withID ? m_parsedNumPolygons : 0));
    return XQFReadSectionBlock(*this, needed, [this, needed] {
        XQFParser* parser = GetParser();
        // The counts are held against the opened section before anything is allocated. ParseBinary
        // could not do this for a compressed file.
        bool ok = parser->HasReadBytes(needed);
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
            // Fetches one word, taking a new view when the current one is used up; both pointers
            // start as null, so the first call does so too. The byte count is rounded down to
            // whole words, so 10 remaining bytes give a view of 8. With less than one word left it
            // returns false. A view spans at most 1,048,576 bytes, or 262,144 words.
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
                *value = swap ? XQFLoadInt<true>(p) : XQFLoadInt<false>(p);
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
                // The start is noted before the polygon's corners are taken. The words 4 5 -6 7 8
                // -9 give the corners 4 5 6 7 8 9 and the starts 0 and 3.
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
                    // The corners are written through a raw pointer, so nothing else keeps the
                    // index inside the array. A break here leaves only the inner loop; the cleared
                    // ok then ends the outer one.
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
            // Writing through the raw pointer does not change the array's item count, so it is set
            // here. CheckCorners relies on it to know how many corners to convert.
            m_corners.SetNumItems(count);
            if (ok && count != m_parsedNumCorners)
            {
                ok = Error("Internal error. Wrong number of connectivities.", ZRF_CODE_LOCATION);
            }
        }
        return ok;
    });
}

// Reading and writing both ask here, so the shift by one is applied and reversed by the same rule.
bool XQFIndexedFaceSetBlock::CornersAreUserIDs() const
{
    return XQFPartTextOptions::ReferencesAreUserIDs(GetParser(), m_nodeMapping, m_nodeBlockID);
}

// The parsed counts are kept, because ReadBlock needs them to allocate the arrays again.
void XQFIndexedFaceSetBlock::FreeBlock()
{
    m_corners.Free();
    m_starts.Free();
    m_ids.Free();
    SetRead(false);
}

// Sets the fixed room that AddPolygon fills, so it has to be called first with the full totals.
// Negative counts are taken as 0. The withIDs choice also decides whether AddPolygon demands an ID
// for each polygon or refuses one.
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

// Appends one polygon within the room given by Allocate; the arrays are not grown. All tests come
// before the first change, so a refused polygon leaves the arrays matching. Corners are stored as
// given, without an end mark: adding 0 1 2 and then 2 1 3 gives the starts 0 and 3.
bool XQFIndexedFaceSetBlock::AddPolygon(int const* corners, int n, int id)
{
    if (!corners || n < 1 || m_starts.GetNumItems() >= m_starts.GetNumAllocated() ||
        n > m_corners.GetNumAllocated() - m_corners.GetNumItems())
    {
        return false;
    }
    // A negative id means the polygon has none. That is accepted only when no room for IDs was
    // allocated, and an id of 0 or above only when there is some, so the two kinds cannot be
    // mixed.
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

// The old IDs are dropped because they belonged to the replaced polygons. The new arrays are not
// compared with each other here; that happens when the block is written or a face set is
// requested.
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

// Requires strictly rising starts within the corner array, so that every polygon has a corner.
// With 7 corners, the starts 0 and 3 give polygons of 3 and 4 corners, while 0, 3, 3 fails because
// the second polygon would be empty. IDs must be absent or match the polygons in number.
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
    // Without polygons the loop checks nothing, so corners that belong to no polygon are caught
    // here.
    return polygons > 0 || corners == 0;
}

// The caller owns the returned object. Null means that loading failed or that the arrays do not
// fit together. A block that was never parsed is not read, so polygons added in memory are used as
// they are.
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
    // Owned here until whole: memory may run out on the way.
    auto ifs = std::make_unique<XQIFS>();
    ifs->SetConnects(m_corners);
    ifs->SetPolygonStart(std::make_unique<XQIntArray>(m_starts).release());
    ifs->ComputeNumPolygonVertices();
    auto sources = std::make_unique<XQIntArray>();
    // The source indices simply number the polygons from 0, so three polygons get 0, 1, 2.
    sources->AssignConsecutive(m_starts.GetNumItems(), 0);
    ifs->SetSourceIndices(sources.release());
    return ifs.release();
}

bool XQFIndexedFaceSetBlock::WriteBlock()
{
    return XQFWriteBlockForms(
        *this, true, "", [this] { return CheckPolygons() && WriteText(CornersAreUserIDs()); },
        [this] { return CheckPolygons() && WriteBinary(CornersAreUserIDs()); });
}

bool XQFIndexedFaceSetBlock::CheckPolygons() const
{
    // ArraysConsistent would refuse this case as well; testing it first gives it a message of its
    // own.
    if (m_ids.GetNumItems() > 0 && m_ids.GetNumItems() != GetNumPolygons())
    {
        return Error("Num IDs differs from num. polygons", ZRF_CODE_LOCATION);
    }
    return ArraysConsistent() || Error("The polygon starts do not match the corners.", ZRF_CODE_LOCATION);
}

bool XQFIndexedFaceSetBlock::WriteText(bool userIDs)
{
    XQFParser* parser = GetParser();
    // The IDs actually held decide here, not m_withID, which belongs to the parsed options and
    // need not match arrays filled in memory.
    bool const withIDs = m_ids.GetNumItems() > 0;
    if (!PartFields().Write(*parser, withIDs))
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
            XQFAppendIntWord(line, m_ids[k]);
        }
        int const start = m_starts[k];
        int const next = k + 1 < polygons ? m_starts[k + 1] : corners;
        for (int c = start; c < next; ++c)
        {
            int const value = m_corners[c] + offset;
            // Zero-based corners 0 1 2 are written as 1 2 -3. The shift has to come before the
            // sign, since an index of 0 could not carry a minus sign.
            XQFAppendIntWord(line, c + 1 < next ? value : -value);
        }
        // The string is built from a bare pointer, so the buffer needs its own terminator.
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
    auto const writeData = [&] {
        int const offset = userIDs ? 0 : 1;
        std::vector<int> words;
        words.reserve(static_cast<size_t>(dataSize / 4));
        // The words follow the order ReadBinary expects: for each polygon its ID, if there are
        // IDs, then its corners with the last one negated.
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
        return parser->WriteInts(words.data(), static_cast<int>(words.size()));
    };
    // The header is filled in the last callback because the section's stored size is handed over
    // only there. The polygon and corner counts go into the same count words that ParseBinary
    // reads.
    return XQFWriteSectionBlock(*this, dataSize, "Too many polygons for one block.", writeData, [&](int storedSize) {
        XQFPartHeader header;
        PartFields().FillHeader(header, withIDs, storedSize);
        header.m_counts[NUM_POLYGONS] = polygons;
        header.m_counts[NUM_CORNERS] = corners;
        return XQFWriteRecord(*parser, header);
    });
}
