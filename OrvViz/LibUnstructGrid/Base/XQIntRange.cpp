/*
 * Forwards the range operations to the shared XQDetail helpers, handing them the two ends and
 * isUndefined as the test for INT_MAX.
 */
#include "LibUnstructGrid/Base/XQIntRange.h"

#include "LibUnstructGrid/Base/XQRangeImpl.h"

namespace {
bool isUndefined(int v)
{
    return v == 2147483647;
}
} // namespace

bool XQIntRange::Get(int* min, int* max) const
{
    return XQDetail::rangeGet(m_min, m_max, min, max);
}

bool XQIntRange::ClampValue(int* v) const
{
    return XQDetail::rangeClamp(m_min, m_max, v);
}

bool XQIntRange::IsValid(bool undefinedIsInvalid) const
{
    return XQDetail::rangeIsValid(m_min, m_max, undefinedIsInvalid, isUndefined);
}

bool XQIntRange::Update(int v, bool skipUndefined)
{
    // A single value goes in as a range whose ends are both v, so both overloads share one
    // widening rule.
    return XQDetail::rangeUpdate(m_min, m_max, v, v, skipUndefined, isUndefined);
}

bool XQIntRange::Update(const XQIntRange& range, bool skipUndefined)
{
    return XQDetail::rangeUpdate(m_min, m_max, range.m_min, range.m_max, skipUndefined, isUndefined);
}
