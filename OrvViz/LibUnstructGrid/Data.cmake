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
)
list(APPEND LIB_TEST_SOURCES
)
