# Display attributes of the parts of a frame set: part, material, texture and scalar attributes.
list(APPEND LIB_SOURCES
  XQOFrameSetPartAttributes.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOFrameSetPartAttributesTest.cpp
)
