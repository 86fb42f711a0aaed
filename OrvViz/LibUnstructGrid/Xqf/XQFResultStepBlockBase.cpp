/*
 * Holds the steps of a result step block, each with a number, name, time, state number and list of
 * result block IDs, and moves them between file and memory. Parsing finds the steps, reading loads
 * their IDs, and FreeBlock drops the IDs again while the steps stay. Binary steps are parsed into
 * compact rows whose IDs lie in one shared pool; full records are made from rows on request, or
 * together before the list changes or is written. Text steps are records from the start. Record
 * lists may point into the pool, so they are released before it is freed.
 */
#include "LibUnstructGrid/Xqf/XQFResultStepBlockBase.h"

#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFStepIDTable.h"
#include "LibUnstructGrid/Xqf/XQFWordDecode.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>

namespace
{

// Decodes n int32 into out.
void DecodeIDs(unsigned char const* view, int n, bool swap, int* out)
{
    // The byte order is chosen once per list, outside the loops. The caller guarantees 4 * n
    // readable bytes in view and room for n ints in out.
    if (swap)
    {
        for (int k = 0; k < n; ++k)
        {
            out[k] = XQFLoadInt<true>(view + 4 * k);
        }
    }
    else
    {
        for (int k = 0; k < n; ++k)
        {
            out[k] = XQFLoadInt<false>(view + 4 * k);
        }
    }
}

} // namespace

// Starts without steps. With a result ID of -1 WriteText leaves out the %RESULT_ID line.
// keepDuplicates settles what AddStep does with a step number that is already present.
XQFResultStepBlockBase::XQFResultStepBlockBase(XQFParser* parser, int id, XQFBlockType type, bool keepDuplicates)
    : XQFStepBlockBase(parser, id)
    , m_descriptionBlockID(0)
    , m_resultID(-1)
    , m_stateNumberFlag(false)
    , m_keepDuplicates(keepDuplicates)
{
    SetType(type);
}

XQFResultStepBlockBase::~XQFResultStepBlockBase()
{
    DeleteSteps();
}

// Removes the steps in whichever form they are held. Both parse passes start with it, so a second
// parse does not add to the first. Pointers obtained from GetStep, GetStepFields or GetStepIDs are
// invalid afterwards.
void XQFResultStepBlockBase::DeleteSteps()
{
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        delete m_steps[i];
    }
    m_steps.RemoveAll();
    // Swapping with an empty vector gives the memory back, which clear() alone need not do.
    std::vector<StepRow>().swap(m_rows);
    std::vector<std::pair<int, XQString>>().swap(m_rowNames);
    m_made.clear();
    std::vector<int>().swap(m_idPool);
    m_readAtParse = false;
    // These pointers do not own the records deleted above, so they have to go with them.
    m_fileOrder.clear();
}

// Drops the ID lists but keeps the steps with their numbers, names and times. The records let go
// of their views before the pool is freed, otherwise their lists would point into released memory.
void XQFResultStepBlockBase::FreeResultBlockIDs()
{
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        m_steps[i]->m_resultBlockIDs.Free();
    }
    for (auto& made : m_made)
    {
        made.second->m_resultBlockIDs.Free();
    }
    std::vector<int>().swap(m_idPool);
    // With the pool gone, ReadBlock must not take its shortcut for records read during the parse.
    m_readAtParse = false;
}

int XQFResultStepBlockBase::GetNumSteps() const
{
    // In compact form the rows are the step list and m_steps is empty, so the form has to be asked
    // before either is indexed.
    return IsCompact() ? static_cast<int>(m_rows.size()) : m_steps.GetSize();
}

int XQFResultStepBlockBase::GetStepNumberAt(int index) const
{
    if (index < 0 || index >= GetNumSteps())
    {
        return -1;
    }
    return IsCompact() ? m_rows[static_cast<size_t>(index)].m_stepNumber : m_steps[index]->m_stepNumber;
}

// Gives a step's fields without making a record for a row. In compact form the name pointer leads
// into m_rowNames, is null for a step without a name, and holds until the names are reread or the
// rows are turned into records.
bool XQFResultStepBlockBase::GetStepFields(int index, XQFStepFields* fields) const
{
    if (!fields || index < 0 || index >= GetNumSteps())
    {
        return false;
    }
    if (!IsCompact())
    {
        return XQFStepBlockBase::GetStepFields(index, fields);
    }
    StepRow const& row = m_rows[static_cast<size_t>(index)];
    fields->m_stepNumber = row.m_stepNumber;
    fields->m_time = row.m_time;
    fields->m_stateNumber = row.m_stateNumber;
    fields->m_name = RowName(index);
    return true;
}

