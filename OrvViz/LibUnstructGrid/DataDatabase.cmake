# Results database II: reader interface and registry, FEM model, state, results database with state loading,
# data lifetime and the database's side of result calculators (registry and manager live in Derived/).
list(APPEND LIB_SOURCES
  Data/XQDataInterfaceInfo.cpp
  Data/XQDataInterfaceFactory.cpp
  Data/XQDataInterface.cpp
  Data/XQDataInterfaceDirectory.cpp
  Derived/XQResultCalculatorParams.cpp
  Derived/XQResultCalculator.cpp
  Derived/XQResultCalculatorRegistry.cpp
  Derived/XQResultCalculatorManager.cpp
)
list(APPEND LIB_TEST_SOURCES
)
