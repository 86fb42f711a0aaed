# Container archive access, in-memory container files, raw entry data, typed entries.
list(APPEND LIB_SOURCES
  Xqfx/XQFxAccess.cpp
  Xqfx/XQFxAccessValues.cpp
  Xqfx/XQFxAccessMainDocument.cpp
  Xqfx/XQFxZipMemFile.cpp
  Xqfx/XQFxZipRawData.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQFxAccessTest.cpp
)
