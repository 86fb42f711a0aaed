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
    // Reference the new geometries first: they may include ones held now.
    for (int i = 0; i < geometries.GetSize(); ++i) {
        XQRefCountClass::SafeAddRef(geometries[i]);
    }
    ReleaseGeometries();
    for (int i = 0; i < geometries.GetSize(); ++i) {
        m_femGeometries.Add(geometries[i]);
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
