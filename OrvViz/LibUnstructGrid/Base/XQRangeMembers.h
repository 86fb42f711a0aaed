// Member definitions shared by the float and double ranges. Not a public header: each range's .cpp
// defines XQ_RANGE (the class), XQ_RANGE_VALUE (its value type) and XQ_RANGE_TOLERANCE (the relative
// tolerance of ValueInRange) after including the class header, then includes this file once.
// No include guard: the file is expanded once per type.

#if !defined(XQ_RANGE) || !defined(XQ_RANGE_VALUE) || !defined(XQ_RANGE_TOLERANCE)
#error "Define XQ_RANGE, XQ_RANGE_VALUE and XQ_RANGE_TOLERANCE before including this file"
#endif

#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQRangeImpl.h"

#include <limits>

bool XQ_RANGE::Get(XQ_RANGE_VALUE* min, XQ_RANGE_VALUE* max) const
{
    return XQDetail::rangeGet(m_min, m_max, min, max);
}

bool XQ_RANGE::ValueInRange(XQ_RANGE_VALUE v) const
{
    if (m_min <= v && v <= m_max) {
        return true;
    }
    const XQ_RANGE_VALUE end = v < m_min ? m_min : m_max;
    return XQFeq(v, end, XQ_RANGE_TOLERANCE);
}

bool XQ_RANGE::ClampValue(XQ_RANGE_VALUE* v) const
{
    return XQDetail::rangeClamp(m_min, m_max, v);
}

XQ_RANGE_VALUE XQ_RANGE::GetRelativeValue(XQ_RANGE_VALUE v) const
{
    const XQ_RANGE_VALUE range = m_max - m_min;
    if (XQFeqZero(range)) {
        return std::numeric_limits<XQ_RANGE_VALUE>::max(); // the undefined value of the type
    }
    return (v - m_min) / range;
}

bool XQ_RANGE::IsValid(bool undefinedIsInvalid) const
{
    return XQDetail::rangeIsValid(m_min, m_max, undefinedIsInvalid, IsUndefinedValue);
}

bool XQ_RANGE::IsInvalid(bool undefinedIsInvalid) const
{
    if (undefinedIsInvalid && (IsUndefinedValue(m_min) || IsUndefinedValue(m_max))) {
        return true;
    }
    return m_min > m_max;
}

bool XQ_RANGE::IsUndefined() const
{
    const XQ_RANGE empty;
    return IsUndefinedValue(m_min) || IsUndefinedValue(m_max) || (m_min == empty.m_min && m_max == empty.m_max);
}

bool XQ_RANGE::Update(XQ_RANGE_VALUE v, bool skipUndefined)
{
    return XQDetail::rangeUpdate(m_min, m_max, v, v, skipUndefined, IsUndefinedValue);
}

bool XQ_RANGE::Update(const XQ_RANGE& range, bool skipUndefined)
{
    return XQDetail::rangeUpdate(m_min, m_max, range.m_min, range.m_max, skipUndefined, IsUndefinedValue);
}

#undef XQ_RANGE
#undef XQ_RANGE_VALUE
#undef XQ_RANGE_TOLERANCE
