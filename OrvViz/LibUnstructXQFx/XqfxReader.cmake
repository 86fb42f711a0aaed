# Container reader: one case of an XQFx container into the results database.
list(APPEND LIB_SOURCES
  XqfxReader/XQDataXQFxInterface.cpp
  XqfxReader/XQDataXQFxInterfaceMetaData.cpp
  XqfxReader/XQDataXQFxInterfaceProperties.cpp
  XqfxReader/XQDataXQFxInterfacePlots.cpp
  XqfxReader/XQDataXQFxInterfaceGeometry.cpp
  XqfxReader/XQDataXQFxInterfaceResults.cpp
  XqfxReader/XQDataXQFxInterfaceDerived.cpp
  XqfxReader/XQDataXQFxInterfaceSets.cpp
  XqfxReader/XQDataXQFxInterfaceTraces.cpp
  XqfxReader/XQDataXQFxInterfacePrecomputed.cpp
  XqfxReader/XQDataXQFxInterfacePrecomputedIso.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQDataXQFxReaderTestContainers.cpp
  Tests/XQDataXQFxInterfaceOpenTest.cpp
  Tests/XQDataXQFxInterfaceMetaDataTest.cpp
  Tests/XQDataXQFxInterfacePropertiesTest.cpp
  Tests/XQDataXQFxInterfacePlotsTest.cpp
  Tests/XQDataXQFxInterfaceTestContainer.cpp
  Tests/XQDataXQFxInterfaceGeometryTest.cpp
  Tests/XQDataXQFxInterfaceResultsTest.cpp
  Tests/XQDataXQFxInterfaceDerivedTest.cpp
  Tests/XQFxReaderFixtures.cpp
  Tests/XQDataXQFxInterfaceSetsTest.cpp
  Tests/XQDataXQFxInterfaceEndToEndTest.cpp
  Tests/XQFxPrecomputedFixtures.cpp
  Tests/XQDataXQFxInterfacePrecomputedTest.cpp
  Tests/XQDataXQFxInterfaceHostileTest.cpp
  Tests/XQFxContainerVariants.cpp
  Tests/XQDataXQFxInterfaceVariantsTest.cpp
  Tests/XQDataXQFxInterfaceOutOfMemoryTest.cpp
  Tests/XQFxAttributeSweep.cpp
  Tests/XQFxReaderWalk.cpp
  Tests/XQDataXQFxInterfaceAttributeSweepTest.cpp
  ../LibUnstructGrid/Tests/XQReaderRoad.cpp
  ../LibUnstructGrid/Tests/XQHeapCounter.cpp
  ../LibUnstructGrid/Tests/XQTwinCost.cpp
  ../LibUnstructGrid/Tests/XQStateLoadFailures.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/XQDataXQFxInterfaceBench.cpp
  Benchmarks/XQFxContainerModelBench.cpp
  Benchmarks/XQDataXQFxHostileBench.cpp
  Benchmarks/XQFxBoundedReadsBench.cpp
  Benchmarks/XQFxStateLoadBench.cpp
  Benchmarks/XQFxManyEntriesOpenBench.cpp
  Tests/XQFxContainerVariants.cpp
  Tests/XQFxZipCraft.cpp
  Tests/XQFxTestDatabaseWriter.cpp
  Tests/XQFxReaderFixtures.cpp
  ../LibUnstructGrid/Tests/XQReaderRoad.cpp
)
# libFuzzer target of the container reader (clang only; see scripts/fuzz.sh). Its seed corpus is
# Fuzz/reader-corpus, written by the target itself from the reader's test fixtures.
if(ORV_BUILD_FUZZERS)
  add_executable(XqfxReaderFuzz Fuzz/XqfxReaderFuzz.cpp Fuzz/XqfxEntryMutator.cpp Tests/XQFxReaderFixtures.cpp
    Tests/XQFxPrecomputedFixtures.cpp Tests/XQFxTestDatabaseWriter.cpp Tests/XQFxReaderWalk.cpp)
  target_link_libraries(XqfxReaderFuzz PRIVATE OrvLibUnstructXQFx)
  target_compile_options(XqfxReaderFuzz PRIVATE -fsanitize=fuzzer)
  target_link_options(XqfxReaderFuzz PRIVATE -fsanitize=fuzzer)
endif()
