#pragma once

#include "OrvUnstructGrid/CustomResultGenerator.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/SimulationInfo.h"

#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace orv {
namespace ug {

class DataSourceDirectory;

// Private part of DataSourceDirectory: the shared metadata.
class DataSourceDirectoryPrivate
{
public:
    // Binds the metadata and, when it lists no FEM models yet, adds a FEM model and a geometry record
    // ("Geometry i", geometry id i) for each of the geometryCount indices.
    void configure(XQDatabaseMetaData* metaData, size_t geometryCount);
    XQDatabaseMetaData* xqMetaData() { return m_metaData.p(); }
    const XQDatabaseMetaData* xqMetaData() const { return m_metaData.p(); }

    // The first state record with the id (group records included), or null.
    XQDataStateInfo* findXQStateInfo(int id) const;

    static SimulationType simulationType(XQFEMSimulationType type);
    static SolutionType solutionType(XQFEMSolutionType type);

    // The metadata list of a result type with one (scalar, vector, displacement, tensor), else null.
    XQDataResultInfoINPArray* xqResultInfos(ResultType type) const;
    // Adds or updates the record of the info in the list of listType.
    void setResultInfo(ResultType listType, const ResultInfo& info);

    void registerCustomResultInfo(const ResultInfo& info);
    void unegisterCustomResultInfo(const ResultInfo& info);
    const CustomResultGenerator* customResultGenerator(const ResultInfo& info) const;
    std::vector<ResultInfo> customResultArguments(const ResultInfo& info) const;
    void clearCustomResultInfos();
    // Whether a result of the type and id is listed, and whether it is a custom one: asked for every result of
    // every update, without making the result's info, whose name and id string are as long as the file has them.
    bool listsResult(ResultType type, int id) const;
    bool isCustomResult(ResultType type, int id) const;

    using ResultKey = std::pair<int, int>;
    std::map<ResultKey, PtrRef<const CustomResultGenerator>> m_customResultGenerators;
    std::map<ResultKey, std::vector<ResultInfo>> m_customResultArguments;

    static DataSourceDirectoryPrivate* get(DataSourceDirectory* directory);
    static const DataSourceDirectoryPrivate* get(const DataSourceDirectory* directory);

private:
    zrf::ref<XQDatabaseMetaData> m_metaData;
};

} // namespace ug
} // namespace orv
