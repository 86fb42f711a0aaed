// XQDatabase: loading states (AddState, AddStates).

#include "LibUnstructGrid/Data/XQDatabase.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfOutOfMemoryLog.h"
#include "LibCore/zrfTimer.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataInterface.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Derived/XQResultCalculator.h"
#include "LibUnstructGrid/Derived/XQResultCalculatorManager.h"
#include "LibUnstructGrid/Data/XQDataDisplacements.h"
#include "LibUnstructGrid/Data/XQDataElementResult.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataTensorResult.h"
#include "LibUnstructGrid/Data/XQDataTransformations.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQDataVisibilityResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <vector>

namespace {

// A progress sub-range that is closed on every way out of the scope.
class ProgressSubRange
{
public:
    // The constructor opens the range and keeps the one it replaced. The destructor hands that
    // back, so nested ranges unwind in reverse order even when a reader call throws.
    ProgressSubRange(XQProgress* progress, int from, int to)
        : m_progress(progress), m_previous(XQProgress::SafeStartSubRange(progress, from, to))
    {
    }
    ~ProgressSubRange() { XQProgress::SafeEndSubRange(m_progress, m_previous); }
    // Copying is barred because two copies would each end the same sub-range.
    ProgressSubRange(const ProgressSubRange&) = delete;
    ProgressSubRange& operator=(const ProgressSubRange&) = delete;

private:
    XQProgress* m_progress;
    // The range that was current before this one opened, needed to close it again.
    XQIntRange m_previous;
};

// A null list means that kind was not requested and counts as 0 entries. LoadState adds these
// counts up to share out the progress.
int CountEntries(const XQResultIDArray* ids)
{
    return ids ? ids->GetNumItems() : 0;
}

int CountEntries(const XQIntArray* ids)
{
    return ids ? ids->GetNumItems() : 0;
}

// Whether the list is empty (meaning every model) or holds the model.
bool ModelListed(const XQIntArray& femModelIDs, int femModelID)
{
    // With the list {2, 5}, model 5 is found at index 1 and accepted, while model 3 gives a
    // negative index and is refused. An empty list accepts both.
    return femModelIDs.GetNumItems() == 0 || femModelIDs.Find(femModelID, 0, true) >= 0;
}

zrf::String ToString(const XQString& text)
{
    return XQZrfConvertApi::toString(text);
}

} // namespace

// Loads the requested results of one FEM model of one state, entry by entry, each loaded result in its own
// progress sub-range of `step` percent from `start`.
class XQDatabase::StateLoader
{
public:
    // Nothing here is owned. The loader keeps references into the database and the caller's timer,
    // and a plain pointer to the model, so it must not outlive the loop pass of LoadState that
    // creates it. The database needs a data interface by now, since the pointer is dereferenced
    // here; LoadState returns early without one.
    StateLoader(XQDatabase& db, int stateID, XQDataFEMModel* model, bool force, XQProgress* progress, XQError* error,
                zrf::Timer& timer)
        : m_db(db), m_reader(*db.m_dataInterface), m_metaData(*db.m_metaData), m_stateID(stateID), m_model(model),
          m_force(force), m_progress(progress), m_error(error), m_timer(timer)
    {
    }

    // Must be called before the first Load method, because the initial step of 0 gives every read
    // an empty progress range.
    void SetProgressBudget(int start, int step)
    {
        m_start = start;
        m_step = step;
    }

    // The Load methods share one contract. A null list loads nothing, negative IDs are skipped,
    // and an ID without a metadata record fails the load. A result enters the model only after it
    // has been read and checked, so on failure the model keeps the object it already had. They
    // return false at the first failure, and entries loaded before it stay in the model.
    bool LoadScalars(const XQResultIDArray* ids);
    bool LoadVectors(const XQResultIDArray* ids);
    bool LoadTensors(const XQResultIDArray* ids);
    bool LoadDisplacements(const XQIntArray* ids);
    bool LoadTransformations(const XQIntArray* ids);
    bool LoadVisibility(const XQIntArray* ids);
    bool LoadElementResults(const XQResultIDArray* ids);

private:
    // Logs the section errors; false when the section may not be asked for.
    bool CheckSection(const XQDataResultInfo& info, int sectionID) const;
    // Whether an existing result must be read again (force, or stale for the kinds with a stale check;
    // a stale flag is taken off as the result is reloaded). A missing result is always read.
    bool MustLoad(XQRefCountClass* existing, bool staleCheck);
    // The request for a result of the current model and state.
    XQFEMResultSpec MakeSpec(int resultID, int sectionID) const;
    // Runs a reader call in the next progress sub-range; advances the range when it succeeds.
    template <class CALL>
    bool Read(CALL call)
    {
        // The inner scope closes the sub-range before the start moves on. With start 50 and step
        // 12, the first read covers 50 to 62 and the next 62 to 74. Entries that are skipped never
        // come here, so they use up no progress and the last read may end well short of 100.
        bool ok = false;
        {
            ProgressSubRange range(m_progress, m_start, m_start + m_step);
            ok = call();
        }
        if (ok) {
            m_start += m_step;
        }
        return ok;
    }
    void LogLoaded(const char* line, const XQString& name) const
    {
        ZRF_LOG_INFO(m_db.m_logger, zrf::String(line).arg(ToString(name)));
    }
    void LogLoadTime() const { ZRF_LOG_INFO(m_db.m_logger, zrf::String("Load time %2").arg(m_timer.lapTime())); }
    void LogError(const zrf::String& text) const { ZRF_LOG_ERROR(m_db.m_logger, text); }
    // Refuses a result whose value, node or matrix counts do not fit the model's geometry.
    template <class RESULT>
    bool MatchesGeometry(const RESULT& result, const char* kind, int resultID) const
    {
        // The comparison uses the geometry the model holds now, so LoadState has to set the
        // geometry before any result is loaded.
        if (result.MatchesGeometry(m_model->GetGeometry())) {
            return true;
        }
        LogError(zrf::String("The %1 with ID %2 does not match the geometry of state ID: %3")
                     .arg(zrf::String(kind))
                     .arg(resultID)
                     .arg(m_stateID));
        return false;
    }

