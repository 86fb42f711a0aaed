// Precomputed derived objects of a block file: cutting planes (with their sample grids), cut surfaces,
// isosurfaces and particle traces that the writing program stored. Each item is an "*INTERNALSTRING" block
// whose text names, state by state, the blocks that hold the item's polygons, vertices and values.

#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQIFSConverter.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFInternalStringBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterfaceSupport.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace XQFReaderSupport;

namespace
{

// Largest number of points of a stored cut-plane grid.
constexpr int64_t MAX_PRECOMPUTED_GRID_POINTS = 16777216;

// Reads one line of an item text: words (blank, tab or comma ended, leading blanks and tabs skipped) and
// fields (up to a given separator), each consuming the character that ended it.
class PrecomputedLineCursor
{
public:
    // An empty cursor is already at its end, so it serves as the out parameter of
    // FindPrecomputedStateLine until a state line is assigned to it.
    PrecomputedLineCursor() = default;
    explicit PrecomputedLineCursor(std::wstring line) : m_text(std::move(line)) {}

    // Exactly one ending character is consumed after the word. "3,7 x" therefore gives "3", "7"
    // and "x". Extra blanks before a word are skipped by the next call, but a comma standing there
    // ends the word at once and gives an empty one. At the end of the line the result is empty
    // too.
    std::wstring NextWord()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == L' ' || m_text[m_pos] == L'\t'))
        {
            ++m_pos;
        }
        size_t const start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != L' ' && m_text[m_pos] != L'\t' && m_text[m_pos] != L',')
        {
            ++m_pos;
        }
        std::wstring word = m_text.substr(start, m_pos - start);
        if (m_pos < m_text.size())
        {
            ++m_pos;
        }
        return word;
    }

    // Unlike NextWord, this skips nothing in front: two separators in a row give an empty field,
    // and a text that starts with the separator gives an empty first field. Without a further
    // separator, the field runs to the end of the line.
    std::wstring NextField(wchar_t separator)
    {
        if (AtEnd())
        {
            return {};
        }
        size_t const end = m_text.find(separator, m_pos);
        size_t const stop = end == std::wstring::npos ? m_text.size() : end;
        std::wstring field = m_text.substr(m_pos, stop - m_pos);
        // Stepping over the separator makes the next call start on the following field. At the
        // last field the position becomes the text length, which is what AtEnd tests.
        m_pos = end == std::wstring::npos ? m_text.size() : end + 1;
        return field;
    }

    std::wstring Rest() const { return AtEnd() ? std::wstring() : m_text.substr(m_pos); }
    bool AtEnd() const { return m_pos >= m_text.size(); }

private:
    std::wstring m_text;
    // Index of the next unread character. It only grows and stays at or below the length of the
    // text, which keeps the substr calls in range.
    size_t m_pos = 0;
};

// The leading integer of a text (white space skipped), else the default.
int PrecomputedInt(std::wstring const& text, int defaultValue = 0)
{
    return XQString(text.c_str()).AsInt(defaultValue);
}

// The comma-separated fields of a record; a field that is not there reads as the default.
class PrecomputedRecord
{
public:
    explicit PrecomputedRecord(std::wstring const& record)
    {
        PrecomputedLineCursor cursor(record);
        // A separator at the very end adds no empty field, because the cursor is then at its end:
        // "5,,7," is stored as "5", "" and "7". An empty record has no fields, so Field answers
        // with the default for every index.
        while (!cursor.AtEnd())
        {
            m_fields.push_back(cursor.NextField(L','));
        }
    }
    // The default is 0 unless the caller gives another. For the block IDs read this way 0 counts
    // as an ID, since the callers test for negative numbers: a record has to state a negative ID
    // to say that it has no such values.
    int Field(size_t index, int defaultValue = 0) const
    {
        return index < m_fields.size() ? PrecomputedInt(m_fields[index], defaultValue) : defaultValue;
    }

private:
    std::vector<std::wstring> m_fields;
};

// The lines of a text, split at line feeds, each without a trailing carriage return.
std::vector<std::wstring> PrecomputedLines(XQString const& text, size_t maxLines = std::wstring::npos)
{
    std::vector<std::wstring> lines;
    // Split straight from the block's text, which is not copied as a whole.
    wchar_t const* p = ~text;
    // A text with n line feeds gives n + 1 lines unless maxLines stops it earlier: "a\r\nb\n"
    // gives "a", "b" and an empty line. With a limit of at least 1 the list is never empty, even
    // for an empty text.
    while (lines.size() < maxLines)
    {
        wchar_t const* end = std::wcschr(p, L'\n');
        wchar_t const* stop = end ? end : p + std::wcslen(p);
        // The test for stop > p keeps the look at the previous character inside the line when the
        // line is empty.
        if (stop > p && stop[-1] == L'\r')
        {
            --stop;
        }
        lines.emplace_back(p, stop);
        if (!end)
        {
            break;
        }
        p = end + 1;
    }
    return lines;
}

