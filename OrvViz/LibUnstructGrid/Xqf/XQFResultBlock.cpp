/*
 * Holds result values, one scalar or one 3-vector per item of another block, and moves them
 * between memory and the text or binary form of the file. Parsing keeps just the dimension, the
 * mapping, the ID flag and the number of values; ReadBlock loads the values later, after comparing
 * that number with what the mapped block holds, while ReadUnmappedBlock loads them without that
 * comparison. ReadScalarChunks hands plain binary scalars to a caller piece by piece and stores
 * nothing in the block. Writing works from the arrays in memory, so its count and its ID flag come
 * from them and not from the parsed values.
 */
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"

#include "LibUnstructGrid/Base/XQSortedIntArray.h"
#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFNarrowFloat.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFWordDecode.h"

#include <climits>
#include <cstring>
#include <vector>

namespace
{

// The mapping options of the text form, by mapping type.
struct MappingOption
{
    // MappingKeyword holds the same words in wide form for the writer. The two lists must agree,
    // or a written block could not be parsed back.
    char const* m_keyword;
    int m_type;
    // Reported when the option line has no '#', so a mapping is not accepted without the block it
    // refers to.
    char const* m_missingID;
};

// ParseText takes the first entry whose keyword matches. A mapping keyword that is not listed here
// ends in one of the errors after that loop.
constexpr MappingOption MAPPING_OPTIONS[] = {
    {"%PER_NODE", XQF_RESULT_PER_NODE, "No node block ID specified in %PER_NODE. Missing #ID."},
    {"%PER_ELEMENT", XQF_RESULT_PER_ELEMENT, "No node block ID specified in %PER_ELEMENT. Missing #ID."},
    {"%PER_ELEMENT_NODE", XQF_RESULT_PER_ELEMENT_NODE, "No node block ID specified in %PER_ELEMENT_NODE. Missing #ID."},
    {"%PER_ELEMENT_FACE", XQF_RESULT_PER_ELEMENT_FACE, "No node block ID specified in %PER_ELEMENT_FACE. Missing #ID."},
};

// Returns null for a type that has no text form. WriteBlock tests for this before it writes a text
// file, because WriteText passes the result straight to a %ls format.
wchar_t const* MappingKeyword(int type)
{
    switch (type)
    {
    case XQF_RESULT_PER_NODE:
        return L"%PER_NODE";
    case XQF_RESULT_PER_ELEMENT:
        return L"%PER_ELEMENT";
    case XQF_RESULT_PER_ELEMENT_NODE:
        return L"%PER_ELEMENT_NODE";
    case XQF_RESULT_PER_ELEMENT_FACE:
        return L"%PER_ELEMENT_FACE";
    default:
        return nullptr;
    }
}

// Decodes count float32 from a view.
template <bool Swap>
void DecodeFloats(unsigned char const* view, int count, float* values)
{
    for (int i = 0; i < count; ++i)
    {
        // Value i starts at byte 4 * i, so i = 3 reads bytes 12 to 15. The index is widened first,
        // which keeps the offset out of int arithmetic.
        values[i] = XQFLoadFloat<Swap>(view + 4 * static_cast<size_t>(i));
    }
}

} // namespace

// The defaults matter for the text form: a block without %DIMENSION, ID or mapping lines is taken
// as scalars without IDs, mapped to nodes. The target -1 means none is set, and WriteBlock refuses
// the block until there is one.
XQFResultBlock::XQFResultBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_withID(false)
    , m_parsedNumValues(0)
    , m_dimension(1)
    , m_mapToBlockID(-1)
    , m_mappingType(XQF_RESULT_PER_NODE)
{
    SetType(XQF_RESULTS);
}

XQFResultBlock::~XQFResultBlock() = default;

XQString XQFResultBlock::GetBlockInfo()
{
    XQString info = XQFBlock::GetBlockInfo();
    info += XQString::MakeFormWide(L"\nNum dim: %d\nNum results: %d\nMap to block: #%d\nMapping type: %d", m_dimension,
                                   GetNumResults(), m_mapToBlockID, m_mappingType);
    return info;
}

