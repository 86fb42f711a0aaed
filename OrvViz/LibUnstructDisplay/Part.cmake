# Display parts: data and results, render data and render-part bundles, polygon queries, picking.
list(APPEND LIB_SOURCES
  XQOPart.cpp
  XQOPartQueries.cpp
  XQOPartPicking.cpp
  XQOPartRenderParts.cpp
  XQOPartDerived.cpp
  XQOPartResults.cpp
  XQOVizPartBundle.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOVizPartBundleTest.cpp
  Tests/XQOPartTest.cpp
  Tests/XQOPartResultsTest.cpp
  Tests/XQOPartPickingTest.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/XQOPartBench.cpp
  ../LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.cpp
)
