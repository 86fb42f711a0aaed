/*
 * Translates between the metadata of a results database and the info value objects of the public
 * interface: parts, states, state groups, sets, sections and results. Each call fetches the
 * metadata through the private object and stops with a failed assertion if there is none. Getters
 * convert records into independent infos, while the read methods lend names to a callback so that
 * long names need no conversion. Setters look a record up by id and update it, or hand a new one
 * to the list. Generators of custom results have no place in the records; the private object holds
 * them by result type and id, and they are joined on when a result is read.
 */
#include "OrvUnstructGrid/DataSourceDirectory.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/DataResultGroup_p.h"
#include "OrvUnstructGrid/DataSourceDirectory_p.h"
#include "OrvUnstructGrid/ResultInfo_p.h"

#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataFEMPartInfo.h"
#include "LibUnstructGrid/Data/XQDataFEMPartInfoINPArray.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataResultSectionGroupInfo.h"
#include "LibUnstructGrid/Data/XQDataResultSectionInfo.h"
#include "LibUnstructGrid/Data/XQDataSetInfo.h"
#include "LibUnstructGrid/Data/XQDataTransformationInfo.h"

#include <algorithm>
#include <map>

namespace orv {
namespace ug {

namespace {

// Copies the record field by field, so later changes to the database do not reach the returned
// info. The part's attributes become its part data, name by name.
PartInfo toPartInfo(const XQDataFEMPartInfo& record)
{
    PartInfo info(record.m_id, Convert::toStr(record.m_name));
    info.setBoundaryCondition(record.m_isBoundaryCondition);
    info.setParentId(record.m_parentID);
    const XQStringArray names = record.GetAttributeNames();
    for (int i = 0; i < names.GetNumItems(); ++i)
        info.setPartData(Convert::toStr(names[i]), Convert::toStr(record.GetAttributeValue(names[i])));
    return info;
}

// The part records of a geometry, or null (after the failed assertion) for an index out of range.
XQDataFEMPartInfoINPArray* directoryPartInfos(XQDatabaseMetaData* metaData, size_t globalGeometryIndex)
{
    // The bound is exclusive: with 2 geometry records, indexes 0 and 1 pass and 2 is refused.
    // Checking before the cast to int also keeps a huge size_t from turning into a small or
    // negative index.
    if (globalGeometryIndex >= static_cast<size_t>(metaData->m_femGeometryInfos.GetSize()))
    {
        ZRF_ASSERT_MSG(false, "Illegal globalGeometryIndex specified");
        return nullptr;
    }
    // The returned array is part of the geometry record, so callers edit the database directly
    // through it and must not delete it. A null geometry record gives null as well, which is why
    // the callers test the pointer before looping.
    XQDataFEMGeometryInfo* geoInfo = metaData->m_femGeometryInfos[static_cast<int>(globalGeometryIndex)];
    ZRF_ASSERT_RETURN_VALUE(geoInfo, nullptr);
    return &geoInfo->m_partInfos;
}

// A null list means that nothing is known about which ids are present, and every id counts as
// present. A list that exists but is empty gives false for every id.
bool directoryListHas(const XQIntArray* ids, int id)
{
    if (!ids) return true;
    for (int i = 0; i < ids->GetNumItems(); ++i)
    {
        if ((*ids)[i] == id) return true;
    }
    return false;
}

// Whether the state record lists resultId in its list of one result type (no list: all present).
bool stateRecordHasResult(const XQDataStateInfo* record, XQIntArray* XQDataStateInfo::*list, int resultId)
{
    return record && directoryListHas(record->*list, resultId);
}

// Records keep the reference value in single precision, so a double may come back slightly
// changed: 16777217.0 is stored as 16777216.0. Code that compares a state's value with the one it
// passed in must allow for this.
float toStoredReferenceValue(double value)
{
    return static_cast<float>(value);
}

// Joins a database record with the custom result registrations of the directory. The record
// supplies the description of the result, and the type comes from the caller, who knows which list
// the record was taken from.
ResultInfo toResultInfo(const XQDataResultInfo& record, ResultType type, const DataSourceDirectoryPrivate& directory)
{
    const ResultMapping mapping = DataResultGroupPrivate::mappingType(record.m_resultMapping);
    // A symmetric tensor is built without a base result or derive operation, and further down
    // without a calculator id. The other types take these from the record.
    ResultInfo info = type == SYMMETRIC_TENSOR
                          ? ResultInfo(type, record.m_id, Convert::toStr(record.m_name), mapping)
                          : ResultInfo(type, record.m_id, Convert::toStr(record.m_name), mapping,
                                       DataResultGroupPrivate::resultType(record.m_baseResultType), record.m_baseResultID,
                                       DataResultGroupPrivate::deriveOperation(record.m_deriveOperation));
    const XQStringArray names = record.GetAttributeNames();
    for (int i = 0; i < names.GetNumItems(); ++i)
        info.setAttribute(Convert::toStr(names[i]), Convert::toStr(record.GetAttributeValue(names[i])));
    info.setNature(Convert::toStr(record.m_nature));
    info.setIdString(Convert::toStr(record.GetIDString()));
    info.setStrainType(DataResultGroupPrivate::strainType(record.m_strainType));
    if (type != SYMMETRIC_TENSOR)
        ResultInfoPrivate::get(&info)->m_resultCalculatorId = Convert::toStr(record.m_calculatorID);
    // Section ids are set just for a record that lists some; otherwise the info keeps its default.
    if (record.m_sectionIDs.GetNumItems() > 0)
    {
        std::vector<int> sectionIds;
        for (int i = 0; i < record.m_sectionIDs.GetNumItems(); ++i) sectionIds.push_back(record.m_sectionIDs[i]);
        info.setSectionIds(sectionIds);
    }
    // The type is part of the key because ids are looked up per type: scalar 5 and vector 5 are
    // two results and may have different generators.
    const DataSourceDirectoryPrivate::ResultKey key(static_cast<int>(type), record.m_id);
    const auto generator = directory.m_customResultGenerators.find(key);
    if (generator != directory.m_customResultGenerators.end())
    {
        const auto arguments = directory.m_customResultArguments.find(key);
        // A generator registered without arguments is valid and gets an empty argument list.
        info.setCustomResultGenerator(generator->second.get(), arguments != directory.m_customResultArguments.end()
                                                                   ? arguments->second
                                                                   : std::vector<ResultInfo>());
    }
    return info;
}

// Guards the methods that take a type from the caller. Transformation and visibility results have
// metadata lists of their own and do not pass this test.
bool hasResultInfoList(ResultType type)
{
    return type == SCALAR || type == VECTOR || type == DISPLACEMENT || type == SYMMETRIC_TENSOR;
}

// The first of infos that matches, or a default (invalid) info.
template <class Info, class Match>
Info findDirectoryInfo(const std::vector<Info>& infos, Match matches)
{
    // List order decides between duplicates: the first match is returned and later ones are
    // ignored.
    for (const Info& info : infos)
    {
        if (matches(info)) return info;
    }
    return Info();
}

// Works for any info type with an id() and a default constructor. Callers recognise a failed
// search by the invalid info that comes back.
template <class Info>
Info findDirectoryInfoById(const std::vector<Info>& infos, int id)
{
    return findDirectoryInfo(infos, [id](const Info& info) { return info.id() == id; });
}

// Compares the base id alone, not the type of the base result, so results derived from a scalar 3
// and from a vector 3 are both returned for base id 3. The order of the input is kept.
std::vector<ResultInfo> resultInfosDerivedFrom(const std::vector<ResultInfo>& infos, int baseResultId)
{
    std::vector<ResultInfo> derived;
    for (const ResultInfo& info : infos)
    {
        if (info.baseResultId() == baseResultId) derived.push_back(info);
    }
    return derived;
}

// The state infos (not the state groups), only those outside any group if ungroupedOnly.
std::vector<StateInfo> directoryStateInfos(const XQDatabaseMetaData& metaData, bool ungroupedOnly)
{
    std::vector<StateInfo> infos;
    const XQDataStateInfoINPArray& states = metaData.m_stateInfos;
    // Read in place: a list of many states makes no record of each.
    for (int i = 0; i < states.GetSize(); ++i)
    {
        ZRF_ASSERT(states.HasRecord(i));
        // A group id of -1 marks a state outside any group. States and state groups share one
        // list, so the group entries have to be filtered out here.
        if (states.HasRecord(i) && !states.IsStateGroup(i) && (!ungroupedOnly || states.GetStateGroupID(i) == -1))
            infos.emplace_back(states.GetStateID(i), Convert::toStr(states.GetName(i)), states.GetReferenceValue(i));
    }
    return infos;
}

// Whether a metadata list of single results (transformation, visibility) names one. More than one, which a
// file can hold, is not asserted: it is logged as an error with the condition text (conditionText).
bool directoryHasSingleResult(int count, const char* conditionText)
{
    // Counts of 0 and 1 are silent and give false and true. A count of 3 is logged and still gives
    // true.
    if (count > 1)
        ZRF_LOG_ERROR(ZRF_LOGGER("orv.comp.UnstructGrid"),
                      zrf::String("%1: the metadata lists %2 results, the first is used")
                          .arg(zrf::String(conditionText))
                          .arg(count));
    return count > 0;
}

} // namespace

// For const methods that return a value: declares metaData in the calling scope, or leaves the
// method with returnValue when there is no metadata. It belongs at the start of a method, ahead of
// any use of metaData. The const_cast is there because xqMetaData() is called through a pointer to
// a non-const private object.
#define ORV_UG_DIRECTORY_METADATA(returnValue) \
    XQDatabaseMetaData* metaData = const_cast<DataSourceDirectoryPrivate*>(m_pimpl.get())->xqMetaData(); \
    ZRF_ASSERT_RETURN_VALUE(metaData, returnValue)
// The variant for const methods without a return value. The pointer is to const metadata, so the
// method can read the lists but not change them.
#define ORV_UG_DIRECTORY_METADATA_CONST_VOID() \
    const XQDatabaseMetaData* metaData = const_cast<DataSourceDirectoryPrivate*>(m_pimpl.get())->xqMetaData(); \
    ZRF_ASSERT_RETURN(metaData)
// The variant for methods that modify the metadata. They are not const, so no cast is needed.
#define ORV_UG_DIRECTORY_METADATA_VOID() \
    XQDatabaseMetaData* metaData = m_pimpl->xqMetaData(); \
    ZRF_ASSERT_RETURN(metaData)

// The new private object is handed to the pointer holder, which keeps it for the life of the
// directory.
DataSourceDirectory::DataSourceDirectory() : m_pimpl(new DataSourceDirectoryPrivate)
{
}

DataSourceDirectory::~DataSourceDirectory()
{
}

// Records and custom result registrations must go together. A generator left behind would be
// attached by toResultInfo() to any later result that reuses the same type and id.
void DataSourceDirectory::clear()
{
    ORV_UG_DIRECTORY_METADATA_VOID();
    metaData->ClearAll();
    m_pimpl->clearCustomResultInfos();
}

// Counts the model records. The part methods check their index against the list of geometry
// records instead.
size_t DataSourceDirectory::geometryCountPerState() const
{
    ORV_UG_DIRECTORY_METADATA(0);
    return static_cast<size_t>(metaData->m_femModelInfos.GetSize());
}

// Parts come in record order. A null record is asserted and skipped, so positions in the result
// need not equal positions in the database list.
std::vector<PartInfo> DataSourceDirectory::partInfos(size_t globalGeometryIndex) const
{
    ORV_UG_DIRECTORY_METADATA(std::vector<PartInfo>());
    std::vector<PartInfo> infos;
    const XQDataFEMPartInfoINPArray* parts = directoryPartInfos(metaData, globalGeometryIndex);
    for (int i = 0; parts && i < parts->GetSize(); ++i)
    {
        const XQDataFEMPartInfo* xqPartInfo = (*parts)[i];
        ZRF_ASSERT(xqPartInfo);
        if (xqPartInfo) infos.push_back(toPartInfo(*xqPartInfo));
    }
    return infos;
}

// Gives the ids in the same order as partInfos(), but without converting names or attributes,
// which makes it the cheaper call when the ids are enough.
std::vector<int> DataSourceDirectory::partIds(size_t globalGeometryIndex) const
{
    ORV_UG_DIRECTORY_METADATA(std::vector<int>());
    std::vector<int> ids;
    const XQDataFEMPartInfoINPArray* parts = directoryPartInfos(metaData, globalGeometryIndex);
    for (int i = 0; parts && i < parts->GetSize(); ++i)
    {
        const XQDataFEMPartInfo* xqPartInfo = (*parts)[i];
        ZRF_ASSERT(xqPartInfo);
        if (xqPartInfo) ids.push_back(xqPartInfo->m_id);
    }
    return ids;
}

// Converts just the record found. An unknown part id and an illegal geometry index both give a
// default PartInfo, the index after a failed assertion.
PartInfo DataSourceDirectory::findPartInfo(size_t globalGeometryIndex, int partId) const
{
    ORV_UG_DIRECTORY_METADATA(PartInfo());
    const XQDataFEMPartInfoINPArray* parts = directoryPartInfos(metaData, globalGeometryIndex);
    const XQDataFEMPartInfo* record = parts ? parts->GetByID(partId) : nullptr;
    return record ? toPartInfo(*record) : PartInfo();
}

bool DataSourceDirectory::hasPart(size_t globalGeometryIndex, int partId) const
{
    ORV_UG_DIRECTORY_METADATA(false);
    const XQDataFEMPartInfoINPArray* parts = directoryPartInfos(metaData, globalGeometryIndex);
    return parts && parts->GetByID(partId) != nullptr;
}

// Passes each name to the reader without making a Str of it. The characters belong to the record's
// string, so a reader that wants to keep a name should copy it.
void DataSourceDirectory::readPartNames(
    size_t globalGeometryIndex, const std::function<void(int partId, const wchar_t* name, size_t size)>& reader) const
{
    // Written out rather than taken from a macro: the method returns nothing, yet
    // directoryPartInfos() needs a pointer to non-const metadata.
    XQDatabaseMetaData* metaData = const_cast<DataSourceDirectoryPrivate*>(m_pimpl.get())->xqMetaData();
    ZRF_ASSERT_RETURN(metaData);
    const XQDataFEMPartInfoINPArray* parts = directoryPartInfos(metaData, globalGeometryIndex);
    for (int i = 0; parts && i < parts->GetSize(); ++i)
    {
        const XQDataFEMPartInfo* record = (*parts)[i];
        ZRF_ASSERT(record);
        // The length is clamped at 0 before the cast, since a negative int would become an
        // enormous size_t.
        if (record) reader(record->m_id, ~record->m_name, static_cast<size_t>(std::max(0, record->m_name.Length())));
    }
}

// Updates the part with this id or adds it to the geometry. The info replaces the whole
// description of the part: name, boundary condition flag, parent and part data.
void DataSourceDirectory::setPartInfo(size_t globalGeometryIndex, const PartInfo& info)
{
    ORV_UG_DIRECTORY_METADATA_VOID();
    XQDataFEMPartInfoINPArray* parts = directoryPartInfos(metaData, globalGeometryIndex);
    if (!parts) return;
    XQDataFEMPartInfo* record = parts->GetByID(info.id());
    if (!record)
    {
        // The new record is handed over to the list, and parts keeps it. Its remaining fields are
        // filled below by the code that also updates an existing record.
        record = new XQDataFEMPartInfo;
        record->m_id = info.id();
        parts->Add(record);
    }
    record->m_name = Convert::toXQString(info.name());
    record->m_isBoundaryCondition = info.isBoundaryCondition();
    record->m_parentID = info.parentId();
    // Old attributes go first, so that data missing from the info does not survive. A record with
    // A and B that is set from an info with B and C ends up with B and C.
    record->DeleteAllAttributes();
    for (const Str& name : info.partDataNames())
        record->SetAttribute(Convert::toXQString(name), Convert::toXQString(info.partDataValue(name)));
}

// An illegal geometry index fails the assertion in directoryPartInfos() and removes nothing.
void DataSourceDirectory::removeAllPartInfos(size_t globalGeometryIndex)
{
    ORV_UG_DIRECTORY_METADATA_VOID();
    if (XQDataFEMPartInfoINPArray* parts = directoryPartInfos(metaData, globalGeometryIndex)) parts->RemoveAll();
}

// Lists the states in record order, whether or not they belong to a group. The group entries
// themselves are left out.
std::vector<StateInfo> DataSourceDirectory::stateInfos() const
{
    ORV_UG_DIRECTORY_METADATA(std::vector<StateInfo>());
    return directoryStateInfos(*metaData, false);
}

// Together with stateGroupInfos() this covers the states without repeating one: a state has either
// a group id or -1.
std::vector<StateInfo> DataSourceDirectory::ungroupedStateInfos() const
{
    ORV_UG_DIRECTORY_METADATA(std::vector<StateInfo>());
    return directoryStateInfos(*metaData, true);
}

std::vector<int> DataSourceDirectory::stateIds() const
{
    ORV_UG_DIRECTORY_METADATA(std::vector<int>());
    std::vector<int> ids;
    const XQDataStateInfoINPArray& states = metaData->m_stateInfos;
    // The size counts group entries too, so it is an upper limit: a list of 5 entries with 1 group
    // reserves 5 places and returns 4 ids.
    ids.reserve(static_cast<size_t>(states.GetSize()));
    for (int i = 0; i < states.GetSize(); ++i)
    {
        ZRF_ASSERT(states.HasRecord(i));
        if (states.HasRecord(i) && !states.IsStateGroup(i)) ids.push_back(states.GetStateID(i));
    }
    return ids;
}

StateInfo DataSourceDirectory::findStateInfo(int stateId) const
{
    ORV_UG_DIRECTORY_METADATA(StateInfo());
    // The record is looked up in place: a state's name may be long, and only the one found is copied.
    const XQDataStateInfoINPArray& states = metaData->m_stateInfos;
    for (int i = 0; i < states.GetSize(); ++i)
    {
        // Stops at the first state with the id. A group with the same id is passed over, since
        // this method answers for states alone.
        if (states.HasRecord(i) && !states.IsStateGroup(i) && states.GetStateID(i) == stateId)
            return StateInfo(stateId, Convert::toStr(states.GetName(i)), states.GetReferenceValue(i));
    }
    return StateInfo();
}

// Walks the states without making a record or a Str for each. The reader runs in the middle of the
// loop over the live list, so it must not add or remove states.
void DataSourceDirectory::readStateNames(
    const std::function<void(int stateId, const wchar_t* name, size_t size)>& reader) const
{
    const XQDatabaseMetaData* metaData = const_cast<DataSourceDirectoryPrivate*>(m_pimpl.get())->xqMetaData();
    ZRF_ASSERT_RETURN(metaData);
    const XQDataStateInfoINPArray& states = metaData->m_stateInfos;
    for (int i = 0; i < states.GetSize(); ++i)
    {
        ZRF_ASSERT(states.HasRecord(i));
        if (states.HasRecord(i) && !states.IsStateGroup(i))
        {
            const int id = states.GetStateID(i);
            states.ReadName(i, [&](const wchar_t* name, int length) { reader(id, name, static_cast<size_t>(length)); });
        }
    }
}

// Gives each state's position in the shared list, for use with readStateNameOfRecord(). Groups
// take up positions but are not reported: for state 10, group 7, state 11 the reader gets (10, 0)
// and (11, 2). Removing entries shifts the positions, so they must be read again afterwards.
void DataSourceDirectory::readStateRecords(const std::function<void(int stateId, int record)>& reader) const
{
    ORV_UG_DIRECTORY_METADATA_CONST_VOID();
    const XQDataStateInfoINPArray& states = metaData->m_stateInfos;
    for (int i = 0; i < states.GetSize(); ++i)
    {
        if (states.HasRecord(i) && !states.IsStateGroup(i)) reader(states.GetStateID(i), i);
    }
}

// Goes straight to a position obtained from readStateRecords(), which saves the search by id for
// every name when many states are shown.
bool DataSourceDirectory::readStateNameOfRecord(
    int record, const std::function<void(const wchar_t* name, size_t size)>& reader) const
{
    ORV_UG_DIRECTORY_METADATA(false);
    const XQDataStateInfoINPArray& states = metaData->m_stateInfos;
    // The position comes from outside and may be out of date, so it is checked here, and a group
    // or an entry without a record is refused below. The reader is not called in these cases.
    if (record < 0 || record >= states.GetSize()) return false;
    if (!states.HasRecord(record) || states.IsStateGroup(record)) return false;
    return states.ReadName(record, [&](const wchar_t* name, int length) { reader(name, static_cast<size_t>(length)); });
}

// Looks the state up once and hands over its name and reference value together. When no state has
// the id, the reader is not called and the result is false.
bool DataSourceDirectory::readStateInfo(
    int stateId, const std::function<void(const wchar_t* name, size_t size, double referenceValue)>& reader) const
{
    ORV_UG_DIRECTORY_METADATA(false);
    const XQDataStateInfoINPArray& states = metaData->m_stateInfos;
    for (int i = 0; i < states.GetSize(); ++i)
    {
        if (states.HasRecord(i) && !states.IsStateGroup(i) && states.GetStateID(i) == stateId)
        {
            const double referenceValue = states.GetReferenceValue(i);
            return states.ReadName(
                i, [&](const wchar_t* name, int length) { reader(name, static_cast<size_t>(length), referenceValue); });
        }
    }
    return false;
}

// Changes just the name and reference value of a known state. Its group membership and its lists
// of available results stay as they were.
void DataSourceDirectory::setStateInfo(const StateInfo& info)
{
    ORV_UG_DIRECTORY_METADATA_VOID();
    XQDataStateInfo* record = m_pimpl->findXQStateInfo(info.id());
    if (!record)
    {
        record = new XQDataStateInfo;
        record->m_id = info.id();
        metaData->m_stateInfos.Add(record);
    }
    record->m_name = Convert::toXQString(info.name());
    record->m_referenceValue = toStoredReferenceValue(info.referenceValue());
}

// Appends without looking for an existing record, unlike setStateInfo(), which spares a search per
// state when many are added. The caller must make sure the id is new: with two states of one id,
// findStateInfo() finds just the first.
void DataSourceDirectory::addStateInfo(const StateInfo& info)
{
    ORV_UG_DIRECTORY_METADATA_VOID();
    XQDataStateInfo* record = new XQDataStateInfo;
    record->m_id = info.id();
    record->m_name = Convert::toXQString(info.name());
    record->m_referenceValue = toStoredReferenceValue(info.referenceValue());
    metaData->m_stateInfos.Add(record);
}

void DataSourceDirectory::removeAllStateInfos()
{
    ORV_UG_DIRECTORY_METADATA_VOID();
    XQDataStateInfoINPArray& states = metaData->m_stateInfos;
    // A list without groups is emptied at once, without making a record of each state first.
    bool groups = false;
    // The test reads the entries in place and stops at the first group, so the common case does
    // not cause records to be made.
    for (int i = 0; i < states.GetSize() && !groups; ++i)
        groups = states.HasRecord(i) && states.IsStateGroup(i);
    if (!groups)
    {
        states.RemoveAll();
        return;
    }
    // Runs backwards because RemoveAt() moves the later entries down. For state 10, group 7, state
    // 11 it removes index 2, keeps 1 and removes 0; running forwards would step over an entry
    // after each removal.
    for (int i = states.GetSize() - 1; i >= 0; --i)
    {
        // Null entries are removed together with the states; the group records remain.
        if (!states[i] || !states[i]->m_isStateGroup) states.RemoveAt(i);
    }
}

// Builds the groups from the group ids the states carry, not from the group records. A group that
// no state refers to is therefore not listed. The map puts the result in ascending order of group
// id, with the states of each group in record order.
std::vector<StateGroupInfo> DataSourceDirectory::stateGroupInfos() const
{
    ORV_UG_DIRECTORY_METADATA(std::vector<StateGroupInfo>());
    std::map<int, StateGroupInfo> groups;
    const XQDataStateInfoINPArray& states = metaData->m_stateInfos;
    for (int i = 0; i < states.GetSize(); ++i)
    {
        if (!states.HasRecord(i) || states.IsStateGroup(i) || states.GetStateGroupID(i) == -1) continue;
        const int groupId = states.GetStateGroupID(i);
        auto it = groups.find(groupId);
        // The first state of a group creates its entry, and later states find it in the map. The
        // group record is thus looked up once per group, and a missing one is logged once however
        // many states name it.
        if (it == groups.end())
        {
            const XQDataStateInfo* xqGroupStateInfo = m_pimpl->findXQStateInfo(groupId);
            if (!xqGroupStateInfo)
                ZRF_LOG_WARNING(ZRF_LOGGER("orv.comp.UnstructGrid"),
                                zrf::String("State %1 names the state group %2, which has no record")
                                    .arg(states.GetStateID(i))
                                    .arg(groupId));
            // A group without a record is still returned, with its id, its states and a default
            // name, so that its states are not lost from both this list and ungroupedStateInfos().
            const Str name = xqGroupStateInfo ? Convert::toStr(xqGroupStateInfo->m_name) : Str();
            it = groups.emplace(groupId, StateGroupInfo(groupId, name)).first;
        }
        it->second.addStateId(states.GetStateID(i));
    }
    std::vector<StateGroupInfo> infos;
    infos.reserve(groups.size());
    for (const auto& group : groups) infos.push_back(group.second);
    return infos;
}

// Searches the groups built from the states, so a group record without member states gives an
// invalid info.
StateGroupInfo DataSourceDirectory::findStateGroupInfo(int groupId) const
{
    return findDirectoryInfoById(stateGroupInfos(), groupId);
}

// Creates or renames the group and marks the listed states as its members. The states must be in
// the directory already, because an unknown member id is passed over without a message.
void DataSourceDirectory::setStateGroupInfo(const StateGroupInfo& group)
{
    ORV_UG_DIRECTORY_METADATA_VOID();
    XQDataStateInfo* xqStateGroupInfo = m_pimpl->findXQStateInfo(group.id());
    if (!xqStateGroupInfo)
    {
        xqStateGroupInfo = new XQDataStateInfo;
        xqStateGroupInfo->m_id = group.id();
        xqStateGroupInfo->m_isStateGroup = true;
        metaData->m_stateInfos.Add(xqStateGroupInfo);
    }
    // Groups and states are looked up by id in the same list, so the id may turn out to belong to
    // an ordinary state. The call then ends before anything has been changed.
    if (!xqStateGroupInfo->m_isStateGroup)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "xqStateGroupInfo->GetGroup()", nullptr);
        return;
    }
    xqStateGroupInfo->m_name = Convert::toXQString(group.name());
    // Membership is stored on the state, one group id each, so joining this group takes a state
    // out of its former one. States that are not listed are left alone: if 1 and 2 are members and
    // the info lists 2 and 3, the group then holds 1, 2 and 3.
    for (size_t i = 0; i < group.stateCount(); ++i)
    {
        XQDataStateInfo* xqStateInfo = m_pimpl->findXQStateInfo(group.stateId(i));
        if (!xqStateInfo) continue;
        if (xqStateInfo->m_isStateGroup)
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "!xqStateInfo->GetGroup()", nullptr);
            continue;
        }
        xqStateInfo->m_stateGroupID = group.id();
    }
}

