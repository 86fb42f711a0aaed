#!/usr/bin/env bash
# Builds a block-file fuzzer with clang (AddressSanitizer, UBSan, libFuzzer) and runs it.
#   scripts/fuzz.sh [seconds] [parser|reader|archive|container|source|properties|font|display]      default 60 seconds, the parser
# "parser" (XqfParserFuzz) parses and reads every block of the input; "reader" (XqfReaderFuzz) takes it
# through the whole reader road: open, metadata, geometry and results of its states, sets, the Swiftel
# reader with legacy properties, precomputed items and the snapshot, and the same through the results
# database; "archive" (XqfxArchiveFuzz) opens the input as an in-memory XQFx container and reads
# everything in it; "container" (XqfxReaderFuzz) opens it as an in-memory container through the container
# reader and reads every case into the results database (metadata, geometry and results of every state,
# derived results, sets, transformations, queries, plots, case properties and particle traces); "source"
# (XqfxSourceFuzz, in the SDK) takes the same input, with the same mutator and seeds, through the SDK: an
# XQFxMemoryFile, the XQFxFileBrowser and a DataSourceXQFx on every case (case properties, plots and loadState
# of every state); "properties" (PropertySetApplyFuzz, in the SDK) reads the input as a case's properties
# document, applies every set through its property handler on a model over the first-picture fixture, a
# view, derived objects, mirror settings and overlay items, and then the whole document through the case
# appliers (model, view, logo, animation defaults and the 2D plots over a container's plot data) and takes that
# model through the work the stored counts size later (its full update, its bounding box with the mirror copies
# and the stored cutting-plane animation), with the
# throwing failed-assert action (seeded with the sets the handlers build, written by the target itself into
# <build>/property-seeds, and with
# the words of OVK/OrvUnstructGrid/Fuzz/property-apply.dict, and the inputs of its earlier findings in
# OVK/OrvUnstructGrid/Fuzz/property-regressions); "font"
# (FreeTypeFontFuzz) loads it as a TrueType font, sizes it, takes glyphs 0-255 and measures a text;
# "display" (XqfDisplayFuzz) opens it as an XQF file and takes a loaded model through display-model
# generation, quick updates and picking without an OpenGL context (seeded with the block-file corpus).
# Needs clang and libclang-rt-14-dev.
# The build folder is build/fuzz (override with ORV_FUZZ_BUILD_DIR). The seed corpus is the Fuzz/corpus
# folder of the fuzzer's library (LibUnstructXQFx's Fuzz/reader-corpus for "container" and "source", the Debian fonts in
# /usr/share/fonts/truetype for "font"); new inputs go to <build>/<name>-corpus, findings to <build>/<name>-artifacts. Extra libFuzzer options can be given in ORV_FUZZ_OPTIONS
# (e.g. "-jobs=2 -workers=2").
set -euo pipefail
seconds="${1:-60}"
which="${2:-parser}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORV_FUZZ_BUILD_DIR:-$root/build/fuzz}"
case "$which" in
  parser) target=XqfParserFuzz; name=xqf-fuzz; lib=LibUnstructGrid; seeds=corpus ;;
  reader) target=XqfReaderFuzz; name=xqf-reader-fuzz; lib=LibUnstructGrid; seeds=corpus ;;
  archive) target=XqfxArchiveFuzz; name=xqfx-archive-fuzz; lib=LibUnstructXQFx; seeds=corpus ;;
  container) target=XqfxReaderFuzz; name=xqfx-container-fuzz; lib=LibUnstructXQFx; seeds=reader-corpus ;;
  source) target=XqfxSourceFuzz; name=xqfx-source-fuzz; lib=LibUnstructXQFx; seeds=reader-corpus; bin=OVK/OrvUnstructGrid ;;
  properties) target=PropertySetApplyFuzz; name=property-apply-fuzz; seeds="$build/property-seeds"; bin=OVK/OrvUnstructGrid
    dict="$root/OVK/OrvUnstructGrid/Fuzz/property-apply.dict" ;;
  font) target=FreeTypeFontFuzz; name=font-fuzz; lib=LibFreeType; seeds=/usr/share/fonts/truetype ;;
  display) target=XqfDisplayFuzz; name=xqf-display-fuzz; lib=LibUnstructDisplay; seeds="$root/OrvViz/LibUnstructGrid/Fuzz/corpus" ;;
  *) echo "unknown fuzzer '$which' (parser, reader, archive, container, source, properties, font or display)" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORV_SANITIZE=ON -DORV_BUILD_FUZZERS=ON -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target "$target"
corpus="$build/$name-corpus"
artifacts="$build/$name-artifacts"
mkdir -p "$corpus" "$artifacts"
case "$seeds" in /*) seedDir="$seeds" ;; *) seedDir="$root/OrvViz/$lib/Fuzz/$seeds" ;; esac
if [ "$which" = properties ]; then
  mkdir -p "$seedDir"
  ORV_PROPERTY_FUZZ_WRITE_SEEDS="$seedDir" "$build/$bin/$target"
  cp "$root/OVK/OrvUnstructGrid/Fuzz/property-regressions/"* "$seedDir/"
fi
# shellcheck disable=SC2086
exec "$build/${bin:-OrvViz/$lib}/$target" "$corpus" "$seedDir" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 ${dict:+-dict="$dict"} ${ORV_FUZZ_OPTIONS:-}