// Whether an item block can be read and the first word of its text is the keyword, compared in place: the text
// may be long.
bool IsPrecomputedItem(XQFInternalStringBlock* block, wchar_t const* keyword)
{
    // The text is only there after the block has been read, so every search by keyword reads the
    // string blocks it passes. A block that cannot be read counts as no item and does not end the
    // search.
    if (!block || !block->ReadBlock())
    {
        return false;
    }
    wchar_t const* p = ~block->GetString();
    // Leading blanks and tabs are skipped as NextWord does it, so that this quick test and the
    // later split of the head line agree on the first word.
    while (*p == L' ' || *p == L'\t')
    {
        ++p;
    }
    size_t const n = std::wcslen(keyword);
    // The comparison stops at the terminator of a shorter text. Only after a full match is it
    // certain that p[n] lies within the text or is its terminator.
    if (std::wcsncmp(p, keyword, n) != 0)
    {
        return false;
    }
    // The word ends there, as PrecomputedLines and the cursor split it.
    wchar_t const end = p[n];
    // The keyword must end here, so a first word that is merely longer, such as "%CUTPLANE2", is
    // not taken for "%CUTPLANE". A carriage return counts as an end only before a line feed or the
    // end of the text, because PrecomputedLines strips it only there. The character after it is
    // read only when p[n] is not the terminator.
    return end == L'\0' || end == L' ' || end == L'\t' || end == L',' || end == L'\n' ||
           (end == L'\r' && (p[n + 1] == L'\n' || p[n + 1] == L'\0'));
}

// Whether a readable "*INTERNALSTRING" block begins with the keyword.
bool HasPrecomputedItem(XQFParser const* parser, wchar_t const* keyword)
{
    int const n = GetNumBlocks(parser, XQF_INTERNALSTRING);
    for (int i = 0; i < n; ++i)
    {
        if (IsPrecomputedItem(GetBlockByIndex<XQFInternalStringBlock>(parser, XQF_INTERNALSTRING, i), keyword))
        {
            return true;
        }
    }
    return false;
}

// The state line of an item: the first readable item block with the keyword and item ID, then the first of
// its state lines with the state ID; the cursor is set on that line after the state ID. False when there is
// none (the item is not stored for the state).
bool FindPrecomputedStateLine(XQFParser const* parser, wchar_t const* keyword, int itemID, int stateID,
                              PrecomputedLineCursor* stateLine)
{
    int const numBlocks = GetNumBlocks(parser, XQF_INTERNALSTRING);
    for (int i = 0; i < numBlocks; ++i)
    {
        auto* block = GetBlockByIndex<XQFInternalStringBlock>(parser, XQF_INTERNALSTRING, i);
        if (!IsPrecomputedItem(block, keyword))
        {
            continue;
        }
        std::vector<std::wstring> const lines = PrecomputedLines(block->GetString());
        if (lines.empty())
        {
            continue;
        }
        PrecomputedLineCursor head(lines.front());
        // The head line holds the keyword, the item ID and the number of states, in this order.
        // Each NextWord moves the cursor, so the order of the two tests matters: the ID is read
        // second, and the state count below is the third word.
        if (head.NextWord() != keyword || PrecomputedInt(head.NextWord()) != itemID)
        {
            continue;
        }
        int const numStates = PrecomputedInt(head.NextWord());
        size_t const last = std::min(lines.size() - 1, static_cast<size_t>(std::max(numStates, 0)));
        for (size_t j = 1; j <= last; ++j)
        {
            if (PrecomputedInt(PrecomputedLineCursor(lines[j]).NextWord()) == stateID)
            {
                *stateLine = PrecomputedLineCursor(lines[j]);
                // Consumes the state ID, so the callers start with the word or record that follows
                // it.
                stateLine->NextWord();
                return true;
            }
        }
        // The first block with the right keyword and item ID decides. A later block that repeats
        // the ID is not searched, even if it has a line for the state.
        return false;
    }
    return false;
}

