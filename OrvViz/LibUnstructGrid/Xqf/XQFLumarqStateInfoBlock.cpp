/*
 * Loads, saves and looks up the states of a result file, in text or binary form. Loading takes two
 * passes: ParseBlock counts the states and steps over their data, then ReadBlock goes back to the
 * block start and fills one heap record per counted state. The count from the first pass sizes the
 * second, so parsing has to succeed before reading. Lookups, edits and writing work on the record
 * list, which owns its entries, and FreeBlock empties that list while keeping the count for a
 * later read.
 */
#include "LibUnstructGrid/Xqf/XQFLumarqStateInfoBlock.h"

#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <climits>

namespace
{

// Size of a state record as written.
int const RECORD_SIZE = XQFRecordSize<XQFLumarqStateInfoSubHeader>();
// Smallest state record: up to and including the reference value.
constexpr int MIN_RECORD_SIZE = 100;
// Reference values above this are undefined and not written.
constexpr float UNDEFINED_VALUE_LIMIT = 2.99e38f;

// The directives that set a field of the current state, with the message when no state is current.
struct StateDirective
{
    char const* m_keyword;
    char const* m_noState;
};

// This table serves the check for a missing current state alone; the values are assigned by the if
// chain in ReadText. A new state directive therefore needs an entry here and a branch there.
constexpr StateDirective STATE_DIRECTIVES[] = {
    {"%STEP", "STATE_ID not defined before %STEP"},
    {"%STATE_NAME", "STATE_ID not defined before %STATE_NAME"},
    {"%REF_VALUE", "STATE_ID not defined before %REF_VALUE"},
    {"%REF_TIME", "STATE_ID not defined before %REF_TIME"},
    {"%REF_FREQUENCY", "STATE_ID not defined before %REF_FREQUENCY"},
    {"%REF_LOADCASE", "STATE_ID not defined before %REF_LOADCASE"},
    {"%REF_OTHER", "STATE_ID not defined before %REF_OTHER"},
    {"%GROUP", "STATE_ID not defined before %GROUP"},
    {"%PARENT", "STATE_ID not defined before %PARENT"},
};

} // namespace

XQFLumarqStateInfoBlock::XQFLumarqStateInfoBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_countedStates(0)
{
    SetType(XQF_LUMARQSTATEINFO);
}

XQFLumarqStateInfoBlock::~XQFLumarqStateInfoBlock()
{
    DeleteRecords();
}

// The list holds raw pointers, so the records are deleted before the list is emptied. Pointers
// handed out by the lookup methods dangle afterwards.
void XQFLumarqStateInfoBlock::DeleteRecords()
{
    for (int i = 0; i < m_records.GetSize(); ++i)
    {
        delete m_records[i];
    }
    m_records.RemoveAll();
}

// Creates no records. The block start is noted first, because ReadBlock returns to it for the
// second pass.
bool XQFLumarqStateInfoBlock::ParseBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !SetBlockStart())
    {
        return false;
    }
    m_countedStates = 0;
    if (!parser->IsAsciiFile())
    {
        XQFLumarqStateInfoHeader header;
        if (!XQFReadHeader(*this, header, 12))
        {
            return false;
        }
        if (header.m_numStates < 0)
        {
            return Error("Illegal number of states.", ZRF_CODE_LOCATION);
        }
        // Three states need at least 300 bytes, so a smaller data section is refused here. A
        // compressed section can be smaller than its records, hence the exception; ReadBinary
        // tests the count again for both kinds. The product is 64-bit because a large count would
        // overflow an int.
        if (!parser->IsCompressedFile() && static_cast<int64_t>(header.m_numStates) * MIN_RECORD_SIZE > header.m_dataSize)
        {
            return Error("The number of states exceeds the data section.", ZRF_CODE_LOCATION);
        }
        if (!SkipDataSection(header.m_dataSize))
        {
            return false;
        }
        m_countedStates = header.m_numStates;
        SetParsed(true);
        return true;
    }

    XQString line;
    for (;;)
    {
        XQFBlockLine const got = XQFNextBlockLine(*parser, &line);
        if (got == XQFBlockLine::Failed)
        {
            return false;
        }
        if (got == XQFBlockLine::End)
        {
            break;
        }
        wchar_t const* text = ~line;
        if (XQFFirstWordIs(text, "%STATE_ID"))
        {
            // Stops before the increment that would overflow the signed counter.
            if (m_countedStates == INT_MAX)
            {
                return Error("Too many states.", ZRF_CODE_LOCATION);
            }
            ++m_countedStates;
        }
    }
    SetParsed(true);
    return true;
}

