# Container export: frame sets into XQFx containers.
list(APPEND LIB_SOURCES
  XqfxExport/XQFxExport.cpp
  XqfxExport/XQFxExportGeometry.cpp
  XqfxExport/XQFxExportResults.cpp
  XqfxExport/XQFxExportPolygonModel.cpp
  XqfxExport/PartSurfaceElementGenerator.cpp
  XqfxExport/XQFxExportTraces.cpp
  XqfxExport/XQFxExportDerived.cpp
  XqfxExport/XQFxExportElementResults.cpp
  XqfxExport/XQFxExportCrossSections.cpp
  XqfxExport/XQFxExportCrinkleCut.cpp
  XqfxExport/XQFxExportExpandedDisplacements.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQFxExportTest.cpp
  Tests/XQFxExportMoreTest.cpp
  Tests/XQFxExportFaceOrderTest.cpp
  Tests/XQFxExportPictureGLTest.cpp ../LibUnstructGrid/Tests/XqfResultTestFiles.cpp
  Tests/XQFxExportDoneWhenTest.cpp
  Tests/XQFxExportPolygonLinesTest.cpp
  Tests/XQFxExportWriterLinesTest.cpp
  Tests/XQFxExportGeometryStatesTest.cpp
  Tests/XQFxExportInfoSetsTest.cpp
  Tests/XQFxExportResultsDerivedTest.cpp
  Tests/XQFxExportCrinkleTracesTest.cpp
  Tests/XQFxExportContainersTest.cpp
  Tests/XQFxExportReadBackTest.cpp
  Tests/XQFxExportWriterGapsTest.cpp
  Tests/XQFxExportDerivedGapsTest.cpp
  Tests/XQFxExportAppendTest.cpp
  Tests/XQFxExportUndefinedTest.cpp
  Tests/XQFxExportTestSupport.cpp
  ../LibUnstructGrid/Tests/XQDatabaseTestSupport.cpp
  ../LibUnstructGrid/Tests/FemTestModels.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/XQFxExportBench.cpp
  ../LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.cpp
  ../LibUnstructGrid/Tests/XqfTestFiles.cpp
  ../LibUnstructGrid/Tests/XqfResultTestFiles.cpp
)
