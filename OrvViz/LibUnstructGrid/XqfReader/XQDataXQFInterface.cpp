/*
 * Opens an XQF file through the parser and turns its blocks into one table of states plus metadata
 * about geometry, parts and results. Open parses the file and, when it has a geometry block, has
 * ComputeStepInfo fill the table: from the state info blocks if they can be read, otherwise from
 * the step numbers that the other blocks mention. Rows are compact, with their names in one shared
 * character store, and IndexStates must run after each rebuild because lookups by state ID use its
 * sorted pairs. Full records are made on demand and kept until the table is rebuilt or the reader
 * is closed. GetMetaData and its helpers read this table and the parser's blocks, so they need a
 * successful Open first.
 */
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQFileFunctions.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataFEMModelInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Xqf/XQFInternalStringBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqStateInfoBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqTransformationBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVisibilityBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFTransformationBlock.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterfaceSupport.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cwchar>
#include <initializer_list>
#include <unordered_map>
#include <vector>

using namespace XQFReaderSupport;

namespace
{

// Whether the first word of a text (after leading white space, up to white space or a comma) is one of the
// words, compared in place: the text may be long.
bool FirstWordIsOneOf(XQString const& text, std::initializer_list<wchar_t const*> words)
{
    // The text is walked through a raw pointer, so a long string is neither copied nor split to
    // look at its first word.
    wchar_t const* p = ~text;
    while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n')
    {
        ++p;
    }
    for (wchar_t const* word : words)
    {
        size_t const n = std::wcslen(word);
        if (std::wcsncmp(p, word, n) != 0)
        {
            continue;
        }
        // The n characters before this one matched, so the text is at least n long and p[n] is at
        // worst its terminator. The check demands a whole word: "%ISOSURFACE,1" matches
        // L"%ISOSURFACE", while "%CUTPLANES" does not match L"%CUTPLANE" because an S follows.
        wchar_t const end = p[n];
        if (end == L'\0' || end == L' ' || end == L'\t' || end == L'\r' || end == L'\n' || end == L',')
        {
            return true;
        }
    }
    return false;
}

// The plain per-step lists of a "*TRANSFORMATIONS" or "*LUMARQVISIBILITY" block.
struct StepLists
{
    // Count reported by the block. The lists below may be null or hold fewer entries, so each
    // access checks the list's own length as well.
    int m_numSteps = 0;
    // The three pointers refer to arrays held by the block, not to copies; they are good only as
    // long as the block keeps its data.
    XQIntArray const* m_numbers = nullptr;
    XQStringArray const* m_names = nullptr;
    XQFloatArray const* m_values = nullptr;
};

} // namespace

// Starts with a parser that has no input file, so m_parser can be used before the first Open. The
// value -1 in the block ID fields means that none is set.
XQDataXQFInterface::XQDataXQFInterface()
    : XQDataInterface(XQ_INTERFACE_XQF),
      m_parser(new XQFParser(XQString())),
      m_partBlockGeometryID(-1),
      m_logger(zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqf")),
      m_nodeIDMapBlockID(-1)
{
}

XQDataXQFInterface::~XQDataXQFInterface() = default;

// Takes ownership of the parser and deletes the previous one. Null is ignored, and so is the
// parser already held: resetting to the same pointer would delete the object still in use. The
// step block IDs were collected for the old parser and are dropped with it.
void XQDataXQFInterface::SetParser(XQFParser* parser)
{
    if (parser && parser != m_parser.get())
    {
        m_parser.reset(parser);
        m_stepBlockIDs.clear();
    }
}

// ---- Description -------------------------------------------------------------------------------------------

XQDataInterfaceInfo XQDataXQFInterface::GetInfo() const
{
    XQDataInterfaceInfo info;
    info.m_name = XQString(L"XQF");
    info.m_description = XQString(L"XQF File");
    info.m_fileMask = XQString(L"*.xqf");
    return info;
}

// Judges by the first name alone; further names in the list are not looked at, just as Open uses
// only the first.
bool XQDataXQFInterface::IsDatabase(const XQStringArray& fileNames) const
{
    return m_parser && fileNames.GetNumItems() > 0 && m_parser->IsXQFFile(fileNames[0]);
}

// The new reader gets this one's settings but has its own parser and no open file. The caller
// receives it as a plain pointer and has to delete it.
XQDataInterface* XQDataXQFInterface::CreateInterface() const
{
    auto* reader = new XQDataXQFInterface();
    reader->CopySettings(this);
    return reader;
}

// ---- Open and close ----------------------------------------------------------------------------------------

bool XQDataXQFInterface::Open(const XQStringArray& fileNames, XQProgress* progress, XQError* error)
{
    // A reader that holds a file is closed first, so that nothing of the previous file survives.
    if (IsOpen() || !m_parser->GetInputFile().IsEmpty() || !m_stateTable.empty())
    {
        // Testing IsOpen() alone would not do: an Open that failed after SetInputFile leaves a
        // file name, and perhaps rows, in a reader that was never marked open.
        Close();
    }
    XQString const name = fileNames.GetNumItems() > 0 ? fileNames[0] : XQString(L"");
    // Existence, read access and file type are tested in this order so that each failure gets its
    // own error code. The parser is not reset until all three have passed.
    if (!XQCheckFileAccess(~name, XQ_FILE_ACCESS_EXISTS))
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_FILE_NOT_FOUND,
                        zrf::String("Error opening file, file not found: '%1'").arg(zrf::String(name)));
        return false;
    }
    if (!XQCheckFileAccess(~name, XQ_FILE_ACCESS_READ))
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_NO_READ_ACCESS,
                        zrf::String("Error opening file, have not read access: '%1'").arg(zrf::String(name)));
        return false;
    }
    if (!m_parser->IsXQFFile(name))
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_UNSUPPORTED,
                        zrf::String("Error opening file, file not recognized as XQF file: '%1'").arg(zrf::String(name)));
        return false;
    }
    m_parser->Reset();
    m_stepBlockIDs.clear();
    m_parser->SetInputFile(name);
    XQProgress::SafeSetMessage(progress, XQString(L"Opening XQF file..."));
    if (!m_parser->ParseFile(progress))
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error parsing XQF file."));
        return false;
    }
    // A file without a geometry block opens successfully with an empty state table. With geometry,
    // a table that cannot be built makes the whole Open fail.
    if (HasGeometry() && !ComputeStepInfo(error))
    {
        XQF_READER_LOG(zrf::String("Error computing step info."));
        return false;
    }
    XQProgress::SafeSetMessage(progress, XQString(L"XQF file opened"));
    // The base class is told last, so the reader counts as open only once parsing and the state
    // table have succeeded.
    return XQDataInterface::Open();
}

