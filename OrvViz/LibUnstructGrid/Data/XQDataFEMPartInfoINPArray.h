#pragma once

#include "LibUnstructGrid/Base/XQTemplateArrays.h"
#include "LibUnstructGrid/Data/XQDataFEMPartInfo.h"

#include <map>

/// Owned list of part records with a map from part ID to list index. Adding maps the new record's ID to
/// its index (the latest record added for an ID wins). Replacing a record drops the replaced record's
/// entry, shrinking drops the entries of the removed slots, and a lookup whose mapped record no longer
/// carries the ID falls back to scanning the list.
class XQDataFEMPartInfoINPArray : public XQTemplateINPArray_NRP<XQDataFEMPartInfo*>
{
    typedef XQTemplateINPArray_NRP<XQDataFEMPartInfo*> Base;

public:
    XQDataFEMPartInfoINPArray() = default;
    /// Deletes the records.
    ~XQDataFEMPartInfoINPArray() override = default;

    /// Appends the record (taking ownership) and maps its ID to the new index; returns the index.
    int Add(XQDataFEMPartInfo* info);
    /// Stores the record at an existing index (deleting the old one with the flag) and maps its ID there.
    /// An index outside the list is refused (false).
    bool SetAt(int index, XQDataFEMPartInfo* info, bool deleteOld);
    /// As SetAt, growing the list to index + 1 first (new slots null). False for a negative index.
    bool SetAtGrow(int index, XQDataFEMPartInfo* info, bool deleteOld);
    /// Not supported: a failed assertion "Not supported"; returns false.
    bool InsertAt(int index, XQDataFEMPartInfo* info, int count = 1);
    /// Deletes the records at and beyond n (and their map entries), then resizes (0 frees the storage).
    bool SetSize(int n, int growBy = -1);
    /// Deletes every record, frees the storage and empties the map.
    void RemoveAll();
    /// Removes n records from index i (deleting them with the flag); the map follows the moved records.
    void RemoveAt(int i, int n = 1, bool deleteRecords = true);
    /// Deletes the first record with the ID; false when there is none.
    bool DeleteByID(int id);

    /// The mapped record; else the first record with the ID among the candidate positions (or the whole
    /// list without candidates); null when none.
    XQDataFEMPartInfo* GetByID(int id, const XQIntArray* candidates = nullptr);
    /// Const twin of GetByID.
    const XQDataFEMPartInfo* GetByID(int id, const XQIntArray* candidates = nullptr) const;
    /// The mapped index of the ID, or -1 when the map does not hold it or its record no longer carries the
    /// ID (the list is not scanned).
    int GetPartIndex(int id) const;

private:
    std::map<int, int> m_idToIndex;
};
