/*
 * Copies and destroys a result request while keeping its count on the shared geometry balanced;
 * assignment and later changes go through SetFEMGeometry.
 */
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"

#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"

XQFEMResultSpec::XQFEMResultSpec(const XQFEMResultSpec& other)
    : m_stateID(other.m_stateID), m_femModelID(other.m_femModelID), m_resultID(other.m_resultID),
      m_sectionID(other.m_sectionID), m_reserved(other.m_reserved), m_femGeometry(other.m_femGeometry)
{
    // The initialiser list already copied the pointer, so SetFEMGeometry would see no change and
    // skip the reference.
    XQRefCountClass::SafeAddRef(m_femGeometry);
}

XQFEMResultSpec& XQFEMResultSpec::operator=(const XQFEMResultSpec& other)
{
    m_stateID = other.m_stateID;
    m_femModelID = other.m_femModelID;
    m_resultID = other.m_resultID;
    m_sectionID = other.m_sectionID;
    m_reserved = other.m_reserved;
    SetFEMGeometry(other.m_femGeometry);
    return *this;
}

XQFEMResultSpec::~XQFEMResultSpec()
{
    XQRefCountClass::SafeRelease(m_femGeometry);
}

void XQFEMResultSpec::SetFEMGeometry(XQDataFEMGeometry* geometry)
{
    if (geometry == m_femGeometry) {
        return;
    }
    // New before old, in case the old geometry holds the last reference to the new.
    XQRefCountClass::SafeAddRef(geometry);
    XQRefCountClass::SafeRelease(m_femGeometry);
    m_femGeometry = geometry;
}
