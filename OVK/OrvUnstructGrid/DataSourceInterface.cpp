/*
 * Loads states from the open database into the data source and passes range, file and result
 * calculator requests on to it. loadState() translates the requested ids, has the custom results
 * computed, adds the state to the database and then wraps it. Custom results may need plain
 * results that are not loaded yet; loadCustomResultBaseDependencies() fetches these by calling
 * loadState() again with a spec of its own. The private part's m_dependencyLoadErrorCode carries
 * the error of that inner load out to the outer one. Calls that need the database check for it
 * first and give false, zero or an empty string when the source is not open.
 */
#include "OrvUnstructGrid/DataSourceInterface.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceDirectory_p.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/ResultCalculatorParams.h"
#include "OrvUnstructGrid/ResultInfo.h"

#include "OrvCore/Constants.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Derived/XQResultCalculatorRegistry.h"

#include <set>
#include <utility>
#include <vector>

namespace orv {
namespace ug {

namespace {

zrf::Logger* interfaceSourceLogger()
{
    return ZRF_LOGGER("orv.comp.UnstructGrid");
}

// The data-model ids of the results. An id without result information (logged by getXQResultID) is left
// out: asking the reader for the no-result id would fail the whole state load.
void appendInterfaceResultIds(DataSourcePrivate* source, XQFEMResultType type, const std::vector<int>& ids,
                              XQResultIDArray* xqIds)
{
    for (int id : ids)
    {
        const XQResultID xqId = source->getXQResultID(type, id);
        // Only non-negative ids are dropped; a negative id goes on to the database with whatever
        // getXQResultID() gives for it.
        if (id >= 0 && xqId == XQResultID()) continue;
        xqIds->AddGrow(xqId);
    }
}

// Displacement and set ids go over unchanged and unchecked, so an unknown one is left for the
// database to judge.
void appendInterfacePlainIds(const std::vector<int>& ids, XQIntArray* xqIds)
{
    for (int id : ids) xqIds->AddGrow(id);
}

} // namespace

DataSourceInterface::DataSourceInterface(int dataSourceId) : DataSource(dataSourceId)
{
}

DataSourceInterface::~DataSourceInterface()
{
}

// Collects the plain results behind the custom ones in the spec and loads them into the state.
// True also when there is nothing to load; false when a dependency has an unsupported type or its
// load fails.
bool DataSourceInterface::loadCustomResultBaseDependencies(int stateId, const DataStateSpec& spec)
{
    DataSourcePrivate* d = DataSourcePrivate::get(this);
    ZRF_LOG_INFO(interfaceSourceLogger(), zrf::String("Loading custom result base dependencies for state %1").arg(stateId));
    const DataSourceDirectory* dir = directory();
    ZRF_ASSERT_RETURN_VALUE(dir, false);
    // Whether a result is custom is asked of the directory itself: a result's info is made only for custom ones.
    const DataSourceDirectoryPrivate* listed = DataSourceDirectoryPrivate::get(dir);

    // Pairs each id list of the spec with its type, since an id identifies a result only together
    // with its type: scalar 4 and vector 4 are different results.
    const std::pair<ResultType, std::vector<int>> requested[] = {{SCALAR, spec.scalarResultIds()},
                                                                 {VECTOR, spec.vectorResultIds()},
                                                                 {DISPLACEMENT, spec.displacementResultIds()},
                                                                 {SYMMETRIC_TENSOR, spec.symmetricTensorResultIds()}};
    std::vector<ResultInfo> dependencies;
    for (const auto& kind : requested)
    {
        for (int id : kind.second)
        {
            // A listed plain result is skipped cheaply here. An id that is not listed goes on, so
            // that the check below can log it.
            if (listed->listsResult(kind.first, id) && !listed->isCustomResult(kind.first, id)) continue;
            const ResultInfo info = dir->findResultInfo(kind.first, id);
            if (!info.isValid())
            {
                // Ids can come from stored cases naming a result the file lacks: no dependency, and the
                // state load treats the id as one without result information.
                ZRF_LOG_ERROR(interfaceSourceLogger(),
                              zrf::String("info.isValid(): no result information of type %1 with ID %2")
                                  .arg(static_cast<int>(kind.first))
                                  .arg(id));
                continue;
            }
            const std::vector<ResultInfo> bases = dir->customResultBaseDependencies(info);
            dependencies.insert(dependencies.end(), bases.begin(), bases.end());
        }
    }
    // Without custom results in the spec the state is left untouched, which also spares a needless
    // inner load.
    if (dependencies.empty()) return true;

    // Sets, because custom results often share bases: one needing scalars 7 and 2 and another
    // needing 2 give the single request 2, 7.
    std::set<int> scalars;
    std::set<int> vectors;
    std::set<int> displacements;
    std::set<int> tensors;
    for (const ResultInfo& dependency : dependencies)
    {
        switch (dependency.type())
        {
        case SCALAR: scalars.insert(dependency.id()); break;
        case VECTOR: vectors.insert(dependency.id()); break;
        case DISPLACEMENT: displacements.insert(dependency.id()); break;
        case SYMMETRIC_TENSOR: tensors.insert(dependency.id()); break;
        // Fails before anything is loaded, since the custom result could not be computed without
        // this base.
        default:
            ZRF_LOG_ERROR(interfaceSourceLogger(),
                          zrf::String("Custom result base dependency of unsupported type %1 with ID %2")
                              .arg(static_cast<int>(dependency.type()))
                              .arg(dependency.id()));
            return false;
        }
    }
    // Carries results only: the sets and the transformation choice of the caller's spec are not
    // copied, as the outer load requests them itself.
    DataStateSpec dependencySpec;
    dependencySpec.setScalarResultIds(std::vector<int>(scalars.begin(), scalars.end()));
    dependencySpec.setVectorResultIds(std::vector<int>(vectors.begin(), vectors.end()));
    dependencySpec.setSymmetricTensorResultIds(std::vector<int>(tensors.begin(), tensors.end()));
    dependencySpec.setDisplacementResultIds(std::vector<int>(displacements.begin(), displacements.end()));
    Error dependencyError;
    // Goes back through loadState(), custom result step included. The recursion ends because the
    // dependencies are plain results, which have no dependencies of their own.
    if (!loadState(stateId, dependencySpec, &dependencyError))
    {
        // Must be stored after the inner load returns: that load runs computeCustomResultsOfLoad()
        // too, which resets the field.
        d->m_dependencyLoadErrorCode = static_cast<int>(dependencyError.errorCode());
        return false;
    }
    wrapLoadedState(stateId);
    return true;
}

// Runs the custom results step of a load and turns its plain true or false into an error code. If
// a dependency load failed, its code is passed on; a failure without one, such as an unsupported
// dependency type, becomes INCONSISTENT_DATA.
bool DataSourceInterface::computeCustomResultsOfLoad(int stateId, const DataStateSpec& spec, Error* error)
{
    DataSourcePrivate* d = DataSourcePrivate::get(this);
    // Reset so that a code left by an earlier load is not reported for this one.
    d->m_dependencyLoadErrorCode = 0;
    if (computeCustomResults(stateId, spec)) return true;
    const int code = d->m_dependencyLoadErrorCode;
    // Read into the local first, then cleared, so that the failure is reported once.
    d->m_dependencyLoadErrorCode = 0;
    Error::safeSetErrorCode(error, code != 0 ? static_cast<Error::Code>(code) : Error::INCONSISTENT_DATA);
    return false;
}

// The custom results are dealt with before the main request is added, and either step failing ends
// the load with an error code set. A state that was already held stays in the database after a
// failure; one that this load brought in is removed.
bool DataSourceInterface::loadState(int stateId, const DataStateSpec& spec, Error* error)
{
    DataSourcePrivate* d = DataSourcePrivate::get(this);
    XQDatabase* database = d->database();
    if (!database)
    {
        ZRF_LOG_ERROR(interfaceSourceLogger(), zrf::String("Cannot load state %1: the data source is not open").arg(stateId));
        Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
        return false;
    }

    XQResultIDArray scalars;
    XQResultIDArray vectors;
    XQResultIDArray tensors;
    XQIntArray displacements;
    XQIntArray transformations;
    XQIntArray sets;
    appendInterfaceResultIds(d, XQ_RESTYPE_SCALAR, spec.scalarResultIds(), &scalars);
    appendInterfaceResultIds(d, XQ_RESTYPE_VECTOR, spec.vectorResultIds(), &vectors);
    appendInterfaceResultIds(d, XQ_RESTYPE_TENSOR, spec.symmetricTensorResultIds(), &tensors);
    appendInterfacePlainIds(spec.displacementResultIds(), &displacements);
    const XQDatabaseMetaData* metaData = database->GetMetaData();
    if (spec.loadTransformationResult() && metaData)
    {
        // Only the file's first transformation result is loaded.
        const XQDataTransformationInfoINPArray& infos = metaData->m_transformationInfos;
        // A file without transformation results is no error: the list stays empty and the state
        // loads without one.
        if (infos.GetSize() > 0 && infos[0]) transformations.AddGrow(infos[0]->GetID());
    }
    appendInterfacePlainIds(spec.setIds(), &sets);
    XQStateSpec request;
    // The request only points at the local arrays above, so they must stay alive and in place
    // until AddState() returns.
    request.m_pScalarResultIDs = &scalars;
    request.m_pVectorResultIDs = &vectors;
    request.m_pTensorResultIDs = &tensors;
    request.m_pDisplacementResultIDs = &displacements;
    request.m_pTransformationResultIDs = &transformations;
    request.m_pSetIDs = &sets;

    // The database keeps whatever a failed AddState created; a state this load added goes again on failure.
    const bool stateHeldBefore = d->databaseHoldsState(stateId);
    // Has to follow the check above, because loading dependencies can itself add the state. If
    // state 3 is new, its dependencies load and the main request then fails, stateHeldBefore is
    // still false and state 3 is removed.
    if (!computeCustomResultsOfLoad(stateId, spec, error))
    {
        if (!stateHeldBefore) d->removeStateOfFailedLoad(stateId);
        return false;
    }

    XQError xqError;
    if (!database->AddState(stateId, request, false, nullptr, &xqError))
    {
        if (!stateHeldBefore) d->removeStateOfFailedLoad(stateId);
        ZRF_LOG_ERROR(interfaceSourceLogger(), zrf::String("Error adding state from built-in interface. UnstructErrorCode: %1")
                                                   .arg(static_cast<int>(xqError.GetError())));
        // A database that fails without a code (for example for a state the file does not list) must not
        // read as success.
        const Error::Code code = XQErrorCodeToErrorCode(xqError);
        Error::safeSetErrorCode(error, code != Error::NO_ERROR ? code : Error::INCONSISTENT_DATA);
        return false;
    }
    // Only after AddState() has succeeded, so that the wrappers are updated from the state's final
    // content.
    wrapLoadedState(stateId);
    return true;
}

// The shared last step of a load: brings the data source's own objects for the state up to date
// with the database.
void DataSourceInterface::wrapLoadedState(int stateId)
{
    DataSourcePrivate::get(this)->updateStateLkObjects(stateId);
}

// An id that is not loaded is ignored. The index is looked up right before its use, since it is a
// position among the loaded states and not the state id.
void DataSourceInterface::discardState(int stateId)
{
    DataSourcePrivate* d = DataSourcePrivate::get(this);
    const size_t index = d->stateIndex(stateId);
    if (index != UNDEFINED_SIZE_T) d->removeState(index);
}

// False when the source is not open, and then min and max are not written; otherwise the answer is
// that of resultRange(). The vector and displacement versions differ only in the result type they
// pass.
bool DataSourceInterface::scalarRange(int stateId, int resultId, double* min, double* max)
{
    const DataSourcePrivate* d = DataSourcePrivate::get(this);
    return d->database() && d->resultRange(XQ_RESTYPE_SCALAR, stateId, resultId, min, max);
}

bool DataSourceInterface::vectorRange(int stateId, int resultId, double* min, double* max)
{
    const DataSourcePrivate* d = DataSourcePrivate::get(this);
    return d->database() && d->resultRange(XQ_RESTYPE_VECTOR, stateId, resultId, min, max);
}

bool DataSourceInterface::displacementRange(int stateId, int resultId, double* min, double* max)
{
    const DataSourcePrivate* d = DataSourcePrivate::get(this);
    return d->database() && d->resultRange(XQ_RESTYPE_DISPLACEMENT, stateId, resultId, min, max);
}

// The first file stands for the whole database when it has several. Empty when the source is not
// open or lists no file.
Str DataSourceInterface::primaryFilename() const
{
    const XQDatabase* database = DataSourcePrivate::get(this)->database();
    if (!database || database->GetFilenames().GetNumItems() == 0) return Str();
    return Convert::toStr(database->GetFilenames()[0]);
}

// An empty string can mean a closed source as well as a database without a description.
Str DataSourceInterface::description() const
{
    const XQDatabase* database = DataSourcePrivate::get(this)->database();
    return database ? Convert::toStr(database->m_description) : Str();
}

// Takes over only the number of geometries, one per FEM model: three models give 3, and a closed
// source or one without metadata gives 0. The rest needs no copying, as the directory reads the
// metadata live.
void DataSourceInterface::updateDirectoryFromDatabase()
{
    DataSourcePrivate* d = DataSourcePrivate::get(this);
    const XQDatabase* database = d->database();
    const XQDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    d->setGeometryCount(metaData ? static_cast<size_t>(metaData->m_femModelInfos.GetSize()) : 0);
}

// Constant here, and matched by loadResultCalculatorPlugin(), which refuses every path. Callers
// should ask this first to avoid its failed assertion.
bool DataSourceInterface::supportsResultCalculatorPlugins()
{
    return false;
}

bool DataSourceInterface::loadResultCalculatorPlugin(const Str& /*path*/)
{
    ZRF_FAIL_MSG("ORV_EXP_FLAG_RESULT_CALCULATOR not enabled");
    return false;
}

// False when the source is not open, otherwise the database's own answer. The calculator id and
// result name given here are what later calls use to find the calculator again.
bool DataSourceInterface::createResultCalculator(const Str& calculatorId, const Str& resultName, const Str& idString)
{
    XQDatabase* database = DataSourcePrivate::get(this)->database();
    return database && database->CreateResultCalculator(Convert::toXQString(calculatorId), Convert::toXQString(resultName),
                                                        Convert::toXQString(idString));
}

bool DataSourceInterface::recreateResultCalculator(const Str& calculatorId, const Str& resultName, const Str& idString)
{
    XQDatabase* database = DataSourcePrivate::get(this)->database();
    return database && database->RecreateResultCalculator(Convert::toXQString(calculatorId),
                                                          Convert::toXQString(resultName), Convert::toXQString(idString));
}

// Needs no id string, unlike the create and recreate calls: calculator id and result name identify
// the result.
bool DataSourceInterface::deleteResultCalculator(const Str& calculatorId, const Str& resultName)
{
    XQDatabase* database = DataSourcePrivate::get(this)->database();
    return database && database->DeleteResultCalculator(Convert::toXQString(calculatorId), Convert::toXQString(resultName));
}

namespace {

// The type and id of the result the calculator produces under the name; false when the metadata lists none.
bool findInterfaceCalculatorResult(const XQDatabase* database, const Str& calculatorId, const Str& resultName,
                                   XQFEMResultType* type, int* id)
{
    // A null database is treated like one without metadata, so callers can pass theirs unchecked.
    const XQDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    return metaData &&
           metaData->FindResultCalculatorResult(Convert::toXQString(calculatorId), Convert::toXQString(resultName), type, id);
}

} // namespace

// The database keeps parameters by result type and id, so the calculator id and name are
// translated first. False means that no such result was found; nothing is set then.
bool DataSourceInterface::setResultCalculatorParams(const Str& calculatorId, const Str& resultName,
                                                    const ResultCalculatorParams& params)
{
    XQDatabase* database = DataSourcePrivate::get(this)->database();
    XQFEMResultType type = XQ_RESTYPE_NONE;
    int id = -1;
    if (!findInterfaceCalculatorResult(database, calculatorId, resultName, &type, &id)) return false;
    // The database needs no null check here: the lookup succeeds only with one.
    database->SetResultCalculatorParams(type, id, *params.internal_params());
    return true;
}

// The counterpart of setResultCalculatorParams(), with the same lookup. The database writes into
// the caller's object, which must not be null; when the lookup fails it stays as it was.
bool DataSourceInterface::getResultCalculatorParams(const Str& calculatorId, const Str& resultName,
                                                    ResultCalculatorParams* params)
{
    ZRF_ASSERT_RETURN_VALUE(params, false);
    XQDatabase* database = DataSourcePrivate::get(this)->database();
    XQFEMResultType type = XQ_RESTYPE_NONE;
    int id = -1;
    if (!findInterfaceCalculatorResult(database, calculatorId, resultName, &type, &id)) return false;
    return database->GetResultCalculatorParams(type, id, params->internal_params());
}

XQResultCalculatorRegistry* DataSourceInterface::internal_resultCalculatorRegistryInstance()
{
    // Created on first use (all calls come from the GUI thread) and kept until the process ends.
    static zrf::ref<XQResultCalculatorRegistry> registry;
    // The static reference keeps the registry alive, so callers get a plain pointer and must not
    // delete it. The null check and the assignment are not guarded by a lock, which is why the
    // calls have to stay on one thread.
    if (registry.isNull()) registry = new XQResultCalculatorRegistry;
    return registry.p();
}

} // namespace ug
} // namespace orv
