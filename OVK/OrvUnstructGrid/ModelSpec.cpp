/*
 * Holds the ids and flags that say what a grid model shows, and tests or prunes them against the
 * directory of the model's data source. The setters only write to the private object and look
 * nothing up, so a spec can be filled in before a data source is there. The consistency check
 * reads the metadata, logs the first mismatch that fails it and changes nothing, while the pruning
 * drops ids without a word. Both reach the source through the private object's model pointer.
 * Default results depend on the first listed state, so the state ids have to be set before them.
 */
#include "OrvUnstructGrid/ModelSpec.h"

#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/ModelSpec_p.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/SetInfo.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/UnstructGridModel_p.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace orv {
namespace ug {

namespace {

// The ids of the directory's states, gathered once for a check of a list of states: the check costs what the
// states listed cost, not the list times the directory.
std::unordered_set<int> modelSpecDirectoryStateIds(const DataSourceDirectory& directory)
{
    std::unordered_set<int> ids;
    for (int id : directory.stateIds()) ids.insert(id);
    return ids;
}

// Logs the failed part of the check, with its id or index when the message has %1.
void modelSpecLogCheckFailure(zrf::Logger* logger, const char* message, long long value)
{
    // The value arrives as long long so that state ids, part ids, geometry indices and counts can
    // share this one overload.
    ZRF_LOG_ERROR(logger, zrf::String(message).arg(zrf::String(std::to_string(value).c_str())));
}

void modelSpecLogCheckFailure(zrf::Logger* logger, const char* message)
{
    ZRF_LOG_ERROR(logger, zrf::String(message));
}

// The ids in their first order, each once: a result or set listed again shows nothing more, and a list as a
// file gives it is made so once here, not walked whole at every frame and click that shows it.
std::vector<int> modelSpecDistinctIds(const std::vector<int>& ids)
{
    std::vector<int> distinct;
    std::unordered_set<int> seen;
    for (int id : ids)
    {
        // The second member of what insert returns is true only for an id not met before, so 5, 3,
        // 5, 7, 3 becomes 5, 3, 7.
        if (seen.insert(id).second) distinct.push_back(id);
    }
    return distinct;
}

} // namespace

// ---- ModelSpecPrivate ----

void ModelSpecPrivate::clear()
{
    // The per-part fringes overrides and the model pointer are left as they are: the spec stays
    // attached to its model, and a part with an override still gets that id from
    // effectiveFringesResultId() after a clear.
    m_stateIds.clear();
    m_fringesResultId = -1;
    m_contourLinesResultId = -1;
    m_vectorResultIds.clear();
    m_displacementResultId = -1;
    m_transformationResult = false;
    m_visibleSetIds.clear();
    m_showComplementOfVisibleSets = false;
    m_visibilityResult = false;
    m_modeShapeAnimation.clear();
    m_modelColorSource = ModelSpec::NONE;
}

// Stops at the first failure, so the log names one problem at a time. Contour lines, displacement,
// visible sets and per-part overrides are not looked up here, so a true result says nothing about
// them.
bool ModelSpecPrivate::isConsistentWithDirectory() const
{
    if (!m_model) zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "m_model", nullptr);
    const DataSource* source = m_model ? m_model->dataSource() : nullptr;
    const XQDatabase* database = source ? source->internal_database() : nullptr;
    if (!database) zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "xqDatabase()", nullptr);
    const DataSourceDirectory* directory = source ? source->directory() : nullptr;
    // Each pointer was derived from the one before it, so past this line the model, source,
    // database, directory and metadata are all non-null and are used below without further tests.
    if (!database || !directory || !database->GetMetaData()) return false;
    const XQDatabaseMetaData* meta = database->GetMetaData();
    zrf::Logger* logger = m_model->logger();

    const std::unordered_set<int> directoryStateIds = modelSpecDirectoryStateIds(*directory);
    for (int stateId : m_stateIds)
    {
        if (directoryStateIds.count(stateId) == 0)
        {
            modelSpecLogCheckFailure(logger, "Data Source Directory has no StateInfo for state with id %1", stateId);
            return false;
        }
    }
    // Only -1 counts as no fringes; another negative id is looked up like any other. The vector
    // ids below differ, as every negative one is skipped.
    if (m_fringesResultId != -1 && !directory->findScalarResultInfo(m_fringesResultId).isValid())
    {
        modelSpecLogCheckFailure(logger, "Data Source Directory has no ResultInfo for the fringes result with id %1", m_fringesResultId);
        return false;
    }
    for (int vectorId : m_vectorResultIds)
    {
        if (vectorId >= 0 && !directory->findVectorResultInfo(vectorId).isValid())
        {
            modelSpecLogCheckFailure(logger, "Data Source Directory has no VectorInfo for vector result with id %1", vectorId);
            return false;
        }
    }
    // Parts are compared for the first state only, and a source without states skips this step and
    // can still pass.
    if (source->stateCount() > 0 && source->state(0))
    {
        const DataState* firstState = source->state(0);
        // The size is a signed int, so it is held at zero or above before the cast; a negative
        // value would turn into a huge size_t and defeat the loop bound.
        const size_t geometryInfoCount = static_cast<size_t>(std::max(0, meta->m_femGeometryInfos.GetSize()));
        // Bounded by both counts, because the index is used in the state and in the metadata
        // alike: with three geometries and two infos, only indices 0 and 1 are compared.
        for (size_t g = 0; g < firstState->geometryCount() && g < geometryInfoCount; ++g)
        {
            const DataGeometry* geometry = firstState->geometry(g);
            if (!geometry) continue;
            const XQDataFEMGeometryInfo* geometryInfo = meta->m_femGeometryInfos[static_cast<int>(g)];
            if (!geometryInfo)
            {
                modelSpecLogCheckFailure(logger, "Data Source Directory has no Geometry info for geometry index %1", static_cast<long long>(g));
                return false;
            }
            for (size_t p = 0; p < geometry->partCount(); ++p)
            {
                const DataPart* part = geometry->part(p);
                // Part infos are matched by part id, not by position, so the two lists may be in
                // different orders. Null parts are passed over.
                if (part && !geometryInfo->m_partInfos.GetByID(part->partId()))
                {
                    modelSpecLogCheckFailure(logger, "Data Source Directory has no PartInfo for part with id %1", part->partId());
                    return false;
                }
            }
        }
    }
    if (m_transformationResult)
    {
        // Zero fails the check. A count of 2 writes a log line, but the check goes on and can
        // still return true.
        const int count = meta->m_transformationInfos.GetSize();
        if (count < 1)
        {
            modelSpecLogCheckFailure(logger, "Data Source Directory has no Transformation Result registered");
            return false;
        }
        // More than one, which a file can hold: the update uses the first, as the directory does.
        if (count > 1) modelSpecLogCheckFailure(logger, "meta->GetTransformations()->GetSize() < 2: the metadata lists %1 results, the first is used", count);
    }
    if (m_visibilityResult)
    {
        const int count = meta->m_visibilityInfos.GetSize();
        if (count < 1)
        {
            modelSpecLogCheckFailure(logger, "Data Source Directory has no Visibility Result registered");
            return false;
        }
        // More than one, which a file can hold: the update uses the first, as the directory does.
        if (count > 1) modelSpecLogCheckFailure(logger, "meta->GetVisibilityResults()->GetSize() < 2: the metadata lists %1 results, the first is used", count);
    }
    return true;
}