    // Drops the part visibilities whose byte count is not the part's element count (and the parts beyond the
    // geometry), so that every element of those parts stays visible; the rest of the result is kept.
    void IgnoreMismatchedVisibility(XQDataVisibilityResult* result, int resultID) const
    {
        // A model without a geometry counts as having 0 parts, so each part of a mismatched result
        // is then cut off by the final resize.
        const XQDataFEMGeometry* geometry = m_model->GetGeometry();
        const int numParts = geometry ? geometry->GetNumParts() : 0;
        if (result->MatchesGeometry(geometry)) {
            return;
        }
        ZRF_LOG_WARNING(m_db.m_logger, zrf::String("The visibility result with ID %1 does not match the geometry of "
                                                   "state ID: %2; its mismatched parts are ignored.")
                                           .arg(resultID)
                                           .arg(m_stateID));
        // The loop stops at the shorter of the two part lists, so both part indices stay in range.
        // It cannot run with a null geometry, because numParts is 0 then.
        for (int p = 0; p < std::min(numParts, result->GetNumParts()); ++p) {
            const XQDataPartVisibilityResult* part = result->GetPart(p);
            const XQDataFEMPart* geometryPart = geometry->GetPart(p);
            // A part without visibility bytes counts as 0 and is kept if the geometry has that
            // part. For a part of 100 elements, 80 bytes would be dropped, while 100 bytes or none
            // would stay.
            const int count = part && part->GetVisibility() ? part->GetVisibility()->GetNumItems() : 0;
            if (part && (!geometryPart || (count != 0 && count != geometryPart->GetNumElements()))) {
                result->SetPart(p, nullptr);
            }
        }
        // Only surplus parts are removed. A result of 5 parts on a geometry of 3 is cut to 3, but
        // a result of 2 parts stays at 2.
        if (result->GetNumParts() > numParts) {
            result->SetNumParts(numParts);
        }
    }

    XQDatabase& m_db;
    XQDataInterface& m_reader;
    XQDatabaseMetaData& m_metaData;
    int m_stateID;
    // The model being filled; its current geometry goes into each request and each count check.
    XQDataFEMModel* m_model;
    bool m_force;
    XQProgress* m_progress;
    XQError* m_error;
    zrf::Timer& m_timer;
    // Percent at which the next read starts; Read moves it forward by the step after each success.
    int m_start = 5;
    // Percent given to each read, the same for all kinds of result.
    int m_step = 0;
};

bool XQDatabase::StateLoader::CheckSection(const XQDataResultInfo& info, int sectionID) const
{
    // A result without sections can only be asked for with section -1. Section 2 on such a result
    // is refused, and so is -1 on a result that lists sections, unless -1 is itself in the list.
    if (info.m_sectionIDs.GetNumItems() == 0) {
        if (sectionID != -1) {
            LogError(zrf::String("Section %1 specified for results with no section information: \"%2\"")
                         .arg(sectionID)
                         .arg(ToString(info.m_name)));
            return false;
        }
        return true;
    }
    if (info.m_sectionIDs.Find(sectionID, 0, true) >= 0) {
        return true;
    }
    // Both cases below fail; the lookup only picks the message. A section known to the database
    // but not offered by this result is reported by name, an unknown one by its number.
    if (const XQDataResultSectionInfo* section = m_metaData.m_resultSectionInfos.GetByID(sectionID)) {
        LogError(zrf::String("Section \"%1\" not available for result \"%2\"")
                     .arg(ToString(section->m_name))
                     .arg(ToString(info.m_name)));
    } else {
        LogError(zrf::String("Illegal result section specified: %1").arg(sectionID));
    }
    return false;
}

bool XQDatabase::StateLoader::MustLoad(XQRefCountClass* existing, bool staleCheck)
{
    if (!existing) {
        return true;
    }
    // The flag is taken before force is looked at. Written as one expression with force first, a
    // forced reload would skip the call and leave the old object flagged.
    const bool stale = staleCheck && m_db.TakeStale(existing);
    return m_force || stale;
}

// Kinds without sections pass -1 as the section. The geometry comes from the model, so the reader
// gets the same object that the result is checked against afterwards.
XQFEMResultSpec XQDatabase::StateLoader::MakeSpec(int resultID, int sectionID) const
{
    XQFEMResultSpec spec;
    spec.SetFEMGeometry(m_model->GetGeometry());
    spec.m_stateID = m_stateID;
    spec.m_femModelID = m_model->GetID();
    spec.m_resultID = resultID;
    spec.m_sectionID = sectionID;
    return spec;
}