// Checks that the target of a per-node or per-element mapping exists. The other mapping types pass
// without a lookup here, and the number of values is compared with the target's items later, in
// MappedItemsHoldValues.
bool XQFResultBlock::VerifyBlock()
{
    if (!IsParsed())
    {
        return Error("Results block not parsed.", ZRF_CODE_LOCATION);
    }
    XQFParser* parser = GetParser();
    if (m_mappingType == XQF_RESULT_PER_NODE && (!parser || !parser->GetBlock(XQF_NODES, m_mapToBlockID)))
    {
        return Error(zrf::String("Node block (*NODES) with id = ") + zrf::String(m_mapToBlockID) +
                         zrf::String(" not found in file"),
                     ZRF_CODE_LOCATION);
    }
    if (m_mappingType == XQF_RESULT_PER_ELEMENT && (!parser || !parser->GetBlock(XQF_ELEMENTS, m_mapToBlockID)))
    {
        return Error(zrf::String("Element block (*ELEMENTS) with id = ") + zrf::String(m_mapToBlockID) +
                         zrf::String(" not found in file"),
                     ZRF_CODE_LOCATION);
    }
    return true;
}

bool XQFResultBlock::ParseBlock()
{
    XQFParser* parser = GetParser();
    // The start has to be recorded before anything is consumed, since reading the values later
    // returns to it with GotoBlockStart.
    if (!parser || !SetBlockStart())
    {
        return false;
    }
    bool const ok = parser->IsAsciiFile() ? ParseText() : ParseBinary();
    if (ok)
    {
        SetParsed(true);
    }
    return ok;
}

// Reads the seven header fields, takes them over into the block and skips the data section, so
// that the values stay in the file until they are asked for.
bool XQFResultBlock::ParseBinary()
{
    XQFParser* parser = GetParser();
    XQFResultsHeader header;
    // The header size counts from the field read next, so the byte counter is set to zero here.
    parser->SetBytesRead(0);
    if (!parser->ReadOneInt(&header.m_headerSize) || !parser->ReadOneInt(&header.m_dataSize))
    {
        return false;
    }
    // 28 bytes are seven 32-bit fields, including the two sizes just read. A longer header is
    // accepted and its surplus is skipped after the last known field.
    if (!ValidateHeaderSize(header.m_headerSize, 28))
    {
        return false;
    }
    if (!parser->ReadOneInt(&header.m_dimension) || !parser->ReadOneInt(&header.m_mapToBlockID) ||
        !parser->ReadOneInt(&header.m_mappingType) || !parser->ReadOneInt(&header.m_withID) ||
        !parser->ReadOneInt(&header.m_numValues) || !SkipRestOfHeader(header.m_headerSize))
    {
        return false;
    }
    m_dimension = header.m_dimension;
    m_mapToBlockID = header.m_mapToBlockID;
    m_mappingType = header.m_mappingType;
    // Just the value 1 turns IDs on; any other number reads as no IDs.
    m_withID = header.m_withID == 1;
    if (header.m_numValues < 0)
    {
        return Error("Illegal number of results.", ZRF_CODE_LOCATION);
    }
    // A scalar takes 4 bytes and a vector 12, plus 4 for an ID. 100 vectors with IDs therefore
    // need 100 * 16 = 1600 bytes of data. The product is formed in 64 bits because a large count
    // times 16 does not fit an int.
    int64_t const valueBytes = (m_dimension == 1 ? 4 : 12) + (m_withID ? 4 : 0);
    // In a compressed file the data size is not the size of the unpacked values, so the comparison
    // is left out there. StartReadDataBlock gets the expected size when the values are read.
    if (!parser->IsCompressedFile() && static_cast<int64_t>(header.m_numValues) * valueBytes > header.m_dataSize)
    {
        return Error("The number of results exceeds the data section.", ZRF_CODE_LOCATION);
    }
    m_parsedNumValues = header.m_numValues;
    return SkipDataSection(header.m_dataSize);
}

