#include "LibUnstructGrid/Data/XQFEMSetSpec.h"

#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"

XQFEMSetSpec::XQFEMSetSpec(const XQFEMSetSpec& other) : m_setID(other.m_setID)
{
    SetFEMGeometries(other.m_femGeometries);
}

XQFEMSetSpec& XQFEMSetSpec::operator=(const XQFEMSetSpec& other)
{
    if (&other != this) {
        m_setID = other.m_setID;
        SetFEMGeometries(other.m_femGeometries);
    }
    return *this;
}

XQFEMSetSpec::~XQFEMSetSpec()
{
    ReleaseGeometries();
}

void XQFEMSetSpec::ReleaseGeometries()
{
    for (int i = 0; i < m_femGeometries.GetSize(); ++i) {
        XQRefCountClass::SafeRelease(m_femGeometries[i]);
        m_femGeometries[i] = nullptr;
    }
    m_femGeometries.RemoveAll();
}

void XQFEMSetSpec::SetFEMGeometries(const XQDataFEMGeometryPtrArray& geometries)
{
    if (&geometries == &m_femGeometries) {
        return;
    }
    // Room for the new geometries behind the held ones first: where memory runs out, the set keeps the geometries
    // it held and has referenced nothing more. The new ones are referenced before the held ones are released:
    // they may include ones held now.
    const int held = m_femGeometries.GetSize();
    const int count = geometries.GetSize();
    m_femGeometries.SetSize(held + count);
    for (int i = 0; i < count; ++i) {
        XQRefCountClass::SafeAddRef(geometries[i]);
        m_femGeometries[held + i] = geometries[i];
    }
    for (int i = 0; i < held; ++i) {
        XQRefCountClass::SafeRelease(m_femGeometries[i]);
    }
    if (count == 0) {
        m_femGeometries.RemoveAll();
    } else {
        m_femGeometries.RemoveAt(0, held);
    }
}

XQDataFEMGeometry* XQFEMSetSpec::GetFEMGeometryByID(int id) const
{
    for (int i = 0; i < m_femGeometries.GetSize(); ++i) {
        XQDataFEMGeometry* geometry = m_femGeometries[i];
        if (geometry && geometry->GetID() == id) {
            return geometry;
        }
    }
    return nullptr;
}
