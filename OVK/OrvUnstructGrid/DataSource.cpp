/*
 * Gives access to the states, element sets and directory of a data source, checks that they fit
 * together and drives the computation of custom results. Most calls go straight to
 * DataSourcePrivate, which holds the data. The directory is the reference for the rest: validation
 * compares each state with it, and custom results are looked up in it. For a computation, the base
 * dependencies are loaded first, then the requested custom results are computed one at a time
 * until one fails.
 */
#include "OrvUnstructGrid/DataSource.h"

#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceDirectory_p.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/Constants.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"

#include <utility>

namespace orv {
namespace ug {

DataSource::DataSource(int dataSourceId) : m_pimpl(new DataSourcePrivate(dataSourceId))
{
}

DataSource::~DataSource()
{
}

void DataSource::internal_wasAssignedToModel(UnstructGridModel* /*model*/)
{
}

int DataSource::id() const
{
    return m_pimpl->dataSourceId();
}

size_t DataSource::stateCount() const
{
    return m_pimpl->stateCount();
}

// A caller must compare the returned index with stateCount() before using it, as currentState does
// for an id that is not found.
size_t DataSource::stateIndex(int stateId) const
{
    return m_pimpl->stateIndex(stateId);
}

// An index out of range is reported as a failed assert, so callers that merely probe should check
// the index beforehand.
DataState* DataSource::state(size_t index)
{
    if (index >= stateCount())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "stateIndex < stateCount()", "Invalid index");
        return nullptr;
    }
    return m_pimpl->state(index);
}

const DataState* DataSource::state(size_t index) const
{
    // Casting away const to reuse the other overload keeps the index check in one place; the state
    // is handed back as const.
    return const_cast<DataSource*>(this)->state(index);
}

// Having no current state is a normal outcome here: a null model, a negative state id or an id
// without a state gives null without an assert.
DataState* DataSource::currentState(const UnstructGridModel* model)
{
    const int stateId = model ? model->currentStateId() : -1;
    if (stateId < 0) return nullptr;
    const size_t index = stateIndex(stateId);
    return index < stateCount() ? m_pimpl->state(index) : nullptr;
}

const DataState* DataSource::currentState(const UnstructGridModel* model) const
{
    return const_cast<DataSource*>(this)->currentState(model);
}

size_t DataSource::geometryCountPerState() const
{
    return m_pimpl->geometryCount();
}

DataSourceDirectory* DataSource::directory()
{
    return m_pimpl->directory();
}

const DataSourceDirectory* DataSource::directory() const
{
    return m_pimpl->directory();
}

// Stops at the first mismatch and writes the message only then, so on success the caller's string
// keeps its old content. A source without states passes, as there is nothing to compare.
bool DataSource::isDataSourceValid(Str* message) const
{
    const auto fail = [message](const char* text) {
        if (message) *message = Str(text);
        return false;
    };
    const DataSourceDirectory* dir = m_pimpl->directory();
    for (size_t i = 0; i < m_pimpl->stateCount(); ++i)
    {
        const DataState* dataState = m_pimpl->state(i);
        if (!dataState) return fail("NULL state in DataSource is not allowed");
        // A missing directory is reported with the same message as a differing geometry count.
        // From here on dir is not null.
        if (!dir || dataState->geometryCount() != dir->geometryCountPerState())
            return fail("Geometry count in DataState does not match meta data");
        for (size_t g = 0; g < dataState->geometryCount(); ++g)
        {
            const DataGeometry* geometry = dataState->geometry(g);
            if (!geometry) return fail("NULL DataGeometry in DataState's are not allowed");
            const std::vector<int> partIds = dir->partIds(g);
            // The counts must agree before the loop below, which indexes partIds with the part
            // index of the geometry.
            if (partIds.size() != geometry->partCount())
                return fail("Part count in DataGeometry does not match corresponding meta data");
            for (size_t p = 0; p < geometry->partCount(); ++p)
            {
                const DataPart* part = geometry->part(p);
                // Null parts are accepted and skipped. With partIds of {3, 7}, part 0 must have id
                // 3, and part 1 must have id 7 or be null.
                if (part && part->partId() != partIds[p])
                    return fail("DataPart ID does not match the PartInfo.id() in the meta data at the corresponding index");
            }
        }
    }
    return true;
}

size_t DataSource::elementSetCount() const
{
    return m_pimpl->m_dataElementSets.size();
}

// Unlike state(), an index out of range gives null here without an assert.
DataElementSet* DataSource::elementSet(size_t index)
{
    return index < m_pimpl->m_dataElementSets.size() ? m_pimpl->m_dataElementSets[index].get() : nullptr;
}

const DataElementSet* DataSource::elementSet(size_t index) const
{
    return index < m_pimpl->m_dataElementSets.size() ? m_pimpl->m_dataElementSets[index].get() : nullptr;
}

size_t DataSource::elementSetIndex(int setId) const
{
    return m_pimpl->elementSetIndex(setId);
}

