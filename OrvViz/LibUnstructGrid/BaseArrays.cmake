# Data-library arrays, value types, identifiers, vector/matrix math and shared constants.
list(APPEND LIB_SOURCES
  Base/XQNumericFunctions.cpp
  Base/XQVector.cpp
  Base/XQVectorFloat.cpp
  Base/XQMatrix4.cpp
  Base/XQRefCountClass.cpp
  Base/XQArray.cpp
  Base/XQHugePageBuffers.cpp
  Base/XQIntArray.cpp
  Base/XQFloatArray.cpp
  Base/XQRealArray.cpp
  Base/XQFloatRange.cpp
  Base/XQRealRange.cpp
  Base/XQFloatMinMax.cpp
  Base/XQRealMinMax.cpp
  Base/XQUbyteArray.cpp
  Base/XQVectorArray.cpp
  Base/XQStringArray.cpp
  Base/XQIntIndexArray.cpp
  Base/XQSortedIntArray.cpp
  Base/XQVectorFloatArray.cpp
  Base/XQMatrix4Array.cpp
  Base/XQIntSize2D.cpp
  Base/XQFloatRect.cpp
  Base/XQIntRange.cpp
  Base/XQByteColor.cpp
  Base/XQRGBColor.cpp
  Base/XQRGBAColor.cpp
  Base/XQPartInstanceIDArray.cpp
  Base/XQResultIDArray.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQNumericFunctionsTest.cpp
  Tests/XQVectorMatrixTest.cpp
  Tests/XQTypedArrayTest.cpp
  Tests/XQIntArrayTest.cpp
  Tests/XQNumericArrayTest.cpp
  Tests/XQStringArrayTest.cpp
  Tests/XQPointerArrayTest.cpp
  Tests/XQRefCountClassTest.cpp
  Tests/XQValueTypesTest.cpp
  Tests/XQIdentifierTest.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/BenchMain.cpp
  Benchmarks/XQArrayBench.cpp
)
