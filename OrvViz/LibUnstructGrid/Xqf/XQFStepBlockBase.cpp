#include "LibUnstructGrid/Xqf/XQFStepBlockBase.h"

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Xqf/XQFStepInfo.h"

XQFStepBlockBase::XQFStepBlockBase(XQFParser* parser, int id)
    : XQFBlock(parser, id)
{
}

XQFStepBlockBase::~XQFStepBlockBase() = default;

int XQFStepBlockBase::GetStepIndexByStepNumber(int n) const
{
    int const count = GetNumSteps();
    if (count == 0 || GetStepInfo(count - 1)->m_stepNumber < n)
    {
        return -1;
    }
    if (n >= 1 && n <= count && GetStepInfo(n - 1)->m_stepNumber == n)
    {
        return n - 1;
    }
    for (int i = 0; i < count; ++i)
    {
        if (GetStepInfo(i)->m_stepNumber == n)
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
    for (int i = 0; i < count; ++i)
    {
        if (GetStepInfo(i)->m_stepNumber > n)
        {
            return i;
        }
    }
    return count;
}

int XQFStepBlockBase::GetLastStepNumber() const
{
    int const count = GetNumSteps();
    return count > 0 ? GetStepInfo(count - 1)->m_stepNumber : -1;
}

void XQFStepBlockBase::GetStepNumbers(XQIntArray* numbers) const
{
    if (!numbers)
    {
        return;
    }
    int const count = GetNumSteps();
    for (int i = 0; i < count; ++i)
    {
        numbers->AddGrow(GetStepInfo(i)->m_stepNumber);
    }
}

int XQGetStepIndex(int stateIndex, int const* stepNumbers, int count)
{
    if (!stepNumbers || count < 1 || stateIndex < 0)
    {
        return -1;
    }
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
    for (int i = 0; i < count; ++i)
    {
        if (stepNumbers[i] == s)
        {
            return i;
        }
    }
    return -1;
}