// Deletes the group records and keeps the states, which become ungrouped.
void DataSourceDirectory::removeAllStateGroupInfos()
{
    ORV_UG_DIRECTORY_METADATA_VOID();
    XQDataStateInfoINPArray& states = metaData->m_stateInfos;
    // Backwards, so that a removal does not move an entry that has yet to be examined.
    for (int i = states.GetSize() - 1; i >= 0; --i)
    {
        if (states[i] && states[i]->m_isStateGroup) states.RemoveAt(i);
    }
    // Without this step the states would still name the deleted groups, and stateGroupInfos()
    // would go on listing them, now without names and with a warning for each.
    for (int i = 0; i < states.GetSize(); ++i)
    {
        // The group id is read in place first, so the record itself is accessed just for states
        // that need the change.
        if (states.HasRecord(i) && states.GetStateGroupID(i) != -1) states[i]->m_stateGroupID = -1;
    }
}

// Answers from the state's own list of scalar ids and does not check that the directory has such a
// scalar. An unknown state gives false; a state without a list gives true for any id.
bool DataSourceDirectory::hasScalarResult(int stateId, int resultId) const
{
    return stateRecordHasResult(m_pimpl->findXQStateInfo(stateId), &XQDataStateInfo::m_scalarResultIDs, resultId);
}

