# Cameras, viewports and camera animation.
list(APPEND LIB_SOURCES
  zrfCamera.cpp
  zrfCameraLimits.cpp
  zrfCameraAnimation.cpp
  zrfViewport.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfCameraTest.cpp
  Tests/zrfViewportTest.cpp
)
