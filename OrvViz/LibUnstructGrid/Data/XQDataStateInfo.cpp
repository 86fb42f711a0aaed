/*
 * Fills and copies the metadata record of a state, and keeps lists of such records that are built
 * on demand. A list filled with compact records has null slots beside a parallel compact array and
 * a name store. Make turns one entry into a full record and puts it in its slot; MakeAll does so
 * for every slot and then drops both stores. Queries by index look in the slot first and fall back
 * to the compact entry of the same index, so order and size must not change while the stores
 * exist.
 */
#include "LibUnstructGrid/Data/XQDataStateInfo.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"

#include <cwchar>

XQDataStateInfo::XQDataStateInfo(const XQDataStateInfo& other)
{
    CopyFrom(other);
}

XQDataStateInfo& XQDataStateInfo::operator=(const XQDataStateInfo& other)
{
    if (&other != this) {
        CopyFrom(other);
    }
    return *this;
}

XQDataStateInfo::~XQDataStateInfo()
{
    // Null IDs take the early exit that deletes all six lists, so no metadata is needed here.
    SetResultIDs(nullptr, nullptr);
}

void XQDataStateInfo::CopyFrom(const XQDataStateInfo& other)
{
    m_id = other.m_id;
    m_stateGroupID = other.m_stateGroupID;
    m_isStateGroup = other.m_isStateGroup;
    m_name = other.m_name;
    m_referenceValue = other.m_referenceValue;
    m_referenceType = other.m_referenceType;
    // The record owns its lists, so they go through SetList; copying the pointers would make two
    // destructors delete the same list.
    SetList(&m_scalarResultIDs, other.m_scalarResultIDs);
    SetList(&m_vectorResultIDs, other.m_vectorResultIDs);
    SetList(&m_displacementResultIDs, other.m_displacementResultIDs);
    SetList(&m_tensorResultIDs, other.m_tensorResultIDs);
    SetList(&m_elementResultIDs, other.m_elementResultIDs);
    SetList(&m_visibilityResultIDs, other.m_visibilityResultIDs);
    m_femModelIDs = other.m_femModelIDs;
    m_femGeometryIDs = other.m_femGeometryIDs;
}

void XQDataStateInfo::SetList(XQIntArray** list, const XQIntArray* ids)
{
    if (!ids) {
        delete *list;
        *list = nullptr;
        return;
    }
    // The list is being set from itself, so it already holds the right IDs.
    if (*list == ids) {
        return;
    }
    if (!*list) {
        *list = new XQIntArray(*ids);
    } else {
        **list = *ids;
    }
}

void XQDataStateInfo::AddToList(XQIntArray** list, int id)
{
    // Null stands for all present, so the first added ID narrows the kind: adding 5 to a null list
    // leaves 5 as the only result present.
    if (!*list) {
        *list = new XQIntArray;
    }
    (*list)->AddUniqueGrow(id);
}

void XQDataStateInfo::SetResultIDs(const XQDatabaseMetaData* metaData, const XQIntArray* ids)
{
    if (!ids) {
        SetList(&m_scalarResultIDs, nullptr);
        SetList(&m_vectorResultIDs, nullptr);
        SetList(&m_displacementResultIDs, nullptr);
        SetList(&m_tensorResultIDs, nullptr);
        SetList(&m_elementResultIDs, nullptr);
        SetList(&m_visibilityResultIDs, nullptr);
        return;
    }
    ZRF_ASSERT_RETURN(metaData);

    // Kinds in the order in which an ID is looked up.
    const XQDataResultInfoINPArray* lists[6] = {&metaData->m_scalarInfos,       &metaData->m_vectorInfos,
                                                &metaData->m_displacementInfos, &metaData->m_tensorInfos,
                                                &metaData->m_elementResultInfos, &metaData->m_visibilityInfos};
    // IDs are gathered here before any member list changes, so ids may even be one of this
    // record's own lists.
    XQIntArray collected[6];
    for (int i = 0; i < ids->GetNumItems(); ++i) {
        const int id = (*ids)[i];
        int kind = 0;
        // The search stops at the first kind that knows the ID, so an ID known as both scalar and
        // tensor is filed as scalar.
        while (kind < 6 && lists[kind]->FindID(id) < 0) {
            ++kind;
        }
        if (kind == 6) {
            ZRF_FAIL_MSG("Unhandled condition");
            continue;
        }
        collected[kind].AddGrow(id);
    }
    // All six lists become non-null, even those that got nothing. If ids holds only 7, a vector
    // result, the vector list is {7} and the other five are empty, which means none present rather
    // than all present.
    SetList(&m_scalarResultIDs, &collected[0]);
    SetList(&m_vectorResultIDs, &collected[1]);
    SetList(&m_displacementResultIDs, &collected[2]);
    SetList(&m_tensorResultIDs, &collected[3]);
    SetList(&m_elementResultIDs, &collected[4]);
    SetList(&m_visibilityResultIDs, &collected[5]);
}

XQString XQDataStateInfo::GetReferenceTypeAsString() const
{
    switch (m_referenceType) {
    case 0:
        return XQString(L"Time");
    case 1:
        return XQString(L"Frequency");
    case 2:
        return XQString(L"Load case");
    default:
        return XQString(L"");
    }
}

// ---- The list -----------------------------------------------------------------------------------------------

void XQDataStateInfoINPArray::SetCompactStates(std::vector<XQDataCompactState>&& states, std::vector<wchar_t>&& names)
{
    // Drops the old records and stores first, so the new slots start null and each one defers to
    // its compact entry.
    RemoveAll();
    if (states.empty()) {
        return;
    }
    Base::SetSize(static_cast<int>(states.size()), -1);
    m_compact = std::move(states);
    m_names = std::move(names);
}

