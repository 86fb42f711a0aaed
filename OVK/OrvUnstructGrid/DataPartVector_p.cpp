/*
 * Creates the library object behind a new vector part and lets other code reach the private part
 * from the public one.
 */
#include "OrvUnstructGrid/DataPartVector_p.h"

#include "OrvUnstructGrid/DataPartVector.h"

namespace orv {
namespace ug {

DataPartVectorPrivate::DataPartVectorPrivate() : m_xqPart(new XQDataPartVectorResult)
{
}

DataPartVectorPrivate* DataPartVectorPrivate::get(DataPartVector* part)
{
    return part ? part->m_pimpl.get() : nullptr;
}

} // namespace ug
} // namespace orv
