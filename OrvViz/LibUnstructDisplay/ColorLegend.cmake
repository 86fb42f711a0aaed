# Colour legends: levels and ranges, colour schemes, colour table and fringe texture, tick marks and the
# overlay colour bar; the legend handler of a frame set.
list(APPEND LIB_SOURCES
  XQLegendLevel.cpp
  XQColorLegend.cpp
  XQColorLegendColors.cpp
  XQColorLegendTexture.cpp
  XQColorLegendTickMarks.cpp
  XQColorLegendHandler.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQColorLegendLevelsTest.cpp
  Tests/XQColorLegendColorsTest.cpp
  Tests/XQColorLegendTextureTest.cpp
  Tests/XQColorLegendTextureGLTest.cpp
  Tests/XQColorLegendTickMarksTest.cpp
  Tests/XQColorLegendHandlerTest.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/XQColorLegendBench.cpp
)
