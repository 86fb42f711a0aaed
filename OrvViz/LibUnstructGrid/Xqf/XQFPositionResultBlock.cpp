/*
 * Loads, edits and writes point results: each item has a position and either a scalar or a vector
 * with an arrow style. Loading takes two passes: ParseBlock collects the options and an item
 * count, then ReadBlock goes back to the block start and fills parallel arrays, where one index is
 * one item. The dimension and mapping type decide which arrays are used and how an item is laid
 * out, so they must be set before items are sized, read or written. WriteBlock takes arrays filled
 * by a read or through Allocate and the setters, and checks that their counts agree.
 */
#include "LibUnstructGrid/Xqf/XQFPositionResultBlock.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"
#include "LibUnstructGrid/Xqf/XQFNarrowFloat.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFWordDecode.h"

#include <climits>
#include <cstring>
#include <vector>

namespace
{

struct VectorTypeName
{
    int m_code;
    wchar_t const* m_name;
};

// The same spellings are written by WriteText and matched by GetVectorTypeFromString. Changing one
// would make existing text files that contain the old spelling read back as the normal arrow.
constexpr VectorTypeName VECTOR_TYPE_NAMES[] = {
    {XQ_VECTOR_NORMAL_ARROW, L"NORMAL_ARROW"},
    {XQ_VECTOR_REVERSE_ARROW, L"REVERSE_ARROW"},
    {XQ_VECTOR_DOUBLE_ARROW, L"DOUBLE_ARROW"},
    {XQ_VECTOR_NORMAL_ARROW_OUTLINE, L"NORMAL_ARROW_OUTLINE"},
    {XQ_VECTOR_SYMMETRIC_ARROW, L"SYMMERRIC_ARROW"},
    {XQ_VECTOR_SYMMETRIC_REVERSE_ARROW, L"SYMMETRICREVERSE_ARROW"},
    {XQ_VECTOR_SYMMETRIC_DOUBLE_ARROW, L"SYMMETRIC_DOUBLE_ARROW"},
    {XQ_VECTOR_SYMMETRIC_LINE, L"SYMMETRIC_LINE"},
    {XQ_VECTOR_SYMMETRIC_BARRED_LINE, L"SYMMETRIC_BARRED_LINE"},
};

// Returns a string literal from the table, which the caller must not free, or nullptr for a code
// without a name. GetVectorTypeAsString asserts on nullptr, while WriteText falls back to the
// number.
wchar_t const* FindVectorTypeName(int code)
{
    for (VectorTypeName const& entry : VECTOR_TYPE_NAMES)
    {
        if (entry.m_code == code)
        {
            return entry.m_name;
        }
    }
    return nullptr;
}

// The optional arrow style at the end of a vector line: a code, or a name. A missing or unknown word gives
// the normal arrow.
int ScanVectorType(wchar_t const* text)
{
    wchar_t const* begin = nullptr;
    wchar_t const* end = nullptr;
    if (!XQFNextWord(text, &begin, &end))
    {
        return XQ_VECTOR_NORMAL_ARROW;
    }
    wchar_t const* p = begin;
    int code = XQ_VECTOR_NORMAL_ARROW;
    // A number is tried before a name and is returned as it stands, even if the table has no such
    // code. This matches WriteText, which writes unnamed codes as numbers.
    if (XQFScanInt(p, &code))
    {
        return code;
    }
    XQString word;
    word.Assign(begin, static_cast<int>(end - begin));
    int const named = XQFPositionResultBlock::GetVectorTypeFromString(word);
    return named == 999 ? XQ_VECTOR_NORMAL_ARROW : named;
}

// Decodes n binary items: [ID] position, then a scalar, or a vector and its type.
template <bool Swap>
void DecodeItems(unsigned char const* p, int n, bool withIDs, bool vectors, int* ids, XQVector* positions, float* scalars,
                 XQVector* values, int* types)
{
    for (int i = 0; i < n; ++i)
    {
        if (withIDs)
        {
            ids[i] = XQFLoadInt<Swap>(p);
            p += 4;
        }
        positions[i].Set(XQFLoadFloat<Swap>(p), XQFLoadFloat<Swap>(p + 4), XQFLoadFloat<Swap>(p + 8));
        p += 12;
        if (vectors)
        {
            values[i].Set(XQFLoadFloat<Swap>(p), XQFLoadFloat<Swap>(p + 4), XQFLoadFloat<Swap>(p + 8));
            types[i] = XQFLoadInt<Swap>(p + 12);
            p += 16;
        }
        else
        {
            scalars[i] = XQFLoadFloat<Swap>(p);
            p += 4;
        }
    }
}

} // namespace