// Records appended with AddStateInfo to a parsed block that is not yet read are dropped here too,
// since the list is emptied before loading. A failed load leaves the block unread with a partly
// filled list, which the next read or FreeBlock clears.
bool XQFLumarqStateInfoBlock::ReadBlock()
{
    if (IsRead())
    {
        return true;
    }
    XQFParser* parser = GetParser();
    if (!parser || !IsParsed() || !GotoBlockStart())
    {
        return false;
    }
    // What a failed read left is dropped, so that every read starts from the file alone.
    DeleteRecords();
    if (m_countedStates < 1)
    {
        return true;
    }
    bool ok = parser->IsAsciiFile() ? ReadText() : ReadBinary();
    if (!ok)
    {
        return false;
    }
    // The ID is settled before the name, because the name is built from it. A state with ID -1,
    // step 3 and a blank name becomes ID 3, "State 3"; with no step either, the ID stays -1 and
    // the name is "State -1".
    for (int i = 0; i < m_records.GetSize(); ++i)
    {
        XQFLumarqStateInfo* info = m_records[i];
        if (info->m_stateID < 0)
        {
            info->m_stateID = info->m_stepNumber;
        }
        if (info->m_name.IsBlank())
        {
            info->m_name = XQString::MakeFormWide(L"State %d", info->m_stateID);
        }
    }
    SetRead(true);
    return true;
}

// Allocates all counted records up front and hands them out in file order, one per "%STATE_ID"
// line. Directives that follow such a line apply to that record until the next one.
bool XQFLumarqStateInfoBlock::ReadText()
{
    XQFParser* parser = GetParser();
    m_records.SetSize(m_countedStates);
    for (int i = 0; i < m_countedStates; ++i)
    {
        m_records[i] = new XQFLumarqStateInfo;
    }
    int next = 0;
    XQFLumarqStateInfo* current = nullptr;
    XQString line;
    for (;;)
    {
        XQFBlockLine const got = XQFNextBlockLine(*parser, &line);
        if (got != XQFBlockLine::Line)
        {
            // Reaching the end of the block is the normal way out and gives true; a failed line
            // read gives false.
            return got == XQFBlockLine::End;
        }
        wchar_t const* text = ~line;
        if (text[0] != L'%')
        {
            continue;
        }
        if (XQFFirstWordIs(text, "%STATE_ID"))
        {
            // Keeps the index inside the list if this pass meets more "%STATE_ID" lines than the
            // count allows.
            if (next >= m_records.GetSize())
            {
                return Error("More states than found when parsing the block.", ZRF_CODE_LOCATION);
            }
            current = m_records[next++];
            current->m_stateID = XQFDirectiveInt(text);
            continue;
        }
        // Runs before the assignments below, which dereference the current state without a test of
        // their own.
        for (StateDirective const& directive : STATE_DIRECTIVES)
        {
            if (XQFFirstWordIs(text, directive.m_keyword) && !current)
            {
                return Error(directive.m_noState, ZRF_CODE_LOCATION);
            }
        }
        // An unknown directive ahead of the first state is skipped, not reported.
        if (!current)
        {
            continue;
        }
        if (XQFFirstWordIs(text, "%STEP"))
        {
            current->m_stepNumber = XQFDirectiveInt(text);
        }
        else if (XQFFirstWordIs(text, "%STATE_NAME"))
        {
            current->m_name = GetString(line);
        }
        else if (XQFFirstWordIs(text, "%REF_VALUE"))
        {
            // Value and kind come from separate lines: "%REF_VALUE 2.5" with "%REF_FREQUENCY"
            // gives 2.5 of kind 1, in either order. If several kind lines follow one state, the
            // last one wins.
            current->m_referenceValue = XQFDirectiveFloat(text);
        }
        else if (XQFFirstWordIs(text, "%REF_TIME"))
        {
            current->m_referenceType = XQFLumarqStateInfo::REF_TIME;
        }
        else if (XQFFirstWordIs(text, "%REF_FREQUENCY"))
        {
            current->m_referenceType = XQFLumarqStateInfo::REF_FREQUENCY;
        }
        else if (XQFFirstWordIs(text, "%REF_LOADCASE"))
        {
            current->m_referenceType = XQFLumarqStateInfo::REF_LOADCASE;
        }
        else if (XQFFirstWordIs(text, "%REF_OTHER"))
        {
            current->m_referenceType = XQFLumarqStateInfo::REF_OTHER;
        }
        else if (XQFFirstWordIs(text, "%GROUP"))
        {
            // The presence of the line is the whole information; a state without it keeps the
            // default false.
            current->m_group = true;
        }
        else if (XQFFirstWordIs(text, "%PARENT"))
        {
            current->m_parentStateID = XQFDirectiveInt(text);
        }
    }
}

