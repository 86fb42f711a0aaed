#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructGrid/Data/XQFEMGeometryItemArray.h"

class XQDataFEMGeometry;

/// A value query: the results and states to query, where the results live, their kind, the FEM model, the
/// geometry against which item IDs are resolved (one reference held) and the items (part and node or
/// element, by index and ID). Item reads outside the list give an unset item or null.
class XQFEMQuerySpec
{
public:
    /// No IDs, section -1, mapping unknown (99), scalar, model -1, no geometry, no items.
    XQFEMQuerySpec() = default;
    /// A copy of every member; the geometry is referenced.
    XQFEMQuerySpec(const XQFEMQuerySpec& other);
    /// Copies every member; the own geometry is released and the source's referenced.
    XQFEMQuerySpec& operator=(const XQFEMQuerySpec& other);
    /// Releases the geometry.
    virtual ~XQFEMQuerySpec();

    /// The geometry, or null.
    XQDataFEMGeometry* GetFEMGeometry() const { return m_femGeometry; }
    /// Releases the current geometry and references the new one (null allowed); the same pointer does
    /// nothing.
    void SetFEMGeometry(XQDataFEMGeometry* geometry);

    /// The item list becomes exactly this one item.
    void SetItem(const XQFEMGeometryItem& item);
    /// The item list becomes a copy of the array.
    void SetItems(const XQFEMGeometryItemArray& items);
    /// Copies the items into the array.
    void GetItems(XQFEMGeometryItemArray* items) const;
    /// Number of items.
    int GetNumItems() const { return m_items.GetSize(); }
    /// Item i; an unset item outside the list.
    const XQFEMGeometryItem& GetItem(int i) const;
    /// Item i for changing in place; null outside the list.
    XQFEMGeometryItem* GetItemPtr(int i) { return i >= 0 && i < m_items.GetSize() ? &m_items[i] : nullptr; }

    /// Components of the queried result type: 1 scalar, 3 vector and displacement, 6 tensor, else -1.
    int GetResultDim() const;
    /// Resolves item IDs to indices against the geometry: a part ID of 0 or more gives the part index, a
    /// node or element ID of 0 or more the node (mapping 1) or element (mappings 2 to 4) index (-1 when
    /// absent). False without a geometry.
    bool ComputeIndices();

    XQIntArray m_resultIDs;                                      ///< results to query
    int m_sectionID = -1;                                        ///< section; -1: any
    XQIntArray m_stateIDs;                                       ///< states to query
    XQFEMResultMappingType m_resultMapping = XQFEM_RESMAPPING_UNKNOWN;  ///< where the results live
    XQFEMResultType m_resultType = XQ_RESTYPE_SCALAR;            ///< kind of the results
    int m_femModelID = -1;                                       ///< FEM model to query

private:
    XQDataFEMGeometry* m_femGeometry = nullptr;
    XQFEMGeometryItemArray m_items;
};
