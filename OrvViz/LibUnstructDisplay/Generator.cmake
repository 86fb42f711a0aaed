# What a frame set shows: states, models, sets, results, mode-shape layout and element filters.
list(APPEND LIB_SOURCES
  XQOFrameGenerator.cpp
  XQOFrameGeneratorGenerate.cpp
  XQOFrameGeneratorVizUpdate.cpp
  XQOFrameGeneratorLegends.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOFrameGeneratorTest.cpp
  Tests/XQOFrameGeneratorGenerateTest.cpp
  Tests/XQOFrameGeneratorVizUpdateTest.cpp
  Tests/XQOFrameGeneratorPictureGLTest.cpp
  ../LibUnstructGrid/Tests/XQDatabaseTestSupport.cpp
  ../LibUnstructGrid/Tests/FemTestModels.cpp
)
# Part optimizer: joins and splits the render parts of a frame.
list(APPEND LIB_SOURCES
  XQOZrfPartOptimizer.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOZrfPartOptimizerTest.cpp
)
# The frame-set model: the current frame of a frame set as a render model.
list(APPEND LIB_SOURCES
  XQOZrfFrameSetModel.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOZrfFrameSetModelTest.cpp
)
