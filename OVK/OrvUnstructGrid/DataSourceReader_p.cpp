/*
 * Turns the request for a state into calls on the reader and computes the results that the reader
 * does not supply. initializeDirectory() lets the reader list its results, then registers derived
 * ones and records in two maps how to compute them; it has to run before a load, which uses those
 * maps to choose between reading and deriving. The kind structs let shared templates serve several
 * result types. Base results read for a derivation stay in the state's result group, which is
 * checked before anything is read again. Range queries work on temporary results and leave the
 * states alone.
 */
#include "OrvUnstructGrid/DataSourceReader_p.h"

#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataPartDisplacement.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataPartVector.h"
#include "OrvUnstructGrid/DataPartVector_p.h"
#include "OrvUnstructGrid/DataResultDisplacement.h"
#include "OrvUnstructGrid/DataResultDisplacement_p.h"
#include "OrvUnstructGrid/DataResultGroup.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataResultSymmetricTensor.h"
#include "OrvUnstructGrid/DataResultTransformation.h"
#include "OrvUnstructGrid/DataResultVector.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceReader.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/PartWrapperList_p.h"
#include "OrvUnstructGrid/ResultInfo.h"

#include "OrvCore/Constants.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace orv {
namespace ug {

namespace {

zrf::Logger* readerSourceLogger()
{
    return ZRF_LOGGER("orv.comp.UnstructGrid");
}

// Converts through wide characters, so a result name is not narrowed on its way to the log.
zrf::String readerSourceText(const Str& text)
{
    return zrf::String(text.toStdWString());
}

void readerLogUnsupportedResult()
{
    ZRF_LOG_ERROR(readerSourceLogger(), zrf::String("Result Id or mapping not supported"));
}

// The id is compared as well as the validity, so that an info describing some other result is not
// taken for the one asked for.
bool readerListedWithKnownMapping(const ResultInfo& info, int id)
{
    return info.isValid() && info.id() == id && info.resultMapping() != UNDEFINED_MAPPING;
}

// What a state load and a derived result need of each result kind that the reader reads.
struct ReaderScalarKind
{
    using Result = DataResultScalar;
    // These static functions give the templates below one spelling for calls that are named
    // differently for each result type. A kind defines only what its templates use: there is no
    // BASE_MESSAGE here because nothing is derived from a scalar.
    static ResultInfo info(const DataSourceDirectory* dir, int id) { return dir->findScalarResultInfo(id); }
    // Gives UNDEFINED_SIZE_T when the group does not hold the id; the templates use that as their
    // test for a missing result.
    static size_t index(const DataResultGroup* group, int id) { return group->scalarIndex(id); }
    static Result* at(DataResultGroup* group, size_t index) { return group->scalar(index); }
    static void add(DataResultGroup* group, Result* result) { group->addScalar(result); }
    static Result* create(int id, ResultMapping mapping) { return new Result(id, mapping); }
    static bool read(DataReader* reader, int stateId, size_t g, int id, Result* result, Error* error)
    {
        return reader->readScalarResult(stateId, g, id, result, error);
    }
    static constexpr const char* READ_MESSAGE = "Error loading scalar result: %1 (ID:%2). State:%3, GeoIdx:%4";
    static constexpr const char* DERIVED_MESSAGE =
        "Error loading derived scalar result: %1 (ID:%2). State:%3, GeoIdx:%4";
};

struct ReaderVectorKind
{
    using Result = DataResultVector;
    static ResultInfo info(const DataSourceDirectory* dir, int id) { return dir->findVectorResultInfo(id); }
    static size_t index(const DataResultGroup* group, int id) { return group->vectorIndex(id); }
    static Result* at(DataResultGroup* group, size_t index) { return group->vector(index); }
    static void add(DataResultGroup* group, Result* result) { group->addVector(result); }
    static Result* create(int id, ResultMapping mapping) { return new Result(id, mapping); }
    static bool read(DataReader* reader, int stateId, size_t g, int id, Result* result, Error* error)
    {
        return reader->readVectorResult(stateId, g, id, result, error);
    }
    // Vectors need all three messages: they can be the base of component and length scalars, can
    // be read for their own sake, and can themselves be derived from a displacement or a tensor.
    static constexpr const char* BASE_MESSAGE = "Error loading base vector result: %1 (ID:%2). State:%3, GeoIdx:%4";
    static constexpr const char* READ_MESSAGE = "Error loading vector result: %1 (ID:%2). State:%3, GeoIdx:%4";
    static constexpr const char* DERIVED_MESSAGE =
        "Error loading derived vector result: %1 (ID:%2). State:%3, GeoIdx:%4";
};

struct ReaderDisplacementKind
{
    using Result = DataResultDisplacement;
    static ResultInfo info(const DataSourceDirectory* dir, int id) { return dir->findDisplacementResultInfo(id); }
    static size_t index(const DataResultGroup* group, int id) { return group->displacementIndex(id); }
    static Result* at(DataResultGroup* group, size_t index) { return group->displacement(index); }
    static void add(DataResultGroup* group, Result* result) { group->addDisplacement(result); }
    // The mapping is accepted only to keep the same signature as the other kinds; a displacement
    // result is constructed from its id alone.
    static Result* create(int id, ResultMapping /*mapping*/) { return new Result(id); }
    static bool read(DataReader* reader, int stateId, size_t g, int id, Result* result, Error* error)
    {
        return reader->readDisplacementResult(stateId, g, id, result, error);
    }
    static constexpr const char* BASE_MESSAGE =
        "Error loading base displacement result: %1 (ID:%2). State:%3, GeoIdx:%4";
    // Has three placeholders and no name, matching the id, state and geometry index that
    // loadReaderBaseResults() fills in. BASE_MESSAGE takes the name first and so has four. A
    // changed text has to keep the count and order of its arguments.
    static constexpr const char* READ_MESSAGE = "Error loading displacement result ID: %1. State:%2, GeoIdx:%3";
    // A displacement is read whatever mapping the directory gives it.
    static constexpr bool NEEDS_KNOWN_MAPPING = false;
};

struct ReaderTensorKind
{
    using Result = DataResultSymmetricTensor;
    static ResultInfo info(const DataSourceDirectory* dir, int id) { return dir->findSymmetricTensorResultInfo(id); }
    static size_t index(const DataResultGroup* group, int id) { return group->symmetricTensorIndex(id); }
    static Result* at(DataResultGroup* group, size_t index) { return group->symmetricTensor(index); }
    static void add(DataResultGroup* group, Result* result) { group->addSymmetricTensor(result); }
    static Result* create(int id, ResultMapping mapping) { return new Result(id, mapping); }
    static bool read(DataReader* reader, int stateId, size_t g, int id, Result* result, Error* error)
    {
        return reader->readSymmetricTensorResult(stateId, g, id, result, error);
    }
    static constexpr const char* BASE_MESSAGE =
        "Error loading base symmetric tensor result: %1 (ID:%2). State:%3, GeoIdx:%4";
    static constexpr const char* READ_MESSAGE = "Error loading symmetric tensor result ID: %1. State:%2, GeoIdx:%3";
    // A tensor without a known mapping is refused before the reader is asked for it.
    static constexpr bool NEEDS_KNOWN_MAPPING = true;
};

// The base result of a derived one: the group's when it holds it, else read once through the reader and
// kept in the group. Null (logged, error set) when the directory does not list it with a known mapping
// or the reader fails.
template <class Kind>
typename Kind::Result* readerBaseResult(DataReader* reader, const DataSourceDirectory* dir, DataResultGroup* group,
                                        int baseId, int stateId, size_t g, Error* error)
{
    // Looking in the group first is what makes several derived results share one read: when the X,
    // Y and Z components of the same vector are requested, the first reads the vector and the
    // other two find it here.
    const size_t index = Kind::index(group, baseId);
    if (index != UNDEFINED_SIZE_T) return Kind::at(group, index);
    const ResultInfo info = dir ? Kind::info(dir, baseId) : ResultInfo();
    if (!readerListedWithKnownMapping(info, baseId))
    {
        readerLogUnsupportedResult();
        Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
        return nullptr;
    }
    // The reference owns the new result, so the early return after a failed read releases it.
    PtrRef<typename Kind::Result> base = Kind::create(baseId, info.resultMapping());
    // A local error is used because the caller's may be null, and because passReaderFailure() has
    // to see whether the reader set a code of its own.
    Error readError;
    if (!Kind::read(reader, stateId, g, baseId, base.get(), &readError))
    {
        ZRF_LOG_ERROR(readerSourceLogger(), zrf::String(Kind::BASE_MESSAGE)
                                                .arg(readerSourceText(info.name()))
                                                .arg(baseId)
                                                .arg(stateId)
                                                .arg(static_cast<unsigned long>(g)));
        DataSourceReaderPrivate::passReaderFailure(error, readError, Error::FILE_READ_ERROR);
        return nullptr;
    }
    // Added only after a successful read, so the group does not get a half-filled base. A later
    // request for the same id, as a base or from the spec, finds it here.
    Kind::add(group, base.get());
    // The local reference ends with this return; the plain pointer stays usable because the group
    // now holds the result.
    return base.get();
}

void readerLogDisplacementMismatch(int baseId, int stateId, size_t g)
{
    ZRF_LOG_ERROR(readerSourceLogger(),
                  zrf::String("nodes: a part of displacement result ID %1 has no geometry part with as many "
                              "nodes. State:%2, GeoIdx:%3")
                      .arg(baseId)
                      .arg(stateId)
                      .arg(static_cast<unsigned long>(g)));
}

// Refills derived from the displacement result baseId (read through readerBaseResult when the group lacks it)
// with one part per displacement part, in one pass over the displaced positions and the matching geometry
// part's nodes: compute(displaced, nodes, output, count) fills the sized output. A part whose geometry part or
// nodes are missing, or whose node count differs, stays empty and makes the result false with
// INCONSISTENT_DATA (reading node i for every item would pass the end of one of the arrays).
template <class OutputPart, class DerivedResult, class Compute>
bool deriveFromReaderDisplacement(DataReader* reader, const DataSourceDirectory* dir, DataResultGroup* group,
                                  int baseId, int stateId, size_t g, DerivedResult* derived, Error* error,
                                  Compute compute)
{
    const DataGeometry* geometry = group->geometry();
    if (!geometry)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "geometry", nullptr);
        return false;
    }
    // Reading the base can add a displacement result to the group that the spec did not ask for;
    // it stays there with the state.
    const DataResultDisplacement* base =
        readerBaseResult<ReaderDisplacementKind>(reader, dir, group, baseId, stateId, g, error);
    if (!base) return false;
    const bool complete = derivePartwise<OutputPart>(
        DataResultDisplacementPrivate::get(base)->m_parts, derived,
        [geometry, &compute](size_t p, const DataPartDisplacement& source, OutputPart& output, size_t count) {
            // Parts are matched by index alone: displacement part p belongs to geometry part p.
            // The nodes are needed because the values are displaced positions, not offsets. A node
            // at (1, 0, 0) with the displaced position (1, 0, 2) has moved by (0, 0, 2).
            const DataPart* part = geometry->part(p);
            const DataNodes* nodes = part ? part->nodes() : nullptr;
            if (!nodes || nodes->nodeCount() != count) return false;
            // Sized before compute runs, because compute writes through the raw value pointer and
            // does not grow the part.
            output.resize(count);
            compute(source.rawValuePointer(), nodes->rawNodesPointer(), output, count);
            return true;
        });
    if (!complete)
    {
        readerLogDisplacementMismatch(baseId, stateId, g);
        // The parts that could be filled are not used either: the false result makes
        // loadReaderListedResults() return before the derived result is added to the group.
        Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
    }
    return complete;
}