XQFPositionResultBlock::XQFPositionResultBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_dimension(1)
    , m_numItems(0)
    , m_parsedNumItems(0)
    , m_mapToBlockType(-1)
    , m_mapToBlockID(-1)
    , m_mappingType(0)
    , m_globalPositions(true)
    , m_globalResults(true)
    , m_vectorColor(255, 255, 255)
    , m_scalingFactor(1.0f)
{
    SetType(XQF_POSITIONRESULTS);
}

XQFPositionResultBlock::~XQFPositionResultBlock() = default;

// The name is converted to upper case and must then equal a table entry in full, so "double_arrow"
// matches but "DOUBLE" does not. ScanVectorType tests for the 999 result, so that value must not
// become a real code.
int XQFPositionResultBlock::GetVectorTypeFromString(XQString const& name)
{
    XQString const upper = name.AsUpper();
    for (VectorTypeName const& entry : VECTOR_TYPE_NAMES)
    {
        if (upper == entry.m_name)
        {
            return entry.m_code;
        }
    }
    return 999;
}

XQString XQFPositionResultBlock::GetVectorTypeAsString(XQVectorType type)
{
    wchar_t const* name = FindVectorTypeName(type);
    if (!name)
    {
        ZRF_FAIL_MSG("Unhandled vector type");
        return XQString(L"UNKNOWN");
    }
    return XQString(name);
}

bool XQFPositionResultBlock::VerifyBlock()
{
    if (!IsParsed())
    {
        return Error("Results block not parsed.", ZRF_CODE_LOCATION);
    }
    // Items belong to element blocks only; a block without item IDs that names one needs it as well.
    bool const check = m_mappingType == 1 || (m_mappingType == 0 && m_mapToBlockID >= 0);
    XQFParser* parser = GetParser();
    if (check && (!parser || !parser->GetBlock(XQF_ELEMENTS, m_mapToBlockID)))
    {
        return Error(zrf::String("Element block (*ELEMENTS) with id = ") + zrf::String(m_mapToBlockID) +
                         zrf::String(" not found in file"),
                     ZRF_CODE_LOCATION);
    }
    return true;
}

// Adds an optional 4-byte ID, a 12-byte position, and either a 4-byte scalar or a 12-byte vector
// with a 4-byte type. A scalar item without ID takes 16 bytes, a vector item with ID takes 32. The
// result follows the current dimension and mapping type, so both must be set before the call.
int XQFPositionResultBlock::ItemBytes() const
{
    return (HasItemIDs() ? 4 : 0) + 12 + (m_dimension == 1 ? 4 : 16);
}

bool XQFPositionResultBlock::ParseBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !SetBlockStart())
    {
        return false;
    }
    bool const ok = parser->IsAsciiFile() ? ParseText() : ParseBinary();
    if (ok)
    {
        // The public count changes only after the whole pass succeeded. A failed parse leaves
        // m_numItems as it was, although options read up to that point have already been stored.
        m_numItems = m_parsedNumItems;
        SetParsed(true);
    }
    return ok;
}