// Returns the reader to its state before any file was opened. Record pointers handed out by
// GetStateInfoByID are invalid afterwards.
bool XQDataXQFInterface::Close()
{
    if (m_parser)
    {
        m_parser->Reset();
    }
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the capacity
    // of a possibly very large table.
    std::vector<StateRow>().swap(m_stateTable);
    std::vector<wchar_t>().swap(m_stateNames);
    m_stateRecords.clear();
    std::vector<std::pair<int, int>>().swap(m_stateRows);
    m_stepBlockIDs.clear();
    m_lastStepNumber = 0;
    // True is the value for a table built from steps; ReadStateInfoBlocks switches it to false
    // when state info blocks supply the rows.
    m_statesFromSteps = true;
    m_geometryStepsAscending = false;
    m_stepNumbers.Free();
    m_geometryIDs.Free();
    m_partBlockIDs.Free();
    m_partNodeBlockIDs.Free();
    m_usedScalarIDs.Free();
    m_usedVectorIDs.Free();
    m_partBlockGeometryID = -1;
    m_nodeIDMap.Clear();
    m_nodeIDMapBlockID = -1;
    return XQDataInterface::Close();
}

bool XQDataXQFInterface::Reload()
{
    if (!m_parser)
    {
        return false;
    }
    // The name is copied before Close resets the parser it comes from.
    XQString const name = m_parser->GetInputFile();
    Close();
    XQStringArray files;
    files.AddGrow(name);
    // No progress or error object is passed on, so the caller learns of a failure only through the
    // return value.
    return Open(files, nullptr, nullptr);
}

// ---- State table -------------------------------------------------------------------------------------------