// False (after a failed assertion) when a derived result's operation lies outside [first, last] of its base
// type.
bool readerOperationInRange(DeriveOperation operation, DeriveOperation first, DeriveOperation last)
{
    // Relies on the operations of one base type having consecutive enumerator values. An operation
    // inserted between first and last would be accepted here without further change.
    if (operation >= first && operation <= last) return true;
    zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "0", nullptr);
    return false;
}

} // namespace

// The source is the private part of the data source that owns this object; states, directory and
// geometry count are reached through it and not stored here a second time.
DataSourceReaderPrivate::DataSourceReaderPrivate(DataReader* reader, DataSourcePrivate* source)
    : m_dataReader(reader), m_source(source)
{
}

void DataSourceReaderPrivate::passReaderFailure(Error* error, const Error& readerError, Error::Code fallback)
{
    // A reader may return false and leave its error at NO_ERROR. Passing that on would report a
    // failure with a success code, so the fallback takes its place; a code the reader did set goes
    // through unchanged.
    const Error::Code code = readerError.errorCode();
    Error::safeSetErrorCode(error, code != Error::NO_ERROR ? code : fallback);
}

// A null source gives null, so callers can pass on an unchecked pointer.
DataSourceReaderPrivate* DataSourceReaderPrivate::get(DataSourceReader* source)
{
    return source ? source->m_readerPimpl.get() : nullptr;
}