// Walks the lines of the block once. Lines starting with '%' change the settings, all others count
// as one value each without being converted. A setting applies from its line on, so the word check
// of a value line uses the directives seen before it.
bool XQFResultBlock::ParseText()
{
    XQFParser* parser = GetParser();
    m_parsedNumValues = 0;
    XQString line;
    for (;;)
    {
        XQFBlockLine const got = XQFNextBlockLine(*parser, &line);
        if (got != XQFBlockLine::Line)
        {
            // Reaching the end of the block is the success exit of the loop; any other result that
            // is not a line means failure.
            return got == XQFBlockLine::End;
        }
        wchar_t const* text = ~line;
        if (text[0] != L'%')
        {
            // Fast parsing counts the value lines without looking at their words, so a line with
            // the wrong number of values is not noticed at this point.
            if (!parser->IsFastParsing())
            {
                // With %DIMENSION 3 and %WITH_ID a line must have 4 words, the ID and three
                // components; with %NO_ID it must have 3.
                int const words = XQFCountWords(text);
                if (m_withID && words != m_dimension + 1)
                {
                    return Error("Error in results values. \nEach line must contain #dim + 1 values when using %WITH_ID",
                                 ZRF_CODE_LOCATION);
                }
                if (!m_withID && words != m_dimension)
                {
                    return Error("Error in results values. \nEach line must contain #dim values when using %NO_ID (default)",
                                 ZRF_CODE_LOCATION);
                }
            }
            // Tested before the increment, as going past INT_MAX would be a signed overflow.
            if (m_parsedNumValues == INT_MAX)
            {
                return Error("Too many results.", ZRF_CODE_LOCATION);
            }
            ++m_parsedNumValues;
            continue;
        }

        if (XQFFirstWordIs(text, "%DIMENSION"))
        {
            int const dimension = XQFDirectiveInt(text);
            if (dimension != 1 && dimension != 3)
            {
                return Error("Wrong number of dimensions. Only 1 and 3 accepted", ZRF_CODE_LOCATION);
            }
            m_dimension = dimension;
            continue;
        }
        if (XQFFirstWordIs(text, "%NO_ID"))
        {
            m_withID = false;
            continue;
        }
        if (XQFFirstWordIs(text, "%WITH_ID"))
        {
            m_withID = true;
            continue;
        }
        bool mapped = false;
        for (MappingOption const& option : MAPPING_OPTIONS)
        {
            if (XQFFirstWordIs(text, option.m_keyword))
            {
                // GetID is called on the line after a '#' has been found in it, so a missing ID
                // gets its own message.
                if (!XQFLineHas(text, L'#'))
                {
                    return Error(option.m_missingID, ZRF_CODE_LOCATION);
                }
                m_mappingType = option.m_type;
                m_mapToBlockID = GetID(line);
                mapped = true;
                break;
            }
        }
        if (mapped)
        {
            continue;
        }
        // The mappings from here on are recognized but refused, each with a message that names it,
        // instead of falling into the general error for unknown keywords.
        if (XQFFirstWordIs(text, "%PER_POLYGON_NODE"))
        {
            return Error(XQFLineHas(text, L'#') ? "Resultsmapping %PER_POLYGON_NODE is not implemented."
                                                : "No node block ID specified in %PER_POLYGON_NODE. Missing #ID.",
                         ZRF_CODE_LOCATION);
        }
        if (XQFFirstWordIs(text, "%PER_FACE"))
        {
            return Error("%PER_FACE results not supported.", ZRF_CODE_LOCATION);
        }
        if (XQFFirstWordIs(text, "%PER_ELEMENT_FACE_NODE"))
        {
            return Error("%PER_ELEMENT_FACE_NODE results not supported.", ZRF_CODE_LOCATION);
        }
        // An unknown '%' line fails the whole block; it is neither skipped nor counted as a value.
        return Error("Unknown Identifier found in block.", ZRF_CODE_LOCATION);
    }
}

// Loads the values of a parsed block. A block that is already loaded returns at once, so repeated
// calls cost nothing and keep changes made in memory.
bool XQFResultBlock::ReadBlock()
{
    if (IsRead())
    {
        return true;
    }
    if (!GetParser() || !IsParsed())
    {
        return false;
    }
    return MappedItemsHoldValues() && ReadValues();
}

// Fewer values than items are accepted, more are not: with a capacity of 8, 8 values pass and 9
// are refused. Finding the capacity can load the mapped block for a moment.
bool XQFResultBlock::MappedItemsHoldValues() const
{
    if (m_parsedNumValues <= 0)
    {
        return true;
    }
    // One value per item of the block the values map to, as far as that block's data back its items: a
    // block that maps to none the file holds and reads, or a count beyond its items, is refused before
    // anything of the section is read.
    int64_t const capacity = GetMappedItemCapacity();
    // Negative means that the capacity could not be found. Zero is a valid capacity and goes on to
    // the count comparison below.
    if (capacity < 0)
    {
        return Error(zrf::String("Results block maps to block %1, which the file does not hold or cannot read")
                         .arg(m_mapToBlockID),
                     ZRF_CODE_LOCATION);
    }
    if (m_parsedNumValues > capacity)
    {
        return Error(zrf::String("Results block declares %1 values, but the block it maps to holds %2 items")
                         .arg(m_parsedNumValues)
                         .arg(static_cast<long>(capacity)),
                     ZRF_CODE_LOCATION);
    }
    return true;
}