// Database mapping of the mapping field of a cut-plane record.
XQFEMResultMappingType PrecomputedMapping(int code)
{
    // The result also decides how GetCutPlane spreads scalars over the triangles: the element and
    // element-node mappings pick them through source lists, the others take the values in their
    // stored order.
    switch (code)
    {
    case 1:
        return XQFEM_RESMAPPING_NODES;
    case 2:
    case 6:
        return XQFEM_RESMAPPING_ELEMENT;
    case 3:
    case 7:
        return XQFEM_RESMAPPING_ELEMENT_NODES;
    case 4:
        return XQFEM_RESMAPPING_ELEMENT_FACE;
    default:
        return XQFEM_RESMAPPING_UNKNOWN;
    }
}

// The block's float values widened, each undefined one the largest double.
XQRealArray PrecomputedScalars(XQFloatArray const& values)
{
    XQRealArray out;
    int const n = values.GetNumItems();
    if (n > 0)
    {
        out.Alloc(n, -1, true);
        for (int i = 0; i < n; ++i)
        {
            out[i] = WidenFloat(values[i]);
        }
    }
    return out;
}

// A flag value of the file as a byte: truncated to an integer (saturated to the int range), low 8 bits.
unsigned char PrecomputedFlag(float value)
{
    // As a double, the value can be compared with the exact int limits. The range is tested before
    // the cast because converting a floating-point number outside the int range is undefined in
    // C++. For example 258.7 becomes 258 and then 2, and -1 becomes 255.
    double const v = value;
    int truncated = 0;
    if (v >= 2147483647.0)
    {
        truncated = 2147483647;
    }
    else if (v <= -2147483648.0)
    {
        truncated = -2147483647 - 1;
    }
    else if (v == v)
    {
        truncated = static_cast<int>(v);
    }
    return static_cast<unsigned char>(static_cast<unsigned int>(truncated) & 0xffu);
}

// Stores the code (when an error holder is given) and logs the message.
void PrecomputedFail(zrf::Logger* logger, XQError* error, XQError::ErrorCode code, char const* message)
{
    XQError::SafeSetError(error, code);
    ZRF_LOG_ERROR(logger, zrf::String(message));
}

// Looks up and reads the face-set and node blocks of a surface ID and appends a result with their vertices,
// triangles and lines; with the source lists, also the source polygon of each triangle and (element-node
// mapping) the source corner of each triangle corner. False (code and message) when a block is missing or
// unreadable.
bool ReadPrecomputedSurface(XQFParser const* parser, zrf::Logger* logger, int surfaceBlockID, XQFEMResultMappingType mapping,
                                                 XQFeatureExtractionResultPtrArray* results,
                                                 XQFeatureExtractionResult** created,
                                                 std::vector<unsigned int>* triangleSources,
                                                 std::vector<unsigned int>* cornerSources, char const* missingMessage,
                                                 XQError* error)
{
    // One ID names both blocks: the face set and the nodes are looked up under the same number in
    // their own block types.
    auto* faceSet = GetBlock<XQFIndexedFaceSetBlock>(parser, XQF_INDEXEDFACESET, surfaceBlockID);
    auto* nodes = GetBlock<XQFNodeBlock>(parser, XQF_NODES, surfaceBlockID);
    if (!faceSet || !nodes)
    {
        PrecomputedFail(logger, error, XQError::XQ_ERR_INVALID_FORMAT, missingMessage);
        return false;
    }
    if (!faceSet->ReadBlock() || !nodes->ReadBlock())
    {
        PrecomputedFail(logger, error, XQError::XQ_ERR_READ, "Error reading block.");
        return false;
    }

    auto* result = new XQFeatureExtractionResult();
    // The result joins the caller's list only after both blocks have been read, so a failure in
    // this function adds nothing. It is in the list before the caller attaches values, so when
    // those fail, the list keeps this result with its geometry.
    results->SetAtGrow(results->GetSize(), result);
    *created = result;
    zrf::ref<zrf::Array<zrf::Vec3f>> vertices = XQZrfConvertApi::toVec3fArray(*nodes->GetNodes());
    result->SetVertexArray(vertices.p());

    std::unique_ptr<XQIFS> ifs(faceSet->GetIFS());
    // Without a face set the result has vertices but no triangles or lines, and the call still
    // succeeds. The source lists then stay as the caller passed them, which is empty in
    // GetCutPlane.
    if (ifs)
    {
        XQIFSConverter converter(*ifs);
        zrf::ref<zrf::Array<unsigned int>> sources = new zrf::Array<unsigned int>();
        zrf::ref<zrf::Array<unsigned int>> corners = new zrf::Array<unsigned int>();
        bool const elementNodes = mapping == XQFEM_RESMAPPING_ELEMENT_NODES;
        // Polygons are split into triangles, so values stored per polygon or per polygon corner no
        // longer line up with the triangles. The two lists record where each triangle and each of
        // its corners came from. Corners are asked for only in the element-node mapping, the one
        // case that uses them.
        result->m_triangles = converter.generateTriangles(sources.p(), elementNodes ? corners.p() : nullptr);
        result->m_lines = converter.generateLines(nullptr);
        if (triangleSources)
        {
            triangleSources->assign(sources->ptr(), sources->ptr() + sources->size());
        }
        if (cornerSources && elementNodes)
        {
            cornerSources->assign(corners->ptr(), corners->ptr() + corners->size());
        }
    }
    return true;
}

