/*
 * Looks steps up by index, step number or state index, writes the text lines that open a step, and
 * checks step counts and block references against the file. The lookups of the base class go
 * through GetNumSteps and GetStepNumberAt, so a derived block that overrides the latter serves
 * them without handing out records. They rely on step numbers held in ascending order. The free
 * functions at the end keep no state and work on a block or a plain array of numbers passed in.
 */
#include "LibUnstructGrid/Xqf/XQFStepBlockBase.h"

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFStepInfo.h"

#include <cstdio>

namespace
{

// A step time above this is undefined.
constexpr float UNDEFINED_TIME_LIMIT = 2.99e38f;

} // namespace

XQFStepBlockBase::XQFStepBlockBase(XQFParser* parser, int id)
    : XQFBlock(parser, id)
{
}

XQFStepBlockBase::~XQFStepBlockBase() = default;

int XQFStepBlockBase::GetStepNumberAt(int index) const
{
    // The range is tested before the virtual call, so GetStepInfo is not asked for an index
    // outside the steps here.
    XQFStepInfo const* step = index >= 0 && index < GetNumSteps() ? GetStepInfo(index) : nullptr;
    return step ? step->m_stepNumber : -1;
}

bool XQFStepBlockBase::GetStepFields(int index, XQFStepFields* fields) const
{
    XQFStepInfo const* step = fields && index >= 0 && index < GetNumSteps() ? GetStepInfo(index) : nullptr;
    if (!step)
    {
        return false;
    }
    fields->m_stepNumber = step->m_stepNumber;
    fields->m_time = step->m_time;
    fields->m_stateNumber = step->m_stateNumber;
    fields->m_name = &step->m_name;
    return true;
}

// Relies on ascending order: a last number below n means that no step can match. Then the slot n -
// 1 is tried, which hits at once for steps numbered 1, 2, 3; other numberings fall through to the
// linear scan. For numbers 2, 4, 6 and n = 4, slot 3 is out of range and the scan returns 1.
int XQFStepBlockBase::GetStepIndexByStepNumber(int n) const
{
    int const count = GetNumSteps();
    if (count == 0 || GetStepNumberAt(count - 1) < n)
    {
        return -1;
    }
    if (n >= 1 && n <= count && GetStepNumberAt(n - 1) == n)
    {
        return n - 1;
    }
    for (int i = 0; i < count; ++i)
    {
        if (GetStepNumberAt(i) == n)
        {
            return i;
        }
    }
    return -1;
}

XQFStepInfo* XQFStepBlockBase::GetStepByStepNumber(int n)
{
    int const index = GetStepIndexByStepNumber(n);
    return index >= 0 ? GetStepInfo(index) : nullptr;
}

int XQFStepBlockBase::GetStepInsertionIndex(int n) const
{
    int const count = GetNumSteps();
    // Steps are held in ascending order (as GetStepIndexByStepNumber takes them): a number not below the
    // last one's, the usual case when steps are added one by one, goes to the end.
    if (count == 0 || GetStepNumberAt(count - 1) <= n)
    {
        return count;
    }
    // The last number is greater than n here. A step with an equal number stays in front of the
    // new one: for numbers 1, 3, 5 and n = 3 the result is 2.
    for (int i = 0; i < count; ++i)
    {
        if (GetStepNumberAt(i) > n)
        {
            return i;
        }
    }
    return count;
}

int XQFStepBlockBase::GetLastStepNumber() const
{
    int const count = GetNumSteps();
    return count > 0 ? GetStepNumberAt(count - 1) : -1;
}

// The numbers already in the array stay; a null array is ignored.
void XQFStepBlockBase::GetStepNumbers(XQIntArray* numbers) const
{
    if (!numbers)
    {
        return;
    }
    int const count = GetNumSteps();
    for (int i = 0; i < count; ++i)
    {
        numbers->AddGrow(GetStepNumberAt(i));
    }
}

bool XQFStepBlockBase::WriteStepTextHeader(XQFStepInfo const& step)
{
    XQFParser* parser = GetParser();
    // The chain stops at the first line that fails to write. The negated comparison also leaves
    // out the time line for a NaN, which a plain "greater than" test would let through, and
    // FLT_MAX (about 3.4e38) lies above the limit.
    return parser->WriteLineForm(L"%%STEP %d", step.m_stepNumber) &&
           (step.m_name.IsBlank() || parser->WriteLineForm(L"%%STEPNAME \"%ls\"", ~step.m_name)) &&
           (!(step.m_time <= UNDEFINED_TIME_LIMIT) ||
            parser->WriteLineForm(L"%%STEPTIME %g", static_cast<double>(step.m_time)));
}