// Without IDs and with one component the section is a plain run of float32, which is what the
// chunk decoder expects. A block that is already loaded is excluded, since its values are in
// memory.
bool XQFResultBlock::CanReadScalarChunks() const
{
    XQFParser const* parser = GetParser();
    return parser && !parser->IsAsciiFile() && IsParsed() && !IsRead() && m_dimension == 1 && !m_withID;
}

// Calls begin once with the total, then take for consecutive ranges in ascending order. 40000
// values arrive as 16384, 16384 and 7232, with first at 0, 16384 and 32768. The buffer passed to
// take is reused, so the caller must copy what it keeps. A read can fail after some chunks were
// delivered, so the result counts only once true is returned. The block itself stays unread.
bool XQFResultBlock::ReadScalarChunks(std::function<bool(int numValues)> const& begin,
                                      std::function<void(float const* values, int first, int count)> const& take)
{
    if (!CanReadScalarChunks() || !MappedItemsHoldValues())
    {
        return false;
    }
    int const n = m_parsedNumValues;
    if (n == 0)
    {
        // With no values the section is not opened; begin still learns the count and take is not
        // called.
        return begin(0);
    }
    XQFParser* parser = GetParser();
    if (!GotoBlockStart() || !SkipHeader())
    {
        return false;
    }
    // As ReadValues: the bytes of all values must be in the section before the caller takes room for them.
    if (!parser->StartReadDataBlock(GetDataSectionSize(), nullptr, int64_t(4) * n))
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Error reading start of data block"));
        return false;
    }
    // The order matters: begin comes last, so the caller does not make room for values that the
    // checks before it refuse. A false from begin ends the read.
    bool ok = CheckReadArguments(n, 1, false, "No nodes in block. Cannot read block") &&
              CheckItemCount(n, 4, "Item count exceeds the data of the block.") && begin(n);
    if (ok)
    {
        // A chunk small enough to stay in the cache between its read and its use.
        constexpr int CHUNK_VALUES = 16384;
        std::vector<float> chunk(static_cast<size_t>(n < CHUNK_VALUES ? n : CHUNK_VALUES));
        bool const swap = parser->IsSwapped();
        for (int first = 0; ok && first < n;)
        {
            int const count = n - first < CHUNK_VALUES ? n - first : CHUNK_VALUES;
            unsigned char const* view = parser->ReadView(int64_t(4) * count);
            ok = view != nullptr;
            if (ok)
            {
                // The byte order is a template argument, so it is chosen once per chunk and not
                // tested for every value.
                swap ? DecodeFloats<true>(view, count, chunk.data()) : DecodeFloats<false>(view, count, chunk.data());
                take(chunk.data(), first, count);
                first += count;
            }
        }
    }
    // Reached on success and on failure alike, so that a section once opened is also left.
    parser->FinishReadDataBlock();
    // Every failure after the section was opened ends here, including a false returned by begin.
    return ok || Error("Error reading 1D results from XQF file", ZRF_CODE_LOCATION);
}

// ReadBlock without the capacity check, for a caller that wants the values even if the mapped
// block is absent or holds fewer items.
bool XQFResultBlock::ReadUnmappedBlock()
{
    if (IsRead())
    {
        return true;
    }
    return GetParser() && IsParsed() && ReadValues();
}

// Loads scalars or vectors, and the IDs if there are any, from the recorded block start. With a
// parsed count of zero the file is not touched and the block just becomes read.
bool XQFResultBlock::ReadValues()
{
    XQFParser* parser = GetParser();
    if (m_parsedNumValues > 0)
    {
        if (!GotoBlockStart() || !SkipHeader())
        {
            return false;
        }
        // The values (and IDs) are all the section holds: one 32-bit word per component and ID. The item
        // readers find the bytes there (inflating them) before they give the values room.
        int64_t const words = (m_dimension == 1 ? 1 : 3) + (m_withID ? 1 : 0);
        // 1000 vectors with IDs are 4 words each, so 16000 bytes are expected in the section.
        if (!parser->StartReadDataBlock(GetDataSectionSize(), nullptr, words * 4 * m_parsedNumValues))
        {
            ZRF_LOG_ERROR(GetLogger(), zrf::String("Error reading start of data block"));
            return false;
        }
        // A null array tells ReadData that the section holds no IDs.
        XQIntArray* ids = m_withID ? &m_ids : nullptr;
        bool const ok = m_dimension == 1 ? ReadData(&m_scalars, 1, m_parsedNumValues, ids)
                                         : ReadData(&m_vectors, m_parsedNumValues, ids);
        parser->FinishReadDataBlock();
        if (!ok)
        {
            // A failed read may have filled some of the arrays. They are emptied, so the block
            // does not show part of its values.
            FreeData();
            return Error("Error reading 1D results from XQF file", ZRF_CODE_LOCATION);
        }
        if (m_withID)
        {
            BuildIndex();
        }
    }
    SetRead(true);
    return true;
}

