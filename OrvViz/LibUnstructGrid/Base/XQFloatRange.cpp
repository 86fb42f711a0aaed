#include "LibUnstructGrid/Base/XQFloatRange.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"

bool XQFloatRange::Get(float* min, float* max) const
{
    if (min) {
        *min = m_min;
    }
    if (max) {
        *max = m_max;
    }
    return m_min <= m_max;
}

bool XQFloatRange::ValueInRange(float v) const
{
    if (m_min <= v && v <= m_max) {
        return true;
    }
    const float end = v < m_min ? m_min : m_max;
    return XQFeq(v, end, XQ_FLOAT_TOLERANCE);
}

bool XQFloatRange::ClampValue(float* v) const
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

float XQFloatRange::GetRelativeValue(float v) const
{
    const float range = m_max - m_min;
    if (XQFeqZero(range)) {
        return 3.40282346638528859811704183484516925e+38f;
    }
    return (v - m_min) / range;
}

bool XQFloatRange::IsValid(bool undefinedIsInvalid) const
{
    if (undefinedIsInvalid && (IsUndefinedValue(m_min) || IsUndefinedValue(m_max))) {
        return false;
    }
    return m_min <= m_max;
}

bool XQFloatRange::IsInvalid(bool undefinedIsInvalid) const
{
    if (undefinedIsInvalid && (IsUndefinedValue(m_min) || IsUndefinedValue(m_max))) {
        return true;
    }
    return m_min > m_max;
}

bool XQFloatRange::IsUndefined() const
{
    return IsUndefinedValue(m_min) || IsUndefinedValue(m_max) || (m_min == 1e30f && m_max == -1e30f);
}

bool XQFloatRange::Update(float v, bool skipUndefined)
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

bool XQFloatRange::Update(const XQFloatRange& range, bool skipUndefined)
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
