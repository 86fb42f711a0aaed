#include "LibUnstructGrid/Base/XQIntRange.h"

namespace {
bool isUndefined(int v)
{
    return v == 2147483647;
}
} // namespace

bool XQIntRange::Get(int* min, int* max) const
{
    if (min) {
        *min = m_min;
    }
    if (max) {
        *max = m_max;
    }
    return m_min <= m_max;
}

bool XQIntRange::ClampValue(int* v) const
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

bool XQIntRange::IsValid(bool undefinedIsInvalid) const
{
    if (undefinedIsInvalid && (isUndefined(m_min) || isUndefined(m_max))) {
        return false;
    }
    return m_min <= m_max;
}

bool XQIntRange::Update(int v, bool skipUndefined)
{
    if (skipUndefined && isUndefined(v)) {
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

bool XQIntRange::Update(const XQIntRange& range, bool skipUndefined)
{
    if (skipUndefined && (isUndefined(range.m_min) || isUndefined(range.m_max))) {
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
