#pragma once

#include "LibUnstructGrid/Data/XQDataElementPropertyName.h"

/// Metadata record of a set of element properties with their names. Copies copy every member, the name
/// records deeply.
class XQDataElementPropertyInfo
{
public:
    /// ID -1, empty name, no property names.
    XQDataElementPropertyInfo() = default;
    /// Copies ID, name and deep copies of the name records.
    XQDataElementPropertyInfo(const XQDataElementPropertyInfo& other);
    /// Replaces ID, name and the name records by deep copies of the other's.
    XQDataElementPropertyInfo& operator=(const XQDataElementPropertyInfo& other);
    /// Deletes the name records.
    ~XQDataElementPropertyInfo() = default;

    /// The ID (for the ID lookups of the record lists).
    int GetID() const { return m_id; }

    int m_id = -1;                                      ///< element-property ID
    XQString m_name;                                    ///< name
    XQDataElementPropertyNameINPArray m_propertyNames;  ///< owned name records

private:
    void CopyNames(const XQDataElementPropertyNameINPArray& names);
};

/// Owned list of element-property records (deletes its records).
class XQDataElementPropertiesINPArray : public XQTemplateINPArray_NRP<XQDataElementPropertyInfo*>
{
};