bool XQDatabase::StateLoader::LoadScalars(const XQResultIDArray* ids)
{
    for (int i = 0; ids && i < ids->GetNumItems(); ++i) {
        // The ID is a pair of result and section, so two sections of one scalar are separate
        // entries in the model and are loaded and replaced independently.
        const XQResultID id = ids->Get(i);
        if (id.GetResultID() < 0) {
            continue;
        }
        const XQDataResultInfo* info = m_metaData.m_scalarInfos.GetByID(id.GetResultID());
        if (!info) {
            LogError(zrf::String("Could not find meta data for scalar result with ID: %1").arg(id.GetResultID()));
            return false;
        }
        // The section is checked before the model list, so a wrong section fails the load even for
        // a result that does not belong to this model.
        if (!CheckSection(*info, id.GetSectionID())) {
            return false;
        }
        // MustLoad comes last on purpose, because it takes the stale flag off. The earlier tests
        // stop the chain first for a result that will not be read here, and its flag survives.
        // Scalars also have a load-with-state switch, and one that is off is passed over without
        // an error.
        if (!ModelListed(info->m_femModelIDs, m_model->GetID()) || !info->m_loadWithState ||
            !MustLoad(m_model->GetScalarByID(id), true)) {
            continue;
        }
        // The local reference owns the new object, so each early return below releases it without
        // touching the model.
        zrf::ref<XQDataScalarResult> result(new XQDataScalarResult);
        const XQFEMResultSpec spec = MakeSpec(id.GetResultID(), id.GetSectionID());
        if (!Read([&] { return m_reader.GetScalar(spec, result.p(), m_progress, m_error); })) {
            LogError(zrf::String("Error getting scalar result"));
            return false;
        }
        if (!MatchesGeometry(*result, "scalar result", id.GetResultID())) {
            return false;
        }
        // Averaging needs the geometry and the final values, so it runs after the count check and
        // before the result becomes visible in the model.
        if (m_reader.GetComputeNodeAverage()) {
            result->ComputeNodeAverage(m_model->GetGeometry());
        }
        // The requested pair replaces whatever ID the reader may have set. The old entry is
        // deleted before the new one is added, which keeps a single result for the pair.
        result->SetID(id);
        m_model->DeleteScalarByID(id);
        m_model->AddScalar(result.p());
        LogLoaded("Scalar result %1", info->m_name);
        LogLoadTime();
    }
    return true;
}

bool XQDatabase::StateLoader::LoadVectors(const XQResultIDArray* ids)
{
    for (int i = 0; ids && i < ids->GetNumItems(); ++i) {
        const XQResultID id = ids->Get(i);
        if (id.GetResultID() < 0) {
            continue;
        }
        const XQDataResultInfo* info = m_metaData.m_vectorInfos.GetByID(id.GetResultID());
        if (!info) {
            LogError(zrf::String("Could not find meta data for vector result with ID: %1").arg(id.GetResultID()));
            return false;
        }
        if (!CheckSection(*info, id.GetSectionID())) {
            return false;
        }
        // Vectors have no load-with-state test, so a listed vector is read whenever it is missing,
        // forced or stale.
        if (!ModelListed(info->m_femModelIDs, m_model->GetID()) || !MustLoad(m_model->GetVectorByID(id), true)) {
            continue;
        }
        zrf::ref<XQDataVectorResult> result(new XQDataVectorResult);
        const XQFEMResultSpec spec = MakeSpec(id.GetResultID(), id.GetSectionID());
        if (!Read([&] { return m_reader.GetVector(spec, result.p(), m_progress, m_error); })) {
            LogError(zrf::String("Error getting vector result"));
            return false;
        }
        if (!MatchesGeometry(*result, "vector result", id.GetResultID())) {
            return false;
        }
        // Node averages are made for scalars and vectors at load time; the tensor loader has no
        // such step.
        if (m_reader.GetComputeNodeAverage()) {
            result->ComputeNodeAverage(m_model->GetGeometry());
        }
        result->SetID(id);
        m_model->DeleteVectorByID(id);
        m_model->AddVector(result.p());
        LogLoaded("Vector result %1", info->m_name);
        LogLoadTime();
    }
    return true;
}

bool XQDatabase::StateLoader::LoadTensors(const XQResultIDArray* ids)
{
    for (int i = 0; ids && i < ids->GetNumItems(); ++i) {
        const XQResultID id = ids->Get(i);
        if (id.GetResultID() < 0) {
            continue;
        }
        const XQDataResultInfo* info = m_metaData.m_tensorInfos.GetByID(id.GetResultID());
        if (!info) {
            LogError(zrf::String("Could not find meta data for tensor result with ID: %1").arg(id.GetResultID()));
            return false;
        }
        // As for scalars, an unavailable section ends the whole load and is not just skipped.
        if (!CheckSection(*info, id.GetSectionID())) {
            return false;
        }
        if (!ModelListed(info->m_femModelIDs, m_model->GetID()) || !MustLoad(m_model->GetTensorByID(id), true)) {
            continue;
        }
        zrf::ref<XQDataTensorResult> result(new XQDataTensorResult);
        const XQFEMResultSpec spec = MakeSpec(id.GetResultID(), id.GetSectionID());
        if (!Read([&] { return m_reader.GetTensor(spec, result.p(), m_progress, m_error); })) {
            LogError(zrf::String("Error getting tensor result"));
            return false;
        }
        if (!MatchesGeometry(*result, "tensor result", id.GetResultID())) {
            return false;
        }
        // The new tensor takes over the requested result and section, so the lookup by that pair
        // finds it on the next load and can skip the read.
        result->SetID(id);
        m_model->DeleteTensorByID(id);
        m_model->AddTensor(result.p());
        LogLoaded("Tensor result %1", info->m_name);
        LogLoadTime();
    }
    return true;
}

