/*
 * Stores a part's named attributes in a map and reads them back, with the first value stored for a
 * name winning.
 */
#include "LibUnstructGrid/Data/XQDataFEMPartInfo.h"

void XQDataFEMPartInfo::SetAttribute(const XQString& name, const XQString& value)
{
    m_attributes.emplace(name, value);
}

const XQString& XQDataFEMPartInfo::GetAttributeValue(const XQString& name) const
{
    // Static because the function returns a reference, which must outlive the call when the name
    // is absent.
    static const XQString kEmpty(L"");
    const auto it = m_attributes.find(name);
    return it == m_attributes.end() ? kEmpty : it->second;
}

XQStringArray XQDataFEMPartInfo::GetAttributeNames() const
{
    XQStringArray names;
    names.Alloc(static_cast<int>(m_attributes.size()));
    for (const auto& attribute : m_attributes) {
        names.Add(attribute.first);
    }
    return names;
}
