/*
 * Holds a list of block IDs for each step of a block, with the step's number, name and time, and
 * finds the list that applies to a state. Loading takes two passes: ParseText counts the steps and
 * their IDs, or SetBinaryNumSteps takes the step count from a header, and Read then allocates and
 * fills the lists. The counts of the first pass size the arrays of the second, so both must split
 * the text into steps by the same rule. The loaded flag is set once a read has fully succeeded,
 * and the lookups and Verify depend on it.
 */
#include "LibUnstructGrid/Xqf/XQFStepIDTable.h"

#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFStepBlockBase.h"
#include "LibUnstructGrid/Xqf/XQFWordDecode.h"

#include <cfloat>

// Forgets the results of the parsing pass too, whereas Free drops just the loaded data and keeps
// the step and ID counts, so that the table can be read again.
void XQFStepIDTable::Reset()
{
    Free();
    m_numSteps = 0;
    m_dataSeen = false;
    m_totalIDs = 0;
    m_idCounts.clear();
}

// Counts steps and values and stores the header fields, but no IDs. A "%" line not handled here
// goes to ownDirective, whose false ends the pass. The result is true when the lines end normally
// and false when fetching one failed.
bool XQFStepIDTable::ParseText(XQFBlock const& block, XQFParser& parser, TextHeader const& header,
                               std::function<bool(wchar_t const* text)> const& ownDirective)
{
    BeginText();
    XQString line;
    for (;;)
    {
        XQFBlockLine const got = XQFNextBlockLine(parser, &line);
        if (got != XQFBlockLine::Line)
        {
            return got == XQFBlockLine::End;
        }
        wchar_t const* text = ~line;
        if (text[0] != L'%')
        {
            if (!TextData(block, line))
            {
                return false;
            }
        }
        else if (XQFFirstWordIs(text, "%NAME"))
        {
            *header.m_name = XQFBlock::GetString(line);
        }
        else if (XQFFirstWordIs(text, "%DESCRIPTION"))
        {
            // A '#' marks a description given as the ID of another block; otherwise the line
            // carries the description text itself.
            if (XQFLineHas(text, L'#'))
            {
                *header.m_descriptionBlockID = XQFBlock::GetID(line);
            }
            else
            {
                *header.m_description = XQFBlock::GetString(line);
            }
        }
        else if (XQFFirstWordIs(text, "%STEP"))
        {
            if (!TextStep(block))
            {
                return false;
            }
        }
        else if (XQFFirstWordIs(text, "%STEPNAME") || XQFFirstWordIs(text, "%STEPTIME"))
        {
            // Taken in the reading pass.
        }
        else if (!ownDirective(text))
        {
            return false;
        }
    }
}

bool XQFStepIDTable::Read(XQFBlock& block, XQFParser& parser)
{
    if (parser.IsAsciiFile())
    {
        return ReadText(block, parser);
    }
    // The steps list as many block IDs as they like: the header does not bound the section.
    return XQFReadSectionBlock(block, XQF_SECTION_SIZE_OPEN, [&] { return ReadBinary(block, parser); });
}

bool XQFStepIDTable::Verify(XQFBlock const& block, XQFBlockType type, char const* what) const
{
    // Without loaded lists there is nothing to check, which counts as success.
    if (!m_loaded)
    {
        return true;
    }
    for (int step = 0; step < m_numSteps; ++step)
    {
        if (!XQFVerifyStepReferences(block, m_ids[static_cast<size_t>(step)], type, what, m_stepNumbers[step]))
        {
            return false;
        }
    }
    return true;
}

// Starts with one step already open, so data lines that come before any "%STEP" line, or without
// one, have a step to belong to.
void XQFStepIDTable::BeginText()
{
    Reset();
    m_numSteps = 1;
    m_idCounts.assign(1, 0);
}

bool XQFStepIDTable::TextStep(XQFBlock const& block)
{
    // The first "%STEP" before any data describes the step BeginText opened; once data has been
    // seen, each further one opens a new step, even if the previous step listed nothing. "%STEP
    // 1", data, "%STEP 2", "%STEP 3" thus gives three steps. ReadText must follow the same rule or
    // its indices would no longer fit m_idCounts.
    if (m_dataSeen)
    {
        if (m_numSteps >= XQF_MAX_TEXT_TABLE_STEPS)
        {
            return block.Error("Too many steps in block.", ZRF_CODE_LOCATION);
        }
        ++m_numSteps;
        m_idCounts.push_back(0);
    }
    m_idCounts.back() = 0;
    return true;
}

