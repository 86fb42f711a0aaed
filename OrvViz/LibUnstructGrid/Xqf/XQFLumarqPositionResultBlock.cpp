/*
 * Handles a position result block that exists in two forms: a step table filled from a file, and
 * step objects added by callers and owned by the block. Loading takes two passes: parsing records
 * the header data and marks the block parsed, then reading returns to the recorded block start and
 * loads the step table. Writing merges both forms into one list of step pointers, with the added
 * steps taking precedence, and sends it to the text or binary writer. Verification and freeing
 * work on the file table alone.
 */
#include "LibUnstructGrid/Xqf/XQFLumarqPositionResultBlock.h"

#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultStepBlockBase.h"

#include <vector>

XQFLumarqPositionResultBlock::XQFLumarqPositionResultBlock(XQFParser* parser, int id)
    : XQFStepBlockBase(parser, id)
    , m_descriptionBlockID(0)
    , m_resultID(-1)
{
    SetType(XQF_LUMARQPOSITIONRESULT);
}

XQFLumarqPositionResultBlock::~XQFLumarqPositionResultBlock()
{
    // Steps accepted by AddStep belong to the block, so they must come from new and must not be
    // deleted by the caller.
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        delete m_steps[i];
    }
}

XQFResultStepInfo* XQFLumarqPositionResultBlock::GetStep(int index)
{
    return (index >= 0 && index < m_steps.GetSize()) ? m_steps[index] : nullptr;
}

XQFResultStepInfo const* XQFLumarqPositionResultBlock::GetStep(int index) const
{
    return (index >= 0 && index < m_steps.GetSize()) ? m_steps[index] : nullptr;
}

// A null step or a step number already present is refused before the array is touched, so the
// caller still owns the step when either check returns false.
bool XQFLumarqPositionResultBlock::AddStep(XQFResultStepInfo* step)
{
    if (!step)
    {
        return false;
    }
    if (GetStepIndexByStepNumber(step->m_stepNumber) >= 0)
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Step already defined"));
        return false;
    }
    // The position is derived from the step number, so steps may be added in any order.
    return m_steps.InsertAt(GetStepInsertionIndex(step->m_stepNumber), step);
}

bool XQFLumarqPositionResultBlock::VerifyBlock()
{
    if (!IsParsed())
    {
        return Error("Block not parsed.", ZRF_CODE_LOCATION);
    }
    return m_fileSteps.Verify(*this, XQF_POSITIONRESULTS, "Position results block (*POSITIONRESULTS)");
}

bool XQFLumarqPositionResultBlock::ParseBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !SetBlockStart())
    {
        return false;
    }
    if (!parser->IsAsciiFile())
    {
        XQFLumarqPositionResultHeader header;
        if (!XQFReadHeader(*this, header, 96))
        {
            return false;
        }
        m_resultID = header.m_resultID;
        m_name = header.m_name.m_text.AsTrimmed();
        // The step count is checked in before the data section is skipped; if either fails, the
        // block stays unparsed, although the result ID and name have already been set.
        if (!m_fileSteps.SetBinaryNumSteps(*this, header.m_numSteps, header.m_dataSize) ||
            !SkipDataSection(header.m_dataSize))
        {
            return false;
        }
        SetParsed(true);
        return true;
    }

    // The table's text parser gets pointers to these members and stores the block's name and
    // description through them.
    XQFStepIDTable::TextHeader const header = {&m_name, &m_description, &m_descriptionBlockID};
    if (!m_fileSteps.ParseText(*this, *parser, header, [this](wchar_t const* text) { return UnknownDirective(); }))
    {
        return false;
    }
    SetParsed(true);
    return true;
}

bool XQFLumarqPositionResultBlock::ReadBlock()
{
    // A repeated call returns before the parser is repositioned, so loaded data is kept until
    // FreeBlock clears the flag.
    if (IsRead())
    {
        return true;
    }
    XQFParser* parser = GetParser();
    if (!parser || !IsParsed() || !GotoBlockStart())
    {
        return false;
    }
    if (!m_fileSteps.Read(*this, *parser))
    {
        return false;
    }
    SetRead(true);
    return true;
}

