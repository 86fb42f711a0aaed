# Order-independent transparency: full-screen quad renderings, the transparency shader factory and the
# weighted-average, dual depth peeling and front-to-back depth peeling composers.
list(APPEND LIB_SOURCES
  zrfSingleQuadRenderingGenerator.cpp
  zrfTransparentCachingShaderFactory.cpp
  zrfTransparentPassUtils.cpp
  zrfTransparentPassCopyCache.cpp
  zrfTransparentWeightedAverage.cpp
  zrfDepthPeeler.cpp
  zrfDepthPeelerFront.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfSingleQuadRenderingGeneratorTest.cpp
  Tests/zrfTransparentCachingShaderFactoryTest.cpp
  Tests/zrfTransparencyComposerTest.cpp
  ${PROJECT_SOURCE_DIR}/OrvViz/LibCore/Tests/Support/zrfAllocationHook.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/zrfTransparencyBench.cpp
)