bool DataSourceReaderPrivate::initializeDirectory(DataSourceDirectory* directory, Error* error)
{
    Error readerError;
    if (!m_dataReader->initializeDirectory(directory, &readerError))
    {
        ZRF_LOG_ERROR(readerSourceLogger(), zrf::String("Error initializing the Directory"));
        DataSourceReaderPrivate::passReaderFailure(error, readerError, Error::FILE_READ_ERROR);
        return false;
    }
    // Runs after the reader has listed its own results, because the ids of derived results start
    // above the highest id found in the directory.
    addDerivedResultsToDirectory(directory);
    return true;
}

// Looking at the first state is enough for a geometry that does not change over time, because
// loadState() adds a new state only once it has a geometry at each index. Null tells the caller to
// read the geometry, as happens for the first state loaded.
DataGeometry* DataSourceReaderPrivate::findSingleGeometry(size_t geometryIndex) const
{
    if (m_source->stateCount() == 0) return nullptr;
    DataState* first = m_source->state(0);
    return first ? first->geometry(geometryIndex) : nullptr;
}

namespace {

// Reads (or, for a derived id, computes) the listed scalar or vector results of the state spec that the group
// does not hold yet; custom results are skipped (computed before the load).
template <class Kind>
bool loadReaderListedResults(DataSourceReaderPrivate* source, DataReader* reader, const DataSourceDirectory* dir,
                             DataResultGroup* group, const std::vector<int>& ids,
                             const DataSourceReaderPrivate::DeriveMap& derivedMap,
                             bool (DataSourceReaderPrivate::*derive)(DataResultGroup*,
                                                                     const DataSourceReaderPrivate::DeriveMap::value_type&,
                                                                     int, size_t, typename Kind::Result*, Error*),
                             int stateId, size_t g, Error* error)
{
    for (int id : ids)
    {
        // Makes a repeated load cheap, since only missing results are fetched. It also covers an
        // id that the spec lists twice: the second occurrence finds the result added by the first.
        if (Kind::index(group, id) != UNDEFINED_SIZE_T) continue;
        const ResultInfo info = Kind::info(dir, id);
        // Tested before the mapping, so a custom result is passed over here and cannot make the
        // load fail for its mapping.
        if (info.isCustom()) continue;
        if (!readerListedWithKnownMapping(info, id))
        {
            readerLogUnsupportedResult();
            Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
            return false;
        }
        PtrRef<typename Kind::Result> result = Kind::create(id, info.resultMapping());
        // The map decides how the id is served: an id registered by addDerivedResultsToDirectory()
        // is computed from its base, and any other id is passed to the reader.
        const auto derived = derivedMap.find(id);
        bool read = false;
        Error readError;
        if (derived != derivedMap.end())
            read = (source->*derive)(group, *derived, stateId, g, result.get(), error);
        else
            read = Kind::read(reader, stateId, g, id, result.get(), &readError);
        if (!read)
        {
            ZRF_LOG_ERROR(readerSourceLogger(),
                          zrf::String(derived != derivedMap.end() ? Kind::DERIVED_MESSAGE : Kind::READ_MESSAGE)
                              .arg(readerSourceText(info.name()))
                              .arg(id)
                              .arg(stateId)
                              .arg(static_cast<unsigned long>(g)));
            // A failed derivation reports through error directly and leaves readError untouched.
            // Passing readError on in that case would replace the more exact code with
            // FILE_READ_ERROR.
            if (derived == derivedMap.end()) DataSourceReaderPrivate::passReaderFailure(error, readError, Error::FILE_READ_ERROR);
            return false;
        }
        // Results that are not given per node get their node averages here, while the geometry
        // that the averaging needs is at hand. A per-node result already has its values at the
        // nodes.
        if (info.resultMapping() != PER_NODE) result->computeNodeAverage(group->geometry());
        // The last step, so a result that failed to read or derive does not appear in the group
        // and a later load can try it again.
        Kind::add(group, result.get());
    }
    return true;
}

// Reads the listed displacement or symmetric tensor results of the state spec that the group lacks;
// custom results are skipped (computed before the load).
template <class Kind>
bool loadReaderBaseResults(DataReader* reader, const DataSourceDirectory* dir, DataResultGroup* group,
                           const std::vector<int>& ids, int stateId, size_t g, Error* error)
{
    for (int id : ids)
    {
        // Also skips a displacement or tensor that an earlier derivation in the same load has
        // already read as its base.
        if (Kind::index(group, id) != UNDEFINED_SIZE_T) continue;
        const ResultInfo info = Kind::info(dir, id);
        if (info.isCustom()) continue;
        // For displacements the constant is false, so the whole test drops out and even an id
        // without a known mapping goes to the reader, whose answer then decides.
        if (Kind::NEEDS_KNOWN_MAPPING && !readerListedWithKnownMapping(info, id))
        {
            readerLogUnsupportedResult();
            Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
            return false;
        }
        PtrRef<typename Kind::Result> result = Kind::create(id, info.resultMapping());
        Error readError;
        if (!Kind::read(reader, stateId, g, id, result.get(), &readError))
        {
            ZRF_LOG_ERROR(readerSourceLogger(), zrf::String(Kind::READ_MESSAGE)
                                                    .arg(id)
                                                    .arg(stateId)
                                                    .arg(static_cast<unsigned long>(g)));
            DataSourceReaderPrivate::passReaderFailure(error, readError, Error::FILE_READ_ERROR);
            return false;
        }
        Kind::add(group, result.get());
    }
    return true;
}

} // namespace

