#include "LibUnstructGrid/Base/XQFloatMinMax.h"

bool XQFloatMinMax::Update(float v, int index, bool skipUndefined)
{
    if (skipUndefined && IsUndefinedValue(v)) {
        return false;
    }
    bool changed = false;
    if (v < m_min) {
        m_min = v;
        m_minIndex = index;
        changed = true;
    }
    if (v > m_max) {
        m_max = v;
        m_maxIndex = index;
        changed = true;
    }
    return changed;
}

bool XQFloatMinMax::Update(const XQFloatMinMax& other, bool skipUndefined)
{
    if (skipUndefined && (IsUndefinedValue(other.m_min) || IsUndefinedValue(other.m_max))) {
        return false;
    }
    bool changed = false;
    if (other.m_min < m_min) {
        m_min = other.m_min;
        m_minIndex = other.m_minIndex;
        changed = true;
    }
    if (other.m_max > m_max) {
        m_max = other.m_max;
        m_maxIndex = other.m_maxIndex;
        changed = true;
    }
    return changed;
}
