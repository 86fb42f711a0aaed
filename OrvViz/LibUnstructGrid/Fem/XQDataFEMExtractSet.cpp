// Extraction of the elements that a partitioner selects into a set, per part and per geometry.

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Derived/XQPartitionerPlanes.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <memory>

// Fails only for a null partitioner or set; a part without elements or nodes succeeds and adds
// nothing. A plane partitioner may first discard the whole part by its bounding box; the elements
// that pass the flags then each get a polygon, whole-element or surface-by-surface test.
bool XQDataFEMPart::ExtractSet(XQPartitioner const* partitioner, XQDataSet* set, unsigned char const* flags,
                               unsigned char mask, unsigned char value, XQNodes const* nodes) const
{
    ZRF_ASSERT_RETURN_VALUE(partitioner && set, false);
    XQNodes const* source = nodes ? nodes : m_nodes;
    if (!m_elements || !source || source->GetNumNodes() == 0)
        return true;
    XQVectorArray const& positions = *source->GetNodeArray();

    auto const* planes = dynamic_cast<XQPartitionerPlanes const*>(partitioner);
    bool planeElementTest = false;
    if (planes)
    {
        // The cached box of the nodes, unless it no longer matches their coordinates.
        XQBox box;
        if (source->IsBoundingBoxStale() || !source->GetBoundingBox(&box))
        {
            // The box is rebuilt in the local variable, which leaves the const nodes and their
            // cached box as they are.
            box.Reset();
            box.Add(positions);
        }
        // Items touching the region count for the part test.
        std::unique_ptr<XQPartitioner> clone(planes->Clone());
        // The masks are widened on a clone because the caller's partitioner is const and still
        // decides the elements below.
        auto* touching = static_cast<XQPartitionerPlanes*>(clone.get());
        for (int i = 0; i < touching->GetNumPlanes(); ++i)
        {
            XQPartitionPlane* plane = touching->GetPlane(i);
            plane->SetPositionMask(static_cast<unsigned char>(plane->GetPositionMask() | XQPartitionPlane::ON));
        }
        // If even the widened planes miss the box, the element loop is skipped for the whole part.
        if (!touching->EvaluateIntersectWith(box))
            return true;
        // Reads the original planes: in the clone every mask has ON by now, so the answer would be
        // true for any plane.
        for (int i = 0; i < planes->GetNumPlanes() && !planeElementTest; ++i)
            planeElementTest = (planes->GetPlane(i)->GetPositionMask() & XQPartitionPlane::ON) != 0;
    }

    XQDataSetItem item;
    item.SetPartID(GetPartID());
    int face[256];
    const int n = m_elements->GetNumElements();
    for (int e = 0; e < n; ++e)
    {
        // With mask 1 and value 0, an element flagged 2 passes (2 & 1 is 0) and one flagged 3 is
        // skipped (3 & 1 is 1).
        if (flags && (flags[e] & mask) != value)
            continue;
        const int count = m_elements->GetNumElementNodes(e);
        int const* elementNodes = m_elements->GetElementNodes(e);
        const int numSurfaces = m_elements->GetNumElementSurfaces(e);
        bool selected = false;
        // An element with no surface or just one is tested as the polygon of its own nodes.
        if (numSurfaces < 2)
            selected = partitioner->EvaluatePolygon(positions, elementNodes, count);
        else if (planes)
            selected = planeElementTest ? planes->EvaluateElement(m_elements, e, positions)
                                        : partitioner->Evaluate(positions, elementNodes, count);
        else
        {
            // For other partitioners one selected surface is enough, so the loop stops at the
            // first; a surface that cannot be fetched is passed over.
            for (int s = 0; s < numSurfaces && !selected; ++s)
            {
                int corners = 0;
                if (m_elements->GetElementSurface(e, static_cast<unsigned char>(s), face, 256, &corners, false))
                    selected = partitioner->EvaluatePolygon(positions, face, corners);
            }
        }
        if (selected)
        {
            item.SetElementIndex(e);
            set->AddUniqueSortLater(item);
        }
    }
    return true;
}

// Null flags switch the filter off, so the zero mask and value have no effect. Each part gets the
// same arguments, so a null partitioner or set fails at the first filled slot, before anything is
// added.
bool XQDataFEMGeometry::ExtractSet(XQPartitioner const* partitioner, XQDataSet* set) const
{
    for (int i = 0; i < m_parts.GetSize(); ++i)
    {
        XQDataFEMPart const* part = m_parts[i];
        if (part && !part->ExtractSet(partitioner, set, nullptr, 0, 0, part->GetNodes()))
            return false;
    }
    return true;
}
