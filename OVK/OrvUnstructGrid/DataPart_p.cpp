/*
 * Creates the library part behind a new part, gives it the caller's id, and exposes the private
 * part.
 */
#include "OrvUnstructGrid/DataPart_p.h"

#include "OrvUnstructGrid/DataPart.h"

namespace orv {
namespace ug {

DataPartPrivate::DataPartPrivate(int partId) : m_xqPart(new XQDataFEMPart)
{
    m_xqPart->SetID(partId);
}

DataPartPrivate* DataPartPrivate::get(DataPart* part)
{
    return part ? part->m_pimpl.get() : nullptr;
}

} // namespace ug
} // namespace orv