void DataSource::addElementSet(DataElementSet* set)
{
    m_pimpl->addElementSet(set);
}

void DataSource::removeElementSet(const DataElementSet* set)
{
    m_pimpl->removeElementSet(set);
}

void DataSource::removeAllElementSets()
{
    m_pimpl->removeAllElementSets();
}

namespace {

using SourceResultKey = std::pair<int, int>;

// Appends to the info's own arguments the expansion of every custom one, walking the list as it grows.
std::vector<ResultInfo> expandCustomArguments(const DataSourceDirectory* dir, const ResultInfo& info,
                                              std::vector<SourceResultKey>* path)
{
    // The info's direct arguments stay at the front in their own order; expansions are appended
    // behind them.
    std::vector<ResultInfo> arguments = info.customResultArguments();
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const ResultInfo found = dir->findResultInfo(arguments[i].type(), arguments[i].id());
        if (!found.isCustom()) continue;
        // Type and id together identify a result, so a scalar and a vector with the same id are
        // not mistaken for each other.
        const SourceResultKey key(static_cast<int>(found.type()), found.id());
        bool onPath = false;
        for (const SourceResultKey& entry : *path) onPath = onPath || entry == key;
        if (onPath)
        {
            ZRF_LOG_ERROR(ZRF_LOGGER("orv.comp.UnstructGrid"),
                          zrf::String("Custom result of type %1 with ID %2 depends on itself; not expanded again")
                              .arg(key.first)
                              .arg(key.second));
            // The argument itself stays in the list; only its expansion is left out.
            continue;
        }
        // The path holds just the chain of expansions in progress. The key is removed afterwards,
        // so a result used by two separate arguments does not count as depending on itself.
        path->push_back(key);
        const std::vector<ResultInfo> inner = expandCustomArguments(dir, found, path);
        path->pop_back();
        arguments.insert(arguments.end(), inner.begin(), inner.end());
    }
    return arguments;
}

} // namespace

// The dependencies must be loaded before the first generator runs. False means that loading
// failed, that there is no directory or that one computation failed; results computed before the
// failure are not undone.
bool DataSource::computeCustomResults(int stateId, const DataStateSpec& spec)
{
    if (!loadCustomResultBaseDependencies(stateId, spec)) return false;
    const DataSourceDirectory* dir = m_pimpl->directory();
    ZRF_ASSERT_RETURN_VALUE(dir, false);
    // Whether a result is custom is asked of the directory itself: a result's info is made only for custom ones.
    const DataSourceDirectoryPrivate* listed = DataSourceDirectoryPrivate::get(dir);
    // The order of this table is the order of computation: scalars, vectors, symmetric tensors,
    // then displacements, each in the order of the ids in the spec.
    const std::pair<ResultType, std::vector<int>> requested[] = {{SCALAR, spec.scalarResultIds()},
                                                                 {VECTOR, spec.vectorResultIds()},
                                                                 {SYMMETRIC_TENSOR, spec.symmetricTensorResultIds()},
                                                                 {DISPLACEMENT, spec.displacementResultIds()}};
    for (const auto& kind : requested)
    {
        for (int id : kind.second)
        {
            // An id the directory does not list (a stored case may name a result the file lacks) has no
            // generator; the dependency step has logged it. Only a custom result's info is made.
            if (!listed->isCustomResult(kind.first, id)) continue;
            const ResultInfo info = dir->findResultInfo(kind.first, id);
            if (info.isCustom() && !computeCustomResult(stateId, info)) return false;
        }
    }
    return true;
}

bool DataSource::computeCustomResult(int stateId, const ResultInfo& info)
{
    ZRF_ASSERT_RETURN_VALUE(info.isValid(), false);
    return m_pimpl->computeCustomResult(this, stateId, info);
}

// The state id is unused, so the answer is the same for each state. Without a directory nothing
// can be looked up, and only the direct arguments are returned.
std::vector<ResultInfo> DataSource::customResultArguments(int /*stateId*/, const ResultInfo& info) const
{
    const DataSourceDirectory* dir = m_pimpl->directory();
    if (!dir) return info.customResultArguments();
    // The path starts with the requested result, so an argument that names it again is logged and
    // not expanded.
    std::vector<SourceResultKey> path{SourceResultKey(static_cast<int>(info.type()), info.id())};
    return expandCustomArguments(dir, info, &path);
}

int DataSource::defaultDispacementResultId() const
{
    return m_pimpl->defaultDisplacementResultId();
}

XQDatabase* DataSource::internal_database()
{
    return m_pimpl->database();
}

const XQDatabase* DataSource::internal_database() const
{
    return m_pimpl->database();
}

void DataSource::internal_setDatabase(XQDatabase* database)
{
    m_pimpl->setDatabase(database);
}

void DataSource::internal_setGeometryCount(size_t geometryCount)
{
    m_pimpl->setGeometryCount(geometryCount);
}

} // namespace ug
} // namespace orv
