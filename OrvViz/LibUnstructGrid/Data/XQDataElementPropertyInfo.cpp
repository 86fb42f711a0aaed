/*
 * Copies element-property records deeply, so that no two records share name objects.
 */
#include "LibUnstructGrid/Data/XQDataElementPropertyInfo.h"

XQDataElementPropertyInfo::XQDataElementPropertyInfo(const XQDataElementPropertyInfo& other)
    : m_id(other.m_id), m_name(other.m_name)
{
    CopyNames(other.m_propertyNames);
}

XQDataElementPropertyInfo& XQDataElementPropertyInfo::operator=(const XQDataElementPropertyInfo& other)
{
    // Without this check, self-assignment would empty the name list before CopyNames could read
    // it.
    if (&other != this) {
        m_id = other.m_id;
        m_name = other.m_name;
        CopyNames(other.m_propertyNames);
    }
    return *this;
}

void XQDataElementPropertyInfo::CopyNames(const XQDataElementPropertyNameINPArray& names)
{
    m_propertyNames.RemoveAll();
    for (int i = 0; i < names.GetSize(); ++i) {
        const XQDataElementPropertyName* name = names.GetAt(i);
        // Null slots are copied as null, so indices match the source.
        m_propertyNames.Add(name ? new XQDataElementPropertyName(*name) : nullptr);
    }
}
