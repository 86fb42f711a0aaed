# XQF block files: keyword table, parser and block database, block base and data readers, unknown blocks,
# node, element, indexed face set and geometry blocks; the parser fuzz target.
list(APPEND LIB_SOURCES
  Xqf/XQFBlockType.cpp
  Xqf/XQFBlockDB.cpp
  Xqf/XQFBlock.cpp
  Xqf/XQFStepBlockBase.cpp
  Xqf/XQFBinaryCodes.cpp
  Xqf/XQFParser.cpp
  Xqf/XQFParserIO.cpp
  Xqf/XQFBlockFactory.cpp
  Xqf/XQFUnknownBlock.cpp
  Xqf/XQFNodeBlock.cpp
  Xqf/XQFElementBlockGroup.cpp
  Xqf/XQFElementBlock.cpp
  Xqf/XQFIndexedFaceSetBlock.cpp
  Xqf/XQFLumarqGeometryBlock.cpp
)
