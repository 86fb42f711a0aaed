# Values: timers and trace, variants, property sets, base64.
list(APPEND LIB_SOURCES
  zrfBase64.cpp
  zrfDebugTimer.cpp
  zrfPropertySet.cpp
  zrfPropertySetCollection.cpp
  zrfTBBControl.cpp
  zrfTimer.cpp
  zrfTrace.cpp
  zrfVariant.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfBase64Test.cpp
  Tests/zrfPropertySetTest.cpp
  Tests/zrfTimerTest.cpp
  Tests/zrfVariantTest.cpp
)
