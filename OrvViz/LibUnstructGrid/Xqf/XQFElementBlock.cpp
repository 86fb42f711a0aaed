/*
 * Holds finite elements as an ordered list of groups, where a group has one element type and its
 * own node and ID arrays. Parsing comes first: in text it counts the element lines per group, in
 * binary it learns just the number of groups and leaves types and counts to the read. Reading
 * fills the arrays and turns one-based node references into zero-based ones, which writing
 * reverses. Groups can also be built in memory, and in the end they are joined into one element
 * object, by copy or, for a single group, by handing over its buffers.
 */
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"

#include "LibUnstructGrid/Derived/XQArrayRoom.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Xqf/XQFBinaryCodes.h"
#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFPartTextOptions.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>
#include <memory>

namespace
{

// Count words of the binary header.
constexpr int NUM_GROUPS = 0;
// Nonzero when a group starts with a full sub-header record; zero when just two integers, type and
// element count, stand there.
constexpr int SUB_HEADERS = 1;

constexpr int MIN_HEADER_SIZE = 112;
// Covers five 4-byte integers: the record's size, element type, element count and the two block
// IDs. WriteBinary adds it once per group to the section size.
constexpr int SUB_HEADER_SIZE = 20;
// Groups created for a binary header before the read; more are created as their records are read.
constexpr int MAX_PLACEHOLDER_GROUPS = 65536;
// Node references read at a time (256 KB): a chunk stays in the cache until it is converted and visited.
constexpr int ELEMENT_CHUNK_REFERENCES = 65536;

constexpr XQFPartTextOptions::Messages ELEMENT_TEXT_MESSAGES = {
    "No node block ID specified in %NODES. Missing #", nullptr, "No data in element block",
    "No valid node block is referenced in the header of *ELEMENTS."};

// The first word of a line.
XQString FirstWord(XQString const& line)
{
    // Working on a copy keeps the caller's line whole, since ReadText still passes it to GetID
    // after taking the word.
    XQString copy = line;
    return copy.GetFirstWord();
}

// The keyword as reported in messages: each '%' written twice.
zrf::String DoubledPercent(XQString const& word)
{
    std::wstring text;
    for (wchar_t const* p = ~word; *p != L'\0'; ++p)
    {
        text.push_back(*p);
        if (*p == L'%')
        {
            text.push_back(L'%');
        }
    }
    return zrf::String(text);
}

// The element-type keyword of a '%' word, or XQFEM_NULL.
XQFEMElementType ElementTypeOf(XQString const& word)
{
    return XQFEMGetElementTypeFromXQFToken(word);
}

} // namespace

// An ID of -1 means not set. VerifyBlock refuses node block IDs of 0 and below, while WriteBlock
// asks just for one that is not negative.
XQFElementBlock::XQFElementBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_descriptionBlockID(0)
    , m_nodeBlockID(-1)
    , m_subHeaders(false)
    , m_withID(false)
    , m_partID(-1)
    , m_nodeMapping(zrf::TS_FALSE)
    , m_expansion(false)
    , m_countsPending(false)
    , m_headerNumGroups(0)
{
    SetType(XQF_ELEMENTS);
}

XQFElementBlock::~XQFElementBlock()
{
    DeleteGroups();
}

// The list holds plain pointers that the block owns, including those handed in through
// AddElementGroup. Both parse forms come through here, so a group pointer obtained earlier must
// not be used after a new parse.
void XQFElementBlock::DeleteGroups()
{
    for (int i = 0; i < m_groups.GetSize(); ++i)
    {
        delete m_groups[i];
    }
    m_groups.RemoveAll();
}

// The new group belongs to the block. The header's group count is left to the caller, because
// ReadBinary appends groups while it is still looping up to that count.
XQFElementBlockGroup* XQFElementBlock::AppendGroup(XQFEMElementType type)
{
    auto* group = new XQFElementBlockGroup();
    group->SetElementType(type);
    m_groups.Add(group);
    return group;
}

void XQFElementBlock::SetColor(XQRGBColor const& color)
{
    if (!m_color)
    {
        m_color = std::make_unique<XQRGBColor>();
    }
    *m_color = color;
}

// Element totals are listed only after the read, because the placeholder groups of a binary block
// have no types or counts before it.
XQString XQFElementBlock::GetBlockInfo()
{
    XQString info = XQFBlock::GetBlockInfo();
    info += XQString::MakeFormWide(L"\nName: %ls\nPart ID: %d", ~m_name, m_partID);
    info += XQString::MakeFormWide(L"\nNode Block ID: #%d", m_nodeBlockID);
    if (IsRead())
    {
        info += XQString::MakeFormWide(L"\nNum Elements: %d", GetNumElements());
        info += XQString::MakeFormWide(L"\nNum Element Nodes: %d", GetNumElementNodes());
    }
    info += XQString::MakeFormWide(L"\nNum Element Groups: %d", GetNumElementGroups());
    return info;
}

