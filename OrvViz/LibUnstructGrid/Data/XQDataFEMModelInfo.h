#pragma once

#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQTemplateArrays.h"

/// Metadata record of one FEM model. A plain value record with public members.
class XQDataFEMModelInfo
{
public:
    /// ID -1, empty name, not loadable.
    XQDataFEMModelInfo() = default;

    /// The model ID (for the ID lookups of the record lists).
    int GetID() const { return m_id; }

    int m_id = -1;            ///< FEM model ID
    XQString m_name;          ///< model name
    bool m_loadable = false;  ///< the database loads the model into a state only when true
};

/// Owned list of FEM model records (deletes its records).
class XQDataFEMModelInfoINPArray : public XQTemplateINPArray_NRP<XQDataFEMModelInfo*>
{
};