bool XQDataXQFInterface::ComputeStepInfo(XQError* error)
{
    // Geometry comes first because its step numbers and IDs are needed whichever way the states
    // are found. State info blocks then take precedence; without them, one row is made per step
    // number, with names and times from the block that has the most steps.
    XQFLumarqGeometryBlock* geometry = GetGeometryBlock();
    if (!geometry)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("No geometry block found in XQF file."));
        return false;
    }
    if (!geometry->ReadBlock())
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading geometry block."));
        return false;
    }
    m_stepNumbers.Free();
    m_geometryIDs.Free();
    geometry->GetStepNumbers(&m_stepNumbers);
    geometry->GetGeometryIDs(&m_geometryIDs);
    // Remembered once so that GetGeometryID may use a binary search. Equal neighbours still count
    // as sorted.
    m_geometryStepsAscending =
        std::is_sorted(m_stepNumbers.GetData(), m_stepNumbers.GetData() + m_stepNumbers.GetNumItems());

    // False means either that there are no state info blocks or that one could not be read; both
    // cases go on to build the table from the steps.
    if (ReadStateInfoBlocks())
    {
        return true;
    }

    // Highest step number seen so far; it later serves as the upper limit for the numbers accepted
    // into the table.
    int last = std::max(geometry->GetLastStepNumber(), 0);
    int count = geometry->GetNumSteps();
    // Block that supplies names, times and state IDs. Null means that the plain lists in the
    // variable lists supply them instead.
    XQFStepBlockBase* source = geometry;
    StepLists lists;

    struct ResultKind
    {
        XQFBlockType m_type;
        char const* m_message;
    };
    static ResultKind const resultKinds[] = {{XQF_LUMARQSCALAR, "Error reading scalar block."},
                                             {XQF_LUMARQVECTOR, "Error reading vector block."},
                                             {XQF_LUMARQDISPLACEMENT, "Error reading displacement block."}};
    std::vector<XQFStepBlockBase const*> stepBlocks;
    std::vector<StepLists> listBlocks;
    auto takeStepBlock = [&](XQFStepBlockBase* block) {
        stepBlocks.push_back(block);
        last = std::max(last, block->GetLastStepNumber());
        // Strictly greater, so on a tie the earlier block stays the source. With 1 geometry step,
        // 10 scalar steps and 10 displacement steps, the scalar block is used.
        if (block->GetNumSteps() > count)
        {
            count = block->GetNumSteps();
            // An earlier choice may remain in lists, but it has no effect because the row loop
            // tests source first.
            source = block;
        }
    };
    auto takeStepLists = [&](StepLists const& block) {
        listBlocks.push_back(block);
        if (block.m_numSteps > 0 && block.m_numbers && block.m_numbers->GetNumItems() > 0)
        {
            // The last entry is taken as the block's highest step, which presumes a list in
            // ascending order.
            last = std::max(last, (*block.m_numbers)[block.m_numbers->GetNumItems() - 1]);
        }
        if (block.m_numSteps > count)
        {
            count = block.m_numSteps;
            source = nullptr;
            lists = block;
        }
    };

    for (ResultKind const& kind : resultKinds)
    {
        int const n = GetNumBlocks(m_parser.get(), kind.m_type);
        for (int i = 0; i < n; ++i)
        {
            // The three result types share this base class, so one loop reads them all and only
            // the error message differs. An index without a block is skipped, but a block that
            // cannot be read ends the method.
            auto* block = GetBlockByIndex<XQFResultStepBlockBase>(m_parser.get(), kind.m_type, i);
            if (!block)
            {
                continue;
            }
            if (!block->ReadBlock())
            {
                XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String(kind.m_message));
                return false;
            }
            takeStepBlock(block);
        }
    }
    int const numTransformations = GetNumBlocks(m_parser.get(), XQF_TRANSFORMATIONS);
    for (int i = 0; i < numTransformations; ++i)
    {
        auto* block = GetBlockByIndex<XQFTransformationBlock>(m_parser.get(), XQF_TRANSFORMATIONS, i);
        if (!block)
        {
            continue;
        }
        if (!block->ReadBlock())
        {
            XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading transformation block."));
            return false;
        }
        // The pointers are used until the rows are built further down, so the block must not free
        // its data before this method is done.
        takeStepLists(StepLists{block->GetSize(), block->GetStepNumbers(), block->GetStepNames(), block->GetStepTimes()});
    }
    int const numVisibility = GetNumBlocks(m_parser.get(), XQF_LUMARQVISIBILITY);
    for (int i = 0; i < numVisibility; ++i)
    {
        auto* block = GetBlockByIndex<XQFLumarqVisibilityBlock>(m_parser.get(), XQF_LUMARQVISIBILITY, i);
        if (!block)
        {
            continue;
        }
        if (!block->ReadBlock())
        {
            XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block."));
            return false;
        }
        takeStepLists(StepLists{block->GetSize(), block->GetStepNumbers(), block->GetStepNames(), block->GetStepTimes()});
    }
    int const numLumarqTransformations = GetNumBlocks(m_parser.get(), XQF_LUMARQTRANSFORMATION);
    for (int i = 0; i < numLumarqTransformations; ++i)
    {
        auto* block = GetBlockByIndex<XQFLumarqTransformationBlock>(m_parser.get(), XQF_LUMARQTRANSFORMATION, i);
        if (!block)
        {
            continue;
        }
        if (!block->ReadBlock())
        {
            XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block."));
            return false;
        }
        takeStepBlock(block);
    }

    // No block names a step of 1 or higher, so there is nothing to build rows from, and Open
    // fails.
    if (last < 1)
    {
        return false;
    }

    // One record per step number from 1 to last that a block mentions, in ascending order: a damaged file
    // whose only step is numbered a million gets one state, not a million empty ones.
    std::vector<int> numbers;
    auto addNumber = [&](int n) {
        // Drops zero and negative numbers, including the 0 passed below for a step that has no
        // number.
        if (n >= 1 && n <= last)
        {
            numbers.push_back(n);
        }
    };
    for (int i = 0; i < m_stepNumbers.GetNumItems(); ++i)
    {
        addNumber(m_stepNumbers[i]);
    }
    for (XQFStepBlockBase const* block : stepBlocks)
    {
        // Asked for by index: a block that holds its steps compactly makes no record for them.
        for (int i = 0; i < block->GetNumSteps(); ++i)
        {
            addNumber(block->GetStepNumberAt(i));
        }
    }
    for (StepLists const& block : listBlocks)
    {
        // Without a number list a block's steps are taken by position (1, 2, ...).
        bool const numbered = block.m_numbers && block.m_numbers->GetNumItems() > 0;
        for (int i = 0; i < block.m_numSteps; ++i)
        {
            // With three steps and the number list 4, 7, the calls pass 4, 7 and 0, and addNumber
            // drops the 0.
            addNumber(numbered ? (i < block.m_numbers->GetNumItems() ? (*block.m_numbers)[i] : 0) : i + 1);
        }
    }
    // Numbers listed in order (the usual case) need no sorting.
    if (!std::is_sorted(numbers.begin(), numbers.end()))
    {
        std::sort(numbers.begin(), numbers.end());
    }
    // unique removes only equal neighbours and therefore needs the sorted order. Geometry step 1,
    // scalar steps 1, 2, 3 and vector steps 2, 3 give 1, 1, 2, 2, 3, 3 after sorting and 1, 2, 3
    // here.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

    // Rows that a failed ReadStateInfoBlocks left keep their reference type, group flag and parent.
    m_stateTable.resize(numbers.size());
    // Cached records are keyed by row number, so they would describe the wrong states once the
    // rows change.
    m_stateRecords.clear();
    std::vector<wchar_t>().swap(m_stateNames);
    for (size_t r = 0; r < numbers.size(); ++r)
    {
        int const n = numbers[r];
        StateRow& row = m_stateTable[r];
        XQString const* name = nullptr;
        if (source)
        {
            // The step is looked up by its number, not by the row index, because the table may
            // have gaps that the source does not have, and the other way round.
            XQFStepFields step;
            if (source->GetStepFields(source->GetStepIndexByStepNumber(n), &step))
            {
                name = step.m_name;
                row.m_referenceValue = step.m_time;
                // A state number of 0 or more in the step wins; a negative one means none was
                // given, and the step number becomes the state ID.
                row.m_stateID = step.m_stateNumber >= 0 ? step.m_stateNumber : step.m_stepNumber;
            }
            else
            {
                // The number came from another block and the source has no such step. The row
                // stays in the table, with -1 for both the value and the state ID.
                row.m_referenceValue = -1.0f;
                row.m_stateID = -1;
            }
        }
        else
        {
            row.m_referenceValue = -1.0f;
            row.m_stateID = n;
            // Names and values are read at position n - 1, and either list may be shorter than
            // count. With a count of 3, step 5 keeps the value -1 and gets no name.
            if (n - 1 < count)
            {
                if (lists.m_names && n - 1 < lists.m_names->GetNumItems())
                {
                    name = &(*lists.m_names)[n - 1];
                }
                if (lists.m_values && n - 1 < lists.m_values->GetNumItems())
                {
                    row.m_referenceValue = (*lists.m_values)[n - 1];
                }
            }
        }
        // A blank name is none: the row stands for "Step : <n>", made when it is asked for.
        row.m_nameStart = -1;
        row.m_nameLength = 0;
        if (name && !name->IsBlank())
        {
            // An offset is stored rather than a pointer, since the store moves in memory as it
            // grows. The text has no terminator there, so the length is always needed with it.
            row.m_nameStart = static_cast<int>(m_stateNames.size());
            row.m_nameLength = name->Length();
            m_stateNames.insert(m_stateNames.end(), ~*name, ~*name + row.m_nameLength);
        }
        row.m_stepNumber = n;
    }
    // Makes rows without a name read as "Step : <n>"; under the other setting they would read as
    // an empty name.
    m_statesFromSteps = true;
    IndexStates();
    return true;
}

