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
  XqfReader/XQFSwiftelParser.cpp
  XqfReader/XQDataXQFSwiftelInterface.cpp
  XqfReader/XQFOlderSettingsRecords.cpp
  XqfReader/XQFPartAttributesBlock.cpp
  XqfReader/XQFSettingsBlock.cpp
  XqfReader/XQFItemsBlock.cpp
  XqfReader/XQFLmq6Converter.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQDataXQFInterfaceTest.cpp
  Tests/XQDataXQFInterfacePrecomputedTest.cpp
  Tests/XQDataXQFInterfaceLegacyTest.cpp
  Tests/XQFReaderHostileFilesTest.cpp
  Tests/XQFReaderVariantsTest.cpp
  Tests/XQHeapCounter.cpp
  Tests/XQTwinCost.cpp
  Tests/XQStateLoadFailures.cpp
  Tests/XQOutOfMemoryTest.cpp
  Tests/XQLoadWithoutCopiesTest.cpp
  Tests/XQDataXQFInterfaceNodeIDTest.cpp
  Tests/XQFSwiftelParserTest.cpp
  Tests/XQFOlderSettingsBlocksTest.cpp
  Tests/XQFLmq6ConverterTest.cpp
  Tests/XQReaderRoad.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/XQDataXQFInterfaceBench.cpp
  Benchmarks/XQHexModelBenchSupport.cpp
  Benchmarks/XQBaselineGridsBench.cpp
  Benchmarks/XQFHostileFilesBench.cpp
  Benchmarks/XQManyStepsBench.cpp
  Tests/XQReaderRoad.cpp
  Tests/XqfTestFiles.cpp
  Tests/XqfResultTestFiles.cpp
)
