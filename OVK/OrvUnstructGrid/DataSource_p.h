#pragma once

#include "OrvUnstructGrid/DataElementSet.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/FreedMemoryReturn_p.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/ResultWrapperIndex.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Base/XQFirstIndexOfID.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class XQDataFEMGeometry;

namespace zrf {
class Logger;
}

namespace orv {
namespace ug {

class DataGeometry;
class DataSource;
class Error;

// Private part of DataSource: the state and element-set wrappers over the results database.
class DataSourcePrivate
{
public:
    explicit DataSourcePrivate(int dataSourceId);
    ~DataSourcePrivate();

    int dataSourceId() const { return m_dataSourceId; }
    size_t geometryCount() const { return m_geometryCount; }
    // Stores the count and makes a new directory over the database's metadata (made aside: out of memory,
    // std::bad_alloc, leaves the count and the directory as they were).
    void setGeometryCount(size_t geometryCount);
    // Runs the open of a file-backed source of the file at path; open() makes the database aside and hands it
    // to the source when whole. When memory runs out on the way (std::bad_alloc), the source keeps the database,
    // count and directory it had before, the error "Not enough memory to open '<path>'" is logged on the
    // logger, the holder receives OUT_OF_MEMORY and false is returned. Nothing is thrown.
    // The logger is given as the function that finds it. Nothing is allocated outside the open's own work.
    template <class Open>
    static bool openWithinMemory(DataSource* source, zrf::Logger* (*logger)(), const Str& path, Error* error, Open open)
    {
        DataSourcePrivate* d = get(source);
        const zrf::ref<XQDatabase> database = d->m_database;
        const size_t geometryCount = d->m_geometryCount;
        const PtrRef<DataSourceDirectory> directory = d->m_directory;
        zrf::String message;
        try
        {
            message = openMemoryMessage(path);
            return open();
        }
        catch (std::bad_alloc const&)
        {
            // What the open made went with its stack; the source is given back what it had.
            d->setDatabase(database.p());
            d->m_geometryCount = geometryCount;
            d->m_directory = directory;
        }
        refuseOpenForMemory(logger, message, path, error);
        return false;
    }
    // "Not enough memory to open '<path>'".
    static zrf::String openMemoryMessage(const Str& path);
    // Logs the message (made again when it is empty; lost when there is no memory for it) and sets the code.
    static void refuseOpenForMemory(zrf::Logger* (*logger)(), const zrf::String& message, const Str& path, Error* error);
    DataSourceDirectory* directory() const { return m_directory.get(); }
    XQDatabase* database() { return m_database.p(); }
    const XQDatabase* database() const { return m_database.p(); }
    void setDatabase(XQDatabase* database)
    {
        m_database = database;
        m_inLineCount = 0;
    }

    size_t stateCount() const { return m_states.size(); }
    DataState* state(size_t index) const { return m_states[index].get(); }
    size_t stateIndex(int stateId) const;
    // False (nothing added) for another geometry count than the source's.
    bool addState(DataState* state);
    void removeState(size_t index);
    void removeAllStates();
    // Whether the results database holds a state with the id (wrapped or not).
    bool databaseHoldsState(int stateId) const;
    // Takes back the state with the id that a failed load added, with its wrapper when a load of its
    // custom-result bases wrapped it: the database is left as it was before the load, and no half-made state
    // (a model without geometry) reaches the next load's wrapping.
    void removeStateOfFailedLoad(int stateId);

    size_t elementSetIndex(int setId) const;
    void addElementSet(DataElementSet* set);
    void removeElementSet(const DataElementSet* set);
    void removeAllElementSets();

    // The data-library id of a result: (-1, -1) without a database or result information.
    XQResultID getXQResultID(XQFEMResultType type, int resultId) const;
    // The range of a scalar, vector or displacement result in a state, from the loaded values or the
    // reader; false (outputs untouched) when neither gives one.
    bool resultRange(XQFEMResultType type, int stateId, int resultId, double* min, double* max) const;
    int defaultDisplacementResultId() const;