// Binary search over pairs of row index and name, which stay sorted because rows are taken in
// ascending order. Only named rows have an entry: with names on rows 2 and 5, a search for 3 lands
// on the entry for 5, whose index differs, and gives null.
XQString const* XQFResultStepBlockBase::RowName(int index) const
{
    auto const found = std::lower_bound(m_rowNames.begin(), m_rowNames.end(), index,
                                        [](std::pair<int, XQString> const& named, int i) { return named.first < i; });
    return found != m_rowNames.end() && found->first == index ? &found->second : nullptr;
}

// Hands out a view, not a copy: ids points into the step's own list or into the pool and is valid
// only until the IDs are freed or reread. An index out of range, such as the negative one of a
// failed lookup, gives a count of 0 and a null pointer.
int XQFResultStepBlockBase::GetStepIDs(int index, int const** ids) const
{
    *ids = nullptr;
    if (index < 0 || index >= GetNumSteps())
    {
        return 0;
    }
    if (!IsCompact())
    {
        XQIntArray const& list = m_steps[index]->m_resultBlockIDs;
        *ids = list.GetData();
        return list.GetNumItems();
    }
    // A row's IDs run up to the next row's; none while the IDs are not loaded.
    if (m_idPool.empty())
    {
        // Rows keep their m_idStart after FreeBlock, so those offsets must not be used while the
        // pool is empty.
        return 0;
    }
    // Steps with 2, 0 and 3 IDs have the starts 0, 2 and 2 in a pool of 5, which gives the counts
    // 2 - 0, 2 - 2 and 5 - 2. The last row ends where the pool ends.
    size_t const start = static_cast<size_t>(m_rows[static_cast<size_t>(index)].m_idStart);
    size_t const end = static_cast<size_t>(index) + 1 < m_rows.size()
                           ? static_cast<size_t>(m_rows[static_cast<size_t>(index) + 1].m_idStart)
                           : m_idPool.size();
    *ids = m_idPool.data() + start;
    return static_cast<int>(end - start);
}

// Overwrites a record with the contents of its row. It serves new records, and also those already
// handed out, which need new names and views after the block has been read again.
void XQFResultStepBlockBase::FillFromRow(int index, XQFResultStepInfo* step) const
{
    StepRow const& row = m_rows[static_cast<size_t>(index)];
    step->m_stepNumber = row.m_stepNumber;
    XQString const* name = RowName(index);
    step->m_name = name ? *name : XQString();
    step->m_time = row.m_time;
    step->m_stateNumber = row.m_stateNumber;
    int const* ids = nullptr;
    int const count = GetStepIDs(index, &ids);
    if (count > 0)
    {
        // A view of the pool, which the record does not own.
        step->m_resultBlockIDs.SetSharedDataPtr(const_cast<int*>(ids), count);
    }
    else
    {
        step->m_resultBlockIDs.Free();
    }
}

// Makes the record of a row on the first request and keeps it in m_made, so repeated calls return
// the same pointer. The map owns the record until MakeAllSteps takes it over.
XQFResultStepInfo* XQFResultStepBlockBase::MakeStep(int index) const
{
    auto found = m_made.find(index);
    if (found == m_made.end())
    {
        auto step = std::make_unique<XQFResultStepInfo>();
        FillFromRow(index, step.get());
        found = m_made.emplace(index, std::move(step)).first;
    }
    return found->second.get();
}

// Switches the block from rows to records. Success is not returned: callers ask IsCompact
// afterwards, which still holds when there was no room for the list.
void XQFResultStepBlockBase::MakeAllSteps()
{
    if (!IsCompact())
    {
        return;
    }
    int const n = static_cast<int>(m_rows.size());
    // Room first (the list is empty while there are rows): where memory runs out, the block keeps its rows.
    if (!m_steps.SetSize(n))
    {
        m_steps.RemoveAll();
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        auto found = m_made.find(i);
        if (found != m_made.end())
        {
            // Records already handed out are moved rather than remade, so pointers from GetStep
            // stay valid and changes made through them are kept.
            m_steps[i] = found->second.release();
        }
        else
        {
            m_steps[i] = new XQFResultStepInfo;
            FillFromRow(i, m_steps[i]);
        }
    }
    m_made.clear();
    // The ID pool is left alone here, because the lists of the new records still view it.
    std::vector<StepRow>().swap(m_rows);
    std::vector<std::pair<int, XQString>>().swap(m_rowNames);
}

// In compact form each step asked for leaves a record in memory, so a walk over many steps is
// cheaper through GetStepFields and GetStepIDs.
XQFResultStepInfo* XQFResultStepBlockBase::GetStep(int index)
{
    if (index < 0 || index >= GetNumSteps())
    {
        return nullptr;
    }
    return IsCompact() ? MakeStep(index) : m_steps[index];
}

XQFResultStepInfo const* XQFResultStepBlockBase::GetStep(int index) const
{
    if (index < 0 || index >= GetNumSteps())
    {
        return nullptr;
    }
    return IsCompact() ? MakeStep(index) : m_steps[index];
}

