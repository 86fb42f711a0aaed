# Derived geometry I: extraction parameters, feature-extraction results, surface intersectors, cutting planes,
# isosurfaces, isovolumes, cut-surface resampling and convex-hull ordering of cut polygons.
list(APPEND LIB_SOURCES
  Derived/XQCutPlaneParameters.cpp
  Derived/XQCutSurfaceParameters.cpp
  Derived/XQIsoParametersBase.cpp
  Derived/XQIsoSurfaceParameters.cpp
  Derived/XQIsoVolumeParameters.cpp
  Derived/XQCutPlaneGrid.cpp
  Derived/XQFeatureExtractionResult.cpp
  Derived/XQFeatureExtractionResultDrawables.cpp
  Derived/XQSurfaceIntersector.cpp
  Derived/XQPlaneIntersector.cpp
  Derived/XQIsoSurfaceIntersector.cpp
  Derived/XQIsecSurfBuffer.cpp
  Derived/XQConvexHull.cpp
  Derived/XQFEMPartExtractor.cpp
  Derived/XQFEMPartExtractorIsoVolume.cpp
  Derived/XQFEMPartExtractorResample.cpp
  Derived/XQParticleTraceParameters.cpp
  Derived/XQParticleTraceData.cpp
  Derived/XQParticleTraceExtruder.cpp
  Derived/XQParticleComputeStatus.cpp
  Derived/XQParticlePartParams.cpp
  Derived/XQParticleTraceMethod.cpp
  Derived/XQBasicParticle.cpp
  Derived/XQElementStepParticle.cpp
  Derived/XQPartitionPlane.cpp
  Derived/XQPartitionerPlanes.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQExtractionParametersTest.cpp
  Tests/XQFeatureExtractionResultTest.cpp
  Tests/XQFeatureExtractionDrawablesTest.cpp
  Tests/XQConvexHullTest.cpp
  Tests/XQFEMPartExtractorTest.cpp
  Tests/XQExtractionDigestTest.cpp
  Tests/XQIsecSurfBufferTest.cpp
  Tests/XQKeptMemoryTest.cpp
  Tests/XQParticleTraceTest.cpp
  Tests/XQParticleTraceExtruderTest.cpp
  Tests/XQDerivedDrawablesGLTest.cpp
  Tests/XQParticleMethodTest.cpp
  Tests/XQPartitionerTest.cpp
  Tests/XQDataFEMExtractSetTest.cpp
  Tests/XQFEMPartResampleTest.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/XQExtractionBench.cpp
  Benchmarks/XQPartitionTraceBench.cpp
  Benchmarks/XQDerivedDrawablesBench.cpp
)

# The vertex splitting of feature-extraction results uses the framework's mesh tools.