bool XQFCheckStepCount(XQFBlock const& block, int numSteps, int dataSize, int recordBytes, bool packed,
                       std::function<zrf::TriState()> const& readRecords)
{
    XQFParser* parser = block.GetParser();
    if (!parser)
    {
        return false;
    }
    // A section stored as it is cannot hold more bytes than the file has left.
    int64_t const remaining = parser->GetRemainingReadBytes();
    bool const stored = packed || !parser->IsCompressedFile();
    // In a compressed file a section without the packed layout is measured by dataSize alone,
    // because the bytes left in the file do not bound its inflated size.
    int64_t capacity = stored && remaining < dataSize ? remaining : dataSize;
    // Multiplied in 64 bits, since a large count from the header could overflow an int and pass as
    // small.
    int64_t const needed = static_cast<int64_t>(numSteps) * recordBytes;
    bool holds = numSteps >= 0 && needed <= capacity;
    if (packed && parser->IsCompressedFile() && numSteps >= 0 && capacity >= 4)
    {
        // The section starts with its inflated size (-1: stored as it is). Its records are there when its
        // stream really inflates to them: learnt by inflating it that far, since no ratio of compression
        // tells real records from a stream of zeros.
        zrf::TriState const read = needed <= capacity - 4 || !readRecords ? zrf::TS_UNDEFINED : readRecords();
        // Four bytes of the capacity belong to the size prefix. With a capacity of 100, records
        // needing 96 bytes pass without inflating anything, while 98 bytes must be proven by the
        // stream. TS_FALSE from readRecords is final; TS_UNDEFINED leads to the inflation. The
        // cast to int is lossless because the capacity never exceeds dataSize.
        holds = needed <= capacity - 4 || read == zrf::TS_TRUE ||
                (read == zrf::TS_UNDEFINED && parser->CompressedSectionInflatesTo(static_cast<int>(capacity), needed));
    }
    if (!holds)
    {
        return block.Error("Illegal number of steps.", ZRF_CODE_LOCATION);
    }
    return true;
}

// Stops at the first ID that names no block of the type. An empty list passes, and so does a block
// without a parser, as there is nothing to look the IDs up in.
bool XQFVerifyStepReferences(XQFBlock const& block, XQIntArray const& ids, XQFBlockType type, char const* what,
                             int stepNumber)
{
    XQFParser const* parser = block.GetParser();
    for (int k = 0; parser && k < ids.GetNumItems(); ++k)
    {
        if (!parser->GetBlock(type, ids[k]))
        {
            return block.Error(zrf::String(what) + zrf::String(" with ID = ") + zrf::String(ids[k]) +
                                   zrf::String(" not found in file.") + zrf::String(" Referenced in step ") +
                                   zrf::String(stepNumber),
                               ZRF_CODE_LOCATION);
        }
    }
    return true;
}

int XQGetStepIndex(int stateIndex, int const* stepNumbers, int count)
{
    if (!stepNumbers || count < 1 || stateIndex < 0)
    {
        return -1;
    }
    // Widened before adding 1, so that the largest int as state index does not overflow.
    long long const s = static_cast<long long>(stateIndex) + 1;
    bool ascending = true;
    for (int i = 1; i < count && ascending; ++i)
    {
        ascending = stepNumbers[i] >= stepNumbers[i - 1];
    }
    if (ascending)
    {
        if (s < stepNumbers[0])
        {
            return -1;
        }
        // Last index whose number is at most s (binary search over the non-decreasing numbers).
        int low = 0;
        int high = count;
        // Numbers before low are at most s and numbers from high on are greater. For numbers 1, 4,
        // 4, 7 and state index 4, s is 5 and low ends at 3, so the result is 2, the later of the
        // two equal steps.
        while (low < high)
        {
            int const mid = low + (high - low) / 2;
            if (stepNumbers[mid] <= s)
            {
                low = mid + 1;
            }
            else
            {
                high = mid;
            }
        }
        return low - 1;
    }
    // Numbers that decrease somewhere have no step "in force", so just an exact match counts: for
    // 5, 2, 9 state index 1 (s = 2) gives 1 and state index 2 gives -1.
    for (int i = 0; i < count; ++i)
    {
        if (stepNumbers[i] == s)
        {
            return i;
        }
    }
    return -1;
}