// ---- ModelSpec ----

ModelSpec::ModelSpec() : m_pimpl(new ModelSpecPrivate)
{
}

ModelSpec::~ModelSpec()
{
}

std::vector<int> ModelSpec::stateIds() const
{
    return m_pimpl->m_stateIds;
}

void ModelSpec::setStateIds(const std::vector<int>& stateIds)
{
    // Stored as given, repeats included, since the list is the frame order; the vector and set
    // lists are reduced to distinct ids instead.
    m_pimpl->m_stateIds = stateIds;
}

void ModelSpec::setStateId(int stateId)
{
    // A negative id leaves the earlier list untouched, whereas setVectorResultId() and
    // setVisibleSetId() empty theirs.
    if (stateId < 0)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "stateId >= 0", "State ID must be zero or greater");
        return;
    }
    m_pimpl->m_stateIds.assign(1, stateId);
}

int ModelSpec::fringesResultId() const
{
    return m_pimpl->m_fringesResultId;
}

void ModelSpec::setFringesResultId(int resultId)
{
    m_pimpl->m_fringesResultId = resultId;
}

int ModelSpec::contourLinesResultId() const
{
    return m_pimpl->m_contourLinesResultId;
}

void ModelSpec::setContourLinesResultId(int resultId)
{
    m_pimpl->m_contourLinesResultId = resultId;
}

std::vector<int> ModelSpec::vectorResultIds() const
{
    return m_pimpl->m_vectorResultIds;
}

void ModelSpec::setVectorResultIds(const std::vector<int>& resultIds)
{
    // Negative ids survive this step; the consistency check passes over them.
    m_pimpl->m_vectorResultIds = modelSpecDistinctIds(resultIds);
}

