# XQF block files: element properties, cross-section and direction blocks, 2D plot blocks, properties
# block, viewpoint and command blocks, material, colour and texture blocks, description, internal-string
# and user blocks.
list(APPEND LIB_SOURCES
  Xqf/XQFNarrowText.cpp
  Xqf/XQFElementPropertiesBlock.cpp
  Xqf/XQFCrossections.cpp
  Xqf/XQFDirections.cpp
  Xqf/XQF2DPlotSeriesBlock.cpp
  Xqf/XQF2DPlotDataBlock.cpp
  Xqf/XQFPropertiesBlock.cpp
  Xqf/XQFViewpointBlock.cpp
  Xqf/XQFLumarqCommandBlock.cpp
  Xqf/XQFMaterialBlock.cpp
  Xqf/XQFColorBlock.cpp
  Xqf/XQFTextureBlock.cpp
  Xqf/XQFDescriptionBlock.cpp
  Xqf/XQFInternalStringBlock.cpp
  Xqf/XQFUserBlock.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQFPropertiesBlockTest.cpp
  Tests/XQF2DPlotBlockTest.cpp
  Tests/XQFElementDataBlocksTest.cpp
  Tests/XQFAppearanceBlocksTest.cpp
  Tests/XQFTextBlocksTest.cpp
)
