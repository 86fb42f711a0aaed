/*
 * Keeps the wrapper objects for states, geometries, results and element sets in step with the
 * data-model objects of an XQ database. Methods that add or remove a state or set change the
 * wrapper list and the database together, while the update methods rebuild wrappers after the
 * database itself has changed. During an update m_updating is set and the find methods answer from
 * temporary indexes; otherwise they search the state list. A lazily extended lookup maps state ids
 * to positions, so appending needs no notice but any other change of the state list must be
 * followed by stateListChanged().
 */
#include "OrvUnstructGrid/DataSource_p.h"

#include "OrvUnstructGrid/DataElementSet_p.h"
#include "OrvUnstructGrid/DataGeometry_p.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataPartDisplacement.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataPartVector.h"
#include "OrvUnstructGrid/DataResultGroup_p.h"
#include "OrvUnstructGrid/DataResultDisplacement_p.h"
#include "OrvUnstructGrid/DataResultSymmetricTensor_p.h"
#include "OrvUnstructGrid/DataResultVector_p.h"
#include "OrvUnstructGrid/DataResultScalar_p.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory_p.h"
#include "OrvUnstructGrid/DataState_p.h"
#include "OrvUnstructGrid/CustomResultGenerator.h"
#include "OrvUnstructGrid/Error.h"

#include "OrvCore/Constants.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfOutOfMemoryLog.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfTimer.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataInterface.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>

