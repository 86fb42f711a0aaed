# Particle traces of a frame set: display attributes, trace groups with their per-seed parameters and the
# group list.
list(APPEND LIB_SOURCES
  XQOParticleTrace.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOParticleTraceTest.cpp
)