bool DataSourceReaderPrivate::loadState(int stateId, const DataStateSpec& spec, Error* error)
{
    if (m_dataReader.isNull())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "m_dataReader", nullptr);
        return false;
    }
    const DataSourceDirectory* dir = m_source->directory();
    ZRF_ASSERT_RETURN_VALUE(dir, false);
    const size_t geometryCount = m_source->geometryCount();
    const size_t existing = m_source->stateIndex(stateId);
    const bool isNew = existing == UNDEFINED_SIZE_T;
    // A new state is held only by this reference until the end, so each early return below
    // discards it. An existing state is filled in place, which is why results read before a
    // failure remain in it.
    PtrRef<DataState> state = isNew ? new DataState(stateId, geometryCount) : m_source->state(existing);
    if (state.isNull())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "state", nullptr);
        return false;
    }

    // The id lists are fetched once here, as the same ones are needed for every geometry.
    const std::vector<int> scalarIds = spec.scalarResultIds();
    const std::vector<int> vectorIds = spec.vectorResultIds();
    const std::vector<int> displacementIds = spec.displacementResultIds();
    const std::vector<int> tensorIds = spec.symmetricTensorResultIds();
    for (size_t g = 0; g < geometryCount; ++g)
    {
        // An existing state may already have this geometry from an earlier load; then only its
        // missing results are read.
        DataGeometry* geometry = state->geometry(g);
        if (!geometry)
        {
            PtrRef<DataGeometry> taken;
            // A geometry that is not transient is shared between states. With ten states loaded
            // one after the other it is read for the first and taken over by the other nine, while
            // a transient one is read ten times.
            if (!m_dataReader->isTransientGeometry(g)) taken = findSingleGeometry(g);
            if (taken.isNull())
            {
                taken = new DataGeometry;
                Error geometryError;
                if (!m_dataReader->readGeometry(stateId, g, taken.get(), &geometryError))
                {
                    ZRF_LOG_ERROR(readerSourceLogger(), zrf::String("Error loading geometry. State:%1, GeoIdx:%2")
                                                            .arg(stateId)
                                                            .arg(static_cast<unsigned long>(g)));
                    DataSourceReaderPrivate::passReaderFailure(error, geometryError, Error::FILE_READ_ERROR);
                    return false;
                }
            }
            // Has to come before the request for the result group, which is looked up by the
            // geometry. The state also keeps the geometry alive once the local reference ends.
            state->setGeometry(g, taken.get());
            geometry = taken.get();
        }
        DataResultGroup* group = state->results(geometry);
        if (!group)
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "resultGroup", nullptr);
            return false;
        }

        // The chain stops at the first failure. Scalars and vectors come first and fetch the bases
        // they need, so a tensor that was read for one of its components is already in the group
        // when the tensor step reaches it and is not read twice.
        if (!loadReaderListedResults<ReaderScalarKind>(this, m_dataReader.get(), dir, group, scalarIds,
                                                       m_derivedScalarResults,
                                                       &DataSourceReaderPrivate::readDerivedScalarResult, stateId, g,
                                                       error) ||
            !loadReaderListedResults<ReaderVectorKind>(this, m_dataReader.get(), dir, group, vectorIds,
                                                       m_derivedVectorResults,
                                                       &DataSourceReaderPrivate::readDerivedVectorResult, stateId, g,
                                                       error) ||
            !loadReaderBaseResults<ReaderDisplacementKind>(m_dataReader.get(), dir, group, displacementIds, stateId,
                                                           g, error) ||
            !loadReaderBaseResults<ReaderTensorKind>(m_dataReader.get(), dir, group, tensorIds, stateId, g, error))
            return false;

        // A group has one transformation without an id, so its presence in the group is the whole
        // test and no directory entry is looked up.
        if (spec.loadTransformationResult() && !group->transformation())
        {
            PtrRef<DataResultTransformation> transformation = new DataResultTransformation;
            Error readError;
            if (!m_dataReader->readTransformationResult(stateId, g, transformation.get(), &readError))
            {
                ZRF_LOG_ERROR(readerSourceLogger(), zrf::String("Error loading transformation result. State:%1, GeoIdx:%2")
                                                        .arg(stateId)
                                                        .arg(static_cast<unsigned long>(g)));
                DataSourceReaderPrivate::passReaderFailure(error, readError, Error::FILE_READ_ERROR);
                return false;
            }
            group->setTransformation(transformation.get());
        }
    }
    // Added last, so the source does not list a new state before all its geometries and results
    // are in. It also means that findSingleGeometry() does not meet the unfinished state during
    // the load.
    if (isNew) m_source->addState(state.get());
    return true;
}