bool XQFLumarqStateInfoBlock::ReadBinary()
{
    XQFParser* parser = GetParser();
    // Every record holds its size, between the smallest record and the largest header.
    return XQFReadSectionBlock(*this, static_cast<int64_t>(m_countedStates) * XQF_MAX_HEADER_SIZE, [&] {
        // Tests the smallest possible total before the first record is allocated, so an excessive
        // count fails early.
        bool ok = parser->HasReadBytes(static_cast<int64_t>(m_countedStates) * MIN_RECORD_SIZE);
        if (!ok)
        {
            Error("The number of states exceeds the data section.", ZRF_CODE_LOCATION);
        }
        for (int i = 0; ok && i < m_countedStates; ++i)
        {
            // The record joins the list before it is filled, so a failure further down leaks
            // nothing: the list already owns it.
            XQFLumarqStateInfo* info = new XQFLumarqStateInfo;
            m_records.Add(info);
            XQFLumarqStateInfoSubHeader sub;
            // The byte count restarts at each record, so that it is relative to the record's own
            // start when the rest is skipped.
            parser->SetBytesRead(0);
            ok = parser->ReadOneInt(&sub.m_recordSize);
            int const size = sub.m_recordSize;
            if (ok && (size < MIN_RECORD_SIZE || size > XQF_MAX_HEADER_SIZE))
            {
                ok = Error("Illegal header size found.", ZRF_CODE_LOCATION);
            }
            if (!ok)
            {
                break;
            }
            // Shorter records end early: the fields they do not hold whole keep their defaults.
            XQFRecordReader reader(*parser, 4, size & ~3);
            // Reading resumes at byte 4, as the size word is already consumed, and the limit is
            // rounded down to whole 4-byte fields: size 103 gives 100, which ends just after the
            // reference value. The full size is then skipped to, so a record longer than 112 bytes
            // still leads to the next one.
            XQFLumarqStateInfoSubHeader::Fields(sub, reader);
            ok = reader.IsOk() && SkipRestOfHeader(size);
            if (ok)
            {
                // Fields are copied only after the whole record was read. The reference type is
                // taken over unchecked, which is why WriteText tests its range before indexing.
                info->m_stateID = sub.m_stateID;
                info->m_stepNumber = sub.m_stepNumber;
                info->m_name = sub.m_name.m_text.AsTrimmed();
                info->m_referenceValue = sub.m_referenceValue;
                info->m_referenceType = sub.m_referenceType;
                info->m_group = sub.m_group != 0;
                info->m_parentStateID = sub.m_parentStateID;
            }
        }
        return ok;
    });
}

// Records in memory decide whether there is something to write; states that were counted but not
// read do not count.
bool XQFLumarqStateInfoBlock::WriteBlock()
{
    return XQFWriteBlockForms(*this, m_records.GetSize() > 0, "No state info in block", [this] { return WriteText(); },
                              [this] { return WriteBinary(); });
}

bool XQFLumarqStateInfoBlock::WriteText()
{
    XQFParser* parser = GetParser();
    // Indexed by the reference type, so the order must match the ReferenceType values 0 to 3.
    static wchar_t const* const REFERENCE_DIRECTIVES[] = {L"%REF_TIME", L"%REF_FREQUENCY", L"%REF_LOADCASE", L"%REF_OTHER"};
    for (int i = 0; i < m_records.GetSize(); ++i)
    {
        XQFLumarqStateInfo const* info = m_records[i];
        // Step 0 is written too: only -1 means none.
        bool ok = parser->WriteLineForm(L"%%STATE_ID %d", info->m_stateID) &&
                  (info->m_stepNumber < 0 || parser->WriteLineForm(L"%%STEP %d", info->m_stepNumber)) &&
                  (info->m_name.IsBlank() || parser->WriteLineForm(L"%%STATE_NAME \"%ls\"", ~info->m_name)) &&
                  (info->m_referenceValue > UNDEFINED_VALUE_LIMIT ||
                   parser->WriteLineForm(L"%%REF_VALUE %g", static_cast<double>(info->m_referenceValue)));
        // A type outside the table, such as 7, writes no kind line, and the state reads back with
        // the default, time.
        if (ok && info->m_referenceType >= 0 && info->m_referenceType <= 3)
        {
            ok = parser->WriteLine(XQString(REFERENCE_DIRECTIVES[info->m_referenceType]));
        }
        ok = ok && (!info->m_group || parser->WriteLine(XQString(L"%GROUP"))) &&
             (info->m_parentStateID < 0 || parser->WriteLineForm(L"%%PARENT %d", info->m_parentStateID));
        if (!ok)
        {
            return false;
        }
    }
    return WriteEOB();
}

