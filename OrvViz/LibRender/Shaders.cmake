# GLSL snippet library, source provider, combiner and program generator.
list(APPEND LIB_SOURCES
  zrfShaderSourceRepository.cpp
  zrfShaderSourceProvider.cpp
  zrfShaderSourceCombiner.cpp
  zrfShaderProgramGenerator.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfShaderProgramGeneratorTest.cpp
  Tests/zrfShaderSnippetPixelTest.cpp
)
list(APPEND LIB_SOURCES
  zrfClipPlaneSet.cpp
  zrfClippingUniformSetController.cpp
  zrfControllerWrappedAsCameraDependentObject.cpp
  zrfRayClipping.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfClippingTest.cpp
)