bool XQFPositionResultBlock::ParseBinary()
{
    XQFParser* parser = GetParser();
    XQFPositionResultsHeader header;
    parser->SetBytesRead(0);
    if (!parser->ReadOneInt(&header.m_headerSize) || !parser->ReadOneInt(&header.m_dataSize))
    {
        return false;
    }
    // The 52 bytes are the 13 four-byte fields of XQFPositionResultsHeader, including the two
    // sizes just read.
    if (!ValidateHeaderSize(header.m_headerSize, 52))
    {
        return false;
    }
    if (!parser->ReadOneInt(&header.m_dimension) || !parser->ReadOneInt(&header.m_mapToBlockType) ||
        !parser->ReadOneInt(&header.m_mapToBlockID) || !parser->ReadOneInt(&header.m_mappingType) ||
        !parser->ReadOneInt(&header.m_globalPositions) || !parser->ReadOneInt(&header.m_globalResults) ||
        !parser->ReadOneInt(&header.m_numItems) || !parser->ReadOneInt(&header.m_red) ||
        !parser->ReadOneInt(&header.m_green) || !parser->ReadOneInt(&header.m_blue) ||
        !parser->ReadOneFloat(&header.m_scalingFactor) || !SkipRestOfHeader(header.m_headerSize))
    {
        return false;
    }
    // These members must be set before the size check below, because ItemBytes() depends on the
    // dimension and mapping type. Any dimension other than 1 is laid out as vectors.
    m_dimension = header.m_dimension;
    m_mapToBlockType = header.m_mapToBlockType;
    m_mapToBlockID = header.m_mapToBlockID;
    m_mappingType = header.m_mappingType;
    m_globalPositions = header.m_globalPositions == 1;
    m_globalResults = header.m_globalResults == 1;
    // Only the low byte of each component is kept, so a stored 300 becomes 44.
    m_vectorColor.Set(static_cast<unsigned char>(header.m_red & 0xFF), static_cast<unsigned char>(header.m_green & 0xFF),
                      static_cast<unsigned char>(header.m_blue & 0xFF));
    m_scalingFactor = header.m_scalingFactor;
    if (header.m_numItems < 0)
    {
        return Error("Illegal number of results.", ZRF_CODE_LOCATION);
    }
    // The product is formed in 64 bits so that a large count cannot wrap. Ten vector items with
    // IDs need 320 bytes, so a data size of 319 is refused. In a compressed file the stored size
    // does not tell the unpacked size; there ReadBinary compares the need with the bytes
    // remaining.
    if (!parser->IsCompressedFile() && static_cast<int64_t>(header.m_numItems) * ItemBytes() > header.m_dataSize)
    {
        return Error("The number of results exceeds the data section.", ZRF_CODE_LOCATION);
    }
    m_parsedNumItems = header.m_numItems;
    return SkipDataSection(header.m_dataSize);
}