namespace
{

// Reads a block for what it holds and frees it again unless it was loaded; false when it cannot be read.
template <class BLOCK, class COUNT>
bool CountOfReadBlock(BLOCK* block, COUNT count, int64_t* counted)
{
    // Remembered so that a block someone else has loaded is not freed here, which would drop data
    // still in use.
    bool const wasRead = block->IsRead();
    if (!block->ReadBlock())
    {
        return false;
    }
    *counted = count(*block);
    if (!wasRead)
    {
        block->FreeBlock();
    }
    return true;
}

} // namespace

// Returns how many values the mapped block has room for, or -1 if it cannot be found or read or
// the mapping type is out of range. For element mappings an element block with the ID is tried
// first, then a face set with the same ID.
int64_t XQFResultBlock::GetMappedItemCapacity() const
{
    XQFParser* parser = GetParser();
    if (!parser || m_mappingType < XQF_RESULT_PER_NODE || m_mappingType > XQF_RESULT_PER_ELEMENT_FACE)
    {
        return -1;
    }
    if (m_mappingType == XQF_RESULT_PER_NODE)
    {
        auto* nodes = dynamic_cast<XQFNodeBlock*>(parser->GetBlock(XQF_NODES, m_mapToBlockID));
        return nodes ? nodes->GetBackedNumNodes() : -1;
    }
    auto* elements = m_mappingType == XQF_RESULT_PER_POLYGON_NODE
                         ? nullptr
                         : dynamic_cast<XQFElementBlock*>(parser->GetBlock(XQF_ELEMENTS, m_mapToBlockID));
    if (!elements)
    {
        // Values per polygon, corner or polygon node of a face set (derived objects a writer computed).
        auto* faces = dynamic_cast<XQFIndexedFaceSetBlock*>(parser->GetBlock(XQF_INDEXEDFACESET, m_mapToBlockID));
        int64_t capacity = -1;
        // Values per corner are limited by the number of connect entries of the face set, all
        // others by its number of polygons.
        bool const perCorner = m_mappingType == XQF_RESULT_PER_ELEMENT_NODE || m_mappingType == XQF_RESULT_PER_POLYGON_NODE;
        if (!faces || !CountOfReadBlock(faces, [perCorner](XQFIndexedFaceSetBlock const& read) {
                return static_cast<int64_t>(perCorner ? read.GetConnects().GetNumItems() : read.GetNumPolygons());
            }, &capacity))
        {
            return -1;
        }
        return capacity;
    }
    // A local copy lets the lambda capture the value instead of this.
    int const mapping = m_mappingType;
    auto const elementItems = [mapping](XQFElementBlock const& block) {
        // Example: 10 elements with 80 node references allow 10 values per element, 80 per element
        // node and 80 + 6 * 10 = 140 per face. The 64-bit type keeps that sum from overflowing.
        // The face number is an upper bound, not the exact count of faces.
        int64_t const numElements = block.GetNumElements();
        int64_t const numElementNodes = block.GetNumElementNodes();
        if (mapping == XQF_RESULT_PER_ELEMENT)
        {
            return numElements;
        }
        // Faces: six per element at most for the fixed shapes, and no more than the node references of a
        // polyhedron.
        return mapping == XQF_RESULT_PER_ELEMENT_NODE ? numElementNodes : numElementNodes + 6 * numElements;
    };
    if (elements->CountsKnown())
    {
        return elementItems(*elements);
    }
    // A binary element block learns its counts when it is read; they stay when it is freed again.
    int64_t capacity = -1;
    return CountOfReadBlock(elements, elementItems, &capacity) ? capacity : -1;
}

