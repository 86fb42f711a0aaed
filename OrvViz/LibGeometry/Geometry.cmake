# Geometry tools: builders, shape generators, edge extraction, welding, compaction, splitting,
# triangulation and partitioning.
list(APPEND LIB_SOURCES
  zrfArrowGenerator.cpp
  zrfEdgeOccurrences.cpp
  zrfGeometryBuilder.cpp
  zrfGeometryBuilderTriangles.cpp
  zrfGeometryUtils.cpp
  zrfMeshEdgeExtractor.cpp
  zrfOutlineEdgeExtractor.cpp
  zrfPartitionPlane.cpp
  zrfPartitioner.cpp
  zrfTriangleMeshEdgeExtractor.cpp
  zrfTriangleVertexSplitter.cpp
  zrfTriangulator.cpp
  zrfVertexCompactor.cpp
  zrfVertexWelder.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfArrowGeneratorTest.cpp
  Tests/zrfEdgeExtractorTest.cpp
  Tests/zrfGeometryBuilderTest.cpp
  Tests/zrfGeometryUtilsTest.cpp
  Tests/zrfPartitionerTest.cpp
  Tests/zrfTriangleVertexSplitterTest.cpp
  Tests/zrfTriangulatorTest.cpp
  Tests/zrfVertexCompactorTest.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/BenchMain.cpp
  Benchmarks/zrfMeshToolsBench.cpp
)