bool XQFLumarqPositionResultBlock::UnknownDirective() const
{
    ZRF_LOG_WARNING(GetLogger(), zrf::String("Unknown directive found."));
    return false;
}

// Steps added through AddStep survive this call, as does the parsed state, so ReadBlock can load
// the table again.
void XQFLumarqPositionResultBlock::FreeBlock()
{
    m_fileSteps.Free();
    SetRead(false);
}

// The list receives borrowed pointers, either to the block's own steps or to elements of the made
// vector, so both must outlive its use.
void XQFLumarqPositionResultBlock::CollectWriteSteps(XQOArray<XQFResultStepInfo const*, XQFResultStepInfo const*>* steps,
                                                     std::vector<XQFResultStepInfo>* made) const
{
    if (m_steps.GetSize() > 0)
    {
        for (int i = 0; i < m_steps.GetSize(); ++i)
        {
            steps->Add(m_steps[i]);
        }
        return;
    }
    if (!m_fileSteps.IsLoaded())
    {
        return;
    }
    int const n = m_fileSteps.GetNumSteps();
    // Sizing the vector once, before any address is taken, keeps the pointers valid; growing it
    // inside the loop could move the elements.
    made->resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        XQFResultStepInfo& step = (*made)[static_cast<size_t>(i)];
        step.m_stepNumber = (*m_fileSteps.GetStepNumbers())[i];
        // The state number is taken from the step number: step 4 gets state number 4.
        step.m_stateNumber = step.m_stepNumber;
        step.m_name = (*m_fileSteps.GetStepNames())[i];
        step.m_time = (*m_fileSteps.GetStepTimes())[i];
        step.m_resultBlockIDs = *m_fileSteps.GetStepIDs(i);
        steps->Add(&step);
    }
}

bool XQFLumarqPositionResultBlock::WriteBlock()
{
    XQFParser* parser = GetParser();
    if (!parser)
    {
        return false;
    }
    XQOArray<XQFResultStepInfo const*, XQFResultStepInfo const*> steps;
    std::vector<XQFResultStepInfo> made;
    CollectWriteSteps(&steps, &made);
    // Checking for steps before the header is written keeps an empty block from leaving a lone
    // header in the output.
    if (steps.GetSize() == 0)
    {
        return Error("No steps in block", ZRF_CODE_LOCATION);
    }
    if (!WriteHeader())
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    return parser->IsAsciiFile() ? WriteText(steps) : WriteBinary(steps);
}

bool XQFLumarqPositionResultBlock::WriteText(XQOArray<XQFResultStepInfo const*, XQFResultStepInfo const*> const& steps)
{
    XQFParser* parser = GetParser();
    // The doubled percent sign prints as one, so a name Run1 gives %NAME "Run1"; a blank name
    // gives no line.
    if (!m_name.IsBlank() && !parser->WriteLineForm(L"%%NAME \"%ls\"", ~m_name))
    {
        return false;
    }
    if (!m_description.IsBlank() && !parser->WriteLineForm(L"%%DESCRIPTION \"%ls\"", ~m_description))
    {
        return false;
    }
    for (int i = 0; i < steps.GetSize(); ++i)
    {
        XQFResultStepInfo const* step = steps[i];
        if (!WriteStepTextHeader(*step))
        {
            return false;
        }
        // A step without result blocks still gets its header lines, just no ID line.
        if (step->m_resultBlockIDs.GetNumItems() > 0 && !WriteCommaSeparatedData(step->m_resultBlockIDs))
        {
            return false;
        }
    }
    return WriteEOB();
}

bool XQFLumarqPositionResultBlock::WriteBinary(XQOArray<XQFResultStepInfo const*, XQFResultStepInfo const*> const& steps)
{
    // The header needs the stored size of the data section, so it is built in a callback that
    // receives that size from the section writer.
    auto writeHeader = [&](int storedSize) {
        XQFLumarqPositionResultHeader header;
        header.m_dataSize = storedSize;
        header.m_resultID = m_resultID;
        header.m_name.m_text = m_name;
        header.m_numSteps = steps.GetSize();
        return XQFWriteRecord(*GetParser(), header);
    };
    // The steps' records are the visibility block's, without a state number.
    return XQFWriteResultStepSection(*this, steps.GetData(), steps.GetSize(), false, writeHeader);
}
