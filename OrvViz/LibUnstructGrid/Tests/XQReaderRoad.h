#pragma once

// The whole road a viewer takes through a results file with one reader: open, metadata, then for every state
// the geometry, every listed result, the range of every result, value queries by node, by element and by
// element node, the sets and the transformations. Shared by the readers' tests and benchmarks.

#include <cstdint>
#include <string>

class XQDataInterface;
class XQDatabase;

namespace XQReaderRoad
{

/// What one walk found.
struct Outcome
{
    bool m_opened = false;     ///< the database opened the file and read its metadata
    int m_states = 0;          ///< states the metadata lists
    int m_statesLoaded = 0;    ///< states that loaded with every listed result, set and transformation
    int m_queries = 0;         ///< value queries that succeeded
};

/// Opens the file named (as the reader takes names, "path|case" for a container case) through a new
/// database over the reader (which the database then owns) and walks every state of it.
Outcome Take(XQDataInterface* reader, std::string const& fileName);

/// Walks every state of a database that is open.
Outcome Walk(XQDatabase* database);

/// The path of a file of the readers' test data (the Tests/Data folders of the block-file and container
/// reader libraries), found from the tests' data folder (ORV_TEST_DATA) or else from the executable's place
/// in the build tree. Empty when no such file is found.
std::string ReaderDataFile(std::string const& name);

} // namespace XQReaderRoad