namespace orv {
namespace ug {

namespace {

zrf::Logger* sourceLogger()
{
    return ZRF_LOGGER("orv.comp.UnstructGrid");
}

// Widens [rangeMin, rangeMax] by the range (partRange) of each part of result that has one; no result: unchanged.
template <class Result, class Part>
void widenRangeByParts(const Result* result, bool (Part::*partRange)(double*, double*) const, double* rangeMin,
                       double* rangeMax)
{
    double partMin = 0.0;
    double partMax = 0.0;
    for (size_t p = 0; result && p < result->partCount(); ++p)
    {
        const Part* part = result->part(p);
        // A part without a range is skipped before the outputs are touched, so the possibly stale
        // values left in partMin and partMax from the previous part are not merged again.
        if (!part || !(part->*partRange)(&partMin, &partMax)) continue;
        *rangeMin = std::min(*rangeMin, partMin);
        *rangeMax = std::max(*rangeMax, partMax);
    }
}

} // namespace

DataSourcePrivate::DataSourcePrivate(int dataSourceId) : m_dataSourceId(dataSourceId)
{
}

DataSourcePrivate::~DataSourcePrivate()
{
    // The destructor body runs before the members are destroyed, so m_freedMemoryReturn is already
    // armed when the states, element sets and database reference are released.
    m_freedMemoryReturn.arm();
}

void DataSourcePrivate::setGeometryCount(size_t geometryCount)
{
    ZRF_ASSERT_RETURN(m_database.notNull());
    // The new directory is configured from the metadata before it replaces m_directory, so the
    // member does not refer to a half-configured one. The count stored with it is the one
    // addState() later demands of each state.
    PtrRef<DataSourceDirectory> directory = new DataSourceDirectory;
    DataSourceDirectoryPrivate::get(directory.get())->configure(m_database->GetMetaData(), geometryCount);
    m_geometryCount = geometryCount;
    m_directory = directory;
}

zrf::String DataSourcePrivate::openMemoryMessage(const Str& path)
{
    return zrf::String("Not enough memory to open '%1'").arg(zrf::String(path.toStdWString()));
}

void DataSourcePrivate::refuseOpenForMemory(zrf::Logger* (*logger)(), const zrf::String& message, const Str& path, Error* error)
{
    // The text is passed as a callable because building it allocates strings, which may fail again
    // at this point; it is run only if the log asks for it.
    zrf::OutOfMemoryLog::Error(logger, message, [&path] { return openMemoryMessage(path); });
    Error::safeSetErrorCode(error, Error::OUT_OF_MEMORY);
}

void DataSourcePrivate::extendStateLookup() const
{
    // The lookup covers a leading run of the state list and grows on demand. With 5 states covered
    // and 2 appended since, the loop below adds indices 5 and 6 only. The size test notices a list
    // that has shrunk, but not a state replaced in place, so whoever replaces or removes states
    // must call stateListChanged().
    const size_t covered = static_cast<size_t>(m_firstStateIndexOfId.GetCount());
    if (covered > m_stateIds.size() || covered > m_states.size() || covered != m_wrappedXqStates.size())
    {
        ZRF_ASSERT_MSG(false, "The state lookup missed a change of the state list");
        m_firstStateIndexOfId.Clear();
        m_wrappedXqStates.clear();
    }
    for (size_t i = m_wrappedXqStates.size(); i < m_stateIds.size() && i < m_states.size(); ++i)
    {
        m_firstStateIndexOfId.Add(m_stateIds[i]);
        // A null wrapper still gets an entry, which keeps positions here equal to positions in
        // m_states. updateStateLkObjects() reads such an entry as out of line.
        m_wrappedXqStates.push_back(m_states[i].isNull() ? nullptr : DataStatePrivate::get(m_states[i].get())->xqState());
    }
}

void DataSourcePrivate::stateListChanged()
{
    // Needed after any change of the state list other than appending, since positions behind the
    // change no longer hold. Zeroing m_inLineCount also makes the next updateStateLkObjects()
    // compare from the first state again.
    m_firstStateIndexOfId.Clear();
    m_wrappedXqStates.clear();
    m_inLineCount = 0;
}

size_t DataSourcePrivate::stateIndex(int stateId) const
{
    extendStateLookup();
    const int index = m_firstStateIndexOfId.Find(stateId);
    return index >= 0 ? static_cast<size_t>(index) : UNDEFINED_SIZE_T;
}

bool DataSourcePrivate::addState(DataState* state)
{
    ZRF_ASSERT_RETURN_VALUE(m_database.notNull(), false);
    ZRF_ASSERT_RETURN_VALUE(state, false);
    // The check comes before either list is touched, so a refused state leaves the wrappers and
    // the database as they were. resultRange() relies on the common count when it asks the reader
    // for one geometry after another.
    if (state->geometryCount() != m_geometryCount)
    {
        ZRF_ASSERT_MSG(state->geometryCount() == m_geometryCount,
                       "All states in a DataSource must have the same number of geometries");
        return false;
    }
    // Id, wrapper and database state are appended together so that all three lists keep the same
    // order. No stateListChanged() is needed, because extendStateLookup() picks up appended
    // entries.
    m_stateIds.push_back(state->id());
    m_states.emplace_back(state);
    m_database->GetStates().Add(DataStatePrivate::get(state)->xqState());
    return true;
}

void DataSourcePrivate::removeState(size_t index)
{
    ZRF_ASSERT_RETURN(index < m_states.size());
    // The id is read before the erase because the database entry is searched by id afterwards; its
    // position there may differ from index.
    const int stateId = m_stateIds[index];
    m_states.erase(m_states.begin() + static_cast<std::ptrdiff_t>(index));
    m_stateIds.erase(m_stateIds.begin() + static_cast<std::ptrdiff_t>(index));
    // Later states move down by one: with ids 10, 20, 30, removing index 1 moves 30 from position
    // 2 to 1, so the cached positions must go.
    stateListChanged();
    if (!m_database.p()) return;
    XQDataStateIPArray& xqStates = m_database->GetStates();
    const int xqIndex = xqStates.FindID(stateId);
    if (xqIndex >= 0) xqStates.RemoveAt(xqIndex);
}

bool DataSourcePrivate::databaseHoldsState(int stateId) const
{
    return m_database.notNull() && m_database->GetStateByID(stateId) != nullptr;
}

void DataSourcePrivate::removeStateOfFailedLoad(int stateId)
{
    // The wrapper and the database entry are removed separately, because a load that failed early
    // may have put the state in the database before it got a wrapper. An id unknown to the wrapper
    // list skips the first step only.
    const size_t index = stateIndex(stateId);
    if (index != UNDEFINED_SIZE_T) removeState(index);
    if (m_database.notNull()) m_database->GetStates().DeleteByID(stateId);
}

void DataSourcePrivate::removeAllStates()
{
    ZRF_ASSERT_RETURN(m_database.notNull());
    m_states.clear();
    m_stateIds.clear();
    stateListChanged();
    m_database->GetStates().RemoveAll();
}

bool DataSourcePrivate::setCountsAgree() const
{
    // Dereferences the database without a test, so callers must have checked it first, as the
    // element set methods here do.
    return m_dataElementSets.size() == static_cast<size_t>(m_database->GetSetManager()->GetNumSets());
}

void DataSourcePrivate::assertSetCountsAgree() const
{
    if (!setCountsAgree())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__,
                                        "m_dataElementSets.size() == (size_t)m_database->GetSetManager()->GetNumSets()",
                                        nullptr);
    }
}

size_t DataSourcePrivate::elementSetIndex(int setId) const
{
    for (size_t i = 0; i < m_dataElementSets.size(); ++i)
    {
        if (!m_dataElementSets[i].isNull() && m_dataElementSets[i]->id() == setId) return i;
    }
    return UNDEFINED_SIZE_T;
}

void DataSourcePrivate::addElementSet(DataElementSet* set)
{
    ZRF_ASSERT_RETURN(m_database.notNull());
    ZRF_ASSERT_RETURN(set);
    assertSetCountsAgree();
    // A set the manager refuses (its id is taken) stays out of the list too, so both keep equal counts.
    if (m_database->GetSetManager()->AddSet(DataElementSetPrivate::get(set)->xqSet()) < 0)
    {
        ZRF_ASSERT_MSG(false, "The set manager refused the element set: its id is taken");
        return;
    }
    m_dataElementSets.emplace_back(set);
}

