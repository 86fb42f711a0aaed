# Results database I: load specifications, metadata and its records, scalar, vector, tensor, displacement,
# transformation, visibility and position results, value collections.
list(APPEND LIB_SOURCES
  Data/XQDataFEMSimulationInfo.cpp
  Data/XQDataStateInfo.cpp
  Data/XQDataFEMPartInfo.cpp
  Data/XQDataFEMPartInfoINPArray.cpp
  Data/XQDataFEMGeometryInfo.cpp
  Data/XQDataResultInfo.cpp
  Data/XQDataResultInfoINPArray.cpp
  Data/XQDataElementPropertyInfo.cpp
  Data/XQDatabaseMetaData.cpp
  Data/XQDataValue.cpp
  Data/XQDataValueCollection.cpp
  Data/XQDataElementResult1D.cpp
  Data/XQDataElementResult3D.cpp
  Data/XQDataPartElementResult.cpp
  Data/XQDataPartTensorResult.cpp
  Data/XQDataTransformations.cpp
  Data/XQFEMResultSpec.cpp
  Data/XQFEMSetSpec.cpp
  Data/XQFEMQuerySpec.cpp
  Data/XQDataPartScalarResult.cpp
  Data/XQDataScalarResult.cpp
  Data/XQDataPartVectorResult.cpp
  Data/XQDataVectorResult.cpp
  Data/XQDataPartDisplacements.cpp
  Data/XQDataDisplacements.cpp
  Data/XQDataTensorResult.cpp
  Data/XQDataVisibilityResult.cpp
  Data/XQDataElementResult.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQDataMetaDataTest.cpp
  Tests/XQDataValueCollectionTest.cpp
  Tests/XQDataElementResultTest.cpp
  Tests/XQDataScalarResultTest.cpp
  Tests/XQDataVectorResultTest.cpp
  Tests/XQDataDisplacementsTest.cpp
  Tests/XQFEMSpecTest.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/XQDataResultBench.cpp
)