// Builds the table from the state info records, with one row per state ID. On a read failure it
// returns false and leaves behind the rows taken so far, which ComputeStepInfo then resizes and
// refills.
bool XQDataXQFInterface::ReadStateInfoBlocks()
{
    int const numBlocks = GetNumBlocks(m_parser.get(), XQF_LUMARQSTATEINFO);
    if (numBlocks < 1)
    {
        return false;
    }
    m_stateTable.clear();
    std::vector<wchar_t>().swap(m_stateNames);
    m_stateRecords.clear();
    // Maps a state ID to the row where it first appeared, across all blocks, so that a repeat is
    // found without searching the table.
    std::unordered_map<int, int> rowOfState;
    for (int b = 0; b < numBlocks; ++b)
    {
        auto* block = GetBlockByIndex<XQFLumarqStateInfoBlock>(m_parser.get(), XQF_LUMARQSTATEINFO, b);
        if (!block || !block->ReadBlock())
        {
            XQF_READER_LOG(zrf::String("Error reading block."));
            return false;
        }
        int const n = block->GetSize();
        // Room for every record of the block at once, growing by doubling over many blocks.
        size_t const needed = m_stateTable.size() + static_cast<size_t>(std::max(n, 0));
        if (needed > m_stateTable.capacity())
        {
            // Reserving just the needed size for each block could copy the whole table every time.
            // With 100 rows at capacity 100, a block with one record reserves 200.
            m_stateTable.reserve(std::max(needed, 2 * m_stateTable.capacity()));
        }
        for (int i = 0; i < n; ++i)
        {
            XQFLumarqStateInfo const* info = block->GetStateInfo(i);
            if (!info)
            {
                continue;
            }
            auto const found = rowOfState.find(info->m_stateID);
            if (found != rowOfState.end())
            {
                // A repeated ID overwrites the earlier row in place: the last record's values win,
                // but the first one's position stays. Records with IDs 5, 8, 5 give two rows, 5
                // then 8.
                SetStateRow(&m_stateTable[static_cast<size_t>(found->second)], *info);
            }
            else
            {
                rowOfState.emplace(info->m_stateID, static_cast<int>(m_stateTable.size()));
                m_stateTable.emplace_back();
                SetStateRow(&m_stateTable.back(), *info);
            }
        }
    }
    // Gives back the spare room left by the doubling, since the table lives as long as the file is
    // open.
    m_stateTable.shrink_to_fit();
    m_statesFromSteps = false;
    IndexStates();
    return true;
}

