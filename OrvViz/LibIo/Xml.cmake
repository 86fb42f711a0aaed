# XML documents and elements on TinyXML, files, and the XML form of property-set collections.
list(APPEND LIB_SOURCES
  zrfFile.cpp
  zrfPropertyXmlSerializer.cpp
  zrfXmlDocumentImpl.cpp
  zrfXmlElementImpl.cpp
  zrfXmlNestingCheck.cpp
  zrfXmlNumberText.cpp
  zrfXmlReadObserver.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfPropertyXmlSerializerTest.cpp
  Tests/zrfXmlDocumentTest.cpp
)