// Looks up and reads a "*RESULTS" block; null (code and message) when it is missing or unreadable.
XQFResultBlock* ReadPrecomputedValues(XQFParser const* parser, zrf::Logger* logger, int blockID, char const* missingMessage, XQError::ErrorCode missingCode,
                                                           XQError::ErrorCode readCode, XQError* error)
{
    auto* block = GetBlock<XQFResultBlock>(parser, XQF_RESULTS, blockID);
    // The two codes are separate so that a caller can tell a missing block from an unreadable one.
    // Code and message are set here, and a caller that gets null only has to return.
    if (!block)
    {
        PrecomputedFail(logger, error, missingCode, missingMessage);
        return nullptr;
    }
    // The values belong to the derived object's own points, polygons or corners, not to the block they
    // name as their map-to block.
    if (!block->ReadUnmappedBlock())
    {
        PrecomputedFail(logger, error, readCode, "Error reading block.");
        return nullptr;
    }
    return block;
}

// The block's vectors, when it holds 3D ones, copied into the result, each undefined float an undefined real.
void CopyPrecomputedVectors(XQFResultBlock& block, XQDataPartVectorResult* vectors)
{
    // Values of another dimension are passed over without an error, and the vector result stays
    // without vectors.
    if (block.GetDimension() == 3)
    {
        // The undefined values are converted in a copy, so the block's own vectors keep their
        // stored form for a later reader.
        XQVectorArray copy(*block.GetVectorResults());
        XQDataXQFInterface::ConvertUndefinedFloatToUndefinedRealIfNeeded(&copy);
        vectors->CopyVectors(copy);
    }
}

// Reads a "*RESULTS" block into a new vector result of the mapping; null (code and message) when the block is
// missing or unreadable.
XQDataPartVectorResult* ReadPrecomputedVectorResult(XQFParser const* parser, zrf::Logger* logger, int blockID,
                                                    XQFEMResultMappingType mapping, char const* missingMessage, XQError* error)
{
    XQFResultBlock* block =
        ReadPrecomputedValues(parser, logger, blockID, missingMessage, XQError::XQ_ERR_INVALID_FORMAT, XQError::XQ_ERR_READ, error);
    if (!block)
    {
        return nullptr;
    }
    auto* vectors = new XQDataPartVectorResult();
    vectors->SetResultMapping(mapping);
    CopyPrecomputedVectors(*block, vectors);
    return vectors;
}

} // namespace

// ---- Cutting planes and cut surfaces ----------------------------------------------------------------------

bool XQDataXQFInterface::HasPrecomputedCuttingPlanes()
{
    return HasPrecomputedItem(m_parser.get(), L"%CUTPLANE");
}