// Looks the referenced blocks up in the parser by ID, so the other blocks must be known there
// before the call. The node block is required; a description is looked up only if its ID is above
// 0.
bool XQFElementBlock::VerifyBlock()
{
    XQFParser* parser = GetParser();
    if (!IsParsed())
    {
        return Error("Element Block not parsed", ZRF_CODE_LOCATION);
    }
    if (m_nodeBlockID <= 0)
    {
        return Error("No node block is specified in *ELEMENTS block.", ZRF_CODE_LOCATION);
    }
    if (!parser || !parser->GetBlock(XQF_NODES, m_nodeBlockID))
    {
        return Error(zrf::String("Node block (*NODES) with id = ") + zrf::String(m_nodeBlockID) + zrf::String(" not found in file"),
                     ZRF_CODE_LOCATION);
    }
    if (m_descriptionBlockID > 0 && !parser->GetBlock(XQF_DESCRIPTION, m_descriptionBlockID))
    {
        return Error(zrf::String("Description block (*DESCRIPTION) with id = ") + zrf::String(m_descriptionBlockID) +
                         zrf::String(" not found in file"),
                     ZRF_CODE_LOCATION);
    }
    return true;
}

bool XQFElementBlock::ParseBlock()
{
    bool const ok = PartFields().Parse(*this, [this] { return ParseText(); }, [this] { return ParseBinary(); });
    // A failed pass does not lower the flag here; it stays as it was before the assignment.
    SetParsed(ok || IsParsed());
    return ok;
}

// Bundles pointers to the block's own members, so that the text options, the binary header and the
// write share one set of fields. The result points into this block and must not outlive it.
XQFPartTextOptions XQFElementBlock::PartFields()
{
    XQFPartTextOptions fields(&m_name, &m_description, &m_nodeBlockID, &m_partID, &m_withID, &m_nodeMapping,
                              [this](XQRGBColor const& color) { SetColor(color); }, ELEMENT_TEXT_MESSAGES);
    fields.m_descriptionBlockID = &m_descriptionBlockID;
    return fields;
}

// Counts the elements and settles the groups' types without converting node numbers. ReadText
// later walks the same lines and has to divide them into groups by the same rule, or its group
// index no longer matches the list built here.
bool XQFElementBlock::ParseText()
{
    XQFParser* parser = GetParser();
    bool const fast = parser->IsFastParsing();
    DeleteGroups();
    m_countsPending = false;
    m_expansion = false;
    XQFPartTextOptions const options = PartFields();
    XQString line;
    XQFBlockLine got = options.Read(*this, *parser, &line);
    // Data may begin without a type keyword, and such elements count as hexahedrons. The default
    // group therefore exists before the first line is looked at, and a parsed text block has at
    // least one group.
    XQFElementBlockGroup* group = AppendGroup(XQFEM_HEXAHEDRONS);
    int required = group->GetNumNodesPerElement();
    bool firstLine = true;
    for (; got == XQFBlockLine::Line; got = XQFNextBlockLine(*parser, &line))
    {
        wchar_t const* text = ~line;
        if (text[0] == L'%')
        {
            XQString const word = FirstWord(line);
            XQFEMElementType const type = ElementTypeOf(word);
            if (type != XQFEM_NULL)
            {
                // A type keyword on the first data line retypes the default group instead of
                // opening another. Three type keywords thus give three groups when one of them
                // opens the data, and four when element lines come before them.
                if (!firstLine)
                {
                    group = AppendGroup(type);
                }
                group->SetElementType(type);
                required = group->GetNumNodesPerElement();
            }
            else if (word == XQString(L"%CROSSECTIONS") || word == XQString(L"%DIRECTIONS"))
            {
                // Only the presence of such a reference is noted in this pass; the block ID itself
                // is stored in the group by ReadText.
                m_expansion = true;
            }
            else
            {
                return Error(zrf::String("Unknown element type identifier found in block: ") + DoubledPercent(word),
                             ZRF_CODE_LOCATION);
            }
        }
        else
        {
            if (!fast)
            {
                // The element's own ID is not a node, so it is taken off the word count: with IDs,
                // a line of 9 words gives 8 nodes. Fast parsing skips this check and leaves
                // malformed lines to the read.
                int const found = XQFCountWords(text) - (m_withID ? 1 : 0);
                if (found != required)
                {
                    return Error(zrf::String("Wrong number of nodes for element: %1 found, %2 required").arg(found).arg(required),
                                 ZRF_CODE_LOCATION);
                }
            }
            if (group->GetNumElements() == INT_MAX)
            {
                return Error("Too many elements.", ZRF_CODE_LOCATION);
            }
            group->SetNumElements(group->GetNumElements() + 1);
        }
        firstLine = false;
    }
    if (got == XQFBlockLine::Failed)
    {
        return false;
    }
    m_headerNumGroups = m_groups.GetSize();
    return true;
}

