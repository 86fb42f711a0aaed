#pragma once

// Small containers for the container reader's geometry and result tests: one case over one database, the
// blocks written through the container's write side, opened from memory by a reader.

#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQVectorFloat.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class XQDataFEMGeometry;

namespace xqfxgeomtest {

/// One values block: the items (1, 3 or 6 floats each) of one node or element block, optionally with IDs.
struct Values
{
    int m_id = 1;
    int m_mapTo = 1;
    int m_dimension = 1;
    std::vector<float> m_values;
    std::vector<int> m_ids;
};

/// One result block; m_states maps a state ID (-1: every state) to its values block IDs.
struct Result
{
    int m_blockID = 1;
    XQFEMResultType m_type = XQ_RESTYPE_SCALAR;
    int m_resultID = 0;
    int m_sectionID = -1;
    XQFEMResultMappingType m_mapping = XQFEM_RESMAPPING_NODES;
    bool m_relative = true;
    XQFEMStrainType m_strain = XQ_STRAIN_NONE;
    std::string m_name = "Result";
    std::map<int, std::vector<int>> m_states;
};

/// Builder of a container; write blocks, then Open a reader on it.
class Container
{
public:
    explicit Container(bool ascii = false, std::string const& password = std::string());

    XQFxDatabase* Db() { return m_writer.Writer(); }

    /// A node block (IDs optional: empty or one per node).
    void AddNodes(int id, std::vector<XQVectorFloat> const& coordinates, std::vector<int> const& ids = {});
    /// An element block of one group; connects are node indices (or node IDs with byNodeIDs).
    void AddElements(int id, int nodeBlockID, XQFEMElementType type, std::vector<int> const& connects,
                     std::vector<int> const& elementIDs = {}, bool byNodeIDs = false);
    /// A face-set block of polygons given as node index lists.
    void AddFaceSet(int id, int nodeBlockID, std::vector<std::vector<int>> const& polygons);
    /// The geometry block (one geometry per state), the geometry info of geometry 0 listing partIDs, and a
    /// state info block with the state IDs.
    void AddGeometry(std::vector<int> const& partIDs, std::map<int, std::vector<XQFxGeometryPart>> const& states);
    void AddResult(Result const& result);
    void AddValues(Values const& values);
    /// A scalar position values block on an element block: (element index, position, value) per item.
    void AddPositionValues(int id, int mapTo, std::vector<int> const& elements, std::vector<XQVectorFloat> const& positions,
                           std::vector<float> const& values);

    /// Writes the case (marked FullDatabase), reopens the container and opens the reader on the first case
    /// from memory; the metadata are read when given.
    bool Open(XQDataXQFxInterface* reader, XQDatabaseMetaData* metaData);

private:
    xqfxtest::DatabaseWriter m_writer;
    std::string m_password;
};

/// The geometry of a state (geometry index = FEM model ID) as the results database asks for it.
zrf::ref<XQDataFEMGeometry> LoadGeometry(XQDataXQFxInterface* reader, int stateID, XQError* error = nullptr,
                                         int modelID = 0);

/// Node coordinates of a part (x, y, z per node).
std::vector<double> NodeCoordinates(XQDataFEMGeometry const* geometry, int part);

/// A (values) int array as a vector.
std::vector<int> IntVector(XQIntArray const* values);

} // namespace xqfxgeomtest
