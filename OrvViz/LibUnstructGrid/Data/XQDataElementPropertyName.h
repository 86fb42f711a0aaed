#pragma once

#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQTemplateArrays.h"

/// One named column of an element-property record. A plain value record with public members.
class XQDataElementPropertyName
{
public:
    /// ID -1, empty name.
    XQDataElementPropertyName() = default;

    /// The ID (for the ID lookups of the record lists).
    int GetID() const { return m_id; }

    int m_id = -1;   ///< property ID
    XQString m_name; ///< property name
};

/// Owned list of element-property names (deletes its records).
class XQDataElementPropertyNameINPArray : public XQTemplateINPArray_NRP<XQDataElementPropertyName*>
{
};