// Follows the rules of hasScalarResult(), with the state's vector list.
bool DataSourceDirectory::hasVectorResult(int stateId, int resultId) const
{
    return stateRecordHasResult(m_pimpl->findXQStateInfo(stateId), &XQDataStateInfo::m_vectorResultIDs, resultId);
}

// Follows the rules of hasScalarResult(), with the state's displacement list.
bool DataSourceDirectory::hasDisplacementResult(int stateId, int resultId) const
{
    return stateRecordHasResult(m_pimpl->findXQStateInfo(stateId), &XQDataStateInfo::m_displacementResultIDs, resultId);
}

// Follows the rules of hasScalarResult(), with the state's tensor list.
bool DataSourceDirectory::hasSymmetricTensorResult(int stateId, int resultId) const
{
    return stateRecordHasResult(m_pimpl->findXQStateInfo(stateId), &XQDataStateInfo::m_tensorResultIDs, resultId);
}

// Null records are skipped without an assertion, so the result may be shorter than the space
// reserved for it.
std::vector<SetInfo> DataSourceDirectory::setInfos() const
{
    ORV_UG_DIRECTORY_METADATA(std::vector<SetInfo>());
    std::vector<SetInfo> infos;
    const XQDataSetInfoINPArray& sets = metaData->m_setInfos;
    // A set's name may be long: the infos are not copied again as the list grows.
    infos.reserve(static_cast<size_t>(std::max(sets.GetSize(), 0)));
    for (int i = 0; i < sets.GetSize(); ++i)
    {
        if (sets[i])
            infos.emplace_back(sets[i]->m_id, Convert::toStr(sets[i]->m_name), Convert::toStr(sets[i]->m_description));
    }
    return infos;
}