bool XQFStepIDTable::TextData(XQFBlock const& block, XQString const& line)
{
    m_dataSeen = true;
    int const values = XQFBlock::GetNumCommaSeparatedValues(line);
    // Two limits apply: this total over all steps of the block, and the count of the current step,
    // which is added in 64 bits so that the sum cannot overflow before it is compared.
    m_totalIDs += values;
    // A step's list names blocks of the file: ranges beyond what the file can hold are refused before their
    // IDs are given room. (Steps may list the same blocks again, so the bound is one step's.)
    if (m_totalIDs > XQF_MAX_LIST_VALUES || static_cast<int64_t>(m_idCounts.back()) + values > block.GetBlockIDListBound())
    {
        return block.Error("Too many block IDs in block.", ZRF_CODE_LOCATION);
    }
    m_idCounts.back() += values;
    return true;
}

bool XQFStepIDTable::SetBinaryNumSteps(XQFBlock const& block, int numSteps, int dataSize)
{
    // Reset comes first, so a refused count leaves a table of zero steps. The size of the
    // sub-header is the least a step can take, namely one that lists no IDs.
    Reset();
    if (!XQFCheckStepCount(block, numSteps, dataSize, XQFRecordSize<XQFVisibilitySubHeader>(), true))
    {
        return false;
    }
    m_numSteps = numSteps;
    return true;
}

// Needs m_numSteps from the parsing pass. The defaults number the steps 1, 2, 3 and set time 0;
// they remain in force for a text block that has no "%STEP" line.
void XQFStepIDTable::AllocateSteps()
{
    Free();
    m_ids.resize(static_cast<size_t>(m_numSteps));
    m_stepNumbers.Alloc(m_numSteps, -1, true);
    m_stepNames.Alloc(m_numSteps, -1, true);
    m_stepTimes.Alloc(m_numSteps, -1, true);
    for (int i = 0; i < m_numSteps; ++i)
    {
        m_stepNumbers[i] = i + 1;
        m_stepNames[i] = XQString(L"");
        m_stepTimes[i] = 0.0f;
    }
}

void XQFStepIDTable::Free()
{
    m_ids.clear();
    m_ids.shrink_to_fit();
    m_stepNumbers.Free();
    m_stepNames.Free();
    m_stepTimes.Free();
    m_loaded = false;
}

bool XQFStepIDTable::ReadText(XQFBlock& block, XQFParser& parser)
{
    // The parsing pass must have run and left one ID count per step, since the counts are indexed
    // by step below.
    if (m_numSteps < 1 || static_cast<int>(m_idCounts.size()) != m_numSteps)
    {
        return false;
    }
    AllocateSteps();
    int current = 0;
    bool dataSeen = false;
    XQString line;
    for (;;)
    {
        XQFBlockLine const got = XQFNextBlockLine(parser, &line);
        if (got == XQFBlockLine::Failed)
        {
            Free();
            return false;
        }
        if (got == XQFBlockLine::End)
        {
            break;
        }
        wchar_t const* text = ~line;
        if (text[0] != L'%')
        {
            // The line just fetched already holds values, so it is handed back for the bulk read,
            // which takes the step's counted values starting with it.
            parser.SetPendingLine();
            int const count = m_idCounts[static_cast<size_t>(current)];
            XQIntArray& ids = m_ids[static_cast<size_t>(current)];
            bool read = false;
            if (count > 0)
            {
                ids.Alloc(count, -1, true);
                read = block.ReadCommaSeparatedData(ids.GetData(), count);
            }
            else
            {
                // Lines that list no value (an empty range): nothing may be found in them.
                XQIntArray none;
                read = block.ReadCommaSeparatedData(&none, 1) && none.GetNumItems() == 0;
            }
            if (!read)
            {
                Free();
                return false;
            }
            dataSeen = true;
            continue;
        }
        if (XQFFirstWordIs(text, "%STEP"))
        {
            // Same rule as in TextStep: the index moves on only after data has been seen. The
            // check below keeps it inside the arrays if the text now shows more steps than were
            // counted.
            if (dataSeen)
            {
                if (current + 1 >= m_numSteps)
                {
                    Free();
                    return block.Error("More steps than found when parsing the block.", ZRF_CODE_LOCATION);
                }
                ++current;
            }
            // Name and time are reset here, so "%STEPNAME" and "%STEPTIME" take effect only after
            // their "%STEP" line. A step opened this way without a time gets FLT_MAX, not the 0 of
            // AllocateSteps.
            m_stepNumbers[current] = XQFDirectiveInt(text);
            m_stepNames[current] = XQString(L"");
            m_stepTimes[current] = FLT_MAX;
        }
        else if (XQFFirstWordIs(text, "%STEPNAME"))
        {
            m_stepNames[current] = XQFBlock::GetString(line);
        }
        else if (XQFFirstWordIs(text, "%STEPTIME"))
        {
            m_stepTimes[current] = XQFDirectiveFloat(text);
        }
    }
    m_loaded = true;
    return true;
}