// Goes through the block once, applying option lines as they come and counting item lines without
// storing their values. Each item line is checked against the options seen so far, so the
// dimension and mapping lines must stand before the items they describe.
bool XQFPositionResultBlock::ParseText()
{
    XQFParser* parser = GetParser();
    m_parsedNumItems = 0;
    XQString line;
    for (;;)
    {
        XQFBlockLine const got = XQFNextBlockLine(*parser, &line);
        if (got != XQFBlockLine::Line)
        {
            // Reaching the end of the block is success; any other result that is not a line makes
            // the parse fail.
            return got == XQFBlockLine::End;
        }
        wchar_t const* text = ~line;
        if (text[0] != L'%')
        {
            // Fast parsing skips the word count, so malformed lines are counted too. The count is
            // then an upper limit, and ReadText drops the lines it cannot use.
            if (!parser->IsFastParsing())
            {
                int const words = XQFCountWords(text);
                // A scalar without ID needs 1 + 3 = 4 words. A vector with ID needs 3 + 4 = 7, or
                // 8 with an arrow style.
                int const expected = m_dimension + (m_mappingType != 0 ? 4 : 3);
                // A vector line may end with its arrow style.
                bool const fits = words == expected || (m_dimension == 3 && words == expected + 1);
                if (!fits)
                {
                    return Error(m_mappingType != 0
                                     ? "Error in results values. \nEach line must contain #dim + 4 values when using %WITH_ID"
                                     : "Error in results values. \nEach line must contain #dim + 3 values when using %NO_ID (default)",
                                 ZRF_CODE_LOCATION);
                }
            }
            // Stops before the increment would overflow the signed counter.
            if (m_parsedNumItems == INT_MAX)
            {
                return Error("Too many results.", ZRF_CODE_LOCATION);
            }
            ++m_parsedNumItems;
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
        }
        else if (XQFFirstWordIs(text, "%MAPTO_ELEMENTS"))
        {
            // The block ID is taken from the part marked by '#', so a line without it is refused
            // before GetID is called.
            if (!XQFLineHas(text, L'#'))
            {
                return Error("No element block ID specified in %MAPTO_ELEMENTS. Missing #ID.", ZRF_CODE_LOCATION);
            }
            m_mapToBlockType = 1;
            m_mapToBlockID = GetID(line);
        }
        else if (XQFFirstWordIs(text, "%MAP_NONE"))
        {
            // Any element block ID read earlier stays set, so VerifyBlock still looks for that
            // block.
            m_mappingType = 0;
        }
        else if (XQFFirstWordIs(text, "%MAP_ID"))
        {
            m_mappingType = 1;
        }
        else if (XQFFirstWordIs(text, "%MAP_INDEX"))
        {
            // Item lines begin with an integer here just as with %MAP_ID, but VerifyBlock does not
            // look up the element block for this mapping type.
            m_mappingType = 2;
        }
        else if (XQFFirstWordIs(text, "%GLOBAL_POSITIONS"))
        {
            m_globalPositions = true;
        }
        else if (XQFFirstWordIs(text, "%LOCAL_POSITIONS"))
        {
            m_globalPositions = false;
        }
        else if (XQFFirstWordIs(text, "%GLOBAL_RESULTS"))
        {
            m_globalResults = true;
        }
        else if (XQFFirstWordIs(text, "%LOCAL_RESULTS"))
        {
            m_globalResults = false;
        }
        else if (XQFFirstWordIs(text, "%SCALINGFACTOR"))
        {
            // The rest of the line must be exactly one number.
            wchar_t const* rest = XQFDirectiveRest(text);
            // "%SCALINGFACTOR 2" stores 2, while "%SCALINGFACTOR 2 3" has two words and stores 0.
            // Neither stops the parse.
            m_scalingFactor = XQFCountWords(rest) == 1 ? XQFDirectiveFloat(text, 0.0f) : 0.0f;
        }
        else if (XQFFirstWordIs(text, "%VECTORCOLOR"))
        {
            wchar_t const* rest = XQFDirectiveRest(text);
            // Starting from the current colour gives all three components a defined value when the
            // line lists fewer than three numbers.
            int rgb[3] = {m_vectorColor.r, m_vectorColor.g, m_vectorColor.b};
            for (int k = 0; k < 3 && XQFScanInt(rest, &rgb[k]); ++k)
            {
            }
            m_vectorColor.Set(static_cast<unsigned char>(rgb[0] & 0xFF), static_cast<unsigned char>(rgb[1] & 0xFF),
                              static_cast<unsigned char>(rgb[2] & 0xFF));
        }
        else
        {
            // An unknown option is logged and passed over, so it does not make the block
            // unreadable.
            ZRF_LOG_WARNING(GetLogger(), zrf::String("Unknown identifier found in block."));
        }
    }
}

// Sizes just the arrays that the dimension and mapping type call for and sets their counts to n.
// It does not empty the others; ReadBlock calls FreeArrays first so that no values of an earlier
// layout remain.
void XQFPositionResultBlock::SizeArrays(int n)
{
    if (m_dimension == 1)
    {
        m_scalars.Alloc(n, -1, true);
    }
    else
    {
        m_vectors.Alloc(n, -1, true);
        m_vectorTypes.Alloc(n, -1, true);
    }
    if (HasItemIDs())
    {
        m_itemIDs.Alloc(n, -1, true);
    }
    m_positions.Alloc(n, -1, true);
}

void XQFPositionResultBlock::FreeArrays()
{
    m_itemIDs.Free();
    m_positions.Free();
    m_scalars.Free();
    m_vectors.Free();
    m_vectorTypes.Free();
}

bool XQFPositionResultBlock::ReadBlock()
{
    // Loaded data is kept as it is, including changes made through the setters. FreeBlock must be
    // called first to load from the file again.
    if (IsRead())
    {
        return true;
    }
    XQFParser* parser = GetParser();
    if (!parser || !IsParsed())
    {
        return false;
    }
    // Drops whatever Allocate or an earlier layout left behind. A block with zero items therefore
    // ends up with empty arrays and still counts as read, without going back to the file.
    FreeArrays();
    if (m_parsedNumItems > 0)
    {
        if (!GotoBlockStart() || !SkipHeader())
        {
            return false;
        }
        bool const ok = parser->IsAsciiFile() ? ReadText() : ReadBinary();
        if (!ok)
        {
            // A failed read may have filled some items. Freeing them and leaving the read flag
            // unset makes GetSize fall back to m_numItems.
            FreeArrays();
            return false;
        }
    }
    SetRead(true);
    return true;
}