// Takes the header and passes over the data. Group types and element counts stand inside the
// section, so they remain unknown until ReadBinary.
bool XQFElementBlock::ParseBinary()
{
    XQFParser* parser = GetParser();
    XQFPartHeader header;
    if (!PartFields().ReadHeader(*this, header, MIN_HEADER_SIZE))
    {
        return false;
    }
    int const numGroups = header.m_counts[NUM_GROUPS];
    m_subHeaders = header.m_counts[SUB_HEADERS] != 0;
    if (!SkipDataSection(header.m_dataSize))
    {
        return false;
    }
    // The shortest group head, type and count, takes 8 bytes, so 100 groups need at least 800
    // bytes of data. In a compressed file the stored size says nothing about that, so the
    // comparison is left out.
    if (numGroups < 0 || (!parser->IsCompressedFile() && static_cast<int64_t>(numGroups) * 8 > header.m_dataSize))
    {
        return Error("Illegal number of element groups.", ZRF_CODE_LOCATION);
    }
    DeleteGroups();
    m_headerNumGroups = numGroups;
    m_countsPending = numGroups > 0;
    // Types and counts are known only after the read. A compressed section is not measured here, so an
    // implausible count gets its groups when their records are really read; until then it has no more
    // placeholders than the bytes the section stores could hold as they are.
    int64_t placeholders = numGroups < MAX_PLACEHOLDER_GROUPS ? numGroups : MAX_PLACEHOLDER_GROUPS;
    // With 80 stored bytes and a header count of 5000, 10 placeholders are made here and
    // ReadBinary appends the other 4990 as it reaches their records.
    if (parser->IsCompressedFile() && placeholders > header.m_dataSize / 8)
    {
        placeholders = header.m_dataSize / 8;
    }
    for (int i = 0; i < placeholders; ++i)
    {
        AppendGroup(XQFEM_NULL);
    }
    return true;
}

// Picks the form and sets the loaded flag from the result, so a failed read also clears it. Counts
// of a binary block stay pending until a read succeeds.
bool XQFElementBlock::ReadBlock()
{
    // A block without groups has no data; the binary form still skips its header.
    bool const ok = XQFReadBlockForms(
        *this, [this] { return m_headerNumGroups == 0 || ReadText(); },
        [this] { return m_headerNumGroups == 0 ? SkipHeader() : ReadBinary(); });
    SetRead(ok);
    m_countsPending = m_countsPending && !ok;
    return ok;
}

// The visitor is called from ReadElements with one chunk after another, and its pointer leads into
// the group's own array, so changes made there stay in the block. It may already have seen chunks
// when the read fails later. The member is reset because the function belongs to the caller and
// may be gone after the call.
bool XQFElementBlock::ReadBlockVisiting(std::function<void(int* references, int count)> const& visit)
{
    m_visit = &visit;
    bool const ok = ReadBlock();
    m_visit = nullptr;
    return ok;
}

// Walks the lines in the same order as ParseText and uses the types and counts found there. Type
// lines move the group index, reference lines fill in block IDs, and the first element line of a
// group starts the read of all its elements.
bool XQFElementBlock::ReadText()
{
    XQFParser* parser = GetParser();
    XQString line;
    // Option lines first; the data section begins at the first line that is no option.
    XQFBlockLine got = XQFBlockLine::Line;
    // The option values were taken while parsing, so here they are passed over. The loop leaves
    // the first data line in hand for the loop below.
    do
    {
        got = XQFNextBlockLine(*parser, &line);
    } while (got == XQFBlockLine::Line && XQFPartTextOptions::IsOption(~line));
    int groupIndex = 0;
    bool firstLine = true;
    // One call reads all elements of a group, so an element line that turns up for a group already
    // marked means that its lines were split or have grown in number.
    std::vector<bool> groupRead(static_cast<size_t>(m_groups.GetSize()), false);
    for (; got == XQFBlockLine::Line; got = XQFNextBlockLine(*parser, &line))
    {
        wchar_t const* text = ~line;
        if (text[0] == L'%')
        {
            XQString const word = FirstWord(line);
            if (ElementTypeOf(word) != XQFEM_NULL)
            {
                // This has to be the same first-line rule that ParseText uses when it appends a
                // group.
                if (!firstLine)
                {
                    ++groupIndex;
                }
            }
            else if (groupIndex < m_groups.GetSize() && word == XQString(L"%CROSSECTIONS"))
            {
                m_groups[groupIndex]->SetCrossSectionsBlockID(GetID(line));
            }
            else if (groupIndex < m_groups.GetSize() && word == XQString(L"%DIRECTIONS"))
            {
                m_groups[groupIndex]->SetDirectionsBlockID(GetID(line));
            }
            // More type lines than at parsing time move the index past the list, which is caught
            // here before any element line uses it.
            if (groupIndex >= m_groups.GetSize())
            {
                return Error("The element data changed since the block was parsed.", ZRF_CODE_LOCATION);
            }
        }
        else
        {
            if (groupIndex >= m_groups.GetSize() || groupRead[static_cast<size_t>(groupIndex)])
            {
                return Error("The element lines of a group must follow one another.", ZRF_CODE_LOCATION);
            }
            // The line in hand is the group's first element, so it is given back and ReadElements
            // starts with it. Without this the group would come up one element short.
            parser->SetPendingLine();
            if (!ReadElements(m_groups[groupIndex]))
            {
                return false;
            }
            groupRead[static_cast<size_t>(groupIndex)] = true;
        }
        firstLine = false;
    }
    return got != XQFBlockLine::Failed;
}