    // The first wrapper of the data-model object in state, geometry and list order, or null.
    DataGeometry* findDataGeometry(const XQDataFEMGeometry* xqGeometry) const;
    DataResultScalar* findDataResultScalar(const XQDataScalarResult* xqResult) const;
    DataResultVector* findDataResultVector(const XQDataVectorResult* xqResult) const;
    DataResultSymmetricTensor* findDataResultSymmetricTensor(const XQDataTensorResult* xqResult) const;
    DataResultDisplacement* findDataResultDisplacement(const XQDataDisplacements* xqResult) const;
    // The wrapper index of the update in progress, gathered again first when it is stale (null outside an
    // update).
    ResultWrapperIndex* updateResultIndex();
    // Records a geometry wrapper made during an update.
    void indexGeometry(const XQDataFEMGeometry* xqGeometry, DataGeometry* geometry);
    // The update in progress dropped a result group, with its geometry and result wrappers: the indexes
    // are gathered again before the next look-up.
    void markUpdateIndexStale() { m_resultIndex.markStale(); }

    bool computeCustomResult(const DataSource* source, int stateId, const ResultInfo& info);

    // Makes the metadata's part informations of one geometry agree with the geometry's parts.
    void updatePartInfoFromGeometry(size_t geometryIndex, const DataGeometry* geometry);
    // Brings the wrappers in line with the database: a full update for (UNDEFINED_SIZE_T, -1), else
    // appends a wrapper of the state for that frame.
    void updateLkObjects(size_t frameIndex, int stateId);
    // Brings the wrappers of one state (and of states the database appended) in line with the database,
    // with the wrappers the full update would give, at the cost of that state's own wrappers. Other
    // states are not revisited. When the state lists no longer match, it runs the full update.
    void updateStateLkObjects(int stateId);

    static DataSourcePrivate* get(DataSource* source);
    static const DataSourcePrivate* get(const DataSource* source);

    // The first member goes last: the memory the others leave for reuse is returned.
    FreedMemoryReturn m_freedMemoryReturn;
    std::vector<PtrRef<DataElementSet>> m_dataElementSets;
    // The error code (Error::Code) of the last failed load of custom-result bases; 0 when it did not fail.
    int m_dependencyLoadErrorCode = 0;

private:
    bool setCountsAgree() const;
    // Reports a failed assertion when the set list and the set manager hold different counts.
    void assertSetCountsAgree() const;
    void buildUpdateIndex() const;
    // Wraps the state at the index within an update of that state alone.
    void wrapSingleState(size_t index);
    // Gathers the indexes again when the update dropped wrappers since they were gathered.
    void refreshUpdateIndex() const;
    void updateElementSets();
    // Brings the state lookup up to the states appended since it was last used.
    void extendStateLookup() const;
    // Drops the state lookup after m_states and m_stateIds changed other than by appending.
    void stateListChanged();

    int m_dataSourceId;
    size_t m_geometryCount = 0;
    std::vector<PtrRef<DataState>> m_states;
    std::vector<int> m_stateIds;
    // The lookup of the leading states (a cache, extended as states are appended): the first index of every
    // state id, and the database state each wrapper wraps (fixed when the wrapper is made).
    mutable XQFirstIndexOfID m_firstStateIndexOfId;
    mutable std::vector<const XQDataState*> m_wrappedXqStates;
    // The first m_inLineCount wrappers were found to wrap the database's first states, in order, when its
    // state list (m_inLineList) had had m_inLineEdits edits; while both lists only grow at their ends since,
    // those wrappers need no second look.
    size_t m_inLineCount = 0;
    const XQDataStateIPArray* m_inLineList = nullptr;
    unsigned long long m_inLineEdits = 0;
    zrf::ref<XQDatabase> m_database;
    PtrRef<DataSourceDirectory> m_directory;

    // Wrapper indexes of the update in progress (caches, hence mutable); they hold references, and are gathered again from the
    // states' lists whenever the update has dropped wrappers (the first wrapper the lists hold wins).
    bool m_updating = false;
    // During an update of one state: the index of that state when no wrapper outside it can wrap its
    // results (the indexes then gather that state only), else UNDEFINED_SIZE_T; and the geometries of the
    // state that something outside it holds (looked up through every state).
    size_t m_indexedStateOnly = static_cast<size_t>(-1);
    std::unordered_set<const XQDataFEMGeometry*> m_geometriesHeldOutside;
    mutable ResultWrapperIndex m_resultIndex;
    mutable std::unordered_map<const XQDataFEMGeometry*, PtrRef<DataGeometry>> m_geometryIndex;
};

} // namespace ug
} // namespace orv
