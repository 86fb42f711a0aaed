# XML documents and elements on TinyXML, files, and the XML form of property-set collections.
list(APPEND LIB_SOURCES
  zrfFile.cpp
  zrfPropertyXmlSerializer.cpp
  zrfPropertyXmlStreamReader.cpp
  zrfXmlDocumentImpl.cpp
  zrfXmlElementImpl.cpp
  zrfXmlNestingCheck.cpp
  zrfXmlNumberText.cpp
  zrfXmlReadObserver.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfPropertyXmlSerializerTest.cpp
  Tests/zrfPropertyXmlStreamReaderTest.cpp
  ${PROJECT_SOURCE_DIR}/OrvViz/LibCore/Tests/Support/zrfAllocationHook.cpp
  Tests/zrfXmlDocumentTest.cpp
)
