# Scalar mapper bases, colour and category legends, navigation cube.
list(APPEND LIB_SOURCES
  zrfScalarMapperContinuousDomain.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfScalarMapperTest.cpp
)