bool XQFPositionResultBlock::ReadText()
{
    XQFParser* parser = GetParser();
    int const capacity = m_parsedNumItems;
    // Tested before SizeArrays so that a count too large for the block fails before memory is
    // taken for it.
    if (!CheckItemCount(capacity, 0, "Item count exceeds the data of the block."))
    {
        return false;
    }
    SizeArrays(capacity);
    bool const withIDs = HasItemIDs();
    // The pointers are fetched after SizeArrays, since allocation can change them, and are used
    // until the loop ends. Arrays not in use are not accessed through theirs.
    int* ids = m_itemIDs.GetData();
    XQVector* positions = m_positions.GetData();
    float* scalars = m_scalars.GetData();
    XQVector* vectors = m_vectors.GetData();
    int* types = m_vectorTypes.GetData();
    int stored = 0;
    XQString line;
    for (;;)
    {
        if (!parser->ReadLine(&line))
        {
            return false;
        }
        wchar_t const* text = ~line;
        // A blank line or an option line ends the items, so options have to come before the item
        // lines, as WriteText puts them.
        if (text[0] == L'\0' || text[0] == L'%')
        {
            break;
        }
        if (text[0] == L'*')
        {
            // The keyword line does not belong to this block, so it is left pending in the parser
            // instead of being used up here.
            parser->SetPendingLine();
            break;
        }
        // No slot is left beyond the parsed count. Further lines are still read, so that the loop
        // reaches the end of the items.
        if (stored >= capacity)
        {
            continue;
        }
        int id = -1;
        if (withIDs && !XQFScanInt(text, &id))
        {
            continue;
        }
        float values[6];
        // Four numbers are x, y, z and the scalar; six are x, y, z and the vector.
        int const wanted = m_dimension == 1 ? 4 : 6;
        int got = 0;
        while (got < wanted && XQFScanFloat(text, &values[got]))
        {
            ++got;
        }
        // With IDs and dimension 1, the line "7 1 2 3" gives ID 7 and three of the four numbers
        // needed, so it is skipped and the next good line takes the slot.
        if (got < wanted)
        {
            continue;
        }
        if (withIDs)
        {
            ids[stored] = id;
        }
        positions[stored].Set(values[0], values[1], values[2]);
        if (m_dimension == 1)
        {
            scalars[stored] = values[3];
        }
        else
        {
            vectors[stored].Set(values[3], values[4], values[5]);
            // The scans have moved text past the sixth number, so what remains is the optional
            // arrow style.
            types[stored] = ScanVectorType(text);
        }
        ++stored;
    }
    // Skipped lines take no slot: the arrays hold exactly the items stored.
    m_positions.SetNumItems(stored);
    if (m_dimension == 1)
    {
        m_scalars.SetNumItems(stored);
    }
    else
    {
        m_vectors.SetNumItems(stored);
        m_vectorTypes.SetNumItems(stored);
    }
    if (withIDs)
    {
        m_itemIDs.SetNumItems(stored);
    }
    return true;
}

bool XQFPositionResultBlock::ReadBinary()
{
    XQFParser* parser = GetParser();
    int const n = m_parsedNumItems;
    // The section holds the items and nothing more.
    if (!parser->StartReadDataBlock(GetDataSectionSize(), nullptr, static_cast<int64_t>(n) * ItemBytes()))
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Error reading start of data block"));
        return false;
    }
    int64_t const bytes = static_cast<int64_t>(n) * ItemBytes();
    // The remaining bytes are checked before the view is requested, and the arrays are sized only
    // once the view exists. A count larger than the data therefore fails without allocating for
    // it.
    unsigned char const* view = bytes <= parser->GetRemainingReadBytes() ? parser->ReadView(bytes) : nullptr;
    if (view)
    {
        SizeArrays(n);
        bool const vectors = m_dimension != 1;
        // The byte order is chosen once, outside the loop, so the decoder has no such test per
        // value.
        if (parser->IsSwapped())
        {
            DecodeItems<true>(view, n, HasItemIDs(), vectors, m_itemIDs.GetData(), m_positions.GetData(), m_scalars.GetData(),
                              m_vectors.GetData(), m_vectorTypes.GetData());
        }
        else
        {
            DecodeItems<false>(view, n, HasItemIDs(), vectors, m_itemIDs.GetData(), m_positions.GetData(),
                               m_scalars.GetData(), m_vectors.GetData(), m_vectorTypes.GetData());
        }
    }
    // Closes the data block on both paths, with or without a view, because StartReadDataBlock has
    // already succeeded.
    parser->FinishReadDataBlock();
    return view != nullptr;
}