SetInfo DataSourceDirectory::findSetInfo(int setId) const
{
    ORV_UG_DIRECTORY_METADATA(SetInfo());
    // Only the set asked for is converted: names may be long, and sets are looked up one by one.
    const XQDataSetInfoINPArray& sets = metaData->m_setInfos;
    // The first set with the id wins, and an unknown id gives a default SetInfo.
    for (int i = 0; i < sets.GetSize(); ++i)
    {
        if (sets[i] && sets[i]->m_id == setId)
            return SetInfo(sets[i]->m_id, Convert::toStr(sets[i]->m_name), Convert::toStr(sets[i]->m_description));
    }
    return SetInfo();
}

// Updates the name and description of the set with this id, or appends a new set.
void DataSourceDirectory::setSetInfo(const SetInfo& info)
{
    ORV_UG_DIRECTORY_METADATA_VOID();
    XQDataSetInfoINPArray& sets = metaData->m_setInfos;
    XQDataSetInfo* record = nullptr;
    // The condition on record ends the loop at the first match, so with duplicate ids the first
    // set is the one updated, the same one that findSetInfo() returns.
    for (int i = 0; i < sets.GetSize() && !record; ++i)
    {
        if (sets[i] && sets[i]->m_id == info.id()) record = sets[i];
    }
    if (!record)
    {
        record = new XQDataSetInfo;
        record->m_id = info.id();
        sets.Add(record);
    }
    record->m_name = Convert::toXQString(info.name());
    record->m_description = Convert::toXQString(info.description());
}

