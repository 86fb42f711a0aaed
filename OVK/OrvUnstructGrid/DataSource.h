#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>
#include <vector>

class XQDatabase;

namespace orv {

class Str;

namespace ug {

class DataElementSet;
class DataSourceDirectory;
class DataSourcePrivate;
class DataState;
class DataStateSpec;
class ResultInfo;
class UnstructGridModel;

// Root of the grid data: the states, element sets and results database of one result file or of data
// built in memory. Derived sources supply the loading.
class DataSource : public RefCountedObject
{
public:
    explicit DataSource(int dataSourceId);
    ~DataSource() override;

    // Loads the results that the custom results requested for the state are computed from.
    virtual bool loadCustomResultBaseDependencies(int stateId, const DataStateSpec& spec) = 0;
    virtual void internal_wasAssignedToModel(UnstructGridModel* model);

    int id() const;

    size_t stateCount() const;
    // The first state with the id, or UNDEFINED_SIZE_T.
    size_t stateIndex(int stateId) const;
    // Null for an index not below stateCount().
    DataState* state(size_t index);
    const DataState* state(size_t index) const;
    size_t geometryCountPerState() const;
    // Null until the geometry count is set.
    DataSourceDirectory* directory();
    const DataSourceDirectory* directory() const;
    // False with the first problem's text: null states, geometry counts, null geometries, part counts or
    // part ids that disagree with the directory.
    bool isDataSourceValid(Str* message) const;
    // The state the model shows, or null.
    DataState* currentState(const UnstructGridModel* model);
    const DataState* currentState(const UnstructGridModel* model) const;

    size_t elementSetCount() const;
    // Null for an index not below elementSetCount().
    DataElementSet* elementSet(size_t index);
    const DataElementSet* elementSet(size_t index) const;
    size_t elementSetIndex(int setId) const;
    // A set whose id the database already holds is refused.
    void addElementSet(DataElementSet* set);
    void removeElementSet(const DataElementSet* set);
    void removeAllElementSets();

    // Loads the dependencies, then runs the generator of every custom result requested for the state;
    // false at the first failure.
    bool computeCustomResults(int stateId, const DataStateSpec& spec);
    bool computeCustomResult(int stateId, const ResultInfo& info);
    // The info's arguments, followed by the expanded arguments of those that are custom results in the
    // directory. A result already being expanded is listed but not expanded again.
    std::vector<ResultInfo> customResultArguments(int stateId, const ResultInfo& info) const;

    // The displacement the file shows by default, or -1.
    int defaultDispacementResultId() const;

    XQDatabase* internal_database();
    const XQDatabase* internal_database() const;
    void internal_setDatabase(XQDatabase* database);
    void internal_setGeometryCount(size_t geometryCount);

private:
    friend class DataSourcePrivate;
    internal::PimplPointerHolder<DataSourcePrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
