#include "LibUnstructGrid/Data/XQDataStateInfo.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"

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
    XQIntArray collected[6];
    for (int i = 0; i < ids->GetNumItems(); ++i) {
        const int id = (*ids)[i];
        int kind = 0;
        while (kind < 6 && lists[kind]->FindID(id) < 0) {
            ++kind;
        }
        if (kind == 6) {
            ZRF_FAIL_MSG("Unhandled condition");
            continue;
        }
        collected[kind].AddGrow(id);
    }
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