// Removes the first set with the id and does nothing for an unknown one. The loop is left right
// after the removal, because the indexes behind it have shifted.
void DataSourceDirectory::removeSetInfo(int setId)
{
    ORV_UG_DIRECTORY_METADATA_VOID();
    XQDataSetInfoINPArray& sets = metaData->m_setInfos;
    for (int i = 0; i < sets.GetSize(); ++i)
    {
        if (sets[i] && sets[i]->m_id == setId)
        {
            sets.RemoveAt(i);
            return;
        }
    }
}

void DataSourceDirectory::removeAllSetInfos()
{
    ORV_UG_DIRECTORY_METADATA_VOID();
    metaData->m_setInfos.RemoveAll();
}

// Each section carries the id of its category but not the category's name, which
// sectionCategoryInfos() supplies.
std::vector<SectionInfo> DataSourceDirectory::sectionInfos() const
{
    ORV_UG_DIRECTORY_METADATA(std::vector<SectionInfo>());
    std::vector<SectionInfo> infos;
    const XQDataResultSectionInfoINPArray& sections = metaData->m_resultSectionInfos;
    for (int i = 0; i < sections.GetSize(); ++i)
    {
        const XQDataResultSectionInfo* xqSecInfo = sections[i];
        ZRF_ASSERT(xqSecInfo);
        if (xqSecInfo) infos.emplace_back(xqSecInfo->m_id, Convert::toStr(xqSecInfo->m_name), xqSecInfo->m_categoryID);
    }
    return infos;
}