// On true the block owns the step and deletes it later; on false it stays with the caller, which
// is why ParseText deletes a refused one. A duplicate number is logged in either case, but refused
// only when m_keepDuplicates is off.
bool XQFResultStepBlockBase::AddStep(XQFResultStepInfo* step)
{
    if (!step)
    {
        return false;
    }
    if (GetStepIndexByStepNumber(step->m_stepNumber) >= 0)
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Step already defined"));
        if (!m_keepDuplicates)
        {
            return false;
        }
    }
    // A block whose steps are held as rows makes them all first: the list changes.
    MakeAllSteps();
    if (IsCompact())
    {
        return false;
    }
    // Room grows by half again when full: a writer may add a million steps one at a time.
    if (m_steps.GetSize() == m_steps.GetNumAllocated())
    {
        // The second argument is the growth: 4 for short lists, 50 for a list of 100. A small
        // fixed growth would copy a long list over and over.
        m_steps.SetSize(m_steps.GetSize(), std::max(4, m_steps.GetSize() / 2));
    }
    return m_steps.InsertAt(GetStepInsertionIndex(step->m_stepNumber), step);
}

// Gathers the numbers into the plain array that XQGetStepIndex takes. It is refilled at each
// lookup, so it cannot lag behind a changed list, at a cost that grows with the number of steps.
void XQFResultStepBlockBase::CollectStepNumbers() const
{
    int const n = GetNumSteps();
    m_stepNumbers.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        m_stepNumbers[static_cast<size_t>(i)] =
            IsCompact() ? m_rows[static_cast<size_t>(i)].m_stepNumber : m_steps[i]->m_stepNumber;
    }
}

int XQFResultStepBlockBase::GetResultIndex(int stateIndex) const
{
    CollectStepNumbers();
    return XQGetStepIndex(stateIndex, m_stepNumbers.data(), static_cast<int>(m_stepNumbers.size()));
}

// A result of -1 says that no step answers to the state index, 0 that the step exists but has no
// IDs in memory.
int XQFResultStepBlockBase::GetNumResultBlocks(int stateIndex) const
{
    int const index = GetResultIndex(stateIndex);
    int const* ids = nullptr;
    return index >= 0 ? GetStepIDs(index, &ids) : -1;
}

// A failed step lookup needs no test of its own: GetStepIDs gives a count of 0 for a negative
// index, so i is out of range and the result is -1.
int XQFResultStepBlockBase::GetResultBlockID(int stateIndex, int i) const
{
    int const* ids = nullptr;
    int const count = GetStepIDs(GetResultIndex(stateIndex), &ids);
    return i >= 0 && i < count ? ids[i] : -1;
}

// A stateIndex of -1 searches the whole step list, another value just the step it resolves to. The
// search covers the IDs now in memory and ends at the first match.
bool XQFResultStepBlockBase::IsResultMappingPresent(int mapping, int stateIndex) const
{
    XQFParser* parser = GetParser();
    if (!parser)
    {
        return false;
    }
    int first = 0;
    int last = GetNumSteps() - 1;
    if (stateIndex != -1)
    {
        first = last = GetResultIndex(stateIndex);
        if (first < 0)
        {
            return false;
        }
    }
    for (int i = first; i <= last; ++i)
    {
        int const* ids = nullptr;
        int const count = GetStepIDs(i, &ids);
        for (int k = 0; k < count; ++k)
        {
            // Looked up in the database array of result blocks, where the parser files every *RESULTS block.
            XQFResultBlock const* block =
                dynamic_cast<XQFResultBlock const*>(parser->GetBlockDB().GetBlockByID(XQF_RESULTS, ids[k]));
            // An ID that leads to no result block gives null here and is passed over; it does not
            // end the search.
            if (block && block->GetMappingType() == mapping)
            {
                return true;
            }
        }
    }
    return false;
}

// Adds at most the first three steps, and those only once the block is read, since the ID lists
// are part of the text.
XQString XQFResultStepBlockBase::GetBlockInfo()
{
    XQString info = XQFBlock::GetBlockInfo();
    info += GetInfoFields();
    if (IsRead())
    {
        int const shown = GetNumSteps() < 3 ? GetNumSteps() : 3;
        for (int i = 0; i < shown; ++i)
        {
            XQFResultStepInfo const* step = GetStep(i);
            // The format from GetInfoStepFormat has to take its arguments in this order: position
            // counted from 1, state number, step number, name.
            info += XQString::MakeFormWide(GetInfoStepFormat(), i + 1, step->m_stateNumber, step->m_stepNumber,
                                           ~step->m_name);
            for (int k = 0; k < step->m_resultBlockIDs.GetNumItems(); ++k)
            {
                info += XQString::MakeFormWide(L"%d, ", step->m_resultBlockIDs[k]);
            }
        }
    }
    return info;
}