// A state line "5 1 12,40,0,-1,3 GRID: 12,4,3,50,51,-1" is read as follows: state 5, one record
// with surface block 12, scalar block 40, no vectors and mapping code 3 (element nodes), then a
// grid of 4 x 3 points with nodes in block 12, flags in block 50, scalars in block 51 and no
// vectors.
bool XQDataXQFInterface::GetCutPlane(const XQCutPlaneParameters& params, int stateID,
                                     XQFeatureExtractionResultPtrArray* results, XQCutPlaneGrid** grid, XQProgress*,
                                     XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(results, false);
    PrecomputedLineCursor cursor;
    if (!FindPrecomputedStateLine(m_parser.get(), L"%CUTPLANE", params.GetID(), stateID, &cursor))
    {
        // No code is stored and nothing is logged here, because an item that is not stored for the
        // state is no read error. The failures further down set a code when an error holder is
        // given.
        return false;
    }
    int const numRecords = PrecomputedInt(cursor.NextWord());

    // A count beyond the records that the line holds stops at the line's end.
    for (int k = 0; k < numRecords && !cursor.AtEnd(); ++k)
    {
        // Records are parted by one blank and their fields by commas, so a record has no blanks
        // inside. Field 2 is not used, and a record that ends before field 4 gets mapping code 1,
        // values at the nodes.
        PrecomputedRecord const record(cursor.NextField(L' '));
        int const surfaceID = record.Field(0);
        int const scalarID = record.Field(1);
        int const vectorID = record.Field(3);
        XQFEMResultMappingType const mapping = PrecomputedMapping(record.Field(4, 1));

        XQFeatureExtractionResult* result = nullptr;
        std::vector<unsigned int> triangleSources;
        std::vector<unsigned int> cornerSources;
        if (!ReadPrecomputedSurface(m_parser.get(), GetLogger(), surfaceID, mapping, results, &result, &triangleSources, &cornerSources,
                                    "Could not find IFS or node block for cutplane.", error))
        {
            return false;
        }

        if (scalarID >= 0)
        {
            XQFResultBlock* block =
                ReadPrecomputedValues(m_parser.get(), GetLogger(), scalarID, "Could not find scalar results block for cutplane.",
                                      XQError::XQ_ERR_INVALID_FORMAT, XQError::XQ_ERR_READ, error);
            if (!block)
            {
                return false;
            }
            XQRealArray const values = PrecomputedScalars(*block->GetScalarResults());
            int const numValues = values.GetNumItems();
            // Values per triangle corner or per triangle, taken at their source positions; a source outside
            // the block's values is undefined.
            std::vector<unsigned int> const* picks = nullptr;
            // An empty source list means that there are no triangles to pick values for. The
            // stored values are then copied as they are, as they are for node values, which follow
            // the order of the vertices.
            if (mapping == XQFEM_RESMAPPING_ELEMENT_NODES && !cornerSources.empty())
            {
                picks = &cornerSources;
            }
            else if (mapping == XQFEM_RESMAPPING_ELEMENT && !triangleSources.empty())
            {
                picks = &triangleSources;
            }
            auto* scalars = new XQDataPartScalarResult();
            scalars->SetResultMapping(mapping);
            if (picks)
            {
                XQRealArray picked;
                picked.Alloc(static_cast<int>(picks->size()), -1, true);
                // Each triangle or corner gets the value of its source. With values 10 and 20, and
                // polygon 0 split into two triangles while polygon 1 is one, the sources 0, 0, 1
                // give 10, 10, 20. A source of 5 gives DBL_MAX, since only positions 0 and 1
                // exist.
                for (size_t i = 0; i < picks->size(); ++i)
                {
                    unsigned int const source = (*picks)[i];
                    picked[static_cast<int>(i)] = source < static_cast<unsigned int>(numValues) ? values[source] : DBL_MAX;
                }
                scalars->CopyResults(picked);
            }
            else
            {
                scalars->CopyResults(values);
            }
            result->m_mapScalarResult = scalars;
        }

        if (vectorID >= 0)
        {
            XQDataPartVectorResult* vectors = ReadPrecomputedVectorResult(
                m_parser.get(), GetLogger(), vectorID, mapping, "Could not find vector results block for cutplane.", error);
            if (!vectors)
            {
                return false;
            }
            result->m_mapVectorResult = vectors;
        }
    }

    // An optional grid after the records: "GRID: nodes,I,J,flags,scalars,vectors".
    XQString rest(cursor.Rest().c_str());
    // Trimmed first because NextField would take a leading blank as the end of an empty field, and
    // the "GRID:" word would not be recognized.
    rest.Trim();
    PrecomputedLineCursor gridCursor(~rest ? std::wstring(~rest) : std::wstring());
    XQString token(gridCursor.NextField(L' ').c_str());
    token.Trim();
    if (token != XQString(L"GRID:"))
    {
        // Having no grid is a success: the surfaces are already in the list, and the caller's grid
        // pointer is left unchanged.
        return true;
    }
    PrecomputedRecord const fields(gridCursor.Rest());
    int const nodeBlockID = fields.Field(0);
    int const numI = fields.Field(1);
    int const numJ = fields.Field(2);
    int const flagBlockID = fields.Field(3);
    int const scalarID = fields.Field(4);
    int const vectorID = fields.Field(5);
    // Multiplied in 64 bits, since the product of two ints from the file can exceed the int range:
    // 65536 x 65536 is 4294967296. The largest accepted count, 16777216, is for example 4096 x
    // 4096 points, and it fits the int used as the loop limit below.
    int64_t const numPoints = static_cast<int64_t>(numI) * numJ;
    if (numI <= 0 || numJ <= 0 || numPoints > MAX_PRECOMPUTED_GRID_POINTS)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Illegal size of cutplane grid."));
        return false;
    }

    auto* nodes = GetBlock<XQFNodeBlock>(m_parser.get(), XQF_NODES, nodeBlockID);
    auto* flags = GetBlock<XQFResultBlock>(m_parser.get(), XQF_RESULTS, flagBlockID);
    if (!nodes || !flags)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                        zrf::String("Could not find node and computed blocks for cutplane grid."));
        return false;
    }
    if (!nodes->ReadBlock() || !flags->ReadUnmappedBlock())
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Error reading block."));
        return false;
    }
    // The node count must match the grid exactly, because the points are taken over as a whole.
    // Flags, scalars and vectors are treated more loosely: a shorter block fills only the first
    // points, and surplus values are ignored.
    if (nodes->GetNodes()->GetNumItems() != numPoints)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Illegal size of cutplane grid."));
        return false;
    }

    // The two switches repeat the conditions under which scalars and vectors are filled in below,
    // so they must change together. The unique_ptr deletes the unfinished grid on every early
    // return.
    auto newGrid = std::make_unique<XQCutPlaneGrid>(numI, numJ, scalarID >= 0, vectorID >= 0);
    int const count = static_cast<int>(numPoints);
    newGrid->m_points = *nodes->GetNodes();
    // Flags of another dimension are ignored without an error, and the points keep the flags that
    // the new grid started with. Scalars and vectors of the wrong dimension are passed over in the
    // same way below.
    if (flags->GetDimension() == 1)
    {
        XQFloatArray const& values = *flags->GetScalarResults();
        int const n = std::min(count, values.GetNumItems());
        for (int i = 0; i < n; ++i)
        {
            newGrid->m_pointFlags[i] = PrecomputedFlag(values[i]);
        }
    }

    if (scalarID >= 0)
    {
        XQFResultBlock* block = ReadPrecomputedValues(m_parser.get(), GetLogger(), scalarID, "Could not find scalar results block for cutplane grid",
                                                      XQError::XQ_ERR_READ, XQError::XQ_ERR_READ, error);
        if (!block)
        {
            return false;
        }
        if (block->GetDimension() == 1)
        {
            XQRealArray const values = PrecomputedScalars(*block->GetScalarResults());
            int const n = std::min(count, values.GetNumItems());
            for (int i = 0; i < n; ++i)
            {
                (*newGrid->m_scalars)[i] = values[i];
            }
        }
    }

    if (vectorID >= 0)
    {
        XQFResultBlock* block =
            ReadPrecomputedValues(m_parser.get(), GetLogger(), vectorID, "Could not find vector results block for cutplane grid.",
                                  XQError::XQ_ERR_INVALID_FORMAT, XQError::XQ_ERR_INVALID_FORMAT, error);
        if (!block)
        {
            return false;
        }
        if (block->GetDimension() == 3)
        {
            XQVectorArray const& values = *block->GetVectorResults();
            int const n = std::min(count, values.GetNumItems());
            for (int i = 0; i < n; ++i)
            {
                (*newGrid->m_vectors)[i] = values[i];
            }
            // Runs once after the loop, over the grid's own vectors, so the block's float values
            // stay unchanged.
            ConvertUndefinedFloatToUndefinedRealIfNeeded(newGrid->m_vectors);
        }
    }

    // The grid is handed out only when it is complete. A caller that passes no pointer still has
    // the grid's blocks read and checked, and a bad grid makes the call fail for it too; the
    // finished grid is then deleted here.
    if (grid)
    {
        *grid = newGrid.release();
    }
    return true;
}

