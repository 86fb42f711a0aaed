# Data-library text and utilities: wide string, sorting, hashing, plane, progress, text utilities, compression.
list(APPEND LIB_SOURCES
  Base/XQString.cpp
  Base/XQStringTokens.cpp
  Base/XQStringZrf.cpp
  Base/XQSort.cpp
  Base/XQHash.cpp
  Base/XQPlane.cpp
  Base/XQUtils.cpp
  Base/XQCompress.cpp
  Base/XQCompressArray.cpp
  Base/XQProgress.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQStringTest.cpp
  Tests/XQSortTest.cpp
  Tests/XQPlaneTest.cpp
  Tests/XQCompressTest.cpp
  Tests/XQUtilsTest.cpp
  Tests/XQNumberLocaleTest.cpp
  Tests/XQProgressTest.cpp
)
