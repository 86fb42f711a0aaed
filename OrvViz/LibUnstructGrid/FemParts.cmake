# FEM element blocks and parts: element block (storage, surface queries, neighbours, point location), FEM
# part and geometry, element search trees, surface extractor, beam cross-section tessellation, element sets.
list(APPEND LIB_SOURCES
  Fem/XQDataFEMElements.cpp
  Fem/XQDataFEMElementsQueries.cpp
  Fem/XQDataFEMElementsNeighbours.cpp
  Fem/XQDataFEMElementsSearch.cpp
  Fem/XQAABBFEMElementsTree.cpp
  Fem/XQAABBFEMPartElementsTree.cpp
  Fem/XQDataFEMPart.cpp
  Fem/XQDataFEMPartDerived.cpp
  Fem/XQDataFEMGeometry.cpp
  Fem/XQDataFEMExtractSet.cpp
  Fem/XQDataFEMSurfaceExtractor.cpp
  Fem/XQBeamCrossSectionTessellation.cpp
  Data/XQDataSet.cpp
  Data/XQDataSetManager.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/FemTestModels.cpp
  Tests/XQDataFEMElementsTest.cpp
  Tests/XQDataFEMQueriesTest.cpp
  Tests/XQDataFEMNeighboursTest.cpp
  Tests/XQDataFEMSearchTest.cpp
  Tests/XQDataFEMPartTest.cpp
  Tests/XQDataFEMSurfaceExtractorTest.cpp
  Tests/XQBeamTessellationTest.cpp
  Tests/XQDataSetTest.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Tests/FemTestModels.cpp
  Benchmarks/XQDataFEMSurfaceBench.cpp
)
