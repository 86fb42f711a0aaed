/*
 * Keeps a value query's geometry reference and item list consistent through copying, and turns
 * item IDs into indices. Copying runs through assignment, which hands the geometry and items to
 * their setters so that the reference count stays balanced. ComputeIndices needs the geometry,
 * items and result mapping set first, and has to run again after any of them changes.
 */
#include "LibUnstructGrid/Data/XQFEMQuerySpec.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

// The member initialisers have already set the geometry to null, so the assignment releases
// nothing here and only adds a reference.
XQFEMQuerySpec::XQFEMQuerySpec(const XQFEMQuerySpec& other)
{
    *this = other;
}

XQFEMQuerySpec& XQFEMQuerySpec::operator=(const XQFEMQuerySpec& other)
{
    if (&other == this) {
        return *this;
    }
    m_sectionID = other.m_sectionID;
    m_resultIDs = other.m_resultIDs;
    m_stateIDs = other.m_stateIDs;
    m_resultType = other.m_resultType;
    m_resultMapping = other.m_resultMapping;
    m_femModelID = other.m_femModelID;
    SetItems(other.m_items);
    SetFEMGeometry(other.m_femGeometry);
    return *this;
}

XQFEMQuerySpec::~XQFEMQuerySpec()
{
    XQRefCountClass::SafeRelease(m_femGeometry);
}

void XQFEMQuerySpec::SetFEMGeometry(XQDataFEMGeometry* geometry)
{
    if (geometry == m_femGeometry) {
        return;
    }
    // Referenced before the release: dropping the old geometry could otherwise destroy the new one
    // if only the old one kept it alive.
    XQRefCountClass::SafeAddRef(geometry);
    XQRefCountClass::SafeRelease(m_femGeometry);
    m_femGeometry = geometry;
}

void XQFEMQuerySpec::SetItem(const XQFEMGeometryItem& item)
{
    // The argument may be a reference into m_items, as GetItem returns; resizing to 1 could
    // destroy it before it is stored.
    const XQFEMGeometryItem copy(item);
    m_items.SetSize(1, -1);
    m_items[0] = copy;
}

void XQFEMQuerySpec::SetItems(const XQFEMGeometryItemArray& items)
{
    if (&items == &m_items) {
        return;
    }
    m_items.SetSize(items.GetSize(), -1);
    for (int i = 0; i < items.GetSize(); ++i) {
        m_items[i] = items[i];
    }
}

void XQFEMQuerySpec::GetItems(XQFEMGeometryItemArray* items) const
{
    if (!items || items == &m_items) {
        return;
    }
    items->SetSize(m_items.GetSize(), -1);
    for (int i = 0; i < m_items.GetSize(); ++i) {
        (*items)[i] = m_items[i];
    }
}

const XQFEMGeometryItem& XQFEMQuerySpec::GetItem(int i) const
{
    // Static, so the reference returned for an index outside the list stays valid after the call.
    static const XQFEMGeometryItem kUnset;
    return i >= 0 && i < m_items.GetSize() ? m_items[i] : kUnset;
}

int XQFEMQuerySpec::GetResultDim() const
{
    switch (m_resultType) {
    case XQ_RESTYPE_SCALAR:
        return 1;
    case XQ_RESTYPE_VECTOR:
    case XQ_RESTYPE_DISPLACEMENT:
        return 3;
    case XQ_RESTYPE_TENSOR:
        return 6;
    default:
        return -1;
    }
}

bool XQFEMQuerySpec::ComputeIndices()
{
    if (!m_femGeometry) {
        return false;
    }
    for (int i = 0; i < m_items.GetSize(); ++i) {
        XQFEMGeometryItem& item = m_items[i];
        XQIndexID part = item.GetPart();
        XQIndexID node = item.GetItem();
        // A negative ID leaves the index as the caller set it, so items given by index pass
        // through unchanged.
        if (part.GetID() >= 0) {
            part.SetIndex(m_femGeometry->GetPartIndex(part.GetID()));
        }
        const int partIndex = part.GetIndex();
        if (partIndex >= 0 && partIndex < m_femGeometry->GetNumParts() && node.GetID() >= 0) {
            const XQDataFEMPart* femPart = m_femGeometry->GetPart(partIndex);
            switch (m_resultMapping) {
            case XQFEM_RESMAPPING_NODES:
                if (femPart && femPart->GetNodes()) {
                    node.SetIndex(femPart->GetNodes()->Find(node.GetID()));
                }
                break;
            case XQFEM_RESMAPPING_ELEMENT:
            case XQFEM_RESMAPPING_ELEMENT_NODES:
            case XQFEM_RESMAPPING_ELEMENT_FACE:
                if (femPart && femPart->GetElements()) {
                    node.SetIndex(femPart->GetElements()->Find(node.GetID()));
                }
                break;
            case XQFEM_RESMAPPING_UNKNOWN:
                ZRF_FAIL_MSG("Unhandled result mapping type");
                break;
            default:
                break;
            }
        }
        // part and node are local copies; without writing them back the resolved indices would be
        // lost.
        item.SetPart(part);
        item.SetItem(node);
    }
    return true;
}
