#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQTemplateArrays.h"

class XQDatabaseMetaData;

/// Metadata record of one state or state group. Each of the six per-kind result lists is optional: a null
/// list means that every result of that kind is present in the state, a list (even an empty one) that
/// exactly the listed results are. Copies copy every member, the lists deeply.
class XQDataStateInfo
{
public:
    /// ID -1, no group, time 0, every result list null (all present), no models.
    XQDataStateInfo() = default;
    /// Copies every member; null lists stay null.
    XQDataStateInfo(const XQDataStateInfo& other);
    /// Copies every member; a null list in the source gives a null list here.
    XQDataStateInfo& operator=(const XQDataStateInfo& other);
    /// Deletes the result lists.
    ~XQDataStateInfo();

    /// The state (or group) ID, for the ID lookups of the record lists.
    int GetID() const { return m_id; }

    /// The scalar result list (null: all present).
    const XQIntArray* GetScalarResultIDs() const { return m_scalarResultIDs; }
    /// The vector result list (null: all present).
    const XQIntArray* GetVectorResultIDs() const { return m_vectorResultIDs; }
    /// The displacement result list (null: all present).
    const XQIntArray* GetDisplacementResultIDs() const { return m_displacementResultIDs; }
    /// The tensor result list (null: all present).
    const XQIntArray* GetTensorResultIDs() const { return m_tensorResultIDs; }
    /// The position (element) result list (null: all present).
    const XQIntArray* GetElementResultIDs() const { return m_elementResultIDs; }
    /// The visibility result list (null: all present).
    const XQIntArray* GetVisibilityResultIDs() const { return m_visibilityResultIDs; }

    /// Null deletes the list (all present); otherwise the IDs are copied into the (created) list.
    void SetScalarResultIDs(const XQIntArray* ids) { SetList(&m_scalarResultIDs, ids); }
    void SetVectorResultIDs(const XQIntArray* ids) { SetList(&m_vectorResultIDs, ids); }
    void SetDisplacementResultIDs(const XQIntArray* ids) { SetList(&m_displacementResultIDs, ids); }
    void SetTensorResultIDs(const XQIntArray* ids) { SetList(&m_tensorResultIDs, ids); }
    void SetElementResultIDs(const XQIntArray* ids) { SetList(&m_elementResultIDs, ids); }
    void SetVisibilityResultIDs(const XQIntArray* ids) { SetList(&m_visibilityResultIDs, ids); }

    /// Deletes the list: back to all present.
    void ClearScalarResultIDs() { SetList(&m_scalarResultIDs, nullptr); }
    void ClearVectorResultIDs() { SetList(&m_vectorResultIDs, nullptr); }
    void ClearDisplacementResultIDs() { SetList(&m_displacementResultIDs, nullptr); }
    void ClearTensorResultIDs() { SetList(&m_tensorResultIDs, nullptr); }
    void ClearElementResultIDs() { SetList(&m_elementResultIDs, nullptr); }
    void ClearVisibilityResultIDs() { SetList(&m_visibilityResultIDs, nullptr); }

    /// Appends the ID unless listed; a missing list is created holding just this ID.
    void AddScalarResultID(int id) { AddToList(&m_scalarResultIDs, id); }
    void AddVectorResultID(int id) { AddToList(&m_vectorResultIDs, id); }
    void AddDisplacementResultID(int id) { AddToList(&m_displacementResultIDs, id); }
    void AddTensorResultID(int id) { AddToList(&m_tensorResultIDs, id); }

    /// Sorts mixed result IDs into the six lists by the metadata's result records (scalar, vector,
    /// displacement, tensor, position, visibility: the first kind that knows the ID). Null deletes all six
    /// lists. An ID no kind knows is a failed assertion and is dropped.
    void SetResultIDs(const XQDatabaseMetaData* metaData, const XQIntArray* ids);

    /// "Time", "Frequency" or "Load case" for reference types 0, 1, 2; empty otherwise.
    XQString GetReferenceTypeAsString() const;

    int m_id = -1;                  ///< state ID (group ID for a group record)
    int m_stateGroupID = -1;        ///< group this state belongs to; -1: none
    bool m_isStateGroup = false;    ///< true for a record that stands for a state group
    XQString m_name;                ///< state (or group) name
    double m_referenceValue = 0.0;  ///< time, frequency or load case; the undefined value when unknown
    int m_referenceType = 0;        ///< 0 time, 1 frequency, 2 load case
    XQIntArray* m_scalarResultIDs = nullptr;       ///< owned; null: all present
    XQIntArray* m_vectorResultIDs = nullptr;       ///< owned; null: all present
    XQIntArray* m_displacementResultIDs = nullptr; ///< owned; null: all present
    XQIntArray* m_tensorResultIDs = nullptr;       ///< owned; null: all present
    XQIntArray* m_elementResultIDs = nullptr;      ///< owned; null: all present
    XQIntArray* m_visibilityResultIDs = nullptr;   ///< owned; null: all present
    XQIntArray m_femModelIDs;       ///< FEM models present in this state
    XQIntArray m_femGeometryIDs;    ///< geometry ID of each model of m_femModelIDs, same index

private:
    static void SetList(XQIntArray** list, const XQIntArray* ids);
    static void AddToList(XQIntArray** list, int id);
    void CopyFrom(const XQDataStateInfo& other);
};

/// Owned list of state records (deletes its records).
class XQDataStateInfoINPArray : public XQTemplateINPArray_NRP<XQDataStateInfo*>
{
};
