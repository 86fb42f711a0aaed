#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDataFEMPartInfoINPArray.h"

/// Metadata record of one geometry (or of every geometry ID it lists) with its part records in part order.
class XQDataFEMGeometryInfo
{
public:
    /// No IDs (applies to every geometry ID), empty texts, no parts.
    XQDataFEMGeometryInfo() = default;
    /// Copies the ID list and texts and adds a deep copy of every non-null part record, in order.
    XQDataFEMGeometryInfo(const XQDataFEMGeometryInfo& other);
    /// Replaces IDs, texts and part records by (deep) copies of the other's.
    XQDataFEMGeometryInfo& operator=(const XQDataFEMGeometryInfo& other);
    /// Deletes the part records.
    ~XQDataFEMGeometryInfo() = default;

    /// True when the ID list is empty or holds the ID.
    bool FindID(int id) const;
    /// Empties the array, then appends the ID of every non-null part record, each once.
    void GetAllPartIDs(XQIntArray* ids) const;

    XQIntArray m_ids;                      ///< geometry IDs described; empty: every geometry ID
    XQString m_name;                       ///< geometry name
    XQString m_description;                ///< second text
    XQDataFEMPartInfoINPArray m_partInfos; ///< owned part records, in part order

private:
    void CopyParts(const XQDataFEMPartInfoINPArray& parts);
};

/// Owned list of geometry records (deletes its records).
class XQDataFEMGeometryInfoINPArray : public XQTemplateINPArray_NRP<XQDataFEMGeometryInfo*>
{
};
