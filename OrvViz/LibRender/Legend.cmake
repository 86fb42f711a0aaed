# Scalar mapper bases, colour and category legends, navigation cube.
list(APPEND LIB_SOURCES
  zrfScalarMapperContinuousDomain.cpp
  zrfOverlayColorLegendContinuousDomain.cpp
  zrfOverlayCategoryLegend.cpp
  zrfOverlayNavigationCube.cpp
  zrfOverlayLegendDrawing.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfScalarMapperTest.cpp
  Tests/zrfOverlayLegendTest.cpp
  Tests/zrfOverlayLegendGLTest.cpp
  Tests/zrfOverlayNavigationCubeTest.cpp
)
