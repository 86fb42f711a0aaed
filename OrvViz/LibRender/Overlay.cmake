# Overlay items drawn over a rendering.
list(APPEND LIB_SOURCES
  zrfOverlayItem.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfOverlayItemTest.cpp
)