// All checks on the content come before WriteHeader, so a block refused by them leaves nothing in
// the file.
bool XQFResultBlock::WriteBlock()
{
    XQFParser* parser = GetParser();
    if (!parser)
    {
        return false;
    }
    if (m_dimension != 1 && m_dimension != 3)
    {
        return Error("Result has illegal dimension.", ZRF_CODE_LOCATION);
    }
    if (m_mapToBlockID < 0)
    {
        return Error("No map to block ID (node or element) specified.", ZRF_CODE_LOCATION);
    }
    int const numIDs = m_ids.GetNumItems();
    // An empty ID array means values without IDs. Otherwise there must be one ID per value,
    // because both writers use the same index for the two arrays.
    if (numIDs > 0 && numIDs != GetNumResults())
    {
        return Error("Num IDs differs from num. results", ZRF_CODE_LOCATION);
    }
    // The text form has no keyword for values per polygon node: such a block could not be read back.
    if (parser->IsAsciiFile() && !MappingKeyword(m_mappingType))
    {
        return Error("Result mapping has no text form.", ZRF_CODE_LOCATION);
    }
    if (!WriteHeader())
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    return parser->IsAsciiFile() ? WriteText() : WriteBinary();
}

bool XQFResultBlock::WriteText()
{
    XQFParser* parser = GetParser();
    int const n = GetNumResults();
    bool const withIDs = m_ids.GetNumItems() > 0;
    // The directives go before the values because ParseText checks each value line against the
    // settings read so far. The first line is plain text and has a single '%', while the second is
    // a format, where "%%" gives one.
    if (!parser->WriteLine(XQString(withIDs ? L"%WITH_ID" : L"%NO_ID")) ||
        !parser->WriteLineForm(L"%%DIMENSION %d", m_dimension) ||
        !parser->WriteLineForm(L"%ls #%d", MappingKeyword(m_mappingType), m_mapToBlockID))
    {
        return false;
    }
    int const* ids = m_ids.GetData();
    if (m_dimension == 1)
    {
        float const* values = m_scalars.GetData();
        for (int i = 0; i < n; ++i)
        {
            // %g writes six significant digits, so 1234567 becomes 1.23457e+06; the binary form
            // keeps the whole float.
            bool const ok = withIDs ? parser->WriteLineForm(L"%d %g", ids[i], static_cast<double>(values[i]))
                                    : parser->WriteLineForm(L"%g", static_cast<double>(values[i]));
            if (!ok)
            {
                return false;
            }
        }
    }
    else
    {
        XQVector const* values = m_vectors.GetData();
        for (int i = 0; i < n; ++i)
        {
            XQVector const& v = values[i];
            // Held as doubles, stored as floats: written as the float the binary form would hold.
            double const x = XQFNarrowToFloat(v.x);
            double const y = XQFNarrowToFloat(v.y);
            double const z = XQFNarrowToFloat(v.z);
            bool const ok = withIDs ? parser->WriteLineForm(L"%d %g %g %g", ids[i], x, y, z)
                                    : parser->WriteLineForm(L"%g %g %g", x, y, z);
            if (!ok)
            {
                return false;
            }
        }
    }
    return WriteEOB();
}

