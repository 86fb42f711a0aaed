# Rendering pipeline: parts, effects, transform trees, models and culling, render queues and their
# sorting, the render engine, picking records, renderings with overlay layout, render sequences.
list(APPEND LIB_SOURCES
  zrfTransform.cpp
  zrfEffect.cpp
  zrfPart.cpp
  zrfCullSettings.cpp
  zrfPartRenderHintCollection.cpp
  zrfModel.cpp
  zrfModelBasicList.cpp
  zrfScene.cpp
  zrfRenderQueue.cpp
  zrfRenderQueueBuilder.cpp
  zrfRenderQueueSorter.cpp
  zrfPerformanceInfo.cpp
  zrfRenderEngine.cpp
  zrfHitItem.cpp
  zrfHitItemCollection.cpp
  zrfRayIntersectSpec.cpp
  zrfRendering.cpp
  zrfRenderSequence.cpp
  zrfRenderSequenceComposer.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/zrfPartTransformTest.cpp
  Tests/zrfCullingQueueTest.cpp
  Tests/zrfRenderEngineTest.cpp
  Tests/zrfPickingTest.cpp
  Tests/zrfRenderingTest.cpp
  Tests/zrfDrawableTextRenderingTest.cpp
)
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/zrfRenderingBench.cpp
  Benchmarks/zrfRenderQueueBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../LibRender/Tests/Support/zrfTestOpenGLContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../LibRender/Tests/Support/zrfTestGeometry.cpp
)
