# Textures, samplers, render targets and render states.
list(APPEND LIB_SOURCES
  zrfTexture.cpp
  zrfTexture2D_FF.cpp
  zrfTextureUploadCheck.cpp
  zrfSampler.cpp
  zrfRenderbufferObject.cpp
  zrfFramebufferObject.cpp
  zrfRenderState.cpp
  zrfRenderStateSet.cpp
  zrfRenderStateBlending.cpp
  zrfRenderStateColorMask.cpp
  zrfRenderStateCullFace.cpp
  zrfRenderStateDepth.cpp
  zrfRenderStateFrontFace.cpp
  zrfRenderStateLine.cpp
  zrfRenderStatePoint.cpp
  zrfRenderStatePolygonMode.cpp
  zrfRenderStatePolygonOffset.cpp
  zrfRenderStateStencil.cpp
  zrfRenderStateTextureBindings.cpp
  zrfRenderStateMultisample.cpp
  zrfRenderState_FF.cpp
  zrfRenderStateTracker.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfTextureTest.cpp
  Tests/zrfTextureGLTest.cpp
  Tests/zrfFramebufferObjectTest.cpp
  Tests/zrfRenderStateTest.cpp
)