SectionInfo DataSourceDirectory::findSectionInfo(int sectionId) const
{
    return findDirectoryInfoById(sectionInfos(), sectionId);
}

// Categories have no records of their own; they are gathered from the sections. The map removes
// repeats and sorts by id, and the last section of a category decides its name: sections with (3,
// A), (1, B) and (3, C) give (1, B) and (3, C).
std::vector<SectionCategoryInfo> DataSourceDirectory::sectionCategoryInfos() const
{
    ORV_UG_DIRECTORY_METADATA(std::vector<SectionCategoryInfo>());
    std::map<int, Str> categories;
    const XQDataResultSectionInfoINPArray& sections = metaData->m_resultSectionInfos;
    for (int i = 0; i < sections.GetSize(); ++i)
    {
        const XQDataResultSectionInfo* xqSecInfo = sections[i];
        ZRF_ASSERT(xqSecInfo);
        if (xqSecInfo) categories[xqSecInfo->m_categoryID] = Convert::toStr(xqSecInfo->m_categoryName);
    }
    std::vector<SectionCategoryInfo> infos;
    for (const auto& category : categories) infos.emplace_back(category.first, category.second);
    return infos;
}

// A category exists just as long as some section names it, so an id without sections gives an
// invalid info.
SectionCategoryInfo DataSourceDirectory::findSectionCategoryInfo(int categoryId) const
{
    return findDirectoryInfoById(sectionCategoryInfos(), categoryId);
}

// The section ids are copied as stored, without checking that sections with these ids exist.
std::vector<SectionGroupInfo> DataSourceDirectory::sectionGroupInfos() const
{
    ORV_UG_DIRECTORY_METADATA(std::vector<SectionGroupInfo>());
    std::vector<SectionGroupInfo> infos;
    const XQDataResultSectionGroupInfoINPArray& groups = metaData->m_resultSectionGroupInfos;
    for (int i = 0; i < groups.GetSize(); ++i)
    {
        if (!groups[i]) continue;
        std::vector<int> sectionIds;
        for (int s = 0; s < groups[i]->m_sectionIDs.GetNumItems(); ++s) sectionIds.push_back(groups[i]->m_sectionIDs[s]);
        infos.emplace_back(groups[i]->m_id, Convert::toStr(groups[i]->m_name), sectionIds);
    }
    return infos;
}

SectionGroupInfo DataSourceDirectory::findSectionGroupInfo(int groupId) const
{
    return findDirectoryInfoById(sectionGroupInfos(), groupId);
}

// The common source of the result lists. Each info comes back with its registered generator and
// arguments, if it has any, because toResultInfo() joins them on.
std::vector<ResultInfo> DataSourceDirectory::resultInfos(ResultType type) const
{
    // Used for its early return when there is no metadata; the list itself is fetched through the
    // private object below.
    ORV_UG_DIRECTORY_METADATA(std::vector<ResultInfo>());
    (void)metaData;
    if (!hasResultInfoList(type))
    {
        ZRF_ASSERT_MSG(false, "Cannot return result infos - there is no list for this result type.");
        return std::vector<ResultInfo>();
    }
    std::vector<ResultInfo> infos;
    // The list may be null, which the loop condition turns into an empty result.
    const XQDataResultInfoINPArray* list = m_pimpl->xqResultInfos(type);
    for (int i = 0; list && i < list->GetSize(); ++i)
    {
        const XQDataResultInfo* xqResInfo = (*list)[i];
        ZRF_ASSERT(xqResInfo);
        if (xqResInfo) infos.push_back(toResultInfo(*xqResInfo, type, *m_pimpl.get()));
    }
    return infos;
}

// Hands out ids and names without building a ResultInfo for each, which spares the attributes,
// sections and generator lookup of resultInfos(). The name is lent to the reader, as in
// readPartNames().
void DataSourceDirectory::readResultNames(
    ResultType type, const std::function<void(int resultId, const wchar_t* name, size_t size)>& reader) const
{
    XQDatabaseMetaData* metaData = const_cast<DataSourceDirectoryPrivate*>(m_pimpl.get())->xqMetaData();
    ZRF_ASSERT_RETURN(metaData);
    if (!hasResultInfoList(type))
    {
        ZRF_ASSERT_MSG(false, "Cannot return result infos - there is no list for this result type.");
        return;
    }
    const XQDataResultInfoINPArray* list = m_pimpl->xqResultInfos(type);
    for (int i = 0; list && i < list->GetSize(); ++i)
    {
        const XQDataResultInfo* record = (*list)[i];
        ZRF_ASSERT(record);
        if (record) reader(record->m_id, ~record->m_name, static_cast<size_t>(std::max(0, record->m_name.Length())));
    }
}