// Fills in values only. The surface's face set and nodes are not read here; GetLegacyProperties
// puts them into the property group of the cut surface.
bool XQDataXQFInterface::GetCutSurface(const XQCutSurfaceParameters& params, int stateID, XQCutSurfaceResult* result,
                                       XQProgress*, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(result, false);
    PrecomputedLineCursor cursor;
    if (!FindPrecomputedStateLine(m_parser.get(), L"%CUTSURFACE", params.GetID(), stateID, &cursor))
    {
        return false;
    }
    // Skips the record count: a cut surface uses only the first record of its state line. Fields 1
    // and 3 name the scalars and vectors, as in a cut-plane record.
    cursor.NextWord();
    PrecomputedRecord const record(cursor.NextField(L' '));
    int const scalarID = record.Field(1);
    int const vectorID = record.Field(3);

    // The caller chooses what is read by the result objects it has set: a missing one means that
    // its block is not even looked up. If the vectors fail afterwards, the scalars copied here
    // stay in the result.
    if (result->m_scalarResult && scalarID >= 0)
    {
        XQFResultBlock* block = ReadPrecomputedValues(m_parser.get(), GetLogger(), scalarID, "Could not find scalar results block for cut surface.",
                                                      XQError::XQ_ERR_INVALID_FORMAT, XQError::XQ_ERR_READ, error);
        if (!block)
        {
            return false;
        }
        result->m_scalarResult->SetResultMapping(XQFEM_RESMAPPING_NODES);
        result->m_scalarResult->CopyResults(PrecomputedScalars(*block->GetScalarResults()));
    }
    if (result->m_vectorResult && vectorID >= 0)
    {
        XQFResultBlock* block = ReadPrecomputedValues(m_parser.get(), GetLogger(), vectorID, "Could not find vector results block for cut surface.",
                                                      XQError::XQ_ERR_INVALID_FORMAT, XQError::XQ_ERR_READ, error);
        if (!block)
        {
            return false;
        }
        CopyPrecomputedVectors(*block, result->m_vectorResult);
    }
    return true;
}