bool XQFResultStepBlockBase::VerifyBlock()
{
    if (!IsParsed())
    {
        return Error("Block not parsed.", ZRF_CODE_LOCATION);
    }
    // The loop does not run before the block is read, so a block that is only parsed passes
    // without its references being checked.
    for (int i = 0; IsRead() && i < GetNumSteps(); ++i)
    {
        // A view of the step's IDs: no record is made for the check.
        int const* ids = nullptr;
        int const count = GetStepIDs(i, &ids);
        XQIntArray view;
        if (count > 0)
        {
            view.SetSharedDataPtr(const_cast<int*>(ids), count);
        }
        if (!XQFVerifyStepReferences(*this, view, GetReferencedType(), GetReferencedText(), GetStepNumberAt(i)))
        {
            return false;
        }
    }
    return true;
}

bool XQFResultStepBlockBase::ParseBlock()
{
    bool const ok = XQFParseBlockForms(
        *this, [this] { DeleteSteps(); return ParseText(); }, [this] { DeleteSteps(); return ParseBinary(); });
    SetParsed(ok || IsParsed());
    return ok;
}

// Settles the number of steps and the record form. The contents follow in ReadBlock, unless
// ReadRecordsAtParse has already taken them.
bool XQFResultStepBlockBase::ParseBinary()
{
    int dataSize = 0;
    int numSteps = 0;
    m_stateNumberFlag = false;
    if (!ReadBinaryHeader(&dataSize, &numSteps))
    {
        return false;
    }
    // A compressed section backs its count only when it inflates to the records: they are read on the way
    // and kept for the block's read, which then inflates nothing.
    int const recordBytes = m_stateNumberFlag ? 96 : 92;
    auto readRecords = [&] { return ReadRecordsAtParse(dataSize, numSteps); };
    if (!XQFCheckStepCount(*this, numSteps, dataSize, recordBytes, true, readRecords))
    {
        return false;
    }
    if (m_rows.empty() && numSteps > 0)
    {
        // The steps are held as rows (their records are made when asked for), numbered 1, 2, ... until the
        // block is read: one allocation, the count being bound by the section above.
        m_rows.resize(static_cast<size_t>(numSteps), StepRow{0, FLT_MAX, -1, 0});
        for (int i = 0; i < numSteps; ++i)
        {
            m_rows[static_cast<size_t>(i)].m_stepNumber = i + 1;
        }
    }
    m_readAtParse = m_readAtParse && !m_rows.empty();
    // Relies on the file standing at the start of the section, which is why ReadRecordsAtParse
    // goes back there after its read.
    return SkipDataSection(dataSize);
}

// Appends the row of one record. It runs before the record's IDs join the pool, so the pool's size
// at this moment is the index of the step's first ID.
void XQFResultStepBlockBase::TakeRow(XQFResultStepSubHeader& sub)
{
    // Rows grow by half again as the stream gives them: none is taken for a step the section does not hold.
    if (m_rows.size() == m_rows.capacity())
    {
        // The capacity requested goes 64, 96, 144 and so on.
        m_rows.reserve(std::max<size_t>(64, m_rows.size() + m_rows.size() / 2));
    }
    int const index = static_cast<int>(m_rows.size());
    m_rows.push_back(StepRow{sub.m_stepNumber, sub.m_stepTime, sub.m_stateNumber, static_cast<int>(m_idPool.size())});
    if (!sub.m_stepName.m_text.IsEmpty())
    {
        m_rowNames.emplace_back(index, std::move(sub.m_stepName.m_text));
    }
}

