# Container reader: one case of an XQFx container into the results database.
list(APPEND LIB_SOURCES
  XqfxReader/XQDataXQFxInterface.cpp
  XqfxReader/XQDataXQFxInterfaceMetaData.cpp
  XqfxReader/XQDataXQFxInterfaceProperties.cpp
  XqfxReader/XQDataXQFxInterfacePlots.cpp
  XqfxReader/XQDataXQFxInterfaceGeometry.cpp
  XqfxReader/XQDataXQFxInterfaceResults.cpp
  XqfxReader/XQDataXQFxInterfaceDerived.cpp
  XqfxReader/XQDataXQFxInterfaceSets.cpp
  XqfxReader/XQDataXQFxInterfaceTraces.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQDataXQFxReaderTestContainers.cpp
  Tests/XQDataXQFxInterfaceOpenTest.cpp
  Tests/XQDataXQFxInterfaceMetaDataTest.cpp
  Tests/XQDataXQFxInterfacePropertiesTest.cpp
  Tests/XQDataXQFxInterfacePlotsTest.cpp
  Tests/XQDataXQFxInterfaceTestContainer.cpp
  Tests/XQDataXQFxInterfaceGeometryTest.cpp
  Tests/XQDataXQFxInterfaceResultsTest.cpp
  Tests/XQDataXQFxInterfaceDerivedTest.cpp
  Tests/XQFxReaderFixtures.cpp
  Tests/XQDataXQFxInterfaceSetsTest.cpp
)