// Copies all fields of the record, as the row may be new or may still hold an earlier record with
// the same ID.
void XQDataXQFInterface::SetStateRow(StateRow* row, XQFLumarqStateInfo const& record)
{
    row->m_stateID = record.m_stateID;
    row->m_stepNumber = record.m_stepNumber;
    row->m_referenceValue = record.m_referenceValue;
    // Narrowed to one byte to keep rows small; only values from -128 to 127 come through
    // unchanged.
    row->m_referenceType = static_cast<signed char>(record.m_referenceType);
    row->m_group = record.m_group;
    row->m_parentStateID = record.m_parentStateID;
    // Cleared first so that a later record without a name does not keep the name of the one it
    // replaces.
    row->m_nameStart = -1;
    row->m_nameLength = 0;
    if (!record.m_name.IsEmpty())
    {
        // A name given again leaves its earlier text unused in the store.
        row->m_nameStart = static_cast<int>(m_stateNames.size());
        row->m_nameLength = record.m_name.Length();
        m_stateNames.insert(m_stateNames.end(), ~record.m_name, ~record.m_name + row->m_nameLength);
    }
}

// Passes the name to a callback, which avoids building a string for each row. The text may lack a
// terminator and may sit in a local buffer, so the callback must use the length and copy what it
// wants to keep.
void XQDataXQFInterface::ReadStateRowName(StateRow const& row,
                                          const std::function<void(wchar_t const* name, int length)>& reader) const
{
    if (row.m_nameStart >= 0)
    {
        reader(m_stateNames.data() + row.m_nameStart, row.m_nameLength);
    }
    else if (m_statesFromSteps)
    {
        wchar_t text[32];
        reader(text, XQFormatStepName(text, row.m_stepNumber));
    }
    else
    {
        reader(L"", 0);
    }
}

// Rebuilds the lookup by state ID and the highest step number; it has to follow every change of
// IDs or row order.
void XQDataXQFInterface::IndexStates()
{
    // One sorted array of (state ID, row) pairs: a table of a million states is indexed in one allocation.
    m_stateRows.clear();
    m_stateRows.reserve(m_stateTable.size());
    m_lastStepNumber = 0;
    for (size_t i = 0; i < m_stateTable.size(); ++i)
    {
        m_stateRows.emplace_back(m_stateTable[i].m_stateID, static_cast<int>(i));
        m_lastStepNumber = std::max(m_lastStepNumber, m_stateTable[i].m_stepNumber);
    }
    if (!std::is_sorted(m_stateRows.begin(), m_stateRows.end()))
    {
        // Pairs sort by ID and then by row. IDs 7, 3, 7 become (3,1), (7,0), (7,2), so a search
        // for 7 meets row 0, the first one with that ID.
        std::sort(m_stateRows.begin(), m_stateRows.end());
    }
}

// Counts rows, not distinct step numbers: two states on the same step count twice, and states with
// step 0 or below do not count.
int XQDataXQFInterface::GetNumSteps() const
{
    int count = 0;
    for (StateRow const& row : m_stateTable)
    {
        if (row.m_stepNumber > 0)
        {
            ++count;
        }
    }
    return count;
}

