# Mirror symmetry: the pass and master-plane matrices of models stored as one sector.
list(APPEND LIB_SOURCES
  XQOMirrorHandler.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOMirrorHandlerTest.cpp
)