bool XQFPositionResultBlock::WriteBlock()
{
    XQFParser* parser = GetParser();
    if (!parser)
    {
        return false;
    }
    int const n = GetSize();
    if (n <= 0)
    {
        return Error("No results in block", ZRF_CODE_LOCATION);
    }
    if (m_dimension != 1 && m_dimension != 3)
    {
        return Error("Result has illegal dimension.", ZRF_CODE_LOCATION);
    }
    // Writing requires an element block ID even for mapping type 0, since both forms store it.
    if (m_mapToBlockID < 0)
    {
        return Error("No map to block ID (element) specified.", ZRF_CODE_LOCATION);
    }
    // The writers index all arrays up to n, so each one in use must hold exactly n items. After
    // Allocate(5, false, false) the size is 5 but the array counts are 0, and writing is refused
    // until they are filled.
    bool const arraysFit = m_positions.GetNumItems() == n &&
                           (m_dimension == 1 ? m_scalars.GetNumItems() == n
                                             : m_vectors.GetNumItems() == n && m_vectorTypes.GetNumItems() == n);
    if (!arraysFit)
    {
        return Error("Num values differs from num. results", ZRF_CODE_LOCATION);
    }
    if (HasItemIDs() && m_itemIDs.GetNumItems() != n)
    {
        return Error("Num IDs differs from num. results", ZRF_CODE_LOCATION);
    }
    if (!WriteHeader())
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    return parser->IsAsciiFile() ? WriteText() : WriteBinary();
}

bool XQFPositionResultBlock::WriteText()
{
    XQFParser* parser = GetParser();
    // WriteLineForm takes a format, so "%%" produces one percent sign; the plain WriteLine calls
    // below use a single one. Each call is joined through ok, so nothing more is written after a
    // failure.
    bool ok = parser->WriteLineForm(L"%%DIMENSION %d", m_dimension) &&
              parser->WriteLineForm(L"%%MAPTO_ELEMENTS #%d", m_mapToBlockID);
    switch (m_mappingType)
    {
    case 0:
        ok = ok && parser->WriteLine(XQString(L"%MAP_NONE"));
        break;
    case 1:
        ok = ok && parser->WriteLine(XQString(L"%MAP_ID"));
        break;
    case 2:
        ok = ok && parser->WriteLine(XQString(L"%MAP_INDEX"));
        break;
    default:
        ZRF_FAIL_MSG("Unhandled mapping");
        break;
    }
    ok = ok && parser->WriteLine(XQString(m_globalPositions ? L"%GLOBAL_POSITIONS" : L"%LOCAL_POSITIONS")) &&
         parser->WriteLine(XQString(m_globalResults ? L"%GLOBAL_RESULTS" : L"%LOCAL_RESULTS"));
    if (ok && m_dimension == 3)
    {
        ok = parser->WriteLineForm(L"%%VECTORCOLOR %d %d %d", m_vectorColor.r, m_vectorColor.g, m_vectorColor.b);
        // A factor of 1 is left out because it is the constructor's default, which a reader of the
        // block starts with.
        if (ok && m_scalingFactor != 1.0f)
        {
            ok = parser->WriteLineForm(L"%%SCALINGFACTOR %g", static_cast<double>(m_scalingFactor));
        }
    }
    if (!ok)
    {
        return false;
    }
    int const n = GetSize();
    bool const withIDs = HasItemIDs();
    XQString line;
    for (int i = 0; i < n; ++i)
    {
        XQVector const& p = m_positions[i];
        line = withIDs ? XQString::MakeFormWide(L"%d ", m_itemIDs[i]) : XQString(L"");
        // %g keeps six significant digits, so 1.2345678 is written as 1.23457 and a text round
        // trip can change values. The binary form stores the full float.
        line += XQString::MakeFormWide(L"%g %g %g", static_cast<double>(XQFNarrowToFloat(p.x)),
                                       static_cast<double>(XQFNarrowToFloat(p.y)),
                                       static_cast<double>(XQFNarrowToFloat(p.z)));
        if (m_dimension == 1)
        {
            line += XQString::MakeFormWide(L" %g", static_cast<double>(m_scalars[i]));
        }
        else
        {
            XQVector const& v = m_vectors[i];
            line += XQString::MakeFormWide(L" %g %g %g", static_cast<double>(XQFNarrowToFloat(v.x)),
                                           static_cast<double>(XQFNarrowToFloat(v.y)),
                                           static_cast<double>(XQFNarrowToFloat(v.z)));
            int const type = m_vectorTypes[i];
            // The normal arrow is left out because ScanVectorType returns it when the word is
            // missing.
            if (type != XQ_VECTOR_NORMAL_ARROW)
            {
                // Codes without a name are written as codes, which the reader takes as well.
                wchar_t const* name = FindVectorTypeName(type);
                line += name ? XQString::MakeFormWide(L" %ls", name) : XQString::MakeFormWide(L" %d", type);
            }
        }
        if (!parser->WriteLine(line))
        {
            return false;
        }
    }
    return WriteEOB();
}