// ---- Isosurfaces ------------------------------------------------------------------------------------------

bool XQDataXQFInterface::HasPrecomputedIsosurfaces()
{
    return HasPrecomputedItem(m_parser.get(), L"%ISOSURFACE");
}

// Works like GetCutPlane without a grid: each record adds one result to the list, and a failure
// leaves the results added so far in place. The mapping is fixed to nodes, so fields 2 and 4 of a
// record are not used.
bool XQDataXQFInterface::GetIsoSurface(const XQIsoSurfaceParameters& params, int stateID,
                                       XQFeatureExtractionResultPtrArray* results, XQProgress*, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(results, false);
    PrecomputedLineCursor cursor;
    if (!FindPrecomputedStateLine(m_parser.get(), L"%ISOSURFACE", params.GetID(), stateID, &cursor))
    {
        return false;
    }
    int const numRecords = PrecomputedInt(cursor.NextWord());
    for (int k = 0; k < numRecords && !cursor.AtEnd(); ++k)
    {
        PrecomputedRecord const record(cursor.NextField(L' '));
        int const surfaceID = record.Field(0);
        int const scalarID = record.Field(1);
        int const vectorID = record.Field(3);

        XQFeatureExtractionResult* result = nullptr;
        // Node values follow the order of the vertices, which splitting polygons into triangles
        // does not change. No source lists are needed, and the scalars below are copied without
        // picking.
        if (!ReadPrecomputedSurface(m_parser.get(), GetLogger(), surfaceID, XQFEM_RESMAPPING_NODES, results, &result, nullptr, nullptr,
                                    "Could not find IFS or node block for iso surface.", error))
        {
            return false;
        }
        if (scalarID >= 0)
        {
            XQFResultBlock* block =
                ReadPrecomputedValues(m_parser.get(), GetLogger(), scalarID, "Could not find scalar results block for iso surface.",
                                      XQError::XQ_ERR_INVALID_FORMAT, XQError::XQ_ERR_READ, error);
            if (!block)
            {
                return false;
            }
            auto* scalars = new XQDataPartScalarResult();
            scalars->SetResultMapping(XQFEM_RESMAPPING_NODES);
            scalars->CopyResults(PrecomputedScalars(*block->GetScalarResults()));
            result->m_mapScalarResult = scalars;
        }
        if (vectorID >= 0)
        {
            XQDataPartVectorResult* vectors = ReadPrecomputedVectorResult(
                m_parser.get(), GetLogger(), vectorID, XQFEM_RESMAPPING_NODES, "Could not find vector results block for iso surface.", error);
            if (!vectors)
            {
                return false;
            }
            result->m_mapVectorResult = vectors;
        }
    }
    return true;
}

// ---- Particle traces --------------------------------------------------------------------------------------