int XQDataXQFInterface::GetStepIndex(int stateID) const
{
    // A step number below 1 (up to the smallest int a damaged record may hold) names no step. Looked up in the
    // compact table, without making a record.
    auto const found = std::lower_bound(m_stateRows.begin(), m_stateRows.end(), std::make_pair(stateID, INT_MIN));
    // The pair is checked against the table itself, so an index that no longer fits the rows leads
    // to the slower search below rather than to a wrong row.
    if (found != m_stateRows.end() && found->first == stateID &&
        static_cast<size_t>(found->second) < m_stateTable.size() &&
        m_stateTable[static_cast<size_t>(found->second)].m_stateID == stateID)
    {
        int const step = m_stateTable[static_cast<size_t>(found->second)].m_stepNumber;
        // Step numbers start at 1 and step indices at 0, so step 1 gives 0. Testing before
        // subtracting also keeps the smallest int from overflowing.
        return step >= 1 ? step - 1 : -1;
    }
    XQFLumarqStateInfo const* info = GetStateInfoByID(stateID);
    return info && info->m_stepNumber >= 1 ? info->m_stepNumber - 1 : -1;
}

// Returns null for an unknown ID. The record belongs to this reader and stays valid until the
// table is rebuilt or closed. It is a copy of the row, so changes made to it do not reach
// GetStateInfo, which reads the table.
XQFLumarqStateInfo* XQDataXQFInterface::GetStateInfoByID(int stateID)
{
    // The first row with the ID: pairs of equal IDs are in row order.
    auto const found = std::lower_bound(m_stateRows.begin(), m_stateRows.end(), std::make_pair(stateID, INT_MIN));
    int row = -1;
    if (found != m_stateRows.end() && found->first == stateID &&
        static_cast<size_t>(found->second) < m_stateTable.size() &&
        m_stateTable[static_cast<size_t>(found->second)].m_stateID == stateID)
    {
        row = found->second;
    }
    // A table changed since it was indexed is searched.
    for (size_t i = 0; row < 0 && i < m_stateTable.size(); ++i)
    {
        if (m_stateTable[i].m_stateID == stateID)
        {
            row = static_cast<int>(i);
        }
    }
    if (row < 0)
    {
        return nullptr;
    }
    // A reference to the cache slot, which is created empty on first use; filling made below
    // therefore stores the record, and later calls return the same pointer.
    std::unique_ptr<XQFLumarqStateInfo>& made = m_stateRecords[row];
    if (!made)
    {
        StateRow const& source = m_stateTable[static_cast<size_t>(row)];
        auto record = std::make_unique<XQFLumarqStateInfo>();
        record->m_stateID = source.m_stateID;
        record->m_stepNumber = source.m_stepNumber;
        record->m_referenceValue = source.m_referenceValue;
        record->m_referenceType = source.m_referenceType;
        record->m_group = source.m_group;
        record->m_parentStateID = source.m_parentStateID;
        ReadStateRowName(source, [&record](wchar_t const* name, int length) { record->m_name.Assign(name, length); });
        made = std::move(record);
    }
    return made.get();
}

const XQFLumarqStateInfo* XQDataXQFInterface::GetStateInfoByID(int stateID) const
{
    // The cast is needed because a lookup may add a record to the cache. A const call can
    // therefore still change m_stateRecords.
    return const_cast<XQDataXQFInterface*>(this)->GetStateInfoByID(stateID);
}

int XQDataXQFInterface::GetGeometryID(int stateIndex) const
{
    // Geometry step numbers in order (the usual case) are searched without checking the order on each call,
    // so that listing every state takes no time quadratic in the steps.
    int const* numbers = m_stepNumbers.GetData();
    int const count = m_stepNumbers.GetNumItems();
    int step = -1;
    if (m_geometryStepsAscending && numbers && count > 0 && stateIndex >= 0)
    {
        // Widened before adding 1, so the largest int does not overflow.
        long long const s = static_cast<long long>(stateIndex) + 1;
        // Finds the last geometry step whose number is not above s, as a geometry holds until the
        // next one begins. With geometry steps 1, 5, 9 and state index 5, s is 6, upper_bound
        // gives position 2 and step becomes 1, the geometry of step 5.
        step = static_cast<int>(std::upper_bound(numbers, numbers + count, s) - numbers) - 1;
    }
    else
    {
        step = XQGetStepIndex(stateIndex, numbers, count);
    }
    // A state before the first geometry step has step -1 and gets no geometry. The upper check
    // covers an ID list shorter than the step list.
    return step >= 0 && step < m_geometryIDs.GetNumItems() ? m_geometryIDs[step] : -1;
}

// ---- File facts --------------------------------------------------------------------------------------------

XQFLumarqGeometryBlock* XQDataXQFInterface::GetGeometryBlock() const
{
    return GetBlock<XQFLumarqGeometryBlock>(m_parser.get(), XQF_LUMARQGEOMETRY, 1);
}

