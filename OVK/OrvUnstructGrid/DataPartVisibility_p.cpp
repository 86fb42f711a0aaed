/*
 * Creates the library object behind a new visibility part and gives other code access to the
 * private part, null for null.
 */
#include "OrvUnstructGrid/DataPartVisibility_p.h"

#include "OrvUnstructGrid/DataPartVisibility.h"

namespace orv {
namespace ug {

DataPartVisibilityPrivate::DataPartVisibilityPrivate() : m_xqPart(new XQDataPartVisibilityResult)
{
}

DataPartVisibilityPrivate* DataPartVisibilityPrivate::get(DataPartVisibility* part)
{
    return part ? part->m_pimpl.get() : nullptr;
}

} // namespace ug
} // namespace orv