XQIntArray XQDataXQFInterface::GetPrecomputedParticleTraceIDs()
{
    XQIntArray ids;
    int const n = GetNumBlocks(m_parser.get(), XQF_INTERNALSTRING);
    if (n > 0)
    {
        // The number of string blocks is an upper limit for the number of IDs, as a block gives at
        // most one.
        ids.Alloc(n);
    }
    for (int i = 0; i < n; ++i)
    {
        auto* block = GetBlockByIndex<XQFInternalStringBlock>(m_parser.get(), XQF_INTERNALSTRING, i);
        if (!IsPrecomputedItem(block, L"%PARTICLETRACE"))
        {
            continue;
        }
        // Only the head line is split off, as the state lines are not needed for the ID. front()
        // is valid because a limit of 1 gives one line even for an empty text.
        PrecomputedLineCursor head(std::move(PrecomputedLines(block->GetString(), 1).front()));
        head.NextWord();
        // IDs come in block order and repeated ones are kept. GetParticleTrace takes such an ID as
        // its group ID, and for a repeated one it finds the first block.
        ids.AddGrow(PrecomputedInt(head.NextWord()));
    }
    return ids;
}

// The group ID and the state alone select the trace; the second number and the parameters are not
// looked at.
bool XQDataXQFInterface::GetParticleTrace(int groupID, int, const XQParticleTraceParameters&, int stateID,
                                          XQParticleTraceData* trace, XQProgress*, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(trace, false);
    PrecomputedLineCursor cursor;
    if (!FindPrecomputedStateLine(m_parser.get(), L"%PARTICLETRACE", groupID, stateID, &cursor))
    {
        return false;
    }
    // No record count precedes the record here, unlike in the lines of planes and isosurfaces. A
    // state line "4 30,31,-1" means state 4, positions in block 30, times in block 31 and no
    // scalars.
    PrecomputedRecord const record(cursor.NextField(L' '));
    int const positionID = record.Field(0);
    int const timeID = record.Field(1);
    int const scalarID = record.Field(2);

    XQFResultBlock* positions = ReadPrecomputedValues(m_parser.get(), GetLogger(), positionID, "Could not find particle trace position block.",
                                                      XQError::XQ_ERR_INVALID_FORMAT, XQError::XQ_ERR_READ, error);
    if (!positions)
    {
        return false;
    }
    // Positions are required and must be 3D vectors. Times and scalars are optional: a negative ID
    // leaves them out, and a block that is read but is not one-dimensional is treated as if there
    // were none. An ID whose block is missing or unreadable still fails the whole trace.
    if (positions->GetDimension() != 3)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Inconsistent data."));
        return false;
    }
    XQFResultBlock* timeBlock = nullptr;
    if (timeID >= 0)
    {
        timeBlock = ReadPrecomputedValues(m_parser.get(), GetLogger(), timeID, "Could not find particle trace time block.",
                                          XQError::XQ_ERR_INVALID_FORMAT, XQError::XQ_ERR_READ, error);
        if (!timeBlock)
        {
            return false;
        }
    }
    XQFResultBlock* scalarBlock = nullptr;
    if (scalarID >= 0)
    {
        scalarBlock = ReadPrecomputedValues(m_parser.get(), GetLogger(), scalarID, "Could not find particle trace scalar block.",
                                            XQError::XQ_ERR_INVALID_FORMAT, XQError::XQ_ERR_READ, error);
        if (!scalarBlock)
        {
            return false;
        }
    }

    // Times are taken as they are; mapped scalars get the undefined value.
    XQRealArray times;
    if (timeBlock && timeBlock->GetDimension() == 1)
    {
        XQFloatArray const& values = *timeBlock->GetScalarResults();
        if (values.GetNumItems() > 0)
        {
            times.Alloc(values.GetNumItems(), -1, true);
            for (int i = 0; i < values.GetNumItems(); ++i)
            {
                // Plain widening from float to double, without the replacement of undefined values
                // that PrecomputedScalars does for the scalars.
                times[i] = values[i];
            }
        }
    }
    XQRealArray scalars;
    if (scalarBlock && scalarBlock->GetDimension() == 1)
    {
        scalars = PrecomputedScalars(*scalarBlock->GetScalarResults());
    }
    // An empty array is passed as null, so the trace is told that there are no times or scalars
    // instead of getting a list of length 0. When the trace refuses the data, this is reported as
    // a format error.
    if (!trace->Set(*positions->GetVectorResults(), times.GetNumItems() > 0 ? &times : nullptr,
                    scalars.GetNumItems() > 0 ? &scalars : nullptr))
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Inconsistent data."));
        return false;
    }
    return true;
}
