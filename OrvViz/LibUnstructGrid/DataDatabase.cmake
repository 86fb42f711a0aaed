# Results database II: reader interface and registry, FEM model, state, results database with state loading,
# data lifetime and the database's side of result calculators (registry and manager live in Derived/).
list(APPEND LIB_SOURCES
  Data/XQDataInterfaceInfo.cpp
  Data/XQDataInterfaceFactory.cpp
  Data/XQDataInterface.cpp
  Data/XQDataInterfaceDirectory.cpp
  Data/XQDataFEMModel.cpp
  Data/XQDataState.cpp
  Data/XQDatabase.cpp
  Data/XQDatabaseStates.cpp
  Data/XQDataSetQueries.cpp
  Derived/XQResultCalculatorParams.cpp
  Derived/XQResultCalculator.cpp
  Derived/XQResultCalculatorRegistry.cpp
  Derived/XQResultCalculatorManager.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQDatabaseTestSupport.cpp
  Tests/XQDataInterfaceTest.cpp
  Tests/XQDataFEMModelTest.cpp
  Tests/XQDatabaseTest.cpp
  Tests/XQResultCalculatorTest.cpp
)