bool XQDatabase::StateLoader::LoadDisplacements(const XQIntArray* ids)
{
    for (int i = 0; ids && i < ids->GetNumItems(); ++i) {
        const int id = (*ids)[i];
        if (id < 0) {
            continue;
        }
        const XQDataResultInfo* info = m_metaData.m_displacementInfos.GetByID(id);
        if (!info) {
            LogError(zrf::String("Could not find meta data for displacement result with ID: %1").arg(id));
            return false;
        }
        if (!ModelListed(info->m_femModelIDs, m_model->GetID()) ||
            !MustLoad(m_model->GetDisplacementsByID(id), true)) {
            continue;
        }
        zrf::ref<XQDataDisplacements> result(new XQDataDisplacements);
        // Displacements are requested by a plain ID, so there is no section to check and the
        // request carries -1.
        const XQFEMResultSpec spec = MakeSpec(id, -1);
        if (!Read([&] { return m_reader.GetDisplacement(spec, result.p(), m_progress, m_error); })) {
            LogError(zrf::String("Error getting displacement result"));
            return false;
        }
        if (!MatchesGeometry(*result, "displacement result", id)) {
            return false;
        }
        // Each part is searched for an undefined position, and one is enough to refuse the whole
        // result. Parts without nodes or without a node array are passed over. This runs before
        // the model is changed, so a refused result does not displace the previous one.
        for (int p = 0; p < result->GetNumParts(); ++p) {
            const XQDataPartDisplacements* part = result->GetPart(p);
            const XQNodes* nodes = part ? part->GetNodes() : nullptr;
            const XQVectorArray* positions = nodes ? nodes->GetNodeArray() : nullptr;
            if (positions && positions->FindUndefined(0) >= 0) {
                LogError(zrf::String("Undefined displacement results are not allowed."));
                return false;
            }
        }
        // An ID set by the reader is kept and only a negative one is filled in. The delete, add
        // and scale calls below therefore use the result's own ID, which may differ from the
        // requested one.
        if (result->GetID() < 0) {
            result->SetID(id);
        }
        m_model->DeleteDisplacementsByID(result->GetID());
        m_model->AddDisplacements(result.p());
        // A new result arrives without the scaling set for its ID in the database. The factor is
        // applied through the model, so the result has to be added first. A factor above the
        // threshold leaves the displacements as they were read.
        const double factor = m_db.GetDisplacementScaleFactor(result->GetID());
        if (factor <= XQ_UNDEFINED_REAL_THRESHOLD) {
            m_model->ScaleDisplacements(factor, result->GetID(), XQ_NO_RESULT_ID);
        }
        LogLoadTime();
    }
    return true;
}

bool XQDatabase::StateLoader::LoadTransformations(const XQIntArray* ids)
{
    for (int i = 0; ids && i < ids->GetNumItems(); ++i) {
        const int id = (*ids)[i];
        if (id < 0) {
            continue;
        }
        const XQDataTransformationInfo* info = m_metaData.m_transformationInfos.GetByID(id);
        if (!info) {
            LogError(zrf::String("Could not find meta data for transformation result with ID: %1").arg(id));
            return false;
        }
        // The model list of a transformation record is its ID list, read by the same rule as for
        // other results: empty applies to every model.
        if (!ModelListed(info->m_ids, m_model->GetID()) || !MustLoad(m_model->GetTransformationsByID(id), true)) {
            continue;
        }
        zrf::ref<XQDataTransformations> result(new XQDataTransformations);
        const XQFEMResultSpec spec = MakeSpec(id, -1);
        if (!Read([&] { return m_reader.GetTransformations(spec, result.p(), m_progress, m_error); })) {
            LogError(zrf::String("Error reading transformations from state with ID: %1.").arg(m_stateID));
            return false;
        }
        if (!MatchesGeometry(*result, "transformation result", id)) {
            return false;
        }
        // As for displacements, the reader's own ID wins over the requested one, and the delete
        // below must use that same ID to avoid two entries with it.
        if (result->GetID() < 0) {
            result->SetID(id);
        }
        m_model->DeleteTransformationsByID(result->GetID());
        m_model->AddTransformations(result.p());
        LogLoaded("Tranformation result %1", info->m_name);
        LogLoadTime();
    }
    return true;
}

bool XQDatabase::StateLoader::LoadVisibility(const XQIntArray* ids)
{
    for (int i = 0; ids && i < ids->GetNumItems(); ++i) {
        const int id = (*ids)[i];
        if (id < 0) {
            continue;
        }
        const XQDataResultInfo* info = m_metaData.m_visibilityInfos.GetByID(id);
        if (!info) {
            LogError(zrf::String("Could not find meta data for visibility result with ID: %1").arg(id));
            return false;
        }
        // Visibility has no model test and no stale check, so an existing result is read again
        // only when forced.
        if (!MustLoad(m_model->GetVisibilityResultByID(id), false)) {
            continue;
        }
        zrf::ref<XQDataVisibilityResult> result(new XQDataVisibilityResult);
        const XQFEMResultSpec spec = MakeSpec(id, -1);
        // No error object is handed to the reader here, so a failure shows up in the log line and
        // the return value only.
        if (!Read([&] { return m_reader.GetVisibility(spec, result.p(), m_progress, nullptr); })) {
            LogError(zrf::String("Error reading visibility result from state with ID: %1.").arg(m_stateID));
            return false;
        }
        // A count mismatch is repaired here and does not fail the load as it does for the other
        // kinds. It must happen before the result is added, so that the model never holds the
        // mismatched parts.
        IgnoreMismatchedVisibility(result.p(), id);
        if (result->GetID() < 0) {
            result->SetID(id);
        }
        m_model->DeleteVisibilityResultByID(result->GetID());
        m_model->AddVisibilityResult(result.p());
        LogLoaded("Visibility result %1", info->m_name);
        LogLoadTime();
    }
    return true;
}

