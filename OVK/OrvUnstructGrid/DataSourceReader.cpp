/*
 * Serves a data source whose file content comes from a caller's reader, leaving the reading and
 * deriving to the private object behind m_readerPimpl. open() attaches a fresh database and has
 * the directory filled; loadState() and reload() refuse to work without that database, so open()
 * has to come first. A load computes the custom results, then reads the rest. A reload describes
 * the file again and compares snapshots of the directory to decide whether the loaded states may
 * stay. Range queries look at loaded values before they go back to the reader.
 */
#include "OrvUnstructGrid/DataSourceReader.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/DataReader.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceReader_p.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/PartInfo.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/StateInfo.h"

#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDatabase.h"

#include <unordered_set>
#include <vector>

namespace orv {
namespace ug {

namespace {

zrf::Logger* readerSourcePublicLogger()
{
    return ZRF_LOGGER("orv.comp.UnstructGrid");
}

// Hands the pointer through, so that the check can run inside the constructor's initialiser list,
// before the private object is built around the reader.
DataReader* readerSourceCheckedReader(DataReader* reader)
{
    ZRF_ASSERT_MSG(reader, "A reader must be provided");
    return reader;
}

// The plain (not custom) result infos of a list: custom ones are set aside during a reload, so they take
// no part in telling whether the file changed.
std::vector<ResultInfo> plainReaderResultInfos(const std::vector<ResultInfo>& infos)
{
    std::vector<ResultInfo> plain;
    plain.reserve(infos.size());
    for (const ResultInfo& info : infos)
    {
        if (!info.isCustom()) plain.push_back(info);
    }
    return plain;
}

// What a reload compares to tell whether the file changed.
struct ReaderDirectoryContent
{
    // Copies the lists into its own members, so a snapshot taken before a reload survives the
    // directory being cleared and filled again.
    explicit ReaderDirectoryContent(const DataSourceDirectory& directory)
        : geometryCount(directory.geometryCountPerState()),
          scalars(plainReaderResultInfos(directory.scalarResultInfos())),
          vectors(plainReaderResultInfos(directory.vectorResultInfos())),
          displacements(plainReaderResultInfos(directory.displacementResultInfos())),
          transformation(directory.transformationResult()),
          visibility(directory.visibilityResult())
    {
        for (size_t g = 0; g < geometryCount; ++g) partInfos.push_back(directory.partInfos(g));
    }

    // True when the results, flags or part lists differ (part lists compared only when the rest agrees).
    bool differsFrom(const ReaderDirectoryContent& other) const
    {
        // The vectors are compared element by element, so the same results listed in another order
        // count as a change.
        if (geometryCount != other.geometryCount || scalars != other.scalars || vectors != other.vectors ||
            displacements != other.displacements || transformation != other.transformation ||
            visibility != other.visibility)
            return true;
        return partInfos != other.partInfos;
    }

