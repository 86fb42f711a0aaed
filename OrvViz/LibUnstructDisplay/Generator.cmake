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
  Tests/XQOPartRenderDataTest.cpp
  Tests/XQOFrameVizUpdateOutOfMemoryTest.cpp
  Tests/XQOFrameWholeOutOfMemoryTest.cpp
  Tests/XQOFrameDisplayOptionsOutOfMemoryTest.cpp
  Tests/XQOFrameGeneratorPictureGLTest.cpp
  Tests/XQOFirstPictureGLTest.cpp Tests/Support/XQOFirstPictureFixture.cpp
  ../LibUnstructGrid/Tests/XqfTestFiles.cpp ../LibUnstructGrid/Tests/XqfResultTestFiles.cpp
  Tests/XQOModeShapeRoadTest.cpp
  Tests/XQODisplayRoadGLTest.cpp
  ../LibUnstructGrid/Tests/XQDatabaseTestSupport.cpp
  ../LibUnstructGrid/Tests/FemTestModels.cpp
)
# Part optimizer: joins and splits the render parts of a frame.
list(APPEND LIB_SOURCES
  XQOZrfPartOptimizer.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOZrfPartOptimizerTest.cpp
  Tests/XQOFrameOptimizedOutOfMemoryTest.cpp
)
# The frame-set model: the current frame of a frame set as a render model.
list(APPEND LIB_SOURCES
  XQOZrfFrameSetModel.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOZrfFrameSetModelTest.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/XQOFrameGeneratorBench.cpp
  Benchmarks/XQOFrameSetModelFpsBench.cpp Benchmarks/Support/XQOFpsBenchFrameSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../LibRender/Tests/Support/zrfTestOpenGLContext.cpp
  ../LibUnstructGrid/Tests/XqfTestFiles.cpp
  ../LibUnstructGrid/Tests/XqfResultTestFiles.cpp
)
# libFuzzer target of the display road without an OpenGL context (clang only): configure a separate build
# folder with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DORV_SANITIZE=ON -DORV_BUILD_FUZZERS=ON and
# seed it with the block-file corpus of LibUnstructGrid/Fuzz/corpus.
if(ORV_BUILD_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_executable(XqfDisplayFuzz Fuzz/XqfDisplayFuzz.cpp)
  target_link_libraries(XqfDisplayFuzz PRIVATE OrvLibUnstructDisplay)
  target_compile_options(XqfDisplayFuzz PRIVATE -fsanitize=fuzzer)
  target_link_options(XqfDisplayFuzz PRIVATE -fsanitize=fuzzer)
endif()
