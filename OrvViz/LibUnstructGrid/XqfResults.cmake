# XQF block files II: result and position-result blocks, the scalar, vector, displacement, transformation,
# visibility and position-result step blocks, transformation result and transformations blocks, set and
# state info blocks; fixture files with results for the block-file tests.
list(APPEND LIB_SOURCES
  Xqf/XQFResultBlock.cpp
  Xqf/XQFPositionResultBlock.cpp
  Xqf/XQFResultStepBlockBase.cpp
  Xqf/XQFSectionResultStepBlock.cpp
  Xqf/XQFLumarqScalarBlock.cpp
  Xqf/XQFLumarqVectorBlock.cpp
  Xqf/XQFLumarqDisplacementBlock.cpp
  Xqf/XQFLumarqTransformationBlock.cpp
  Xqf/XQFTransformationResultBlock.cpp
  Xqf/XQFStepIDTable.cpp
  Xqf/XQFLumarqVisibilityBlock.cpp
  Xqf/XQFLumarqPositionResultBlock.cpp
  Xqf/XQFSetBlock.cpp
  Xqf/XQFLumarqStateInfoBlock.cpp
  Xqf/XQFTransformationBlock.cpp
  Xqf/XQFResultBlockFactory.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XqfResultTestFiles.cpp
  Tests/XQFResultFileTest.cpp
  Tests/XQFResultBlockTest.cpp
  Tests/XQFResultStepBlockTest.cpp
  Tests/XQFSetStateBlockTest.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/XQFResultBlockBench.cpp
  Tests/XqfResultTestFiles.cpp
)
