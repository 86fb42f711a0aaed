/*
 * Creates the library result behind a DataPartScalar and gives access to it, with null for a null
 * part.
 */
#include "OrvUnstructGrid/DataPartScalar_p.h"

#include "OrvUnstructGrid/DataPartScalar.h"

namespace orv {
namespace ug {

DataPartScalarPrivate::DataPartScalarPrivate() : m_xqPart(new XQDataPartScalarResult)
{
}

DataPartScalarPrivate* DataPartScalarPrivate::get(DataPartScalar* part)
{
    return part ? part->m_pimpl.get() : nullptr;
}

} // namespace ug
} // namespace orv