XQFLumarqGeometryBlock* XQDataXQFInterface::ReadGeometryBlock(XQError* error)
{
    // Fills in the error itself for both a missing and an unreadable block, so callers just return
    // when they get null.
    XQFLumarqGeometryBlock* geometry = GetGeometryBlock();
    if (!geometry)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("No geometry block found in XQF file."));
        return nullptr;
    }
    if (!geometry->ReadBlock())
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading geometry block."));
        return nullptr;
    }
    return geometry;
}

bool XQDataXQFInterface::HasGeometry() const
{
    return GetGeometryBlock() != nullptr;
}

bool XQDataXQFInterface::HasPreComputedFeatures() const
{
    int const n = GetNumBlocks(m_parser.get(), XQF_INTERNALSTRING);
    for (int i = 0; i < n; ++i)
    {
        auto* block = GetBlockByIndex<XQFInternalStringBlock>(m_parser.get(), XQF_INTERNALSTRING, i);
        if (!block || !block->ReadBlock())
        {
            // An unreadable string block is passed over, since this answer is only a hint and
            // should not stop the metadata from being read.
            continue;
        }
        if (FirstWordIsOneOf(block->GetString(), {L"%CUTPLANE", L"%ISOSURFACE", L"%PARTICLETRACE", L"%CUTSURFACE"}))
        {
            return true;
        }
    }
    return false;
}

bool XQDataXQFInterface::IsCompressed() const
{
    return m_parser && m_parser->IsCompressedFile();
}

XQString XQDataXQFInterface::GetXQFInfo() const
{
    XQString info(L"Filename   : ");
    if (m_parser)
    {
        info += m_parser->GetInputFile();
    }
    info += XQString(L" Compressed : ");
    info += XQString(IsCompressed() ? L"Yes" : L"No");
    info += XQString(L" Binary     : ");
    // Without a parser the file is reported as not binary, in line with IsCompressed, which is
    // false then.
    info += XQString(!m_parser || m_parser->IsAsciiFile() ? L"No" : L"Yes");
    return info;
}

// ---- Metadata ----------------------------------------------------------------------------------------------

bool XQDataXQFInterface::GetMetaData(XQDatabaseMetaData* metaData, XQProgress*, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(metaData, false);
    if (!HasGeometry())
    {
        // A file without geometry is no error: metaData is left as it was passed in.
        return true;
    }
    // The calls run in this order and stop at the first failure, leaving in metaData what the
    // earlier ones stored. GetResultSectionInfo is handed the scalar and vector infos, so it has
    // to come after the calls that collect them.
    if (!GetGeometryInfo(&metaData->m_femGeometryInfos, error) ||
        !GetScalarResultInfo(&metaData->m_scalarInfos, error) || !GetVectorResultInfo(metaData, error) ||
        !GetDisplacementInfo(&metaData->m_displacementInfos) ||
        !GetElementResultInfo(&metaData->m_elementResultInfos, error) ||
        !GetVisibilityResultInfo(&metaData->m_visibilityInfos) ||
        !GetTransformationInfo(&metaData->m_transformationInfos) || !GetStateInfo(&metaData->m_stateInfos) ||
        !GetResultSectionInfo(&metaData->m_resultSectionInfos, &metaData->m_scalarInfos, &metaData->m_vectorInfos) ||
        !GetSetInfo(&metaData->m_setInfos, error))
    {
        return false;
    }

    auto* model = new XQDataFEMModelInfo();
    model->m_id = 0;
    model->m_loadable = true;
    metaData->m_femModelInfos.SetAtGrow(metaData->m_femModelInfos.GetSize(), model);

    metaData->m_simulationInfo.m_simulationType = XQ_SIMULATION_OTHER;
    metaData->m_simulationInfo.m_solutionType = XQ_SOLUTION_OTHER;
    metaData->m_hasPrecomputedFeatures = HasPreComputedFeatures() ? 1 : 0;
    if (m_parser->IsAsciiFile())
    {
        metaData->m_simulationInfo.m_description = XQString(L"XQF ASCII file");
    }
    else
    {
        XQString description(m_parser->IsSwiftelFile() ? L"XQF Swiftel file (binary)" : L"XQF Binary file");
        if (m_parser->IsCompressedFile())
        {
            description += XQString(L" [Compressed]");
        }
        metaData->m_simulationInfo.m_description = description;
    }
    // Looks at the first state alone, in any letter case: "Time 0.5" marks the file as transient.
    // Generated names such as "Step : 1" do not contain the word, so those files keep
    // XQ_SOLUTION_OTHER. This must follow GetStateInfo, which fills the array.
    if (metaData->m_stateInfos.GetSize() > 0 && metaData->m_stateInfos[0] &&
        metaData->m_stateInfos[0]->m_name.ContainsNoCase(XQString(L"time")))
    {
        metaData->m_simulationInfo.m_solutionType = XQ_SOLUTION_TRANSIENT;
    }
    return true;
}