void DataSourceReaderPrivate::addDerivedResultsToDirectory(DataSourceDirectory* directory)
{
    // The directory is described anew on each open and reload, and derived ids may then be given
    // out differently. An entry left from before could send an id of the reader's own to the
    // derivation.
    m_derivedScalarResults.clear();
    m_derivedVectorResults.clear();
    // The lists are copied before anything is registered, because the loops below add scalars and
    // vectors to the same directory. Working from the copies keeps the derived displacement and
    // principal vectors from getting components and lengths of their own.
    const std::vector<ResultInfo> scalars = directory->scalarResultInfos();
    const std::vector<ResultInfo> vectors = directory->vectorResultInfos();
    const std::vector<ResultInfo> displacements = directory->displacementResultInfos();
    const std::vector<ResultInfo> tensors = directory->symmetricTensorResultInfos();
    // The next free scalar id, at least 1. With scalar ids 2 and 7 listed it becomes 8; with no
    // scalars it stays 1.
    int s = 1;
    for (const ResultInfo& info : scalars) s = std::max(s, info.id() + 1);
    // Vectors are numbered separately from scalars, so the same number can stand for a derived
    // scalar and a derived vector. That is why there are two maps.
    int w = 1;
    for (const ResultInfo& info : vectors) w = std::max(w, info.id() + 1);

    // The order fixes the ids: with 8 as the next free id, the first vector gets 8 for X, 9 for Y,
    // 10 for Z and 11 for the length. Reordering the array would change which result an id in a
    // spec refers to.
    const DeriveOperation components[] = {COMPONENT_X, COMPONENT_Y, COMPONENT_Z, MAGNITUDE};
    for (const ResultInfo& info : vectors)
    {
        for (DeriveOperation operation : components)
            registerDerivedScalarResult(directory, s++, info.name(), info.resultMapping(), VECTOR, info.id(), operation);
    }
    for (const ResultInfo& info : displacements)
    {
        for (DeriveOperation operation : components)
        {
            registerDerivedScalarResult(directory, s++, info.name(), info.resultMapping(), DISPLACEMENT, info.id(),
                                        operation);
        }
        // The one vector per displacement holds the distances moved in x, y and z, since the
        // displacement result itself holds positions.
        registerDerivedVectorResult(directory, w++, info.name(), info.resultMapping(), DISPLACEMENT, info.id(),
                                    DISPLACEMENT_VECTOR);
    }
    for (const ResultInfo& info : tensors)
    {
        // Steps through the enumerator values one by one, so it depends on everything from
        // COMPONENT_XX to PRINCIPAL_3 being a tensor operation without gaps. Each tensor uses up
        // one scalar id per value in that range.
        for (int operation = COMPONENT_XX; operation <= PRINCIPAL_3; ++operation)
        {
            registerDerivedScalarResult(directory, s++, info.name(), info.resultMapping(), SYMMETRIC_TENSOR,
                                        info.id(), static_cast<DeriveOperation>(operation));
        }
        // Adds three vectors per tensor, one for each principal direction; with 4 as the next free
        // vector id they get 4, 5 and 6.
        for (int operation = PRINCIPAL_VECTOR_1; operation <= PRINCIPAL_VECTOR_3; ++operation)
        {
            registerDerivedVectorResult(directory, w++, info.name(), info.resultMapping(), SYMMETRIC_TENSOR,
                                        info.id(), static_cast<DeriveOperation>(operation));
        }
    }
}

