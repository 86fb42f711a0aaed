/*
 * Instantiates the shared typed array for 4x4 matrices and adds copying, moving, an exact search
 * and an identity fill on top of it.
 */
#include "LibUnstructGrid/Base/XQMatrix4Array.h"

#include "LibUnstructGrid/Base/XQTypedArrayImpl.h"

template class XQTypedArray<XQMatrix4>;

XQMatrix4Array::XQMatrix4Array(const XQMatrix4Array& src) : XQTypedArray<XQMatrix4>(src) {}

XQMatrix4Array::XQMatrix4Array(XQMatrix4Array&& src) noexcept : XQTypedArray<XQMatrix4>(std::move(src))
{
    m_iGrowBy = -1;
}

XQMatrix4Array::~XQMatrix4Array() = default;

XQMatrix4Array& XQMatrix4Array::operator=(const XQMatrix4Array& src)
{
    AssignFrom(src, false);
    return *this;
}

XQMatrix4Array& XQMatrix4Array::operator=(XQMatrix4Array&& src) noexcept
{
    // Without this test a self-move would free the buffer before MoveFrom could take it.
    if (&src != this) {
        Free();
        MoveFrom(src);
    }
    return *this;
}

int XQMatrix4Array::Find(const XQMatrix4& m) const
{
    if (!m_pData) {
        return -1;
    }
    for (int k = 0; k < m_iNumItems; ++k) {
        // The comparison has no tolerance, so a matrix containing NaN is not found.
        if (m_pData[k] == m) {
            return k;
        }
    }
    return -1;
}

void XQMatrix4Array::SetAllIdentity()
{
    SetAllItems(XQMatrix4());
}