void DataSourcePrivate::removeElementSet(const DataElementSet* set)
{
    ZRF_ASSERT_RETURN(m_database.notNull());
    ZRF_ASSERT_RETURN(set);
    assertSetCountsAgree();
    XQDataSetManager* manager = m_database->GetSetManager();
    // Both lists are searched by object identity, not by id. The database object is fetched first,
    // while the wrapper is sure to exist; erasing the wrapper below may release its last
    // reference, so set must not be dereferenced after that.
    const XQDataSet* xqSet = DataElementSetPrivate::get(set)->xqSet();
    for (int i = 0; i < manager->GetNumSets(); ++i)
    {
        if (manager->GetSet(i) == xqSet)
        {
            manager->DeleteSet(i);
            break;
        }
    }
    for (auto it = m_dataElementSets.begin(); it != m_dataElementSets.end(); ++it)
    {
        if (it->get() == set)
        {
            m_dataElementSets.erase(it);
            break;
        }
    }
    assertSetCountsAgree();
}

void DataSourcePrivate::removeAllElementSets()
{
    ZRF_ASSERT_RETURN(m_database.notNull());
    assertSetCountsAgree();
    m_dataElementSets.clear();
    m_database->GetSetManager()->SetNumSets(0);
}

XQResultID DataSourcePrivate::getXQResultID(XQFEMResultType type, int resultId) const
{
    if (!m_database.p()) return XQResultID();
    // A negative id is passed through with section -1, without a lookup or an error message.
    if (resultId < 0) return XQResultID(resultId, -1);
    const XQDatabaseMetaData* metaData = m_database->GetMetaData();
    const XQDataResultInfoINPArray* infos = metaData ? metaData->GetResults(type) : nullptr;
    for (int i = 0; infos && i < infos->GetSize(); ++i)
    {
        const XQDataResultInfo* info = (*infos)[i];
        if (!info || info->GetID() != resultId) continue;
        // The first section stands for the result: id 7 with sections 3 and 5 gives (7, 3), and
        // with no sections it gives (7, -1).
        return XQResultID(resultId, info->m_sectionIDs.GetNumItems() > 0 ? info->m_sectionIDs[0] : -1);
    }
    ZRF_LOG_ERROR(sourceLogger(), zrf::String("Result of type %1 with ID %2 did not have any corresponding result Info.")
                                      .arg(static_cast<int>(type))
                                      .arg(resultId));
    return XQResultID();
}

bool DataSourcePrivate::resultRange(XQFEMResultType type, int stateId, int resultId, double* min, double* max) const
{
    ZRF_ASSERT_RETURN_VALUE(min && max, false);
    const XQResultID xqResultId = getXQResultID(type, resultId);
    // The range starts inverted, so the first value replaces both ends: after a part with 2 to 5
    // it is exactly 2 to 5. If nothing is found it stays inverted, which the test after the loop
    // recognises.
    double rangeMin = std::numeric_limits<double>::max();
    double rangeMax = -std::numeric_limits<double>::max();
    const size_t index = stateIndex(stateId);
    const DataState* dataState = index != UNDEFINED_SIZE_T ? m_states[index].get() : nullptr;
    // Values of a wrapped state are used first; the reader further down is asked only when they
    // give no range.
    if (dataState && m_geometryCount > 0)
    {
        const DataStatePrivate* statePrivate = DataStatePrivate::get(dataState);
        for (size_t g = 0; g < statePrivate->geometryCount(); ++g)
        {
            const DataGeometry* geometry = statePrivate->geometry(g);
            const DataResultGroup* group = geometry ? statePrivate->results(geometry) : nullptr;
            if (!group) continue;
            if (type == XQ_RESTYPE_SCALAR)
            {
                widenRangeByParts(group->scalar(group->scalarIndex(resultId)), &DataPartScalar::valueRange, &rangeMin,
                                  &rangeMax);
            }
            else if (type == XQ_RESTYPE_VECTOR)
            {
                widenRangeByParts(group->vector(group->vectorIndex(resultId)), &DataPartVector::magnitudeRange,
                                  &rangeMin, &rangeMax);
            }
            else if (type == XQ_RESTYPE_DISPLACEMENT)
            {
                // Displacement results hold displaced positions, not offsets, so the node
                // coordinates are subtracted to get a length. A node at (1, 0, 0) displaced to (1,
                // 3, 4) has the offset (0, 3, 4) and the length 5.
                const DataResultDisplacement* displacement = group->displacement(group->displacementIndex(resultId));
                for (size_t p = 0; displacement && p < displacement->partCount(); ++p)
                {
                    const DataPartDisplacement* partRes = displacement->part(p);
                    const DataPart* part = geometry->part(p);
                    if (!partRes || !part || !part->nodes()) continue;
                    const size_t count = partRes->count();
                    if (part->nodes()->nodeCount() != count)
                    {
                        // Skipped: reading on would pass the end of one of the arrays.
                        ZRF_ASSERT(part->nodes()->nodeCount() == partRes->count());
                        continue;
                    }
                    const double* displaced = partRes->rawValuePointer();
                    const double* nodes = part->nodes()->rawNodesPointer();
                    // Coordinates lie as x, y, z triples in both arrays, so j steps by 3 up to
                    // three times the node count. This needs the equal counts checked above.
                    for (size_t j = 0; j < 3 * count; j += 3)
                    {
                        const double length = Vec3d(displaced[j] - nodes[j], displaced[j + 1] - nodes[j + 1],
                                                    displaced[j + 2] - nodes[j + 2]).length();
                        rangeMin = std::min(rangeMin, length);
                        rangeMax = std::max(rangeMax, length);
                    }
                }
            }
        }
    }
    // Passes only if the upper end is strictly above the lower one. A range still inverted, or one
    // with equal ends, goes on to the reader instead.
    if (rangeMax > rangeMin)
    {
        *min = rangeMin;
        *max = rangeMax;
        return true;
    }

    XQDataInterface* reader = m_database.p() ? const_cast<XQDatabase*>(m_database.p())->GetDataInterface() : nullptr;
    if (!reader) return false;
    XQRealMinMax merged;
    for (size_t g = 0; g < m_geometryCount; ++g)
    {
        XQRealMinMax geometryRange;
        // One geometry that cannot be read fails the whole call, and the caller's min and max stay
        // untouched, as on every false return.
        if (!reader->GetResultMinMax(type, xqResultId, static_cast<int>(g), stateId, &geometryRange)) return false;
        merged.Update(geometryRange);
    }
    // No geometry or no defined value: nothing to report.
    if (merged.GetMin() > merged.GetMax()) return false;
    *min = merged.GetMin();
    *max = merged.GetMax();
    return true;
}

