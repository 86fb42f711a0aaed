# Drawables of particle traces: lines, extruded tubes and ribbons growing with the display time, and spheres,
# comets and arrows sampled along the trace; the selection manager of a frame set.
list(APPEND LIB_SOURCES
  XQOVizParticleTrace.cpp
  XQOSelectionManager.cpp
  XQOParticleTraceDisplay.cpp
  XQOFrameDerived.cpp
  XQOFrameSetUpdate.cpp
  XQOFramePick.cpp
  XQOFramePartLocator.cpp
  XQOFrameDerivedInputs.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOVizParticleTraceTest.cpp
  Tests/XQOSelectionManagerTest.cpp
  Tests/XQOParticleTraceDisplayTest.cpp
  Tests/XQOFrameDerivedTest.cpp
  Tests/XQOFramePickTest.cpp
  Tests/XQOVizParticleTraceGLTest.cpp
  Tests/XQOFrameTraceTest.cpp
  Tests/XQOFrameDerivedGLTest.cpp
  Tests/XQOFrameDerivedOutOfMemoryTest.cpp
  Tests/Support/XQOManyPartsTraceModel.cpp
  ../LibUnstructGrid/Tests/XQHeapCounter.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/XQOFrameTraceBench.cpp
  Tests/Support/XQOManyPartsTraceModel.cpp
)