    size_t geometryCount;
    // Symmetric tensors have no list of their own here: initializeDirectory() registers scalars
    // derived from each listed tensor, and those are in this list.
    std::vector<ResultInfo> scalars;
    std::vector<ResultInfo> vectors;
    std::vector<ResultInfo> displacements;
    bool transformation;
    bool visibility;
    std::vector<std::vector<PartInfo>> partInfos;
};

} // namespace

// The base class is constructed before the members, so DataSourcePrivate::get(this) can already be
// handed to the private object.
DataSourceReader::DataSourceReader(int dataSourceId, DataReader* reader)
    : DataSourceInterface(dataSourceId),
      m_readerPimpl(new DataSourceReaderPrivate(readerSourceCheckedReader(reader), DataSourcePrivate::get(this)))
{
}

DataSourceReader::~DataSourceReader()
{
}

bool DataSourceReader::open(const Str& path, Error* error)
{
    DataReader* reader = m_readerPimpl->reader();
    ZRF_ASSERT_RETURN_VALUE(reader, false);
    Error openError;
    if (!reader->open(path, &openError))
    {
        ZRF_LOG_ERROR(readerSourcePublicLogger(), zrf::String("Error opening file"));
        // The reader's own code wins; FILE_OPEN_ERROR is used when the reader failed without
        // setting one.
        DataSourceReaderPrivate::passReaderFailure(error, openError, Error::FILE_OPEN_ERROR);
        return false;
    }
    DataSourcePrivate* source = DataSourcePrivate::get(this);
    // States are removed while the database they were loaded into is still attached. A first open
    // has no database and skips this.
    if (source->database()) source->removeAllStates();
    zrf::ref<XQDatabase> database = new XQDatabase(nullptr);
    database->m_id = id();
    database->SetFilename(Convert::toXQString(path));
    internal_setDatabase(database.p());
    // The geometry count is set before the directory is fetched and filled; reload() keeps the
    // same order.
    source->setGeometryCount(reader->geometryCount());
    if (!m_readerPimpl->initializeDirectory(source->directory(), error))
    {
        ZRF_LOG_ERROR(readerSourcePublicLogger(), zrf::String("Error initializing the Directory"));
        return false;
    }
    // Kept only after full success, because this is the name that reload() opens again.
    m_readerPimpl->setFilename(path);
    return true;
}

void DataSourceReader::close()
{
    if (m_readerPimpl->reader()) m_readerPimpl->reader()->close();
    m_readerPimpl->setFilename(Str());
}

bool DataSourceReader::loadState(int stateId, const DataStateSpec& spec, Error* error)
{
    if (!internal_database())
    {
        ZRF_LOG_ERROR(readerSourcePublicLogger(),
                      zrf::String("Cannot load state %1: the data source is not open").arg(stateId));
        Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
        return false;
    }
    // The load of custom-result bases may add the state; a failed load takes it back.
    DataSourcePrivate* source = DataSourcePrivate::get(this);
    const bool stateHeldBefore = source->databaseHoldsState(stateId);
    // The order matters: the private load skips custom results, counting on the first step to have
    // computed them. When that step fails, the && keeps the reader from being asked for anything
    // and error keeps the code already set.
    if (computeCustomResultsOfLoad(stateId, spec, error) && m_readerPimpl->loadState(stateId, spec, error)) return true;
    // A state that was there before the call is not removed, so its earlier results survive the
    // failure.
    if (!stateHeldBefore) source->removeStateOfFailedLoad(stateId);
    return false;
}

bool DataSourceReader::reload(bool forceReset, Error* error)
{
    DataSourcePrivate* source = DataSourcePrivate::get(this);
    if (!source->database())
    {
        Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
        ZRF_LOG_ERROR(readerSourcePublicLogger(), zrf::String("File not open, cannot reload."));
        return false;
    }
    DataSourceDirectory* directory = source->directory();
    ZRF_ASSERT_RETURN_VALUE(directory, false);
    // Has to be taken before directory->clear() below; afterwards there would be nothing left to
    // compare with.
    const ReaderDirectoryContent before(*directory);

    DataReader* reader = m_readerPimpl->reader();
    reader->close();
    Error openError;
    // Up to here the directory and the states are untouched, so a file that cannot be reopened
    // costs none of the loaded data.
    if (!reader->open(m_readerPimpl->filename(), &openError))
    {
        ZRF_LOG_ERROR(readerSourcePublicLogger(), zrf::String("Error opening file"));
        DataSourceReaderPrivate::passReaderFailure(error, openError, Error::FILE_OPEN_ERROR);
        return false;
    }

    // Copied out because clear() empties the directory and the reader does not know these results.
    const std::vector<ResultInfo> customInfos = directory->customResultInfos();
    const auto restoreCustomInfos = [source, &customInfos]() {
        DataSourceDirectory* current = source->directory();
        ZRF_ASSERT_RETURN(current);
        for (const ResultInfo& info : customInfos) current->setCustomResultInfo(info);
    };
    directory->clear();
    source->setGeometryCount(reader->geometryCount());
    // Fetched again after setGeometryCount() instead of relying on the earlier pointer; the lambda
    // above does the same for its own use.
    directory = source->directory();
    ZRF_ASSERT_RETURN_VALUE(directory, false);
    if (!m_readerPimpl->initializeDirectory(directory, error))
    {
        // The custom results stay registered, whatever the reader made of the directory.
        restoreCustomInfos();
        return false;
    }

    // Only results, flags and parts count as a change. A file that merely gained or lost a state
    // takes the else branch, where just the states no longer listed go.
    if (forceReset || ReaderDirectoryContent(*directory).differsFrom(before))
    {
        source->removeAllStates();
    }
    else
    {
        // The directory's state ids gathered once: the loaded states are checked at what they cost.
        std::unordered_set<int> listed;
        for (int id : directory->stateIds()) listed.insert(id);
        // Runs from the last index down, so a removal does not shift the indices still to be
        // visited: three states are checked as 2, 1, 0. With no states the condition fails at once
        // and the unsigned index is not used.
        for (size_t i = source->stateCount(); i-- > 0;)
        {
            const DataState* state = source->state(i);
            if (!state)
            {
                zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "state", nullptr);
                continue;
            }
            if (listed.count(state->id()) == 0) source->removeState(i);
        }
    }

    // The directory is brought in line with the database first and the custom infos are put in
    // last, so this update cannot drop them.
    updateDirectoryFromDatabase();
    ZRF_ASSERT_RETURN_VALUE(source->directory(), false);
    restoreCustomInfos();
    return true;
}

bool DataSourceReader::scalarRange(int stateId, int resultId, double* min, double* max)
{
    // Loaded values are asked first because the fallback reads the result of every geometry from
    // the file just to find its range.
    if (DataSourceInterface::scalarRange(stateId, resultId, min, max)) return true;
    return m_readerPimpl->readResultRange(SCALAR, stateId, resultId, min, max);
}

bool DataSourceReader::vectorRange(int stateId, int resultId, double* min, double* max)
{
    if (DataSourceInterface::vectorRange(stateId, resultId, min, max)) return true;
    return m_readerPimpl->readResultRange(VECTOR, stateId, resultId, min, max);
}

} // namespace ug
} // namespace orv
