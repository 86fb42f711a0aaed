# Zip layer over libzip: archive access, central directory checks, WinZip AES authentication.
list(APPEND LIB_SOURCES
  Zip/XQFxZipArchive.cpp
  Zip/XQFxZipDirectory.cpp
  Zip/XQFxZipAesCheck.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQFxZipArchiveTest.cpp
  Tests/XQFxZipTestFiles.cpp
)
