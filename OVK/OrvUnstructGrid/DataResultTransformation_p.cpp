/*
 * Creates the data-library object that holds the matrices and lets library-side code get from a
 * public result to its private part, with null passed through as null.
 */
#include "OrvUnstructGrid/DataResultTransformation_p.h"

#include "OrvUnstructGrid/DataResultTransformation.h"

namespace orv {
namespace ug {

DataResultTransformationPrivate::DataResultTransformationPrivate() : m_xqResult(new XQDataTransformations)
{
}

DataResultTransformationPrivate* DataResultTransformationPrivate::get(DataResultTransformation* result)
{
    return result ? result->m_pimpl.get() : nullptr;
}

const DataResultTransformationPrivate* DataResultTransformationPrivate::get(const DataResultTransformation* result)
{
    return result ? result->m_pimpl.get() : nullptr;
}

} // namespace ug
} // namespace orv
