#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQTemplateArrays.h"

/// Metadata record of one transformation result. A plain value record with public members; copies copy
/// every member.
class XQDataTransformationInfo
{
public:
    /// ID -1, empty name, no model list, not marked.
    XQDataTransformationInfo() = default;

    /// The transformation ID (for the ID lookups of the record lists).
    int GetID() const { return m_id; }

    int m_id = -1;         ///< transformation result ID
    XQString m_name;       ///< display name
    XQIntArray m_ids;      ///< FEM models that have this transformation; empty: all of them
    bool m_marked = false; ///< marker set by the container reader
};

/// Owned list of transformation records (deletes its records).
class XQDataTransformationInfoINPArray : public XQTemplateINPArray_NRP<XQDataTransformationInfo*>
{
};
