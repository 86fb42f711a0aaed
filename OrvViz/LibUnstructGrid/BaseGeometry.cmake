# Data-library geometry, files and images: boxes, bounding-box tree, intersection and tensor functions,
# conversions to framework types, error holder, files and paths, RGB images and image collections.
list(APPEND LIB_SOURCES
  Base/XQError.cpp
  Base/XQFile.cpp
  Base/XQBinaryFile.cpp
  Base/XQFileFunctions.cpp
  Base/XQTensorFunctions.cpp
  Base/XQIntersectFunctions.cpp
  Base/XQBox.cpp
  Base/XQOrientedBoundingBox.cpp
  Base/XQTreeBox.cpp
  Base/XQAABBTree.cpp
  Base/XQAABBBoxTree.cpp
  Base/XQZrfConvertApi.cpp
  Base/XQRGBImage.cpp
  Base/XQRGBAImage.cpp
  Base/XQImageCollection.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQBoxTest.cpp
  Tests/XQAABBTreeTest.cpp
  Tests/XQFileTest.cpp
  Tests/XQPathTest.cpp
  Tests/XQRGBImageTest.cpp
  Tests/XQTensorFunctionsTest.cpp
  Tests/XQIntersectFunctionsTest.cpp
  Tests/XQZrfConvertApiTest.cpp
)