// The data section is built first and the header written after it, since the stored size in the
// header is known only once the section is finished. WriteDataBlock then puts the section behind
// the header.
bool XQFResultBlock::WriteBinary()
{
    XQFParser* parser = GetParser();
    int const n = GetNumResults();
    bool const withIDs = m_ids.GetNumItems() > 0;
    int const wordsPerValue = (m_dimension == 1 ? 1 : 3) + (withIDs ? 1 : 0);
    // Calculated in 64 bits before the int product below: 200 million vectors with IDs would be
    // 3.2 billion bytes, more than an int holds.
    if (static_cast<int64_t>(n) * wordsPerValue * 4 > XQF_MAX_SECTION_SIZE)
    {
        return Error("Too many results for one block.", ZRF_CODE_LOCATION);
    }
    XQFResultsHeader header;
    header.m_dataSize = n * wordsPerValue * 4;
    header.m_dimension = m_dimension;
    header.m_mapToBlockID = m_mapToBlockID;
    header.m_mappingType = m_mappingType;
    header.m_withID = withIDs ? 1 : 0;
    header.m_numValues = n;
    if (!parser->StartWriteDataBlock(header.m_dataSize))
    {
        return false;
    }
    bool ok = true;
    // Scalars without IDs already lie in memory as the section needs them, so they are written
    // without staging.
    if (m_dimension == 1 && !withIDs)
    {
        ok = parser->WriteFloats(m_scalars.GetData(), n);
    }
    else
    {
        // Values go out in chunks through one staging buffer of 32-bit words.
        constexpr int CHUNK = 4096;
        // Sized for a full chunk: with 4 words per value that is 4096 * 4 = 16384 words. The last,
        // shorter chunk uses the front part.
        std::vector<uint32_t> words(static_cast<size_t>(CHUNK) * wordsPerValue);
        int const* ids = m_ids.GetData();
        float const* scalars = m_scalars.GetData();
        XQVector const* vectors = m_vectors.GetData();
        for (int start = 0; ok && start < n; start += CHUNK)
        {
            int const count = n - start < CHUNK ? n - start : CHUNK;
            uint32_t* out = words.data();
            for (int k = 0; k < count; ++k)
            {
                int const i = start + k;
                // The ID goes before the components of its value, the same order as on a text
                // line.
                if (withIDs)
                {
                    *out++ = static_cast<uint32_t>(ids[i]);
                }
                if (m_dimension == 1)
                {
                    // Copies the bits of the float into the word. An assignment would convert the
                    // number to an integer instead.
                    std::memcpy(out++, &scalars[i], 4);
                }
                else
                {
                    float const xyz[3] = {XQFNarrowToFloat(vectors[i].x), XQFNarrowToFloat(vectors[i].y),
                                          XQFNarrowToFloat(vectors[i].z)};
                    std::memcpy(out, xyz, sizeof(xyz));
                    out += 3;
                }
            }
            // IDs and float bits leave as the same kind of 32-bit word, which lets one buffer
            // carry both.
            ok = parser->WriteInts(reinterpret_cast<int const*>(words.data()), count * wordsPerValue);
        }
    }
    int dataSize = 0;
    // Called even if a write above failed, so that the started section is finished before the
    // result is looked at.
    if (!parser->FinishWriteDataBlock(&dataSize))
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    if (!ok)
    {
        // After a finished section every way out of this method calls WriteDataBlock once, the
        // failing ones included.
        parser->WriteDataBlock();
        return false;
    }
    // Replaces the raw size with the stored size, which can differ from it when the section is
    // compressed.
    header.m_dataSize = dataSize;
    // The order of the fields must match the reads in ParseBinary.
    if (!parser->Write(header.m_headerSize) || !parser->Write(header.m_dataSize) || !parser->Write(header.m_dimension) ||
        !parser->Write(header.m_mapToBlockID) || !parser->Write(header.m_mappingType) || !parser->Write(header.m_withID) ||
        !parser->Write(header.m_numValues))
    {
        parser->WriteDataBlock();
        return false;
    }
    if (!parser->WriteDataBlock())
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    return WriteEOB();
}

int XQFResultBlock::GetSize()
{
    return GetNumResults();
}

// Counts the values in memory for the current dimension, so a block that is parsed but not read
// gives 0 here.
int XQFResultBlock::GetNumResults() const
{
    return m_dimension == 1 ? m_scalars.GetNumItems() : m_vectors.GetNumItems();
}

void XQFResultBlock::FreeData()
{
    m_ids.Free();
    m_scalars.Free();
    m_vectors.Free();
    // The index refers to m_ids and must not outlive its content.
    m_index.reset();
}

// The parsed state and the parsed count stay, so ReadBlock can load the values again.
void XQFResultBlock::FreeBlock()
{
    FreeData();
    SetRead(false);
}

// -1 as the mapping type accepts whatever mapping the block has. A type that differs from the
// block's gives -1, the same as no target.
int XQFResultBlock::GetMapToBlockID(int mappingType) const
{
    return (mappingType == -1 || mappingType == m_mappingType) ? m_mapToBlockID : -1;
}

// Before the values are read the parsed flag decides, afterwards the ID array. Reserved room
// counts too, so a block allocated with IDs is one with IDs before the first is added.
bool XQFResultBlock::WithID() const
{
    if (IsParsed() && !IsRead())
    {
        return m_withID;
    }
    return m_ids.GetNumItems() > 0 || m_ids.GetNumAllocated() > 0;
}

// The index is a sorted view of m_ids as it is now. Whoever changes the IDs must reset it;
// GetIndex builds it again when needed.
void XQFResultBlock::BuildIndex()
{
    m_index = std::make_unique<XQSortedIntArray>(&m_ids);
    m_index->IndexSort();
}

