#include "LibUnstructGrid/Base/XQRealRange.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"

bool XQRealRange::Get(double* min, double* max) const
{
    if (min) {
        *min = m_min;
    }
    if (max) {
        *max = m_max;
    }
    return m_min <= m_max;
}

bool XQRealRange::ValueInRange(double v) const
{
    if (m_min <= v && v <= m_max) {
        return true;
    }
    const double end = v < m_min ? m_min : m_max;
    return XQFeq(v, end, XQ_DOUBLE_TOLERANCE);
}

bool XQRealRange::ClampValue(double* v) const
{
    if (*v < m_min) {
        *v = m_min;
        return true;
    }
    if (*v > m_max) {
        *v = m_max;
        return true;
    }
    return false;
}

double XQRealRange::GetRelativeValue(double v) const
{
    const double range = m_max - m_min;
    if (XQFeqZero(range)) {
        return 1.7976931348623157e308;
    }
    return (v - m_min) / range;
}

bool XQRealRange::IsValid(bool undefinedIsInvalid) const
{
    if (undefinedIsInvalid && (IsUndefinedValue(m_min) || IsUndefinedValue(m_max))) {
        return false;
    }
    return m_min <= m_max;
}

bool XQRealRange::IsInvalid(bool undefinedIsInvalid) const
{
    if (undefinedIsInvalid && (IsUndefinedValue(m_min) || IsUndefinedValue(m_max))) {
        return true;
    }
    return m_min > m_max;
}

bool XQRealRange::IsUndefined() const
{
    return IsUndefinedValue(m_min) || IsUndefinedValue(m_max) || (m_min == 1e300 && m_max == -1e300);
}

bool XQRealRange::Update(double v, bool skipUndefined)
{
    if (skipUndefined && IsUndefinedValue(v)) {
        return false;
    }
    bool changed = false;
    if (v < m_min) {
        m_min = v;
        changed = true;
    }
    if (v > m_max) {
        m_max = v;
        changed = true;
    }
    return changed;
}

bool XQRealRange::Update(const XQRealRange& range, bool skipUndefined)
{
    if (skipUndefined && (IsUndefinedValue(range.m_min) || IsUndefinedValue(range.m_max))) {
        return false;
    }
    bool changed = false;
    if (range.m_min < m_min) {
        m_min = range.m_min;
        changed = true;
    }
    if (range.m_max > m_max) {
        m_max = range.m_max;
        changed = true;
    }
    return changed;
}