// Tries to read the records of a compressed section while parsing and judges the step count by
// them: true when the section backs it, false when it does not, undefined when this pass does not
// decide.
zrf::TriState XQFResultStepBlockBase::ReadRecordsAtParse(int dataSize, int numSteps)
{
    XQFParser* parser = GetParser();
    fpos_t start;
    int rawSize = 0;
    // The section's first int is only looked at; the position is put back so that
    // StartReadDataBlock begins at the section's start.
    if (numSteps <= 0 || !parser->GetCurrentFilePos(&start) || !parser->ReadOneInt(&rawSize) ||
        parser->GotoFilePos(start) != 0)
    {
        return zrf::TS_UNDEFINED;
    }
    // A section stored as it is (-1), or one that declares fewer bytes than the records take, is decided by
    // its sizes alone, without inflating.
    int64_t const needed = static_cast<int64_t>(numSteps) * (m_stateNumberFlag ? 96 : 92);
    // Ten steps with state numbers need 960 bytes, so a section declaring 900 returns here without
    // being inflated.
    if (rawSize < 0 || rawSize > XQF_MAX_SECTION_SIZE || needed > rawSize)
    {
        return zrf::TS_UNDEFINED;
    }
    // The parser's counter is not reset for a section, so the amount inflated here is taken as a
    // difference.
    int64_t const inflatedBefore = parser->GetInflatedBytes();
    RecordsRead got = RecordsRead::Short;
    if (parser->StartReadDataBlock(dataSize, nullptr, XQF_SECTION_SIZE_OPEN))
    {
        parser->StreamSection();
        got = ReadBinaryRecords(numSteps, true, [this](int, XQFResultStepSubHeader& sub) { TakeRow(sub); });
        parser->FinishReadDataBlock();
    }
    // The position is restored after a failed read too, because the parse goes on from the start
    // of the section.
    bool const moved = parser->GotoFilePos(start) == 0;
    if (got == RecordsRead::Ok && moved)
    {
        // Held at the size they are.
        m_rows.shrink_to_fit();
        m_rowNames.shrink_to_fit();
        m_readAtParse = true;
        return zrf::TS_TRUE;
    }
    // Partly read rows must go, or ParseBinary would find m_rows filled and take them for the
    // whole step list.
    std::vector<StepRow>().swap(m_rows);
    std::vector<std::pair<int, XQString>>().swap(m_rowNames);
    std::vector<int>().swap(m_idPool);
    if (!moved)
    {
        // Without the old position the section can no longer be skipped, so the parse cannot go
        // on.
        return zrf::TS_FALSE;
    }
    // The records are not kept (the block's read reports what is wrong with them). The count stands when the
    // stream got as far as the records take; a stream that ended before does not back it.
    if (parser->GetInflatedBytes() - inflatedBefore >= needed)
    {
        return zrf::TS_TRUE;
    }
    return got == RecordsRead::Ended ? zrf::TS_FALSE : zrf::TS_UNDEFINED;
}

// Finds the steps and the block's directives and passes over the data lines. Steps are entered
// twice: m_steps owns them and places them by step number, while m_fileOrder keeps the order of
// the file, which ReadText needs to match data to steps.
bool XQFResultStepBlockBase::ParseText()
{
    XQFParser* parser = GetParser();
    m_stateNumberFlag = false;
    XQString line;
    if (!parser->ReadLine(&line))
    {
        return false;
    }
    // The line was read only to see that there is one; the loop gets it again.
    parser->SetPendingLine();

    // A step 1 exists even without a %STEP line, so that data with no step directive has a place
    // to go.
    XQFResultStepInfo* first = new XQFResultStepInfo;
    first->m_stepNumber = 1;
    first->m_stateNumber = 1;
    m_steps.Add(first);
    m_fileOrder.push_back(first);
    bool dataSeen = false;
    for (;;)
    {
        XQFBlockLine const got = XQFNextBlockLine(*parser, &line);
        if (got != XQFBlockLine::Line)
        {
            return got == XQFBlockLine::End;
        }
        wchar_t const* text = ~line;
        if (text[0] != L'%')
        {
            dataSeen = true;
            continue;
        }
        if (XQFFirstWordIs(text, "%NAME"))
        {
            m_name = GetString(line);
        }
        else if (XQFFirstWordIs(text, "%DESCRIPTION"))
        {
            if (DescriptionNamesBlock() && XQFLineHas(text, L'#'))
            {
                m_descriptionBlockID = GetID(line);
            }
            else
            {
                m_description = GetString(line);
            }
        }
        else if (XQFFirstWordIs(text, "%RESULT_ID"))
        {
            m_resultID = GetID(line);
        }
        else if (XQFFirstWordIs(text, "%STEP"))
        {
            int const number = XQFDirectiveInt(text);
            // Before the first data line, %STEP renumbers the initial step instead of adding one:
            // "%STEP 5", data, "%STEP 6", data gives the steps 5 and 6, not 1, 5 and 6.
            if (!dataSeen)
            {
                first->m_stepNumber = number;
                first->m_stateNumber = number;
                continue;
            }
            XQFResultStepInfo* step = new XQFResultStepInfo;
            step->m_stepNumber = number;
            step->m_stateNumber = number;
            if (!AddStep(step))
            {
                // A dropped duplicate: its data lines are passed over when the block is read.
                delete step;
                step = nullptr;
            }
            // The null entry of a dropped duplicate keeps its place, so the steps after it still
            // match their data.
            m_fileOrder.push_back(step);
        }
        else if (XQFFirstWordIs(text, "%STEPNAME") || XQFFirstWordIs(text, "%STEPTIME"))
        {
            // Taken in the reading pass.
        }
        else if (ParseOwnDirective(line) == Directive::Illegal)
        {
            return Error("Illegal directive found.", ZRF_CODE_LOCATION);
        }
    }
}