bool XQFPositionResultBlock::WriteBinary()
{
    XQFParser* parser = GetParser();
    int const n = GetSize();
    bool const withIDs = HasItemIDs();
    int const itemBytes = ItemBytes();
    // Computed in 64 bits before the int product below: 100,000,000 items of 32 bytes make
    // 3,200,000,000, which does not fit in an int.
    if (static_cast<int64_t>(n) * itemBytes > XQF_MAX_SECTION_SIZE)
    {
        return Error("Too many results for one block.", ZRF_CODE_LOCATION);
    }
    XQFPositionResultsHeader header;
    header.m_dataSize = n * itemBytes;
    header.m_dimension = m_dimension;
    header.m_mapToBlockType = m_mapToBlockType;
    header.m_mapToBlockID = m_mapToBlockID;
    header.m_mappingType = m_mappingType;
    header.m_globalPositions = m_globalPositions ? 1 : 0;
    header.m_globalResults = m_globalResults ? 1 : 0;
    header.m_numItems = n;
    header.m_red = m_vectorColor.r;
    header.m_green = m_vectorColor.g;
    header.m_blue = m_vectorColor.b;
    header.m_scalingFactor = m_scalingFactor;
    if (!parser->StartWriteDataBlock(header.m_dataSize))
    {
        return false;
    }
    // Items are packed 4096 at a time, so the buffer stays small for any n. Vector items with IDs
    // use 8 words each, which gives 32,768 words or 128 KiB.
    constexpr int CHUNK = 4096;
    int const wordsPerItem = itemBytes / 4;
    std::vector<uint32_t> words(static_cast<size_t>(CHUNK) * wordsPerItem);
    bool ok = true;
    for (int start = 0; ok && start < n; start += CHUNK)
    {
        // The last chunk may be shorter: 5000 items go out as 4096 and then 904.
        int const count = n - start < CHUNK ? n - start : CHUNK;
        uint32_t* out = words.data();
        for (int k = 0; k < count; ++k)
        {
            int const i = start + k;
            if (withIDs)
            {
                *out++ = static_cast<uint32_t>(m_itemIDs[i]);
            }
            XQVector const& p = m_positions[i];
            float values[3] = {XQFNarrowToFloat(p.x), XQFNarrowToFloat(p.y), XQFNarrowToFloat(p.z)};
            // Copies the bit patterns of the floats into the word buffer without converting them
            // to integers. Every field is four bytes wide, so one WriteInts call can send IDs,
            // floats and types together.
            std::memcpy(out, values, sizeof(values));
            out += 3;
            if (m_dimension == 1)
            {
                std::memcpy(out++, &m_scalars[i], 4);
            }
            else
            {
                XQVector const& v = m_vectors[i];
                float const xyz[3] = {XQFNarrowToFloat(v.x), XQFNarrowToFloat(v.y), XQFNarrowToFloat(v.z)};
                std::memcpy(out, xyz, sizeof(xyz));
                out += 3;
                *out++ = static_cast<uint32_t>(m_vectorTypes[i]);
            }
        }
        ok = parser->WriteInts(reinterpret_cast<int const*>(words.data()), count * wordsPerItem);
    }
    int dataSize = 0;
    if (!parser->FinishWriteDataBlock(&dataSize))
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    // The size as stored is known only after the data block is finished, and it replaces the
    // computed one. That is why the header is written after the items are packed but before
    // WriteDataBlock puts them out.
    header.m_dataSize = dataSize;
    // The fields must go out in the order in which ParseBinary reads them.
    ok = ok && parser->Write(header.m_headerSize) && parser->Write(header.m_dataSize) && parser->Write(header.m_dimension) &&
         parser->Write(header.m_mapToBlockType) && parser->Write(header.m_mapToBlockID) &&
         parser->Write(header.m_mappingType) && parser->Write(header.m_globalPositions) &&
         parser->Write(header.m_globalResults) && parser->Write(header.m_numItems) && parser->Write(header.m_red) &&
         parser->Write(header.m_green) && parser->Write(header.m_blue) && parser->Write(header.m_scalingFactor);
    if (!ok)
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

// The result can drop when a text block is loaded: if 10 lines were counted and 2 are skipped by
// ReadText, it is 10 before the read and 8 after.
int XQFPositionResultBlock::GetSize()
{
    return IsRead() ? m_positions.GetNumItems() : m_numItems;
}

// Clearing the read flag lets a later ReadBlock load the items from the file again; changes made
// in memory are lost.
void XQFPositionResultBlock::FreeBlock()
{
    FreeArrays();
    SetRead(false);
}

// SetDimension must come first, because the dimension picks the arrays. The withIDs flag does not
// set the mapping type: for types 1 and 2 WriteBlock expects n IDs, so the two must agree. The
// block is not marked as read, so GetSize returns the n stored here. A negative n changes nothing.
void XQFPositionResultBlock::Allocate(int n, bool withIDs, bool setCount)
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
        m_vectorTypes.Alloc(n, -1, setCount);
        if (setCount)
        {
            // Gives each item a valid style, so callers need SetVectorType only for other arrows.
            for (int i = 0; i < n; ++i)
            {
                m_vectorTypes[i] = XQ_VECTOR_NORMAL_ARROW;
            }
        }
    }
    if (withIDs)
    {
        m_itemIDs.Alloc(n, -1, setCount);
    }
    m_positions.Alloc(n, -1, setCount);
    m_numItems = n;
}