void ModelSpec::setVectorResultId(int resultId)
{
    m_pimpl->m_vectorResultIds.clear();
    if (resultId >= 0) m_pimpl->m_vectorResultIds.push_back(resultId);
}

int ModelSpec::displacementResultId() const
{
    return m_pimpl->m_displacementResultId;
}

void ModelSpec::setDisplacementResultId(int resultId)
{
    m_pimpl->m_displacementResultId = resultId;
}

bool ModelSpec::transformationResult() const
{
    return m_pimpl->m_transformationResult;
}

void ModelSpec::setTransformationResult(bool apply)
{
    m_pimpl->m_transformationResult = apply;
}

std::vector<int> ModelSpec::visibleSetIds() const
{
    return m_pimpl->m_visibleSetIds;
}

void ModelSpec::setVisibleSetIds(const std::vector<int>& setIds)
{
    m_pimpl->m_visibleSetIds = modelSpecDistinctIds(setIds);
}

void ModelSpec::setVisibleSetId(int setId)
{
    m_pimpl->m_visibleSetIds.clear();
    if (setId >= 0) m_pimpl->m_visibleSetIds.push_back(setId);
}

bool ModelSpec::showComplementOfVisibleSets() const
{
    return m_pimpl->m_showComplementOfVisibleSets;
}

void ModelSpec::setShowComplementOfVisibleSets(bool showComplement)
{
    m_pimpl->m_showComplementOfVisibleSets = showComplement;
}

bool ModelSpec::visibilityResult() const
{
    return m_pimpl->m_visibilityResult;
}

void ModelSpec::setVisibilityResult(bool apply)
{
    m_pimpl->m_visibilityResult = apply;
}

ModelSpec::ModelColorSource ModelSpec::modelColorSource() const
{
    return m_pimpl->m_modelColorSource;
}

void ModelSpec::setModelColorSource(ModelColorSource source)
{
    m_pimpl->m_modelColorSource = source;
}

ModeShapeAnimation& ModelSpec::modeShapeAnimation()
{
    // A reference into the private object, not a copy: changes made through it alter this spec
    // directly, and it must not be used after the spec is destroyed.
    return m_pimpl->m_modeShapeAnimation;
}

const ModeShapeAnimation& ModelSpec::modeShapeAnimation() const
{
    return m_pimpl->m_modeShapeAnimation;
}

void ModelSpec::setOverridePartFringesResultId(size_t geometryIndex, int partId, int resultId)
{
    // The key pairs the geometry index with the part id, so equal part ids in two geometries keep
    // separate overrides. A second call for the same pair replaces the first id.
    m_pimpl->m_partFringesOverrides[std::make_pair(geometryIndex, partId)] = resultId;
}

int ModelSpec::overridePartFringesResultId(size_t geometryIndex, int partId) const
{
    const auto it = m_pimpl->m_partFringesOverrides.find(std::make_pair(geometryIndex, partId));
    // A return of -1 can mean no entry or a stored -1; effectiveFringesResultId() tells the two
    // apart.
    return it == m_pimpl->m_partFringesOverrides.end() ? -1 : it->second;
}

int ModelSpec::effectiveFringesResultId(size_t geometryIndex, int partId) const
{
    const auto it = m_pimpl->m_partFringesOverrides.find(std::make_pair(geometryIndex, partId));
    // The test is whether an entry exists, not what it holds. With fringes result 4 and an
    // override of -1 for part 7 of geometry 0, that part gets -1 and part 8 without an entry gets
    // 4.
    return it == m_pimpl->m_partFringesOverrides.end() ? m_pimpl->m_fringesResultId : it->second;
}

void ModelSpec::removeAllOverridePartFringesResultIds()
{
    m_pimpl->m_partFringesOverrides.clear();
}

std::map<std::pair<size_t, int>, int> ModelSpec::internal_partFringesResultIdMap() const
{
    return m_pimpl->m_partFringesOverrides;
}

