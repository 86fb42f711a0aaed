#pragma once

// How the container reader lays the items of a values block onto the parts of a geometry; shared by the
// result and derived-result files. Not part of the reader's interface.

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterfaceSupport.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceSupport.h"

#include <cstdint>

namespace XQFxReaderValues
{

/// A float value of a container widened to double, the undefined marker becoming XQ_UNDEFINED_REAL.
inline double WidenFloat(float value)
{
    return XQFReaderSupport::WidenFloat(value);
}

/// Three floats as a vector; any undefined component makes the whole vector XQ_UNDEFINED_VECTOR.
inline XQVector WidenFloatVector(float x, float y, float z)
{
    return XQFReaderSupport::IsUndefinedFloatVector(x, y, z) ? XQ_UNDEFINED_VECTOR : XQVector(x, y, z);
}

/// Whether a mapping is one that values can be laid onto (per node, element, element node, element face).
inline bool IsPlaceableMapping(XQFEMResultMappingType mapping)
{
    return mapping >= XQFEM_RESMAPPING_NODES && mapping <= XQFEM_RESMAPPING_ELEMENT_FACE;
}

/// The block that a part's values of the mapping follow: its node block for per-node values, else its
/// element block.
inline int PartBlockID(XQDataFEMPart const* part, XQFEMResultMappingType mapping)
{
    XQPartInterfaceInfo const& info = part->GetInterfaceInfo();
    return mapping == XQFEM_RESMAPPING_NODES ? info.m_nodeBlockID : info.m_elementBlockID;
}

/// Number of items a part holds under the mapping (nodes, elements, element nodes, element faces).
inline int PartItemCount(XQDataFEMPart const* part, XQFEMResultMappingType mapping)
{
    XQDataFEMElements const* elements = part->GetElements();
    switch (mapping)
    {
    case XQFEM_RESMAPPING_NODES: return part->GetNumNodes();
    case XQFEM_RESMAPPING_ELEMENT: return part->GetNumElements();
    case XQFEM_RESMAPPING_ELEMENT_NODES: return elements ? elements->GetNumElementNodes(-1) : 0;
    case XQFEM_RESMAPPING_ELEMENT_FACE: return elements ? elements->GetNumElementSurfaces(-1) : 0;
    default: return 0;
    }
}

/// Whether a part takes values mapped to the block: it was built from that block and, unless nodes need
/// not be tested, it has nodes.
inline bool PartTakesBlock(XQDataFEMPart const* part, XQFEMResultMappingType mapping, int mapToBlockID)
{
    return part && part->GetNumNodes() > 0 && PartBlockID(part, mapping) == mapToBlockID;
}

/// Finds the value of an item ID in a values block with IDs: IDs that run up by one from the first are
/// found at once, others through the block's sorted ID view (built once per loaded block).
class ValueIndex
{
public:
    explicit ValueIndex(XQFxResultValuesBlock* block)
        : m_block(block)
    {
        XQIntArray const* ids = block->GetIDs();
        m_ids = ids && ids->GetNumItems() > 0 ? ids->GetData() : nullptr;
        m_numIDs = m_ids ? ids->GetNumItems() : 0;
    }

    /// Whether the block carries item IDs.
    bool HasIDs() const { return m_ids != nullptr; }

    /// The value index of the item ID, or -1.
    int Find(int id) const
    {
        int64_t const guess = static_cast<int64_t>(id) - m_ids[0];
        if (guess >= 0 && guess < m_numIDs && m_ids[guess] == id)
        {
            return static_cast<int>(guess);
        }
        return m_block->GetIndex(id);
    }

private:
    XQFxResultValuesBlock* m_block;
    int const* m_ids = nullptr;
    int m_numIDs = 0;
};

/// Calls take(i, k) for each item i of a part (numItems under the mapping) that finds value k (0 <= k <
/// numValues): per node by node ID when both sides carry IDs, else through the node's source index; per
/// element by element ID when both sides carry IDs, else by position; other mappings by position.
template <class Take>
void ForEachPartItem(XQDataFEMPart const* part, XQFEMResultMappingType mapping, int numItems, int numValues,
                     ValueIndex const& index, Take take)
{
    auto byIDs = [&](XQIntArray const* ids) {
        if (!ids || ids->GetNumItems() < numItems || !index.HasIDs())
        {
            return false;
        }
        int const* id = ids->GetData();
        for (int i = 0; i < numItems; ++i)
        {
            int const k = index.Find(id[i]);
            if (k >= 0 && k < numValues)
            {
                take(i, k);
            }
        }
        return true;
    };
    if (mapping == XQFEM_RESMAPPING_NODES)
    {
        XQNodes const* nodes = part->GetNodes();
        if (!nodes || byIDs(nodes->GetIDArray()))
        {
            return;
        }
        XQIntArray const* source = nodes->GetSourceIndexArray();
        if (!source || source->GetNumItems() < numItems)
        {
            return;
        }
        int const* s = source->GetData();
        for (int i = 0; i < numItems; ++i)
        {
            if (static_cast<unsigned>(s[i]) < static_cast<unsigned>(numValues))
            {
                take(i, s[i]);
            }
        }
        return;
    }
    if (mapping == XQFEM_RESMAPPING_ELEMENT && part->GetElements() && byIDs(part->GetElements()->GetElementIDArray()))
    {
        return;
    }
    int const n = numItems < numValues ? numItems : numValues;
    for (int i = 0; i < n; ++i)
    {
        take(i, i);
    }
}

} // namespace XQFxReaderValues
