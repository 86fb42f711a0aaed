/*
 * Holds the lookup side of the metadata: lists of info records for states, models, geometries,
 * parts, results and sets, which the methods here scan from front to back. The ID queries write
 * into an array the caller owns and do nothing when given null; null entries in the lists are
 * skipped. Most of them pass IDs through a collector that keeps one copy of each. The record
 * lookups return pointers to data held by the lists, so callers borrow them, and the first match
 * in list order wins.
 */
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"

#include "LibUnstructGrid/Data/XQDataUniqueIDCollector.h"

#include <vector>

// Empties the lists but keeps the list objects, so a pointer from GetResults stays valid and then
// shows an empty list. A record pointer obtained earlier, as from GetFEMPartInfo, must not be
// relied on afterwards, because its list has let go of the record.
void XQDatabaseMetaData::ClearAll()
{
    m_femModelInfos.RemoveAll();
    m_stateInfos.RemoveAll();
    m_femGeometryInfos.RemoveAll();
    m_scalarInfos.RemoveAll();
    m_vectorInfos.RemoveAll();
    m_tensorInfos.RemoveAll();
    m_visibilityInfos.RemoveAll();
    m_displacementInfos.RemoveAll();
    m_transformationInfos.RemoveAll();
    m_elementResultInfos.RemoveAll();
    m_setInfos.RemoveAll();
    m_resultSectionInfos.RemoveAll();
    m_elementPropertyInfos.RemoveAll();
}

// Lists the IDs of the single states, leaving out state groups and entries without a record. While
// IDs strictly rise they are written straight to the array; the first one that doesn't switches
// the rest of the scan to the collector. With 1, 2, 5, 3, 5 the first three go in directly, 3
// triggers the switch, and the last 5 is dropped as a duplicate.
void XQDatabaseMetaData::GetAllStateIDs(XQIntArray* ids) const
{
    if (!ids) {
        return;
    }
    // Read from the list in place (no record is made), into room for every state at once.
    const int n = m_stateInfos.GetSize();
    XQDataUniqueIDCollector collector(ids);
    ids->Realloc(n, -1, false);
    // IDs that rise are each there once: they need no set of those seen.
    bool rising = true;
    int previous = 0;
    for (int i = 0; i < n; ++i) {
        if (m_stateInfos.HasRecord(i) && !m_stateInfos.IsStateGroup(i)) {
            const int id = m_stateInfos.GetStateID(i);
            // With an empty array the first ID is taken whatever its value, so a negative one
            // isn't measured against the initial 0. The comparison is strict, so a repeated ID
            // also ends the fast path.
            if (rising && (ids->GetNumItems() == 0 || id > previous)) {
                ids->Add(id);
                previous = id;
                continue;
            }
            if (rising) {
                // The IDs taken so far go through the set, in their order.
                rising = false;
                // A copy is needed because the collector refills the same array that is emptied
                // next. Without this replay it would not know the IDs taken so far and would let
                // their duplicates through.
                const std::vector<int> taken(ids->GetData(), ids->GetData() + ids->GetNumItems());
                ids->SetNumItems(0);
                for (int k : taken) {
                    collector.Add(k);
                }
            }
            collector.Add(id);
        }
    }
}

void XQDatabaseMetaData::GetAllFEMModelIDs(XQIntArray* ids) const
{
    if (!ids) {
        return;
    }
    XQDataUniqueIDCollector collector(ids);
    for (int i = 0; i < m_femModelInfos.GetSize(); ++i) {
        if (const XQDataFEMModelInfo* info = m_femModelInfos.GetAt(i)) {
            collector.Add(info->m_id);
        }
    }
}

// One geometry info can carry several IDs, so the result may be longer than the list of infos.
void XQDatabaseMetaData::GetAllFEMGeometryIDs(XQIntArray* ids) const
{
    if (!ids) {
        return;
    }
    XQDataUniqueIDCollector collector(ids);
    for (int i = 0; i < m_femGeometryInfos.GetSize(); ++i) {
        if (const XQDataFEMGeometryInfo* info = m_femGeometryInfos.GetAt(i)) {
            for (int k = 0; k < info->m_ids.GetNumItems(); ++k) {
                collector.Add(info->m_ids[k]);
            }
        }
    }
}

void XQDatabaseMetaData::GetAllTransformationResultIDs(XQIntArray* ids) const
{
    if (!ids) {
        return;
    }
    XQDataUniqueIDCollector collector(ids);
    for (int i = 0; i < m_transformationInfos.GetSize(); ++i) {
        if (const XQDataTransformationInfo* info = m_transformationInfos.GetAt(i)) {
            collector.Add(info->m_id);
        }
    }
}

// Unlike its siblings this uses no collector: a set ID that occurs twice in the infos is listed
// twice.
void XQDatabaseMetaData::GetAllSetIDs(XQIntArray* ids) const
{
    if (!ids) {
        return;
    }
    ids->Alloc(m_setInfos.GetSize(), -1, false);
    for (int i = 0; i < m_setInfos.GetSize(); ++i) {
        if (const XQDataSetInfo* info = m_setInfos.GetAt(i)) {
            ids->Add(info->m_id);
        }
    }
}

