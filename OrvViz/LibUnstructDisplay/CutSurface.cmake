# Cut surfaces of a frame set: display attributes with their texture image and the cut-surface list.
list(APPEND LIB_SOURCES
  XQOCutSurface.cpp
  XQOCutSurfaceDisplay.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOCutSurfaceTest.cpp
)
