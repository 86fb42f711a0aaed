# Shader programs of the display layer and the shader-based and fixed-function effect factories.
list(APPEND LIB_SOURCES
  XQOZrfShaderProgramFactory.cpp
  XQOZrfEffectFactory.cpp
  XQOZrfEffectFactoryStandard.cpp
  XQOZrfEffectFactorySoftware.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOZrfShaderProgramFactoryGLTest.cpp
  Tests/XQOZrfEffectFactoryTest.cpp
  Tests/XQOZrfEffectFactoryGLTest.cpp
)
