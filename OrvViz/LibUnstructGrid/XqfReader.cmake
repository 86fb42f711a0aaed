# Block-file reader: XQF files into the results database (open, state table, metadata, geometry, result
# values, transformations, visibility, sets and value queries).
list(APPEND LIB_SOURCES
  XqfReader/XQFIDIndexMap.cpp
  XqfReader/XQDataXQFInterface.cpp
  XqfReader/XQDataXQFInterfaceGeometry.cpp
  XqfReader/XQDataXQFInterfaceResultInfo.cpp
  XqfReader/XQDataXQFInterfaceResults.cpp
  XqfReader/XQDataXQFInterfaceTransformations.cpp
  XqfReader/XQDataXQFInterfaceSets.cpp
  XqfReader/XQDataXQFInterfacePrecomputed.cpp
  XqfReader/XQDataXQFInterfaceLegacy.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQDataXQFInterfaceTest.cpp
  Tests/XQFReaderHostileFilesTest.cpp
  Tests/XQLoadWithoutCopiesTest.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/XQDataXQFInterfaceBench.cpp
  Benchmarks/XQFHostileFilesBench.cpp
  Tests/XqfTestFiles.cpp
  Tests/XqfResultTestFiles.cpp
)