// Reads what stands before a group's elements in either layout. The short one has no room for
// block references, so both are set to -1, which means none.
bool XQFElementBlock::ReadGroupHead(XQFElementSubHeader* sub)
{
    XQFParser* parser = GetParser();
    if (!m_subHeaders)
    {
        sub->m_crossSectionsBlockID = -1;
        sub->m_directionsBlockID = -1;
        return parser->ReadOneInt(&sub->m_elementType) && parser->ReadOneInt(&sub->m_numElements);
    }
    // Counting restarts for this record, so that a sub-header longer than expected can be skipped
    // to its end: with a size of 28, 8 bytes are passed over after the 20 known ones. The reader
    // starts at 4 because the size word has been read already.
    parser->SetBytesRead(0);
    if (!parser->ReadOneInt(&sub->m_size) || !ValidateHeaderSize(sub->m_size, SUB_HEADER_SIZE))
    {
        return false;
    }
    XQFRecordReader reader(*parser, 4);
    XQFElementSubHeader::Fields(*sub, reader);
    return reader.IsOk() && SkipRestOfHeader(sub->m_size);
}

bool XQFElementBlock::ReadBinary()
{
    // The header counts the groups but not their elements: it does not bound the section.
    return XQFReadSectionBlock(*this, XQF_SECTION_SIZE_OPEN, [this] {
        XQFParser* parser = GetParser();
        int64_t totalElements = 0;
        int64_t totalReferences = 0;
        for (int g = 0; g < m_headerNumGroups; ++g)
        {
            XQFElementSubHeader sub;
            if (!ReadGroupHead(&sub))
            {
                return false;
            }
            XQFEMElementType const type = XQFGetElementTypeFromBinaryID(sub.m_elementType);
            int const nodesPer = XQFEMGetNumElementNodes(type);
            // An element is stored as its optional ID and its node references, 4 bytes apiece: 8
            // nodes with an ID make 36 bytes, so 1000 such elements need 36000.
            int const recordBytes = 4 * (nodesPer + (m_withID ? 1 : 0));
            // Counts come from the file: they must fit the bytes left in the section. Elements without any
            // data (types without nodes, no IDs) are bounded by the size of the whole section.
            if (sub.m_numElements < 0 || (recordBytes == 0 && !parser->SectionHolds(sub.m_numElements)))
            {
                return Error("Illegal number of elements in an element group.", ZRF_CODE_LOCATION);
            }
            if (recordBytes > 0 &&
                !CheckItemCount(sub.m_numElements, recordBytes, "Illegal number of elements in an element group."))
            {
                return false;
            }
            // Totals run in 64 bits over all groups, because groups that fit one by one can still
            // exceed an int together: 300,000,000 elements of 8 nodes already make 2.4 billion
            // references. The joined arrays are indexed by int.
            totalElements += sub.m_numElements;
            totalReferences += static_cast<int64_t>(sub.m_numElements) * nodesPer;
            if (totalElements > INT_MAX || totalReferences > INT_MAX)
            {
                return Error("Too many elements in the element block.", ZRF_CODE_LOCATION);
            }
            // Placeholders from the parse are reused, and groups beyond them are appended once
            // their head has been read and checked.
            XQFElementBlockGroup* group = g < m_groups.GetSize() ? m_groups[g] : AppendGroup(XQFEM_NULL);
            group->SetElementType(type);
            group->SetNumElements(sub.m_numElements);
            group->SetCrossSectionsBlockID(sub.m_crossSectionsBlockID);
            group->SetDirectionsBlockID(sub.m_directionsBlockID);
            if (sub.m_crossSectionsBlockID >= 0 || sub.m_directionsBlockID >= 0)
            {
                m_expansion = true;
            }
            // Heads and elements alternate in the section, so a group's elements must be consumed
            // before the next head can be read.
            if (!ReadElements(group))
            {
                return false;
            }
        }
        return true;
    });
}

// Tells whether references are node IDs, which are kept as they stand, or one-based positions,
// which are shifted. Read and write both ask here, so what one subtracts the other adds back.
bool XQFElementBlock::ReferencesAreUserIDs() const
{
    return XQFPartTextOptions::ReferencesAreUserIDs(GetParser(), m_nodeMapping, m_nodeBlockID);
}