// Loads the ID lists of the parsed steps; further calls return at once until FreeBlock. After a
// failed read the IDs are freed while the steps stay.
bool XQFResultStepBlockBase::ReadBlock()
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
    if (GetNumSteps() == 0)
    {
        return Error(GetNoStepsMessage(), ZRF_CODE_LOCATION);
    }
    if (m_readAtParse)
    {
        // The parse read the records to check the step count: they are here already.
        m_readAtParse = false;
        SetRead(true);
        return true;
    }
    // The pool has to start empty, because a row's start is taken from the pool's size during the
    // read.
    FreeResultBlockIDs();
    bool const ok = parser->IsAsciiFile() ? ReadText() : ReadBinary();
    if (!ok)
    {
        FreeResultBlockIDs();
        return false;
    }
    SetRead(true);
    return true;
}

// Walks the lines as ParseText did and moves to the next run at each %STEP after the first data,
// so run k belongs to m_fileOrder[k]. With steps 1, 3, 3, 2 in the file and duplicates dropped,
// that list is 1, 3, null, 2, and the third run's IDs go to dropped.
bool XQFResultStepBlockBase::ReadText()
{
    XQFParser* parser = GetParser();
    size_t run = 0;
    XQFResultStepInfo* current = m_fileOrder.empty() ? nullptr : m_fileOrder[0];
    bool dataSeen = false;
    XQIntArray dropped;
    XQString line;
    for (;;)
    {
        XQFBlockLine const got = XQFNextBlockLine(*parser, &line);
        if (got != XQFBlockLine::Line)
        {
            return got == XQFBlockLine::End;
        }
        wchar_t const* text = ~line;
        if (text[0] != L'%')
        {
            // This line already holds IDs, so it is put back for ReadCommaSeparatedData to start
            // with.
            parser->SetPendingLine();
            XQIntArray* target = current ? &current->m_resultBlockIDs : &dropped;
            // A step lists value blocks of the file: ranges beyond what the file can hold are refused.
            if (!ReadCommaSeparatedData(target, GetBlockIDListBound()))
            {
                return false;
            }
            dropped.SetNumItems(0);
            dataSeen = true;
            continue;
        }
        if (XQFFirstWordIs(text, "%STEP"))
        {
            if (dataSeen)
            {
                ++run;
                current = run < m_fileOrder.size() ? m_fileOrder[run] : nullptr;
            }
        }
        else if (XQFFirstWordIs(text, "%STEPNAME"))
        {
            if (current)
            {
                current->m_name = GetString(line);
            }
        }
        else if (XQFFirstWordIs(text, "%STEPTIME"))
        {
            if (current)
            {
                current->m_time = XQFDirectiveFloat(text, 0.0f);
            }
        }
    }
}

// Reads the records one after another, hands each to take and then appends its IDs to m_idPool.
// The order matters: during the call the pool's size is where the step's IDs will begin. With
// quiet set, a record that is not wholly there ends the loop without the field-by-field read that
// would report it.
template <class Take>
XQFResultStepBlockBase::RecordsRead XQFResultStepBlockBase::ReadBinaryRecords(int numSteps, bool quiet, Take const& take)
{
    XQFParser* parser = GetParser();
    // A record is 4 bytes of step number, 80 of name, 4 of time and 4 of ID count, together 92,
    // and 4 more when it carries a state number.
    int const recordBytes = m_stateNumberFlag ? 96 : 92;
    bool const swap = parser->IsSwapped();
    for (int i = 0; i < numSteps; ++i)
    {
        XQFResultStepSubHeader sub;
        // The record is decoded in place, its name converted only when it has one. A record that the section
        // does not hold is read field by field, which reports the field where it ends.
        bool const held = parser->GetRemainingReadBytes() >= recordBytes;
        if (!held && quiet)
        {
            return RecordsRead::Short;
        }
        unsigned char const* record = held ? parser->ReadView(recordBytes) : nullptr;
        if (held && !record)
        {
            // The stream is damaged, or goes on past the section's declared size.
            return RecordsRead::Ended;
        }
        if (record)
        {
            sub.m_stepNumber = swap ? XQFLoadInt<true>(record) : XQFLoadInt<false>(record);
            sub.m_stepTime = swap ? XQFLoadFloat<true>(record + 84) : XQFLoadFloat<false>(record + 84);
            sub.m_numResultBlocks = swap ? XQFLoadInt<true>(record + 88) : XQFLoadInt<false>(record + 88);
            sub.m_stateNumber =
                !m_stateNumberFlag ? -1 : (swap ? XQFLoadInt<true>(record + 92) : XQFLoadInt<false>(record + 92));
            char const* name = reinterpret_cast<char const*>(record + 4);
            bool blank = true;
            for (int k = 0; blank && k < XQF_C80_SIZE && name[k] != '\0'; ++k)
            {
                blank = name[k] == ' ' || name[k] == '\t' || name[k] == '\n' || name[k] == '\r';
            }
            if (!blank)
            {
                // A name may fill its field without a terminator, so it is copied into a buffer
                // one byte longer and ended there.
                char text[XQF_C80_SIZE + 1];
                std::memcpy(text, name, XQF_C80_SIZE);
                text[XQF_C80_SIZE] = '\0';
                sub.m_stepName.m_text = XQString(text);
            }
        }
        else
        {
            XQFRecordReader reader(*parser);
            if (!m_stateNumberFlag)
            {
                // The field is not in the file for this record form; reading it would consume 4
                // bytes that belong to what follows the record.
                reader.Omit({&sub.m_stateNumber});
                sub.m_stateNumber = -1;
            }
            XQFResultStepSubHeader::Fields(sub, reader);
            if (!reader.IsOk())
            {
                return RecordsRead::Short;
            }
        }
        int const count = sub.m_numResultBlocks;
        // The count is checked before the pool grows, and in 64 bits: 600,000,000 IDs would be
        // 2,400,000,000 bytes, more than an int can hold.
        if (count < 0 || static_cast<int64_t>(count) * 4 > parser->GetRemainingReadBytes())
        {
            return RecordsRead::BadIDCount;
        }
        // A step without a name keeps no text: a block may have a million of them.
        XQString& stepName = sub.m_stepName.m_text;
        stepName = stepName.IsBlank() ? XQString() : stepName.AsTrimmed();
        // A step without a state number takes its step number instead: step 7 with -1 becomes
        // state 7.
        sub.m_stateNumber = sub.m_stateNumber < 0 ? sub.m_stepNumber : sub.m_stateNumber;
        take(i, sub);
        if (count > 0)
        {
            unsigned char const* view = parser->ReadView(static_cast<int64_t>(count) * 4);
            if (!view)
            {
                return RecordsRead::Ended;
            }
            // Geometric growth: the section holds the IDs (checked above).
            size_t const start = m_idPool.size();
            m_idPool.resize(start + static_cast<size_t>(count));
            DecodeIDs(view, count, swap, m_idPool.data() + start);
        }
    }
    // Each step's list views its part of the pool, which no longer moves: held at the size it is.
    m_idPool.shrink_to_fit();
    return RecordsRead::Ok;
}