std::vector<ResultInfo> DataSourceDirectory::scalarResultInfos() const { return resultInfos(SCALAR); }
std::vector<ResultInfo> DataSourceDirectory::vectorResultInfos() const { return resultInfos(VECTOR); }
std::vector<ResultInfo> DataSourceDirectory::displacementResultInfos() const { return resultInfos(DISPLACEMENT); }
std::vector<ResultInfo> DataSourceDirectory::symmetricTensorResultInfos() const { return resultInfos(SYMMETRIC_TENSOR); }

ResultInfo DataSourceDirectory::findResultInfo(ResultType type, int id) const
{
    // A type without a list is reported here and gives an invalid info, so callers that probe
    // types should expect a failed assertion.
    if (!hasResultInfoList(type))
    {
        ZRF_ASSERT_MSG(false, "Cannot find result info - result type does not have a list of result infos");
        return ResultInfo();
    }
    // Only the record found is converted: names may be long, and a list of copies of every info would copy
    // them all to hand back one.
    ORV_UG_DIRECTORY_METADATA(ResultInfo());
    (void)metaData;
    const XQDataResultInfoINPArray* list = m_pimpl->xqResultInfos(type);
    for (int i = 0; list && i < list->GetSize(); ++i)
    {
        const XQDataResultInfo* xqResInfo = (*list)[i];
        ZRF_ASSERT(xqResInfo);
        // Ids are compared within one type's list, so the same id in another list does not
        // interfere.
        if (xqResInfo && xqResInfo->m_id == id) return toResultInfo(*xqResInfo, type, *m_pimpl.get());
    }
    return ResultInfo();
}

// Converts the whole list and then compares the id strings, which costs more than the search by
// number. For repeated lookups it is better to keep the id of the info found.
ResultInfo DataSourceDirectory::findResultInfo(ResultType type, const Str& idString) const
{
    if (!hasResultInfoList(type))
    {
        ZRF_ASSERT_MSG(false, "Cannot find result info - result type does not have a list of result infos");
        return ResultInfo();
    }
    return findDirectoryInfo(resultInfos(type), [&idString](const ResultInfo& info) { return info.idString() == idString; });
}

ResultInfo DataSourceDirectory::findScalarResultInfo(int id) const { return findResultInfo(SCALAR, id); }
ResultInfo DataSourceDirectory::findVectorResultInfo(int id) const { return findResultInfo(VECTOR, id); }
ResultInfo DataSourceDirectory::findDisplacementResultInfo(int id) const { return findResultInfo(DISPLACEMENT, id); }
ResultInfo DataSourceDirectory::findSymmetricTensorResultInfo(int id) const { return findResultInfo(SYMMETRIC_TENSOR, id); }
ResultInfo DataSourceDirectory::findScalarResultInfo(const Str& idString) const { return findResultInfo(SCALAR, idString); }
ResultInfo DataSourceDirectory::findVectorResultInfo(const Str& idString) const { return findResultInfo(VECTOR, idString); }

ResultInfo DataSourceDirectory::findDisplacementResultInfo(const Str& idString) const
{
    return findResultInfo(DISPLACEMENT, idString);
}

ResultInfo DataSourceDirectory::findSymmetricTensorResultInfo(const Str& idString) const
{
    return findResultInfo(SYMMETRIC_TENSOR, idString);
}

// Searches the scalars, whatever the type of the base result; derivedVectorResultInfos() does the
// same for vectors.
std::vector<ResultInfo> DataSourceDirectory::derivedScalarResultInfos(int baseResultId) const
{
    return resultInfosDerivedFrom(scalarResultInfos(), baseResultId);
}

std::vector<ResultInfo> DataSourceDirectory::derivedVectorResultInfos(int baseResultId) const
{
    return resultInfosDerivedFrom(vectorResultInfos(), baseResultId);
}

// Collects the distinct natures of one type's results in sorted order, leaving out results without
// one.
std::vector<Str> DataSourceDirectory::resultNatures(ResultType type) const
{
    std::vector<Str> natures;
    for (const ResultInfo& info : resultInfos(type))
    {
        if (!info.nature().isEmpty()) natures.push_back(info.nature());
    }
    // Sorting must come first, since std::unique drops just neighbouring repeats: B, A, B becomes
    // A, B, B and then A, B.
    std::sort(natures.begin(), natures.end());
    natures.erase(std::unique(natures.begin(), natures.end()), natures.end());
    return natures;
}

// The method, not the info, picks the list here. The info's type must therefore agree, which the
// assertion checks.
void DataSourceDirectory::setScalarResultInfo(const ResultInfo& resultInfo)
{
    ZRF_ASSERT(resultInfo.type() == orv::ug::SCALAR);
    m_pimpl->setResultInfo(SCALAR, resultInfo);
}

void DataSourceDirectory::setVectorResultInfo(const ResultInfo& resultInfo)
{
    ZRF_ASSERT(resultInfo.type() == orv::ug::VECTOR);
    m_pimpl->setResultInfo(VECTOR, resultInfo);
}

void DataSourceDirectory::setDisplacementResultInfo(const ResultInfo& resultInfo)
{
    ZRF_ASSERT(resultInfo.type() == orv::ug::DISPLACEMENT);
    m_pimpl->setResultInfo(DISPLACEMENT, resultInfo);
}

void DataSourceDirectory::setSymmetricTensorResultInfo(const ResultInfo& resultInfo)
{
    ZRF_ASSERT(resultInfo.type() == orv::ug::SYMMETRIC_TENSOR);
    m_pimpl->setResultInfo(SYMMETRIC_TENSOR, resultInfo);
}

// Picks the list by the info's own type. An info of a type without a list is reported and not
// stored.
void DataSourceDirectory::setResultInfo(const ResultInfo& info)
{
    if (!hasResultInfoList(info.type()))
    {
        ZRF_ASSERT_MSG(false, "Cannot set result info - result type does not have a list of result infos");
        return;
    }
    m_pimpl->setResultInfo(info.type(), info);
}

// Empties one type's list. The pointer is fetched first but used just after the type has been
// accepted and the pointer has been found not to be null.
void DataSourceDirectory::removeAllResultInfos(ResultType type)
{
    XQDataResultInfoINPArray* list = m_pimpl->xqResultInfos(type);
    if (!hasResultInfoList(type))
    {
        ZRF_ASSERT_MSG(false, "Cannot remove result infos - result type does not have a list of result infos");
        return;
    }
    ZRF_ASSERT_RETURN(list);
    list->RemoveAll();
}