namespace {

// The checks and the name shared by both registrations; false after a failed assertion.
bool readerDeriveOperationValid(DeriveOperation operation)
{
    if (operation == NOT_DERIVED)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "deriveOperation != orv::ug::NOT_DERIVED", nullptr);
        return false;
    }
    if (operation == UNKNOWN_DERIVE_OPERATION)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "deriveOperation != orv::ug::UNKNOWN_DERIVE_OPERATION",
                                        nullptr);
        return false;
    }
    return true;
}

} // namespace

void DataSourceReaderPrivate::registerDerivedScalarResult(DataSourceDirectory* directory, int id, const Str& baseName,
                                                          ResultMapping mapping, ResultType baseType, int baseId,
                                                          DeriveOperation operation)
{
    if (!readerDeriveOperationValid(operation)) return;
    // The operation's name goes in front of the base name, which tells apart the several scalars
    // that share one base.
    const Str name = ResultInfo::deriveOperationName(operation) + Str(" ") + baseName;
    directory->setResultInfo(ResultInfo(SCALAR, id, name, mapping, baseType, baseId, operation));
    // The directory entry makes the result visible to callers, and this entry makes it computable.
    // The two have to be written together: without this one a load would ask the reader for an id
    // that the reader did not list.
    m_derivedScalarResults[id] = DeriveInfo{baseType, baseId, operation};
}

void DataSourceReaderPrivate::registerDerivedVectorResult(DataSourceDirectory* directory, int id, const Str& baseName,
                                                          ResultMapping mapping, ResultType baseType, int baseId,
                                                          DeriveOperation operation)
{
    if (!readerDeriveOperationValid(operation)) return;
    // A displacement yields a single vector, which can carry the base name as it is. The three
    // principal vectors of a tensor need the operation's name to be distinguished.
    const Str name =
        operation == DISPLACEMENT_VECTOR ? baseName : ResultInfo::deriveOperationName(operation) + Str(" ") + baseName;
    directory->setResultInfo(ResultInfo(VECTOR, id, name, mapping, baseType, baseId, operation));
    m_derivedVectorResults[id] = DeriveInfo{baseType, baseId, operation};
}

