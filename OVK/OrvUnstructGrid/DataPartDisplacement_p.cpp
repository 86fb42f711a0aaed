/*
 * Creates the library part behind a DataPartDisplacement and gives access to it.
 */
#include "OrvUnstructGrid/DataPartDisplacement_p.h"

#include "OrvUnstructGrid/DataPartDisplacement.h"

#include "LibUnstructGrid/Fem/XQNodes.h"

namespace orv {
namespace ug {

DataPartDisplacementPrivate::DataPartDisplacementPrivate() : m_xqPart(new XQDataPartDisplacements)
{
    // Without a node array, displacementNodes would report a failed assertion on the first access.
    m_xqPart->SetNodes(new XQNodes);
}

DataPartDisplacementPrivate* DataPartDisplacementPrivate::get(DataPartDisplacement* part)
{
    return part ? part->m_pimpl.get() : nullptr;
}

} // namespace ug
} // namespace orv
