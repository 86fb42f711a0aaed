# What a frame set shows: states, models, sets, results, mode-shape layout and element filters.
list(APPEND LIB_SOURCES
  XQOFrameGenerator.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOFrameGeneratorTest.cpp
)
