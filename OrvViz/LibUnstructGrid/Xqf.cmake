# XQF block files: keyword table, parser and block database, block base and data readers, unknown blocks,
# node, element, indexed face set and geometry blocks; the parser and reader fuzz targets.
list(APPEND LIB_SOURCES
  Xqf/XQFBlockType.cpp
  Xqf/XQFBlockDB.cpp
  Xqf/XQFBlock.cpp
  Xqf/XQFRecord.cpp
  Xqf/XQFStepBlockBase.cpp
  Xqf/XQFBinaryCodes.cpp
  Xqf/XQFParser.cpp
  Xqf/XQFParserIO.cpp
  Xqf/XQFBlockFactory.cpp
  Xqf/XQFUnknownBlock.cpp
  Xqf/XQFNodeBlock.cpp
  Xqf/XQFElementBlockGroup.cpp
  Xqf/XQFElementBlock.cpp
  Xqf/XQFIndexedFaceSetBlock.cpp
  Xqf/XQFPartTextOptions.cpp
  Xqf/XQFLumarqGeometryBlock.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XqfTestFiles.cpp
  Tests/XQFParserTest.cpp
  Tests/XQFBlockTest.cpp
  Tests/XQFGeometryBlocksTest.cpp
  Tests/XQFLumarqGeometryBlockTest.cpp
  Tests/XQFModelRoundTripTest.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/XQFParserBench.cpp
  Tests/XqfTestFiles.cpp
)

# libFuzzer targets of the parser and of the whole reader road (clang only): configure a separate build folder with
#   -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DORV_SANITIZE=ON -DORV_BUILD_FUZZERS=ON
# or run scripts/fuzz.sh. The library of this folder gets coverage instrumentation in such a build.
if(ORV_BUILD_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_executable(XqfParserFuzz Fuzz/XqfParserFuzz.cpp)
  target_link_libraries(XqfParserFuzz PRIVATE OrvLibUnstructGrid)
  target_compile_options(XqfParserFuzz PRIVATE -fsanitize=fuzzer)
  target_link_options(XqfParserFuzz PRIVATE -fsanitize=fuzzer)
  add_executable(XqfReaderFuzz Fuzz/XqfReaderFuzz.cpp)
  target_link_libraries(XqfReaderFuzz PRIVATE OrvLibUnstructGrid)
  target_compile_options(XqfReaderFuzz PRIVATE -fsanitize=fuzzer)
  target_link_options(XqfReaderFuzz PRIVATE -fsanitize=fuzzer)
endif()
