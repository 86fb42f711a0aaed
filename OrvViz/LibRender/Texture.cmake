# Textures described in client memory (the OpenGL side is added by the OpenGL resources area).
list(APPEND LIB_SOURCES
  zrfTexture.cpp
  zrfTexture2D_FF.cpp
  zrfSampler.cpp
  zrfRenderbufferObject.cpp
  zrfFramebufferObject.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfTextureTest.cpp
  Tests/zrfTextureGLTest.cpp
  Tests/zrfFramebufferObjectTest.cpp
)
