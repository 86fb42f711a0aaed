# Isosurfaces of a frame set: display attributes and the isosurface list.
list(APPEND LIB_SOURCES
  XQOIsoSurface.cpp
  XQOIsoSurfaceDisplay.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOIsoSurfaceTest.cpp
)