bool XQDatabase::StateLoader::LoadElementResults(const XQResultIDArray* ids)
{
    for (int i = 0; ids && i < ids->GetNumItems(); ++i) {
        const XQResultID id = ids->Get(i);
        if (id.GetResultID() < 0) {
            continue;
        }
        const XQDataResultInfo* info = m_metaData.m_elementResultInfos.GetByID(id.GetResultID());
        if (!info) {
            LogError(zrf::String("Could not find meta data for element result with ID: %1 in state ID: %2")
                         .arg(id.GetResultID())
                         .arg(m_stateID));
            return false;
        }
        if (!CheckSection(*info, id.GetSectionID())) {
            return false;
        }
        // The stale check is off for element results, so they are reloaded only when missing or
        // forced.
        if (!ModelListed(info->m_femModelIDs, m_model->GetID()) ||
            !MustLoad(m_model->GetElementResultByID(id), false)) {
            continue;
        }
        zrf::ref<XQDataElementResult> result(new XQDataElementResult);
        const XQFEMResultSpec spec = MakeSpec(id.GetResultID(), id.GetSectionID());
        if (!Read([&] { return m_reader.GetElementResult(spec, result.p(), m_progress, m_error); })) {
            LogError(zrf::String("Error getting element result"));
            return false;
        }
        if (!MatchesGeometry(*result, "element result", id.GetResultID())) {
            return false;
        }
        // Element results carry sections, so the full pair is stored and used for the delete, as
        // for scalars.
        result->SetID(id);
        m_model->DeleteElementResultByID(id);
        m_model->AddElementResult(result.p());
        LogLoaded("Element result %1", info->m_name);
        LogLoadTime();
    }
    return true;
}

// The FEM models of every state and what each holds, as references, and the number of sets: a load replaces
// results and geometries by new objects and appends states, models and sets, so putting the references back
// and dropping the appended slots undoes it. Everything the undoing needs is taken when the snapshot is made:
// Restore runs where memory has run out and allocates nothing. It only sets slots and shortens lists, or
// lengthens them again within the room they had (a load removes a result from its slot list and appends; it
// never gives a list's room back).
class XQDatabase::LoadSnapshot
{
public:
    // The constructor only reads the database. It may run out of memory itself, and AddState can
    // then give up with nothing to undo.
    explicit LoadSnapshot(XQDatabase& db)
        : m_db(db), m_numStates(db.m_states.GetSize()), m_numSets(db.m_setManager->GetNumSets()),
          m_lastStateInfoIndex(db.m_lastStateInfoIndex), m_stale(db.m_staleObjects)
    {
        for (int i = 0; i < m_numStates; ++i) {
            XQDataState* state = db.m_states[i];
            // An entry is added even for a null state slot, so that the outer index stays equal to
            // the state index when Restore walks both.
            m_states.emplace_back();
            for (int m = 0; state && m < state->GetNumFEMModels(); ++m) {
                m_states.back().push_back(Take(state->GetFEMModel(m)));
            }
        }
    }

    // Puts the states back as they were.
    void Restore()
    {
        // States are only appended during a load, so cutting the list to its old length removes
        // exactly the new ones and leaves the earlier slots at their indices.
        m_db.m_states.SetSize(m_numStates, -1);
        for (int i = 0; i < m_numStates; ++i) {
            XQDataState* state = m_db.m_states[i];
            if (!state) {
                continue;
            }
            std::vector<Model> const& models = m_states[static_cast<size_t>(i)];
            // The length is set before the slots are filled, since models appended by the load
            // must go and each remaining slot must exist.
            state->SetNumFEMModels(static_cast<int>(models.size()));
            for (size_t m = 0; m < models.size(); ++m) {
                state->SetFEMModel(static_cast<int>(m), models[m].model.p());
                Put(models[m]);
            }
        }
        // Sets the load added (AddSets only appends).
        if (m_db.m_setManager->GetNumSets() > m_numSets) {
            m_db.m_setManager->SetNumSets(m_numSets);
        }
        // The lookup hint goes back too, so the next load searches from the same place as if this
        // one had not run.
        m_db.m_lastStateInfoIndex = m_lastStateInfoIndex;
        // Swapping exchanges the two sets without allocating. The snapshot is left with the set
        // from the failed load, so Restore is good for one call only.
        m_db.m_staleObjects.swap(m_stale);
    }

private:
    template <class T>
    using Refs = std::vector<zrf::ref<T>>;
    // These are references to the objects themselves and not copies of their values. They keep
    // replaced results alive until the snapshot goes, which means old and new data are in memory
    // together during a load. A change made inside an existing object would not be undone.
    struct Model
    {
        zrf::ref<XQDataFEMModel> model;
        zrf::ref<XQDataFEMGeometry> geometry;
        Refs<XQDataScalarResult> scalars;
        Refs<XQDataVectorResult> vectors;
        Refs<XQDataTensorResult> tensors;
        Refs<XQDataDisplacements> displacements;
        Refs<XQDataTransformations> transformations;
        Refs<XQDataVisibilityResult> visibility;
        Refs<XQDataElementResult> elementResults;
    };

    // The slots of one list of a model, through its count and slot accessors.
    template <class T>
    static Refs<T> TakeList(XQDataFEMModel* model, int (XQDataFEMModel::*count)() const,
                            T* (XQDataFEMModel::*get)(int))
    {
        // Null slots are recorded as null references, so positions in the list stay the same when
        // PutList writes them back.
        Refs<T> refs;
        for (int k = 0; k < (model->*count)(); ++k) {
            refs.emplace_back((model->*get)(k));
        }
        return refs;
    }
    template <class T>
    static void PutList(XQDataFEMModel* model, Refs<T> const& refs, bool (XQDataFEMModel::*setNum)(int),
                        void (XQDataFEMModel::*set)(int, T*))
    {
        (model->*setNum)(static_cast<int>(refs.size()));
        // The references still hold the objects while the slots are overwritten, so a result that
        // the load removed from the model can be put back.
        for (size_t k = 0; k < refs.size(); ++k) {
            (model->*set)(static_cast<int>(k), refs[k].p());
        }
    }

