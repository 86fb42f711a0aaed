/*
 * Holds the library geometry behind a DataGeometry and rebuilds the wrapper objects for parts,
 * nodes and elements from it. A wrapper that already stands for the same library object is reused,
 * and new ones are made for the rest. The geometry id counter is shared by all instances.
 */
#include "OrvUnstructGrid/DataGeometry_p.h"

#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataElements_p.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataNodes_p.h"
#include "OrvUnstructGrid/DataPart_p.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

namespace orv {
namespace ug {

AtomicCounter DataGeometryPrivate::sm_nextGeometryId(800000);

DataGeometryPrivate::DataGeometryPrivate() : m_xqGeometry(new XQDataFEMGeometry)
{
    m_xqGeometry->SetID(sm_nextGeometryId++);
}

DataPart* DataGeometryPrivate::findPart(const XQDataFEMPart* xqPart)
{
    for (const PtrRef<DataPart>& part : m_parts)
    {
        ZRF_ASSERT_RETURN_VALUE(part.get(), nullptr);
        // Parts are recognised by the identity of the library object, not by part id.
        if (DataPartPrivate::get(part.get())->xqPart() == xqPart) return part.get();
    }
    return nullptr;
}

// Call this after the library geometry has been exchanged or changed from outside, since the
// wrapper list does not follow by itself. The new list is built beside the old one, which must
// stay intact during the loop because findPart() searches it.
void DataGeometryPrivate::updateLkObjects()
{
    std::vector<PtrRef<DataPart>> parts;
    const int partCount = m_xqGeometry->GetNumParts();
    parts.reserve(static_cast<size_t>(partCount > 0 ? partCount : 0));
    for (int i = 0; i < partCount; ++i)
    {
        XQDataFEMPart* xqPart = m_xqGeometry->GetPart(i);
        if (!xqPart)
        {
            // The reader refused the part (a part ID below 0, say): the geometry keeps its place empty, and the
            // wrappers leave it out.
            ZRF_LOG_ERROR(ZRF_LOGGER("orv.comp.UnstructGrid"),
                          zrf::String("xqPart: the part at index %1 of the geometry was refused when it was read").arg(i));
            continue;
        }
        PtrRef<DataPart> part;
        const size_t slot = static_cast<size_t>(i);
        // The same slot is tried first, which spares the search when the order has not changed.
        // Reusing the wrapper keeps DataPart pointers held by callers attached to the geometry.
        if (slot < m_parts.size() && !m_parts[slot].isNull() && DataPartPrivate::get(m_parts[slot].get())->xqPart() == xqPart)
            part = m_parts[slot];
        else
            part = findPart(xqPart);
        if (part.isNull())
        {
            part = new DataPart(xqPart->GetID());
            DataPartPrivate::get(part.get())->setXQPart(xqPart);
        }
        DataPartPrivate* partPrivate = DataPartPrivate::get(part.get());

        XQNodes* xqNodes = xqPart->GetNodes();
        if (!xqNodes)
        {
            // Drops the wrapper together with the library's nodes, so the part does not go on
            // showing a block it no longer has.
            partPrivate->m_nodes = nullptr;
        }
        else if (partPrivate->m_nodes.isNull() || DataNodesPrivate::get(partPrivate->m_nodes.get())->xqNodes() != xqNodes)
        {
            PtrRef<DataNodes> nodes = new DataNodes(xqNodes->GetIDArray() != nullptr);
            DataNodesPrivate::get(nodes.get())->setXQNodes(xqNodes);
            partPrivate->m_nodes = nodes;
        }

        XQDataFEMElements* xqElements = xqPart->GetElements();
        if (!xqElements)
        {
            partPrivate->m_elements = nullptr;
        }
        else if (partPrivate->m_elements.isNull() ||
                 DataElementsPrivate::get(partPrivate->m_elements.get())->xqElements() != xqElements)
        {
            // Brought into the range 0 to 3 that the DataElements constructor accepts: -1 becomes
            // 0 and 5 becomes 3.
            const int propertyCount = xqElements->GetNumUserProperties();
            PtrRef<DataElements> elements =
                new DataElements(xqElements->GetElementIDArray() != nullptr,
                                 static_cast<size_t>(propertyCount < 0 ? 0 : propertyCount > 3 ? 3 : propertyCount));
            // The constructor has made an empty block of its own; this replaces it with the one
            // read from the geometry.
            DataElementsPrivate::get(elements.get())->setXQElements(xqElements);
            partPrivate->m_elements = elements;
        }
        parts.push_back(part);
    }
    // After the swap the local list holds the old references, and wrappers that were not carried
    // over are released when it goes out of scope.
    m_parts.swap(parts);
}

DataGeometryPrivate* DataGeometryPrivate::get(DataGeometry* geometry)
{
    return geometry ? geometry->m_pimpl.get() : nullptr;
}

} // namespace ug
} // namespace orv