int DataSourcePrivate::defaultDisplacementResultId() const
{
    if (!m_database.p() || !m_database->GetMetaData()) return -1;
    const XQDataResultInfoINPArray& infos = m_database->GetMetaData()->m_displacementInfos;
    for (int i = 0; i < infos.GetSize(); ++i)
    {
        const XQDataResultInfo* pResInfo = infos[i];
        ZRF_ASSERT(pResInfo);
        // The first result flagged as default wins. Without one the answer is -1, which
        // getXQResultID() accepts as a negative id without logging.
        if (pResInfo && pResInfo->m_isDefaultDisplacement) return pResInfo->GetID();
    }
    return -1;
}

DataGeometry* DataSourcePrivate::findDataGeometry(const XQDataFEMGeometry* xqGeometry) const
{
    // Outside an update, and for a geometry of a state updated alone that other states may wrap as well:
    // the first wrapper in state order.
    if (!m_updating || m_geometriesHeldOutside.count(xqGeometry) > 0)
    {
        for (const PtrRef<DataState>& state : m_states)
        {
            ZRF_ASSERT(!state.isNull());
            DataGeometry* geometry = state.isNull() ? nullptr : DataStatePrivate::get(state.get())->geometryFromXQGeometry(xqGeometry);
            if (geometry) return geometry;
        }
        // During an update a miss in the state list is not final: the wrapper may have been
        // registered by indexGeometry() and not be reachable through a state yet, so the index is
        // asked next.
        if (!m_updating) return nullptr;
    }
    refreshUpdateIndex();
    const auto it = m_geometryIndex.find(xqGeometry);
    return it != m_geometryIndex.end() ? it->second.get() : nullptr;
}

void DataSourcePrivate::indexGeometry(const XQDataFEMGeometry* xqGeometry, DataGeometry* geometry)
{
    // An existing entry is kept, so the first wrapper registered for a geometry stays the one that
    // is found. Outside an update nothing is recorded.
    if (m_updating) m_geometryIndex.emplace(xqGeometry, geometry);
}

ResultWrapperIndex* DataSourcePrivate::updateResultIndex()
{
    // Callers get null outside an update. The index they get otherwise is emptied when the update
    // ends, so the pointer must not be used for lookups beyond it.
    if (!m_updating) return nullptr;
    refreshUpdateIndex();
    return &m_resultIndex;
}

void DataSourcePrivate::refreshUpdateIndex() const
{
    // buildUpdateIndex() fills both indexes, so a stale result index causes the geometry index to
    // be rebuilt as well.
    if (m_resultIndex.isStale()) buildUpdateIndex();
}

namespace {

// Visits every result group of the states in state and geometry order until the visitor returns a wrapper.
template <class Wrapper, class Visitor>
Wrapper* firstInSourceGroups(const std::vector<PtrRef<DataState>>& states, Visitor visitor)
{
    for (const PtrRef<DataState>& state : states)
    {
        if (state.isNull()) continue;
        for (const PtrRef<DataResultGroup>& group : DataStatePrivate::get(state.get())->m_resultGroups)
        {
            if (group.isNull()) continue;
            if (Wrapper* wrapper = visitor(DataResultGroupPrivate::get(group.get()))) return wrapper;
        }
    }
    return nullptr;
}

} // namespace

DataResultScalar* DataSourcePrivate::findDataResultScalar(const XQDataScalarResult* xqResult) const
{
    // The four result lookups share this scheme. During an update the index answers alone, and a
    // miss there means that no wrapper is known; the slower walk through all result groups serves
    // calls outside an update.
    if (m_updating)
    {
        refreshUpdateIndex();
        return m_resultIndex.find(xqResult);
    }
    return firstInSourceGroups<DataResultScalar>(
        m_states, [xqResult](const DataResultGroupPrivate* group) { return group->findScalar(xqResult); });
}