XQDataStateInfo* XQDataStateInfoINPArray::Make(int i) const
{
    XQDataStateInfo* made = m_pData[i];
    // Either the record exists already, or the slot has no compact entry and null is returned.
    if (made || static_cast<size_t>(i) >= m_compact.size()) {
        return made;
    }
    const XQDataCompactState& state = m_compact[static_cast<size_t>(i)];
    made = new XQDataStateInfo;
    made->m_id = state.m_id;
    made->m_stateGroupID = state.m_stateGroupID;
    made->m_isStateGroup = state.m_isStateGroup;
    made->m_referenceValue = state.m_referenceValue;
    made->m_referenceType = state.m_referenceType;
    try {
        // The slot is still null at this point, so ReadName takes the name from the compact entry
        // and not from the unfinished record.
        ReadName(i, [made](const wchar_t* name, int length) { made->m_name.Assign(name, length); });
        made->m_femModelIDs.AddGrow(0);
        made->m_femGeometryIDs.AddGrow(state.m_femGeometryID);
    } catch (...) {
        delete made;
        throw;
    }
    // The slot is filled last, so an exception above leaves it compact and a later call can try
    // again. It is written even though the method is const, and from now on the record answers for
    // this index.
    const_cast<XQDataStateInfo**>(m_pData)[i] = made;
    return made;
}

void XQDataStateInfoINPArray::MakeAll() const
{
    if (m_compact.empty()) {
        return;
    }
    for (int i = 0; i < m_nSize; ++i) {
        Make(i);
    }
    auto* self = const_cast<XQDataStateInfoINPArray*>(this);
    // Swapping with an empty vector releases the memory, which clear() need not do. It must follow
    // the loop, since Make reads both stores.
    std::vector<XQDataCompactState>().swap(self->m_compact);
    std::vector<wchar_t>().swap(self->m_names);
}

bool XQDataStateInfoINPArray::SetSize(int n, int growBy)
{
    if (n == 0) {
        // Emptying the list needs no records, so the compact data is discarded without making
        // them.
        std::vector<XQDataCompactState>().swap(m_compact);
        std::vector<wchar_t>().swap(m_names);
    } else {
        MakeAll();
    }
    return Base::SetSize(n, growBy);
}

int XQDataStateInfoINPArray::GetStateID(int i) const
{
    // A made record may have been changed through its pointer, while its compact entry keeps the
    // old values, so the record takes precedence.
    if (const XQDataStateInfo* made = m_pData[i]) {
        return made->m_id;
    }
    return static_cast<size_t>(i) < m_compact.size() ? m_compact[static_cast<size_t>(i)].m_id : -1;
}

bool XQDataStateInfoINPArray::IsStateGroup(int i) const
{
    if (const XQDataStateInfo* made = m_pData[i]) {
        return made->m_isStateGroup;
    }
    return static_cast<size_t>(i) < m_compact.size() && m_compact[static_cast<size_t>(i)].m_isStateGroup;
}

int XQDataStateInfoINPArray::GetStateGroupID(int i) const
{
    if (const XQDataStateInfo* made = m_pData[i]) {
        return made->m_stateGroupID;
    }
    return static_cast<size_t>(i) < m_compact.size() ? m_compact[static_cast<size_t>(i)].m_stateGroupID : -1;
}

double XQDataStateInfoINPArray::GetReferenceValue(int i) const
{
    if (const XQDataStateInfo* made = m_pData[i]) {
        return made->m_referenceValue;
    }
    return static_cast<size_t>(i) < m_compact.size() ? m_compact[static_cast<size_t>(i)].m_referenceValue : 0.0;
}

bool XQDataStateInfoINPArray::ReadName(int i, const std::function<void(const wchar_t* name, int length)>& reader) const
{
    if (const XQDataStateInfo* made = m_pData[i]) {
        reader(~made->m_name, made->m_name.Length());
        return true;
    }
    if (static_cast<size_t>(i) >= m_compact.size()) {
        return false;
    }
    const XQDataCompactState& state = m_compact[static_cast<size_t>(i)];
    // A negative start marks a generated name, and m_nameLength is then its number: 12 gives "Step
    // : 12", 9 characters. The text lives in a local buffer, so the reader must copy what it wants
    // to keep.
    if (state.m_nameStart < 0) {
        wchar_t text[32];
        const int length = XQFormatStepName(text, state.m_nameLength);
        reader(text, length);
    } else {
        reader(m_names.data() + state.m_nameStart, state.m_nameLength);
    }
    return true;
}

XQString XQDataStateInfoINPArray::GetName(int i) const
{
    XQString name;
    ReadName(i, [&name](const wchar_t* text, int length) { name.Assign(text, length); });
    return name;
}

int XQDataStateInfoINPArray::FindID(int id, const XQIntArray* indexes) const
{
    if (indexes) {
        for (int k = 0; k < indexes->GetNumItems(); ++k) {
            const int i = (*indexes)[k];
            // Listed indexes outside the list are skipped. HasRecord is needed because an empty
            // slot reports ID -1 and would otherwise match a search for -1.
            if (i >= 0 && i < m_nSize && HasRecord(i) && GetStateID(i) == id) {
                // The result is the index in this list, not the position k; with indexes {5, 2}
                // and the ID in both records, 5 is returned.
                return i;
            }
        }
        return -1;
    }
    for (int i = 0; i < m_nSize; ++i) {
        if (HasRecord(i) && GetStateID(i) == id) {
            return i;
        }
    }
    return -1;
}

int XQFormatStepName(wchar_t* text, int n)
{
    // The prefix takes 7 characters and a 32-bit int at most 11, so with the null 19 of the 24 are
    // used.
    return std::swprintf(text, 24, L"Step : %d", n);
}
