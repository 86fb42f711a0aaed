# Frames: parts, ranges, boxes, render models with mirror copies; the frame set's legends.
list(APPEND LIB_SOURCES
  XQOFrameSetLegends.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOFrameTest.cpp
  Tests/XQOFrameSetLegendsTest.cpp
  Tests/XQOFrameMirrorGLTest.cpp
  Tests/XQOFrameMirrorSectionGLTest.cpp
  Tests/XQOFrameDerivedUpdateGLTest.cpp
)