    static Model Take(XQDataFEMModel* model)
    {
        Model taken;
        // The model is recorded before the null test, so an empty model slot comes back as an
        // empty slot.
        taken.model = model;
        if (!model) {
            return taken;
        }
        using M = XQDataFEMModel;
        taken.geometry = model->GetGeometry();
        taken.scalars = TakeList(model, &M::GetNumScalars, &M::GetScalar);
        taken.vectors = TakeList(model, &M::GetNumVectors, &M::GetVector);
        taken.tensors = TakeList(model, &M::GetNumTensors, &M::GetTensor);
        taken.displacements = TakeList(model, &M::GetNumDisplacements, &M::GetDisplacements);
        taken.transformations = TakeList(model, &M::GetNumTransformations, &M::GetTransformations);
        taken.visibility = TakeList(model, &M::GetNumVisibilityResults, &M::GetVisibilityResult);
        taken.elementResults = TakeList(model, &M::GetNumElementResults, &M::GetElementResult);
        return taken;
    }

    static void Put(Model const& taken)
    {
        XQDataFEMModel* model = taken.model.p();
        if (!model) {
            return;
        }
        using M = XQDataFEMModel;
        // The geometry is put back along with the results, because the results of each kind were
        // checked against that geometry and not against the one the load may have set.
        model->SetGeometry(taken.geometry.p());
        PutList(model, taken.scalars, &M::SetNumScalars, &M::SetScalar);
        PutList(model, taken.vectors, &M::SetNumVectors, &M::SetVector);
        PutList(model, taken.tensors, &M::SetNumTensors, &M::SetTensor);
        PutList(model, taken.displacements, &M::SetNumDisplacements, &M::SetDisplacements);
        PutList(model, taken.transformations, &M::SetNumTransformations, &M::SetTransformations);
        PutList(model, taken.visibility, &M::SetNumVisibilityResults, &M::SetVisibilityResult);
        PutList(model, taken.elementResults, &M::SetNumElementResults, &M::SetElementResult);
    }

    XQDatabase& m_db;
    int m_numStates;
    int m_numSets;
    int m_lastStateInfoIndex;
    // A copy of the flagged set, needed because loading takes flags off as it goes.
    std::set<zrf::ref<XQRefCountClass>> m_stale;
    // Indexed by state slot, then by model slot within the state; a null state has an empty inner
    // list.
    std::vector<std::vector<Model>> m_states;
};

bool XQDatabase::AddState(int stateID, const XQStateSpec& request, bool force, XQProgress* progress, XQError* error)
{
    // A load that runs out of memory fails as a read does, and leaves the states and sets as they were:
    // nothing half loaded stays behind for the display to draw. The message is made while memory is there; the
    // log's records need memory too, and where there is none the load fails all the same.
    zrf::String message;
    // Logged as a shortfall, so that a caller building frame after frame stops there instead of taking the state
    // for a damaged one.
    auto make = [stateID] { return zrf::String("Out of memory loading state ID: %1").arg(stateID); };
    // The common exit for both failures: it sets a read error, logs and returns false. The message
    // is still empty if building it was what ran out of memory.
    auto outOfMemory = [&] {
        XQError::SafeSetError(error, XQError::XQ_ERR_READ);
        zrf::OutOfMemoryLog::Error(m_logger.p(), message, make);
        return false;
    };
    // Declared outside the try block so that the handler of the second one can still reach it.
    std::unique_ptr<LoadSnapshot> snapshot;
    try {
        message = make();
        snapshot = std::make_unique<LoadSnapshot>(*this);
    } catch (std::bad_alloc const&) {
        return outOfMemory();
    }
    try {
        // Only running out of memory leads to a restore. A plain false from LoadState leaves in
        // place what was loaded before the failure, and other exceptions pass through without a
        // restore.
        return LoadState(stateID, request, force, progress, error);
    } catch (std::bad_alloc const&) {
        // Restoring inside the handler and reporting after it means the exception is already
        // released when the log asks for memory.
        snapshot->Restore();
    }
    return outOfMemory();
}

