#pragma once

// The container of the benchmarks that load 1,000,000 hexahedra (101^3 nodes with user IDs, binary data
// entries) with 10 states of one per-node scalar and one relative displacement: the model of the block-file
// reader's hexahedron benchmarks, written through the container writer of the tests.

#include "LibCore/zrfRef.h"

#include <functional>
#include <string>

class XQFxDatabase;

namespace xqfxtest
{
class DatabaseWriter;
}

namespace XQFxContainerModelBench
{

inline constexpr int CONTAINER_CELLS_PER_EDGE = 100;
inline constexpr int CONTAINER_NUM_STATES = 10;
inline constexpr int CONTAINER_SCALAR_ID = 1;
inline constexpr int CONTAINER_DISPLACEMENT_ID = 2;
/// The password of the protected container.
inline constexpr char const* CONTAINER_PASSWORD = "Bench-Secret-7";

/// Writes the model to a container file, with the password when protect; whether all was written. Node IDs
/// are i + 1, hexahedra are given by node IDs, each state has one scalar and one displacement values block
/// on the node block.
bool WriteContainerModel(std::string const& path, bool protect);

/// A new block of the class with the ID, filled by fill and written to the database.
template <class BLOCK>
bool ContainerWrite(XQFxDatabase* db, int id, std::function<bool(BLOCK*)> const& fill)
{
    zrf::ref<BLOCK> block(new BLOCK(db, id));
    return fill(block.p()) && block->WriteBlock();
}

/// Writes cellsPerEdge^3 hexahedra on the grid of unit spacing: node block 1 ((cellsPerEdge + 1)^3 nodes, with
/// IDs i + 1 and the hexahedra given by them when nodeIDs, else by node indices), element block 1 and the geometry
/// (block 1, one state, part 1 "Cube") with its info.
bool WriteHexMesh(XQFxDatabase* db, int cellsPerEdge, bool nodeIDs);

/// Adds case 1 "Case 1" (folder "Case001", full database) over the writer's database.
bool AddFullCase(xqfxtest::DatabaseWriter& writer);

} // namespace XQFxContainerModelBench
