# Zip layer: the archive's bytes read once, its central directory checked, entries read by the layer itself
# (WinZip AES, deflate, bzip2); libzip writes.
list(APPEND LIB_SOURCES
  Zip/XQFxZipArchive.cpp
  Zip/XQFxZipDirectory.cpp
  Zip/XQFxZipAes.cpp
  Zip/XQFxZipEntryReader.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQFxZipArchiveTest.cpp
  Tests/XQFxZipTestFiles.cpp
  ${PROJECT_SOURCE_DIR}/OrvViz/LibCore/Tests/Support/zrfAllocationHook.cpp
  Tests/XQFxZipCraft.cpp
)
