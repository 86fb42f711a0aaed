# Render parts of display parts: part source info and the crease-angle vertex splitter.
list(APPEND LIB_SOURCES
  XQOZrfTriangleVertexSplitter.cpp
  XQOZrfPartSourceInfo.cpp
  XQOZrfPartSourceInfoWriter.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOZrfTriangleVertexSplitterTest.cpp
  Tests/XQOZrfPartSourceInfoTest.cpp
)