// Cuts the pool into the steps' lists by a running sum, so count(i) must give the lengths in the
// order the IDs were read. Lengths 2, 0 and 3 give views at 0 and 2, and none for the middle step.
// It may run only after the pool's last resize, since a pool that moves leaves the views dangling.
void XQFResultStepBlockBase::ShareIDPool(std::function<int(int i)> const& count)
{
    size_t start = 0;
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        int const n = count(i);
        if (n > 0)
        {
            m_steps[i]->m_resultBlockIDs.SetSharedDataPtr(m_idPool.data() + start, n);
        }
        start += static_cast<size_t>(n);
    }
}

// Refills whichever form the block has: rows as the parse left them, or records once MakeAllSteps
// has run, for example through a write followed by FreeBlock and another read.
bool XQFResultStepBlockBase::ReadBinary()
{
    XQFParser* parser = GetParser();
    // The steps list as many block IDs as they like: the header does not bound the section.
    return XQFReadSectionBlock(*this, XQF_SECTION_SIZE_OPEN, [&] {
        // The records are taken one after the other: a section of a million steps is not held whole.
        parser->StreamSection();
        bool const compact = IsCompact();
        // While records are still being read the pool can move, so the records' lists cannot be
        // set yet; their lengths are kept here until it is complete.
        std::vector<int> counts(compact ? 0 : static_cast<size_t>(m_steps.GetSize()), 0);
        if (compact)
        {
            // The names are appended again in row order; entries left from an earlier read would
            // spoil the order RowName searches by.
            m_rowNames.clear();
        }
        RecordsRead const got = ReadBinaryRecords(GetNumSteps(), false, [&](int i, XQFResultStepSubHeader& sub) {
            if (compact)
            {
                m_rows[static_cast<size_t>(i)] = StepRow{sub.m_stepNumber, sub.m_stepTime, sub.m_stateNumber,
                                                         static_cast<int>(m_idPool.size())};
                if (!sub.m_stepName.m_text.IsEmpty())
                {
                    m_rowNames.emplace_back(i, std::move(sub.m_stepName.m_text));
                }
                return;
            }
            XQFResultStepInfo* step = m_steps[i];
            step->m_stepNumber = sub.m_stepNumber;
            step->m_name = std::move(sub.m_stepName.m_text);
            step->m_time = sub.m_stepTime;
            step->m_stateNumber = sub.m_stateNumber;
            counts[static_cast<size_t>(i)] = sub.m_numResultBlocks;
        });
        if (got == RecordsRead::BadIDCount)
        {
            return Error("Illegal number of block IDs in step.", ZRF_CODE_LOCATION);
        }
        if (got != RecordsRead::Ok)
        {
            return false;
        }
        if (compact)
        {
            // The records made already show what was read.
            for (auto& made : m_made)
            {
                FillFromRow(made.first, made.second.get());
            }
            return true;
        }
        ShareIDPool([&](int i) { return counts[static_cast<size_t>(i)]; });
        return true;
    });
}