// The limit is the ID array's own count, so it fails for every index if Allocate was called
// without IDs on a new block or without setCount.
bool XQFPositionResultBlock::SetItemID(int index, int id)
{
    if (index < 0 || index >= m_itemIDs.GetNumItems())
    {
        return false;
    }
    m_itemIDs[index] = id;
    return true;
}

bool XQFPositionResultBlock::SetPosition(int index, XQVector const& position)
{
    if (index < 0 || index >= m_positions.GetNumItems())
    {
        return false;
    }
    m_positions[index] = position;
    return true;
}

bool XQFPositionResultBlock::Set1DResult(int index, float value, int id)
{
    if (index < 0 || index >= m_scalars.GetNumItems())
    {
        return false;
    }
    m_scalars[index] = value;
    // A negative ID means that the ID is left alone. The scalar is already stored at this point,
    // so a false result from SetItemID does not undo it.
    return id < 0 || SetItemID(index, id);
}

// Works like Set1DResult for vectors: the value stays stored even if setting the ID fails. The
// arrow style is not touched and is set through SetVectorType.
bool XQFPositionResultBlock::Set3DResult(int index, XQVector const& value, int id)
{
    if (index < 0 || index >= m_vectors.GetNumItems())
    {
        return false;
    }
    m_vectors[index] = value;
    return id < 0 || SetItemID(index, id);
}

bool XQFPositionResultBlock::SetVectorType(int index, XQVectorType type)
{
    if (index < 0 || index >= m_vectorTypes.GetNumItems())
    {
        return false;
    }
    m_vectorTypes[index] = type;
    return true;
}
