/*
 * Builds the double array from the shared array and numeric definitions, and adds a copy that
 * widens floats to doubles.
 */
#include "LibUnstructGrid/Base/XQRealArray.h"

#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQTypedArrayImpl.h"

#include "LibCore/zrfAssert.h"

template class XQTypedArray<double>;

#define XQ_NUMERIC_ARRAY XQRealArray
#define XQ_NUMERIC_VALUE double
#define XQ_NUMERIC_MINMAX XQRealMinMax
#include "LibUnstructGrid/Base/XQNumericArrayMembers.h"

void XQRealArray::CopyData(const float* p, int n, int i)
{
    ZRF_ASSERT_RETURN(i >= 0 && n >= 0 && (p || n == 0));
    if (n == 0) {
        return;
    }
    if (m_iNumAllocated < i + n) {
        Realloc(i + n, m_iGrowBy, false);
    }
    for (int k = 0; k < n; ++k) {
        m_pData[i + k] = p[k];
    }
    // The count only grows: 3 floats at index 2 give at least 5 items, and a longer array keeps
    // its tail.
    if (m_iNumItems < i + n) {
        m_iNumItems = i + n;
    }
}
