// Member definitions shared by the float and double min/max trackers. Not a public header: each
// tracker's .cpp defines XQ_MINMAX (the class) and XQ_MINMAX_VALUE (its value type) after including
// the class header, then includes this file once. No include guard: the file is expanded once per type.

#if !defined(XQ_MINMAX) || !defined(XQ_MINMAX_VALUE)
#error "Define XQ_MINMAX and XQ_MINMAX_VALUE before including this file"
#endif

#include "LibUnstructGrid/Base/XQRangeImpl.h"

bool XQ_MINMAX::Update(XQ_MINMAX_VALUE v, int index, bool skipUndefined)
{
    if (skipUndefined && IsUndefinedValue(v)) {
        return false;
    }
    return XQDetail::rangeWidenIndexed(m_min, m_max, m_minIndex, m_maxIndex, v, v, index, index);
}

bool XQ_MINMAX::Update(const XQ_MINMAX& other, bool skipUndefined)
{
    if (skipUndefined && (IsUndefinedValue(other.m_min) || IsUndefinedValue(other.m_max))) {
        return false;
    }
    return XQDetail::rangeWidenIndexed(m_min, m_max, m_minIndex, m_maxIndex, other.m_min, other.m_max,
                                       other.m_minIndex, other.m_maxIndex);
}

#undef XQ_MINMAX
#undef XQ_MINMAX_VALUE