void DataSourceDirectory::removeAllScalarResultInfos() { removeAllResultInfos(SCALAR); }
void DataSourceDirectory::removeAllVectorResultInfos() { removeAllResultInfos(VECTOR); }
void DataSourceDirectory::removeAllDisplacementResultInfos() { removeAllResultInfos(DISPLACEMENT); }
void DataSourceDirectory::removeAllSymmetricTensorResultInfos() { removeAllResultInfos(SYMMETRIC_TENSOR); }

// Uses just the type and id of the info, so it need not come from this directory. Types other than
// the four listed fail the assertion and give false.
bool DataSourceDirectory::hasResult(int stateId, const ResultInfo& info) const
{
    switch (info.type())
    {
    case SCALAR: return hasScalarResult(stateId, info.id());
    case VECTOR: return hasVectorResult(stateId, info.id());
    case DISPLACEMENT: return hasDisplacementResult(stateId, info.id());
    case SYMMETRIC_TENSOR: return hasSymmetricTensorResult(stateId, info.id());
    default: break;
    }
    ZRF_ASSERT_MSG(false, "hasResult only works for scalars, vectors, symmetric tensors and displacements.");
    return false;
}

// Stores a custom result in two places: its description as an ordinary record, and its generator
// and arguments in the private object. Both are needed, since the record has no room for the
// generator and a registration without a record would not appear in resultInfos().
void DataSourceDirectory::setCustomResultInfo(const ResultInfo& resultInfo)
{
    ZRF_ASSERT(resultInfo.isCustom());
    setResultInfo(resultInfo);
    m_pimpl->registerCustomResultInfo(resultInfo);
}

// Undoes both halves of setCustomResultInfo(). The result is identified by its type and id, so the
// info passed in need not be the one that was set.
void DataSourceDirectory::removeCustomResultInfo(const ResultInfo& resultInfo)
{
    ZRF_ASSERT(resultInfo.isCustom());
    if (XQDataResultInfoINPArray* list = m_pimpl->xqResultInfos(resultInfo.type()))
    {
        for (int i = 0; i < list->GetSize(); ++i)
        {
            if ((*list)[i] && (*list)[i]->m_id == resultInfo.id())
            {
                // The loop ends with the removal, before the shifted indexes could be used again.
                list->RemoveAt(i);
                break;
            }
        }
    }
    // Done even when no record was found, so that no registration is left for a later result with
    // the same type and id.
    m_pimpl->unegisterCustomResultInfo(resultInfo);
}

// Goes through resultInfos() because that attaches the registered generators. The order is by
// type, scalars first, and by record within a type.
std::vector<ResultInfo> DataSourceDirectory::customResultInfos() const
{
    std::vector<ResultInfo> infos;
    for (ResultType type : {SCALAR, VECTOR, DISPLACEMENT, SYMMETRIC_TENSOR})
    {
        for (const ResultInfo& info : resultInfos(type))
        {
            if (info.isCustom()) infos.push_back(info);
        }
    }
    return infos;
}

// Follows the arguments down to the results that are not custom, which are the ones that have to
// be loaded. If C has the arguments A and D, and D is custom with B and A, the answer is A, B, A:
// the order is depth first and repeats are kept. The arguments are taken from the info itself, not
// looked up in the directory.
std::vector<ResultInfo> DataSourceDirectory::customResultBaseDependencies(const ResultInfo& info) const
{
    std::vector<ResultInfo> dependencies;
    for (const ResultInfo& arg : info.customResultArguments())
    {
        ZRF_ASSERT(arg.isValid());
        if (arg.isCustom())
        {
            const std::vector<ResultInfo> inner = customResultBaseDependencies(arg);
            dependencies.insert(dependencies.end(), inner.begin(), inner.end());
        }
        else
        {
            dependencies.push_back(arg);
        }
    }
    return dependencies;
}

// Copies the simulation record into an info, turning the stored type codes into the public enums
// on the way.
SimulationInfo DataSourceDirectory::simulationInfo() const
{
    ORV_UG_DIRECTORY_METADATA(SimulationInfo());
    const XQDataFEMSimulationInfo& record = metaData->m_simulationInfo;
    SimulationInfo info;
    info.setType(DataSourceDirectoryPrivate::simulationType(record.m_simulationType));
    info.setSolutionType(DataSourceDirectoryPrivate::solutionType(record.m_solutionType));
    info.setTitle(Convert::toStr(record.m_title));
    info.setDescription(Convert::toStr(record.m_description));
    info.setSourceFilename(Convert::toStr(record.m_sourceFilename));
    info.setFilename(Convert::toStr(record.m_filename));
    return info;
}

// Tells whether the source has a transformation result. There is no id to ask for, as just one is
// expected.
bool DataSourceDirectory::transformationResult() const
{
    ORV_UG_DIRECTORY_METADATA(false);
    return directoryHasSingleResult(metaData->m_transformationInfos.GetSize(),
                                    "m_pimpl->xqMetaData()->GetTransformations()->GetSize() < 2");
}

void DataSourceDirectory::setTransformationResult(bool hasTransformation)
{
    ORV_UG_DIRECTORY_METADATA_VOID();
    // Emptying the list first keeps it at one record at most, however often the method is called
    // with true, and does the whole job for false.
    metaData->m_transformationInfos.RemoveAll();
    if (!hasTransformation) return;
    XQDataTransformationInfo* record = new XQDataTransformationInfo;
    record->m_id = 1;
    record->m_name = XQString(L"Transformation Result");
    metaData->m_transformationInfos.Add(record);
}

bool DataSourceDirectory::visibilityResult() const
{
    ORV_UG_DIRECTORY_METADATA(false);
    return directoryHasSingleResult(metaData->m_visibilityInfos.GetSize(),
                                    "m_pimpl->xqMetaData()->GetVisibilityResults()->GetSize() < 2");
}

// Works like setTransformationResult(), except that the record is an ordinary result record and
// also gets an id string.
void DataSourceDirectory::setVisibilityResult(bool hasVisibility)
{
    ORV_UG_DIRECTORY_METADATA_VOID();
    metaData->m_visibilityInfos.RemoveAll();
    if (!hasVisibility) return;
    XQDataResultInfo* record = new XQDataResultInfo;
    record->m_id = 1;
    record->m_name = XQString(L"Visibility Result");
    record->m_idString = XQString(L"VISIBILITY_RESULT");
    metaData->m_visibilityInfos.Add(record);
}

#undef ORV_UG_DIRECTORY_METADATA
#undef ORV_UG_DIRECTORY_METADATA_VOID

} // namespace ug
} // namespace orv
