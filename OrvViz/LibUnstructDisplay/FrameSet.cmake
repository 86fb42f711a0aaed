# The frame set: shared attributes, result settings, rendering configuration and clipping, set attributes;
# frames, display parts, the part optimiser and the selection manager as far as the frame set uses them.
list(APPEND LIB_SOURCES
  XQOFrameSet.cpp
  XQOClippingData.cpp
  XQOFrameSetSetAttributes.cpp
  XQOFrame.cpp
  XQOWorkBudget.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOFrameSetTest.cpp
  Tests/XQOFrameSetRenderingTest.cpp
)