// Turns an ID into a position from 0, or -1 if there is none. Without stored IDs the values are
// numbered from 1: among 5 results, ID 1 gives 0, ID 5 gives 4, and 0 or 6 give -1.
int XQFResultBlock::GetIndex(int id)
{
    if (WithID())
    {
        if (m_ids.GetNumItems() == 0)
        {
            return -1;
        }
        if (!m_index)
        {
            BuildIndex();
        }
        return m_index->IndexBinSearch(id);
    }
    return (id >= 1 && id <= GetNumResults()) ? id - 1 : -1;
}

// Makes room for n values of the current dimension, so the dimension must be set before. AddResult
// does not grow the arrays and depends on this room. Without withIDs the ID array is left as it
// is.
void XQFResultBlock::Allocate(int n, bool withIDs, bool setCount)
{
    if (n < 0)
    {
        return;
    }
    if (m_dimension == 1)
    {
        m_scalars.Alloc(n, -1, setCount);
    }
    else
    {
        m_vectors.Alloc(n, -1, setCount);
    }
    if (withIDs)
    {
        m_ids.Alloc(n, -1, setCount);
    }
    m_index.reset();
}

bool XQFResultBlock::SetResults(float const* values, int n, int const* ids)
{
    if (!values || n < 1)
    {
        return false;
    }
    if (m_dimension == 1)
    {
        m_scalars.CopyData(values, n, 0);
    }
    else
    {
        m_vectors.CopyData(values, n, 0);
    }
    if (ids)
    {
        // The values are copied first because GetNumResults then tells how many IDs to take.
        m_ids.CopyData(ids, GetNumResults(), 0);
    }
    m_index.reset();
    return true;
}

// Replaces all scalars. Without ids the earlier IDs stay, and if their number no longer fits,
// WriteBlock refuses the block.
bool XQFResultBlock::SetResults(XQFloatArray const& values, XQIntArray const* ids)
{
    if (m_dimension != 1)
    {
        return false;
    }
    m_scalars = values;
    if (ids)
    {
        m_ids = *ids;
    }
    m_index.reset();
    return true;
}

bool XQFResultBlock::SetResults(XQVectorArray const& values, XQIntArray const* ids)
{
    if (m_dimension != 3)
    {
        return false;
    }
    m_vectors = values;
    if (ids)
    {
        m_ids = *ids;
    }
    m_index.reset();
    return true;
}

// Appends within the room made by Allocate and returns false when it is used up. A negative id
// means a value without an ID.
bool XQFResultBlock::AddResult(float value, int id)
{
    if (m_dimension != 1 || m_scalars.GetNumItems() >= m_scalars.GetNumAllocated())
    {
        return false;
    }
    // Room for the ID is checked before the value is added, so a refusal does not leave the two
    // arrays with different lengths.
    if (id >= 0 && m_ids.GetNumItems() >= m_ids.GetNumAllocated())
    {
        return false;
    }
    m_scalars.Add(value);
    if (id >= 0)
    {
        m_ids.Add(id);
        m_index.reset();
    }
    return true;
}

bool XQFResultBlock::AddResult(XQVector const& value, int id)
{
    if (m_dimension != 3 || m_vectors.GetNumItems() >= m_vectors.GetNumAllocated())
    {
        return false;
    }
    if (id >= 0 && m_ids.GetNumItems() >= m_ids.GetNumAllocated())
    {
        return false;
    }
    m_vectors.Add(value);
    if (id >= 0)
    {
        m_ids.Add(id);
        m_index.reset();
    }
    return true;
}

// Replaces an existing value; index is a position from 0, not an ID, and GetIndex converts between
// them. A negative id keeps the stored ID.
bool XQFResultBlock::SetResult(int index, float value, int id)
{
    if (m_dimension != 1 || index < 0 || index >= m_scalars.GetNumItems())
    {
        return false;
    }
    if (id >= 0 && index >= m_ids.GetNumItems())
    {
        return false;
    }
    m_scalars[index] = value;
    if (id >= 0)
    {
        m_ids[index] = id;
        // Just a changed ID makes the index stale; a new value alone does not affect it.
        m_index.reset();
    }
    return true;
}

bool XQFResultBlock::SetResult(int index, XQVector const& value, int id)
{
    if (m_dimension != 3 || index < 0 || index >= m_vectors.GetNumItems())
    {
        return false;
    }
    // Checked before the value is stored, so a refused call changes nothing.
    if (id >= 0 && index >= m_ids.GetNumItems())
    {
        return false;
    }
    m_vectors[index] = value;
    if (id >= 0)
    {
        m_ids[index] = id;
        m_index.reset();
    }
    return true;
}