bool DataSourceReaderPrivate::readDerivedScalarResult(DataResultGroup* group, const DeriveMap::value_type& entry,
                                                      int stateId, size_t geometryIndex, DataResultScalar* result,
                                                      Error* error)
{
    const DeriveInfo& derive = entry.second;
    const DeriveOperation operation = derive.operation;
    const DataSourceDirectory* dir = m_source->directory();
    // The base type selects the way to derive: vectors and tensors derive the scalar themselves,
    // while a displacement needs the geometry's nodes as well and is handled part by part here.
    switch (derive.baseType)
    {
    case VECTOR:
    {
        if (!readerOperationInRange(operation, COMPONENT_X, MAGNITUDE)) return true;
        const DataResultVector* base = readerBaseResult<ReaderVectorKind>(m_dataReader.get(), dir, group, derive.baseId,
                                                                          stateId, geometryIndex, error);
        // A null base has already been logged and its code set by readerBaseResult(), so false is
        // enough.
        return base && base->deriveScalar(operation, result);
    }
    case DISPLACEMENT:
    {
        if (!readerOperationInRange(operation, COMPONENT_X, MAGNITUDE)) return true;
        // Turns the operation into an offset within an x, y, z triple: X gives 0, Y gives 1, Z
        // gives 2. The length uses all three coordinates and does not read this value, so 0 merely
        // fills it.
        const size_t component = operation == MAGNITUDE ? 0 : static_cast<size_t>(operation - COMPONENT_X);
        return deriveFromReaderDisplacement<DataPartScalar>(
            m_dataReader.get(), dir, group, derive.baseId, stateId, geometryIndex, result, error,
            [operation, component](const double* displaced, const double* nodes, DataPartScalar& output, size_t count) {
                double* out = output.rawValuePointer();
                if (operation == MAGNITUDE)
                {
                    // Both arrays hold x, y, z for each node in turn, so the pointers move on by
                    // three per node. A node at (1, 2, 0) displaced to (4, 6, 0) differs by (3, 4,
                    // 0) and gets the value 5.
                    for (size_t j = 0; j < count; ++j, displaced += 3, nodes += 3)
                        out[j] = Vec3d(displaced[0] - nodes[0], displaced[1] - nodes[1], displaced[2] - nodes[2]).length();
                }
                else
                {
                    // For the Y component of node 2 the index is 3 * 2 + 1 = 7 in both arrays.
                    for (size_t j = 0; j < count; ++j) out[j] = displaced[3 * j + component] - nodes[3 * j + component];
                }
                // The values were written through the raw pointer, so the part's minimum and
                // maximum have to be brought up to date explicitly, once all values are in.
                output.updateMinMax();
            });
    }
    case SYMMETRIC_TENSOR:
    {
        if (!readerOperationInRange(operation, COMPONENT_XX, PRINCIPAL_3)) return true;
        const DataResultSymmetricTensor* base = readerBaseResult<ReaderTensorKind>(
            m_dataReader.get(), dir, group, derive.baseId, stateId, geometryIndex, error);
        return base && base->deriveScalar(operation, result);
    }
    // Registration uses only the three base types above. A new base type added there needs its own
    // case here, or its results fail to load with INCONSISTENT_DATA.
    default:
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, nullptr, "Unhandled derived scalar result operation");
        Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
        return false;
    }
}

bool DataSourceReaderPrivate::readDerivedVectorResult(DataResultGroup* group, const DeriveMap::value_type& entry,
                                                      int stateId, size_t geometryIndex, DataResultVector* result,
                                                      Error* error)
{
    const DeriveInfo& derive = entry.second;
    const DeriveOperation operation = derive.operation;
    const DataSourceDirectory* dir = m_source->directory();
    if (derive.baseType == DISPLACEMENT)
    {
        if (!readerOperationInRange(operation, DISPLACEMENT_VECTOR, DISPLACEMENT_VECTOR)) return true;
        return deriveFromReaderDisplacement<DataPartVector>(
            m_dataReader.get(), dir, group, derive.baseId, stateId, geometryIndex, result, error,
            [](const double* displaced, const double* nodes, DataPartVector& output, size_t count) {
                double* out = output.rawValuePointer();
                // All coordinates are subtracted in one flat run, since displaced positions, nodes
                // and output share the same x, y, z layout: two nodes make six subtractions.
                for (size_t j = 0; j < 3 * count; ++j) out[j] = displaced[j] - nodes[j];
                // As with the scalars, writing through the raw pointer bypasses the part's stored
                // range, so it is recomputed after the loop.
                DataPartVectorPrivate::get(&output)->xqPart()->RecomputeMinMax();
            });
    }
    if (derive.baseType == SYMMETRIC_TENSOR)
    {
        if (!readerOperationInRange(operation, PRINCIPAL_VECTOR_1, PRINCIPAL_VECTOR_3)) return true;
        const DataResultSymmetricTensor* base = readerBaseResult<ReaderTensorKind>(
            m_dataReader.get(), dir, group, derive.baseId, stateId, geometryIndex, error);
        // The three principal directions come from the tensor result itself; no geometry is
        // involved, unlike for the displacement vector above.
        return base && base->deriveVector(operation, result);
    }
    Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
    return false;
}

