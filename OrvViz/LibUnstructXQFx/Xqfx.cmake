# Container archive access, in-memory container files, raw entry data, typed entries.
list(APPEND LIB_SOURCES
  Xqfx/XQFxAccess.cpp
  Xqfx/XQFxAccessValues.cpp
  Xqfx/XQFxAccessMainDocument.cpp
  Xqfx/XQFxZipMemFile.cpp
  Xqfx/XQFxZipRawData.cpp
  Xqfx/XQFxImageJpeg.cpp
  Xqfx/XQFxInfoDatabase.cpp
  Xqfx/XQFxInfoCase.cpp
  Xqfx/XQFxDatabase.cpp
  Xqfx/XQFxDatabaseData.cpp
  Xqfx/XQFxBlockDB.cpp
  Xqfx/XQFxBlock.cpp
  Xqfx/XQFxNodeBlock.cpp
  Xqfx/XQFxElementBlock.cpp
  Xqfx/XQFxIndexedFaceSetBlock.cpp
  Xqfx/XQFxGeometryBlock.cpp
  Xqfx/XQFxCrossSectionsBlock.cpp
  Xqfx/XQFxResultBlock.cpp
  Xqfx/XQFxResultValuesBlock.cpp
  Xqfx/XQFxPositionResultValuesBlock.cpp
  Xqfx/XQFxStateInfoBlock.cpp
  Xqfx/XQFxGeometryInfoBlock.cpp
  Xqfx/XQFxSetBlock.cpp
  Xqfx/XQFx2DPlotDataBlock.cpp
  Xqfx/XQFxTransformationResultsBlock.cpp
  Xqfx/XQFxTransformationResultValuesBlock.cpp
  Xqfx/XQFxPrecomputedItemPart.cpp
  Xqfx/XQFxPrecomputedCuttingPlaneBlock.cpp
  Xqfx/XQFxPrecomputedIsosurfaceBlock.cpp
  Xqfx/XQFxPrecomputedIsovolumeBlock.cpp
  Xqfx/XQFxPrecomputedParticleTraceGroupBlock.cpp
  Xqfx/XQFxPrecomputedItemBlock.cpp
  Xqfx/XQFxXmlBounds.cpp
  Xqfx/XQFxXmlListing.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQFxAccessTest.cpp
  Tests/XQFxImageJpegTest.cpp
  Tests/XQFxJpegTestStreams.cpp
  Tests/XQFxMainDocumentTest.cpp
  Tests/XQFxTestDatabaseWriter.cpp
  Tests/XQFxDatabaseTest.cpp
  Tests/XQFxDataEntryTest.cpp
  Tests/XQFxMeshBlockTest.cpp
  Tests/XQFxGeometryBlockTest.cpp
  Tests/XQFxResultBlockTest.cpp
  Tests/XQFxPositionResultTest.cpp
  Tests/XQFxInfoBlockTest.cpp
  Tests/XQFxListingReadTest.cpp
  Tests/XQFxSetPlotBlockTest.cpp
  Tests/XQFxTransformationBlockTest.cpp
  Tests/XQFxPrecomputedBlockTest.cpp
  Tests/XQFxPrecomputedItemBlockTest.cpp
)

# libFuzzer target of the archive layer (clang only; see scripts/fuzz.sh). Its seed corpus is Fuzz/corpus.
if(ORV_BUILD_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_executable(XqfxArchiveFuzz Fuzz/XqfxArchiveFuzz.cpp Tests/XQFxZipCraft.cpp)
  target_link_libraries(XqfxArchiveFuzz PRIVATE OrvLibUnstructXQFx)
  target_compile_options(XqfxArchiveFuzz PRIVATE -fsanitize=fuzzer)
  target_link_options(XqfxArchiveFuzz PRIVATE -fsanitize=fuzzer)
endif()
list(APPEND LIB_BENCH_SOURCES
  Benchmarks/BenchMain.cpp
  Benchmarks/XQFxAccessBench.cpp
  Benchmarks/XQFxDataEntryBench.cpp
  Tests/XQFxJpegTestStreams.cpp
)
# libjpeg's headers define macros (LOCAL, GLOBAL, TRUE, ...) that must not reach other sources of a batch.
set_source_files_properties(Xqfx/XQFxImageJpeg.cpp Tests/XQFxImageJpegTest.cpp Tests/XQFxJpegTestStreams.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
