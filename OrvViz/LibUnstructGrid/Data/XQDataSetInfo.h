#pragma once

#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQTemplateArrays.h"
#include "LibUnstructGrid/Fem/XQItemType.h"

/// Metadata record of one set. A plain value record with public members.
class XQDataSetInfo
{
public:
    /// ID -1, empty texts, item type 0.
    XQDataSetInfo() = default;

    /// The set ID (for the ID lookups of the record lists).
    int GetID() const { return m_id; }

    int m_id = -1;                        ///< set ID
    XQString m_name;                      ///< set name
    XQString m_description;               ///< description
    XQItemType m_itemType = XQ_ITEM_NONE; ///< kind of item the set holds
};

/// Owned list of set records (deletes its records).
class XQDataSetInfoINPArray : public XQTemplateINPArray_NRP<XQDataSetInfo*>
{
};