DataResultVector* DataSourcePrivate::findDataResultVector(const XQDataVectorResult* xqResult) const
{
    if (m_updating)
    {
        refreshUpdateIndex();
        return m_resultIndex.find(xqResult);
    }
    return firstInSourceGroups<DataResultVector>(
        m_states, [xqResult](const DataResultGroupPrivate* group) { return group->findVector(xqResult); });
}

DataResultSymmetricTensor* DataSourcePrivate::findDataResultSymmetricTensor(const XQDataTensorResult* xqResult) const
{
    if (m_updating)
    {
        refreshUpdateIndex();
        return m_resultIndex.find(xqResult);
    }
    return firstInSourceGroups<DataResultSymmetricTensor>(
        m_states, [xqResult](const DataResultGroupPrivate* group) { return group->findSymmetricTensor(xqResult); });
}

DataResultDisplacement* DataSourcePrivate::findDataResultDisplacement(const XQDataDisplacements* xqResult) const
{
    if (m_updating)
    {
        refreshUpdateIndex();
        return m_resultIndex.find(xqResult);
    }
    return firstInSourceGroups<DataResultDisplacement>(
        m_states, [xqResult](const DataResultGroupPrivate* group) { return group->findDisplacement(xqResult); });
}

bool DataSourcePrivate::computeCustomResult(const DataSource* source, int stateId, const ResultInfo& info)
{
    const size_t stateIdx = stateIndex(stateId);
    // The state must already have a wrapper, because the generator writes its result into that
    // DataState. The arguments come from the result info itself.
    ZRF_ASSERT_RETURN_VALUE(stateIdx != orv::UNDEFINED_SIZE_T, false);
    DataState* dataState = m_states[stateIdx].get();
    ZRF_ASSERT_RETURN_VALUE(dataState, false);
    const CustomResultGenerator* generator = info.customResultGenerator();
    ZRF_ASSERT_RETURN_VALUE(generator, false);
    return generator->generate(source, info, info.customResultArguments(), dataState);
}

void DataSourcePrivate::updatePartInfoFromGeometry(size_t geometryIndex, const DataGeometry* geometry)
{
    XQDatabaseMetaData* xqMetaData = m_database.p() ? m_database->GetMetaData() : nullptr;
    ZRF_ASSERT_RETURN(xqMetaData);
    ZRF_ASSERT_RETURN(geometry);
    if (geometryIndex >= static_cast<size_t>(xqMetaData->m_femGeometryInfos.GetSize()))
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "geoIdx < (size_t)xqMetaData->GetGeometries()->GetSize()",
                                        nullptr);
        return;
    }
    XQDataFEMGeometryInfo* geoInfo = xqMetaData->m_femGeometryInfos[static_cast<int>(geometryIndex)];
    ZRF_ASSERT_RETURN(geoInfo);
    XQDataFEMPartInfoINPArray& partInfos = geoInfo->m_partInfos;
    // The array is captured by reference, so each new info goes straight into the database's
    // metadata, with a name made from the id, such as "Part Id: 5".
    const auto addPartInfo = [&partInfos](int partId) {
        XQDataFEMPartInfo* info = new XQDataFEMPartInfo;
        info->m_id = partId;
        info->m_name = XQString(("Part Id: " + std::to_string(partId)).c_str());
        partInfos.Add(info);
    };
    // Three cases follow. Without infos, each part gets one. With equal counts, ids are
    // overwritten by position and names are kept: infos 1, 2 and parts 4, 2 give ids 4, 2.
    // Otherwise infos are matched by id and only missing ones are added: infos 1, 2 and parts 1,
    // 2, 5 add 5, and no info is removed.
    const size_t partCount = geometry->partCount();
    if (partInfos.GetSize() == 0)
    {
        for (size_t p = 0; p < partCount; ++p)
        {
            if (const DataPart* part = geometry->part(p)) addPartInfo(part->partId());
        }
    }
    else if (static_cast<size_t>(partInfos.GetSize()) == partCount)
    {
        for (size_t p = 0; p < partCount; ++p)
        {
            const DataPart* part = geometry->part(p);
            ZRF_ASSERT(part);
            if (part && partInfos[static_cast<int>(p)]) partInfos[static_cast<int>(p)]->m_id = part->partId();
        }
    }
    else
    {
        for (size_t p = 0; p < partCount; ++p)
        {
            const DataPart* part = geometry->part(p);
            if (!part) continue;
            bool known = false;
            for (int i = 0; i < partInfos.GetSize() && !known; ++i) known = partInfos[i] && partInfos[i]->m_id == part->partId();
            if (!known) addPartInfo(part->partId());
        }
    }
}

