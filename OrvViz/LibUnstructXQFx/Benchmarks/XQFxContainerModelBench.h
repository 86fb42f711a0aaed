#pragma once

// The container of the benchmarks that load 1,000,000 hexahedra (101^3 nodes with user IDs, binary data
// entries) with 10 states of one per-node scalar and one relative displacement: the model of the block-file
// reader's hexahedron benchmarks, written through the container writer of the tests.

#include <string>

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

} // namespace XQFxContainerModelBench
