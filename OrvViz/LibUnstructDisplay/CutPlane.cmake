# Cutting planes of a frame set: display attributes, the plane list and the clipping rule.
list(APPEND LIB_SOURCES
  XQOCutPlane.cpp
  XQODerivedDisplayUtils.cpp
  XQOCutPlaneDisplay.cpp
  XQOCutPlaneDisplayGrid.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOCutPlaneTest.cpp
  Tests/XQODerivedDisplayTest.cpp
  Tests/XQOPartDerivedTest.cpp
  Tests/XQODerivedDisplayGLTest.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/XQODerivedDisplayBench.cpp
  ../LibUnstructGrid/Tests/FemTestModels.cpp
)