bool XQFResultStepBlockBase::WriteBlock()
{
    // The writers take step records: a block that holds rows makes them.
    MakeAllSteps();
    // Rows that are still there mean that no room for the records could be had. The block gives up
    // before it starts writing.
    if (IsCompact())
    {
        return false;
    }
    return XQFWriteBlockForms(*this, m_steps.GetSize() > 0, "No steps in block", [this] { return WriteText(); },
                              [this] { return WriteBinary(); });
}

// Writes the block's own directives ahead of the steps, and each step's IDs directly after its
// header, because on reading, data goes to the step last begun. The first failed write ends it.
bool XQFResultStepBlockBase::WriteText()
{
    XQFParser* parser = GetParser();
    if (!m_name.IsBlank() && !parser->WriteLineForm(L"%%NAME \"%ls\"", ~m_name))
    {
        return false;
    }
    if (m_resultID >= 0 && !parser->WriteLineForm(L"%%RESULT_ID #%d", m_resultID))
    {
        return false;
    }
    if (!WriteTextDirectives())
    {
        return false;
    }
    for (int i = 0; i < m_steps.GetSize(); ++i)
    {
        XQFResultStepInfo const* step = m_steps[i];
        if (!WriteStepTextHeader(*step))
        {
            return false;
        }
        if (step->m_resultBlockIDs.GetNumItems() > 0 && !WriteCommaSeparatedData(step->m_resultBlockIDs))
        {
            return false;
        }
    }
    return WriteEOB();
}

namespace
{

void ResultStepSetStateNumber(XQFResultStepSubHeader& sub, int stateNumber)
{
    sub.m_stateNumber = stateNumber;
}

// Overload for the record type without a state number: the value is dropped, which lets one
// template write both types.
void ResultStepSetStateNumber(XQFVisibilitySubHeader&, int)
{
}

// Adds up the section's size first, then leaves the sequence of header and records to
// XQFWriteSectionBlock, which gets both as callbacks.
template <class SubHeader>
bool WriteResultStepRecords(XQFBlock& block, XQFResultStepInfo const* const* steps, int numSteps,
                            std::function<bool(int storedSize)> const& writeHeader)
{
    XQFParser* parser = block.GetParser();
    int64_t size = 0;
    for (int i = 0; i < numSteps; ++i)
    {
        // A 96-byte record with 3 IDs adds 108 bytes. The sum is kept in 64 bits so that a total
        // too large for a section does not wrap into a small one.
        size += XQFRecordSize<SubHeader>() + 4 * static_cast<int64_t>(steps[i]->m_resultBlockIDs.GetNumItems());
    }
    auto writeSteps = [&] {
        for (int i = 0; i < numSteps; ++i)
        {
            XQFResultStepInfo const* step = steps[i];
            SubHeader sub;
            sub.m_stepNumber = step->m_stepNumber;
            sub.m_stepName.m_text = step->m_name;
            sub.m_stepTime = step->m_time;
            sub.m_numResultBlocks = step->m_resultBlockIDs.GetNumItems();
            ResultStepSetStateNumber(sub, step->m_stateNumber);
            // The count stored in the record also sets how many ints follow it; a reader depends
            // on that to find the next record.
            if (!XQFWriteRecord(*parser, sub) ||
                !parser->WriteInts(step->m_resultBlockIDs.GetData(), sub.m_numResultBlocks))
            {
                return false;
            }
        }
        return true;
    };
    return XQFWriteSectionBlock(block, size, "Too many block IDs for one block.", writeSteps, writeHeader);
}

} // namespace

// Turns the run-time choice of record form into one of two template instances. It takes the block
// and the step array as arguments, so it is not tied to XQFResultStepBlockBase, and it only reads
// the steps.
bool XQFWriteResultStepSection(XQFBlock& block, XQFResultStepInfo const* const* steps, int numSteps,
                               bool withStateNumber, std::function<bool(int storedSize)> const& writeHeader)
{
    return withStateNumber
               ? WriteResultStepRecords<XQFResultStepSubHeader>(block, steps, numSteps, writeHeader)
               : WriteResultStepRecords<XQFVisibilitySubHeader>(block, steps, numSteps, writeHeader);
}

// Writes records with a state number even when m_stateNumberFlag was off at the parse; reading has
// by then filled the missing numbers from the step numbers.
bool XQFResultStepBlockBase::WriteBinary()
{
    return XQFWriteResultStepSection(*this, m_steps.GetData(), m_steps.GetSize(), true,
                                     [this](int storedSize) { return WriteBinaryHeader(storedSize); });
}

// The block stays parsed and keeps its steps, so ReadBlock can load the IDs again from the file.
// Views from GetStepIDs are invalid after this.
void XQFResultStepBlockBase::FreeBlock()
{
    FreeResultBlockIDs();
    SetRead(false);
}