void DataSourcePrivate::buildUpdateIndex() const
{
    m_resultIndex.clear();
    m_geometryIndex.clear();
    // An update of one state whose objects no other wrapper can wrap gathers that state alone.
    const bool one = m_indexedStateOnly != UNDEFINED_SIZE_T;
    // Capped at the list size. With m_indexedStateOnly at 4 the loop runs from 4 up to 5, thus
    // over that state alone; otherwise it runs over the whole list.
    const size_t end = one ? std::min(m_indexedStateOnly + 1, m_states.size()) : m_states.size();
    for (size_t s = one ? m_indexedStateOnly : 0; s < end; ++s)
    {
        const PtrRef<DataState>& state = m_states[s];
        if (state.isNull()) continue;
        for (const PtrRef<DataResultGroup>& group : DataStatePrivate::get(state.get())->m_resultGroups)
        {
            if (group.isNull()) continue;
            DataGeometry* geometry = group->geometry();
            // Going in state order and keeping existing entries gives the first wrapper in the
            // list precedence, the same answer as the search in findDataGeometry().
            if (geometry) m_geometryIndex.emplace(DataGeometryPrivate::get(geometry)->xqGeometry(), geometry);
            DataResultGroupPrivate::get(group.get())->addToIndex(&m_resultIndex);
        }
    }
}

void DataSourcePrivate::updateLkObjects(size_t frameIndex, int stateId)
{
    ZRF_ASSERT_RETURN(m_database.notNull());
    XQDataStateIPArray& xqStates = m_database->GetStates();
    const int xqStateCount = xqStates.GetSize();

    // An undefined frame index or a negative state id asks for a full update of all states;
    // otherwise only the one state is wrapped and appended.
    if (frameIndex == UNDEFINED_SIZE_T || stateId < 0)
    {
        zrf::Timer timer;
        // The list is rebuilt only if the counts differ or some wrapper does not hold the database
        // state at the same position. Even when all match, the contents of each state are still
        // updated below.
        bool needToUpdate = static_cast<size_t>(xqStateCount) != m_states.size();
        for (int i = 0; i < xqStateCount && !needToUpdate; ++i)
        {
            needToUpdate = m_states[static_cast<size_t>(i)].isNull() ||
                           DataStatePrivate::get(m_states[static_cast<size_t>(i)].get())->xqState() != xqStates[i];
        }
        if (needToUpdate)
        {
            std::vector<PtrRef<DataState>> states;
            std::vector<int> stateIds;
            states.reserve(static_cast<size_t>(xqStateCount));
            // First wrapper per state id, as stateIndex finds it.
            std::unordered_map<int, size_t> firstIndexOfId;
            // Runs backwards so that the lowest index is written last and stays. For ids 7, 8, 7
            // the entry for 7 is first 2 and then 0.
            for (size_t i = m_stateIds.size(); i-- > 0;) firstIndexOfId[m_stateIds[i]] = i;
            for (int i = 0; i < xqStateCount; ++i)
            {
                XQDataState* xqState = xqStates[i];
                if (!xqState)
                {
                    ZRF_ASSERT(xqState);
                    continue;
                }
                const auto existing = firstIndexOfId.find(xqState->GetID());
                PtrRef<DataState> state = existing != firstIndexOfId.end() ? m_states[existing->second] : PtrRef<DataState>();
                // A wrapper is reused only if it holds this very database object. If the database
                // has replaced the object under the same id, a new wrapper is made, so the old one
                // does not stand in for the new data.
                if (state.isNull() || DataStatePrivate::get(state.get())->xqState() != xqState)
                {
                    state = new DataState(xqState->GetID(), static_cast<size_t>(xqState->GetNumFEMModels()));
                    DataStatePrivate::get(state.get())->setXQState(xqState);
                }
                states.push_back(state);
                stateIds.push_back(xqState->GetID());
            }
            m_states.swap(states);
            m_stateIds.swap(stateIds);
            stateListChanged();
        }
        if (xqStateCount > 0)
        {
            // One index serves the whole pass, so objects shared between states find the wrapper
            // they already have instead of getting a second one. It is filled from the new list,
            // hence after the swap.
            buildUpdateIndex();
            m_updating = true;
            for (const PtrRef<DataState>& state : m_states)
            {
                ZRF_ASSERT(!state.isNull());
                if (!state.isNull()) DataStatePrivate::get(state.get())->updateLkObjects(this);
            }
            m_updating = false;
        }
        ZRF_LOG_DEBUG(sourceLogger(),
                      zrf::String("DataSourcePrivate::updateLkObjects(): Update DataState Time used: %1 (needToUpdateDataStateArr: %2)")
                          .arg(timer.time())
                          .arg(needToUpdate ? 1 : 0));
    }
    else
    {
        // Frame 0 starts the list anew and later frames append to it, so frames are expected to
        // arrive starting with 0.
        if (frameIndex == 0)
        {
            m_states.clear();
            m_stateIds.clear();
            stateListChanged();
        }
        XQDataState* xqState = xqStates.GetByID(stateId);
        if (xqState)
        {
            PtrRef<DataState> state = new DataState(stateId, static_cast<size_t>(xqState->GetNumFEMModels()));
            DataStatePrivate::get(state.get())->setXQState(xqState);
            // The new state is not in m_states yet, so the index holds the wrappers of the earlier
            // frames only, and objects shared with them can be found. The state joins the list
            // after its update.
            buildUpdateIndex();
            m_updating = true;
            DataStatePrivate::get(state.get())->updateLkObjects(this);
            m_updating = false;
            m_states.push_back(state);
            m_stateIds.push_back(stateId);
        }
        else
        {
            ZRF_ASSERT(xqState);
        }
    }
    m_resultIndex.clear();
    m_geometryIndex.clear();
    updateElementSets();
}