// Fills one group's arrays for both file forms. Type and element count must already be set in the
// group, and the parser must stand at its first element.
bool XQFElementBlock::ReadElements(XQFElementBlockGroup* group)
{
    int const count = group->GetNumElements();
    int const nodesPer = group->GetNumNodesPerElement();
    XQIntArray& nodes = group->GetNodes();
    XQIntArray& ids = group->GetIDs();
    int64_t const references = static_cast<int64_t>(count) * nodesPer;
    // With nothing to read, the arrays are still emptied so that no data of an earlier load stays
    // behind.
    if (count == 0 || (nodesPer == 0 && !m_withID))
    {
        nodes.Free();
        ids.Free();
        return true;
    }
    // The count is checked against the data that is left before memory is taken for it, so a wrong
    // number in the file does not lead to a huge allocation.
    if (!CheckItemCount(count, 4 * (static_cast<int64_t>(nodesPer) + (m_withID ? 1 : 0)),
                        "Illegal number of elements in an element group.") ||
        references > INT_MAX)
    {
        return false;
    }
    nodes.Alloc(static_cast<int>(references), -1, true);
    XQPrepareFresh(nodes.GetData(), static_cast<size_t>(references) * sizeof(int));
    // A group has one ID per element or none at all, so a block without IDs also drops those left
    // from before.
    if (m_withID)
    {
        ids.Alloc(count, -1, true);
        XQPrepareFresh(ids.GetData(), static_cast<size_t>(count) * sizeof(int));
    }
    else
    {
        ids.Free();
    }
    // The elements are read a chunk at a time, and each chunk is made 0-based and visited while it is still
    // in the cache rather than in further passes over the whole array.
    bool const oneBased = references > 0 && !ReferencesAreUserIDs();
    // For 8-node elements a chunk is 65536 / 8 = 8192 elements, and 20000 of them are read as
    // 8192, 8192 and 3616. The lower bound of 1 keeps the loop moving, and elements without nodes
    // go in a single chunk.
    int const perChunk = nodesPer > 0 ? std::max(1, ELEMENT_CHUNK_REFERENCES / nodesPer) : count;
    bool indicesValid = true;
    for (int first = 0; first < count;)
    {
        int const n = count - first < perChunk ? count - first : perChunk;
        int* chunk = nodesPer > 0 ? nodes.GetData() + static_cast<int64_t>(first) * nodesPer : nullptr;
        if (!ReadData(chunk, nodesPer, n, m_withID ? ids.GetData() + first : nullptr))
        {
            return Error("Error reading element data", ZRF_CODE_LOCATION);
        }
        int const chunkReferences = n * nodesPer;
        // A bad index fails the group once all of it is read, as a read error takes precedence.
        indicesValid = indicesValid && (!oneBased || OneBasedToZeroBased(chunk, chunkReferences));
        // After the first bad index the remaining chunks are still read, but they are neither
        // converted nor visited.
        if (indicesValid && m_visit && chunkReferences > 0)
        {
            (*m_visit)(chunk, chunkReferences);
        }
        first += n;
    }
    if (!indicesValid)
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Inconsistent data. Illegal one based indices"));
        return false;
    }
    return true;
}

// The group objects stay in the list, so a later ReadBlock finds them there to fill again.
void XQFElementBlock::FreeBlock()
{
    for (int i = 0; i < m_groups.GetSize(); ++i)
    {
        m_groups[i]->FreeData();
    }
    SetRead(false);
}

// On success the block takes ownership and later deletes the group, so it must come from new, be
// added once and not be deleted by the caller. A null group is refused.
bool XQFElementBlock::AddElementGroup(XQFElementBlockGroup* group)
{
    if (!group)
    {
        return false;
    }
    m_groups.Add(group);
    m_headerNumGroups = m_groups.GetSize();
    return true;
}

// Elements join the last group if its type and both block IDs match; otherwise a new group is
// opened. Only the last group is compared, which keeps the order of elements: calls with types A,
// A, B, A give three groups.
bool XQFElementBlock::AddElements(XQFEMElementType type, int const* nodes, int n, int const* ids, int crossSectionsID,
                                  int directionsID)
{
    if (!XQFEMIsValidElementType(type) || type == XQFEM_UNKNOWN)
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Illegal element type"));
        return false;
    }
    int const nodesPer = XQFEMGetNumElementNodes(type);
    // A null node array is accepted only when there is nothing to copy, that is for n = 0 or a
    // type without nodes.
    if (n < 0 || (n > 0 && nodesPer > 0 && !nodes))
    {
        return false;
    }
    XQFElementBlockGroup* group = m_groups.GetSize() > 0 ? m_groups[m_groups.GetSize() - 1] : nullptr;
    if (!group || group->GetElementType() != type || group->GetCrossSectionsBlockID() != crossSectionsID ||
        group->GetDirectionsBlockID() != directionsID)
    {
        group = AppendGroup(type);
        group->SetCrossSectionsBlockID(crossSectionsID);
        group->SetDirectionsBlockID(directionsID);
        m_headerNumGroups = m_groups.GetSize();
        if (crossSectionsID >= 0 || directionsID >= 0)
        {
            m_expansion = true;
        }
    }
    // A group holds one ID per element or none at all.
    bool const groupHasIDs = group->GetIDs().GetNumItems() > 0;
    // A group of 10 elements without IDs refuses a call with IDs, as 10 differs from 0, and one
    // with 10 IDs refuses a call without them. A new group holds 0 of both and accepts either.
    if ((ids && group->GetNumElements() != group->GetIDs().GetNumItems()) || (!ids && groupHasIDs))
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Number of IDs does not match number of elements"));
        return false;
    }
    // Both sums are tested before the group's count and arrays are changed, so a refused call adds
    // no elements.
    if (static_cast<int64_t>(group->GetNumElements()) + n > INT_MAX ||
        static_cast<int64_t>(group->GetNodes().GetNumItems()) + static_cast<int64_t>(n) * nodesPer > INT_MAX)
    {
        return false;
    }
    // Count and arrays must grow together: GroupsComplete and GetFEMElements refuse a group whose
    // node array is not count times nodes per element.
    group->SetNumElements(group->GetNumElements() + n);
    if (nodesPer > 0 && n > 0)
    {
        // References are stored as given. Unless they are node IDs they must be zero-based here,
        // since writing adds 1.
        group->GetNodes().AddGrow(nodes, n * nodesPer);
    }
    if (ids && n > 0)
    {
        group->GetIDs().AddGrow(ids, n);
    }
    return true;
}

