# Screen-space effects: Gaussian blur, drop shadow, halo and stencil-outline part highlighting, and
# off-screen capture of a view to an image.
list(APPEND LIB_SOURCES
  zrfGaussianBlur.cpp
  zrfDropShadow.cpp
  zrfPartHighlighter.cpp
  zrfOffscreenCapture.cpp
  zrfScreenEffectUtils.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfGaussianBlurTest.cpp
  Tests/zrfDropShadowTest.cpp
  Tests/zrfPartHighlighterTest.cpp
  Tests/zrfOffscreenCaptureTest.cpp
)