namespace {

using SourceHolderCounts = std::unordered_map<const XQRefCountClass*, int>;

// Counts, for each result of the models, the references the state's models and result wrappers hold.
template <class Wrapper, class XqOf>
void countSourceWrapperHolds(const std::vector<PtrRef<Wrapper>>& wrappers, XqOf xqOf, SourceHolderCounts* counts)
{
    for (const PtrRef<Wrapper>& wrapper : wrappers)
    {
        if (!wrapper.isNull()) ++(*counts)[xqOf(wrapper.get())];
    }
}

// True when every counted object has no reference beyond those counted.
bool sourceHoldsAreAllCounted(const SourceHolderCounts& counts)
{
    for (const auto& entry : counts)
    {
        // A null key gathers wrappers and models without an object and is passed over. A count
        // below refCount() means that someone outside the counted models and wrappers holds the
        // object too.
        if (entry.first && entry.first->refCount() != entry.second) return false;
    }
    return true;
}

} // namespace

void DataSourcePrivate::wrapSingleState(size_t index)
{
    // The index must be within the list and its wrapper must not be null; neither is tested here.
    DataStatePrivate* statePrivate = DataStatePrivate::get(m_states[index].get());
    const XQDataState* xqState = statePrivate->xqState();
    ZRF_ASSERT_RETURN(xqState);

    // Every wrapper holds a reference to its data-model object. An object whose references all come from
    // this state's models and wrappers is wrapped nowhere else, so the state's own wrappers are all the
    // full update's index would offer for it.
    SourceHolderCounts results;
    SourceHolderCounts geometries;
    for (int m = 0; m < xqState->GetNumFEMModels(); ++m)
    {
        const XQDataFEMModel* model = xqState->GetFEMModel(m);
        if (!model) continue;
        // Counted once per model, since each model holds its own reference: two models sharing a
        // geometry give 2.
        if (model->GetGeometry()) ++geometries[model->GetGeometry()];
        for (int i = 0; i < model->GetNumScalars(); ++i) ++results[model->GetScalar(i)];
        for (int i = 0; i < model->GetNumVectors(); ++i) ++results[model->GetVector(i)];
        for (int i = 0; i < model->GetNumTensors(); ++i) ++results[model->GetTensor(i)];
        for (int i = 0; i < model->GetNumDisplacements(); ++i) ++results[model->GetDisplacements(i)];
    }
    std::unordered_set<const DataGeometry*> geometryWrappers;
    for (const PtrRef<DataResultGroup>& group : statePrivate->m_resultGroups)
    {
        if (group.isNull()) continue;
        const DataGeometry* geometry = group->geometry();
        // Groups of one state may share a geometry wrapper, which holds one reference.
        if (geometry && geometryWrappers.insert(geometry).second) ++geometries[DataGeometryPrivate::get(const_cast<DataGeometry*>(geometry))->xqGeometry()];
        const DataResultGroupPrivate* groupPrivate = DataResultGroupPrivate::get(group.get());
        countSourceWrapperHolds(groupPrivate->m_scalars, [](const DataResultScalar* r) { return DataResultScalarPrivate::get(r)->xqScalarResult(); }, &results);
        countSourceWrapperHolds(groupPrivate->m_vectors, [](const DataResultVector* r) { return DataResultVectorPrivate::get(r)->xqVectorResult(); }, &results);
        countSourceWrapperHolds(groupPrivate->m_tensors, [](const DataResultSymmetricTensor* r) { return DataResultSymmetricTensorPrivate::get(r)->xqTensorResult(); }, &results);
        countSourceWrapperHolds(groupPrivate->m_displacements, [](const DataResultDisplacement* r) { return DataResultDisplacementPrivate::get(r)->xqDisplacements(); }, &results);
    }
    // A scalar held by one model and one wrapper is counted as 2. If its refCount() is also 2, it
    // has no other holder and this state's index is enough; at 3 it may be wrapped elsewhere, so
    // the whole source is indexed.
    m_indexedStateOnly = sourceHoldsAreAllCounted(results) ? index : UNDEFINED_SIZE_T;
    if (m_indexedStateOnly != UNDEFINED_SIZE_T)
    {
        // Geometries held elsewhere do not force the full index. They are noted instead, and
        // findDataGeometry() then searches the state list for just these. The downcast holds
        // because only geometries were put in this map.
        for (const auto& entry : geometries)
        {
            if (entry.first && entry.first->refCount() != entry.second)
                m_geometriesHeldOutside.insert(static_cast<const XQDataFEMGeometry*>(entry.first));
        }
    }

    buildUpdateIndex();
    m_updating = true;
    statePrivate->updateLkObjects(this);
    m_updating = false;
    // Must be reset, or the next buildUpdateIndex() would gather this one state even for a full
    // update.
    m_indexedStateOnly = UNDEFINED_SIZE_T;
    m_geometriesHeldOutside.clear();
    m_resultIndex.clear();
    m_geometryIndex.clear();
}