// Part IDs are merged across geometries: parts 1, 2 in one and 2, 3 in another give 1, 2, 3. The
// geometry a part belongs to is lost.
void XQDatabaseMetaData::GetAllPartIDs(XQIntArray* ids) const
{
    if (!ids) {
        return;
    }
    XQDataUniqueIDCollector collector(ids);
    for (int i = 0; i < m_femGeometryInfos.GetSize(); ++i) {
        const XQDataFEMGeometryInfo* info = m_femGeometryInfos.GetAt(i);
        if (!info) {
            continue;
        }
        for (int k = 0; k < info->m_partInfos.GetSize(); ++k) {
            if (const XQDataFEMPartInfo* part = info->m_partInfos.GetAt(k)) {
                collector.Add(part->m_id);
            }
        }
    }
}

void XQDatabaseMetaData::CollectIDs(const XQDataResultInfoINPArray& list, XQIntArray* ids)
{
    if (!ids) {
        return;
    }
    XQDataUniqueIDCollector collector(ids);
    for (int i = 0; i < list.GetSize(); ++i) {
        if (const XQDataResultInfo* info = list.GetAt(i)) {
            collector.Add(info->m_id);
        }
    }
}

void XQDatabaseMetaData::CollectResultIDs(const XQDataResultInfoINPArray& list, XQResultIDArray* ids)
{
    if (!ids) {
        return;
    }
    XQDataUniqueResultIDCollector collector(ids);
    for (int i = 0; i < list.GetSize(); ++i) {
        const XQDataResultInfo* info = list.GetAt(i);
        if (!info) {
            continue;
        }
        // A result without sections still needs one entry, marked by section -1. Result 7 gives
        // (7, -1) alone, but (7, 1) and (7, 2) when it has sections 1 and 2.
        if (info->m_sectionIDs.GetNumItems() == 0) {
            collector.Add(XQResultID(info->m_id, -1));
        }
        for (int k = 0; k < info->m_sectionIDs.GetNumItems(); ++k) {
            collector.Add(XQResultID(info->m_id, info->m_sectionIDs[k]));
        }
    }
}

XQDataResultInfoINPArray* XQDatabaseMetaData::GetResults(XQFEMResultType type)
{
    // Casting const away is sound here because this overload runs on a non-const object.
    return const_cast<XQDataResultInfoINPArray*>(static_cast<const XQDatabaseMetaData*>(this)->GetResults(type));
}

const XQDataResultInfoINPArray* XQDatabaseMetaData::GetResults(XQFEMResultType type) const
{
    switch (type) {
    case XQ_RESTYPE_SCALAR:
        return &m_scalarInfos;
    case XQ_RESTYPE_VECTOR:
        return &m_vectorInfos;
    case XQ_RESTYPE_DISPLACEMENT:
        return &m_displacementInfos;
    case XQ_RESTYPE_VISIBILITY:
        return &m_visibilityInfos;
    case XQ_RESTYPE_TENSOR:
        return &m_tensorInfos;
    case XQ_RESTYPE_ELEMENT:
        return &m_elementResultInfos;
    // Types without a list of this kind, transformations among them, give null, so callers must
    // check the result.
    default:
        return nullptr;
    }
}

const XQDataFEMPartInfo* XQDatabaseMetaData::GetFEMPartInfo(XQPartID partID) const
{
    const int geometryID = partID.GetGeometryID();
    const int id = partID.GetPartID();
    // A geometry ID of -1 matches every geometry. When a matching geometry lacks the part the
    // search goes on, since another info may carry the same geometry ID.
    for (int i = 0; i < m_femGeometryInfos.GetSize(); ++i) {
        const XQDataFEMGeometryInfo* info = m_femGeometryInfos.GetAt(i);
        if (!info || (geometryID != -1 && !info->FindID(geometryID))) {
            continue;
        }
        if (const XQDataFEMPartInfo* part = info->m_partInfos.GetByID(id)) {
            return part;
        }
    }
    return nullptr;
}

XQDataFEMPartInfo* XQDatabaseMetaData::GetFEMPartInfo(XQPartID partID)
{
    return const_cast<XQDataFEMPartInfo*>(static_cast<const XQDatabaseMetaData*>(this)->GetFEMPartInfo(partID));
}

// Both the calculator ID and the ID string must match. Only scalar results are searched, so a
// reported type is always scalar. Either output may be null, and both stay untouched when false is
// returned.
bool XQDatabaseMetaData::FindResultCalculatorResult(const XQString& calculatorID, const XQString& idString,
                                                    XQFEMResultType* type, int* id) const
{
    for (int i = 0; i < m_scalarInfos.GetSize(); ++i) {
        const XQDataResultInfo* info = m_scalarInfos.GetAt(i);
        if (info && info->m_calculatorID == calculatorID && info->GetIDString() == idString) {
            if (type) {
                *type = XQ_RESTYPE_SCALAR;
            }
            if (id) {
                *id = info->m_id;
            }
            return true;
        }
    }
    return false;
}

XQString XQDatabaseMetaData::GetAnalysisTypeAsText(XQFEMSimulationType type)
{
    return XQDataFEMSimulationInfo::GetSimulationTypeAsString(type);
}

XQString XQDatabaseMetaData::GetSolutionTypeAsText(XQFEMSolutionType type)
{
    return XQDataFEMSimulationInfo::GetSolutionTypeAsString(type);
}
