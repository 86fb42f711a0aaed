# Foundation core: objects and references, assertions, strings, arrays, system functions, logging.
list(APPEND LIB_SOURCES
  zrfAssert.cpp
  zrfCLocale.cpp
  zrfCharArray.cpp
  zrfCodeLocation.cpp
  zrfLogCaptureScope.cpp
  zrfLogDestinationCapture.cpp
  zrfLogDestinationConsole.cpp
  zrfLogDestinationFile.cpp
  zrfLogEvent.cpp
  zrfLogger.cpp
  zrfLogManager.cpp
  zrfMemoryAvailable.cpp
  zrfMutex.cpp
  zrfObject.cpp
  zrfShownText.cpp
  zrfString.cpp
  zrfSystem.cpp
  zrfWorkCounter.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfArrayTest.cpp
  Tests/zrfAssertTest.cpp
  Tests/zrfLoggerTest.cpp
  Tests/zrfMemoryAvailableTest.cpp
  Tests/zrfObjectTest.cpp
  Tests/zrfShownTextTest.cpp
  Tests/zrfStringTest.cpp
  Tests/zrfSystemTest.cpp
  Tests/zrfWorkCounterTest.cpp
)
