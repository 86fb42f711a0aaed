/*
 * Binds the directory to the database's metadata and keeps the lookups, edits and custom result
 * tables that work on it. Until configure() gets non-null metadata, record lookups give null or
 * false and setResultInfo() stops at its assertion. A custom result has two halves: its record in
 * a metadata list, and its generator and arguments in two maps keyed by type and id. Neither
 * half's writer touches the other, so a custom result needs both calls.
 */
#include "OrvUnstructGrid/DataSourceDirectory_p.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/DataResultGroup_p.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"

#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"

#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataFEMModelInfo.h"

namespace orv {
namespace ug {

void DataSourceDirectoryPrivate::configure(XQDatabaseMetaData* metaData, size_t geometryCount)
{
    m_metaData = metaData;
    // The binding comes first, so metadata that has models is still bound, but left as it is.
    // Otherwise a geometryCount of 2 adds models 0 and 1 with "Geometry 0" and "Geometry 1".
    if (!metaData || metaData->m_femModelInfos.GetSize() > 0) return;
    for (size_t i = 0; i < geometryCount; ++i)
    {
        const int index = static_cast<int>(i);
        XQDataFEMModelInfo* model = new XQDataFEMModelInfo;
        model->m_id = index;
        metaData->m_femModelInfos.Add(model);
        XQDataFEMGeometryInfo* geometry = new XQDataFEMGeometryInfo;
        geometry->m_name = XQString::MakeForm("Geometry %d", index);
        geometry->m_ids.AddGrow(index);
        metaData->m_femGeometryInfos.Add(geometry);
    }
}

XQDataStateInfo* DataSourceDirectoryPrivate::findXQStateInfo(int id) const
{
    if (!m_metaData.p()) return nullptr;
    // Only the record found is made.
    return m_metaData->m_stateInfos.GetByID(id);
}

// The cast relies on both enums numbering 0 to 7 alike: 7 stays 7, while 8 or -1 becomes
// OTHER_SIMULATION.
SimulationType DataSourceDirectoryPrivate::simulationType(XQFEMSimulationType type)
{
    const int value = static_cast<int>(type);
    return value >= 0 && value <= 7 ? static_cast<SimulationType>(value) : OTHER_SIMULATION;
}

// As simulationType(), with 11 as the last value carried over; 12 gives OTHER_SOLUTION.
SolutionType DataSourceDirectoryPrivate::solutionType(XQFEMSolutionType type)
{
    const int value = static_cast<int>(type);
    return value >= 0 && value <= 11 ? static_cast<SolutionType>(value) : OTHER_SOLUTION;
}

// The pointer leads into the metadata itself: edits through it change the database's list, and it
// must not outlive the metadata.
XQDataResultInfoINPArray* DataSourceDirectoryPrivate::xqResultInfos(ResultType type) const
{
    if (!m_metaData.p()) return nullptr;
    switch (type)
    {
    case SCALAR: return &m_metaData->m_scalarInfos;
    case VECTOR: return &m_metaData->m_vectorInfos;
    case DISPLACEMENT: return &m_metaData->m_displacementInfos;
    case SYMMETRIC_TENSOR: return &m_metaData->m_tensorInfos;
    default: return nullptr;
    }
}

bool DataSourceDirectoryPrivate::listsResult(ResultType type, int id) const
{
    const XQDataResultInfoINPArray* list = xqResultInfos(type);
    for (int i = 0; list && i < list->GetSize(); ++i)
    {
        if ((*list)[i] && (*list)[i]->m_id == id) return true;
    }
    return false;
}

bool DataSourceDirectoryPrivate::isCustomResult(ResultType type, int id) const
{
    // The maps do not follow changes to the metadata lists, so an entry counts only while its
    // result is still listed. The scan of the list runs last, after the cheaper map lookup.
    const auto generator = m_customResultGenerators.find(ResultKey(static_cast<int>(type), id));
    return generator != m_customResultGenerators.end() && generator->second.get() && listsResult(type, id);
}

void DataSourceDirectoryPrivate::setResultInfo(ResultType listType, const ResultInfo& info)
{
    XQDataResultInfoINPArray* list = xqResultInfos(listType);
    ZRF_ASSERT_RETURN(list);
    XQDataResultInfo* record = nullptr;
    for (int i = 0; i < list->GetSize() && !record; ++i)
    {
        if ((*list)[i] && (*list)[i]->m_id == info.id()) record = (*list)[i];
    }
    // Id, types, base result and derive operation are written only on creation; an update keeps
    // those the record has.
    if (!record)
    {
        record = new XQDataResultInfo;
        record->m_id = info.id();
        record->m_resultType = DataResultGroupPrivate::resultType(listType);
        record->m_baseResultID = info.baseResultId();
        record->m_baseResultType = DataResultGroupPrivate::resultType(info.baseResultType());
        record->m_deriveOperation = DataResultGroupPrivate::deriveOperation(info.deriveOperation());
        record->SetDerivedResultType();
        list->Add(record);
        // States that list their results of this kind offer the new one too.
        XQDataStateInfoINPArray& states = m_metaData->m_stateInfos;
        for (int s = 0; s < states.GetSize(); ++s)
        {
            // A record never made lists no results.
            XQDataStateInfo* state = states.GetMadeAt(s);
            if (!state) continue;
            // The last branch can only mean tensors: the assertion above let through just the four
            // types with a list.
            XQIntArray* ids = listType == SCALAR         ? state->m_scalarResultIDs
                              : listType == VECTOR       ? state->m_vectorResultIDs
                              : listType == DISPLACEMENT ? state->m_displacementResultIDs
                                                         : state->m_tensorResultIDs;
            // A state without a list already offers every result of the kind, so none is made:
            // with new id 5, {1, 2} becomes {1, 2, 5} and null stays null.
            if (ids) ids->AddGrow(info.id());
        }
    }
    record->m_name = Convert::toXQString(info.name());
    record->SetIDString(Convert::toXQString(info.idString()));
    record->m_resultMapping =
        listType == DISPLACEMENT ? XQFEM_RESMAPPING_NODES : DataResultGroupPrivate::mappingType(info.resultMapping());
    record->m_calculatorID = Convert::toXQString(info.resultCalculatorId());
    // Cleared first, so that attributes the info no longer has do not linger on an updated record.
    record->DeleteAllAttributes();
    for (const Str& name : info.attributeNames())
        record->SetAttribute(Convert::toXQString(name), Convert::toXQString(info.attribute(name)));
    record->m_nature = Convert::toXQString(info.nature());
    // An info without section ids leaves the record's list alone; {3, 5} replaces it.
    if (!info.sectionIds().empty())
    {
        record->m_sectionIDs.SetNumItems(0);
        for (int sectionId : info.sectionIds()) record->m_sectionIDs.AddGrow(sectionId);
    }
}

// Registering the same type and id again replaces both entries; the two maps must keep the same
// keys.
void DataSourceDirectoryPrivate::registerCustomResultInfo(const ResultInfo& info)
{
    ZRF_ASSERT_RETURN(info.isCustom());
    const ResultKey key(static_cast<int>(info.type()), info.id());
    m_customResultGenerators[key] = info.customResultGenerator();
    m_customResultArguments[key] = info.customResultArguments();
}

// The metadata record stays: listsResult() can still find the result, but isCustomResult() turns
// false. Erasing an absent key does nothing.
void DataSourceDirectoryPrivate::unegisterCustomResultInfo(const ResultInfo& info)
{
    ZRF_ASSERT(info.isCustom());
    const ResultKey key(static_cast<int>(info.type()), info.id());
    m_customResultGenerators.erase(key);
    m_customResultArguments.erase(key);
}

// The pointer is borrowed from the map and holds only until the entry is replaced, unregistered or
// cleared. Null for a result not registered.
const CustomResultGenerator* DataSourceDirectoryPrivate::customResultGenerator(const ResultInfo& info) const
{
    const auto it = m_customResultGenerators.find(ResultKey(static_cast<int>(info.type()), info.id()));
    return it != m_customResultGenerators.end() ? it->second.get() : nullptr;
}

// Returned as a copy, so it survives later changes to the map. An empty list can mean no arguments
// or no registration.
std::vector<ResultInfo> DataSourceDirectoryPrivate::customResultArguments(const ResultInfo& info) const
{
    const auto it = m_customResultArguments.find(ResultKey(static_cast<int>(info.type()), info.id()));
    return it != m_customResultArguments.end() ? it->second : std::vector<ResultInfo>();
}

// Drops the generators and arguments only; the metadata records stay listed.
void DataSourceDirectoryPrivate::clearCustomResultInfos()
{
    m_customResultGenerators.clear();
    m_customResultArguments.clear();
}

DataSourceDirectoryPrivate* DataSourceDirectoryPrivate::get(DataSourceDirectory* directory)
{
    return directory ? directory->m_pimpl.get() : nullptr;
}

const DataSourceDirectoryPrivate* DataSourceDirectoryPrivate::get(const DataSourceDirectory* directory)
{
    return directory ? directory->m_pimpl.get() : nullptr;
}

} // namespace ug
} // namespace orv