// Each step is a sub-header followed directly by its IDs as 4-byte integers, so the records must
// be read in sequence. Every failure frees the table, which leaves no partly filled steps behind.
bool XQFStepIDTable::ReadBinary(XQFBlock const& block, XQFParser& parser)
{
    AllocateSteps();
    for (int i = 0; i < m_numSteps; ++i)
    {
        XQFVisibilitySubHeader sub;
        if (!XQFReadRecord(parser, sub))
        {
            Free();
            return false;
        }
        int const count = sub.m_numResultBlocks;
        // The count comes from the file and is checked before memory is taken for it. The product
        // is formed in 64 bits: 600,000,000 IDs make 2,400,000,000 bytes, more than an int can
        // hold.
        if (count < 0 || static_cast<int64_t>(count) * 4 > parser.GetRemainingReadBytes())
        {
            Free();
            return block.Error("Illegal number of block IDs in step.", ZRF_CODE_LOCATION);
        }
        m_stepNumbers[i] = sub.m_stepNumber;
        m_stepNames[i] = sub.m_stepName.m_text.AsTrimmed();
        m_stepTimes[i] = sub.m_stepTime;
        if (count > 0)
        {
            unsigned char const* view = parser.ReadView(static_cast<int64_t>(count) * 4);
            if (!view)
            {
                Free();
                return false;
            }
            XQIntArray& ids = m_ids[static_cast<size_t>(i)];
            ids.Alloc(count, -1, true);
            int* out = ids.GetData();
            bool const swap = parser.IsSwapped();
            // The IDs are decoded one at a time from the raw bytes, as their byte order may differ
            // from the machine's; the third ID, for example, starts at byte 8.
            for (int k = 0; k < count; ++k)
            {
                out[k] = swap ? XQFLoadInt<true>(view + 4 * k) : XQFLoadInt<false>(view + 4 * k);
            }
        }
    }
    m_loaded = true;
    return true;
}

int XQFStepIDTable::GetStepIndex(int stateIndex) const
{
    if (!m_loaded)
    {
        return -1;
    }
    return XQGetStepIndex(stateIndex, m_stepNumbers.GetData(), m_stepNumbers.GetNumItems());
}

// The pointer leads into the table and is valid until the next Reset, Free or read. A step of -1,
// as GetStepIndex returns for no match, gives null, so the two calls can be chained.
XQIntArray const* XQFStepIDTable::GetStepIDs(int step) const
{
    if (!m_loaded || step < 0 || step >= static_cast<int>(m_ids.size()))
    {
        return nullptr;
    }
    return &m_ids[static_cast<size_t>(step)];
}

// Tells -1, no step in force or nothing loaded, apart from 0, a step that lists no blocks. With
// ascending step numbers 1 and 5, state index 2 (s = 3) still answers for the first step.
int XQFStepIDTable::GetNumResultBlocks(int stateIndex) const
{
    XQIntArray const* ids = GetStepIDs(GetStepIndex(stateIndex));
    return ids ? ids->GetNumItems() : -1;
}

int XQFStepIDTable::GetResultBlockID(int stateIndex, int i) const
{
    XQIntArray const* ids = GetStepIDs(GetStepIndex(stateIndex));
    // An index past the end of the step's list answers -1, just like a state without a step.
    if (!ids || i < 0 || i >= ids->GetNumItems())
    {
        return -1;
    }
    return (*ids)[i];
}