// Hands two callbacks to the section writer: one for the records, one for the header. The header
// needs the stored data size, which is passed in and need not equal the plain record total.
bool XQFLumarqStateInfoBlock::WriteBinary()
{
    XQFParser* parser = GetParser();
    int const n = m_records.GetSize();
    auto writeStates = [&] {
        for (int i = 0; i < n; ++i)
        {
            XQFLumarqStateInfo const* info = m_records[i];
            XQFLumarqStateInfoSubHeader sub;
            sub.m_stateID = info->m_stateID;
            sub.m_stepNumber = info->m_stepNumber;
            sub.m_name.m_text = info->m_name;
            sub.m_referenceValue = info->m_referenceValue;
            sub.m_referenceType = info->m_referenceType;
            sub.m_group = info->m_group ? 1 : 0;
            sub.m_parentStateID = info->m_parentStateID;
            if (!XQFWriteRecord(*parser, sub))
            {
                return false;
            }
        }
        return true;
    };
    auto writeHeader = [&](int storedSize) {
        XQFLumarqStateInfoHeader header;
        header.m_dataSize = storedSize;
        header.m_numStates = n;
        return XQFWriteRecord(*parser, header);
    };
    // Ten states ask for 1120 bytes. The product is formed in 64 bits so that a huge count arrives
    // as its true size.
    return XQFWriteSectionBlock(*this, static_cast<int64_t>(n) * RECORD_SIZE, "Too many states for one block.",
                                writeStates, writeHeader);
}

int XQFLumarqStateInfoBlock::GetSize()
{
    return m_records.GetSize() > 0 ? m_records.GetSize() : m_countedStates;
}

// Clearing the read flag makes the next ReadBlock load the records again instead of returning at
// once.
void XQFLumarqStateInfoBlock::FreeBlock()
{
    DeleteRecords();
    SetRead(false);
}

XQFLumarqStateInfo* XQFLumarqStateInfoBlock::GetStateInfo(int index)
{
    return (index >= 0 && index < m_records.GetSize()) ? m_records[index] : nullptr;
}

XQFLumarqStateInfo const* XQFLumarqStateInfoBlock::GetStateInfo(int index) const
{
    return (index >= 0 && index < m_records.GetSize()) ? m_records[index] : nullptr;
}

// A linear search in list order, so the earliest of several equal IDs is found.
int XQFLumarqStateInfoBlock::GetStateIndex(int id) const
{
    for (int i = 0; i < m_records.GetSize(); ++i)
    {
        if (m_records[i]->m_stateID == id)
        {
            return i;
        }
    }
    return -1;
}

// An unknown ID gives index -1, which the bounds test in GetStateInfo turns into null.
XQFLumarqStateInfo* XQFLumarqStateInfoBlock::GetStateInfoByID(int id)
{
    return GetStateInfo(GetStateIndex(id));
}

XQFLumarqStateInfo const* XQFLumarqStateInfoBlock::GetStateInfoByID(int id) const
{
    return GetStateInfo(GetStateIndex(id));
}

// Several states may share a step; the earliest in the list is returned. Searching for -1 finds
// the first state without a step.
XQFLumarqStateInfo* XQFLumarqStateInfoBlock::GetStateInfoByStepNumber(int step)
{
    for (int i = 0; i < m_records.GetSize(); ++i)
    {
        if (m_records[i]->m_stepNumber == step)
        {
            return m_records[i];
        }
    }
    return nullptr;
}

// The non-const overload only searches, so the cast leads to no change of the block.
XQFLumarqStateInfo const* XQFLumarqStateInfoBlock::GetStateInfoByStepNumber(int step) const
{
    return const_cast<XQFLumarqStateInfoBlock*>(this)->GetStateInfoByStepNumber(step);
}

// Last means list order, not the highest number: steps 1, 5, 3 give 3.
int XQFLumarqStateInfoBlock::GetLastStepNumber() const
{
    return m_records.GetSize() > 0 ? m_records[m_records.GetSize() - 1]->m_stepNumber : -1;
}

// The record must come from new, since DeleteRecords deletes it. Equal IDs are not refused, and
// the counted states stay as they are.
bool XQFLumarqStateInfoBlock::AddStateInfo(XQFLumarqStateInfo* info)
{
    if (!info)
    {
        return false;
    }
    m_records.Add(info);
    return true;
}
