# Displaced vertices and vector drawables of display parts, part source info, the crease-angle vertex splitter and
# the straight runs of mesh edges.
list(APPEND LIB_SOURCES
  XQOPartDisplaced.cpp
  XQOPartVectors.cpp
  XQOZrfTriangleVertexSplitter.cpp
  XQOZrfStraightMeshRuns.cpp
  XQOZrfClosedSurface.cpp
  XQOZrfPartSourceInfo.cpp
  XQOZrfPartSourceInfoWriter.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOZrfTriangleVertexSplitterTest.cpp
  Tests/XQOZrfPartSourceInfoTest.cpp
  Tests/XQOPartRenderPartsTest.cpp
  Tests/XQOPartRenderPartsGLTest.cpp
  Tests/XQOPartOptimizerHandOverTest.cpp
  Tests/XQOZrfStraightMeshRunsTest.cpp
  Tests/XQOZrfClosedSurfaceTest.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/XQOPartRenderBench.cpp
)
