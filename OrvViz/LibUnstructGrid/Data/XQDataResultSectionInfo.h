#pragma once

#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQTemplateArrays.h"

/// Metadata record of one result section. A plain value record with public members.
class XQDataResultSectionInfo
{
public:
    /// ID -1, category -1, empty texts.
    XQDataResultSectionInfo() = default;

    /// The section ID (for the ID lookups of the record lists).
    int GetID() const { return m_id; }

    int m_id = -1;           ///< section ID
    int m_categoryID = -1;   ///< section category it belongs to; -1: none
    XQString m_name;         ///< section name
    XQString m_categoryName; ///< category name
};

/// Owned list of result-section records (deletes its records).
class XQDataResultSectionInfoINPArray : public XQTemplateINPArray_NRP<XQDataResultSectionInfo*>
{
};