bool XQDatabase::LoadState(int stateID, const XQStateSpec& request, bool force, XQProgress* progress, XQError* error)
{
    zrf::Timer timer;
    ZRF_LOG_INFO(m_logger, zrf::String("XQDatabase::AddState() called. Database ID: %1").arg(m_id));
    // Without a data interface there is nothing to read, and that counts as success.
    if (!m_dataInterface) {
        return true;
    }
    // What the reader reads for one result and needs again for another (the values a derived result is computed
    // from) it may keep until the load ends, however it ends; nothing is kept from one load to the next.
    struct ReaderCachingScope {
        explicit ReaderCachingScope(XQDataInterface* reader) : m_reader(reader) { m_reader->EnableResultCaching(true); }
        // Being a destructor, this also runs when a bad_alloc passes through on its way to
        // AddState.
        ~ReaderCachingScope() { m_reader->EnableResultCaching(false); }
        ReaderCachingScope(const ReaderCachingScope&) = delete;
        ReaderCachingScope& operator=(const ReaderCachingScope&) = delete;
        XQDataInterface* m_reader;
    } const caching(m_dataInterface);

    // Calculated results are produced from the native results their calculators need.
    XQStateSpec spec = request;
    // The request copy below points into these lists, so they have to live as long as the loading
    // does. That is why they sit at function level and not inside the block that fills them.
    XQResultCalculatorManager::ResutIds nativeIDs;
    std::vector<XQResultCalculatorManager::CalculatorInvokation> invocations;
    if (m_compatibleResCalcs.notNull()) {
        m_compatibleResCalcs->determineRequiredNativeResultsAndCalculators(request, &nativeIDs, &invocations);
        // Only a list that the caller supplied is exchanged for its native counterpart. A null
        // list stays null and the loader treats it as empty. Transformation, visibility and
        // element result lists pass through unchanged.
        if (spec.m_pScalarResultIDs) {
            spec.m_pScalarResultIDs = &nativeIDs.m_scalarIds;
        }
        if (spec.m_pVectorResultIDs) {
            spec.m_pVectorResultIDs = &nativeIDs.m_vectorIds;
        }
        if (spec.m_pTensorResultIDs) {
            spec.m_pTensorResultIDs = &nativeIDs.m_tensorIds;
        }
        if (spec.m_pDisplacementResultIDs) {
            spec.m_pDisplacementResultIDs = &nativeIDs.m_displacementIds;
        }
    }

    // The state info: the one after the last found (states loaded in order), else a scan.
    const XQDataStateInfoINPArray& stateInfos = m_metaData->m_stateInfos;
    int infoIndex = -1;
    // After index 4 was found last, index 5 is tried first, which spares a scan for each state
    // when a series is loaded in order. A last index of -1 makes the first try index 0. The ID is
    // compared as well, so a wrong guess only costs the scan.
    const int next = m_lastStateInfoIndex + 1;
    if (m_lastStateInfoIndex >= -1 && next < stateInfos.GetSize() && stateInfos[next] &&
        stateInfos[next]->m_id == stateID) {
        infoIndex = next;
    } else {
        infoIndex = stateInfos.FindID(stateID, nullptr);
    }
    if (infoIndex < 0) {
        ZRF_LOG_ERROR(m_logger, zrf::String("No state found or specified"));
        return false;
    }
    // Stored as soon as the record is found, so the hint moves on even if the load later returns
    // false.
    m_lastStateInfoIndex = infoIndex;
    const XQDataStateInfo* stateInfo = stateInfos[infoIndex];

    XQDataState* state = nullptr;
    // States are appended in the order they are loaded, so the record's index is only a guess at
    // the slot. It counts only if the ID agrees; otherwise the list is searched by ID.
    if (infoIndex < m_states.GetSize() && m_states[infoIndex] && m_states[infoIndex]->GetID() == stateID) {
        state = m_states[infoIndex];
    } else {
        state = m_states.GetByID(stateID);
    }
    if (!state) {
        const zrf::ref<XQDataState> made(new XQDataState);
        made->SetID(stateID);
        // The list has to take its reference before the local one ends, because the plain pointer
        // is used from here on.
        m_states.Add(made.p());
        state = made.p();
        ZRF_LOG_INFO(m_logger, zrf::String("Adding a new state with id: %1").arg(stateID));
    }
    // Holds the state for the rest of the load, whatever happens to the list it came from.
    const zrf::ref<XQDataState> keepState(state);

    XQIntArray femModelIDs;
    // A null list means every model in the metadata. A list that is present but empty loads no
    // model and still succeeds.
    if (spec.m_pFEMModelIDs) {
        femModelIDs = *spec.m_pFEMModelIDs;
    } else {
        m_metaData->GetAllFEMModelIDs(&femModelIDs);
    }

    for (int m = 0; m < femModelIDs.GetNumItems(); ++m) {
        timer.lapTime();
        const int femModelID = femModelIDs[m];

        int geometryID = -1;
        if (stateInfo->m_femModelIDs.GetNumItems() > 0) {
            // The two lists of the state record run in parallel. With models {10, 20} and
            // geometries {3, 7}, model 20 is found at index 1 and gets geometry 7. A model the
            // state does not list is skipped, and one without a matching geometry entry gets -1,
            // which fails below.
            const int k = stateInfo->m_femModelIDs.Find(femModelID, 0, true);
            if (k < 0) {
                continue;
            }
            geometryID = k < stateInfo->m_femGeometryIDs.GetNumItems() ? stateInfo->m_femGeometryIDs[k] : -1;
        } else {
            // A state record that lists no models falls back to the first ID of the first geometry
            // record, whatever the model.
            const XQDataFEMGeometryInfo* geometryInfo =
                m_metaData->m_femGeometryInfos.GetSize() > 0 ? m_metaData->m_femGeometryInfos[0] : nullptr;
            if (!geometryInfo) {
                ZRF_LOG_ERROR(m_logger, zrf::String("No geometry found or specified."));
                return false;
            }
            geometryID = geometryInfo->m_ids.GetNumItems() > 0 ? geometryInfo->m_ids[0] : -1;
        }
        if (geometryID < 0) {
            ZRF_LOG_ERROR(m_logger, zrf::String("No geometry found or specified."));
            return false;
        }

        const XQDataFEMModelInfo* modelInfo = m_metaData->m_femModelInfos.GetByID(femModelID);
        // A model that is unknown or marked as not loadable is skipped without an error, and no
        // empty model is created for it. The geometry ID was tested before this, so a missing one
        // fails the load even for such a model.
        if (!modelInfo || !modelInfo->m_loadable) {
            continue;
        }

        XQDataFEMModel* model = state->GetFEMModelByID(femModelID);
        if (!model) {
            const zrf::ref<XQDataFEMModel> made(new XQDataFEMModel);
            made->SetID(femModelID);
            state->AddFEMModel(made.p());
            model = made.p();
        }

        // Counts the entries as requested, including those that will turn out to be loaded already
        // or not meant for this model, so the steps can only be too small and never run past 100.
        const int n = CountEntries(spec.m_pScalarResultIDs) + CountEntries(spec.m_pVectorResultIDs) +
                      CountEntries(spec.m_pTensorResultIDs) + CountEntries(spec.m_pDisplacementResultIDs) +
                      CountEntries(spec.m_pTransformationResultIDs) + CountEntries(spec.m_pElementResultIDs) +
                      CountEntries(spec.m_pVisibilityResultIDs);
        XQProgress::SafeUpdate(progress, 5);

        // Geometry: the model's own, or one another state loaded with the same ID; read when there is none,
        // when forced or when it is flagged stale.
        XQDataFEMGeometry* candidate = model->GetGeometry();
        // The model's own geometry is tried first; the search through the database is only needed
        // when it is absent or has another ID.
        if (!candidate || candidate->GetID() != geometryID) {
            candidate = GetFEMGeometryByID(geometryID);
            if (candidate) {
                // From here on the states share one geometry object. A forced or stale reload
                // below sets a new object in this model only.
                model->SetGeometry(candidate);
                ZRF_LOG_INFO(m_logger, zrf::String("Geometry reused from another state. GeoID: %1").arg(geometryID));
            }
        }
        // Taken before force is considered, as in MustLoad, so that a forced reload also clears
        // the flag.
        const bool stale = candidate && TakeStale(candidate);
        const bool loadGeometry = !candidate || force || stale;

        int start = 5;
        int budget = 95;
        if (loadGeometry) {
            zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry);
            XQFEMGeometrySpec geometrySpec;
            geometrySpec.m_geometryID = geometryID;
            geometrySpec.m_stateID = stateID;
            geometrySpec.m_femModelID = femModelID;
            bool ok = false;
            {
                // With no results to follow, the geometry may use the whole range up to 100;
                // otherwise it stops at 50 and leaves the rest to the results.
                ProgressSubRange range(progress, 5, n == 0 ? 100 : 50);
                ok = m_dataInterface->GetGeometry(geometrySpec, geometry.p(), progress, error);
            }
            if (!ok) {
                ZRF_LOG_ERROR(m_logger, zrf::String("Error getting geometry from interface"));
                return false;
            }
            // A reader may set its own ID; only an unset one gets the requested ID, by which later
            // states can find and reuse the geometry.
            if (geometry->GetID() < 0) {
                geometry->SetID(geometryID);
            }
            ZRF_LOG_INFO(m_logger, zrf::String("Geometry loaded from current interface. GeoID: %1 Time used: %2")
                                       .arg(geometryID)
                                       .arg(timer.lapTime()));
            model->SetGeometry(geometry.p());
            start = 50;
            budget = n == 0 ? 0 : 50;
        }
        // Integer division, with no division by an n of 0. Four results after a geometry read get
        // 50 / 4 = 12 percent each; with the geometry reused they get 95 / 4 = 23 each, starting
        // at 5. More entries than the budget has percent give a step of 0.
        const int step = n > 0 ? budget / n : 0;

        // This sits in the model loop, so the sets are passed on once for each model that gets
        // this far.
        if (spec.m_pSetIDs && spec.m_pSetIDs->GetNumItems() > 0) {
            AddSets(spec.m_pSetIDs, error);
            ZRF_LOG_INFO(m_logger, zrf::String("Adding new sets"));
        }

        // Created after the geometry is settled, since the loader takes the geometry from the
        // model for its requests and checks.
        StateLoader loader(*this, stateID, model, force, progress, error, timer);
        loader.SetProgressBudget(start, step);
        // The chain stops at the first kind that fails, so the later kinds are not read and no
        // calculator runs.
        if (!loader.LoadScalars(spec.m_pScalarResultIDs) || !loader.LoadVectors(spec.m_pVectorResultIDs) ||
            !loader.LoadTensors(spec.m_pTensorResultIDs) || !loader.LoadDisplacements(spec.m_pDisplacementResultIDs) ||
            !loader.LoadTransformations(spec.m_pTransformationResultIDs) ||
            !loader.LoadVisibility(spec.m_pVisibilityResultIDs) || !loader.LoadElementResults(spec.m_pElementResultIDs)) {
            return false;
        }

        // Calculators come last because they work on the model, which must hold the native results
        // by then.
        if (!invocations.empty()) {
            const bool computeNodeAverage = m_dataInterface->GetComputeNodeAverage();
            for (const XQResultCalculatorManager::CalculatorInvokation& invocation : invocations) {
                XQResultCalculator* calculator = invocation.calculator.p();
                if (!calculator) {
                    continue;
                }
                // The old calculated result is looked up only to take its flag off; the calculator
                // runs in any case. With nothing flagged the lookup is spared. Displacements are
                // looked up by the plain result ID, the other kinds by the pair with the section.
                if (!m_staleObjects.empty()) {
                    XQRefCountClass* existing = nullptr;
                    switch (calculator->outputResultType()) {
                    case XQ_RESTYPE_SCALAR: existing = model->GetScalarByID(invocation.m_resultId); break;
                    case XQ_RESTYPE_VECTOR: existing = model->GetVectorByID(invocation.m_resultId); break;
                    case XQ_RESTYPE_TENSOR: existing = model->GetTensorByID(invocation.m_resultId); break;
                    case XQ_RESTYPE_DISPLACEMENT:
                        existing = model->GetDisplacementsByID(invocation.m_resultId.GetResultID());
                        break;
                    default: break;
                    }
                    TakeStale(existing);
                }
                ZRF_LOG_INFO(m_logger, zrf::String("Calculating result '%1' (resultId: %2)")
                                           .arg(ToString(calculator->resultName()))
                                           .arg(invocation.m_resultId.GetResultID()));
                calculator->compute(invocation.m_resultId.GetResultID(), computeNodeAverage, model);
            }
        }
    }

    // Rounded steps and skipped entries leave the progress below 100, so it is set to the end
    // here; the failing exits above do not do this.
    XQProgress::SafeUpdate(progress, 100);
    ZRF_LOG_INFO(m_logger, zrf::String("AddState() done. Time used: %1").arg(timer.time()));
    return true;
}

bool XQDatabase::AddStates(const XQIntArray& stateIDs, const XQStateSpec& spec, bool force, XQProgress* progress)
{
    // Each state is loaded with its own snapshot, so running out of memory on the third state
    // undoes that one and keeps the first two. The loop stops at the first failure, and an empty
    // list succeeds.
    for (int i = 0; i < stateIDs.GetNumItems(); ++i) {
        if (!AddState(stateIDs[i], spec, force, progress, nullptr)) {
            return false;
        }
    }
    return true;
}
