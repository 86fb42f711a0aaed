# OpenGL context group, function tables, error checks and resources.
list(APPEND LIB_SOURCES
  zrfBufferObjectManaged.cpp
  zrfOglRc.cpp
  zrfOglRcShader.cpp
  zrfOglRcProgram.cpp
  zrfOglRcTexture.cpp
  zrfOglRcRenderbuffer.cpp
  zrfOglRcFramebuffer.cpp
  zrfOpenGLAuxFunctions_glew.cpp
  zrfOpenGLBackend_glew.cpp
  zrfOpenGLCapabilities.cpp
  zrfOpenGLContext.cpp
  zrfOpenGLContextGroup.cpp
  zrfOpenGLError.cpp
  zrfOpenGLFixedFunctions_glew.cpp
  zrfOpenGLFunctions_glew.cpp
  zrfOpenGLInfo.cpp
  zrfOpenGLResourceManager.cpp
  zrfMatrixState.cpp
  zrfShader.cpp
  zrfShaderProgram.cpp
  zrfUniform.cpp
  zrfUniformFloat.cpp
  zrfUniformInt.cpp
  zrfUniformMatrixf.cpp
  zrfUniformSet.cpp
  zrfAttribSetupStrategyDirectFloat.cpp
  zrfAttribSetupStrategyInt.cpp
  zrfAttribSetupStrategyNormFloat.cpp
  zrfDrawableGeo.cpp
  zrfPrimitiveSet.cpp
  zrfPrimitiveSetDirect.cpp
  zrfVertexBundle.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfOpenGLCapabilitiesTest.cpp
  Tests/zrfOpenGLContextGroupTest.cpp
  Tests/zrfOpenGLResourceManagerTest.cpp
  Tests/zrfShaderProgramTest.cpp
  Tests/zrfDrawableGeoTest.cpp
  Tests/zrfVertexBundleTest.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/zrfDrawableGeoBench.cpp
  Tests/Support/zrfTestGeometry.cpp
  Tests/Support/zrfTestOpenGLContext.cpp
)