bool XQDataXQFInterface::GetStateInfo(XQDataStateInfoINPArray* infos)
{
    ZRF_ASSERT_RETURN_VALUE(infos, false);
    infos->RemoveAll();
    // The states are handed over compact, a record of each made when it is asked for: a file may list a
    // million steps. A name of the form "Step : <step number>" is made again from the number; the other names
    // are stored one after the other in one array, sized first.
    int const numStates = static_cast<int>(m_stateTable.size());
    wchar_t generated[32];
    // Whether a row's name is "Step : <its step number>": made again from the number.
    auto isGenerated = [&generated, this](StateRow const& row) {
        if (row.m_nameStart < 0)
        {
            // Without a stored name, a row from the steps has the generated name, while a row from
            // a state info block is truly nameless.
            return m_statesFromSteps;
        }
        int const length = XQFormatStepName(generated, row.m_stepNumber);
        // The lengths are compared first because the stored text has no terminator, and wmemcmp
        // must not run past the end of the name.
        return row.m_nameLength == length &&
               std::wmemcmp(m_stateNames.data() + row.m_nameStart, generated, static_cast<size_t>(length)) == 0;
    };
    size_t nameChars = 0;
    for (StateRow const& row : m_stateTable)
    {
        // This pass must apply the same test as the one below, so that the reserved size is
        // exactly what is inserted.
        if (!isGenerated(row))
        {
            nameChars += static_cast<size_t>(row.m_nameLength);
        }
    }
    std::vector<XQDataCompactState> states(static_cast<size_t>(numStates));
    std::vector<wchar_t> names;
    names.reserve(nameChars);
    for (int i = 0; i < numStates; ++i)
    {
        StateRow const& row = m_stateTable[static_cast<size_t>(i)];
        XQDataCompactState& state = states[static_cast<size_t>(i)];
        state.m_id = row.m_stateID;
        if (isGenerated(row))
        {
            // A start of -1 marks a generated name, and the length field then carries the step
            // number: step 12 is stored as -1 and 12.
            state.m_nameStart = -1;
            state.m_nameLength = row.m_stepNumber;
        }
        else
        {
            // A nameless row gets a valid start and length 0, so it reads as empty and is not
            // mistaken for a generated name.
            state.m_nameStart = static_cast<int>(names.size());
            state.m_nameLength = row.m_nameLength;
            if (row.m_nameStart >= 0)
            {
                names.insert(names.end(), m_stateNames.data() + row.m_nameStart,
                             m_stateNames.data() + row.m_nameStart + row.m_nameLength);
            }
        }
        state.m_referenceValue = WidenFloat(row.m_referenceValue);
        state.m_referenceType = row.m_referenceType;
        state.m_isStateGroup = row.m_group;
        state.m_stateGroupID = row.m_parentStateID;
        // A table built from the steps holds only the steps that exist, so its index is not the step index.
        state.m_femGeometryID = GetGeometryID(m_statesFromSteps ? row.m_stepNumber - 1 : i);
    }
    infos->SetCompactStates(std::move(states), std::move(names));
    return true;
}

bool XQDataXQFInterface::GetGeometryInfo(XQDataFEMGeometryInfoINPArray* infos, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(infos, false);
    XQFLumarqGeometryBlock* geometry = ReadGeometryBlock(error);
    if (!geometry)
    {
        return false;
    }
    // Emptied only after the block has been read, so a failure leaves the caller's array
    // untouched.
    infos->RemoveAll();
    for (int i = 0; i < geometry->GetNumSteps(); ++i)
    {
        auto* info = new XQDataFEMGeometryInfo();
        // The IDs gathered by ComputeStepInfo are preferred; the step itself is asked only when
        // that list is too short.
        if (i < m_geometryIDs.GetNumItems())
        {
            info->m_ids.AddGrow(m_geometryIDs[i]);
        }
        else if (XQFLumarqGeometryStep const* step = geometry->GetStep(i))
        {
            info->m_ids.AddGrow(step->GetGeometryID());
        }
        info->m_name = geometry->GetName();
        // Face sets and element blocks are numbered together: 2 of one and 3 of the other give
        // parts 0 to 4, and j is the index for both ID and name.
        int const numParts = geometry->GetNumIndexedFaceSets(i) + geometry->GetNumElmentBlocks(i);
        for (int j = 0; j < numParts; ++j)
        {
            auto* part = new XQDataFEMPartInfo();
            int const partID = geometry->GetPartID(j, i);
            // A negative ID means the file gives none, and the position counted from 1 is used
            // instead: the third part gets ID 3.
            part->m_id = partID >= 0 ? partID : j + 1;
            XQString const name = geometry->GetPartName(j, i);
            // Uses the ID just chosen, so it must come after that step; an unnamed third part
            // without an ID becomes "Part 3".
            part->m_name = name.IsBlank() ? XQString::MakeForm("Part %d", part->m_id) : name;
            info->m_partInfos.Add(part);
        }
        infos->SetAtGrow(infos->GetSize(), info);
    }
    return true;
}
