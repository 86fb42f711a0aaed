/*
 * Stores one matrix per part directly in the data-library object and converts between Mat4d and
 * XQMatrix4 on the way in and out. There is no second list to keep in step, so the count and each
 * matrix are read from the library object on every call.
 */
#include "OrvUnstructGrid/DataResultTransformation.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/DataResultTransformation_p.h"

#include "OrvCore/Mat4d.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"

namespace orv {
namespace ug {

DataResultTransformation::DataResultTransformation() : m_pimpl(new DataResultTransformationPrivate)
{
    m_pimpl->xqTransformations()->SetID(1);
}

DataResultTransformation::~DataResultTransformation()
{
}

size_t DataResultTransformation::partCount() const
{
    return static_cast<size_t>(m_pimpl->xqTransformations()->GetNumMatrices());
}

Mat4d DataResultTransformation::part(size_t partIndex) const
{
    // The cast lets this const method call GetMatrixPtr; the matrix is only read. An index out of
    // range skips the call and ends in the assert below.
    const XQMatrix4* matrix = partIndex < partCount()
        ? const_cast<XQDataTransformations*>(m_pimpl->xqTransformations())->GetMatrixPtr(static_cast<int>(partIndex))
        : nullptr;
    ZRF_ASSERT_RETURN_VALUE(matrix, Mat4d());
    return Convert::toMat4d(*matrix);
}

void DataResultTransformation::addPart(const Mat4d& matrix)
{
    m_pimpl->xqTransformations()->AddMatrix(Convert::toXQMatrix4(matrix));
}

void DataResultTransformation::removeAllParts()
{
    m_pimpl->xqTransformations()->SetNumMatrices(0);
}

} // namespace ug
} // namespace orv
