#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQTemplateArrays.h"

/// Metadata record of a group of result sections. A plain value record with public members.
class XQDataResultSectionGroupInfo
{
public:
    /// ID -1, empty name, no sections.
    XQDataResultSectionGroupInfo() = default;

    /// The group ID (for the ID lookups of the record lists).
    int GetID() const { return m_id; }

    int m_id = -1;           ///< group ID
    XQString m_name;         ///< group name
    XQIntArray m_sectionIDs; ///< member sections
};

/// Owned list of section-group records (deletes its records).
class XQDataResultSectionGroupInfoINPArray : public XQTemplateINPArray_NRP<XQDataResultSectionGroupInfo*>
{
};
