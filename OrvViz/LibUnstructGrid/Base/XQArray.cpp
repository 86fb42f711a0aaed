/*
 * Count and growth-step bookkeeping of the array base; an automatic step follows the capacity, so
 * capacity 100 gives 12 and capacity 16 gives 4.
 */
#include "LibUnstructGrid/Base/XQArray.h"

#include "LibUnstructGrid/Base/XQValueFunctions.h"

#include "LibCore/zrfAssert.h"

XQArray::~XQArray() = default;

void XQArray::SetNumItems(int n)
{
    ZRF_ASSERT_RETURN(n >= 0 && n <= m_iNumAllocated);
    m_iNumItems = n;
}

int XQArray::GetGrowBy() const
{
    if (m_iGrowBy >= 0) {
        return m_iGrowBy;
    }
    int step = m_iNumAllocated / 8;
    XQClampValue(&step, 4, 1024);
    return step;
}