void DataSourcePrivate::updateStateLkObjects(int stateId)
{
    ZRF_ASSERT_RETURN(m_database.notNull());
    XQDataStateIPArray& xqStates = m_database->GetStates();
    const size_t xqStateCount = static_cast<size_t>(xqStates.GetSize());
    // The wrappers must match the database's states one by one; states the database appended are new. The
    // wrapped states are compared from the lookup's flat list, not through every wrapper, and those found in
    // line before are passed over while neither list has changed other than by appending.
    extendStateLookup();
    // The remembered count holds only for the same list object with an unchanged edit count. If
    // 100 states were compared before and only appends followed, the comparison below starts at
    // 100.
    if (m_inLineList != &xqStates || m_inLineEdits != xqStates.GetEditCount() || m_inLineCount > m_states.size())
    {
        m_inLineCount = 0;
    }
    // The database may have more states than there are wrappers, as the surplus is wrapped below,
    // but not fewer.
    bool inLine = xqStateCount >= m_states.size() && m_wrappedXqStates.size() == m_states.size();
    for (size_t i = m_inLineCount; i < m_states.size() && inLine; ++i)
    {
        inLine = m_wrappedXqStates[i] && m_wrappedXqStates[i] == xqStates[static_cast<int>(i)];
    }
    // The appended states are dereferenced without a test further down, so a null among them has
    // to lead to the full update.
    for (size_t i = m_states.size(); i < xqStateCount && inLine; ++i) inLine = xqStates[static_cast<int>(i)] != nullptr;
    if (!inLine)
    {
        m_inLineCount = 0;
        // These arguments select the full update, which refreshes the element sets too, so nothing
        // is left to do here.
        updateLkObjects(UNDEFINED_SIZE_T, -1);
        return;
    }
    m_inLineList = &xqStates;
    m_inLineEdits = xqStates.GetEditCount();
    m_inLineCount = m_states.size();

    std::vector<size_t> toWrap;
    // Looked up before new wrappers are appended, so a loaded state that is itself new is added
    // once, by the loop below. With 3 wrappers, 5 database states and the loaded state at index 1,
    // toWrap becomes 1, 3, 4.
    const size_t loaded = stateIndex(stateId);
    if (loaded != UNDEFINED_SIZE_T) toWrap.push_back(loaded);
    for (size_t i = m_states.size(); i < xqStateCount; ++i)
    {
        XQDataState* xqState = xqStates[static_cast<int>(i)];
        PtrRef<DataState> state = new DataState(xqState->GetID(), static_cast<size_t>(xqState->GetNumFEMModels()));
        DataStatePrivate::get(state.get())->setXQState(xqState);
        m_states.push_back(state);
        m_stateIds.push_back(xqState->GetID());
        toWrap.push_back(i);
    }
    // Runs after all wrappers are in the list, because wrapSingleState() works by index and may
    // need to index the whole source.
    for (size_t index : toWrap) wrapSingleState(index);
    updateElementSets();
}

void DataSourcePrivate::updateElementSets()
{
    // The database is not tested here; both callers have done so.
    XQDataSetManager* manager = m_database->GetSetManager();
    std::vector<PtrRef<DataElementSet>> sets;
    const int setCount = manager ? manager->GetNumSets() : 0;
    sets.reserve(static_cast<size_t>(setCount));
    for (int i = 0; i < setCount; ++i)
    {
        XQDataSet* xqSet = manager->GetSet(i);
        if (!xqSet)
        {
            ZRF_ASSERT(xqSet);
            continue;
        }
        const size_t existing = elementSetIndex(xqSet->GetID());
        PtrRef<DataElementSet> set = existing != UNDEFINED_SIZE_T ? m_dataElementSets[existing] : PtrRef<DataElementSet>();
        // As with states, a set's wrapper is kept only if it still holds the same database object,
        // so unchanged sets keep their wrapper identity across updates.
        if (set.isNull() || DataElementSetPrivate::get(set.get())->xqSet() != xqSet)
        {
            set = new DataElementSet(xqSet->GetID());
            DataElementSetPrivate::get(set.get())->setXQSet(xqSet);
        }
        sets.push_back(set);
    }
    // The new list follows the manager's order, and wrappers of sets the manager no longer has
    // drop out with the old list. The search above needs that old list intact, so the swap comes
    // last.
    m_dataElementSets.swap(sets);
}

DataSourcePrivate* DataSourcePrivate::get(DataSource* source)
{
    return source ? source->m_pimpl.get() : nullptr;
}

const DataSourcePrivate* DataSourcePrivate::get(const DataSource* source)
{
    return source ? source->m_pimpl.get() : nullptr;
}

} // namespace ug
} // namespace orv