namespace {

// Widens [rangeMin, rangeMax] by every part of result whose range query (partRange) succeeds.
template <class Result, class Part>
void widenReaderRange(const Result& result, bool (Part::*partRange)(double*, double*) const, double* rangeMin,
                      double* rangeMax)
{
    // These are only where the query writes its answer. They are read after a successful query
    // alone, so the zeros do not enter the range.
    double partMin = 0.0;
    double partMax = 0.0;
    for (size_t p = 0; p < result.partCount(); ++p)
    {
        const Part* part = result.part(p);
        // A part that is missing or reports no range is passed over, and the others still count.
        // Parts with the ranges 2 to 5 and -1 to 3 widen the result to -1 to 5.
        if (!part || !(part->*partRange)(&partMin, &partMax)) continue;
        *rangeMin = std::min(*rangeMin, partMin);
        *rangeMax = std::max(*rangeMax, partMax);
    }
}

template <class Kind, class Part>
bool readReaderRange(DataReader* reader, const DataSourceDirectory* dir, size_t geometryCount,
                     bool (Part::*partRange)(double*, double*) const, const char* message, int stateId, int resultId,
                     double* min, double* max)
{
    const ResultInfo info = dir ? Kind::info(dir, resultId) : ResultInfo();
    // A negative id marks an info that describes no result, such as the default one used when
    // there is no directory.
    if (info.id() < 0) return false;
    for (size_t g = 0; g < geometryCount; ++g)
    {
        // A fresh temporary result is made for each geometry and released at the end of the pass,
        // so at most one is held at a time and the loaded states do not grow.
        PtrRef<typename Kind::Result> result = Kind::create(resultId, info.resultMapping());
        Error readError;
        // One geometry that cannot be read ends the query, as a range over the remaining ones
        // would pass for that of the whole model. There is no error output here, so the log is the
        // only place where the failure is reported.
        if (!Kind::read(reader, stateId, g, resultId, result.get(), &readError))
        {
            ZRF_LOG_ERROR(readerSourceLogger(),
                          zrf::String(message).arg(resultId).arg(stateId).arg(static_cast<unsigned long>(g)));
            return false;
        }
        widenReaderRange(*result, partRange, min, max);
    }
    // The caller starts with the minimum above the maximum, so this is false when no part gave a
    // range. Equal values are a proper range: a result that is 5 everywhere gives 5 to 5.
    return *max >= *min;
}

} // namespace

bool DataSourceReaderPrivate::readResultRange(ResultType type, int stateId, int resultId, double* min, double* max)
{
    ZRF_ASSERT_RETURN_VALUE(min && max, false);
    // The outputs change only when a range is found.
    double rangeMin = std::numeric_limits<double>::max();
    // The negated maximum is the lowest double. numeric_limits<double>::min() would be the
    // smallest positive normal value and would hide negative maxima.
    double rangeMax = -std::numeric_limits<double>::max();
    const DataSourceDirectory* dir = m_source->directory();
    // The kind and the part query have to fit together: vectors are measured by their lengths,
    // scalars by their values. Every type other than VECTOR takes the scalar branch, and the
    // callers in DataSourceReader pass only SCALAR and VECTOR.
    const bool found =
        type == VECTOR
            ? readReaderRange<ReaderVectorKind>(m_dataReader.get(), dir, m_source->geometryCount(),
                                                &DataPartVector::magnitudeRange,
                                                "Error loading vector result: ID:%2. State:%3, GeoIdx:%4", stateId,
                                                resultId, &rangeMin, &rangeMax)
            : readReaderRange<ReaderScalarKind>(m_dataReader.get(), dir, m_source->geometryCount(),
                                                &DataPartScalar::valueRange,
                                                "Error loading scalar result: ID:%2. State:%3, GeoIdx:%4", stateId,
                                                resultId, &rangeMin, &rangeMax);
    // A failure may come after some geometries have already widened the local values; leaving here
    // keeps such a partial range from the caller.
    if (!found) return false;
    *min = rangeMin;
    *max = rangeMax;
    return true;
}

} // namespace ug
} // namespace orv
