# Math and geometric values: scalar math, vectors, matrices, colours, boxes, planes, rays, images.
list(APPEND LIB_SOURCES
  zrfBoundingBox.cpp
  zrfColor3f.cpp
  zrfColor3ub.cpp
  zrfColor4f.cpp
  zrfFrustum.cpp
  zrfMath.cpp
  zrfMatrix3.cpp
  zrfMatrix4.cpp
  zrfPlane.cpp
  zrfRay.cpp
  zrfRayDistanceFilter.cpp
  zrfTextureImage.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfBoundingBoxTest.cpp
  Tests/zrfColorTest.cpp
  Tests/zrfMathTest.cpp
  Tests/zrfMatrixTest.cpp
  Tests/zrfPlaneTest.cpp
  Tests/zrfRayTest.cpp
  Tests/zrfTextureImageTest.cpp
  Tests/zrfVectorTest.cpp
)
# Math::crc uses zlib's CRC-32.
