# Legacy property values and groups.
list(APPEND LIB_SOURCES
  Properties/XQPropertyValue.cpp
  Properties/XQLegacyPropertyGroupAPI.cpp
  Properties/XQLegacyAPIPropVocabulary.cpp
  Properties/XQLegacyAPIPropDocDirectory.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQPropertyValueTest.cpp
  Tests/XQLegacyPropertyGroupTest.cpp
  Tests/XQLegacyAPIPropDocDirectoryTest.cpp
)
