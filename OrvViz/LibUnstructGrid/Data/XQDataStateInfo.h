#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQTemplateArrays.h"

#include <functional>
#include <vector>

class XQDatabaseMetaData;

/// The name a step without one of its own is shown by, "Step : <n>", written into a buffer of at least 24
/// characters and ended by a null character; its length.
int XQFormatStepName(wchar_t* text, int n);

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

/// What a state record of a long list holds until it is asked for whole: a record of a state without result
/// lists, of the one FEM model 0, whose name is either text in the list's name store or "Step : <number>".
struct XQDataCompactState
{
    double m_referenceValue = 0.0; ///< as XQDataStateInfo::m_referenceValue
    int m_id = -1;                 ///< state (or group) ID
    int m_stateGroupID = -1;       ///< group this state belongs to; -1: none
    int m_femGeometryID = -1;      ///< geometry ID of FEM model 0
    /// Start of the name in the name store; -1: the name is "Step : " followed by m_nameLength in decimal.
    int m_nameStart = -1;
    int m_nameLength = 0;          ///< characters of the stored name, or the number of a generated one
    signed char m_referenceType = 0; ///< 0 time, 1 frequency, 2 load case, 3 other
    bool m_isStateGroup = false;   ///< true for a record that stands for a state group
};

/// Owned list of state records (deletes its records). A reader of many states hands them over as compact
/// records (SetCompactStates): each XQDataStateInfo is then made the first time one asks for it by index or
/// ID, and kept. The queries by index (GetStateID() and the others) answer without making one, from the
/// record made when there is one, so that a caller going through every state costs no record per state.
/// Changing the list's order or size (adding, removing, resizing) first makes every record.
class XQDataStateInfoINPArray : public XQTemplateINPArray_NRP<XQDataStateInfo*>
{
    typedef XQTemplateINPArray_NRP<XQDataStateInfo*> Base;

public:
    /// Replaces the content by compact records; names holds the text their name starts point into.
    void SetCompactStates(std::vector<XQDataCompactState>&& states, std::vector<wchar_t>&& names);
    /// Whether records are still held compact (some of them may not have been made).
    bool IsCompact() const { return !m_compact.empty(); }

    /// Record i (unchecked index), made when it was not.
    XQDataStateInfo* GetAt(int i) const { return Make(i); }
    XQDataStateInfo*& ElementAt(int i) { Make(i); return m_pData[i]; }
    XQDataStateInfo*& operator[](int i) { Make(i); return m_pData[i]; }
    XQDataStateInfo* const& operator[](int i) const { Make(i); return m_pData[i]; }
    /// Record i if it was made (or stored), null for one still compact: a record never made has no result
    /// lists and has not been changed.
    XQDataStateInfo* GetMadeAt(int i) const { return m_pData[i]; }
    /// Every record made.
    XQDataStateInfo** GetData() { MakeAll(); return m_pData; }
    XQDataStateInfo* const* GetData() const { MakeAll(); return m_pData; }

    /// Whether slot i holds a record (made or compact).
    bool HasRecord(int i) const { return m_pData[i] || static_cast<size_t>(i) < m_compact.size(); }
    /// The ID of record i; -1 for an empty slot.
    int GetStateID(int i) const;
    /// Whether record i stands for a state group (false for an empty slot).
    bool IsStateGroup(int i) const;
    /// The group of record i; -1 for none or an empty slot.
    int GetStateGroupID(int i) const;
    /// The reference value of record i (0 for an empty slot).
    double GetReferenceValue(int i) const;
    /// Hands the name of record i to the reader, valid during the call only; false, without a call, for an
    /// empty slot.
    bool ReadName(int i, const std::function<void(const wchar_t* name, int length)>& reader) const;
    /// The name of record i (empty for an empty slot).
    XQString GetName(int i) const;

    /// Index of the first record with the ID (among the listed indexes when given), or -1. Makes no record.
    int FindID(int id, const XQIntArray* indexes = nullptr) const;
    /// The first record with the ID (made when it was not), or null.
    XQDataStateInfo* GetByID(int id, const XQIntArray* indexes = nullptr) const
    {
        const int i = FindID(id, indexes);
        return i < 0 ? nullptr : Make(i);
    }

    bool SetSize(int n, int growBy = -1);
    void RemoveAll() { SetSize(0, -1); }
    int Add(XQDataStateInfo* e) { MakeAll(); return Base::Add(e); }
    void SetAt(int i, XQDataStateInfo* e, bool release = true) { MakeAll(); Base::SetAt(i, e, release); }
    bool SetAtGrow(int i, XQDataStateInfo* e, bool release = true) { MakeAll(); return Base::SetAtGrow(i, e, release); }
    bool InsertAt(int i, XQDataStateInfo* e, int n = 1) { MakeAll(); return Base::InsertAt(i, e, n); }
    void RemoveAt(int i, int n = 1, bool release = true) { MakeAll(); Base::RemoveAt(i, n, release); }
    bool DeleteByID(int id) { MakeAll(); return Base::DeleteByID(id); }
    int FindUnusedID(int start = 0) const { MakeAll(); return Base::FindUnusedID(start); }

private:
    XQDataStateInfo* Make(int i) const;
    void MakeAll() const;

    // One per slot while compact; a slot whose record was made answers from the record.
    std::vector<XQDataCompactState> m_compact;
    std::vector<wchar_t> m_names;
};