std::vector<int> ModelSpec::allFringesResultIds() const
{
    std::vector<int> ids;
    if (m_pimpl->m_fringesResultId != -1) ids.push_back(m_pimpl->m_fringesResultId);
    for (const auto& entry : m_pimpl->m_partFringesOverrides)
    {
        if (entry.second != -1) ids.push_back(entry.second);
    }
    // unique() removes only neighbouring repeats, so the sort must come first. Fringes 5 with
    // overrides 9, 5 and -1 is collected as 5, 9, 5 and returned as 5, 9.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void ModelSpec::clear()
{
    m_pimpl->clear();
}

void ModelSpec::setDefaultResults()
{
    const DataSource* source = m_pimpl->m_model ? m_pimpl->m_model->dataSource() : nullptr;
    const DataSourceDirectory* directory = source ? source->directory() : nullptr;
    if (!directory) return;

    // Overwrites the flag in both directions: a directory without a transformation result turns it
    // off.
    m_pimpl->m_transformationResult = directory->transformationResult();
    const int displacementId = source->defaultDispacementResultId();
    // With no states listed, -1 is handed to the directory as the state id.
    const int firstStateId = m_pimpl->m_stateIds.empty() ? -1 : m_pimpl->m_stateIds.front();
    // When the source names no default, or the first state lacks it, the displacement id already
    // set is kept rather than reset to -1.
    if (displacementId >= 0 && directory->hasDisplacementResult(firstStateId, displacementId))
    {
        m_pimpl->m_displacementResultId = displacementId;
    }
    m_pimpl->m_visibilityResult = directory->visibilityResult();
}

void ModelSpec::removeInvalidSpecifications()
{
    if (!m_pimpl->m_model) zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "m_model", nullptr);
    const DataSource* source = m_pimpl->m_model ? m_pimpl->m_model->dataSource() : nullptr;
    const DataSourceDirectory* directory = source ? source->directory() : nullptr;
    if (!directory)
    {
        // With nothing to check against, no id can be confirmed, so they all go; the per-part
        // overrides stay, as in any clear.
        clear();
        return;
    }
    ModelSpecPrivate& spec = *m_pimpl;

    // The states are pruned before anything else, because the result tests below run over the
    // states that remain. Pruned later, an unknown state could cost the spec a result that the
    // real states all have.
    std::vector<int> states;
    const std::unordered_set<int> directoryStateIds = modelSpecDirectoryStateIds(*directory);
    for (int stateId : spec.m_stateIds)
    {
        if (directoryStateIds.count(stateId) != 0) states.push_back(stateId);
    }
    spec.m_stateIds = states;

    // Whether every remaining state has the result (a state listing no results has them all).
    auto allStatesHave = [&](bool (DataSourceDirectory::*has)(int, int) const, int resultId) {
        // With no states left the loop does not run and the answer is true, so the directory
        // lookup alone then decides whether a result is kept.
        for (int stateId : spec.m_stateIds)
        {
            if (!(directory->*has)(stateId, resultId)) return false;
        }
        return true;
    };

    std::vector<int> vectors;
    for (int vectorId : spec.m_vectorResultIds)
    {
        // The result must be known to the directory and present at every remaining state: with
        // states 1 and 2, a vector result found only at state 1 is dropped.
        if (directory->findVectorResultInfo(vectorId).isValid() && allStatesHave(&DataSourceDirectory::hasVectorResult, vectorId))
        {
            vectors.push_back(vectorId);
        }
    }
    spec.m_vectorResultIds = vectors;

    std::vector<int> sets;
    for (int setId : spec.m_visibleSetIds)
    {
        // Sets are looked up in the directory alone, without regard to the states.
        if (directory->findSetInfo(setId).isValid()) sets.push_back(setId);
    }
    spec.m_visibleSetIds = sets;

    // Looping over the addresses of the two members applies one test to both and writes the reset
    // straight back. An id that is already -1 ends as -1 whichever way the test goes.
    for (int* scalarId : {&spec.m_fringesResultId, &spec.m_contourLinesResultId})
    {
        if (!directory->findScalarResultInfo(*scalarId).isValid() || !allStatesHave(&DataSourceDirectory::hasScalarResult, *scalarId))
        {
            *scalarId = -1;
        }
    }
    if (!directory->findDisplacementResultInfo(spec.m_displacementResultId).isValid() ||
        !allStatesHave(&DataSourceDirectory::hasDisplacementResult, spec.m_displacementResultId))
    {
        spec.m_displacementResultId = -1;
    }
    // Can only switch the flag off; a flag that was false stays false even when the directory has
    // a transformation result.
    spec.m_transformationResult = spec.m_transformationResult && directory->transformationResult();
}

ModelSpecPrivate* ModelSpec::internal_private()
{
    // The spec keeps ownership, so the caller must not delete the pointer or hold it beyond the
    // spec's life.
    return m_pimpl.get();
}

const ModelSpecPrivate* ModelSpec::internal_private() const
{
    return m_pimpl.get();
}

} // namespace ug
} // namespace orv