// The sum is formed in 64 bits and capped at INT_MAX, so a total too large for an int does not
// turn negative.
int XQFElementBlock::GetNumElements() const
{
    int64_t total = 0;
    for (int i = 0; i < m_groups.GetSize(); ++i)
    {
        total += m_groups[i]->GetNumElements();
    }
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

int XQFElementBlock::GetNumElements(int group) const
{
    return group >= 0 && group < m_groups.GetSize() ? m_groups[group]->GetNumElements() : 0;
}

// Worked out from counts and types and not from the arrays, so a text block can answer right after
// parsing. Three elements of 8 nodes and two of 4 give 32.
int XQFElementBlock::GetNumElementNodes() const
{
    int64_t total = 0;
    for (int i = 0; i < m_groups.GetSize(); ++i)
    {
        total += static_cast<int64_t>(m_groups[i]->GetNumElements()) * m_groups[i]->GetNumNodesPerElement();
    }
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

XQFElementBlockGroup* XQFElementBlock::GetElementGroup(int index) const
{
    return index >= 0 && index < m_groups.GetSize() ? m_groups[index] : nullptr;
}

XQString XQFElementBlock::GetName() const
{
    return m_name.IsEmpty() ? m_description : m_name;
}

// A parsed block answers from its options or header. A block built in memory is judged by the
// first group that holds nodes, so GroupsComplete and GetFEMElements still check the other groups.
bool XQFElementBlock::WithID() const
{
    if (IsParsed())
    {
        return m_withID;
    }
    for (int i = 0; i < m_groups.GetSize(); ++i)
    {
        if (m_groups[i]->GetNodes().GetNumItems() > 0)
        {
            return m_groups[i]->GetIDs().GetNumItems() > 0;
        }
    }
    return false;
}

// The index runs over all groups in list order. With groups of 10 and 5 elements, index 12 becomes
// 2 in the second group. The result is -1 outside the range and for elements without an ID.
int XQFElementBlock::GetElementID(int index) const
{
    if (index < 0)
    {
        return -1;
    }
    for (int i = 0; i < m_groups.GetSize(); ++i)
    {
        XQFElementBlockGroup const* group = m_groups[i];
        if (index < group->GetNumElements())
        {
            return index < group->GetIDs().GetNumItems() ? group->GetIDs()[index] : -1;
        }
        index -= group->GetNumElements();
    }
    return -1;
}

// The reverse of GetElementID: the position within the group plus the element counts of the groups
// before it. If an ID occurs in several groups, the first of them in the list decides.
int XQFElementBlock::GetElementIndex(int id) const
{
    int offset = 0;
    for (int i = 0; i < m_groups.GetSize(); ++i)
    {
        XQFElementBlockGroup const* group = m_groups[i];
        int const found = group->GetIDs().Find(id, 0, true);
        if (found >= 0)
        {
            return offset + found;
        }
        offset += group->GetNumElements();
    }
    return -1;
}

// Groups without IDs add nothing, so positions in the result match element indices only if all
// groups carry IDs.
void XQFElementBlock::GetCombinedElementIDArray(XQIntArray* ids) const
{
    if (!ids)
    {
        return;
    }
    ids->Alloc(GetNumElements(), -1, false);
    for (int i = 0; i < m_groups.GetSize(); ++i)
    {
        XQIntArray const& groupIDs = m_groups[i]->GetIDs();
        ids->AddGrow(groupIDs.GetData(), groupIDs.GetNumItems());
    }
}

// Guards the writers, which index the arrays by element count. A block whose data were freed or
// never loaded is refused here.
bool XQFElementBlock::GroupsComplete(bool withIDs) const
{
    for (int i = 0; i < m_groups.GetSize(); ++i)
    {
        XQFElementBlockGroup const* group = m_groups[i];
        int64_t const references = static_cast<int64_t>(group->GetNumElements()) * group->GetNumNodesPerElement();
        if ((withIDs && group->GetIDs().GetNumItems() != group->GetNumElements()) ||
            group->GetNodes().GetNumItems() != references)
        {
            return Error("Number of IDs does not match number of elements", ZRF_CODE_LOCATION);
        }
    }
    return true;
}

// ID use and reference kind are settled once and passed to either form, and the groups are checked
// before that form's writer starts.
bool XQFElementBlock::WriteBlock()
{
    bool const withIDs = IsParsed() ? m_withID : WithID();
    bool const userIDs = ReferencesAreUserIDs();
    return XQFWriteBlockForms(
        *this, m_nodeBlockID >= 0, "No node block defined",
        [=] { return GroupsComplete(withIDs) && WriteText(withIDs, userIDs); },
        [=] { return GroupsComplete(withIDs) && WriteBinary(withIDs, userIDs); });
}

bool XQFElementBlock::WriteText(bool withIDs, bool userIDs)
{
    XQFParser* parser = GetParser();
    if (!PartFields().Write(*parser, withIDs))
    {
        return false;
    }
    // Undoes the shift made by the read: index 0 is written as 1, while node IDs go out unchanged.
    int const offset = userIDs ? 0 : 1;
    std::vector<wchar_t> line;
    for (int g = 0; g < m_groups.GetSize(); ++g)
    {
        XQFElementBlockGroup const* group = m_groups[g];
        if (!parser->WriteLine(XQFEMGetElementXQFToken(group->GetElementType())))
        {
            return false;
        }
        // References come after the type line because ReadText assigns them to the group that the
        // latest type line opened.
        if (group->GetCrossSectionsBlockID() >= 0 &&
            !parser->WriteLineForm(L"%%CROSSECTIONS #%d", group->GetCrossSectionsBlockID()))
        {
            return false;
        }
        if (group->GetDirectionsBlockID() >= 0 && !parser->WriteLineForm(L"%%DIRECTIONS #%d", group->GetDirectionsBlockID()))
        {
            return false;
        }
        int const nodesPer = group->GetNumNodesPerElement();
        int const* nodes = group->GetNodes().GetData();
        int const* ids = group->GetIDs().GetData();
        for (int e = 0; e < group->GetNumElements(); ++e)
        {
            line.clear();
            if (withIDs)
            {
                XQFAppendIntWord(line, ids[e]);
            }
            for (int k = 0; k < nodesPer; ++k)
            {
                XQFAppendIntWord(line, nodes[static_cast<int64_t>(e) * nodesPer + k] + offset);
            }
            // The buffer is reused for the next element and read as a zero-terminated string, so
            // the end has to be marked each time.
            line.push_back(L'\0');
            if (!parser->WriteLine(XQString(line.data())))
            {
                return false;
            }
        }
    }
    return WriteEOB();
}

// Adds up the section size in 64 bits, then supplies one callback for the data and one for the
// header. A group of 100 elements with 8 nodes and IDs takes 20 + 3200 + 400 = 3620 bytes.
bool XQFElementBlock::WriteBinary(bool withIDs, bool userIDs)
{
    XQFParser* parser = GetParser();
    int64_t dataSize = 0;
    for (int g = 0; g < m_groups.GetSize(); ++g)
    {
        XQFElementBlockGroup const* group = m_groups[g];
        dataSize += SUB_HEADER_SIZE + 4 * static_cast<int64_t>(group->GetNodes().GetNumItems()) +
                    (withIDs ? 4 * static_cast<int64_t>(group->GetNumElements()) : 0);
    }
    auto const writeData = [&] {
        int const offset = userIDs ? 0 : 1;
        bool ok = true;
        std::vector<int> words;
        for (int g = 0; ok && g < m_groups.GetSize(); ++g)
        {
            XQFElementBlockGroup const* group = m_groups[g];
            XQFElementSubHeader sub;
            sub.m_elementType = XQFGetBinaryIDFromElementType(group->GetElementType());
            sub.m_numElements = group->GetNumElements();
            sub.m_crossSectionsBlockID = group->GetCrossSectionsBlockID();
            sub.m_directionsBlockID = group->GetDirectionsBlockID();
            ok = XQFWriteRecord(*parser, sub);
            int const nodesPer = group->GetNumNodesPerElement();
            int const* nodes = group->GetNodes().GetData();
            int const* ids = group->GetIDs().GetData();
            int const perElement = nodesPer + (withIDs ? 1 : 0);
            constexpr int CHUNK = 4096;
            // Room for one full chunk: 8 nodes and an ID make 4096 * 9 = 36864 integers. Types
            // without any data still get a non-empty buffer, and the loop below skips them.
            words.resize(static_cast<size_t>(CHUNK) * (perElement > 0 ? perElement : 1));
            for (int start = 0; ok && perElement > 0 && start < group->GetNumElements(); start += CHUNK)
            {
                int const count = group->GetNumElements() - start < CHUNK ? group->GetNumElements() - start : CHUNK;
                int* out = words.data();
                for (int e = start; e < start + count; ++e)
                {
                    // The ID stands before the node references, the same order as in the text
                    // form.
                    if (withIDs)
                    {
                        *out++ = ids[e];
                    }
                    int const* element = nodes + static_cast<int64_t>(e) * nodesPer;
                    for (int k = 0; k < nodesPer; ++k)
                    {
                        *out++ = element[k] + offset;
                    }
                }
                ok = parser->WriteInts(words.data(), count * perElement);
            }
        }
        return ok;
    };
    // The header callback receives the size as stored, which is known only after the data have
    // been produced.
    return XQFWriteSectionBlock(*this, dataSize, "Too many elements for one block.", writeData, [&](int storedSize) {
        XQFPartHeader header;
        PartFields().FillHeader(header, withIDs, storedSize);
        header.m_counts[NUM_GROUPS] = m_groups.GetSize();
        // The writer puts a full sub-header before each group, and this word tells ReadGroupHead
        // to expect it.
        header.m_counts[SUB_HEADERS] = 1;
        return XQFWriteRecord(*parser, header);
    });
}

// Copies all groups into one new object that the caller owns. The result is null when there are no
// elements, when a group's data are incomplete or when the totals exceed an int.
XQDataFEMElements* XQFElementBlock::GetFEMElements() const
{
    int64_t totalElements = 0;
    int64_t totalReferences = 0;
    for (int g = 0; g < m_groups.GetSize(); ++g)
    {
        XQFElementBlockGroup const* group = m_groups[g];
        int64_t const references = static_cast<int64_t>(group->GetNumElements()) * group->GetNumNodesPerElement();
        // Groups whose data are not in memory cannot be built.
        if (group->GetNodes().GetNumItems() != references)
        {
            return nullptr;
        }
        totalElements += group->GetNumElements();
        totalReferences += references;
    }
    if (totalElements == 0 || totalElements > INT_MAX || totalReferences > INT_MAX)
    {
        return nullptr;
    }
    bool const withIDs = WithID();
    // WithID does not look at each group, so the ID counts are compared here before the copy below
    // reads that many IDs from every group.
    for (int g = 0; withIDs && g < m_groups.GetSize(); ++g)
    {
        if (m_groups[g]->GetIDs().GetNumItems() != m_groups[g]->GetNumElements())
        {
            return nullptr;
        }
    }
    // More than one group calls for a type per element, even if the types happen to be equal; a
    // single group needs just one type for the whole object.
    bool const mixed = m_groups.GetSize() > 1;
    int const numElements = static_cast<int>(totalElements);
    auto elements = std::make_unique<XQDataFEMElements>();
    elements->Allocate(numElements, static_cast<int>(totalReferences), mixed, withIDs, false, 0, true);
    if (!mixed)
    {
        elements->SetSingleElementType(m_groups[0]->GetElementType());
    }
    // Bulk fill: starts, types, references and IDs are written straight into the block's arrays.
    int* starts = elements->GetElementStartArray().GetData();
    int* connects = elements->GetElementNodeArray().GetData();
    XQFEMElementType* types = elements->GetElementTypes();
    int* ids = withIDs && elements->GetElementIDArray() ? elements->GetElementIDArray()->GetData() : nullptr;
    int element = 0;
    int offset = 0;
    for (int g = 0; g < m_groups.GetSize(); ++g)
    {
        XQFElementBlockGroup const* group = m_groups[g];
        int const count = group->GetNumElements();
        int const nodesPer = group->GetNumNodesPerElement();
        if (nodesPer > 0 && count > 0)
        {
            std::memcpy(connects + offset, group->GetNodes().GetData(), sizeof(int) * static_cast<size_t>(count) * nodesPer);
        }
        if (ids && count > 0)
        {
            std::memcpy(ids + element, group->GetIDs().GetData(), sizeof(int) * static_cast<size_t>(count));
        }
        for (int e = 0; e < count; ++e)
        {
            // A start is the position of the element's first reference in the joined array. Two
            // elements of 8 nodes followed by three of 4 get the starts 0, 8, 16, 20 and 24.
            starts[element + e] = offset + e * nodesPer;
            if (types)
            {
                types[element + e] = group->GetElementType();
            }
        }
        element += count;
        offset += count * nodesPer;
    }
    elements->SetNumElements(numElements);
    return elements.release();
}

// Hands the data over instead of keeping two copies. A single complete group gives up its buffers,
// and other cases go through GetFEMElements. Both paths free the block's data, even when the
// result is null, so the block has to be read again before further use. The caller owns the
// result.
XQDataFEMElements* XQFElementBlock::TakeFEMElements()
{
    XQFElementBlockGroup* group = m_groups.GetSize() == 1 ? m_groups[0] : nullptr;
    int const count = group ? group->GetNumElements() : 0;
    int const nodesPer = group ? group->GetNumNodesPerElement() : 0;
    int64_t const references = static_cast<int64_t>(count) * nodesPer;
    bool const withIDs = WithID();
    // A buffer that is shared still has another holder and must be copied, and a buffer of the
    // wrong length would not match the starts worked out below.
    bool const movable = group && count > 0 && nodesPer > 0 && references <= INT_MAX &&
                         group->GetNodes().GetNumItems() == references && !group->GetNodes().IsSharedData() &&
                         (!withIDs || (group->GetIDs().GetNumItems() == count && !group->GetIDs().IsSharedData()));
    if (!movable)
    {
        XQDataFEMElements* elements = GetFEMElements();
        FreeBlock();
        return elements;
    }
    auto elements = std::make_unique<XQDataFEMElements>();
    // No room for references is requested, since the group's node buffer takes that place.
    elements->Allocate(count, 0, false, withIDs, false, 0, true);
    elements->SetSingleElementType(group->GetElementType());
    elements->GetElementNodeArray().TakeBuffer(group->GetNodes(), static_cast<int>(references));
    if (withIDs && elements->GetElementIDArray())
    {
        elements->GetElementIDArray()->TakeBuffer(group->GetIDs(), count);
    }
    int* starts = elements->GetElementStartArray().GetData();
    XQPrepareFresh(starts, static_cast<size_t>(count) * sizeof(int));
    for (int e = 0; e < count; ++e)
    {
        // The product stays within an int because count * nodesPer was checked against INT_MAX
        // above.
        starts[e] = e * nodesPer;
    }
    elements->SetNumElements(count);
    // Freeing comes after the buffers have changed hands; done earlier, it would release the very
    // arrays that are being passed on.
    FreeBlock();
    return elements.release();
}
