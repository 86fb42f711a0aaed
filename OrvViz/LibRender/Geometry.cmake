# Geometry builder, splitting into batches, instanced geometry and vector glyphs.
list(APPEND LIB_SOURCES
  zrfGeometryBuilderDrawableGeo.cpp
  zrfUniformGrid.cpp
  zrfDrawableGeoSplitter.cpp
  zrfGlyphRendering.cpp
  zrfDrawableInstancedGeometry.cpp
  zrfDrawableVectors.cpp
  zrfDrawableVectorsSimple.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfDrawableGeoOperationsTest.cpp
  Tests/zrfDrawableGeoSplitterTest.cpp
  Tests/zrfGlyphDrawablesTest.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/zrfDrawableGeoOperationsBench.cpp
)
